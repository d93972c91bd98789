/*
 * Ties one zone placement together: SetCurrentZone opens it, entity selectors fill it with preview
 * entities borrowed from one recycler per prototype, and EndZone closes it. Init creates the work
 * memory and the factory, Ignite loads feedback definitions, road filters and tag rules and hooks
 * the surface manager, and Stop and Exit undo this in two steps. Component notifications turn the
 * current zone into a finished one and keep the collision grid and the list of followed surfaces
 * in step. Selectors, recyclers and road filters are raw pointers owned here, so they must be
 * deleted through the release helpers or loops below.
 */
#include "vplzZoningManager.h"

#include <algorithm>
#include <boost/signals2/connection.hpp>
#include <string>
#include <vector>

#include "cbGlobalSettings.h"
#include "cbPools.h"
#include "cbSettingDecl.h"
#include "ceComponent.h"
#include "ceComponentPool.h"
#include "ceEntity.h"
#include "cmNameRegistry.h"
#include "ceEntityPrototype.h"
#include "sbEPrototypeSection.h"
#include "ctTagContainer.h"
#include "mpPropertySet.h"
#include "oxMem.h"
#include "oxXML.h"
#include "scnFeedback.h"
#include "scnFeedbackManager.h"
#include "sclCollisionManager.h"
#include "ssfCoSurfacePosition.h"
#include "ssfSurfaceManager.h"
#include "ssfSurfaceWorkMemory.h"
#include "vplPSPlacement.h"
#include "vplPlacementState.h"
#include "vplzCoZone.h"
#include "vplPlacementManager.h"
#include "vplzEntityRecycler.h"
#include "vplzEntitySelector.h"
#include "vplzZone.h"
#include "vplzZoneTool.h"
#include "vplzZoningFactory.h"
#include "mpPropertyManager.h"

namespace
{
// The zoning values whose definitions the manager keeps, by standard value.
constexpr u32 kZoningFeedbackValues[] = {19, 20, 21, 25, 26, 27, 28, 29, 31, 39, 40, 50, 51};
// Looked up once in Ignite and stored behind the indexed definitions, where only
// CreateDebugFeedback creates from it.
constexpr const char* kZoningDebugFeedback = "<ID>DEBUG</ID><Icon>DEBUG</Icon><Type>DEBUG</Type>";
// The two defaults apply only when "PlacementTags" exists but lacks the matching child; without
// that element both lists stay empty.
constexpr const char* kZoningDefaultUnoptional = "Type;CategorySize";
constexpr const char* kZoningDefaultOptional = "RetailGoods;RetailServices";
// Ignite takes the path from this table through cbDeclared, so a renamed path has to change in
// both places.
constexpr cbSettingDecl kZoningSettings[] = {
    cbSettingDecl::Bool("Render/Surface/Preview", "0").Added(),
};
} // namespace

MP_IMPLEMENT_DERIVED_PROPERTY_SET(vplzZoningManager, ceComponentManager)
CM_IMPLEMENT_MANAGER_PROPERTIES(vplzZoningManager)

void vplzZoningManager::s_FillPropertySet(mpPropertySet<vplzZoningManager>& set)
{
    // The last argument is the same for each switch. "Preview Carpet" differs from the others in
    // that Ignite overwrites it from the global settings.
    set.AddVariable("Draw Unplaced Building", &vplzZoningManager::m_bDrawUnplacedBuilding, 0);
    set.AddVariable("Draw BldmapZoneLimits Debug", &vplzZoningManager::m_bDrawZoneLimitsDebug, 0);
    set.AddVariable("Use Fake Gauges", &vplzZoningManager::m_bUseFakeGauges, 0);
    set.AddVariable("Draw BldmapZone Debug", &vplzZoningManager::m_bDrawZoneDebug, 0);
    set.AddVariable("Draw Building Debug", &vplzZoningManager::m_bDrawBuildingDebug, 0);
    set.AddVariable("Hide Invalid roads", &vplzZoningManager::m_bHideInvalidRoads, 0);
    set.AddVariable("Preview Carpet", &vplzZoningManager::m_bPreviewCarpet, 0);
    set.AddVariable("Preview Furnitures", &vplzZoningManager::m_bPreviewFurnitures, 0);
    set.AddVariable("Unoptional tags", &vplzZoningManager::m_UnoptionalTags, 0);
    set.AddVariable("Optional tags", &vplzZoningManager::m_OptionalTags, 0);
    set.AddVariable("Use Convex Clipping", &vplzZoningManager::m_bUseConvexClipping, 0);
    set.AddVariable("Use Section Collision Range", &vplzZoningManager::m_bUseSectionCollisionRange, 0);
}

