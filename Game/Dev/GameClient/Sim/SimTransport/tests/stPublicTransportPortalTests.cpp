/*
 * Checks how portals and station buildings hold stops, collect the lines that call there, link
 * junctions and survive saving. A stop and its portal point at each other, as do a portal and its
 * junction, so most tests change one side and then look at the other. Link and distance queries
 * follow the path from junction to portal to listed stop to halting point, which is why a stop
 * gets its owner, its line and its halting points before it is queried. The save tests write a
 * component first and then read it back against the object registrations kept from that write.
 */
#include <gtest/gtest.h>

#include "ceSaveTag.h"
#include "oxStreamBin.h"
#include "stCoTransportRoute.h"
#include "stRouteStop.h"
#include "stRouteStopKit.h"

namespace
{
class PublicTransportPortal : public stRouteStopTest
{
protected:
    void TearDown() override
    {
        // Lines do not own their stops; the test bodies' stops are gone by now.
        stRouteStopTest::TearDown();
    }

    // The returned bytes hold the component's chunk alone, because the stops are registered on a
    // side stream. Those registrations stay in m_vAside, where each call replaces the previous
    // ones, and Read depends on them.
    std::vector<u8> Write(ceComponent& component, const std::vector<const void*>& stops)
    {
        auto out = NewWriter();
        cbSave save(E_SAVE_VERSION, 0);
        RegisterAside(save, false, stops, stRouteStop::E_SAVE_TAG);
        // Has to follow RegisterAside, which leaves the save pointing at its side stream.
        save.SetStream(out);
        EXPECT_TRUE(component.Serialize(*out, &save));
        return BytesOf(*out);
    }
    // Needs an earlier Write in the same test with the same stops in the same order, since the
    // registrations are replayed from m_vAside. Success means that the component accepted its data
    // and also consumed the stream to its last byte, so a reader that stops short fails too.
    bool Read(const std::vector<u8>& bytes, ceComponent& component, const std::vector<const void*>& stops)
    {
        auto in = ReaderOf(bytes.data(), (u32)bytes.size());
        cbSave load(E_SAVE_VERSION, 0);
        RegisterAside(load, true, stops, stRouteStop::E_SAVE_TAG);
        load.SetStream(in);
        const bool ok = component.Serialize(*in, &load);
        // Stop pointers are checked by the tests only after this step. Its result is not part of
        // the return value, which speaks for the chunk alone.
        load.ResolvePointers(true);
        return ok && in->Tell() == in->GetSize();
    }

    stCoTransportRoute m_aRoute[2];
    // These outlive the portals that are local to a test body, so such a portal is cleared before
    // it goes; otherwise a stop could keep pointing at it.
    stRouteStop m_aStop[3];
};
} // namespace

TEST_F(PublicTransportPortal, StopsAreListedOnceAndOnlyTheirOwnPortalIsCleared)
{
    ceEntity* first = NewStation(1, "STCOTRANSPORTROUTEPORTAL");
    ceEntity* second = NewStation(1, "STCOTRANSPORTROUTEPORTAL");
    stCoTransportRoutePortal* a = PortalOf(first);
    stCoTransportRoutePortal* b = PortalOf(second);
    a->AddStop(&m_aStop[0]);
    // Adding a stop the portal already lists changes nothing: the count stays at 1.
    a->AddStop(&m_aStop[0]);
    EXPECT_EQ(1u, a->GetStops().size());
    EXPECT_EQ(a, m_aStop[0].GetPortal());
    // The stop moves to the second portal; the first one lets it go untouched.
    b->AddStop(&m_aStop[0]);
    EXPECT_EQ(b, m_aStop[0].GetPortal());
    // By now the stop names b as its portal, so a may drop its own entry but must not null that
    // pointer.
    a->RemoveStop(&m_aStop[0]);
    EXPECT_TRUE(a->GetStops().empty());
    EXPECT_EQ(b, m_aStop[0].GetPortal());
    a->AddStop(&m_aStop[1]);
    b->AddStop(&m_aStop[1]);
    // The same rule holds for clearing a whole list: stop 1 belongs to b and keeps it. When b
    // clears its own list, both stops end without a portal.
    a->ClearStops();
    EXPECT_EQ(b, m_aStop[1].GetPortal());
    b->ClearStops();
    EXPECT_EQ(nullptr, m_aStop[0].GetPortal());
    EXPECT_EQ(nullptr, m_aStop[1].GetPortal());
}

