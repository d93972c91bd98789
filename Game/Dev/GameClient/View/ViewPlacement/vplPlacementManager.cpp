/*
 * Owns the placement tools and runs one placement at a time: it picks the tool for a prototype or
 * entity, opens it on the shared m_State and closes it again. Tools reach the manager through a
 * context that PublishContext copies out, so a change to a published value must be followed by
 * another publish. While a placement is open, the manager also keeps the pending shapes, entity
 * lists and feedback that tools hand it. Init creates the parts, Ignite connects them to the other
 * managers and reads the rules, Stop undoes those connections and Exit deletes what is owned.
 */
#include "vplPlacementManager.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "cbPools.h"
#include "ceEntity.h"
#include "ceEntityManager.h"
#include "ceEntityPrototype.h"
#include "ctTagSearch.h"
#include "mpBaseVariable.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "mpValueTypes.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxStringUtils.h"
#include "oxXML.h"
#include "sbEPrototypeSection.h"
#include "sbGridManager.h"
#include "sbPlacementRuler.h"
#include "scnFeedback.h"
#include "scnFeedbackManager.h"
#include "sclCollisionManager.h"
#include "sclCollisionShape.h"
#include "ssfOrientedRect.h"
#include "scnPsConstruction.h"
#include "slaLayerManager.h"
#include "stTransportFeedbackManager.h"
#include "stTransportManager.h"
#include "vplGroundPicker.h"
#include "vplHubManager.h"
#include "vplLandscapeTerraformingManager.h"
#include "vplZoningAccess.h"
#include "vplPSPlacement.h"
#include "vplPlacement.h"
#include "vplPlacementBuilding.h"
#include "vplPlacementEditorElement.h"
#include "vplAreaTools.h"
#include "vplPlacementBulldozer.h"
#include "vplPlacementEntityParticle.h"
#include "vplPlacementParticle.h"
#include "vplPlacementPlaza.h"
#include "vplPlacementProject.h"
#include "vplPlacementRoad.h"
#include "vplPlacementRoute.h"
#include "vplPlacementSurface.h"
#include "vplPlacementTerraform.h"
#include "vplPlacementCollisionHandler.h"
#include "vplPlacementLua.h"
#include "vplPrototypeLoader.h"
#include "vplPsPlacingZone.h"

namespace
{
const char* const kPlacementManagerModule = "VIEWPLACEMENT";
const char* const kRoadMapName = "data/design/massplacementtool/rdmap";
const char* const kRoadMapOverride = "data/design/massplacementtool/rdmap_override.class";

// Takes the pointer by reference, so the member itself becomes null and a second call does
// nothing. Stop and Exit both rely on this for m_pOptionsSection.
template <class T>
void PlacementManagerDelete(T*& object)
{
    if (object)
        OX_DELETE(object);
    object = nullptr;
}

// Sets a prototype value, adding it as an extra property when no section declares it.
void SetPrototypeText(ceEntityPrototype* prototype, const char* path, const oxString& value)
{
    // An empty text means no override, and the prototype keeps its own value.
    if (value.IsEmpty())
        return;
    if (mpBaseVariable* variable = prototype->GetProperty(path))
    {
        // A declared property parses the text into its own type; only an undeclared one is stored
        // as a plain string below.
        variable->FromString(value);
        return;
    }
    prototype->EnsureExtraPropertySet();
    prototype->AddExtraProperty(path, value.c_str(), mpEValueType_STRING, 0);
}
// The terraform tool's own set under "TERRAFORM"; nothing while that entry is another tool.
class vplTerraformToolAccess : public mpAggregationAccessMethod<vplPlacementManager, vplPlacementTerraform>
{
public:
    // Holds a pointer to the member, not to a tool: the property set belongs to the class and is
    // filled without a manager at hand, so the tool is looked up on the owner at each access.
    explicit vplTerraformToolAccess(vplPlacement* vplPlacementManager::*member) : m_Member(member) {}
    vplPlacementTerraform* GetMember(vplPlacementManager* owner) const override
    {
        return owner ? dynamic_cast<vplPlacementTerraform*>(owner->*m_Member) : nullptr;
    }

private:
    vplPlacement* vplPlacementManager::*m_Member;
};

// The route tool's own set under "ROUTE"; nothing while the ROUTE entry is another tool.
class vplRouteToolAccess : public mpAggregationAccessMethod<vplPlacementManager, vplPlacementRoute>
{
public:
    explicit vplRouteToolAccess(vplPlacement* vplPlacementManager::*member) : m_Member(member) {}
    vplPlacementRoute* GetMember(vplPlacementManager* owner) const override
    {
        return owner ? dynamic_cast<vplPlacementRoute*>(owner->*m_Member) : nullptr;
    }

private:
    vplPlacement* vplPlacementManager::*m_Member;
};
} // namespace

MP_IMPLEMENT_DERIVED_PROPERTY_SET(vplPlacementManager, cmBaseManager)
CM_IMPLEMENT_MANAGER_PROPERTIES(vplPlacementManager)

