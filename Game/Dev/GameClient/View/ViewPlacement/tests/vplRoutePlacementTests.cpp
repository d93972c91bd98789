// The route tool's snapping, checks, price and commit over the street world:
// where a node snaps, which check of Update fails first and with which
// feedback, what the route costs and what a commit registers.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "oxXML.h"
#include "sltLayoutMarker.h"
#include "splPsMenuCondition.h"
#include "stCoTransportLine.h"
#include "stPsTransportLine.h"
#include "stPsTransportRoute.h"
#include "stRouteStop.h"
#include "stTransportManager.h"
#include "stTransportSection.h"
#include "strJunctionTraffic.h"
#include "strPsTrack.h"
#include "strTrackPattern.h"
#include "vplRouteWorld.h"

namespace
{
class RoutePlacement : public vplRouteWorld
{};
} // namespace

TEST_F(RoutePlacement, AFreeFirstNodeIsAnInvalidStart)
{
    Building("route_stop_a.class", 150.f);
    OpenRoute();
    EXPECT_FALSE(Move(250.f, -200.f));
    ASSERT_NE(nullptr, Data());
    EXPECT_TRUE(Data()->m_bCheckStart);
    EXPECT_EQ(vplERouteSnapType_NOSNAP, Data()->m_vNodes[0].m_eSnap);
    EXPECT_FALSE(m_pState->m_bValid);
    EXPECT_EQ(1u, CountFeedbacks("ERROR_ROUTE_INVALID_START"));
    // Without the start check that first node passes the start and fails only as a free point.
    ClearFeedbacks();
    Data()->m_bCheckStart = false;
    // Update is run again on the same node without moving the cursor, so the start check is the
    // one thing that changed. The free point must still fail it.
    EXPECT_FALSE(m_pTool->Update(m_pState.get()));
    EXPECT_EQ(0u, CountFeedbacks("ERROR_ROUTE_INVALID_START"));
}

TEST_F(RoutePlacement, ACursorSnapsOnlyToStopsOfTheRoutesSubGemType)
{
    struct Row
    {
        const char* file;
        f32 dx;
        s32 snap;
    };
    const Row rows[] = {
        {"route_stop_a.class", 0.f, vplERouteSnapType_SNAPBUILDING},
        {"route_stop_a.class", 6.f, vplERouteSnapType_SNAPBUILDING},
        {"route_stop_metro.class", 0.f, vplERouteSnapType_NOSNAP},
        // Within the radius, but outside the building's shape.
        {"route_stop_a.class", 30.f, vplERouteSnapType_NOSNAP},
    };
    // Buildings stay in the world from row to row, so each row places its own 100 m further on, at
    // x 50, 150, 250 and 350, where the cursor does not snap to an earlier one.
    f32 x = 50.f;
    for (const Row& row : rows)
    {
        ceEntity* stop = Building(row.file, x);
        OpenRoute();
        Move(x + row.dx, 20.f);
        ASSERT_NE(nullptr, Data());
        const vplRouteNode& node = Data()->m_vNodes[0];
        EXPECT_EQ(row.snap, node.m_eSnap) << row.file << " +" << row.dx;
        if (row.snap == vplERouteSnapType_SNAPBUILDING)
        {
            // Row two has the cursor at x 156 and the node at x 150: a snapped node takes the
            // building's position and points to its stop component.
            EXPECT_EQ(StopOf(stop), node.m_pStopBuilding);
            EXPECT_FLOAT_EQ(x, node.m_Position.x) << "the node lies on the building";
        }
        EXPECT_EQ(row.snap, m_pTool->GetSnapType(P3f(x + row.dx, 20.f, 0.f), m_pState.get()));
        m_pTool->Close(m_pState.get());
        m_pState->Reset();
        x += 100.f;
    }
}

