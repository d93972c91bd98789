// The road-map zone's pass: the previous previews go back, a road map of the
// zone's type generates roads, blocks and interiors from the outline, the
// callbacks turn them into zone roads and zone plots, and the slope, area and
// selection checks fill the component's feedback list.
#include "vplzRoadmapZone.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "ceEntity.h"
#include "ceEntityPrototype.h"
#include "dbCursorManager.h"
#include "mmPolygonFunc.h"
#include "oxMem.h"
#include "sbEPrototypeSection.h"
#include "scnFeedback.h"
#include "sclCollisionManager.h"
#include "sclCollisionShape.h"
#include "ssfPolygon.h"
#include "stCoTransportLine.h"
#include "vplPlacementManager.h"
#include "vplPsPlacingZone.h"
#include "vplzCoRoadmapZone.h"
#include "vplzEntitySelector.h"
#include "vplzPlacementSurface.h"
#include "vplzRoadmap.h"
#include "vplzRoadmapElement.h"
#include "vplzRoadmapInterior.h"
#include "vplzRoadmapZoneParams.h"
#include "vplzZoningManager.h"

namespace
{
constexpr f32 kDegreesToRadians = 0.017453292f;

// The control points a zone road is laid on: its ends, the inner points of its polyline, then
// its ends again.
oxVector<P3f> RzRoadControls(const P3f& start, const P3f& end, const oxVector<P3f>& inner)
{
    // An inner list of two points gives six controls: start, end, inner 0, inner 1, start, end.
    // With no inner points the list is still four long, start, end, start, end, so a straight road
    // needs no special case.
    oxVector<P3f> controls;
    controls.reserve(inner.size() + 4);
    controls.push_back(start);
    controls.push_back(end);
    controls.insert(controls.end(), inner.begin(), inner.end());
    controls.push_back(start);
    controls.push_back(end);
    return controls;
}

// The points of a shape: the start of each of its edges.
void RzShapePoints(const sclCollisionShape& shape, oxVector<P2f>& out)
{
    // Emptied first, so a caller can pass the same buffer for shape after shape, as
    // ComputeUsableArea does. A shape without edges leaves it empty.
    out.clear();
    const s32 count = shape.GetEdgeCount();
    for (s32 i = 0; i < count; ++i)
    {
        sclSegment2D edge;
        shape.GetEdge(i, edge);
        out.push_back(edge.a);
    }
}

// -1 stands for "no entity", so the result can be an invalid index for callers that have not
// checked the pointer.
s32 RzEntityId(const ceEntity* entity) { return entity ? entity->GetIndex() : -1; }
} // namespace

vplzRoadmapZone::~vplzRoadmapZone() = default;

vplzCoZone* vplzRoadmapZone::GetComponent() const { return m_pComponent; }

// Indices follow the outline the road map returned in the last generated pass, not the one handed
// to Update. An index past the end, which is any index after Clear, reads as not snapped.
bool vplzRoadmapZone::IsPointSnapped(u32 index) const { return index < m_vbOnRoad.size() && m_vbOnRoad[index]; }

// Takes the pointer by reference and nulls it, so the caller cannot go on using a road that was
// handed back. OnRoad relies on this when a testing road fails its update.
void vplzRoadmapZone::GiveBack(vplzPlacementRoad*& road)
{
    if (!road)
        return;
    road->Withdraw();
    road->Destroy();
    vplzPlacementSurface* surface = road;
    vplzReleasePlacementSurface(surface);
    road = nullptr;
}

void vplzRoadmapZone::DropChildren()
{
    // RemoveSurface withdraws, clears and gives back each child.
    const oxVector<vplzPlacementSurface*> children = GetSurfaces();
    // The loop runs over a copy of the child list, because removing a child changes the list
    // itself.
    for (vplzPlacementSurface* child : children)
        RemoveSurface(child);
}

