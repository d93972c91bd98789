/*
 * Tracks what one piece of a zone contains and chooses the next building for it. For each plot,
 * ResetSelection discards the cached eligibility, PickPrototype rebuilds it and picks, and
 * AddEntity counts the building made, which changes what the next rebuilt selection sees as
 * missing. The refresh half works on the same entity lists: it feeds the expand operations,
 * rebuilds the surfaces and then passes the results to the surface, terraforming and placement
 * managers.
 */
#include "vplzEntitySelector.h"

#include <algorithm>

#include "cbPools.h"
#include "ceEntity.h"
#include "ceEntityManager.h"
#include "ceEntityPrototype.h"
#include "oxMem.h"
#include "sclCollisionShape.h"
#include "sgmCoCompany.h"
#include "sgmCoCompanyAgent.h"
#include "sltCoLayouts.h"
#include "ssfCoSurfacePosition.h"
#include "ssfSOExpand.h"
#include "ssfSOInfo.h"
#include "ssfSurfaceManager.h"
#include "stTransportManager.h"
#include "vplLandscapeSurfaceUpdate.h"
#include "vplLandscapeTerraformingManager.h"
#include "vplPlacementManager.h"
#include "vplTerraformingParams.h"
#include "vplzZoningManager.h"

void vplzEntitySelector::AddRoad(s32 id)
{
    if (!HasRoad(id))
        m_viRoads.push_back(id);
}

void vplzEntitySelector::RemoveRoad(s32 id)
{
    // Erasing one match is enough, since AddRoad never stores an id twice.
    auto found = std::find(m_viRoads.begin(), m_viRoads.end(), id);
    if (found != m_viRoads.end())
        m_viRoads.erase(found);
}

bool vplzEntitySelector::HasRoad(s32 id) const
{
    return std::find(m_viRoads.begin(), m_viRoads.end(), id) != m_viRoads.end();
}

void vplzEntitySelector::AddZoneEntity(ceEntity* entity)
{
    if (entity && std::find(m_vpZoneEntities.begin(), m_vpZoneEntities.end(), entity) == m_vpZoneEntities.end())
        m_vpZoneEntities.push_back(entity);
}

void vplzEntitySelector::AddEntity(ceEntity* entity)
{
    if (!entity)
        return;
    AddZoneEntity(entity);
    // Unlike the zone list, this one takes duplicates, so adding the same entity twice also counts
    // it twice.
    m_vpCreatedEntities.push_back(entity);
    ceEntityPrototype* prototype = entity->GetPrototype();
    for (vplzCoZonePrototypeResult& category : m_Results.GetCategories())
    {
        const oxVector<ceEntityPrototype*>& listed = category.m_vpPrototypes;
        // A full category is passed over, so a prototype listed in two categories counts towards
        // the second once the first is full.
        if (!category.IsFull() && std::find(listed.begin(), listed.end(), prototype) != listed.end())
        {
            category.CountPlaced();
            return;
        }
    }
}

ceEntity* vplzEntitySelector::GetCompany()
{
    if (m_pCompany)
        return m_pCompany;
    const s32 index = m_Results.FindCategory("Company");
    if (index == -1 || m_Results[(u32)index].GetPrototypes().empty())
        return nullptr;
    // The entity is taken once and then kept, so repeated calls do not draw further entities from
    // the recycler. If nothing comes back, the next call tries again.
    if (vplzZoningManager* zoning = vplzZoningManager::s_FindInstance())
        m_pCompany = zoning->TakeEntity(m_Results[(u32)index].GetPrototypes()[0]);
    return m_pCompany;
}

