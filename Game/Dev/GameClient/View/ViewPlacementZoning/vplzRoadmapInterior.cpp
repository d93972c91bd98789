/*
 * Lays out the inside of a block bounded by roads: it insets the boundary into rings, tries a loop
 * of internal roads with a smaller block nested inside, and otherwise falls back to one zone
 * surface. Both build methods turn the bounding roads into distance records and hand over to
 * Compute, which runs the steps and undoes them on failure. The divider's filter and side mode
 * steer ring building, so they are set before a ring is built. An accepted loop makes a child
 * interior that repeats the process, down to a depth limit.
 */
#include "vplzRoadmapInterior.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "mmGeom2D.h"
#include "oxLog.h"
#include "ssfPolygon.h"
#include "ssfSOExpandMesh.h"
#include "ssfSurfaceManager.h"
#include "vplzRoadDistanceRing.h"
#include "vplzRoadmapElement.h"
#include "vplzRoadmapZoneParams.h"
#include "vplzRoadsFilter.h"
#include "vplzZoningFactory.h"
#include "stCoTransportLine.h"
#include "vplzCoZone.h"
#include "vplzZoneTool.h"
#include "vplzZoningManager.h"
#include "vplzPlacementSurface.h"
#include "vplzEntitySelector.h"
#include "vplzOutlineSegment.h"
#include "vplzPlacementDependency.h"

namespace
{
constexpr const char* kInteriorModule = "ViewPlacement";

// Reads the distance record stamped on a mesh edge. The kind is checked before the downcast
// because edges can carry other elements, such as the roads BuildFromFace reads. A null edge, an
// unstamped edge or another kind gives null.
vplzRoadDistance* RecordOf(const ssfPlanarEdge* edge)
{
    const auto* element = edge ? static_cast<const vplzRoadmapElement*>(edge->m_pData) : nullptr;
    return element && element->IsKind(vplzEMeshUserDataType_ROAD_DISTANCE)
               ? const_cast<vplzRoadDistance*>(static_cast<const vplzRoadDistance*>(element))
               : nullptr;
}

// A factory given by the caller wins; otherwise the surface manager's is used, and with no manager
// the result is null.
ssfPlanarMeshFactory* InteriorMeshFactory(ssfPlanarMeshFactory* given)
{
    if (given)
        return given;
    ssfSurfaceManager* surfaces = ssfSurfaceManager::s_FindInstance();
    return surfaces ? surfaces->GetMeshFactory() : nullptr;
}

// The same choice for zoning elements. Null is a workable result: TakeElement and GiveElement then
// use the heap.
vplzZoningFactory* InteriorElementFactory(vplzZoningFactory* given)
{
    if (given)
        return given;
    vplzZoningManager* zoning = vplzZoningManager::s_FindInstance();
    return zoning ? zoning->GetZoningFactory() : nullptr;
}

// The inset gives every edge its own two ends, so each corner comes twice;
// the corner pass must see a corner's real neighbours to judge its angle.
void DropRepeatedPoints(oxVector<P2f>& loop)
{
    // The limit is squared, so points closer than 0.1 to the last kept one are dropped. Comparing
    // with the last kept point, not the last read one, keeps a chain of tiny steps from vanishing
    // whole: at x = 0, 0.06, 0.12 the second goes and the third stays.
    oxVector<P2f> kept;
    for (const P2f& p : loop)
        if (kept.empty() || kept.back().SquaredDistance(p) >= 0.01f)
            kept.push_back(p);
    // The loop is closed, so its tail is compared with its head as well; the size test leaves at
    // least one point.
    while (kept.size() > 1 && kept.back().SquaredDistance(kept.front()) < 0.01f)
        kept.pop_back();
    loop.swap(kept);
}

// Twice the signed area of a closed loop (positive counter-clockwise).
f32 ShoelaceSum(const oxVector<P2f>& loop)
{
    // The unit square (0,0), (1,0), (1,1), (0,1) gives 0 + 1 + 1 + 0 = 2, and -2 when walked the
    // other way. InsetLoop relies on that sign.
    f32 sum = 0.0f;
    const size_t n = loop.size();
    for (size_t k = 0; k < n; ++k)
    {
        const P2f& a = loop[k];
        const P2f& b = loop[(k + 1) % n];
        sum += a.x * b.y - a.y * b.x;
    }
    return sum;
}
} // namespace

// --- the divider

void vplzRoadDistanceDivider::CollectCandidates(oxVector<vplzCornerRay>& candidates)
{
    // Builds one cut line for each edge whose road has a positive offset. Edges lacking an end, a
    // record or a road give no line.
    for (ssfPlanarEdge* edge : GetEdges())
    {
        ssfPlanarVertex* v0 = edge ? edge->GetVertex(0, m_pFace) : nullptr;
        ssfPlanarVertex* v1 = edge ? edge->GetVertex(1, m_pFace) : nullptr;
        vplzRoadDistance* record = RecordOf(edge);
        if (!v0 || !v1 || !record || !record->GetRoad())
            continue;
        const f32 d = m_pInterior ? m_pInterior->GetRoadDistance(m_eType, m_iSideMode, record) : 0.0f;
        // Written as a negated greater-than so that a NaN distance is skipped along with zero and
        // negative ones.
        if (!(d > 1e-6f))
            continue;
        P2f s0 = record->GetRoad()->GetStart();
        P2f s1 = record->GetRoad()->GetEnd();
        // The road may be stored against the walking direction of the face. Turning it to match
        // the edge keeps the normal below on the same side all round the loop.
        if ((s1 - s0).Dot(v1->m_Pos - v0->m_Pos) < 0.0f)
            std::swap(s0, s1);
        // The normal points to the right of the direction, which is inward on a clockwise loop. A
        // road from (0,0) to (10,0) with d = 3 gives the normal (0,-1) and a line along y = -3.
        P2f n(s1.y - s0.y, -(s1.x - s0.x));
        n.Normalize();
        vplzCornerRay line;
        line.m_iLimitType = vplzEMeshLineType_LINE;
        line.m_Start = s0 + n * d;
        line.m_End = s1 + n * d;
        line.m_pData = record;
        candidates.push_back(line);
    }
}

bool vplzRoadDistanceDivider::ApplyFilter()
{
    // Without a filter the edges stay as they are and count as accepted.
    return m_pRoadsFilter ? m_pRoadsFilter->Apply(GetEdges(), m_pMesh, nullptr) : true;
}

// --- the interior

vplzRoadmapInterior::vplzRoadmapInterior(vplzZoningFactory* factory, ssfPlanarMeshFactory* meshFactory)
    : m_pFactory(InteriorElementFactory(factory))
    , m_Mesh(InteriorMeshFactory(meshFactory))
{}

vplzRoadmapInterior::~vplzRoadmapInterior()
{
    Clear();
    delete m_pChild;
}

// Pairs with GiveElement: both test m_pFactory, so an element returns to where it came from as
// long as that pointer does not change during its lifetime. Without a factory an unhandled kind
// gives null, which callers check for.
vplzRoadmapElement* vplzRoadmapInterior::TakeElement(s32 kind)
{
    if (m_pFactory)
        return m_pFactory->CreateElement(kind);
    switch (kind)
    {
    case vplzEMeshUserDataType_ROAD_DISTANCE:
        return new vplzRoadDistance();
    case vplzEMeshUserDataType_ROADMAP_ZONE:
        return new vplzZoneSurface();
    case vplzEMeshUserDataType_ROADMAP_ROAD:
        return new vplzRoad();
    case vplzEMeshUserDataType_TRAVERSAL_ROAD:
        return new vplzTraversalRoad();
    default:
        return nullptr;
    }
}

