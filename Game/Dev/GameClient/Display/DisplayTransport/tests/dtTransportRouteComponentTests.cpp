// The route display components over the demo city: a bus route A, B, C over three stop buildings
// beside the grid's roads, a metro route S1 S2 S3 S3 S2 S1 over the same buildings, a road-side
// stop, the route buildings that show and activate their routes, and the frame the manager draws.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "../../../Sim/SimTransport/tests/stDemoCity.h"
#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfTestSupport.h"
#include "cglTimeDesc.h"
#include "dtCoTransportMetroRoute.h"
#include "dtCoTransportRoute.h"
#include "dtCoTransportRouteBuilding.h"
#include "dtTransportRouteManager.h"
#include "mpPropertyManager.h"
#include "sbEPrototypeSection.h"
#include "stCoPath.h"
#include "stCoTransportRoute.h"
#include "stCoTransportRouteBuilding.h"
#include "stGemRouteManager.h"
#include "stPath.h"
#include "stPsTransportRoute.h"
#include "stRouteStop.h"
#include "stTransportRouteManager.h"
#include "stTransportSection.h"

namespace
{
class RouteDisplayGem : public stGemRouteManager
{
public:
    RouteDisplayGem()
    {
        m_sName = "RouteDisplayGem";
        m_GemName = "GemBus";
    }
};

// A stop building: its door on the road, a bay where buses and walkers meet at a gate.
constexpr const char* kStopPattern =
    "  <TRACKPATTERN>RouteDisplayStop<TrackWidth>5</TrackWidth>\n"
    "    <Junction0><ClassType>TRAFFIC</ClassType><LocalPos>0,2.5,0.6</LocalPos><Docking>BOTTOM</Docking>"
    "<JunctionType>ADDRESS</JunctionType></Junction0>\n"
    "    <Junction1><ClassType>TRAFFICGATE</ClassType><LocalPos>3,2.5,0.6</LocalPos>"
    "<AllowedVehicle>Pedestrian</AllowedVehicle><AllowedVehicle>Bus</AllowedVehicle></Junction1>\n"
    "    <Track><Junctions>0 1</Junctions><Params>Pavement</Params><Orientation>BOTH</Orientation></Track>\n"
    "    <Track><Junctions>0 1</Junctions><Params>Road</Params><Orientation>BOTH</Orientation></Track>\n"
    "    <Track><Junctions>1 2</Junctions><Params>Pavement</Params><Orientation>BOTH</Orientation></Track>\n"
    "    <Plug><LocalPos>0,2.5,0</LocalPos><LocalDir>-1,0,0</LocalDir><Junctions>0</Junctions></Plug>\n"
    "  </TRACKPATTERN>\n";

std::string WriteTrackConfig()
{
    std::ifstream shipped("Data/Config/SimTracks.cfg", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(shipped)), std::istreambuf_iterator<char>());
    const size_t end = text.rfind("</SimTracks>");
    if (end == std::string::npos)
        return std::string();
    text.insert(end, kStopPattern);
    const std::string path = std::string(tfTestTempRoot()) + "/route_display_tracks.cfg";
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

class TransportRouteComponent : public stDemoCityKit
{
protected:
    static constexpr s32 kRouteBuildingType = 62;
    static constexpr s32 kRouteType = 56;
    static constexpr s32 kPathType = 3;

