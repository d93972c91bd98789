// The two migration steps: the planned one (departures stop at the first failure,
// unemployment stops arrivals) and the one driven by the counters of the script
// table Citizens.
#include <memory>
#include <string>

#include "LuaPlus.h"
#include "csLuaState.h"
#include "csScriptManager.h"
#include "pesMigrationWorld.h"

class MigrationSteps : public MigrationWorld
{
protected:
    void SetUp() override
    {
        MigrationWorld::SetUp();
        m_pScripts = std::make_unique<csScriptManager>();
        ASSERT_TRUE(m_pScripts->Init());
        BuildCity();
    }
    void TearDown() override
    {
        // Taken down in the reverse order of SetUp, so the scripts are gone before the world they
        // call into.
        m_pScripts->Exit();
        m_pScripts.reset();
        MigrationWorld::TearDown();
    }
    bool Run(const std::string& chunk) { return m_pScripts->GetLuaState()->DoString(chunk.c_str()); }
    // Reads Citizens.State[key][name]. The key stays a string, because Lua keeps "2" and 2 as
    // different keys.
    f64 Counter(const char* key, const char* name)
    {
        LuaPlus::LuaObject citizens = m_pScripts->GetLuaState()->GetLuaState()->GetGlobal("Citizens");
        return citizens["State"][key][name].GetNumber();
    }
    // Citizens of the richness id living in the fixture homes of that richness.
    void Residents(u32 richness, u32 count)
    {
        // Fills by fours: residents 0 to 3 go to the first home of the richness, 4 to 7 to the
        // second, then the first again. For richness 2 these are m_vHomes[2] and m_vHomes[3].
        for (u32 i = 0; i < count; ++i)
            NewResident(richness, m_vHomes[(richness - 1) * 2 + (i / 4) % 2]);
    }

    std::unique_ptr<csScriptManager> m_pScripts;
};

TEST_F(MigrationSteps, LuaCountersMoveAboutHalfOfTheDepartures)
{
    const struct
    {
        f64 emigration;
        u32 citizens;
        u32 left;
        // What stays in the counter is what was asked less those who left: 4.5 with two departures
        // leaves 2.5, and 3 with a single citizen leaves 2. A counter of 1 still moves one
        // citizen; 0 and -2 move nobody and are kept.
        f64 writtenBack;
    } rows[] = {{4, 5, 2, 2}, {1, 5, 1, 0}, {4.5, 5, 2, 2.5}, {3, 1, 1, 2}, {0, 5, 0, 0}, {-2, 5, 0, -2}, {6, 8, 3, 3}};
    for (const auto& row : rows)
    {
        // Clears out those the row before left behind. The list shrinks with each departure, so
        // element 0 is a new citizen every time.
        while (Citizens(2) != 0)
            m_pManager->DoCitizenLeaveCity(m_pManager->GetCitizensOfRichness(2)[0]);
        Residents(2, row.citizens);
        // The table is set up anew for the row, and the empty hook leaves the counters as written,
        // so the step works with exactly these numbers.
        ASSERT_TRUE(Run("Citizens = { State = { [\"2\"] = { ImmigrationCounter = 0, EmigrationCounter = " +
                        std::to_string(row.emigration) +
                        " } } }\nfunction Citizens:OnComputeImmigrationAndEmigration() end"));
        m_pRules->ComputeCitizenImmigrationAndEmigrationFromLUA();
        EXPECT_EQ(row.citizens - row.left, Citizens(2)) << row.emigration;
        EXPECT_DOUBLE_EQ(row.writtenBack, Counter("2", "EmigrationCounter")) << row.emigration;
        EXPECT_DOUBLE_EQ(0.0, Counter("2", "ImmigrationCounter")) << row.emigration;
    }
}

TEST_F(MigrationSteps, LuaArrivalsCountDownWhatMovedIn)
{
    sczCoCitizenHome* home = NewResidence(3);
    Candidate(home->GetEntity(), 40.0f);
    ASSERT_TRUE(Run("Citizens = { State = { [\"3\"] = { ImmigrationCounter = 2, EmigrationCounter = 0 } } }\n"
                    "function Citizens:OnComputeImmigrationAndEmigration() end"));
    m_pRules->ComputeCitizenImmigrationAndEmigrationFromLUA();
    // A counter of 2 lets one citizen in and is written back as 1, the same halving as for
    // departures.
    EXPECT_EQ(1u, home->GetResidents().size());
    EXPECT_DOUBLE_EQ(1.0, Counter("3", "ImmigrationCounter"));
    EXPECT_EQ(1u, m_pRules->GetNbCitizenAddedThisStep());
    // Nowhere to go: the failed attempt stops the arrivals, the counter stays.
    Candidate(home->GetEntity(), 0.0f);
    // Changes this one field; the table and its hook stay from the first chunk.
    ASSERT_TRUE(Run("Citizens.State[\"3\"].ImmigrationCounter = 3"));
    m_pRules->ComputeCitizenImmigrationAndEmigrationFromLUA();
    EXPECT_EQ(1u, home->GetResidents().size());
    EXPECT_DOUBLE_EQ(3.0, Counter("3", "ImmigrationCounter"));
}