void vplzRoadmapInterior::GiveElement(vplzRoadmapElement* element)
{
    if (!element)
        return;
    if (m_pFactory)
        m_pFactory->ReleaseElement(element);
    // Without a factory the element came from the heap.
    else
        delete element;
}

// Null params leave the members as they were.
void vplzRoadmapInterior::ReadParameters(const vplzRoadmapZoneParams* params)
{
    if (!params)
        return;
    const vplzPsBuildingMap& buildings = params->GetBuildingMapSettings();
    m_fBuildingDepth = buildings.GetMaxY();
    m_fBuildingWidth = buildings.GetMaxX();
    m_fRoadmapDepth = params->GetRoadmapDepth();
    // With a building width of 15 this is 10, the length by which GetRoadDistance prolongs a road
    // at each end; the traversal spacing below becomes 75.
    m_fRoadExtension = (m_fBuildingWidth + 5.0f) * 0.5f;
    m_fRoadWidth = params->GetInternRoadDimension();
    m_fRoadWidthCopy = m_fRoadWidth;
    m_fTraversalSpacing = m_fBuildingWidth * 5.0f;
    // Emptied first because each Compute reads the parameters again and would otherwise append two
    // more passes. TryInternalRoads treats index 0 as the strict pass and index 1 as the lenient
    // one.
    m_vvFilterPasses.clear();
    for (u32 pass = 0; pass < 2; ++pass)
    {
        oxVector<u32> types;
        for (vplzERoadsFilterType type : params->GetRoadsFilter(pass))
            types.push_back((u32)type);
        m_vvFilterPasses.push_back(types);
    }
    m_pRoadPrototype = params->GetInternRoad();
}

// Turns a mesh face into an outline of roads. Successive edges carrying the same road are merged
// into one entry, so points[i] is where roads[i] begins along the face. BuildFromRoads needs the
// two lists to match by index.
bool vplzRoadmapInterior::BuildFromFace(const vplzRoadmapZoneParams* params, ssfPlanarFace* face, ssfPlanarMesh* mesh,
                                        u32 depth, f32 tolerance, ssfPlanarMeshListener* chained)
{
    if (!face || !mesh)
        return false;
    ssfMeshFaceWalk walk;
    if (!walk.WalkFace(mesh, face) || walk.GetEdges().empty())
        return false;
    oxVector<P2f> points;
    oxVector<vplzRoad*> roads;
    const vplzRoadmapElement* previous = nullptr;
    for (ssfPlanarEdge* edge : walk.GetEdges())
    {
        const auto* element = static_cast<const vplzRoadmapElement*>(edge->m_pData);
        // Only the edge just before is compared. For edges carrying A, A, B, B, C the outline gets
        // three points, at the starts of edges 0, 2 and 4.
        if (element && element != previous && element->IsKind(vplzEMeshUserDataType_ROADMAP_ROAD))
        {
            if (ssfPlanarVertex* start = edge->GetVertex(0, face))
            {
                points.push_back(start->m_Pos);
                roads.push_back(const_cast<vplzRoad*>(static_cast<const vplzRoad*>(element)));
            }
        }
        // Updated for edges without a road as well, so a road that resumes after a gap starts a
        // new entry.
        previous = element;
    }
    m_Visitor.SetNext(chained);
    return BuildFromRoads(params, points, tolerance, roads, depth);
}

bool vplzRoadmapInterior::BuildFromRoads(const vplzRoadmapZoneParams* params, const oxVector<P2f>& points,
                                         f32 tolerance, const oxVector<vplzRoad*>& roads, u32 depth)
{
    m_vEdgeTable.clear();
    for (vplzRoad* road : roads)
    {
        auto* record = static_cast<vplzRoadDistance*>(TakeElement(vplzEMeshUserDataType_ROAD_DISTANCE));
        if (record)
            record->SetRoad(road);
        // A record that could not be made is still stored as null, because both lists are read by
        // index: the table by edge number, the other by point number when BuildRing makes the
        // backbone.
        m_vRoadDistances.push_back(record);
        m_vEdgeTable.push_back(record);
    }
    // The n-th edge the mesh adds runs from outline point n - 1 to the next.
    m_Visitor.Init(false, nullptr, &m_vEdgeTable, nullptr);
    return Compute(params, points, tolerance, depth, &m_Visitor);
}

// Builds the layout of one block and reports whether a zone surface got a placement. When that
// fails, roads, surfaces and child have been given back, so the caller can try another layout.
// Past the depth limit it returns before changing anything.
bool vplzRoadmapInterior::Compute(const vplzRoadmapZoneParams* params, const oxVector<P2f>& points, f32 tolerance,
                                  u32 depth, ssfPlanarMeshListener* visitor)
{
    if (depth > s_uMaxDepth)
    {
        OX_ASSERT_TEXT(false, kInteriorModule, "false",
                       "Interior polygons seems to be corrupted. Recursivity won't stop.");
        return false;
    }
    ReadParameters(params);
    m_uDepth = depth;
    // The divider asks the interior for its offsets, so the link must stand before the first inset
    // ring is built.
    m_Divider.m_pInterior = this;

    BuildRing(points, tolerance, vplzERoadDistanceType_EXTERN_OUTLINE, visitor);
    BuildRing(points, tolerance, vplzERoadDistanceType_EXTERN_BACKBONE, visitor);

    m_vOutline3D.clear();
    m_vOutline2D.clear();
    if (const vplzRoadDistanceRing* backbone = m_apRings[vplzERoadDistanceType_EXTERN_BACKBONE])
    {
        backbone->Emit3D(m_vOutline3D, nullptr, false, false, false);
        SimplifyOutline3D(m_vOutline3D, 0.1f, true);
        for (const P3f& p : m_vOutline3D)
            m_vOutline2D.push_back(P2f(p.x, p.y));
    }

    bool anyValid = false;
    if (TryInternalRoads(params, points, tolerance, depth, visitor, anyValid))
    {
        AddMainZoneSurface();
        PlaceTraversalSlots();
    }
    else if (const vplzRoadDistanceRing* outline = m_apRings[vplzERoadDistanceType_EXTERN_OUTLINE])
    {
        // TryInternalRoads may leave a failed child behind. It must go before the undivided block
        // is announced, since the test further down takes a child to mean an internal-road layout.
        RetireRoads();
        DeleteChild();
        if (auto* surface = static_cast<vplzZoneSurface*>(TakeElement(vplzEMeshUserDataType_ROADMAP_ZONE)))
        {
            surface->SetOutlines(outline->GetPoints(), m_vOutline2D);
            m_vZoneSurfaces.push_back(surface);
        }
    }

    // An internal-road layout stays only with traversal slots and a zone
    // surface the zone took; else the block is tried whole.
    bool result = (!m_pChild || !m_vTraversalSlots.empty()) && AnnounceZoneSurfaces();
    // With a child but no slots the short-circuit above skipped the announcement, so the surfaces
    // are announced here for the first time. If there were slots, the same surfaces are announced
    // again, now with the internal roads gone.
    if (!result && m_pChild)
    {
        m_vTraversalSlots.clear();
        RetireRoads();
        DeleteChild();
        result = AnnounceZoneSurfaces();
    }
    if (!result)
    {
        RetireRoads();
        ReleaseZoneSurfaces();
        DeleteChild();
        return false;
    }
    AddPlacementDependencies();
    return true;
}

