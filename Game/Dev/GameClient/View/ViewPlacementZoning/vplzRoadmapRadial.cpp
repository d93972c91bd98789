// The free-form road map's generation and the build every outline road map
// shares: the clicked corners are snapped in order, close corners merge, each
// side becomes roads, and the closed outline is inserted into the mesh, divided
// into faces, reported edge by edge and filled with one interior per face.
#include <algorithm>
#include <cmath>

#include "ceEntity.h"
#include "ceEntityPrototype.h"
#include "dbDisplayManager.h"
#include "sbEPrototypeSection.h"
#include "sbPlacementRuler.h"
#include "stCoTransportLine.h"
#include "stPsTransportLine.h"
#include "vplzCoRoadmapZone.h"
#include "vplzElementStamper.h"
#include "vplzMeshDivider.h"
#include "vplzRoadmap.h"
#include "vplzRoadmapElement.h"
#include "vplzRoadmapInterior.h"
#include "vplzRoadmapZoneParams.h"
#include "vplzSnapPoint.h"
#include "vplzZoningFactory.h"
#include "vplzZoningManager.h"

namespace
{
// Generate hands the first value to SetTolerance and the second to m_fMergeDistance. The merge
// test is a strict comparison of squares, so two corners exactly 20 apart both stay.
constexpr f32 kRadialTolerance = 20.0f;
constexpr f32 kRadialMergeDistance = 20.0f;

P2f RdFlat(const P3f& p) { return P2f(p.x, p.y); }

// Stays squared to spare the root, so a limit compared with it has to be squared too, and a caller
// that needs a length takes the root itself.
f32 RdDistance2(const P2f& a, const P2f& b)
{
    const f32 dx = a.x - b.x;
    const f32 dy = a.y - b.y;
    return dx * dx + dy * dy;
}

// Positive when b turns counterclockwise from a with y pointing up: (1,0) and (0,1) give 1, the
// swapped pair gives -1.
f32 RdCross(const P2f& a, const P2f& b) { return a.x * b.y - a.y * b.x; }

f32 RdHalfWidth(const stCoTransportLine* line)
{
    // A null at any link of this chain ends in a half width of 0, so callers need no checks of
    // their own.
    const ceEntity* entity = line ? line->GetEntity() : nullptr;
    const ceEntityPrototype* prototype = entity ? entity->GetPrototype() : nullptr;
    const auto* section =
        prototype
            ? static_cast<const stPsTransportLine*>(prototype->GetSection(sbEPrototypeSection_TRANSPORTLINE, false))
            : nullptr;
    return section ? 0.5f * section->GetDimension().y : 0.0f;
}

vplzRoad* RdRoadOf(const ssfPlanarEdge* edge)
{
    // The untyped pointer is read back as vplzRoadmapElement, so whoever stamps an edge has to
    // store exactly that base pointer. This is why the stores in this file cast first. The kind is
    // checked before the downcast to vplzRoad.
    auto* element = edge ? static_cast<vplzRoadmapElement*>(edge->m_pData) : nullptr;
    return element && element->IsKind(vplzEMeshUserDataType_ROADMAP_ROAD) ? static_cast<vplzRoad*>(element) : nullptr;
}

void RdEmptyCallbacks(vplzRoadmapGenerateArgs& args)
{
    // Drops whatever the callbacks hold on to once the generation is over. Generate takes its
    // arguments by value, so the caller's own callbacks stay set.
    args.OnRoad = nullptr;
    args.OnZoneSurface = nullptr;
    args.OnInterior = nullptr;
}

// Where the point projects onto the polyline: segment index plus the
// fraction along it; the nearest such point wins, the first on a tie.
f32 RdProject(const oxVector<P2f>& line, const P2f& point)
{
    // The result joins index and fraction in one number. For (0,0), (10,0), (10,10) and the point
    // (10,4), the second segment is hit at t = 0.4, which gives 1.4. A line with fewer than two
    // points gives 0.
    f32 best = 0.0f;
    f32 bestDistance2 = 0.0f;
    for (size_t j = 1; j < line.size(); ++j)
    {
        const P2f d(line[j].x - line[j - 1].x, line[j].y - line[j - 1].y);
        const f32 length2 = d.x * d.x + d.y * d.y;
        f32 t = 0.0f;
        // Repeated points make a segment of length zero. It keeps t = 0, which avoids the division
        // and measures to the point itself.
        if (length2 > 0.0f)
            t = std::clamp(((point.x - line[j - 1].x) * d.x + (point.y - line[j - 1].y) * d.y) / length2, 0.0f, 1.0f);
        const P2f on(line[j - 1].x + d.x * t, line[j - 1].y + d.y * t);
        const f32 distance2 = RdDistance2(on, point);
        // The first segment is taken unconditionally because bestDistance2 holds no real distance
        // yet. After that the strict comparison keeps the earlier segment on a tie.
        if (j == 1 || distance2 < bestDistance2)
        {
            bestDistance2 = distance2;
            best = (f32)(j - 1) + t;
        }
    }
    return best;
}

// The part of the network polyline between the road's two ends, from its start.
void RdClipPolyline(const oxVector<P2f>& line, const P2f& start, const P2f& end, oxVector<P2f>& out)
{
    // The result holds at least the two ends, even for an empty line. Both are added as given, not
    // moved onto the line.
    out.clear();
    out.push_back(start);
    if (line.size() >= 2)
    {
        const f32 from = RdProject(line, start);
        const f32 to = RdProject(line, end);
        // The order of the two projections tells which way the road runs along the line. From 0.5
        // to 2.3 adds points 1 and 2, and from 2.3 to 0.5 adds points 2 and 1.
        if (from <= to)
        {
            // Starting past floor(from) and stopping before to leaves out a line point that
            // coincides with either projection, so an end lying on a line point does not appear
            // twice.
            for (size_t j = (size_t)std::floor(from) + 1; (f32)j < to && j < line.size(); ++j)
                out.push_back(line[j]);
        }
        else
        {
            for (s64 j = (s64)std::ceil(from) - 1; j >= 0 && (f32)j > to; --j)
                out.push_back(line[(size_t)j]);
        }
    }
    out.push_back(end);
}

// The signed double area of the face's boundary walk.
f32 RdFaceCrossSum(const oxVector<ssfPlanarEdge*>& edges, const ssfPlanarFace* face)
{
    // The sign follows the direction of the walk, so callers take the absolute value and halve it:
    // a unit square sums to 2 or -2, an area of 1.
    f32 sum = 0.0f;
    for (const ssfPlanarEdge* edge : edges)
    {
        const ssfPlanarVertex* a = edge ? edge->GetVertex(0, face) : nullptr;
        const ssfPlanarVertex* b = edge ? edge->GetVertex(1, face) : nullptr;
        if (a && b)
            sum += RdCross(a->m_Pos, b->m_Pos);
    }
    return sum;
}
} // namespace