TEST_F(MigrationSteps, LuaStateIsReadByDigitStringsOnly)
{
    Residents(1, 4);
    // Neither the number 1 nor "01" is the key "1", so their counters of 4 send nobody away.
    ASSERT_TRUE(Run("Citizens = { State = { [1] = { EmigrationCounter = 4 }, [\"01\"] = { EmigrationCounter = 4 } } }\n"
                    "function Citizens:OnComputeImmigrationAndEmigration() end"));
    m_pRules->ComputeCitizenImmigrationAndEmigrationFromLUA();
    EXPECT_EQ(4u, Citizens(1));
    // No State table, no Citizens table: nothing happens and nothing is reported.
    for (const char* chunk : {"Citizens = { OnComputeImmigrationAndEmigration = function(self) end, State = 5 }",
                              "Citizens = { OnComputeImmigrationAndEmigration = function(self) end }"})
    {
        ASSERT_TRUE(Run(chunk));
        m_pLog->Clear();
        m_pRules->ComputeCitizenImmigrationAndEmigrationFromLUA();
        EXPECT_EQ(4u, Citizens(1));
        EXPECT_EQ(0u, m_pLog->Count(oxLogType_ERROR));
    }
}

TEST_F(MigrationSteps, LuaErrorIsReportedAndTheCountersKept)
{
    Residents(1, 4);
    const char* const scripts[] = {
        "function Citizens:OnComputeImmigrationAndEmigration() error('no plan today') end",
        "Citizens.OnComputeImmigrationAndEmigration = nil",
    };
    for (const char* script : scripts)
    {
        // Replacing the table also drops the hook of the script before, so each script starts from
        // a counter of 4 and decides alone what the hook is.
        ASSERT_TRUE(Run("Citizens = { State = { [\"1\"] = { ImmigrationCounter = 0, EmigrationCounter = 4 } } }"));
        ASSERT_TRUE(Run(script));
        m_pLog->Clear();
        m_pRules->ComputeCitizenImmigrationAndEmigrationFromLUA();
        EXPECT_EQ(4u, Citizens(1)) << script;
        EXPECT_DOUBLE_EQ(4.0, Counter("1", "EmigrationCounter")) << script;
        EXPECT_GE(m_pLog->CountIf([](const tfRecordingLog::Record& r) { return r.m_sModule == "SCRIPT"; }), 1u)
            << script;
    }
}

TEST_F(MigrationSteps, PlannedDeparturesStopAtTheFirstFailure)
{
    Residents(1, 8);
    Residents(2, 3);
    Residents(4, 2);
    RunAt(0, 0); // a first planning period: the plan exists
    const struct
    {
        // Richness 2 has three citizens for five planned departures: the fourth attempt fails and
        // ends its departures at 3. Richness 3 fails at once, and the two citizens of richness 4
        // stay.
        u32 richness, planned, left;
    } rows[] = {{1, 5, 5}, {2, 5, 3}, {3, 2, 0}, {4, 0, 0}};
    // Thirteen citizens: a planning period of 2 steps; step 1 keeps the plan.
    for (const auto& row : rows)
        m_pRules->SetNbMaxEmigrantsThisStepByRichness(row.richness, 1, row.planned);
    // No arrivals are planned at any step, so the head counts change by departures alone.
    for (u32 r = 1; r <= 4; ++r)
        for (u32 s = 0; s < k_StepsPerTurn; ++s)
            m_pRules->SetNbMaxImmigrantsThisStepByRichness(r, s, 0);
    // Element 0 is a filler, so that a richness id is its own index.
    u32 before[5] = {0, Citizens(1), Citizens(2), Citizens(3), Citizens(4)};
    Timer()->SetCounters(0, 1, 0);
    m_pRules->ComputeCitizenImmigrationAndEmigration();
    u32 left = 0;
    for (const auto& row : rows)
    {
        EXPECT_EQ(before[row.richness] - row.left, Citizens(row.richness)) << row.richness;
        left += row.left;
    }
    EXPECT_EQ(left, m_pRules->GetNbCitizenRemovedThisStep());
}