// Registers which zone roads belong together: traversal roads as a one-of group, internal roads as
// an all group. It runs last in Compute, once the layout is settled, and takes the roads held at
// that moment, leaving out those without a zone road.
void vplzRoadmapInterior::AddPlacementDependencies()
{
    vplzCoZone* zone = m_pOwner ? m_pOwner->GetComponent() : nullptr;
    if (!zone)
        return;
    auto addGroup = [zone](const oxVector<vplzRoad*>& roads, vplzEPlacementDependencyType type) {
        vplzPlacementDependency dependency;
        dependency.SetOperator(type);
        for (vplzRoad* road : roads)
            if (vplzPlacementRoad* zoneRoad = road ? road->GetZoneRoad() : nullptr)
                dependency.Add(vplzPlacementDependencyItem(zoneRoad));
        zone->AddDependency(dependency);
    };
    if (!m_vTraversalRoads.empty())
        addGroup(m_vTraversalRoads, vplzEPlacementDependencyType_ONEOF);
    if (!m_vInternRoads.empty())
        addGroup(m_vInternRoads, vplzEPlacementDependencyType_ALL);
}

// Hands over the entities of this interior's placed surfaces; the child's surfaces are not
// visited.
void vplzRoadmapInterior::AttachSelector(vplzEntitySelector* selector) const
{
    if (!selector)
        return;
    for (const vplzZoneSurface* surface : m_vZoneSurfaces)
        if (const vplzCoZone* zone = surface ? surface->GetPlacement() : nullptr)
            if (ceEntity* entity = zone->GetEntity())
                selector->AddZoneEntity(entity);
}

// Lays a road across the strip between a ring road and the road facing it. The line through start
// is followed backwards to meet road and forwards to meet the far one. True means
// m_vTraversalRoads now holds the new road; false leaves that list unchanged.
bool vplzRoadmapInterior::AddTraversalRoad(const P2f& start, const P2f& direction, vplzRoad* road, vplzRoad* facing)
{
    P2f from;
    if (!road || !road->IntersectLine(start, P2f(-direction.x, -direction.y), from, false))
        return false;
    // The plot the traversal road runs beside may lie on either side of the
    // block (its normal then points away from the facing road): the facing
    // road is met along the whole line, so that the road crosses this block
    // only and never runs on over the zone to the far side.
    P2f to;
    // Whichever search succeeds writes the meeting point. If neither finds a road, end is null and
    // the test below returns before that point is used, so the null test must stay first there.
    vplzRoad* end = facing && facing->IntersectLine(start, direction, to, false) ? facing : nullptr;
    if (!end)
    {
        vplzRoadDistance* nearest = FindNearestCrossingRoad(start, direction, &to);
        end = nearest ? nearest->GetRoad() : nullptr;
    }
    // Meeting the ring road where a road of the block inside ends, the two cross it at one point.
    if (m_pChild)
        for (const vplzRoad* inner : m_pChild->GetTraversalRoads())
            if (inner && (inner->GetEnd() - from).Length() < s_fCoincident)
            {
                // Taking the inner road's end exactly joins both roads in one point instead of
                // leaving a sliver between them. The room tests below then work on the moved
                // point.
                from = inner->GetEnd();
                break;
            }
    // The road's two junctions need room between them, as two on a ring road do, and so do
    // its junctions and those of this interior's traversal roads on the same road.
    const f32 reach = s_fJunctionReach * m_fRoadWidth;
    if (!end || (to - from).Length() < reach || !LeavesRoomForJunction(road, from, true) ||
        !LeavesRoomForJunction(end, to, false))
        return false;
    for (const vplzRoad* kept : m_vTraversalRoads)
    {
        if (!kept || !kept->IsKind(vplzEMeshUserDataType_TRAVERSAL_ROAD))
            continue;
        const auto* other = static_cast<const vplzTraversalRoad*>(kept);
        // Only junctions on the same road compete. With a reach of 12, a kept junction at 40 rules
        // out a new one at 50 but not one at 52.
        if ((other->GetStartRoad() == road && (other->GetStart() - from).Length() < reach) ||
            (other->GetEndRoad() == end && (other->GetEnd() - to).Length() < reach))
            return false;
    }
    auto* traversal = static_cast<vplzTraversalRoad*>(TakeElement(vplzEMeshUserDataType_TRAVERSAL_ROAD));
    if (!traversal)
        return false;
    traversal->SetAdding(from, to, m_pRoadPrototype);
    traversal->SetStateFlag1(true);
    traversal->SetStateFlag2(true);
    traversal->SetValue(0.0f);
    traversal->SetRoads(road, end);
    // The callback decides: the road stays only if it comes back with a zone road in a valid
    // state. Without a callback it is handed back.
    if (m_RoadCreated)
    {
        m_RoadCreated(traversal);
        if (vplzPlacementRoad* zoneRoad = traversal->GetZoneRoad())
        {
            if (zoneRoad->GetState().IsValid())
            {
                m_vTraversalRoads.push_back(traversal);
                return true;
            }
            // The zone made a zone road for it: it hears that the road goes.
            Announce(traversal, true);
        }
    }
    GiveElement(traversal);
    return false;
}

// Leaves both lists untouched while no internal outline exists.
void vplzRoadmapInterior::GetInnerRing(oxVector<P3f>& points, oxVector<vplzRoad*>& roads) const
{
    if (const vplzRoadDistanceRing* ring = m_apRings[vplzERoadDistanceType_INTERN_OUTLINE])
        ring->Emit3D(points, &roads, true, true, true);
}

void vplzRoadmapInterior::GetOuterRing(oxVector<P3f>& points, oxVector<vplzRoad*>& roads) const
{
    if (const vplzRoadDistanceRing* ring = m_apRings[vplzERoadDistanceType_EXTERN_OUTLINE])
        ring->Emit3D(points, &roads, true, false, true);
}

// Turns the outer ring, and the inner one when there is a child, into closed chains of segments
// added to the list. A missing ring gives no points and so no segments.
void vplzRoadmapInteriorBase::CollectOutlineSegments(oxVector<vplzOutlineSegment>& segments) const
{
    oxVector<P3f> points;
    oxVector<vplzRoad*> roads;
    auto append = [&]() {
        const size_t n = points.size();
        // The last segment closes the loop: four points give 0-1, 1-2, 2-3 and 3-0. A point beyond
        // the road list gets a null road.
        for (size_t i = 0; i < n; ++i)
            segments.push_back(
                vplzOutlineSegment(points[i], points[(i + 1) % n], 1, i < roads.size() ? roads[i] : nullptr));
    };
    GetOuterRing(points, roads);
    append();
    if (GetChild())
    {
        // Emptied so that the outer ring's points cannot run on into the inner chain.
        points.clear();
        roads.clear();
        GetInnerRing(points, roads);
        append();
    }
}

// Offers the surfaces through the callback and tells whether at least one has a placement
// afterwards. Compute may call this twice for the same surfaces, so a callback can meet a surface
// it has already seen.
bool vplzRoadmapInterior::AnnounceZoneSurfaces()
{
    bool result = false;
    for (vplzZoneSurface* surface : m_vZoneSurfaces)
    {
        if (m_ZoneSurfaceCreated)
        {
            // The source is set before the callback so that the receiver can already use it. Only
            // the outermost interior, at depth 0, is flagged as having one.
            surface->GetDesc().SetOutlineSource(this);
            surface->GetDesc().SetHasOutlineSource(m_uDepth == 0);
            m_ZoneSurfaceCreated(surface);
        }
        if (surface->GetPlacement())
            result = true;
    }
    return result;
}

// Taking the slot by reference resets the pointer in place, so a repeated call finds null and does
// nothing.
void vplzRoadmapInterior::DestroyRing(vplzERoadDistanceType type)
{
    if (vplzRoadDistanceRing*& ring = m_apRings[type])
    {
        ring->Clear();
        delete ring;
        ring = nullptr;
    }
}

