// Snapping a road-map point to the network: a T junction laid through the
// transport manager's network update, its roads around it.
#include <gtest/gtest.h>

#include "TestSupport/sbSimTestFixture.h"
#include "TestSupport/stNetworkUpdateWorld.h"
#include "stConnectorPlug.h"
#include "vplzRoadmapGeometry.h"
#include "vplzSnapPoint.h"

namespace
{
// Lays two roads through the network update, then gathers the collision shapes of the resulting
// lines and junctions into one candidate list that both tests search. One test snaps points with
// separate radii for junctions and roads; the other sends a query line up to the junction and
// expects its plug back. Open has to succeed before Place, and TearDown closes the network before
// the base fixture goes. The list holds bare pointers to shapes reached through the manager's
// objects, so it is meant for use only while the world is open.
struct NetworkGeometryWorld : sbSimTest, stNetworkUpdateWorld
{
    void SetUp() override
    {
        sbSimTest::SetUp();
        ASSERT_TRUE(Open());
        // A straight road along x and a second one ending on its middle.
        ASSERT_TRUE(Place(P3f(0.f, 0.f, 0.f), P3f(200.f, 0.f, 0.f)));
        ASSERT_TRUE(Place(P3f(100.f, 0.f, 0.f), P3f(100.f, 160.f, 0.f)));
        // The second road ends inside the first, which gives exactly one junction;
        // JunctionAheadOnTheQueryLine indexes element 0 on the strength of this check.
        ASSERT_EQ(1u, m_pManager->GetJunctions().size());
        for (stCoTransportLine* line : m_pManager->GetLines())
            candidates.push_back(line->GetShape());
        for (stCoTransportJunction* junction : m_pManager->GetJunctions())
            candidates.push_back(junction->GetCollisionShape());
    }
    void TearDown() override
    {
        Close();
        sbSimTest::TearDown();
    }
    std::vector<sclCollisionShape*> candidates;
};

TEST_F(NetworkGeometryWorld, JunctionWithinItsRadiusBeatsANearerRoad)
{
    struct Row
    {
        const char* name;
        P3f point;
        // Limits are exclusive: the third row lies exactly 12 from the road with a road radius of
        // 12 and expects no hit.
        f32 junctionRadius, roadRadius;
        bool found;
        P2f result;
    } rows[] = {
        // 2 from the road along x, 12 from the junction's centre.
        {"junction inside its radius", P3f(112.f, 2.f, 0.f), 15.f, 15.f, true, P2f(100.f, 0.f)},
        {"junction outside its radius: the road", P3f(125.f, 2.f, 0.f), 10.f, 15.f, true, P2f(125.f, 0.f)},
        {"road beyond its radius", P3f(40.f, 12.f, 0.f), 10.f, 12.f, false, P2f(40.f, 12.f)},
        {"second road by projection", P3f(97.f, 120.f, 0.f), 10.f, 5.f, true, P2f(100.f, 120.f)},
    };
    for (const Row& row : rows)
    {
        // Starts at a value no row expects, so the row without a hit also proves that the query
        // point itself is written out on failure.
        P3f out(-1.f, -1.f, -1.f);
        EXPECT_EQ(vplzRoadmapGeometry::SnapToNearestNetworkPoint(candidates, row.point, out, row.junctionRadius,
                                                                 row.roadRadius),
                  row.found)
            << row.name;
        EXPECT_NEAR(out.x, row.result.x, 1e-2f) << row.name;
        EXPECT_NEAR(out.y, row.result.y, 1e-2f) << row.name;
    }
}
// A point coming up the x = 100 line toward the junction at (100, 0).
TEST_F(NetworkGeometryWorld, JunctionAheadOnTheQueryLine)
{
    stConnectorPlug* centre = m_pManager->GetJunctions()[0]->GetConnector()->GetPlug(0);
    ASSERT_NE(nullptr, centre);
    struct Row
    {
        const char* name;
        f32 originX;
        P2f point;
        bool found;
    } rows[] = {
        {"on the line just short of the junction", 100.f, P2f(100.f, -12.f), true},
        {"0.4 off the line", 100.4f, P2f(100.4f, -12.f), true},
        {"0.6 off the line", 100.6f, P2f(100.6f, -12.f), false},
        {"inside the junction", 100.f, P2f(100.f, -1.f), true},
        {"far outside the junction", 100.f, P2f(100.f, -60.f), false},
    };
    for (const Row& row : rows)
    {
        vplzSnapQuery query;
        query.Mode = 1;
        query.Origin = P2f(row.originX, -100.f);
        query.Direction = P2f(0.f, 1.f);
        query.Point = row.point;
        // Distance from the origin to the point along the direction: for y = -12 it is 88, which
        // leaves 12 to the junction's centre.
        query.Along = row.point.y + 100.f;
        EXPECT_EQ(vplzSnapPoint::FindJunctionAhead(nullptr, candidates, query), row.found ? centre : nullptr)
            << row.name;
    }
}
} // namespace
