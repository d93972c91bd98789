// The metro lines zone: one station per path point, a road between consecutive stations, a close
// last point dropped with the outcome set, the route record's longest times, nothing laid before
// the component has its route record; and the records the tool lays a line with (the station's
// depth, its free level, the roads its portals open on, the order the line runs through them).
// Every preview goes back to the zoning factory after each row.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "sbPlacementRuler.h"
#include "scnTransportFoundationManager.h"
#include "ssfCoSurfacePosition.h"
#include "stCoTransportLine.h"
#include "stPsTransportLine.h"
#include "stCoTransportRoutePortal.h"
#include "stTransportManager.h"
#include "vplzCoMultiMetro.h"
#include "vplzMetroRecords.h"
#include "vplzMultiMetro.h"
#include "vplzPlacementRoute.h"
#include "vplzSurfaceWorld.h"

namespace
{
// Fixture shared by both metro suites. It registers the pools and patterns for zones, stations and
// portals, loads the station prototype, and releases the zones before it checks that the factory
// has nothing left out.
struct MetroWorld : vplzSurfaceWorld
{
    MetroWorld()
    {
        // Makes a ruler only when no instance is registered. Otherwise the pointer stays empty and
        // the existing ruler is left alone at the end.
        if (!sbPlacementRuler::s_FindInstance())
            ruler = std::make_unique<sbPlacementRuler>();
        ceTestWorld::InitSections(lines, "TRANSPORTLINE", "TransportLine", stCoTransportLine::E_SECTION_TRANSPORTLINE);
        world.m_oEntities.AddPrototypeSectionPool(&lines);
        world.m_oEntities.SetDataRoot(tfGoldenPath("ViewPlacementZoning", "").c_str());
        // Each pool is passed to the next as its last argument, so surface position, zone and
        // multi-metro have to be added in this order.
        ceComponentPool* surfaces = world.m_oWorld.AddPool<ssfCoSurfacePosition>(
            "SSFCOSURFACEPOSITION", ssfCoSurfacePosition::E_COMPONENT_TYPE);
        ceComponentPool* zones =
            world.m_oWorld.AddPool<vplzCoZone>("VPLZCOZONE", vplzCoZone::E_COMPONENT_TYPE, 0, surfaces);
        world.m_oWorld.AddPool<vplzCoMultiMetro>("VPLZCOMULTIMETRO", vplzCoMultiMetro::E_KIND_TYPE, 0, zones);
        // Two patterns name the same component, so a zone file of either kind gives an entity that
        // Zone can use.
        world.m_oEntities.AddEntityPattern(world.m_oWorld.AddPattern("MMZONE", {"VPLZCOMULTIMETRO"}));
        world.m_oEntities.AddEntityPattern(world.m_oWorld.AddPattern("MULTIMETRO", {"VPLZCOMULTIMETRO"}));
        // A bare file name, found through the data root, so this has to follow SetDataRoot.
        station = world.m_oEntities.GetPrototype("ml_station.class");
        // A station building with its route portals.
        world.m_oWorld.AddPool<stCoTransportRoutePortal>("STCOTRANSPORTROUTEPORTAL",
                                                         stCoTransportRoutePortal::E_COMPONENT_TYPE);
        world.m_oEntities.AddEntityPattern(
            world.m_oWorld.AddPattern("MMSTATION", {"VPLBRICK", "STCOTRANSPORTROUTEPORTAL"}));
    }
    ~MetroWorld() override
    {
        for (vplzCoMultiMetro* component : made)
            world.m_oEntities.ReleaseEntity(component->GetEntity());
        EXPECT_EQ(0u, Factory().GetLiveCount()) << "stations, roads and the route went back";
    }
    // The zone; with collect, its route record made as the surface placement tool does before
    // it gives the zone its path.
    vplzCoMultiMetro* Zone(const char* file, bool collect = true)
    {
        ceEntityPrototype* prototype = world.m_oEntities.GetPrototype(file);
        EXPECT_NE(nullptr, prototype) << file;
        ceEntity* entity = prototype ? world.m_oEntities.CreateEntity(prototype, true) : nullptr;
        auto* component =
            entity ? static_cast<vplzCoMultiMetro*>(entity->GetComponent(vplzCoMultiMetro::E_KIND_TYPE)) : nullptr;
        EXPECT_NE(nullptr, component);
        if (component)
        {
            made.push_back(component);
            // The list only receives the record and ends with this call. The component holds the
            // record as well, and the tests read it later through GetPlacementState and
            // GetMetroRecord.
            oxVector<std::shared_ptr<vplPlacementStatePlugin>> records;
            if (collect)
            {
                EXPECT_TRUE(component->CollectPlacementStates(records));
            }
        }
        return component;
    }

