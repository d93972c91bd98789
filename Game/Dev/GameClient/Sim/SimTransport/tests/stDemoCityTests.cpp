// The transport demo city's road grid, as the transport manager builds it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <set>

#include "TestSupport/tfGolden.h"
#include "TestSupport/tfRecordingLog.h"
#include "smtMetaJunction.h"
#include "smtMetaLaneConnection.h"
#include "smtMetaTrack.h"
#include "stConnectorJunction.h"
#include "stConnectorLine.h"
#include "cmNotificationIds.h"
#include "TestSupport/stDemoCity.h"

namespace
{
class TransportNetworkDemoGrid : public stDemoCityKit
{};
} // namespace

TEST_F(TransportNetworkDemoGrid, SixRoadsCrossAtNineJunctionsWithLanesAndLinks)
{
    tfRecordingLog log;
    ASSERT_TRUE(PlaceGrid());
    EXPECT_EQ(24u, m_pManager->GetLines().size());
    EXPECT_EQ(std::vector<u32>(9, 4u), JunctionPlugCounts());
    // Each road piece carries lanes; where four meet, their lanes share the
    // junction's metajunction.
    std::map<const smtMetaJunction*, std::set<const stConnectorBase*>> meeting;
    for (stCoTransportLine* line : m_pManager->GetLines())
    {
        const stConnectorLine* connector = line->GetLineConnector();
        EXPECT_FALSE(connector->GetMetaTracks().empty());
        for (const smtMetaTrack* track : connector->GetMetaTracks())
            for (u32 end = 0; end < 2; ++end)
            {
                ASSERT_NE(nullptr, track->GetEnd(end));
                meeting[track->GetEnd(end)].insert(connector);
            }
    }
    u32 crossings = 0;
    for (const auto& [junction, lines] : meeting)
        crossings += lines.size() == 4 ? 1u : 0u;
    EXPECT_EQ(9u, crossings);
    for (stCoTransportJunction* junction : m_pManager->GetJunctions())
        EXPECT_FALSE(junction->GetJunctionConnector()->GetLinks().empty());
    EXPECT_EQ(0u, log.Count(oxLogType_ERROR));
}

namespace
{
// The grid with a house west of it, its door beside the west end of the
// southern east-west road, and an office east of it by the east end of the
// northern one: each door reaches that one road alone.
class TransportNetworkDemoBuildings : public stDemoCityKit
{
protected:
    void SetUp() override
    {
        stDemoCityKit::SetUp();
        ASSERT_TRUE(PlaceGrid());
        m_pHouse = &PlaceBuilding(P3f(-15, 60, 0), P2f(-1, 0));
        m_pOffice = &PlaceBuilding(P3f(215, 140, 0), P2f(1, 0));
        // A kiosk far from the roads, then the hub building by the western end
        // of the middle east-west road, whose hub reaches the kiosk.
        m_pKiosk = &PlaceBuilding(P3f(-55, 110, 0), P2f(-1, 0));
        m_pHubBuilding = &PlaceBuilding(P3f(-15, 110, 0), P2f(-1, 0), true);
    }
    // The road piece the building's door is attached to.
    static stCoTransportLine* RoadOf(stConnectorBuilding& building)
    {
        stConnectorBase* road = building.GetPlug(0)->GetConnectedConnector();
        return road ? dynamic_cast<stCoTransportLine*>(road->GetOwner()) : nullptr;
    }
    stConnectorBuilding* m_pHouse = nullptr;
    stConnectorBuilding* m_pOffice = nullptr;
    stConnectorBuilding* m_pKiosk = nullptr;
    stConnectorBuilding* m_pHubBuilding = nullptr;
};
} // namespace

TEST_F(TransportNetworkDemoBuildings, HouseAndOfficeArePluggedAndTheWalkIsFound)
{
    const struct
    {
        const char* name;
        stConnectorBuilding* building;
        f32 roadY;
    } cases[] = {{"house", m_pHouse, 50.0f}, {"office", m_pOffice, 150.0f}, {"hub building", m_pHubBuilding, 100.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.building->IsConnected(-1));
        EXPECT_FALSE(HasAlert(*c.building, "BuildingUnplugged"));
        stCoTransportLine* road = RoadOf(*c.building);
        ASSERT_NE(nullptr, road);
        EXPECT_FLOAT_EQ(c.roadY, road->GetPlug(0)->GetPosition().y);
        EXPECT_FLOAT_EQ(c.roadY, road->GetPlug(1)->GetPosition().y);
    }
    EXPECT_TRUE(FindWalk(*m_pHouse, *m_pOffice));
    EXPECT_TRUE(FindWalk(*m_pOffice, *m_pHouse));
}

