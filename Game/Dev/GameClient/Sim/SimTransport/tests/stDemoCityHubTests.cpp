// The demo city's hub building as the track manager offers it the buildings
// that come and go, a road whose pattern is refreshed in place, and a
// building previewed beside a road for the time of a computation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <vector>

#include "TestSupport/tfRecordingLog.h"
#include "smtMetaLaneConnection.h"
#include "stConnectorJunction.h"
#include "stConnectorLine.h"
#include "TestSupport/stDemoCity.h"

namespace
{
// The grid, a house, an office, a kiosk that reaches no road and the hub
// building beside it (as the demo buildings suite places them).
class TransportNetworkDemoHubs : public stDemoCityKit
{
protected:
    void SetUp() override
    {
        stDemoCityKit::SetUp();
        ASSERT_TRUE(PlaceGrid());
        m_pHouse = &PlaceBuilding(P3f(-15, 60, 0), P2f(-1, 0));
        m_pOffice = &PlaceBuilding(P3f(215, 140, 0), P2f(1, 0));
        m_pKiosk = &PlaceBuilding(P3f(-55, 110, 0), P2f(-1, 0));
        m_pHubBuilding = &PlaceBuilding(P3f(-15, 110, 0), P2f(-1, 0), true);
        m_pHub = HubOf(*m_pHubBuilding);
        ASSERT_NE(nullptr, m_pHub);
    }
    bool Serves(const stConnectorBuilding& building) const
    {
        const oxVector<stConnectorPlug*>& served = m_pHub->GetPlugs();
        return std::find(served.begin(), served.end(), building.GetPlug(0)) != served.end();
    }
    // Every link of every junction joins two lane ends of lanes the lines hold now.
    bool LinksJoinLiveLanes() const
    {
        std::set<const smtMetaLaneEnd*> live;
        for (stCoTransportLine* line : m_pManager->GetLines())
            for (const smtMetaTrack* track : line->GetLineConnector()->GetMetaTracks())
                for (u32 lane = 0; lane < track->GetLaneCount(); ++lane)
                    for (u32 end = 0; end < 2; ++end)
                        live.insert(track->GetLane(lane)->GetEndLink(end));
        for (stCoTransportJunction* junction : m_pManager->GetJunctions())
            for (const smtMetaLaneConnection* link : junction->GetJunctionConnector()->GetLinks())
                if (!live.count(link->GetEnd(0)) || !live.count(link->GetEnd(1)))
                    return false;
        return true;
    }
    // What the roads carry: per line its attached plugs, per metatrack its
    // flags, lanes and intermediates, per junction its link count.
    std::vector<u64> NetworkState() const
    {
        std::vector<u64> out;
        for (stCoTransportLine* line : m_pManager->GetLines())
        {
            const stConnectorLine* connector = line->GetLineConnector();
            out.push_back(connector->GetPlugCount());
            for (u32 i = 0; i < connector->GetPlugCount(); ++i)
                out.push_back((u64)(uintptr_t)connector->GetPlug(i));
            for (const smtMetaTrack* track : connector->GetMetaTracks())
            {
                out.push_back((u64)(uintptr_t)track);
                out.push_back(track->GetFlags());
                out.push_back(track->GetLaneCount());
                for (const smtMetaJunction* junction : track->GetIntermediates())
                    out.push_back((u64)(uintptr_t)junction);
            }
        }
        for (stCoTransportJunction* junction : m_pManager->GetJunctions())
            for (const smtMetaLaneConnection* link : junction->GetJunctionConnector()->GetLinks())
                out.push_back((u64)(uintptr_t)link);
        return out;
    }
    // A building standing at the point, its pattern laid, that never enters the city.
    stConnectorBuilding& PreviewBuilding(const P3f& at, const P2f& facing)
    {
        ceEntity* entity = m_pEntities->CreateEntity(m_pBuildingPrototype, true);
        auto* position = static_cast<sbCoEntityPosition*>(entity->GetComponent(sbCoEntityPosition::E_COMPONENT_TYPE));
        position->SetPositionAndDirection(at, facing);
        stConnectorBuilding& building = *position->GetPlug();
        building.SetTrackPattern(m_pTracks->FindPattern(kAddressLayout));
        building.RebuildFromPattern();
        return building;
    }

    stConnectorBuilding* m_pHouse = nullptr;
    stConnectorBuilding* m_pOffice = nullptr;
    stConnectorBuilding* m_pKiosk = nullptr;
    stConnectorBuilding* m_pHubBuilding = nullptr;
    stCoHub* m_pHub = nullptr;
};
} // namespace

