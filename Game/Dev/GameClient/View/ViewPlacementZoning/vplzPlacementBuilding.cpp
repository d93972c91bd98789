/*
 * Drives one building preview of a zone through the building placement tool and keeps the
 * footprint polygon that goes with it. An update gives back the previous preview entity, takes a
 * new one from the zoning manager, hands the tool a path and lets the tool's check decide the
 * validity. Ownership follows m_pHeldEntity: ReleasePreview() returns that entity, OnCommitted()
 * has the manager keep it, and an existing building is shown without being held. UpdateBuilding()
 * works with the prototype's fixed footprint, while PlaceAlongPoints() can snap to the terrain
 * border.
 */
#include <algorithm>
#include <cmath>

#include "cbContainerBank.h"
#include "cbSave.h"
#include "ceComponent.h"
#include "ceEntity.h"
#include "ceEntityPrototype.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "sbCoEntityPosition.h"
#include "sbEPrototypeSection.h"
#include "sbPlacementRuler.h"
#include "sbPositionCollisionShape.h"
#include "sbPsEntityPosition.h"
#include "sclCollisionShape.h"
#include "sltCoLayouts.h"
#include "slvLevelManager.h"
#include "ssfOrientedRect.h"
#include "vplPSPlacement.h"
#include "vplPlacement.h"
#include "vplPlacementBuilding.h"
#include "vplPlacementManager.h"
#include "vplzPlacementSurface.h"
#include "vplzZoningManager.h"

namespace
{
constexpr const char* kBuildingModule = "VIEWPLACEMENTZONING";

const sbPsEntityPosition* BuildingPositionSectionOf(const ceEntityPrototype* prototype)
{
    return prototype ? dynamic_cast<const sbPsEntityPosition*>(
                           prototype->GetSection(sbEPrototypeSection_ENTITYPOSITION, false))
                     : nullptr;
}
} // namespace

vplzPlacementBuilding::vplzPlacementBuilding(void* owner) : vplzPlacementSurface(owner)
{
    // The list holds the address of the member, so rebuilding m_Shape in place is enough for its
    // readers to see the new footprint.
    m_vpShapes.push_back(&m_Shape);
}

vplzPlacementBuilding::~vplzPlacementBuilding()
{
    // A copy of the state shares its tool data: it must not level from a surface that is gone.
    if (vplBuildingPlugin* plugin = vplPlacementBuilding::s_GetPlugin(&GetState()))
        if (plugin->m_pLevelSurface == this)
            plugin->m_pLevelSurface = nullptr;
}

s32 vplzPlacementBuilding::GetPlacementType() const { return vplEPlacementType_BUILDING; }

bool vplzPlacementBuilding::SetPrototype(ceEntityPrototype* prototype)
{
    m_pPrototype = prototype;
    return prototype != nullptr;
}

void vplzPlacementBuilding::SetSnapToBorderDist(const P2f& settings)
{
    m_fBorderSearchRadius = settings.x;
    m_fBorderDistance = settings.y;
}

// A negative radius stands for unset. With a radius of 0 no border qualifies, because
// SnapToTerrainBorder() asks for a squared distance strictly below the squared radius.
f32 vplzPlacementBuilding::GetBorderSearchRadius() const
{
    return m_fBorderSearchRadius < 0.f ? s_fDefaultBorderSearchRadius : m_fBorderSearchRadius;
}

f32 vplzPlacementBuilding::GetBorderDistance() const
{
    if (m_fBorderDistance >= 0.f)
        return m_fBorderDistance;
    const sbPsEntityPosition* section = BuildingPositionSectionOf(m_pPrototype);
    return section ? section->GetDimension().x : 0.f;
}

// On false, out keeps what the caller had in it.
bool vplzPlacementBuilding::ReadFootprint(P2f& out) const
{
    const sbPsEntityPosition* section = BuildingPositionSectionOf(m_pPrototype);
    if (!section)
        return false;
    out = section->GetDimension();
    return true;
}

sbCoEntityPosition* vplzPlacementBuilding::GetPositionComponent() const
{
    ceEntity* entity = const_cast<vplzPlacementBuilding*>(this)->GetState().GetEntity();
    return entity ? dynamic_cast<sbCoEntityPosition*>(entity->GetComponent(sbCoEntityPosition::E_COMPONENT_TYPE))
                  : nullptr;
}