// --- the divider

vplzRoadmapDivider::vplzRoadmapDivider(vplzZoningFactory* factory) : m_pFactory(factory) { m_fMinTurn = s_fMinTurn; }

// Elements still listed go back to the factory here, so the factory has to outlive the divider.
vplzRoadmapDivider::~vplzRoadmapDivider() { ReleaseElements(); }

void vplzRoadmapDivider::CollectCandidates(oxVector<vplzCornerRay>& candidates)
{
    // The base class appends to the list, so remembering the old size keeps the loop below off
    // candidates that were there before.
    const size_t first = candidates.size();
    vplzCornerDivider::CollectCandidates(candidates);
    const oxVector<ssfPlanarEdge*>& edges = GetEdges();
    const s32 n = (s32)edges.size();
    if (n == 0)
        return;
    for (size_t c = first; c < candidates.size(); ++c)
    {
        vplzCornerRay& candidate = candidates[c];
        // A backwards ray continues the corner's outgoing edge (the one after
        // its stored edge), a forwards ray the incoming one (before it).
        const s32 step = candidate.GetSide() == 1 ? 1 : -1;
        // In C++ the remainder of a negative number is negative, hence the second wrap: edge 0
        // with step -1 and n = 4 gives -1, then 3, the last edge.
        const s32 continued = ((candidate.GetEdge() + step) % n + n) % n;
        const vplzRoad* road = RdRoadOf(edges[(size_t)continued]);
        if (!road || !m_pFactory)
            continue;
        // Each candidate that continues a road gets its own element, although the division may use
        // few of them. Build sorts out the used ones at its end.
        vplzRoadmapElement* element = m_pFactory->CreateElement(vplzEMeshUserDataType_ROADMAP_ROAD);
        if (!element)
            continue;
        auto* made = static_cast<vplzRoad*>(element);
        // No ends are known yet. ReportEdgeRoad fills them in from the mesh once the road has
        // become an edge.
        made->SetContinuing(road->GetPrototype());
        AddElement(made);
        candidate.m_pData = static_cast<vplzRoadmapElement*>(made);
    }
}

