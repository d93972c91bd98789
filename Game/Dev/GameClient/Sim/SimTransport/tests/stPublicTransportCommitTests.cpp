/*
 * Follows a bus line and a walker's path through commits of the road network. The fixture places
 * roads, gives their connectors hand-made tracks, registers one line with three stops and has its
 * two legs routed by the path finder. The tests look at the legs as built, then place or remove a
 * road and compare the same path and lane objects with what they were before. Paths refer to
 * tracks, tracks belong to road connectors, and the stop points are members of the fixture, so
 * teardown lets go of them in that order.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "mpPropertyManager.h"
#include "oxXML.h"
#include "sbEPrototypeSection.h"
#include "stCoPath.h"
#include "stCoTransportRoute.h"
#include "stCoTransportRouteBuilding.h"
#include "stGemRouteManager.h"
#include "stNetworkUpdateKit.h"
#include "stPath.h"
#include "stPFSearchParams.h"
#include "stPathfinder.h"
#include "stPsTransportRoute.h"
#include "stRouteLane.h"
#include "stRouteStop.h"
#include "stRouteStopKit.h"
#include "stTransportRouteManager.h"
#include "strTrackManager.h"
#include "strJunctionTraffic.h"
#include "strPsJunction.h"

namespace
{
class stCommitTestGem : public stGemRouteManager
{
public:
    stCommitTestGem()
    {
        m_sName = "stCommitTestGem";
        m_GemName = "GemBus";
    }
};

// The network update city whose transport manager owns its path finder and
// route manager. Three bus stops A, B, C stand on buildings; real roads carry
// the bus tracks between them: road AB (A to B), road BC (B to C) and a slower
// bypass road from A to B. Each road's connector owns its track, so a commit
// that rebuilds or removes a road takes its track with it.
class PublicTransportNetworkCommit : public stNetworkUpdateKit
{
protected:
    void SetUp() override
    {
        stNetworkUpdateKit::SetUp();
        // The property manager is a process-wide instance. It is made here only if there is none
        // yet, and the flag tells TearDown whether destroying it is this fixture's task.
        m_bOwnsPropertyManager = !mpPropertyManager::s_GetInstance();
        if (m_bOwnsPropertyManager)
            mpPropertyManager::Create(false);
        oxXML tags;
        ASSERT_TRUE(tags.Parse("<Tags><Vehicle><Car/><Bus/><Pedestrian/></Vehicle></Tags>"));
        // The document's first child is Tags and the first child of that is Vehicle. Its three
        // entries are declared before the track manager is asked for Bus and Pedestrian by name.
        oxXMLElement* vehicles = tags.GetFirstChild()->GetFirstChild();
        m_pTags->DeclareTag(vehicles->GetName())->Load(*vehicles, nullptr, 0x80000000u);
        m_pTracks = std::make_unique<strTrackManager>();
        m_pTracks->SetConfigFile("");
        m_pTracks->Init();
        cmIgniteContext context;
        m_pTracks->Ignite(context);
        ASSERT_TRUE(m_pManager->Init());
        m_pRoutes = m_pManager->GetRouteManager();
        ASSERT_NE(nullptr, m_pRoutes);
        ASSERT_NE(nullptr, m_pManager->GetPathfinder());
        m_uBus = m_pTracks->GetVehicleTypeId("Bus", false);
        m_uWalk = m_pTracks->GetVehicleTypeId("Pedestrian", false);
        m_Graph = std::make_unique<stTrafficTestGraph>();
        m_pWalkFrom = m_Graph->AddJunction();
        m_pWalkTo = m_Graph->AddJunction();
        // The walk's end sits on a connector of its own, because Walk names its goal both as a
        // junction and as a connector.
        m_pWalkTo->Init(nullptr, smtMetaJunction::E_AT_PLUG, &m_WalkEnd);
        ceTestWorld::InitSections(m_oRouteSections, "TRANSPORTROUTE", "TransportRoute",
                                  sbEPrototypeSection_TRANSPORTROUTE);
        // The number given to each pool is the type id that GetComponent is called with further
        // down. The two must agree, since the static_cast on the result checks nothing.
        m_pWorld->AddPool<stStopPositionDouble>("SBCOBASEPOSITION", 26);
        m_pWorld->AddPool<stCoTransportRouteBuilding>("STCOTRANSPORTROUTEBUILDING", 62);
        m_pWorld->AddPool<stCoTransportRoute>("STCOTRANSPORTROUTE", 56);
        m_pWorld->AddPool<stCoPath>("STCOPATH", 3);
        ceEntityPattern* station = m_pWorld->AddPattern("STATION", {"SBCOBASEPOSITION", "STCOTRANSPORTROUTEBUILDING"});
        ceEntityPattern* line = m_pWorld->AddPattern("TRANSPORTROUTE", {"STCOTRANSPORTROUTE", "STCOPATH"});
        m_pEntities->AddEntityPattern(station);
        m_pEntities->AddEntityPattern(line);
        // Made once the names can be interned and the pools exist.
        m_pGem = std::make_unique<stCommitTestGem>();
        m_pSection = std::make_unique<stPsTransportRoute>();
        m_pGem->SetVehicleTypeIds({m_uBus});
        m_pRoutes->AddGemRouteManager(m_pGem.get());
        m_pGem->Ignite(context);
        m_PointKind.AddAllowedVehicle(m_uBus);
        ceEntityPrototype* stationPrototype = m_pWorld->AddPrototype(station);
        for (u32 i = 0; i < 3; ++i)
        {
            m_apStation[i] = m_pEntities->CreateEntity(stationPrototype, true);
            m_aConnector[i].AddMetaJunction(&m_aStop[i]);
            m_aStop[i].Init(&m_PointKind, 0, &m_aConnector[i]);
            // Building, connector and stop point i are tied together here: the building's position
            // component names the connector, and the connector lists the stop point.
            static_cast<stStopPositionDouble*>(m_apStation[i]->GetComponent(26))->m_pConnector = &m_aConnector[i];
        }
        // The roads lie 400 apart and do not touch; the bus gets from one to the next because
        // their tracks share stop points. The tracks of AB and the bypass join the same two stops
        // and differ in speed, 10 against 5, so the line prefers AB.
        ASSERT_NE(nullptr, m_pAB = RoadCarrying(P3f(0, 0, 0), P3f(200, 0, 0), 0, 1, 10.0f));
        ASSERT_NE(nullptr, m_pBC = RoadCarrying(P3f(0, 400, 0), P3f(200, 400, 0), 1, 2, 10.0f));
        ASSERT_NE(nullptr, m_pBypass = RoadCarrying(P3f(0, 800, 0), P3f(200, 800, 0), 0, 1, 5.0f));
        // Walkers go along AB, or more slowly along the bypass.
        m_pWalkTrack = GiveTrack(m_pAB, m_pWalkFrom, m_pWalkTo, m_uWalk, 2.0f);
        m_pWalkBypass = GiveTrack(m_pBypass, m_pWalkFrom, m_pWalkTo, m_uWalk, 1.0f);
        oxXML section;
        ASSERT_TRUE(section.Parse("<TransportRoute><Tags><TransportMode>Bus</TransportMode></Tags></TransportRoute>"));
        m_pSection->ReadChildren(section.GetFirstChild(), "test.class");
        ceEntity* entity = m_pEntities->CreateEntity(m_pWorld->AddPrototype(line), true);
        m_pLine = static_cast<stCoTransportRoute*>(entity->GetComponent(56));
        m_pLine->Configure(m_pSection.get(), false);
        m_pGem->RegisterRoute(m_pLine);
        for (ceEntity* building : m_apStation)
            m_pLine->AddStop(
                m_pRoutes->GetOrCreateRoute(static_cast<stCoTransportRouteBuilding*>(building->GetComponent(62))));
        // The stops are brought up to date before the legs are routed, because a leg runs between
        // the stop points of two neighbouring stops. Three stops give two legs.
        m_pRoutes->UpdateStops();
        m_pGem->RebuildRoutePaths();
    }
    void TearDown() override
    {
        // GoogleTest calls TearDown even when an ASSERT ended SetUp halfway, hence the null tests.
        // Walker and legs are cleared first, while the tracks and lanes they refer to still exist.
        if (m_pWalker)
            m_pWalker->Clear(nullptr, false, false);
        m_pWalker.reset();
        if (m_pLine)
            if (stCoPath* paths = m_pLine->GetPathComponent())
                paths->ClearPaths();
        if (m_pRoutes)
        {
            // The stops let go of the stop points, and the gem leaves the route manager, while the
            // base fixture still keeps that manager alive.
            for (stRouteStop* stop : m_pRoutes->GetStops())
                stop->DetachMetaJunctions();
            m_pRoutes->RemoveGemRouteManager(m_pGem.get());
        }
        if (m_pGem)
            m_pGem->Reset(0);
        m_pGem.reset();
        m_pSection.reset();
        // The roads free their tracks, which leave the stop points first.
        stNetworkUpdateKit::TearDown();
        // Both pointed to objects that went with the base teardown. A later SetUp that stops early
        // must not leave TearDown with these old addresses.
        m_pRoutes = nullptr;
        m_pLine = nullptr;
        for (strJunctionTrafficSideway& stop : m_aStop)
            stop.ClearLanes();
        // Stop points and connectors are members and live on when a test calls TearDown and SetUp
        // itself. An entry left here would still be listed when SetUp adds the same stop point
        // again.
        for (stStopTestConnector& connector : m_aConnector)
            connector.GetMetaJunctions().clear();
        m_Graph.reset();
        m_pTracks.reset();
        m_oRouteSections.Exit();
        if (m_bOwnsPropertyManager)
            mpPropertyManager::Destroy();
    }

    // A placed road whose connector owns one bus track from stop a to stop b.
    stCoTransportLine* RoadCarrying(const P3f& from, const P3f& to, u32 a, u32 b, f32 speed)
    {
        // Null stands for a road that could not be placed or is not found between the two points;
        // SetUp asserts on the result.
        if (!Place(from, to))
            return nullptr;
        stCoTransportLine* road = LineAt(from, to);
        if (road)
            GiveTrack(road, &m_aStop[a], &m_aStop[b], m_uBus, speed);
        return road;
    }
    // A track of one lane that the road's connector owns and frees.
    smtMetaTrack* GiveTrack(stCoTransportLine* road, smtMetaJunction* a, smtMetaJunction* b, u32 vehicle, f32 speed)
    {
        stTrafficTestLane lane;
        lane.m_vSpeeds = {{vehicle, speed}};
        smtMetaTrack* track = m_Graph->Connect(a, b, 100.0f, {lane});
        // The graph keeps each new track in a unique_ptr at the back of its list. Releasing it and
        // dropping the empty entry leaves the road's connector as the one owner; otherwise the
        // track would be freed twice.
        m_Graph->m_vTracks.back().release();
        m_Graph->m_vTracks.pop_back();
        track->SetOwner(road->GetConnector());
        road->GetConnector()->AddMetaTrack(track);
        return track;
    }
    // A walker's path from one walk point to the other.
    stPath* Walk()
    {
        stPFSearchParams params;
        params.m_vuStartVehicles = {m_uWalk};
        params.m_fMaxCost = 100000.0f;
        params.m_pSrcJunction = m_pWalkFrom;
        oxVector<smtMetaJunction*> ends = {m_pWalkTo};
        params.m_pDestinationJunctions = &ends;
        params.m_pDstConnector = &m_WalkEnd;
        oxVector<stPFMetaNode> results;
        params.m_pResults = &results;
        // A search that fails and one that finds nothing both give null, so callers test the
        // result before using it.
        if (!m_pManager->GetPathfinder()->PFSearch(params) || results.empty())
            return nullptr;
        // The fixture keeps the path. The returned pointer holds until TearDown or the next call
        // of Walk.
        m_pWalker = std::make_unique<stPath>();
        m_pWalker->SetFromSearchResult(results.front(), false);
        m_pWalker->SetKind(stEPathKind_CITIZEN);
        return m_pWalker.get();
    }
    const oxVector<stPath*>& Legs() const { return m_pLine->GetPathComponent()->GetPaths(); }
    smtMetaTrack* TrackOf(stCoTransportLine* road) const
    {
        // Bus tracks are given to the roads before the walkers' tracks, so the front entry is the
        // bus track. A commit may replace a road's tracks, so ask again afterwards instead of
        // keeping an old pointer to a changed road.
        const oxVector<smtMetaTrack*>& tracks = road->GetConnector()->GetMetaTracks();
        return tracks.empty() ? nullptr : tracks.front();
    }

    bool m_bOwnsPropertyManager = false;
    ceTypedPrototypeSectionPool<stPsTransportRoute> m_oRouteSections;
    std::unique_ptr<strTrackManager> m_pTracks;
    std::unique_ptr<stTrafficTestGraph> m_Graph;
    stTransportRouteManager* m_pRoutes = nullptr;
    std::unique_ptr<stCommitTestGem> m_pGem;
    strPsJunction m_PointKind;
    u32 m_uBus = 0;
    u32 m_uWalk = 0;
    smtMetaJunction* m_pWalkFrom = nullptr;
    smtMetaJunction* m_pWalkTo = nullptr;
    stStopTestConnector m_WalkEnd;
    smtMetaTrack* m_pWalkTrack = nullptr;
    smtMetaTrack* m_pWalkBypass = nullptr;
    std::unique_ptr<stPath> m_pWalker;
    // Indexes 0, 1 and 2 stand for the stops A, B and C in all three arrays.
    ceEntity* m_apStation[3] = {};
    stStopTestConnector m_aConnector[3];
    strJunctionTrafficSideway m_aStop[3];
    stCoTransportLine* m_pAB = nullptr;
    stCoTransportLine* m_pBC = nullptr;
    stCoTransportLine* m_pBypass = nullptr;
    std::unique_ptr<stPsTransportRoute> m_pSection;
    stCoTransportRoute* m_pLine = nullptr;
};
} // namespace

TEST_F(PublicTransportNetworkCommit, TheLineRunsOnTheRoadsBeforeAnyChange)
{
    ASSERT_EQ(2u, Legs().size());
    EXPECT_FALSE(m_pLine->IsDirty());
    EXPECT_EQ(1u, Legs()[0]->CountNodesOn(TrackOf(m_pAB)));
    EXPECT_EQ(1u, Legs()[1]->CountNodesOn(TrackOf(m_pBC)));
    // Leg i runs from stop i to stop i + 1, so leg 0 joins A to B and leg 1 joins B to C.
    for (u32 i = 0; i < 2; ++i)
    {
        ASSERT_NE(nullptr, Legs()[i]->GetRouteLane()) << i;
        EXPECT_EQ(&m_aStop[i], Legs()[i]->GetRouteLane()->GetEnd(0)) << i;
        EXPECT_EQ(&m_aStop[i + 1], Legs()[i]->GetRouteLane()->GetEnd(1)) << i;
    }
}

TEST_F(PublicTransportNetworkCommit, ACommitReroutesOrDropsTheLegsOfTheChangedRoads)
{
    enum class Change
    {
        CROSS_AB,
        ELSEWHERE,
        REMOVE_BC,
    };
    const struct
    {
        const char* m_szCase;
        Change m_eChange;
        // Holds for the walker as well as for the first leg, since both start out on AB and have
        // the bypass as their other way.
        bool m_bFirstOnBypass;
        u32 m_uLegs;
        bool m_bDirty;
    } rows[] = {
        // The walker over AB is mended by the path finder.
        {"a road crossing AB: leg 1 and the walker take the bypass", Change::CROSS_AB, true, 2, false},
        {"a road elsewhere: nothing moves", Change::ELSEWHERE, false, 2, false},
        {"BC removed: leg 2 has no way left", Change::REMOVE_BC, false, 1, true},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_szCase);
        // Each row needs an unchanged city. GoogleTest has already run SetUp once, so tearing down
        // first keeps the calls in pairs, and the last city is left to the framework.
        TearDown();
        SetUp();
        ASSERT_EQ(2u, Legs().size());
        // Kept to compare addresses later: a reroute has to change the path in place, not put a
        // new path or lane in its stead.
        stPath* first = Legs()[0];
        stPath* second = Legs()[1];
        stRouteLane* firstLane = first->GetRouteLane();
        stRouteLane* secondLane = second->GetRouteLane();
        const f32 firstCost = first->GetCost();
        // No row touches the bypass road, so its track can be fetched before the change and still
        // be compared after it.
        smtMetaTrack* bypass = TrackOf(m_pBypass);
        stPath* walker = Walk();
        ASSERT_NE(nullptr, walker);
        ASSERT_EQ(1u, walker->CountNodesOn(m_pWalkTrack));
        switch (row.m_eChange)
        {
        case Change::CROSS_AB:
            // The new road runs along x = 100 from y = -100 to y = 100. It meets AB at (100, 0)
            // and stays clear of BC at y = 400 and of the bypass at y = 800.
            ASSERT_TRUE(Place(P3f(100, -100, 0), P3f(100, 100, 0)));
            break;
        case Change::ELSEWHERE:
            // Starts at x = 1000 and y = 1000, while the other roads end at x = 200 and y = 800,
            // so it crosses none of them.
            ASSERT_TRUE(Place(P3f(1000, 1000, 0), P3f(1200, 1000, 0)));
            break;
        case Change::REMOVE_BC:
            // The removal is committed by hand: earlier changes are cleared, the road's entity is
            // listed as removed, and UpdateNetwork has to accept the change before the list is
            // cleared again.
            m_pManager->ClearChanges(true);
            m_pManager->AddRemovedLine(m_pBC->GetEntity());
            ASSERT_TRUE(m_pManager->UpdateNetwork(false));
            m_pManager->ClearChanges(false);
            break;
        }
        // Fatal on a mismatch, because the lines below index into the legs.
        ASSERT_EQ(row.m_uLegs, Legs().size());
        EXPECT_EQ(row.m_bDirty, m_pLine->IsDirty());
        // The first leg is the same path on the same lane, valid, on the bypass or not.
        EXPECT_EQ(first, Legs()[0]);
        EXPECT_EQ(firstLane, first->GetRouteLane());
        EXPECT_FALSE(first->IsInvalid());
        EXPECT_EQ(0u, first->GetData());
        EXPECT_EQ((u32)stEPathKind_GEMROUTE, first->GetKind());
        EXPECT_EQ(row.m_bFirstOnBypass ? 1u : 0u, first->CountNodesOn(bypass));
        EXPECT_EQ(&m_aStop[0], firstLane->GetEnd(0));
        EXPECT_EQ(&m_aStop[1], firstLane->GetEnd(1));
        // The bypass track is slower, so a rerouted leg must cost more than before; a leg left
        // alone keeps its cost.
        if (row.m_bFirstOnBypass)
            EXPECT_GT(first->GetCost(), firstCost);
        else
            EXPECT_FLOAT_EQ(firstCost, first->GetCost());
        EXPECT_FALSE(walker->IsInvalid());
        EXPECT_EQ(row.m_bFirstOnBypass ? 1u : 0u, walker->CountNodesOn(m_pWalkBypass));
        EXPECT_EQ(m_pWalkTo, walker->GetDestination());
        // With BC removed, the second path has left the line's list, so the pointers second and
        // secondLane may be used only while two legs remain.
        if (row.m_uLegs == 2)
        {
            EXPECT_EQ(second, Legs()[1]);
            EXPECT_EQ(secondLane, second->GetRouteLane());
            EXPECT_FALSE(second->IsInvalid());
            EXPECT_EQ(1u, second->CountNodesOn(TrackOf(m_pBC)));
        }
    }
}
