// The road tool: the path its clicks build (a free end's straight continuation,
// a free end without direction, the second click on the start), the snap kinds
// and their distance limit, the line shaped from 3 and 4 points, the checks
// (the start-on-end shortcut, the network's error feedbacks with feedback off,
// the section angle at its limit, self-crossing), SetMode, the path limit, the
// right click and the price.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "cmeMessage.h"
#include "scnFeedbackManager.h"
#include "scnTransportFoundationManager.h"
#include "scnPsConstruction.h"
#include "splPsMenuCondition.h"
#include "stInterpolator.h"
#include "vplPSPlacement.h"
#include "vplRoadPlacementFixture.h"

namespace
{
using RoadPlacement = vplRoadPlacementTest;

bool RoadTestFinite(const P3f& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// The preview line's full sections replaced by straight ones turning by the
// given angles (radians) one after the other, 40 long.
void RoadTestTurningSections(stCoTransportLine& line, const std::vector<f32>& turns)
{
    // Both lists are filled: the true one is built here and copied into the false one at the end,
    // so a reader of either sees the same road. A list left alone would still hold the sections
    // from before.
    oxVector<stTransportSection>& full = line.EditSections(true);
    full.clear();
    P3f at(0.f, 0.f, 0.f);
    f32 heading = 0.f;
    // One section more than there are turns, since a turn sits between two sections: {limit} gives
    // two sections, and four turns give five.
    for (size_t i = 0; i <= turns.size(); ++i)
    {
        // The turns add up: {0.1, 0.2} gives the headings 0, 0.1 and 0.3. The first section has no
        // predecessor to turn from and lies along x.
        if (i > 0)
            heading += turns[i - 1];
        const P2f d(std::cos(heading), std::sin(heading));
        stTransportSection section;
        section.SetStart(at);
        section.SetDirection(i == 0 ? P2f(1.f, 0.f) : d);
        // The direction turned a quarter to the left, so it stays unit length and at right angles
        // to the section: heading (1, 0) gives the border (0, 1).
        section.SetBorder(P2f(-d.y, d.x));
        section.SetBorderScale(1.f);
        section.SetLength(40.f);
        full.push_back(section);
        // The next section starts where this one ends, which leaves no gap between them. With a
        // quarter turn after the first, the starts are (0, 0), (40, 0) and (40, 40).
        at = P3f(at.x + 40.f * d.x, at.y + 40.f * d.y, 0.f);
    }
    line.EditSections(false) = full;
}
} // namespace

// The path's size follows from the clicks so far: none gives the cursor's point alone, one gives
// start and cursor, two give a curve of start, two controls and end. Only the four-point path
// counts as complete.
TEST_F(RoadPlacement, TheClicksBuildOneTwoOrFourControlPoints)
{
    OpenRoad();
    EXPECT_EQ(vplPlacementRoad::s_iCurveMode, m_pTool->GetDrawingMode(m_pState.get()));
    ASSERT_TRUE(Move(57.f, 63.f));
    ASSERT_EQ(1u, m_pState->m_vPath.size());
    // The grid of 20.
    EXPECT_EQ(P3f(60.f, 60.f, 0.f), m_pState->m_vPath[0].m_Position);
    EXPECT_FALSE(m_pState->m_bComplete);
    Click(60.f, 60.f);
    // One off the start's y on purpose: the second point has to come back as (200, 61), where the
    // grid would have made it (200, 60).
    ASSERT_TRUE(Move(200.f, 61.f));
    ASSERT_EQ(2u, m_pState->m_vPath.size());
    EXPECT_FALSE(m_pState->m_bComplete);
    // Not snapped: the cursor's own point, at the start's altitude.
    EXPECT_EQ(P3f(200.f, 61.f, 0.f), m_pState->m_vPath[1].m_Position);
    Click(200.f, 60.f);
    // The chord runs from 60 to 300, 240 long, so the controls land at 60 + 216 = 276 and 300 -
    // 216 = 84. They pass each other along the chord, and the first control lies nearer the end
    // than the second.
    ASSERT_TRUE(Move(300.f, 60.f));
    ASSERT_EQ(4u, m_pState->m_vPath.size());
    EXPECT_TRUE(m_pState->m_bComplete);
    // Straight on: the controls lie 0.9 of the chord from the ends, along it.
    EXPECT_NEAR(60.f + 0.9f * 240.f, m_pState->m_vPath[1].m_Position.x, 1e-3f);
    EXPECT_NEAR(60.f, m_pState->m_vPath[1].m_Position.y, 1e-3f);
    EXPECT_NEAR(300.f - 0.9f * 240.f, m_pState->m_vPath[2].m_Position.x, 1e-3f);
    EXPECT_NEAR(60.f, m_pState->m_vPath[2].m_Position.y, 1e-3f);
}

// The two clicks on one point leave no direction between them. Normalising that zero vector would
// divide zero by zero, and the NaN would spread to the controls, so each path point is tested for
// being finite first.
TEST_F(RoadPlacement, ASecondClickOnTheStartGivesNoNaNAndIsValidWithoutChecks)
{
    OpenRoad();
    // A box right on the start would fail the collision check.
    Box(50.f, 50.f, 70.f, 70.f);
    const struct
    {
        const char* label;
        f32 cursorX;
    } cases[] = {
        {"cursor on the start too", 60.f},
        {"cursor away", 160.f},
    };
    for (const auto& c : cases)
    {
        // Dropping the clicks starts the path again on the same open tool. Otherwise the second
        // row would add its clicks to those of the first.
        m_pState->m_vClickedPoints.clear();
        Click(60.f, 60.f);
        Click(60.f, 60.f);
        ASSERT_TRUE(Move(c.cursorX, 60.f)) << c.label;
        ASSERT_EQ(4u, m_pState->m_vPath.size()) << c.label;
        for (const vplPathPoint& point : m_pState->m_vPath)
            EXPECT_TRUE(RoadTestFinite(point.m_Position)) << c.label;
        // The direction is (1, 0) for a start that snapped to no free end.
        const f32 length = c.cursorX - 60.f;
        // With the cursor at 160 the length is 100 and the first control lies at 150. With the
        // cursor on the start the length is 0 and the control falls on the start itself.
        EXPECT_NEAR(60.f + 0.9f * length, m_pState->m_vPath[1].m_Position.x, 1e-3f) << c.label;
        EXPECT_NEAR(60.f, m_pState->m_vPath[1].m_Position.y, 1e-3f) << c.label;
        ASSERT_TRUE(m_pTool->Validate(m_pState.get())) << c.label;
    }
    // The end on the start: valid without checks.
    m_pState->m_vClickedPoints.clear();
    Click(60.f, 60.f);
    Click(60.f, 60.f);
    ASSERT_TRUE(Move(60.f, 60.f));
    ASSERT_TRUE(m_pTool->Validate(m_pState.get()));
    // Update's answer and the state's validity are two things: Update also returns true for roads
    // it finds invalid, so IsValid has to be asked separately. Here the box on the start would
    // make it false if the collision check ran.
    EXPECT_TRUE(m_pTool->Update(m_pState.get()));
    EXPECT_TRUE(m_pState->IsValid());
}

// The click snaps to the free end, and the cursor is then projected onto the line through that end
// along its direction. For the end (200, 0) the cursor (300, 45) loses its 45 sideways and becomes
// (300, 0).
TEST_F(RoadPlacement, AStartOnAFreeEndContinuesThatRoadStraight)
{
    PlacedRoad(P3f(0.f, 0.f, 0.f), P3f(200.f, 0.f, 0.f));
    // A road along y ending at (400, 0) whose end has no direction: (1, 0) stands in.
    stCoTransportLine* upright = PlacedRoad(P3f(400.f, -200.f, 0.f), P3f(400.f, 0.f, 0.f));
    ASSERT_NE(nullptr, upright);
    // The road runs along y, so its real end direction would keep the cursor's y and give (400,
    // 90) in the last row. Expecting (500, 0) there shows that the zero vector was replaced by (1,
    // 0).
    upright->GetPlug(1)->SetDirection(P2f(0.f, 0.f));
    OpenRoad();
    const struct
    {
        const char* label;
        P2f click;
        P2f cursor;
        P3f expected;
    } cases[] = {
        {"offset to the left", P2f(203.f, 2.f), P2f(300.f, 45.f), P3f(300.f, 0.f, 0.f)},
        {"offset to the right", P2f(198.f, -3.f), P2f(260.f, -80.f), P3f(260.f, 0.f, 0.f)},
        {"no offset", P2f(200.f, 0.f), P2f(320.f, 0.f), P3f(320.f, 0.f, 0.f)},
        {"zero-length end direction", P2f(401.f, 1.f), P2f(500.f, 90.f), P3f(500.f, 0.f, 0.f)},
    };
    for (const auto& c : cases)
    {
        m_pState->m_vClickedPoints.clear();
        Click(c.click.x, c.click.y);
        ASSERT_TRUE(Move(c.cursor.x, c.cursor.y)) << c.label;
        ASSERT_EQ(2u, m_pState->m_vPath.size()) << c.label;
        EXPECT_NEAR(c.expected.x, m_pState->m_vPath[1].m_Position.x, 1e-3f) << c.label;
        EXPECT_NEAR(c.expected.y, m_pState->m_vPath[1].m_Position.y, 1e-3f) << c.label;
        // Compared with the start and not with a fixed number: the continuation keeps the altitude
        // of the end it snapped to.
        EXPECT_NEAR(m_pState->m_vPath[0].m_Position.z, m_pState->m_vPath[1].m_Position.z, 1e-6f) << c.label;
    }
}

// A point can be in reach of several kinds at once, and the rows fix which one wins. (3, 1) is
// near a free end and a road side and gives the free end; (103, 2) is near the junction and the
// road sides and gives the junction. The grid is left for points that reach none of them.
TEST_F(RoadPlacement, TheSnapKindsInTheirOrderAndTheDistanceLimit)
{
    // Two crossing roads: a junction at (100, 0), free ends at (0, 0), (200, 0),
    // (100, -100) and (100, 100).
    PlacedRoad(P3f(0.f, 0.f, 0.f), P3f(200.f, 0.f, 0.f));
    ASSERT_TRUE(Place(P3f(100.f, -100.f, 0.f), P3f(100.f, 100.f, 0.f)));
    ASSERT_EQ(1u, m_pManager->GetJunctions().size());
    // Plugs linked to another plug or to a connector are passed over, so the ends meeting at the
    // junction keep what they have and the loose ends get the attach plug.
    for (stCoTransportLine* line : m_pManager->GetLines())
        for (u32 end = 0; end < 2; ++end)
            if (!line->GetPlug(end)->GetLinkedPlug() && !line->GetPlug(end)->GetLinkedConnector())
                line->GetPlug(end)->SetPsPlug(m_pAttach.get());
    OpenRoad();
    // The rows at the limit are built from the ruler's own distance, so they move with it. The
    // other expectations still bound it: the grid row needs a y of reach to round to 20, which
    // holds from 10 up to just under 30.
    const f32 reach = m_oRuler.GetSnapLineDistance();
    ASSERT_GT(reach, 1.f);
    // The limit itself is outside: at reach - 0.01 the side still takes the point, at reach it
    // doesn't. That point then goes to the grid, where 50 / 20 = 2.5 rounds up to 3 cells, x = 60.
    // Likewise (257, 143) is 12.85 and 7.15 cells and gives (260, 140).
    const struct
    {
        const char* label;
        P3f point;
        s32 kind;
        P2f expected;
    } cases[] = {
        {"a free end, on the road too", P3f(3.f, 1.f, 0.f), vplERoadSnap_FREEEND, P2f(0.f, 0.f)},
        {"a free end just inside the limit", P3f(-reach + 0.01f, 0.f, 0.f), vplERoadSnap_FREEEND, P2f(0.f, 0.f)},
        {"the junction", P3f(103.f, 2.f, 0.f), vplERoadSnap_JUNCTION, P2f(100.f, 0.f)},
        {"a road side", P3f(50.f, 4.f, 0.f), vplERoadSnap_SIDE, P2f(50.f, 0.f)},
        {"a road side just inside the limit", P3f(50.f, reach - 0.01f, 0.f), vplERoadSnap_SIDE, P2f(50.f, 0.f)},
        {"a road side at the limit: the grid", P3f(50.f, reach, 0.f), vplERoadSnap_GRID, P2f(60.f, 20.f)},
        {"nothing near: the grid", P3f(257.f, 143.f, 0.f), vplERoadSnap_GRID, P2f(260.f, 140.f)},
    };
    for (const auto& c : cases)
    {
        vplRoadSnap snap;
        // The kind comes back twice, as the return value and in the snap, and the two have to
        // agree.
        EXPECT_EQ(c.kind, m_pTool->SnapPoint(c.point, snap)) << c.label;
        EXPECT_EQ(c.kind, snap.m_eKind) << c.label;
        EXPECT_NEAR(c.expected.x, snap.m_Position.x, 1e-3f) << c.label;
        EXPECT_NEAR(c.expected.y, snap.m_Position.y, 1e-3f) << c.label;
        // A direction is given for a free end only. A road side or a junction gives a position
        // without one, so nothing can be continued straight from it.
        EXPECT_EQ(c.kind == vplERoadSnap_FREEEND, snap.m_bHasDirection) << c.label;
    }
}

TEST_F(RoadPlacement, ThreePointsReshapeNothingAndFourShapeTheLine)
{
    OpenRoad();
    ceEntity* entity = m_pState->m_pEntity;
    stCoTransportLine* line = PreviewLine();
    ASSERT_NE(nullptr, line);
    // Counted after opening, so that only what the two SetPath calls show is measured.
    const u32 shownBefore = (u32)m_vShown.size();
    // Three points are accepted, yet they make no sections: the answer tells that the path was
    // taken, not that the line has a shape. The entity is shown but stays unlisted until the
    // four-point path below.
    ASSERT_TRUE(m_pTool->SetPath(m_pState.get(), {P3f(0.f, 0.f, 0.f), P3f(50.f, 0.f, 0.f), P3f(100.f, 0.f, 0.f)}));
    EXPECT_EQ(0u, line->GetSectionCount(true));
    ASSERT_EQ(shownBefore + 1, (u32)m_vShown.size());
    EXPECT_EQ(entity, m_vShown.back().first);
    EXPECT_FALSE(Listed(entity));

    // Four points are start, two controls and end. All lie on the x axis, so the curve is 160 long
    // and divides into 160 / 40 = 4 whole sections.
    ASSERT_TRUE(m_pTool->SetPath(m_pState.get(),
                                 {P3f(0.f, 0.f, 0.f), P3f(72.f, 0.f, 0.f), P3f(88.f, 0.f, 0.f), P3f(160.f, 0.f, 0.f)}));
    // Four sections of the prototype's 40, from end to end.
    EXPECT_EQ(4u, line->GetSectionCount(true));
    EXPECT_NEAR(0.f, line->GetPlug(0)->GetPosition().x, 1e-3f);
    EXPECT_NEAR(160.f, line->GetPlug(1)->GetPosition().x, 1e-3f);
    // Plug directions point out of the road, away from its middle, so the two ends of a straight
    // line are opposite to each other.
    EXPECT_EQ(P2f(-1.f, 0.f), line->GetPlug(0)->GetDirection());
    EXPECT_EQ(P2f(1.f, 0.f), line->GetPlug(1)->GetDirection());
    EXPECT_TRUE(Listed(entity));
    EXPECT_EQ(shownBefore + 2, (u32)m_vShown.size());
    ASSERT_NE(nullptr, m_pTool->GetEndInterpolator());
    EXPECT_EQ(P3f(160.f, 0.f, 0.f), m_pTool->GetEndInterpolator()->m_vEnd);
}

TEST_F(RoadPlacement, AnOutsidePathLongerThanTheLimitIsRefused)
{
    OpenRoad();
    oxVector<P3f> points;
    // The loop includes the limit and so makes one point more than allowed. Taking one away leaves
    // exactly the limit, which must pass.
    for (u32 i = 0; i <= vplPlacementRoad::s_uMaxPathPoints; ++i)
        points.push_back(P3f((f32)i, 0.f, 0.f));
    EXPECT_FALSE(m_pTool->SetPath(m_pState.get(), points));
    points.pop_back();
    EXPECT_TRUE(m_pTool->SetPath(m_pState.get(), points));
    // Two points are well under the limit, so it is the NaN coordinate that gets this path
    // refused.
    EXPECT_FALSE(m_pTool->SetPath(m_pState.get(), {P3f(0.f, 0.f, 0.f), P3f(std::nanf(""), 0.f, 0.f)}));
}

TEST_F(RoadPlacement, WithFeedbackOffANetworkErrorLeavesTheRoadValid)
{
    const struct
    {
        const char* label;
        bool show;
        bool valid;
    } cases[] = {
        {"feedback on", true, false},
        {"feedback off", false, true},
    };
    for (const auto& c : cases)
    {
        // The state is reset before the tool is opened again, so neither the validity nor the path
        // of one row reaches the next.
        m_pState->Reset();
        OpenRoad();
        ASSERT_TRUE(m_pTool->SetPath(
            m_pState.get(), {P3f(0.f, 0.f, 0.f), P3f(72.f, 0.f, 0.f), P3f(88.f, 0.f, 0.f), P3f(160.f, 0.f, 0.f)}));
        // Set by hand because the points come through SetPath here and not from clicks.
        m_pState->m_bComplete = true;
        m_pState->m_bShowFeedbacks = c.show;
        // Nothing may be pending before the first Update. An error left from before would make the
        // road invalid already, and the row would no longer show what the new error does.
        m_pFeedbacks->ClearFeedbacks();
        ASSERT_TRUE(m_pTool->Update(m_pState.get())) << c.label;
        EXPECT_TRUE(m_pState->IsValid()) << c.label << ": valid before the network's error";
        // The error is raised against the preview's own entity, after a first Update has found the
        // road valid. The second Update then differs from the first by this error alone, and only
        // with feedback on does it count.
        m_pFeedbacks->AddFeedback(scnEFeedbackStandardInfo_ERROR_ROAD_COLLISION, m_pState->m_pEntity,
                                  P3f(10.f, 0.f, 0.f));
        ASSERT_TRUE(m_pTool->Update(m_pState.get())) << c.label;
        EXPECT_EQ(c.valid, m_pState->IsValid()) << c.label;
    }
    m_pFeedbacks->ClearFeedbacks();
}

TEST_F(RoadPlacement, SectionsTurningByExactlyTheMaximumAnglePass)
{
    ceEntityPrototype* road = Road(true);
    auto* section =
        static_cast<stPsTransportLine*>(road->GetSection(stCoTransportLine::E_SECTION_TRANSPORTLINE, false));
    section->m_fMaxAngleBetweenSections = 30.f;
    // The section holds its maximum in degrees and the turns are in radians: 30 degrees are about
    // 0.5236. The sections store directions made with cos and sin, so the angle read back can be
    // off in the last digits, and the exact rows need a check that bears this.
    const f32 limit = 30.f * 3.14159265358979f / 180.f;
    // One feedback is raised for each joint beyond the maximum, whichever way it turns. The last
    // row has three joints: 0 passes, and +(limit + 0.02) and -(limit + 0.02) fail, which makes
    // two.
    const struct
    {
        const char* label;
        std::vector<f32> turns;
        bool valid;
        u32 feedbacks;
    } cases[] = {
        {"exactly the maximum", {limit}, true, 0},
        {"exactly the maximum twice", {limit, -limit}, true, 0},
        {"beyond it", {limit + 0.02f}, false, 1},
        {"beyond it twice", {0.f, limit + 0.02f, -(limit + 0.02f)}, false, 2},
    };
    for (const auto& c : cases)
    {
        m_pState->Reset();
        ClearPlacementFeedbacks();
        OpenRoad(road);
        stCoTransportLine* line = PreviewLine();
        ASSERT_NE(nullptr, line);
        RoadTestTurningSections(*line, c.turns);
        // Written into the state directly, since SetPath with four points would shape the line
        // anew and replace the prepared sections. The two ends differ, so the shortcut for an end
        // on the start does not skip the checks.
        m_pState->m_vPath = {vplPathPoint{P3f(0.f, 0.f, 0.f), 0.f}, vplPathPoint{P3f(200.f, 0.f, 0.f), 0.f}};
        m_pState->m_bComplete = true;
        ASSERT_TRUE(m_pTool->Update(m_pState.get())) << c.label;
        EXPECT_EQ(c.valid, m_pState->IsValid()) << c.label;
        EXPECT_EQ(c.feedbacks, CountPlacementFeedbacks("ERROR_ROAD_SECTION_ACUTE_ANGLE")) << c.label;
    }
}

TEST_F(RoadPlacement, ARoadCrossingItselfFailsUnlessItMayBreakUp)
{
    // Four pieces of a square and a fifth back across the first.
    const f32 quarter = 3.14159265358979f / 2.f;
    const struct
    {
        const char* label;
        bool allowBreakUp;
        std::vector<f32> turns;
        bool valid;
    } cases[] = {
        {"a straight road", false, {0.f, 0.f, 0.f, 0.f}, true},
        {"a loop over its start", false, {quarter, quarter, quarter, 0.f}, false},
        {"a loop that may break up", true, {quarter, quarter, quarter, 0.f}, true},
    };
    for (const auto& c : cases)
    {
        ceEntityPrototype* road = Road(true);
        auto* section =
            static_cast<stPsTransportLine*>(road->GetSection(stCoTransportLine::E_SECTION_TRANSPORTLINE, false));
        // Set before OpenRoad on each pass, so that the preview is opened from a prototype that
        // already carries the row's value.
        section->m_bAllowCrossedLineBreakUp = c.allowBreakUp;
        m_pState->Reset();
        OpenRoad(road);
        // The three quarter turns lead from (0, 0) over (40, 0), (40, 40) and (0, 40) back to (0,
        // 0), and the fifth section goes on down to (0, -40). Unmoved, the first piece would only
        // be met at its very start; with its start at x = -10 the line x = 0 runs through its
        // inside.
        RoadTestTurningSections(*PreviewLine(), c.turns);
        // Ten to the side of the first: the loop's last piece crosses the first one.
        PreviewLine()->EditSections(true)[0].SetStart(P3f(-10.f, 0.f, 0.f));
        m_pState->m_vPath = {vplPathPoint{P3f(0.f, 0.f, 0.f), 0.f}, vplPathPoint{P3f(200.f, 0.f, 0.f), 0.f}};
        m_pState->m_bComplete = true;
        ASSERT_TRUE(m_pTool->Update(m_pState.get())) << c.label;
        EXPECT_EQ(c.valid, m_pState->IsValid()) << c.label;
    }
}

TEST_F(RoadPlacement, SelfCrossingPairsSkipNeighbours)
{
    // An upright rectangle, for which the bounds are the same as two opposite corners. Needs x0 <
    // x1 and y0 < y1, or the minimum and maximum change places.
    auto piece = [](f32 x0, f32 y0, f32 x1, f32 y1) {
        vplRoadPieceOutline p;
        p.m_aCorners[0] = P2f(x0, y0);
        p.m_aCorners[1] = P2f(x1, y0);
        p.m_aCorners[2] = P2f(x1, y1);
        p.m_aCorners[3] = P2f(x0, y1);
        p.m_Min = P2f(x0, y0);
        p.m_Max = P2f(x1, y1);
        return p;
    };
    // Neighbours overlap by their shared joint and never count.
    oxVector<vplRoadPieceOutline> chain = {piece(0, 0, 12, 2), piece(10, 0, 22, 2), piece(20, 0, 32, 2)};
    // Pieces 0 and 1 share x from 10 to 12, and 1 and 2 from 20 to 22, while 0 and 2 are 8 apart.
    // Null is allowed for the list when only the yes or no is wanted.
    EXPECT_FALSE(vplPlacementRoad::s_FindSelfCrossings(chain, nullptr));
    // A fourth piece across the first.
    chain.push_back(piece(5, -5, 7, 5));
    oxVector<u32> crossing;
    // The new piece has index 3 and covers x from 5 to 7, inside piece 0, which is not its
    // neighbour. The list names the later piece of the pair only, so it holds 3 and not 0.
    EXPECT_TRUE(vplPlacementRoad::s_FindSelfCrossings(chain, &crossing));
    EXPECT_EQ((oxVector<u32>{3u}), crossing);
}

TEST_F(RoadPlacement, SetModeReadsSnapAltitude)
{
    OpenRoad();
    // The value is looked for in a root named PlacementMode, in a child of that name, or else in
    // the root itself. True selects TERRAIN and false SMOOTH. Text that gives no readable boolean
    // answers false and leaves the setting alone.
    const struct
    {
        const char* label;
        const char* text;
        bool answer;
        scnEFoundationAltitudeInterpolation expected;
    } cases[] = {
        {"root node, snapping on", "<PlacementMode><SnapAltitude>1</SnapAltitude></PlacementMode>", true,
         scnEFoundationAltitudeInterpolation_TERRAIN},
        {"child node, snapping off", "<Root><PlacementMode><SnapAltitude>false</SnapAltitude></PlacementMode></Root>",
         true, scnEFoundationAltitudeInterpolation_SMOOTH},
        {"other root, no such child", "<Root><SnapAltitude>true</SnapAltitude></Root>", true,
         scnEFoundationAltitudeInterpolation_TERRAIN},
        {"empty text", "", false, scnEFoundationAltitudeInterpolation_LINEAR},
        {"unreadable", "<PlacementMode><SnapAltitude>1", false, scnEFoundationAltitudeInterpolation_LINEAR},
        {"missing value", "<PlacementMode><Other>1</Other></PlacementMode>", false,
         scnEFoundationAltitudeInterpolation_LINEAR},
        {"not a boolean", "<PlacementMode><SnapAltitude>maybe</SnapAltitude></PlacementMode>", false,
         scnEFoundationAltitudeInterpolation_LINEAR},
    };
    for (const auto& c : cases)
    {
        // LINEAR is what neither value selects, so finding it afterwards proves that a refused
        // text changed nothing. Setting it in each pass also keeps the result of the row before
        // from being taken for this one's.
        m_pFoundations->SetAltitudeInterpolation(scnEFoundationAltitudeInterpolation_LINEAR);
        EXPECT_EQ(c.answer, m_pTool->SetMode(m_pState.get(), oxString(c.text))) << c.label;
        EXPECT_EQ(c.expected, m_pFoundations->GetAltitudeInterpolation()) << c.label;
    }
}

// PopPointHit answers true when there was no hit left to take back, and false when it removed one.
// Popping from an empty list changes nothing and can be repeated.
TEST_F(RoadPlacement, TheRightClickPopsHitsAndNeverPastTheFront)
{
    OpenRoad();
    EXPECT_TRUE(m_pTool->PopPointHit(m_pState.get()));
    ASSERT_TRUE(Move(40.f, 40.f));
    // False here does not mean that the point was refused: the hit is recorded, as the next line
    // shows.
    EXPECT_FALSE(m_pTool->OnPointAdded(m_pState.get()));
    EXPECT_EQ(1u, m_pState->m_vPointHits.size());
    EXPECT_FALSE(m_pTool->PopPointHit(m_pState.get()));
    EXPECT_TRUE(m_pState->m_vPointHits.empty());
    EXPECT_TRUE(m_pTool->PopPointHit(m_pState.get()));
    EXPECT_TRUE(m_pState->m_vPointHits.empty());
}

TEST_F(RoadPlacement, ThePriceIsPerSectionPlusEachSectionPrototype)
{
    ceEntityPrototype* road = Road(true);
    auto* conditions = new splPsMenuCondition();
    conditions->GetCurrentEntry().m_dConstructionCost = 25.0;
    conditions->GetCurrentEntry().m_dDestructionCost = 4.0;
    road->AddSection(conditions);
    ceEntityPrototype* bridge = m_pWorld->AddPrototype(m_pOtherPattern);
    auto* bridgeConditions = new splPsMenuCondition();
    bridgeConditions->GetCurrentEntry().m_dConstructionCost = 100.0;
    bridgeConditions->GetCurrentEntry().m_dDestructionCost = 10.0;
    bridge->AddSection(bridgeConditions);
    OpenRoad(road);
    ASSERT_TRUE(m_pTool->SetPath(m_pState.get(),
                                 {P3f(0.f, 0.f, 0.f), P3f(72.f, 0.f, 0.f), P3f(88.f, 0.f, 0.f), P3f(160.f, 0.f, 0.f)}));
    ASSERT_EQ(4u, PreviewLine()->GetSectionCount(true));
    m_pTool->ComputeCost(m_pState.get());
    // Four sections at 25 each.
    EXPECT_FLOAT_EQ(100.f, m_pState->m_fBuildCost);
    scnTransportFoundationRef own;
    own.m_pPrototype = bridge;
    // A section's own foundation is paid on top of the road's price and doesn't replace it: 4 * 25
    // + 100 = 200. Edited after SetPath, which is what makes the sections; the count asserted
    // above makes index 2 valid.
    PreviewLine()->EditSections(true)[2].SetFoundation(own);
    m_pTool->ComputeCost(m_pState.get());
    EXPECT_FLOAT_EQ(200.f, m_pState->m_fBuildCost);
    m_pTool->ComputeDestroyCost(m_pState.get());
    // The same sum with the destruction costs: 4 * 4 + 10 = 26. Computing it also sets the build
    // cost back to 0, so the state holds one of the two prices at a time.
    EXPECT_FLOAT_EQ(26.f, m_pState->m_fDestroyCost);
    EXPECT_FLOAT_EQ(0.f, m_pState->m_fBuildCost);
}

TEST_F(RoadPlacement, ALineLessPrototypeIsRefusedWithItsError)
{
    ceEntityPrototype* other = m_pWorld->AddPrototype(m_pOtherPattern);
    // Preparing the state works for a prototype without a transport line; it is Open that looks
    // for the component and refuses.
    ASSERT_TRUE(m_pState->PrepareFromPrototype(other));
    // Made just before Open, so the error counted is the one from that call.
    tfRecordingLog log;
    EXPECT_FALSE(m_pTool->Open(m_pState.get()));
    EXPECT_EQ(1u, log.CountIf([](const tfRecordingLog::Record& r) {
        return r.m_sText == "[vplPlacementRoad] : Missing component STCOTRANSPORTLINE on entity";
    }));
    // After a refused Open the later calls have no line to work on and answer false as well.
    EXPECT_FALSE(m_pTool->UpdateFromRay(m_pState.get()));
    EXPECT_FALSE(m_pTool->Update(m_pState.get()));
}

// A placed road goes through the network first, then the state is prepared from its entity and not
// from a prototype. Whether it may be destroyed comes from its construction section, and a road
// without one counts as destroyable. Upgrading doesn't depend on that flag.
TEST_F(RoadPlacement, DestroyingAndUpgradingAPlacedRoad)
{
    const struct
    {
        const char* label;
        bool construction;
        bool destroyable;
        bool canDestroy;
    } cases[] = {
        {"no construction section: the default one, destroyable", false, false, true},
        {"destroyable", true, true, true},
        {"not destroyable", true, false, false},
    };
    f32 y = 0.f;
    for (const auto& c : cases)
    {
        // Each row's road apart from the others.
        y += 100.f;
        ceEntityPrototype* road = Road(true);
        if (c.construction)
        {
            auto* construction = new scnPsConstruction();
            construction->m_bIsDestroyable = c.destroyable;
            road->AddSection(construction);
        }
        m_pManager->ClearChanges(true);
        m_pManager->AddPlacedLine(Draw(P3f(0.f, y, 0.f), P3f(120.f, y, 0.f), road));
        ASSERT_TRUE(m_pManager->UpdateNetwork(false)) << c.label;
        // The update that placed the road leaves its own changes behind. They are cleared so that
        // the removed lines read below come from Destroy.
        m_pManager->ClearChanges(false);
        // Looked up again by its end points once the network is updated, and the entity is taken
        // from the line found there.
        stCoTransportLine* line = LineAt(P3f(0.f, y, 0.f), P3f(120.f, y, 0.f));
        ASSERT_NE(nullptr, line) << c.label;
        ceEntity* entity = line->GetEntity();
        m_pState->Reset();
        ASSERT_TRUE(m_pState->PrepareFromEntity(entity)) << c.label;
        EXPECT_EQ(c.canDestroy, m_pTool->CanDestroy(m_pState.get())) << c.label;
        EXPECT_TRUE(m_pTool->CanUpgrade(m_pState.get())) << c.label;
        // True in the row that is not destroyable too: the flag is answered by CanDestroy and not
        // by this call.
        EXPECT_TRUE(m_pTool->Destroy(m_pState.get())) << c.label;
        // A reference into the manager's change set, so it has to be read before the changes are
        // cleared.
        const oxVector<ceEntity*>& removed = m_pManager->GetChangeSet().m_vpRemovedLines;
        EXPECT_NE(removed.end(), std::find(removed.begin(), removed.end(), entity)) << c.label;
        m_pManager->ClearChanges(false);
    }
    // Not a road: neither destroyed nor upgraded by this tool.
    m_pState->Reset();
    ASSERT_TRUE(m_pState->PrepareFromEntity(m_pEntities->CreateEntity(m_pWorld->AddPrototype(m_pOtherPattern), true)));
    EXPECT_FALSE(m_pTool->CanUpgrade(m_pState.get()));
}

namespace
{
// Flat land at z 0 up to x = 100, a lake bed at -5 beyond it, water at -1.
class vplRoadTestLakePicker : public vplPlaneGroundPicker
{
public:
    f32 GetHeight(f32 x, f32, bool withWater) override
    {
        // The edge belongs to the land: x = 100 still gives 0. Over the lake the height with water
        // is max(-5, -1) = -1, and on land max(0, -1) = 0, so the water level shows only where the
        // bed lies below it.
        const f32 terrain = x > 100.f ? -5.f : 0.f;
        return withWater ? std::max(terrain, GetWaterLevel()) : terrain;
    }
    f32 GetWaterLevel() override { return -1.f; }
};
} // namespace

TEST_F(RoadPlacement, TheLineGroundCheckTakesTheGivenPlacementSection)
{
    // The first section keeps its default ground type, which the check treats as terrain: its row
    // expects the same result as the road's own section.
    vplPSPlacement terrain, water, any;
    water.m_eGroundType = vplEGroundType_WATER;
    any.m_eGroundType = vplEGroundType_ANY;
    m_pPlacements->SetGroundPicker(std::make_unique<vplRoadTestLakePicker>());
    OpenRoad();
    ASSERT_TRUE(m_pTool->SetPath(m_pState.get(),
                                 {P3f(0.f, 0.f, 0.f), P3f(72.f, 0.f, 0.f), P3f(88.f, 0.f, 0.f), P3f(160.f, 0.f, 0.f)}));
    ASSERT_EQ(4u, PreviewLine()->GetSectionCount(true));
    // The corners of the four sections are checked, 16 in all. Those at x = 120 and 160 are over
    // the lake: two of the section from 80 to 120 and four of the last, 6 together. A water
    // section turns this round and objects to the other 16 - 6 = 10. With feedbacks off the check
    // still fails but records nothing.
    const struct
    {
        const char* label;
        const vplPSPlacement* section;
        bool feedbacks;
        bool passes;
        u32 onTerrain;
        u32 onWater;
    } cases[] = {
        {"the road's own section", nullptr, true, false, 6, 0}, {"a terrain section", &terrain, true, false, 6, 0},
        {"a water section", &water, true, false, 0, 10},        {"any ground", &any, true, true, 0, 0},
        {"feedbacks off", &terrain, false, false, 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        ClearPlacementFeedbacks();
        EXPECT_EQ(c.passes, m_pTool->CheckLineGround(m_pState.get(), *PreviewLine(), c.feedbacks, c.section));
        EXPECT_EQ(c.onTerrain, CountPlacementFeedbacks("ERROR_MUSTPLACEONTERRAIN"));
        EXPECT_EQ(c.onWater, CountPlacementFeedbacks("ERROR_MUSTPLACEONWATER"));
    }
    ClearPlacementFeedbacks();
}

TEST_F(RoadPlacement, TheChecksOfACompleteRoad)
{
    // One collision is raised per building, however many sections it touches. The boxes also
    // bracket the road's edge: one starting 5 from the middle line is hit, one starting at 14 is
    // not.
    const struct
    {
        const char* label;
        bool lake;
        std::vector<std::array<f32, 4>> boxes;
        bool valid;
        u32 collisions;
        u32 onTerrain;
    } cases[] = {
        {"clear ground", false, {}, true, 0, 0},
        {"a building across the road", false, {{60.f, -4.f, 70.f, 4.f}}, false, 1, 0},
        {"a building beside the road", false, {{60.f, 14.f, 70.f, 24.f}}, true, 0, 0},
        {"two buildings across", false, {{20.f, -4.f, 30.f, 4.f}, {100.f, 5.f, 110.f, 12.f}}, false, 2, 0},
        {"the end over the lake", true, {}, false, 0, 6},
    };
    for (const auto& c : cases)
    {
        m_pState->Reset();
        ClearPlacementFeedbacks();
        // Boxes and pending shapes outlive a row and would be counted as collisions in the next
        // one.
        m_vShapes.clear();
        m_pPlacements->ClearPendingShapes();
        // The ground is set in both cases, so a row without the lake does not depend on which row
        // ran before it.
        if (c.lake)
            m_pPlacements->SetGroundPicker(std::make_unique<vplRoadTestLakePicker>());
        else
            m_pPlacements->SetGroundPicker(std::make_unique<vplPlaneGroundPicker>());
        OpenRoad();
        for (const auto& box : c.boxes)
            Box(box[0], box[1], box[2], box[3]);
        ASSERT_TRUE(m_pTool->SetPath(
            m_pState.get(), {P3f(0.f, 0.f, 0.f), P3f(72.f, 0.f, 0.f), P3f(88.f, 0.f, 0.f), P3f(160.f, 0.f, 0.f)}))
            << c.label;
        ASSERT_EQ(4u, PreviewLine()->GetSectionCount(true)) << c.label;
        m_pState->m_bComplete = true;
        m_pState->m_bShowFeedbacks = true;
        ASSERT_TRUE(m_pTool->Update(m_pState.get())) << c.label;
        EXPECT_EQ(c.valid, m_pState->IsValid()) << c.label;
        EXPECT_EQ(c.collisions, CountPlacementFeedbacks("ERROR_ROAD_COLLISION")) << c.label;
        // The corners past x = 100: two of the third section, four of the last.
        EXPECT_EQ(c.onTerrain, CountPlacementFeedbacks("ERROR_MUSTPLACEONTERRAIN")) << c.label;
        // With the feedback off the same checks fail and raise nothing.
        ClearPlacementFeedbacks();
        // Unlike an error from the network, which is ignored with feedback off, the tool's own
        // checks still decide the validity. Only their records are left out.
        m_pState->m_bShowFeedbacks = false;
        ASSERT_TRUE(m_pTool->Update(m_pState.get())) << c.label;
        EXPECT_EQ(c.valid, m_pState->IsValid()) << c.label;
        EXPECT_TRUE(m_pPlacements->GetFeedbackRecords().empty()) << c.label;
    }
}
