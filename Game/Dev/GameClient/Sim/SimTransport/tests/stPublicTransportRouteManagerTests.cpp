/*
 * Exercises the manager that sorts transport lines between per-vehicle "gem" managers, creates and
 * drops stops, prices road crossings, and saves and loads the lot. A shared fixture builds one
 * such manager with two gems, GemBus and GemMetro, of which only the metro tracks stop sections,
 * and several results hang on that difference. Lines come in through OnComponentAdded and go to
 * the gem named by their company, or wait in a pending list. Tests then drive one entry point,
 * such as UpdateStops, SceneSerialize or RestoreRoutes, and compare the lists it leaves behind.
 * Objects on a test's own stack die before the fixture's TearDown, so tests detach metatracks,
 * paths and stops by hand at their end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TestSupport/tfTestSupport.h"
#include "ceSaveTag.h"
#include "oxStreamBin.h"
#include "sbNetworkChangeSet.h"
#include "sgmPsCompany.h"
#include "sltLayoutMarker.h"
#include "stCoPath.h"
#include "stPath.h"
#include "cmeMessage.h"
#include "sbSimMessenger.h"
#include "stCoTransportLine.h"
#include "stCompressedPathNode.h"
#include "mgShape3D.h"
#include "smtMetaJunction.h"
#include "stPathNode2.h"
#include "stPath.h"
#include "stGemRouteManager.h"
#include "smtMetaLane.h"
#include "stPFCrossingCost.h"
#include "stPath.h"
#include "stRouteStop.h"
#include "stRouteStopKit.h"
#include "stTransportRouteManager.h"

namespace
{
// Gem manager whose answer on section tracking is picked by the test. With tracking on, the stop
// pass queues the sections of dropped stops and a network rebuild removes lines that stop on
// roads; with it off, a rebuild leaves such lines enabled.
class stManagedGem : public stGemRouteManager
{
public:
    explicit stManagedGem(const char* gem, bool tracks = false) : m_bTracks(tracks)
    {
        // Both fields get the same text, so finding the gem by name and matching it to a company's
        // m_GemType agree.
        m_sName = gem;
        m_GemName = gem;
    }
    bool TracksStopSections() const override { return m_bTracks; }

private:
    bool m_bTracks;
};

// Holds the manager under test, its two gems and the roads, all rebuilt for each test. The route
// manager is given plain pointers to the gems, so the fixture has to keep the gems alive as long
// as the manager may use them.
class PublicTransportRouteManager : public stRouteStopTest
{
protected:
    void SetUp() override
    {
        // The base fixture comes first: the company pool and the entities made later need the
        // world it sets up.
        stRouteStopTest::SetUp();
        ceTestWorld::InitSections(m_oCompanies, "COMPANY", "Company", 14);
        // Made once the names can be interned.
        m_pBus = std::make_unique<stManagedGem>("GemBus");
        // The metro is the tracking gem; the bus keeps the default of false.
        m_pMetro = std::make_unique<stManagedGem>("GemMetro", true);
        m_pRoutes = std::make_unique<stTransportRouteManager>();
        m_pRoutes->AddGemRouteManager(m_pBus.get());
        m_pRoutes->AddGemRouteManager(m_pMetro.get());
    }
    void TearDown() override
    {
        // Everything is emptied while lines, gems and entities still exist, and only then
        // destroyed. The route manager goes before the gems it points to, and the base world goes
        // before the company pool is closed.
        m_pRoutes->Reset(0);
        m_pBus->Reset(0);
        m_pMetro->Reset(0);
        m_vLines.clear();
        m_pRoutes.reset();
        m_pBus.reset();
        m_pMetro.reset();
        stRouteStopTest::TearDown();
        m_oCompanies.Exit();
    }

    // An entity of the gem (none: no COMPANY section) with a line component.
    stCoTransportRoute* NewGemLine(const char* gem)
    {
        // A new prototype per call gives the line a company section of its own, so two lines in a
        // test can belong to different gems.
        ceEntityPrototype* prototype = m_pWorld->AddPrototype(m_pLine, {"STCOPATH"});
        if (gem)
        {
            auto* company = new sgmPsCompany();
            company->m_GemType = gem;
            prototype->AddSection(company);
        }
        // The entity is created but not enabled. Tests that check IsEnabled, or that need the line
        // to count as in the world, call EnableEntity themselves.
        ceEntity* entity = m_pEntities->CreateEntity(prototype, true);
        // The cast is unchecked: it holds only while the component stored under this id is a
        // stCoTransportRoute.
        return static_cast<stCoTransportRoute*>(entity->GetComponent(56));
    }
    // Makes a road with the given number of sections in both directions. No entity stands behind
    // it, so tests that must get from a road back to its entity build one from a pattern instead.
    stCoTransportLine& NewRoad(u32 count)
    {
        auto line = std::make_unique<stCoTransportLine>();
        EXPECT_TRUE(line->OnCreate(nullptr, nullptr));
        line->EditSections(true).resize(count);
        line->EditSections(false).resize(count);
        m_vLines.push_back(std::move(line));
        // The reference points at the object held by the unique_ptr, not into the vector, so it
        // stays valid when later calls make the vector grow.
        return *m_vLines.back();
    }

    // A Routes.cfg naming buses as the vehicles of automatic routes, loaded.
    void LoadAutomaticBusConfig(const char* file)
    {
        const std::string path = std::string(tfTestTempRoot()) + "/" + file;
        // The stream is a temporary: it is flushed and closed at the end of this statement, before
        // LoadConfig opens the same file.
        std::ofstream(path, std::ios::binary)
            << "<Routes><AutomaticRoutes><Vehicle>Bus</Vehicle></AutomaticRoutes></Routes>";
        m_pRoutes->SetConfigFile(path.c_str());
        // A failed ASSERT here leaves only this helper, not the test that called it; the caller
        // carries on with no automatic vehicles set.
        ASSERT_TRUE(m_pRoutes->LoadConfig());
    }

    // Saves the fixture's manager and returns the raw bytes. Stops refer to lines, buildings and
    // portals, so these must be passed as components to be registered before the stream is
    // written. A header of 0 stands for the city; the round-trip test passes 1 for another scene.
    std::vector<u8> Write(const std::vector<const void*>& components, s32 header = 0)
    {
        auto out = NewWriter();
        cbSave save(E_SAVE_VERSION, header);
        RegisterAside(save, false, components, ceSaveTag::E_COMPONENT);
        save.SetStream(out);
        EXPECT_TRUE(m_pRoutes->SceneSerialize(*out, save));
        return BytesOf(*out);
    }
    // Loads bytes into any manager, with the same components registered so that saved references
    // find their objects again.
    bool Read(const std::vector<u8>& bytes, stTransportRouteManager& routes, const std::vector<const void*>& components)
    {
        auto in = ReaderOf(bytes.data(), (u32)bytes.size());
        cbSave load(E_SAVE_VERSION, 0);
        RegisterAside(load, true, components, ceSaveTag::E_COMPONENT);
        load.SetStream(in);
        const bool ok = routes.SceneSerialize(*in, load);
        // Pointers are resolved before OnLoaded, so that the manager's follow-up work sees real
        // components. Both steps run even after a failed read.
        load.ResolvePointers(true);
        routes.OnLoaded();
        // Leftover bytes count as failure too: a reader that stops early would otherwise pass
        // unnoticed.
        return ok && in->Tell() == in->GetSize();
    }

    ceTypedPrototypeSectionPool<sgmPsCompany> m_oCompanies;
    std::unique_ptr<stTransportRouteManager> m_pRoutes;
    std::unique_ptr<stManagedGem> m_pBus;
    std::unique_ptr<stManagedGem> m_pMetro;
    // Owns the roads from NewRoad until TearDown, so they outlive any graph or metatrack local to
    // a test.
    std::vector<std::unique_ptr<stCoTransportLine>> m_vLines;
};
} // namespace

TEST_F(PublicTransportRouteManager, GemsAreListedOnceAndFoundByName)
{
    // SetUp has already added the bus, so this second add and the null one must both leave the
    // list at two.
    m_pRoutes->AddGemRouteManager(m_pBus.get());
    m_pRoutes->AddGemRouteManager(nullptr);
    EXPECT_EQ(2u, m_pRoutes->GetGemRouteManagers().size());
    EXPECT_EQ(m_pMetro.get(), m_pRoutes->FindGemRouteManager(oxFixedString("GemMetro")));
    EXPECT_EQ(nullptr, m_pRoutes->FindGemRouteManager(oxFixedString("GemSki")));
    // A vehicle counts as handled as soon as one listed gem names it; no gem names the car.
    m_pBus->SetVehicleTypeIds({Vehicle("Bus")});
    EXPECT_TRUE(m_pRoutes->IsHandledByGemRouteManager(Vehicle("Bus")));
    EXPECT_FALSE(m_pRoutes->IsHandledByGemRouteManager(Vehicle("Car")));
    // A gem that was never listed can be removed without disturbing the two that are.
    stManagedGem other("GemOther");
    m_pRoutes->RemoveGemRouteManager(&other);
    EXPECT_EQ(2u, m_pRoutes->GetGemRouteManagers().size());
}

TEST_F(PublicTransportRouteManager, AMissingRoutesFileIsNamedInTheLog)
{
    // The default config path is relative, so the test moves to an empty directory to be sure that
    // nothing is found there. The working directory belongs to the whole process and has to be put
    // back.
    const std::filesystem::path before = std::filesystem::current_path();
    const std::filesystem::path empty = std::filesystem::path(tfTestTempRoot()) / "no_routes";
    std::filesystem::create_directories(empty);
    std::filesystem::current_path(empty);
    // A manager of its own, because it must not have had SetConfigFile called on it.
    stTransportRouteManager routes;
    const bool loaded = routes.LoadConfig();
    // Restored before the first expectation, so a failure below cannot leave later tests in the
    // empty directory.
    std::filesystem::current_path(before);
    EXPECT_FALSE(loaded);
    EXPECT_TRUE(m_Log.Has(oxLogType_ERROR, "Can't serialize <Data/Config/Routes.cfg>"));
    EXPECT_TRUE(routes.GetRouteAlerts().empty());
}

TEST_F(PublicTransportRouteManager, LinesGoToTheGemOfTheirCompany)
{
    stCoTransportRoute* bus = NewGemLine("GemBus");
    stCoTransportRoute* metro = NewGemLine("GemMetro");
    // With no company section there is no gem to match, which sends the line to the pending list.
    stCoTransportRoute* orphan = NewGemLine(nullptr);
    for (stCoTransportRoute* route : {bus, metro, orphan})
        m_pRoutes->OnComponentAdded(route->GetEntity(), route);
    EXPECT_EQ(1u, m_pBus->GetRouteCount());
    EXPECT_EQ(m_pMetro.get(), metro->GetOwnerManager());
    ASSERT_EQ(1u, m_pRoutes->GetPendingRouteEntities().size());
    EXPECT_EQ(orphan->GetEntity(), m_pRoutes->GetPendingRouteEntities()[0]);
    // Removal has to work from both places: the first two lines leave their gem, the orphan leaves
    // the pending list.
    for (stCoTransportRoute* route : {bus, metro, orphan})
        m_pRoutes->OnComponentRemoved(route->GetEntity(), route);
    EXPECT_EQ(0u, m_pBus->GetRouteCount());
    EXPECT_EQ(0u, m_pMetro->GetRouteCount());
    EXPECT_TRUE(m_pRoutes->GetPendingRouteEntities().empty());
}

TEST_F(PublicTransportRouteManager, StopsAreMadeOncePerBuildingOrMarker)
{
    ceEntity* terminus = NewStation(1, "STCOTRANSPORTROUTEBUILDING");
    // The first call creates the stop and links it with the building in both directions; the
    // second finds it through that link and returns the same pointer.
    stRouteStop* stop = m_pRoutes->GetOrCreateRoute(BuildingOf(terminus));
    ASSERT_NE(nullptr, stop);
    EXPECT_EQ(stop, m_pRoutes->GetOrCreateRoute(BuildingOf(terminus)));
    EXPECT_EQ(stop, BuildingOf(terminus)->GetStop());
    EXPECT_EQ(BuildingOf(terminus), stop->GetOwner());
    auto marker = std::make_shared<sltLayoutMarker>();
    // The lookup alone must not create a stop; only GetOrCreateStopAt does.
    EXPECT_EQ(nullptr, m_pRoutes->FindRouteByDefinition(marker));
    stRouteStop* free = m_pRoutes->GetOrCreateStopAt(marker);
    EXPECT_EQ(free, m_pRoutes->FindRouteByDefinition(marker));
    EXPECT_EQ(free, m_pRoutes->GetOrCreateStopAt(marker));
    // Four creating calls, two on the building and two on the marker, give two stops.
    EXPECT_EQ(2u, m_pRoutes->GetStops().size());
    EXPECT_EQ(nullptr, m_pRoutes->GetOrCreateRoute(nullptr));
}

TEST_F(PublicTransportRouteManager, LinesAndStopBuildingsRemovedAfterAResetTouchNoFreedStop)
{
    // At a city's end the entity manager disables lines and stop buildings after this
    // reset has freed the stops: their removal forgets them without reaching them
    // (AddressSanitizer reports the freed stops otherwise).
    stCoTransportRoute* route = NewGemLine("GemBus");
    ceEntity* terminus = NewStation(1, "STCOTRANSPORTROUTEBUILDING");
    stRouteStop* stop = m_pRoutes->GetOrCreateRoute(BuildingOf(terminus));
    ASSERT_NE(nullptr, stop);
    route->AddStop(stop);
    route->AddStop(m_pRoutes->GetOrCreateStopAt(std::make_shared<sltLayoutMarker>()));
    ASSERT_EQ(2u, route->GetStops().size());
    // The line still lists both stops when they are freed, so its own list now holds dangling
    // pointers that the removal below may only drop, not follow.
    m_pRoutes->Reset(0);
    EXPECT_TRUE(m_pRoutes->GetStops().empty());
    m_pRoutes->OnComponentRemoved(route->GetEntity(), route);
    EXPECT_TRUE(route->GetStops().empty());
    m_pRoutes->OnComponentRemoved(terminus, BuildingOf(terminus));
    EXPECT_EQ(nullptr, BuildingOf(terminus)->GetStop());
}

TEST_F(PublicTransportRouteManager, TheStopPassDropsDeadAndUnusedStops)
{
    stCoTransportRoute* route = NewGemLine("GemMetro");
    m_pRoutes->OnComponentAdded(route->GetEntity(), route);
    stCoTransportLine& road = NewRoad(3);
    ceEntity* station = NewStation(1, "STCOTRANSPORTROUTEPORTAL");
    // One marker goes on section 0 and one on section 2; only the first keeps its place, so its
    // stop should come through the pass.
    auto kept = road.EditSections(true)[0].AddMarker(nullptr, nullptr, &road);
    auto gone = road.EditSections(true)[2].AddMarker(nullptr, nullptr, &road);
    // Copying the sections puts the same markers on the other direction. A marker therefore has to
    // be removed from both directions before it is off the road.
    road.EditSections(false) = road.GetSections(true);
    stRouteStop* alive = m_pRoutes->GetOrCreateStopAt(kept);
    stRouteStop* dead = m_pRoutes->GetOrCreateStopAt(gone);
    m_pRoutes->GetOrCreateStopAt(std::make_shared<sltLayoutMarker>()); // never used, its marker gone
    route->AddStop(alive);
    route->AddStop(dead);
    // The dead stop is listed by a line and by a portal, so the pass has to clear it out of both
    // and not just out of the manager.
    PortalOf(station)->AddStop(dead);
    // The line section goes, the marker with it.
    road.EditSections(true)[2].RemoveMarker(gone.get());
    road.EditSections(false)[2].RemoveMarker(gone.get());
    // An old entry for section 1, planted to show that the pass empties the tracking gem's queue
    // before it adds anything.
    m_pMetro->AddPendingSection(&road, 1);
    // Drops the test's own hold on the marker, once neither direction of the road has it any more.
    gone.reset();
    m_pRoutes->UpdateStops();
    // Three stops go in and one comes out: the dead one has lost its marker, and the third has
    // neither a marker nor a line.
    ASSERT_EQ(1u, m_pRoutes->GetStops().size());
    EXPECT_EQ(alive, m_pRoutes->GetStops()[0]);
    EXPECT_EQ(1u, route->CountStops(false));
    EXPECT_TRUE(PortalOf(station)->GetStops().empty());
    // The old pending sections were emptied first; the dead stop's marker
    // named no section any more.
    EXPECT_TRUE(m_pMetro->GetPendingSections().empty());
    // A stop whose line leaves it, on a tracked gem, hands its section on.
    route->RemoveStop(alive);
    // The marker at section 0 is still alive here, so the stop is dropped purely because no line
    // uses it. Since its section can still be found, the metro gets it as pending.
    m_pRoutes->UpdateStops();
    EXPECT_TRUE(m_pRoutes->GetStops().empty());
    ASSERT_EQ(1u, m_pMetro->GetPendingSections().size());
    EXPECT_EQ(&road, m_pMetro->GetPendingSections()[0].m_pLine);
    EXPECT_EQ(0u, m_pMetro->GetPendingSections()[0].m_uSection);
}

// Cost is distance over the vehicle's speed on the best lane allowed. Over 100 units, the lane at
// speed 20 costs 5 and the lane at speed 10 costs 10.
TEST_F(PublicTransportRouteManager, ACrossingCostsItsFreeFlowTime)
{
    stTrafficTestGraph graph;
    stTrafficTestLane slow, fast;
    slow.m_vSpeeds = {{Vehicle("Bus"), 10.0f}};
    fast.m_vSpeeds = {{Vehicle("Bus"), 20.0f}};
    fast.m_uCapacity = 1;
    fast.m_fJamRatio = 1.0f;
    // Two tracks with equal lanes, so any difference between their rows comes from the restriction
    // alone. Bit 0 of a mask stands for the slow lane and bit 1 for the fast one.
    smtMetaTrack* restricted = graph.Connect(graph.AddJunction(), graph.AddJunction(), 100.0f, {slow, fast});
    smtMetaTrack* other = graph.Connect(graph.AddJunction(), graph.AddJunction(), 100.0f, {slow, fast});
    // The restriction is combined with the mask of the call: 0x1 with all bits leaves the slow
    // lane and costs 10, while 0x1 with 0x2 leaves no lane and finds nothing.
    m_pRoutes->SetCrossingRestriction(restricted, 0x1u);
    const struct
    {
        smtMetaTrack* m_pTrack;
        // Lanes the caller allows. 0x4 names a third lane, which neither track has, so that row
        // finds no crossing.
        u32 m_uMask;
        // From may be greater than To: going from 100 to 40 on the fast lane is 60 / 20 = 3, not a
        // negative cost.
        f32 m_fFrom;
        f32 m_fTo;
        bool m_bFound;
        f32 m_fCost;
    } rows[] = {
        {other, 0xFFFFFFFFu, 0.0f, 100.0f, true, 5.0f}, {other, 0x1u, 0.0f, 100.0f, true, 10.0f},
        {other, 0x2u, 100.0f, 40.0f, true, 3.0f},       {restricted, 0xFFFFFFFFu, 0.0f, 100.0f, true, 10.0f},
        {restricted, 0x2u, 0.0f, 100.0f, false, 0.0f},  {other, 0x4u, 0.0f, 100.0f, false, 0.0f},
    };
    for (const auto& row : rows)
    {
        stPFCrossingCost cost;
        EXPECT_EQ(row.m_bFound, m_pRoutes->RouteCrossingCost(row.m_pTrack, row.m_fFrom, row.m_fTo, (u16)Vehicle("Bus"),
                                                             true, 0, row.m_uMask, cost))
            << row.m_uMask;
        // The cost is compared only when a crossing was found; the 0 in the other rows is a
        // filler.
        if (row.m_bFound)
        {
            EXPECT_FLOAT_EQ(row.m_fCost, cost.m_fCost) << row.m_uMask;
            EXPECT_FLOAT_EQ(row.m_fCost, cost.m_fTime) << row.m_uMask;
        }
    }
    m_pRoutes->ClearCrossingRestriction();
    stPFCrossingCost cost;
    ASSERT_TRUE(
        m_pRoutes->RouteCrossingCost(restricted, 0.0f, 100.0f, (u16)Vehicle("Bus"), true, 0, 0xFFFFFFFFu, cost));
    // Once the restriction is cleared, the same track offers its fast lane again: 100 / 20 = 5.
    EXPECT_FLOAT_EQ(5.0f, cost.m_fCost);
    EXPECT_FALSE(m_pRoutes->RouteCrossingCost(nullptr, 0.0f, 1.0f, 0, true, 0, 0xFFFFFFFFu, cost));
}

TEST_F(PublicTransportRouteManager, StopsRoundTripWithTheCityAndAFirstChunkHasNone)
{
    stCoTransportRoute* route = NewGemLine("GemBus");
    ceEntity* terminus = NewStation(1, "STCOTRANSPORTROUTEBUILDING");
    ceEntity* station = NewStation(1, "STCOTRANSPORTROUTEPORTAL");
    m_pRoutes->OnComponentAdded(route->GetEntity(), route);
    // One stop owned by a building and one held by a portal, both on the same line, so the saved
    // chunk carries each kind of reference.
    stRouteStop* owned = m_pRoutes->GetOrCreateRoute(BuildingOf(terminus));
    stRouteStop* held = m_pRoutes->GetOrCreateStopAt(std::make_shared<sltLayoutMarker>());
    route->AddStop(owned);
    route->AddStop(held);
    PortalOf(station)->AddStop(held);
    // The same list serves writing and reading; a component left out could not be found again when
    // the saved references are resolved.
    const std::vector<const void*> components = {route, BuildingOf(terminus), PortalOf(station)};
    const std::vector<u8> bytes = Write(components);
    // Pins the byte layout. A change to what SceneSerialize writes shows up here even if reading
    // was changed to match.
    tfExpectGolden(Golden("route_manager_v1.bin"), bytes);
    // Another scene than the city writes only the chunk.
    EXPECT_EQ(4u, Write(components, 1).size());

    stTransportRouteManager loaded;
    // Loads the stored file rather than the bytes just written, which proves that existing saves
    // can still be read.
    ASSERT_TRUE(Read(ReadGolden("route_manager_v1.bin"), loaded, components));
    ASSERT_EQ(2u, loaded.GetStops().size());
    // Stops come back in the order they were created: the building's first, the portal's second.
    EXPECT_EQ(BuildingOf(terminus), loaded.GetStops()[0]->GetOwner());
    EXPECT_EQ(PortalOf(station), loaded.GetStops()[1]->GetPortal());
    ASSERT_EQ(1u, loaded.GetStops()[1]->GetRouteCount());
    EXPECT_EQ(route, loaded.GetStops()[1]->GetRouteEntry(0)->m_pRoute);
    auto out = NewWriter();
    {
        // Write would save the fixture's manager, so the loaded one is saved by hand. Equal bytes
        // below show that nothing was lost or reordered by the load.
        cbSave save(E_SAVE_VERSION, 0);
        RegisterAside(save, false, components, ceSaveTag::E_COMPONENT);
        save.SetStream(out);
        ASSERT_TRUE(loaded.SceneSerialize(*out, save));
    }
    EXPECT_EQ(bytes, BytesOf(*out));

    auto old = NewWriter();
    {
        // A version 0 chunk with two zero counts, built by hand. The inner block ends the tag's
        // life before the bytes are taken.
        cbSerializeTag tag(*old, 0);
        u32 none = 0;
        old->SerializeU32(none);
        old->SerializeU32(none);
    }
    stTransportRouteManager first;
    // One stop already exists, to tell "nothing loaded" apart from "everything cleared".
    first.GetOrCreateStopAt(std::make_shared<sltLayoutMarker>());
    ASSERT_TRUE(Read(BytesOf(*old), first, components));
    EXPECT_EQ(1u, first.GetStops().size()); // the chunk names none; nothing is replaced
    // The portal belongs to the fixture and outlives the two local managers, so its list of stops
    // is emptied before they go.
    PortalOf(station)->ClearStops();
    loaded.Reset(0);
}

TEST_F(PublicTransportRouteManager, BrokenChunksAreRefusedAndLogged)
{
    m_pRoutes->GetOrCreateStopAt(std::make_shared<sltLayoutMarker>());
    // One stop and no components give a small valid chunk that each row then damages in one way.
    const std::vector<u8> bytes = Write({});
    const struct
    {
        const char* m_szCase;
        // Byte position in the chunk, tied to its current layout: if the format changes, these
        // offsets have to move with it.
        u32 m_uOffset;
        u8 m_uValue;
        u32 m_uCut;
    } rows[] = {{"entity count past the chunk", 6, 0x10, 0},
                {"stop count past the chunk", 14, 0x10, 0},
                {"cut inside the stop", 0, 0, 5},
                {"future version", 0, 2, 0}};
    for (const auto& row : rows)
    {
        std::vector<u8> broken = bytes;
        // A value of 0 means no byte is patched, which is how the third row only cuts five bytes
        // off the end.
        if (row.m_uValue)
            broken[row.m_uOffset] = row.m_uValue;
        broken.resize(broken.size() - row.m_uCut);
        stTransportRouteManager routes;
        m_Log.Clear();
        EXPECT_FALSE(Read(broken, routes, {})) << row.m_szCase;
        // Read also returns false for unread bytes, so the logged error is what shows that the
        // manager itself refused the chunk.
        EXPECT_GE(m_Log.Count(oxLogType_ERROR), 1u) << row.m_szCase;
    }
}

TEST_F(PublicTransportRouteManager, AnAutomaticRouteRoadIsListedOnce)
{
    const std::string path = std::string(tfTestTempRoot()) + "/AutomaticRoutes.cfg";
    std::ofstream(path, std::ios::binary)
        << "<Routes><AutomaticRoutes><Vehicle>Bus</Vehicle></AutomaticRoutes></Routes>";
    m_pRoutes->SetConfigFile(path.c_str());
    ASSERT_TRUE(m_pRoutes->LoadConfig());
    stTrafficTestGraph graph;
    stTrafficTestLane bus, cars;
    bus.m_vSpeeds = {{Vehicle("Bus"), 10.0f}};
    cars.m_vSpeeds = {{Vehicle("Car"), 10.0f}};
    smtMetaTrack* busy = graph.Connect(graph.AddJunction(), graph.AddJunction(), 10.0f, {bus});
    smtMetaTrack* plain = graph.Connect(graph.AddJunction(), graph.AddJunction(), 10.0f, {cars});
    stCoTransportLine& busRoad = NewRoad(1);
    stCoTransportLine& carRoad = NewRoad(1);
    // The track without a bus lane is added first, so the road is recognised only if its other
    // tracks are looked at as well.
    busRoad.GetConnector()->AddMetaTrack(plain);
    busRoad.GetConnector()->AddMetaTrack(busy);
    carRoad.GetConnector()->AddMetaTrack(plain);
    ceEntity busEntity, carEntity;
    // Both roads are announced twice: the bus road must still be listed once, and the car road not
    // at all.
    for (u32 i = 0; i < 2; ++i)
    {
        m_pRoutes->OnComponentAdded(&busEntity, &busRoad);
        m_pRoutes->OnComponentAdded(&carEntity, &carRoad);
    }
    ASSERT_EQ(1u, m_pRoutes->GetAutomaticRoads().size());
    EXPECT_EQ(&busEntity, m_pRoutes->GetAutomaticRoads()[0]);
    m_pRoutes->OnComponentRemoved(&busEntity, &busRoad);
    EXPECT_TRUE(m_pRoutes->GetAutomaticRoads().empty());
    // The graph owns the metatracks.
    busRoad.GetConnector()->GetMetaTracks().clear();
    carRoad.GetConnector()->GetMetaTracks().clear();
}

TEST_F(PublicTransportRouteManager, ALoadedOrSaturatedLaneCostsItsFreeFlowTime)
{
    stTrafficTestGraph graph;
    stTrafficTestLane lane;
    lane.m_vSpeeds = {{Vehicle("Bus"), 20.0f}};
    // With capacity 2 and jam ratio 1 the lane accepts a load up to 2 / 2 = 1. A count of 3 gives
    // 1.5 and is refused, and 40 lies far beyond that.
    lane.m_uCapacity = 2;
    lane.m_fJamRatio = 1.0f;
    smtMetaTrack* track = graph.Connect(graph.AddJunction(), graph.AddJunction(), 100.0f, {lane});
    smtMetaLane* busy = track->GetLane(0);
    const struct
    {
        u32 m_uCount;
        bool m_bRefusedByTraffic;
    } rows[] = {{0, false}, {2, false}, {3, true}, {40, true}};
    for (const auto& row : rows)
    {
        // The count lives on the lane, so it has to be cleared before each row or the loads would
        // add up.
        busy->ResetCount();
        for (u32 i = 0; i < row.m_uCount; ++i)
            busy->IncrementCount();
        // The traffic cost of the lane grows with its load and refuses it once jammed...
        f32 traffic = 0.0f;
        EXPECT_EQ(!row.m_bRefusedByTraffic, busy->GetCost(Vehicle("Bus"), false, false, traffic)) << row.m_uCount;
        // ...the leg search's does neither.
        stPFCrossingCost cost;
        ASSERT_TRUE(m_pRoutes->RouteCrossingCost(track, 0.0f, 100.0f, (u16)Vehicle("Bus"), true, 0, 0xFFFFFFFFu, cost))
            << row.m_uCount;
        // 100 / 20 = 5 in all four rows, whatever the count: the search for a leg neither slows
        // down for traffic nor gives up on a jammed lane.
        EXPECT_FLOAT_EQ(5.0f, cost.m_fCost) << row.m_uCount;
        EXPECT_FLOAT_EQ(5.0f, cost.m_fTime) << row.m_uCount;
    }
    busy->ResetCount();
}

// A line is removed only if its gem tracks sections and at least one of its stops sits on a road.
// The three rows cover both conditions met, then each one failing alone.
TEST_F(PublicTransportRouteManager, ANetworkRebuildRemovesTrackedLinesWithStopsOnRoads)
{
    stCoTransportLine& road = NewRoad(2);
    auto marker = road.EditSections(true)[1].AddMarker(nullptr, nullptr, &road);
    road.EditSections(false) = road.GetSections(true);
    ceEntity* station = NewStation(1, "STCOTRANSPORTROUTEBUILDING");
    stRouteStop* onRoad = m_pRoutes->GetOrCreateStopAt(marker);
    stRouteStop* atStation = m_pRoutes->GetOrCreateRoute(BuildingOf(station));
    const struct
    {
        const char* m_szGem;
        bool m_bOnRoad;
        bool m_bRemoved;
    } rows[] = {
        {"GemMetro", true, true},
        {"GemMetro", false, false},
        {"GemBus", true, false},
    };
    std::vector<stCoTransportRoute*> routes;
    for (const auto& row : rows)
    {
        stCoTransportRoute* route = NewGemLine(row.m_szGem);
        // Removal is seen as the entity being disabled, so it has to start enabled.
        m_pEntities->EnableEntity(route->GetEntity());
        m_pRoutes->OnComponentAdded(route->GetEntity(), route);
        // All three lines share the station stop, which leaves the road stop as the only
        // difference between the two metro lines.
        route->AddStop(atStation);
        if (row.m_bOnRoad)
            route->AddStop(onRoad);
        routes.push_back(route);
    }
    // Other notifications leave the lines alone.
    m_pRoutes->OnNotify(stTransportRouteManager::E_NOTIFY_NETWORK_REBUILD + 1, 0, nullptr);
    for (stCoTransportRoute* route : routes)
        EXPECT_TRUE(route->GetEntity()->IsEnabled());
    m_pRoutes->OnNotify(stTransportRouteManager::E_NOTIFY_NETWORK_REBUILD, 0, nullptr);
    for (u32 i = 0; i < routes.size(); ++i)
        EXPECT_EQ(rows[i].m_bRemoved, !routes[i]->GetEntity()->IsEnabled()) << i;
    for (stCoTransportRoute* route : routes)
        route->ClearStops();
}

// A pending line is kept when it has at least one path and none is broken. One valid and one
// broken path, or no path at all, gets it refreshed, which disables the entity and takes it off
// the pending list.
TEST_F(PublicTransportRouteManager, TheAutomaticTurnRefreshesPendingLinesWithoutValidPaths)
{
    smtMetaJunction a, b;
    const struct
    {
        u32 m_uValid;
        u32 m_uBroken;
        bool m_bKept;
    } rows[] = {{0, 0, false}, {1, 0, true}, {2, 0, true}, {1, 1, false}, {0, 1, false}};
    std::vector<ceEntity*> entities;
    for (const auto& row : rows)
    {
        stCoTransportRoute* route = NewGemLine(nullptr);
        m_pEntities->EnableEntity(route->GetEntity());
        m_pRoutes->OnComponentAdded(route->GetEntity(), route);
        // Valid paths come first and broken ones after: with one of each, path 0 is valid and path
        // 1 is broken.
        for (u32 i = 0; i < row.m_uValid + row.m_uBroken; ++i)
        {
            stPath* path = route->GetPathComponent()->AddPath(nullptr, 0);
            // The node list is empty but both end junctions are set; such a path still counts as
            // valid as long as it is not marked broken.
            path->SetNodes({}, &a, &b);
            path->SetBroken(i >= row.m_uValid);
        }
        entities.push_back(route->GetEntity());
    }
    ASSERT_EQ(entities.size(), m_pRoutes->GetPendingRouteEntities().size());
    m_pRoutes->UpdateAutomaticRouteProcess();
    std::vector<ceEntity*> kept;
    for (u32 i = 0; i < entities.size(); ++i)
    {
        EXPECT_EQ(rows[i].m_bKept, entities[i]->IsEnabled()) << i;
        if (rows[i].m_bKept)
            kept.push_back(entities[i]);
    }
    // Compared as a sequence: the lines that stay must also keep their relative order.
    const oxVector<ceEntity*>& pending = m_pRoutes->GetPendingRouteEntities();
    EXPECT_EQ(kept, std::vector<ceEntity*>(pending.begin(), pending.end()));
    // The paths point at junctions a and b on this test's stack, so they are cleared before those
    // go. The check for null covers an entity that no longer has the component.
    for (ceEntity* entity : entities)
        if (auto* paths = static_cast<stCoPath*>(entity->GetComponent(stCoPath::E_COMPONENT_TYPE)))
            paths->ClearPaths();
}

TEST_F(PublicTransportRouteManager, TheAutomaticTurnForgetsTheAutomaticRoads)
{
    LoadAutomaticBusConfig("AutomaticTurn.cfg");
    stTrafficTestGraph graph;
    stTrafficTestLane bus;
    bus.m_vSpeeds = {{Vehicle("Bus"), 10.0f}};
    stCoTransportLine& road = NewRoad(1);
    road.GetConnector()->AddMetaTrack(graph.Connect(graph.AddJunction(), graph.AddJunction(), 10.0f, {bus}));
    ceEntity entity;
    m_pRoutes->OnComponentAdded(&entity, &road);
    ASSERT_EQ(1u, m_pRoutes->GetAutomaticRoads().size());
    // The list is emptied though the road still has its bus lane; being listed does not last
    // beyond one turn.
    m_pRoutes->UpdateAutomaticRouteProcess();
    EXPECT_TRUE(m_pRoutes->GetAutomaticRoads().empty());
    // The graph dies with this test while the road lives until TearDown, so the road must let go
    // of the track first.
    road.GetConnector()->GetMetaTracks().clear();
}

TEST_F(PublicTransportRouteManager, RestoringRefreshesEveryPendingLineAfterListingItsAutomaticRoads)
{
    LoadAutomaticBusConfig("RestoreRoutes.cfg");
    stTrafficTestGraph graph;
    stTrafficTestLane bus, cars;
    bus.m_vSpeeds = {{Vehicle("Bus"), 10.0f}};
    cars.m_vSpeeds = {{Vehicle("Car"), 10.0f}};
    // The pool has to exist before the pattern is used, because entities of that pattern take
    // their road component from it.
    m_pWorld->AddPool<stCoTransportLine>("STCOTRANSPORTLINE", stCoTransportLine::E_COMPONENT_TYPE);
    ceEntityPattern* pattern = m_pWorld->AddPattern("ROAD", {"STCOTRANSPORTLINE"});
    m_pEntities->AddEntityPattern(pattern);
    ceEntityPrototype* prototype = m_pWorld->AddPrototype(pattern);
    // Real entities are needed here: RestoreRoutes starts from a connector in a saved path and has
    // to get back to the entity of its road.
    ceEntity* busEntity = m_pEntities->CreateEntity(prototype, true);
    ceEntity* carEntity = m_pEntities->CreateEntity(prototype, true);
    auto& busRoad = *static_cast<stCoTransportLine*>(busEntity->GetComponent(stCoTransportLine::E_COMPONENT_TYPE));
    auto& carRoad = *static_cast<stCoTransportLine*>(carEntity->GetComponent(stCoTransportLine::E_COMPONENT_TYPE));
    busRoad.GetConnector()->AddMetaTrack(graph.Connect(graph.AddJunction(), graph.AddJunction(), 10.0f, {bus}));
    carRoad.GetConnector()->AddMetaTrack(graph.Connect(graph.AddJunction(), graph.AddJunction(), 10.0f, {cars}));
    // A connector that is no road. It leads each saved path, so the restore has to step over it
    // and go on.
    stStopTestConnector building;
    // The saved ways of two pending lines: over both roads twice, and over none.
    stCoTransportRoute* over = NewGemLine(nullptr);
    stCoTransportRoute* none = NewGemLine(nullptr);
    for (stCoTransportRoute* route : {over, none})
    {
        m_pEntities->EnableEntity(route->GetEntity());
        m_pRoutes->OnComponentAdded(route->GetEntity(), route);
    }
    // Two paths over the same roads give the bus road two chances to be listed; it must appear
    // once.
    for (u32 i = 0; i < 2; ++i)
    {
        stPath* saved = over->GetPathComponent()->AddPath(nullptr, 0);
        for (stConnectorBase* connector : {(stConnectorBase*)&building, busRoad.GetConnector(), carRoad.GetConnector()})
        {
            stCompressedPathNode node;
            // The restore reads the compressed form of a path, where the way is given by the
            // owners of its nodes.
            node.m_pOwner = connector;
            saved->GetCompressed().push_back(node);
        }
    }
    none->GetPathComponent()->AddPath(nullptr, 0);
    // What the world hears of each refresh, and the roads listed by then.
    sbSimMessenger messenger;
    std::vector<std::pair<ceEntity*, std::vector<ceEntity*>>> heard;
    // Copies the road list at the moment of each message, which is the only way to prove that
    // roads were listed before the refresh and not after it.
    auto connection = messenger.Connect([&](const cmeMessage& message) {
        const oxVector<ceEntity*>& roads = m_pRoutes->GetAutomaticRoads();
        heard.push_back(
            {static_cast<ceEntity*>(message.GetData()), std::vector<ceEntity*>(roads.begin(), roads.end())});
    });
    m_pRoutes->RestoreRoutes();
    // Disconnected before the automatic turn below, so only messages from the restore are
    // recorded.
    connection.disconnect();
    ASSERT_EQ(2u, heard.size());
    // Lines are refreshed in the order they became pending, and the one whose path has no nodes is
    // refreshed too.
    EXPECT_EQ(over->GetEntity(), heard[0].first);
    EXPECT_EQ(std::vector<ceEntity*>{busEntity}, heard[0].second);
    EXPECT_EQ(none->GetEntity(), heard[1].first);
    EXPECT_FALSE(over->GetEntity()->IsEnabled());
    EXPECT_FALSE(none->GetEntity()->IsEnabled());
    EXPECT_TRUE(m_pRoutes->GetPendingRouteEntities().empty());
    // The restore keeps the roads it listed, as the saved city held them: only the
    // automatic turn, when the clock runs it, forgets them.
    const oxVector<ceEntity*>& listed = m_pRoutes->GetAutomaticRoads();
    EXPECT_EQ(std::vector<ceEntity*>{busEntity}, std::vector<ceEntity*>(listed.begin(), listed.end()));
    m_pRoutes->UpdateAutomaticRouteProcess();
    EXPECT_TRUE(m_pRoutes->GetAutomaticRoads().empty());
    for (stCoTransportRoute* route : {over, none})
        route->GetPathComponent()->ClearPaths();
    busRoad.GetConnector()->GetMetaTracks().clear();
    carRoad.GetConnector()->GetMetaTracks().clear();
}

TEST_F(PublicTransportRouteManager, AnUpdatedNetworkGivesRecordedLinesTheirStops)
{
    // Only the first line is enabled; the second stays out of the world and must be given no stop.
    // The two stations differ in the same way.
    stCoTransportRoute* route = NewGemLine("GemBus");
    stCoTransportRoute* gone = NewGemLine("GemBus");
    m_pEntities->EnableEntity(route->GetEntity());
    ceEntity* station = NewStation(1, "STCOTRANSPORTROUTEPORTAL");
    ceEntity* closed = NewStation(1, "STCOTRANSPORTROUTEPORTAL");
    m_pEntities->EnableEntity(station);
    auto a = std::make_shared<sltLayoutMarker>();
    auto b = std::make_shared<sltLayoutMarker>();
    auto c = std::make_shared<sltLayoutMarker>();
    auto d = std::make_shared<sltLayoutMarker>();
    // Builds one record: the line, the marker to stop at and, optionally, the station entity that
    // should list the stop.
    auto record = [](ceEntity* line, const std::shared_ptr<sltLayoutMarker>& marker, ceEntity* second) {
        sbRouteRecord out;
        out.m_pRouteEntity = line;
        out.m_pAttachment = marker;
        out.m_pStopEntity = second;
        return out;
    };
    // Followed through, the line grows as b, then a b, then a b c, then a b d c. The second record
    // for a is refused, and the last two change nothing.
    const oxVector<sbRouteRecord> records = {
        record(route->GetEntity(), b, nullptr),
        // Inserted before the last stop.
        record(route->GetEntity(), a, nullptr),
        // Refused: the line has the stop.
        record(route->GetEntity(), a, nullptr),
        // Listed by the portal and appended.
        record(route->GetEntity(), c, station),
        // A closed station lists nothing: inserted.
        record(route->GetEntity(), d, closed),
        // A line out of the world, or no marker: nothing.
        record(gone->GetEntity(), a, nullptr),
        record(route->GetEntity(), nullptr, nullptr),
    };
    m_pRoutes->PlaceRecordedStops(records);
    // One stop each for a, b, c and d: neither the refused record nor the ignored ones leave an
    // extra stop behind.
    EXPECT_EQ(4u, m_pRoutes->GetStops().size());
    EXPECT_TRUE(m_Log.Has(oxLogType_ERROR, "Cannot insert twice the same bus stop in bus line"));
    ASSERT_EQ(4u, route->GetStops().size());
    stRouteStop* atC = m_pRoutes->FindRouteByDefinition(c);
    // The stop at c stays last although d came later, because d was inserted before it.
    EXPECT_EQ(atC, route->GetStops().back());
    EXPECT_EQ(PortalOf(station), atC->GetPortal());
    ASSERT_EQ(1u, PortalOf(station)->GetStops().size());
    EXPECT_EQ(nullptr, m_pRoutes->FindRouteByDefinition(d)->GetPortal());
    EXPECT_TRUE(gone->GetStops().empty());
    PortalOf(station)->ClearStops();
    route->ClearStops();
}

TEST_F(PublicTransportRouteManager, DebugDrawingShowsPendingPathsAndLineLegsWhenAsked)
{
    smtMetaJunction a, b, c;
    // Turns a list of junctions into path nodes with only the junction set, which is all the
    // drawing needs to join them.
    auto nodes = [](std::initializer_list<smtMetaJunction*> junctions) {
        oxVector<stPathNode2> out;
        for (smtMetaJunction* junction : junctions)
        {
            stPathNode2 node;
            node.m_pJunction = junction;
            out.push_back(node);
        }
        return out;
    };
    stCoTransportRoute* pending = NewGemLine(nullptr);
    stCoTransportRoute* line = NewGemLine("GemBus");
    stCoTransportRoute* broken = NewGemLine("GemBus");
    for (stCoTransportRoute* route : {pending, line, broken})
        m_pRoutes->OnComponentAdded(route->GetEntity(), route);
    // Three junctions: two lines; two: one; a broken leg: none.
    pending->GetPathComponent()->AddPath(nullptr, 0)->SetNodes(nodes({&a, &b, &c}), &a, &c);
    line->GetPathComponent()->AddPath(nullptr, 0)->SetNodes(nodes({&a, &b}), &a, &b);
    stPath* gone = broken->GetPathComponent()->AddPath(nullptr, 0);
    gone->SetNodes(nodes({&b, &c}), &b, &c);
    gone->SetBroken(true);
    mgShape3D off;
    // Drawing is off until asked for, so the same call has to add nothing here.
    m_pRoutes->DrawDebug(off);
    EXPECT_TRUE(off.GetLines().empty());
    m_pRoutes->SetRenderRoutePath(true);
    mgShape3D on;
    m_pRoutes->DrawDebug(on);
    ASSERT_EQ(3u, on.GetLines().size());
    for (const mgShape3D::Line& drawn : on.GetLines())
    {
        EXPECT_EQ(0, drawn.m_FromColor.r);
        EXPECT_EQ(183, drawn.m_FromColor.g);
        EXPECT_EQ(239, drawn.m_FromColor.b);
        EXPECT_EQ(255, drawn.m_FromColor.a);
    }
    // The paths hold junctions from this test's stack and are cleared before those go out of
    // scope.
    for (stCoTransportRoute* route : {pending, line, broken})
        route->GetPathComponent()->ClearPaths();
}