bool vplzRoadmapDivider::ReleaseElements()
{
    if (m_pFactory)
        for (vplzRoadmapElement* element : m_vElements)
            m_pFactory->ReleaseElement(element);
    m_vElements.clear();
    return true;
}

// --- the generation

void vplzRoadmap::ReplaceByNetworkRoad(u32 index, const P3f& clicked, ceEntityPrototype* prototype)
{
    // Just a point that was snapped to an axis and has neither road nor connector is challenged.
    // One that already sits on the network is kept.
    vplzSnapPoint* point = index < m_vSnapPoints.size() ? m_vSnapPoints[index] : nullptr;
    if (!point || !m_pElements || !point->m_bAxisSnapped || point->m_pRoad || point->GetConnector())
        return;
    vplzSnapPoint* probe = m_pElements->CreateSnapPoint(vplzEMultiLinesType_NORMAL);
    if (!probe)
        return;
    probe->SetPosition(clicked);
    // The probe is placed from the raw click without a previous point, so it shows what the click
    // finds by itself, independent of the side being drawn.
    probe->PlaceFromPrevious(prototype, nullptr, false, false, nullptr);
    bool replace = false;
    if (probe->m_pRoad)
    {
        const P2f click = RdFlat(clicked);
        const f32 h = RdHalfWidth(probe->m_pRoad);
        const f32 toAxis = RdDistance2(click, RdFlat(point->GetPosition()));
        const f32 toProbe = RdDistance2(click, RdFlat(probe->GetPosition()));
        // The network wins when it is nearer to the click than the axis point, or when the click
        // falls within the road's half width. With a half width of 5, an axis point 2 away and a
        // road point 3 away, 4 > 9 fails but 9 <= 25 replaces the point.
        replace = toAxis > toProbe || toProbe <= h * h;
    }
    if (replace)
    {
        // After the swap, probe names the loser, so the single release below returns exactly one
        // of the two points in either case.
        m_vSnapPoints[index] = probe;
        probe = point;
    }
    m_pElements->ReleaseSnapPoint(probe);
}

