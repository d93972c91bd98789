// A bus line drawn by recorded clicks: CursorPlacement commands over the
// placement fixture's city, where the road tool has placed a street whose
// sections carry the shipped lanes and two bus stop buildings stand beside it
// with their doors on its bus lanes, open the route tool, click the first stop
// and commit on the second; the line's path runs over the street's lanes, it
// lists both stops in order, the cash goes down by its price, and the record
// replayed on a fresh boot gives the same line and path length. A bus zone laid
// over the same street commits its terminal and one line through it and both stops.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "../../../View/ViewPlacement/tests/vplPlacementTestShapes.h"
#include "agPlacementCityFixture.h"
#include "amaWireLinks.h"
#include "dbDisplayLinks.h"
#include "dbPlacementSnapshot.h"
#include "sgmPsCompany.h"
#include "smtMetaLane.h"
#include "smtMetaTrack.h"
#include "stCoPath.h"
#include "stCoTransportRoute.h"
#include "stCoTransportRouteBuilding.h"
#include "stConnectorBase.h"
#include "stConnectorLine.h"
#include "stPath.h"
#include "stPathfinder.h"
#include "stPsTransportRoute.h"
#include "stRouteStop.h"
#include "stTransportRouteManager.h"
#include "strJunctionTraffic.h"
#include "strTrackManager.h"
#include "ssfCoSurfacePosition.h"
#include "vplPSPlacement.h"
#include "vplPlacementRoute.h"
#include "vplPsPlacingZone.h"
#include "vplzCoMultiBus.h"
#include "vplzEntityRecycler.h"
#include "vplzMultiBus.h"
#include "vplzPlacementSurface.h"
#include "vplzPlacementRoute.h"
#include "vplzZoningManager.h"

namespace
{
class agStopEntrance : public stConnectorBase
{
public:
    u32 GetPlugCount() const override { return 0; }
    stConnectorPlug* GetPlug(u32) const override { return nullptr; }
    void SetOwnerComponent(ceComponent* owner) { m_pOwner = owner; }
};

// A stop building's position: where it stands and its entrance.
class agStopPosition : public sbCoBasePosition
{
public:
    agStopPosition()
    {
        BindPool("AGSTOPPOSITION");
        m_oEntrance.SetOwnerComponent(this);
    }
    stConnectorBase* GetConnector() override { return &m_oEntrance; }
    void CopyPosition(P3f& out) const override { out = m_Position; }
    P3f m_Position{0.f, 0.f, 0.f};
    agStopEntrance m_oEntrance;
};

// A terminal's position: a placed building's, with an entrance as a stop's.
class agTerminalPosition : public sbCoEntityPosition
{
public:
    agTerminalPosition()
    {
        BindPool("AGTERMINALPOSITION");
        m_oEntrance.SetOwnerComponent(this);
    }
    stConnectorBase* GetConnector() override { return &m_oEntrance; }
    agStopEntrance m_oEntrance;
};

// What a committed line holds: its stops' x positions in order, and the cash.
struct agRouteResult
{
    u32 routes = 0;
    std::vector<f32> stops;
    f64 cash = 0.0;
};

class RouteByCommand : public agCommandFixture
{
protected:
    static constexpr f32 kStreetY = -100.f;
    static constexpr f32 kStopY = -80.f;

