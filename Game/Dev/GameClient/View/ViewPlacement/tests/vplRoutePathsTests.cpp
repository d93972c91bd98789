// The route tool's searches over the street world: the vehicle path of a
// segment and where its ends meet the network, the direction a road stop is
// passed in, the catchment highlights on foot and by car, and the reset of
// every highlight when the placement ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "vplRouteWorld.h"

namespace
{
// Adds a membership check to the shared street world. A typical test here places buildings, opens
// a route, clicks the first point, moves the cursor to form the second node, then reads the nodes,
// segments and highlight lists the tool left in Data().
class RoutePaths : public vplRouteWorld
{
protected:
    static bool Listed(const oxVector<ceEntity*>& list, const ceEntity* entity)
    {
        return std::find(list.begin(), list.end(), entity) != list.end();
    }
};
} // namespace

TEST_F(RoutePaths, TwoFreePointsAreNotSearched)
{
    OpenRoute();
    Click(250.f, -200.f);
    // Read after the click, so the difference covers only the cursor update that forms the second
    // node.
    const u32 before = m_pFinder->GetStatistics().m_uSearches;
    m_pState->m_Ray = RayAt(300.f, -200.f);
    m_pTool->UpdateFromRay(m_pState.get());
    ASSERT_EQ(2u, Data()->m_vNodes.size());
    EXPECT_EQ(before, m_pFinder->GetStatistics().m_uSearches) << "no search between two free points";
    EXPECT_TRUE(Data()->m_vSegments[0].m_vPoints.empty());
    vplRouteSegment segment;
    // Called directly on a local segment, so the refusal is seen in ComputeSegment itself and not
    // only through the cursor update; the search counter must stay put here too.
    EXPECT_FALSE(m_pTool->ComputeSegment(Data()->m_vNodes[0], Data()->m_vNodes[1], segment,
                                         vplPlacementRoute::s_GetPaths(m_pState->GetEntity()), -1));
    EXPECT_EQ(before, m_pFinder->GetStatistics().m_uSearches);
    // Past the start check, the missing path fails Update without a feedback.
    Data()->m_bCheckStart = false;
    EXPECT_FALSE(m_pTool->Update(m_pState.get()));
    EXPECT_TRUE(m_pPlacements->GetFeedbackRecords().empty());
}

// The same route is built twice, with component 26 of the first building on and then off. Both
// rows must yield a path; they differ in the track parameter left on the start node, -1 with the
// component and 0 without it.
TEST_F(RoutePaths, AnEnabledBasePositionIsReachedThroughItsConnector)
{
    ceEntity* a = Building("route_stop_a.class", 150.f);
    Building("route_stop_b.class", 350.f);
    struct Row
    {
        bool enabled;
        s32 trackParam;
    };
    for (const Row& row : {Row{true, -1}, Row{false, 0}})
    {
        a->GetComponent(26)->SetEnabled(row.enabled);
        OpenRoute();
        Click(150.f, 20.f);
        m_pState->m_Ray = RayAt(350.f, 20.f);
        m_pTool->UpdateFromRay(m_pState.get());
        const vplRouteNode& from = Data()->m_vNodes[0];
        EXPECT_EQ(vplERouteSnapType_SNAPBUILDING, from.m_eSnap);
        // The track position is taken (and let go) only without the connector.
        EXPECT_EQ(row.trackParam, from.m_iTrackParam) << row.enabled;
        EXPECT_FALSE(from.m_TrackPosition.IsSet()) << "released after the search";
        const vplRouteSegment& segment = Data()->m_vSegments[0];
        ASSERT_NE(nullptr, segment.m_pPath) << row.enabled;
        EXPECT_FALSE(segment.m_vPoints.empty());
        // The expected height is the lift alone, which holds because the street lies at height 0;
        // a raised street would need its own height added.
        for (const P3f& point : segment.m_vPoints)
            EXPECT_FLOAT_EQ(vplPlacementRoute::s_fPointLift, point.z) << "raised above the track";
        EXPECT_TRUE(segment.m_bLast);
        m_pTool->Close(m_pState.get());
        m_pState->Reset();
    }
}

