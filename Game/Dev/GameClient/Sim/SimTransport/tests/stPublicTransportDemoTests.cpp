// A bus line on the transport demo city: three stop buildings beside the
// grid's roads, a house and an office, and the whole city saved with the
// route manager and the bus gem.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfTestSupport.h"
#include "mpPropertyManager.h"
#include "sbEPrototypeSection.h"
#include "cmeMessage.h"
#include "smtMetaJunction.h"
#include "smtMetaTrack.h"
#include "stCoPath.h"
#include "stCoTransportJunction.h"
#include "stCoTransportRoute.h"
#include "stConnectorJunction.h"
#include "stConnectorLine.h"
#include "stCoTransportRouteBuilding.h"
#include "TestSupport/stDemoCity.h"
#include "stGemRouteManager.h"
#include "stPath.h"
#include "stPsTransportRoute.h"
#include "stRouteLane.h"
#include "stRouteStop.h"
#include "stTransportManager.h"
#include "stTransportRouteManager.h"
#include "strJunctionTraffic.h"

namespace
{
class stDemoBusGem : public stGemRouteManager
{
public:
    stDemoBusGem()
    {
        m_sName = "stDemoBusGem";
        m_GemName = "GemBus";
    }
};

// A stop building's tracks: its door on the road, a bay inside where buses
// and walkers meet at a gate that lets them change between the two, and a
// waiting area behind the gate (a third lane, so that the gate ends lanes).
constexpr const char* kBusStopPattern =
    "  <TRACKPATTERN>DemoBusStop<TrackWidth>5</TrackWidth>\n"
    "    <Junction0><ClassType>TRAFFIC</ClassType><LocalPos>0,2.5,0.6</LocalPos><Docking>BOTTOM</Docking>"
    "<JunctionType>ADDRESS</JunctionType></Junction0>\n"
    "    <Junction1><ClassType>TRAFFICGATE</ClassType><LocalPos>3,2.5,0.6</LocalPos>"
    "<AllowedVehicle>Pedestrian</AllowedVehicle><AllowedVehicle>Bus</AllowedVehicle></Junction1>\n"
    "    <Track><Junctions>0 1</Junctions><Params>Pavement</Params><Orientation>BOTH</Orientation></Track>\n"
    "    <Track><Junctions>0 1</Junctions><Params>Road</Params><Orientation>BOTH</Orientation></Track>\n"
    "    <Track><Junctions>1 2</Junctions><Params>Pavement</Params><Orientation>BOTH</Orientation></Track>\n"
    "    <Plug><LocalPos>0,2.5,0</LocalPos><LocalDir>-1,0,0</LocalDir><Junctions>0</Junctions></Plug>\n"
    "  </TRACKPATTERN>\n";

// The shipped track configuration with the stop building's pattern added.
std::string WriteDemoTrackConfig()
{
    std::ifstream shipped("Data/Config/SimTracks.cfg", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(shipped)), std::istreambuf_iterator<char>());
    const size_t end = text.rfind("</SimTracks>");
    if (end == std::string::npos)
        return std::string();
    text.insert(end, kBusStopPattern);
    const std::string path = std::string(tfTestTempRoot()) + "/demo_bus_tracks.cfg";
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// The demo grid with a house by the west end of the southern east-west road,
// an office by the east end of the northern one, and a bus line A, B, C whose
// stop buildings stand beside the grid's roads: A near the house, B on the
// middle north-south road, C near the office.
class PublicTransportDemoLine : public stDemoCityKit
{
protected:
    void SetUp() override
    {
        stDemoCityKit::SetUp();
        m_bOwnsPropertyManager = !mpPropertyManager::s_GetInstance();
        if (m_bOwnsPropertyManager)
            mpPropertyManager::Create(false);
        const std::string config = WriteDemoTrackConfig();
        ASSERT_FALSE(config.empty());
        m_pTracks->Exit();
        m_pTracks.reset();
        m_pTracks = std::make_unique<strTrackManager>();
        m_pTracks->SetConfigFile(config.c_str());
        m_pTracks->Init();
        cmIgniteContext context;
        m_pTracks->Ignite(context);
        ASSERT_NE(nullptr, m_pTracks->FindPattern("DemoBusStop"));
        m_uBus = m_pTracks->GetVehicleTypeId("Bus", true);
        m_uPedestrian = m_pTracks->GetVehicleTypeId("Pedestrian", true);

        ceTestWorld::InitSections(m_oRouteSections, "TRANSPORTROUTE", "TransportRoute",
                                  sbEPrototypeSection_TRANSPORTROUTE);
        m_pEntities->AddPrototypeSectionPool(&m_oRouteSections);
        m_pWorld->AddPool<stCoTransportRouteBuilding>("STCOTRANSPORTROUTEBUILDING", kRouteBuildingType);
        m_pWorld->AddPool<stCoTransportRoute>("STCOTRANSPORTROUTE", kRouteType);
        m_pWorld->AddPool<stCoPath>("STCOPATH", kPathType);
        ceEntityPattern* stop =
            m_pWorld->AddPattern("BUSSTOP", {"SBCOENTITYPOSITION", "SACOSIMALERT", "STCOTRANSPORTROUTEBUILDING"});
        ceEntityPattern* line = m_pWorld->AddPattern("TRANSPORTROUTE", {"STCOTRANSPORTROUTE", "STCOPATH"});
        m_pEntities->AddEntityPattern(stop);
        m_pEntities->AddEntityPattern(line);
        m_pStopPrototype = m_pWorld->AddPrototype(stop);
        m_pStopPrototype->AddSection(NewPositionSection());
        m_pLinePrototype = m_pWorld->AddPrototype(line);
        auto* section = new stPsTransportRoute();
        oxXML text;
        ASSERT_TRUE(text.Parse("<TransportRoute><Tags><TransportMode>Bus</TransportMode></Tags></TransportRoute>"));
        section->ReadChildren(text.GetFirstChild(), "test.class");
        m_pLinePrototype->AddSection(section);

        m_pRoutes = std::make_unique<stTransportRouteManager>();
        m_pGem = std::make_unique<stDemoBusGem>();
        m_pGem->SetVehicleTypeIds({m_uBus});
        m_pRoutes->AddGemRouteManager(m_pGem.get());
        m_pGem->Ignite(context);
        m_vpSceneManagers = {m_pRoutes.get(), m_pGem.get()};

        ASSERT_TRUE(PlaceGrid());
        m_pHouse = &PlaceBuilding(P3f(-15, 60, 0), P2f(-1, 0));
        m_pOffice = &PlaceBuilding(P3f(215, 140, 0), P2f(1, 0));
        const P3f stops[3] = {P3f(-15, 40, 0), P3f(110, -15, 0), P3f(215, 160, 0)};
        const P2f facing[3] = {P2f(-1, 0), P2f(0, -1), P2f(1, 0)};
        for (u32 i = 0; i < 3; ++i)
            m_apStop[i] = &PlaceBuildingOf(m_pStopPrototype, "DemoBusStop", stops[i], facing[i]);
        ceEntity* entity = m_pEntities->CreateEntity(m_pLinePrototype, true);
        m_pEntities->EnableEntity(entity);
        m_vpOtherEntities.push_back(entity);
        m_pLine = RouteOf(entity);
        m_pGem->RegisterRoute(m_pLine);
        for (stConnectorBuilding* stop : m_apStop)
            m_pLine->AddStop(m_pRoutes->GetOrCreateRoute(RouteBuildingOf(*stop)));
    }
    void TearDown() override
    {
        ReleaseTransit();
        if (m_pRoutes)
            m_pRoutes->RemoveGemRouteManager(m_pGem.get());
        if (m_pGem)
            m_pGem->Reset(0);
        if (m_pRoutes)
            m_pRoutes->Reset(0);
        m_vpSceneManagers.clear();
        stDemoCityKit::TearDown();
        m_pGem.reset();
        m_pRoutes.reset();
        m_oRouteSections.Exit();
        if (m_bOwnsPropertyManager)
            mpPropertyManager::Destroy();
    }

