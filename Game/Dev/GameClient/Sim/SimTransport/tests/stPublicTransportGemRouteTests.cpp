/*
 * Checks the transport gem's route manager through a Google Test fixture that owns the stops and
 * roads and takes lines and stations from its base class. A test usually registers lines, portals
 * or buildings with a gem, triggers one operation and reads back counts, flags, marks or log
 * entries. The save tests send the lists through a byte stream and back, using one component list
 * on both sides so that saved pointers can be matched. Stops are held by raw pointer in lines and
 * portals, so they have to be detached before the objects involved go away.
 */
#include <gtest/gtest.h>

#include "ceSaveTag.h"
#include "oxStreamBin.h"
#include "sltLayoutMarker.h"
#include "stCoTransportLine.h"
#include "stGemRouteManager.h"
#include "stLineTestFixture.h"
#include "stRouteStop.h"
#include "stRouteStopKit.h"
#include "stTransportRouteManager.h"
#include "stPath.h"
#include "stPathNode2.h"
#include "smtMetaJunction.h"
#include <functional>
#include <memory>

namespace
{
// Gives the manager a name from its constructor, so a test can set up several gems side by side,
// including two that differ only in the gem name used for the upkeep totals.
class stTestRouteGem : public stGemRouteManager
{
public:
    explicit stTestRouteGem(const char* gem = "GemBus")
    {
        m_sName = "stTestRouteGem";
        m_GemName = gem;
    }
};

// Owns whatever the tests place on the map. Stops and roads sit behind unique_ptr, so a pointer or
// reference handed out earlier stays valid when a later call makes the vectors grow.
class PublicTransportGemRoute : public stRouteStopTest
{
protected:
    void SetUp() override
    {
        stRouteStopTest::SetUp();
        // Lines built from this section are treated as portal lines when tracks are trimmed. A
        // test that wants a plain line makes its own stPsTransportRoute and leaves the flag alone.
        m_Section.m_bIsAttachedToPortals = true;
    }
    // Each stop is taken off each route of m_Gem while the gem still lists its routes, so Reset
    // has to come after the loop. Routes that m_Gem does not hold are not reached here, so a test
    // that puts stops on such a route must call ClearStops itself.
    void TearDown() override
    {
        for (auto& stop : m_vStops)
            for (stCoTransportRoute* route : m_Gem.GetRoutes())
                route->RemoveStop(stop.get());
        m_Gem.Reset(0);
        m_vLines.clear();
        stRouteStopTest::TearDown();
    }

    stRouteStop* NewStop()
    {
        m_vStops.push_back(std::make_unique<stRouteStop>());
        return m_vStops.back().get();
    }
    // A road of count full sections, each carrying a marker a stop can stand at.
    stCoTransportLine& NewRoad(u32 count)
    {
        auto line = std::make_unique<stCoTransportLine>();
        EXPECT_TRUE(line->OnCreate(nullptr, nullptr));
        // Sections are laid end to end along x: with a count of 4 they start at 0, 100, 200 and
        // 300, each 100 long. The index of a section is therefore also its position in the marks
        // that trimming produces.
        for (u32 i = 0; i < count; ++i)
        {
            stTransportSection section;
            section.SetStart(P3f(100.0f * (f32)i, 0.0f, 0.0f));
            section.SetLength(100.0f);
            line->EditSections(true).push_back(section);
        }
        // The line keeps two section lists, chosen by the flag. The second is filled by copying
        // the finished first one, so both start with the same sections; markers added later by
        // StopAt go into the first list only.
        line->EditSections(false) = line->GetSections(true);
        m_vLines.push_back(std::move(line));
        return *m_vLines.back();
    }
    // The section index is not checked, so it must be below the count passed to NewRoad. The
    // marker is added to the section first, because the stop takes it as its target.
    stRouteStop* StopAt(stCoTransportLine& line, u32 section)
    {
        stRouteStop* stop = NewStop();
        stop->SetTarget(line.EditSections(true)[section].AddMarker(nullptr, nullptr, &line));
        return stop;
    }

