/*
 * Answers geometric queries on boxes, triangles, planes, lines and 2-D segments with free
 * functions that share no state. Yes-or-no queries return a bool and pass points through reference
 * parameters. The richer tests are built on simpler ones: the two-sided triangle test runs the
 * one-sided one twice, the segment tests first solve for the infinite line and then check the
 * parameter range. Parallel and zero-length cases are caught by exact comparison with 0, so nearly
 * parallel input still goes through the division.
 */
#include "mmBasicGeometry.h"

#include <cmath>

#include "mmAABB.h"
#include "mmPrimitives.h"
#include "oxLog.h"

// Takes a string literal for function, since it is joined to the message halves at compile time.
// The do/while (0) makes the two checks a single statement.
#define MM_ASSERT_ORIENTED(a, b, function)                                          \
    do                                                                              \
    {                                                                               \
        OX_ASSERT_TEXT((a).IsOriented(), "CORE", "_aabb0.p0<=_aabb0.p1",            \
                       "Les AABB de la fonction " function                          \
                       " doivent être orientées avec p0.x<=p1.x (idem en y et z)"); \
        OX_ASSERT_TEXT((b).IsOriented(), "CORE", "_aabb1.p0<=_aabb1.p1",            \
                       "Les AABB de la fonction " function                          \
                       " doivent être orientées avec p0.x<=p1.x (idem en y et z)"); \
    } while (0)