TEST_F(PublicTransportPortal, APortalAttachesOnceAJunctionKindMetajunctionExists)
{
    ceEntity* station = NewStation(0, "STCOTRANSPORTROUTEPORTAL");
    stCoTransportRoutePortal* portal = PortalOf(station);
    // With no suitable junction, attaching leaves the portal unattached and can simply be tried
    // again later.
    portal->AttachToMetaJunction();
    EXPECT_EQ(nullptr, portal->GetMetaJunction());
    strJunctionTrafficSideway* sideway = AddSideway(ConnectorOf(station));
    strJunctionTrafficSideway* later = AddSideway(ConnectorOf(station));
    // Two junctions qualify now and the first one added wins. The link is set on both sides, and
    // the later junction stays without a portal.
    portal->AttachToMetaJunction();
    EXPECT_EQ(sideway, portal->GetMetaJunction());
    EXPECT_EQ(portal, sideway->GetPortal());
    EXPECT_EQ(nullptr, later->GetPortal());
    // Attached already: nothing changes.
    portal->AttachToMetaJunction();
    EXPECT_EQ(sideway, portal->GetMetaJunction());
    // Only the building's own position detaches it; the junction keeps its portal.
    ceEntity* other = NewStation(1, "STCOTRANSPORTROUTEPORTAL");
    portal->DetachFrom(static_cast<sbCoBasePosition*>(other->GetComponent(26)));
    EXPECT_EQ(sideway, portal->GetMetaJunction());
    portal->DetachFrom(static_cast<sbCoBasePosition*>(station->GetComponent(26)));
    EXPECT_EQ(nullptr, portal->GetMetaJunction());
    EXPECT_EQ(portal, sideway->GetPortal());
}

TEST_F(PublicTransportPortal, ALineCallingTwiceIsCollectedOnce)
{
    ceEntity* station = NewStation(1, "STCOTRANSPORTROUTEPORTAL");
    stCoTransportRoutePortal* portal = PortalOf(station);
    portal->AddStop(&m_aStop[0]);
    portal->AddStop(&m_aStop[1]);
    m_aRoute[0].AddStop(&m_aStop[0]);
    m_aRoute[0].AddStop(&m_aStop[1]);
    // Together the two lines make four calls at the portal's stops, three by the first line and
    // one by the second, yet each line is collected once, in the order 0, 1.
    m_aRoute[0].AddStop(&m_aStop[0]);
    m_aRoute[1].AddStop(&m_aStop[1]);
    oxVector<stCoTransportRoute*> routes;
    portal->CollectRoutes(routes);
    ASSERT_EQ(2u, routes.size());
    EXPECT_EQ(&m_aRoute[0], routes[0]);
    EXPECT_EQ(&m_aRoute[1], routes[1]);
    ceEntity* terminus = NewStation(1, "STCOTRANSPORTROUTEBUILDING");
    stCoTransportRouteBuilding* building = BuildingOf(terminus);
    // Emptied so that the next check speaks for the building alone; without a stop it contributes
    // no lines.
    routes.clear();
    building->CollectRoutes(routes);
    EXPECT_TRUE(routes.empty());
    building->SetStop(&m_aStop[0]);
    building->CollectRoutes(routes);
    ASSERT_EQ(1u, routes.size());
    EXPECT_EQ(&m_aRoute[0], routes[0]);
    portal->ClearStops();
}