// Buildings placed after the hub are offered to it as they enter the city
// and leave its list as they go; one beyond its range stays free.
TEST_F(TransportNetworkDemoHubs, ABuildingPlacedAfterTheHubIsOfferedToIt)
{
    const struct
    {
        const char* name;
        P3f at;
        bool served;
    } rows[] = {
        {"in range, reaching no road", P3f(-50, 130, 0), true},
        {"beyond the range", P3f(-90, 110, 0), false},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        stConnectorBuilding& late = PlaceBuilding(row.at, P2f(-1, 0));
        EXPECT_EQ(nullptr, late.GetPlug(0)->GetConnectedConnector());
        EXPECT_EQ(row.served ? m_pHub : nullptr, late.GetPlug(0)->GetHub());
        EXPECT_EQ(row.served, Serves(late));
        stConnectorPlug* door = late.GetPlug(0);
        m_pGrid->RemoveShape(static_cast<sbCoEntityPosition*>(late.GetOwner())->GetCollisionShape());
        m_vpBuildings.pop_back();
        m_pEntities->DisableEntity(late.GetEntity());
        const oxVector<stConnectorPlug*>& served = m_pHub->GetPlugs();
        EXPECT_EQ(served.end(), std::find(served.begin(), served.end(), door));
        EXPECT_TRUE(Serves(*m_pKiosk));
    }
}

// A road placed after the hub, its west end a dead end within the hub's
// range: a road's free end is no building's door.
TEST_F(TransportNetworkDemoHubs, ARoadPlacedAfterTheHubLeavesItsFreeEndUnserved)
{
    const size_t lines = m_pManager->GetLines().size();
    ASSERT_TRUE(Place(P3f(-70, 145, 0), P3f(-30, 145, 0)));
    ASSERT_EQ(lines + 1, m_pManager->GetLines().size());
    stCoTransportLine* road = m_pManager->GetLines().back();
    P3f centre;
    ASSERT_TRUE(stHubManager::s_GetPosition(m_pHub, centre));
    bool inRange = false;
    for (u32 end = 0; end < 2; ++end)
    {
        const stConnectorPlug* plug = road->GetPlug(end);
        const f32 dx = plug->GetPosition().x - centre.x;
        const f32 dy = plug->GetPosition().y - centre.y;
        inRange = inRange || dx * dx + dy * dy < kHubRange * kHubRange;
        EXPECT_EQ(nullptr, plug->GetHub());
    }
    EXPECT_TRUE(inRange);
    ASSERT_EQ(1u, m_pHub->GetPlugs().size());
    EXPECT_EQ(m_pKiosk->GetPlug(0), m_pHub->GetPlugs()[0]);
}

// The hub serves its neighbours, never its own building's door, however
// the plugs are gathered.
TEST_F(TransportNetworkDemoHubs, TheHubTakesNotItsOwnDoor)
{
    stConnectorPlug* door = m_pHubBuilding->GetPlug(0);
    EXPECT_TRUE(Serves(*m_pKiosk));
    EXPECT_FALSE(Serves(*m_pHubBuilding));
    EXPECT_EQ(nullptr, door->GetHub());
    EXPECT_EQ(nullptr, m_pHubs->FindNearestHub(door));
    oxVector<stConnectorPlug*> inRange;
    m_pHubs->CollectPlugsInRange(m_pHub, inRange);
    EXPECT_EQ(inRange.end(), std::find(inRange.begin(), inRange.end(), door));
    EXPECT_NE(inRange.end(), std::find(inRange.begin(), inRange.end(), m_pKiosk->GetPlug(0)));
    // The load's fix-up attaches every hub's plugs again: still not its own.
    m_pHubs->AttachAllPlugs();
    EXPECT_EQ(nullptr, door->GetHub());
    EXPECT_EQ(m_pHub, m_pKiosk->GetPlug(0)->GetHub());
}

// A road piece whose pattern is refreshed builds its lanes again; the
// junctions at its ends link the new lanes, so the walk goes on.
TEST_F(TransportNetworkDemoHubs, ARefreshedRoadPatternKeepsTheJunctionLinksAndTheWalk)
{
    tfRecordingLog log;
    stConnectorLine* road = dynamic_cast<stConnectorLine*>(m_pHouse->GetPlug(0)->GetConnectedConnector());
    ASSERT_NE(nullptr, road);
    ASSERT_TRUE(FindWalk(*m_pHouse, *m_pOffice));
    std::vector<size_t> links;
    for (stCoTransportJunction* junction : m_pManager->GetJunctions())
        links.push_back(junction->GetJunctionConnector()->GetLinks().size());
    const size_t tracks = road->GetMetaTracks().size();
    for (u32 pass = 0; pass < 2; ++pass)
    {
        SCOPED_TRACE(pass);
        // A tally on the old lanes: lanes built anew start at 0.
        for (smtMetaTrack* track : road->GetMetaTracks())
            track->GetLane(0)->IncrementCount();
        road->RefreshTrackPattern();
        EXPECT_EQ(road->FindTrackPattern(true), road->GetTrackPattern());
        ASSERT_EQ(tracks, road->GetMetaTracks().size());
        for (const smtMetaTrack* track : road->GetMetaTracks())
            EXPECT_EQ(0u, track->GetLane(0)->GetCount());
        EXPECT_TRUE(LinksJoinLiveLanes());
        std::vector<size_t> now;
        for (stCoTransportJunction* junction : m_pManager->GetJunctions())
            now.push_back(junction->GetJunctionConnector()->GetLinks().size());
        EXPECT_EQ(links, now);
        EXPECT_EQ(road, m_pHouse->GetPlug(0)->GetConnectedConnector());
        EXPECT_FALSE(HasAlert(*m_pHouse, "BuildingUnplugged"));
        EXPECT_TRUE(FindWalk(*m_pHouse, *m_pOffice));
        EXPECT_TRUE(FindWalk(*m_pOffice, *m_pHouse));
    }
    EXPECT_EQ(0u, log.Count(oxLogType_ERROR));
}