// Gives back the testing roads that are still outside the child list. One that a later ADDING
// report turned into a child belongs to that list and is only forgotten here.
void vplzRoadmapZone::DropTestingRoads()
{
    const oxVector<vplzPlacementSurface*>& children = GetSurfaces();
    // Compares against the current children, so this has to run while they are still attached.
    // After DropChildren an adopted road would no longer be found and would be given back a second
    // time.
    for (vplzPlacementRoad*& road : m_vpTesting)
        if (std::find(children.begin(), children.end(), road) == children.end())
            GiveBack(road);
    m_vpTesting.clear();
}

bool vplzRoadmapZone::Clear()
{
    // Testing roads before children, because the test for adopted roads reads the child list.
    DropTestingRoads();
    DropChildren();
    m_vbOnRoad.clear();
    return vplzZoneTool::Clear();
}

// Runs one whole pass for the given outline and returns whether the result can stand. Without a
// component, building groups or a road map it stops early with false, and in the last two cases it
// still stores the outline as it was given.
bool vplzRoadmapZone::Update(const oxVector<P3f>& outline)
{
    bool result = true;
    SetError(false);
    m_LastPass = vplzRoadmapZonePass();
    // Nothing of the previous pass survives: its previews go back first.
    DropTestingRoads();
    DropChildren();
    vplzZoningManager* zoning = vplzZoningManager::s_FindInstance();
    if (zoning)
    {
        // The previews given back are handed out again rather than new ones made.
        zoning->RewindIdleEntityPools();
        zoning->SetEditedSurface(this);
    }
    vplzCoRoadmapZone* component = m_pComponent;
    if (!component)
        return false;
    // A reference into the component, so the values read from the section below are also what the
    // callbacks, ToWorld and CheckOutlineSlope see through GetParams.
    vplzRoadmapZoneParams& params = component->GetParams();

    // The parameters again from the zone prototype, with the placement's options.
    ceEntity* entity = component->GetEntity();
    ceEntityPrototype* prototype = entity ? entity->GetPrototype() : nullptr;
    if (auto* own = prototype
                        ? dynamic_cast<vplPsPlacingZone*>(prototype->GetSection(sbEPrototypeSection_PLACINGZONE, false))
                        : nullptr)
    {
        vplPlacementManager* placement = vplPlacementManager::s_FindInstance();
        vplPsPlacingZone section;
        section.Merge(own, placement ? placement->GetOptionsSection() : nullptr);
        params.ReadFromSection(section);
    }

    // Feedback from the previous pass is cleared before the first check that can add some.
    // Anything added earlier in the pass would be lost here.
    component->ClearFeedbacks();
    if (params.GetBuildingMapSettings().GetGroups().empty())
    {
        component->AddBadTagsFeedback();
        SetOutlinePoints(outline);
        return false;
    }

    vplzRoadmap* roadmap = zoning ? zoning->CreateRoadmap(params.GetRoadmapType()) : nullptr;
    if (!roadmap)
    {
        SetOutlinePoints(outline);
        return false;
    }
    // Set before Generate, so the zone's component is known to the map while it works.
    roadmap->m_pZone = component;
    // The existing roads the zone follows are cut into pieces of the display cursor's segment
    // length (none without a cursor manager).
    const dbCursorManager* cursor = dbCursorManager::s_FindInstance();
    roadmap->SetSegmentLength(cursor ? cursor->GetSegmentLength() : 0.0f);

    // The callbacks capture the raw roadmap pointer and this, so none of them may run once the map
    // is destroyed further down.
    vplzRoadmapGenerateArgs args;
    args.m_vPoints = outline;
    args.OnRoad = [this, roadmap](vplzRoad* road) { OnRoad(road, roadmap); };
    args.OnZoneSurface = [this, roadmap](vplzZoneSurface* surface) { OnZoneSurface(surface, roadmap); };
    args.OnInterior = [this, roadmap](vplzEntitySelector* selector, vplzRoadmapInterior* interior) {
        OnInterior(selector, interior, roadmap);
    };
    args.m_pParams = &params;
    result = roadmap->Generate(std::move(args));

    // The outline as the road map left it, on the ground.
    const oxVector<P2f>& mapOutline = roadmap->GetOutline();
    oxVector<P3f> points;
    points.reserve(mapOutline.size());
    // Sized to the map's own outline, which may have a different number of points from the outline
    // passed in. The flags stay parallel to the points built in this loop.
    m_vbOnRoad.assign(mapOutline.size(), false);
    for (u32 i = 0; i < (u32)mapOutline.size(); ++i)
    {
        points.push_back(ToWorld(roadmap, mapOutline[i]));
        m_vbOnRoad[i] = roadmap->IsOutlinePointOnRoad(i);
    }
    // The base update stands on the left of the && so that it runs even when Generate failed. With
    // the operands swapped, a failed generation would leave the zone with its old shape.
    result = vplzZoneTool::Update(points) && result;

    // Its return value is not needed: the findings reach the outcome through the component, which
    // is asked for HasNoWarning and IsSlopeOk afterwards. The call must therefore come before
    // both.
    CheckOutlineSlope(points);

    bool flag = roadmap->IsComplete();
    // A limit of 0 or less switches the check off. With a maximum of 500, an area of 620 is too
    // big and one of exactly 500 still passes.
    const bool tooBig = roadmap->m_fMaxArea > 0.0f && roadmap->m_fMaxArea < roadmap->m_fArea;
    // Outlines of one or two points enclose nothing yet, so they are not reported as too small.
    // The count is that of the outline passed in, not of the map's.
    const bool tooSmall = outline.size() > 2 && roadmap->m_fMinArea > 0.0f && roadmap->m_fMinArea > roadmap->m_fArea;
    if (!roadmap->AreRoadsValid() || !roadmap->IsStartRoadValid() || tooBig || tooSmall || !component->HasNoWarning())
        flag = false;
    const bool complete = !zoning || zoning->IsZoneReached(this);
    flag = flag && complete;

    // A complete map fails on any of the checks gathered in flag, including too small or not
    // reached. An incomplete one is held only to its start road and the maximum area, and only if
    // it starts on an existing road, so a zone still being drawn is not refused for being small.
    if (roadmap->IsComplete())
    {
        if (!flag || !roadmap->IsStartRoadValid() || tooBig)
            result = false;
    }
    else if (roadmap->StartsOnExistingRoad() && (!roadmap->IsStartRoadValid() || tooBig))
        result = false;

    // The map's records go first (the roads and plots it reported stay the
    // zone's children), then the testing roads that did not become children.
    roadmap->Reset();
    // zoning cannot be null here, because a roadmap exists only if zoning created it. The map must
    // not be read after this line, so areas and validity are evaluated above.
    zoning->DestroyRoadmap(roadmap);
    DropTestingRoads();
    // The outcome flag is the base's, which its Update cleared.
    SetError(flag);

    // As with the base update, each call comes first in its && so that it is made even when result
    // is already false.
    result = StoreOutline() && result;
    result = component->IsSlopeOk() && result;
    // complete can be false only when zoning exists, so the call on it below needs no check of its
    // own.
    if (!result && !complete)
        if (scnFeedback* feedback = component->AddNotReachedFeedback())
        {
            P2s32 counts(0, 0);
            zoning->GetUnreached(this, counts);
            feedback->Format(2, {scnFeedbackArg(counts.x), scnFeedbackArg(counts.y)});
        }
    if (tooBig)
        component->AddTooBigFeedback();
    if (tooSmall)
        component->AddTooSmallFeedback();
    return result;
}