    void TearDown() override
    {
        // The zoning manager goes before the city its recyclers took entities from.
        const bool zoned = zoning != nullptr;
        if (m_pTerminal)
            m_pTerminal->m_oEntrance.GetMetaJunctions().clear();
        if (zoning)
        {
            if (city)
                city->placement->ClosePlacement();
            zoning->Stop();
            zoning->Exit();
            zoning.reset();
        }
        Shutdown();
        if (zoned)
            zones.Exit();
        agCommandFixture::TearDown();
    }
    void Shutdown()
    {
        if (!city)
            return;
        if (m_pManager)
            DestroyManager();
        city->placement->ClosePlacement();
        for (stCoPath* paths : finder->GetPathComponents())
            paths->ClearPaths();
        for (ceEntity* stop : m_vStops)
            static_cast<agStopPosition*>(stop->GetComponent(26))->m_oEntrance.GetMetaJunctions().clear();
        // The entrances leave the road's lanes before the road goes.
        for (auto& entrance : m_vEntrances)
            if (smtMetaTrack* lane = entrance->GetMetaTrack())
                lane->RemoveIntermediate(entrance.get());
        for (auto& shape : m_vShapes)
            city->collisions.RemoveShape(shape.get());
        m_vStops.clear();
        city->entities.DestroyAllEntities();
        m_vShapes.clear();
        routes.reset();
        city.reset();
        m_vEntrances.clear();
        companies.Exit();
        routeSections.Exit();
        finder.reset();
    }
    void Boot()
    {
        city = std::make_unique<agPlacementCity>(true);
        // A 20 m grid: the clicked points lie on it.
        city->ruler.SetGridStep(20.f);
        city->commands = &MakeManager();
        finder = std::make_unique<stPathfinder>();
        routes = std::make_unique<stTransportRouteManager>();
        ceTestWorld::InitSections(companies, "COMPANY", "Company", sbEPrototypeSection_COMPANY);
        ceTestWorld::InitSections(routeSections, "TRANSPORTROUTE", "TransportRoute",
                                  sbEPrototypeSection_TRANSPORTROUTE);
        city->entities.AddPrototypeSectionPool(&companies);
        city->entities.AddPrototypeSectionPool(&routeSections);
        city->world.AddPool<agStopPosition>("AGSTOPPOSITION", 28, 0, city->basePool);
        city->world.AddPool<stCoTransportRouteBuilding>("STCOTRANSPORTROUTEBUILDING", 62);
        city->world.AddPool<stCoTransportRoute>("STCOTRANSPORTROUTE", 56);
        city->world.AddPool<stCoPath>("STCOPATH", 3, 0, nullptr, finder.get());
        city->entities.AddEntityPattern(
            city->world.AddPattern("BUSSTOP", {"AGSTOPPOSITION", "STCOTRANSPORTROUTEBUILDING"}));
        city->entities.AddEntityPattern(city->world.AddPattern("BUSROUTE", {"STCOTRANSPORTROUTE", "STCOPATH"}));
        // The street: the road tool's three clicks along y = -100 from -160 to 160
        // (straight to the tool: the command record holds the line only).
        ASSERT_TRUE(city->placement->OpenForPrototype(city->entities.GetPrototype("Design/Road.class")));
        for (f32 x : {-160.f, 0.f, 160.f})
        {
            const vplPlacementRay ray{P3f(x, kStreetY, 100.f), P3f(0.f, 0.f, -1.f)};
            ASSERT_TRUE(city->placement->UpdatePlacement(&ray));
            ASSERT_TRUE(city->placement->Click(&ray));
        }
        city->placement->ClosePlacement();
        city->Step();
        ASSERT_EQ(1u, city->transport->GetLines().size());
        street = city->transport->GetLines()[0];
        StopAt(-100.f);
        StopAt(100.f);
    }
    void Reboot()
    {
        Shutdown();
        Boot();
    }
    // The road's lanes that carry buses.
    std::vector<smtMetaTrack*> BusLanes() const
    {
        std::vector<smtMetaTrack*> out;
        const u32 bus = city->tracks->GetVehicleTypeId("Bus", false);
        stConnectorLine* connector = street ? street->GetLineConnector() : nullptr;
        for (smtMetaTrack* track : connector ? connector->GetMetaTracks() : oxVector<smtMetaTrack*>())
            for (u32 lane = 0; track && lane < track->GetLaneCount(); ++lane)
                if (track->GetLane(lane)->CarriesVehicle(bus) && std::find(out.begin(), out.end(), track) == out.end())
                    out.push_back(track);
        return out;
    }
    // A bus stop at (x, -80) whose entrance is attached to the street's bus lanes
    // at the point nearest to it, as a building's door joins the road it faces.
    void StopAt(f32 x)
    {
        ceEntity* entity = city->entities.CreateEntity("Design/BusStop.class", true);
        ASSERT_NE(nullptr, entity);
        entity->Enable();
        auto* position = static_cast<agStopPosition*>(entity->GetComponent(26));
        position->m_Position = P3f(x, kStopY, 0.f);
        Entrance(x, position->m_oEntrance);
        m_vShapes.push_back(std::make_unique<vplTestBoxShape>(sclECollisionType_ENTITYPOS, x - 8.f, kStopY - 8.f,
                                                              x + 8.f, kStopY + 8.f, entity));
        ASSERT_TRUE(city->collisions.InsertShape(m_vShapes.back().get()));
        m_vStops.push_back(entity);
    }
    // The entrance joined to the street's first bus lane at the point nearest to x.
    void Entrance(f32 x, agStopEntrance& entrance)
    {
        const std::vector<smtMetaTrack*> lanes = BusLanes();
        ASSERT_FALSE(lanes.empty()) << "the placed road carries bus lanes";
        smtMetaTrack* lane = lanes.front();
        f32 along = 0.f;
        s32 section = -1;
        lane->FindNearestPoint(P2f(x, kStreetY), along, section, nullptr);
        ASSERT_GE(section, 0);
        m_vEntrances.push_back(std::make_unique<strJunctionTraffic>());
        strJunctionTraffic* stop = m_vEntrances.back().get();
        stop->Init(nullptr, 0, &entrance);
        stop->SetMetaTrack(lane);
        stop->SetDistance(along);
        stop->SetSection((u32)section);
        lane->AddIntermediate(stop);
        entrance.AddMetaJunction(stop);
        entrance.SetEndPoint(true);
    }
    bool OpenRoute() { return city->placement->OpenForPrototype(city->entities.GetPrototype("Design/BusRoute.class")); }
    void ClickAt(f32 x, f32 y)
    {
        city->Aim(x, y);
        ASSERT_NE(nullptr, city->Click());
        city->Step();
    }
    // The open line's vehicle paths, summed (0 without a route preview).
    f32 PreviewPathLength() const
    {
        const vplRouteData* data = vplPlacementRoute::s_GetData(&city->placement->GetState());
        f32 length = 0.f;
        for (const vplRouteSegment& segment : data ? data->m_vSegments : oxVector<vplRouteSegment>())
            length += segment.m_pPath ? segment.m_pPath->ComputeLength() : 0.f;
        return length;
    }
    agRouteResult Result() const
    {
        agRouteResult out;
        out.cash = city->Cash();
        std::vector<const stCoTransportRoute*> seen;
        for (ceEntity* stop : m_vStops)
        {
            const auto* building = static_cast<stCoTransportRouteBuilding*>(stop->GetComponent(62));
            const stRouteStop* record = building ? building->GetStop() : nullptr;
            for (u32 i = 0; record && i < record->GetRouteCount(); ++i)
            {
                const stCoTransportRoute* route = record->GetRouteEntry(i)->m_pRoute;
                if (std::find(seen.begin(), seen.end(), route) != seen.end())
                    continue;
                seen.push_back(route);
                for (const stRouteStop* listed : route->GetStops())
                    for (ceEntity* candidate : m_vStops)
                        if (static_cast<stCoTransportRouteBuilding*>(candidate->GetComponent(62))->GetStop() == listed)
                            out.stops.push_back(
                                static_cast<agStopPosition*>(candidate->GetComponent(26))->m_Position.x);
            }
        }
        out.routes = (u32)seen.size();
        return out;
    }