// A building being placed joins the road in front of it for a computation:
// a search from it reaches the city through that road. Restored, it is free
// again and the roads are as they were.
TEST_F(TransportNetworkDemoHubs, APreviewJoinsTheRoadForTheComputationAndLeavesTheNetworkAsItWas)
{
    const std::vector<u64> before = NetworkState();
    stConnectorBuilding& preview = PreviewBuilding(P3f(215, 60, 0), P2f(1, 0));
    ASSERT_EQ(nullptr, preview.GetPlug(0)->GetConnectedConnector());
    for (u32 pass = 0; pass < 2; ++pass)
    {
        SCOPED_TRACE(pass);
        oxVector<stPlugConnection> scratch;
        preview.PrepareForPreview(scratch);
        ASSERT_EQ(1u, scratch.size());
        EXPECT_EQ(preview.GetPlug(0), scratch[0].m_pPlug);
        EXPECT_EQ(nullptr, scratch[0].m_pLinkedConnector);
        stConnectorBase* road = preview.GetPlug(0)->GetConnectedConnector();
        ASSERT_NE(nullptr, road);
        EXPECT_TRUE(road->IsKindOf(stEConnectorKind_LINE));
        EXPECT_NE(before, NetworkState());
        EXPECT_TRUE(FindWalk(preview, *m_pOffice));
        EXPECT_TRUE(FindWalk(preview, *m_pHouse));
        // A computation on a preview raises no alert.
        EXPECT_FALSE(HasAlert(preview, "BuildingUnplugged"));

        preview.RestoreAfterPreview(scratch);
        EXPECT_EQ(nullptr, preview.GetPlug(0)->GetConnectedConnector());
        EXPECT_EQ(before, NetworkState());
        EXPECT_TRUE(LinksJoinLiveLanes());
        EXPECT_FALSE(FindWalk(preview, *m_pOffice));
        EXPECT_TRUE(FindWalk(*m_pHouse, *m_pOffice));
        EXPECT_TRUE(m_pHouse->IsConnected(-1));
    }
}

// Restoring puts back what was joined before the preview: a building
// already on its road stays on it, its place on the lane unchanged.
TEST_F(TransportNetworkDemoHubs, RestoringKeepsAnEntranceThatWasJoinedBefore)
{
    const std::vector<u64> before = NetworkState();
    stConnectorBase* road = m_pHouse->GetPlug(0)->GetConnectedConnector();
    ASSERT_NE(nullptr, road);
    oxVector<stPlugConnection> scratch;
    m_pHouse->PrepareForPreview(scratch);
    ASSERT_EQ(1u, scratch.size());
    EXPECT_EQ(road, scratch[0].m_pLinkedConnector);
    EXPECT_NE(nullptr, scratch[0].m_pMetaTrack);
    EXPECT_EQ(before, NetworkState());
    m_pHouse->RestoreAfterPreview(scratch);
    EXPECT_EQ(road, m_pHouse->GetPlug(0)->GetConnectedConnector());
    EXPECT_EQ(before, NetworkState());
    EXPECT_TRUE(FindWalk(*m_pHouse, *m_pOffice));
}

// A saved city read back: its buildings are not offered one by one while
// the load runs; the fix-up gives the hub its kiosk again, not its own door.
TEST_F(TransportNetworkDemoHubs, ALoadedCityGivesTheHubItsKioskAgain)
{
    const std::vector<u8> bytes = SaveCity();
    ASSERT_TRUE(LoadCity(bytes));
    ASSERT_EQ(4u, m_vpBuildings.size());
    stConnectorBuilding& kiosk = *m_vpBuildings[2]->GetPlug();
    stConnectorBuilding& hubBuilding = *m_vpBuildings[3]->GetPlug();
    stCoHub* hub = HubOf(hubBuilding);
    ASSERT_NE(nullptr, hub);
    ASSERT_EQ(1u, m_pHubs->GetHubs().size());
    EXPECT_EQ(hub, m_pHubs->GetHubs()[0]);
    EXPECT_EQ(hub, kiosk.GetPlug(0)->GetHub());
    EXPECT_EQ(nullptr, hubBuilding.GetPlug(0)->GetHub());
    ASSERT_EQ(1u, hub->GetPlugs().size());
    EXPECT_EQ(kiosk.GetPlug(0), hub->GetPlugs()[0]);
    EXPECT_EQ(bytes, SaveCity());
}