    ceTypedPrototypeSectionPool<stPsTransportLine> lines;
    std::unique_ptr<sbPlacementRuler> ruler;
    // Handed straight to vplzMetroStation::Init by the record tests, and compared with the default
    // station that a zone finds for itself.
    ceEntityPrototype* station = nullptr;
    std::vector<vplzCoMultiMetro*> made;
};

// Two empty types give two suite names over one fixture: MultiMetro drives whole zones,
// MetroRecords looks mostly at the station, connection and line records on their own.
struct MultiMetro : MetroWorld
{};
struct MetroRecords : MetroWorld
{};

TEST_F(MultiMetro, StationsRoadsAndTheDroppedLastPoint)
{
    const f32 snap = sbPlacementRuler::s_FindInstance()->GetSnapLineDistance();
    ASSERT_GT(snap, 1.f);
    const P4f a(0.f, 0.f, 5.f, 0.f), b(300.f, 0.f, 5.f, 0.f), c(300.f, 300.f, 5.f, 0.f);
    // Half the limit past c, which with a limit of 10 would be x = 305. The limit is read from the
    // ruler, so the row holds for another setting too.
    const P4f nearC(300.f + snap * 0.5f, 300.f, 5.f, 0.f);
    struct Row
    {
        const char* name;
        oxVector<P4f> path;
        // One number drives several checks: the stations, their ready flags and the outline points
        // must all equal it, and the connections are one fewer.
        size_t stations;
        bool error;
    };
    const Row rows[] = {
        {"one point: one station, one portal, no road", {a}, 1, false},
        {"three points: three stations joined by two roads", {a, b, c}, 3, false},
        {"a last point closer than SnapLineDistance is dropped", {a, b, c, nearC}, 3, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        vplzCoMultiMetro* zone = Zone("mm_zone.class");
        ASSERT_NE(nullptr, zone);
        vplzMultiMetro* tool = zone->GetTool();
        ASSERT_NE(nullptr, tool);
        // True in the row with the dropped point as well; four points then leave three stations
        // and two roads, with the error set on the tool and the component.
        EXPECT_TRUE(zone->UpdateFromPath(row.path));
        EXPECT_EQ(row.stations, tool->GetStations().size());
        EXPECT_EQ(row.stations, tool->GetStationsReady().size());
        EXPECT_EQ(row.stations, tool->GetVertices().size()) << "the outline is the stations' positions";
        // Every row expects at least one station, so the unsigned subtraction cannot wrap.
        EXPECT_EQ(row.stations - 1, tool->GetConnections().size());
        EXPECT_EQ(row.error, tool->HasError());
        EXPECT_EQ(row.error, zone->GetFlag()) << "the outcome reaches the component";
        for (u32 ready : tool->GetStationsReady())
            EXPECT_EQ(1u, ready);
        for (const vplzMetroConnection& connection : tool->GetConnections())
        {
            ASSERT_NE(nullptr, connection.GetRoad());
            EXPECT_TRUE(connection.GetRoad()->IsFlag2() && connection.GetRoad()->IsFlag3());
            EXPECT_NE(nullptr, connection.GetRoad()->GetPrototype()) << "the metro road";
        }
        EXPECT_EQ(row.stations > 1, tool->GetJoinedRoad() != nullptr) << "a joined road only between stations";
        if (row.stations == 1)
        {
            // With no neighbour there is no connection, and the lone station registers just one
            // portal; the sum accepts it on either side, as an entry or as an exit.
            ASSERT_EQ(1u, tool->GetLine().GetEntries().size() + tool->GetLine().GetExits().size());
            ASSERT_NE(nullptr, zone->GetMetroRecord());
            EXPECT_EQ(1u, zone->GetMetroRecord()->m_vPortals.size());
        }
        vplzPlacementRoute* route = tool->GetLine().GetSurface();
        ASSERT_NE(nullptr, route);
        // Compares addresses: the route surface and the component must hold the same object, so
        // that what the tool writes is seen through both.
        EXPECT_EQ(zone->GetPlacementState().get(), route->GetState().m_spToolData.get()) << "the shared record";
        EXPECT_TRUE(zone->GetMetroRecord()->m_bValid && zone->GetMetroRecord()->m_bPortalsValid);
        // Zones of earlier rows live until the destructor, but the factory's count covers all of
        // them, so each row has to clear its own tool for the zero below to hold.
        EXPECT_TRUE(tool->Clear());
        EXPECT_TRUE(tool->GetSurfaces().empty());
        EXPECT_TRUE(tool->GetStations().empty() && tool->GetConnections().empty());
        EXPECT_EQ(0u, Factory().GetLiveCount()) << "everything back after the row";
    }
}

TEST_F(MultiMetro, TheRouteRecordTakesTheLongestTimes)
{
    struct Row
    {
        const char* zone;
        // Checked twice, in the zone's parameters and in the record the pass fills. The two files
        // give different values, so a fixed number in the record would fail one of the rows.
        f32 building;
        f32 connexion;
    };
    const Row rows[] = {
        {"mm_zone.class", 450.f, 75.f},
        {"mm_zone_plain.class", 300.f, 100.f},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.zone);
        vplzCoMultiMetro* zone = Zone(row.zone);
        ASSERT_NE(nullptr, zone);
        ASSERT_TRUE(zone->UpdateFromPath({P4f(0.f, 0.f, 5.f, 0.f), P4f(300.f, 0.f, 5.f, 0.f)}));
        const vplzMetroRouteData* record = zone->GetMetroRecord();
        ASSERT_NE(nullptr, record);
        EXPECT_FLOAT_EQ(row.building, zone->GetParams().GetMaxTimeToBuilding());
        EXPECT_FLOAT_EQ(row.building, record->m_fMaxTimeToBuilding);
        EXPECT_FLOAT_EQ(row.connexion, record->m_fMaxTimeToConnexion);
        EXPECT_NE(nullptr, zone->GetParams().GetMetroLinePrototype());
        // The same pointer, not just an equal prototype: the zone's reference resolves to the one
        // the fixture loaded.
        EXPECT_EQ(station, zone->GetParams().GetDefaultStation());
        EXPECT_NE(nullptr, zone->GetParams().GetDefaultRoad());
        EXPECT_EQ(scnEFeedbackStandardInfo_ERROR_METROROUTE_DOUBLE_STOP, record->m_Feedbacks.m_iDoubleStop);
        EXPECT_TRUE(zone->GetTool()->Clear());
    }
}

// A pass lays the line in multi-line mode and the smooth foundation mode; Clear and Finish give
// both back as they were.
TEST_F(MultiMetro, MultiLineAndFoundationModeEndWithThePass)
{
    stTransportManager transport(nullptr);
    ASSERT_EQ(&transport, stTransportManager::s_FindInstance());
    scnTransportFoundationManager foundations;
    ASSERT_EQ(&foundations, scnTransportFoundationManager::s_FindInstance());
    // Clear and Finish each get a new zone and must leave the same state: both modes back, no
    // stations or connections, and nothing held from the factory.
    for (const bool finish : {false, true})
    {
        SCOPED_TRACE(finish ? "Finish" : "Clear");
        // Set to LINEAR first, so the SMOOTH seen after the pass can only come from the pass.
        foundations.SetAltitudeInterpolation(scnEFoundationAltitudeInterpolation_LINEAR);
        vplzCoMultiMetro* zone = Zone("mm_zone.class");
        ASSERT_NE(nullptr, zone);
        ASSERT_TRUE(zone->UpdateFromPath({P4f(0.f, 0.f, 5.f, 0.f), P4f(300.f, 0.f, 5.f, 0.f)}));
        EXPECT_TRUE(transport.IsMultiLine());
        EXPECT_EQ(scnEFoundationAltitudeInterpolation_SMOOTH, foundations.GetAltitudeInterpolation());
        EXPECT_TRUE(finish ? zone->GetTool()->Finish() : zone->GetTool()->Clear());
        EXPECT_FALSE(transport.IsMultiLine());
        EXPECT_EQ(scnEFoundationAltitudeInterpolation_LINEAR, foundations.GetAltitudeInterpolation());
        EXPECT_TRUE(zone->GetTool()->GetStations().empty() && zone->GetTool()->GetConnections().empty());
        EXPECT_EQ(0u, Factory().GetLiveCount());
    }
}

// Three stations with route portals: each registers an entry and an exit on its connections'
// roads, and the route runs through the entries in station order and back through the exits.
TEST_F(MetroRecords, TheStationsPortalsOnTheLinesRoute)
{
    vplzCoMultiMetro* zone = Zone("mm_zone_portal.class");
    ASSERT_NE(nullptr, zone);
    ASSERT_TRUE(
        zone->UpdateFromPath({P4f(0.f, 0.f, 5.f, 0.f), P4f(300.f, 0.f, 5.f, 0.f), P4f(300.f, 300.f, 5.f, 0.f)}));
    vplzMultiMetro* tool = zone->GetTool();
    ASSERT_EQ(3u, tool->GetStations().size());
    ASSERT_EQ(2u, tool->GetConnections().size());
    // Filled in station order, so the station number in a row is also the index here.
    std::vector<const ceComponent*> portals;
    for (const vplzMetroStation& record : tool->GetStations())
    {
        ceEntity* entity = record.GetBuilding()->GetState().GetEntity();
        ASSERT_NE(nullptr, entity);
        portals.push_back(entity->GetComponent(stCoTransportRoutePortal::E_COMPONENT_TYPE));
        ASSERT_NE(nullptr, portals.back());
    }
    ceEntity* road0 = tool->GetConnections()[0].GetRoadEntity();
    ceEntity* road1 = tool->GetConnections()[1].GetRoadEntity();
    // The two roads must differ, or the road column of the table would prove nothing.
    ASSERT_TRUE(road0 && road1 && road0 != road1);
    // The preview roads have no sections: the last and second-to-last are both section 0.
    struct Row
    {
        size_t station;
        ceEntity* road;
        s32 section;
        bool exit;
    };
    // The order is that of a round trip: entries of stations 0, 1, 2, then exits of 2, 1, 0. The
    // first station uses fixed sections 1 and 0 of its outgoing road; the others count from the
    // end of the incoming road where they use it, and on these empty roads that count stops at 0.
    const Row rows[] = {
        {0, road0, 1, false}, // first station: entry on the outgoing road's section 1
        {1, road1, 0, false}, // through station: entry on the outgoing road's section 0
        {2, road1, 0, false}, // end station: entry on the incoming road's last section
        {2, road1, 0, true},  // end station: exit on the incoming road's second-to-last section
        {1, road0, 0, true},  // through station: exit on the incoming road's last section
        {0, road0, 0, true},  // first station: exit on the outgoing road's section 0
    };
    const vplzMetroRouteData* record = zone->GetMetroRecord();
    ASSERT_NE(nullptr, record);
    // Three stations with two portals each give six. The size is asserted before the loop uses the
    // index on both lists.
    ASSERT_EQ(std::size(rows), record->m_vPortals.size());
    for (size_t i = 0; i < std::size(rows); ++i)
    {
        SCOPED_TRACE(i);
        const vplzMetroPortal& portal = record->m_vPortals[i];
        EXPECT_EQ(portals[rows[i].station], portal.m_pPortal);
        EXPECT_EQ(rows[i].road, portal.m_pRoad);
        EXPECT_EQ(rows[i].section, portal.m_iSection);
        EXPECT_EQ(rows[i].exit, portal.m_bExit);
    }
    // The line still keeps entries and exits apart after they were joined into the record's one
    // list.
    EXPECT_EQ(3u, tool->GetLine().GetEntries().size());
    EXPECT_EQ(3u, tool->GetLine().GetExits().size());
    EXPECT_TRUE(tool->Clear());
}

// The shipped zone finds its station, its road and its line, and lays a station per point.
TEST_F(MultiMetro, TheShippedMetroZone)
{
    // Replaces the root that the constructor set for the test files, before Zone loads the shipped
    // one.
    world.m_oEntities.SetDataRoot("");
    // The kinds of the road and the route, as previews here.
    world.m_oEntities.AddEntityPattern(world.m_oWorld.AddPattern("ROADLINE", {"VPLBRICK"}));
    world.m_oEntities.AddEntityPattern(world.m_oWorld.AddPattern("TRANSPORTROUTE", {"VPLBRICK"}));
    vplzCoMultiMetro* zone = Zone("Data/Design/Buildings/Construction/Zone/MetroZone.class");
    ASSERT_NE(nullptr, zone);
    EXPECT_TRUE(
        zone->UpdateFromPath({P4f(0.f, 0.f, 5.f, 0.f), P4f(300.f, 0.f, 5.f, 0.f), P4f(300.f, 300.f, 5.f, 0.f)}));
    const vplzPsMultiMetro& params = zone->GetParams();
    EXPECT_NE(nullptr, params.GetDefaultStation()) << "the station has a footprint";
    EXPECT_NE(nullptr, params.GetDefaultRoad());
    EXPECT_NE(nullptr, params.GetMetroLinePrototype());
    // The same times as mm_zone_plain.class gives in the test of the longest times.
    EXPECT_FLOAT_EQ(300.f, params.GetMaxTimeToBuilding());
    EXPECT_FLOAT_EQ(100.f, params.GetMaxTimeToConnexion());
    EXPECT_EQ(3u, zone->GetTool()->GetStations().size());
    EXPECT_EQ(2u, zone->GetTool()->GetConnections().size());
    EXPECT_TRUE(zone->GetTool()->Clear());
}

TEST_F(MultiMetro, NothingIsLaidBeforeTheRouteRecordExists)
{
    vplzCoMultiMetro* zone = Zone("mm_zone.class", false);
    ASSERT_NE(nullptr, zone);
    EXPECT_EQ(nullptr, zone->GetPlacementState());
    // Here the pass itself returns false, unlike a dropped last point, which leaves the result
    // true and only sets the error.
    EXPECT_FALSE(zone->UpdateFromPath({P4f(0.f, 0.f, 5.f, 0.f), P4f(300.f, 0.f, 5.f, 0.f)}));
    EXPECT_FALSE(zone->IsValid());
    EXPECT_TRUE(zone->GetTool()->GetStations().empty()) << "no station";
    EXPECT_TRUE(zone->GetTool()->GetSurfaces().empty());
    // Zero without a Clear: the pass gave up holding nothing from the factory.
    EXPECT_EQ(0u, Factory().GetLiveCount());
}

TEST_F(MetroRecords, AStationOutsideTheDepthIsOnlyAPosition)
{
    struct Row
    {
        // Fourth component of the point passed to Place. The rows show 0 and 60 still inside the
        // range and -1 and 75 outside it.
        f32 w;
        bool building;
    };
    const Row rows[] = {{75.f, false}, {-1.f, false}, {0.f, true}, {60.f, true}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.w);
        vplzMetroStation record;
        // The station works without a tool behind it, so the first argument can be null here.
        ASSERT_TRUE(record.Init(nullptr, station));
        // Place also returns true for a depth outside the range, so the result does not tell
        // whether there is a building; the entity does.
        EXPECT_TRUE(record.Place(P4f(40.f, 50.f, 5.f, row.w)));
        ASSERT_NE(nullptr, record.GetBuilding());
        // The building surface exists in every row; outside the depth its state just has no
        // entity.
        EXPECT_EQ(row.building, record.GetBuilding()->GetState().GetEntity() != nullptr);
        if (!row.building)
        {
            // A point at z 5 gives -55 for both outside rows: the drop is a fixed 60 and does not
            // follow the depth that was asked for.
            EXPECT_FLOAT_EQ(5.f - 60.f, record.GetPosition().z) << "60.0 below the point";
            EXPECT_FLOAT_EQ(40.f, record.GetPosition().x);
        }
        record.Release();
        EXPECT_EQ(0u, Factory().GetLiveCount());
    }
}