    // The street and stops, with the zoning manager and the bus zone's pools: a zone whose
    // clicks are the stops of one line, with a terminal (a stop building of the bus company)
    // at its first click.
    void BootZones()
    {
        Boot();
        ceTestWorld::InitSections(zones, "PLACINGZONE", "PlacingZone", sbEPrototypeSection_PLACINGZONE);
        city->entities.AddPrototypeSectionPool(&zones);
        ceComponentPool* surfaces =
            city->world.AddPool<ssfCoSurfacePosition>("SSFCOSURFACEPOSITION", ssfCoSurfacePosition::E_COMPONENT_TYPE);
        ceComponentPool* base =
            city->world.AddPool<vplzCoZone>("VPLZCOZONE", vplzCoZone::E_COMPONENT_TYPE, 0, surfaces);
        city->world.AddPool<vplzCoMultiBus>("VPLZCOMULTIBUS", vplzCoMultiBus::E_KIND_TYPE, 0, base);
        city->entities.AddEntityPattern(city->world.AddPattern("BUSZONE", {"VPLZCOMULTIBUS"}));
        city->world.AddPool<agTerminalPosition>("AGTERMINALPOSITION", sbCoEntityPosition::E_COMPONENT_TYPE, 0,
                                                city->basePool, &city->collisions);
        city->entities.AddEntityPattern(
            city->world.AddPattern("BUSTERMINAL", {"AGTERMINALPOSITION", "STCOTRANSPORTROUTEBUILDING"}));
        zoning = std::make_unique<vplzZoningManager>();
        ASSERT_TRUE(zoning->Init());
        ASSERT_TRUE(zoning->Ignite(cmIgniteContext()));
    }
    // The terminal the zone will be handed (its recycler's first entity) has its door on the
    // street's bus lanes at x, as the stops have theirs.
    void DoorOfTerminalAt(f32 x)
    {
        ceEntity* entity = zoning->TakeEntity(city->entities.GetPrototype("Design/BusTerminal.class"));
        ASSERT_NE(nullptr, entity);
        m_pTerminal = static_cast<agTerminalPosition*>(entity->GetComponent(sbCoEntityPosition::E_COMPONENT_TYPE));
        ASSERT_NE(nullptr, m_pTerminal);
        Entrance(x, m_pTerminal->m_oEntrance);
        zoning->ReleaseEntity(entity);
        zoning->RewindEntityPools();
    }
    // A bus zone laid on the clicks, as the surface tool lays it: its records first.
    vplzCoMultiBus* LayZone(const oxVector<P3f>& clicks)
    {
        ceEntity* entity = city->entities.CreateEntity("Design/BusZone.class", true);
        auto* zone = entity ? static_cast<vplzCoMultiBus*>(entity->GetComponent(vplzCoMultiBus::E_KIND_TYPE)) : nullptr;
        if (!zone)
            return nullptr;
        oxVector<std::shared_ptr<vplPlacementStatePlugin>> records;
        EXPECT_TRUE(zone->CollectPlacementStates(records));
        EXPECT_TRUE(zone->Update(clicks));
        return zone;
    }
    // The stop buildings of a line in its order, each by the entity that carries it.
    static std::vector<ceEntity*> StopsOf(ceEntity* line, const std::vector<ceEntity*>& buildings)
    {
        std::vector<ceEntity*> out;
        const stCoTransportRoute* route = vplPlacementRoute::s_GetRoute(line);
        for (const stRouteStop* stop : route ? route->GetStops() : oxVector<stRouteStop*>())
            for (ceEntity* candidate : buildings)
                if (static_cast<stCoTransportRouteBuilding*>(candidate->GetComponent(62))->GetStop() == stop)
                    out.push_back(candidate);
        return out;
    }

