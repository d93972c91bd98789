// The city traffic statistics: a track's level from its load and capacity, its
// class, the counts and shares, the properties and the script table.
#include <functional>
#include <memory>
#include <string>

#include "LuaPlus.h"
#include "TestSupport/sbSimTestFixture.h"
#include "csLuaState.h"
#include "csScriptManager.h"
#include "mpBaseVariable.h"
#include "mpProperty.h"
#include "mpPropertyManager.h"
#include "pesManager.h"
#include "pesTraficStats.h"
#include "smtMetaLane.h"
#include "smtMetaTrack.h"
#include "stTrafficTestGraph.h"

// Checks how loads and capacities become traffic levels, classes, counts and shares, first on
// plain numbers and then through scripts, properties and a small road graph. Tracks are added one
// by one or gathered from track sets, and the shares are correct only once ComputeShares has run
// after the last addition. Publishing copies the results into a Lua table that the script owns.
// The last test compares counting from packed load and capacity pairs with counting from the track
// objects, and follows when the pairs are rebuilt.
TEST(MainManagerTraffic, LevelAndClassOfATrack)
{
    struct Row
    {
        f32 load, capacity, level;
        u32 kind;
    };
    // The level runs in straight pieces through 33 at B1, 66 at B2 and 100 at the capacity. A load
    // of 0.2 with B1 = 0.25 gives 33 * 0.2 / 0.25 = 26.4. A capacity of zero or less gives level
    // 0, which is green.
    const Row rows[] = {
        {1.0f, 4.0f, 33.0f, pesTraficStats::E_YELLOW}, // B1 = 1, B2 = 2
        {2.0f, 4.0f, 66.0f, pesTraficStats::E_RED},    {4.0f, 4.0f, 100.0f, pesTraficStats::E_BLACK},
        {9.0f, 4.0f, 100.0f, pesTraficStats::E_BLACK}, // load clamped to capacity
        {0.2f, 0.5f, 26.4f, pesTraficStats::E_YELLOW}, // B1 = 0.25
        {0.0f, 4.0f, 0.0f, pesTraficStats::E_GREEN},   {1.5f, 1.5f, 100.0f, pesTraficStats::E_BLACK}, // B2 = 1.25
        {0.0f, 0.0f, 0.0f, pesTraficStats::E_GREEN}, // no capacity: no 0 / 0
        {3.0f, -1.0f, 0.0f, pesTraficStats::E_GREEN},
    };
    for (const Row& row : rows)
    {
        const f32 level = pesTraficStats::s_ComputeLevel(row.load, row.capacity);
        // Values such as 26.4 have no exact float form, so the level is compared with a small
        // tolerance.
        EXPECT_NEAR(row.level, level, 1e-4f) << row.load << " of " << row.capacity;
        EXPECT_EQ(row.kind, pesTraficStats::s_ClassOf(level)) << row.load << " of " << row.capacity;
    }
}

TEST(MainManagerTraffic, ClassEdgesBelongToTheLowerClass)
{
    // The upper edges are 25, 50 and 99, each included in its class. Black therefore starts just
    // above 99 and not at 100, which leaves room for rounding in the level of a full track.
    const struct
    {
        f32 level;
        u32 kind;
    } rows[] = {{25.0f, pesTraficStats::E_GREEN},  {25.01f, pesTraficStats::E_YELLOW},
                {50.0f, pesTraficStats::E_YELLOW}, {50.01f, pesTraficStats::E_RED},
                {99.0f, pesTraficStats::E_RED},    {99.01f, pesTraficStats::E_BLACK}};
    for (const auto& row : rows)
        EXPECT_EQ(row.kind, pesTraficStats::s_ClassOf(row.level)) << row.level;
}

