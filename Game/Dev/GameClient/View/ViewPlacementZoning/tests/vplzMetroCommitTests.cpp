// Metro lines committed into a small road network with the program's tools. A line record's
// route committed as a zone commits it: the connection roads joined into one road, the stations'
// portals on that road, the route's commit, then the network update that places the road; the
// route's stops are its stations' portal stops in the portal list's order, and a portal whose
// station went is dropped. And a whole metro zone of three points: laid, checked and finished,
// its one route runs through its three stations, which stand in the city with the road its stops
// stand on. Every surface goes back to the zoning factory after each row.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <vector>

#include "../../ViewPlacement/tests/vplRoadPlacementFixture.h"
#include "TestSupport/tfRecordingLog.h"
#include "cbContainerBank.h"
#include "stCoPath.h"
#include "stCoTransportRoute.h"
#include "stCoTransportRoutePortal.h"
#include "stPsTransportRoute.h"
#include "sbCoEntityPosition.h"
#include "sbPsEntityPosition.h"
#include "ssfCoSurfacePosition.h"
#include "stRouteStop.h"
#include "stTransportManager.h"
#include "stTransportRouteManager.h"
#include "vplPlacementRoute.h"
#include "vplzCoMultiMetro.h"
#include "vplzMetroRecords.h"
#include "vplzMultiMetro.h"
#include "vplzPlacementRoute.h"
#include "vplzPlacementSurface.h"
#include "vplzZoningFactory.h"
#include "vplzZoneTool.h"
#include "vplzZoningManager.h"

namespace
{
class MultiMetroCommit : public vplRoadPlacementTest
{
protected:
    ceComponentPool* LinePoolParent() override
    {
        m_pBasePool = vplRoadPlacementTest::LinePoolParent();
        return m_pBasePool;
    }
    void SetUp() override
    {
        vplRoadPlacementTest::SetUp();
        if (!cbContainerBank::s_GetInstance())
            m_bOwnBank = cbContainerBank::Create();
        m_pZoning = std::make_unique<vplzZoningManager>();
        ASSERT_TRUE(m_pZoning->Init());
        ASSERT_TRUE(m_pZoning->Ignite(cmIgniteContext()));
        // The route manager hears of the network update's end, as in the game.
        m_pRoutes = std::make_unique<stTransportRouteManager>();
        ASSERT_TRUE(m_pRoutes->Register());
        m_pWorld->AddPool<stCoTransportRoutePortal>(
            "STCOTRANSPORTROUTEPORTAL", stCoTransportRoutePortal::E_COMPONENT_TYPE, 0, nullptr, m_pRoutes.get());
        m_pWorld->AddPool<stCoTransportRoute>("STCOTRANSPORTROUTE", stCoTransportRoute::E_COMPONENT_TYPE, 0, nullptr,
                                              m_pRoutes.get());
        m_pWorld->AddPool<stCoPath>("STCOPATH", stCoPath::E_COMPONENT_TYPE);
        ceEntityPattern* station = m_pWorld->AddPattern("METROSTATION", {"STCOTRANSPORTROUTEPORTAL"});
        ceEntityPattern* route = m_pWorld->AddPattern("METROROUTE", {"STCOTRANSPORTROUTE", "STCOPATH"});
        m_pEntities->AddEntityPattern(station);
        m_pEntities->AddEntityPattern(route);
        m_pStation = m_pWorld->AddPrototype(station);
        m_pRoute = m_pWorld->AddPrototype(route);
        ceTestWorld::InitSections(m_oRouteSections, "TRANSPORTROUTE", "TransportRoute",
                                  sbEPrototypeSection_TRANSPORTROUTE);
        m_pEntities->AddPrototypeSectionPool(&m_oRouteSections);
        // The line's two directions: entries run one way, exits the other.
        m_pTags->DeclareTag("MetroNormal");
        m_pTags->DeclareTag("MetroRevert");
        oxXML document;
        ASSERT_TRUE(document.Parse("<TransportRoute><Tags><RouteNormal>MetroNormal</RouteNormal>"
                                   "<RouteRevert>MetroRevert</RouteRevert></Tags></TransportRoute>"));
        auto* tags = new stPsTransportRoute();
        tags->ReadChildren(document.GetFirstChild(), "metro.class");
        m_pRoute->AddSection(tags);
        ASSERT_NE(nullptr, tags->GetTag(stETransportRouteTag_RouteRevert));
        // A metro zone of the test folder: its stations (with their shapes on the grid), its
        // road and its route.
        ceTestWorld::InitSections(m_oPositionSections, "ENTITYPOSITION", "EntityPosition",
                                  sbPsEntityPosition::E_SECTION_TYPE);
        m_pEntities->AddPrototypeSectionPool(&m_oPositionSections);
        m_pWorld->AddPool<sbCoEntityPosition>("SBCOENTITYPOSITION", sbCoEntityPosition::E_COMPONENT_TYPE, 0,
                                              m_pBasePool, m_pGrid.get());
        m_pEntities->AddEntityPattern(
            m_pWorld->AddPattern("MCSTATION", {"SBCOENTITYPOSITION", "STCOTRANSPORTROUTEPORTAL"}));
        ceComponentPool* surfaces =
            m_pWorld->AddPool<ssfCoSurfacePosition>("SSFCOSURFACEPOSITION", ssfCoSurfacePosition::E_COMPONENT_TYPE);
        ceComponentPool* zones = m_pWorld->AddPool<vplzCoZone>("VPLZCOZONE", vplzCoZone::E_COMPONENT_TYPE, 0, surfaces);
        m_pWorld->AddPool<vplzCoMultiMetro>("VPLZCOMULTIMETRO", vplzCoMultiMetro::E_KIND_TYPE, 0, zones);
        m_pEntities->AddEntityPattern(m_pWorld->AddPattern("MCZONE", {"VPLZCOMULTIMETRO"}));
        m_pEntities->SetDataRoot(tfGoldenPath("ViewPlacementZoning", "").c_str());
        m_pRouteTool = dynamic_cast<vplPlacementRoute*>(m_pPlacements->GetPlacement(vplEPlacementType_ROUTE));
        ASSERT_NE(nullptr, m_pRouteTool);
    }
    void TearDown() override
    {
        EXPECT_EQ(0u, m_pZoning->GetZoningFactory()->GetLiveCount());
        if (cbContainerBank* bank = cbContainerBank::s_GetInstance())
            for (u32 i = 0; i < bank->GetContainerCount(); ++i)
            {
                EXPECT_FALSE(bank->GetContainer((s32)i)->IsInUse()) << "container " << i << " not given back";
            }
        // The stations and routes leave while their manager is there.
        for (ceEntity* entity : m_vMade)
            if (m_pEntities->HasEntity(entity))
                m_pEntities->ReleaseEntity(entity);
        m_pZoning->PurgeEntityPools();
        m_pZoning->Stop();
        m_pZoning->Exit();
        m_pZoning.reset();
        m_pRoutes->Unregister();
        vplRoadPlacementTest::TearDown();
        m_pRoutes.reset();
        m_oRouteSections.Exit();
        m_oPositionSections.Exit();
        if (m_bOwnBank)
            cbContainerBank::Destroy();
    }

