// The simulation part of the statistics command: the profile filter keeps the
// simulation functions to the profiled turns, the citizen and budget managers
// count only between start and stop, and the step timings read back out of the
// profiler are the times the profiled steps took.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfTestSupport.h"
#include "ccmCommandDesc.h"
#include "cglTimeDesc.h"
#include "oxPath.h"
#include "oxProbase.h"
#include "oxStatsAccumulator.h"
#include "scBudgetManager.h"
#include "scTimeManager.h"
#include "scTimer.h"
#include "sczCitizenManager.h"
#include "vcmCommandGatherStatistics.h"
#include "vcmLocalStateFolder.h"
#include "vcmViewTestReceivers.h"

namespace
{
// The profiler's clock in the test: one tick a millisecond, moved by the step.
u64 g_uTicks = 0;
u64 TestClock() { return g_uTicks; }

std::string WriteFile(const std::string& name, const std::string& text)
{
    const std::string path = std::string(tfTestTempRoot()) + "/" + name;
    std::ofstream(path) << text;
    return path;
}

class GatherSimStatistics : public vcmViewCommandFixture
{
protected:
    void SetUp() override
    {
        vcmViewCommandFixture::SetUp();
        oxStatsAccumulator::s_GetInstance()->Clear();
        if (!oxProfileManager::IsCreated())
            m_bOwnsProfiler = oxProfileManager::Create();
        oxProfileManager::Stop();
        oxProfileManager::SetClock(&TestClock, 1.0);
        // A timer named Sim of two one-second steps a turn, one function at every step.
        const std::string settings =
            WriteFile("gss_settings.cfg", "<Time><StepTime>1</StepTime><TurnStepCount>2</TurnStepCount></Time>");
        const std::string functions =
            WriteFile("gss_functions.cfg",
                      "<SimFunction>Work<SimTriggerStep>-1</SimTriggerStep><ModuloAfter>1</ModuloAfter></SimFunction>");
        m_pTime = std::make_unique<scTimeManager>();
        m_pTime->SetConfigFile(WriteFile("gss_config.cfg", "<TimeManager><Config><SimTimerName>Sim</SimTimerName>"
                                                           "</Config><TimerList><Timer><Name>Sim</Name>"
                                                           "<SimFunctionFile>" +
                                                               functions + "</SimFunctionFile><TimerSettingFile>" +
                                                               settings +
                                                               "</TimerSettingFile></Timer></TimerList>"
                                                               "</TimeManager>")
                                   .c_str());
        ASSERT_TRUE(m_pTime->Init());
        m_pBudget = std::make_unique<scBudgetManager>();
        m_pCitizens = std::make_unique<sczCitizenManager>();
        oxFixedString work;
        work = "Work";
        // Step 0 takes 4 ms of its own; step 1 takes 10 ms inside the path search. Each
        // step also tries one citizen in, one out, and makes a firm.
        m_pTime->RegisterSimFunction(work, [this] {
            ++m_uRuns;
            m_pCitizens->CountImmigrationAttempt();
            m_pCitizens->CountDepartureAttempt();
            m_pBudget->CountFirmCreation();
            if (m_pTime->GetActiveStep() == 0)
                g_uTicks += 4;
            else
            {
                oxProfileScope search("stPathfinder::PFSearch");
                g_uTicks += 10;
            }
        });
    }
    void TearDown() override
    {
        m_pCitizens.reset();
        m_pBudget.reset();
        m_pTime->Exit();
        m_pTime.reset();
        oxProfileManager::Stop();
        oxProfileManager::SetClock(nullptr, 0.0);
        if (m_bOwnsProfiler)
            oxProfileManager::Destroy();
        oxStatsAccumulator::s_GetInstance()->Clear();
        vcmViewCommandFixture::TearDown();
    }
    void Run(const char* operation, const char* file = nullptr)
    {
        vcmCommandGatherStatistics command(&m_Desc);
        ASSERT_TRUE(InitWith(command, operation, file));
        command.SetLevelName(oxString("Lvl"));
        EXPECT_TRUE(command.Execute());
    }
    void Steps(u32 count)
    {
        cglTimeDesc frame;
        frame.m_fDeltaTime = 1.0f;
        frame.m_fGameDeltaTime = 1.0f;
        for (u32 i = 0; i < count; ++i)
            m_pTime->Update(frame);
    }
    static f32 Value(const char* name)
    {
        const oxStatsAccumulator::Samples* samples = oxStatsAccumulator::s_GetInstance()->GetSamples(oxString(name));
        return samples && samples->size() == 1 ? (*samples)[0] : -1.0f;
    }

    ccmCommandDesc m_Desc{oxFixedString("GATHERSTATISTICS"), 21};
    tfRecordingLog m_Log;
    std::unique_ptr<scTimeManager> m_pTime;
    std::unique_ptr<scBudgetManager> m_pBudget;
    std::unique_ptr<sczCitizenManager> m_pCitizens;
    u32 m_uRuns = 0;
    bool m_bOwnsProfiler = false;
};
} // namespace