    static stCoTransportRouteBuilding* RouteBuildingOf(stConnectorBuilding& building)
    {
        return static_cast<stCoTransportRouteBuilding*>(building.GetEntity()->GetComponent(kRouteBuildingType));
    }
    static stCoTransportRoute* RouteOf(ceEntity* entity)
    {
        return static_cast<stCoTransportRoute*>(entity->GetComponent(kRouteType));
    }
    // The sideway junction of a stop building's gate.
    static strJunctionTrafficSideway* GateOf(stConnectorBuilding& building)
    {
        for (smtMetaJunction* junction : building.GetMetaJunctions())
            if (junction && junction->IsKindOf(smtMetaJunction::E_CLASS_TRAFFICSIDEWAY))
                return static_cast<strJunctionTrafficSideway*>(junction);
        return nullptr;
    }
    const oxVector<stPath*>& Legs() const { return m_pLine->GetPathComponent()->GetPaths(); }

    // A walker's way from the house's door to the office's, kept as a path.
    stPath* Commute()
    {
        stPFSearchParams params;
        params.m_pSrcConnector = m_pHouse;
        params.m_pDstConnector = m_pOffice;
        params.m_vuStartVehicles = {m_uPedestrian};
        params.m_fMaxCost = 100000.0f;
        oxVector<stPFMetaNode> results;
        params.m_pResults = &results;
        if (!m_pPathfinder->PFSearch(params) || results.empty())
            return nullptr;
        m_vRiders.push_back(std::make_unique<stPath>());
        m_vRiders.back()->SetFromSearchResult(results.front(), false);
        m_vRiders.back()->SetKind(stEPathKind_CITIZEN);
        return m_vRiders.back().get();
    }
    // The line's stops made, its legs routed, and it put in service.
    void RunLine()
    {
        m_pRoutes->UpdateStops();
        // The shortest interval: a minute's mean wait beats the walk across the grid.
        m_pLine->SetIntervalInPercent(100.0f);
        m_pLine->SetOutOfService(false);
        m_pGem->RebuildRoutePaths();
    }
    // Riders, legs and the stops' halting points let go before the city's
    // buildings and roads are.
    void ReleaseTransit()
    {
        for (auto& rider : m_vRiders)
            rider->Clear(nullptr, false, false);
        m_vRiders.clear();
        if (m_pLine)
            if (stCoPath* paths = m_pLine->GetPathComponent())
                paths->ClearPaths();
        if (m_pRoutes)
            for (stRouteStop* stop : m_pRoutes->GetStops())
                stop->DetachMetaJunctions();
    }

