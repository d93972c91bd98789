#pragma once
// Collision and picking tests between the math value types. Stateless.
#include "mmPnt.h"

struct mmAABB;
struct mmMatrix44;
struct mmOBBFrame;
struct mmOBB2D;
struct mmRay;
struct mmSegment;
struct mmTriangle;
struct mmCylinder;
class mmSphere;
class mmOBB;

namespace mmIntersection
{
// --- boxes and spheres
// Faces included; both boxes must be oriented (reported otherwise).
bool AABBIntersectAABB(const mmAABB& a, const mmAABB& b);
// Box against the cube enclosing the sphere: near the sphere's corners this
// reports contact that is not there.
bool AABBIntersectSphere(const mmAABB& box, const mmSphere& sphere);
// Exact only for a world matrix without scale.
bool OBBIntersectSphere(const mmOBB& box, const mmSphere& sphere);
bool OBBIntersectOBB(const mmOBB& a, const mmOBB& b);
// Separating-axis test; touching counts.
bool FrameIntersectFrame(const mmOBBFrame& a, const mmOBBFrame& b);
bool OBB2DIntersect(const mmAABB& boxA, const mmMatrix44& matrixA, const mmAABB& boxB, const mmMatrix44& matrixB);
bool OBB2DIntersectOBB2D(const mmOBB2D& a, const mmOBB2D& b);

// --- rays and triangles. t is not limited: a triangle behind the origin is hit.
bool RayIntersectTriangle(const mmRay& ray, const mmTriangle& triangle);
bool RayIntersectTriangle(const mmRay& ray, const mmTriangle& triangle, P3f& hit);
bool RayIntersectTriangleTwoSided(const mmRay& ray, const mmTriangle& triangle);
bool RayIntersectTriangleTwoSided(const mmRay& ray, const mmTriangle& triangle, P3f& hit);

// --- rays and spheres (unit direction). The distance is negative for a
// sphere behind the origin.
bool RayIntersectSphere(f32& distance, const mmRay& ray, const mmSphere& sphere);
bool RayIntersectSphere(P3f& hit, P3f& normal, const mmRay& ray, const mmSphere& sphere);

// --- cylinders. The first two return the number of crossings (at most 2)
// as parameters along direction; a zero direction crosses nothing.
u32 LineIntersectCylinder(const P3f& origin, const P3f& direction, const mmCylinder& cylinder, f32 t[2]);
u32 LineIntersectCylinderSurface(const P3f& origin, const P3f& direction, const mmCylinder& cylinder, f32 t[2]);
// Crossings kept as points, in the order found; true when any was kept.
// The cylinder's closed flag chooses the solid or the side surface.
bool SegmentIntersectCylinder(const mmSegment& segment, const mmCylinder& cylinder, u32& count, P3f points[2]);
bool RayIntersectCylinder(const mmRay& ray, const mmCylinder& cylinder, u32& count, P3f points[2]);
bool LineIntersectCylinder(const mmSegment& segment, const mmCylinder& cylinder, u32& count, P3f points[2]);

// --- lines, segments and boxes
// Entry and exit of the line through the segment (direction normalised).
bool LineIntersectAABB(P3f& hit1, P3f& hit2, const mmSegment& segment, const mmAABB& box);
// The crossing ahead along the direction when the origin is inside the box,
// otherwise the nearer one.
bool SegmentIntersectAABB(P3f& hit, const mmRay& ray, const mmAABB& box);
// Whether the ray (from its origin along its direction, any length) meets the box, faces
// included; an empty box is never met.
bool RayIntersectAABB(const mmRay& ray, const mmAABB& box);
// Shortens the segment a-b to its part inside the box (faces included); false, with a and b
// unchanged, when the segment misses the box or the box is empty.
bool ClipSegmentToAABB(const mmAABB& box, P3f& a, P3f& b);
// First crossing of the ray's line with the oriented box (may lie behind the
// origin); false for a singular world matrix.
bool RayIntersectOBB(P3f& hit, const mmRay& ray, const mmOBB& box);
void RayToSegment(const mmRay& ray, mmSegment& out);

// --- 2-D. End points count; parallel segments give false.
bool SegmentIntersectSegment2D(P2f& out, const P2f& a0, const P2f& a1, const P2f& b0, const P2f& b1);
// True when n . (V - origin) > 0 for every point; false at the first that is not.
bool AllPointsInFront(const P3f& n, const P3f& origin, const P3f* points, u32 count);
} // namespace mmIntersection