TEST_F(RoutePlacement, ARoadCandidateAtTheSnapRadiusStaysFree)
{
    stCoTransportLine* road = Road(-100.f);
    ASSERT_NE(nullptr, road);
    OpenRoute();
    struct Row
    {
        f32 y;
        s32 snap;
    };
    // The radius is exclusive: 40 m from the road at y -100 stays free on either side, 39.9 m
    // snaps. The offset across the road decides: with the 5 m along it to the stop at x 100, the
    // 39.9 m row is already 40.2 m from the stop.
    for (const Row& row :
         {Row{-100.f + 40.f, vplERouteSnapType_NOSNAP}, Row{-100.f + 39.9f, vplERouteSnapType_SNAPLINE},
          Row{-100.f - 40.f, vplERouteSnapType_NOSNAP}, Row{-101.f, vplERouteSnapType_SNAPLINE}})
    {
        Move(105.f, row.y);
        const vplRouteNode& node = Data()->m_vNodes[0];
        EXPECT_EQ(row.snap, node.m_eSnap) << row.y;
        if (row.snap == vplERouteSnapType_SNAPLINE)
        {
            EXPECT_EQ(road, node.m_Stop.m_pLine);
            EXPECT_EQ(5, node.m_Stop.m_iSection);
            EXPECT_FLOAT_EQ(100.f, node.m_Position.x) << "the stop lies on its section";
        }
        else
            EXPECT_EQ(nullptr, node.m_Stop.m_pLine);
    }
}

TEST_F(RoutePlacement, ARoadStopStandsAtTheKerbOfItsSection)
{
    stCoTransportLine* road = Road(-100.f);
    ASSERT_NE(nullptr, road);
    // A road 10 m wide whose sections' border points to +y.
    stPsTransportLine wide;
    // This prototype lives on the test's stack while the road belongs to the world, so the road
    // must let go of it before the test returns.
    wide.m_vDimension = P2f(40.f, 10.f);
    road->SetPrototypeSection(&wide);
    for (stTransportSection& section : road->EditSections(false))
    {
        // The border gives a direction, not a distance: its length is 2, yet the expected offset
        // is half of the 10 m width, from -100 to -95. Multiplying by the length would give -90.
        section.SetBorder(P2f(0.f, 2.f));
        section.SetBorderScale(1.f);
    }
    OpenRoute();
    // The cursor is on the far side of the road's axis from the border, at -101, and the node must
    // still go to the kerb at -95.
    Move(105.f, -101.f);
    const vplRouteNode& node = Data()->m_vNodes[0];
    ASSERT_EQ(vplERouteSnapType_SNAPLINE, node.m_eSnap);
    EXPECT_EQ(5, node.m_Stop.m_iSection);
    EXPECT_FLOAT_EQ(100.f, node.m_Position.x) << "at its section's start";
    EXPECT_FLOAT_EQ(-95.f, node.m_Position.y) << "half the road's width along the border";
    // The placement is closed first, while the road it snapped to still has its prototype; only
    // then is the local prototype detached.
    m_pPlacements->ClosePlacement();
    road->SetPrototypeSection(nullptr);
}

TEST_F(RoutePlacement, ASecondClickOnOneBuildingIsRemoved)
{
    Building("route_stop_a.class", 150.f);
    Building("route_stop_b.class", 350.f);
    OpenRoute();
    Click(150.f, 20.f);
    Click(152.f, 21.f);
    EXPECT_FALSE(Move(350.f, 20.f));
    // Two clicks and the cursor make three nodes. The repeated one is only marked while the cursor
    // moves; SetPath below drops it from the nodes and from the state's path.
    ASSERT_EQ(3u, Data()->m_vNodes.size());
    EXPECT_EQ(vplERouteSnapType_SNAPBUILDING, Data()->m_vNodes[0].m_eSnap);
    EXPECT_EQ(vplERouteSnapType_TOREMOVE, Data()->m_vNodes[1].m_eSnap);
    EXPECT_EQ(vplERouteSnapType_SNAPBUILDING, Data()->m_vNodes[2].m_eSnap);
    EXPECT_FALSE(m_pState->IsValid()) << "a repeated stop leaves the route invalid";

    oxVector<P3f> points;
    points.push_back(P3f(150.f, 20.f, 0.f));
    points.push_back(P3f(151.f, 20.f, 0.f));
    points.push_back(P3f(350.f, 20.f, 0.f));
    ASSERT_TRUE(m_pTool->SetPath(m_pState.get(), points));
    ASSERT_EQ(2u, Data()->m_vNodes.size());
    EXPECT_FLOAT_EQ(150.f, Data()->m_vNodes[0].m_Position.x);
    EXPECT_FLOAT_EQ(350.f, Data()->m_vNodes[1].m_Position.x);
    ASSERT_EQ(1u, Data()->m_vSegments.size());
    EXPECT_FALSE(Data()->m_vSegments[0].m_vPoints.empty()) << "the bus path between the two stops";
    EXPECT_EQ(2u, m_pState->m_vPath.size());
}