void vplPlacementManager::s_FillPropertySet(mpPropertySet<vplPlacementManager>& set)
{
    set.AddVariable("prototype/zoneOverride", &vplPlacementManager::m_bZoneOverride, 0);
    set.AddVariable("prototype/zone/externRoad", &vplPlacementManager::m_ExternRoadPrototype, 0);
    set.AddVariable("prototype/zone/internRoad", &vplPlacementManager::m_InternRoadPrototype, 0);
    // Reading and writing are not symmetrical: the setter stores the raw offset, while the getter
    // returns it after snapping. A value written close to a snap height therefore reads back as
    // that height.
    set.AddVariable("Placement/CurrentHeightOffset", &vplPlacementManager::GetCurrentHeightOffset,
                    &vplPlacementManager::SetHeightOffset, 0);
    set.AddVariable("Placement/NetworkTerraformInUpdate", &vplPlacementManager::m_bNetworkTerraformInUpdate, 0);
    set.AddVariable("Placement/AllTerraformInUpdate", &vplPlacementManager::m_bAllTerraformInUpdate, 0);
    set.AddVariable("Placement/InfluencePoint", &vplPlacementManager::m_InfluencePoint, 0);
    set.AddVariable("Placement/TryUsingLastgoodRay", &vplPlacementManager::m_bTryUsingLastGoodRay, 0);
    if (vplPlacement::s_GetPropertySet())
    {
        set.Aggregate(vplPlacementPlaza::s_GetPropertySet(),
                      mpMakeAccessMethod<vplPlazaToolAccess>(&vplPlacementManager::m_pPlaza), "PLAZA");
        set.Aggregate(vplPlacementTerraform::s_GetPropertySet(),
                      mpMakeAccessMethod<vplTerraformToolAccess>(&vplPlacementManager::m_pTerraform), "TERRAFORM");
        set.Aggregate(vplPlacementRoute::s_GetPropertySet(),
                      mpMakeAccessMethod<vplRouteToolAccess>(&vplPlacementManager::m_pRoute), "ROUTE");
    }
    if (mpPropertySet<vplLandscapeTerraformingManager>* terraforming =
            vplLandscapeTerraformingManager::s_GetPropertySet())
        set.Aggregate(terraforming,
                      mpMakeAccessMethod<mpMemberPtrAggregation<vplPlacementManager, vplLandscapeTerraformingManager>>(
                          &vplPlacementManager::m_pTerraformingManager),
                      "TerraformManager");
}

vplPlacementManager::vplPlacementManager(vbViewContext* context, ToolFactory factory)
    : m_pViewContext(context)
    , m_fnToolFactory(factory)
{
    m_sName = "vplPlacementManager";
    // Gives the last ray a usable value, straight down from the origin, before a first mouse ray
    // arrives.
    m_LastRay.m_Origin = P3f(0.f, 0.f, 0.f);
    m_LastRay.m_Direction = P3f(0.f, 0.f, -1.f);
    PublishContext();
}

vplPlacementManager::~vplPlacementManager()
{
    // Covers a manager destroyed without Exit; after a normal Exit these members are empty and
    // nothing runs twice.
    if (!m_vpPlacement.empty() || m_pCollisionHandlers || m_pLuaRules)
        Exit();
    // Cleared only while it still names this manager, so that destroying an old manager does not
    // wipe the context of a newer one.
    if (vplPlacement::s_GetContext().m_pManager == this)
        vplPlacement::s_SetContext(vplPlacementContext());
}

void vplPlacementManager::PublishContext()
{
    vplPlacementContext context;
    context.m_pViewContext = m_pViewContext;
    context.m_pManager = this;
    // A manager without a picker of its own passes on the one already in the context, so
    // publishing does not lose a picker installed from outside.
    context.m_pGroundPicker = m_pGroundPicker ? m_pGroundPicker.get() : vplPlacement::s_GetContext().m_pGroundPicker;
    // Published after snapping and as a copy, which is why the height setters publish again.
    context.m_fHeightOffset = GetCurrentHeightOffset();
    vplPlacement::s_SetContext(context);
}

void vplPlacementManager::SetGroundPicker(std::unique_ptr<vplGroundPicker> picker)
{
    m_pGroundPicker = std::move(picker);
    PublishContext();
}

void vplPlacementManager::CreateTools()
{
    // The table is indexed by type, while the tools are created in the order of kOrder, so the
    // position in that list does not matter for later lookups.
    m_vpPlacement.assign(vplEPlacementType_COUNT, nullptr);
    const oxEnumText<vplEPlacementType>* names = oxEnumText<vplEPlacementType>::s_GetInstance();
    // In the order the tools are declared to the manager.
    static const s32 kOrder[] = {
        vplEPlacementType_BUILDING,        vplEPlacementType_ROAD,      vplEPlacementType_EDITORELEMENT,
        vplEPlacementType_EARTHVIEW,       vplEPlacementType_SURFACE,   vplEPlacementType_FOREST,
        vplEPlacementType_PROJECT,         vplEPlacementType_ROUTE,     vplEPlacementType_PLAZA,
        vplEPlacementType_TERRAFORM,       vplEPlacementType_BULLDOZER, vplEPlacementType_PARTICLE,
        vplEPlacementType_ENTITY_PARTICLE,
    };
    for (s32 type : kOrder)
    {
        // The factory is asked first and can replace a tool of a listed type. If it returns null,
        // the built-in class for the type is used, then the area tools, and at last a plain
        // vplPlacement, so a listed type always gets a tool.
        vplPlacement* tool = m_fnToolFactory ? m_fnToolFactory(type) : nullptr;
        if (!tool && type == vplEPlacementType_BUILDING)
            tool = OX_NEW(E_POOL_VIEW) vplPlacementBuilding();
        if (!tool && type == vplEPlacementType_ROAD)
            tool = OX_NEW(E_POOL_VIEW) vplPlacementRoad();
        if (!tool && type == vplEPlacementType_EDITORELEMENT)
            tool = OX_NEW(E_POOL_VIEW) vplPlacementEditorElement();
        if (!tool && type == vplEPlacementType_TERRAFORM)
            tool = OX_NEW(E_POOL_VIEW) vplPlacementTerraform();
        if (!tool && type == vplEPlacementType_BULLDOZER)
            tool = OX_NEW(E_POOL_VIEW) vplPlacementBulldozer();
        if (!tool && type == vplEPlacementType_ROUTE)
            tool = OX_NEW(E_POOL_VIEW) vplPlacementRoute();
        if (!tool && type == vplEPlacementType_PROJECT)
            tool = OX_NEW(E_POOL_VIEW) vplPlacementProject();
        if (!tool && type == vplEPlacementType_PARTICLE)
            tool = OX_NEW(E_POOL_VIEW) vplPlacementParticle();
        if (!tool && type == vplEPlacementType_ENTITY_PARTICLE)
            tool = OX_NEW(E_POOL_VIEW) vplPlacementEntityParticle();
        tool = tool ? tool : vplCreateAreaTool(type);
        if (!tool)
            tool = OX_NEW(E_POOL_VIEW) vplPlacement();
        const oxFixedString* name = names->GetText(type);
        // Name and type are set before Init, so a tool can already read them there.
        tool->m_Name = name ? name->c_str() : "";
        tool->m_Type = type;
        tool->Init();
        m_vpPlacement[type] = tool;
    }
    // Catches a type that the enum has but kOrder lacks. It is only logged and its slot stays
    // null, so users of the table test for null.
    for (u32 i = 0; i < (u32)m_vpPlacement.size(); ++i)
        if (!m_vpPlacement[i])
        {
            const oxFixedString* name = names->GetText((s32)i);
            OX_ERROR_BUILD(kPlacementManagerModule, "Null pointer, missing placement <%s> declaration",
                           name ? name->c_str() : "");
        }
    // Shortcuts into the table, which remains the owner; the property set reaches three of these
    // tools through them.
    m_pTerraform = m_vpPlacement[vplEPlacementType_TERRAFORM];
    m_pBulldozer = m_vpPlacement[vplEPlacementType_BULLDOZER];
    m_pRoute = m_vpPlacement[vplEPlacementType_ROUTE];
    m_pPlaza = m_vpPlacement[vplEPlacementType_PLAZA];
}