// Adds one slope feedback for each pair of points steeper than the interior limit and returns how
// many were added. Without a component, or with a limit that is not above 0, nothing is checked.
u32 vplzRoadmapZone::CheckOutlineSlope(const oxVector<P3f>& points)
{
    const f32 maxSlope = m_pComponent ? m_pComponent->GetParams().GetInteriorMaxSlope() : -1.0f;
    if (!m_pComponent || !(maxSlope > 0.0f))
        return 0;
    // The limit is an angle in degrees and is compared as rise over run. At 45 degrees the limit
    // is 1, so points 10 apart on the ground with 12 between their heights give 1.2 and are
    // reported.
    const f32 limit = std::tan(maxSlope * kDegreesToRadians);
    u32 raised = 0;
    // Every pair of outline points, neighbours or not, is held to the limit.
    for (size_t i = 0; i < points.size(); ++i)
        for (size_t j = i + 1; j < points.size(); ++j)
        {
            const P3f& a = points[i];
            const P3f& b = points[j];
            const f32 run = std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y));
            const f32 rise = std::fabs(b.z - a.z);
            // Two points one above the other are as steep as it gets.
            const bool steep = run > 0.0f ? rise / run > limit : rise > 0.0f;
            if (!steep)
                continue;
            // The marker is placed halfway between the two points, in height as well.
            m_pComponent->AddSlopeFeedback(P3f((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f));
            ++raised;
        }
    return raised;
}