TEST_F(RoutePlacement, ARoadStopNearAnEarlierOneIsRemovedWithoutFeedback)
{
    Building("route_stop_a.class", 150.f);
    Building("route_stop_b.class", 350.f);
    stCoTransportLine* road = Road(-100.f);
    ASSERT_NE(nullptr, road);
    struct Row
    {
        f32 x;
        s32 snap;
        bool valid;
    };
    // The route's SectionCount is 2 sections of 20 m: x 140 is 2 sections from 100.
    for (const Row& row : {Row{140.f, vplERouteSnapType_TOREMOVE, false}, Row{120.f, vplERouteSnapType_TOREMOVE, false},
                           Row{100.f, vplERouteSnapType_TOREMOVE, false}, Row{160.f, vplERouteSnapType_SNAPLINE, true}})
    {
        OpenRoute();
        Click(150.f, 20.f);
        Click(105.f, -100.f);
        // The first road stop is in section 5, at x 100. Section 7 at x 140 is 2 away, not beyond
        // SectionCount, so it is removed, as are sections 6 and 5; section 8 at x 160 is 3 away
        // and stays.
        Click(row.x + 5.f, -100.f);
        const bool valid = MoveWith(350.f, 20.f, false);
        ASSERT_EQ(4u, Data()->m_vNodes.size());
        EXPECT_EQ(vplERouteSnapType_SNAPLINE, Data()->m_vNodes[1].m_eSnap);
        EXPECT_EQ(row.snap, Data()->m_vNodes[2].m_eSnap) << row.x;
        // A removed node must also let go of the road it had snapped to, so the line matches only
        // in the row that keeps its stop.
        EXPECT_EQ(row.snap == vplERouteSnapType_SNAPLINE, Data()->m_vNodes[2].m_Stop.m_pLine == road) << row.x;
        EXPECT_EQ(row.valid, valid) << row.x;
        EXPECT_TRUE(m_pPlacements->GetFeedbackRecords().empty()) << row.x;
        m_pTool->Close(m_pState.get());
        m_pState->Reset();
    }
}

TEST_F(RoutePlacement, AFourthRoadStopExceedsTheStopCount)
{
    Building("route_stop_a.class", 150.f);
    Road(-100.f);
    struct Row
    {
        bool autoReturn;
        const char* feedback;
    };
    for (const Row& row : {Row{false, "ERROR_ROUTE_MAX_STOPS"}, Row{true, "ERROR_ROUTE_MAX_STOPS_AUTORETURNPATH"}})
    {
        OpenRoute();
        Click(150.f, 20.f);
        // Sections 5, 10 and 15 are five apart, more than the SectionCount of 2, so none of these
        // stops is removed as too near and all three count. The building at x 150 is a stop too,
        // but only road stops count towards the limit.
        for (f32 x : {100.f, 200.f, 300.f})
            Click(x + 5.f, -100.f);
        // Three road stops pass the route's StopCount of 3.
        EXPECT_TRUE(MoveWith(150.f, 20.f, false, row.autoReturn)) << "back at the first stop";
        EXPECT_TRUE(m_pPlacements->GetFeedbackRecords().empty());
        Click(405.f, -100.f);
        EXPECT_FALSE(MoveWith(150.f, 20.f, false, row.autoReturn));
        EXPECT_EQ(1u, CountFeedbacks(row.feedback)) << row.feedback;
        EXPECT_EQ(1u, (u32)m_pPlacements->GetFeedbackRecords().size()) << "only the first failing check";
        ClearFeedbacks();
        m_pTool->Close(m_pState.get());
        m_pState->Reset();
    }
}

