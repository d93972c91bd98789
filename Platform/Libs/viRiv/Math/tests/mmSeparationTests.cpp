#include <gtest/gtest.h>

#include "mmIntersection.h"
#include "mmPolygonFunc.h"

namespace
{
// A clockwise square of side 2 centred on (cx, cy).
struct SepSquare
{
    P2f p[4];
    SepSquare(f32 cx, f32 cy)
    {
        p[0] = P2f(cx - 1, cy - 1);
        p[1] = P2f(cx - 1, cy + 1);
        p[2] = P2f(cx + 1, cy + 1);
        p[3] = P2f(cx + 1, cy - 1);
    }
};
} // namespace

TEST(Geom2DSeparation, AllOnPositiveSideIsStrict)
{
    const P2f pts[] = {P2f(1, 0), P2f(2, 5)};
    const P2f onLine[] = {P2f(1, 0), P2f(0, 3)};
    EXPECT_TRUE(mmGeom2D::AllOnPositiveSide(P2f(1, 0), P2f(0, 0), pts, 2));
    EXPECT_FALSE(mmGeom2D::AllOnPositiveSide(P2f(1, 0), P2f(0, 0), onLine, 2));
    EXPECT_TRUE(mmGeom2D::AllOnPositiveSide(P2f(1, 0), P2f(0, 0), nullptr, 0));
}

TEST(Geom2DSeparation, ConvexPolygonsTable)
{
    struct Case
    {
        f32 bx, by;
        bool separated;
    };
    const Case cases[] = {
        {0.0f, 0.0f, false}, // same square
        {1.5f, 0.0f, false}, // overlapping
        {2.0f, 0.0f, false}, // touching edges are not strictly apart
        {2.5f, 0.0f, true},  // gap in x
        {0.0f, -3.0f, true}, // gap in y
        {2.1f, 2.1f, true},  // diagonal gap
    };
    const SepSquare a(0, 0);
    for (const Case& c : cases)
    {
        const SepSquare b(c.bx, c.by);
        EXPECT_EQ(c.separated, mmGeom2D::ConvexPolygonsSeparated(a.p, 4, b.p, 4)) << c.bx << "," << c.by;
        EXPECT_EQ(c.separated, mmGeom2D::ConvexPolygonsSeparated(b.p, 4, a.p, 4)) << c.bx << "," << c.by;
    }
}

TEST(Geom2DSeparation, SeparatingEdgeOfTheSecondPolygon)
{
    // A thin diagonal sliver whose own edge is the only separating one.
    const SepSquare a(0, 0);
    const P2f sliver[] = {P2f(1.6f, 0.0f), P2f(0.0f, 1.6f), P2f(0.1f, 1.7f), P2f(1.7f, 0.1f)};
    EXPECT_FALSE(mmGeom2D::ConvexPolygonsSeparated(a.p, 4, sliver, 4));
    const P2f far[] = {P2f(2.2f, 0.0f), P2f(0.0f, 2.2f), P2f(0.1f, 2.3f), P2f(2.3f, 0.1f)};
    EXPECT_TRUE(mmGeom2D::ConvexPolygonsSeparated(a.p, 4, far, 4));
    EXPECT_TRUE(mmGeom2D::ConvexPolygonsSeparated(far, 4, a.p, 4));
}

TEST(IntersectionAllPointsInFront, StrictAndStopsAtFirstFailure)
{
    const P3f up(0, 0, 1);
    const P3f above[] = {P3f(0, 0, 1), P3f(5, 5, 0.5f)};
    const P3f level[] = {P3f(0, 0, 1), P3f(3, 3, 0)};
    EXPECT_TRUE(mmIntersection::AllPointsInFront(up, P3f(0, 0, 0), above, 2));
    EXPECT_FALSE(mmIntersection::AllPointsInFront(up, P3f(0, 0, 0), level, 2));
    EXPECT_TRUE(mmIntersection::AllPointsInFront(up, P3f(0, 0, 0), nullptr, 0));
}