// Rebuilds one ring from scratch. The old ring is destroyed before the new one is tried, so after
// a failed build the slot is null, and readers must test it unless they know the build succeeded.
bool vplzRoadmapInterior::BuildRing(const oxVector<P2f>& points, f32 tolerance, vplzERoadDistanceType type,
                                    ssfPlanarMeshListener* visitor)
{
    if (type >= vplzERoadDistanceType_COUNT)
        return false;
    DestroyRing(type);
    if (type == vplzERoadDistanceType_EXTERN_BACKBONE)
    {
        // The backbone needs no mesh: it is the outline itself, point i paired with record i, and
        // a point past the last record gets null.
        auto* ring = new vplzRoadDistanceRing();
        for (size_t i = 0; i < points.size(); ++i)
            ring->Append(points[i], i < m_vRoadDistances.size() ? m_vRoadDistances[i] : nullptr);
        m_apRings[type] = ring;
        return true;
    }
    m_Divider.m_eType = type;
    bool ok = false;
    // The mesh is scratch space shared by the ring builds. It can be emptied again at the end
    // because a ring is filled with points and records, not with mesh edges.
    m_Mesh.Clear();
    // Every build stamps the records from the first edge again.
    if (visitor == &m_Visitor)
        m_Visitor.Init(false, nullptr, &m_vEdgeTable, nullptr);
    if (points.size() >= 3 && m_Mesh.AddPolygonWithTolerance(points, tolerance * tolerance, visitor))
        ok = FinishRing(type);
    // The divider works on the mesh's face and edges, so it is ended before the mesh is cleared.
    m_Divider.End();
    m_Mesh.Clear();
    if (!ok)
        DestroyRing(type);
    return ok;
}

// Insets face 0 of the scratch mesh into a ring. Offsets are gathered after the filter has run and
// in step with the points: distances[i] belongs to the edge that starts at point i.
bool vplzRoadmapInterior::FinishRing(vplzERoadDistanceType type)
{
    ssfPlanarFace* face = m_Mesh.GetFace(0);
    if (!face || !m_Divider.Begin(m_Mesh, face))
        return false;
    m_Divider.ApplyFilter();
    const oxVector<ssfPlanarEdge*>& edges = m_Divider.GetEdges();
    if (edges.empty())
        return false;
    oxVector<P2f> polygonPoints;
    oxVector<f32> distances;
    f32 largest = 0.0f;
    for (ssfPlanarEdge* edge : edges)
    {
        ssfPlanarVertex* v = edge->GetVertex(0, face);
        if (!v)
            return false;
        const f32 d = GetRoadDistance(type, m_Divider.m_iSideMode, RecordOf(edge));
        polygonPoints.push_back(v->m_Pos);
        distances.push_back(d);
        largest = std::max(largest, d);
    }
    // An inset by nothing would only give back the outline, so a ring in which no edge has an
    // offset counts as failed.
    if (largest < 1e-6f)
        return false;

    // A convex ring may instead be cut along the offset road lines, when the
    // zoning manager's debug switch asks for it.
    bool convex = true;
    const size_t count = polygonPoints.size();
    for (size_t i = 0; i < count && convex; ++i)
    {
        const P2f& prev = polygonPoints[(i + count - 1) % count];
        const P2f& cur = polygonPoints[i];
        const P2f& next = polygonPoints[(i + 1) % count];
        // On a clockwise outline a negative cross product marks an inward corner. A value such as
        // -0.4 passes as nearly straight, while -40 makes the ring non-convex and sends it to
        // InsetLoop.
        const f32 c = mmGeom2D::Cross(prev - cur, next - cur);
        convex = !(c < 0.0f && std::fabs(c) > 1.0f);
    }
    if (convex && UseConvexClipping())
        return FinishConvexRing(type);

    oxVector<P2f> best;
    if (!InsetLoop(polygonPoints, distances, best))
        return false;
    auto* ring = new vplzRoadDistanceRing();
    const size_t n = best.size();
    for (size_t k = 0; k < n; ++k)
    {
        // Insetting can drop or add corners, so edge numbers no longer match the records. The road
        // of each new edge is looked up from its middle along the left normal, which is outward on
        // a clockwise loop: the edge from (0,10) to (10,10) looks along (0,10).
        const P2f& a = best[k];
        const P2f& b = best[(k + 1) % n];
        const P2f middle = (a + b) * 0.5f;
        const P2f normal(-(b.y - a.y), b.x - a.x);
        ring->Append(a, FindNearestCrossingRoad(middle, normal));
    }
    m_apRings[type] = ring;
    return true;
}

namespace
{
// The interior's divider seen by the mesh's cut along lines: every offset
// line is taken as an unbounded line.
class vplzRoadDistanceCutter : public ssfPlanarCutter
{
public:
    explicit vplzRoadDistanceCutter(vplzRoadDistanceDivider& divider) : m_Divider(divider) {}
    bool AcceptFace(ssfPlanarMesh& mesh, ssfPlanarFace* face) override { return m_Divider.Begin(mesh, face); }
    void FillLines(oxVector<ssfPlanarRay*>& lines) override
    {
        // The lines are collected completely before their addresses are taken, as a growing vector
        // would move them. They sit in a member so that the pointers outlive this call.
        m_vLines.clear();
        m_Divider.CollectCandidates(m_vLines);
        for (vplzCornerRay& line : m_vLines)
            lines.push_back(&line);
    }
    void Finish() override { m_Divider.End(); }

private:
    // Borrowed from the interior; the cutter itself lives only as long as one FinishConvexRing
    // call.
    vplzRoadDistanceDivider& m_Divider;
    oxVector<vplzCornerRay> m_vLines;
};
} // namespace

bool vplzRoadmapInterior::UseConvexClipping()
{
    const vplzZoningManager* zoning = vplzZoningManager::s_FindInstance();
    return zoning && zoning->IsUseConvexClipping();
}

// Cuts the mesh along the offset lines instead of computing an inset. The face is fetched and
// walked afresh after the cut, since the edges gathered earlier describe the outline before it.
bool vplzRoadmapInterior::FinishConvexRing(vplzERoadDistanceType type)
{
    vplzRoadDistanceCutter cutter(m_Divider);
    if (!m_Mesh.CutAllFaces(cutter, nullptr))
        return false;
    ssfMeshFaceWalk walk;
    ssfPlanarFace* face = m_Mesh.GetFace(0);
    if (!face || !walk.WalkFace(&m_Mesh, face) || walk.GetEdges().empty())
        return false;
    auto* ring = new vplzRoadDistanceRing();
    for (ssfPlanarEdge* edge : walk.GetEdges())
    {
        vplzRoadDistance* record = RecordOf(edge);
        const ssfPlanarVertex* start = edge->GetVertex(0, face);
        // The road comes from the edge's own record here, so no search across the block is needed.
        // Edges without a record are left out of the ring.
        if (record && start)
            ring->Append(start->m_Pos, record);
    }
    m_apRings[type] = ring;
    return true;
}

