/*
 * Binds a zone tool to an entity, feeds it outlines and judges what it laid. Updates go through
 * Update, which refreshes the error flag from the tool. Validate walks the tool's children and the
 * zones nested in them, sorts their roads, and for the active zone also brings the placement
 * feedbacks and the transport network into line. CheckPlacement tests the ground separately, and
 * the picker routine at the end is shared by derived zones that snap the cursor. Apart from that
 * static routine, the work depends on a held zone that is a zone tool.
 */
#include "vplzCoZone.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "cbContainerBank.h"
#include "ceEntity.h"
#include "oxMem.h"
#include "scnFeedback.h"
#include "sgNode.h"
#include "slvLevelManager.h"
#include "stTransportManager.h"
#include "vplGroundPicker.h"
#include "vplPSPlacement.h"
#include "vplPlacement.h"
#include "vplPlacementManager.h"
#include "vplPlacementState.h"
#include "vplzPlacementRoute.h"
#include "vplzPlacementSurface.h"
#include "vplzZoneTool.h"
#include "vplzZoningManager.h"

vplzCoZone::vplzCoZone() : ssfCoSurfacePosition("VPLZCOZONE") {}

vplzCoZone::vplzCoZone(const char* poolName) : ssfCoSurfacePosition(poolName) {}

vplzCoZone::~vplzCoZone() = default;

bool vplzCoZone::OnCreate(ceEntity* entity, ceEntityPrototype* prototype)
{
    return ssfCoSurfacePosition::OnCreate(entity, prototype);
}

// Takes ownership of the zone, which OnDestroy will delete. The pointer is replaced without
// deleting a zone already held, so the caller must make sure there is none.
void vplzCoZone::AdoptZone(vplzZone* zone)
{
    m_pZone = zone;
    m_bOwnsZone = zone != nullptr;
}

bool vplzCoZone::OnDestroy()
{
    // A zone held without ownership is only forgotten. An owned tool is cleared first, while it is
    // still alive to let go of its children.
    if (m_pZone && m_bOwnsZone)
    {
        if (vplzZoneTool* tool = GetZoneTool())
            tool->Clear();
        OX_DELETE(m_pZone);
    }
    // With both members reset, a second call finds nothing to delete, and the destructors of
    // derived components find no tool to free again.
    m_pZone = nullptr;
    m_bOwnsZone = false;
    return ssfCoSurfacePosition::OnDestroy();
}

ssfSurface* vplzCoZone::GetSurface() { return GetZoneTool(); }

vplzZoneTool* vplzCoZone::GetZoneTool() const { return dynamic_cast<vplzZoneTool*>(m_pZone); }

bool vplzCoZone::Update(const oxVector<P3f>& points)
{
    // Emptied before the outline is set, so the lists hold nothing from the previous outline.
    m_vDependencies.clear();
    m_vpFeedbacks.clear();
    const bool result = SetOutline(points);
    // The flag is read again after SetOutline, so an error raised there survives a tool that
    // reports none.
    if (const vplzZoneTool* tool = GetZoneTool())
        SetFlag(GetFlag() || tool->HasError());
    return result;
}

bool vplzCoZone::UpdateFromPath(const oxVector<P4f>& path)
{
    // A scratch list lent by the container bank, given back when the call ends.
    cbContainerHandle handle;
    oxVector<P3f> own;
    oxVector<P3f>& points = cbBorrow(handle, own);
    // Only the position is kept: (10, 20, 3, 0.5) becomes (10, 20, 3). A zone that needs the
    // fourth value has to override this method.
    points.reserve(path.size());
    for (const P4f& p : path)
        points.push_back(P3f(p.x, p.y, p.z));
    return Update(points);
}

void vplzCoZone::ComputeCost(vplPlacementState& state) const
{
    // Only the build cost is reset, so without a tool it ends at 0 and the destroy cost stays as
    // the caller left it.
    state.m_fBuildCost = 0.f;
    if (vplzZoneTool* tool = GetZoneTool())
        tool->EvaluateCost(state);
}