// The roads in m_vRoads are taken as the sides made so far, so the list has to be empty on entry.
// Returns false when a snap point cannot be created; an outline that yields no road still counts
// as success.
bool vplzRadialRoadmap::Generate(vplzRoadmapGenerateArgs args)
{
    const vplzRoadmapZoneParams* params = args.m_pParams;
    SetParams(params);
    m_fMinArea = -1.0f;
    m_bComplete = false;
    SetTolerance(kRadialTolerance);
    const sbPlacementRuler* rules = sbPlacementRuler::s_FindInstance();
    if (rules)
        m_fGridStep = rules->GetGridStep();
    if (params)
    {
        m_fMaxArea = params->GetMaxArea();
        m_fMinArea = params->GetMinArea();
    }
    // A negative maximum means not set and is replaced by the ruler's value. Zero is kept, and
    // Build treats it as no limit.
    if (m_fMaxArea < 0.0f && rules)
        m_fMaxArea = rules->GetRoadmapMaxArea();
    m_fMergeDistance = kRadialMergeDistance;
    SetFlags(args.m_aFlags);
    m_vOutline.clear();
    m_vOutlineOnRoad.clear();
    ceEntityPrototype* externRoad = params ? params->GetExternRoad() : nullptr;

    // A map generated again starts from fresh snap points.
    for (vplzSnapPoint*& point : m_vSnapPoints)
        if (point && m_pElements)
            m_pElements->ReleaseSnapPoint(point);
    m_vSnapPoints.clear();
    const u32 clicked = (u32)args.m_vPoints.size();
    // The points are first created at their raw clicks and placed in a second pass. If creation
    // fails, those already made stay in m_vSnapPoints, where the next run releases them.
    for (u32 i = 0; i < clicked; ++i)
    {
        vplzSnapPoint* point = m_pElements ? m_pElements->CreateSnapPoint(vplzEMultiLinesType_NORMAL) : nullptr;
        if (!point)
        {
            RdEmptyCallbacks(args);
            return false;
        }
        point->SetPosition(args.m_vPoints[i]);
        m_vSnapPoints.push_back(point);
    }

    // The order matters: each point is placed from its predecessor, which must have its final
    // position by then.
    for (u32 i = 0; i < clicked; ++i)
    {
        if (i == 0)
        {
            m_vSnapPoints[0]->PlaceFromPrevious(externRoad, nullptr, false, false, nullptr);
            continue;
        }
        // The direction of the predecessor comes from the side that leads into it, so it needs two
        // earlier points and is set just before the next point uses it.
        if (i > 1)
            m_vSnapPoints[i - 1]->SetDirection(vplzSnapPoint::DirectionFromPrevious(
                RdFlat(m_vSnapPoints[i - 2]->GetPosition()), RdFlat(m_vSnapPoints[i - 1]->GetPosition())));
        m_vSnapPoints[i]->PlaceFromPrevious(externRoad, m_vSnapPoints[i - 1], false, false, nullptr);
        // This may put another object into slot i, so later steps read the point from the vector
        // again instead of keeping a pointer.
        ReplaceByNetworkRoad(i, args.m_vPoints[i], externRoad);
    }

    // Close corners merge, from the end backwards.
    for (s32 k = (s32)m_vSnapPoints.size() - 1; k >= 1; --k)
    {
        if ((u32)k >= m_vSnapPoints.size())
            continue;
        const u32 n = (u32)m_vSnapPoints.size();
        // The last corner is followed by corner 0, so the closing gap is tested as well.
        const u32 successor = (u32)k + 1 < n ? (u32)k + 1 : 0u;
        const f32 d2 =
            RdDistance2(RdFlat(m_vSnapPoints[(u32)k]->GetPosition()), RdFlat(m_vSnapPoints[successor]->GetPosition()));
        if (!(d2 < m_fMergeDistance * m_fMergeDistance))
            continue;
        // The index is compared with the number of clicks, not with the shrinking list. With five
        // clicks this is k = 3, and k > 1 asks for at least four clicks.
        if (k == (s32)clicked - 2 && k > 1)
            m_bComplete = true; // the last two clicks coincide: the outline is finished
        // The later corner of a pair goes. For the closing pair that is the last corner, so corner
        // 0 is never removed.
        const u32 removed = successor == 0 ? (u32)k : successor;
        m_pElements->ReleaseSnapPoint(m_vSnapPoints[removed]);
        m_vSnapPoints.erase(m_vSnapPoints.begin() + removed);
    }

    // One side per pair of corners; a single corner makes none.
    const u32 n = (u32)m_vSnapPoints.size();
    for (u32 b = 0; n >= 2 && b < n; ++b)
    {
        // With two corners, or with one road so far, the closing side would run back over the
        // first one instead of enclosing an area.
        if (b == n - 1 && (m_vRoads.size() == 1 || n == 2))
            continue;
        // A side starts where the previous road ends, which may differ from the corner. Build uses
        // just the number of these points and then rebuilds the outline from the roads.
        const P2f start = m_vRoads.empty() ? RdFlat(m_vSnapPoints[b]->GetPosition()) : m_vRoads.back()->GetEnd();
        if (AddRoadAt((b + 1) % n, b == n - 1, externRoad))
            m_vOutline.push_back(start);
    }

    bool result = true;
    // Without a road the outline shrinks to the first corner, flagged when that corner sits on a
    // connector. No callback is called on this path.
    if (m_vRoads.empty())
    {
        m_vOutline.clear();
        m_vOutlineOnRoad.clear();
        if (!m_vSnapPoints.empty())
        {
            m_vOutline.push_back(RdFlat(m_vSnapPoints[0]->GetPosition()));
            m_vOutlineOnRoad.push_back(m_vSnapPoints[0]->GetConnector() ? 1u : 0u);
        }
        RdEmptyCallbacks(args);
    }
    else
    {
        result = Build(args);
        // The placement changed on screen: whoever draws on request redraws.
        if (dbDisplayManager* display = dbDisplayManager::s_FindInstance())
            display->SetRedrawRequest(true);
    }
    // AddSide and the merging may both have set the flag, so it is overruled last: one or two
    // clicks cannot finish an outline.
    if (clicked <= 2)
        m_bComplete = false;
    return result;
}