    std::unique_ptr<agPlacementCity> city;
    std::unique_ptr<stPathfinder> finder;
    std::unique_ptr<stTransportRouteManager> routes;
    ceTypedPrototypeSectionPool<sgmPsCompany> companies;
    ceTypedPrototypeSectionPool<stPsTransportRoute> routeSections;
    stCoTransportLine* street = nullptr;
    std::vector<std::unique_ptr<strJunctionTraffic>> m_vEntrances;
    std::vector<ceEntity*> m_vStops;
    std::vector<std::unique_ptr<vplTestBoxShape>> m_vShapes;
    vplPsPlacingZonePool zones;
    std::unique_ptr<vplzZoningManager> zoning;
    agTerminalPosition* m_pTerminal = nullptr;
};
} // namespace

// A bus zone of three clicks, the first on open ground beside the street and the others on
// the two stops: its terminal is laid at the first click, and the zone's commit builds the
// terminal, then the line through the terminal and both stops, once.
TEST_F(RouteByCommand, AThreeStopBusZoneCommitsOneLineWithItsTerminal)
{
    BootZones();
    DoorOfTerminalAt(-140.f);
    const P3f start(-140.f, kStopY, 0.f), a(-100.f, kStopY, 0.f), b(100.f, kStopY, 0.f);
    vplzCoMultiBus* zone = LayZone(oxVector<P3f>{start, a, b});
    ASSERT_NE(nullptr, zone);
    vplzMultiBus* tool = zone->GetTool();
    vplzPlacementRoute* route = tool->GetRoute();
    ASSERT_NE(nullptr, route);
    vplzPlacementBuilding* building = nullptr;
    for (vplzPlacementSurface* child : tool->GetSurfaces())
        if (child->GetType() == ssfESurfaceType_PLACEMENTBUILDING)
        {
            EXPECT_EQ(nullptr, building) << "the stops stand already: no end building";
            building = static_cast<vplzPlacementBuilding*>(child);
        }
    ASSERT_NE(nullptr, building) << "the terminal at the first click";
    ceEntity* terminal = building->GetState().GetEntity();
    ceEntity* line = route->GetState().GetEntity();
    ASSERT_NE(nullptr, terminal);
    ASSERT_NE(nullptr, line);
    EXPECT_TRUE(building->GetState().IsValid());
    EXPECT_TRUE(route->GetState().IsValid()) << "the terminal's preview is the line's first stop";
    EXPECT_FALSE(tool->HasError());
    EXPECT_FALSE(terminal->IsEnabled());
    EXPECT_FALSE(line->IsEnabled());

    // The zone's price: the terminal and the line, each once.
    vplPlacementState placement;
    ASSERT_TRUE(placement.PrepareFromEntity(zone->GetEntity()));
    zone->ComputeCost(placement);
    EXPECT_FLOAT_EQ(300.f + 500.f, placement.m_fBuildCost);

    const f64 cash = city->Cash();
    // As the surface tool's pass: valid until a check says otherwise.
    placement.SetValid(true);
    ASSERT_TRUE(zone->Validate(placement));
    ASSERT_TRUE(tool->Finish());
    EXPECT_TRUE(terminal->IsEnabled()) << "the terminal is the city's";
    EXPECT_TRUE(line->IsEnabled()) << "the line is the city's";
    const std::vector<ceEntity*> buildings{terminal, m_vStops[0], m_vStops[1]};
    EXPECT_EQ(buildings, StopsOf(line, buildings)) << "terminal, then the stops in click order";
    EXPECT_EQ(1u, Result().routes) << "one line through the stops";
    EXPECT_EQ(cash, city->Cash()) << "the children's commits take no money: the zone's placement pays once";

    // The recycler keeps neither: no later preview is handed the city's line or terminal.
    for (const vplzEntityRecycler* recycler : zoning->GetEntityPools())
        for (u32 i = 0; i < recycler->GetEntityCount(); ++i)
        {
            EXPECT_NE(line, recycler->GetEntity(i));
            EXPECT_NE(terminal, recycler->GetEntity(i));
        }

    // A second commit does nothing: no second line, the stops listed once.
    EXPECT_TRUE(tool->Finish());
    vplPlacementState done;
    EXPECT_TRUE(city->placement->GetPlacement(vplEPlacementType_ROUTE)->Commit(&done));
    EXPECT_EQ(1u, Result().routes);
    EXPECT_EQ(buildings, StopsOf(line, buildings));
    EXPECT_EQ(cash, city->Cash());
    city->entities.ReleaseEntity(zone->GetEntity());
}