void vplzEntitySelector::AssignCompany()
{
    if (!m_pCompany)
        return;
    if (!m_pCompany->IsEnabled())
        if (ceEntityManager* entities = ceEntityManager::s_FindInstance())
            entities->EnableEntity(m_pCompany);
    const auto* owner = dynamic_cast<const sgmCoCompany*>(m_pCompany->GetComponent(sgmCoCompany::E_COMPONENT_TYPE));
    if (!owner)
        return;
    // AddEntity puts a building in both lists, so its agent may be set twice, each time to the
    // same company.
    for (const oxVector<ceEntity*>* list : {&m_vpCreatedEntities, &m_vpZoneEntities})
        for (ceEntity* entity : *list)
            if (auto* agent =
                    entity ? dynamic_cast<sgmCoCompanyAgent*>(entity->GetComponent(sgmCoCompanyAgent::E_COMPONENT_TYPE))
                           : nullptr)
                agent->SetCompany(owner->GetCompany());
}

bool vplzEntitySelector::IsComplete() const
{
    if (m_Results.GetCount() == 0)
        return false;
    for (const vplzCoZonePrototypeResult& category : m_Results.GetCategories())
    {
        const u32 remaining = category.GetRemaining();
        // E_NONE marks a category without a minimum, which cannot hold up completion; only a real
        // number above 0 does.
        if (remaining != 0 && remaining != vplzCoZonePrototypeResult::E_NONE)
            return false;
    }
    return true;
}

void vplzEntitySelector::GetCounts(u32& placed, u32& required) const
{
    placed = required = 0;
    for (const vplzCoZonePrototypeResult& category : m_Results.GetCategories())
    {
        if (!category.HasMin() || category.m_uMin == 0)
            continue;
        required += category.m_uMin;
        // The cap keeps a surplus in one category from hiding a gap in another. With minimums 3
        // and 4 and counts 5 and 1, the result is 3 + 1 = 4 placed of 7 required; uncapped it
        // would read 6.
        placed += std::min(category.m_uMin, category.m_uCount);
    }
}

void vplzEntitySelector::ResetSelection()
{
    m_uMaxRemaining = k_uNoRemaining;
    // The empty list no longer matches the number of categories, and that mismatch is what makes
    // PickPrototype rebuild its eligibility.
    m_vuEligible.clear();
    for (vplzCoZonePrototypeResult& category : m_Results.GetCategories())
        category.ClearCandidates();
}

// Eligibility persists between calls until ResetSelection, so a category dropped during one pick
// stays out for later picks on the same plot. Buildings counted in the meantime do not change
// m_uMaxRemaining until the rebuild.
ceEntityPrototype* vplzEntitySelector::PickPrototype(const P2f& plot, oxRandom* random)
{
    oxVector<vplzCoZonePrototypeResult>& categories = m_Results.GetCategories();
    const u32 count = (u32)categories.size();
    if (m_vuEligible.size() != count)
    {
        m_uMaxRemaining = k_uNoRemaining;
        m_vuEligible.assign(count, 1u);
        for (u32 i = 0; i < count; ++i)
        {
            const vplzCoZonePrototypeResult& category = categories[i];
            if (category.IsFull())
                m_vuEligible[i] = 0;
            if (m_vuEligible[i])
            {
                const u32 remaining = category.GetRemaining();
                // Keeps the largest number still missing in any category that is not full. E_NONE
                // has to be left out, or a category without a minimum would pass for the one
                // missing most.
                if (remaining != vplzCoZonePrototypeResult::E_NONE &&
                    (m_uMaxRemaining == k_uNoRemaining || remaining > m_uMaxRemaining))
                    m_uMaxRemaining = remaining;
            }
            // Tested after the remaining count, so a category without prototypes cannot be picked
            // but still counts as missing buildings.
            if (category.m_vpPrototypes.empty())
                m_vuEligible[i] = 0;
        }
    }
    s32 best = -1;
    u32 bestPriority = vplzCoZonePrototypeResult::E_NONE;
    for (u32 i = 0; i < count; ++i)
    {
        const vplzCoZonePrototypeResult& category = categories[i];
        // Only while some category still misses buildings: a met minimum blocks nothing.
        const bool missing = m_uMaxRemaining != k_uNoRemaining && m_uMaxRemaining > 0;
        // Example: A misses 2 buildings at priority 1 and B has no minimum at priority 9. The
        // largest remaining is 2, so B is dropped and A wins despite its lower priority.
        if (m_vuEligible[i] && missing && category.GetRemaining() == vplzCoZonePrototypeResult::E_NONE)
            m_vuEligible[i] = 0;
        const u32 priority = category.m_uPriority;
        // E_NONE in bestPriority means nothing has been found yet, so it cannot serve as a real
        // priority. The strict comparison keeps the earlier of equals: priorities 2, 5, 5 give
        // index 1.
        if (m_vuEligible[i] && priority != vplzCoZonePrototypeResult::E_NONE &&
            (bestPriority == vplzCoZonePrototypeResult::E_NONE || priority > bestPriority))
        {
            best = (s32)i;
            bestPriority = priority;
        }
    }
    if (best == -1)
        return nullptr;
    vplzCoZonePrototypeResult& chosen = categories[(u32)best];
    ceEntityPrototype* prototype = chosen.PickPrototype(plot, random);
    // Once the chosen category has no candidates left, a further call for this plot turns to the
    // next best one.
    if (chosen.IsExhausted())
        m_vuEligible[(u32)best] = 0;
    return prototype;
}