namespace mmBasicGeometry
{
bool AreTouching(const mmAABB& a, const mmAABB& b)
{
    MM_ASSERT_ORIENTED(a, b, "mmBasicGeometry::AreTouching");
    if (b.p0.x > a.p1.x || b.p1.x < a.p0.x)
        return false;
    if (b.p0.y > a.p1.y || b.p1.y < a.p0.y)
        return false;
    if (b.p0.z > a.p1.z || b.p1.z < a.p0.z)
        return false;
    return true;
}

bool Intersect(mmAABB& out, const mmAABB& a, const mmAABB& b)
{
    MM_ASSERT_ORIENTED(a, b, "mmBasicGeometry::Intersect");
    mmAABB result;
    P3f::Max(result.p0, a.p0, b.p0);
    P3f::Min(result.p1, a.p1, b.p1);
    // Boxes that are apart on an axis give an inverted interval there: 0..1 and 2..3 give p0 = 2,
    // p1 = 1. With 0..1 and 1..2 both ends are 1, which passes as a flat box.
    if (result.p1.x < result.p0.x || result.p1.y < result.p0.y || result.p1.z < result.p0.z)
    {
        out.p0.SetZero();
        out.p1.SetZero();
        return false;
    }
    out = result;
    return true;
}

void Union(mmAABB& out, const mmAABB& a, const mmAABB& b)
{
    MM_ASSERT_ORIENTED(a, b, "mmBasicGeometry::Union");
    mmAABB result;
    P3f::Min(result.p0, a.p0, b.p0);
    P3f::Max(result.p1, a.p1, b.p1);
    out = result;
}

f32 TriangleArea(const P3f& p0, const P3f& p1, const P3f& p2)
{
    const f32 a = P3f::Distance(p0, p1);
    const f32 b = P3f::Distance(p0, p2);
    const f32 c = P3f::Distance(p2, p1);
    // s is half the perimeter. Sides 3, 4 and 5 give s = 6, product 6 * 3 * 2 * 1 = 36 and area 6.
    const f32 s = (a + b + c) * 0.5f;
    const f32 product = s * (s - a) * (s - b) * (s - c);
    // Rounding can push the product of a flat triangle below zero.
    return product > 0.f ? std::sqrt(product) : 0.f;
}

namespace
{
// Pluecker coordinates of the line p -> q: direction q - p and moment q x p.
struct PlueckerLine
{
    P3f u;
    P3f v;
    PlueckerLine(const P3f& p, const P3f& q) : u(q - p), v(P3f::Cross(q, p)) {}
};

// Permuted inner product: its sign tells on which side one line passes the other.
f32 Side(const PlueckerLine& a, const PlueckerLine& b) { return P3f::Dot(a.u, b.v) + P3f::Dot(b.u, a.v); }
} // namespace

bool RayIntersectTrianglePlucker(P3f& hit, const P3f& v0, const P3f& v1, const P3f& v2, const mmRay& ray, P3f* normal)
{
    // The second point only gives the line a direction; its distance scales the three Side values
    // without changing their signs, and does not limit the reach of the ray.
    const PlueckerLine line(ray.origin, ray.origin + ray.direction * 100000.f);
    // A front hit has all three values at or above 0, so a line through an edge or a vertex
    // counts. For (0,0,0), (1,0,0), (0,1,0), a ray going down z from (0.25, 0.25, 1) passes.
    if (Side(line, PlueckerLine(v0, v1)) < 0.f || Side(line, PlueckerLine(v1, v2)) < 0.f ||
        Side(line, PlueckerLine(v2, v0)) < 0.f)
        return false;
    const P3f n = P3f::Cross(v1 - v0, v2 - v0);
    const f32 along = P3f::Dot(n, ray.direction);
    if (along == 0.f)
        return false; // the ray runs in the triangle's plane
    // t counts in lengths of ray.direction, which need not be a unit vector. The Side tests accept
    // the whole line, so a triangle behind the origin is refused only by the sign of t.
    const f32 t = -P3f::Dot(n, ray.origin - v0) / along;
    if (t < 0.f)
        return false;
    hit = ray.origin + ray.direction * t;
    if (normal)
        *normal = n;
    return true;
}

bool RayIntersectTrianglePluckerTwoSided(P3f& hit, const P3f& v0, const P3f& v1, const P3f& v2, const mmRay& ray,
                                         P3f* normal)
{
    if (RayIntersectTrianglePlucker(hit, v0, v1, v2, ray, normal))
        return true;
    // Swapping v1 and v2 reverses the winding, so a back face now passes as a front one. The
    // normal is reversed with it and points against the ray in both cases.
    return RayIntersectTrianglePlucker(hit, v0, v2, v1, ray, normal);
}

bool LineIntersectAABB(P3f& hit1, P3f& hit2, const mmAABB& box, const mmRay& ray)
{
    const P3f& o = ray.origin;
    const P3f& d = ray.direction;
    P3f* hits[2] = {&hit1, &hit2};
    u32 found = 0;
    for (u32 axis = 0; axis < 3 && found < 2; ++axis)
    {
        // A line parallel to these two faces never crosses them, and dividing by 0 is avoided. Its
        // position on this axis is still checked, as a1 or a2, when the other axes are handled.
        if (d[axis] == 0.f)
            continue;
        const u32 a1 = (axis + 1) % 3;
        const u32 a2 = (axis + 2) % 3;
        const f32 faces[2] = {box.p0[axis], box.p1[axis]};
        for (u32 f = 0; f < 2 && found < 2; ++f)
        {
            const f32 t = (faces[f] - o[axis]) / d[axis];
            const P3f p = o + d * t;
            if (p[a1] >= box.p0[a1] && p[a1] <= box.p1[a1] && p[a2] >= box.p0[a2] && p[a2] <= box.p1[a2])
                *hits[found++] = p;
        }
    }
    if (found < 2)
        return false;
    // Both hits lie on the line, so the first axis with movement settles their order. With
    // direction (-1, 0, 0) and a box from 0 to 1, the face at 0 is found first and the hits are
    // swapped.
    for (u32 axis = 0; axis < 3; ++axis)
    {
        if (d[axis] == 0.f)
            continue;
        const bool beyond = d[axis] > 0.f ? hit1[axis] > hit2[axis] : hit1[axis] < hit2[axis];
        if (beyond)
        {
            const P3f keep = hit1;
            hit1 = hit2;
            hit2 = keep;
        }
        break;
    }
    return true;
}

f32 ProjectOnLine(const P3f& p, const mmLine& line)
{
    const f32 lengthSq = line.vector.LengthSq();
    if (lengthSq == 0.f)
        return 0.f;
    // Dividing by the squared length makes the result a fraction of the vector: a projection of 3
    // on a vector of length 2 gives 6 / 4 = 1.5.
    return P3f::Dot(p - line.origin, line.vector) / lengthSq;
}

f32 DistanceToLineSq(const P3f& p, const mmLine& line)
{
    const f32 t = ProjectOnLine(p, line);
    return (p - (line.origin + line.vector * t)).LengthSq();
}

bool PointNearSegment(const P3f& p, const mmLine& line, f32 threshold)
{
    const f32 t = ProjectOnLine(p, line);
    if (t < 0.f || t > 1.f)
        return false;
    // To accept points closer than 0.5, pass 0.25.
    return DistanceToLineSq(p, line) < threshold;
}

void PlaneIntersectPlane(mmLine& out, const P3f& point1, const P3f& normal1, const P3f& point2, const P3f& normal2)
{
    const P3f direction = P3f::Cross(normal1, normal2);
    const f32 lengthSq = direction.LengthSq();
    if (lengthSq == 0.f)
    {
        out.origin.SetZero();
        out.vector.SetZero();
        return;
    }
    out.vector = direction;
    // A shared point is on both planes, hence on the line, and is kept as it is rather than
    // replaced by the point nearest the origin.
    if (point1 == point2)
    {
        out.origin = point1;
        return;
    }
    // The point of the line nearest the origin: it satisfies both plane equations.
    const f32 h1 = P3f::Dot(normal1, point1);
    const f32 h2 = P3f::Dot(normal2, point2);
    // The normals may have any length, as their scale cancels out. Planes z = 2 and x = 3 give
    // direction (0, 1, 0) and origin (3, 0, 2).
    out.origin = (P3f::Cross(normal2, direction) * h1 + P3f::Cross(direction, normal1) * h2) / lengthSq;
}

bool LineIntersectLine2D(P2f& out, const mmLine2D& line1, const mmLine2D& line2)
{
    const P2f& p = line1.origin;
    const P2f& u = line1.vector;
    const P2f& q = line2.origin;
    const P2f& v = line2.vector;
    const f32 e = v.y * u.x - u.y * v.x;
    if (e == 0.f)
        return false;
    // s runs along line2, not line1. Coincident lines have e = 0 too and were already refused.
    const f32 s = (u.x * (p.y - q.y) - u.y * (p.x - q.x)) / e;
    out = q + v * s;
    return true;
}

namespace
{
// Parameter of a point known to lie on the segment's line.
f32 ParameterAlong(const mmSegment2D& s, const P2f& p)
{
    // Divides by the x extent unless the segment is vertical, then by y; a zero-length segment
    // must not get here.
    if (s.p1.x - s.p0.x != 0.f)
        return (p.x - s.p0.x) / (s.p1.x - s.p0.x);
    return (p.y - s.p0.y) / (s.p1.y - s.p0.y);
}
} // namespace

bool SegmentIntersectSegment2D(P2f& out, const mmSegment2D& a, const mmSegment2D& b)
{
    // A zero-length b needs no test of its own: its null vector makes the line test fail.
    if (a.p0 == a.p1)
        return false;
    P2f crossing;
    if (!LineIntersectLine2D(crossing, mmLine2D(a.p0, a.p1 - a.p0), mmLine2D(b.p0, b.p1 - b.p0)))
        return false;
    const f32 ta = ParameterAlong(a, crossing);
    // Written as a negated range so that a NaN parameter is refused as well. Both ends of the
    // segment count.
    if (!(ta >= 0.f && ta <= 1.f))
        return false;
    const f32 tb = ParameterAlong(b, crossing);
    if (!(tb >= 0.f && tb <= 1.f))
        return false;
    out = crossing;
    return true;
}
} // namespace mmBasicGeometry