TEST_F(RouteByCommand, AClickOnEachStopCommitsOneLineOverTheStreet)
{
    Boot();
    agPlacementCity& c = *city;
    ASSERT_TRUE(OpenRoute());
    ASSERT_EQ(vplEPlacementType_ROUTE, c.placement->GetCurrentPlacementType());
    ceEntity* preview = c.placement->GetState().GetEntity();
    ASSERT_NE(nullptr, preview);
    const f64 cash = c.Cash();
    ClickAt(-100.f, kStopY);
    EXPECT_EQ(0u, Result().routes) << "nothing is placed on the first stop";
    // The cursor on the second stop completes the line: its segment runs over the street.
    vplPlacementRay ray;
    ray.m_Origin = P3f(100.f, kStopY, 100.f);
    ray.m_Direction = P3f(0.f, 0.f, -1.f);
    ASSERT_TRUE(c.placement->UpdatePlacement(&ray));
    ASSERT_TRUE(c.placement->GetState().IsValid());
    ASSERT_TRUE(c.placement->GetState().IsComplete());
    const vplRouteData* data = vplPlacementRoute::s_GetData(&c.placement->GetState());
    ASSERT_NE(nullptr, data);
    ASSERT_EQ(1u, data->m_vSegments.size());
    ASSERT_NE(nullptr, data->m_vSegments[0].m_pPath);
    const std::vector<smtMetaTrack*> lanes = BusLanes();
    bool overStreet = false;
    for (const stPathNode2& node : data->m_vSegments[0].m_pPath->GetNodeList())
        overStreet = overStreet || std::find(lanes.begin(), lanes.end(), node.m_pMetaTrack) != lanes.end();
    EXPECT_TRUE(overStreet);
    // Along the street from one entrance to the other at least.
    EXPECT_GE(PreviewPathLength(), 200.f - 1e-3f);
    const u32 price = c.placement->GetState().m_uPrice;
    EXPECT_GE(price, 500u);
    ClickAt(100.f, kStopY);

    const agRouteResult placed = Result();
    ASSERT_EQ(1u, placed.routes);
    ASSERT_EQ(2u, placed.stops.size());
    EXPECT_FLOAT_EQ(-100.f, placed.stops[0]);
    EXPECT_FLOAT_EQ(100.f, placed.stops[1]);
    EXPECT_TRUE(preview->IsEnabled()) << "the preview became the city's line";
    EXPECT_DOUBLE_EQ(cash - (f64)price, placed.cash);
}