namespace
{
// The margin around an expand operation without expand information.
constexpr f32 k_fDefaultExpandMargin = 5.f;

ssfCoSurfacePosition* SurfacePositionOf(ceEntity* entity)
{
    return entity ? dynamic_cast<ssfCoSurfacePosition*>(entity->GetComponent(ssfCoSurfacePosition::E_COMPONENT_TYPE))
                  : nullptr;
}

ssfSOExpand* FirstExpand(ssfCoSurfacePosition& position)
{
    for (ssfSurfaceOperation* operation : position.GetSurfaces())
        if (operation && operation->GetType() == ssfESurfaceType_SO_EXPAND)
            return dynamic_cast<ssfSOExpand*>(operation);
    return nullptr;
}

// The empty flag is carried by the caller, so several point lists can grow one box and the first
// point of all sets it. Points (2, 3) and (5, 1) give x 2 to 5 and y 1 to 3; height is ignored.
// With no points the flag stays true and the box must not be used.
void GrowBox(sclBox2D& box, bool& empty, const oxVector<P3f>& points)
{
    for (const P3f& p : points)
    {
        box.x0 = empty ? p.x : std::min(box.x0, p.x);
        box.y0 = empty ? p.y : std::min(box.y0, p.y);
        box.x1 = empty ? p.x : std::max(box.x1, p.x);
        box.y1 = empty ? p.y : std::max(box.y1, p.y);
        empty = false;
    }
}
} // namespace

void vplzEntitySelector::RefreshEntities(bool preview)
{
    if (m_pCompany)
    {
        // The zone entities are not refreshed one by one here; their expand sources still reach
        // the company building through UpdateEntity.
        UpdateEntity(m_pCompany, preview, true);
        return;
    }
    // The entities are gathered first, so the updates run over a separate list and do not depend
    // on m_vpZoneEntities staying unchanged.
    oxVector<ceEntity*> surfaces;
    for (ceEntity* entity : m_vpZoneEntities)
        if (SurfacePositionOf(entity))
            surfaces.push_back(entity);
    for (ceEntity* entity : surfaces)
        UpdateEntity(entity, preview, false);
}