    // Components are registered before the gem is serialized, so that the pointers in its lists
    // can be written as references. Read must be given the same components in the same order to
    // find them again.
    std::vector<u8> Write(stGemRouteManager& gem, const std::vector<const void*>& components)
    {
        auto out = NewWriter();
        cbSave save(E_SAVE_VERSION, 0);
        RegisterAside(save, false, components, ceSaveTag::E_COMPONENT);
        save.SetStream(out);
        EXPECT_TRUE(gem.SceneSerialize(*out, save));
        return BytesOf(*out);
    }
    bool Read(const std::vector<u8>& bytes, stGemRouteManager& gem, const std::vector<const void*>& components)
    {
        auto in = ReaderOf(bytes.data(), (u32)bytes.size());
        cbSave load(E_SAVE_VERSION, 0);
        RegisterAside(load, true, components, ceSaveTag::E_COMPONENT);
        load.SetStream(in);
        const bool ok = gem.SceneSerialize(*in, load);
        // Pointers are resolved once the gem's data has been read, and only then are the lists
        // checked, so the check meets real components instead of open references.
        load.ResolvePointers(true);
        gem.CheckLoadedLists();
        // A load counts as good only if the stream was also used up. A reader that stops early,
        // for instance by skipping the portal list, fails here even when SceneSerialize reports
        // success.
        return ok && in->Tell() == in->GetSize();
    }

    stTestRouteGem m_Gem;
    stPsTransportRoute m_Section;
    std::vector<std::unique_ptr<stRouteStop>> m_vStops;
    std::vector<std::unique_ptr<stCoTransportLine>> m_vLines;
};
} // namespace

TEST_F(PublicTransportGemRoute, NewLinesTakeTheLowestFreeNumber)
{
    const struct
    {
        std::vector<u32> m_vTaken;
        u32 m_uNext;
    } rows[] = {{{1, 2, 4}, 3}, {{2, 3}, 1}, {{}, 1}, {{1, 2, 3}, 4}, {{3, 1}, 2}};
    for (const auto& row : rows)
    {
        stTestRouteGem gem;
        for (u32 id : row.m_vTaken)
        {
            stCoTransportRoute* route = NewLine(&m_Section);
            gem.RegisterRoute(route);
            // The number is set after registering because registration hands out one of its own.
            // For the row 2, 3 the first line gets 1 and is moved to 2, the second gets 1 again
            // and is moved to 3, which leaves 1 free.
            route->SetLineId(id);
        }
        EXPECT_EQ(row.m_uNext, gem.FindFreeLineId()) << row.m_vTaken.size();
        // Asking for the free number does not reserve it, so the next line registered must receive
        // exactly the number just reported.
        stCoTransportRoute* route = NewLine(&m_Section);
        gem.RegisterRoute(route);
        EXPECT_EQ(row.m_uNext, route->GetLineId());
        EXPECT_EQ(&gem, route->GetOwnerManager());
        gem.Reset(0);
    }
}

TEST_F(PublicTransportGemRoute, LineColoursCycleThroughTheTable)
{
    const mgColor table[] = {mgColor(10, 0, 0), mgColor(0, 20, 0), mgColor(0, 0, 30)};
    const struct
    {
        u32 m_uColours;
        u32 m_uLine;
        mgColor m_Expected;
    } rows[] = {{0, 4, mgColor(0, 183, 239, 255)},
                {0, 0, mgColor(0, 183, 239, 255)},
                {3, 4, table[1]},
                {3, 3, table[0]},
                {1, 7, table[0]}};
    for (const auto& row : rows)
    {
        m_Gem.SetLineColors(oxVector<mgColor>(table, table + row.m_uColours));
        EXPECT_EQ(row.m_Expected.GetARGB(), m_Gem.GetLineColor(row.m_uLine).GetARGB())
            << row.m_uColours << " " << row.m_uLine;
    }
    m_Gem.SetLineColors(oxVector<mgColor>(table, table + 3));
    stCoTransportRoute* route = NewLine(&m_Section);
    m_Gem.RegisterRoute(route);
    route->SetLineId(4);
    m_Gem.OnNotify(stGemRouteManager::E_NOTIFY_CITY_LOADED, 0, nullptr);
    EXPECT_EQ(table[1].GetARGB(), route->GetLineColor().GetARGB());
    // A loaded city's lines take their colour again.
    route->SetLineColor(0u);
    // The colour was set to 0 just before, so the check below cannot pass on the value left by the
    // first notification.
    m_Gem.OnNotify(stGemRouteManager::E_NOTIFY_CITY_LOADED, 0, nullptr);
    EXPECT_EQ(table[1].GetARGB(), route->GetLineColor().GetARGB());
}

