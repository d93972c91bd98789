// The transport demo city's road grid, as the transport manager builds it.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "TestSupport/tfRecordingLog.h"
#include "smtMetaJunction.h"
#include "smtMetaLaneConnection.h"
#include "smtMetaTrack.h"
#include "stConnectorJunction.h"
#include "stConnectorLine.h"
#include "stDemoCity.h"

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
    }
    // The road piece the building's door is attached to.
    static stCoTransportLine* RoadOf(stConnectorBuilding& building)
    {
        stConnectorBase* road = building.GetPlug(0)->GetConnectedConnector();
        return road ? dynamic_cast<stCoTransportLine*>(road->GetOwner()) : nullptr;
    }
    stConnectorBuilding* m_pHouse = nullptr;
    stConnectorBuilding* m_pOffice = nullptr;
};
} // namespace

TEST_F(TransportNetworkDemoBuildings, HouseAndOfficeArePluggedAndTheWalkIsFound)
{
    const struct
    {
        const char* name;
        stConnectorBuilding* building;
        f32 roadY;
    } cases[] = {{"house", m_pHouse, 50.0f}, {"office", m_pOffice, 150.0f}};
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