    void SetUp() override
    {
        stDemoCityKit::SetUp();
        m_bOwnsPropertyManager = !mpPropertyManager::s_GetInstance();
        if (m_bOwnsPropertyManager)
            mpPropertyManager::Create(false);
        const std::string config = WriteTrackConfig();
        ASSERT_FALSE(config.empty());
        m_pTracks->Exit();
        m_pTracks.reset();
        m_pTracks = std::make_unique<strTrackManager>();
        m_pTracks->SetConfigFile(config.c_str());
        m_pTracks->Init();
        cmIgniteContext context;
        m_pTracks->Ignite(context);
        ASSERT_NE(nullptr, m_pTracks->FindPattern("RouteDisplayStop"));
        m_uBus = m_pTracks->GetVehicleTypeId("Bus", true);

        m_pDisplay = std::make_unique<dtTransportRouteManager>();
        ceTestWorld::InitSections(m_oRouteSections, "TRANSPORTROUTE", "TransportRoute",
                                  sbEPrototypeSection_TRANSPORTROUTE);
        m_pEntities->AddPrototypeSectionPool(&m_oRouteSections);
        m_pWorld->AddPool<stCoTransportRouteBuilding>("STCOTRANSPORTROUTEBUILDING", kRouteBuildingType);
        m_pWorld->AddPool<stCoTransportRoute>("STCOTRANSPORTROUTE", kRouteType);
        m_pWorld->AddPool<stCoPath>("STCOPATH", kPathType);
        ceComponentPool* route = m_pWorld->AddPool<dtCoTransportRoute>(
            "DTCOTRANSPORTROUTE", dtCoTransportRoute::E_COMPONENT_TYPE, 0, nullptr, m_pDisplay.get());
        m_pWorld->AddPool<dtCoTransportRouteBuilding>(
            "DTCOTRANSPORTROUTEBUILDING", dtCoTransportRouteBuilding::E_COMPONENT_TYPE, 0, route, m_pDisplay.get());
        m_pWorld->AddPool<dtCoTransportMetroRoute>("DTCOTRANSPORTMETROROUTE", dtCoTransportMetroRoute::E_COMPONENT_TYPE,
                                                   0, route, m_pDisplay.get());
        ceEntityPattern* stop =
            m_pWorld->AddPattern("BUSSTOP", {"SBCOENTITYPOSITION", "SACOSIMALERT", "STCOTRANSPORTROUTEBUILDING",
                                             "DTCOTRANSPORTROUTEBUILDING"});
        ceEntityPattern* bus =
            m_pWorld->AddPattern("TRANSPORTROUTE", {"STCOTRANSPORTROUTE", "STCOPATH", "DTCOTRANSPORTROUTE"});
        ceEntityPattern* metro =
            m_pWorld->AddPattern("METROROUTE", {"STCOTRANSPORTROUTE", "STCOPATH", "DTCOTRANSPORTMETROROUTE"});
        for (ceEntityPattern* pattern : {stop, bus, metro})
            m_pEntities->AddEntityPattern(pattern);
        m_pStopPrototype = m_pWorld->AddPrototype(stop);
        m_pStopPrototype->AddSection(NewPositionSection());
        ceEntityPrototype* busPrototype = m_pWorld->AddPrototype(bus);
        ceEntityPrototype* metroPrototype = m_pWorld->AddPrototype(metro);
        for (ceEntityPrototype* prototype : {busPrototype, metroPrototype})
        {
            auto* section = new stPsTransportRoute();
            oxXML text;
            ASSERT_TRUE(text.Parse("<TransportRoute><Tags><TransportMode>Bus</TransportMode></Tags></TransportRoute>"));
            section->ReadChildren(text.GetFirstChild(), "test.class");
            prototype->AddSection(section);
        }

        m_pRoutes = std::make_unique<stTransportRouteManager>();
        m_pGem = std::make_unique<RouteDisplayGem>();
        m_pGem->SetVehicleTypeIds({m_uBus});
        m_pRoutes->AddGemRouteManager(m_pGem.get());
        m_pGem->Ignite(context);
        m_vpSceneManagers = {m_pRoutes.get(), m_pGem.get()};

        ASSERT_TRUE(PlaceGrid());
        m_pHouse = &PlaceBuilding(P3f(-15, 60, 0), P2f(-1, 0));
        const P3f stops[3] = {P3f(-15, 40, 0), P3f(110, -15, 0), P3f(215, 160, 0)};
        const P2f facing[3] = {P2f(-1, 0), P2f(0, -1), P2f(1, 0)};
        for (u32 i = 0; i < 3; ++i)
            m_apStop[i] = &PlaceBuildingOf(m_pStopPrototype, "RouteDisplayStop", stops[i], facing[i]);
        m_pBus = MakeRoute(busPrototype, 4, mgColor(200, 30, 30, 255));
        m_pMetro = MakeRoute(metroPrototype, 9, mgColor(30, 30, 200, 255));
        for (stConnectorBuilding* building : m_apStop)
            m_pBus->AddStop(m_pRoutes->GetOrCreateRoute(RouteBuildingOf(*building)));
        for (const u32 i : {0u, 1u, 2u, 2u, 1u, 0u})
            m_pMetro->AddStop(m_pRoutes->GetOrCreateRoute(RouteBuildingOf(*m_apStop[i])));
        m_pDisplay->SetBusSettings(Shown());
    }
    void TearDown() override
    {
        if (m_pBus)
            if (stCoPath* paths = m_pBus->GetPathComponent())
                paths->ClearPaths();
        if (m_pRoutes)
            for (stRouteStop* stop : m_pRoutes->GetStops())
                stop->DetachMetaJunctions();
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
        m_pDisplay.reset();
        m_oRouteSections.Exit();
        if (m_bOwnsPropertyManager)
            mpPropertyManager::Destroy();
    }
    stCoTransportRoute* MakeRoute(ceEntityPrototype* prototype, u32 lineId, const mgColor& color)
    {
        ceEntity* entity = m_pEntities->CreateEntity(prototype, true);
        m_pEntities->EnableEntity(entity);
        m_vpOtherEntities.push_back(entity);
        auto* route = static_cast<stCoTransportRoute*>(entity->GetComponent(kRouteType));
        m_pGem->RegisterRoute(route);
        route->SetLineId(lineId);
        route->SetLineColor(color);
        return route;
    }
    static dtTransportRouteCameraSettings Shown()
    {
        dtTransportRouteCameraSettings settings;
        settings.m_vBusStopIconSize = {16, 16};
        settings.m_vTerminusIconSize = {20, 20};
        settings.m_vConnectionIconSize = {12, 12};
        settings.m_vPlacementIconSize = {14, 14};
        settings.m_fBusLineWidth = 2.0f;
        return settings;
    }
    static stCoTransportRouteBuilding* RouteBuildingOf(stConnectorBuilding& building)
    {
        return static_cast<stCoTransportRouteBuilding*>(building.GetEntity()->GetComponent(kRouteBuildingType));
    }
    static dtCoTransportRoute* DisplayOf(const ceComponent* component)
    {
        return dynamic_cast<dtCoTransportRoute*>(
            component->GetEntity()->GetComponent(dtCoTransportRoute::E_COMPONENT_TYPE));
    }
    dtCoTransportRouteBuilding* StopDisplay(u32 i) const
    {
        return dynamic_cast<dtCoTransportRouteBuilding*>(
            m_apStop[i]->GetEntity()->GetComponent(dtCoTransportRouteBuilding::E_COMPONENT_TYPE));
    }
    const ceComponent* StationOf(u32 i) const { return m_apStop[i]->GetEntity()->GetComponent(kBasePositionType); }
    // The line's stops made, its legs routed, and it put in service.
    void RunLine()
    {
        m_pRoutes->UpdateStops();
        m_pBus->SetIntervalInPercent(100.0f);
        m_pBus->SetOutOfService(false);
        m_pGem->RebuildRoutePaths();
    }
    static dtTransportRouteDrawContext Context(u8 icon, u8 path)
    {
        dtTransportRouteDrawContext context;
        context.m_bShowBusStops = context.m_bShowTermini = context.m_bShowLines = true;
        context.m_uIconAlpha = icon;
        context.m_uPathAlpha = path;
        return context;
    }

