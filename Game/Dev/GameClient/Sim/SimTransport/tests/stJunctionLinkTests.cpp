#include <gtest/gtest.h>

#include <cmath>

#include "cmBaseManager.h"
#include "smtMetaLaneConnection.h"
#include "smtMetaLaneEnd.h"
#include "stJunctionLinkKit.h"

namespace
{
using TransportNetworkLinks = stJunctionLinkTest;

class stUnmergeListener : public cmBaseManager
{
public:
    stUnmergeListener() { m_sName = "stUnmergeListener"; }
    void OnNotify(s32 type, s32 param, void* data) override
    {
        if (type == 33)
            m_vData.push_back(data);
        (void)param;
    }
    std::vector<void*> m_vData;
};
} // namespace

TEST_F(TransportNetworkLinks, SingleArmBuildsNoLinkButMergesItsEnd)
{
    Arm& east = AddArm(0.0f, Road());
    smtMetaJunction* centre = m_Junction.GetCentralPlug()->GetMetaJunction();
    m_Junction.BuildMetaObjects(nullptr);
    EXPECT_TRUE(m_Junction.GetLinks().empty());
    EXPECT_EQ(nullptr, east.m_Line.GetEndPlug(0)->GetMetaJunction());
    EXPECT_EQ(centre, east.m_pTrack->GetEnd(0));
    ASSERT_EQ(1u, centre->GetLanes().size());
    EXPECT_EQ(east.m_pTrack, centre->GetLanes()[0]);
}

TEST_F(TransportNetworkLinks, OnlyOppositeSensesAreLinked)
{
    struct Case
    {
        strETrackOrientation a;
        strETrackOrientation b;
        bool linked;
    };
    const Case cases[] = {
        {strETrackOrientation_NORMAL, strETrackOrientation_NORMAL, false},
        {strETrackOrientation_REVERT, strETrackOrientation_REVERT, false},
        {strETrackOrientation_NORMAL, strETrackOrientation_REVERT, true},
        {strETrackOrientation_REVERT, strETrackOrientation_NORMAL, true},
        {strETrackOrientation_NONE, strETrackOrientation_NORMAL, true},
        {strETrackOrientation_BOTH, strETrackOrientation_BOTH, true},
        {strETrackOrientation_NONE, strETrackOrientation_NONE, true},
    };
    for (const Case& c : cases)
    {
        m_Junction.ResetMetaObjects();
        Arm& east = AddArm(0.0f, {{3.0f, c.a, "Road"}});
        Arm& west = AddArm(180.0f, {{-3.0f, c.b, "Road"}});
        m_Junction.BuildMetaObjects(nullptr);
        smtMetaLaneConnection* link = m_Junction.FindLaneConnection(EndOf(west, 0), EndOf(east, 0));
        EXPECT_EQ(c.linked, link != nullptr) << c.a << " " << c.b;
        EXPECT_EQ(c.linked ? 1u : 0u, m_Junction.GetLinks().size()) << c.a << " " << c.b;
        if (link)
        {
            // Either order finds it; a straight run across has the ends' distance.
            EXPECT_EQ(link, m_Junction.FindLaneConnection(EndOf(east, 0), EndOf(west, 0)));
            EXPECT_EQ(EndOf(east, 0), link->GetEnd(0));
            EXPECT_NEAR(20.0f, link->GetLength(), 1e-3f);
        }
        // Take both arms off the junction again.
        m_Junction.ResetMetaObjects();
        m_Junction.DetachPlug(east.m_Line.GetEndPlug(0));
        m_Junction.DetachPlug(west.m_Line.GetEndPlug(0));
    }
}

TEST_F(TransportNetworkLinks, CurveShapeFollowsThePlugDirections)
{
    struct Case
    {
        const char* name;
        f32 angleB;
        P2f directionA; // (0, 0): the arm's own, into the junction
        u32 controls;
        bool built;
        P2f first;
    };
    const Case cases[] = {
        // A right turn: one corner where the two lane lines meet.
        {"turn", 90.0f, P2f(0, 0), 1, true, P2f(3.0f, 3.0f)},
        // Straight across: the plugs are parallel, two corners halfway in.
        {"parallel", 180.0f, P2f(0, 0), 2, true, P2f(5.0f, 3.0f)},
        // The lines meet behind plug A: two corners; both plugs pointing the
        // same way leave no bisector, so no curve.
        {"behind", 90.0f, P2f(0.70710678f, 0.70710678f), 2, true, P2f(10.7249f, 3.7249f)},
        {"same way", 0.0f, P2f(0, 0), 0, false, P2f(0, 0)},
    };
    for (const Case& c : cases)
    {
        Arm& a = AddArm(0.0f, Road(), 10.0f, false);
        Arm& b = AddArm(c.angleB, Road(), c.angleB == 0.0f ? 60.0f : 10.0f, false);
        stConnectorPlug& plugA = *a.m_Line.GetEndPlug(0);
        if (c.directionA.x != 0.0f || c.directionA.y != 0.0f)
            plugA.SetDirection(c.directionA);
        oxVector<P3f> curve;
        // East inbound (left lane) into the other arm's outbound lane.
        EXPECT_EQ(c.built, m_Junction.BuildCurve(*EndOf(a, 1), *EndOf(b, 0), plugA, *b.m_Line.GetEndPlug(0), curve))
            << c.name;
        ASSERT_EQ(c.controls, curve.size()) << c.name;
        if (c.controls == 0)
            continue;
        EXPECT_NEAR(c.first.x, curve[0].x, 1e-3f) << c.name;
        EXPECT_NEAR(c.first.y, curve[0].y, 1e-3f) << c.name;
        // Without obstacles every weight is free: the middle of the range.
        EXPECT_GT(curve[0].z, 0.0f) << c.name;
    }
}