// Insets the outline by one distance per edge and keeps the best loop. An inset may fall apart
// into several loops: those that leave the outline or cross themselves are dropped, and of the
// rest the one with the most negative sum wins, which is the largest clockwise one.
bool vplzRoadmapInterior::InsetLoop(const oxVector<P2f>& outline, const oxVector<f32>& distances, oxVector<P2f>& out)
{
    out.clear();
    ssfPolygon polygon;
    polygon.SetPoints(outline);
    oxVector<P2f> inset;
    oxVector<u32> starts;
    polygon.OffsetByEdge(distances, inset, starts);
    f32 bestSum = FLT_MAX;
    for (size_t l = 0; l < starts.size(); ++l)
    {
        const size_t from = starts[l];
        // Each entry of starts is the first index of a loop: with starts 0 and 5 and nine points,
        // the loops are 0 to 4 and 5 to 8.
        const size_t to = l + 1 < starts.size() ? starts[l + 1] : inset.size();
        if (from >= to || to > inset.size())
            continue;
        oxVector<P2f> loop(inset.begin() + (s64)from, inset.begin() + (s64)to);
        DropRepeatedPoints(loop);
        vplzRoadDistanceRing::CornerPass(loop, s_fCornerRadius, s_fCornerAngle);
        // CornerPass can change the points, so containment and self-crossing are tested on its
        // result. An empty loop fails too.
        bool inside = !loop.empty();
        for (const P2f& p : loop)
            inside = inside && polygon.Contains(p);
        ssfPolygon candidate;
        candidate.SetPoints(loop);
        if (!inside || candidate.IsSelfIntersecting())
            continue;
        const f32 sum = ShoelaceSum(loop);
        // Sums of -200, -50 and 30 pick the first loop. If only the 30 were left, it would be
        // taken here and refused after the loop.
        if (sum < bestSum)
        {
            bestSum = sum;
            out.swap(loop);
        }
    }
    // Only a clockwise loop faces the roads from inside.
    if (out.empty() || bestSum > 0.0f)
    {
        out.clear();
        return false;
    }
    return true;
}

// Tells how far a ring lies from a road; without a record that is one road width. The depth passed
// to the record depends on the road: with state flag 1, which the roads laid here carry, it is two
// building depths in side mode 0 and one otherwise. With a building depth of 20 that is 40 or 20.
// Other roads use the roadmap depth.
f32 vplzRoadmapInterior::GetRoadDistance(vplzERoadDistanceType type, s32 sideMode, const vplzRoadDistance* record) const
{
    if (!record)
        return m_fRoadWidth;
    const vplzRoad* road = record->GetRoad();
    const f32 depth =
        road && road->GetStateFlag1() ? (sideMode != 0 ? m_fBuildingDepth : 2.0f * m_fBuildingDepth) : m_fRoadmapDepth;
    f32 c = record->GetRoadDistance(type, depth, m_fRoadWidth);
    // Another network line near the road, the road prolonged at both ends,
    // takes the distance to it: twice the distance, at most that line's.
    const stCoTransportLine* line = road ? road->GetNetworkRoad() : nullptr;
    // An offset of zero stays zero, and the external outline is exempt from this adjustment.
    if (c > 1e-6f && line && type != vplzERoadDistanceType_EXTERN_OUTLINE)
    {
        P2f u = road->GetEnd() - road->GetStart();
        u.Normalize();
        const P2f a = road->GetStart() - u * m_fRoadExtension;
        const P2f b = road->GetEnd() + u * m_fRoadExtension;
        const f32 k = line->IsStraightLine() ? 1.0f : 2.0f;
        f32 q = 0.0f;
        if (line->FindLinesNearSegment(a, b, k + c, q))
        {
            // With c = 10 the doubled value is 20, so q = 10.5 gives 10.5 and a q above 20 would
            // give 20. A q below c brings the ring closer to the road than the record asked for.
            c = 2.0f * c;
            if (c > q)
                c = q;
        }
    }
    return c;
}

// Among the bounding roads met by the line, picks the one whose middle is nearest to the point,
// not the one met first. A road with its middle 30 away beats one met sooner whose middle is 50
// away. Equal distances keep the earlier record, and hit is written only when a road is found.
vplzRoadDistance* vplzRoadmapInterior::FindNearestCrossingRoad(const P2f& point, const P2f& direction, P2f* hit) const
{
    vplzRoadDistance* best = nullptr;
    f32 bestD = FLT_MAX;
    for (vplzRoadDistance* record : m_vRoadDistances)
    {
        vplzRoad* road = record ? record->GetRoad() : nullptr;
        P2f at;
        if (!road || !road->IntersectLine(point, direction, at, true))
            continue;
        const P2f middle = (road->GetStart() + road->GetEnd()) * 0.5f;
        const f32 dd = middle.SquaredDistance(point);
        if (dd < bestD)
        {
            best = record;
            bestD = dd;
            if (hit)
                *hit = at;
        }
    }
    return best;
}

// Sort order for PlaceTraversalSlots: long roads before medium before short, and by index within a
// band, which gives std::sort the strict order it needs. With limits 12 and 36 the lengths 10, 20,
// 40, 25 come out as indices 2, 1, 3, 0.
bool vplzRoadmapInterior::CompareByDistanceBand(const f32* values, u32 i, u32 j, f32 low, f32 high)
{
    if (!values)
        return i < j;
    auto band = [low, high](f32 v) { return v < low ? 0 : (v < high ? 1 : 2); };
    const int bi = band(values[i]);
    const int bj = band(values[j]);
    return bi != bj ? bi > bj : i < j;
}

void vplzRoadmapInterior::ReleaseZoneSurfaces()
{
    for (vplzZoneSurface* surface : m_vZoneSurfaces)
        GiveElement(surface);
    m_vZoneSurfaces.clear();
}

void vplzRoadmapInterior::Clear()
{
    // Rings go first because they point at the records given back next.
    for (u32 type = 0; type < vplzERoadDistanceType_COUNT; ++type)
        DestroyRing((vplzERoadDistanceType)type);
    for (vplzRoadDistance* record : m_vRoadDistances)
        GiveElement(record);
    // Must be emptied before the DestroyRoads calls, which walk this list and would otherwise read
    // records already given back.
    m_vRoadDistances.clear();
    m_vEdgeTable.clear();
    DestroyRoads(m_vRingRoads, false);
    DestroyRoads(m_vTraversalRoads, false);
    ReleaseZoneSurfaces();
    m_vTraversalSlots.clear();
    m_Mesh.Clear();
}

// Full teardown that announces no removals, unlike DeleteChild. The internal roads are given back
// here because Clear leaves them alone. The child goes before this level's ring roads, since its
// records refer to them as its bounding roads.
void vplzRoadmapInterior::Release()
{
    DropCallbacks();
    DestroyRoads(m_vInternRoads, false);
    if (m_pChild)
    {
        m_pChild->Release();
        delete m_pChild;
        m_pChild = nullptr;
    }
    Clear();
}

// --- internal roads and traversal slots

vplzRoadsFilter* vplzRoadmapInterior::FindRoadsFilter(u32 type) const
{
    // A filter list on the interior replaces the manager's set altogether: a type missing from it
    // gives null, with no second look at the manager.
    if (!m_vpFilters.empty())
    {
        for (vplzRoadsFilter* filter : m_vpFilters)
            if (filter && (u32)filter->GetType() == type)
                return filter;
        return nullptr;
    }
    const vplzZoningManager* zoning = vplzZoningManager::s_FindInstance();
    return zoning && type < vplzERoadsFilterType_COUNT ? zoning->FindRoadFilter((vplzERoadsFilterType)type) : nullptr;
}

vplzRoad* vplzRoadmapInterior::MakeRoad()
{
    return static_cast<vplzRoad*>(TakeElement(vplzEMeshUserDataType_ROADMAP_ROAD));
}

// One callback serves both adding and removing, so the removing mark is set before the call for
// the receiver to tell them apart.
void vplzRoadmapInterior::Announce(vplzRoad* road, bool removing)
{
    if (!road)
        return;
    if (removing)
        road->SetRemoving();
    if (m_RoadCreated)
        m_RoadCreated(road);
}