cbSettingTable vplzZoningManager::s_GetSettings() { return cbMakeSettingTable(kZoningSettings); }

vplzZoningManager::vplzZoningManager() { m_sName = "vplzZoningManager"; }

vplzZoningManager::~vplzZoningManager()
{
    // The callback goes first because its lambda captures this; a generation reset arriving later
    // would call into a destroyed manager. The other calls find empty lists and do nothing when
    // Exit has already run.
    DisconnectSurfaceCallback();
    ReleaseSelectors();
    ForgetPools();
    for (vplzRoadsFilter* filter : m_vpRoadFilters)
        OX_DELETE(filter);
    m_vpRoadFilters.clear();
}

bool vplzZoningManager::Init()
{
    // Exit resets both pointers, so a later Init builds new objects, while an Init repeated
    // without Exit keeps the present ones and only initialises them again.
    if (!m_pSurfacePools)
        m_pSurfacePools = std::make_unique<ssfSurfaceWorkMemory>();
    m_pSurfacePools->Init();
    if (!m_pFactory)
        m_pFactory = std::make_unique<vplzZoningFactory>();
    // The factory needs Init before Configure, which Ignite calls; Init only makes the empty
    // pools.
    m_pFactory->Init();
    return ceComponentManager::Init();
}

bool vplzZoningManager::Ignite(const cmIgniteContext&)
{
    // Lays out 61 null slots, indexes 0 to 60, so that a feedback value is its own index. The
    // push_back below then always lands at index 61, giving 62 entries. Using assign also drops
    // the debug entry of an earlier Ignite, which would otherwise shift the new one to 62.
    m_vpFeedbacks.assign(E_FEEDBACK_COUNT, nullptr);
    scnFeedbackManager* feedbacks = scnFeedbackManager::s_FindInstance();
    if (feedbacks)
    {
        // Only the listed values are filled; the slots between them stay null and CreateFeedback
        // returns null for them. Value 21, for instance, goes to slot 21 while slot 22 stays
        // empty.
        for (u32 value : kZoningFeedbackValues)
            m_vpFeedbacks[value] = feedbacks->FindStandardDefinition((scnEFeedbackStandardInfo)value);
        m_vpFeedbacks.push_back(feedbacks->FindDefinition(kZoningDebugFeedback));
        m_pRoadCollisionFeedback = feedbacks->FindStandardDefinition((scnEFeedbackStandardInfo)E_ROAD_COLLISION);
    }
    else
        m_vpFeedbacks.push_back(nullptr);
    // Without a settings instance the switch keeps the value it already has.
    if (cbGlobalSettings* settings = cbGlobalSettings::s_GetInstanceIfAny())
        m_bPreviewCarpet =
            settings->GetBoolOrAdd(cbDeclared(kZoningSettings, "Render/Surface/Preview").m_szPath, false);
    // A second Ignite without a Stop between would otherwise leak the earlier filters.
    for (vplzRoadsFilter* filter : m_vpRoadFilters)
        OX_DELETE(filter);
    m_vpRoadFilters.clear();
    m_vpRoadFilters.push_back(OX_NEW(E_POOL_VIEW) vplzRoadsFilter());
    m_vpRoadFilters.push_back(OX_NEW(E_POOL_VIEW) vplzRoadsFilterLCut());
    m_vpRoadFilters.push_back(OX_NEW(E_POOL_VIEW) vplzRoadsFilterLCut());
    m_vpRoadFilters.push_back(OX_NEW(E_POOL_VIEW) vplzRoadsFilterEmpty());
    // ReadPlacementTags starts by clearing everything, so it is called only for a document that
    // loaded. After a failed load the previous tag lists and rules remain.
    oxXML document;
    if (document.LoadFromFile(s_szRulesFile))
        ReadPlacementTags(&document);
    if (m_pSurfacePools)
        m_pSurfacePools->Ignite();
    if (m_pFactory)
        m_pFactory->Configure();
    // Dropping the old connection first keeps a repeated Ignite from being called back twice, and
    // leaves no connection at all when there is no surface manager now.
    DisconnectSurfaceCallback();
    if (ssfSurfaceManager* surfaces = ssfSurfaceManager::s_FindInstance())
        m_pSurfaceCallback = std::make_unique<boost::signals2::scoped_connection>(
            surfaces->ConnectOnGenerationReset([this] { MarkSurfacesStale(); }));
    return true;
}