    ceEntity* Made(ceEntity* entity)
    {
        m_vMade.push_back(entity);
        return entity;
    }
    static stCoTransportRoutePortal* PortalOf(ceEntity* entity)
    {
        return static_cast<stCoTransportRoutePortal*>(entity->GetComponent(stCoTransportRoutePortal::E_COMPONENT_TYPE));
    }

    std::unique_ptr<vplzZoningManager> m_pZoning;
    std::unique_ptr<stTransportRouteManager> m_pRoutes;
    ceTypedPrototypeSectionPool<stPsTransportRoute> m_oRouteSections;
    ceTypedPrototypeSectionPool<sbPsEntityPosition> m_oPositionSections;
    ceComponentPool* m_pBasePool = nullptr;
    ceEntityPrototype* m_pStation = nullptr;
    ceEntityPrototype* m_pRoute = nullptr;
    vplPlacementRoute* m_pRouteTool = nullptr;
    std::vector<ceEntity*> m_vMade;
    bool m_bOwnBank = false;
};

// Three stations over two connection roads; each row lets some stations go before the commit.
TEST_F(MultiMetroCommit, TheRouteRunsThroughItsStationsPortals)
{
    const struct
    {
        const char* name;
        std::vector<size_t> vanished;
        // A portal of station 1 on no road (as a one-station line has) ends the list.
        bool roadless;
        bool committed;
        // The station of each of the route's stops, in travel order.
        std::vector<size_t> stops;
    } rows[] = {
        {"three stations: entries in order, then exits back", {}, false, true, {0, 1, 2, 2, 1, 0}},
        {"a vanished station's portals are dropped", {1}, false, true, {0, 2, 2, 0}},
        {"a portal on no road is dropped", {}, true, true, {0, 1, 2, 2, 1, 0}},
        {"no station left: nothing is committed", {0, 1, 2}, false, false, {}},
    };
    f32 y = 0.f;
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        y += 200.f;
        tfRecordingLog log;
        // The connection roads between the stations at x 0, 120 and 280.
        ceEntity* first = Draw(P3f(0.f, y, 0.f), P3f(120.f, y, 0.f));
        ceEntity* second = Draw(P3f(120.f, y, 0.f), P3f(280.f, y, 0.f));
        const s32 lastOfFirst = (s32)LineOf(first)->GetSectionCount(true) - 1;
        const s32 lastOfSecond = (s32)LineOf(second)->GetSectionCount(true) - 1;
        ASSERT_EQ(2, lastOfFirst);
        ASSERT_EQ(3, lastOfSecond);
        std::vector<ceEntity*> stations;
        // The stations stand in the city (the zone commits its buildings before its route).
        for (int i = 0; i < 3; ++i)
        {
            stations.push_back(Made(m_pEntities->CreateEntity(m_pStation, true)));
            m_pEntities->EnableEntity(stations.back());
        }
        ceEntity* route = Made(m_pEntities->CreateEntity(m_pRoute, true));
        ASSERT_NE(nullptr, route);
        ASSERT_FALSE(route->IsEnabled());

        auto record = std::make_shared<vplzMetroRouteData>();
        record->m_pRouteEntity = route;
        vplzMetroLine line;
        line.SetRecord(record);
        // Each station's entry then exit, on the roads the stations give them.
        const struct
        {
            size_t station;
            ceEntity* road;
            s32 section;
            bool exit;
        } registered[] = {
            {0, first, 1, false},
            {0, first, 0, true},
            {1, second, 0, false},
            {1, first, lastOfFirst, true},
            {2, second, lastOfSecond, false},
            {2, second, lastOfSecond - 1, true},
        };
        for (const auto& portal : registered)
        {
            vplzMetroPortal made;
            made.m_pPortal = PortalOf(stations[portal.station]);
            made.m_pStation = stations[portal.station];
            made.m_pRoad = portal.road;
            made.m_iSection = portal.section;
            made.m_bExit = portal.exit;
            line.AddPortal(made);
        }
        if (row.roadless)
        {
            vplzMetroPortal made;
            made.m_pPortal = PortalOf(stations[1]);
            made.m_pStation = stations[1];
            made.m_iSection = -1;
            line.AddPortal(made);
        }
        oxVector<vplzPlacementRoad*> parts;
        for (ceEntity* entity : {first, second})
        {
            auto* part = static_cast<vplzPlacementRoad*>(vplzCreatePlacementSurface(ssfESurfaceType_PLACEMENTROAD));
            ASSERT_NE(nullptr, part);
            part->GetState().PrepareFromEntity(entity);
            parts.push_back(part);
        }
        auto* joined = static_cast<vplzPlacementRoad*>(vplzCreatePlacementSurface(ssfESurfaceType_PLACEMENTROAD));
        ASSERT_NE(nullptr, joined);
        joined->SetPrototype(m_pRoad);
        m_pManager->ClearChanges(true);
        ASSERT_TRUE(line.JoinOnRoad(joined, parts));
        line.Finish();
        ASSERT_EQ(std::size(registered) + (row.roadless ? 1u : 0u), record->m_vPortals.size());

        for (size_t gone : row.vanished)
            m_pEntities->ReleaseEntity(stations[gone]);
        // The route committed as the zone's commit does it, then the placement's network update.
        vplPlacementState state;
        ASSERT_TRUE(state.PrepareFromEntity(route));
        state.m_spToolData = record;
        state.SetValid(true);
        EXPECT_EQ(row.committed, m_pRouteTool->Commit(&state));
        EXPECT_TRUE(m_pManager->UpdateNetwork(false));
        m_pManager->ClearChanges(false);

        auto* component = static_cast<stCoTransportRoute*>(route->GetComponent(stCoTransportRoute::E_COMPONENT_TYPE));
        ASSERT_NE(nullptr, component);
        EXPECT_EQ(row.committed, route->IsEnabled()) << "the route is the city's";
        EXPECT_EQ(row.committed ? nullptr : route, state.GetEntity());
        EXPECT_EQ(!row.vanished.empty() || row.roadless, log.Contains(oxLogType_WARNING, "route portals dropped"));
        EXPECT_EQ(!row.committed, log.Contains(oxLogType_ERROR, "Route not committed"));
        ASSERT_EQ(row.stops.size(), component->GetStops().size());
        for (size_t i = 0; i < row.stops.size(); ++i)
        {
            SCOPED_TRACE(i);
            const stRouteStop* stop = component->GetStops()[i];
            ASSERT_NE(nullptr, stop);
            EXPECT_EQ(PortalOf(stations[row.stops[i]]), stop->GetPortal()) << "the station's portal lists the stop";
            ceComponent* owner = nullptr;
            EXPECT_LE(0, stop->GetTargetSection(owner)) << "the stop stands on a section of the city's road";
            auto* road = dynamic_cast<stCoTransportLine*>(owner);
            ASSERT_NE(nullptr, road);
            EXPECT_TRUE(road->IsEnabled());
            EXPECT_NEAR(y, road->GetPlug(0)->GetPosition().y, 1e-3f);
        }
        for (size_t s = 0; s < stations.size(); ++s)
            if (std::find(row.vanished.begin(), row.vanished.end(), s) == row.vanished.end())
            {
                EXPECT_EQ((u32)std::count(row.stops.begin(), row.stops.end(), s),
                          (u32)PortalOf(stations[s])->GetStops().size())
                    << "station " << s << ": an entry and an exit";
            }
        if (row.committed)
        {
            EXPECT_NE(nullptr, LineAt(P3f(0.f, y, 0.f), P3f(280.f, y, 0.f))) << "the joined road is the city's";
        }

        joined->Withdraw();
        joined->Destroy();
        vplzPlacementSurface* surface = joined;
        vplzReleasePlacementSurface(surface);
        for (vplzPlacementRoad* part : parts)
        {
            part->GetState().Reset();
            surface = part;
            vplzReleasePlacementSurface(surface);
        }
        if (!row.committed)
            state.Reset();
        EXPECT_EQ(0u, m_pZoning->GetZoningFactory()->GetLiveCount()) << "every surface went back";
    }
}