f32 vplzRoadmapInterior::GetRoadLength(const vplzRoad* road)
{
    if (!road)
        return 0.0f;
    // A road with fewer than two polyline points is measured straight. The polyline (0,0), (3,4),
    // (3,10) gives 5 + 6 = 11, where the straight line would be about 10.4.
    const oxVector<P2f>& line = const_cast<vplzRoad*>(road)->GetRoadPolyline();
    if (line.size() < 2)
        return (road->GetEnd() - road->GetStart()).Length();
    f32 length = 0.0f;
    for (size_t i = 0; i + 1 < line.size(); ++i)
        length += (line[i + 1] - line[i]).Length();
    return length;
}

// Goes through passes, filter types and two side modes, and stops at the first loop whose child
// block builds. Each try lays trial roads, lets the callback give them zone roads, reads their
// state, and then commits the roads or takes them back. True leaves the ring roads, internal roads
// and child set; after false a failed child may remain for Compute to delete.
bool vplzRoadmapInterior::TryInternalRoads(const vplzRoadmapZoneParams* params, const oxVector<P2f>& points,
                                           f32 tolerance, u32 /*depth*/, ssfPlanarMeshListener* visitor, bool& anyValid)
{
    anyValid = false;
    // Loops that were kept and whose child block failed. The child depends on
    // nothing but the loop, so laying the same loop again (another side mode
    // that insets alike, the same filter again in this or a later pass) would
    // fail the same way after announcing a second set of roads on top of the
    // first.
    oxVector<oxVector<P2f>> failedLoops;
    auto sameLoop = [](const oxVector<P2f>& a, const oxVector<P2f>& b) {
        if (a.size() != b.size())
            return false;
        // Points are compared in order, so the same loop begun at another corner counts as a
        // different one and is tried again.
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i].SquaredDistance(b[i]) >= 1e-6f)
                return false;
        return true;
    };
    for (size_t pass = 0; pass < m_vvFilterPasses.size(); ++pass)
    {
        for (u32 type : m_vvFilterPasses[pass])
        {
            for (s32 k = 0; k < 2; ++k)
            {
                vplzRoadsFilter* filter = FindRoadsFilter(type);
                if (!filter)
                    continue;
                // BuildRing sees the filter and side mode through the divider, while m_iSideMode
                // keeps the mode for PlaceTraversalSlots. The filter is reset on each way out so
                // that a later ring build does not pick it up.
                m_Divider.m_pRoadsFilter = filter;
                m_Divider.m_iSideMode = k;
                m_iSideMode = k;
                if (!BuildRing(points, tolerance, vplzERoadDistanceType_INTERN_ROAD_VALIDATED, visitor) ||
                    !BuildRing(points, tolerance, vplzERoadDistanceType_INTERN_OUTLINE, visitor))
                {
                    m_Divider.m_pRoadsFilter = nullptr;
                    continue;
                }
                const vplzRoadDistanceRing& ring = *m_apRings[vplzERoadDistanceType_INTERN_ROAD_VALIDATED];
                const oxVector<P2f>& e = ring.GetPoints();
                const u32 n = ring.GetCount();
                if (std::any_of(failedLoops.begin(), failedLoops.end(),
                                [&](const oxVector<P2f>& loop) { return sameLoop(loop, e); }))
                {
                    m_Divider.m_pRoadsFilter = nullptr;
                    continue;
                }
                anyValid = false;
                bool allValid = n > 0;
                u32 s = 0;
                // Finds the edge where laying ring roads begins: the first one longer than 30,
                // else edge 0. With n = 4 and s = 2 the order is 2, 3, 0, 1, while ringRoads is
                // still filled by edge number.
                for (u32 v = 0; v < n; ++v)
                    if ((e[(v + 1) % n] - e[v]).Length() > 30.0f)
                    {
                        s = v;
                        break;
                    }
                oxVector<u32> map;
                oxVector<vplzRoadDistanceRing::Run> runs;
                // Runs group successive ring edges so that one internal road can cover several;
                // map gives each edge its run.
                ring.SplitRuns(vplzRoadDistanceRing::s_fRunCosTolerance, map, runs);
                oxVector<vplzRoad*> ringRoads(n, nullptr);
                oxVector<vplzRoad*> runRoads(runs.size(), nullptr);
                for (size_t r = 0; r < runs.size(); ++r)
                {
                    vplzRoad* road = MakeRoad();
                    if (!road)
                        continue;
                    const vplzRoadDistanceRing::Run& run = runs[r];
                    if (run.m_uFirst == run.m_uLast)
                        road->SetAdding(e[run.m_uFirst % n], e[(run.m_uLast + 1) % n], m_pRoadPrototype);
                    else
                    {
                        oxVector<P2f> line;
                        // Indices wrap, and the end point of the last edge is included: a run from
                        // 2 to 4 on a ring of five takes points 2, 3, 4, 0.
                        for (u32 q = run.m_uFirst; q <= run.m_uLast + 1; ++q)
                            line.push_back(e[q % n]);
                        road->SetFromPolyline(line, false, m_pRoadPrototype);
                        // Stored outright so that later readers such as GetRoadLength get exactly
                        // these points.
                        road->GetRoadPolyline() = line;
                    }
                    road->SetStateFlag1(true);
                    road->SetStateFlag2(true);
                    if (m_RoadCreated)
                    {
                        m_RoadCreated(road);
                        if (vplzPlacementRoad* zoneRoad = road->GetZoneRoad())
                        {
                            // This state is read as each road is made. The one read for allValid
                            // further down comes after the other trial roads have joined the
                            // owner.
                            anyValid = anyValid || zoneRoad->GetState().IsValid();
                            if (m_pOwner)
                                m_pOwner->AddSurface(zoneRoad);
                        }
                    }
                    runRoads[r] = road;
                }
                for (u32 c = 0; c < n; ++c)
                {
                    const u32 v = (s + c) % n;
                    const u32 w = (v + 1) % n;
                    vplzRoadDistance* z = ring.GetRecords()[v];
                    vplzRoad* d = map[v] < runRoads.size() ? runRoads[map[v]] : nullptr;
                    // An edge without an offset gets no ring road and is valid only if its record
                    // says it needs none. An edge with an offset takes the state of its run's zone
                    // road, when there is one.
                    bool valid = z && z->GetNoOffset();
                    vplzRoad* ringRoad = nullptr;
                    if (d && GetRoadDistance(vplzERoadDistanceType_INTERN_ROAD_VALIDATED, k, z) > 1e-6f)
                    {
                        ringRoad = MakeRoad();
                        if (ringRoad)
                        {
                            ringRoad->SetAdding(e[v], e[w], d->GetPrototype());
                            ringRoad->SetStateFlag1(true);
                            ringRoad->SetStateFlag2(true);
                            ringRoad->SetAlong(d);
                            if (z)
                                z->SetRingRoad(ringRoad);
                        }
                        if (vplzPlacementRoad* zoneRoad = d->GetZoneRoad())
                            valid = zoneRoad->GetState().IsValid();
                    }
                    allValid = allValid && valid;
                    // Null entries are stored too, because ring road v must stay matched with ring
                    // point v, both for the child's outline and for PlaceTraversalSlots.
                    ringRoads[v] = ringRoad;
                }
                // If one of four roads is invalid, pass 0 refuses the loop and pass 1 takes it. A
                // later pass would accept nothing.
                const bool accept = pass == 0 ? allValid : (pass == 1 ? anyValid : false);
                m_Divider.m_pRoadsFilter = nullptr;
                for (vplzRoad* road : runRoads)
                    if (road && road->GetZoneRoad() && m_pOwner && m_pOwner->RemoveSurface(road->GetZoneRoad()))
                        road->SetZoneRoad(nullptr); // the zone gave it back
                // A loop of three points or fewer cannot hold a block of its own.
                if (accept && n > 3)
                {
                    // The trial is over and the owner has been asked to give up its zone roads, so
                    // the roads are announced again, this time to stay.
                    for (vplzRoad* road : runRoads)
                        if (road)
                        {
                            road->MarkAdding();
                            road->SetStateFlag1(true);
                            road->SetStateFlag2(true);
                            Announce(road, false);
                        }
                    m_vRingRoads = ringRoads;
                    m_vInternRoads = runRoads;
                    DeleteChild();
                    // The child shares the owner, callbacks and filters, so its roads and surfaces
                    // reach the same zone. This loop is its outline and the ring roads are its
                    // bounding roads. The depth grows by one per level, which is what lets Compute
                    // stop the recursion.
                    m_pChild = new vplzRoadmapInterior(m_pFactory, m_Mesh.GetFactory());
                    m_pChild->m_pOwner = m_pOwner;
                    m_pChild->m_RoadCreated = m_RoadCreated;
                    m_pChild->m_ZoneSurfaceCreated = m_ZoneSurfaceCreated;
                    m_pChild->m_vpFilters = m_vpFilters;
                    const oxVector<P2f> loop = e;
                    if (m_pChild->BuildFromRoads(params, loop, 0.0f, m_vRingRoads, m_uDepth + 1))
                        return true;
                    failedLoops.push_back(loop);
                    // The roads of this loop were already announced, so removal is announced for
                    // all three lists before any road is destroyed.
                    for (oxVector<vplzRoad*>* list : {&m_vRingRoads, &m_vInternRoads, &m_vTraversalRoads})
                        for (vplzRoad* road : *list)
                            Announce(road, true);
                    DestroyRoads(m_vRingRoads, false);
                    DestroyRoads(m_vInternRoads, false);
                    DestroyRoads(m_vTraversalRoads, false);
                    continue;
                }
                for (oxVector<vplzRoad*>* list : {&ringRoads, &runRoads})
                    for (vplzRoad* road : *list)
                        Announce(road, true);
                // Zone roads still attached after the trial are released together with their
                // roads, whereas a failed child's clean-up above leaves them alone.
                DestroyRoads(ringRoads, true);
                DestroyRoads(runRoads, true);
                anyValid = false;
            }
        }
    }
    return false;
}

