/*
 * Supplies the default behaviour of a placement tool and the ground and prototype helpers that
 * tools share. A frame runs UpdateFromRay, which turns the state's ray into hits and calls the
 * virtual UpdateCursor, while Update runs the preview. AddPoint then stores the current hit and
 * informs the tool through OnPointAdded. Everything about the placement lives in the state passed
 * in; the picker and the height offset come from the one static context.
 */
#include "vplPlacement.h"

#include <cstring>

#include "ceComponent.h"
#include "ceEntity.h"
#include "ceEntityManager.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "sbEPrototypeSection.h"
#include "scnCoConstructionState.h"
#include "sgNode.h"
#include "stTransportManager.h"
#include "vplGroundPicker.h"
#include "vplPrototypeLoader.h"
#include "vplPsPlacingZone.h"

namespace
{
// Component type ids the tools ask entities for.
constexpr s32 kTransportLineType = 1;
constexpr s32 kTransportJunctionType = 2;
constexpr s32 kConstructionStateType = 14;
constexpr s32 kLandscapeType = 16;
constexpr s32 kBasePositionType = 26;
constexpr s32 kUpgradingState = 4;

// Equal to 0 within 4 units in the last place: at most four of the smallest
// subnormal steps away.
bool IsZeroWithin4Ulps(f32 value)
{
    u32 bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    // The mask drops the sign bit, so -0 counts as 0. What is left grows with the magnitude, and a
    // NaN has large bits, so it is not taken for zero.
    return (bits & 0x7FFFFFFFu) <= 4u;
}
} // namespace

vplPlacementContext vplPlacement::ms_Context;

MP_IMPLEMENT_PROPERTY_SET(vplPlacement)
MP_IMPLEMENT_PROPERTY_ACCESSORS(vplPlacement, GetIterator)

void vplPlacement::s_FillPropertySet(mpPropertySet<vplPlacement>& set) { set.CreateRoot(); }

vplPlacement::~vplPlacement() = default;

void vplPlacement::UpdateCursor(vplPlacementState* state, const vplPlacementRay& ray)
{
    P3f ground(0.f, 0.f, 0.f);
    // On a miss, or without a picker, the last cursor position stays, while the normal and the
    // picked object are reset regardless.
    if (ms_Context.m_pGroundPicker && ms_Context.m_pGroundPicker->GetGroundPosition(ray, ground))
        state->m_CursorHit.m_Position = ground;
    state->m_CursorHit.m_Normal = P3f(0.f, 0.f, 1.f);
    state->m_CursorHit.m_pPicked = nullptr;
}

void vplPlacement::ComputeCost(vplPlacementState* state)
{
    state->m_fBuildCost = 0.f;
    state->m_fDestroyCost = 0.f;
}

bool vplPlacement::ChecksFunds(vplPlacementState* state) { return !state->m_bDestroyMode; }

void vplPlacement::ComputeDestroyCost(vplPlacementState* state) { state->m_fDestroyCost = 0.f; }

void vplPlacement::ComputeUpgradeCost(vplPlacementState* state) { state->m_fBuildCost = 0.f; }

bool vplPlacement::IsComplete(vplPlacementState* state) { return state->m_bComplete; }

bool vplPlacement::SetPath(vplPlacementState* state, const oxVector<P3f>& points)
{
    state->m_vPath.clear();
    for (const P3f& point : points)
        state->m_vPath.push_back(vplPathPoint{point, 0.f});
    return false;
}

bool vplPlacement::UpdateFromRay(vplPlacementState* state)
{
    GetGroundHit(state->m_Ray, state->m_RayHit, true, false, true);
    state->m_vPointHits.clear();
    // Rebuilt from the clicked points on each call, so the two lists keep the same length and
    // order.
    for (const vplPlacementPoint& point : state->m_vClickedPoints)
        state->m_vPointHits.push_back(point.m_Hit);
    UpdateCursor(state, state->m_Ray);
    // The ground hit taken at the top is there for an overriding UpdateCursor to read. Afterwards
    // the cursor's hit replaces it, so AddPoint stores the point the tool settled on.
    state->m_RayHit = state->m_CursorHit;
    return true;
}

bool vplPlacement::Update(vplPlacementState* state)
{
    UpdatePreview(state);
    return true;
}

bool vplPlacement::AddPoint(vplPlacementState* state)
{
    state->AddClickedPoint(vplPlacementPoint{state->m_Ray, state->m_RayHit});
    OnPointAdded(state);
    return true;
}

bool vplPlacement::RemoveLastPoint(vplPlacementState* state) { return state->RemoveLastClickedPoint(); }