bool vplPlacementManager::Init()
{
    bool result = cmBaseManager::Init();
    // The parts are created only where they are missing, so a repeated Init does not replace them.
    if (m_vpPlacement.empty())
        CreateTools();
    if (!m_pTerraformingManager)
    {
        m_pTerraformingManager = OX_NEW(E_POOL_VIEW) vplLandscapeTerraformingManager();
        // The call stands before "&& result" so that it runs even after an earlier failure. The
        // same order is used throughout Init, Ignite, Stop and Exit.
        result = m_pTerraformingManager->Init() && result;
        // The callbacks below capture this manager, which owns the terraforming manager and
        // deletes it in Exit, so they do not outlive it.
        m_pTerraformingManager->SetShapeQuery(
            [this](const sclBox2D& box, std::vector<sclCollisionShape*>& out) { CollectShapesInRect(box, out); });
        // The entities near a placement are those of the shapes the placement sees there.
        m_pTerraformingManager->SetEntityQuery([this](const P2f& min, const P2f& max, oxVector<ceEntity*>& out) {
            sclBox2D box;
            box.x0 = min.x;
            box.y0 = min.y;
            box.x1 = max.x;
            box.y1 = max.y;
            std::vector<sclCollisionShape*> shapes;
            CollectShapesInRect(box, shapes);
            // One entity can own several shapes in the box; the search in out keeps it from being
            // listed twice.
            for (const sclCollisionShape* shape : shapes)
                if (ceEntity* entity = shape ? shape->GetEntity() : nullptr)
                    if (std::find(out.begin(), out.end(), entity) == out.end())
                        out.push_back(entity);
        });
        m_pTerraformingManager->SetFeedbackSink(
            [this](const oxVector<scnFeedback*>& feedbacks) { AddFeedbacks(feedbacks); });
    }
    if (!m_pClickGuard)
        m_pClickGuard = OX_NEW(E_POOL_VIEW) vplClickGuard();
    if (!m_pLuaRules)
    {
        m_pLuaRules = OX_NEW(E_POOL_VIEW) vplPlacementLua();
        result = m_pLuaRules->Init() && result;
    }
    if (!m_pCollisionHandlers)
        m_pCollisionHandlers = OX_NEW(E_POOL_VIEW) vplPlacementCollisionHandlerManager();
    if (!m_pHubManager)
    {
        m_pHubManager = OX_NEW(E_POOL_VIEW) vplHubManager();
        result = m_pHubManager->Init() && result;
    }
    // The cursor picker is only a fallback, made when neither this manager nor the context has
    // one. The publish that follows makes it visible to the tools.
    if (!m_pGroundPicker && !vplPlacement::s_GetContext().m_pGroundPicker)
        m_pGroundPicker = std::make_unique<vplCursorGroundPicker>();
    PublishContext();
    return result;
}