    // Every metajunction and metatrack the network holds now, the legs' route lanes among them.
    void CollectLive(std::set<const void*>& junctions, std::set<const void*>& tracks) const
    {
        CollectLiveGraph(junctions, tracks);
        for (const stPath* leg : Legs())
            if (leg->GetRouteLane())
                tracks.insert(leg->GetRouteLane());
    }
    // No leg, rider, route lane or stop names a metajunction or metatrack that is gone.
    void ExpectNothingGoneIsHeld(const char* when) const
    {
        SCOPED_TRACE(when);
        std::set<const void*> junctions, tracks;
        CollectLive(junctions, tracks);
        std::vector<const stPath*> paths(Legs().begin(), Legs().end());
        for (const auto& rider : m_vRiders)
            paths.push_back(rider.get());
        for (size_t p = 0; p < paths.size(); ++p)
        {
            SCOPED_TRACE("path " + std::to_string(p));
            const stPath& path = *paths[p];
            auto live = [](const std::set<const void*>& set, const void* p) { return !p || set.count(p) == 1; };
            EXPECT_TRUE(live(junctions, path.GetSource()));
            EXPECT_TRUE(live(junctions, path.GetDestination()));
            for (const stPathNode2& node : path.GetNodeList())
            {
                EXPECT_TRUE(live(junctions, node.m_pJunction));
                EXPECT_TRUE(live(tracks, node.m_pMetaTrack));
            }
            if (const stRouteLane* lane = path.GetRouteLane())
            {
                for (u32 end = 0; end < 2; ++end)
                {
                    EXPECT_TRUE(live(junctions, lane->GetEnd(end))) << "lane end " << end;
                }
            }
        }
        for (const stRouteStop* stop : m_pRoutes->GetStops())
            for (const smtMetaJunction* junction : stop->GetMetaJunctions())
                EXPECT_EQ(1u, junctions.count(junction)) << "a stop's halting point";
    }
    // The road piece a stop building's door is plugged to.
    static stCoTransportLine* RoadOf(stConnectorBuilding& stop)
    {
        stConnectorBase* road = stop.GetPlug(0)->GetConnectedConnector();
        return road ? dynamic_cast<stCoTransportLine*>(road->GetOwner()) : nullptr;
    }
    // A road piece the leg drives over that no stop building is plugged to.
    stCoTransportLine* RoadUnder(const stPath& leg) const
    {
        for (stCoTransportLine* road : m_pManager->GetLines())
        {
            bool stopRoad = false;
            for (stConnectorBuilding* stop : m_apStop)
                stopRoad = stopRoad || RoadOf(*stop) == road;
            if (stopRoad)
                continue;
            for (smtMetaTrack* track : road->GetLineConnector()->GetMetaTracks())
                if (leg.CountNodesOn(track) > 0)
                    return road;
        }
        return nullptr;
    }