TEST_F(TransportNetworkDemoBuildings, TheHubServesTheKioskThatReachesNoRoad)
{
    stCoHub* hub = HubOf(*m_pHubBuilding);
    ASSERT_NE(nullptr, hub);
    ASSERT_EQ(1u, m_pHubs->GetHubs().size());
    EXPECT_EQ(hub, m_pHubs->GetHubs()[0]);
    EXPECT_EQ(nullptr, m_pKiosk->GetPlug(0)->GetConnectedConnector());
    EXPECT_EQ(hub, m_pKiosk->GetPlug(0)->GetHub());
    const oxVector<stConnectorPlug*>& served = hub->GetPlugs();
    EXPECT_NE(served.end(), std::find(served.begin(), served.end(), m_pKiosk->GetPlug(0)));
    // The house and the office stand beyond its range.
    for (stConnectorBuilding* building : {m_pHouse, m_pOffice})
        EXPECT_EQ(nullptr, building->GetPlug(0)->GetHub());
    // A hub is no road: the kiosk was reported unplugged as soon as it stood.
    EXPECT_FALSE(m_pKiosk->IsConnected(-1));
    EXPECT_TRUE(HasAlert(*m_pKiosk, "BuildingUnplugged"));
    for (stConnectorBuilding* building : {m_pHouse, m_pOffice, m_pHubBuilding})
        EXPECT_FALSE(HasAlert(*building, "BuildingUnplugged"));
}

// A previewed road beside the kiosk builds on pooled copies: the kiosk stays
// with its hub, before, during and after the preview.
TEST_F(TransportNetworkDemoBuildings, APreviewedRoadTakesNoBuilding)
{
    for (const bool commit : {false, true})
    {
        SCOPED_TRACE(commit ? "committed" : "previewed");
        ASSERT_EQ(nullptr, m_pKiosk->GetPlug(0)->GetConnectedConnector());
        m_pManager->ClearChanges(true);
        m_pManager->AddPlacedLine(Draw(P3f(-80, 95, 0), P3f(-30, 95, 0)));
        m_pManager->UpdateNetwork(!commit);
        if (!commit)
        {
            EXPECT_EQ(nullptr, m_pKiosk->GetPlug(0)->GetConnectedConnector());
            EXPECT_TRUE(HasAlert(*m_pKiosk, "BuildingUnplugged"));
            m_pManager->ClearChanges(true);
            EXPECT_EQ(nullptr, m_pKiosk->GetPlug(0)->GetConnectedConnector());
            EXPECT_TRUE(HasAlert(*m_pKiosk, "BuildingUnplugged"));
            continue;
        }
        m_pManager->ClearChanges(false);
        // The committed road is the kiosk's.
        EXPECT_NE(nullptr, m_pKiosk->GetPlug(0)->GetConnectedConnector());
        EXPECT_FALSE(HasAlert(*m_pKiosk, "BuildingUnplugged"));
    }
}

// A road piece rebuilt outside a commit re-attaches the building beside it at
// once; during a commit the building waits in the manager's deferred list.
TEST_F(TransportNetworkDemoBuildings, ARebuiltRoadHandsItsBuildingsToTheManager)
{
    stCoTransportLine* road = RoadOf(*m_pHouse);
    ASSERT_NE(nullptr, road);
    stConnectorLine* connector = road->GetLineConnector();
    m_pHouse->ResetMetaObjects();
    ASSERT_FALSE(m_pHouse->IsConnected(-1));
    connector->BuildMetaObjects(nullptr);
    EXPECT_TRUE(m_pHouse->IsConnected(-1));
    EXPECT_EQ(connector, m_pHouse->GetPlug(0)->GetConnectedConnector());

    m_pHouse->ResetMetaObjects();
    std::vector<ceEntity*> none;
    m_pManager->OnNotify(E_NOTIFY_NETWORK_ENTITIES, 0, &none);
    ASSERT_TRUE(m_pManager->IsDeferring());
    connector->BuildMetaObjects(nullptr);
    EXPECT_FALSE(m_pHouse->IsConnected(-1));
    const oxVector<stConnectorBase*>& deferred = m_pManager->GetDeferredConnectors();
    EXPECT_NE(deferred.end(), std::find(deferred.begin(), deferred.end(), m_pHouse));
    m_pManager->RefreshDeferredConnectors();
    EXPECT_FALSE(m_pManager->IsDeferring());
    EXPECT_TRUE(m_pManager->GetDeferredConnectors().empty());
    EXPECT_TRUE(m_pHouse->IsConnected(-1));
    EXPECT_FALSE(HasAlert(*m_pHouse, "BuildingUnplugged"));
}