bool vplzCoZone::AreDependenciesSatisfied() const
{
    // An empty list counts as satisfied.
    return std::all_of(m_vDependencies.begin(), m_vDependencies.end(),
                       [](const vplzPlacementDependency& dependency) { return dependency.Test(); });
}

bool vplzCoZone::Validate(vplPlacementState& state)
{
    // Without a tool the answer is false, but the state itself is left untouched.
    if (!GetZoneTool())
        return false;
    // The five lists are lent by the container bank and go back when the call ends.
    cbContainerHandle handles[5];
    oxVector<vplzPlacementRoad*> ownAdding, ownHeldBack, ownFinishing;
    oxVector<vplzCoZone*> ownZones;
    oxVector<scnFeedback*> ownRemoving;
    oxVector<vplzPlacementRoad*>& adding = cbBorrow(handles[0], ownAdding);
    oxVector<vplzPlacementRoad*>& heldBack = cbBorrow(handles[1], ownHeldBack);
    oxVector<vplzPlacementRoad*>& finishing = cbBorrow(handles[2], ownFinishing);
    oxVector<vplzCoZone*>& zones = cbBorrow(handles[3], ownZones);
    oxVector<scnFeedback*>& removing = cbBorrow(handles[4], ownRemoving);
    zones.push_back(this);
    bool invalid = false;
    // The list grows while it is walked, as nested zones are appended below. It is therefore
    // indexed, since a push_back may reallocate and would invalidate iterators.
    for (size_t z = 0; z < zones.size(); ++z)
    {
        vplzZoneTool* tool = zones[z]->GetZoneTool();
        if (!tool)
            continue;
        for (vplzPlacementSurface* child : tool->GetSurfaces())
        {
            if (child->IsExisting())
                continue;
            switch (child->GetType())
            {
            case ssfESurfaceType_PLACEMENTROAD:
            {
                auto* road = static_cast<vplzPlacementRoad*>(child);
                // Called before the sorting below, which reads the road's flags and validity.
                road->CheckSlope();
                // The order of the tests decides the group. m_bFlag2 wins over validity, and an
                // invalid road with m_bFlag1 is held back without making the zone invalid. Only an
                // invalid road with neither flag does that.
                if (road->m_bFlag2)
                    finishing.push_back(road);
                else if (road->GetState().IsValid())
                    adding.push_back(road);
                else if (road->m_bFlag1)
                    heldBack.push_back(road);
                else
                {
                    // The invalid road still joins the list, so it is handed to the transport
                    // network with the others.
                    adding.push_back(road);
                    invalid = true;
                }
                break;
            }
            case ssfESurfaceType_PLACEMENTZONE:
            {
                ceEntity* entity = child->GetState().GetEntity();
                ceComponent* nested =
                    child->GetState().IsValid() && entity ? entity->GetComponent(E_COMPONENT_TYPE) : nullptr;
                // The search for duplicates also ends the walk: two zones that contain each other
                // would otherwise be appended forever.
                if (nested && nested->IsKindOf(E_COMPONENT_TYPE) &&
                    std::find(zones.begin(), zones.end(), nested) == zones.end())
                    zones.push_back(static_cast<vplzCoZone*>(nested));
                break;
            }
            case ssfESurfaceType_PLACEMENTROUTE:
                // The check answers true whatever it finds: the state tells.
                static_cast<vplzPlacementRoute*>(child)->Check();
                if (!child->GetState().IsValid())
                    invalid = true;
                break;
            default:
                break;
            }
        }
    }
    vplzZoningManager* zoning = vplzZoningManager::s_FindInstance();
    if (zoning)
        zoning->CheckZone(this, state);
    // The dependencies are those of this zone alone, while the invalid flag also covers the roads
    // and routes of nested zones.
    const bool roadsOk = AreDependenciesSatisfied() && !invalid;
    // Withdrawing roads and changing the network is reserved for the active zone; other zones are
    // only judged.
    if (zoning && zoning->IsActiveZone(this))
    {
        vplPlacementManager* placement = vplPlacementManager::s_FindInstance();
        // The finished roads, and the held-back ones when the zone is fine, are withdrawn.
        const size_t withdrawnCount = finishing.size() + (roadsOk ? heldBack.size() : 0u);
        for (size_t w = 0; w < withdrawnCount; ++w)
        {
            // One index runs over both lists. With 2 finished and 3 held-back roads in a fine
            // zone, w = 3 picks heldBack[1]; in a zone that is not fine the loop stops after the 2
            // finished ones.
            vplzPlacementRoad* road = w < finishing.size() ? finishing[w] : heldBack[w - finishing.size()];
            road->Withdraw();
            // The cursor carries the search from one call to the next and restarts for each road;
            // a null record ends the search.
            u32 cursor = 0;
            while (placement)
            {
                scnFeedback* record = placement->NextFeedbackOfEntity(road->GetState().GetEntity(), cursor);
                if (!record)
                    break;
                removing.push_back(record);
            }
        }
        // Removal waits until all searches are over, so the manager's records do not change under
        // a running cursor.
        if (placement)
            for (scnFeedback* record : removing)
                placement->RemoveFeedback(record);
        stTransportManager* transport = stTransportManager::s_FindInstance();
        // The condition matches the withdrawals above: when no road was withdrawn, the network is
        // left alone.
        if (transport && (!finishing.empty() || (roadsOk && !heldBack.empty())))
        {
            // After the clear, the roads that stay are added again, and a single network update
            // follows once the list is complete.
            transport->ClearChanges(true);
            for (vplzPlacementRoad* road : adding)
                if (ceEntity* entity = road->GetState().GetEntity())
                    transport->AddPlacedLine(entity);
            // In a fine zone the held-back roads have just been withdrawn, so they are added only
            // when it is not.
            if (!roadsOk)
                for (vplzPlacementRoad* road : heldBack)
                    if (ceEntity* entity = road->GetState().GetEntity())
                        transport->AddPlacedLine(entity);
            transport->UpdateNetwork(false);
        }
    }
    // A placement that is not complete yet is not marked invalid for its roads, routes or
    // dependencies.
    if (!roadsOk && state.m_bComplete)
        state.SetValid(false);
    // Runs for inactive zones too, and only after the validity has been settled.
    if (zoning)
        zoning->RefreshSelectors(GetZone(), true);
    return state.IsValid();
}

