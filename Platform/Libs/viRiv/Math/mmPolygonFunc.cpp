/*
 * Measures, tests, triangulates and clips polygons. Triangulate cuts ears from a list of 16-bit
 * indices and leaves the points alone, so its result refers to the caller's vertices. Clipping and
 * TriangulateGpc instead convert the points to GPC structures, run the library and copy new points
 * back, freeing the structures before they return. The 2-D tests keep no state, and most of them
 * rest on the sign of a cross product.
 */
#include "mmPolygonFunc.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#include "gpc.h"
#include "oxLog.h"
#include "oxMem.h"

namespace
{
const u32 kVertexListAllocator = 21;

f32 Cross(const P2f& u, const P2f& v) { return u.x * v.y - u.y * v.x; }

// Shoelace sum, positive for a counter-clockwise outline with y up; a unit square gives 2. A
// repeated closing point adds a zero term and does no harm.
f32 SignedAreaTwice(const mmPolygon2D& p)
{
    f32 sum = 0.f;
    const size_t n = p.size();
    for (size_t i = 0; i < n; ++i)
    {
        const P2f& a = p[i];
        const P2f& b = p[(i + 1) % n];
        sum += a.x * b.y - a.y * b.x;
    }
    return sum;
}
} // namespace

namespace mmPolygonFunc
{
f32 GetArea(const mmPolygon2D& polygon)
{
    if (polygon.empty())
        return 0.f;
    return std::fabs(SignedAreaTwice(polygon)) * 0.5f;
}

// The three cross products share a sign inside the triangle. Comparing them in pairs makes the
// winding of a, b, c irrelevant, and >= counts the border as inside.
bool IsPointInTriangle(const P2f& a, const P2f& b, const P2f& c, const P2f& q)
{
    const f32 d1 = Cross(c - b, q - b);
    const f32 d2 = Cross(b - a, q - a);
    const f32 d3 = Cross(a - c, q - c);
    return d1 * d2 >= 0.f && d1 * d3 >= 0.f && d2 * d3 >= 0.f;
}

bool IsPointOnPolyline(const mmPolygon2D& polyline, const P2f& p)
{
    for (size_t i = 0; i + 1 < polyline.size(); ++i)
    {
        if (Cross(polyline[i + 1] - polyline[i], p - polyline[i]) == 0.f)
            return true;
    }
    return false;
}

bool IsPointNearPolyline(const mmPolygon2D& polyline, const P2f& p, f32 distance)
{
    for (size_t i = 0; i + 1 < polyline.size(); ++i)
    {
        const P2f edge = polyline[i + 1] - polyline[i];
        const f32 length = edge.Length();
        // A repeated point gives an edge without direction, and the division below would be by
        // zero.
        if (length == 0.f)
            continue;
        // Cross product over edge length is the perpendicular distance to the line carrying the
        // edge: edge (4, 0) and offset (1, 2) give 8 / 4 = 2.
        if (std::fabs(Cross(edge, p - polyline[i])) / length <= distance)
            return true;
    }
    return false;
}

// Even-odd test: each edge crossed by a ray from p towards +x flips the result. In the square
// (0,0) (2,0) (2,2) (0,2), the point (1, 0.5) has only the right edge ahead of it, so it is
// inside.
bool IsPointInPolygon(const mmPolygon2D& polygon, const P2f& p, bool lastRepeatsFirst)
{
    const size_t count = polygon.size();
    if (count < 3)
        return false;
    // With a repeated last point, the edge from it back to the first has no length and is left
    // out.
    const size_t n = lastRepeatsFirst ? count - 1 : count;
    bool inside = false;
    for (size_t i = 0; i < n; ++i)
    {
        const P2f& a = polygon[i];
        const P2f& b = polygon[(i + 1) % count];
        const bool between = (a.y <= p.y && p.y <= b.y) || (b.y <= p.y && p.y <= a.y);
        // A horizontal edge at p.y computes 0 / 0; the comparison with NaN is false, so that edge
        // flips nothing.
        if (between && p.x < a.x + (p.y - a.y) / (b.y - a.y) * (b.x - a.x))
            inside = !inside;
    }
    return inside;
}

// Turns of both signs mean a dent. Straight corners are ignored, but an outline made only of them
// has no turn and is not convex.
bool IsConvex(const mmPolygon2D& polygon)
{
    const size_t n = polygon.size();
    if (n < 3)
        return false;
    bool negative = false;
    bool positive = false;
    for (size_t i = 0; i < n; ++i)
    {
        const P2f& a = polygon[i];
        const P2f& b = polygon[(i + 1) % n];
        const P2f& c = polygon[(i + 2) % n];
        const f32 turn = Cross(b - a, c - b);
        negative |= turn < 0.f;
        positive |= turn > 0.f;
        if (negative && positive)
            return false;
    }
    return negative || positive;
}

// Looks at x and y only, with y up; an outline of zero area counts as not clockwise.
bool IsClockwise(const oxVector<P3f>& polygon)
{
    const size_t n = polygon.size();
    if (n == 0)
        return false;
    f32 sum = 0.f;
    for (size_t i = 0; i < n; ++i)
    {
        const P3f& a = polygon[i];
        const P3f& b = polygon[(i + 1) % n];
        sum += a.x * b.y - a.y * b.x;
    }
    return sum < 0.f;
}

namespace
{
enum class Corner
{
    Reflex,
    Convex,
    Degenerate,
};

// Candidate triangle seen from its last point c: v1 and v2 run to the other two points, and n is
// their cross product, left unnormalised because IsPointInEar scales by its squared length.
struct Ear
{
    P3f c;
    P3f v1;
    P3f v2;
    P3f n;
    f32 nLengthSq;
};

Corner TestEar(Ear& ear, const P3f& a, const P3f& b, const P3f& c, const P3f& reference)
{
    ear.c = c;
    ear.v1 = a - c;
    ear.v2 = b - c;
    ear.n = P3f::Cross(ear.v1, ear.v2);
    ear.nLengthSq = ear.n.LengthSq();
    // Absolute at the usual scales (edges of a metre or more); relative for
    // tiny polygons, whose real corners would otherwise all look flat.
    const f32 edgeScale = ear.v1.LengthSq() * ear.v2.LengthSq();
    // A right angle at c with edges of 0.01 has a squared normal of 1e-8, below FLT_EPSILON;
    // scaling by 1e-8 lowers the threshold to about 1.2e-15 and keeps the corner.
    const f32 threshold = FLT_EPSILON * (edgeScale < 1.f ? edgeScale : 1.f);
    if (ear.nLengthSq > -threshold && ear.nLengthSq < threshold)
        return Corner::Degenerate;
    // The reference follows the outline's winding, so a negative dot product means this corner
    // turns against it.
    return P3f::Dot(ear.n, reference) < 0.f ? Corner::Reflex : Corner::Convex;
}

// d, e and the remainder are barycentric weights multiplied by nLengthSq, which avoids a division.
// The strict tests let points on the border, including ones that coincide with a corner, leave the
// ear free.
bool IsPointInEar(const Ear& ear, const P3f& q)
{
    const P3f w = q - ear.c;
    const f32 d = P3f::Dot(ear.n, P3f::Cross(w, ear.v2));
    const f32 e = P3f::Dot(ear.n, P3f::Cross(ear.v1, w));
    return d > 0.f && e > 0.f && ear.nLengthSq - d - e > 0.f;
}

void RemoveIndex(u16* idx, u32& count, u32 at)
{
    std::memmove(idx + at, idx + at + 1, (count - at - 1) * sizeof(u16));
    --count;
}

void EmitTriangle(oxVector<u16>& indices, u16 a, u16 b, u16 c)
{
    indices.push_back(a);
    indices.push_back(b);
    indices.push_back(c);
}
} // namespace

// Appends to indices without clearing them, so the caller empties the list if it wants a fresh
// result. The square 0 1 2 3 yields 0 1 2, then 0 2 3.
void Triangulate(const oxVector<P3f>& polygon, oxVector<u16>& indices)
{
    const size_t total = polygon.size();
    if (total < 3)
        return;
    if (total > 0xFFFF)
    {
        OX_ASSERT(total <= 0xFFFF, "CORE", "mmPolygonFunc::Triangulate : trop de points (%u) pour des indices 16 bits",
                  (u32)total);
        return;
    }
    const P3f reference = IsClockwise(polygon) ? P3f(0.f, 0.f, -1.f) : P3f(0.f, 0.f, 1.f);

    u32 count = (u32)total;
    u16* idx = static_cast<u16*>(OX_MALLOC((count + 2) * sizeof(u16), 0));
    if (!idx)
        return;
    std::memset(idx, 0, (count + 2) * sizeof(u16));
    for (u32 i = 0; i < count; ++i)
        idx[i] = (u16)i;

    // Passes repeat because cutting one ear can free another. A pass that removes nothing ends the
    // loop, so an outline with no ear left terminates, with the remainder untriangulated.
    bool removed = true;
    while (count > 2 && removed)
    {
        removed = false;
        u32 i = 2;
        while (i < count)
        {
            Ear ear;
            const Corner corner = TestEar(ear, polygon[idx[i - 2]], polygon[idx[i - 1]], polygon[idx[i]], reference);
            if (corner == Corner::Reflex)
            {
                ++i;
                continue;
            }
            if (corner == Corner::Degenerate)
            {
                // The middle point of a flat corner goes without a triangle. i stays put here and
                // after an ear, because the removal has already moved the next point into its
                // place.
                RemoveIndex(idx, count, i - 1);
                removed = true;
                continue;
            }
            bool blocked = false;
            for (u32 j = 0; j < count && !blocked; ++j)
            {
                // The ear's own three corners are not tested against it.
                if (j + 2 < i || j > i)
                    blocked = IsPointInEar(ear, polygon[idx[j]]);
            }
            if (blocked)
            {
                ++i;
                continue;
            }
            EmitTriangle(indices, idx[i - 2], idx[i - 1], idx[i]);
            RemoveIndex(idx, count, i - 1);
            removed = true;
        }
    }
    OX_FREE(idx);
}

// --- polygon clipping kit --------------------------------------------------

void FreeVertexList(gpc_vertex_list& contour)
{
    if (contour.vertex)
        oxMem::Free(contour.vertex, E_ALLOC_RAW, __FILE__, __LINE__);
    contour.vertex = nullptr;
    contour.num_vertices = 0;
}

// Frees what the contour held, so it must come in initialised. Empty input or a failed allocation
// leaves it empty.
void ToVertexList(gpc_vertex_list& contour, const mmPolygon2D& points)
{
    FreeVertexList(contour);
    if (points.empty())
        return;
    gpc_vertex* vertices = static_cast<gpc_vertex*>(
        oxMem::Allocate(sizeof(gpc_vertex), points.size(), kVertexListAllocator, E_ALLOC_RAW, __FILE__, __LINE__));
    if (!vertices)
        return;
    for (size_t i = 0; i < points.size(); ++i)
    {
        vertices[i].x = points[i].x;
        vertices[i].y = points[i].y;
    }
    contour.vertex = vertices;
    contour.num_vertices = (int)points.size();
}

void ToGpcPolygon(gpc_polygon& polygon, const mmPolygon2D& points)
{
    gpc_free_polygon(&polygon);
    gpc_vertex_list contour{0, nullptr};
    ToVertexList(contour, points);
    gpc_add_contour(&polygon, &contour, 0);
    // gpc_add_contour has copied the vertices, so the temporary list is released here.
    FreeVertexList(contour);
}

void FromVertexList(mmPolygon2D& out, const gpc_vertex_list& contour)
{
    const int n = contour.vertex && contour.num_vertices > 0 ? contour.num_vertices : 0;
    out.resize((size_t)n);
    for (int i = 0; i < n; ++i)
        out[i] = P2f((f32)contour.vertex[i].x, (f32)contour.vertex[i].y);
}

void FromGpcContours(mmPolygon2DList& out, const gpc_polygon& polygon)
{
    const int n = polygon.contour && polygon.num_contours > 0 ? polygon.num_contours : 0;
    out.resize((size_t)n);
    for (int i = 0; i < n; ++i)
        FromVertexList(out[i], polygon.contour[i]);
}

// Holes are dropped, so positions in out may differ from contour numbers, unlike in
// FromGpcContours.
void FromGpcOuterContours(mmPolygon2DList& out, const gpc_polygon& polygon)
{
    out.clear();
    const int n = polygon.contour && polygon.num_contours > 0 ? polygon.num_contours : 0;
    for (int i = 0; i < n; ++i)
    {
        if (polygon.hole && polygon.hole[i])
            continue;
        out.emplace_back();
        FromVertexList(out.back(), polygon.contour[i]);
    }
}

void FromGpcFirstContour(mmPolygon2D& out, const gpc_polygon& polygon)
{
    if (!polygon.contour || polygon.num_contours <= 0)
    {
        out.clear();
        return;
    }
    FromVertexList(out, polygon.contour[0]);
}

// Both inputs are copied before out is touched. Since holes are dropped, a difference with b
// strictly inside a returns just the outline of a.
void Clip(mmPolygon2DList& out, const mmPolygon2D& a, const mmPolygon2D& b, mmEPolygonOp operation)
{
    gpc_polygon subject{0, nullptr, nullptr};
    gpc_polygon clip{0, nullptr, nullptr};
    gpc_polygon result{0, nullptr, nullptr};
    ToGpcPolygon(subject, a);
    ToGpcPolygon(clip, b);
    // The cast is direct, so the values of mmEPolygonOp must match those of gpc_op.
    gpc_polygon_clip((gpc_op)operation, &subject, &clip, &result);
    FromGpcOuterContours(out, result);
    gpc_free_polygon(&subject);
    gpc_free_polygon(&clip);
    gpc_free_polygon(&result);
}

void Difference(mmPolygon2DList& out, const mmPolygon2D& a, const mmPolygon2D& b)
{
    Clip(out, a, b, mmEPolygonOp_DIFFERENCE);
}

void Intersection(mmPolygon2DList& out, const mmPolygon2D& a, const mmPolygon2D& b)
{
    Clip(out, a, b, mmEPolygonOp_INTERSECTION);
}

void Xor(mmPolygon2DList& out, const mmPolygon2D& a, const mmPolygon2D& b) { Clip(out, a, b, mmEPolygonOp_XOR); }

void Union(mmPolygon2DList& out, const mmPolygon2D& a, const mmPolygon2D& b) { Clip(out, a, b, mmEPolygonOp_UNION); }

// Writes three points per triangle, without indices. A strip of n vertices holds n - 2 triangles,
// so 5 vertices give 9 points. The window slides by one vertex, so the winding alternates along a
// strip.
void TriangulateGpc(mmPolygon2D& out, const mmPolygon2D& polygon)
{
    gpc_polygon source{0, nullptr, nullptr};
    ToGpcPolygon(source, polygon);
    gpc_tristrip strips{0, nullptr};
    gpc_polygon_to_tristrip(&source, &strips);

    size_t total = 0;
    for (int s = 0; s < strips.num_strips; ++s)
    {
        if (strips.strip[s].num_vertices >= 3)
            total += 3 * (size_t)(strips.strip[s].num_vertices - 2);
    }
    out.resize(total);
    size_t o = 0;
    for (int s = 0; s < strips.num_strips; ++s)
    {
        const gpc_vertex_list& strip = strips.strip[s];
        for (int k = 0; k + 2 < strip.num_vertices; ++k)
        {
            for (int v = 0; v < 3; ++v)
                out[o++] = P2f((f32)strip.vertex[k + v].x, (f32)strip.vertex[k + v].y);
        }
    }
    gpc_free_tristrip(&strips);
    gpc_free_polygon(&source);
}
} // namespace mmPolygonFunc

// Compares with the last point only, so an earlier one may recur. Both axes must be within 0.01 to
// refuse: after (1, 1), (1.005, 1.005) is refused and (1.005, 1.02) is added.
bool mmGeom2D::AppendDistinctPoint(oxVector<P2f>& points, const P2f& point)
{
    if (!points.empty())
    {
        const P2f& last = points.back();
        if (std::fabs(last.x - point.x) < 0.01f && std::fabs(last.y - point.y) < 0.01f)
            return false;
    }
    points.push_back(point);
    return true;
}