TEST_F(RouteByCommand, TheRecordReplayedGivesTheSameLine)
{
    SetBool("Command/FullRecord", true);
    std::filesystem::remove(LocalPath("Commands.xml"));
    Boot();
    ASSERT_TRUE(OpenRoute());
    city->Step();
    ClickAt(-100.f, kStopY);
    // The cursor rests on the second stop for a frame: the preview finds the path.
    city->Aim(100.f, kStopY);
    city->Step();
    const f32 length = PreviewPathLength();
    EXPECT_GE(length, 200.f - 1e-3f);
    ClickAt(100.f, kStopY);
    const agRouteResult first = Result();
    ASSERT_EQ(1u, first.routes);

    Reboot();
    ASSERT_TRUE(OpenRoute());
    ASSERT_TRUE(city->commands->LoadAndReplayFile("Commands.xml", 0));
    // The replay brings the clicks' rays; between them the test's cursor rests
    // on the second stop, as it did while recording, so the preview after the
    // replayed first click finds the path of the recorded line.
    city->Aim(100.f, kStopY);
    f32 replayed = 0.f;
    for (int i = 0; i < 8 && Result().routes == 0; ++i)
    {
        city->Step();
        if (PreviewPathLength() > 0.f)
            replayed = PreviewPathLength();
    }
    const agRouteResult again = Result();
    EXPECT_EQ(first.routes, again.routes);
    EXPECT_EQ(first.stops, again.stops);
    EXPECT_EQ(first.cash, again.cash);
    EXPECT_NEAR(length, replayed, 1e-4f);
}