bool vplPlacementManager::Ignite(const cmIgniteContext& context)
{
    bool result = cmBaseManager::Ignite(context);
    // Cached for GetCurrentHeightOffset, which looks the ruler up itself while this is null.
    m_pRuler = sbPlacementRuler::s_FindInstance();
    if (m_pTerraformingManager)
        result = m_pTerraformingManager->Ignite(context) && result;
    if (m_pHubManager)
        result = m_pHubManager->Ignite(context) && result;
    if (scnFeedbackManager* feedbacks = scnFeedbackManager::s_FindInstance())
        m_pNotEnoughMoneyFeedback = feedbacks->FindDefinition("<ID>ERROR_NOT_ENOUGH_MONEY</ID>");
    // The Lua texts and the rules read at the end of this method come from the same file,
    // m_sRulesFile.
    if (m_pLuaRules)
        result = m_pLuaRules->Load(m_sRulesFile.c_str()) && result;
    if (m_pCollisionHandlers)
        result = m_pCollisionHandlers->Init() && result;
    // ApplyOptions fills the section only when it exists. Stop deletes it, so it is made again
    // here.
    if (!m_pOptionsSection)
        m_pOptionsSection = OX_NEW(E_POOL_VIEW) vplPsPlacingZone();
    if (stTransportManager* transport = stTransportManager::s_FindInstance(); transport && m_pCollisionHandlers)
    {
        // The network asks "may these two lines ignore each other": a deciding handler
        // that lets them overlap says yes, one that says they collide says no.
        vplPlacementCollisionHandlerManager* handlers = m_pCollisionHandlers;
        // The filter captures the handler manager's raw pointer, so it must be taken back before
        // the handlers are deleted. m_bTransportCallbackSet records that this is still to be done.
        transport->SetCrossingFilter([handlers](sclCollisionShape* a, sclCollisionShape* b, bool& ignore) {
            bool collides = false;
            // With no deciding handler the filter returns false and leaves ignore untouched, so
            // the network gets no answer from here.
            if (!handlers->HandleTransportCollision(a, b, collides))
                return false;
            ignore = !collides;
            return true;
        });
        m_bTransportCallbackSet = true;
    }
    // The result is dropped on purpose of the flow here: a missing or unreadable rules file does
    // not make Ignite fail.
    ReadRulesFile(m_sRulesFile.c_str());
    return result;
}

bool vplPlacementManager::Stop()
{
    bool result = true;
    // The network's filter points into the handler manager: taken back first.
    if (m_bTransportCallbackSet)
    {
        if (stTransportManager* transport = stTransportManager::s_FindInstance())
            transport->SetCrossingFilter(stTransportManager::CrossingFilter());
        m_bTransportCallbackSet = false;
    }
    if (m_pCollisionHandlers)
        result = m_pCollisionHandlers->ReleaseAll() && result;
    if (m_pLuaRules)
        result = m_pLuaRules->Stop() && result;
    if (m_pTerraformingManager)
        result = m_pTerraformingManager->Stop() && result;
    if (m_pHubManager)
        result = m_pHubManager->Stop() && result;
    m_pRuler = nullptr;
    PlacementManagerDelete(m_pOptionsSection);
    return cmBaseManager::Stop() && result;
}

bool vplPlacementManager::Exit()
{
    bool result = true;
    // An installed filter shows that Stop has not run since Ignite. It has to run before the
    // handler manager is deleted below.
    if (m_bTransportCallbackSet)
        Stop();
    // These only point at tools owned by the table, so they are cleared before the tools are
    // deleted.
    m_pPlaza = m_pTerraform = m_pBulldozer = m_pRoute = nullptr;
    if (m_pCollisionHandlers)
    {
        result = m_pCollisionHandlers->Shutdown() && result;
        PlacementManagerDelete(m_pCollisionHandlers);
    }
    if (m_pLuaRules)
    {
        result = m_pLuaRules->Exit() && result;
        PlacementManagerDelete(m_pLuaRules);
    }
    PlacementManagerDelete(m_pOptions);
    PlacementManagerDelete(m_pClickGuard);
    PlacementManagerDelete(m_pOptionsSection);
    if (m_pTerraformingManager)
    {
        result = m_pTerraformingManager->Exit() && result;
        PlacementManagerDelete(m_pTerraformingManager);
    }
    if (m_pHubManager)
    {
        result = m_pHubManager->Exit() && result;
        PlacementManagerDelete(m_pHubManager);
    }
    // The state's preview goes before the tools that could still name it.
    m_State.Reset();
    // Iterates by reference so that the slot itself is set to null when its tool is deleted.
    for (vplPlacement*& tool : m_vpPlacement)
        if (tool)
        {
            result = tool->Exit() && result;
            PlacementManagerDelete(tool);
        }
    m_vpPlacement.clear();
    ReleaseFeedbacks();
    m_pOptionsTagRequest.reset();
    return cmBaseManager::Exit() && result;
}

bool vplPlacementManager::Reset(s32)
{
    // The entity belongs to the scene being reset: forgotten, not deleted.
    m_State.m_pEntity = nullptr;
    // So do the queued surfaces.
    m_vpQueuedSurfaces[0].clear();
    m_vpQueuedSurfaces[1].clear();
    // Comes after the entity pointer is cleared, so resetting the state finds no entity.
    m_State.Reset();
    return true;
}

vplPlacement* vplPlacementManager::GetPlacement(u32 index) const
{
    const bool inRange = index < (u32)m_vpPlacement.size();
    // A wrong index is reported as a programming error and still gives null. CurrentTool does the
    // same lookup without an assertion, because having no current tool is a normal case there.
    OX_ASSERT_TEXT(inRange, kPlacementManagerModule, "_iPlacement < m_vpPlacement.size()",
                   "Placement index out of range");
    return inRange ? m_vpPlacement[index] : nullptr;
}

vplPlacement* vplPlacementManager::CurrentTool() const
{
    if (m_eCurrentPlacement < 0 || m_eCurrentPlacement >= (s32)m_vpPlacement.size())
        return nullptr;
    return m_vpPlacement[m_eCurrentPlacement];
}

// True only when m_pLuaRules exists, so callers use the pointer without testing it again.
bool vplPlacementManager::UsesLuaRules(vplPlacement* tool) const { return tool && m_pLuaRules && tool->UsesLuaRules(); }

bool vplPlacementManager::IsClickBlocked() const { return m_pClickGuard && m_pClickGuard->IsBlocking(); }

void vplPlacementManager::SetClickGuardEnabled(bool enabled)
{
    if (m_pClickGuard)
        m_pClickGuard->SetEnabled(enabled);
}

