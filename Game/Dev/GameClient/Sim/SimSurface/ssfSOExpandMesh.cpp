/*
 * Grows a region's outline in a planar mesh and turns it into vertex buffers. GrowEdge looks ahead
 * of one face edge, gathers the obstacle borders there as light records and replaces the edge by a
 * chain that follows them; MergeRuns and MergeEdges join neighbours that lie on the same border.
 * ExtractOutline reads the face back as 3-D points, cleaned by SimplifyOutline3D, and
 * BuildVertexBuffer makes the buffer from them. Points and segments come from the manager's pools
 * and stay listed in the mesh until Clear returns them. Obstacle edges are cached clipped to the
 * region rectangle, so SetRegionRect comes before growth.
 */
#include "ssfSOExpandMesh.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "cbPools.h"
#include "oxMem.h"
#include "sclCollisionShape.h"
#include "ssfExpandMeshSurface.h"
#include "ssfExpandSegment.h"
#include "ssfSOInfo.h"
#include "ssfSurfaceManager.h"
#include "ssfVertexBuffer.h"

namespace
{
// Unlike EmFlat2 this takes height into account, so lengths measured with it follow the slope.
f32 EmDist3(const P3f& a, const P3f& b)
{
    const f32 dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Squared 2-D distance: the simplification compares it with the squared tolerance.
f32 EmFlat2(f32 ax, f32 ay, f32 bx, f32 by) { return (bx - ax) * (bx - ax) + (by - ay) * (by - ay); }

// Distance of p from the line through o along the unit axis, in x and y.
f32 EmOffLine(const P3f& p, const P3f& o, const P3f& axis)
{
    return std::fabs((p.x - o.x) * axis.y - (p.y - o.y) * axis.x);
}

P3f EmUnit(f32 x, f32 y)
{
    // A zero direction gives a zero vector instead of a division by zero, so no NaN reaches the
    // frame axes.
    const f32 len = std::sqrt(x * x + y * y);
    return len > 0.0f ? P3f(x / len, y / len, 0.0f) : P3f(0.0f, 0.0f, 0.0f);
}

ssfSourceSegment* EmSegmentOf(const ssfPlanarEdge* edge)
{
    // m_pData is untyped: on an edge it holds a source segment, on a vertex an expand point. The
    // casts in this code rest on that, so nothing else may be stored there.
    return edge ? static_cast<ssfSourceSegment*>(edge->m_pData) : nullptr;
}

// Both forms: a point is collinear with its neighbours when the cross product is
// short or the angle at prev below 0.01 radian.
// Inlined: the simplification asks it for nearly every point it passes.
[[gnu::always_inline]] inline bool EmCollinear(const P3f& prev, const P3f& cur, const P3f& next, bool flat)
{
    const f32 ax = cur.x - prev.x, ay = cur.y - prev.y, az = flat ? 0.0f : cur.z - prev.z;
    const f32 bx = next.x - prev.x, by = next.y - prev.y, bz = flat ? 0.0f : next.z - prev.z;
    // The length of this cross product is twice the area of the triangle prev, cur, next, and its
    // limit is 0.01. With (0,0), (1,0.004), (2,0) it is 0.008, squared 0.000064, so the middle
    // point counts as collinear.
    const f32 cx = ay * bz - az * by, cy = az * bx - ax * bz, cz = ax * by - ay * bx;
    if (cx * cx + cy * cy + cz * cz < 0.0001f)
        return true;
    // An angle below 0.01 radian: in front, and the cross product below tan(0.01) times the dot product.
    const f32 dot = ax * bx + ay * by;
    // The angle is taken in x and y even in the 3-D form. For (0,0,0), (5,0,3), (10,0,0) the cross
    // product above has length 30, but here 0 is below 0.0100003 * 50, so the point is collinear
    // despite its height.
    return dot > 0.0f && std::fabs(ax * by - ay * bx) < 0.0100003f * dot;
}

template <class Point>
P3f EmLift(const Point& p)
{
    if constexpr (std::is_same_v<Point, P3f>)
        return p;
    else
        return P3f(p.x, p.y, 0.0f);
}

// The two passes of both simplifications. Without collinear removal a collinear
// point stays and the test looks one point further back.
template <class Point>
bool EmSimplify(oxVector<Point>& points, f32 tolerance, bool removeCollinear, bool flat)
{
    const f32 tolerance2 = tolerance * tolerance;
    // The second pass tests again the points that removals in the first one made neighbours.
    for (int pass = 0; pass < 2; ++pass)
    {
        if (points.size() < 3)
            break;
        s64 i = 0;
        s64 back = 1;
        // Going two positions past the end tests the first two points again, since removals near
        // the end may have given them new neighbours. After a removal i stays, because the
        // following point has moved into that position.
        while (points.size() >= 3 && i < (s64)points.size() + 2)
        {
            // i stays below n + 2 and back below n (n >= 3): each position wraps once at most.
            const s64 n = (s64)points.size();
            const s64 cur = i < n ? i : i - n;
            const s64 before = i - back < 0 ? i - back + n : (i - back >= n ? i - back - n : i - back);
            const s64 after = i + 1 < n ? i + 1 : i + 1 - n;
            const P3f p = EmLift(points[(size_t)before]);
            const P3f c = EmLift(points[(size_t)cur]);
            const P3f q = EmLift(points[(size_t)after]);
            // The outline goes out to this point and comes back to nearly the same place: a spike.
            // Dropping the tip alone would leave two near-duplicates, so one neighbour goes as
            // well. Distances ignore height, so points stacked above each other count as near.
            if (EmFlat2(p.x, p.y, q.x, q.y) < tolerance2)
            {
                points.erase(points.begin() + cur);
                // After the first erase, index cur names the point that followed. The modulo
                // serves a tip in last place: with 5 points and cur 4, 4 are left and 4 % 4
                // removes point 0.
                if (points.size() >= 3)
                    points.erase(points.begin() + (s64)((size_t)cur % points.size()));
                back = 1;
            }
            else if (EmFlat2(p.x, p.y, c.x, c.y) < tolerance2)
            {
                points.erase(points.begin() + cur);
                back = 1;
            }
            else if (EmCollinear(p, c, q, flat))
            {
                // When collinear points are kept, the 2-D form tries the same point again from a
                // neighbour further back, while the 3-D form goes on to the next point. The limit
                // on back ends the retries.
                if (removeCollinear)
                {
                    points.erase(points.begin() + cur);
                    back = 1;
                }
                else if (flat && back + 1 < n)
                    ++back;
                else
                {
                    ++i;
                    back = 1;
                }
            }
            else
            {
                ++i;
                back = 1;
            }
        }
    }
    // Fewer than three points enclose no area; the list then still holds what was left, so callers
    // have to heed the result.
    return points.size() > 2;
}
} // namespace

bool SimplifyOutline3D(oxVector<P3f>& points) { return SimplifyOutline3D(points, 0.1f, true); }

bool SimplifyOutline3D(oxVector<P3f>& points, f32 tolerance, bool removeCollinear)
{
    return EmSimplify(points, tolerance, removeCollinear, false);
}

bool SimplifyOutline2D(oxVector<P2f>& points) { return SimplifyOutline2D(points, 0.1f, true); }

bool SimplifyOutline2D(oxVector<P2f>& points, f32 tolerance, bool removeCollinear)
{
    return EmSimplify(points, tolerance, removeCollinear, true);
}

ssfSOExpandMesh::ssfSOExpandMesh(ssfSurfaceManager* manager)
    : ssfPlanarMesh(manager ? manager->GetMeshFactory() : nullptr)
    , m_pManager(manager)
{
    m_fSnapDistance2 = FLT_MAX;
}

// Clear gives the elements back to the manager, which therefore has to outlive the mesh. The
// qualified name makes it a direct call, as a destructor can't reach a further derived override.
ssfSOExpandMesh::~ssfSOExpandMesh() { ssfSOExpandMesh::Clear(); }

bool ssfSOExpandMesh::IsIgnored(const ceEntity* entity) const
{
    // A shape without an entity is never ignored, even if the list should hold a null.
    return entity &&
           std::find(m_vpIgnoredEntities.begin(), m_vpIgnoredEntities.end(), entity) != m_vpIgnoredEntities.end();
}

void ssfSOExpandMesh::SetFrame(const P3f& origin, const P3f& axisY, const P3f& axisX)
{
    m_Origin = origin;
    m_AxisY = axisY;
    m_AxisX = axisX;
    // Z is the cross product of X and Y: X (1,0,0) and Y (0,1,0) give (0,0,1).
    m_AxisZ = P3f(axisX.y * axisY.z - axisX.z * axisY.y, axisX.z * axisY.x - axisX.x * axisY.z,
                  axisX.x * axisY.y - axisX.y * axisY.x);
    const f32 h = m_pManager ? m_pManager->GetPropagationClipDist() : 0.0f;
    // The rectangle's centre lies half the clip distance ahead of the origin along axisY, so axisY
    // must be of unit length and point to the side being searched.
    m_FrontRect.SetFromCentreAndAxis(P2f(origin.x + axisY.x * h * 0.5f, origin.y + axisY.y * h * 0.5f),
                                     P2f(axisY.x, axisY.y), h, h, 0.0f);
}

ssfExpandPoint* ssfSOExpandMesh::AddPoint(const P3f& position)
{
    ssfMeshElement* element = m_pManager ? m_pManager->AllocateMeshElement(ssfMeshElement::E_KIND_POINT) : nullptr;
    if (!element)
        return nullptr;
    // The cast is valid because this very kind was asked of the pool. The point is listed below so
    // that Clear can return it.
    ssfExpandPoint* point = static_cast<ssfExpandPoint*>(element);
    point->m_Pos = position;
    m_vpPoints.push_back(point);
    return point;
}

ssfPlanarVertex* ssfSOExpandMesh::AddVertexAt(ssfExpandPoint* point)
{
    if (!point)
        return nullptr;
    // The planar vertex keeps x and y only; the height survives through the point linked here,
    // which GetVertexPosition reads back.
    ssfPlanarVertex* vertex = AddVertex(P2f(point->m_Pos.x, point->m_Pos.y));
    if (vertex)
        vertex->m_pData = point;
    return vertex;
}

// A null shape with index -1 makes the segment of a free edge. Segments that an edge later drops
// are not returned one by one: they stay in m_vpSegments until Clear.
ssfSourceSegment* ssfSOExpandMesh::NewSegment(s32 index, sclCollisionShape* shape, ssfExpandPoint* start,
                                              ssfExpandPoint* end)
{
    ssfMeshElement* element =
        m_pManager ? m_pManager->AllocateMeshElement(ssfMeshElement::E_KIND_SOURCESEGMENT) : nullptr;
    if (!element)
        return nullptr;
    ssfSourceSegment* segment = static_cast<ssfSourceSegment*>(element);
    segment->m_iIndex = index;
    segment->m_pShape = shape;
    segment->m_uGeneration = 0;
    segment->m_pStart = start;
    segment->m_pEnd = end;
    m_vpSegments.push_back(segment);
    return segment;
}

ssfSourceSegment* ssfSOExpandMesh::AddSourceSegment(sclCollisionShape* shape, s32 index, ssfPlanarVertex* start,
                                                    ssfPlanarVertex* end)
{
    return NewSegment(index, shape, start ? static_cast<ssfExpandPoint*>(start->m_pData) : nullptr,
                      end ? static_cast<ssfExpandPoint*>(end->m_pData) : nullptr);
}

P3f ssfSOExpandMesh::GetPointPosition(const ssfExpandPoint* point)
{
    return point ? point->m_Pos : P3f(0.0f, 0.0f, 0.0f);
}

// A vertex without a linked point is taken to lie at height 0.
P3f ssfSOExpandMesh::GetVertexPosition(const ssfPlanarVertex* vertex)
{
    if (!vertex)
        return P3f(0.0f, 0.0f, 0.0f);
    if (vertex->m_pData)
        return GetPointPosition(static_cast<const ssfExpandPoint*>(vertex->m_pData));
    return P3f(vertex->m_Pos.x, vertex->m_Pos.y, 0.0f);
}

bool ssfSOExpandMesh::IsSourced(const ssfPlanarEdge* edge)
{
    const ssfSourceSegment* segment = EmSegmentOf(edge);
    // Having a segment is not enough: GrowEdge also gives free edges one, with a null shape, to
    // carry their generation.
    return segment && segment->m_pShape;
}

// Returns an array indexed by the shape's edge number. It is valid only until the next call, which
// may clear or reallocate the list it points into.
const ssfSOExpandMesh::RegionEdge* ssfSOExpandMesh::GetRegionEdges(sclCollisionShape* shape, u32 count)
{
    bool changing = std::find(m_vpChangingShapes.begin(), m_vpChangingShapes.end(), shape) != m_vpChangingShapes.end();
    if (!changing)
    {
        // The count is part of the match, so a shape whose number of edges has changed is read
        // afresh and not served from its old entry.
        for (const RegionShape& known : m_vRegionShapes)
            if (known.m_pShape == shape && known.m_uCount == count)
                return m_vRegionEdges.data() + known.m_uFirst;
        // A shape first met (or met again with another count) is asked its class once.
        changing = dynamic_cast<const ssfExpandMeshShape*>(shape) != nullptr;
        if (changing)
            m_vpChangingShapes.push_back(shape);
    }
    // Fixed shapes append to a list shared by the whole growth. Changing ones overwrite a single
    // buffer at each call, so their edges are read again every time.
    oxVector<RegionEdge>& edges = changing ? m_vChangingEdges : m_vRegionEdges;
    if (changing)
        edges.clear();
    else
        m_vRegionShapes.push_back(RegionShape{shape, (u32)edges.size(), count});
    const size_t first = edges.size();
    const f32 floor = ssfExpansion::FloorHeight();
    m_vReadChanging.clear();
    // Outlines tend to be read in the same order as before, so each search starts just after the
    // last match. If edge 2 matched entry 2, edge 3 tries entry 3 first and normally costs one
    // comparison; the modulo wraps at the end.
    size_t hint = 0;
    for (u32 k = 0; k < count; ++k)
    {
        if (!shape->IsEdgeCollidable((s32)k))
        {
            // A default entry, which is not kept, holds the place of a non-collidable edge so that
            // positions still equal edge numbers.
            edges.push_back(RegionEdge{});
            continue;
        }
        sclSegment3D border;
        shape->GetEdge3D((s32)k, border);
        if (!changing)
        {
            edges.push_back(MakeRegionEdge(border, floor));
            continue;
        }
        // The same bits give the same edge: a growth step moves few of the outline's edges.
        KnownEdge read;
        // The floor belongs to the key because MakeRegionEdge raises the ends to it: the same
        // border over another floor gives another edge.
        const f32 key[7] = {border.a.x, border.a.y, border.a.z, border.b.x, border.b.y, border.b.z, floor};
        std::memcpy(read.m_aKey, key, sizeof(key));
        const KnownEdge* known = nullptr;
        for (size_t n = 0; n < m_vKnownChanging.size() && !known; ++n)
        {
            const size_t at = (hint + n) % m_vKnownChanging.size();
            if (std::memcmp(m_vKnownChanging[at].m_aKey, key, sizeof(key)) == 0)
            {
                known = &m_vKnownChanging[at];
                hint = at + 1;
            }
        }
        read.m_Edge = known ? known->m_Edge : MakeRegionEdge(border, floor);
        edges.push_back(read.m_Edge);
        m_vReadChanging.push_back(read);
    }
    // This reading becomes the one the next call compares with. Swapping only now keeps the
    // pointers in known valid during the loop, and the old list's room is used again.
    if (changing)
        m_vKnownChanging.swap(m_vReadChanging);
    return edges.data() + first;
}

ssfSOExpandMesh::RegionEdge ssfSOExpandMesh::MakeRegionEdge(const sclSegment3D& border, f32 floor) const
{
    RegionEdge edge;
    // A border shorter than 0.01 has no usable direction; the default entry returned is marked as
    // not kept.
    if (EmDist3(border.a, border.b) < 0.01f)
        return edge;
    // Ends below the floor are lifted to it, each on its own: with floor 2, heights 0.5 and 3
    // become 2 and 3. m_A and m_B stay unclipped, for GrowEdge's test against the grown edge's
    // line.
    edge.m_A = P3f(border.a.x, border.a.y, std::max(border.a.z, floor));
    edge.m_B = P3f(border.b.x, border.b.y, std::max(border.b.z, floor));
    const f32 in[6] = {edge.m_A.x, edge.m_A.y, edge.m_A.z, edge.m_B.x, edge.m_B.y, edge.m_B.z};
    for (u32 i = 0; i < 6; ++i)
        edge.m_aRegion[i] = in[i];
    // An answer of 1 means that nothing of the border counts as inside the region rectangle, so
    // GrowEdge skips the edge without clipping it again.
    edge.m_bKept = m_RegionRect.ClipSegment(in, edge.m_aRegion) != 1;
    return edge;
}

// Makes the record's mesh elements on first use and returns the same segment to later takers, so
// several edges of a chain may share one. The record must point into m_vRecords.
ssfSourceSegment* ssfSOExpandMesh::TakeObstacleSegment(const ssfExpandSegment* record, u32 generation)
{
    if (!record)
        return nullptr;
    // The index from the pointer difference leads back to the writable record, where m_pSource
    // remembers the segment.
    ssfExpandSegment& kept = m_vRecords[(size_t)(record - m_vRecords.data())];
    if (kept.m_pSource)
        return kept.m_pSource;
    ssfExpandPoint* start = AddPoint(kept.m_Start);
    ssfExpandPoint* end = AddPoint(kept.m_End);
    ssfSourceSegment* segment = NewSegment((s32)kept.m_uIndex, kept.m_pShape, start, end);
    if (!segment)
        return nullptr;
    segment->m_uGeneration = generation;
    if (start)
        start->m_pOwner = segment;
    if (end)
        end->m_pOwner = segment;
    kept.m_pSource = segment;
    return segment;
}

// Replaces the edge by a chain over what is visible from its middle. The steps are: build a frame,
// probe just ahead, collect borders, sort their ends around the middle, cast a ray to each, and
// link the answers as vertices.
bool ssfSOExpandMesh::GrowEdge(ssfPlanarEdge* edge, const oxVector<sclCollisionShape*>& obstacles)
{
    ssfPlanarFace* face = GetFirstFace();
    if (!edge || !face)
        return false;
    ssfPlanarVertex* v0 = edge->GetVertex(0, face);
    ssfPlanarVertex* v1 = edge->GetVertex(1, face);
    if (!v0 || !v1)
        return false;
    const P3f p0 = GetVertexPosition(edge->m_vpVertices[0]);
    const P3f p1 = GetVertexPosition(edge->m_vpVertices[1]);
    ssfSourceSegment* own = EmSegmentOf(edge);
    const u32 generation = own ? own->m_uGeneration : 0;
    const P3f mid((p0.x + p1.x) * 0.5f, (p0.y + p1.y) * 0.5f, (p0.z + p1.z) * 0.5f);
    const f32 dx = p1.x - p0.x, dy = p1.y - p0.y;
    // The length is taken in x and y. Without a manager the limit is 0, so no edge is too short.
    if (std::hypot(dx, dy) < (m_pManager ? m_pManager->GetPropagationLimit() : 0.0f))
        return false;
    // The growth direction is the edge turned a quarter left. From (0,0) to (4,0) the origin is
    // (2,0), X is (1,0) and Y is (0,1); with a front distance of 1 the probes lie at (2.05,1) and
    // (1.95,1).
    SetFrame(mid, EmUnit(-dy, dx), EmUnit(dx, dy));
    const f32 f = m_pManager ? m_pManager->GetPropagationFrontDist() : 0.0f;
    const P2f probes[2] = {P2f(mid.x + m_AxisY.x * f + m_AxisX.x * 0.05f, mid.y + m_AxisY.y * f + m_AxisX.y * 0.05f),
                           P2f(mid.x + m_AxisY.x * f - m_AxisX.x * 0.05f, mid.y + m_AxisY.y * f - m_AxisX.y * 0.05f)};

    // The obstacle edges in front, as records; their mesh elements are made only
    // for the edges that take them.
    oxVector<ssfExpandSegment>& records = m_vRecords;
    records.clear();
    for (sclCollisionShape* shape : obstacles)
    {
        if (!shape || IsIgnored(shape->GetEntity()))
            continue;
        // A probe inside a shape means there is no room to grow: the edge takes that shape as its
        // source, with the first edge collected as its index, and stays where it is. The first
        // such obstacle ends the search.
        const bool in0 = shape->ContainsPoint(probes[0]);
        if (in0 || shape->ContainsPoint(probes[1]))
        {
            std::vector<sclEdgeDistance> entries;
            shape->CollectNearestEdges(entries, in0 ? probes[0] : probes[1]);
            if (!entries.empty())
            {
                // The edge's place is unchanged, but it becomes sourced, which alters the outline
                // and its covered length. An outline held for the old revision must no longer
                // match.
                ++m_uFaceRevision;
                if (!own)
                    edge->m_pData = NewSegment(entries[0].m_iEdge, shape, static_cast<ssfExpandPoint*>(v0->m_pData),
                                               static_cast<ssfExpandPoint*>(v1->m_pData));
                else
                {
                    own->m_pShape = shape;
                    own->m_iIndex = entries[0].m_iEdge;
                }
            }
            return false;
        }
        const s32 count = shape->GetEdgeCount() + shape->GetCrossEdgeCount();
        if (count <= 0)
            continue;
        const RegionEdge* edges = GetRegionEdges(shape, (u32)count);
        for (s32 k = 0; k < count; ++k)
        {
            const RegionEdge& border = edges[k];
            if (!border.m_bKept)
                continue;
            // The test is against the endless line through the edge, so a border further along the
            // same line is passed over too.
            if (EmOffLine(border.m_A, m_Origin, m_AxisX) < 0.1f && EmOffLine(border.m_B, m_Origin, m_AxisX) < 0.1f)
                continue; // along the edge being grown
            f32 front[6] = {border.m_aRegion[0], border.m_aRegion[1], border.m_aRegion[2],
                            border.m_aRegion[3], border.m_aRegion[4], border.m_aRegion[5]};
            // Second clip, now to the square ahead of this edge. It starts from the part already
            // inside the region, so a record lies within both rectangles.
            if (m_FrontRect.ClipSegment(border.m_aRegion, front) == 1)
                continue;
            const P3f a(front[0], front[1], front[2]);
            const P3f b(front[3], front[4], front[5]);
            if (EmDist3(a, b) < 0.01f)
                continue;
            ssfExpandSegment record;
            record.m_uIndex = (u32)k;
            // The ends are swapped: the record runs against the direction of the border it came
            // from.
            record.m_Start = b;
            record.m_End = a;
            record.m_pShape = shape;
            records.push_back(record);
        }
    }
    oxVector<ssfFrontSample>& samples = m_vSamples;
    samples.clear();
    samples.reserve(records.size() * 2);
    // Samples keep pointers into records, so the list must be complete by now; another push_back
    // could move it. Each record gives two samples, marked 0 for its start and 1 for its end.
    for (const ssfExpandSegment& record : records)
    {
        samples.push_back(ssfFrontSample{record.m_Start, 0.0f, &record});
        samples.push_back(ssfFrontSample{record.m_End, 1.0f, &record});
    }
    ssfExpansion::SortSamples(mid, P3f(p1.x - p0.x, p1.y - p0.y, p1.z - p0.z), samples);
    oxVector<ssfFrontSample>& results = m_vHits;
    results.clear();
    results.reserve(samples.size());
    for (const ssfFrontSample& sample : samples)
    {
        ssfFrontSample hit;
        // Answer 2 keeps the sample itself; otherwise the point where the ray stopped replaces it.
        // A border end hidden behind a nearer obstacle thus moves onto that obstacle, and the
        // chain follows only what the middle can see.
        results.push_back(ssfExpansion::CastRay(mid, sample.m_Pos, records, hit) == 2 ? sample : hit);
    }

    ++m_uFaceRevision;
    // Kept because the first step moves the edge's end away from v1; the closing edge needs it to
    // shut the face again.
    ssfPlanarVertex* formerEnd = v1;
    ssfPlanarVertex* prev = v0;
    for (size_t k = 0; k < results.size(); ++k)
    {
        ssfExpandPoint* point = AddPoint(results[k].m_Pos);
        ssfPlanarVertex* vertex = AddVertexAt(point);
        if (!vertex)
            break;
        ssfPlanarEdge* piece = edge;
        // The grown edge itself becomes the first link, so the caller's pointer stays in use. With
        // two hits R0 and R1 the chain is v0-R0, R0-R1, R1-v1: the old edge and two new ones.
        if (k == 0)
            SetVertex(edge, vertex, 1, face);
        else
            piece = AddEdge(prev, vertex, nullptr, face);
        ssfSourceSegment* segment = nullptr;
        if (k > 0)
        {
            // Two successive hits on one record mean that the piece between them lies on that
            // border.
            if (results[k - 1].m_pSegment == results[k].m_pSegment && results[k].m_pSegment)
                segment = TakeObstacleSegment(results[k].m_pSegment, generation + 1);
            else
            {
                const P3f& a = results[k - 1].m_Pos;
                const P3f& b = results[k].m_Pos;
                const P3f middle((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f);
                ssfFrontSample hit;
                // The hits lie on different records, yet the piece may still run along a border. A
                // ray to its middle decides: if it stops within 0.01 of the middle, the piece
                // takes the segment it struck; otherwise it stays free.
                const u32 answer = ssfExpansion::CastRay(mid, middle, records, hit);
                if (answer != 2 && EmDist3(hit.m_Pos, middle) < 0.01f && hit.m_pSegment)
                    segment = TakeObstacleSegment(hit.m_pSegment, generation + 1);
            }
        }
        if (!segment)
            segment = NewSegment(-1, nullptr, static_cast<ssfExpandPoint*>(prev->m_pData), point);
        // NewSegment starts at generation 0, so free pieces get their number here: one more than
        // the edge they grew from.
        if (segment)
            segment->m_uGeneration = generation + 1;
        if (piece)
            piece->m_pData = segment;
        prev = vertex;
    }
    AddEdge(prev, formerEnd, nullptr, face);
    return true;
}

void ssfSOExpandMesh::MergeRuns(ssfPlanarVertex* start, ssfPlanarVertex* end)
{
    // MergeEdges walks with m_EdgeWalk, so this list stays as it is.
    if (!m_RunWalk.WalkBetween(this, GetFirstFace(), start, end))
        return;
    const oxVector<ssfPlanarEdge*>& edges = m_RunWalk.GetEdges();
    // Shape and edge index must both agree. A free first edge has no shape, so no run can start
    // from it.
    const auto continues = [](const ssfPlanarEdge* first, const ssfPlanarEdge* edge) {
        const ssfSourceSegment* run = EmSegmentOf(first);
        const ssfSourceSegment* segment = EmSegmentOf(edge);
        return run && run->m_pShape && segment && segment->m_pShape == run->m_pShape &&
               segment->m_iIndex == run->m_iIndex;
    };
    size_t i = 0;
    while (i < edges.size())
    {
        ssfPlanarEdge* first = edges[i];
        ssfPlanarEdge* last = first;
        u32 count = 1;
        bool closed = false;
        // For sources A3, A3, A3, B1, B1 the loop stops at edge 3, merges edges 0 to 2 and opens
        // the next run at edge 4. Merged edges lie behind i, so they are not visited again.
        for (++i; i < edges.size(); ++i)
        {
            if (continues(first, edges[i]))
            {
                last = edges[i];
                ++count;
                continue;
            }
            if (count > 1)
                MergeEdges(first, last);
            closed = true;
            ++i; // the edge that broke the run opens none
            break;
        }
        if (!closed)
            break; // a run still open at the end stays as it is
    }
}

// Stretches the first edge to the end of the last one and takes the others off the face. Both need
// a segment and at least one must be sourced; the last must follow the first in the face's order.
bool ssfSOExpandMesh::MergeEdges(ssfPlanarEdge* first, ssfPlanarEdge* last)
{
    ssfPlanarFace* face = GetFirstFace();
    ssfSourceSegment* firstSegment = EmSegmentOf(first);
    ssfSourceSegment* lastSegment = EmSegmentOf(last);
    if (!face || first == last || !firstSegment || !lastSegment || (!IsSourced(first) && !IsSourced(last)))
        return false;
    ++m_uFaceRevision;
    // The walk has to come before any change, because it follows the links that the calls below
    // cut.
    m_EdgeWalk.WalkBetween(this, face, first->GetVertex(0, face), last->GetVertex(1, face));
    for (ssfPlanarEdge* edge : m_EdgeWalk.GetEdges())
        if (edge != first && edge != last)
            SetFaces(edge, nullptr, nullptr);
    ssfPlanarVertex* end = last->GetVertex(1, face);
    SetVertex(first, end, 1, face);
    // The sourced segment survives, the first one's if both are, and takes over the far end of the
    // other. The moved point's owner is set to match.
    if (IsSourced(first))
    {
        firstSegment->m_pEnd = lastSegment->m_pEnd;
        if (firstSegment->m_pEnd)
            firstSegment->m_pEnd->m_pOwner = firstSegment;
    }
    else
    {
        lastSegment->m_pStart = firstSegment->m_pStart;
        if (lastSegment->m_pStart)
            lastSegment->m_pStart->m_pOwner = lastSegment;
        first->m_pData = lastSegment;
    }
    // The last edge is covered by the first now: it leaves the face too.
    SetFaces(last, nullptr, nullptr);
    return true;
}

bool ssfSOExpandMesh::ExtractOutline(oxVector<P3f>& points, ssfExpandResult& result)
{
    return ExtractOutline(points, result.m_fTotalLength, result.m_fCoveredLength);
}

// A corner between two free edges is left out, so the outline runs straight past it. The lengths
// are added to the caller's values, and only on success.
bool ssfSOExpandMesh::ExtractOutline(oxVector<P3f>& points, f32& totalLength, f32& coveredLength)
{
    points.clear();
    ssfPlanarFace* face = GetFirstFace();
    ssfMeshFaceWalk& walk = m_EdgeWalk;
    if (!walk.WalkFace(this, face))
        return false;
    const oxVector<ssfPlanarEdge*>& edges = walk.GetEdges();
    const size_t n = edges.size();
    points.reserve(2 * n);
    f32 total = 0.0f, covered = 0.0f;
    // The walk takes each edge from the vertex the one before it ends at: an
    // edge's start is the end read for the edge before it.
    bool prevSourced = n ? IsSourced(edges[n - 1]) : false;
    bool sourced = n ? IsSourced(edges[0]) : false;
    P3f s = n ? GetVertexPosition(edges[0]->GetVertex(0, face)) : P3f(0.0f, 0.0f, 0.0f);
    for (size_t i = 0; i < n; ++i)
    {
        // The face is a closed loop, so the edge after the last is edge 0.
        const bool nextSourced = IsSourced(edges[i + 1 < n ? i + 1 : 0]);
        const P3f e = GetVertexPosition(edges[i]->GetVertex(1, face));
        bool counts = true;
        if (!sourced && !prevSourced)
            counts = false;
        else
            points.push_back(s);
        if (!sourced && !nextSourced)
            counts = false;
        else
            points.push_back(e);
        // A free edge counts towards the total only between two sourced ones. For sourced 4, free
        // 2, sourced 4, free 3, free 3 the total is 10 and the covered length 8; the last two
        // edges add only their outer ends.
        if (counts)
        {
            const f32 length = EmDist3(s, e);
            total += length;
            if (sourced)
                covered += length;
        }
        s = e;
        prevSourced = sourced;
        sourced = nextSourced;
    }
    // Corners between sourced edges were added twice, as one edge's end and the next one's start;
    // this removes the doubles. A face with free edges alone gave no points and fails here.
    if (!SimplifyOutline3D(points, 0.1f, true))
        return false;
    totalLength += total;
    coveredLength += covered;
    return true;
}

bool ssfSOExpandMesh::BuildVertexBuffer(ssfExpandResult& result) { return BuildVertexBuffer(result, nullptr); }

bool ssfSOExpandMesh::BuildVertexBuffer(ssfExpandResult& result, ssfExpandMeshSurface* surface)
{
    oxVector<P3f> extracted;
    const oxVector<P3f>* outline = &extracted;
    f32 total = 0.0f, covered = 0.0f;
    if (surface && surface->HoldsOutlineOf(*this, total, covered))
    {
        // The surface's own list is used without a copy, and its lengths are added just as
        // ExtractOutline would have done.
        outline = &surface->GetVertices();
        result.m_fTotalLength += total;
        result.m_fCoveredLength += covered;
    }
    else if (!ExtractOutline(extracted, result))
        return false;
    ssfVertexBuffer* buffer = OX_NEW(E_POOL_SIM) ssfVertexBuffer();
    result.m_vVertexBuffers.push_back(buffer);
    buffer->CreateOptimized(*outline);
    // The factor turns degrees into radians: 45 becomes about 0.785. Without an info, or with an
    // angle of 0 or less, the slopes stay as they are.
    if (result.m_pInfo && *result.m_pInfo->GetMaxAngle() > 0.0f)
        buffer->LimitSlopes(*result.m_pInfo->GetMaxAngle() * 0.017453292f);
    return true;
}

void ssfSOExpandMesh::Clear()
{
    for (ssfExpandPoint* point : m_vpPoints)
    {
        ssfMeshElement* element = point;
        if (m_pManager)
            m_pManager->ReleaseMeshElement(element);
    }
    for (ssfSourceSegment* segment : m_vpSegments)
    {
        ssfMeshElement* element = segment;
        if (m_pManager)
            m_pManager->ReleaseMeshElement(element);
    }
    // The records go too, since they may point to segments just released. The shape lists compare
    // addresses, which a later shape could reuse, so nothing may stay from the old growth.
    m_vpPoints.clear();
    m_vpSegments.clear();
    m_vRecords.clear();
    m_vRegionEdges.clear();
    m_vRegionShapes.clear();
    m_vpChangingShapes.clear();
    m_vKnownChanging.clear();
    m_RegionSurface.Reset();
    ssfPlanarMesh::Clear();
}