    // A junction whose centre the leg runs through.
    stCoTransportJunction* CrossingUnder(const stPath& leg) const
    {
        for (stCoTransportJunction* junction : m_pManager->GetJunctions())
        {
            const smtMetaJunction* centre = junction->GetJunctionConnector()->GetCentralPlug()->GetMetaJunction();
            for (const stPathNode2& node : leg.GetNodeList())
                if (centre && node.m_pJunction == centre)
                    return junction;
        }
        return nullptr;
    }

    static constexpr s32 kRouteBuildingType = 62;
    static constexpr s32 kRouteType = 56;
    static constexpr s32 kPathType = 3;
    bool m_bOwnsPropertyManager = false;
    ceTypedPrototypeSectionPool<stPsTransportRoute> m_oRouteSections;
    ceEntityPrototype* m_pStopPrototype = nullptr;
    ceEntityPrototype* m_pLinePrototype = nullptr;
    std::unique_ptr<stTransportRouteManager> m_pRoutes;
    std::unique_ptr<stDemoBusGem> m_pGem;
    u32 m_uBus = 0;
    stConnectorBuilding* m_pHouse = nullptr;
    stConnectorBuilding* m_pOffice = nullptr;
    stConnectorBuilding* m_apStop[3] = {};
    stCoTransportRoute* m_pLine = nullptr;
    std::vector<std::unique_ptr<stPath>> m_vRiders;
};
} // namespace

TEST_F(PublicTransportDemoLine, StopsStandBesideTheGridRoads)
{
    for (u32 i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_TRUE(m_apStop[i]->IsConnected(-1));
        EXPECT_FALSE(HasAlert(*m_apStop[i], "BuildingUnplugged"));
        stConnectorBase* road = m_apStop[i]->GetPlug(0)->GetConnectedConnector();
        ASSERT_NE(nullptr, road);
        EXPECT_NE(nullptr, dynamic_cast<stCoTransportLine*>(road->GetOwner()));
        EXPECT_NE(nullptr, GateOf(*m_apStop[i]));
    }
}

TEST_F(PublicTransportDemoLine, AThreeStopLineRoutesTwoLegsOnRouteLanes)
{
    tfRecordingLog log;
    RunLine();
    for (u32 i = 0; i < 3; ++i)
        ASSERT_TRUE(m_pLine->GetStops()[i]->HasMetaJunction(GateOf(*m_apStop[i]))) << i;
    EXPECT_FALSE(m_pLine->IsDirty());
    ASSERT_EQ(2u, Legs().size());
    for (u32 i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(i);
        stRouteLane* lane = Legs()[i]->GetRouteLane();
        ASSERT_NE(nullptr, lane);
        EXPECT_EQ(GateOf(*m_apStop[i]), lane->GetEnd(0));
        EXPECT_EQ(GateOf(*m_apStop[i + 1]), lane->GetEnd(1));
        EXPECT_EQ(m_pLine, lane->GetRoute());
        // The leg drives over the grid's road pieces.
        u32 roads = 0;
        for (stCoTransportLine* road : m_pManager->GetLines())
            for (smtMetaTrack* track : road->GetLineConnector()->GetMetaTracks())
                roads += Legs()[i]->CountNodesOn(track) ? 1u : 0u;
        EXPECT_LT(0u, roads);
    }
    EXPECT_LT(0.0f, m_pLine->GetLength());
    EXPECT_EQ(0u, log.Count(oxLogType_ERROR));
}