void vplPlacementManager::SetMouseRay(const vplPlacementRay* ray)
{
    // A null ray keeps the previous one, so the last known mouse ray stays available.
    if (ray)
        m_LastRay = *ray;
}

void vplPlacementManager::SetHeightOffset(f32 value)
{
    m_fHeightOffset = value;
    PublishContext();
}

void vplPlacementManager::SetSnapHeight(f32 value)
{
    m_fSnapHeight = value;
    PublishContext();
}

void vplPlacementManager::ResetHeightOffset()
{
    // Both values are cleared before the single publish, so tools do not see one reset without the
    // other.
    m_fHeightOffset = 0.f;
    m_fSnapHeight = 0.f;
    PublishContext();
}

f32 vplPlacementManager::GetCurrentHeightOffset() const
{
    const f32 h = m_fHeightOffset;
    const f32 s = m_fSnapHeight;
    // The snap range is the height of the snap itself, capped by the ruler's distance. Without a
    // snap height it is 0, neither test below can succeed, and the raw offset is returned.
    f32 d = std::fabs(s);
    if (m_pRuler)
        d = std::min(d, m_pRuler->GetSnapHeightDistance());
    else if (const sbPlacementRuler* ruler = sbPlacementRuler::s_FindInstance())
        d = std::min(d, ruler->GetSnapHeightDistance());
    // Zero wins when both levels are in range. With a snap height of 10 and a ruler distance of 5,
    // d is 5: an offset of 3 becomes 0, an offset of -8 becomes -10 because -8 + 10 = 2, and an
    // offset of 7 stays 7.
    if (d > std::fabs(h))
        return 0.f;
    if (d > std::fabs(h + s))
        return -s;
    return h;
}

// --- opening and closing ---------------------------------------------------------

ceEntityPrototype* vplPlacementManager::LoadPlacementPrototype(const char* fileName)
{
    std::string lower = fileName ? fileName : "";
    // Only the copy used for the comparison is lowered; the prototype is requested under the name
    // as given.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return (char)std::tolower(c); });
    ceEntityManager* entities = ceEntityManager::s_FindInstance();
    if (!entities)
        return nullptr;
    // The name may stand anywhere in the path, so a folder prefix or an extension does not prevent
    // the override.
    if (m_bZoneOverride && lower.find(kRoadMapName) != std::string::npos)
    {
        ceEntityPrototype* prototype = entities->GetPrototype(kRoadMapOverride);
        if (prototype)
        {
            SetPrototypeText(prototype, "Zone/ExternRoad", m_ExternRoadPrototype);
            SetPrototypeText(prototype, "Zone/InternRoad", m_InternRoadPrototype);
        }
        // If the override prototype cannot be found this returns null and does not fall back to
        // the requested file.
        return prototype;
    }
    return entities->GetPrototype(fileName ? fileName : "");
}

void vplPlacementManager::ApplyOptions(const char* text)
{
    // What earlier options left goes first, so a call with an empty or unreadable text amounts to
    // clearing the options.
    PlacementManagerDelete(m_pOptions);
    if (m_pOptionsSection)
    {
        // Replaced by a new section, so values read from earlier options do not carry over.
        PlacementManagerDelete(m_pOptionsSection);
        m_pOptionsSection = OX_NEW(E_POOL_VIEW) vplPsPlacingZone();
    }
    m_pOptionsTagRequest.reset();
    if (!text || !*text)
        return;
    oxXML* document = OX_NEW(E_POOL_VIEW) oxXML();
    if (!document->Parse(text))
    {
        OX_DELETE(document);
        return;
    }
    // The member owns the document from here on, so the returns below need no delete. A failed
    // parse has already deleted it.
    m_pOptions = document;
    oxXMLElement* node = document->FindPathNoCase("PlacementOptions");
    // Without a "PlacementOptions" element the document itself serves as the node, provided it has
    // a first child.
    if (!node)
        node = document->GetFirstChild() ? static_cast<oxXMLElement*>(document) : nullptr;
    if (!node)
        return;
    // Options without a tag search leave no request, so validation keeps the layouts' filter.
    m_pOptionsTagRequest = std::make_unique<ctTagSearch>();
    if (m_pOptionsTagRequest->ReadXML(node, true))
    {
        // Runs the search once now, so the stored request is ready when validation needs it.
        if (ceEntityManager* entities = ceEntityManager::s_FindInstance())
            entities->SearchPrototypeVector(*m_pOptionsTagRequest);
    }
    else
        m_pOptionsTagRequest.reset();
    if (m_pOptionsSection)
        m_pOptionsSection->Create(document, node);
}

bool vplPlacementManager::OpenForPrototype(ceEntityPrototype* prototype)
{
    if (!m_State.PrepareFromPrototype(prototype))
        return false;
    // -1 leaves the tool to ChooseType; OpenForEntity passes its caller's type on instead.
    return OpenPlacement(-1);
}

bool vplPlacementManager::OpenForEntity(ceEntity* entity, s32 type)
{
    if (!m_State.PrepareFromEntity(entity))
        return false;
    return OpenPlacement(type);
}

s32 vplPlacementManager::ChooseType() const
{
    ceEntityPrototype* prototype = m_State.m_pPrototype;
    // The prepared prototype comes first, and the entity's own is used only when the state has
    // none.
    if (!prototype && m_State.GetEntity())
        prototype = m_State.GetEntity()->GetPrototype();
    if (!prototype)
        return vplEPlacementType_BUILDING;
    if (auto* construction =
            dynamic_cast<scnPsConstruction*>(prototype->GetSection(sbEPrototypeSection_CONSTRUCTION, false)))
    {
        s32 value = -1;
        const oxFixedString& text = construction->GetPlacementType();
        // An unknown or negative type text does not stop the choice: it moves on to the placement
        // section, and from there to the building tool.
        if (!text.IsEmpty() && oxEnumText<vplEPlacementType>::s_GetInstance()->FromText(text.c_str(), value) &&
            value >= 0)
            return value;
    }
    if (auto* placement = dynamic_cast<vplPSPlacement*>(prototype->GetSection(sbEPrototypeSection_PLACEMENT, false)))
        if (placement->GetType() != vplEPlacementType_NONE)
            return placement->GetType();
    return vplEPlacementType_BUILDING;
}