    bool m_bOwnsPropertyManager = false;
    ceTypedPrototypeSectionPool<stPsTransportRoute> m_oRouteSections;
    ceEntityPrototype* m_pStopPrototype = nullptr;
    std::unique_ptr<dtTransportRouteManager> m_pDisplay;
    std::unique_ptr<stTransportRouteManager> m_pRoutes;
    std::unique_ptr<RouteDisplayGem> m_pGem;
    u32 m_uBus = 0;
    stConnectorBuilding* m_pHouse = nullptr;
    stConnectorBuilding* m_apStop[3] = {};
    stCoTransportRoute* m_pBus = nullptr;
    stCoTransportRoute* m_pMetro = nullptr;
};
} // namespace

TEST_F(TransportRouteComponent, EveryRouteComponentJoinsTheManager)
{
    // Two routes and three route buildings.
    EXPECT_EQ(5u, m_pDisplay->GetRoutes().size());
    EXPECT_NE(nullptr, dynamic_cast<dtCoTransportMetroRoute*>(DisplayOf(m_pMetro))) << "found as a route";
    EXPECT_EQ(nullptr, dynamic_cast<dtCoTransportMetroRoute*>(DisplayOf(m_pBus)));
}

TEST_F(TransportRouteComponent, AlphasFlagsAndTheMetroRouteDecideWhatIsCollected)
{
    RunLine();
    dtCoTransportRoute* bus = DisplayOf(m_pBus);
    dtCoTransportRoute* metro = DisplayOf(m_pMetro);
    const struct
    {
        const char* m_szCase;
        dtCoTransportRoute* m_pRoute;
        u8 m_uIcon;
        u8 m_uPath;
        bool m_bFlagged;
        size_t m_uStops;
        size_t m_uBusKeys;
        size_t m_uMetroLinks;
    } rows[] = {
        {"a bus route: three termini and pieces on the roads", bus, 230, 255, false, 3, 1, 0},
        {"icon alpha 0: no icons", bus, 0, 255, false, 0, 1, 0},
        {"path alpha 0: no pieces", bus, 230, 0, false, 3, 0, 0},
        {"the metro: termini and two links", metro, 230, 255, false, 3, 0, 2},
        // Last: nothing clears the flag.
        {"a flagged entity collects nothing, even when active", bus, 230, 255, true, 0, 0, 0},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_szCase);
        dtTransportRouteDrawList list;
        if (row.m_bFlagged)
            row.m_pRoute->GetEntity()->SetFlagged();
        dtTransportRouteDrawContext context = Context(row.m_uIcon, row.m_uPath);
        context.m_bIsActive = row.m_bFlagged;
        row.m_pRoute->Collect(list, context);
        EXPECT_EQ(row.m_uStops, list.GetStopIcons().size());
        if (row.m_uBusKeys)
        {
            EXPECT_LE(row.m_uBusKeys, list.GetBusPaths().size());
        }
        else
        {
            EXPECT_TRUE(list.GetBusPaths().empty());
        }
        EXPECT_EQ(row.m_uMetroLinks, list.GetMetroLinks().size());
        EXPECT_TRUE(list.GetServedBuildings().empty());
        for (const auto& [key, entries] : list.GetStopIcons())
            for (const dtTransportRouteStopEntry& entry : entries)
            {
                EXPECT_EQ(dtETransportRouteIconType_TERMINUS, entry.m_eType) << "stops on buildings";
                EXPECT_EQ((s32)(row.m_pRoute == metro ? 9 : 4), entry.m_iNumber);
                EXPECT_EQ(row.m_uIcon, entry.m_Color.a);
            }
    }
}