TEST_F(MigrationSteps, UnemploymentStopsPlannedArrivals)
{
    // Eight citizens for four jobs: a planning period of 2 steps, odd steps keep the plan.
    Residents(1, 8);
    RunAt(0, 0);
    sczCoCitizenHome* home = NewResidence(1);
    Candidate(home->GetEntity(), 40.0f);
    const struct
    {
        u32 joblessMax;
        u32 arrived;
        u32 stopped;
    } rows[] = {{0, 0, 1}, {1000, 3, 0}};
    // Starts at 1 and grows by 2, so both rows run at an odd step and the arrivals set by hand are
    // not planned over.
    u32 step = 1;
    for (const auto& row : rows)
    {
        m_pParams->m_auJoblessMax[0] = row.joblessMax;
        // With the percentage at 0 in both rows, the row's absolute number alone makes the
        // difference between 0 and 3 arrivals.
        m_pParams->m_auPercentJoblessMax[0] = 0;
        m_pRules->SetNbMaxImmigrantsThisStepByRichness(1, step, 3);
        const size_t before = home->GetResidents().size();
        Timer()->SetCounters(0, step, 0);
        m_pRules->ComputeCitizenImmigrationAndEmigration();
        EXPECT_EQ(row.arrived, home->GetResidents().size() - before) << row.joblessMax;
        // Both rows run in turn 0, yet the second expects 0 after the first's 1: the value is
        // written afresh and does not add up.
        EXPECT_EQ(row.stopped, m_pManager->GetMigrationStatsThisTurn().m_vIsCitizenImmigrationStopedByUnemployement[0])
            << row.joblessMax;
        step += 2;
    }
}

TEST_F(MigrationSteps, ScriptTableBuildsResidencesOnZones)
{
    // The chunks reach the rules through the script table ManagerCitizen, so the rules are ignited
    // first; Stop at the end pairs with it.
    ASSERT_TRUE(m_pRules->Ignite(cmIgniteContext()));
    for (u32 i = 0; i < 3; ++i)
        Candidate(NewZone(1, 1.0f + (f32)i), 50.0f);
    const struct
    {
        const char* chunk;
        const char* result;
        // A running total, so the rows depend on their order: two residences from the first, none
        // more until 19 citizens exceed the 16 + 2 counted and a third rises.
        u32 building;
    } rows[] = {
        {"return ManagerCitizen:TryBuildNewResidenceFromZAC(1, 2, false)", "2", 2},
        {"return ManagerCitizen:TryBuildNewResidenceFromZAC(1, -1, false)", "0", 2},
        {"return ManagerCitizen:TryBuildNewResidenceFromZAC(7, 1, false)", "0", 2},
        // Free places: the fixture's two homes and the two residences, 16; under construction 2.
        {"return ManagerCitizen:TryPopResidencesForNCitizensRiQuick(1, 18)", "true", 2},
        {"return ManagerCitizen:TryPopResidencesForNCitizensRiQuick(1, 19)", "true", 3},
        {"return ManagerCitizen:TryPopResidencesForNCitizensRiQuick(0, 1)", "false", 3},
    };
    for (const auto& row : rows)
    {
        // Skips the seven characters of "return " and wraps the call in tostring, so numbers and
        // booleans compare as text: 2 as "2", true as "true".
        ASSERT_TRUE(Run(std::string("result = tostring(") + (row.chunk + 7) + ")")) << row.chunk;
        LuaPlus::LuaObject result = m_pScripts->GetLuaState()->GetLuaState()->GetGlobal("result");
        EXPECT_STREQ(row.result, result.ToString()) << row.chunk;
        EXPECT_EQ(row.building, m_pRules->CountResidencesUnderConstruction(1)) << row.chunk;
    }
    // Arguments of the wrong kind are refused by the table, reported, and build nothing.
    m_pLog->Clear();
    EXPECT_FALSE(Run("ManagerCitizen:TryBuildNewResidenceFromZAC('one', 2, false)"));
    EXPECT_GE(m_pLog->CountIf([](const tfRecordingLog::Record& r) { return r.m_sModule == "SCRIPT"; }), 1u);
    EXPECT_EQ(3u, m_pRules->CountResidencesUnderConstruction(1));
    m_pRules->Stop();
}