void vplzZoningManager::MarkSurfacesStale()
{
    // Only marks the surfaces and computes nothing here. Entries are stored as plain components,
    // hence the cast, and one that is no surface position is skipped.
    for (ceComponent* component : m_vpSurfaces)
        if (auto* surface = dynamic_cast<ssfCoSurfacePosition*>(component))
            surface->Invalidate();
}

// The pointer alone is not enough: a connection object outlives its signal, and connected() turns
// false once the signal is gone.
bool vplzZoningManager::HasSurfaceCallback() const { return m_pSurfaceCallback && m_pSurfaceCallback->connected(); }

void vplzZoningManager::DisconnectSurfaceCallback()
{
    // Can be called repeatedly; Stop, Exit and the destructor each do so in a normal shutdown, and
    // the later calls find a null pointer.
    if (m_pSurfaceCallback)
        m_pSurfaceCallback->disconnect();
    m_pSurfaceCallback.reset();
}

void vplzZoningManager::ReadPlacementTags(const oxXMLElement* document)
{
    // Clearing comes before the null checks, so a missing document or element gives empty lists,
    // and a second read replaces the rules instead of appending to them.
    m_vTagRules.clear();
    m_UnoptionalTags.Clear();
    m_OptionalTags.Clear();
    // The argument is the document node, so its first child is the root element and
    // "PlacementTags" is searched below that.
    const oxXMLElement* root = document ? document->GetFirstChild() : nullptr;
    const oxXMLElement* tags = root ? root->FindPathNoCase("PlacementTags") : nullptr;
    if (!tags)
        return;
    const oxXMLElement* unoptional = tags->FindPathNoCase("UnoptionalTags");
    // An element that is present replaces the default whatever text it holds.
    m_UnoptionalTags = unoptional ? unoptional->GetData() : kZoningDefaultUnoptional;
    const oxXMLElement* optional = tags->FindPathNoCase("OptionalTags");
    m_OptionalTags = optional ? optional->GetData() : kZoningDefaultOptional;
    for (const oxXMLElement* child = tags->GetFirstChild(); child; child = child->GetNextSibling())
    {
        // This comparison is exact, so a different spelling of the name, even in case, is passed
        // over. The element may occur several times, each occurrence giving one rule.
        if (std::string(child->GetName()) != "AdditionalTags")
            continue;
        const oxXMLElement* find = child->FindPathNoCase("TagsToFind");
        const oxXMLElement* add = child->FindPathNoCase("TagsToAdd");
        // A rule needs both halves; one without the other is dropped and reading goes on with the
        // next child.
        if (!find || !add)
            continue;
        auto wanted = std::make_unique<ctTagContainer>();
        auto added = std::make_unique<ctTagContainer>();
        wanted->SetTagsFromText(find->GetData());
        added->SetTagsFromText(add->GetData());
        m_vTagRules.push_back({std::move(wanted), std::move(added)});
    }
}

void vplzZoningManager::ApplyAdditionalTags(ctTagContainer& container) const
{
    // One pass in document order, where each rule sees the tags added by earlier ones. With rule 1
    // "A gives B" and rule 2 "B gives C", a container holding A ends with A, B and C; with the
    // rules swapped it ends with A and B only.
    for (const auto& [wanted, added] : m_vTagRules)
    {
        // Starts true, so a rule with no tags to find applies to every container.
        bool all = true;
        for (ctTag* tag : wanted->GetTags())
            if (!container.HasTag(tag))
            {
                all = false;
                break;
            }
        if (!all)
            continue;
        for (ctTag* tag : added->GetTags())
            if (!container.HasTag(tag))
                container.AddTag(tag);
    }
}