TEST_F(RoutePlacement, TheClickAfterTheCursorReachesAStopCommitsTheRoute)
{
    ceEntity* a = Building("route_stop_a.class", 150.f);
    ceEntity* b = Building("route_stop_b.class", 350.f);
    OpenRoute();
    // Kept here because the commit clears the entity from the state, and the route is inspected
    // after that.
    ceEntity* route = m_pState->GetEntity();
    ASSERT_NE(nullptr, route);
    EXPECT_TRUE(Move(150.f, 20.f));
    EXPECT_FALSE(m_pState->IsComplete()) << "one node only";
    // The first click only adds a point.
    m_pState->m_RayHit.m_Position = P3f(150.f, 20.f, 0.f);
    m_pTool->AddPoint(m_pState.get());
    EXPECT_EQ(route, m_pState->GetEntity());
    EXPECT_TRUE(Move(350.f, 20.f));
    EXPECT_TRUE(m_pState->IsComplete());
    EXPECT_TRUE(m_pState->IsValid());
    // The next click commits it.
    m_pTool->AddPoint(m_pState.get());
    EXPECT_EQ(nullptr, m_pState->GetEntity()) << "the route is the city's";
    EXPECT_TRUE(route->IsEnabled());
    stCoTransportRoute* line = vplPlacementRoute::s_GetRoute(route);
    ASSERT_NE(nullptr, line);
    // The committed stops keep the order of the nodes, and the first building's stop counts the
    // one route it now serves.
    ASSERT_EQ(2u, line->GetStops().size());
    EXPECT_EQ(StopOf(a)->GetStop(), line->GetStops()[0]);
    EXPECT_EQ(StopOf(b)->GetStop(), line->GetStops()[1]);
    EXPECT_EQ(1u, StopOf(a)->GetStop()->GetRouteCount());
    EXPECT_TRUE(vplPlacementRoute::s_GetPaths(route)->GetPaths().empty()) << "the preview's paths are dropped";
}

TEST_F(RoutePlacement, AStopRemovedWhileThePlacementIsOpenIsNotRegistered)
{
    ceEntity* a = Building("route_stop_a.class", 150.f);
    ceEntity* b = Building("route_stop_b.class", 350.f);
    OpenRoute();
    ceEntity* route = m_pState->GetEntity();
    Click(150.f, 20.f);
    EXPECT_TRUE(Move(350.f, 20.f));
    ASSERT_TRUE(m_pState->IsComplete());
    // The first stop goes; its building component is never reached again.
    a->SetFlagged();
    // No cursor move here: Update alone must notice the flagged building, mark its node and clear
    // the pointer, so that nothing later reaches the component.
    EXPECT_FALSE(m_pTool->Update(m_pState.get()));
    EXPECT_EQ(vplERouteSnapType_TOREMOVE, Data()->m_vNodes[0].m_eSnap);
    EXPECT_EQ(nullptr, Data()->m_vNodes[0].m_pStopBuilding);
    // Update has just failed, so validity is forced to let AddPoint commit. This shows that the
    // commit itself skips a node marked for removal: one stop is registered, not two.
    m_pState->m_bValid = true;
    m_pTool->AddPoint(m_pState.get());
    stCoTransportRoute* line = vplPlacementRoute::s_GetRoute(route);
    ASSERT_EQ(1u, line->GetStops().size());
    EXPECT_EQ(StopOf(b)->GetStop(), line->GetStops()[0]);
    EXPECT_EQ(nullptr, StopOf(a)->GetStop());
}

