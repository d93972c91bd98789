// The source of ViewPlacement's surface tool, in the zoning room: it closes zones and
// reads their corners through the zone tools.
#include "vplPlacementSurface.h"

#include "ceEntity.h"
#include "cbPools.h"
#include "ceEntityManager.h"
#include "cmeMessage.h"
#include "mpIterator.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxXML.h"
#include "sbCoBasePosition.h"
#include "sbPlacementRuler.h"
#include "sbSimMessenger.h"
#include "scnCoConstructionState.h"
#include "scnConstructionTypes.h"
#include "sgmCoCompanyAgent.h"
#include "sgmCompany.h"
#include "slaLayerHeightmap.h"
#include "slaLayerManager.h"
#include "ssfCoSurfacePosition.h"
#include "ssfSurface.h"
#include "ssfSurfaceOperation.h"
#include "vplAreaTools.h"
#include "vplLandscapeSubSurfaceUpdate.h"
#include "vplLandscapeTerraformingManager.h"
#include "vplPlacementEntityDestructor.h"
#include "vplPlacementManager.h"
#include "vplPlacementTerraform.h"
#include "vplTerraformingParams.h"
#include "vplzCoZone.h"
#include "vplzPlacementSurface.h"
#include "vplzZoneTool.h"
#include "vplzZoningManager.h"

namespace
{
constexpr const char* kSurfaceModule = "VIEWPLACEMENT";
constexpr s32 kBasePositionType = 26;

f32 PlaneDistanceSquared(const P3f& a, const P3f& b)
{
    const f32 dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}

// The first element of that name, the root itself included, depth first.
const oxXMLElement* FindElement(const oxXMLElement* element, const char* name, u32 depth = 0)
{
    for (; element && depth < 64; element = element->GetNextSibling())
    {
        if (std::string(element->GetName()) == name)
            return element;
        if (const oxXMLElement* found = FindElement(element->GetFirstChild(), name, depth + 1))
            return found;
    }
    return nullptr;
}

// The surface position reads an outline whose last point lies on its first as closed.
bool IsClosedOutline(const oxVector<vplPathPoint>& path)
{
    return path.size() >= 4 && PlaneDistanceSquared(path.front().m_Position, path.back().m_Position) < 1e-6f;
}
// A road-map zone is closed once its road map is complete and every check of its pass held: its
// tool's outcome flag. The box zone is complete from its third corner on (the cursor's), so the
// click that lays that corner commits it; a free-form zone when its outline closes or its last two
// corners meet. The flag of the other zone kinds means something else (a bus line's is an error).
bool IsClosedZone(vplzCoZone* zone)
{
    const vplzZoneTool* tool = zone ? zone->GetZoneTool() : nullptr;
    return tool && tool->IsKind(ssfESurfaceType_ROADMAP) && tool->HasError();
}
bool IsClosed(const vplPlacementState* state, vplzCoZone* zone)
{
    return IsClosedOutline(state->m_vPath) || IsClosedZone(zone);
}
// The entity given to the city as a finished entity; the state lets it go. The
// zone of the manager's own placement (the manager's state; not a plot or an element of it)
// is committed as the zoning manager's current zone: when its entity joins the city the manager
// finishes its previews, flushes the recyclers and ends the zone.
void SurfaceHandOver(vplPlacementState* state)
{
    ceEntity* entity = state->GetEntity();
    vplPlacementManager* manager = vplPlacement::s_GetContext().m_pManager;
    if (manager && state == &manager->GetState())
        if (vplzCoZone* zone = vplZoneOf(entity))
            if (vplzZoningManager* zoning = vplzZoningManager::s_FindInstance())
                zoning->SetCurrentZone(zone->GetZone());
    if (entity && !entity->IsEnabled())
        if (ceEntityManager* entities = ceEntityManager::s_FindInstance())
            entities->EnableEntity(entity);
    state->m_pEntity = nullptr;
}
} // namespace

vplzCoZone* vplZoneOf(ceEntity* entity)
{
    return entity ? dynamic_cast<vplzCoZone*>(entity->GetComponent(vplzCoZone::E_COMPONENT_TYPE)) : nullptr;
}

bool vplLevelArea(P2f& low, P2f& high)
{
    const slaLayerManager* layers = slaLayerManager::s_FindInstance();
    const slaLayerBase* layer = layers ? layers->FindLayerById(slaELayerName_Heightmap) : nullptr;
    if (!layer || !layer->IsClassCompatible(slaELayerType_HEIGHTMAP))
        return false;
    const f32 size = static_cast<const slaLayerHeightmap*>(layer)->GetLandscapeSize();
    if (!(size > 0.0f))
        return false;
    low = P2f(-size / 2.0f, -size / 2.0f);
    high = P2f(size / 2.0f, size / 2.0f);
    return true;
}

