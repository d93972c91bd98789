// The containment and overlap tests against Boost.Geometry on seeded random convex
// outlines, away from the borderline cases where the two may differ by design.
#include <gtest/gtest.h>

#include <algorithm>
#include <boost/geometry.hpp>
#include <boost/geometry/geometries/linestring.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>
#include <cmath>
#include <random>
#include <vector>

#include "ssfOrientedRect.h"
#include "ssfPolygon.h"

namespace
{
namespace bg = boost::geometry;
using SgBgPoint = bg::model::d2::point_xy<double>;
using SgBgPolygon = bg::model::polygon<SgBgPoint>; // clockwise, closed
using SgBgLine = bg::model::linestring<SgBgPoint>;

// One outline held in three forms so that both libraries judge the same shape: the points go to
// ssfPolygon and SgPenetration, the polygon to Boost's own tests, and the border to the distance
// check for single points.
struct SgConvexShape
{
    oxVector<P2f> points; // clockwise
    SgBgPolygon boost;
    SgBgLine border; // the closed outline as a line, for distances to the edges
};

SgConvexShape SgShapeOf(const oxVector<P2f>& points)
{
    SgConvexShape s;
    s.points = points;
    for (const P2f& p : points)
        bg::append(s.boost.outer(), SgBgPoint(p.x, p.y));
    // The ring type is closed, so the first point is repeated at the end and a triangle gives four
    // ring points. The list must not be empty, since points[0] is read here.
    bg::append(s.boost.outer(), SgBgPoint(points[0].x, points[0].y));
    // Copied after the ring is closed, or the last edge would be missing from the border.
    s.border.assign(s.boost.outer().begin(), s.boost.outer().end());
    return s;
}

// Three to nine vertices on a circle, in clockwise order.
SgConvexShape SgRandomConvex(std::mt19937& random, f32 extent)
{
    std::uniform_real_distribution<f32> centre(-extent, extent);
    std::uniform_real_distribution<f32> radius(0.5f, 4.0f);
    std::uniform_real_distribution<f32> angle(0.0f, 6.2831855f);
    std::uniform_int_distribution<int> count(3, 9);
    const P2f c(centre(random), centre(random));
    const f32 r = radius(random);
    std::vector<f32> angles((size_t)count(random));
    for (f32& a : angles)
        a = angle(random);
    // Falling angles run clockwise with y up: 1.57 then 0 goes from the top of the circle to its
    // right. Taking points of a circle in angular order also keeps the outline convex.
    std::sort(angles.begin(), angles.end(), [](f32 a, f32 b) { return a > b; });
    oxVector<P2f> points;
    for (f32 a : angles)
        points.push_back(P2f(c.x + r * std::cos(a), c.y + r * std::sin(a)));
    return SgShapeOf(points);
}

SgConvexShape SgRandomRect(std::mt19937& random, f32 extent, ssfOrientedRect& rect)
{
    std::uniform_real_distribution<f32> centre(-extent, extent);
    std::uniform_real_distribution<f32> size(0.5f, 6.0f);
    std::uniform_real_distribution<f32> angle(0.0f, 6.2831855f);
    const f32 length = size(random);
    const f32 width = size(random);
    const P2f at(centre(random), centre(random));
    // The zero margin keeps the drawn size. The corners of this same rectangle become the Boost
    // shape, so both libraries are asked about one rectangle.
    rect.SetFromCentreAndAngle(at, angle(random), length, width, 0.0f);
    P2f corners[4];
    rect.GetCorners(corners);
    return SgShapeOf(oxVector<P2f>(corners, corners + 4));
}

// Overlap depth of two convex outlines along their edge normals (negative when apart).
double SgPenetration(const oxVector<P2f>& a, const oxVector<P2f>& b)
{
    double depth = 1e30;
    // For convex outlines the edge normals of both shapes are enough to find a separating
    // direction if there is one.
    for (const oxVector<P2f>* shape : {&a, &b})
    {
        const size_t n = shape->size();
        for (size_t i = 0; i < n; ++i)
        {
            const P2f& p = (*shape)[i];
            const P2f& q = (*shape)[(i + 1) % n];
            double nx = -(double)(q.y - p.y), ny = (double)(q.x - p.x);
            // Unit normals make the depth a length that can be compared with 0.02. Two equal
            // neighbouring points would leave a zero length to divide by.
            const double length = std::sqrt(nx * nx + ny * ny);
            nx /= length;
            ny /= length;
            double lowA = 1e30, highA = -1e30, lowB = 1e30, highB = -1e30;
            for (const P2f& v : a)
            {
                lowA = std::min(lowA, v.x * nx + v.y * ny);
                highA = std::max(highA, v.x * nx + v.y * ny);
            }
            for (const P2f& v : b)
            {
                lowB = std::min(lowB, v.x * nx + v.y * ny);
                highB = std::max(highB, v.x * nx + v.y * ny);
            }
            // Intervals [0, 2] and [1.5, 3] give 0.5, while [0, 1] and [1.3, 2] give -0.3. The
            // smallest value is kept, so a gap along one normal is enough to make the result
            // negative.
            depth = std::min(depth, std::min(highA, highB) - std::max(lowA, lowB));
        }
    }
    return depth;
}

// The pair is far enough from touching: apart by 0.02 or overlapping by 0.02.
bool SgClearPair(const SgConvexShape& a, const SgConvexShape& b)
{
    if (SgPenetration(a.points, b.points) >= 0.02)
        return true;
    // Corner to corner, the gap along a normal is shorter than the real one: squares 0.015 apart
    // in both x and y have depth -0.015 but distance 0.021. Overlapping pairs have distance 0, so
    // a shallow overlap is rejected here.
    return bg::distance(a.boost, b.boost) >= 0.02;
}
} // namespace