bool vplzRoadmapZone::StoreOutline()
{
    // Reads the vertices back from the base, so this belongs after the base Update. It has no
    // failing path and returns true.
    const oxVector<P3f> points = GetVertices();
    SetOutlinePoints(points);
    return true;
}

// Turns one reported road into a preview according to its place type. The preview is stored on the
// road through SetZoneRoad, so a later report of the same road finds it and the cases below create
// it only once.
void vplzRoadmapZone::OnRoad(vplzRoad* road, vplzRoadmap* roadmap)
{
    if (!road)
        return;
    // Holds for the length of this callback and is cleared on the last line. An early return added
    // in between would leave it pointing at a map that Update destroys.
    m_pCurrentRoadmap = roadmap;
    const P3f start = ToWorld(roadmap, road->GetStart());
    const P3f end = ToWorld(roadmap, road->GetEnd());
    oxVector<P3f> inner;
    const oxVector<P2f>& polyline = road->GetRoadPolyline();
    // Only the points between the two ends are taken: five polyline points give indices 1 to 3,
    // and two points give none.
    if (polyline.size() >= 3)
        for (size_t i = 1; i + 1 < polyline.size(); ++i)
            inner.push_back(ToWorld(roadmap, polyline[i]));

    const u32 placeType = (u32)road->GetPlaceType();
    // Guards the index into the per-type counters, so a place type outside their range is not
    // counted.
    if (placeType < 5)
        ++m_LastPass.m_auRoads[placeType];
    vplzPlacementRoad* zoneRoad = road->GetZoneRoad();
    bool removed = false;
    switch (road->GetPlaceType())
    {
    case vplzERoadPlaceType_CONTINUING:
        if (!zoneRoad)
        {
            zoneRoad = CreateZoneRoad(start, end, inner, road->IsAxisSnapped(), road->GetPrototype());
            road->SetZoneRoad(zoneRoad);
        }
        break;
    case vplzERoadPlaceType_ADDING:
        if (!zoneRoad)
        {
            zoneRoad = CreateZoneRoad(start, end, inner, road->IsAxisSnapped(), road->GetPrototype());
            if (zoneRoad)
                zoneRoad->SetAxisSnapped(road->GetStateFlag1());
            road->SetZoneRoad(zoneRoad);
        }
        else
        {
            // A testing road now placed: a child, checked and committed with the zone.
            AddSurface(zoneRoad);
            zoneRoad->SetFlag3(false);
            zoneRoad->SetFlag2(false);
            const oxVector<P3f> controls = RzRoadControls(start, end, inner);
            zoneRoad->Update(controls, this);
        }
        break;
    case vplzERoadPlaceType_EXISTING:
        if (!zoneRoad)
        {
            zoneRoad = CreateZoneRoadFromEntity(road->GetNetworkRoad());
            road->SetZoneRoad(zoneRoad);
        }
        break;
    case vplzERoadPlaceType_TESTING:
        if (!zoneRoad)
        {
            // Unlike the other cases, a testing road is not added as a child. m_vpTesting keeps
            // track of it until it is adopted or dropped.
            zoneRoad = static_cast<vplzPlacementRoad*>(vplzCreatePlacementSurface(ssfESurfaceType_PLACEMENTROAD));
            if (zoneRoad)
            {
                const oxVector<P3f> controls = RzRoadControls(start, end, inner);
                zoneRoad->SetPrototype(m_pComponent ? m_pComponent->GetParams().GetInternRoad() : nullptr);
                zoneRoad->SetFlag3(true);
                zoneRoad->SetFlag2(true);
                zoneRoad->SetFlag1(road->IsAxisSnapped());
                if (zoneRoad->Update(controls, this))
                    m_vpTesting.push_back(zoneRoad);
                else
                    GiveBack(zoneRoad);
            }
            road->SetZoneRoad(zoneRoad);
        }
        break;
    case vplzERoadPlaceType_REMOVING:
        if (zoneRoad)
        {
            zoneRoad->SetFlag2(true);
            // Given up, the road is no longer the network's to join or check.
            zoneRoad->LeaveNetworkUpdate();
            if (stCoTransportLine* line = road->GetNetworkRoad())
                if (vplPlacementManager* placement = vplPlacementManager::s_FindInstance())
                    if (sclCollisionShape* shape = line->GetCollisionShape())
                        placement->AddPendingShape(shape, true);
            // Remembered for the selector step below, where the road's entity is taken out instead
            // of added.
            removed = true;
        }
        break;
    default:
        break;
    }

    if (zoneRoad)
    {
        zoneRoad->SetFlag1(road->IsAxisSnapped());
        vplPlacementState& state = zoneRoad->GetState();
        state.m_bShowFeedbacks = !road->GetStateFlag2();
        vplzZoningManager* zoning = vplzZoningManager::s_FindInstance();
        vplzEntitySelector* selector = zoning ? zoning->GetEntitySelector(false) : nullptr;
        // The selector works with entity ids, so a preview that has no entity yet is left out.
        if (selector && state.GetEntity())
        {
            if (removed)
                selector->RemoveRoad(RzEntityId(state.GetEntity()));
            else if (road->IsNotClosing())
                selector->AddRoad(RzEntityId(state.GetEntity()));
        }
    }
    m_pCurrentRoadmap = nullptr;
}