// Adds this level's own surface, next to those of the child. If one of the three rings is missing
// there is nothing to announce, and Compute ends up failing.
void vplzRoadmapInterior::AddMainZoneSurface()
{
    const vplzRoadDistanceRing* backbone = m_apRings[vplzERoadDistanceType_EXTERN_BACKBONE];
    const vplzRoadDistanceRing* outline = m_apRings[vplzERoadDistanceType_EXTERN_OUTLINE];
    if (!backbone || !outline || !m_apRings[vplzERoadDistanceType_INTERN_OUTLINE])
        return;
    oxVector<P2f> inner;
    backbone->Emit2D(inner, true, false, false);
    SimplifyOutline2D(inner, 0.1f, true);
    if (auto* surface = static_cast<vplzZoneSurface*>(TakeElement(vplzEMeshUserDataType_ROADMAP_ZONE)))
    {
        surface->SetOutlines(outline->GetPoints(), inner);
        m_vZoneSurfaces.push_back(surface);
    }
}

// Decides how many traversal roads the ring should get and where each may go. Total ring length
// divided by the spacing gives the number; roads are served from long to short with the remainder
// carried over, so short roads can earn a slot together.
void vplzRoadmapInterior::PlaceTraversalSlots()
{
    const vplzRoadDistanceRing* ring = m_apRings[vplzERoadDistanceType_INTERN_ROAD_VALIDATED];
    if (!ring)
        return;
    const u32 n = ring->GetCount();
    const oxVector<P2f>& e = ring->GetPoints();
    const f32 w = m_fRoadWidth;
    const f32 spacing = m_fTraversalSpacing;
    std::vector<f32> lengths(n, 0.0f);
    f32 total = 0.0f;
    for (u32 v = 0; v < n; ++v)
    {
        lengths[v] = v < m_vRingRoads.size() ? GetRoadLength(m_vRingRoads[v]) : 0.0f;
        total += lengths[v];
    }
    std::vector<u32> order(n);
    for (u32 v = 0; v < n; ++v)
        order[v] = v;
    const f32* values = lengths.data();
    std::sort(order.begin(), order.end(),
              [values, w](u32 i, u32 j) { return CompareByDistanceBand(values, i, j, 2.0f * w, 6.0f * w); });
    std::vector<u32> counts(n, 0u);
    // The quotient rounds down, and 0 is raised to 1, so a short ring still gets a slot. A spacing
    // of zero or less also means one.
    u32 m = spacing > 0.0f ? (u32)(total / spacing) : 1u;
    if (m == 0)
        m = 1;
    if (m == 1)
    {
        if (n > 0)
            counts[order[0]] = 1;
    }
    else
    {
        // With spacing 75 and lengths 100, 60, 40: 100 gives one slot and carries 25, 85 gives one
        // and carries 10, and 50 gives none.
        f32 carry = 0.0f;
        for (u32 v : order)
        {
            if (v >= m_vRingRoads.size() || !m_vRingRoads[v])
                continue;
            const f32 x = lengths[v] + carry;
            counts[v] = (u32)(x / spacing);
            carry = x - spacing * (f32)counts[v];
        }
    }
    for (u32 v = 0; v < n; ++v)
    {
        const u32 c = counts[v];
        vplzRoad* road = v < m_vRingRoads.size() ? m_vRingRoads[v] : nullptr;
        if (c == 0 || !road)
            continue;
        const P2f a = e[v];
        const P2f b = e[(v + 1) % n];
        P2f u = b - a;
        u.Normalize();
        const f32 length = GetRoadLength(road);
        // A road due for several slots is passed over whole when its length per slot is below one
        // building depth.
        if (!(c < 2 || length / (f32)c >= m_fBuildingDepth))
            continue;
        // The cuts divide the road into c + 1 equal parts. On a road of 90 with cuts at 30 and 60,
        // the slots span 0 to 60 and 30 to 90: neighbours overlap, and each slot has its own cut
        // in the middle.
        std::vector<P2f> cuts(c);
        for (u32 j = 0; j < c; ++j)
            cuts[j] = a + u * (length * (f32)(j + 1) / (f32)(c + 1));
        for (u32 j = 0; j < c; ++j)
        {
            const P2f from = j == 0 ? a : cuts[j - 1];
            const P2f to = j == c - 1 ? b : cuts[j + 1];
            // Looks to the left of the ring road, which is outward, for the bounding road across
            // the strip. With none there, no slot is made.
            vplzRoadDistance* facing = FindNearestCrossingRoad(cuts[j], P2f(-u.y, u.x));
            if (!facing)
                continue;
            const P2f d = to - from;
            const f32 l = d.Length();
            // Both ends are pulled in by w below, so a span of 2w or less would leave an empty or
            // reversed slot. With w = 6 a span of 60 becomes a slot of 48, moved 3 to the left.
            if (!(l > 2.0f * w))
                continue;
            const P2f along = d / l;
            const P2f left(-along.y, along.x);
            vplzTraversalSlot slot;
            slot.m_fRoadWidth = m_fRoadWidthCopy;
            slot.m_fStripDepth = GetRoadDistance(vplzERoadDistanceType_COUNT, m_iSideMode, facing);
            slot.m_pRingRoad = road;
            slot.m_pFacingRoad = facing->GetRoad();
            slot.m_Start = from + left * (w * 0.5f) + along * w;
            slot.m_End = to + left * (w * 0.5f) - along * w;
            m_vTraversalSlots.push_back(slot);
        }
    }
    SettleTraversalSlots();
}