TEST_F(MetroRecords, AStationSettlesOnTheFirstFreeLevel)
{
    // Portal heights relative to the station's base (60.0 below the building).
    struct Row
    {
        // How far each existing portal lies below the station's base, in no fixed order.
        std::vector<f32> below;
        u32 level;
    };
    // Levels are 20 apart, counted down from 0 at the base. Portals at 0 and 20 take levels 0 and
    // 1, so 2 is free, in either order; one at 20 alone leaves 0 free; 0 and 40 leave the gap at
    // 1. In the last row 0, 1 and 21 are not exact steps, yet they fill just levels 0 and 1.
    const Row rows[] = {
        {{}, 0}, {{0.f, 20.f}, 2}, {{20.f, 0.f}, 2}, {{20.f}, 0}, {{0.f, 40.f}, 1}, {{1.f, 0.f, 21.f}, 2},
    };
    // With the building at 100 and a depth of 60 the base is at 40.
    const f32 base = 100.f - vplzMetroStation::s_fDepth;
    for (const Row& row : rows)
    {
        oxVector<s32> levels;
        for (f32 below : row.below)
            levels.push_back(vplzMetroStation::s_LevelOf(base, base - below));
        const u32 level = vplzMetroStation::s_FreeLevel(levels);
        EXPECT_EQ(row.level, level) << row.below.size() << " portals";
        if (row.level == 2)
        {
            // Level 2 is two steps of 20 below the base: 40 - 40 = 0.
            EXPECT_FLOAT_EQ(0.f, base - vplzMetroStation::s_fLevelStep * (f32)level) << "100.0 below the building";
        }
    }
}