// Does nothing when there is no zoning manager or it makes no feedback for the value. The feedback
// gets its position before it is handed to the placement manager under the state's entity.
void vplzCoZone::RaiseFeedback(u32 value, const P3f& at, vplPlacementState& state)
{
    vplzZoningManager* zoning = vplzZoningManager::s_FindInstance();
    scnFeedback* feedback = zoning ? zoning->CreateFeedback(value) : nullptr;
    if (!feedback)
        return;
    feedback->SetPosition(at);
    if (vplPlacementManager* placement = vplPlacementManager::s_FindInstance())
        placement->AddFeedback(feedback, state.GetEntity());
}

// Validity is only ever lowered here, so a state that comes in invalid stays so.
void vplzCoZone::CheckPlacement(const vplPSPlacement& section, vplPlacementState& state)
{
    vplzZoneTool* tool = GetZoneTool();
    if (!tool)
        return;
    const oxVector<P3f>& points = tool->GetVertices();
    // A single vertex without child surfaces leaves nothing for the loop below to check, so the
    // point itself is tested against ground type and layers.
    if (points.size() == 1 && tool->GetSurfaces().empty())
    {
        const P3f& point = points[0];
        const vplEGroundType ground = section.GetGroundType();
        const f32 water = slvLevelManager::GetWaterLevel();
        const slvLevelManager* level = slvLevelManager::s_FindInstance();
        // Without a level manager the ground counts as height 0.
        const f32 height = level ? level->GetHeight(point.x, point.y, false) : 0.f;
        bool ok = true;
        // With water at 50 and ground at 42, a TERRAIN section fails and a WATER section passes;
        // with the ground at 55 it is the reverse. Equal heights pass both tests, and other ground
        // types are not restricted.
        if (water > height && ground == vplEGroundType_TERRAIN)
            ok = false;
        if (water < height && ground == vplEGroundType_WATER)
            ok = false;
        // The layer test outranks the water result: it returns at once, so the point gets at most
        // one feedback.
        if (!section.GetLayerConstraints().Check(point, nullptr))
        {
            if (state.m_bShowFeedbacks)
                RaiseFeedback(scnEFeedbackStandardInfo_ERROR_LAYER_CONSTRAINT, point, state);
            state.SetValid(false);
            return;
        }
        if (ok)
            return;
        if (ground == vplEGroundType_WATER)
            RaiseFeedback(scnEFeedbackStandardInfo_ERROR_MUSTPLACEONWATER, point, state);
        else if (ground == vplEGroundType_TERRAIN)
            RaiseFeedback(scnEFeedbackStandardInfo_ERROR_MUSTPLACEONTERRAIN, point, state);
        state.SetValid(false);
        return;
    }
    for (vplzPlacementSurface* child : tool->GetSurfaces())
    {
        // Children already invalid are not tested again, and existing ones are not part of this
        // placement.
        if (!child->GetState().IsValid() || child->IsExisting())
            continue;
        if (child->GetType() == ssfESurfaceType_PLACEMENTROAD)
        {
            // Roads with m_bFlag2 are the ones Validate withdraws as finished; they and those with
            // m_bFlag3 are exempt from the ground check.
            const auto* road = static_cast<const vplzPlacementRoad*>(child);
            if (road->m_bFlag2 || road->m_bFlag3)
                continue;
        }
        // The loop goes on after a failure, so the remaining children are still checked.
        if (!child->CheckGround(section))
            state.SetValid(false);
    }
}

