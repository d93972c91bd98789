// The road search of a snap point on a network of one straight road laid
// through the transport manager's network update.
#include <gtest/gtest.h>

#include "TestSupport/sbSimTestFixture.h"
#include "TestSupport/stNetworkUpdateWorld.h"
#include "sclTransportLineShape.h"
#include "vplzSnapPoint.h"

namespace
{
struct SnapSearchRoad : sbSimTest, stNetworkUpdateWorld
{
    void SetUp() override
    {
        sbSimTest::SetUp();
        ASSERT_TRUE(Open());
        // 200 long along x, 20 wide: its outline runs at y = -10 and y = 10.
        ASSERT_TRUE(Place(P3f(0.f, 0.f, 0.f), P3f(200.f, 0.f, 0.f)));
        road = LineAt(P3f(0.f, 0.f, 0.f), P3f(200.f, 0.f, 0.f));
        ASSERT_NE(nullptr, road);
        ASSERT_NE(nullptr, road->GetShape());
        candidates.push_back(road->GetShape());
    }
    void TearDown() override
    {
        Close();
        sbSimTest::TearDown();
    }
    stCoTransportLine* road = nullptr;
    std::vector<sclCollisionShape*> candidates;
};

TEST_F(SnapSearchRoad, NearestRoadByProjectionOrAlongTheQueryLine)
{
    struct Row
    {
        const char* name;
        s32 mode;
        P2f origin, direction, point;
        bool found;
        P2f result;
    } rows[] = {
        {"free point beside the road", 0, P2f(50.f, 14.f), {}, P2f(50.f, 14.f), true, P2f(50.f, 0.f)},
        // Outside, 8 from the outline: farther than half the snap distance on
        // the outline's positive side, although within reach of the road.
        {"free point outside beyond half the snap distance", 0, P2f(50.f, 18.f), {}, P2f(50.f, 18.f), false, {}},
        {"free point too far", 0, P2f(50.f, 45.f), {}, P2f(50.f, 45.f), false, {}},
        {"line point: the query line's crossing", 1, P2f(60.f, 60.f), P2f(-0.70710678f, -0.70710678f), P2f(7.f, 7.f),
         true, P2f(0.f, 0.f)},
        {"line point on the road: its projection", 2, P2f(100.f, 40.f), P2f(0.f, -1.f), P2f(100.02f, 0.01f), true,
         P2f(100.02f, 0.f)},
        {"free point on the middle of the road", 0, P2f(120.f, 1.f), {}, P2f(120.f, 1.f), true, P2f(120.f, 0.f)},
    };
    for (const Row& row : rows)
    {
        vplzSnapQuery query;
        query.Mode = row.mode;
        query.Origin = row.origin;
        query.Direction = row.direction;
        query.Point = row.point;
        const bool found = vplzSnapPoint::FindNearestRoad(nullptr, candidates, query);
        EXPECT_EQ(found, row.found) << row.name;
        if (!found)
        {
            EXPECT_EQ(nullptr, query.ResultRoad) << row.name;
            EXPECT_EQ(-1, query.ResultSegment) << row.name;
            continue;
        }
        EXPECT_EQ(road, query.ResultRoad) << row.name;
        EXPECT_GE(query.ResultSegment, 0) << row.name;
        EXPECT_NEAR(query.Result.x, row.result.x, 1e-3f) << row.name;
        EXPECT_NEAR(query.Result.y, row.result.y, 1e-3f) << row.name;
    }
}
} // namespace