// Builds a preview road and makes it a child of the zone. The result is null if creation, the
// update or the adding fails, so callers must check it before use.
vplzPlacementRoad* vplzRoadmapZone::CreateZoneRoad(const P3f& start, const P3f& end, const oxVector<P3f>& inner,
                                                   u8 flag, ceEntityPrototype* prototype)
{
    auto* road = static_cast<vplzPlacementRoad*>(vplzCreatePlacementSurface(ssfESurfaceType_PLACEMENTROAD));
    if (!road)
        return nullptr;
    const oxVector<P3f> controls = RzRoadControls(start, end, inner);
    // The road's own prototype wins, and the zone's intern road is the fallback.
    road->SetPrototype(prototype ? prototype : (m_pComponent ? m_pComponent->GetParams().GetInternRoad() : nullptr));
    road->SetFlag1(flag != 0);
    // Update runs first, so a road that cannot be laid never enters the child list. Either failure
    // gives the road back here, since nothing else holds it yet.
    if (!road->Update(controls, this) || !AddSurface(road))
    {
        GiveBack(road);
        return nullptr;
    }
    return road;
}

// Counterpart of CreateZoneRoad for a road already in the network: shape and prototype come from
// the line and its entity, with no fallback prototype.
vplzPlacementRoad* vplzRoadmapZone::CreateZoneRoadFromEntity(stCoTransportLine* line)
{
    if (!line)
        return nullptr;
    auto* road = static_cast<vplzPlacementRoad*>(vplzCreatePlacementSurface(ssfESurfaceType_PLACEMENTROAD));
    if (!road)
        return nullptr;
    ceEntity* entity = line->GetEntity();
    road->SetPrototype(entity ? entity->GetPrototype() : nullptr);
    if (!road->UpdateFromEntity(line, true) || !AddSurface(road))
    {
        GiveBack(road);
        return nullptr;
    }
    return road;
}