bool vplPlacementManager::OpenPlacement(s32 type)
{
    ceEntity* entity = m_State.GetEntity();
    // An entity's own prototype takes precedence over the one in the state, since the entity is
    // what gets placed.
    ceEntityPrototype* prototype = entity ? entity->GetPrototype() : m_State.m_pPrototype;
    if (prototype)
        if (auto* section = dynamic_cast<vplPSPlacement*>(prototype->GetSection(sbEPrototypeSection_PLACEMENT, false)))
            if (ceEntityPrototype* delegate = section->GetDelegatePrototype();
                delegate && m_iDelegateDepth < E_MAX_DELEGATE_DEPTH)
            {
                // The options name the file that is really meant, so the delegate's tool learns
                // it: the subrogated prototype if there is one, otherwise the prototype being
                // opened.
                ceEntityPrototype* subrogated = section->GetSubrogatedPrototype();
                const oxString& file = subrogated ? subrogated->GetFilename() : prototype->GetFilename();
                // Built through the XML writer, so a file name is escaped, never read as markup.
                const oxString options = vplPlacementProject::s_DefaultPrototypeOptions(nullptr, file.c_str());
                ApplyOptions(options.c_str());
                // The delegate's own placement opens in place of this one; a chain of
                // delegates that never ends stops at the depth limit.
                ++m_iDelegateDepth;
                // This prepares the state again for the delegate and comes back into
                // OpenPlacement, where the delegate may have a delegate of its own. At the depth
                // limit the delegate is ignored and the prototype opens with its own tool.
                const bool opened = OpenForPrototype(delegate);
                --m_iDelegateDepth;
                return opened;
            }
    const s32 chosen = type == -1 ? ChooseType() : type;
    vplPlacement* tool = (chosen >= 0 && chosen < (s32)m_vpPlacement.size()) ? m_vpPlacement[chosen] : nullptr;
    if (!tool)
    {
        // A failed opening goes through the full close, so the prepared state does not linger.
        ClosePlacement();
        return false;
    }
    // Set before Open, so that if the tool refuses, ClosePlacement closes this tool and not the
    // previous one.
    m_eCurrentPlacement = chosen;
    if (!tool->Open(&m_State))
    {
        ClosePlacement();
        return false;
    }
    // Heights from an earlier placement must not shift this one, so they are cleared and published
    // before the first update.
    m_fHeightOffset = 0.f;
    m_fSnapHeight = 0.f;
    PublishContext();
    // Gives the new placement a first update without waiting for a mouse ray; the Lua open event
    // follows it.
    UpdatePlacement(nullptr);
    if (UsesLuaRules(tool))
        m_pLuaRules->OnPlacementOpen();
    return true;
}

void vplPlacementManager::ClosePlacement()
{
    ++m_uCloseCount;
    // The committed entities belong to the placement that ends, so they are forgotten even if no
    // tool was open.
    m_vCommittedEntities.clear();
    if (m_pClickGuard)
        m_pClickGuard->Clear();
    m_fRotationAngle = 0.f;
    vplPlacement* tool = CurrentTool();
    if (!tool)
    {
        m_State.Reset();
        return;
    }
    // Asked while the tool is still open, since the event is only sent after it has closed.
    const bool lua = UsesLuaRules(tool);
    // The tool closes before the state is reset, because its Close receives the state and may
    // still need the entity in it.
    tool->Close(&m_State);
    m_State.Reset();
    ResetPreview();
    if (lua)
        m_pLuaRules->OnPlacementClose();
    vplZoningReleasePlacement();
    if (m_pHubManager)
        m_pHubManager->ClearHubPreview();
    // Refreshed last, once the preview has been cleared, so that the summary does not describe the
    // closed placement.
    m_FeedbackSummary.Refresh(*this);
}

bool vplPlacementManager::SetMode(const oxString& mode)
{
    bool taken = false;
    for (u32 i = 0; i < (u32)m_vpPlacement.size(); ++i)
        if (vplPlacement* tool = GetPlacement(i))
            taken = tool->SetMode(&m_State, mode) || taken;
    return taken;
}

// --- services for the tools ------------------------------------------------------

bool vplPlacementManager::AddPendingShape(sclCollisionShape* shape, bool removed)
{
    if (!shape)
        return true;
    oxVector<vplPendingShape>& list = removed ? m_vRemovedShapes : m_vAddedShapes;
    // A shape is listed once; adding it again, like adding null, changes nothing and still returns
    // true.
    for (const vplPendingShape& pending : list)
        if (pending.m_pShape == shape)
            return true;
    // The box is stored with the shape so that queries need not compute it again. OnEntityChanged
    // must refresh it when the entity moves.
    sclBox2D box;
    shape->GetBoundingBox(box, 0.f);
    list.push_back(vplPendingShape{shape, box.x0, box.y0, box.x1, box.y1});
    return true;
}

void vplPlacementManager::RemovePendingShape(sclCollisionShape* shape)
{
    for (oxVector<vplPendingShape>* list : {&m_vAddedShapes, &m_vRemovedShapes})
        for (u32 i = 0; i < (u32)list->size(); ++i)
            if ((*list)[i].m_pShape == shape)
            {
                // Returns at once because the erase shifts the list. The added list is searched
                // first, so a shape in both lists keeps its removed entry.
                list->erase(list->begin() + i);
                return;
            }
}