TEST_F(PublicTransportPortal, PortalLinksGoThroughTheStopsJunctions)
{
    ceEntity* station = NewStation(2, "STCOTRANSPORTROUTEPORTAL");
    const oxVector<smtMetaJunction*>& junctions = ConnectorOf(station).GetMetaJunctions();
    stCoTransportRoutePortal* portal = PortalOf(station);
    portal->AttachToMetaJunction();
    auto* hall = static_cast<strJunctionTrafficSideway*>(junctions[1]);
    // Entry 0 of the connector is passed over, and the portal takes entry 1. Entry 2 serves below
    // as a junction of the same station that must stay unlinked.
    ASSERT_EQ(hall, portal->GetMetaJunction());
    ceEntity* platform = NewStation(1, "STCOTRANSPORTROUTEBUILDING");
    smtMetaJunction* track = ConnectorOf(platform).GetMetaJunctions()[1];
    GiveLane(track, Vehicle("Metro"));
    stPsTransportRoute section;
    ReadSection(section, "<TransportRoute><Tags><TransportMode>Metro</TransportMode></Tags></TransportRoute>");
    m_aRoute[0].Configure(&section, false);
    m_aStop[0].SetOwner(BuildingOf(platform));
    m_aRoute[0].AddStop(&m_aStop[0]);
    // Owner, line and a lane for the line's vehicle are all in place before this call, after which
    // the stop holds the track junction.
    m_aStop[0].RebuildMetaJunctions();
    ASSERT_TRUE(m_aStop[0].HasMetaJunction(track));
    EXPECT_FALSE(hall->IsLinkedTo(track));
    // Listing the stop is what creates the link: the hall was not linked to the track one line
    // earlier, although the stop already held it.
    portal->AddStop(&m_aStop[0]);
    EXPECT_TRUE(hall->IsLinkedTo(track));
    EXPECT_FALSE(hall->IsLinkedTo(junctions[2]));
    // From the stop's side, its portal's junction is linked.
    auto* platformJunction = static_cast<strJunctionTrafficSideway*>(track);
    EXPECT_TRUE(platformJunction->IsLinkedTo(hall));
    // Null is a valid question and gets the answer no.
    EXPECT_FALSE(platformJunction->IsLinkedTo(nullptr));
    portal->ClearStops();
    // The link follows the portal's current list, so it ends here even though the stop has not yet
    // been detached from the track.
    EXPECT_FALSE(hall->IsLinkedTo(track));
    m_aStop[0].DetachMetaJunctions();
}

TEST_F(PublicTransportPortal, BothComponentsRoundTripAndReadTheirFirstVersion)
{
    ceEntity* station = NewStation(1, "STCOTRANSPORTROUTEPORTAL");
    ceEntity* terminus = NewStation(1, "STCOTRANSPORTROUTEBUILDING");
    const std::vector<const void*> stops = {&m_aStop[0], &m_aStop[1], &m_aStop[2]};
    // Added as 2 then 0, unlike the registration order, so the check after loading shows that the
    // list's own order is kept.
    PortalOf(station)->AddStop(&m_aStop[2]);
    PortalOf(station)->AddStop(&m_aStop[0]);
    BuildingOf(terminus)->SetStop(&m_aStop[1]);
    const struct
    {
        const char* m_szFile;
        ceComponent* m_pComponent;
    } rows[] = {{"route_portal_v1.bin", PortalOf(station)}, {"route_building_v1.bin", BuildingOf(terminus)}};
    for (const auto& row : rows)
        tfExpectGolden(Golden(row.m_szFile), Write(*row.m_pComponent, stops));
    // Both originals let go of their stops before the loaded components take them over.
    PortalOf(station)->ClearStops();
    BuildingOf(terminus)->SetStop(nullptr);
    stCoTransportRoutePortal portal;
    ASSERT_TRUE(Read(ReadGolden("route_portal_v1.bin"), portal, stops));
    ASSERT_EQ(2u, portal.GetStops().size());
    EXPECT_EQ(&m_aStop[2], portal.GetStops()[0]);
    // Writing the loaded portal again must reproduce the file byte for byte, so nothing is lost or
    // reordered in between.
    EXPECT_EQ(ReadGolden("route_portal_v1.bin"), Write(portal, stops));
    stCoTransportRouteBuilding building;
    ASSERT_TRUE(Read(ReadGolden("route_building_v1.bin"), building, stops));
    EXPECT_EQ(&m_aStop[1], building.GetStop());
    EXPECT_EQ(ReadGolden("route_building_v1.bin"), Write(building, stops));
    portal.ClearStops();

    // Version 0: the portal holds nothing, the building dropped values.
    auto old = NewWriter();
    {
        // The surrounding block ends the tag's lifetime before the bytes are taken.
        cbSerializeTag tag(*old, 0);
    }
    stCoTransportRoutePortal empty;
    EXPECT_TRUE(Read(BytesOf(*old), empty, stops));
    EXPECT_TRUE(empty.GetStops().empty());
    auto dropped = NewWriter();
    {
        cbSerializeTag tag(*dropped, 0);
        // A count of 2 followed by two values. The reader has to step over them, since Read also
        // demands that the stream ends exactly there.
        u32 count = 2, a = 1, b = 2;
        dropped->SerializeU32(count);
        dropped->SerializeU32(a);
        dropped->SerializeU32(b);
    }
    stCoTransportRouteBuilding oldBuilding;
    // Set beforehand so that the null found afterwards proves that loading overwrote it.
    oldBuilding.SetStop(&m_aStop[0]);
    EXPECT_TRUE(Read(BytesOf(*dropped), oldBuilding, stops));
    EXPECT_EQ(nullptr, oldBuilding.GetStop());
}