// What the placement cursor display is handed of the route tool each frame: the stops the route
// takes (each stop building by its base position) and its legs, the leg to the cursor the current
// one, with the points of its vehicle path.
TEST_F(RouteByCommand, ThePlacementSnapshotCarriesTheRoutesStopsAndLegs)
{
    Boot();
    amaWireLinks();
    ASSERT_TRUE(OpenRoute());
    city->Step();
    ClickAt(-100.f, kStopY);
    city->Aim(100.f, kStopY);
    city->Step();
    const vplRouteData* data = vplPlacementRoute::s_GetData(&city->placement->GetState());
    ASSERT_NE(nullptr, data);
    ASSERT_EQ(1u, data->m_vSegments.size());
    dbPlacementSnapshot snapshot;
    ASSERT_TRUE(dbDisplayLinks::s_Get().Placement(snapshot));
    amaUnwireLinks();
    EXPECT_EQ(dbPlacementType_ROUTE, snapshot.m_iType);
    ASSERT_EQ(2u, snapshot.m_vRouteStops.size());
    for (u32 i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(m_vStops[i]->GetComponent(26), snapshot.m_vRouteStops[i].m_pBuilding);
        EXPECT_EQ(nullptr, snapshot.m_vRouteStops[i].m_pLine);
    }
    ASSERT_EQ(1u, snapshot.m_vRoutePieces.size());
    EXPECT_EQ(1, snapshot.m_vRoutePieces[0].m_uState) << "the leg to the cursor";
    const oxVector<P3f>& points = data->m_vSegments[0].m_vPoints;
    ASSERT_LE(2u, points.size());
    ASSERT_EQ(points.size(), snapshot.m_vRoutePieces[0].m_vPoints.size());
    for (size_t k = 0; k < points.size(); ++k)
        EXPECT_EQ(points[k], snapshot.m_vRoutePieces[0].m_vPoints[k]) << k;
}

// A second line drawn over the stops of a first: the snapshot names those stops as stops other
// routes already call at, so that the route display turns their icons into connections.
TEST_F(RouteByCommand, ASecondLinesSnapshotNamesTheStopsTheFirstCallsAt)
{
    Boot();
    amaWireLinks();
    ASSERT_TRUE(OpenRoute());
    city->Step();
    ClickAt(-100.f, kStopY);
    city->Aim(100.f, kStopY);
    city->Step();
    dbPlacementSnapshot before;
    ASSERT_TRUE(dbDisplayLinks::s_Get().Placement(before));
    EXPECT_TRUE(before.m_vRouteUsedStops.empty()) << "no line calls at the stops yet";
    ClickAt(100.f, kStopY);
    ASSERT_EQ(1u, Result().routes);

    city->placement->ClosePlacement();
    ASSERT_TRUE(OpenRoute());
    city->Step();
    ClickAt(-100.f, kStopY);
    city->Aim(100.f, kStopY);
    city->Step();
    dbPlacementSnapshot snapshot;
    ASSERT_TRUE(dbDisplayLinks::s_Get().Placement(snapshot));
    amaUnwireLinks();
    ASSERT_EQ(2u, snapshot.m_vRouteStops.size());
    ASSERT_EQ(2u, snapshot.m_vRouteUsedStops.size());
    for (u32 i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(m_vStops[i]->GetComponent(26), snapshot.m_vRouteUsedStops[i].m_pBuilding);
        EXPECT_EQ(nullptr, snapshot.m_vRouteUsedStops[i].m_pLine);
    }
}