sclCollisionShape* vplzPlacementBuilding::GetCollisionObject() const
{
    sbCoEntityPosition* position = GetPositionComponent();
    return position ? position->GetCollisionShape() : nullptr;
}

// The member is cleared first, so a second call does nothing. The pending shape must leave the
// placement manager before the entity goes back, since the entity can then serve another preview.
// The shape is looked up through the state, hence the test that the state still shows the held
// entity.
void vplzPlacementBuilding::ReleasePreview()
{
    ceEntity* held = m_pHeldEntity;
    m_pHeldEntity = nullptr;
    if (!held)
        return;
    if (held == GetState().GetEntity())
        if (sclCollisionShape* shape = GetCollisionObject())
            if (vplPlacementManager* manager = vplPlacementManager::s_FindInstance())
                manager->RemovePendingShape(shape);
    if (vplzZoningManager* zoning = vplzZoningManager::s_FindInstance())
        zoning->ReleaseEntity(held);
}

// The counterpart of ReleasePreview() for a building that was placed: its shape is no longer
// pending, but the entity is kept instead of recycled. Clearing m_pHeldEntity stops a later update
// or withdrawal from taking the placed building back.
void vplzPlacementBuilding::OnCommitted()
{
    ceEntity* held = m_pHeldEntity;
    m_pHeldEntity = nullptr;
    if (!held || IsExisting())
        return;
    auto* position = dynamic_cast<sbCoEntityPosition*>(held->GetComponent(sbCoEntityPosition::E_COMPONENT_TYPE));
    if (sclCollisionShape* shape = position ? position->GetCollisionShape() : nullptr)
        if (vplPlacementManager* manager = vplPlacementManager::s_FindInstance())
            manager->RemovePendingShape(shape);
    if (vplzZoningManager* zoning = vplzZoningManager::s_FindInstance())
        zoning->KeepEntity(held);
}

// False means there was no manager, prototype or entity, and the state is then reset. Both callers
// go on regardless, so their later steps have to cope with a state without an entity.
bool vplzPlacementBuilding::PrepareState()
{
    vplPlacementState& state = GetState();
    // One preview per update: the one of the previous update goes back first.
    ReleasePreview();
    vplzZoningManager* zoning = vplzZoningManager::s_FindInstance();
    ceEntity* entity = zoning && m_pPrototype ? zoning->TakeEntity(m_pPrototype) : nullptr;
    if (!entity)
    {
        state.Reset();
        return false;
    }
    state.PrepareFromEntity(entity);
    m_pHeldEntity = entity;
    if (vplPlacement* tool = GetTool())
        tool->Open(&state);
    return true;
}

// The rectangle is centred on p0, with footprint.x along d and footprint.y across it. With p0 (10,
// 20), d (1, 0) and footprint (8, 4) the half sizes are 4 and 2, giving (6, 18), (6, 22), (14,
// 22), (14, 18). Corners are appended without clearing out, and a zero d collapses all four onto
// p0.
void vplzPlacementBuilding::s_FootprintCorners(const P3f& p0, const P3f& d, const P2f& footprint, oxVector<P3f>& out)
{
    const P3f n(-d.y, d.x, 0.f);
    const f32 l = 0.5f * footprint.x;
    const f32 w = 0.5f * footprint.y;
    const auto corner = [&](f32 along, f32 across) {
        return P3f(p0.x + along * d.x + across * n.x, p0.y + along * d.y + across * n.y,
                   p0.z + along * d.z + across * n.z);
    };
    out.push_back(corner(-l, -w));
    out.push_back(corner(-l, w));
    out.push_back(corner(l, w));
    out.push_back(corner(l, -w));
}