TEST_F(PublicTransportPortal, AStopListPastTheChunkIsRefused)
{
    const std::vector<const void*> stops = {&m_aStop[0]};
    stCoTransportRoutePortal source;
    source.AddStop(&m_aStop[0]);
    std::vector<u8> bytes = Write(source, stops);
    source.ClearStops();
    // With this byte changed, the list claims to reach beyond the chunk. The read must fail, log
    // the error and leave the portal without any stops.
    bytes[4] = 0x40;
    stCoTransportRoutePortal portal;
    EXPECT_FALSE(Read(bytes, portal, stops));
    EXPECT_TRUE(portal.GetStops().empty());
    EXPECT_TRUE(m_Log.Has(oxLogType_ERROR, "Route portal: the stop list runs past the chunk"));
}

TEST_F(PublicTransportPortal, AnElementLinkedToAPortalEndLiesAtThatEnd)
{
    ceEntity* station = NewStation(1, "STCOTRANSPORTROUTEPORTAL");
    stCoTransportRoutePortal* portal = PortalOf(station);
    portal->AttachToMetaJunction();
    smtMetaJunction* hall = portal->GetMetaJunction();
    ASSERT_NE(nullptr, hall);
    ceEntity* platform = NewStation(1, "STCOTRANSPORTROUTEBUILDING");
    smtMetaJunction* track = ConnectorOf(platform).GetMetaJunctions()[1];
    GiveLane(track, Vehicle("Bus"));
    stPsTransportRoute section;
    ReadSection(section, "<TransportRoute><Tags><TransportMode>Bus</TransportMode></Tags></TransportRoute>");
    m_aRoute[0].Configure(&section, false);
    m_aStop[0].SetOwner(BuildingOf(platform));
    m_aRoute[0].AddStop(&m_aStop[0]);
    m_aStop[0].RebuildMetaJunctions();
    portal->AddStop(&m_aStop[0]);
    smtMetaJunction* far = m_pGraph->AddJunction();
    stTrafficTestLane lane;
    lane.m_vSpeeds.push_back({Vehicle("Bus"), 5.0f});
    smtMetaTrack* inbound = m_pGraph->Connect(far, hall, 40.0f, {lane});
    smtMetaTrack* outbound = m_pGraph->Connect(hall, far, 40.0f, {lane});
    smtMetaJunction* stranger = m_pGraph->AddJunction();
    // Distances count from a track's start. The platform's track junction is linked to the hall,
    // so it lies at 40 on the inbound track, which ends there, and at 0 on the outbound one, which
    // starts there. An element linked to neither end also yields 0, so 0 alone does not prove that
    // it lies at the start.
    const struct
    {
        smtMetaTrack* m_pTrack;
        smtMetaJunction* m_pElement;
        f32 m_fDistance;
    } rows[] = {{inbound, track, 40.0f},
                {outbound, track, 0.0f},
                {inbound, stranger, 0.0f},
                {inbound, hall, 40.0f},
                {inbound, far, 0.0f}};
    for (const auto& row : rows)
        EXPECT_FLOAT_EQ(row.m_fDistance, row.m_pTrack->GetDistanceOf(row.m_pElement));
    portal->ClearStops();
    // No longer held: the platform's junction is no longer at the portal's end.
    EXPECT_FLOAT_EQ(0.0f, inbound->GetDistanceOf(track));
    m_aStop[0].DetachMetaJunctions();
}