TEST_F(TransportNetworkLinks, ControlWeightTakesTheMiddleOfTheFreeRange)
{
    struct Case
    {
        const char* name;
        oxVector<P2f> obstacle;
        f32 expected;
    };
    // Course (0, 0) -> corner (10, 0) -> (10, 10), weights 0 to 10.
    const Case cases[] = {
        {"free", {}, 5.0f},
        // Cut by every arc: half the range.
        {"blocked", {P2f(1.0f, -1.0f), P2f(1.0f, 1.0f)}, 5.0f},
        // Through the corner: the arc's middle stays on the obstacle's line and
        // leaves it past weight 2 + sqrt 2; the free range is [3.4142, 10].
        {"corner", {P2f(9.0f, 1.0f), P2f(11.0f, -1.0f)}, (2.0f + std::sqrt(2.0f) + 10.0f) * 0.5f},
    };
    for (const Case& c : cases)
    {
        oxVector<u32> starts;
        if (!c.obstacle.empty())
            starts.push_back(0);
        m_Junction.SetObstacles(c.obstacle, starts);
        const f32 weight = m_Junction.FitControlWeight(P2f(0, 0), 10.0f, P2f(10, 10), 12.0f, P2f(10, 0));
        EXPECT_NEAR(c.expected, weight, 0.01f) << c.name;
    }
}

TEST_F(TransportNetworkLinks, CrossingsKeepClearOfVehicleLinksOnly)
{
    struct Case
    {
        const char* name;
        bool roads; // east and west carry roads, else footpaths
        u32 links;
        bool northSouth;
    };
    const Case cases[] = {
        // Two vehicle links along the road; the crossing would cut them.
        {"road", true, 2, false},
        // Only footpaths: crossings may cut each other, all six pairs link.
        {"footpaths", false, 6, true},
    };
    const std::vector<stLinkArmLane> walk = {{0.0f, strETrackOrientation_BOTH, "Walk"}};
    for (const Case& c : cases)
    {
        Arm& east = AddArm(0.0f, c.roads ? Road() : walk);
        Arm& north = AddArm(90.0f, walk);
        Arm& west = AddArm(180.0f, c.roads ? Road() : walk);
        Arm& south = AddArm(270.0f, walk);
        m_Junction.BuildMetaObjects(nullptr);
        EXPECT_EQ(c.links, m_Junction.GetLinks().size()) << c.name;
        EXPECT_EQ(c.northSouth, m_Junction.FindLaneConnection(EndOf(north, 0), EndOf(south, 0)) != nullptr) << c.name;
        if (c.roads)
        {
            EXPECT_NE(nullptr, m_Junction.FindLaneConnection(EndOf(east, 1), EndOf(west, 0)));
        }
        m_Junction.ResetMetaObjects();
        for (Arm* arm : {&east, &north, &west, &south})
            m_Junction.DetachPlug(arm->m_Line.GetEndPlug(0));
    }
}

TEST_F(TransportNetworkLinks, ClearSplitsTheLinesAndTellsEachOne)
{
    stUnmergeListener listener;
    ASSERT_TRUE(listener.Init());
    Arm& east = AddArm(0.0f, Road());
    Arm& west = AddArm(180.0f, Road());
    m_Junction.BuildMetaObjects(nullptr);
    ASSERT_EQ(2u, m_Junction.GetLinks().size());
    m_Junction.ResetMetaObjects();
    EXPECT_TRUE(m_Junction.GetLinks().empty());
    for (Arm* arm : {&east, &west})
    {
        smtMetaJunction* own = arm->m_Line.GetEndPlug(0)->GetMetaJunction();
        ASSERT_NE(nullptr, own);
        EXPECT_EQ(own, arm->m_pTrack->GetEnd(0));
    }
    EXPECT_TRUE(m_Junction.GetCentralPlug()->GetMetaJunction()->GetLanes().empty());
    ASSERT_EQ(2u, listener.m_vData.size());
    EXPECT_EQ(east.m_Line.GetOwner(), listener.m_vData[0]);
    listener.Unregister();
}

TEST_F(TransportNetworkLinks, FreeingAMergedEndLeavesNoDanglingEnd)
{
    // The west line's metatrack ends in the east line's metajunction; the
    // owner goes first, in either teardown order the other keeps no pointer.
    Arm& east = AddArm(0.0f, Road(), 10.0f, false);
    ArmShape inward;
    inward.m_bInward = true;
    Arm& west = AddShapedArm(180.0f, {{-3.0f, strETrackOrientation_REVERT, "Road"}}, inward, 10.0f, false);
    ASSERT_TRUE(west.m_Line.MergeJunctionAtPlug(west.m_Line.GetEndPlug(0), east.m_Line.GetEndPlug(0)));
    smtMetaJunction* shared = east.m_Line.GetEndPlug(0)->GetMetaJunction();
    ASSERT_EQ(shared, west.m_pTrack->GetEnd(1));
    ASSERT_EQ(2u, shared->GetLanes().size());
    east.m_Line.Exit();
    EXPECT_EQ(nullptr, west.m_pTrack->GetEnd(0));
    EXPECT_EQ(nullptr, west.m_pTrack->GetEnd(1));
}