bool vplzZoningManager::Stop()
{
    // From here until the next Ignite, FindRoadFilter returns null for every type.
    for (vplzRoadsFilter* filter : m_vpRoadFilters)
        OX_DELETE(filter);
    m_vpRoadFilters.clear();
    // The surface manager may outlive this manager: it calls back no more.
    DisconnectSurfaceCallback();
    // The work memory and the factory are stopped but kept; Exit destroys them, so an Ignite may
    // follow a Stop without a new Init.
    if (m_pSurfacePools)
        m_pSurfacePools->Stop();
    if (m_pFactory)
        m_pFactory->Stop();
    m_pRoadCollisionFeedback = nullptr;
    return true;
}

bool vplzZoningManager::Reset(s32 sceneType)
{
    // Any other scene type leaves the zones, recyclers and selectors as they are and still reports
    // success.
    if (sceneType != 0)
        return true;
    // The zones' previews go back while every entity they use still lives: the entity
    // manager's reset that follows destroys the entities in no set order, and a zone
    // destroyed after its previews' entities would withdraw entities already freed.
    // Every zone component of every pool: the zone being drawn is in none of this manager's lists.
    std::vector<vplzZoneTool*> tools;
    // The tools are gathered first and cleared afterwards, so the walk over the pools does not
    // depend on what Clear changes in them.
    if (const cmComponentPoolRegistry* pools = cmComponentPoolRegistry::s_GetInstance())
        for (const auto& [name, pool] : *pools)
            for (s32 i = 0; pool && i < pool->GetComponentCount(); ++i)
            {
                // Components without an entity are skipped. The kind test must stay ahead of the
                // static_cast, which checks nothing itself.
                ceComponent* component = pool->GetComponent(i);
                if (component && component->GetEntity() && component->IsKindOf(vplzCoZone::E_COMPONENT_TYPE))
                    if (vplzZoneTool* tool = static_cast<vplzCoZone*>(component)->GetZoneTool())
                        tools.push_back(tool);
            }
    // The current zone may be a tool that no pooled component led to. The search keeps a tool
    // already gathered from being cleared twice.
    if (auto* tool = dynamic_cast<vplzZoneTool*>(m_pCurrentZone))
        if (std::find(tools.begin(), tools.end(), tool) == tools.end())
            tools.push_back(tool);
    for (vplzZoneTool* tool : tools)
        tool->Clear();
    // The recyclers are deleted only after the tools have given their previews back, since a
    // release needs its recycler to still exist.
    ForgetPools();
    ReleaseSelectors();
    m_vpSurfaces.clear();
    return true;
}

bool vplzZoningManager::Exit()
{
    // Recyclers, selectors and callback go before the factory and the work memory, so nothing of
    // this manager's own is left using them.
    ForgetPools();
    ReleaseSelectors();
    m_pCurrentZone = nullptr;
    DisconnectSurfaceCallback();
    if (m_pSurfacePools)
    {
        m_pSurfacePools->Shutdown();
        m_pSurfacePools.reset();
    }
    if (m_pFactory)
    {
        // The factory's destructor expects its pools to have been freed by Shutdown, so the reset
        // has to come second.
        m_pFactory->Shutdown();
        m_pFactory.reset();
    }
    return ceComponentManager::Exit();
}

void vplzZoningManager::OnNotify(s32 type, s32 param, void* data)
{
    ceComponentManager::OnNotify(type, param, data);
    if (type != E_NOTIFY_NETWORK_APPLIED)
        return;
    // Goes to every selector in the list, those of zones already committed included, and not just
    // to the current zone's.
    for (vplzEntitySelector* selector : m_vpSelectors)
        if (selector)
            selector->RefreshEntities(false);
}

namespace
{
// Accepts a null entity, and returns null as well when the component found is not a zone
// component.
vplzCoZone* ZoningZoneComponentOf(ceEntity* entity)
{
    return entity ? dynamic_cast<vplzCoZone*>(entity->GetComponent(vplzCoZone::E_COMPONENT_TYPE)) : nullptr;
}

// A selector of the zone still short of a category minimum; one whose categories were never
// loaded, or whose zone was committed, misses nothing.
bool ZoningSelectionMissing(const vplzEntitySelector* selector)
{
    return selector && !selector->IsZoneDone() && selector->GetResults().GetCount() > 0 && !selector->IsComplete();
}

ssfCoSurfacePosition* ZoningSurfaceComponentOf(ceEntity* entity)
{
    return entity ? dynamic_cast<ssfCoSurfacePosition*>(entity->GetComponent(ssfCoSurfacePosition::E_COMPONENT_TYPE))
                  : nullptr;
}
} // namespace