TEST_F(PublicTransportDemoLine, ACitizenRidesTheLineAndIsCounted)
{
    tfRecordingLog log;
    RunLine();
    ASSERT_EQ(2u, Legs().size());
    stPath* commute = Commute();
    ASSERT_NE(nullptr, commute);
    // From A to C the walker rides both legs of the line.
    for (u32 i = 0; i < 2; ++i)
        EXPECT_EQ(1u, commute->CountNodesOn(Legs()[i]->GetRouteLane())) << i;
    const f32 capacity = (f32)m_pLine->GetCapacity();
    ASSERT_LT(0.0f, capacity);
    EXPECT_FLOAT_EQ(1.0f / capacity, m_pLine->GetRouteCongestion());
    ASSERT_NE(nullptr, Commute());
    EXPECT_FLOAT_EQ(2.0f / capacity, m_pLine->GetRouteCongestion());
    m_pGem->UpdatePassengerCounts();
    const u32 line = m_pLine->GetLineId();
    const struct
    {
        u32 m_uStop;
        u32 m_uBoarding;
        u32 m_uAlighting;
    } rows[] = {{0, 2, 0}, {1, 0, 0}, {2, 0, 2}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_uStop);
        const stRouteStopLine* entry = m_pLine->GetStops()[row.m_uStop]->GetRouteEntry(0);
        ASSERT_NE(nullptr, entry);
        EXPECT_EQ(row.m_uBoarding, entry->m_uBoarding);
        EXPECT_EQ(row.m_uAlighting, entry->m_uAlighting);
        strJunctionTrafficSideway* gate = GateOf(*m_apStop[row.m_uStop]);
        EXPECT_EQ(row.m_uBoarding, gate->GetStopValueA(line));
        EXPECT_EQ(row.m_uAlighting, gate->GetStopValueB(line));
    }
    // A line out of service carries nobody: the walker goes on foot.
    m_pLine->SetOutOfService(true);
    stPath* walk = Commute();
    ASSERT_NE(nullptr, walk);
    for (u32 i = 0; i < 2; ++i)
        EXPECT_EQ(0u, walk->CountNodesOn(Legs()[i]->GetRouteLane())) << i;
    EXPECT_EQ(0u, log.Count(oxLogType_ERROR));
}

TEST_F(PublicTransportDemoLine, SavedLoadedAndSavedAgainIsByteIdentical)
{
    tfRecordingLog log;
    RunLine();
    ASSERT_NE(nullptr, Commute());
    m_pGem->UpdatePassengerCounts();
    const std::vector<u8> first = SaveCity();
    ASSERT_FALSE(first.empty());
    ReleaseTransit();
    ASSERT_TRUE(LoadCity(first));
    ASSERT_EQ(1u, m_vpOtherEntities.size());
    m_pLine = RouteOf(m_vpOtherEntities[0]);
    ASSERT_NE(nullptr, m_pLine);
    ASSERT_EQ(5u, m_vpBuildings.size());
    m_pHouse = m_vpBuildings[0]->GetPlug();
    m_pOffice = m_vpBuildings[1]->GetPlug();
    for (u32 i = 0; i < 3; ++i)
        m_apStop[i] = m_vpBuildings[2 + i]->GetPlug();
    ASSERT_EQ(3u, m_pRoutes->GetStops().size());
    ASSERT_EQ(3u, m_pLine->GetStops().size());
    EXPECT_EQ(m_pGem.get(), m_pLine->GetOwnerManager());
    EXPECT_EQ(1u, m_pLine->GetStops()[0]->GetRouteEntry(0)->m_uBoarding);
    // The load kept both legs: the stops found their gates again before the
    // legs were checked, and each leg has its route lane back.
    ASSERT_EQ(2u, Legs().size());
    for (u32 i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(i);
        stRouteLane* lane = Legs()[i]->GetRouteLane();
        ASSERT_NE(nullptr, lane);
        EXPECT_EQ(GateOf(*m_apStop[i]), lane->GetEnd(0));
        EXPECT_EQ(GateOf(*m_apStop[i + 1]), lane->GetEnd(1));
    }
    EXPECT_FALSE(m_pLine->IsDirty());
    const std::vector<u8> second = SaveCity();
    EXPECT_EQ(first.size(), second.size());
    EXPECT_TRUE(first == second);
    // The loaded line carries the walker again.
    stPath* commute = Commute();
    ASSERT_NE(nullptr, commute);
    for (u32 i = 0; i < 2; ++i)
        EXPECT_EQ(1u, commute->CountNodesOn(Legs()[i]->GetRouteLane())) << i;
    EXPECT_EQ(0u, log.Count(oxLogType_ERROR));
}

