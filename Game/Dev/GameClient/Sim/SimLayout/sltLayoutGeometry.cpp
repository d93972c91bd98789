/*
 * Decides whether segments and arcs meet by solving for the crossing points of the underlying
 * lines and circles, then checking that a point lies within both shapes. Both arc tests leave that
 * last check to sltIsPointOnArc, which expects a point already on the circle and looks only at its
 * direction from the centre.
 */
#include "sltLayoutGeometry.h"

#include <cmath>

namespace
{
f32 Cross(f32 ax, f32 ay, f32 bx, f32 by) { return ax * by - ay * bx; }
constexpr f32 kOnArcTolerance = 1e-5f;
} // namespace

bool sltSegmentsIntersect(const P2f& a0, const P2f& a1, const P2f& b0, const P2f& b1)
{
    // Solves a0 + s * u = b0 + t * v. For (0,0)-(2,0) and (1,-1)-(1,1), d is 4 and both s and t
    // are 0.5. Touching end points count.
    const f32 ux = a1.x - a0.x, uy = a1.y - a0.y;
    const f32 vx = b1.x - b0.x, vy = b1.y - b0.y;
    const f32 d = Cross(ux, uy, vx, vy);
    if (std::fabs(d) < 1e-12f)
        return false;
    const f32 wx = b0.x - a0.x, wy = b0.y - a0.y;
    const f32 s = Cross(wx, wy, vx, vy) / d;
    const f32 t = Cross(wx, wy, ux, uy) / d;
    return s >= 0.0f && s <= 1.0f && t >= 0.0f && t <= 1.0f;
}

bool sltIsPointOnArc(const sltArc& arc, const P2f& point)
{
    const P2f c = arc.GetCentre();
    const f32 sx = arc.m_Start.x - c.x, sy = arc.m_Start.y - c.y;
    const f32 ex = arc.m_End.x - c.x, ey = arc.m_End.y - c.y;
    const f32 px = point.x - c.x, py = point.y - c.y;
    const f32 sweep = Cross(sx, sy, ex, ey);
    // The cross products grow with the squared radius, so dividing by it keeps one tolerance
    // usable for small and large arcs; the added 1 avoids a division by zero.
    const f32 scale = std::fabs(arc.m_fRadius) * std::fabs(arc.m_fRadius) + 1.0f;
    const f32 fromStart = Cross(sx, sy, px, py) / scale;
    const f32 toEnd = Cross(px, py, ex, ey) / scale;
    if (std::fabs(sweep) < 1e-12f)
        // A point-like arc: only its start counts.
        return std::fabs(px - sx) < kOnArcTolerance && std::fabs(py - sy) < kOnArcTolerance;
    // With start (1,0) and end (0,1) around the origin, (0.7,0.7) gives two positive products and
    // passes, while (-1,0) gives toEnd below zero and fails.
    if (sweep > 0.0f)
        return fromStart >= -kOnArcTolerance && toEnd >= -kOnArcTolerance;
    return fromStart <= kOnArcTolerance && toEnd <= kOnArcTolerance;
}

bool sltArcIntersectsSegment(const sltArc& arc, const P2f& from, const P2f& to)
{
    const P2f q = arc.GetCentre();
    const f32 r = arc.m_fRadius;
    const f32 dx = to.x - from.x, dy = to.y - from.y;
    const f32 a = dx * dx + dy * dy;
    const f32 b = 2.0f * (dx * (from.x - q.x) + dy * (from.y - q.y));
    const f32 c =
        q.x * q.x + q.y * q.y + from.x * from.x + from.y * from.y - 2.0f * (from.x * q.x + from.y * q.y) - r * r;
    const f32 disc = b * b - 4.0f * a * c;
    // Tested before the root and the divisions by a. Since a is the squared length, a segment
    // shorter than 0.01 never meets an arc.
    if (std::fabs(a) < 0.0001f || disc < 0.0f)
        return false;
    const f32 root = std::sqrt(disc);
    // Both crossings are tried, as the first may lie on the rest of the circle. From (-2,0) to
    // (2,0) through a unit circle at the origin, t is 0.75 and 0.25.
    for (f32 t : {(root - b) / (2.0f * a), (-b - root) / (2.0f * a)})
    {
        if (t < 0.0f || t > 1.0f)
            continue;
        if (sltIsPointOnArc(arc, P2f(from.x + dx * t, from.y + dy * t)))
            return true;
    }
    return false;
}

bool sltArcIntersectsArc(const sltArc& a, const sltArc& b)
{
    const P2f ca = a.GetCentre(), cb = b.GetCentre();
    const f32 ra = std::fabs(a.m_fRadius), rb = std::fabs(b.m_fRadius);
    const f32 dx = cb.x - ca.x, dy = cb.y - ca.y;
    const f32 d = std::sqrt(dx * dx + dy * dy);
    // Rejects circles that are apart, nested or share a centre, which also keeps d usable as a
    // divisor.
    if (d <= 0.0f || d > ra + rb || d < std::fabs(ra - rb))
        return false;
    // Distance from ca to the line through both crossings: radii of 5 and d of 6 give along 3 and
    // h 4.
    const f32 along = (ra * ra - rb * rb + d * d) / (2.0f * d);
    const f32 h2 = ra * ra - along * along;
    // Rounding can push h2 just below zero for touching circles; both points then coincide.
    const f32 h = h2 > 0.0f ? std::sqrt(h2) : 0.0f;
    const f32 mx = ca.x + dx * along / d, my = ca.y + dy * along / d;
    const P2f p1(mx - dy * h / d, my + dx * h / d);
    const P2f p2(mx + dy * h / d, my - dx * h / d);
    return (sltIsPointOnArc(a, p1) && sltIsPointOnArc(b, p1)) || (sltIsPointOnArc(a, p2) && sltIsPointOnArc(b, p2));
}
