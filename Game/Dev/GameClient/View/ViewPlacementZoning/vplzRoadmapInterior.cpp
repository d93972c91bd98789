#include "vplzRoadmapInterior.h"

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
#include "vplzZoningManager.h"

namespace
{
constexpr const char* kInteriorModule = "ViewPlacement";

vplzRoadDistance* RecordOf(const ssfPlanarEdge* edge)
{
    const auto* element = edge ? static_cast<const vplzRoadmapElement*>(edge->m_pData) : nullptr;
    return element && element->IsKind(vplzEMeshUserDataType_ROAD_DISTANCE)
               ? const_cast<vplzRoadDistance*>(static_cast<const vplzRoadDistance*>(element))
               : nullptr;
}

ssfPlanarMeshFactory* InteriorMeshFactory(ssfPlanarMeshFactory* given)
{
    if (given)
        return given;
    ssfSurfaceManager* surfaces = ssfSurfaceManager::s_FindInstance();
    return surfaces ? surfaces->GetMeshFactory() : nullptr;
}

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
    oxVector<P2f> kept;
    for (const P2f& p : loop)
        if (kept.empty() || kept.back().SquaredDistance(p) >= 0.01f)
            kept.push_back(p);
    while (kept.size() > 1 && kept.back().SquaredDistance(kept.front()) < 0.01f)
        kept.pop_back();
    loop.swap(kept);
}

// Twice the signed area of a closed loop (positive counter-clockwise).
f32 ShoelaceSum(const oxVector<P2f>& loop)
{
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
    for (ssfPlanarEdge* edge : GetEdges())
    {
        ssfPlanarVertex* v0 = edge ? edge->GetVertex(0, m_pFace) : nullptr;
        ssfPlanarVertex* v1 = edge ? edge->GetVertex(1, m_pFace) : nullptr;
        vplzRoadDistance* record = RecordOf(edge);
        if (!v0 || !v1 || !record || !record->GetRoad())
            continue;
        const f32 d = m_pInterior ? m_pInterior->GetRoadDistance(m_eType, m_iSideMode, record) : 0.0f;
        if (!(d > 1e-6f))
            continue;
        P2f s0 = record->GetRoad()->GetStart();
        P2f s1 = record->GetRoad()->GetEnd();
        if ((s1 - s0).Dot(v1->m_Pos - v0->m_Pos) < 0.0f)
            std::swap(s0, s1);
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

void vplzRoadmapInterior::ReadParameters(const vplzRoadmapZoneParams* params)
{
    if (!params)
        return;
    const vplzPsBuildingMap& buildings = params->GetBuildingMapSettings();
    m_fBuildingDepth = buildings.GetMaxY();
    m_fBuildingWidth = buildings.GetMaxX();
    m_fRoadmapDepth = params->GetRoadmapDepth();
    m_fRoadExtension = (m_fBuildingWidth + 5.0f) * 0.5f;
    m_fRoadWidth = params->GetInternRoadDimension();
    m_fRoadWidthCopy = m_fRoadWidth;
    m_fTraversalSpacing = m_fBuildingWidth * 5.0f;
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
        if (element && element != previous && element->IsKind(vplzEMeshUserDataType_ROADMAP_ROAD))
        {
            if (ssfPlanarVertex* start = edge->GetVertex(0, face))
            {
                points.push_back(start->m_Pos);
                roads.push_back(const_cast<vplzRoad*>(static_cast<const vplzRoad*>(element)));
            }
        }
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
        m_vRoadDistances.push_back(record);
        m_vEdgeTable.push_back(record);
    }
    // The n-th edge the mesh adds runs from outline point n - 1 to the next.
    m_Visitor.Init(false, nullptr, &m_vEdgeTable, nullptr);
    return Compute(params, points, tolerance, depth, &m_Visitor);
}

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
    m_Divider.m_pInterior = this;

    BuildRing(points, tolerance, vplzERoadDistanceType_EXTERN_OUTLINE, visitor);
    BuildRing(points, tolerance, vplzERoadDistanceType_EXTERN_BACKBONE, visitor);

    m_vOutline3D.clear();
    m_vOutline2D.clear();
    if (const vplzRoadDistanceRing* backbone = m_apRings[vplzERoadDistanceType_EXTERN_BACKBONE])
    {
        oxVector<P2f> flat;
        backbone->Emit2D(flat, false, false, false);
        // Each edge gives its two ends: keep one point per edge start.
        for (size_t i = 0; i + 1 < flat.size(); i += 2)
            m_vOutline3D.push_back(P3f(flat[i].x, flat[i].y, 0.0f));
        SimplifyOutline3D(m_vOutline3D, 0.1f, true);
        for (const P3f& p : m_vOutline3D)
            m_vOutline2D.push_back(P2f(p.x, p.y));
    }

    if (const vplzRoadDistanceRing* outline = m_apRings[vplzERoadDistanceType_EXTERN_OUTLINE])
    {
        if (auto* surface = static_cast<vplzZoneSurface*>(TakeElement(vplzEMeshUserDataType_ROADMAP_ZONE)))
        {
            surface->SetOutlines(outline->GetPoints(), m_vOutline2D);
            m_vZoneSurfaces.push_back(surface);
        }
    }

    bool result = false;
    if (!m_vZoneSurfaces.empty())
    {
        for (vplzZoneSurface* surface : m_vZoneSurfaces)
        {
            if (m_ZoneSurfaceCreated)
            {
                surface->GetDesc().SetOutlineSource(this);
                surface->GetDesc().SetHasOutlineSource(m_uDepth == 0);
                m_ZoneSurfaceCreated(surface);
            }
            if (surface->GetPlacement())
                result = true;
        }
    }
    if (!result)
    {
        ReleaseZoneSurfaces();
        return false;
    }
    return true;
}

