/*
 * Extends the demo city step by step, and the order of the calls matters. After OpenCity,
 * OpenRouteCity swaps the track manager for one that knows the stop pattern, adds pools, patterns
 * and prototypes, then places buildings and fills two routes with stops. The routes are not yet
 * running at that point: a test calls RunLine to route one and put it in service. Teardown is
 * split round CloseCity: LeaveRouteCity first unhooks paths, junctions and managers, and
 * DropRouteCity afterwards destroys what the city was still pointing at.
 */
#pragma once
// The demo city with bus routes on it: the grid's roads carry the shipped lanes, three stop
// buildings stand beside them with their doors on the bus lanes, a bus route A, B, C and a metro
// route S1 S2 S3 S3 S2 S1 run over them; the route display components of the routes and stops are
// made in pools bound to the route display manager the test names.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "TestSupport/stDemoCity.h"
#include "TestSupport/tfTestSupport.h"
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
#include "stPsTransportRoute.h"
#include "stRouteStop.h"
#include "stTransportRouteManager.h"

// Adds nothing to its base but two names. Its vehicle type is handed in by OpenRouteCity, because
// the id for Bus is known only once the replacement track manager has loaded its patterns.
class dtRouteDisplayGem : public stGemRouteManager
{
public:
    dtRouteDisplayGem()
    {
        m_sName = "RouteDisplayGem";
        m_GemName = "GemBus";
    }
};

class dtRouteDisplayCity : public stDemoCity
{
public:
    // These numbers serve twice: OpenRouteCity registers the pools under them, and MakeRoute and
    // RouteBuildingOf look components up by them before an unchecked static_cast. Pool and lookup
    // must keep using the same constant.
    static constexpr s32 kRouteBuildingType = 62;
    static constexpr s32 kRouteType = 56;
    static constexpr s32 kPathType = 3;

    // A stop building: its door on the road, a bay where buses and walkers meet at a gate.
    static constexpr const char* kStopPattern =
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