// One stop is approached from both sides. From x 150 the vehicle moves towards higher x and
// reaches x 240 along the track, with plug 1 in and plug 0 out; from x 450 it arrives the other
// way, so the reverse flag is set and the two plugs swap.
TEST_F(RoutePaths, ARoadStopReachedAgainstTheTrackIsPassedInReverse)
{
    Building("route_stop_a.class", 150.f);
    Building("route_stop_b.class", 450.f);
    stCoTransportLine* road = Road(-100.f);
    ASSERT_NE(nullptr, road);
    // The stop of section 12 (x 240) lies 40 m along the street's third metatrack.
    RoadStop(road, 12, 2, 40.f);
    struct Row
    {
        f32 from;
        bool reverse;
        s32 plugIn;
        s32 plugOut;
    };
    for (const Row& row : {Row{150.f, false, 1, 0}, Row{450.f, true, 0, 1}})
    {
        OpenRoute();
        Click(row.from, 20.f);
        // x 245 lies between the starts of section 12 at 240 and section 13 at 260, so the cursor
        // picks the stop prepared above.
        m_pState->m_Ray = RayAt(245.f, -100.f);
        m_pTool->UpdateFromRay(m_pState.get());
        const vplRouteNode& stop = Data()->m_vNodes[1];
        ASSERT_EQ(vplERouteSnapType_SNAPLINE, stop.m_eSnap);
        EXPECT_EQ(12, stop.m_Stop.m_iSection);
        ASSERT_FALSE(Data()->m_vSegments[0].m_vPoints.empty()) << row.from;
        EXPECT_EQ(row.reverse, stop.m_bReverse) << row.from;
        EXPECT_EQ(row.plugIn, stop.m_iPlugIn) << row.from;
        EXPECT_EQ(row.plugOut, stop.m_iPlugOut) << row.from;
        // The stop tags follow the direction.
        m_pTool->Validate(m_pState.get());
        const stPsTransportRoute* section = stPsTransportRoute::s_Of(m_pState->GetEntity()->GetPrototype());
        ASSERT_NE(nullptr, section);
        const ctTag* normal = section->GetTag(stETransportRouteTag_RouteNormal);
        const ctTag* revert = section->GetTag(stETransportRouteTag_RouteRevert);
        ASSERT_NE(nullptr, normal);
        // Validate must write the tags in travel order: normal then revert when driven along the
        // track, the other way round in reverse.
        EXPECT_EQ(row.reverse ? revert : normal, Data()->m_vNodes[1].m_Stop.m_pFirstTag);
        EXPECT_EQ(row.reverse ? normal : revert, Data()->m_vNodes[1].m_Stop.m_pSecondTag);
        m_pTool->Close(m_pState.get());
        m_pState->Reset();
    }
}

// The near house is within walking reach of both routes, so it is listed for either. The far house
// tells them apart: the bus route must leave it out of both lists and the park-and-ride route must
// put it in both.
TEST_F(RoutePaths, AParkAndRideRouteAlsoHighlightsWhatCarsReachFromItsEnds)
{
    // Bus stops at y 20, park-and-ride stops at y 60, on the same entrances' street.
    Building("route_stop_a.class", 50.f);
    Building("route_stop_b.class", 150.f);
    Building("route_stop_parkride.class", 60.f, 60.f);
    Building("route_stop_parkride.class", 160.f, 60.f);
    // 150 m on foot from the last stops; the other only by car, 40 s on from the street's end.
    ceEntity* near = Building("route_house.class", 300.f, -30.f);
    ceEntity* far = Building("route_house.class", 600.f, -30.f, CarRoad(1000.f), 400.f);
    struct Row
    {
        const char* route;
        f32 y;
        bool farPast;
        bool farCurrent;
    };
    for (const Row& row : {Row{"route_bus.class", 20.f, false, false}, Row{"route_parkride.class", 60.f, true, true}})
    {
        OpenRoute(row.route);
        // The row's y selects the pair of stops: y 20 uses the bus stops at x 50 and 150, y 60 the
        // park-and-ride stops at x 60 and 160.
        Click(row.y == 20.f ? 50.f : 60.f, row.y);
        m_pState->m_Ray = RayAt(row.y == 20.f ? 150.f : 160.f, row.y);
        m_pTool->UpdateFromRay(m_pState.get());
        ASSERT_TRUE(m_pTool->Validate(m_pState.get())) << row.route;
        EXPECT_TRUE(m_pState->IsComplete()) << row.route;
        const vplRouteData& data = *Data();
        EXPECT_TRUE(Listed(data.m_vCurrentHighlighted, near)) << row.route;
        EXPECT_TRUE(Listed(data.m_vPastHighlighted, near)) << row.route << ": 250 m on foot from the first stop";
        EXPECT_EQ(row.farPast, Listed(data.m_vPastHighlighted, far)) << row.route;
        EXPECT_EQ(row.farCurrent, Listed(data.m_vCurrentHighlighted, far)) << row.route;
        // The styles of the last update: CURRENT applied after PAST.
        ASSERT_NE(nullptr, Display(near));
        EXPECT_TRUE(Display(near)->m_bOn);
        EXPECT_EQ(mgColor(255, 255, 255, 255), Display(near)->m_Colour);
        EXPECT_EQ(row.farPast, Display(far)->m_bOn) << row.route;
        m_pTool->Close(m_pState.get());
        m_pState->Reset();
    }
}