// --- the build

void vplzRoadmap::SplitExistingRoads(f32 length)
{
    // The lists are rebuilt side by side rather than edited in place, since each cut adds one
    // point, one flag and one road at the same position.
    oxVector<P2f> outline;
    oxVector<u32> flags;
    oxVector<vplzRoad*> roads;
    for (u32 i = 0; i < m_vOutline.size(); ++i)
    {
        outline.push_back(m_vOutline[i]);
        flags.push_back(i < m_vOutlineOnRoad.size() ? m_vOutlineOnRoad[i] : 0u);
        // An open outline has one point more than it has roads, so its last point is copied
        // without one.
        vplzRoad* road = i < m_vRoads.size() ? m_vRoads[i] : nullptr;
        if (!road)
            continue;
        if (road->GetPlaceType() == vplzERoadPlaceType_EXISTING && length > 0.0f && m_pElements)
        {
            // This is a reference, so the points fetched below are stored on the road and need not
            // be fetched again.
            oxVector<P2f>& network = road->GetNetworkPolyline();
            if (network.empty() && road->GetLine())
            {
                oxVector<P3f> points;
                road->GetLine()->GetPolyline(points);
                for (const P3f& p : points)
                    network.push_back(RdFlat(p));
            }
            // A road covers only part of its network road when the side
            // starts or ends inside it.
            oxVector<P2f> polyline;
            RdClipPolyline(network, road->GetStart(), road->GetEnd(), polyline);
            f32 total = 0.0f;
            for (size_t j = 1; j < polyline.size(); ++j)
                total += std::sqrt(RdDistance2(polyline[j - 1], polyline[j]));
            // Cutting once per full length keeps each piece shorter than length: 250 at a length
            // of 100 gives 2 cuts and pieces of 83.3, and exactly 200 gives 2 cuts and pieces of
            // 66.7.
            const u32 cuts = total > 0.0f ? (u32)(total / length) : 0u;
            if (cuts > 0)
            {
                const f32 piece = total / (f32)(cuts + 1);
                P2f previous = road->GetStart();
                f32 walked = 0.0f;
                u32 made = 0;
                for (size_t j = 1; j < polyline.size() && made < cuts; ++j)
                {
                    const P2f& a = polyline[j - 1];
                    const P2f& b = polyline[j];
                    const f32 segment = std::sqrt(RdDistance2(a, b));
                    // Several cuts can fall on one long segment, so the loop stays on it until the
                    // next cut lies beyond its end. The test for a positive segment protects the
                    // division below.
                    while (made < cuts && segment > 0.0f && walked + segment >= piece * (f32)(made + 1))
                    {
                        const f32 t = (piece * (f32)(made + 1) - walked) / segment;
                        const P2f cut(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t);
                        vplzRoadmapElement* element = m_pElements->CreateElement(vplzEMeshUserDataType_ROADMAP_ROAD);
                        if (!element)
                            break;
                        auto* pieceRoad = static_cast<vplzRoad*>(element);
                        // The piece shares the line of the road it was cut from and runs from the
                        // previous cut to this one.
                        pieceRoad->SetExisting(previous, cut, road->GetLine());
                        pieceRoad->SetOnNetwork(true, true);
                        roads.push_back(pieceRoad);
                        outline.push_back(cut);
                        flags.push_back(0u);
                        previous = cut;
                        ++made;
                    }
                    walked += segment;
                }
                // The original road becomes the last piece. Its end is unchanged, so it still
                // meets the next side.
                road->SetStart(previous);
            }
        }
        roads.push_back(road);
    }
    // Roads past the outline (none in a well-formed map) are kept for Reset.
    for (size_t i = m_vOutline.size(); i < m_vRoads.size(); ++i)
        roads.push_back(m_vRoads[i]);
    m_vOutline = outline;
    m_vOutlineOnRoad = flags;
    m_vRoads = roads;
}