void vplzZoningManager::OnComponentAdded(ceEntity* entity, ceComponent* component)
{
    // The base class handles an added component first and a removed one last, so the two
    // notifications nest.
    ceComponentManager::OnComponentAdded(entity, component);
    vplzCoZone* zoneComponent = ZoningZoneComponentOf(entity);
    vplzZone* zone = zoneComponent ? zoneComponent->GetZone() : nullptr;
    if (zone && zone->IsKind(E_ZONE_KIND_PLACED))
    {
        // Only the zone being placed owns the selectors and previews, so a zone of this kind
        // arriving another way, with a different pointer, just finishes its placement.
        if (zone == m_pCurrentZone)
        {
            for (vplzEntitySelector* selector : m_vpSelectors)
                if (selector)
                {
                    // The selectors are marked done before the zone finishes, after which
                    // ZoningSelectionMissing no longer counts them as short. They stay in the list
                    // until ReleaseSelectors.
                    selector->AssignCompany();
                    selector->SetZoneDone();
                }
            zone->FinishPlacement();
            PurgeEntityPools();
            // EndZone acts only while the zone is still the current one, so m_pCurrentZone must
            // not be cleared before this call.
            EndZone(zone);
        }
        else
            zone->FinishPlacement();
        // The two kind tests are separate because one zone can answer to both kinds; such a zone
        // is finished like the others but its shape is not inserted.
        if (sclCollisionShape* shape = zoneComponent->GetZoneShape())
            if (!zone->IsKind(E_ZONE_KIND_NO_GRID))
                if (sclCollisionManager* grid = sclCollisionManager::s_FindInstance())
                    grid->InsertShape(shape);
    }
    ssfCoSurfacePosition* surface = ZoningSurfaceComponentOf(entity);
    // The surface is looked up on the entity, not taken from the component passed in, so adding
    // another component to the same entity comes here again. The search keeps the surface from
    // being registered twice.
    if (surface && std::find(m_vpSurfaces.begin(), m_vpSurfaces.end(), surface) == m_vpSurfaces.end())
    {
        if (ssfSurfaceManager* surfaces = ssfSurfaceManager::s_FindInstance())
            surfaces->OnComponentAdded(entity, surface);
        m_vpSurfaces.push_back(surface);
    }
}

void vplzZoningManager::OnComponentRemoved(ceEntity* entity, ceComponent* component)
{
    vplzCoZone* zoneComponent = ZoningZoneComponentOf(entity);
    vplzZone* zone = zoneComponent ? zoneComponent->GetZone() : nullptr;
    if (zone && zone->IsKind(E_ZONE_KIND_PLACED))
    {
        // The shape leaves the grid before the zone shuts down, so the grid never refers to the
        // shape of a zone that is already shut down.
        if (sclCollisionShape* shape = zoneComponent->GetZoneShape())
            if (sclCollisionManager* grid = sclCollisionManager::s_FindInstance())
                grid->RemoveShape(shape);
        zone->Shutdown();
    }
    ssfCoSurfacePosition* surface = ZoningSurfaceComponentOf(entity);
    // Without a surface component the iterator is end(), so one test below covers both "no
    // surface" and "not followed". The surface manager thus hears of a removal only for surfaces
    // in this list.
    auto found = surface ? std::find(m_vpSurfaces.begin(), m_vpSurfaces.end(), surface) : m_vpSurfaces.end();
    if (found != m_vpSurfaces.end())
    {
        if (ssfSurfaceManager* surfaces = ssfSurfaceManager::s_FindInstance())
            surfaces->OnComponentRemoved(entity, surface);
        m_vpSurfaces.erase(found);
    }
    ceComponentManager::OnComponentRemoved(entity, component);
}