TEST_F(RoutePaths, EveryHighlightIsResetWhenThePlacementEnds)
{
    ceEntity* a = Building("route_stop_a.class", 150.f);
    ceEntity* b = Building("route_stop_b.class", 350.f);
    ceEntity* house = Building("route_house.class", 250.f, -30.f);
    // A placement can end by closing or by committing, and the highlights must go either way. Both
    // passes use the same three entities, so the first must leave them dark for the second to
    // start from a known state.
    for (const bool commit : {false, true})
    {
        OpenRoute();
        Click(150.f, 20.f);
        EXPECT_TRUE(Move(350.f, 20.f));
        ASSERT_TRUE(m_pState->IsComplete());
        for (ceEntity* entity : {a, b, house})
            EXPECT_TRUE(Display(entity)->m_bOn) << commit;
        if (commit)
        {
            // The route is complete with two stops, so this AddPoint commits it and the state lets
            // go of the entity.
            m_pTool->AddPoint(m_pState.get());
            ASSERT_EQ(nullptr, m_pState->GetEntity());
        }
        else
            m_pTool->Close(m_pState.get());
        for (ceEntity* entity : {a, b, house})
        {
            EXPECT_FALSE(Display(entity)->m_bOn) << commit;
            EXPECT_EQ(mgColor(0, 0, 0, 0), Display(entity)->m_Colour) << commit;
        }
        // Data() can be null once the placement has ended, so the lists are checked only if they
        // can still be reached.
        if (Data())
        {
            EXPECT_TRUE(Data()->m_vPastHighlighted.empty());
            EXPECT_TRUE(Data()->m_vCurrentHighlighted.empty());
        }
        m_pState->Reset();
    }
}

TEST_F(RoutePaths, RepeatedUpdatesOverTheSameStopsKeepTheListsBounded)
{
    Building("route_stop_a.class", 150.f);
    Building("route_stop_b.class", 350.f);
    for (f32 x : {100.f, 200.f, 250.f, 300.f, 400.f})
        Building("route_house.class", x, -30.f);
    OpenRoute();
    Click(150.f, 20.f);
    ASSERT_TRUE(Move(350.f, 20.f));
    const u32 past = (u32)Data()->m_vPastHighlighted.size();
    const u32 current = (u32)Data()->m_vCurrentHighlighted.size();
    EXPECT_GT(past, 0u);
    EXPECT_GT(current, 0u);
    // The cursor cycles over x 350, 351 and 352, all on the second stop, so the route keeps the
    // same stops throughout. A list appended to without clearing or a duplicate check would grow
    // over the 50 updates.
    for (u32 i = 0; i < 50; ++i)
        ASSERT_TRUE(Move(350.f + (f32)(i % 3), 20.f));
    EXPECT_EQ(past, (u32)Data()->m_vPastHighlighted.size());
    EXPECT_EQ(current, (u32)Data()->m_vCurrentHighlighted.size());
    for (const oxVector<ceEntity*>* list : {&Data()->m_vPastHighlighted, &Data()->m_vCurrentHighlighted})
        for (u32 i = 0; i < (u32)list->size(); ++i)
            EXPECT_EQ(1, std::count(list->begin(), list->end(), (*list)[i])) << "each entity once";
}

TEST_F(RoutePaths, ThePreviewShowsTheRoutesValidity)
{
    Building("route_stop_a.class", 150.f);
    Building("route_stop_b.class", 350.f);
    OpenRoute();
    struct Row
    {
        f32 x;
        f32 y;
        dtEHighlightColor colour;
    };
    for (const Row& row : {Row{150.f, 20.f, dtEHighlightColor_GREEN}, Row{250.f, -200.f, dtEHighlightColor_RED}})
    {
        Move(row.x, row.y);
        for (s32 pass : {1, 0})
            m_pTool->ShowPreviewValidity(m_pState.get(), pass);
        ASSERT_TRUE(Data()->m_bPreviewShown);
        EXPECT_EQ(row.colour, Data()->m_PreviewHighlight.GetColor()) << row.x;
        // 0.35 * 255 is 89.25, and the cast drops the fraction, so the byte is 89.
        EXPECT_EQ((u8)(0.35f * 255.f), Data()->m_PreviewHighlight.GetOpacityByte());
        ClearFeedbacks();
    }
}

TEST_F(RoutePaths, AnEntityRemovedWhileThePlacementIsOpenLeavesTheLists)
{
    Building("route_stop_a.class", 150.f);
    Building("route_stop_b.class", 350.f);
    ceEntity* house = Building("route_house.class", 250.f, -30.f);
    OpenRoute();
    Click(150.f, 20.f);
    ASSERT_TRUE(Move(350.f, 20.f));
    ASSERT_TRUE(Listed(Data()->m_vCurrentHighlighted, house));
    house->SetFlagged();
    // Taken after the entity is flagged, so the comparison at the end covers both the next update
    // and the close: neither may call the display again, not even to switch its highlight off.
    const u32 calls = Display(house)->m_uCalls;
    ASSERT_TRUE(Move(350.f, 20.f));
    EXPECT_FALSE(Listed(Data()->m_vCurrentHighlighted, house));
    EXPECT_FALSE(Listed(Data()->m_vPastHighlighted, house));
    m_pTool->Close(m_pState.get());
    EXPECT_EQ(calls, Display(house)->m_uCalls) << "a removed entity is not reached again";
}