void vplzRoadmap::ReportEdgeRoad(u32 index, const oxVector<ssfPlanarEdge*>& edges, oxVector<u8>& visited,
                                 const ssfPlanarFace* face, const std::function<void(vplzRoad*)>& onRoad)
{
    // Dividing the faces can spread one road over several neighbouring edges. Starting from one of
    // them, the run is followed both ways and marked, so the road is reported once for the run. A
    // road between two faces is reported for each.
    const u32 n = (u32)edges.size();
    vplzRoad* road = RdRoadOf(edges[index]);
    visited[index] = 1;
    const ssfPlanarVertex* start = edges[index]->GetVertex(0, face);
    const ssfPlanarVertex* end = edges[index]->GetVertex(1, face);
    if (road)
    {
        // Adding n before subtracting keeps the unsigned index from wrapping: with n = 5, the edge
        // before 0 is 4. The test against index ends the walk when one road fills the whole
        // boundary.
        for (u32 j = (index + n - 1) % n; j != index && !visited[j] && RdRoadOf(edges[j]) == road; j = (j + n - 1) % n)
        {
            visited[j] = 1;
            start = edges[j]->GetVertex(0, face);
        }
        for (u32 j = (index + 1) % n; j != index && !visited[j] && RdRoadOf(edges[j]) == road; j = (j + 1) % n)
        {
            visited[j] = 1;
            end = edges[j]->GetVertex(1, face);
        }
    }
    if (!road)
        return;
    // The divider made these roads without ends, so the outer vertices of the run supply them, and
    // this must happen before the callback sees the road.
    if (road->GetPlaceType() == vplzERoadPlaceType_CONTINUING && !road->GetLine() && start && end)
    {
        road->SetStart(start->m_Pos);
        road->SetEnd(end->m_Pos);
    }
    if (onRoad)
        onRoad(road);
}