void vplzZoningManager::CheckZone(vplzCoZone* zoneComponent, vplPlacementState& state)
{
    vplzZone* zone = zoneComponent ? zoneComponent->GetZone() : nullptr;
    if (!zone || zone != m_pCurrentZone)
        return;
    // With no selector, or with more than one, the minimum is not checked here.
    if (m_vpSelectors.size() == 1 && ZoningSelectionMissing(m_vpSelectors[0]))
    {
        // Despite its name, the pair holds placed and required counts, not a difference: 3
        // buildings placed out of 5 required gives x = 3 and y = 5, passed to the message in that
        // order.
        P2s32 missing(0, 0);
        GetUnreached(zone, missing);
        // Set before the feedback is created, so the placement is incomplete even when no message
        // can be made.
        state.m_bComplete = false;
        if (scnFeedback* feedback = CreateFeedback(E_ZONING_NOTREACHED))
        {
            // The new feedback is handed to the placement manager, or deleted when there is none,
            // so that it does not leak.
            feedback->Format(2, {scnFeedbackArg(missing.x), scnFeedbackArg(missing.y)});
            if (vplPlacementManager* placement = vplPlacementManager::s_FindInstance())
                placement->AddFeedback(feedback, state.GetEntity());
            else if (scnFeedbackManager* feedbacks = scnFeedbackManager::s_FindInstance())
                feedbacks->DeleteFeedback(feedback);
        }
    }
    ceEntity* entity = zoneComponent->GetEntity();
    ceEntityPrototype* prototype = entity ? entity->GetPrototype() : nullptr;
    const auto* section =
        prototype ? dynamic_cast<const vplPSPlacement*>(prototype->GetSection(sbEPrototypeSection_PLACEMENT, false))
                  : nullptr;
    if (!section)
        return;
    // A section with ground type ANY and only unnamed layer constraints asks for nothing, so the
    // zone check is skipped. A single constraint with a layer name is enough to require it.
    bool asks = section->GetGroundType() != vplEGroundType_ANY;
    for (const vplLayerConstraint& constraint : section->GetLayerConstraints().GetConstraints())
        asks = asks || !constraint.m_LayerName.IsEmpty();
    if (asks)
        zoneComponent->CheckPlacement(*section, state);
}

vplzRoadmap* vplzZoningManager::CreateRoadmap(s32 type) const
{
    // Mesh elements from the surface manager's factory, road-map elements from ours.
    ssfSurfaceManager* surfaces = ssfSurfaceManager::s_FindInstance();
    // Stays null without a surface manager; the road map is still created, with a null mesh
    // factory.
    ssfPlanarMeshFactory* mesh = surfaces ? surfaces->GetMeshFactory() : nullptr;
    switch (type)
    {
    case vplzERoadmapType_RADIAL:
        // The caller owns the result and returns it through DestroyRoadmap. It is given a raw
        // pointer to the zoning factory, which Exit destroys, so it should be destroyed before
        // then.
        return OX_NEW(E_POOL_VIEW) vplzRadialRoadmap(mesh, m_pFactory.get());
    case vplzERoadmapType_OBB:
        return OX_NEW(E_POOL_VIEW) vplzObbRoadmap(mesh, m_pFactory.get());
    case vplzERoadmapType_LINE:
        return OX_NEW(E_POOL_VIEW) vplzLineRoadmap(mesh, m_pFactory.get());
    default:
        return nullptr;
    }
}

void vplzZoningManager::DestroyRoadmap(vplzRoadmap* roadmap) const
{
    if (roadmap)
        OX_DELETE(roadmap);
}

bool vplzZoningManager::SetEditedSurface(ssfSurface* surface)
{
    // There is one slot and no nesting: setting the same surface a second time also returns false.
    if (m_pEditedSurface || !surface)
        return false;
    m_pEditedSurface = surface;
    m_bActiveZone = true;
    return true;
}

void vplzZoningManager::ReleaseEditedSurface(ssfSurface* surface)
{
    if (!surface || surface != m_pEditedSurface)
        return;
    m_pEditedSurface = nullptr;
    // The zone placement is no longer active until a surface is edited again,
    // and the snap height the zone tools gave the placement goes with it.
    m_bActiveZone = false;
    if (vplPlacementManager* placement = vplPlacementManager::s_FindInstance())
        placement->SetSnapHeight(0.f);
}

