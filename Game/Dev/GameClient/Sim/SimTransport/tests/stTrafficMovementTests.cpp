/*
 * Checks how a traffic actor's record moves over the metatracks: along a lane's sections and
 * tracks, across a junction on its lane connection, and from one element straight to the next.
 * Most tests build roads with the kit's arms, put a smtTrafficPosition on a lane with
 * PlaceTraffic, call ComputeTrafficPosition and compare the record with distances worked out by
 * hand. The rest cover the choice of the next lane, the cap on track changes and the spawning of
 * traffic. Hooks set in the shared sbSimLinks must be cleared again, or they would reach into
 * later tests.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <map>
#include <string>

#include "oxRandom.h"
#include "sbSimLinks.h"
#include "sbSimMessenger.h"
#include "smtMetaLaneConnection.h"
#include "smtJunctionSlot.h"
#include "smtMetaLaneEnd.h"
#include "smtSpawnRequest.h"
#include "stPath.h"
#include "stPathNode2.h"
#include "smtTrafficPosition.h"
#include "stJunctionLinkKit.h"

namespace
{
class TransportNetworkMovement : public stJunctionLinkTest
{
protected:
    void SetUp() override
    {
        // The messenger is made after the base fixture is up and, in TearDown, goes before the
        // base is taken down.
        stJunctionLinkTest::SetUp();
        m_pMessenger = std::make_unique<sbSimMessenger>();
    }
    void TearDown() override
    {
        // Cleared here and not in the test that sets it, so it is also undone when an ASSERT
        // leaves that test early.
        sbSimLinks::s_Get().m_pfnCameraPosition = nullptr;
        m_pMessenger.reset();
        stJunctionLinkTest::TearDown();
    }
    // A fresh record on a lane, not yet on a piece.
    static smtTrafficPosition Fresh(smtMetaTrack* track, s32 lane, u32 vehicle = 0)
    {
        // Section and piece keep their defaults, so the first ComputeTrafficPosition has to find
        // the piece by itself.
        smtTrafficPosition p;
        p.m_pMetaTrack = track;
        p.m_iLane = lane;
        p.m_uVehicleType = vehicle;
        return p;
    }
    u32 Car() const { return m_pTracks->GetVehicleTypeId("Car", false); }

    std::unique_ptr<sbSimMessenger> m_pMessenger;
    // A fixed seed makes every run draw the same numbers.
    oxRandom m_Random{7u};
};

// CameraAt has no argument to say where the camera is, so a test moves the camera by writing here.
P3f s_CameraAt(0.0f, 0.0f, 0.0f);
bool CameraAt(P3f& out)
{
    out = s_CameraAt;
    return true;
}
} // namespace

TEST_F(TransportNetworkMovement, WalksTheTracksOfALineLane)
{
    // Lane 0 runs out along x at y = -3 from 10, 40 a section, two tracks of
    // 20 a section, over three sections.
    ArmShape shape;
    shape.m_uSections = 3;
    shape.m_uTracksPerLane = 2;
    Arm& arm = AddShapedArm(0.0f, Road(), shape, 10.0f, false);
    struct Case
    {
        const char* name;
        f32 placedAt; // < 0: a fresh record
        f32 move;
        s32 section;
        f32 laneDistance;
        f32 x;
        f32 directionX; // sign of the direction's x
    };
    // The lane is 3 x 40 = 120 long and x is 10 plus the lane distance. From 120 back by 50 gives
    // 70, which lies in section 1 (40 to 80) at x = 80. Moves past either end are cut to 0 or 120
    // and still succeed.
    const Case cases[] = {
        {"no move places at the start", -1.0f, 0.0f, 0, 0.0f, 10.0f, 1.0f},
        {"second track", -1.0f, 25.0f, 0, 25.0f, 35.0f, 1.0f},
        {"third section", -1.0f, 100.0f, 2, 100.0f, 110.0f, 1.0f},
        {"backwards over tracks and sections", 120.0f, -50.0f, 1, 70.0f, 80.0f, -1.0f},
        {"no next metatrack: stops at the lane end", -1.0f, 500.0f, 2, 120.0f, 130.0f, 1.0f},
        {"backwards stops at the lane start", 30.0f, -90.0f, 0, 0.0f, 10.0f, -1.0f},
    };
    for (const Case& c : cases)
    {
        smtTrafficPosition p = Fresh(arm.m_pTrack, 0, Car());
        // Fresh records skip the placing, so those cases also cover the first lookup of a piece.
        if (c.placedAt >= 0.0f)
        {
            ASSERT_TRUE(arm.m_pTrack->PlaceTraffic(p, Car(), 0, c.placedAt, 1.0f)) << c.name;
        }
        ASSERT_TRUE(arm.m_pTrack->ComputeTrafficPosition(p, c.move, m_Random)) << c.name;
        EXPECT_EQ(c.section, p.m_iSection) << c.name;
        EXPECT_NEAR(c.laneDistance, p.m_fLaneDistance, 1e-3f) << c.name;
        EXPECT_NEAR(c.x, p.m_vPosition.x, 1e-3f) << c.name;
        EXPECT_NEAR(-3.0f, p.m_vPosition.y, 1e-3f) << c.name;
        // A product above zero means the same sign, whatever the length of the direction. It
        // follows the sign of the move, not the course of the lane.
        EXPECT_GT(p.m_vDirection.x * c.directionX, 0.0f) << c.name;
        EXPECT_NE(nullptr, p.m_pTrack) << c.name;
    }
}

TEST_F(TransportNetworkMovement, SmallStepsEndWhereOneMoveEndsAndFollowAChangedGraph)
{
    ArmShape shape;
    shape.m_uSections = 3;
    shape.m_uTracksPerLane = 2;
    Arm& arm = AddShapedArm(0.0f, Road(), shape, 10.0f, false);
    struct Case
    {
        const char* name;
        f32 step;
        u32 steps;
    };
    // Steps that end on piece ends, cross them, and go back.
    const Case cases[] = {{"forward by 0.5", 0.5f, 200},
                          {"forward by 0.3", 0.3f, 333},
                          {"forward by 20", 20.0f, 5},
                          {"backward by 0.7", -0.7f, 50}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        smtTrafficPosition stepped = Fresh(arm.m_pTrack, 0, Car());
        smtTrafficPosition once = Fresh(arm.m_pTrack, 0, Car());
        // Going back 50 x 0.7 = 35 from 100 ends at 65, which crosses the section border at 80 and
        // stays clear of the lane start, where the move would be cut.
        const f32 start = c.step < 0.0f ? 100.0f : 0.0f;
        ASSERT_TRUE(arm.m_pTrack->PlaceTraffic(stepped, Car(), 0, start, 1.0f));
        ASSERT_TRUE(arm.m_pTrack->PlaceTraffic(once, Car(), 0, start, 1.0f));
        // Summed up in the same way as the steps, so that the single move carries the same
        // rounding as a plain step times count would not.
        f32 total = 0.0f;
        for (u32 i = 0; i < c.steps; ++i)
        {
            ASSERT_TRUE(arm.m_pTrack->ComputeTrafficPosition(stepped, c.step, m_Random));
            total += c.step;
        }
        ASSERT_TRUE(arm.m_pTrack->ComputeTrafficPosition(once, total, m_Random));
        // Steps of 0.5 and of 20 end at 100, where two tracks of section 2 meet. Section and track
        // must agree even there, so both ways have to settle on the same side of the border.
        EXPECT_EQ(once.m_iSection, stepped.m_iSection);
        EXPECT_EQ(once.m_pTrack, stepped.m_pTrack);
        EXPECT_NEAR(once.m_fLaneDistance, stepped.m_fLaneDistance, 1e-3f);
        EXPECT_NEAR(once.m_vPosition.x, stepped.m_vPosition.x, 1e-3f);
        EXPECT_NEAR(once.m_vPosition.y, stepped.m_vPosition.y, 1e-3f);
        EXPECT_GT(once.m_vDirection.x * stepped.m_vDirection.x, 0.0f);
    }

    // The road turns to run along y and the traffic graph changes with it: the
    // next step is on the new course, not on the piece read before.
    smtTrafficPosition p = Fresh(arm.m_pTrack, 0, Car());
    // (Sections are shifted by 40 along the course: the second one moves.)
    ASSERT_TRUE(arm.m_pTrack->PlaceTraffic(p, Car(), 0, 45.0f, 1.0f));
    // Lane distance 45.5 lies at x = 10 + 45.5 = 55.5.
    ASSERT_TRUE(arm.m_pTrack->ComputeTrafficPosition(p, 0.5f, m_Random));
    EXPECT_NEAR(55.5f, p.m_vPosition.x, 1e-3f);
    // Only the shift between sections turns; the tracks inside a section still run along x. At
    // lane distance 46 the actor is 6 into section 1, so x = 10 + 6 = 16 and y = -3 + 40 = 37.
    arm.m_Sections.m_vOut = P2f(0.0f, 1.0f);
    // The sections were changed in place, so the graph generation has to be touched for the piece
    // read earlier to be looked up again.
    smtGraphGeneration::Touch();
    ASSERT_TRUE(arm.m_pTrack->ComputeTrafficPosition(p, 0.5f, m_Random));
    EXPECT_EQ(1, p.m_iSection);
    EXPECT_NEAR(16.0f, p.m_vPosition.x, 1e-3f);
    EXPECT_NEAR(37.0f, p.m_vPosition.y, 1e-3f);
    // The course is put back and touched once more, so nothing read on the turned road stays
    // current.
    arm.m_Sections.m_vOut = P2f(1.0f, 0.0f);
    smtGraphGeneration::Touch();
}

TEST_F(TransportNetworkMovement, InvalidSectionIsReported)
{
    ArmShape shape;
    shape.m_uSections = 3;
    Arm& arm = AddShapedArm(0.0f, Road(), shape, 10.0f, false);
    smtTrafficPosition p = Fresh(arm.m_pTrack, 0);
    // Three sections have the ids 0 to 2, so 7 is out of range.
    p.m_iSection = 7;
    // An unlikely position makes any write to it visible in the last check.
    p.m_vPosition = P3f(1.0f, 2.0f, 3.0f);
    EXPECT_FALSE(arm.m_pTrack->ComputeTrafficPosition(p, 1.0f, m_Random));
    // One error in all and one with this text: the bad id is reported once and nothing else is
    // logged.
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR));
    EXPECT_EQ(1u,
              m_Log.Count(oxLogType_ERROR, "ComputeTrafficPosition : Invalid road section id <7>, section count <3>"));
    EXPECT_EQ(P3f(1.0f, 2.0f, 3.0f), p.m_vPosition);
    // An unknown lane moves nothing either.
    smtTrafficPosition q = Fresh(arm.m_pTrack, 5);
    EXPECT_FALSE(arm.m_pTrack->ComputeTrafficPosition(q, 1.0f, m_Random));
}

TEST_F(TransportNetworkMovement, PlacesAlongTheLane)
{
    ArmShape shape;
    shape.m_uSections = 2;
    shape.m_uTracksPerLane = 2;
    Arm& arm = AddShapedArm(0.0f, Road(), shape, 10.0f, false);
    struct Case
    {
        u32 lane;
        f32 at;
        f32 sign;
        bool placed;
        s32 section;
        f32 x;
        f32 pieceDistance;
    };
    // Two sections of two 20 long tracks make a lane of 80. Distance 45 is 5 into section 1, so x
    // = 55; 30 is 10 into the second track, so x = 40. Distances of 500 and -4 are cut to 80 and
    // 0, while a lane that does not exist is refused.
    const Case cases[] = {
        {0, 0.0f, 1.0f, true, 0, 10.0f, 0.0f},   {0, 30.0f, 1.0f, true, 0, 40.0f, 10.0f},
        {0, 45.0f, -1.0f, true, 1, 55.0f, 5.0f}, {0, 500.0f, 1.0f, true, 1, 90.0f, 20.0f},
        {0, -4.0f, 1.0f, true, 0, 10.0f, 0.0f},  {9, 10.0f, 1.0f, false, 0, 0.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        // The record starts empty: PlaceTraffic itself fills in the metatrack, section, piece and
        // direction.
        smtTrafficPosition p;
        EXPECT_EQ(c.placed, arm.m_pTrack->PlaceTraffic(p, Car(), c.lane, c.at, c.sign)) << c.at;
        if (!c.placed)
            continue;
        EXPECT_EQ(arm.m_pTrack, p.m_pMetaTrack);
        EXPECT_EQ(c.section, p.m_iSection) << c.at;
        EXPECT_NEAR(c.x, p.m_vPosition.x, 1e-3f) << c.at;
        EXPECT_NEAR(c.pieceDistance, p.m_fPieceDistance, 1e-3f) << c.at;
        EXPECT_GT(p.m_vDirection.x * c.sign, 0.0f) << c.at;
        // Placing does not decide where the actor goes next; the caller sets that afterwards.
        EXPECT_EQ(nullptr, p.m_pNextMetaTrack);
    }
}

TEST_F(TransportNetworkMovement, JunctionAndBuildingLanesWalkTheirFirstEntry)
{
    // A metatrack of the junction itself: lane of two prototypes, and a lane
    // whose last piece is a point.
    strPsJunction* a = NewPoint(P2f(0.0f, 0.0f));
    strPsJunction* b = NewPoint(P2f(10.0f, 0.0f));
    strPsJunction* c = NewPoint(P2f(30.0f, 0.0f));
    auto track = [&](strPsJunction* from, strPsJunction* to) {
        auto* t = new strPsTrack();
        t->SetJunctions(from, to);
        t->SetParams(m_pTracks->FindParams("Road"));
        t->SetOrientation(strETrackOrientation_NORMAL);
        m_Pattern.m_vpTracks.push_back(t);
        return t;
    };
    auto* first = new smtPsMetaLane();
    first->SetSingleTrack(track(a, b));
    auto* second = new smtPsMetaLane();
    second->SetSingleTrack(track(b, c));
    auto* pointed = new smtPsMetaLane();
    pointed->m_aTracks.push_back({track(a, b), 0});
    // From b to b: a piece without length, which has no direction of its own.
    pointed->m_aTracks.push_back({track(b, b), 0});
    for (smtPsMetaLane* lane : {first, second, pointed})
        m_Pattern.m_vpMetaLanes.push_back(lane);
    auto ownTrack = std::make_unique<smtMetaTrack>();
    smtMetaTrack* own = ownTrack.get();
    // Owned by the junction, not by a line, so the lanes are walked without road sections.
    own->SetOwner(&m_Junction);
    own->AddLane(first, 0);
    own->GetLane(0)->AppendPrototype(second, 1);
    own->GetLane(0)->AddLength(30.0f);
    own->AddLane(pointed, 0);
    own->GetLane(1)->AddLength(10.0f);

    smtTrafficPosition p = Fresh(own, 0);
    // 15 is well within the lane's length of 30, yet the actor stops at 10, the end of the first
    // prototype. The second one is not walked.
    ASSERT_TRUE(own->ComputeTrafficPosition(p, 15.0f, m_Random));
    EXPECT_NEAR(10.0f, p.m_vPosition.x, 1e-4f);
    EXPECT_NEAR(10.0f, p.m_fLaneDistance, 1e-4f);
    EXPECT_EQ(0, p.m_iSection);

    // Moving onto the point piece: the actor sits at its end and keeps the
    // direction it had.
    smtTrafficPosition q = Fresh(own, 1);
    // No track here could give this direction, so finding it again proves that it was left alone.
    q.m_vDirection = P3f(7.0f, 7.0f, 7.0f);
    // Just over the 10 of the first piece, so the move runs on to the point piece.
    ASSERT_TRUE(own->ComputeTrafficPosition(q, 10.0005f, m_Random));
    EXPECT_NEAR(10.0f, q.m_vPosition.x, 1e-4f);
    EXPECT_EQ(P3f(7.0f, 7.0f, 7.0f), q.m_vDirection);
    EXPECT_EQ(0.0f, q.m_fPieceDistance);
}

TEST_F(TransportNetworkMovement, CrossesTheJunctionOnItsLaneConnection)
{
    // East and west roads: inbound (REVERT) on the left, outbound on the right.
    Arm& east = AddArm(0.0f, Road());
    Arm& west = AddArm(180.0f, Road());
    m_Junction.BuildMetaObjects(nullptr);
    ASSERT_EQ(2u, m_Junction.GetLinks().size());
    struct Case
    {
        const char* name;
        bool fromEast;
        f32 move;
        bool onConnection;
        f32 x;
        f32 y;
        f32 laneDistance;
        f32 directionX;
    };
    // The actor starts 5 from the junction's edge and the connection is 20 long, from x = 10 to x
    // = -10. A move of -30 is therefore 5 on the road, 20 across and 5 on the far road. Entered at
    // its end 1, the connection is measured backwards: 5 into it reads 20 - 5 = 15.
    const Case cases[] = {
        // The connection joins at its end 0 from the east and drives to 1.
        {"into the connection from its end 0", true, -10.0f, true, 5.0f, 3.0f, 5.0f, -1.0f},
        {"through onto the west road", true, -30.0f, false, -15.0f, 3.0f, 5.0f, -1.0f},
        // From the west the connection is entered at its end 1.
        {"into the connection from its end 1", false, -10.0f, true, -5.0f, -3.0f, 15.0f, 1.0f},
        {"through onto the east road", false, -27.0f, false, 12.0f, -3.0f, 2.0f, 1.0f},
    };
    for (const Case& c : cases)
    {
        Arm& from = c.fromEast ? east : west;
        Arm& to = c.fromEast ? west : east;
        smtTrafficPosition p;
        // Lane 1 is the inbound one. Its distance counts away from the junction, so driving in
        // takes a negative sign and negative moves.
        ASSERT_TRUE(from.m_pTrack->PlaceTraffic(p, Car(), 1, 5.0f, -1.0f)) << c.name;
        // Without a next metatrack the move would stop at the end of the lane.
        p.m_pNextMetaTrack = to.m_pTrack;
        ASSERT_TRUE(from.m_pTrack->ComputeTrafficPosition(p, c.move, m_Random)) << c.name;
        EXPECT_EQ(c.onConnection, p.m_pConnection != nullptr) << c.name;
        // On the connection the record still names the metatrack it came from; it changes over
        // only when the actor reaches the lane behind.
        EXPECT_EQ(c.onConnection ? from.m_pTrack : to.m_pTrack, p.m_pMetaTrack) << c.name;
        EXPECT_NEAR(c.x, p.m_vPosition.x, 1e-3f) << c.name;
        EXPECT_NEAR(c.y, p.m_vPosition.y, 1e-3f) << c.name;
        EXPECT_NEAR(c.laneDistance, p.m_fLaneDistance, 1e-3f) << c.name;
        EXPECT_GT(p.m_vDirection.x * c.directionX, 0.0f) << c.name;
        if (c.onConnection)
        {
            // The connection is a single piece, so the distance on the piece equals the distance
            // on the lane. The lane to enter afterwards stays noted.
            EXPECT_NEAR(c.laneDistance, p.m_fPieceDistance, 1e-3f) << c.name;
            EXPECT_EQ(0, p.m_iNextLane) << c.name;
        }
        else
        {
            // Once on the new road the noted lane and metatrack are used up, and the caller has to
            // choose the next ones.
            EXPECT_EQ(0, p.m_iLane) << c.name;
            EXPECT_EQ(-1, p.m_iNextLane) << c.name;
            EXPECT_EQ(nullptr, p.m_pNextMetaTrack) << c.name;
        }
        EXPECT_EQ(0, p.m_bChanged) << c.name;
    }
}

TEST_F(TransportNetworkMovement, RenderedPositionAsksByCameraDistance)
{
    Arm& east = AddArm(0.0f, Road());
    Arm& west = AddArm(180.0f, Road());
    m_Junction.BuildMetaObjects(nullptr);
    auto* junctionOwner = OwnerOf(m_pJunctionEntity);
    // Both roads belong to this one owner, so asking each of the two lines counts as two messages.
    auto* lineOwner = OwnerOf(m_pLineEntity);
    sbSimLinks::s_Get().m_pfnCameraPosition = CameraAt;
    struct Case
    {
        f32 cameraX;
        bool answer;
        size_t junctionAsked;
        size_t linesAsked;
        u8 far;
    };
    // The actor stands at (5, 3) on the connection.
    const Case cases[] = {
        {805.1f, false, 1, 0, 1},
        {804.0f, false, 1, 2, 0},
        {804.0f, true, 1, 0, 0},
    };
    for (const Case& c : cases)
    {
        // Cleared before the placing, so the counts below cover both the placing and the move. The
        // list of asked positions is kept, which is why its last entry is read.
        junctionOwner->m_vMessages.clear();
        junctionOwner->m_vFar.clear();
        lineOwner->m_vMessages.clear();
        junctionOwner->m_bAnswer = c.answer;
        junctionOwner->m_vAnswer = P3f(5.0f, 3.0f, 0.25f);
        // The camera shares the actor's y, so their distance along the ground is the difference in
        // x.
        s_CameraAt = P3f(c.cameraX, 3.0f, 0.0f);
        smtTrafficPosition p;
        ASSERT_TRUE(east.m_pTrack->PlaceTraffic(p, Car(), 1, 5.0f, -1.0f));
        p.m_pNextMetaTrack = west.m_pTrack;
        ASSERT_TRUE(east.m_pTrack->ComputeTrafficPosition(p, -10.0f, m_Random));
        EXPECT_EQ(c.junctionAsked, junctionOwner->m_vMessages.size()) << c.cameraX;
        EXPECT_EQ(c.linesAsked, lineOwner->m_vMessages.size()) << c.cameraX;
        ASSERT_EQ(1u, junctionOwner->m_vFar.size());
        EXPECT_EQ(c.far, junctionOwner->m_vFar[0]) << c.cameraX;
        // Asked a thousand above the actor.
        EXPECT_NEAR(1000.0f, junctionOwner->m_vAskedAt.back().z, 1e-3f);
        // An answer replaces the height; without one the actor stays at the 0 of its track.
        EXPECT_NEAR(c.answer ? 0.25f : 0.0f, p.m_vPosition.z, 1e-4f) << c.cameraX;
    }
    junctionOwner->m_bAnswer = false;
}

TEST_F(TransportNetworkMovement, NextLaneAtAJunctionIsTheBestAlignedConnectedOne)
{
    Arm& east = AddArm(0.0f, Road());
    // Two outbound lanes west, the farther one first.
    Arm& west = AddArm(180.0f, {{-6.0f, strETrackOrientation_NORMAL, "Road"},
                                {-3.0f, strETrackOrientation_NORMAL, "Road"},
                                {3.0f, strETrackOrientation_REVERT, "Road"}});
    m_Junction.BuildMetaObjects(nullptr);
    smtTrafficPosition p;
    ASSERT_TRUE(east.m_pTrack->PlaceTraffic(p, Car(), 1, 5.0f, -1.0f));
    p.m_pNextMetaTrack = west.m_pTrack;
    smtMetaJunction* centre = m_Junction.GetCentralPlug()->GetMetaJunction();
    // The west arm is turned by 180 degrees, so its offsets -6 and -3 lie at y = 6 and y = 3. The
    // actor drives at y = 3, which makes lane 1 the match; taking the first connected lane would
    // give 0.
    EXPECT_EQ(1, east.m_pTrack->ChooseNextLane(p, centre, 0, m_Random));
    EXPECT_EQ(0, p.m_bChanged);
    // A vehicle type no lane carries finds nothing.
    p.m_uVehicleType = m_pTracks->GetVehicleTypeId("Pedestrian", false);
    EXPECT_EQ(-1, east.m_pTrack->ChooseNextLane(p, centre, 0, m_Random));
}

TEST_F(TransportNetworkMovement, NextLaneAtAPlainElementIsDrawnAmongTheAligned)
{
    // East road and a west road built towards the shared element, joined
    // plug to plug: lanes at y = 3 and y = 4 lie within 1.5 of the actor's.
    Arm& east = AddArm(0.0f, Road(), 10.0f, false);
    ArmShape inward;
    inward.m_bInward = true;
    Arm& west = AddShapedArm(180.0f,
                             {{-3.0f, strETrackOrientation_REVERT, "Road"},
                              {-4.0f, strETrackOrientation_REVERT, "Road"},
                              {-8.0f, strETrackOrientation_REVERT, "Road"}},
                             inward, 10.0f, false);
    // Joining the two end plugs makes both roads share one element with no lane connection in
    // between. The west road is built inward, so it meets that element with its end 1.
    ASSERT_TRUE(west.m_Line.MergeJunctionAtPlug(west.m_Line.GetEndPlug(0), east.m_Line.GetEndPlug(0)));
    smtMetaJunction* shared = east.m_Line.GetEndPlug(0)->GetMetaJunction();
    ASSERT_EQ(shared, west.m_pTrack->GetEnd(1));
    for (u32 seed : {1u, 2u, 3u, 4u, 5u, 6u})
    {
        smtTrafficPosition p;
        ASSERT_TRUE(east.m_pTrack->PlaceTraffic(p, Car(), 1, 5.0f, -1.0f));
        p.m_pNextMetaTrack = west.m_pTrack;
        oxRandom random(seed);
        // A twin with the same seed foretells the draw: the choice takes one number, modulo the
        // two aligned lanes. The lane at y = 8 is 5 off and must not count.
        oxRandom twin(seed);
        EXPECT_EQ((s32)(twin.Next() % 2u), east.m_pTrack->ChooseNextLane(p, shared, 0, random)) << seed;
    }
    // Entering at the element's end 1: on with a negative distance from the
    // lane's full length.
    smtTrafficPosition p;
    ASSERT_TRUE(east.m_pTrack->PlaceTraffic(p, Car(), 1, 5.0f, -1.0f));
    p.m_pNextMetaTrack = west.m_pTrack;
    // Setting the lane in advance keeps this walk independent of the draw.
    p.m_iNextLane = 0;
    // The first 5 lead to the road's end at x = 10. The gap between the roads is not walked, so
    // the other 10 start at x = -10 and end at x = -20. On the 40 long lane that is distance 40 -
    // 10 = 30.
    ASSERT_TRUE(east.m_pTrack->ComputeTrafficPosition(p, -15.0f, m_Random));
    EXPECT_EQ(west.m_pTrack, p.m_pMetaTrack);
    EXPECT_NEAR(30.0f, p.m_fLaneDistance, 1e-3f);
    EXPECT_NEAR(-20.0f, p.m_vPosition.x, 1e-3f);
    EXPECT_NEAR(3.0f, p.m_vPosition.y, 1e-3f);
    EXPECT_LT(p.m_vDirection.x, 0.0f);
}

TEST_F(TransportNetworkMovement, NoReferenceOffsetLimitsTheChoice)
{
    ArmShape bare;
    bare.m_uLinkMask = 2; // no end link at the element
    struct Case
    {
        const char* name;
        s32 kind; // 0 junction, 1 plain with a plug, 2 plain without
        s32 expected;
    };
    // At a junction, or where a plug joins the roads, a lane without a reference offset finds no
    // next lane. With neither, the only lane of the other road is still taken.
    const Case cases[] = {{"junction", 0, -1}, {"plain with a plug", 1, -1}, {"plain without a plug", 2, 0}};
    for (const Case& c : cases)
    {
        Arm& from = AddShapedArm(0.0f, {{3.0f, strETrackOrientation_REVERT, "Road"}}, bare, 10.0f, c.kind == 0);
        Arm& to = AddArm(180.0f, {{-3.0f, strETrackOrientation_NORMAL, "Road"}}, 10.0f, c.kind == 0);
        smtMetaJunction* shared = nullptr;
        // Lives for one round of the loop, so the tracks must let go of it before the round ends.
        smtMetaJunction loose;
        if (c.kind == 0)
        {
            m_Junction.BuildMetaObjects(nullptr);
            shared = m_Junction.GetCentralPlug()->GetMetaJunction();
        }
        else if (c.kind == 1)
        {
            ASSERT_TRUE(to.m_Line.MergeJunctionAtPlug(to.m_Line.GetEndPlug(0), from.m_Line.GetEndPlug(0)));
            shared = from.m_Line.GetEndPlug(0)->GetMetaJunction();
        }
        else
        {
            // The element is set on both tracks by hand, so no plug leads to it.
            loose.Init(NewPoint(P2f(0, 0)), 0, &from.m_Line);
            from.m_pTrack->SetEnd(0, &loose);
            to.m_pTrack->SetEnd(0, &loose);
            loose.AddLane(to.m_pTrack);
            shared = &loose;
        }
        smtTrafficPosition p = Fresh(from.m_pTrack, 0, Car());
        p.m_pNextMetaTrack = to.m_pTrack;
        EXPECT_EQ(c.expected, from.m_pTrack->ChooseNextLane(p, shared, 0, m_Random)) << c.name;
        if (c.kind == 0)
        {
            // The junction belongs to the fixture and lasts through the loop, so both arms are
            // taken off before the next case adds its own.
            m_Junction.ResetMetaObjects();
            m_Junction.DetachPlug(from.m_Line.GetEndPlug(0));
            m_Junction.DetachPlug(to.m_Line.GetEndPlug(0));
        }
        if (c.kind == 2)
        {
            // Both tracks outlive the local element and would otherwise keep a pointer to it.
            from.m_pTrack->SetEnd(0, nullptr);
            to.m_pTrack->SetEnd(0, nullptr);
            loose.ClearLanes();
        }
    }
}

TEST_F(TransportNetworkMovement, MetaTrackChangesAreCapped)
{
    // The warning is given once until it is reset, so an earlier test could have used it up.
    smtMetaTrack::ResetTrackChangeReport();
    Arm& east = AddArm(0.0f, Road(), 10.0f, false);
    ArmShape inward;
    inward.m_bInward = true;
    Arm& west = AddShapedArm(180.0f, {{-3.0f, strETrackOrientation_REVERT, "Road"}}, inward, 10.0f, false);
    ASSERT_TRUE(west.m_Line.MergeJunctionAtPlug(west.m_Line.GetEndPlug(0), east.m_Line.GetEndPlug(0)));
    for (u32 hops : {smtMetaTrack::E_MAX_TRACK_CHANGES - 1, smtMetaTrack::E_MAX_TRACK_CHANGES,
                     smtMetaTrack::E_MAX_TRACK_CHANGES + 3})
    {
        smtTrafficPosition p;
        ASSERT_TRUE(east.m_pTrack->PlaceTraffic(p, Car(), 1, 0.0f, -1.0f));
        p.m_pNextMetaTrack = west.m_pTrack;
        p.m_iNextLane = 0;
        // The count of changes is passed in directly, which saves building a chain of roads as
        // long as the cap. One below the cap still moves; at the cap and above, the move fails and
        // the record stays on the east road.
        const bool moved = east.m_pTrack->MoveToNextMetaTrackHop(p, -5.0f, m_Random, hops);
        EXPECT_EQ(hops < smtMetaTrack::E_MAX_TRACK_CHANGES, moved) << hops;
        EXPECT_EQ(moved ? west.m_pTrack : east.m_pTrack, p.m_pMetaTrack) << hops;
    }
    // Reported once.
    EXPECT_EQ(1u, m_Log.CountFrom(oxLogType_WARNING, "SimMetatrack"));
}

namespace
{
// Records what a metatrack fills in the requests it makes.
class stRecordedSpawn : public smtSpawnRequest
{
public:
    void SetFlag(u8 flag) override { m_uFlag = flag; }
    void SetParameter(const char* name, const char* text) override { m_Parameters[name] = text; }
    void SetLaneIndex(u32 lane) override { m_uLane = lane; }
    void AttachPathData(stPath* path) override { m_pPath = path; }

    // The starting values 9 and 99 are ones the test never expects, so a setter that was not
    // called shows up.
    u8 m_uFlag = 9;
    u32 m_uLane = 99;
    stPath* m_pPath = nullptr;
    std::map<std::string, std::string> m_Parameters;
};
// Owns the requests, while the callers get plain pointers. Each request has its own allocation, so
// those pointers hold when the vector grows.
std::vector<std::unique_ptr<stRecordedSpawn>> s_vSpawned;
smtSpawnRequest* MakeRecordedSpawn()
{
    s_vSpawned.push_back(std::make_unique<stRecordedSpawn>());
    return s_vSpawned.back().get();
}
} // namespace

TEST_F(TransportNetworkMovement, SpawnDrawsTheLaneByItsLoad)
{
    Arm& arm = AddArm(0.0f, {{-3.0f, strETrackOrientation_NORMAL, "Road"},
                             {-6.0f, strETrackOrientation_NORMAL, "Road"},
                             {3.0f, strETrackOrientation_REVERT, "Road"}});
    // Declared in the test, so the track has to drop it again at the end.
    smtMetaJunction far;
    far.Init(NewPoint(P2f(50, 0)), 0, &arm.m_Line);
    arm.m_pTrack->SetEnd(1, &far);
    arm.m_pTrack->SetLength(40.0f);
    oxVector<smtSpawnRequest*> requests;
    // No path on it: nothing.
    arm.m_pTrack->SpawnTraffic(requests, m_Random, true);
    EXPECT_TRUE(requests.empty());

    // A path of two nodes, from the track's end 0 to the far element, gives the track a reason to
    // spawn in that direction.
    stPath path;
    stPathNode2 node;
    node.m_uVehicleType = (u16)Car();
    node.m_pJunction = arm.m_pTrack->GetEnd(0);
    node.m_pMetaTrack = arm.m_pTrack;
    stPathNode2 next;
    next.m_uVehicleType = node.m_uVehicleType;
    next.m_pJunction = &far;
    path.GetNodeList().push_back(node);
    path.GetNodeList().push_back(next);
    arm.m_pTrack->AddPath(&path, node, &far);
    // Loads 1 and 3 on the two lanes that go that way (the third runs back).
    arm.m_pTrack->GetLane(0)->ResetCount();
    arm.m_pTrack->GetLane(1)->ResetCount();
    arm.m_pTrack->GetLane(0)->IncrementCount();
    for (u32 i = 0; i < 3; ++i)
        arm.m_pTrack->GetLane(1)->IncrementCount();
    // The highest load sits on the lane that runs back. If it were counted, lane 0 would have a
    // share of 1/9 instead of 1/4.
    for (u32 i = 0; i < 5; ++i)
        arm.m_pTrack->GetLane(2)->IncrementCount();
    sbSimLinks::s_Get().m_pfnSpawnRequestFactory = MakeRecordedSpawn;
    for (u32 seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u})
    {
        requests.clear();
        oxRandom random(seed);
        oxRandom twin(seed);
        arm.m_pTrack->SpawnTraffic(requests, random, seed % 2 == 0);
        ASSERT_EQ(1u, requests.size()) << seed;
        // The cast holds because the factory set above makes nothing but stRecordedSpawn.
        auto* made = static_cast<stRecordedSpawn*>(requests[0]);
        // Lane 0 carries 1 of the 4 counted, so a draw up to 0.25 picks it and a higher one picks
        // lane 1. The twin generator gives the same draw.
        EXPECT_EQ(twin.GetUnitFloat() <= 0.25f ? 0u : 1u, made->m_uLane) << seed;
        EXPECT_EQ("Car", made->m_Parameters["vehicle"]) << seed;
        EXPECT_EQ(seed % 2 == 0 ? 1 : 0, made->m_uFlag) << seed;
        // The last argument of SpawnTraffic decides both the flag and whether the path is
        // attached.
        EXPECT_EQ(seed % 2 == 0 ? &path : nullptr, made->m_pPath) << seed;
    }
    // TearDown clears only the camera hook, so this one is cleared here.
    sbSimLinks::s_Get().m_pfnSpawnRequestFactory = nullptr;
    // This frees the recorded requests, so the pointers left in the list may no longer be read.
    s_vSpawned.clear();
    // The path and the far element are locals, while the track belongs to the fixture's arm and
    // lives on after them.
    arm.m_pTrack->RemovePath(&path);
    arm.m_pTrack->SetEnd(1, nullptr);
}
