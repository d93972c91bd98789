// How a snap point places itself on the straight road, its T junction and the
// curved road: plugs, roads, axes of the point before it, the grid and the
// playable rectangle.
#include "sbSceneManager.h"
#include "vbStateManager.h"
#include "vplzPsMultiLines.h"
#include "vplzSnapNetworkWorld.h"

namespace
{
using SnapPointNetwork = vplzSnapNetworkWorld;

// Builds a detached point on z = 0. Left at its default, the direction has no length, and a
// previous point built that way offers (1, 0) as its axis.
vplzSnapPoint PointAt(const P2f& at, const P2f& direction = P2f(0.f, 0.f))
{
    vplzSnapPoint point;
    point.SetPosition(P3f(at.x, at.y, 0.f));
    point.SetDirection(direction);
    return point;
}

TEST_F(SnapPointNetwork, AttachTakesTheConnectorsPlaceAndDirection)
{
    vplzSnapPoint point;
    // A null plug is refused and leaves the connector null. The same point then accepts a real
    // plug, so a refused attach does not block a later one.
    EXPECT_FALSE(point.Attach(nullptr, m_pRoad));
    EXPECT_EQ(nullptr, point.GetConnector());
    ASSERT_TRUE(point.Attach(centre, m_pRoad));
    EXPECT_EQ(centre, point.GetConnector());
    EXPECT_EQ(centre->GetPosition(), point.GetPosition());
    EXPECT_EQ(centre->GetDirection(), point.GetDirection());
    EXPECT_EQ(m_pRoad, point.m_pPrototype);
}

// Grid step 20, snap distance 10; the previous points rest on nothing.
TEST_F(SnapPointNetwork, PlacementFromThePreviousPoint)
{
    struct Row
    {
        const char* name;
        bool hasPrevious;
        // A previous point is built for each row but handed over only when hasPrevious is set, so
        // the empty braces in rows without one have no effect on the result.
        P2f previous, previousDirection, point;
        bool snapToAngle, keepDirection;
        P2f result;
        bool axisSnapped, snapped;
        const stConnectorPlug* plug;
        stCoTransportLine* road;
    } rows[] = {
        {"no previous point: the grid, no axis",
         false,
         {},
         {},
         P2f(51.f, 312.f),
         false,
         false,
         P2f(60.f, 320.f),
         false,
         false,
         nullptr,
         nullptr},
        {"on the previous point's axis, then its grid crossing", true, P2f(0.f, 310.f), P2f(1.f, 0.f), P2f(50.f, 312.f),
         false, false, P2f(40.f, 310.f), true, false, nullptr, nullptr},
        {"keepDirection skips the axes", true, P2f(0.f, 310.f), P2f(1.f, 0.f), P2f(50.f, 312.f), false, true,
         P2f(60.f, 320.f), false, false, nullptr, nullptr},
        {"a stored direction of no length gives (1, 0)", true, P2f(0.f, 310.f), P2f(0.f, 0.f), P2f(50.f, 312.f), false,
         false, P2f(40.f, 310.f), true, false, nullptr, nullptr},
        {"a turn of the stored direction", true, P2f(0.f, 310.f), P2f(0.f, 0.f), P2f(2.f, 258.f), false, false,
         P2f(0.f, 260.f), true, false, nullptr, nullptr},
        {"the junction's free centre plug", true, P2f(100.f, 60.f), P2f(0.f, 0.f), P2f(103.f, 2.f), false, false,
         P2f(100.f, 0.f), false, true, nullptr, nullptr},
        {"onto the road beside the point",
         false,
         {},
         {},
         P2f(38.f, 6.f),
         false,
         false,
         P2f(40.f, 0.f),
         false,
         true,
         nullptr,
         nullptr},
        {"onto the curved road",
         false,
         {},
         {},
         P2f(345.f, 100.f),
         false,
         false,
         P2f(340.f, 100.f),
         false,
         true,
         nullptr,
         nullptr},
        // The ray from (0, 100) at -45 degrees: x + y stays 100.
        {"angle snapping onto the 45-degree ray", true, P2f(0.f, 100.f), P2f(0.f, 0.f), P2f(52.f, 49.f), true, false,
         P2f(40.f, 60.f), true, false, nullptr, nullptr},
    };
    // The indexes count table rows from 0: row 5 is the junction, row 6 the straight road and row
    // 7 the curved one. A row inserted above them shifts these numbers, and the wrong row would
    // then expect the plug or road.
    rows[5].plug = centre;
    rows[6].road = left;
    rows[7].road = curve;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        vplzSnapPoint previous = PointAt(row.previous, row.previousDirection);
        vplzSnapPoint point = PointAt(row.point);
        point.PlaceFromPrevious(m_pRoad, row.hasPrevious ? &previous : nullptr, row.snapToAngle, row.keepDirection,
                                nullptr);
        // On an axis the expected crossing lies between the previous point and the projected one,
        // not at the closest crossing. On the 45-degree ray (52, 49) projects to (51.5, 48.5) and
        // ends at (40, 60), although (60, 40) is nearer. Without an axis both coordinates round to
        // the step: 50 / 20 = 2.5 goes to 60 and 312 / 20 = 15.6 goes to 320.
        EXPECT_NEAR(row.result.x, point.GetPosition().x, 1e-3f);
        EXPECT_NEAR(row.result.y, point.GetPosition().y, 1e-3f);
        // A plug wins over an axis. (103, 2) is only 3 beside the line going down from (100, 60),
        // yet that row expects no axis snap because the plug, about 3.6 away, is inside the snap
        // distance of 10.
        EXPECT_EQ(row.axisSnapped, point.m_bAxisSnapped);
        EXPECT_EQ(row.snapped, point.IsSnapped());
        EXPECT_EQ(row.plug, point.GetConnector());
        EXPECT_EQ(row.road, point.m_pRoad);
        // The road and its segment index go together: a point on a road has an index of 0 or more,
        // a point without one keeps a negative index.
        EXPECT_EQ(row.road != nullptr, point.m_iRoadSegment >= 0);
        // Resting on a road counts as snapped but gives the point no orientation. The plug row is
        // left out because attaching copies the plug's direction.
        if (!row.plug)
        {
            EXPECT_TRUE(point.IsUnoriented());
        }
    }
}