bool vplFindZoneCornerOffLevel(vplzCoZone* zone, P3f& corner)
{
    vplzZoneTool* tool = zone ? zone->GetZoneTool() : nullptr;
    P2f low, high;
    if (!tool || !vplLevelArea(low, high))
        return false;
    auto off = [&](const oxVector<P3f>& points) {
        for (const P3f& point : points)
            if (!(point.x >= low.x && point.x <= high.x && point.y >= low.y && point.y <= high.y))
            {
                corner = point;
                return true;
            }
        return false;
    };
    // The outline, then what the zone lays inside it: its roads and plots reach its corners.
    if (off(tool->GetVertices()))
        return true;
    for (vplzPlacementSurface* child : tool->GetSurfaces())
        if (child && off(child->GetVertices()))
            return true;
    return false;
}

f32 vplPlacementSurface::s_GetSnapDistance()
{
    vplPlacementManager* manager = s_GetContext().m_pManager;
    const sbPlacementRuler* ruler = manager ? manager->GetRuler() : nullptr;
    return ruler ? ruler->GetSnapLineDistance() : s_fDefaultSnapDistance;
}

void vplPlacementSurface::CopySnapSwitches(ssfSurfaceSnapDesc& receiving) const
{
    receiving.m_bCurve = m_SnapDesc.m_bCurve;
    receiving.m_bSnapDirection = m_SnapDesc.m_bSnapDirection;
    receiving.m_bSnapPosition = m_SnapDesc.m_bSnapPosition;
    receiving.m_bSnapAltitude = m_SnapDesc.m_bSnapAltitude;
}

bool vplPlacementSurface::Open(vplPlacementState* state)
{
    state->m_bComplete = false;
    if (!vplSurfacePositionOf(state->GetEntity()))
    {
        OX_ERROR_BUILD(kSurfaceModule,
                       "[vplPlacementSurface] : Missing compatible component SSFCOSURFACEPOSITION on entity");
        return false;
    }
    // The zone's open hook accepts every placement.
    return true;
}

void vplPlacementSurface::Close(vplPlacementState* state)
{
    state->m_bComplete = false;
    ceEntity* entity = state->GetEntity();
    if (!entity || state->m_bDestroyMode || state->m_bUpgradeMode)
        return;
    ssfCoSurfacePosition* position = vplSurfacePositionOf(entity);
    ssfSurface* surface = position ? position->GetSurface() : nullptr;
    if (!surface)
        return;
    if (vplzCoZone* zone = vplZoneOf(entity))
        zone->ResetPlacement(*state);
    surface->Destroy();
}

void vplPlacementSurface::UpdateCursor(vplPlacementState* state, const vplPlacementRay& ray)
{
    ceEntity* entity = state->GetEntity();
    GetGroundHit(ray, state->m_CursorHit, true, false, true);
    if (vplzCoZone* zone = vplZoneOf(entity))
    {
        // A zone that snaps the cursor itself gives the hit the tool goes on with.
        vplPlacementHit snapped = state->m_CursorHit;
        if (zone->SnapPoint(ray, snapped))
            state->m_CursorHit = snapped;
    }
    state->m_bValid = true;
    state->m_bComplete = false;
    ssfCoSurfacePosition* position = vplSurfacePositionOf(entity);
    if (!position || !position->GetSurface())
        return;
    // From the third corner on the cursor closes the polygon near the first one.
    if (state->m_vPointHits.size() >= 3)
    {
        const f32 snap = s_GetSnapDistance();
        const P3f& first = state->m_vPointHits.front().m_Position;
        if (PlaneDistanceSquared(state->m_CursorHit.m_Position, first) < snap * snap)
            state->m_CursorHit.m_Position = first;
    }
    state->m_vPath.clear();
    for (const vplPlacementHit& hit : state->m_vPointHits)
        state->m_vPath.push_back(vplPathPoint{hit.m_Position, 0.f});
    state->m_vPath.push_back(vplPathPoint{state->m_CursorHit.m_Position, 0.f});
    state->m_bValid = BuildSurface(state);
    state->m_bComplete = IsClosed(state, vplZoneOf(entity));
}

bool vplPlacementSurface::BuildSurface(vplPlacementState* state)
{
    ceEntity* entity = state->GetEntity();
    ssfCoSurfacePosition* position = vplSurfacePositionOf(entity);
    if (!position || !position->GetSurface())
        return false;
    vplzCoZone* zone = vplZoneOf(entity);
    if (zone)
    {
        zone->ResetPlacement(*state);
        // The zone's own placement records exist before it is given the path.
        oxVector<std::shared_ptr<vplPlacementStatePlugin>> records;
        zone->CollectPlacementStates(records);
    }
    oxVector<P3f> points;
    for (const vplPathPoint& point : state->m_vPath)
        points.push_back(point.m_Position);
    position->SetSnapDesc(m_SnapDesc);
    const bool built = zone ? zone->Update(points) : position->SetOutline(points);
    state->m_bComplete = IsClosed(state, zone);
    if (zone)
        if (vplPlacementManager* manager = s_GetContext().m_pManager)
            manager->AddFeedbacks(zone->GetFeedbacks());
    return built;
}