TEST(SurfaceGeometryProperty, ContainsAgreesWithWithin)
{
    std::mt19937 random(20261217u);
    std::uniform_real_distribution<f32> coordinate(-6.0f, 6.0f);
    u32 compared = 0;
    for (u32 shape = 0; shape < 200; ++shape)
    {
        const SgConvexShape s = SgRandomConvex(random, 1.0f);
        ASSERT_TRUE(bg::is_valid(s.boost));
        ssfPolygon polygon;
        polygon.SetPoints(s.points);
        for (u32 k = 0; k < 50; ++k)
        {
            const P2f p(coordinate(random), coordinate(random));
            const SgBgPoint q(p.x, p.y);
            // The distance to the polygon itself would be 0 for inside points, so the border line
            // is measured. Boost's within is false on the border, and rounding could tip the
            // answer close to it.
            if (bg::distance(q, s.border) <= 1e-3)
                continue;
            ++compared;
            EXPECT_EQ(bg::within(q, s.boost), polygon.Contains(p)) << shape << ": " << p.x << "," << p.y;
        }
    }
    // 200 shapes with 50 points each give 10000 tries, so the skip above may drop fewer than 1000
    // of them.
    EXPECT_GT(compared, 9000u);
}

TEST(SurfaceGeometryProperty, IntersectsAgreesWithBoost)
{
    std::mt19937 random(7u);
    u32 compared[3] = {0, 0, 0};
    u32 hits = 0;
    for (u32 pair = 0; pair < 3000; ++pair)
    {
        const SgConvexShape a = SgRandomConvex(random, 5.0f);
        const SgConvexShape b = SgRandomConvex(random, 5.0f);
        ssfOrientedRect rectA, rectB;
        const SgConvexShape ra = SgRandomRect(random, 5.0f, rectA);
        const SgConvexShape rb = SgRandomRect(random, 5.0f, rectB);
        ssfPolygon pa, pb;
        pa.SetPoints(a.points);
        pb.SetPoints(b.points);
        if (SgClearPair(a, b))
        {
            const bool expected = bg::intersects(a.boost, b.boost);
            hits += expected ? 1 : 0;
            ++compared[0];
            EXPECT_EQ(expected, pa.Intersects(pb)) << "polygons " << pair;
            EXPECT_EQ(expected, pb.Intersects(pa)) << "polygons " << pair;
        }
        if (SgClearPair(a, ra))
        {
            ++compared[1];
            const bool expected = bg::intersects(a.boost, ra.boost);
            EXPECT_EQ(expected, pa.Intersects(rectA)) << "polygon and rectangle " << pair;
            EXPECT_EQ(expected, rectA.Intersects(pa)) << "polygon and rectangle " << pair;
        }
        if (SgClearPair(ra, rb))
        {
            ++compared[2];
            EXPECT_EQ(bg::intersects(ra.boost, rb.boost), rectA.Intersects(rectB)) << "rectangles " << pair;
        }
    }
    for (u32 c : compared)
        EXPECT_GT(c, 2500u);
    // Both answers occur often enough to matter.
    EXPECT_GT(hits, 300u);
    // Only polygon pairs feed hits, so together these two checks ask for more than 300 overlapping
    // and more than 300 separate polygon pairs.
    EXPECT_LT(hits, compared[0] - 300u);
}