// A metro zone of three points committed as the zone commits: its check, its tool's Finish,
// then the placement's network update. One route runs through the three stations' portals,
// the stations stand in the city and the joined road is the city's line the stops stand on.
TEST_F(MultiMetroCommit, AThreeStationZoneCommitsOneRouteWithItsStations)
{
    tfRecordingLog log;
    ceEntity* entity = Made(m_pEntities->CreateEntity("mc_zone.class", true));
    ASSERT_NE(nullptr, entity);
    auto* zone = static_cast<vplzCoMultiMetro*>(entity->GetComponent(vplzCoMultiMetro::E_KIND_TYPE));
    ASSERT_NE(nullptr, zone);
    oxVector<std::shared_ptr<vplPlacementStatePlugin>> records;
    ASSERT_TRUE(zone->CollectPlacementStates(records));
    m_pManager->ClearChanges(true);
    // An earlier pass on another path: what it laid goes back at the next one.
    ASSERT_TRUE(zone->UpdateFromPath({P4f(0.f, 200.f, 0.f, 0.f), P4f(160.f, 200.f, 0.f, 0.f)}));
    ASSERT_TRUE(zone->UpdateFromPath({P4f(0.f, 0.f, 0.f, 0.f), P4f(120.f, 0.f, 0.f, 0.f), P4f(280.f, 0.f, 0.f, 0.f)}));
    vplzMultiMetro* tool = zone->GetTool();
    ASSERT_NE(nullptr, tool);
    ASSERT_EQ(3u, tool->GetStations().size());
    std::vector<ceEntity*> stations;
    for (const vplzMetroStation& station : tool->GetStations())
    {
        ASSERT_NE(nullptr, station.GetBuilding());
        stations.push_back(station.GetBuilding()->GetState().GetEntity());
        ASSERT_NE(nullptr, stations.back());
        ASSERT_NE(nullptr, PortalOf(stations.back()));
    }
    ASSERT_NE(nullptr, tool->GetLine().GetSurface());
    ceEntity* route = tool->GetLine().GetSurface()->GetState().GetEntity();
    ASSERT_NE(nullptr, route);
    ASSERT_EQ(6u, zone->GetMetroRecord()->m_vPortals.size());
    EXPECT_TRUE(zone->IsValid()) << "every preview valid";
    EXPECT_TRUE(zone->IsSurfaceValid()) << "the valid flag the surface tool reads";

    vplPlacementState placement;
    ASSERT_TRUE(placement.PrepareFromEntity(entity));
    placement.SetValid(true);
    EXPECT_TRUE(zone->Validate(placement));
    ASSERT_NE(nullptr, tool->GetJoinedRoad());
    ceEntity* joined = tool->GetJoinedRoad()->GetState().GetEntity();
    ASSERT_NE(nullptr, joined);
    EXPECT_TRUE(tool->Finish());
    // The commit's network update places the zone's one road, the joined one (the connection
    // previews and the earlier pass's road went back and left the placed lines), with its
    // route's stops.
    EXPECT_EQ((oxVector<ceEntity*>{joined}), m_pManager->GetChangeSet().m_vpPlacedLines);
    EXPECT_EQ(6u, m_pManager->GetChangeSet().m_vRouteRecords.size());
    EXPECT_TRUE(m_pManager->UpdateNetwork(false));
    m_pManager->ClearChanges(false);

    EXPECT_FALSE(log.Contains(oxLogType_ERROR, "Route not committed"));
    EXPECT_TRUE(route->IsEnabled()) << "the route is the city's";
    const stCoTransportRoute* line = vplPlacementRoute::s_GetRoute(route);
    ASSERT_NE(nullptr, line);
    const size_t order[] = {0, 1, 2, 2, 1, 0};
    ASSERT_EQ(std::size(order), line->GetStops().size());
    for (size_t i = 0; i < std::size(order); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(PortalOf(stations[order[i]]), line->GetStops()[i]->GetPortal());
        ASSERT_EQ(1u, line->GetStops()[i]->GetRouteCount()) << "one route calls there";
        EXPECT_EQ(line, line->GetStops()[i]->GetRouteEntry(0)->m_pRoute);
        ceComponent* owner = nullptr;
        EXPECT_LE(0, line->GetStops()[i]->GetTargetSection(owner));
        auto* road = dynamic_cast<stCoTransportLine*>(owner);
        ASSERT_NE(nullptr, road);
        EXPECT_TRUE(road->IsEnabled()) << "the stop stands on the city's road";
    }
    for (ceEntity* station : stations)
    {
        EXPECT_TRUE(station->IsEnabled()) << "the station stands in the city";
        EXPECT_EQ(2u, PortalOf(station)->GetStops().size()) << "its entry and its exit";
    }
    EXPECT_TRUE(tool->GetStations().empty() && tool->GetSurfaces().empty());
    EXPECT_EQ(0u, m_pZoning->GetZoningFactory()->GetLiveCount()) << "every surface went back";
}