TEST_F(PublicTransportGemRoute, IndexesPastTheListsGiveNullAndReportOnlyWhenAsked)
{
    m_Gem.RegisterRoute(NewLine(&m_Section));
    EXPECT_NE(nullptr, m_Gem.GetRoute(0, true));
    // The silent lookup comes before the reporting one, because the error count is expected to be
    // still zero between them. The flag changes only the logging; both calls return null.
    EXPECT_EQ(nullptr, m_Gem.GetRoute(1, false));
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR));
    EXPECT_EQ(nullptr, m_Gem.GetRoute(1, true));
    EXPECT_TRUE(m_Log.Has(oxLogType_ERROR, "Invalid route index <1>, route count is <1>"));
    EXPECT_EQ(nullptr, m_Gem.GetRoutePortal(-1, true));
    EXPECT_TRUE(m_Log.Has(oxLogType_ERROR, "Invalid route portal index <-1>, route portal count is <0>"));
    EXPECT_FALSE(m_Gem.RemoveRoute(3));
    // List indexes start at 0 and line numbers at 1, so the only line, which was given number 1 on
    // registration, is found at index 0. A number that no line has gives -1.
    EXPECT_EQ(0, m_Gem.FindRouteIndexByLineId(1));
    EXPECT_EQ(-1, m_Gem.FindRouteIndexByLineId(2));
}

TEST_F(PublicTransportGemRoute, RegistrationsMarkTheDataChanged)
{
    stCoTransportRoute* route = NewLine(&m_Section);
    ceEntity* station = NewStation(1, "STCOTRANSPORTROUTEPORTAL");
    ceEntity* terminus = NewStation(1, "STCOTRANSPORTROUTEBUILDING");
    // The rows build on each other and must run in this order: a repeated step expects no change
    // only because the row before it has already done the work.
    const struct
    {
        const char* m_szStep;
        std::function<void()> m_fnStep;
        bool m_bChanged;
    } rows[] = {
        {"route", [&] { m_Gem.RegisterRoute(route); }, true},
        {"route again", [&] { m_Gem.RegisterRoute(route); }, false},
        {"portal", [&] { m_Gem.RegisterRoutePortal(PortalOf(station)); }, true},
        {"building", [&] { m_Gem.RegisterRouteBuilding(BuildingOf(terminus)); }, true},
        {"building again", [&] { m_Gem.RegisterRouteBuilding(BuildingOf(terminus)); }, false},
        {"portal gone", [&] { m_Gem.UnregisterRoutePortal(PortalOf(station)); }, true},
        {"portal gone again", [&] { m_Gem.UnregisterRoutePortal(PortalOf(station)); }, false},
        {"route gone", [&] { m_Gem.UnregisterRoute(route); }, true},
    };
    for (const auto& row : rows)
    {
        m_Gem.ClearDataChanged();
        row.m_fnStep();
        EXPECT_EQ(row.m_bChanged, m_Gem.IsDataChanged()) << row.m_szStep;
    }
    EXPECT_EQ(nullptr, route->GetOwnerManager());
    // The terminus was registered twice and never removed, so a count of 1 shows that the second
    // call added no duplicate.
    EXPECT_EQ(1u, m_Gem.GetRouteBuildingCount());
}