bool vplzZoningManager::IsActiveZone(const vplzCoZone* zone) const
{
    // The null test on the component's zone matters: without it, a component with no zone would
    // match while no zone is current.
    return zone && zone->GetZone() && zone->GetZone() == m_pCurrentZone && m_bActiveZone;
}

bool vplzZoningManager::SetCurrentZone(vplzZone* zone)
{
    // A zone is never replaced silently; EndZone or ResetPlacement must come first, even to set
    // the same zone again. Passing null with no current zone succeeds and turns the placement off.
    if (m_pCurrentZone)
        return false;
    m_pCurrentZone = zone;
    m_bActiveZone = zone != nullptr;
    return true;
}

void vplzZoningManager::EndZone(vplzZone* zone)
{
    // A late call for a zone that is no longer current changes nothing, so it cannot rewind the
    // previews of the zone that followed it.
    if (!zone || zone != m_pCurrentZone)
        return;
    m_pCurrentZone = nullptr;
    m_bActiveZone = false;
    RewindEntityPools();
    if (vplPlacementManager* placement = vplPlacementManager::s_FindInstance())
        placement->ClearPendingShapes();
}

void vplzZoningManager::ResetPlacement()
{
    // The selectors are released before EndZone rewinds the recyclers. With no current zone
    // EndZone does nothing, so a reset then only drops the selectors.
    ReleaseSelectors();
    EndZone(m_pCurrentZone);
    m_pCurrentZone = nullptr;
}

vplzEntitySelector* vplzZoningManager::GetEntitySelector(bool newIfDone)
{
    vplzEntitySelector* last = m_vpSelectors.empty() ? nullptr : m_vpSelectors.back();
    // Earlier selectors stay in the list when a new one is appended. Once there are two, the size
    // tests in IsZoneReached and GetUnreached fail, so the zone counts as reached and the counts
    // are (0, 0).
    if (last && !(newIfDone && (last->IsZoneDone() || last->IsComplete())))
        return last;
    vplzEntitySelector* selector = OX_NEW(E_POOL_VIEW) vplzEntitySelector();
    m_vpSelectors.push_back(selector);
    return selector;
}

bool vplzZoningManager::IsZoneReached(const vplzZone* zone) const
{
    return !(zone && zone == m_pCurrentZone && m_vpSelectors.size() == 1 && ZoningSelectionMissing(m_vpSelectors[0]));
}

void vplzZoningManager::GetUnreached(const vplzZone* zone, P2s32& out) const
{
    // Written first, so the caller gets defined values whatever the zone is.
    out = P2s32(0, 0);
    if (zone && zone == m_pCurrentZone && m_vpSelectors.size() == 1 && ZoningSelectionMissing(m_vpSelectors[0]))
    {
        u32 placed = 0, required = 0;
        m_vpSelectors[0]->GetCounts(placed, required);
        out = P2s32((s32)placed, (s32)required);
    }
}

void vplzZoningManager::RefreshSelectors(const vplzZone* zone, bool carpet)
{
    // Only a carpet request depends on the switch; a request without carpet goes through with the
    // switch on or off.
    if (!zone || zone != m_pCurrentZone || (carpet && !m_bPreviewCarpet))
        return;
    for (vplzEntitySelector* selector : m_vpSelectors)
        if (selector)
            selector->RefreshEntities(true);
}

vplzRoadsFilter* vplzZoningManager::FindRoadFilter(vplzERoadsFilterType type) const
{
    // Returns the first filter of that type in the order Ignite added them; the manager keeps
    // ownership.
    for (vplzRoadsFilter* filter : m_vpRoadFilters)
        if (filter->GetType() == type)
            return filter;
    return nullptr;
}

const scnFeedbackDefinition* vplzZoningManager::GetFeedbackDefinition(u32 index) const
{
    // Unlike CreateFeedback, this accepts index 61, the debug definition.
    return index < m_vpFeedbacks.size() ? m_vpFeedbacks[index] : nullptr;
}

