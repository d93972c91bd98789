/*
 * Measures distances by finding the parameters of the closest points and taking the length of the
 * vector between them. The 3-D and 2-D line versions share templates that need only Dot, Length,
 * LengthSq and the vector operators. Lines leave the parameters free, while the segment functions
 * hold them to 0..1. Zero-length input is sent to a point distance before anything is divided by
 * its length.
 */
#include "mmDistance.h"

#include <cmath>

#include "mmPrimitives.h"

namespace mmDistance
{
namespace
{
template <class P>
f32 PointToLineT(const P& p, const P& p0, const P& p1)
{
    const P v = p1 - p0;
    const f32 lengthSq = v.LengthSq();
    if (lengthSq == 0.f)
        return (p - p0).Length();
    const f32 t = P::Dot(p - p0, v) / lengthSq;
    return (p - (p0 + v * t)).Length();
}

// Closest approach of the lines a0 + s*u and b0 + t*v.
template <class P>
f32 LineToLineT(const P& a0, const P& a1, const P& b0, const P& b1)
{
    const P u = a1 - a0;
    const P v = b1 - b0;
    const P w = a0 - b0;
    const f32 a = P::Dot(u, u);
    const f32 b = P::Dot(u, v);
    const f32 c = P::Dot(v, v);
    const f32 d = P::Dot(u, w);
    const f32 e = P::Dot(v, w);
    // A zero-length segment has no direction: measure from its point.
    if (c == 0.f)
        return PointToLineT(b0, a0, a1);
    if (a == 0.f)
        return PointToLineT(a0, b0, b1);
    // D is the product of the squared lengths times the squared sine of the angle, so it falls to
    // 0 as the lines become parallel.
    const f32 D = a * c - b * b;
    f32 s, t;
    if (D < 1e-6f)
    {
        // On parallel lines any starting point will do, so s is fixed at 0 and t is found with the
        // larger divisor of b and c.
        s = 0.f;
        t = c < b ? d / b : e / c;
    }
    else
    {
        s = (b * e - c * d) / D;
        t = (a * e - b * d) / D;
    }
    return (w + u * s - v * t).Length();
}
} // namespace

f32 PointToLine(const P3f& p, const mmSegment& s) { return PointToLineT(p, s.p0, s.p1); }

f32 PointToLine2D(const P2f& p, const mmSegment2D& s) { return PointToLineT(p, s.p0, s.p1); }

f32 PointToSegment(const P3f& p, const mmSegment& s)
{
    const P3f v = s.p1 - s.p0;
    const f32 lengthSq = v.LengthSq();
    const f32 t = P3f::Dot(p - s.p0, v);
    P3f nearest;
    // t is not yet divided, so it is compared with lengthSq instead of 1. A zero-length segment
    // gives t = 0 and leaves here with p0.
    if (t <= 0.f)
        nearest = s.p0;
    else if (t >= lengthSq)
        nearest = s.p1;
    else
        nearest = s.p0 + v * (t / lengthSq);
    return (p - nearest).Length();
}

f32 LineToLine(const mmSegment& s1, const mmSegment& s2) { return LineToLineT(s1.p0, s1.p1, s2.p0, s2.p1); }

f32 LineToLine2D(const mmSegment2D& s1, const mmSegment2D& s2) { return LineToLineT(s1.p0, s1.p1, s2.p0, s2.p1); }

f32 SegmentToSegment(const mmSegment& s1, const mmSegment& s2)
{
    const P3f u = s1.p1 - s1.p0;
    const P3f v = s2.p1 - s2.p0;
    const P3f w = s1.p0 - s2.p0;
    const f32 a = P3f::Dot(u, u);
    const f32 b = P3f::Dot(u, v);
    const f32 c = P3f::Dot(v, v);
    const f32 d = P3f::Dot(u, w);
    const f32 e = P3f::Dot(v, w);
    // A segment reduced to a point: the clamping below would pin the other
    // segment to its first end.
    if (c == 0.f)
        return PointToSegment(s2.p0, s1);
    if (a == 0.f)
        return PointToSegment(s1.p0, s2);
    const f32 D = a * c - b * b;

    // The parameters stay as fractions sN / sD and tN / tD with positive divisors, so the 0..1
    // test is just 0 <= N <= D.
    f32 sN, sD, tN, tD;
    if (D < 1e-8f)
    {
        sN = 0.f;
        sD = 1.f;
        tN = e;
        tD = c;
    }
    else
    {
        sD = tD = D;
        sN = b * e - c * d;
        tN = a * e - b * d;
        // Once s is pinned to an end, t must be solved again for that end: e / c at s = 0, (e + b)
        // / c at s = 1.
        if (sN < 0.f)
        {
            sN = 0.f;
            tN = e;
            tD = c;
        }
        else if (sN > sD)
        {
            sN = sD;
            tN = e + b;
            tD = c;
        }
    }
    // Clamping t moves the best s, so it is solved again and clamped. For (0,0,0)-(1,0,0) and
    // (3,1,0)-(3,2,0), s goes from 3 to 1, t from -1 to 0, and s stays at 1 as -d = 3 exceeds a =
    // 1; the distance is the root of 5.
    if (tN < 0.f)
    {
        tN = 0.f;
        if (-d < 0.f)
            sN = 0.f;
        else if (-d > a)
            sN = sD;
        else
        {
            sN = -d;
            sD = a;
        }
    }
    else if (tN > tD)
    {
        tN = tD;
        if (b - d < 0.f)
            sN = 0.f;
        else if (b - d > a)
            sN = sD;
        else
        {
            sN = b - d;
            sD = a;
        }
    }
    const f32 sc = std::fabs(sN) < 1e-7f ? 0.f : sN / sD;
    const f32 tc = std::fabs(tN) < 1e-7f ? 0.f : tN / tD;
    return (w + u * sc - v * tc).Length();
}
} // namespace mmDistance