void vplzRoadmapZone::OnZoneSurface(vplzZoneSurface* surface, vplzRoadmap* roadmap)
{
    (void)roadmap;
    if (!surface)
        return;
    ++m_LastPass.m_uZoneSurfaces;
    // The water setting comes from the surface's own description, whereas ToWorld and OnInterior
    // take it from the zone's parameters.
    const bool aboveWater = surface->GetDesc().IsCheckWater();
    oxVector<P3f> outer, inner;
    for (const P2f& p : surface->GetOuterPoints())
    {
        P3f q;
        vplzGroundPoint(q, p, aboveWater);
        outer.push_back(q);
    }
    for (const P2f& p : surface->GetInnerPoints())
    {
        P3f q;
        vplzGroundPoint(q, p, aboveWater);
        inner.push_back(q);
    }
    auto* plot = static_cast<vplzPlacementZone*>(vplzCreatePlacementSurface(ssfESurfaceType_PLACEMENTZONE));
    if (!plot)
    {
        surface->SetPlacement(nullptr);
        return;
    }
    const vplzRoadmapZoneParams* params = m_pComponent ? &m_pComponent->GetParams() : nullptr;
    plot->SetPrototype(surface->GetPrototype() ? surface->GetPrototype()
                                               : (params ? params->GetBuildingMap() : nullptr));
    if (params)
        plot->SetTags(params->GetBuildingMapSettings().GetTags().GetTags());
    plot->m_Desc = surface->GetDesc();
    // Once added, the plot belongs to the child list and DropChildren gives it back. The surface
    // only receives its position component, or null if that is not a vplzCoZone.
    if (plot->UpdatePlot(outer, inner) && AddSurface(plot))
    {
        surface->SetPlacement(dynamic_cast<vplzCoZone*>(plot->GetSurfacePosition()));
        return;
    }
    // The surface is told first that it has no placement, then the plot is handed back with the
    // same steps as in GiveBack, which accepts only roads.
    surface->SetPlacement(nullptr);
    plot->Withdraw();
    plot->Destroy();
    vplzPlacementSurface* given = plot;
    vplzReleasePlacementSurface(given);
}

void vplzRoadmapZone::OnInterior(vplzEntitySelector* selector, vplzRoadmapInterior* interior, vplzRoadmap* roadmap)
{
    if (!selector || !interior)
        return;
    ++m_LastPass.m_uInteriors;
    const oxVector<P2f>& outline = interior->GetOutline2D();
    oxVector<P3f> points;
    points.reserve(outline.size());
    const bool aboveWater = m_pComponent && m_pComponent->GetParams().GetCheckWater();
    for (const P2f& p : outline)
    {
        P3f q;
        vplzGroundPoint(q, p, aboveWater);
        points.push_back(q);
    }
    // The polygon is set before the selector is attached to the interior below.
    selector->SetPolygon(points);
    if (ceEntity* company = selector->GetCompany())
        if (m_pComponent && roadmap)
            m_pComponent->AddSizeFeedback(company->GetPrototype(), roadmap->m_fMinArea, roadmap->m_fMaxArea,
                                          ComputeUsableArea(outline));
    interior->AttachSelector(selector);
}

