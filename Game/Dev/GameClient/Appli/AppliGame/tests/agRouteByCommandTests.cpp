// A bus line drawn by recorded clicks: CursorPlacement commands over the
// placement fixture's city, where two bus stop buildings stand beside a
// street of bus metatracks, open the route tool, click the first stop and
// commit on the second; the line lists both stops in order, the cash goes
// down by its price, and the record replayed on a fresh boot gives the same
// line.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include "../../../Sim/SimTransport/tests/stTrafficTestGraph.h"
#include "../../../View/ViewPlacement/tests/vplPlacementTestShapes.h"
#include "agPlacementCityFixture.h"
#include "sgmPsCompany.h"
#include "stCoPath.h"
#include "stCoTransportRoute.h"
#include "stCoTransportRouteBuilding.h"
#include "stConnectorBase.h"
#include "stPath.h"
#include "stPathfinder.h"
#include "stPsTransportRoute.h"
#include "stRouteStop.h"
#include "stTransportRouteManager.h"
#include "strJunctionTraffic.h"
#include "strTrackManager.h"
#include "vplPlacementRoute.h"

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
        Shutdown();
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
        for (auto& shape : m_vShapes)
            city->collisions.RemoveShape(shape.get());
        m_vStops.clear();
        city->entities.DestroyAllEntities();
        m_vShapes.clear();
        routes.reset();
        graph.reset();
        city.reset();
        companies.Exit();
        routeSections.Exit();
        finder.reset();
        if (tracks)
            tracks->Exit();
        tracks.reset();
    }
    void Boot()
    {
        city = std::make_unique<agPlacementCity>(true);
        city->commands = &MakeManager();
        oxXML vehicles;
        ASSERT_TRUE(vehicles.Parse("<Vehicle><Car/><Bus/><Pedestrian/></Vehicle>"));
        city->tags->DeclareTag("Vehicle")->Load(*vehicles.GetFirstChild(), nullptr, 0x20000000u);
        tracks = std::make_unique<strTrackManager>();
        tracks->SetConfigFile("");
        tracks->Init();
        tracks->Ignite(cmIgniteContext());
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
        // The street: four junctions 100 m apart along y = -100, buses at 10 m/s, walkers at 1 m/s.
        const u32 bus = tracks->GetVehicleTypeId("Bus", false), walk = tracks->GetVehicleTypeId("Pedestrian", false);
        graph = std::make_unique<stTrafficTestGraph>();
        for (u32 i = 0; i < 4; ++i)
            street.push_back(graph->AddJunction<strJunctionTraffic>());
        road.clear();
        for (u32 i = 0; i + 1 < 4; ++i)
            road.push_back(
                graph->Connect(street[i], street[i + 1], 100.f, {stTrafficTestLane{{{bus, 10.f}, {walk, 1.f}}}}));
        StopAt(-100.f, 0);
        StopAt(100.f, 2);
    }
    void Reboot()
    {
        Shutdown();
        street.clear();
        Boot();
    }
    // A bus stop at (x, -80) whose entrance stops 50 m along street metatrack `track`.
    void StopAt(f32 x, u32 track)
    {
        ceEntity* entity = city->entities.CreateEntity("Design/BusStop.class", true);
        ASSERT_NE(nullptr, entity);
        entity->Enable();
        auto* position = static_cast<agStopPosition*>(entity->GetComponent(26));
        position->m_Position = P3f(x, kStopY, 0.f);
        auto* stop = graph->AddJunction<strJunctionTraffic>();
        stop->Init(nullptr, 0, &position->m_oEntrance);
        stop->SetMetaTrack(road[track]);
        stop->SetDistance(50.f);
        stop->AddLane(road[track]);
        road[track]->AddIntermediate(stop);
        position->m_oEntrance.AddMetaJunction(stop);
        position->m_oEntrance.SetEndPoint(true);
        m_vShapes.push_back(std::make_unique<vplTestBoxShape>(sclECollisionType_ENTITYPOS, x - 8.f, kStopY - 8.f,
                                                              x + 8.f, kStopY + 8.f, entity));
        ASSERT_TRUE(city->collisions.InsertShape(m_vShapes.back().get()));
        m_vStops.push_back(entity);
    }
    bool OpenRoute() { return city->placement->OpenForPrototype(city->entities.GetPrototype("Design/BusRoute.class")); }
    void ClickAt(f32 x, f32 y)
    {
        city->Aim(x, y);
        ASSERT_NE(nullptr, city->Click());
        city->Step();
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

    std::unique_ptr<agPlacementCity> city;
    std::unique_ptr<strTrackManager> tracks;
    std::unique_ptr<stPathfinder> finder;
    std::unique_ptr<stTransportRouteManager> routes;
    ceTypedPrototypeSectionPool<sgmPsCompany> companies;
    ceTypedPrototypeSectionPool<stPsTransportRoute> routeSections;
    std::unique_ptr<stTrafficTestGraph> graph;
    std::vector<strJunctionTraffic*> street;
    std::vector<smtMetaTrack*> road;
    std::vector<ceEntity*> m_vStops;
    std::vector<std::unique_ptr<vplTestBoxShape>> m_vShapes;
};
} // namespace

TEST_F(RouteByCommand, AClickOnEachStopCommitsOneLineOverTheStreet)
{
    Boot();
    agPlacementCity& c = *city;
    ASSERT_TRUE(OpenRoute());
    ASSERT_EQ(vplEPlacementType_ROUTE, c.placement->GetCurrentPlacementType());
    ceEntity* preview = c.placement->GetState().GetEntity();
    ASSERT_NE(nullptr, preview);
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
    bool overStreet = false;
    for (const stPathNode2& node : data->m_vSegments[0].m_pPath->GetNodeList())
        overStreet = overStreet || std::find(road.begin(), road.end(), node.m_pMetaTrack) != road.end();
    EXPECT_TRUE(overStreet);
    const u32 price = c.placement->GetState().m_uPrice;
    EXPECT_GE(price, 500u);
    ClickAt(100.f, kStopY);

    const agRouteResult placed = Result();
    ASSERT_EQ(1u, placed.routes);
    ASSERT_EQ(2u, placed.stops.size());
    EXPECT_FLOAT_EQ(-100.f, placed.stops[0]);
    EXPECT_FLOAT_EQ(100.f, placed.stops[1]);
    EXPECT_TRUE(preview->IsEnabled()) << "the preview became the city's line";
    EXPECT_DOUBLE_EQ(10000.0 - (f64)price, placed.cash);
}

TEST_F(RouteByCommand, TheRecordReplayedGivesTheSameLine)
{
    SetBool("Command/FullRecord", true);
    std::filesystem::remove(LocalPath("Commands.xml"));
    Boot();
    ASSERT_TRUE(OpenRoute());
    city->Step();
    ClickAt(-100.f, kStopY);
    ClickAt(100.f, kStopY);
    const agRouteResult first = Result();
    ASSERT_EQ(1u, first.routes);
    EXPECT_LT(first.cash, 10000.0);

    Reboot();
    ASSERT_TRUE(OpenRoute());
    ASSERT_TRUE(city->commands->LoadAndReplayFile("Commands.xml", 0));
    city->Aim(0.f, 250.f); // the replay brings its own rays
    for (int i = 0; i < 6 && Result().routes == 0; ++i)
        city->Step();
    const agRouteResult again = Result();
    EXPECT_EQ(first.routes, again.routes);
    EXPECT_EQ(first.stops, again.stops);
    EXPECT_EQ(first.cash, again.cash);
}
