/*
 * Answers small plane-geometry questions with stateless functions that write results through
 * reference parameters. The crossing functions return 1 for no usable answer and 2 for a solution,
 * so callers check the return value before using the parameters. Polygons are closed implicitly:
 * the last point joins the first.
 */
#include "mmGeom2D.h"

#include <cfloat>
#include <cmath>

namespace
{
// The f32 value of a full turn, kept as the exact constant the callers compare with.
constexpr f32 kFullTurn = 6.2831855f;
constexpr f32 kParallelLimit = 0.0001f;
} // namespace

f32 mmAngleDifference(f32 a, f32 b)
{
    // One turn is tried each way, which is enough for angles up to one and a half turns apart. For
    // 0.1 and 6.2, d is -6.1 and adding a turn gives about 0.18.
    const f32 d = a - b;
    f32 best = std::fabs(d);
    const f32 up = std::fabs(d + kFullTurn);
    const f32 down = std::fabs(d - kFullTurn);
    if (up < best)
        best = up;
    if (down < best)
        best = down;
    return best;
}

u32 mmGeom2D::IntersectLines(const P2f& a, const P2f& u, const P2f& b, const P2f& v, f32& s, f32& t)
{
    const f32 d = u.y * v.x - u.x * v.y;
    // The directions are not normalised, so very short ones count as parallel too: two
    // perpendicular directions of length 0.005 give only 0.000025.
    if (std::fabs(d) < kParallelLimit)
        return 1;
    const f32 dx = b.x - a.x;
    const f32 dy = b.y - a.y;
    s = (v.x * dy - v.y * dx) / d;
    t = (u.x * dy - u.y * dx) / d;
    return 2;
}

u32 mmGeom2D::IntersectSegmentCircle(const P2f& p0, const P2f& p1, const P2f& centre, f32 radius, f32& t0, f32& t1)
{
    const P2f d = p1 - p0;
    const f32 a = d.LengthSq();
    const f32 b = 2.f * d.Dot(p0 - centre);
    const f32 c = centre.LengthSq() + p0.LengthSq() - 2.f * p0.Dot(centre) - radius * radius;
    const f32 disc = b * b - 4.f * a * c;
    if (std::fabs(a) < kParallelLimit || disc < 0.f)
    {
        t0 = 0.f;
        t1 = 0.f;
        return 1;
    }
    const f32 root = std::sqrt(disc);
    // t0 is the larger root and t1 the smaller, neither limited to 0..1. From (0, 0) to (10, 0)
    // with centre (5, 0) and radius 2, t0 = 0.7 and t1 = 0.3.
    t0 = (root - b) / (2.f * a);
    t1 = (-b - root) / (2.f * a);
    return 2;
}

f32 mmGeom2D::ProjectPointOnSegment(const P2f& p, const P2f& a, const P2f& b, f32& t)
{
    const P2f ab = b - a;
    const f32 dot = (p - a).Dot(ab);
    const f32 lenSq = ab.LengthSq();
    // Clamping before dividing also covers a == b: dot is 0, so t becomes 0 and lenSq is never a
    // divisor.
    if (dot <= 0.f)
        t = 0.f;
    else if (dot >= lenSq)
        t = 1.f;
    else
        t = dot / lenSq;
    const P2f q = a + ab * t;
    return p.SquaredDistance(q);
}

void mmGeom2D::GetSegmentBounds(Rect& out, const P2f& a, const P2f& b, f32 margin)
{
    out.minX = FLT_MAX;
    out.minY = FLT_MAX;
    out.maxX = -FLT_MAX;
    out.maxY = -FLT_MAX;
    for (const P2f* q : {&a, &b})
    {
        out.minX = std::fmin(out.minX, q->x);
        out.minY = std::fmin(out.minY, q->y);
        out.maxX = std::fmax(out.maxX, q->x);
        out.maxY = std::fmax(out.maxY, q->y);
    }
    out.minX -= margin;
    out.minY -= margin;
    out.maxX += margin;
    out.maxY += margin;
}

f32 mmGeom2D::GetPolygonDoubleArea(const oxVector<P2f>& points)
{
    const u32 n = u32(points.size());
    f32 sum = 0.f;
    for (u32 i = 0; i < n; ++i)
    {
        const P2f& p = points[i];
        const P2f& q = points[(i + 1) % n];
        sum += p.x * q.y - p.y * q.x;
    }
    return sum;
}

// A zero area, as with no points, counts as not clockwise.
bool mmGeom2D::IsClockwise(const oxVector<P2f>& points) { return GetPolygonDoubleArea(points) < 0.f; }

bool mmGeom2D::IsPointInPolygon(const P2f* points, u32 count, const P2f& p)
{
    if (points == nullptr || count < 3)
        return false;
    bool inside = false;
    for (u32 i = 0; i < count; ++i)
    {
        const P2f& v = points[i];
        const P2f& w = points[(i + 1) % count];
        // A vertex level with p counts as above, so an outline passing through that height at a
        // vertex toggles once, and horizontal edges are skipped.
        const bool vAbove = v.y >= p.y;
        const bool wAbove = w.y >= p.y;
        if (vAbove == wAbove)
            continue;
        f32 a = v.y - w.y;
        f32 b = w.x - v.x;
        if (a > 0.f)
        {
            a = -a;
            b = -b;
        }
        // With a made negative, the sum is positive when the edge crosses p's height to the right
        // of p. In the square 0..4, p = (1, 2) crosses only the right edge and is inside.
        if ((p.x - v.x) * a + (p.y - v.y) * b > 0.f)
            inside = !inside;
    }
    return inside;
}

bool mmGeom2D::IsPointInPolygon(const oxVector<P2f>& points, const P2f& p)
{
    return IsPointInPolygon(points.data(), u32(points.size()), p);
}