// A 300-unit scene without border, less the road prototype's size pair
// (40, 20): the playable rectangle spans -140 to 140 along x. The straight
// road runs out of it.
TEST_F(SnapPointNetwork, ClampedToThePlayableRectangleUnlessTheStateFlagIsSet)
{
    // Neither the scene manager nor the state manager is passed to PlaceFromPrevious, yet the
    // results below depend on both, so they have to be set up before the first placement.
    sbSceneManager scenes;
    scenes.Init();
    ASSERT_TRUE(scenes.SetSceneDimension(0, 300.f, 300.f, 1.f));
    vbStateManager states;
    struct Row
    {
        const char* name;
        bool hasPrevious, flag;
        P2f point;
        bool clamped;
        P2f result;
    } rows[] = {
        {"leaving the rectangle ends on it, detached", true, false, P2f(180.f, 3.f), true,
         P2f(140.f, 40.f - 40.f * 140.f / 180.f)},
        {"kept on the road while the flag is set", true, true, P2f(180.f, 3.f), false, P2f(180.f, 0.f)},
        {"no previous point: its own origin never leaves", false, false, P2f(180.f, 3.f), false, P2f(180.f, 0.f)},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        states.SetFlag(row.flag);
        vplzSnapPoint previous = PointAt(P2f(0.f, 40.f));
        vplzSnapPoint point = PointAt(row.point);
        point.PlaceFromPrevious(m_pRoad, row.hasPrevious ? &previous : nullptr, false, false, nullptr);
        // The road snap comes before the clamp. (180, 3) first moves to (180, 0), then the line
        // from (0, 40) to there is cut at x = 140, where y = 40 - 40 * 140 / 180 = 8.89. Cutting
        // toward the unsnapped point would give 11.22 instead.
        EXPECT_NEAR(row.result.x, point.GetPosition().x, 1e-3f);
        EXPECT_NEAR(row.result.y, point.GetPosition().y, 1e-3f);
        // The junction splits the straight road at x = 100, so a point kept at x = 180 belongs to
        // the right piece. A clamped point loses both the road and its segment index.
        EXPECT_EQ(row.clamped ? nullptr : right, point.m_pRoad);
        EXPECT_EQ(row.clamped, point.m_iRoadSegment < 0);
        EXPECT_TRUE(point.IsUnoriented());
    }
    states.SetFlag(false);
}