TEST_F(TransportRouteComponent, TheMetroOutAndBackYieldsEachLinkOnce)
{
    dtTransportRouteDrawList list;
    DisplayOf(m_pMetro)->Collect(list, Context(0, 255));
    const dtTransportRouteDrawList::MetroLinks& links = list.GetMetroLinks();
    ASSERT_EQ(2u, links.size());
    const dtTransportRouteStationPair first(StationOf(0), StationOf(1));
    const dtTransportRouteStationPair second(StationOf(1), StationOf(2));
    ASSERT_EQ(1u, links.count(first));
    ASSERT_EQ(1u, links.count(second));
    ASSERT_EQ(1u, links.at(first).size()) << "the way back is not collected";
    const dtTransportRoutePiece& piece = links.at(first)[0];
    // From S1 to S2: 1 then 0 when S1 is the pair's first station.
    EXPECT_EQ(first.GetFirst() == StationOf(0) ? 1.0f : 0.0f, piece.m_fFrom);
    EXPECT_EQ(9, piece.m_iOrder);
    EXPECT_EQ(m_pMetro, piece.m_pRoute);
}

TEST_F(TransportRouteComponent, RoadSideStopsAreBusStopsTheMetroNeverCollectsThem)
{
    stCoTransportLine* line = m_pManager->GetLines()[0];
    stTransportSection* section = line->GetSection(0, true);
    ASSERT_NE(nullptr, section);
    const sltLayoutMarkerPtr marker = section->AddMarker(nullptr, nullptr, line);
    stRouteStop* roadStop = m_pRoutes->GetOrCreateStopAt(marker);
    ASSERT_NE(nullptr, roadStop);
    m_pBus->AddStop(roadStop);
    m_pMetro->AddStop(roadStop);
    for (dtCoTransportRoute* route : {DisplayOf(m_pBus), DisplayOf(m_pMetro)})
    {
        const bool isMetro = route == DisplayOf(m_pMetro);
        SCOPED_TRACE(isMetro ? "metro" : "bus");
        dtTransportRouteDrawList list;
        dtTransportRouteDrawContext context = Context(230, 0);
        context.m_bIconDisplayBySide = true;
        route->Collect(list, context);
        u32 busStops = 0;
        u32 termini = 0;
        for (const auto& [key, entries] : list.GetStopIcons())
            for (const dtTransportRouteStopEntry& entry : entries)
            {
                if (entry.m_eType == dtETransportRouteIconType_BUSSTOP)
                {
                    ++busStops;
                    EXPECT_EQ(line, key.m_pAnchor);
                    EXPECT_EQ(0, key.m_iIndex);
                    EXPECT_EQ(marker.get(), key.m_pSide) << "icons by side keep the side";
                }
                else
                    ++termini;
            }
        EXPECT_EQ(isMetro ? 0u : 1u, busStops);
        EXPECT_EQ(isMetro ? 6u : 3u, termini) << "the metro's stop list runs out and back";
    }
}

