#pragma once
// Polygons on the ground plane: area, point and convexity tests, ear-clipping
// triangulation, and boolean operations and triangle strips through the
// polygon clipping kit.
//
// A polygon is its vertices in order, the first not repeated at the end
// unless an operation says so.
#include "mmPnt.h"
#include "oxVector.h"

struct gpc_polygon;
struct gpc_vertex_list;

typedef oxVector<P2f> mmPolygon2D;
typedef oxVector<mmPolygon2D> mmPolygon2DList;

enum mmEPolygonOp
{
    mmEPolygonOp_DIFFERENCE = 0, // a minus b
    mmEPolygonOp_INTERSECTION = 1,
    mmEPolygonOp_XOR = 2,
    mmEPolygonOp_UNION = 3,
};

namespace mmPolygonFunc
{
// --- tests (cross(u, v) = u.x*v.y - u.y*v.x)
f32 GetArea(const mmPolygon2D& polygon);
// Either winding, borders included.
bool IsPointInTriangle(const P2f& a, const P2f& b, const P2f& c, const P2f& q);
// On the line of some segment of the open polyline (not bounded by its ends).
bool IsPointOnPolyline(const mmPolygon2D& polyline, const P2f& p);
// Within distance of the line of some segment of the open polyline.
bool IsPointNearPolyline(const mmPolygon2D& polyline, const P2f& p, f32 distance);
// Crossing count of the edges; lastRepeatsFirst says the closing point is stored.
bool IsPointInPolygon(const mmPolygon2D& polygon, const P2f& p, bool lastRepeatsFirst);
bool IsConvex(const mmPolygon2D& polygon);

// --- ear clipping (winding judged in the XY plane)
bool IsClockwise(const oxVector<P3f>& polygon);
// Appends three indices per triangle. Corners that never form an ear are left
// out; polygons of more than 65535 points are refused.
void Triangulate(const oxVector<P3f>& polygon, oxVector<u16>& indices);

// --- boolean operations; holes of the result are dropped
void Clip(mmPolygon2DList& out, const mmPolygon2D& a, const mmPolygon2D& b, mmEPolygonOp operation);
void Difference(mmPolygon2DList& out, const mmPolygon2D& a, const mmPolygon2D& b);
void Intersection(mmPolygon2DList& out, const mmPolygon2D& a, const mmPolygon2D& b);
void Xor(mmPolygon2DList& out, const mmPolygon2D& a, const mmPolygon2D& b);
void Union(mmPolygon2DList& out, const mmPolygon2D& a, const mmPolygon2D& b);
// Three points per triangle, strip by strip (so consecutive triangles of a
// strip alternate in winding).
void TriangulateGpc(mmPolygon2D& out, const mmPolygon2D& polygon);

// --- conversions to and from the kit's records
void FromGpcContours(mmPolygon2DList& out, const gpc_polygon& polygon);
void FromGpcOuterContours(mmPolygon2DList& out, const gpc_polygon& polygon);
void FromGpcFirstContour(mmPolygon2D& out, const gpc_polygon& polygon);
void FromVertexList(mmPolygon2D& out, const gpc_vertex_list& contour);
// Frees the polygon's contours, then gives it one outer contour of the points.
void ToGpcPolygon(gpc_polygon& polygon, const mmPolygon2D& points);
// Frees the contour's previous vertices (taken from the core memory manager,
// so only contours made here), then takes one vertex per point.
void ToVertexList(gpc_vertex_list& contour, const mmPolygon2D& points);
void FreeVertexList(gpc_vertex_list& contour);
} // namespace mmPolygonFunc

// Plane helpers of the layout and track geometry.
namespace mmGeom2D
{
// Appends point unless the list's last point lies within 0.01 of it in both x
// and y; true when appended.
bool AppendDistinctPoint(oxVector<P2f>& points, const P2f& point);
// True when n . (V - origin) > 0 for every point (0 fails); true for no points.
bool AllOnPositiveSide(const P2f& n, const P2f& origin, const P2f* points, u32 count);
// Separating-edge test of two convex polygons given clockwise (the left normal
// of each edge points out): true when an edge of either has all of the other
// strictly outside it.
bool ConvexPolygonsSeparated(const P2f* a, u32 countA, const P2f* b, u32 countB);
} // namespace mmGeom2D