TEST_F(PublicTransportGemRoute, ChangedRoadsAndClearedLegsMarkTheLines)
{
    stCoTransportRoute* route = NewLine(&m_Section);
    // This line is never registered with m_Gem. It stands for a line of another gem, which must
    // stay untouched in every row.
    stCoTransportRoute* foreign = NewLine(&m_Section);
    m_Gem.RegisterRoute(route);
    stRouteStop* a = NewStop();
    stRouteStop* b = NewStop();
    for (stCoTransportRoute* line : {route, foreign})
    {
        line->AddStop(a);
        line->AddStop(b);
    }
    // The junctions are declared before the legs and so are destroyed after them, which keeps the
    // addresses passed to SetNodes valid for as long as the paths exist.
    smtMetaJunction from, to;
    auto legOf = [&](stCoTransportRoute* line) {
        auto leg = std::make_unique<stPath>();
        stPathNode2 node;
        node.m_pJunction = &from;
        leg->SetNodes({node}, &from, &to);
        leg->SetKind(stEPathKind_GEMROUTE);
        leg->CreateRouteLane(line, a, b);
        return leg;
    };
    const std::unique_ptr<stPath> own = legOf(route);
    const std::unique_ptr<stPath> other = legOf(foreign);
    ASSERT_NE(nullptr, own->GetRouteLane());
    // This path gets no route lane, so it cannot be traced to any line and clearing it must change
    // nothing.
    stPath walk;
    struct Row
    {
        const char* step;
        std::function<void()> act;
        bool changed;
        bool dirty; // the gem's line
    };
    // A changed road marks only the gem's data, while a cleared leg also makes its line dirty. The
    // cleared path and the list passed with it both count: a foreign path still marks the gem when
    // one of its own legs is in the list.
    const Row rows[] = {
        {"a road changed", [&] { m_Gem.OnEntityChanged(route->GetEntity()); }, true, false},
        {"no entity", [&] { m_Gem.OnEntityChanged(nullptr); }, false, false},
        {"a leg of another gem's line", [&] { m_Gem.OnPathCleared(other.get(), {}); }, false, false},
        {"a path without a lane", [&] { m_Gem.OnPathCleared(&walk, {}); }, false, false},
        {"its leg among the others",
         [&] {
             m_Gem.OnPathCleared(other.get(), {other.get(), own.get()});
         },
         true, true},
        {"its leg", [&] { m_Gem.OnPathCleared(own.get(), {}); }, true, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.step);
        m_Gem.ClearDataChanged();
        route->SetDirty(false);
        foreign->SetDirty(false);
        row.act();
        EXPECT_EQ(row.changed, m_Gem.IsDataChanged());
        EXPECT_EQ(row.dirty, route->IsDirty());
        EXPECT_FALSE(foreign->IsDirty());
    }
    // Without lines a changed road changes nothing.
    stTestRouteGem empty;
    empty.ClearDataChanged();
    empty.OnEntityChanged(route->GetEntity());
    EXPECT_FALSE(empty.IsDataChanged());
    // TearDown visits only the routes of m_Gem, so the stops of this unregistered line have to be
    // detached here.
    foreign->ClearStops();
}