TEST(MainManagerTraffic, CountsAndSharesOfFourTracks)
{
    pesTraficStats stats;
    stats.AddTrack(0.0f, 4.0f); // green
    // 0.1 of 4 gives level 3.3, well under the green edge of 25. The red track below gives 66 + 34
    // * 0.5 / 2 = 74.5.
    stats.AddTrack(0.1f, 4.0f); // green
    stats.AddTrack(1.0f, 4.0f); // yellow
    stats.AddTrack(2.5f, 4.0f); // red
    // The shares are not kept up to date by AddTrack. They are worked out here from the counts,
    // two green tracks of four making 50.
    stats.ComputeShares();
    EXPECT_EQ(4u, stats.m_uTotalCount);
    EXPECT_EQ(2u, stats.m_uGreenCount);
    EXPECT_EQ(1u, stats.m_uYellowCount);
    EXPECT_EQ(1u, stats.m_uRedCount);
    EXPECT_EQ(0u, stats.m_uBlackCount);
    EXPECT_FLOAT_EQ(50.0f, stats.m_fGreenPercent);
    EXPECT_FLOAT_EQ(25.0f, stats.m_fYellowPercent);
    EXPECT_FLOAT_EQ(25.0f, stats.m_fRedPercent);
    EXPECT_FLOAT_EQ(0.0f, stats.m_fBlackPercent);
    stats.Reset();
    // With no tracks the total is zero, and the shares must come out as 0 instead of the result of
    // dividing by it.
    stats.ComputeShares();
    EXPECT_EQ(0u, stats.m_uTotalCount);
    EXPECT_FLOAT_EQ(0.0f, stats.m_fGreenPercent);
}

class MainManagerTrafficScript : public sbSimTest
{
protected:
    void SetUp() override
    {
        sbSimTest::SetUp();
        // The script manager is created after the base fixture is up and is shut down before the
        // base is torn down, so it never outlives what it was built on.
        m_pScripts = std::make_unique<csScriptManager>();
        ASSERT_TRUE(m_pScripts->Init());
    }
    void TearDown() override
    {
        m_pScripts->Exit();
        m_pScripts.reset();
        sbSimTest::TearDown();
    }
    bool Run(const char* chunk) { return m_pScripts->GetLuaState()->DoString(chunk); }
    // The value of a Lua expression as text.
    std::string Eval(const std::string& expression)
    {
        // The result travels through a global because DoString only reports success. With
        // tostring, nil arrives as "nil" and a number as its digits, so the tests can compare
        // plain text.
        Run(("__pes_out = tostring(" + expression + ")").c_str());
        LuaPlus::LuaObject out = m_pScripts->GetLuaState()->GetLuaState()->GetGlobal("__pes_out");
        return out.IsString() ? out.ToString() : std::string("?");
    }

    std::unique_ptr<csScriptManager> m_pScripts;
};

TEST_F(MainManagerTrafficScript, CityWithoutRoadsPublishesZerosAndCallsTheScript)
{
    // The 7 is an old value that has to be overwritten. The method uses self, so the call is
    // counted only if the table itself is passed as its first argument.
    ASSERT_TRUE(Run("CITYTRAFFIC = { TrafficStats = { TraficCount = 7 }, calls = 0 }\n"
                    "function CITYTRAFFIC:OnUpdateStats() self.calls = self.calls + 1 end"));
    pesManager manager;
    // This stale count must be gone after the update, which shows that the statistics are reset
    // before counting and do not add up from one update to the next.
    manager.GetTraficStats().m_uRedCount = 3;
    manager.UpdateTraficStats();
    EXPECT_EQ("1", Eval("CITYTRAFFIC.calls"));
    // Eight of the nine keys are absent from the script's table at the start, so a "0" shows that
    // publishing creates the missing keys.
    for (const char* key : {"TraficCount", "TraficGreen", "TraficYellow", "TraficRed", "TraficBlack",
                            "TraficGreenPercent", "TraficYellowPercent", "TraficRedPercent", "TraficBlackPercent"})
        EXPECT_EQ("0", Eval(std::string("CITYTRAFFIC.TrafficStats.") + key)) << key;
    EXPECT_EQ(0u, manager.GetTraficStats().m_uRedCount);
}

TEST_F(MainManagerTrafficScript, ScriptTableIsWrittenOnlyWhenItIsATable)
{
    pesTraficStats stats;
    stats.AddTrack(2.5f, 4.0f);
    stats.ComputeShares();
    // Where TrafficStats is a number, nothing is written and OnUpdateStats is not called, so calls
    // stays 0. The last two rows have no OnUpdateStats at all, and the values must still be
    // written. One red track makes a count of 1 and a share of 100.
    const struct
    {
        const char* setup;
        const char* check;
        const char* expected;
    } rows[] = {
        {"CITYTRAFFIC = nil", "CITYTRAFFIC", "nil"},
        {"CITYTRAFFIC = { TrafficStats = 5, calls = 0 }\n"
         "function CITYTRAFFIC:OnUpdateStats() self.calls = self.calls + 1 end",
         "CITYTRAFFIC.calls", "0"},
        {"CITYTRAFFIC = { TrafficStats = {} }", "CITYTRAFFIC.TrafficStats.TraficRedPercent", "100"},
        {"CITYTRAFFIC = { TrafficStats = {} }", "CITYTRAFFIC.TrafficStats.TraficRed", "1"},
    };
    for (const auto& row : rows)
    {
        // A row replaces the whole CITYTRAFFIC global, so nothing published for the row before can
        // be read by mistake.
        ASSERT_TRUE(Run(row.setup)) << row.setup;
        stats.PublishToLua();
        EXPECT_EQ(row.expected, Eval(row.check)) << row.setup;
    }
}