TEST_F(RoutePlacement, TwoRoadStopsCostThePrototypeAndTwoPoints)
{
    Building("route_stop_a.class", 150.f);
    Road(-100.f);
    struct Row
    {
        std::vector<f32> roadStops;
        f32 cost;
    };
    // ConstructionCost 500, RoutePointConstructionCost 25.
    for (const Row& row : {Row{{}, 500.f}, Row{{105.f}, 525.f}, Row{{105.f, 305.f}, 550.f}})
    {
        OpenRoute();
        Click(150.f, 20.f);
        for (f32 x : row.roadStops)
            Click(x, -100.f);
        // The last point is free and adds nothing to the price: two road stops cost 500 + 2 * 25 =
        // 550, and the building stop at x 150 carries no point cost either. Only the price matters
        // here, so the result of the move is not checked.
        MoveWith(250.f, -200.f, false);
        m_pTool->ComputeCost(m_pState.get());
        EXPECT_FLOAT_EQ(row.cost, m_pState->m_fBuildCost) << row.roadStops.size();
        EXPECT_FLOAT_EQ(0.f, m_pState->m_fDestroyCost);
        m_pTool->Close(m_pState.get());
        m_pState->Reset();
    }
}

TEST_F(RoutePlacement, AReturnedSegmentMustBeWithinAQuarterOfItsMirror)
{
    struct Row
    {
        f32 mirrored;
        f32 length;
        bool accepted;
    };
    // The difference must be under a quarter of the mirrored length, the bound itself excluded:
    // for 100, a length of 124 or 76 passes while 125, 126 and 74 fail. A mirrored length of 0
    // gives no measure to compare with, so 500 is accepted.
    const Row rows[] = {
        {100.f, 124.f, true},  {100.f, 126.f, false}, {100.f, 76.f, true},  {100.f, 74.f, false},
        {100.f, 125.f, false}, {0.f, 500.f, true},    {100.f, 100.f, true},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.accepted, vplPlacementRoute::s_IsReturnLengthAccepted(row.mirrored, row.length))
            << row.mirrored << " " << row.length;
}

TEST_F(RoutePlacement, TheRulesRouteSubSetSetsTheToolsSettingsAndStyles)
{
    oxXML rules;
    // Each style sets only one value, CURRENT its switch and PAST its road opacity, so that the
    // checks below can tell a value read from one left alone.
    ASSERT_TRUE(rules.Parse("<PlacementRules><Placement><ROUTE>"
                            "<TransportRoute><StopCount>7</StopCount><SectionCount>4</SectionCount>"
                            "<LineCount>5</LineCount><RoutePointConstructionCost>12.5</RoutePointConstructionCost>"
                            "</TransportRoute>"
                            "<CURRENT><Enabled>0</Enabled></CURRENT><PAST><Road><Opacity>128</Opacity></Road></PAST>"
                            "</ROUTE></Placement></PlacementRules>"));
    m_pPlacements->ReadRules(&rules);
    EXPECT_EQ(7u, m_pTool->m_uStopCount);
    EXPECT_EQ(4u, m_pTool->m_uSectionCount);
    EXPECT_EQ(5u, m_pTool->m_uLineCount);
    EXPECT_FLOAT_EQ(12.5f, m_pTool->m_fRoutePointConstructionCost);
    EXPECT_FALSE(m_pTool->GetHighlight(vplEPlacementRouteHighlight_CURRENT).m_bEnabled);
    EXPECT_EQ(128u, m_pTool->GetHighlight(vplEPlacementRouteHighlight_PAST).m_Road.GetOpacityByte());
    // What the rules leave out keeps its default.
    EXPECT_TRUE(m_pTool->GetHighlight(vplEPlacementRouteHighlight_PAST).m_bEnabled);
    // Opacity and colour belong to the same Road element; reading one must not reset the other.
    EXPECT_EQ(dtEHighlightColor_GREY, m_pTool->GetHighlight(vplEPlacementRouteHighlight_PAST).m_Road.GetColor());
}