    // Copies the shipped configuration into the test's temporary folder with the stop pattern
    // added, leaving the shipped file untouched. The path is relative, so the working directory
    // must hold Data. Returns the new path, or an empty string on failure.
    static std::string WriteTrackConfig()
    {
        std::ifstream shipped("Data/Config/SimTracks.cfg", std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(shipped)), std::istreambuf_iterator<char>());
        // The pattern has to go inside the root element, so it is inserted just before the last
        // closing tag. A file that could not be opened gives an empty text and ends in the same
        // early return.
        const size_t end = text.rfind("</SimTracks>");
        if (end == std::string::npos)
            return std::string();
        text.insert(end, kStopPattern);
        const std::string path = std::string(tfTestTempRoot()) + "/route_display_tracks.cfg";
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the track manager opens the path.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    // After OpenCity: the stop pattern, the route pools bound to the display, the grid, a house,
    // the three stops and the two routes.
    void OpenRouteCity(dtTransportRouteManager* display)
    {
        m_pRouteDisplay = display;
        // A property manager may already exist. It is created here only when there is none, and
        // the flag makes DropRouteCity destroy only one that was created here.
        m_bOwnsPropertyManager = !mpPropertyManager::s_GetInstance();
        if (m_bOwnsPropertyManager)
            mpPropertyManager::Create(false);
        const std::string config = WriteTrackConfig();
        // A failed ASSERT leaves this method but not the calling test, and the members set further
        // down stay null. That is why LeaveRouteCity tests its pointers before use.
        ASSERT_FALSE(config.empty());
        // The open city's track manager is replaced as a whole: the old one exits before it is
        // destroyed, and the new one is given its file before Init and Ignite.
        m_pTracks->Exit();
        m_pTracks.reset();
        m_pTracks = std::make_unique<strTrackManager>();
        m_pTracks->SetConfigFile(config.c_str());
        m_pTracks->Init();
        cmIgniteContext context;
        m_pTracks->Ignite(context);
        ASSERT_NE(nullptr, m_pTracks->FindPattern("RouteDisplayStop"));
        m_uBus = m_pTracks->GetVehicleTypeId("Bus", true);

        // The entity manager is given the address of this member, so the pool must outlive the
        // city's entities; DropRouteCity calls its Exit after CloseCity.
        ceTestWorld::InitSections(m_oRouteSections, "TRANSPORTROUTE", "TransportRoute",
                                  sbEPrototypeSection_TRANSPORTROUTE);
        m_pEntities->AddPrototypeSectionPool(&m_oRouteSections);
        m_pWorld->AddPool<stCoTransportRouteBuilding>("STCOTRANSPORTROUTEBUILDING", kRouteBuildingType);
        m_pWorld->AddPool<stCoTransportRoute>("STCOTRANSPORTROUTE", kRouteType);
        m_pWorld->AddPool<stCoPath>("STCOPATH", kPathType);
        // Kept in a variable because the next two AddPool calls take this pool as an argument, so
        // it has to be made first.
        ceComponentPool* route = m_pWorld->AddPool<dtCoTransportRoute>(
            "DTCOTRANSPORTROUTE", dtCoTransportRoute::E_COMPONENT_TYPE, 0, nullptr, display);
        m_pWorld->AddPool<dtCoTransportRouteBuilding>("DTCOTRANSPORTROUTEBUILDING",
                                                      dtCoTransportRouteBuilding::E_COMPONENT_TYPE, 0, route, display);
        m_pWorld->AddPool<dtCoTransportMetroRoute>("DTCOTRANSPORTMETROROUTE", dtCoTransportMetroRoute::E_COMPONENT_TYPE,
                                                   0, route, display);
        ceEntityPattern* stop =
            m_pWorld->AddPattern("BUSSTOP", {"SBCOENTITYPOSITION", "SACOSIMALERT", "STCOTRANSPORTROUTEBUILDING",
                                             "DTCOTRANSPORTROUTEBUILDING"});
        ceEntityPattern* bus =
            m_pWorld->AddPattern("TRANSPORTROUTE", {"STCOTRANSPORTROUTE", "STCOPATH", "DTCOTRANSPORTROUTE"});
        // Differs from the bus pattern only in its display component; the simulation side of both
        // routes is the same.
        ceEntityPattern* metro =
            m_pWorld->AddPattern("METROROUTE", {"STCOTRANSPORTROUTE", "STCOPATH", "DTCOTRANSPORTMETROROUTE"});
        for (ceEntityPattern* pattern : {stop, bus, metro})
            m_pEntities->AddEntityPattern(pattern);
        m_pStopPrototype = m_pWorld->AddPrototype(stop);
        m_pStopPrototype->AddSection(NewPositionSection());
        m_pBusPrototype = m_pWorld->AddPrototype(bus);
        ceEntityPrototype* metroPrototype = m_pWorld->AddPrototype(metro);
        // Each prototype gets a section object of its own. The metro's carries the Bus mode too,
        // and both routes are registered with the one gem manager, whose vehicle type is the bus.
        for (ceEntityPrototype* prototype : {m_pBusPrototype, metroPrototype})
        {
            auto* section = new stPsTransportRoute();
            oxXML text;
            ASSERT_TRUE(text.Parse("<TransportRoute><Tags><TransportMode>Bus</TransportMode></Tags></TransportRoute>"));
            section->ReadChildren(text.GetFirstChild(), "test.class");
            prototype->AddSection(section);
        }

        m_pRoutes = std::make_unique<stTransportRouteManager>();
        m_pGem = std::make_unique<dtRouteDisplayGem>();
        m_pGem->SetVehicleTypeIds({m_uBus});
        m_pRoutes->AddGemRouteManager(m_pGem.get());
        m_pGem->Ignite(context);
        // Plain pointers to objects held by the unique_ptr members, so LeaveRouteCity clears the
        // list before DropRouteCity frees them.
        m_vpSceneManagers = {m_pRoutes.get(), m_pGem.get()};

        ASSERT_TRUE(PlaceGrid());
        m_pHouse = &PlaceBuilding(P3f(-15, 60, 0), P2f(-1, 0));
        for (u32 i = 0; i < 3; ++i)
            m_apStop[i] = &PlaceBuildingOf(m_pStopPrototype, "RouteDisplayStop", s_StopAt(i), s_StopFacing(i));
        m_pBus = MakeRoute(m_pBusPrototype, 4, mgColor(200, 30, 30, 255));
        m_pMetro = MakeRoute(metroPrototype, 9, mgColor(30, 30, 200, 255));
        for (stConnectorBuilding* building : m_apStop)
            m_pBus->AddStop(m_pRoutes->GetOrCreateRoute(RouteBuildingOf(*building)));
        // Six AddStop calls over three buildings: index 2 comes twice running, so the way back
        // starts at the stop where the way out ended.
        for (const u32 i : {0u, 1u, 2u, 2u, 1u, 0u})
            m_pMetro->AddStop(m_pRoutes->GetOrCreateRoute(RouteBuildingOf(*m_apStop[i])));
        display->SetBusSettings(Shown());
    }
    // Before CloseCity: the routes' paths and the stops' junctions let go.
    void LeaveRouteCity()
    {
        for (stCoTransportRoute* route : m_vpExtraRoutes)
            if (stCoPath* paths = route->GetPathComponent())
                paths->ClearPaths();
        if (m_pBus)
            if (stCoPath* paths = m_pBus->GetPathComponent())
                paths->ClearPaths();
        // The stops are reached through the route manager, so this has to come before its Reset
        // below.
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
    }
    // After CloseCity.
    void DropRouteCity()
    {
        // The gem manager goes before the route manager it was added to; the member order gives
        // the same sequence if the fixture is simply destroyed.
        m_pGem.reset();
        m_pRoutes.reset();
        m_oRouteSections.Exit();
        if (m_bOwnsPropertyManager)
            mpPropertyManager::Destroy();
        // Cleared so that a second call does not destroy a property manager this fixture no longer
        // owns.
        m_bOwnsPropertyManager = false;
        m_pRouteDisplay = nullptr;
    }

