// The city traffic statistics: a track's level from its load and capacity, its
// class, the counts and shares, the properties and the script table.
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

// Checks the traffic statistics from the bare arithmetic up to what scripts and properties see.
// The first tests call the static level and class functions, then feed tracks into a plain
// pesTraficStats, where ComputeShares follows the last AddTrack because the shares rest on the
// final counts. The script tests run on a live Lua state: they set up a CITYTRAFFIC table, publish
// into it and read the result back as text. The last test reads the same kind of figures through
// the property paths of a pesManager.
TEST(MainManagerTraffic, LevelAndClassOfATrack)
{
    struct Row
    {
        f32 load, capacity, level;
        u32 kind;
    };
    // Capacity 4 shows the fixed points: load 1 (B1) gives 33, load 2 (B2) gives 66 and a full
    // load gives 100. Below B1 the level is proportional: 0.2 of 0.5 gives 0.2 / 0.25 * 33 = 26.4.
    // A zero or negative capacity must give level 0, hence green.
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
        // The tolerance takes up f32 rounding, as 26.4 has no exact binary form.
        EXPECT_NEAR(row.level, level, 1e-4f) << row.load << " of " << row.capacity;
        // Classifies the computed level rather than the row's own, so the two functions are
        // checked as a chain.
        EXPECT_EQ(row.kind, pesTraficStats::s_ClassOf(level)) << row.load << " of " << row.capacity;
    }
}

TEST(MainManagerTraffic, ClassEdgesBelongToTheLowerClass)
{
    // Each limit is tried at its exact value and 0.01 above it: 25 is still green and 25.01
    // already yellow.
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
    stats.AddTrack(0.1f, 4.0f); // green
    stats.AddTrack(1.0f, 4.0f); // yellow
    // Load 2.5 lies between B2 = 2 (level 66) and the full load of 4 (level 100), so the track is
    // red but not yet black.
    stats.AddTrack(2.5f, 4.0f); // red
    // Each share is the count over the total in percent: 2 of 4 tracks give 50, 1 of 4 gives 25.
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
    // With no tracks the total is 0, and the shares must come out as 0; a 0 / 0 would give NaN,
    // which fails the comparison below.
    stats.Reset();
    stats.ComputeShares();
    EXPECT_EQ(0u, stats.m_uTotalCount);
    EXPECT_FLOAT_EQ(0.0f, stats.m_fGreenPercent);
}

// Gives each test its own script manager on top of the simulation fixture, so globals set by one
// test's chunks do not reach the next.
class MainManagerTrafficScript : public sbSimTest
{
protected:
    void SetUp() override
    {
        sbSimTest::SetUp();
        m_pScripts = std::make_unique<csScriptManager>();
        ASSERT_TRUE(m_pScripts->Init());
    }
    void TearDown() override
    {
        // Takes down in the reverse order of SetUp: the scripts go before the base fixture they
        // were started on.
        m_pScripts->Exit();
        m_pScripts.reset();
        sbSimTest::TearDown();
    }
    bool Run(const char* chunk) { return m_pScripts->GetLuaState()->DoString(chunk); }
    // The value of a Lua expression as text.
    std::string Eval(const std::string& expression)
    {
        // Goes through a global because DoString hands back only success or failure. tostring
        // makes nil and numbers comparable as text, so a missing value reads "nil".
        Run(("__pes_out = tostring(" + expression + ")").c_str());
        LuaPlus::LuaObject out = m_pScripts->GetLuaState()->GetLuaState()->GetGlobal("__pes_out");
        return out.IsString() ? out.ToString() : std::string("?");
    }

    std::unique_ptr<csScriptManager> m_pScripts;
};

TEST_F(MainManagerTrafficScript, CityWithoutRoadsPublishesZerosAndCallsTheScript)
{
    // The old count of 7 must be overwritten with 0; the other eight keys do not exist yet and
    // must be created by the update.
    ASSERT_TRUE(Run("CITYTRAFFIC = { TrafficStats = { TraficCount = 7 }, calls = 0 }\n"
                    "function CITYTRAFFIC:OnUpdateStats() self.calls = self.calls + 1 end"));
    pesManager manager;
    // A leftover count that the update has to clear, since this manager has no roads to count.
    manager.GetTraficStats().m_uRedCount = 3;
    manager.UpdateTraficStats();
    EXPECT_EQ("1", Eval("CITYTRAFFIC.calls"));
    for (const char* key : {"TraficCount", "TraficGreen", "TraficYellow", "TraficRed", "TraficBlack",
                            "TraficGreenPercent", "TraficYellowPercent", "TraficRedPercent", "TraficBlackPercent"})
        EXPECT_EQ("0", Eval(std::string("CITYTRAFFIC.TrafficStats.") + key)) << key;
    EXPECT_EQ(0u, manager.GetTraficStats().m_uRedCount);
}

TEST_F(MainManagerTrafficScript, ScriptTableIsWrittenOnlyWhenItIsATable)
{
    pesTraficStats stats;
    // One red track alone, so the red count is 1 and its share 100 percent.
    stats.AddTrack(2.5f, 4.0f);
    stats.ComputeShares();
    // In the second row TrafficStats is a number, and the script function must then not be called
    // either. The last two rows define no OnUpdateStats, so publishing must also work without it.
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
        ASSERT_TRUE(Run(row.setup)) << row.setup;
        // Publishes the same figures for each row; only the global table, replaced by the row's
        // setup, differs.
        stats.PublishToLua();
        EXPECT_EQ(row.expected, Eval(row.check)) << row.setup;
    }
}

TEST_F(MainManagerTrafficScript, CountsAreReadOnlyPropertiesUnderTraffic)
{
    // Creates the property manager only if none exists, and remembers this so that the end of the
    // test destroys only its own.
    const bool ownsProperties = mpPropertyManager::s_GetInstance() == nullptr;
    if (ownsProperties)
        mpPropertyManager::Create(false);
    {
        // Lives in an inner block so that it is destroyed before the property manager is.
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
            // Compares as numbers, so the text may carry decimals: "100" and "100.000" are equal
            // here.
            EXPECT_EQ(std::stof(row.value), std::stof(text.c_str())) << row.path;
        }
        EXPECT_EQ(nullptr, manager.GetProperty("Traffic/NoSuchCount"));
    }
    if (ownsProperties)
        mpPropertyManager::Destroy();
}