void vplPlacementSurface::UpdatePreview(vplPlacementState* state)
{
    state->m_bValid = true;
    ceEntity* entity = state->GetEntity();
    if (ssfCoSurfacePosition* position = vplSurfacePositionOf(entity))
    {
        state->m_bValid = position->IsSurfaceValid();
        state->m_bValid = TerraformUnderSurface(state) && state->m_bValid;
    }
    if (vplzCoZone* zone = vplZoneOf(entity))
    {
        state->m_bValid = zone->Validate(*state) && state->m_bValid;
        // A zone whose blocks reach off the level's ground (its corners snap to whole blocks,
        // past the clicks) is not laid.
        P3f off;
        if (vplFindZoneCornerOffLevel(zone, off))
            state->m_bValid = false;
    }
}

bool vplPlacementSurface::TerraformUnderSurface(vplPlacementState* state)
{
    ssfCoSurfacePosition* position = vplSurfacePositionOf(state->GetEntity());
    if (!position || !position->GetSurface())
        return false;
    vplPlacementManager* manager = s_GetContext().m_pManager;
    vplTerraformingParams params;
    params.InitFromPrototype(state->m_pPrototype, manager ? manager->GetRuler() : nullptr);
    vplLandscapeTerraformingManager* terraforming = manager ? manager->GetTerraformingManager() : nullptr;
    bool failed = false;
    for (ssfSurfaceOperation* sub : position->GetSurfaces())
    {
        if (!sub || !params.m_bEnabled)
            continue;
        auto* update = OX_NEW(E_POOL_VIEW) vplLandscapeSubSurfaceUpdate(params);
        if (!terraforming || !update->Init(sub->GetVertices()))
        {
            OX_DELETE(update);
            continue;
        }
        terraforming->AddUpdate(update, true);
        failed = failed || !update->IsValid();
    }
    return !failed;
}

void vplPlacementSurface::ComputeCost(vplPlacementState* state)
{
    if (vplzCoZone* zone = vplZoneOf(state->GetEntity()))
        zone->ComputeCost(*state);
}

bool vplPlacementSurface::Validate(vplPlacementState* state)
{
    ceEntity* entity = state->GetEntity();
    auto* base = entity ? dynamic_cast<sbCoBasePosition*>(entity->GetComponent(kBasePositionType)) : nullptr;
    if (base)
        if (vplPlacementManager* manager = s_GetContext().m_pManager)
            if (sclCollisionShape* shape = base->GetCollisionShape())
                manager->AddPendingShape(shape, false);
    return true;
}

bool vplPlacementSurface::AddPoint(vplPlacementState* state)
{
    ssfCoSurfacePosition* position = vplSurfacePositionOf(state->GetEntity());
    if (!(state->m_bComplete && state->m_bValid) && position && position->GetSurface() &&
        !state->m_vClickedPoints.empty())
    {
        // A corner too close to the previous one is refused.
        const f32 snap = s_GetSnapDistance();
        if (PlaneDistanceSquared(state->m_RayHit.m_Position, state->m_vClickedPoints.back().m_Hit.m_Position) <
            snap * snap)
            return false;
    }
    state->AddClickedPoint(vplPlacementPoint{state->m_Ray, state->m_RayHit});
    OnPointAdded(state);
    return true;
}

bool vplPlacementSurface::OnPointAdded(vplPlacementState* state)
{
    ceEntity* entity = state->GetEntity();
    if (state->m_bComplete && state->m_bValid && entity)
    {
        ssfCoSurfacePosition* position = vplSurfacePositionOf(entity);
        if (position && position->GetSurface())
        {
            SurfaceHandOver(state);
            return true;
        }
        if (auto* construction =
                dynamic_cast<scnCoConstructionState*>(entity->GetComponent(scnCoConstructionState::E_COMPONENT_TYPE)))
            construction->SetState(scnEConstructionState_CONSTRUCTING);
    }
    state->m_vPointHits.push_back(state->m_CursorHit);
    return false;
}

bool vplPlacementSurface::SetPath(vplPlacementState* state, const oxVector<P3f>& points)
{
    vplPlacement::SetPath(state, points);
    return BuildSurface(state);
}

bool vplPlacementSurface::Commit(vplPlacementState* state)
{
    ssfCoSurfacePosition* position = vplSurfacePositionOf(state->GetEntity());
    if (state->m_bComplete && state->m_bValid && position && position->GetSurface())
    {
        SurfaceHandOver(state);
    }
    return true;
}

bool vplPlacementSurface::PopPointHit(vplPlacementState* state)
{
    if (state->m_vPointHits.empty())
        return true;
    state->m_vPointHits.pop_back();
    return false;
}

bool vplPlacementSurface::Destroy(vplPlacementState* state) { return vplDestroyAreaEntity(state); }

bool vplPlacementSurface::SetMode(vplPlacementState*, const oxString& mode)
{
    if (mode.IsEmpty())
        return false;
    oxXML document;
    if (!document.Parse(mode.c_str()))
        return false;
    const oxXMLElement* root = document.GetFirstChild();
    if (!root)
        return false;
    const oxXMLElement* named = FindElement(root, "PlacementMode");
    mpIterator iterator;
    m_SnapDesc.GetIterator(iterator);
    return iterator.IsValid() && iterator.SerializeXML(const_cast<oxXMLElement*>(named ? named : root), 0);
}
