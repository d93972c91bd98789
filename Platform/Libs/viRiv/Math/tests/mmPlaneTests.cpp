#include "mmPlane.h"

#include <cmath>

#include "mmGeometryTestLog.h"
#include "oxStreamBin.h"

namespace
{
TEST(mmPlane, DefaultIsTheGround)
{
    const mmPlane ground;
    EXPECT_EQ(P3f(0, 0, 1), ground.normal);
    EXPECT_EQ(0.f, ground.d);
    EXPECT_EQ(2.5f, ground.DotCoord(P3f(7, -3, 2.5f)));
}

TEST(mmPlane, FromPointsHasAUnitNormalByWinding)
{
    struct Case
    {
        const char* name;
        P3f p0, p1, p2;
        P3f normal;
        f32 d;
    };
    const Case cases[] = {
        {"counterclockwise", P3f(0, 0, 0), P3f(1, 0, 0), P3f(0, 1, 0), P3f(0, 0, 1), 0.f},
        {"clockwise", P3f(0, 0, 0), P3f(0, 1, 0), P3f(1, 0, 0), P3f(0, 0, -1), 0.f},
        {"raised", P3f(0, 0, 2), P3f(5, 0, 2), P3f(0, 5, 2), P3f(0, 0, 1), -2.f},
        {"wall", P3f(3, 0, 0), P3f(3, 1, 0), P3f(3, 0, 1), P3f(1, 0, 0), -3.f},
        {"collinear", P3f(0, 0, 0), P3f(1, 1, 1), P3f(2, 2, 2), P3f(0, 0, 0), 0.f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const mmPlane plane(c.p0, c.p1, c.p2);
        MM_EXPECT_P3_NEAR(c.normal, plane.normal, 1e-6f);
        EXPECT_NEAR(c.d, plane.d, 1e-6f);
    }
    // A point and a normal keep the normal as given.
    const mmPlane given = mmPlane::FromPointNormal(P3f(0, 0, 1), P3f(0, 0, 2));
    EXPECT_EQ(P3f(0, 0, 2), given.normal);
    EXPECT_EQ(-2.f, given.d);
}

TEST(mmPlane, SidesAndProjection)
{
    const mmPlane plane = mmPlane::FromPointNormal(P3f(0, 0, 1), P3f(0, 0, 1));
    struct Case
    {
        P3f p;
        bool front;
        f32 distance;
    };
    const Case cases[] = {{P3f(2, 3, 4), true, 3.f}, {P3f(2, 3, -1), false, 2.f}, {P3f(9, 9, 1), false, 0.f}};
    for (const Case& c : cases)
    {
        f32 distance = -1.f;
        EXPECT_EQ(c.front, plane.IsInFront(c.p, &distance)) << c.p.z;
        EXPECT_FLOAT_EQ(c.distance, distance) << c.p.z;
        EXPECT_EQ(c.front, plane.IsInFront(c.p));
        P3f foot;
        plane.Project(foot, c.p);
        EXPECT_EQ(P3f(c.p.x, c.p.y, 1.f), foot);
    }
}

TEST(mmPlane, IntersectLine)
{
    const mmPlane ground;
    P3f out;
    ground.IntersectLine(out, P3f(0, 0, 2), P3f(2, 0, -2));
    EXPECT_EQ(P3f(1, 0, 0), out);
    // The crossing may lie beyond the two points.
    ground.IntersectLine(out, P3f(0, 0, 4), P3f(1, 1, 2));
    EXPECT_EQ(P3f(2, 2, 0), out);
    // Parallel: no single crossing.
    ground.IntersectLine(out, P3f(0, 0, 3), P3f(5, 2, 3));
    EXPECT_TRUE(std::isnan(out.x) && std::isnan(out.y) && std::isnan(out.z));
    ground.IntersectLine(out, P3f(1, 1, 1), P3f(1, 1, 1));
    EXPECT_TRUE(std::isnan(out.x));
}

TEST(mmPlane, SerializeIsNormalThenOffset)
{
    mmPlane plane = mmPlane::FromPointNormal(P3f(0, 0, 5), P3f(0, 0.6f, 0.8f));
    oxStreamBin stream;
    stream.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    EXPECT_TRUE(plane.Serialize(stream));
    ASSERT_EQ(16u, stream.GetSize());
    f32 raw[4];
    std::memcpy(raw, stream.GetBuffer(), sizeof(raw));
    EXPECT_EQ(0.6f, raw[1]);
    EXPECT_EQ(-4.f, raw[3]);

    stream.Seek(0, oxStream::E_SEEK_BEGIN);
    stream.SetSerializeMode(oxStreamIO::E_IO_READ);
    mmPlane back;
    EXPECT_TRUE(back.Serialize(stream));
    EXPECT_EQ(plane.normal, back.normal);
    EXPECT_EQ(plane.d, back.d);
}
} // namespace