scnFeedback* vplzZoningManager::CreateFeedback(u32 value) const
{
    // The limit of 61 keeps the debug entry out of reach. Value 7, the road collision, also gives
    // null, because its definition is held in its own member and not in this table.
    scnFeedbackDefinition* definition =
        value < E_FEEDBACK_COUNT && value < m_vpFeedbacks.size() ? m_vpFeedbacks[value] : nullptr;
    scnFeedbackManager* feedbacks = scnFeedbackManager::s_FindInstance();
    scnFeedback* feedback = definition && feedbacks ? feedbacks->CreateFeedback(definition) : nullptr;
    if (feedback)
        feedback->SetPosition(P3f(0.0f, 0.0f, 0.0f));
    return feedback;
}

scnFeedback* vplzZoningManager::CreateDebugFeedback(const P3f& position) const
{
    // The entry exists only once Ignite has run; before that the table is empty and the result is
    // null.
    scnFeedbackDefinition* definition =
        m_vpFeedbacks.size() > E_FEEDBACK_COUNT ? m_vpFeedbacks[E_FEEDBACK_COUNT] : nullptr;
    scnFeedbackManager* feedbacks = scnFeedbackManager::s_FindInstance();
    scnFeedback* feedback = definition && feedbacks ? feedbacks->CreateFeedback(definition) : nullptr;
    if (feedback)
        feedback->SetPosition(position);
    return feedback;
}

vplzEntityRecycler* vplzZoningManager::GetEntityPool(ceEntityPrototype* prototype)
{
    // One recycler per prototype, made on first request and found by a linear search. The pointer
    // stays valid until ForgetPools deletes it, so it must not be kept across a Reset or Exit.
    for (vplzEntityRecycler* pool : m_vpPools)
        if (pool->GetPrototype() == prototype)
            return pool;
    vplzEntityRecycler* pool = OX_NEW(E_POOL_VIEW) vplzEntityRecycler(prototype);
    m_vpPools.push_back(pool);
    return pool;
}

ceEntity* vplzZoningManager::TakeEntity(ceEntityPrototype* prototype) { return GetEntityPool(prototype)->Take(); }

void vplzZoningManager::ReleaseEntity(ceEntity* entity)
{
    // The recycler is found by the entity's prototype, not by who handed the entity out, and is
    // created if there is none yet.
    if (entity)
        GetEntityPool(entity->GetPrototype())->Release(entity);
}

bool vplzZoningManager::IsPreviewInUse(const ceEntity* entity) const
{
    return vplzEntityRecycler::s_IsPreviewInUse(m_vpPools, entity);
}

void vplzZoningManager::KeepEntity(ceEntity* entity)
{
    // An entity no recycler handed out needs no recycler made for it.
    for (vplzEntityRecycler* pool : m_vpPools)
        if (entity && pool->GetPrototype() == entity->GetPrototype())
            pool->Detach(entity);
}

void vplzZoningManager::RewindEntityPools()
{
    // Rewinds every recycler, in use or not; RewindIdleEntityPools is the one to call while
    // previews must stay out.
    for (vplzEntityRecycler* pool : m_vpPools)
        pool->Rewind();
}

void vplzZoningManager::RewindIdleEntityPools()
{
    for (vplzEntityRecycler* pool : m_vpPools)
    {
        // The loop stops at the first entity in use. With three entities and the second in use, i
        // = 1 sets idle to false and the recycler is left alone. An empty recycler counts as idle.
        bool idle = true;
        for (u32 i = 0; idle && i < pool->GetEntityCount(); ++i)
            idle = !pool->IsInUse(i);
        if (idle)
            pool->Rewind();
    }
}

void vplzZoningManager::PurgeEntityPools()
{
    // The recyclers themselves remain, so pointers from GetEntityPool stay valid, unlike after
    // ForgetPools.
    for (vplzEntityRecycler* pool : m_vpPools)
        pool->Flush();
}

void vplzZoningManager::ForgetPools()
{
    for (vplzEntityRecycler* pool : m_vpPools)
    {
        // Each recycler is cleared before it is deleted, and the list is emptied at the end so
        // that a repeated call deletes nothing twice.
        pool->Clear();
        OX_DELETE(pool);
    }
    m_vpPools.clear();
}

void vplzZoningManager::ReleaseSelectors()
{
    for (vplzEntitySelector* selector : m_vpSelectors)
        if (selector)
        {
            // Release comes before the delete, and every pointer returned by GetEntitySelector is
            // invalid afterwards.
            selector->Release();
            OX_DELETE(selector);
        }
    m_vpSelectors.clear();
}