// A zone given back leaves nothing for the network to place and every surface back.
TEST_F(MultiMetroCommit, AClearedZoneLeavesNoRoadToPlace)
{
    ceEntity* entity = Made(m_pEntities->CreateEntity("mc_zone.class", true));
    ASSERT_NE(nullptr, entity);
    auto* zone = static_cast<vplzCoMultiMetro*>(entity->GetComponent(vplzCoMultiMetro::E_KIND_TYPE));
    ASSERT_NE(nullptr, zone);
    oxVector<std::shared_ptr<vplPlacementStatePlugin>> records;
    ASSERT_TRUE(zone->CollectPlacementStates(records));
    m_pManager->ClearChanges(true);
    ASSERT_TRUE(zone->UpdateFromPath({P4f(0.f, 0.f, 0.f, 0.f), P4f(120.f, 0.f, 0.f, 0.f), P4f(280.f, 0.f, 0.f, 0.f)}));
    // The connections are built unchecked and stay off the list: only the joined road is placed.
    ASSERT_EQ(1u, m_pManager->GetChangeSet().m_vpPlacedLines.size());
    ASSERT_NE(nullptr, zone->GetTool()->GetJoinedRoad());
    EXPECT_EQ(zone->GetTool()->GetJoinedRoad()->GetState().GetEntity(), m_pManager->GetChangeSet().m_vpPlacedLines[0]);
    EXPECT_TRUE(zone->GetTool()->Clear());
    EXPECT_TRUE(m_pManager->GetChangeSet().m_vpPlacedLines.empty());
    EXPECT_EQ(0u, m_pZoning->GetZoningFactory()->GetLiveCount());
}
} // namespace