TEST_F(MetroRecords, PortalsOpenOnTheConnectionsRoads)
{
    struct Row
    {
        const char* name;
        // Whether the station has an incoming and an outgoing road; the end station has only the
        // first, the first station only the second.
        bool in, out;
        u32 sections;
        // Reads as entry on the incoming road, entry section, exit on the incoming road, exit
        // section.
        vplzMetroConnection::PortalPlan plan;
    };
    // With five sections the last is 4 and the second-to-last 3. On a one-section road the
    // second-to-last would be -1, so the exit shares section 0 with the entry.
    const Row rows[] = {
        {"through station", true, true, 5, {false, 0, true, 4}},
        {"end station: last and second-to-last sections", true, false, 5, {true, 4, true, 3}},
        {"end station on a one-section road", true, false, 1, {true, 0, true, 0}},
        {"first station", false, true, 5, {false, 1, false, 0}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Works from the section count alone, so it covers longer roads than the empty previews
        // that the zone tests lay.
        const vplzMetroConnection::PortalPlan plan = vplzMetroConnection::s_PlanPortals(row.in, row.out, row.sections);
        EXPECT_EQ(row.plan.m_bEntryOnIncoming, plan.m_bEntryOnIncoming);
        EXPECT_EQ(row.plan.m_iEntrySection, plan.m_iEntrySection);
        EXPECT_EQ(row.plan.m_bExitOnIncoming, plan.m_bExitOnIncoming);
        EXPECT_EQ(row.plan.m_iExitSection, plan.m_iExitSection);
    }
    // The end station turns its incoming road's end direction to the road's own direction.
    vplzMetroStation first, last;
    ASSERT_TRUE(first.Init(nullptr, station) && last.Init(nullptr, station));
    // A depth of 75 is outside the range, so both stations are bare positions. They lie 30 and 40
    // apart, a distance of 50, which gives the direction (0.6, 0.8).
    ASSERT_TRUE(first.Place(P4f(0.f, 0.f, 5.f, 75.f)) && last.Place(P4f(30.f, 40.f, 5.f, 75.f)));
    vplzMetroConnection connection;
    // A connection needs both stations; with one missing, Link refuses.
    EXPECT_FALSE(connection.Link(&first, nullptr, true, true));
    ASSERT_TRUE(connection.Link(&first, &last, true, true));
    // The connection is the incoming one for the last station and the outgoing one for the first.
    // Both ends are oriented before the control points are read, since the points follow these
    // directions.
    last.OrientStation(&connection, nullptr);
    first.OrientStation(nullptr, &connection);
    EXPECT_FLOAT_EQ(0.6f, connection.GetEndDirection().x);
    EXPECT_FLOAT_EQ(0.8f, connection.GetStartDirection().y);
    const oxVector<P3f> points = connection.GetControlPoints(10.f);
    ASSERT_EQ(4u, points.size());
    // The width of 10 along 0.6 is 6 in x, so the line starts at -6 and ends at 36, past both
    // stations.
    EXPECT_FLOAT_EQ(-6.f, points[0].x) << "the first start moved back by the width";
    EXPECT_FLOAT_EQ(30.f + 6.f, points[3].x) << "the last end moved on by the width";
    // The first inner point lies nine tenths of the distance along the start direction: 45 of 50,
    // which is 27 in x.
    EXPECT_FLOAT_EQ(0.6f * 50.f * 0.9f, points[1].x);
    first.Release();
    last.Release();
}

TEST_F(MetroRecords, TheLineRunsThroughEntriesThenExitsReversed)
{
    auto record = std::make_shared<vplzMetroRouteData>();
    // A plain preview entity stands in for the route, so the line can be tried without a zone or a
    // tool.
    ceEntity* route = world.m_oEntities.CreateEntity(preview, true);
    ASSERT_NE(nullptr, route);
    record->m_pRouteEntity = route;
    vplzMetroLine line;
    line.SetRecord(record);
    // Stations 0, 1, 2 register entry and exit in turn; the section tells them apart.
    for (s32 i = 0; i < 3; ++i)
    {
        vplzMetroPortal entry;
        // Entries get 10 to 12 and exits 20 to 22, so the numbers alone show where each portal
        // ends up in the final order.
        entry.m_iSection = 10 + i;
        vplzMetroPortal exit;
        exit.m_iSection = 20 + i;
        // This flag decides which of the two lists AddPortal uses; the entry above leaves it at
        // its default.
        exit.m_bExit = true;
        line.AddPortal(entry);
        line.AddPortal(exit);
    }
    // Finish writes the record's list: the entries as they came, then the exits from the last
    // station back to the first.
    line.Finish();
    std::vector<s32> order;
    for (const vplzMetroPortal& portal : record->m_vPortals)
    {
        order.push_back(portal.m_iSection);
        // The test never sets the portal's route, so it must come from the route entity put in the
        // record above.
        EXPECT_EQ(route, portal.m_pRoute) << "stamped with the route";
    }
    EXPECT_EQ((std::vector<s32>{10, 11, 12, 22, 21, 20}), order);
    EXPECT_TRUE(record->m_bValid && record->m_bPortalsValid);
    line.Reset();
    EXPECT_TRUE(line.GetEntries().empty() && line.GetExits().empty());
    // The fixture releases only the zones in made, so the test gives back the entity it created
    // itself.
    world.m_oEntities.ReleaseEntity(route);
}
} // namespace