void vplPlacementManager::ClearPendingShapes()
{
    m_vAddedShapes.clear();
    m_vRemovedShapes.clear();
}

void vplPlacementManager::FindObjectsInBox(const sclBox2D& box, const ObjectFilter& filter,
                                           oxVector<sclCollisionShape*>& out)
{
    std::vector<sclCollisionShape*> shapes;
    CollectShapesInRect(box, shapes);
    for (sclCollisionShape* shape : shapes)
    {
        // Results are added to what out already holds, and the search also skips shapes left there
        // by an earlier call. Shapes without an entity are not objects here.
        if (!shape || !shape->GetEntity() || std::find(out.begin(), out.end(), shape) != out.end())
            continue;
        // An empty filter accepts the shape; testing it first avoids calling an empty function.
        if (!filter || filter(shape))
            out.push_back(shape);
    }
}

bool vplPlacementManager::QueueSurface(sbCoBasePosition* surface, bool second)
{
    // The flag is the index: false takes the first queue, true the second. A surface can stand
    // once in each.
    oxVector<sbCoBasePosition*>& queue = m_vpQueuedSurfaces[second];
    if (!surface || std::find(queue.begin(), queue.end(), surface) != queue.end())
        return false;
    queue.push_back(surface);
    return true;
}

void vplPlacementManager::OnEntityChanged(ceEntity* entity)
{
    if (!entity)
        return;
    // Both lists are gone through to the end, since an entity can have several pending shapes.
    for (oxVector<vplPendingShape>* list : {&m_vAddedShapes, &m_vRemovedShapes})
        for (vplPendingShape& pending : *list)
            if (pending.m_pShape && pending.m_pShape->GetEntity() == entity)
            {
                sclBox2D box;
                pending.m_pShape->GetBoundingBox(box, 0.f);
                pending.m_fMinX = box.x0;
                pending.m_fMinY = box.y0;
                pending.m_fMaxX = box.x1;
                pending.m_fMaxY = box.y1;
            }
}

void vplPlacementManager::CollectShapesInRect(const sclBox2D& rect, std::vector<sclCollisionShape*>& out)
{
    // Edges that touch count as overlap: a box from 10 to 20 meets a rectangle from 20 to 30.
    // Pending shapes come first in the result, before the collision manager's.
    for (const vplPendingShape& pending : m_vAddedShapes)
        if (pending.m_fMinX <= rect.x1 && pending.m_fMaxX >= rect.x0 && pending.m_fMinY <= rect.y1 &&
            pending.m_fMaxY >= rect.y0)
            out.push_back(pending.m_pShape);
    if (sclCollisionManager* collisions = sclCollisionManager::s_FindInstance())
        collisions->GetShapesInRect(rect, out);
    // Runs after both sources, so a removed shape disappears even when it is also pending as
    // added. Going backwards keeps an erase from shifting entries not yet visited.
    for (size_t i = out.size(); i-- > 0;)
        for (const vplPendingShape& pending : m_vRemovedShapes)
            if (pending.m_pShape == out[i])
            {
                out.erase(out.begin() + (std::ptrdiff_t)i);
                break;
            }
    // Comes last, so the network exchanges shapes in the finished list.
    if (m_bNetworkTerraformInUpdate)
        if (stTransportManager* transport = stTransportManager::s_FindInstance())
            transport->ReplaceShapesByPreview(out);
}

void vplPlacementManager::CollectShapesInRect(const ssfOrientedRect& rect, std::vector<sclCollisionShape*>& out)
{
    P2f low;
    P2f high;
    // The turned rectangle is widened to its upright bounding box, so the result can hold shapes
    // that lie outside the rectangle itself. A caller that needs an exact answer must test them.
    rect.GetBoundingBox(low, high, 0.0f);
    sclBox2D box;
    box.x0 = low.x;
    box.y0 = low.y;
    box.x1 = high.x;
    box.y1 = high.y;
    CollectShapesInRect(box, out);
}

void vplPlacementManager::AddEntityToDestroy(ceEntity* entity)
{
    if (!entity)
        return;
    // Tools can name the same entity more than once, and it is kept a single time, in the order of
    // its first mention.
    if (std::find(m_vEntitiesToDestroy.begin(), m_vEntitiesToDestroy.end(), entity) == m_vEntitiesToDestroy.end())
        m_vEntitiesToDestroy.push_back(entity);
}

void vplPlacementManager::AddCommittedEntity(ceEntity* entity)
{
    if (entity &&
        std::find(m_vCommittedEntities.begin(), m_vCommittedEntities.end(), entity) == m_vCommittedEntities.end())
        m_vCommittedEntities.push_back(entity);
}

void vplPlacementManager::AddEntitiesToDestroy(const oxVector<ceEntity*>& entities)
{
    for (ceEntity* entity : entities)
        AddEntityToDestroy(entity);
}

void vplPlacementManager::AddFeedback(scnFeedback* feedback, ceEntity* entity)
{
    if (!feedback)
        return;
    // The last value marks the feedback as owned, so ReleaseFeedbacks will delete it; the caller
    // must not do so while it is listed.
    m_vFeedbacks.push_back(vplPlacementFeedback{feedback, entity, true});
}

void vplPlacementManager::AddFeedbackFromXml(const char* text)
{
    if (scnFeedbackManager* feedbacks = scnFeedbackManager::s_FindInstance())
        AddFeedback(feedbacks->CreateFeedbackFromXml(text), nullptr);
}