TEST_F(RoutePlacement, TheShippedRulesGiveTheBuiltInStylesAndLimits)
{
    const vplPlacementRoute defaults;
    for (u32 i = 0; i < (u32)vplEPlacementRouteHighlight_COUNT; ++i)
    {
        // The values compared later are first overwritten, so one that the file leaves out shows
        // up as a difference instead of passing on its default. The switch is inverted, not set,
        // since its default may be either.
        dbHighlightContext& style = m_pTool->GetHighlight((vplEPlacementRouteHighlight)i);
        style.m_bEnabled = !style.m_bEnabled;
        style.m_Color = mgColor(1, 2, 3, 4);
        style.m_Road.SetColor(dtEHighlightColor_RAINBOW);
        style.m_Road.SetOpacityByte(7);
    }
    m_pTool->m_uStopCount = 1;
    const std::string shipped = tfGoldenPath("ViewPlacement", "../../../../../../../Data/Config/PlacementRules.cfg");
    ASSERT_TRUE(m_pPlacements->ReadRulesFile(shipped.c_str()));
    for (u32 i = 0; i < (u32)vplEPlacementRouteHighlight_COUNT; ++i)
    {
        const dbHighlightContext& read = m_pTool->GetHighlight((vplEPlacementRouteHighlight)i);
        const dbHighlightContext& built = defaults.GetHighlight((vplEPlacementRouteHighlight)i);
        EXPECT_EQ(built.m_bEnabled, read.m_bEnabled) << i;
        EXPECT_EQ(built.m_Color.GetARGB(), read.m_Color.GetARGB()) << i;
        EXPECT_EQ(built.m_Road.GetColor(), read.m_Road.GetColor()) << i;
        EXPECT_EQ(built.m_Road.GetOpacityByte(), read.m_Road.GetOpacityByte()) << i;
    }
    EXPECT_EQ(defaults.m_uStopCount, m_pTool->m_uStopCount);
}