// Needs exactly two points, the building's centre and one giving its direction; the early false
// leaves the previous preview as it was. After that, true does not mean valid: an invalid preview
// also gives true unless m_bHideInvalid is set.
bool vplzPlacementBuilding::UpdateBuilding(const oxVector<P3f>& points)
{
    P2f footprint;
    if (!m_pPrototype || points.size() != 2 || !ReadFootprint(footprint))
        return false;
    m_Footprint = footprint;
    const P3f p0 = points[0];
    P3f d(points[1].x - p0.x, points[1].y - p0.y, points[1].z - p0.z);
    const f32 norm = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    d = norm > 0.f ? P3f(d.x / norm, d.y / norm, d.z / norm) : P3f(0.f, 0.f, 0.f);

    cbContainerHandle handle;
    oxVector<P3f> own;
    oxVector<P3f>& corners = cbBorrow(handle, own);
    PrepareState();
    vplPlacementState& state = GetState();
    if (vplBuildingPlugin* plugin = vplPlacementBuilding::s_GetPlugin(&state))
    {
        plugin->m_bDestroyListed = false;
        plugin->m_bTakeOverlapped = false;
        plugin->m_bCheckCollisions = m_bCheckCollisions;
        // The ground under the building is levelled from this surface's footprint.
        plugin->m_pLevelSurface = this;
    }
    state.m_bShowFeedbacks = !m_bHideInvalid;
    vplPlacement* tool = GetTool();
    P3f start = p0;
    bool pathSet = false;
    auto* building = dynamic_cast<vplPlacementBuilding*>(tool);
    const f32 flat = std::sqrt(d.x * d.x + d.y * d.y);
    // FitHeight() gets a direction in the plane, so d is rescaled by its horizontal length; a
    // vertical or zero d has none and keeps the given height.
    if (m_bFitHeight && building && flat > 0.f)
    {
        bool fitted = false;
        building->FitHeight(&state, start, P2f(d.x / flat, d.y / flat), fitted);
        if (fitted)
        {
            // The other points keep their ground position and take the fitted height.
            oxVector<P3f> path(points);
            // With path heights 10 and 12 and a fitted height of 11.5, both points end at 11.5.
            path[0] = start;
            for (size_t i = 1; i < path.size(); ++i)
                path[i].z = start.z;
            building->SetPath(&state, path);
            pathSet = true;
        }
    }
    // Built from start, not p0, so the footprint stands at the fitted height, and before the
    // tool's update and check because the tool's record now points to this surface for levelling.
    s_FootprintCorners(start, d, m_Footprint, corners);
    m_Shape.Build(corners);
    if (tool)
    {
        if (!pathSet)
            tool->SetPath(&state, points);
        tool->UpdatePreview(&state);
        state.SetValid(false);
        state.m_bShowFeedbacks = false;
        // The tool's check sets the state's validity.
        tool->Update(&state);
    }
    state.m_bShowFeedbacks = true;
    // A valid preview takes the tags the zone gave the surface into its layout choice.
    if (ceEntity* entity = state.IsValid() ? state.GetEntity() : nullptr)
        if (auto* layouts = dynamic_cast<sltCoLayouts*>(entity->GetComponent(sltCoLayouts::E_COMPONENT_TYPE)))
            layouts->SetTags(GetTags(), false, true);
    handle.Release();
    return state.IsValid() || !m_bHideInvalid;
}