// The leg's points follow the street's bus lane between the two stops: the lane's polyline cut at
// the stops' entrances, each point raised by 1, not only the path's two entrances.
TEST_F(RouteByCommand, TheLegsPointsFollowTheLaneBetweenTheStops)
{
    Boot();
    ASSERT_TRUE(OpenRoute());
    city->Step();
    ClickAt(-100.f, kStopY);
    city->Aim(100.f, kStopY);
    city->Step();
    const vplRouteData* data = vplPlacementRoute::s_GetData(&city->placement->GetState());
    ASSERT_NE(nullptr, data);
    ASSERT_EQ(1u, data->m_vSegments.size());
    const vplRouteSegment& segment = data->m_vSegments[0];
    ASSERT_NE(nullptr, segment.m_pPath);
    const oxVector<stPathNode2>& nodes = segment.m_pPath->GetNodeList();
    ASSERT_LT(nodes.size(), segment.m_vPoints.size()) << "the lane's section points between the entrances";
    const f32 half = 0.5f * street->GetRoadWidth();
    for (size_t k = 0; k < segment.m_vPoints.size(); ++k)
    {
        const P3f& point = segment.m_vPoints[k];
        SCOPED_TRACE(k);
        EXPECT_LE(std::fabs(point.y - kStreetY), half) << "on the street";
        EXPECT_GE(point.x, -100.f - 1.f);
        EXPECT_LE(point.x, 100.f + 1.f);
        if (k > 0)
        {
            EXPECT_FALSE(point == segment.m_vPoints[k - 1]) << "no point repeated";
            EXPECT_GE(point.x, segment.m_vPoints[k - 1].x) << "from the first stop towards the second";
        }
    }
    EXPECT_NEAR(-100.f, segment.m_vPoints.front().x, 1.f) << "at the first stop's entrance";
    EXPECT_NEAR(100.f, segment.m_vPoints.back().x, 1.f) << "at the second stop's entrance";
}

// A road stop on the street, where no halting point stands, is reached through a point the tool
// registers on the street's bus lane: both legs find their path, the points are made once however
// often the preview updates, and they leave the lanes when the placement closes.
TEST_F(RouteByCommand, ARoadStopIsReachedThroughAPointRegisteredOnTheLane)
{
    Boot();
    ASSERT_TRUE(OpenRoute());
    city->Step();
    ClickAt(-100.f, kStopY);
    ClickAt(0.f, kStreetY);
    city->Aim(100.f, kStopY);
    city->Step();
    const vplRouteData* data = vplPlacementRoute::s_GetData(&city->placement->GetState());
    ASSERT_NE(nullptr, data);
    ASSERT_EQ(3u, data->m_vNodes.size());
    EXPECT_EQ(vplERouteSnapType_SNAPLINE, data->m_vNodes[1].m_eSnap);
    EXPECT_EQ(street, data->m_vNodes[1].m_Stop.m_pLine);
    ASSERT_EQ(2u, data->m_vSegments.size());
    for (const vplRouteSegment& segment : data->m_vSegments)
    {
        EXPECT_NE(nullptr, segment.m_pPath) << "the leg found its path";
        EXPECT_FALSE(segment.m_vPoints.empty());
    }
    // One point for the bus, one for the walkers the catchment search sends from the stop.
    const u32 bus = city->tracks->GetVehicleTypeId("Bus", false);
    const size_t made = data->m_vTrackPoints.size();
    ASSERT_EQ(2u, made);
    const auto found = std::find_if(data->m_vTrackPoints.begin(), data->m_vTrackPoints.end(),
                                    [bus](const vplRouteTrackPoint& p) { return p.m_uVehicle == bus; });
    ASSERT_NE(data->m_vTrackPoints.end(), found);
    const vplRouteTrackPoint& point = *found;
    const std::vector<smtMetaTrack*> lanes = BusLanes();
    EXPECT_NE(lanes.end(), std::find(lanes.begin(), lanes.end(), point.m_pTrack)) << "on a bus lane";
    const smtMetaJunction* registered = point.m_pPoint.get();
    smtMetaTrack* lane = point.m_pTrack;
    auto onLane = [&]() {
        const oxVector<smtMetaJunction*>& held = lane->GetIntermediates();
        return std::find(held.begin(), held.end(), registered) != held.end();
    };
    EXPECT_TRUE(onLane());
    EXPECT_NEAR(0.f, point.m_pPoint->GetDistance() - data->m_vNodes[1].m_iTrackParam, 1.f);
    for (int i = 0; i < 20; ++i)
    {
        city->Aim(100.f + (f32)(i % 2), kStopY);
        city->Step();
    }
    data = vplPlacementRoute::s_GetData(&city->placement->GetState());
    ASSERT_NE(nullptr, data);
    EXPECT_EQ(made, data->m_vTrackPoints.size()) << "made once";
    city->placement->ClosePlacement();
    EXPECT_FALSE(onLane()) << "taken off the lane when the placement closes";
}