// Takes the first pick, in the picker's order, for which kindOf gives something other than 0. A
// hit whose kind equals groundKind gets its height from the picker or the water surface; other
// hits keep the picked position apart from the height offset. When the answer is false, out is
// unchanged.
bool vplzCoZone::s_SnapThroughPicker(const vplPlacementRay& ray, vplPlacementHit& out, s32 (*kindOf)(const ceEntity*),
                                     s32 groundKind)
{
    // The placement manager's picker: the cursor display's pick in the game.
    const vplPlacementContext& context = vplPlacement::s_GetContext();
    vplGroundPicker* picker = context.m_pGroundPicker;
    if (!picker)
        return false;
    std::vector<vplGroundPick> picks;
    picker->Pick(ray, picks);
    const vplGroundPick* found = nullptr;
    s32 kind = 0;
    for (const vplGroundPick& pick : picks)
    {
        kind = kindOf(pick.m_pEntity);
        if (kind != 0)
        {
            found = &pick;
            break;
        }
    }
    if (!found)
        return false;
    out.m_pPicked = found->m_pPicked;
    out.m_Position = found->m_Position;
    out.m_Normal = found->m_Normal;
    if (kind == groundKind)
    {
        // The height is read at the picked x and y, because the water test below compares against
        // it.
        out.m_Position.z = picker->GetHeight(out.m_Position.x, out.m_Position.y, false);
        const f32 water = picker->GetWaterLevel();
        const P3f& origin = ray.m_Origin;
        const P3f& direction = ray.m_Direction;
        // A vertical ray component within 4 units in the last place of zero meets no surface.
        if (water > out.m_Position.z && std::fabs(direction.z) > 4.f * std::numeric_limits<f32>::denorm_min())
        {
            // Solves origin.z + t * direction.z = water. With origin.z 100, direction.z -0.5 and
            // water at 20, t is 160; an origin.x of 0 and a direction.x of 0.5 then give x = 80.
            const f32 t = (water - origin.z) / direction.z;
            // A t of zero or less puts the water plane at or behind the ray's origin, and the hit
            // stays on the ground.
            if (t > 0.f)
                out.m_Position =
                    P3f(origin.x + t * direction.x, origin.y + t * direction.y, origin.z + t * direction.z);
        }
    }
    out.m_fHeightOffset = context.m_fHeightOffset;
    // Added last so that it applies to every kind of hit: a water hit at 20 with an offset of 2
    // ends at 22.
    out.m_Position.z += out.m_fHeightOffset;
    return true;
}