void vplPlacementManager::AddFeedbacks(const oxVector<scnFeedback*>& feedbacks)
{
    for (scnFeedback* feedback : feedbacks)
        AddFeedback(feedback, nullptr);
}

void vplPlacementManager::RemoveFeedback(scnFeedback* feedback)
{
    for (u32 i = 0; i < (u32)m_vFeedbacks.size(); ++i)
        if (m_vFeedbacks[i].m_pFeedback == feedback)
        {
            // Only the record goes, the feedback is not deleted. From here on ReleaseFeedbacks no
            // longer knows it, so its deletion is left to others.
            m_vFeedbacks.erase(m_vFeedbacks.begin() + i);
            return;
        }
}

void vplPlacementManager::GetFeedbacks(oxVector<scnFeedback*>& out) const
{
    // Appends to out without clearing it.
    for (const vplPlacementFeedback& record : m_vFeedbacks)
        out.push_back(record.m_pFeedback);
}

scnFeedback* vplPlacementManager::NextFeedbackOfEntity(ceEntity* entity, u32& index) const
{
    for (; index < (u32)m_vFeedbacks.size(); ++index)
        if (m_vFeedbacks[index].m_pEntity == entity)
            return m_vFeedbacks[index++].m_pFeedback;
    stTransportManager* transport = stTransportManager::s_FindInstance();
    stTransportFeedbackManager* network = transport ? transport->GetFeedbackManager() : nullptr;
    if (!network)
        return nullptr;
    // The index counts through the own records first and then through the network's: with 3
    // records, index 5 means network position 2. The loop above ends with the index at least equal
    // to the record count, so the subtraction cannot wrap.
    u32 position = index - (u32)m_vFeedbacks.size();
    scnFeedback* found = network->FindFeedback(entity, position);
    // The network's position is turned back into the joint index, so the next call resumes there.
    index = (u32)m_vFeedbacks.size() + position;
    return found;
}

void vplPlacementManager::ReleaseFeedbacks()
{
    // The summary's groups point at the instances released here.
    m_FeedbackSummary.Clear();
    scnFeedbackManager* feedbacks = scnFeedbackManager::s_FindInstance();
    for (vplPlacementFeedback& record : m_vFeedbacks)
        if (record.m_bOwned && feedbacks)
            feedbacks->DeleteFeedback(record.m_pFeedback);
    m_vFeedbacks.clear();
}

scnFeedbackDefinition* vplPlacementManager::GetLayerFeedback(const slaLayerBase* layer) const
{
    auto it = m_LayerFeedbacks.find(layer);
    if (it != m_LayerFeedbacks.end())
        return it->second;
    // The null key holds the entry read from "Default", so a layer without an entry of its own
    // gets that, and null when there is none.
    it = m_LayerFeedbacks.find(nullptr);
    return it != m_LayerFeedbacks.end() ? it->second : nullptr;
}

oxString vplPlacementManager::GetPlacementTypeName(const char* prototypeFile)
{
    ceEntityPrototype* prototype = vplPrototypeLoader::s_Load(prototypeFile, "vplPlacementManager");
    if (!prototype)
        return oxString("");
    s32 type = vplEPlacementType_NONE;
    // A prototype without a placement section keeps the NONE type, and the name returned is
    // whatever text the enum has for it.
    if (auto* section = dynamic_cast<vplPSPlacement*>(prototype->GetSection(sbEPrototypeSection_PLACEMENT, true)))
        type = section->GetType();
    const oxFixedString* name = oxEnumText<vplEPlacementType>::s_GetInstance()->GetText(type);
    return oxString(name ? name->c_str() : "");
}

// --- configuration ---------------------------------------------------------------

void vplPlacementManager::ReadRules(const oxXMLElement* document)
{
    // Cleared before the document is looked at, so reading an empty one leaves no layer feedback.
    m_LayerFeedbacks.clear();
    const oxXMLElement* root = document ? document->GetFirstChild() : nullptr;
    if (!root)
        return;
    if (oxXMLElement* placement = root->FindPathNoCase("Placement"))
    {
        mpIterator it;
        GetProperties(it);
        // Writes values through the manager's property set, so the PublishContext below is needed
        // for direct member changes to reach the tools.
        it.SerializeXML(placement, 0);
        PublishContext();
    }
    const oxXMLElement* layers = root->FindPathNoCase("LayerFeedbacks");
    if (!layers)
        return;
    slaLayerManager* layerManager = slaLayerManager::s_FindInstance();
    scnFeedbackManager* feedbacks = scnFeedbackManager::s_FindInstance();
    for (const oxXMLElement* child = layers->GetFirstChild(); child; child = child->GetNextSibling())
    {
        const oxXMLElement* definition = child->GetFirstChild();
        if (!definition)
            continue;
        const slaLayerBase* layer = layerManager ? layerManager->FindLayerByName(child->GetName()) : nullptr;
        const bool isDefault = oxStringUtil::EqualsNoCase(child->GetName(), "Default");
        // A name that is neither a known layer nor "Default" is skipped, so one wrong entry does
        // not spoil the rest.
        if (!layer && !isDefault)
            continue;
        scnFeedbackDefinition* found = feedbacks ? feedbacks->Find(definition) : nullptr;
        // A real layer that happens to be called "Default" is stored under its own key; only
        // without such a layer does the entry become the fallback under null.
        if (found)
            m_LayerFeedbacks[isDefault && !layer ? nullptr : layer] = found;
    }
}

bool vplPlacementManager::ReadRulesFile(const char* path)
{
    oxXML document;
    // Returns before ReadRules, so a file that cannot be loaded leaves the earlier rules in place.
    if (!document.LoadFromFile(path))
        return false;
    ReadRules(&document);
    return true;
}