// The options switch the building and free placements off and receive the
// axis direction.
TEST_F(SnapPointNetwork, OptionsLimitThePlacement)
{
    vplzSnapOptions noFree;
    noFree.AllowFree = false;
    // The stored direction is (0, 1), but the offset to the point is (51, 2), so the quarter turn
    // (1, 0) is the axis that fits and the one reported back through the options.
    vplzSnapPoint previous = PointAt(P2f(0.f, 310.f), P2f(0.f, 1.f));
    vplzSnapPoint point = PointAt(P2f(51.f, 312.f));
    point.PlaceFromPrevious(m_pRoad, &previous, false, false, &noFree);
    // On the axis (1, 0) but left there: no grid crossing without AllowFree.
    EXPECT_NEAR(51.f, point.GetPosition().x, 1e-3f);
    // The point keeps both coordinates as given: it is neither dropped onto y = 310 nor moved to
    // the grid.
    EXPECT_NEAR(312.f, point.GetPosition().y, 1e-3f);
    EXPECT_NEAR(1.f, noFree.Direction.x, 1e-5f);
    EXPECT_NEAR(0.f, noFree.Direction.y, 1e-5f);
}

TEST_F(SnapPointNetwork, PlacementAtADistanceFromThePreviousPoint)
{
    struct Row
    {
        const char* name;
        // The current position serves to give the direction; how far the point goes comes from
        // distance alone.
        P2f previous, current;
        f32 distance;
        P2f result, direction;
        bool snapped;
        const stConnectorPlug* plug;
        stCoTransportLine* road;
    } rows[] = {
        {"0.001 apart: along (1, 0)", P2f(0.f, 310.f), P2f(0.f, 310.0005f), 30.f, P2f(30.f, 310.f), P2f(1.f, 0.f),
         false, nullptr, nullptr},
        {"0.01 apart: toward the current position", P2f(0.f, 310.f), P2f(0.f, 310.01f), 30.f, P2f(0.f, 340.f),
         P2f(0.f, 1.f), false, nullptr, nullptr},
        {"the junction ahead", P2f(100.f, 100.f), P2f(100.f, 30.f), 100.f, P2f(100.f, 0.f), P2f(0.f, -1.f), true,
         nullptr, nullptr},
        {"the road crossing ahead", P2f(50.f, 60.f), P2f(50.f, 30.f), 60.f, P2f(50.f, 0.f), P2f(0.f, -1.f), true,
         nullptr, nullptr},
    };
    // Same indexing by row as in the table above: row 2 ends on the plug, row 3 on the left piece
    // of the straight road.
    rows[2].plug = centre;
    rows[3].road = left;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        vplzSnapPoint previous = PointAt(row.previous);
        vplzSnapPoint point = PointAt(row.current);
        // Fresh options for each row, so the direction checked below was written by this placement
        // and not left over from the row before.
        vplzSnapOptions options;
        point.PlaceAtDistance(m_pRoad, &previous, row.distance, &options);
        // A gap of 0.0005 is too short to give a direction, so the first row goes 30 along x to
        // (30, 310), while 0.01 is enough to turn the second one to (0, 340). Neither end is moved
        // to the grid of 20.
        EXPECT_NEAR(row.result.x, point.GetPosition().x, 1e-3f);
        EXPECT_NEAR(row.result.y, point.GetPosition().y, 1e-3f);
        EXPECT_NEAR(row.direction.x, options.Direction.x, 1e-5f);
        EXPECT_NEAR(row.direction.y, options.Direction.y, 1e-5f);
        EXPECT_EQ(row.snapped, point.IsSnapped());
        EXPECT_EQ(row.plug, point.GetConnector());
        EXPECT_EQ(row.road, point.m_pRoad);
    }
}
} // namespace

namespace
{
// The update places the point with the first default line prototype: only a
// point that has one may rest on the junction's free centre plug.
TEST_F(SnapPointNetwork, UpdateOffersTheDefaultLinePrototype)
{
    vplzPsMultiLines withLine;
    ASSERT_TRUE(withLine.AddLinePrototype(m_pRoad));
    const vplzPsMultiLines empty;
    struct Row
    {
        const char* name;
        const vplzPsMultiLines* params;
        bool attached;
    } rows[] = {{"a default line prototype", &withLine, true},
                {"an empty default list", &empty, false},
                {"no parameter set", nullptr, false}};
    for (const Row& row : rows)
    {
        // About 3.6 from the centre plug, so the plug is in reach in all three rows and only the
        // prototype decides whether it is taken.
        vplzSnapPoint point = PointAt(P2f(103.f, 2.f));
        // Update reports success whether or not a plug was taken, so its return value cannot be
        // used to tell if the point is attached.
        EXPECT_TRUE(point.Update(row.params, nullptr, nullptr, false, false, false)) << row.name;
        EXPECT_EQ(row.attached ? centre : nullptr, point.GetConnector()) << row.name;
        EXPECT_EQ(row.attached ? m_pRoad : nullptr, point.m_pPrototype) << row.name;
    }
}
} // namespace