// Pieces of the network the line drives over go while a citizen rides it: the legs, the riders,
// the route lanes and the stops let go of every metajunction and metatrack that went, and the
// next rebuild of the line's legs never reads what was freed. A road piece removed by the network
// update's commit or by its entity's destroy request: the line goes round the gap over the grid's
// other roads. A crossing whose entity goes by itself (as a building placed over it takes it): the
// line goes round it too. The piece a stop is plugged to: the stop reaches no road, and the line
// is out of service (dirty) until it can be routed again.
TEST_F(PublicTransportDemoLine, PiecesOfTheNetworkUnderTheLineRemovedLeaveNothingFreedHeldAndTheLineGoesRound)
{
    for (const bool request : {false, true})
    {
        SCOPED_TRACE(request ? "destroy request" : "network commit");
        if (request)
        {
            // A fresh city for the second way.
            TearDown();
            SetUp();
        }
        tfRecordingLog log;
        RunLine();
        ASSERT_EQ(2u, Legs().size());
        ASSERT_NE(nullptr, Commute());
        stCoTransportLine* road = RoadUnder(*Legs()[0]);
        ASSERT_NE(nullptr, road) << "the first leg should drive over a road no stop is plugged to";
        RemoveLinePiece(road, request);
        ExpectNothingGoneIsHeld("after the removal");
        m_pRoutes->UpdateRouteProcess();
        ExpectNothingGoneIsHeld("after the line's rebuild");
        EXPECT_FALSE(m_pLine->IsDirty()) << "the grid leaves a way round the gap";
        ASSERT_EQ(2u, Legs().size());
        for (const stPath* leg : Legs())
        {
            EXPECT_FALSE(leg->IsInvalid());
            EXPECT_NE(nullptr, leg->GetRouteLane());
        }

        // A crossing the line drives through goes by itself (its entity destroyed), as a building
        // placed over it takes it away.
        stCoTransportJunction* crossing = CrossingUnder(*Legs()[0]);
        ASSERT_NE(nullptr, crossing) << "the first leg should cross a junction";
        m_pManager->OnMessage(cmeMessage(stTransportManager::E_MESSAGE_DESTROY_ENTITY, crossing->GetEntity()));
        m_pEntities->ReleaseEntity(crossing->GetEntity());
        ExpectNothingGoneIsHeld("after the crossing went");
        m_pRoutes->UpdateRouteProcess();
        ExpectNothingGoneIsHeld("after the rebuild round the crossing");
        EXPECT_FALSE(m_pLine->IsDirty()) << "the grid leaves a way round the crossing";
        EXPECT_EQ(2u, Legs().size());

        stCoTransportLine* stopRoad = RoadOf(*m_apStop[1]);
        ASSERT_NE(nullptr, stopRoad);
        RemoveLinePiece(stopRoad, request);
        ExpectNothingGoneIsHeld("after the stop's road went");
        m_pRoutes->UpdateRouteProcess();
        ExpectNothingGoneIsHeld("after the second rebuild");
        // The stop reaches no road: its legs have no way, and the line is out of service, which the
        // log says once however often the line is rebuilt.
        EXPECT_TRUE(m_pLine->IsDirty());
        EXPECT_TRUE(m_pLine->IsInactive());
        m_pRoutes->UpdateRouteProcess();
        EXPECT_EQ(1u, log.CountIf([](const tfRecordingLog::Record& r) {
            return r.m_iType == oxLogType_WARNING && r.m_sText.find("has no way from its stop") != std::string::npos;
        }));
        EXPECT_EQ(0u, log.Count(oxLogType_ERROR_BUILD));
    }
}