// The order matters: the expand operation gets its sources and obstacles first, then the surface
// is rebuilt, and only then are the managers given the result. An entity without a surface
// position skips the surface steps but still has its layouts refreshed and its change reported.
ssfCoSurfacePosition* vplzEntitySelector::UpdateEntity(ceEntity* entity, bool preview, bool usePolygon)
{
    ssfCoSurfacePosition* position = SurfacePositionOf(entity);
    vplPlacementManager* placement = vplPlacementManager::s_FindInstance();
    if (position)
    {
        ssfSOExpand* expand = FirstExpand(*position);
        if (expand)
        {
            // Computing is switched on just for the rebuild below and off again after it.
            expand->EnableCompute(true);
            // A preview's expansion is built the quick way.
            expand->SetFlag(preview);
            oxVector<ssfSurface*> sources;
            for (ceEntity* zoneEntity : m_vpZoneEntities)
                if (ssfCoSurfacePosition* other = SurfacePositionOf(zoneEntity))
                    for (ssfSurfaceOperation* operation : other->GetSurfaces())
                        if (operation && operation->GetType() == ssfESurfaceType_SO_EXPANDSOURCE)
                            sources.push_back(operation);
            expand->SetSources(sources);
            sclBox2D box;
            bool empty = true;
            GrowBox(box, empty, m_vPolygon);
            GrowBox(box, empty, expand->GetVertices());
            ssfSOInfoExpand* info = const_cast<ssfSOInfoExpand*>(expand->GetExpandInfo());
            // The margin widens the search on all four sides: an outline from x 10 to 30 with the
            // default 5 is searched from 5 to 35.
            const f32 margin = info ? *info->GetExpandWidth() : k_fDefaultExpandMargin;
            oxVector<sclCollisionShape*> obstacles;
            // Without a single point the box was never set, so the search is skipped and the
            // operation gets an empty obstacle list.
            if (placement && !empty)
            {
                box.x0 -= margin;
                box.y0 -= margin;
                box.x1 += margin;
                box.y1 += margin;
                // What the pending network work still holds is not an obstacle yet.
                const stTransportManager* transport = stTransportManager::s_FindInstance();
                placement->FindObjectsInBox(
                    box,
                    [entity, transport](sclCollisionShape* object) {
                        ceEntity* owner = object->GetEntity();
                        // The entity's own shape lies inside the box and would otherwise be
                        // returned as an obstacle to its own expansion.
                        return owner != entity && !(transport && transport->IsTouched(owner));
                    },
                    obstacles);
            }
            expand->SetCandidates(obstacles);
        }
        // This builds the surface, so everything the expand operation needs must have been set by
        // now.
        if (usePolygon)
            position->SetOutline(m_vPolygon);
        else
            position->Rebuild();
        if (expand)
        {
            expand->EnableCompute(false);
            // The obstacles were gathered for this one rebuild; the next refresh searches again.
            expand->SetCandidates(oxVector<sclCollisionShape*>());
        }
    }
    if (auto* layouts =
            entity ? dynamic_cast<sltCoLayouts*>(entity->GetComponent(sltCoLayouts::E_COMPONENT_TYPE)) : nullptr)
    {
        const vplzZoningManager* zoning = vplzZoningManager::s_FindInstance();
        // In a preview the manager must exist to get past this test, and outside one the short
        // circuit below never reaches it, so a null manager is not dereferenced.
        if (!preview || (zoning && zoning->IsPreviewCarpet()))
        {
            // The furniture shows unless a carpet preview leaves it out.
            layouts->SetPreviewWithoutFurniture(preview && !zoning->IsPreviewFurnitures());
            layouts->Rebuild(true);
        }
    }
    if (position)
    {
        // Registered after the rebuild, so that the manager receives the new shape. A disabled
        // entity is left out.
        if (entity->IsEnabled())
            if (ssfSurfaceManager* surfaces = ssfSurfaceManager::s_FindInstance())
                surfaces->RegisterCollisionShape(position);
        if (placement)
        {
            vplLandscapeTerraformingManager* terraforming = placement->GetTerraformingManager();
            vplTerraformingParams params;
            params.InitFromPrototype(entity->GetPrototype(), placement->GetRuler());
            // Without a terraforming manager, or when Build fails, the update is deleted here.
            // Otherwise it is handed to the manager and must not be deleted by this method.
            auto* update = OX_NEW(E_POOL_VIEW) vplLandscapeSurfaceUpdate(params);
            // Each part of the zone entity's surface is levelled as a piece of road.
            if (terraforming && update->Build(*position, true))
            {
                update->SetActive(true);
                terraforming->AddUpdate(update, true);
            }
            else
                OX_DELETE(update);
            placement->QueueSurface(position, false);
        }
    }
    if (placement)
        placement->OnEntityChanged(entity);
    return position;
}