TEST_F(GatherSimStatistics, TheProfiledTurnsAreTimedStepByStepAndTheEvolutionCounted)
{
    scTimer* sim = m_pTime->GetActiveTimer();
    ASSERT_NE(nullptr, sim);
    ASSERT_STREQ("Sim : Step 01", sim->GetStepName(1).c_str());
    Steps(3); // counted nowhere: no gathering runs
    EXPECT_EQ(3u, m_uRuns);
    sim->SetCounters(4, 1, 0); // the last step of turn 4
    m_pTime->SetProfileRange(2, -1);
    EXPECT_EQ(2u, m_pTime->GetProfileTurnCount());
    Run("GATHER_SIM_STATS_START");
    EXPECT_TRUE(m_pTime->IsProfileFilterOn());
    EXPECT_TRUE(oxProfileManager::IsEnabled());
    EXPECT_EQ(0.0f, Value("Performance.Lvl.Sim.CitizenAtStart"));
    EXPECT_EQ(0.0f, Value("Performance.Lvl.Sim.BudgetAgentAtStart"));
    // Turns 5 and 6 run, then the filter keeps turns 7 and 8 without their functions.
    m_uRuns = 0;
    Steps(8);
    EXPECT_EQ(4u, m_uRuns);
    Run("GATHER_SIM_STATS_STOP");
    EXPECT_FALSE(m_pTime->IsProfileFilterOn());
    Steps(2); // runs again, uncounted
    EXPECT_EQ(6u, m_uRuns);
    Run("GATHER_SIM_STATS");

    // Four profiled steps took 2 x (4 + 10) ms.
    EXPECT_FLOAT_EQ(7.0f, Value("Performance.Lvl.Sim.AvgTimePerStep"));
    EXPECT_FLOAT_EQ(7.0f, Value("Performance.Sim.TimePerStep.Lvl"));
    struct Row
    {
        const char* m_szSeries;
        f32 m_fValue; // -1: not written
    };
    const Row rows[] = {
        {"Performance.Lvl.Sim.Steps", 0.0f},
        {"Performance.Lvl.Sim.Steps.Step00", 8.0f},
        {"Performance.Lvl.Sim.Steps.Step01", 20.0f},
        {"Performance.Lvl.Sim.Steps.Step01.PathFinding", 20.0f},
        {"Performance.Lvl.Sim.Steps.Step00.PathFinding", -1.0f},
        {"Performance.Lvl.Sim.TheWorstStep.1.Duration", 20.0f},
        {"Performance.Lvl.Sim.TheWorstStep.1.TheWorstFunction.stPathfinder::PFSearch.Duration", 20.0f},
        {"Performance.Lvl.Sim.Graph3.Steps.Step01.stPathfinder::PFSearch", 20.0f},
        {"Performance.Lvl.Sim.Graph3.TheWorstStep.1.Duration", 20.0f},
        {"Performance.Lvl.Sim.Graph1.Steps.Step01", 20.0f},
        {"Performance.Lvl.Sim.Graph1.TheWorstStep.1.Duration", -1.0f}, // none of its functions ran
        // Counted only between start and stop: four steps.
        {"Performance.Lvl.Sim.Evolution.CitizenTryCome", 4.0f},
        {"Performance.Lvl.Sim.Evolution.CitizenQuit", 4.0f},
        {"Performance.Lvl.Sim.Evolution.FirmCreation", 4.0f},
        {"Performance.Lvl.Sim.Evolution.FirmBankrupt", 0.0f},
        // No file name: no report, so no per-function averages.
        {"Performance.Lvl.Sim.AvgTimePerStep.PathFinding", -1.0f},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.m_fValue, Value(row.m_szSeries)) << row.m_szSeries;
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR));

    // With a file name the report is written and its per-point averages stored.
    const vcmLocalStateFolder local("gather_sim");
    Run("GATHER_SIM_STATS", "SimProfile.csv");
    EXPECT_FLOAT_EQ(5.0f, Value("Performance.Lvl.Sim.AvgTimePerStep.PathFinding"));
    bool written = false;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(local.GetFolder()))
        written = written || entry.path().filename().string().rfind("SimProfile_", 0) == 0;
    EXPECT_TRUE(written);
}

// Without a profile range the filter would stop the simulation: it stays off.
TEST_F(GatherSimStatistics, WithoutAProfileRangeTheSimulationGoesOn)
{
    Run("GATHER_SIM_STATS_START");
    EXPECT_FALSE(m_pTime->IsProfileFilterOn());
    EXPECT_TRUE(m_Log.Contains(oxLogType_WARNING, "no simulation profile range is set"));
    Steps(4);
    EXPECT_EQ(4u, m_uRuns);
    Run("GATHER_SIM_STATS");
    EXPECT_EQ(0.0f, Value("Performance.Lvl.Sim.AvgTimePerStep"));
    EXPECT_EQ(4.0f, Value("Performance.Lvl.Sim.Evolution.CitizenTryCome"));
    Run("GATHER_SIM_STATS_STOP");
}