TEST_F(MainManagerTrafficScript, CountsAreReadOnlyPropertiesUnderTraffic)
{
    // The property manager is a single shared instance. It is created only if none exists, and
    // destroyed at the end only if it was created here.
    const bool ownsProperties = mpPropertyManager::s_GetInstance() == nullptr;
    if (ownsProperties)
        mpPropertyManager::Create(false);
    {
        // The inner block ends the main manager's life before the property manager is destroyed.
        pesManager manager;
        manager.GetTraficStats().AddTrack(2.5f, 4.0f);
        manager.GetTraficStats().ComputeShares();
        const struct
        {
            const char* path;
            const char* value;
        } rows[] = {{"Traffic/TotalCount", "1"},
                    {"Traffic/RedCount", "1"},
                    {"Traffic/RedPercent", "100"},
                    {"Traffic/GreenCount", "0"},
                    {"Traffic/BlackPercent", "0"}};
        for (const auto& row : rows)
        {
            mpProperty* property = manager.GetProperty(row.path);
            ASSERT_NE(nullptr, property) << row.path;
            mpBaseVariable* variable = property->GetVariable(&manager);
            ASSERT_NE(nullptr, variable) << row.path;
            EXPECT_TRUE(variable->HasFlag(mpEFlag_READONLY)) << row.path;
            oxString text;
            variable->ToString(text);
            // Both sides are compared as numbers, so a percentage may be printed as "100" or with
            // decimals.
            EXPECT_EQ(std::stof(row.value), std::stof(text.c_str())) << row.path;
        }
        EXPECT_EQ(nullptr, manager.GetProperty("Traffic/NoSuchCount"));
    }
    if (ownsProperties)
        mpPropertyManager::Destroy();
}

TEST_F(MainManagerTrafficScript, TrackSetCountsEachTrackByItsBusiestLane)
{
    stTrafficTestGraph graph;
    smtMetaJunction* a = graph.AddJunction();
    smtMetaJunction* b = graph.AddJunction();
    // The capacity is the number of places and the jam ratio says how many times over they can be
    // filled. A track's load is cars divided by places, and its capacity is the jam ratio.
    auto lane = [](u32 capacity, f32 jam) {
        stTrafficTestLane made{{{0, 10.0f}}};
        made.m_uCapacity = capacity;
        made.m_fJamRatio = jam;
        return made;
    };
    // 25 cars on 10 places with room for 4 times as many: load 2.5 of 4, level 74.5, red.
    smtMetaTrack* jammed = graph.Connect(a, b, 10.0f, {lane(10, 4.0f)});
    for (u32 i = 0; i < 25; ++i)
        jammed->GetLane(0)->IncrementCount();
    // The light lane (1.5 of 10) is not the busiest: the tight one (1 of 2) is, level 33, yellow.
    smtMetaTrack* mixed = graph.Connect(a, b, 10.0f, {lane(10, 10.0f), lane(10, 2.0f)});
    for (u32 i = 0; i < 15; ++i)
        mixed->GetLane(0)->IncrementCount();
    for (u32 i = 0; i < 10; ++i)
        mixed->GetLane(1)->IncrementCount();
    smtMetaTrack* empty = graph.Connect(a, b, 10.0f, {lane(10, 4.0f)});
    smtMetaTrack* quiet = graph.Connect(a, b, 10.0f, {lane(10, 4.0f)});
    // One car on 10 places is 0.1 of 4, level 3.3, so this track is green like the empty one.
    quiet->GetLane(0)->IncrementCount();
    // The null entry must be skipped and not counted, so five entries give a total of 4 and one
    // red track is 25 percent.
    const oxVector<smtMetaTrack*> tracks = {jammed, mixed, empty, nullptr, quiet};
    pesTraficStats stats;
    stats.CountTrackSet(tracks);
    stats.ComputeShares();
    EXPECT_EQ(4u, stats.m_uTotalCount);
    EXPECT_EQ(2u, stats.m_uGreenCount);
    EXPECT_EQ(1u, stats.m_uYellowCount);
    EXPECT_EQ(1u, stats.m_uRedCount);
    EXPECT_FLOAT_EQ(25.0f, stats.m_fRedPercent);
    EXPECT_FLOAT_EQ(50.0f, stats.m_fGreenPercent);
}