// Tries one interior per face and returns how many were kept. Their summed area goes to keptArea
// if the caller passed one, and is 0 when none was kept.
u32 vplzRoadmap::BuildInteriors(const vplzRoadmapGenerateArgs& args, f32* keptArea)
{
    const vplzRoadmapZoneParams* params = args.m_pParams ? args.m_pParams : m_pParams;
    vplzZoningManager* zoning = vplzZoningManager::s_FindInstance();
    oxVector<ssfPlanarFace*> faces;
    GetFaces(faces);
    u32 kept = 0;
    f32 area = 0.0f;
    for (ssfPlanarFace* face : faces)
    {
        auto* interior = new vplzRoadmapInterior(m_pElements, GetFactory());
        vplzEntitySelector* selector = zoning ? zoning->GetEntitySelector(true) : nullptr;
        interior->m_pOwner = m_pZone ? m_pZone->GetZoneTool() : nullptr;
        // The callbacks are set before the interior is built, so they are in place for whatever
        // the build creates.
        interior->SetRoadCreatedCallback(args.OnRoad);
        interior->SetZoneSurfaceCreatedCallback(args.OnZoneSurface);
        if (interior->BuildFromFace(params, face, this, 0, 0.0f, nullptr))
        {
            // From here the map's list holds the interior. One that fails to build is torn down
            // and deleted at the end of the loop, and no callback receives it.
            m_vInteriors.push_back(interior);
            ++kept;
            ssfMeshFaceWalk walk;
            walk.WalkFace(this, face);
            area += 0.5f * std::fabs(RdFaceCrossSum(walk.GetEdges(), face));
            if (args.OnInterior)
                args.OnInterior(selector, interior);
            continue;
        }
        interior->RetireRoads();
        interior->DeleteChild();
        interior->Clear();
        delete interior;
    }
    if (keptArea)
        *keptArea = area;
    return kept;
}