bool vplPlacement::GetGroundHit(const vplPlacementRay& ray, vplPlacementHit& hit, bool waterIsGround,
                                bool landscapeOnly, bool addHeightOffset)
{
    vplGroundPicker* picker = ms_Context.m_pGroundPicker;
    if (!picker)
        return false;
    const f32 offset = ms_Context.m_fHeightOffset;
    std::vector<vplGroundPick> picks;
    picker->Pick(ray, picks);
    // The picks are tried in the order the picker returns them, and the first one that passes the
    // filters ends the search.
    for (const vplGroundPick& pick : picks)
    {
        ceEntity* entity = pick.m_pEntity;
        if (!entity || !entity->IsEnabled())
            continue;
        const bool landscape = entity->GetComponent(kLandscapeType) != nullptr;
        if (landscapeOnly && !landscape)
            continue;
        hit.m_pPicked = pick.m_pPicked;
        hit.m_Position = pick.m_Position;
        hit.m_Normal = pick.m_Normal;
        hit.m_fHeightOffset = 0.f;
        // On the landscape the height comes from the picker's height query with water left out,
        // and not from the pick itself.
        if (landscape)
            hit.m_Position.z = picker->GetHeight(hit.m_Position.x, hit.m_Position.y, false);
        const f32 water = picker->GetWaterLevel();
        if (waterIsGround && water > hit.m_Position.z && !IsZeroWithin4Ulps(ray.m_Direction.z))
        {
            // The point slides along the ray to the water plane. With the origin at z 100, a
            // direction z of -0.5 and water at 20, t = (20 - 100) / -0.5 = 160. A plane behind the
            // origin gives a negative t and the ground point stays. The near-zero test before this
            // keeps a level ray from dividing by zero.
            const f32 t = (water - ray.m_Origin.z) / ray.m_Direction.z;
            if (t > 0.f)
                hit.m_Position =
                    P3f(ray.m_Origin.x + t * ray.m_Direction.x, ray.m_Origin.y + t * ray.m_Direction.y, water);
        }
        if (addHeightOffset)
        {
            hit.m_Position.z += offset;
            hit.m_fHeightOffset = offset;
        }
        return true;
    }
    // Reached when no pick was accepted, for instance because the entities hit were all disabled.
    // The terrain point under the ray then serves, with nothing picked.
    P3f ground(0.f, 0.f, 0.f);
    if (!picker->GetGroundPosition(ray, ground))
        return false;
    hit.m_Position = P3f(ground.x, ground.y, picker->GetHeight(ground.x, ground.y, waterIsGround) + offset);
    hit.m_fHeightOffset = offset;
    hit.m_Normal = P3f(0.f, 0.f, 1.f);
    hit.m_pPicked = nullptr;
    return true;
}

ceEntityPrototype* vplPlacement::ResolvePrototype(ceEntity* entity, const char* name)
{
    // The entity's own zone section comes first. A category that is unknown or yields no prototype
    // falls through to the loader.
    if (entity)
        if (auto* zone =
                dynamic_cast<vplPsPlacingZone*>(entity->GetPrototypeSection(sbEPrototypeSection_PLACINGZONE, false)))
            if (zone->FindCategory(name) != -1)
                if (ceEntityPrototype* prototype = zone->GetFirstPrototype(name))
                    return prototype;
    return vplPrototypeLoader::s_Load(name, "vplPlacement");
}

void vplPlacement::ReplacePrototypes(const oxVector<ceEntity*>& entities, const char* name, bool markConstruction)
{
    ceEntityManager* manager = ceEntityManager::s_FindInstance();
    // The test reads i before lowering it, so an empty list ends at once and the unsigned index
    // does not wrap inside the body.
    for (u32 i = (u32)entities.size(); i-- > 0;)
    {
        ceEntity* entity = entities[i];
        ceComponent* base = entity ? entity->GetComponent(kBasePositionType) : nullptr;
        if (!base || base->IsKindOf(kTransportJunctionType))
            continue;
        ceEntityPrototype* prototype = ResolvePrototype(entity, name);
        if (!prototype)
            continue;
        // A line leaves the loop body here whether or not a transport manager exists, so it is
        // neither changed directly nor marked as under construction.
        if (base->IsKindOf(kTransportLineType))
        {
            if (stTransportManager* transport = stTransportManager::s_FindInstance())
                transport->AddPrototypeChange(entity, prototype);
            continue;
        }
        if (manager)
            manager->ChangePrototype(entity, prototype);
        // The construction component is looked up after the prototype change, so the state goes to
        // the component the entity has by then.
        if (markConstruction)
            if (auto* construction =
                    dynamic_cast<scnCoConstructionState*>(entity->GetComponent(kConstructionStateType)))
                construction->SetState(kUpgradingState);
    }
}