// The packed pairs count as the track objects do, and are packed again exactly when
// a lane's vehicles, its capacity factor or the counted sets change.
TEST_F(MainManagerTrafficScript, PackedPairsFollowTheTrafficGraphsChanges)
{
    stTrafficTestGraph graph;
    smtMetaJunction* a = graph.AddJunction();
    smtMetaJunction* b = graph.AddJunction();
    stTrafficTestLane made{{{0, 10.0f}}};
    made.m_uCapacity = 10;
    made.m_fJamRatio = 4.0f;
    smtMetaTrack* first = graph.Connect(a, b, 10.0f, {made});
    smtMetaTrack* second = graph.Connect(a, b, 10.0f, {made, made});
    for (u32 i = 0; i < 25; ++i)
        second->GetLane(1)->IncrementCount();
    oxVector<smtMetaTrack*> tracks = {first, nullptr, second};
    // The set list holds a pointer to the vector and no copy, so a track pushed later is seen
    // through it.
    const oxVector<const oxVector<smtMetaTrack*>*> sets = {&tracks};

    struct Counts
    {
        u32 total, green, yellow, red, black;
        bool operator==(const Counts&) const = default;
    };
    auto counts = [](const pesTraficStats& s) {
        return Counts{s.m_uTotalCount, s.m_uGreenCount, s.m_uYellowCount, s.m_uRedCount, s.m_uBlackCount};
    };
    // The reference count starts from new statistics and reads the track objects directly, so it
    // cannot be affected by packed pairs.
    auto objects = [&]() {
        pesTraficStats s;
        s.CountTrackSet(tracks);
        return counts(s);
    };
    pesTraficStats stats;
    // The same statistics object is used throughout, because the packed pairs live in it. Reset
    // clears the counts but keeps the pairs and the pack count, which is why a second call can do
    // without packing.
    auto packed = [&]() {
        stats.Reset();
        stats.CountTrackSets(sets);
        return counts(stats);
    };

    // The first track is empty and green; the second has 25 cars on one lane, 2.5 of 4, and is
    // red. The extra parentheses keep the macro from splitting the braces at their commas.
    EXPECT_EQ((Counts{2, 1, 0, 1, 0}), packed());
    EXPECT_EQ(objects(), counts(stats));
    EXPECT_EQ(1u, stats.GetPackCount());
    // Nothing changed: the pairs are counted again as they are.
    EXPECT_EQ((Counts{2, 1, 0, 1, 0}), packed());
    EXPECT_EQ(1u, stats.GetPackCount());

    struct Change
    {
        const char* m_szName;
        std::function<void()> m_fnApply;
    };
    // The changes are applied in this order and add up. After 40 cars the first track is at 4 of 4
    // and black; after one car leaves, the second is at 2.4 of 4, level 72.8 and still red.
    const Change changes[] = {
        {"cars arrive on the first track",
         [&] {
             for (u32 i = 0; i < 40; ++i)
                 first->GetLane(0)->IncrementCount();
         }},
        {"a car leaves", [&] { second->GetLane(1)->DecrementCount(); }},
        {"a capacity factor", [&] { second->GetLane(1)->SetCapacityFactor(0.5f); }},
        {"a track added to the set", [&] { tracks.push_back(graph.Connect(a, b, 10.0f, {made})); }},
    };
    u32 packs = stats.GetPackCount();
    for (const Change& change : changes)
    {
        SCOPED_TRACE(change.m_szName);
        change.m_fnApply();
        const Counts after = packed();
        // One new packing is expected for a whole change, even when it is 40 separate car
        // arrivals, because the pairs are rebuilt at the next count and not at the change.
        EXPECT_EQ(++packs, stats.GetPackCount());
        EXPECT_EQ(objects(), after);
    }
    // The first track is black from its 40 cars, the second went from red to black with the
    // capacity factor of 0.5, and the added track is empty and green.
    EXPECT_EQ((Counts{3, 1, 0, 0, 2}), counts(stats));

    // Another set of the same size is packed for itself.
    oxVector<smtMetaTrack*> other = tracks;
    // The copy holds the very same track pointers, so equal contents are not enough to reuse the
    // pairs: they belong to the vector they were packed from.
    const oxVector<const oxVector<smtMetaTrack*>*> otherSets = {&other};
    stats.Reset();
    stats.CountTrackSets(otherSets);
    EXPECT_EQ(++packs, stats.GetPackCount());
}
