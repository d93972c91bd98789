#pragma once
// Plane helpers of the junction and line cutting geometry: line and circle
// crossings, point to segment projection, segment bounds, angle differences
// and the winding, area and even-odd inside test of point lists.
#include "mmPnt.h"
#include "oxVector.h"

// Smallest of |a - b|, |a - b + 2pi| and |a - b - 2pi| (radians).
f32 mmAngleDifference(f32 a, f32 b);

namespace mmGeom2D
{
// z of the 3-D cross product: positive when b turns left of a.
inline f32 Cross(const P2f& a, const P2f& b) { return a.x * b.y - a.y * b.x; }

struct Rect
{
    f32 minX;
    f32 minY;
    f32 maxX;
    f32 maxY;
};

// Lines A + s*u and B + t*v. Returns 1 (outputs untouched) when they count as
// parallel, else 2 with A + s*u = B + t*v.
u32 IntersectLines(const P2f& a, const P2f& u, const P2f& b, const P2f& v, f32& s, f32& t);

// Parameters along p0->p1 where the segment's line meets the circle. Returns 1
// with both 0 for a point-like segment or a miss, else 2.
u32 IntersectSegmentCircle(const P2f& p0, const P2f& p1, const P2f& centre, f32 radius, f32& t0, f32& t1);

// t of the nearest point of segment a-b, clamped to [0, 1]; returns the squared
// distance from p to that point.
f32 ProjectPointOnSegment(const P2f& p, const P2f& a, const P2f& b, f32& t);

// Smallest rectangle holding both points, grown by margin on every side.
void GetSegmentBounds(Rect& out, const P2f& a, const P2f& b, f32 margin);

// Twice the signed area (positive counter-clockwise); 0 for no points.
f32 GetPolygonDoubleArea(const oxVector<P2f>& points);
bool IsClockwise(const oxVector<P2f>& points);

// Even-odd rule; false under three points.
bool IsPointInPolygon(const P2f* points, u32 count, const P2f& p);
bool IsPointInPolygon(const oxVector<P2f>& points, const P2f& p);
} // namespace mmGeom2D