// Works on the roads already in m_vRoads and returns true on both paths. The order is fixed: split
// long roads, turn the outline, insert it, divide, give each edge a road, then fill the faces.
bool vplzRoadmap::Build(vplzRoadmapGenerateArgs& args)
{
    const vplzRoadmapZoneParams* params = args.m_pParams ? args.m_pParams : m_pParams;
    const sbPlacementRuler* rules = sbPlacementRuler::s_FindInstance();
    m_Listener.Reset(rules ? rules->GetSnapLineDistance() : 10.0f);
    // Has to be read before the outline is cleared, because the old size tells how many sides were
    // entered, while one side may have become several roads.
    const bool shortOutline = m_vOutline.size() < 3;

    m_vOutline.clear();
    for (const vplzRoad* road : m_vRoads)
        m_vOutline.push_back(road->GetStart());
    if (shortOutline && !m_vRoads.empty())
        m_vOutline.push_back(m_vRoads.back()->GetEnd());
    const u32 points = (u32)m_vOutline.size();
    const u32 roadCount = (u32)m_vRoads.size();
    m_vOutlineOnRoad.assign(points, 0u);
    for (u32 i = 0; i < points && roadCount > 0; ++i)
    {
        const vplzRoad* road = i < roadCount ? m_vRoads[i] : nullptr;
        const vplzRoad* before = m_vRoads[(i + roadCount - 1) % roadCount];
        // A point is on the network if the road leaving it or the one arriving there says so. The
        // first point of an open outline has no arriving road, so the wrap to the last road is
        // ignored there.
        if ((road && road->IsStartOnNetwork()) || (before && (i > 0 || !shortOutline) && before->IsEndOnNetwork()))
            m_vOutlineOnRoad[i] = 1u;
    }

    // Fewer than three roads enclose nothing, so the mesh stays out of it. The first road is
    // reported before the splitting can put pieces in front of it.
    if (roadCount < 3 || shortOutline)
    {
        if (!m_vRoads.empty() && args.OnRoad)
            args.OnRoad(m_vRoads[0]);
        SplitExistingRoads(m_fSegmentLength);
        RdEmptyCallbacks(args);
        return true;
    }
    SplitExistingRoads(m_fSegmentLength);

    // The mesh takes the outline clockwise.
    const u32 n = (u32)m_vOutline.size();
    // Sums the turn at each corner. The square (0,0), (1,0), (1,1), (0,1) gives 1 four times, so 4
    // means counterclockwise and the outline is reversed.
    f32 turning = 0.0f;
    for (u32 i = 0; i < n; ++i)
    {
        const P2f& a = m_vOutline[(i + n - 1) % n];
        const P2f& b = m_vOutline[i];
        const P2f& c = m_vOutline[(i + 1) % n];
        turning += RdCross(P2f(b.x - a.x, b.y - a.y), P2f(c.x - b.x, c.y - b.y));
    }
    if (turning > 0.0f)
    {
        for (vplzRoad* road : m_vRoads)
        {
            const P2f start = road->GetStart();
            road->SetStart(road->GetEnd());
            road->SetEnd(start);
            // Both flags are read before the call stores them, so passing them crosswise exchanges
            // them along with the ends.
            road->SetOnNetwork(road->IsEndOnNetwork(), road->IsStartOnNetwork());
        }
        std::reverse(m_vRoads.begin(), m_vRoads.end());
        std::reverse(m_vOutline.begin(), m_vOutline.end());
        std::reverse(m_vOutlineOnRoad.begin(), m_vOutlineOnRoad.end());
    }

    // Each outline edge carries its road.
    vplzElementStamper::Table table;
    for (vplzRoad* road : m_vRoads)
        table.push_back(static_cast<vplzRoadmapElement*>(road));
    vplzChainedElementStamper stamper;
    stamper.Init(false, nullptr, &table, nullptr);
    stamper.SetNext(&m_Listener);
    const f32 snap = m_Listener.GetSnapDistance();
    // A distance of zero shrinks the listener's search box to the vertex itself, so outline
    // corners that are already placed are not pulled to a nearby junction. The old distance is put
    // back afterwards.
    m_Listener.SetSnapDistance(0.0f);
    AddOutlinePolygon(m_vOutline, &stamper);
    m_Listener.SetSnapDistance(snap);

    vplzRoadmapDivider divider(m_pElements);
    if (!params || params->GetDivision())
        SplitAllFaces(divider);

    ceEntityPrototype* externRoad = params ? params->GetExternRoad() : nullptr;
    oxVector<ssfPlanarFace*> faces;
    GetFaces(faces);
    m_fArea = 0.0f;
    for (ssfPlanarFace* face : faces)
    {
        ssfMeshFaceWalk walk;
        walk.WalkFace(this, face);
        const oxVector<ssfPlanarEdge*>& edges = walk.GetEdges();
        oxVector<u8> visited(edges.size(), 0u);
        for (u32 e = 0; e < edges.size(); ++e)
        {
            ssfPlanarEdge* edge = edges[e];
            if (!edge || visited[e])
                continue;
            // An edge may still have no road after the division. It gets one before the report,
            // which skips edges without a road, and a neighbouring face then finds it already
            // stamped.
            if (edge->m_vpVertices[0] && edge->m_vpVertices[1] && !edge->m_pData)
            {
                vplzRoad* road = CreateRoad(edge->m_vpVertices[0]->m_Pos, edge->m_vpVertices[1]->m_Pos, externRoad);
                edge->m_pData = static_cast<vplzRoadmapElement*>(road);
            }
            ReportEdgeRoad(e, edges, visited, face, args.OnRoad);
        }
        // These are double areas. The sum is halved once after the loop.
        const f32 area = std::fabs(RdFaceCrossSum(edges, face));
        m_fArea += area;
    }
    m_fArea *= 0.5f;

    // Interiors are made when there is no positive limit or the area is strictly below it, so an
    // area equal to the limit gets none. If no face is kept, m_fArea stays the area of the faces.
    if (!(m_fMaxArea > 0.0f) || m_fMaxArea > m_fArea)
    {
        f32 kept = 0.0f;
        if (BuildInteriors(args, &kept) > 0)
            m_fArea = kept;
    }

    // The divider's roads that became mesh edges stay with the map until
    // Reset, as the edges and the zone's reported roads still name them; the
    // others go back now.
    for (vplzRoadmapElement* element : divider.TakeElements())
    {
        // An element counts as used when an edge holds this very pointer, which works because both
        // sides store the vplzRoadmapElement base pointer.
        bool used = false;
        for (const ssfPlanarEdge* edge : m_vpEdges)
            used = used || edge->m_pData == element;
        if (used)
            m_vRoads.push_back(static_cast<vplzRoad*>(element));
        else
            ReleaseElement(element);
    }
    RdEmptyCallbacks(args);
    return true;
}