TEST_F(PublicTransportGemRoute, TheLinesTotalSumsTheUpkeepOfTheGemsOfAName)
{
    ReadSection(m_Section, "<TransportRoute><Tags><TransportMode>Bus</TransportMode></Tags>"
                           "<ConveyorCapacityRange><Bus>200 20</Bus></ConveyorCapacityRange>"
                           "<RoutePointUpkeepCost><Bus>3.7</Bus></RoutePointUpkeepCost></TransportRoute>");
    m_Section.m_sDefaultConveyorType = "Bus";
    stTransportRouteManager routes;
    // Both gems named after the test's set-up, as the game names them.
    stTestRouteGem bus("GemBus");
    stTestRouteGem metro("GemMetro");
    routes.AddGemRouteManager(&bus);
    routes.AddGemRouteManager(&metro);
    // Bus lines of 2 and 3 stops, a metro line of 1 stop; each stop without owner
    // costs the section's point rate.
    std::vector<stCoTransportRoute*> lines;
    for (u32 stops : {2u, 3u, 1u})
    {
        lines.push_back(NewLine(&m_Section));
        for (u32 i = 0; i < stops; ++i)
            lines.back()->AddStop(NewStop());
    }
    bus.RegisterRoute(lines[0]);
    bus.RegisterRoute(lines[1]);
    metro.RegisterRoute(lines[2]);
    // The expected sums are built from the lines' own costs, so the test does not depend on how a
    // rate of 3.7 per stop is rounded.
    const u64 busTotal = (u64)lines[0]->GetRouteUpkeepCost() + lines[1]->GetRouteUpkeepCost();
    const u64 train = lines[2]->GetRouteUpkeepCost();
    // If the metro cost were zero or equal to the bus total, a row could pass with the wrong gem
    // counted, so both cases stop the test.
    ASSERT_GT(train, 0u);
    ASSERT_NE(busTotal, train);
    const oxFixedString busName("GemBus"), metroName("GemMetro"), none("GemSki");
    struct Row
    {
        const oxFixedString* name;
        u64 total;
    };
    // A null name sums over all gems, a known name takes only the gem that carries it, and a name
    // without a gem gives 0.
    for (const Row& row :
         {Row{nullptr, busTotal + train}, Row{&busName, busTotal}, Row{&metroName, train}, Row{&none, 0}})
    {
        SCOPED_TRACE(row.name ? row.name->c_str() : "all");
        EXPECT_EQ(row.total, routes.GetLinesTotal(row.name));
    }
    // The city account books this total as the bus routes' upkeep.
    EXPECT_EQ((s64)(busTotal + train), routes.GetTotalUpkeepCost());
    // These lines belong to local gems that TearDown does not know, so their stops are released by
    // hand.
    for (stCoTransportRoute* line : lines)
        line->ClearStops();
    bus.Reset(0);
    metro.Reset(0);
    // The manager was created before the gems and outlives them, so it must drop its pointers to
    // them before they are destroyed.
    routes.RemoveGemRouteManager(&metro);
    routes.RemoveGemRouteManager(&bus);
}

TEST_F(PublicTransportGemRoute, LinesAreOutOfServiceWithoutACompanyBuilding)
{
    stCoTransportRoute* route = NewLine(&m_Section);
    m_Gem.RegisterRoute(route);
    // The gem has a line but no building, and this call carries that over to the line's state, so
    // it has to run before the flags are read.
    m_Gem.UpdateServiceState();
    EXPECT_TRUE(route->IsOutOfService());
    EXPECT_TRUE(route->IsInactive());
    EXPECT_FALSE(m_Gem.TracksStopSections());
    // The line has no stops to average over, and the result is expected to be 0.
    EXPECT_FLOAT_EQ(0.0f, route->GetAverageStopTime());
}

TEST_F(PublicTransportGemRoute, SectionMarksPlanWhatTheLineLoses)
{
    using Range = std::pair<s32, s32>;
    // Mark 1 keeps a section. Unless some section has it, the whole line goes, written as -1, -1.
    // Otherwise only the runs before the first 1 and after the last 1 are removed: 2, 1, 0, 1, 2
    // loses sections 4 and 0, while the 0 in the middle stays because it joins kept sections. The
    // tail is listed before the head, so removing in that order does not shift the indexes still
    // to come.
    const struct
    {
        std::vector<u32> m_vMarks;
        std::vector<Range> m_vRanges;
    } rows[] = {
        {{0, 2, 2, 0}, {{-1, -1}}},
        {{2, 0}, {{-1, -1}}},
        {{1, 1, 2}, {{2, 2}}},
        {{2, 1, 0, 1, 2}, {{4, 4}, {0, 0}}},
        {{1}, {}},
        {{}, {}},
        {{0, 1}, {{0, 0}}},
    };
    for (const auto& row : rows)
    {
        oxVector<Range> ranges;
        stGemRouteManager::s_PlanSectionRemoval(oxVector<u32>(row.m_vMarks.begin(), row.m_vMarks.end()), ranges);
        EXPECT_EQ(row.m_vRanges, std::vector<Range>(ranges.begin(), ranges.end())) << row.m_vMarks.size();
    }
}