namespace
{
// The road's start, its unit direction and its length; false for a road of no length.
bool RiRoadAxis(const vplzRoad& road, P2f& start, P2f& along, f32& length)
{
    // The outputs are written before the length is tested, so after false the direction is not a
    // unit vector and must not be used.
    start = road.GetStart();
    along = road.GetEnd() - start;
    length = along.Length();
    if (!(length > 0.0f))
        return false;
    along = along / length;
    return true;
}
} // namespace

// Tells whether a junction at the point keeps its distance from the road's ends and, for a ring
// road, from the ends of the child's traversal roads. A null road sets no limit; a road of no
// length has no room.
bool vplzRoadmapInterior::LeavesRoomForJunction(const vplzRoad* road, const P2f& at, bool ring) const
{
    if (!road)
        return true;
    const f32 w = m_fRoadWidth;
    P2f a, u;
    f32 length = 0.0f;
    if (!RiRoadAxis(*road, a, u, length))
        return false;
    // The position along the road; a point beyond either end gives a negative distance and fails.
    // With a corner reach of 12 on a road of 100, t = 10 fails and 12 to 88 passes.
    const f32 t = (at - a).Dot(u);
    if (std::min(t, length - t) < s_fCornerReach * w)
        return false;
    if (!ring || !m_pChild)
        return true;
    for (const vplzRoad* inner : m_pChild->GetTraversalRoads())
    {
        if (!inner)
            continue;
        // Plain distance is used, so an inner end on a neighbouring ring road counts as well.
        // Meeting an end within s_fCoincident is allowed as one crossing; only a near miss is
        // refused.
        const f32 gap = (inner->GetEnd() - at).Length();
        if (gap > s_fCoincident && gap < s_fJunctionReach * w)
            return false;
    }
    return true;
}

// Moves slots so that their middles fall on the ends of the child's traversal roads, giving one
// crossing instead of two junctions close together. Slots with no inner end in reach stay where
// they are.
const oxVector<vplzTraversalSlot>& vplzRoadmapInterior::SettleTraversalSlots()
{
    if (!m_pChild || m_pChild->GetTraversalRoads().empty())
        return m_vTraversalSlots;
    const f32 reach = s_fJunctionReach * m_fRoadWidth;
    const oxVector<vplzRoad*>& inner = m_pChild->GetTraversalRoads();
    // The lambda holds this by reference, so the marks are shared even if remove_if copies it. An
    // inner end goes to the first slot that claims it.
    std::vector<u8> taken(inner.size(), 0u);
    // True for a slot dropped: a second one near an inner end already taken.
    auto settle = [&](vplzTraversalSlot& slot) {
        P2f a, u;
        f32 length = 0.0f;
        if (!slot.m_pRingRoad || !RiRoadAxis(*slot.m_pRingRoad, a, u, length))
            return false;
        const f32 at = ((slot.m_Start + slot.m_End) * 0.5f - a).Dot(u);
        // The nearest inner end on this ring road, by the distance along it.
        size_t best = inner.size();
        // Starting at reach makes ends at that distance or farther lose without a test of their
        // own.
        f32 bestGap = reach;
        f32 bestAt = 0.0f;
        for (size_t k = 0; k < inner.size(); ++k)
        {
            const P2f d = inner[k] ? inner[k]->GetEnd() - a : P2f(0.0f, 0.0f);
            const f32 t = d.Dot(u);
            // The cross product is the distance from the ring road's line, so an end lying off
            // this road is ignored.
            if (!inner[k] || std::fabs(d.x * u.y - d.y * u.x) > s_fCoincident || t < 0.0f || t > length ||
                !(std::fabs(t - at) < bestGap))
                continue;
            bestGap = std::fabs(t - at);
            bestAt = t;
            best = k;
        }
        if (best == inner.size())
            return false;
        if (taken[best])
            return true;
        taken[best] = 1u;
        // A slot centred at 50 with an inner end at 56 moves by 6 as a whole and keeps its length.
        const P2f shift = u * (bestAt - at);
        slot.m_Start = slot.m_Start + shift;
        slot.m_End = slot.m_End + shift;
        slot.m_bSettled = true;
        return false;
    };
    m_vTraversalSlots.erase(std::remove_if(m_vTraversalSlots.begin(), m_vTraversalSlots.end(), settle),
                            m_vTraversalSlots.end());
    return m_vTraversalSlots;
}

// Gives the roads back and empties the list. Nothing is announced here, so RetireRoads and
// TryInternalRoads announce the removals beforehand.
void vplzRoadmapInterior::DestroyRoads(oxVector<vplzRoad*>& roads, bool withSurfaces)
{
    for (vplzRoad*& road : roads)
    {
        if (!road)
            continue;
        // No record keeps a ring road that is gone.
        for (vplzRoadDistance* record : m_vRoadDistances)
            if (record && record->GetRingRoad() == road)
                record->SetRingRoad(nullptr);
        for (u32 type = 0; type < vplzERoadDistanceType_COUNT; ++type)
            if (vplzRoadDistanceRing* ring = m_apRings[type])
                for (vplzRoadDistance* record : ring->m_vRecords)
                    if (record && record->GetRingRoad() == road)
                        record->SetRingRoad(nullptr);
        if (withSurfaces)
        {
            if (vplzPlacementSurface* zoneRoad = road->GetZoneRoad())
            {
                // The link is cut before the surface goes, so the road does not point at a
                // released zone road while it is being given back.
                road->SetZoneRoad(nullptr);
                if (m_pFactory)
                    m_pFactory->ReleaseSurface(zoneRoad);
                else
                    delete zoneRoad;
            }
        }
        GiveElement(road);
        road = nullptr;
    }
    roads.clear();
}

void vplzRoadmapInterior::RetireRoads()
{
    // Announcements for all three lists come before the first road is destroyed, so a callback can
    // still reach the other roads.
    for (vplzRoad* road : m_vRingRoads)
        Announce(road, true);
    for (vplzRoad* road : m_vInternRoads)
        Announce(road, true);
    // The traversal roads belong to the layout too: left behind, the zone
    // would keep their zone roads and build them without the rings.
    for (vplzRoad* road : m_vTraversalRoads)
        Announce(road, true);
    DestroyRoads(m_vRingRoads, false);
    DestroyRoads(m_vInternRoads, false);
    DestroyRoads(m_vTraversalRoads, false);
}

// Takes the nested block down with notice to the zone. The tools of its placed surfaces are
// emptied first, then its roads are announced and given back, and then its own child goes the same
// way. The child's callbacks must still be in place for this.
void vplzRoadmapInterior::DeleteChild()
{
    if (!m_pChild)
        return;
    for (vplzZoneSurface* surface : m_pChild->m_vZoneSurfaces)
        if (vplzCoZone* zone = surface ? surface->GetPlacement() : nullptr)
            if (vplzZoneTool* tool = zone->GetZoneTool())
            {
                tool->DiscardChildren();
                tool->Clear();
            }
    m_pChild->RetireRoads();
    m_pChild->DeleteChild();
    m_pChild->Clear();
    delete m_pChild;
    m_pChild = nullptr;
}