// Only the first two points count, and a single one is enough. No cursor drives the tool here, so
// the state is filled as if a downward ray had hit level ground at the first point.
bool vplzPlacementBuilding::PlaceAlongPoints(const oxVector<P3f>& points)
{
    if (points.empty())
        return false;
    PrepareState();
    vplPlacementState& state = GetState();
    const P3f p0 = points[0];
    state.m_Ray.m_Origin = p0;
    state.m_Ray.m_Direction = P3f(0.f, 0.f, -1.f);
    state.m_RayHit.Reset();
    state.m_RayHit.m_Position = p0;
    state.m_RayHit.m_Normal = P3f(0.f, 0.f, 1.f);
    state.m_bShowFeedbacks = !m_bHideInvalid;

    cbContainerHandle handle;
    oxVector<P3f> own;
    oxVector<P3f>& path = cbBorrow(handle, own);
    path.push_back(p0);
    // The path direction is the given one turned a quarter clockwise: from (0, 0) towards (10, 0),
    // the offset (10, 0) becomes (0, -10). The height stays that of p0.
    if (points.size() >= 2)
        path.push_back(P3f(p0.x + (points[1].y - p0.y), p0.y - (points[1].x - p0.x), p0.z));
    // Runs before SetPath() because a snap rewrites both path points, and after PrepareState()
    // because Refresh() needs the state's entity.
    const bool snapped = m_bTrySnapToBorder && SnapToTerrainBorder(path);
    vplPlacement* tool = GetTool();
    if (tool)
        tool->SetPath(&state, path);
    if (vplBuildingPlugin* plugin = vplPlacementBuilding::s_GetPlugin(&state))
    {
        plugin->m_bDestroyListed = false;
        plugin->m_bTakeOverlapped = false;
        plugin->m_pLevelSurface = this;
        // Without the border snap the building keeps the path's direction.
        if (!snapped)
        {
            plugin->m_bAutoOrient = false;
            plugin->m_bFollowCursor = false;
        }
    }
    // The footprint is the one the tool placed, else the path's own points.
    oxVector<P3f> corners;
    if (sclCollisionShape* shape = GetCollisionObject())
        for (s32 i = 0; i < shape->GetEdgeCount(); ++i)
        {
            sclSegment3D edge;
            shape->GetEdge3D(i, edge);
            corners.push_back(edge.a);
        }
    m_Shape.Build(corners);
    if (tool)
    {
        tool->UpdatePreview(&state);
        state.SetValid(false);
        tool->Update(&state);
    }
    handle.Release();
    return state.IsValid() || !m_bHideInvalid;
}

// Projects p onto the edge, clamped to its ends, and moves the foot by h along the edge's left
// normal. For a (0, 0), b (10, 0), p (4, 3) and h 5, t is 0.4, the foot (4, 0), the normal (0, 1)
// and the result (4, 5). The side follows the edge's direction, not p: p (4, -3) gives the same
// point. An edge without length yields a and a zero normal.
P2f vplzPlacementBuilding::s_BorderSnap(const P2f& a, const P2f& b, const P2f& p, f32 h, P2f& normal)
{
    const P2f u(b.x - a.x, b.y - a.y);
    const f32 squared = u.x * u.x + u.y * u.y;
    f32 t = squared > 0.f ? ((p.x - a.x) * u.x + (p.y - a.y) * u.y) / squared : 0.f;
    t = std::clamp(t, 0.f, 1.f);
    const P2f foot(a.x + t * u.x, a.y + t * u.y);
    const f32 length = std::sqrt(squared);
    normal = length > 0.f ? P2f(-u.y / length, u.x / length) : P2f(0.f, 0.f);
    return P2f(foot.x + h * normal.x, foot.y + h * normal.y);
}

bool vplzPlacementBuilding::SnapToTerrainBorder(oxVector<P3f>& path)
{
    vplPlacementManager* manager = vplPlacementManager::s_FindInstance();
    if (path.empty() || !manager)
        return false;
    const f32 r = GetBorderSearchRadius();
    const f32 h = GetBorderDistance();
    const P3f p0 = path[0];
    sclBox2D box;
    box.x0 = p0.x - r;
    box.y0 = p0.y - r;
    box.x1 = p0.x + r;
    box.y1 = p0.y + r;
    std::vector<sclCollisionShape*> shapes;
    manager->CollectShapesInRect(box, shapes);
    std::vector<sclEdgeDistance> candidates;
    for (sclCollisionShape* shape : shapes)
        if (shape && shape->IsType(sclECollisionType_TERRAINBORDER))
            shape->CollectNearestEdges(candidates, P2f(p0.x, p0.y));
    if (candidates.empty())
        return false;
    const auto nearest =
        std::min_element(candidates.begin(), candidates.end(), [](const sclEdgeDistance& a, const sclEdgeDistance& b) {
            return a.m_fDistance < b.m_fDistance;
        });
    // m_fDistance is compared as a squared distance: for a radius of 10 it must be below 100. The
    // box query alone is not enough, as the box's corners lie farther away than the radius.
    if (!nearest->m_pShape || !(nearest->m_fDistance < r * r))
        return false;
    sclSegment2D segment;
    nearest->m_pShape->GetEdge(nearest->m_iEdge, segment);
    P2f normal;
    const P2f at = s_BorderSnap(segment.a, segment.b, P2f(p0.x, p0.y), h, normal);
    f32 z = p0.z;
    // The terrain can lie below the water, so the higher of the two is taken; without a level
    // manager the old height stays.
    if (const slvLevelManager* level = slvLevelManager::s_FindInstance())
        z = std::max(level->GetHeight(at.x, at.y, false), slvLevelManager::GetWaterLevel());
    path[0] = P3f(at.x, at.y, z);
    const P3f second(at.x + normal.x, at.y + normal.y, z);
    if (path.size() < 2)
        path.push_back(second);
    else
        path[1] = second;
    // The building faces the border: its plugs may turn it again.
    Refresh();
    return true;
}