// The road stops of the route already handed to the transport manager must be stops the
// simulation can serve: a section holding the stop's marker with a lane keyed by the route's tags
// and a halting point there that carries buses and takes the stop.
TEST_F(RoutePlacement, AHandedOverRoadStopMustBeOneTheSimulationServes)
{
    Building("route_stop_a.class", 150.f);
    stCoTransportLine* road = Road(-100.f);
    ASSERT_NE(nullptr, road);
    OpenRoute();
    Click(150.f, 20.f);
    MoveWith(350.f, 20.f, false);
    ASSERT_NE(nullptr, Data());
    ceEntity* entity = m_pState->m_pEntity;
    ASSERT_NE(nullptr, entity);
    const stPsTransportRoute* section = stPsTransportRoute::s_Of(entity->GetPrototype());
    ASSERT_NE(nullptr, section);
    ctTag* normal = section->GetTag(stETransportRouteTag_RouteNormal);
    ctTag* revert = section->GetTag(stETransportRouteTag_RouteRevert);
    ASSERT_NE(nullptr, normal);
    strTrackPattern keyed;
    keyed.GetOrCreateTrack(oxFixedString("Bay"))->m_pTag = normal;
    strTrackPattern plain;
    plain.GetOrCreateTrack(oxFixedString("Road"));
    stRouteStop other;
    // This manager is not passed to the tool; filling its change set is what puts the records
    // before CheckStopSections.
    stTransportManager transport(nullptr);
    // How a row sets up its halting point: absent, with an empty stop list, listing an unrelated
    // stop, or listing the stop being checked. An empty list accepts the stop, while a list that
    // holds only another stop refuses it.
    enum Halt
    {
        E_NONE,
        E_FREE,
        E_FOR_OTHER,
        E_FOR_THIS,
    };
    // A marker may hang on the road, have no line, or be absent from the record. In the last two
    // cases the record is passed over, so those rows pass even with the plain pattern and no
    // halting point.
    enum Marker
    {
        E_ON_ROAD,
        E_ON_NO_LINE,
        E_NO_MARKER,
    };
    const struct
    {
        const char* m_szCase;
        const strTrackPattern* m_pPattern;
        Halt m_eHalt;
        Marker m_eMarker;
        bool m_bOtherRoute;
        bool m_bPasses;
    } rows[] = {
        {"a keyed lane and a free halting point", &keyed, E_FREE, E_ON_ROAD, false, true},
        {"no lane keyed by the route's tags", &plain, E_FREE, E_ON_ROAD, false, false},
        {"no halting point on the section", &keyed, E_NONE, E_ON_ROAD, false, false},
        {"a halting point kept for another stop", &keyed, E_FOR_OTHER, E_ON_ROAD, false, false},
        {"a halting point that lists this stop", &keyed, E_FOR_THIS, E_ON_ROAD, false, true},
        {"a marker on no line: skipped", &plain, E_NONE, E_ON_NO_LINE, false, true},
        {"a record that designates nothing: skipped", &plain, E_NONE, E_NO_MARKER, false, true},
        {"another route's stop: not this route's", &plain, E_NONE, E_ON_ROAD, true, true},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_szCase);
        ClearFeedbacks();
        stTransportSection* held = road->GetSection(3, false);
        ASSERT_NE(nullptr, held);
        held->SetTrackPattern(const_cast<strTrackPattern*>(row.m_pPattern));
        sbRouteRecord record;
        record.m_pLine = road;
        record.m_iSection = 3;
        record.m_pFirstTag = normal;
        record.m_pSecondTag = revert;
        record.m_pRouteEntity = row.m_bOtherRoute ? nullptr : entity;
        if (row.m_eMarker != E_NO_MARKER)
            record.m_pAttachment = held->AddMarker(normal, revert, row.m_eMarker == E_ON_ROAD ? road : nullptr);
        // Only a marker on the road gets a stop; in the other rows this pointer stays null.
        stRouteStop* stop = row.m_eMarker == E_ON_ROAD ? m_pRoutes->GetOrCreateStopAt(record.m_pAttachment) : nullptr;
        strJunctionTrafficSideway* halt = row.m_eHalt == E_NONE ? nullptr : RoadStop(road, 3, 1, 50.f);
        if (halt && row.m_eHalt == E_FOR_OTHER)
            halt->AddStopList(&other);
        if (halt && row.m_eHalt == E_FOR_THIS)
            halt->AddStopList(stop);
        transport.GetChangeSet().m_vRouteRecords.assign(1, record);
        EXPECT_EQ(row.m_bPasses, m_pTool->CheckStopSections(m_pState.get()));
        EXPECT_EQ(row.m_bPasses ? 0u : 1u, CountFeedbacks("ERROR_ROUTE_INVALID_STOP"));
        // The next row starts without this row's halting point, marker and stop.
        transport.GetChangeSet().m_vRouteRecords.clear();
        if (halt)
        {
            // Both stops are removed whichever one was listed. The second pointer is not null
            // here: the rows that have a halting point all have their marker on the road.
            halt->RemoveStopList(&other);
            halt->RemoveStopList(stop);
            // remove shifts the other junctions forward and erase cuts the tail, so this halting
            // point is gone when a later row expects none on the section.
            road->GetConnector()->GetMetaJunctions().erase(std::remove(road->GetConnector()->GetMetaJunctions().begin(),
                                                                       road->GetConnector()->GetMetaJunctions().end(),
                                                                       halt),
                                                           road->GetConnector()->GetMetaJunctions().end());
        }
        // The record pointing at the marker is already cleared, so the markers can go; the pattern
        // is detached too because it is a local of this test.
        held->ClearMarkers();
        held->SetTrackPattern(nullptr);
    }
    ClearFeedbacks();
}