void vplzRoadmapInterior::DestroyRing(vplzERoadDistanceType type)
{
    if (vplzRoadDistanceRing*& ring = m_apRings[type])
    {
        ring->Clear();
        delete ring;
        ring = nullptr;
    }
}

bool vplzRoadmapInterior::BuildRing(const oxVector<P2f>& points, f32 tolerance, vplzERoadDistanceType type,
                                    ssfPlanarMeshListener* visitor)
{
    if (type >= vplzERoadDistanceType_COUNT)
        return false;
    DestroyRing(type);
    if (type == vplzERoadDistanceType_EXTERN_BACKBONE)
    {
        auto* ring = new vplzRoadDistanceRing();
        for (size_t i = 0; i < points.size(); ++i)
            ring->Append(points[i], i < m_vRoadDistances.size() ? m_vRoadDistances[i] : nullptr);
        m_apRings[type] = ring;
        return true;
    }
    m_Divider.m_eType = type;
    bool ok = false;
    m_Mesh.Clear();
    // Every build stamps the records from the first edge again.
    if (visitor == &m_Visitor)
        m_Visitor.Init(false, nullptr, &m_vEdgeTable, nullptr);
    if (points.size() >= 3 && m_Mesh.AddPolygonWithTolerance(points, tolerance * tolerance, visitor))
        ok = FinishRing(type);
    m_Divider.End();
    m_Mesh.Clear();
    if (!ok)
        DestroyRing(type);
    return ok;
}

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
    if (largest < 1e-6f)
        return false;

    // Convex and concave rings alike are inset edge by edge.
    oxVector<P2f> best;
    if (!InsetLoop(polygonPoints, distances, best))
        return false;
    auto* ring = new vplzRoadDistanceRing();
    const size_t n = best.size();
    for (size_t k = 0; k < n; ++k)
    {
        const P2f& a = best[k];
        const P2f& b = best[(k + 1) % n];
        const P2f middle = (a + b) * 0.5f;
        const P2f normal(-(b.y - a.y), b.x - a.x);
        ring->Append(a, FindNearestCrossingRoad(middle, normal));
    }
    m_apRings[type] = ring;
    return true;
}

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
        const size_t to = l + 1 < starts.size() ? starts[l + 1] : inset.size();
        if (from >= to || to > inset.size())
            continue;
        oxVector<P2f> loop(inset.begin() + (s64)from, inset.begin() + (s64)to);
        DropRepeatedPoints(loop);
        vplzRoadDistanceRing::CornerPass(loop, s_fCornerRadius, s_fCornerAngle);
        bool inside = !loop.empty();
        for (const P2f& p : loop)
            inside = inside && polygon.Contains(p);
        ssfPolygon candidate;
        candidate.SetPoints(loop);
        if (!inside || candidate.IsSelfIntersecting())
            continue;
        const f32 sum = ShoelaceSum(loop);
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

f32 vplzRoadmapInterior::GetRoadDistance(vplzERoadDistanceType type, s32 sideMode, const vplzRoadDistance* record) const
{
    if (!record)
        return m_fRoadWidth;
    const vplzRoad* road = record->GetRoad();
    const f32 depth =
        road && road->GetStateFlag1() ? (sideMode != 0 ? m_fBuildingDepth : 2.0f * m_fBuildingDepth) : m_fRoadmapDepth;
    return record->GetRoadDistance(type, depth, m_fRoadWidth);
}

vplzRoadDistance* vplzRoadmapInterior::FindNearestCrossingRoad(const P2f& point, const P2f& direction, P2f* hit) const
{
    vplzRoadDistance* best = nullptr;
    f32 bestD = FLT_MAX;
    for (vplzRoadDistance* record : m_vRoadDistances)
    {
        const vplzRoad* road = record ? record->GetRoad() : nullptr;
        if (!road)
            continue;
        const P2f a = road->GetStart();
        const P2f b = road->GetEnd();
        f32 s = 0.0f;
        f32 t = 0.0f;
        // Forward from the point, within the road's segment.
        if (mmGeom2D::IntersectLines(point, direction, a, b - a, s, t) != 2 || s < 0.0f || t < 0.0f || t > 1.0f)
            continue;
        const P2f middle = (a + b) * 0.5f;
        const f32 dd = middle.SquaredDistance(point);
        if (dd < bestD)
        {
            best = record;
            bestD = dd;
            if (hit)
                *hit = point + direction * s;
        }
    }
    return best;
}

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
    for (u32 type = 0; type < vplzERoadDistanceType_COUNT; ++type)
        DestroyRing((vplzERoadDistanceType)type);
    for (vplzRoadDistance* record : m_vRoadDistances)
        GiveElement(record);
    m_vRoadDistances.clear();
    m_vEdgeTable.clear();
    ReleaseZoneSurfaces();
    m_vTraversalSlots.clear();
    m_Mesh.Clear();
}