void vplzPlacementBuilding::Refresh()
{
    vplPlacementState& state = GetState();
    if (!state.GetEntity())
        return;
    if (auto* building = dynamic_cast<vplPlacementBuilding*>(GetTool()))
        building->AlignToPlugs(&state);
}

// True also when there is nothing to test: no entity, no building tool, or a collision shape other
// than an entity position's.
bool vplzPlacementBuilding::CheckGround(const vplPSPlacement& section)
{
    vplPlacementState& state = GetState();
    if (!state.GetEntity())
        return true;
    sclCollisionShape* shape = GetCollisionObject();
    const auto* footprintShape = shape && shape->GetType() == sclECollisionType_ENTITYPOS
                                     ? dynamic_cast<const sbPositionCollisionShape*>(shape)
                                     : nullptr;
    if (!footprintShape)
        return true;
    auto* tool = dynamic_cast<vplPlacementBuilding*>(GetTool());
    if (!tool)
        return true;
    ssfOrientedRect footprint;
    footprintShape->GetFootprint(footprint);
    // Shrunk by the tolerance, as the collision check does: a footprint that
    // only grazes the water's edge still passes.
    const vplPlacementManager* manager = vplPlacementManager::s_FindInstance();
    const sbPlacementRuler* ruler = manager ? manager->GetRuler() : nullptr;
    footprint.Inflate(-(ruler ? ruler->GetCollisionTolerance() : 0.f));
    return tool->CheckFootprint(&state, footprint, &section, true);
}

// The preview goes back first, while the state still refers to it, so that ReleasePreview() can
// find its pending shape. Nothing is held afterwards, so a later release cannot recycle the
// existing building, which counts as valid without the tool's check.
bool vplzPlacementBuilding::BuildFromExisting(ceComponent* component)
{
    ceEntity* entity = component ? component->GetEntity() : nullptr;
    if (!entity)
        return false;
    ReleasePreview();
    SetExisting(true);
    vplPlacementState& state = GetState();
    state.PrepareFromEntity(entity);
    state.SetValid(true);
    state.m_bComplete = true;
    m_pPrototype = entity->GetPrototype();
    return true;
}

// An existing building is left alone. For a preview, the tool gets an empty path while the entity
// is still held, and only then does the entity go back.
bool vplzPlacementBuilding::Withdraw()
{
    if (IsExisting())
        return true;
    vplPlacementState& state = GetState();
    if (state.GetEntity() && state.GetEntity() == m_pHeldEntity)
        if (vplPlacement* tool = GetTool())
            tool->SetPath(&state, oxVector<P3f>());
    ReleasePreview();
    return true;
}

bool vplzPlacementBuilding::Serialize(oxStreamIO& stream, cbSave*)
{
    bool valid = true;
    {
        // The tag is scoped to end before the shape is streamed, and its verdict is copied out
        // because the tag is gone by then. Loading and saving share this order.
        cbSerializeTag tag(stream, E_CHUNK_VERSION);
        valid = tag.IsValid();
    }
    if (valid && m_Shape.Serialize(stream))
        return true;
    // A damaged chunk leaves no footprint behind and is reported, never taken as read.
    if (stream.IsLoading())
    {
        OX_ERROR(kBuildingModule, "vplzPlacementBuilding::Serialize: damaged chunk, the footprint is dropped");
        m_Shape.Build(oxVector<P3f>());
    }
    return false;
}