TEST_F(TransportRouteComponent, RouteBuildingsShowAndActivateTheirRoutesAndRebuildTheirLists)
{
    dtCoTransportRouteBuilding* middle = StopDisplay(1);
    ASSERT_NE(nullptr, middle);
    dtCoTransportRoute* bus = DisplayOf(m_pBus);
    dtCoTransportRoute* metro = DisplayOf(m_pMetro);
    ASSERT_EQ(2u, middle->GetRoutes().size());
    const u32 stamp = middle->GetStamp();
    EXPECT_EQ(m_pDisplay->GetRouteListStamp(), stamp);
    middle->SetVisible(true);
    EXPECT_TRUE(bus->IsVisible());
    EXPECT_TRUE(metro->IsVisible());
    m_pDisplay->SetActiveRoute(middle, 0, 0.6f);
    EXPECT_TRUE(m_pDisplay->IsActive(bus));
    EXPECT_TRUE(m_pDisplay->IsActive(metro));
    EXPECT_FALSE(m_pDisplay->IsActive(StopDisplay(0)));

    // A route component leaving the manager makes every building rebuild its list on next use.
    m_pDisplay->OnComponentRemoved(metro->GetEntity(), metro);
    EXPECT_NE(stamp, m_pDisplay->GetRouteListStamp());
    middle->GetRoutes();
    EXPECT_EQ(m_pDisplay->GetRouteListStamp(), middle->GetStamp());
    m_pDisplay->OnComponentAdded(metro->GetEntity(), metro);
    EXPECT_NE(middle->GetStamp(), m_pDisplay->GetRouteListStamp());
    EXPECT_EQ(2u, middle->GetRoutes().size());
    m_pDisplay->HideAllRoutes();
    EXPECT_FALSE(bus->IsVisible());
    EXPECT_EQ(nullptr, m_pDisplay->GetActiveRoute());
}

TEST_F(TransportRouteComponent, TheActiveRouteHighlightsItsServedBuildingsAndTheFrameDrawsItsRoute)
{
    RunLine();
    dtCoTransportRoute* bus = DisplayOf(m_pBus);
    bus->SetVisible(true);
    m_pDisplay->SetActiveRoute(bus, 0, 0.6f);
    cglTimeDesc time;
    time.m_fDeltaTime = 0.1f;
    m_pDisplay->Update(time);
    const dtTransportRouteDrawList::ServedBuildings& served = m_pDisplay->GetDrawList().GetServedBuildings();
    EXPECT_FALSE(served.empty()) << "the buildings along the legs' roads";
    bool houseServed = false;
    for (const auto& [building, entry] : served)
        houseServed = houseServed || building->GetEntity() == m_pHouse->GetEntity();
    EXPECT_TRUE(houseServed);
    EXPECT_EQ(served.size(), m_pDisplay->GetHighlightedBuildings().size());
    EXPECT_TRUE(m_pDisplay->GetDrawList().GetStopIcons().empty()) << "the update pass collects no icons";

    // The building's entity goes: its keys are dropped.
    m_pDisplay->ForgetEntity(m_pHouse->GetEntity());
    for (const auto& [building, entry] : m_pDisplay->GetDrawList().GetServedBuildings())
        EXPECT_NE(m_pHouse->GetEntity(), building->GetEntity());

    m_pDisplay->Render(nullptr);
    EXPECT_EQ(3u, m_pDisplay->GetFrameIcons().size()) << "one icon per stop building";
    EXPECT_FALSE(m_pDisplay->GetFrameQuads().empty());
    for (const dtTransportRouteQuad& quad : m_pDisplay->GetFrameQuads())
    {
        EXPECT_EQ(255, quad.m_StartColor.a) << "the active route's path alpha";
        EXPECT_EQ(200, quad.m_StartColor.r);
    }
}