    // Position and facing are paired by index: stop 1 stands at (110, -15, 0) and faces (0, -1).
    // The index is not checked and must be 0 to 2.
    static P3f s_StopAt(u32 i)
    {
        const P3f stops[3] = {P3f(-15, 40, 0), P3f(110, -15, 0), P3f(215, 160, 0)};
        return stops[i];
    }
    static P2f s_StopFacing(u32 i)
    {
        const P2f facing[3] = {P2f(-1, 0), P2f(0, -1), P2f(1, 0)};
        return facing[i];
    }
    // Makes an enabled route entity without stops and registers it with the gem manager, which
    // must exist by then. The prototype's pattern must include STCOTRANSPORTROUTE. A test that
    // adds its own route should also put it in m_vpExtraRoutes, which this method does not do, so
    // that LeaveRouteCity clears its paths.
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
    // The four icon sizes all differ (16, 20, 12 and 14), so a size found in the display tells
    // which kind of icon it belongs to.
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
    // Gives null when the entity has no such component or it is of another class, so a test can
    // check the result; the component passed in must not be null.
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
    void RunLine() { RunLine(m_pBus); }
    // The stops are updated first and the paths rebuilt last, when the route already has its
    // interval and is in service. The rebuild names no route: it is asked of the gem manager as a
    // whole.
    void RunLine(stCoTransportRoute* route)
    {
        m_pRoutes->UpdateStops();
        route->SetIntervalInPercent(100.0f);
        route->SetOutOfService(false);
        m_pGem->RebuildRoutePaths();
    }

    bool m_bOwnsPropertyManager = false;
    dtTransportRouteManager* m_pRouteDisplay = nullptr;
    ceTypedPrototypeSectionPool<stPsTransportRoute> m_oRouteSections;
    ceEntityPrototype* m_pStopPrototype = nullptr;
    ceEntityPrototype* m_pBusPrototype = nullptr;
    std::unique_ptr<stTransportRouteManager> m_pRoutes;
    std::unique_ptr<dtRouteDisplayGem> m_pGem;
    u32 m_uBus = 0;
    stConnectorBuilding* m_pHouse = nullptr;
    // Filled by OpenRouteCity; StopDisplay and StationOf dereference the entries without a check,
    // so call them only after it has succeeded.
    stConnectorBuilding* m_apStop[3] = {};
    stCoTransportRoute* m_pBus = nullptr;
    stCoTransportRoute* m_pMetro = nullptr;
    // Routes a test adds over the same stops.
    std::vector<stCoTransportRoute*> m_vpExtraRoutes;
};