TEST_F(TransportNetworkDemoBuildings, RemovingTheHouseRoadUnplugsItUntilTheRoadIsBack)
{
    stCoTransportLine* road = RoadOf(*m_pHouse);
    ASSERT_NE(nullptr, road);
    const P3f a = road->GetPlug(0)->GetPosition();
    const P3f b = road->GetPlug(1)->GetPosition();
    m_pManager->ClearChanges(true);
    m_pManager->AddRemovedLine(road->GetEntity());
    m_pManager->UpdateNetwork(false);
    m_pManager->ClearChanges(false);
    EXPECT_EQ(23u, m_pManager->GetLines().size());
    EXPECT_EQ(nullptr, m_pHouse->GetPlug(0)->GetConnectedConnector());
    EXPECT_TRUE(HasAlert(*m_pHouse, "BuildingUnplugged"));
    EXPECT_FALSE(HasAlert(*m_pOffice, "BuildingUnplugged"));
    EXPECT_FALSE(FindWalk(*m_pHouse, *m_pOffice));

    ASSERT_TRUE(Place(a, b));
    EXPECT_EQ(24u, m_pManager->GetLines().size());
    EXPECT_EQ(std::vector<u32>(9, 4u), JunctionPlugCounts());
    EXPECT_NE(nullptr, RoadOf(*m_pHouse));
    EXPECT_FALSE(HasAlert(*m_pHouse, "BuildingUnplugged"));
    EXPECT_TRUE(FindWalk(*m_pHouse, *m_pOffice));
}

// A car starts on the west end of the southern east-west road and is driven
// 500 steps of 0.5 at 10 a second, turning at random at each junction onto a
// piece that leads to another junction.
TEST_F(TransportNetworkDemoGrid, ACarDrivenFiveHundredStepsMatchesItsPositions)
{
    ASSERT_TRUE(PlaceGrid());
    stCoTransportLine* start = LineAt(P3f(0, 50, 0), P3f(50, 50, 0));
    ASSERT_NE(nullptr, start);
    ASSERT_FALSE(start->GetLineConnector()->GetMetaTracks().empty());
    Car car;
    ASSERT_TRUE(
        car.Start(start->GetLineConnector()->GetMetaTracks()[0], m_pTracks->GetVehicleTypeId("Car", true), 10.0f));
    constexpr f32 kStep = 0.5f;
    constexpr f32 kSpeed = 10.0f;
    std::string text;
    P3f last = car.m_Position.m_vPosition;
    u32 junctions = 0;
    for (u32 i = 0; i < 500; ++i)
    {
        const smtMetaTrack* before = car.m_Position.m_pMetaTrack;
        ASSERT_TRUE(car.Step(kStep * kSpeed)) << i;
        const P3f& at = car.m_Position.m_vPosition;
        // Never stuck at a lane end, never further than the step.
        const f32 moved = (at - last).Length();
        EXPECT_GT(moved, 0.5f) << i;
        EXPECT_LE(moved, kStep * kSpeed + 1e-3f) << i;
        junctions += car.m_Position.m_pMetaTrack != before ? 1u : 0u;
        last = at;
        char line[96];
        std::snprintf(line, sizeof(line), "%u %.3f %.3f %.3f %u\n", i, at.x, at.y, at.z,
                      car.m_Position.m_pConnection ? 1u : 0u);
        text += line;
    }
    EXPECT_LT(30u, junctions);
    tfExpectGolden(tfGoldenPath("SimTransport", "demo_city_car.txt"), std::vector<u8>(text.begin(), text.end()));
}

// The city saved, loaded into an emptied scene and saved again gives the
// same bytes, and the loaded city works as the built one did.
TEST_F(TransportNetworkDemoBuildings, SavedLoadedAndSavedAgainIsByteIdentical)
{
    tfRecordingLog log;
    const std::vector<u8> first = SaveCity();
    ASSERT_FALSE(first.empty());
    ASSERT_TRUE(LoadCity(first));
    EXPECT_EQ(24u, m_pManager->GetLines().size());
    EXPECT_EQ(std::vector<u32>(9, 4u), JunctionPlugCounts());
    ASSERT_EQ(4u, m_vpBuildings.size());
    stConnectorBuilding& house = *m_vpBuildings[0]->GetPlug();
    stConnectorBuilding& office = *m_vpBuildings[1]->GetPlug();
    stConnectorBuilding& kiosk = *m_vpBuildings[2]->GetPlug();
    stConnectorBuilding& hubBuilding = *m_vpBuildings[3]->GetPlug();
    ASSERT_EQ(1u, m_pHubs->GetHubs().size());
    EXPECT_EQ(HubOf(hubBuilding), m_pHubs->GetHubs()[0]);
    EXPECT_EQ(HubOf(hubBuilding), kiosk.GetPlug(0)->GetHub());
    EXPECT_TRUE(hubBuilding.IsConnected(-1));
    EXPECT_TRUE(HasAlert(kiosk, "BuildingUnplugged"));
    EXPECT_TRUE(house.IsConnected(-1));
    EXPECT_TRUE(office.IsConnected(-1));
    EXPECT_FALSE(HasAlert(house, "BuildingUnplugged"));
    EXPECT_TRUE(FindWalk(house, office));
    const std::vector<u8> second = SaveCity();
    EXPECT_EQ(first.size(), second.size());
    EXPECT_TRUE(first == second);
    EXPECT_EQ(0u, log.Count(oxLogType_ERROR));
}