// Puts a map point on the ground and, where a network object is near enough, replaces only the
// height with that of the object's nearest edge. Each lookup that finds nothing returns the plain
// ground point.
P3f vplzRoadmapZone::ToWorld(vplzRoadmap* roadmap, const P2f& p) const
{
    const bool aboveWater = m_pComponent && m_pComponent->GetParams().GetCheckWater();
    P3f out;
    vplzGroundPoint(out, p, aboveWater);
    if (!roadmap)
        return out;
    const vplzNetworkPoint hit = roadmap->FindNearestNetworkPoint(p);
    if (!hit.m_pObject)
        return out;
    // An OBB road map takes the height of the nearest object at any distance. For the other types
    // the object must lie closer than s_fNetworkHeightDistance, compared squared to avoid a root.
    const bool anyHit = roadmap->GetType() == vplzERoadmapType_OBB;
    if (!anyHit && !(hit.m_fDistance2 < s_fNetworkHeightDistance * s_fNetworkHeightDistance))
        return out;
    std::vector<sclEdgeDistance> edges;
    hit.m_pObject->CollectNearestEdges(edges, P2f(hit.m_Point.x, hit.m_Point.y));
    if (edges.empty())
        return out;
    const sclEdgeDistance* nearest = &edges[0];
    // The list is not assumed to be sorted. On equal distances the first edge is kept.
    for (const sclEdgeDistance& edge : edges)
        if (edge.m_fDistance < nearest->m_fDistance)
            nearest = &edge;
    sclSegment3D segment;
    hit.m_pObject->GetEdge3D(nearest->m_iEdge, segment);
    const P2f d(segment.b.x - segment.a.x, segment.b.y - segment.a.y);
    const f32 length2 = d.x * d.x + d.y * d.y;
    f32 t = 0.0f;
    // Projects the point onto the edge in plan and interpolates the height. For an edge from
    // (0,0,10) to (10,0,20) and a point at (3,4), t is 30/100 = 0.3 and the height 13. Clamping
    // keeps points beyond an end at that end's height, and an edge with no length in plan uses its
    // start.
    if (length2 > 0.0f)
        t = std::clamp(((p.x - segment.a.x) * d.x + (p.y - segment.a.y) * d.y) / length2, 0.0f, 1.0f);
    out.z = segment.a.z + (segment.b.z - segment.a.z) * t;
    return out;
}

// The polygon's area less that of the collision shapes standing wholly inside it. In an area of
// 400, a shape of 50 inside and one of 30 across the border leave 350. Without a collision manager
// the full area is returned.
f32 vplzRoadmapZone::ComputeUsableArea(const oxVector<P2f>& polygon)
{
    if (polygon.size() < 3)
        return 0.0f;
    f32 area = mmPolygonFunc::GetArea(polygon);
    sclCollisionManager* grid = sclCollisionManager::s_FindInstance();
    if (!grid)
        return area;
    ssfPolygon shape;
    shape.SetPoints(polygon);
    const sclBox2D box = sclBox2D::s_Around(polygon.data(), (u32)polygon.size(), 0.0f);
    std::vector<sclCollisionShape*> found;
    // The box query is only a coarse filter: it can return shapes that lie in the box but outside
    // the polygon, which the point test below sorts out.
    grid->GetShapesInRect(box, found);
    oxVector<P2f> points;
    for (const sclCollisionShape* candidate : found)
    {
        if (!candidate)
            continue;
        RzShapePoints(*candidate, points);
        // Without points the test below would pass by default, so such shapes are skipped.
        if (points.empty())
            continue;
        bool inside = true;
        for (const P2f& point : points)
            inside = inside && shape.Contains(point);
        if (inside)
            area -= mmPolygonFunc::GetArea(points);
    }
    // Shapes that overlap each other are each deducted in full, so the sum can exceed the
    // polygon's area. The result is kept from going below zero.
    return std::max(area, 0.0f);
}
