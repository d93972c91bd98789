#pragma once
// Box combinations, triangle measures, a few ray, line and 2-D segment tests.
#include "mmPnt.h"

struct mmAABB;
struct mmRay;
struct mmSegment2D;
struct mmLine;
struct mmLine2D;

namespace mmBasicGeometry
{
// --- boxes (each box must be oriented: p0 <= p1; reported otherwise)
// Touching faces count.
bool AreTouching(const mmAABB& a, const mmAABB& b);
// Common part; false with an all-zero box when the boxes are apart. A shared
// face gives a flat box and true.
bool Intersect(mmAABB& out, const mmAABB& a, const mmAABB& b);
void Union(mmAABB& out, const mmAABB& a, const mmAABB& b);

// Heron's formula; a degenerate triangle gives 0.
f32 TriangleArea(const P3f& p0, const P3f& p1, const P3f& p2);

// --- rays and triangles (Pluecker coordinates)
// One-sided: the ray must meet the front face (v0, v1, v2 counterclockwise).
// normal, when given, receives (v1 - v0) x (v2 - v0), not normalised.
bool RayIntersectTrianglePlucker(P3f& hit, const P3f& v0, const P3f& v1, const P3f& v2, const mmRay& ray,
                                 P3f* normal = nullptr);
bool RayIntersectTrianglePluckerTwoSided(P3f& hit, const P3f& v0, const P3f& v1, const P3f& v2, const mmRay& ray,
                                         P3f* normal = nullptr);

// Entry and exit of the line origin + t * direction (direction used as
// given, t unlimited) through the box, ordered along the direction; false
// when the line misses.
bool LineIntersectAABB(P3f& hit1, P3f& hit2, const mmAABB& box, const mmRay& ray);

// --- lines
// Parameter of the foot of the perpendicular from p (0 at origin, 1 at
// origin + vector); 0 for a zero vector.
f32 ProjectOnLine(const P3f& p, const mmLine& line);
f32 DistanceToLineSq(const P3f& p, const mmLine& line);
// The foot lies on the segment and the squared distance is below threshold
// (a squared distance too).
bool PointNearSegment(const P3f& p, const mmLine& line, f32 threshold);
// Line common to the planes (point1, normal1) and (point2, normal2); all
// zeros when they are parallel.
void PlaneIntersectPlane(mmLine& out, const P3f& point1, const P3f& normal1, const P3f& point2, const P3f& normal2);

// --- 2-D
bool LineIntersectLine2D(P2f& out, const mmLine2D& line1, const mmLine2D& line2);
bool SegmentIntersectSegment2D(P2f& out, const mmSegment2D& a, const mmSegment2D& b);
} // namespace mmBasicGeometry
