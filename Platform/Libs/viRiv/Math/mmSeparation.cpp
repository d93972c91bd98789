// Separation tests of convex outlines and point sets against a plane.
#include "mmIntersection.h"
#include "mmPolygonFunc.h"

bool mmGeom2D::AllOnPositiveSide(const P2f& n, const P2f& origin, const P2f* points, u32 count)
{
    for (u32 i = 0; i < count; ++i)
        if (n.x * (points[i].x - origin.x) + n.y * (points[i].y - origin.y) <= 0.0f)
            return false;
    return true;
}

namespace
{
// True when one edge of a leaves all of b on its outer side.
bool AnyEdgeSeparates(const P2f* a, u32 countA, const P2f* b, u32 countB)
{
    for (u32 i = 0; i < countA; ++i)
    {
        const P2f& previous = a[i == 0 ? countA - 1 : i - 1];
        const P2f edge = a[i] - previous;
        if (mmGeom2D::AllOnPositiveSide(P2f(-edge.y, edge.x), a[i], b, countB))
            return true;
    }
    return false;
}
} // namespace

bool mmGeom2D::ConvexPolygonsSeparated(const P2f* a, u32 countA, const P2f* b, u32 countB)
{
    if (countA == 0 || countB == 0)
        return false;
    return AnyEdgeSeparates(a, countA, b, countB) || AnyEdgeSeparates(b, countB, a, countA);
}

bool mmIntersection::AllPointsInFront(const P3f& n, const P3f& origin, const P3f* points, u32 count)
{
    for (u32 i = 0; i < count; ++i)
    {
        const P3f d = points[i] - origin;
        if (n.x * d.x + n.y * d.y + n.z * d.z <= 0.0f)
            return false;
    }
    return true;
}
