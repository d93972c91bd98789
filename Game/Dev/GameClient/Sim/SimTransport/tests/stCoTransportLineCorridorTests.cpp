// The lines of the network met near a segment: how near counts, and the lines
// left out (the asking line and those sharing a junction with it).
#include <gtest/gtest.h>

#include "stCoTransportLine.h"
#include "stNetworkUpdateKit.h"

namespace
{
class TransportLineCorridor : public stNetworkUpdateKit
{};
} // namespace

TEST_F(TransportLineCorridor, LinesWithinTheRadiusOfTheSegment)
{
    // A road along x, a parallel one 50 above it, and a spur joined to the first at (100, 0).
    ASSERT_TRUE(Place(P3f(0, 0, 0), P3f(200, 0, 0)));
    ASSERT_TRUE(Place(P3f(0, 50, 0), P3f(200, 50, 0)));
    ASSERT_TRUE(Place(P3f(100, 0, 0), P3f(100, -120, 0)));
    stCoTransportLine* west = LineAt(P3f(0, 0, 0), P3f(100, 0, 0));
    stCoTransportLine* parallel = LineAt(P3f(0, 50, 0), P3f(200, 50, 0));
    ASSERT_NE(nullptr, west);
    ASSERT_NE(nullptr, parallel);
    struct Row
    {
        const char* name;
        P2f a, b;
        f32 radius;
        bool met;
        f32 nearest;
    };
    const Row rows[] = {
        // The parallel road is 50 away; the east half and the spur share the junction.
        {"wide", P2f(0, 0), P2f(100, 0), 60.0f, true, 50.0f},
        {"narrow", P2f(0, 0), P2f(100, 0), 40.0f, false, -1.0f},
        // A segment running up from the road crosses the parallel one.
        {"crossing", P2f(20, 10), P2f(20, 80), 1.0f, true, 0.0f},
        // Beyond the parallel road's end it is measured to that end.
        {"past the end", P2f(230, 50), P2f(230, 60), 31.0f, true, 30.0f},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        f32 nearest = -1.0f;
        oxVector<stCoTransportLine*> met;
        EXPECT_EQ(west->FindLinesNearSegment(row.a, row.b, row.radius, nearest, &met), row.met);
        EXPECT_NEAR(nearest, row.nearest, 1e-3f);
        EXPECT_EQ(met.size(), row.met ? 1u : 0u);
        if (!met.empty())
        {
            EXPECT_EQ(met[0], parallel);
        }
    }
}