TEST_F(PublicTransportGemRoute, TrimmingTakesATwoStopPortalLineApart)
{
    stCoTransportLine& road = NewRoad(4);
    ceEntity* station = NewStation(1, "STCOTRANSPORTROUTEPORTAL");
    stRouteStop* atPortal = StopAt(road, 1);
    stRouteStop* free = StopAt(road, 2);
    PortalOf(station)->AddStop(atPortal);
    stCoTransportRoute* route = NewLine(&m_Section);
    m_Gem.RegisterRoute(route);
    route->AddStop(atPortal);
    route->AddStop(free);
    // One portal stop and one free stop do not survive as a line. Both are taken off, and both
    // their sections get mark 2, so the portal's section 1 is not kept either; sections 0 and 3
    // carry no stop and stay 0.
    m_Gem.TrimRouteTracks();
    EXPECT_EQ(0u, route->CountStops(false));
    ASSERT_EQ(1u, m_Gem.GetLineSectionMarks().size());
    const oxVector<u32>& marks = m_Gem.GetLineSectionMarks()[0].m_vMark;
    EXPECT_EQ((std::vector<u32>{0, 2, 2, 0}), std::vector<u32>(marks.begin(), marks.end()));
    // The portal still refers to a stop owned by the fixture, so it is emptied before the stops
    // are freed.
    PortalOf(station)->ClearStops();
}

TEST_F(PublicTransportGemRoute, TrimmingKeepsTheSectionsOfPortalStopsOfLongerLines)
{
    stCoTransportLine& road = NewRoad(5);
    stCoTransportLine& other = NewRoad(2);
    ceEntity* station = NewStation(1, "STCOTRANSPORTROUTEPORTAL");
    stRouteStop* stops[3] = {StopAt(road, 1), StopAt(road, 3), StopAt(road, 4)};
    PortalOf(station)->AddStop(stops[0]);
    PortalOf(station)->AddStop(stops[1]);
    stCoTransportRoute* route = NewLine(&m_Section);
    m_Gem.RegisterRoute(route);
    for (stRouteStop* stop : stops)
        route->AddStop(stop);
    // A plain line's stops are not looked at.
    stPsTransportRoute plain;
    stCoTransportRoute* bus = NewLine(&plain);
    m_Gem.RegisterRoute(bus);
    bus->AddStop(StopAt(other, 0));
    // The pending section is the only reason the second road gets marks at all. Its section 1
    // becomes 2, while section 0 stays 0 although the plain line has a stop there.
    m_Gem.AddPendingSection(&other, 1);
    m_Gem.TrimRouteTracks();
    EXPECT_EQ(2u, route->CountStops(false));
    EXPECT_EQ(1u, bus->CountStops(false));
    ASSERT_EQ(2u, m_Gem.GetLineSectionMarks().size());
    const oxVector<u32>& marks = m_Gem.GetLineSectionMarks()[0].m_vMark;
    // The portal stops at sections 1 and 3 are kept and marked 1, and the free stop at section 4
    // is removed and marked 2. Sections 0 and 2 have no stop and stay 0.
    EXPECT_EQ((std::vector<u32>{0, 1, 0, 1, 2}), std::vector<u32>(marks.begin(), marks.end()));
    const oxVector<u32>& pending = m_Gem.GetLineSectionMarks()[1].m_vMark;
    EXPECT_EQ((std::vector<u32>{0, 2}), std::vector<u32>(pending.begin(), pending.end()));
    PortalOf(station)->ClearStops();
}

TEST_F(PublicTransportGemRoute, ListsRoundTripAndAFirstVersionChunkHasNoPortals)
{
    stCoTransportRoute* routes[2] = {NewLine(&m_Section), NewLine(&m_Section)};
    ceEntity* station = NewStation(1, "STCOTRANSPORTROUTEPORTAL");
    ceEntity* terminus = NewStation(1, "STCOTRANSPORTROUTEBUILDING");
    const std::vector<const void*> components = {routes[0], routes[1], PortalOf(station), BuildingOf(terminus)};
    // The lines are registered in the reverse of their order in the component list, so the check
    // of index 0 after loading proves that the gem's own order was saved.
    m_Gem.RegisterRoute(routes[1]);
    m_Gem.RegisterRoute(routes[0]);
    m_Gem.RegisterRoutePortal(PortalOf(station));
    m_Gem.RegisterRouteBuilding(BuildingOf(terminus));
    const std::vector<u8> bytes = Write(m_Gem, components);
    tfExpectGolden(Golden("gem_route_manager_v1.bin"), bytes);
    m_Gem.Reset(0);
    // The line starts the load without an owner, so the owner checked below is the one that
    // loading gave it.
    routes[0]->SetOwnerManager(nullptr);
    stTestRouteGem loaded;
    // Loading uses the stored golden bytes, not the ones just written, so a matching change to
    // both writer and reader cannot hide a break with existing data.
    ASSERT_TRUE(Read(ReadGolden("gem_route_manager_v1.bin"), loaded, components));
    ASSERT_EQ(2u, loaded.GetRouteCount());
    EXPECT_EQ(routes[1], loaded.GetRoute(0, false));
    EXPECT_EQ(&loaded, routes[0]->GetOwnerManager());
    EXPECT_EQ(1u, loaded.GetRoutePortalCount());
    EXPECT_EQ(1u, loaded.GetRouteBuildingCount());
    EXPECT_EQ(ReadGolden("gem_route_manager_v1.bin"), Write(loaded, components));

    // Version 0: the gem's chunk, the lines and the buildings.
    auto old = NewWriter();
    {
        cbSave save(E_SAVE_VERSION, 0);
        RegisterAside(save, false, components, ceSaveTag::E_COMPONENT);
        save.SetStream(old);
        cbSerializeTag tag(*old, 0);
        sgmGemManager plain;
        ASSERT_TRUE(plain.SceneSerialize(*old, save));
        u32 one = 1;
        old->SerializeU32(one);
        save.SerializePointer(routes[0], ceSaveTag::E_COMPONENT);
        old->SerializeU32(one);
        stCoTransportRouteBuilding* building = BuildingOf(terminus);
        save.SerializePointer(building, ceSaveTag::E_COMPONENT);
    }
    stTestRouteGem first;
    // A portal is registered beforehand so that the expected count of 0 shows the load emptying
    // the list, not merely leaving it as it was.
    first.RegisterRoutePortal(PortalOf(station));
    ASSERT_TRUE(Read(BytesOf(*old), first, components));
    EXPECT_EQ(1u, first.GetRouteCount());
    EXPECT_EQ(1u, first.GetRouteBuildingCount());
    EXPECT_EQ(0u, first.GetRoutePortalCount());
    loaded.Reset(0);
    first.Reset(0);
}

TEST_F(PublicTransportGemRoute, SavedPointersOfAnotherKindAreDropped)
{
    stCoTransportRoute* route = NewLine(&m_Section);
    ceEntity* station = NewStation(1, "STCOTRANSPORTROUTEPORTAL");
    ceComponent* portal = PortalOf(station);
    ceComponent* line = route;
    const std::vector<const void*> components = {route, portal};
    // The portal listed as a line, and the line as a portal.
    auto out = NewWriter();
    {
        cbSave save(E_SAVE_VERSION, 0);
        RegisterAside(save, false, components, ceSaveTag::E_COMPONENT);
        save.SetStream(out);
        // A version 1 chunk lists lines, then buildings, then portals. The building count is 0,
        // and the two pointers are swapped, each one valid in itself but of the wrong kind for its
        // list.
        cbSerializeTag tag(*out, 1);
        sgmGemManager plain;
        ASSERT_TRUE(plain.SceneSerialize(*out, save));
        u32 one = 1, none = 0;
        out->SerializeU32(one);
        save.SerializePointer(portal, ceSaveTag::E_COMPONENT);
        out->SerializeU32(none);
        out->SerializeU32(one);
        save.SerializePointer(line, ceSaveTag::E_COMPONENT);
    }
    stTestRouteGem loaded;
    // A pointer of the wrong kind does not make the load fail: the entry is left out of its list,
    // and each of the two adds one error to the log.
    ASSERT_TRUE(Read(BytesOf(*out), loaded, components));
    EXPECT_EQ(0u, loaded.GetRouteCount());
    EXPECT_EQ(0u, loaded.GetRoutePortalCount());
    EXPECT_EQ(2u, m_Log.Count(oxLogType_ERROR));
}
