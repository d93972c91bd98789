// The gems' clocks in the game itself: a city played with Game/GameMode naming a
// gem's clock enters that gem through the game-mode command, and the gem's ski or
// beach steps run turn after turn while the city's clock waits.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "amaProcessRun.h"

namespace
{
const char* const k_TinyCity = "Game/Dev/GameClient/PluginEngine/PluginEngineSim/tests/data/TinyCity/City.cfg";

// The tiny city, its scripts beside it, played for the given turns of the played clock.
RunResult RunTinyCity(ProcessRun& run, unsigned turns, const std::vector<std::string>& more)
{
    run.CopyData();
    const std::string city = std::string(TF_SOURCE_DIR) + "/" + k_TinyCity;
    WriteFile(run.GetInstall() / "Data/Level/TinyCity/City.cfg", ReadFile(city));
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(city).parent_path()))
        if (entry.path().extension() == ".lua")
            WriteFile(run.GetInstall() / "Data/Level/TinyCity" / entry.path().filename(), ReadFile(entry.path()));
    std::vector<std::string> arguments = {"Game/StartCity=Data/Level/TinyCity/City.cfg",
                                          "Platform/QuitAfterTurns=" + std::to_string(turns), "Game/RandomSeed=7"};
    arguments.insert(arguments.end(), more.begin(), more.end());
    return run.Run(arguments);
}

// How often the run's log says the step ran; -1 when the log does not name it.
long RunsOf(const std::string& log, const std::string& step)
{
    const std::string key = "Game/GameMode: step " + step + " ran ";
    const size_t at = log.find(key);
    if (at == std::string::npos)
        return -1;
    return std::strtol(log.c_str() + at + key.size(), nullptr, 10);
}

// The Error and Assert lines from the switch to the gem's clock on (the start-up's
// own are another matter).
std::vector<std::string> ErrorLinesInTheGem(const std::string& log)
{
    std::vector<std::string> out;
    const size_t from = log.find("Game/GameMode: entering the game mode");
    std::istringstream lines(from == std::string::npos ? std::string() : log.substr(from));
    std::string line;
    while (std::getline(lines, line))
        if (line.find("\tError") != std::string::npos || line.find("\tAssert") != std::string::npos)
            out.push_back(line);
    return out;
}
} // namespace

TEST(GameModeRun, AGemsStepsRunOnItsOwnClockWhileTheCityWaits)
{
    const struct Case
    {
        const char* mode;
        std::vector<std::string> steps; // each must have run
    } cases[] = {
        {"GemSki",
         {"GemSkiUpdateTouristImmigration", "GemSkiUpdateTouristActivity", "GemSkiContinuousUpdate",
          "GemTourismUpdateBudget"}},
        {"GemBeach",
         {"GemBeachComputeTouristProcess", "GemBeachComputeTouristImmigration", "GemBeachUpdateTouristHotelsCapacity",
          "GemBeachUpdateTouristActivityCapacity", "GemBeachUpdateWorkerPopulation",
          "GemBeachUpdateCoverageRequirement", "GemBeachUpdateExpenses", "GemTourismUpdateBudget"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        ProcessRun run(std::string("game_mode_") + c.mode);
        const RunResult result = RunTinyCity(run, 3, {std::string("Game/GameMode=") + c.mode});
        ASSERT_EQ(0, result.m_iExitCode) << result.m_sConsole;
        EXPECT_NE(std::string::npos, result.m_sLog.find(std::string("the clock \"") + c.mode + "\" is at turn"))
            << result.m_sLog;
        for (const std::string& step : c.steps)
            EXPECT_GT(RunsOf(result.m_sLog, step), 0) << step;
        EXPECT_NE(std::string::npos, result.m_sLog.find(std::string("entering the game mode \"") + c.mode));
        EXPECT_EQ(std::vector<std::string>(), ErrorLinesInTheGem(result.m_sLog));
        // The gem's clock runs none of the city's steps.
        EXPECT_EQ(0, RunsOf(result.m_sLog, "ComputeCitizenProcess"));
    }
}

// The default mode plays the city's clock and names no gem step.
TEST(GameModeRun, TheDefaultModePlaysTheCityClock)
{
    ProcessRun run("game_mode_sim");
    const RunResult result = RunTinyCity(run, 2, {});
    ASSERT_EQ(0, result.m_iExitCode) << result.m_sConsole;
    EXPECT_NE(std::string::npos, result.m_sLog.find("the clock \"Sim\" is at turn")) << result.m_sLog;
    EXPECT_GT(RunsOf(result.m_sLog, "ComputeCitizenProcess"), 0);
    EXPECT_EQ(0, RunsOf(result.m_sLog, "GemSkiContinuousUpdate"));
    EXPECT_EQ(0, RunsOf(result.m_sLog, "GemBeachComputeTouristProcess"));
    EXPECT_EQ(std::string::npos, result.m_sLog.find("entering the game mode"));
}

// A clock the configuration does not name is an Error; the city's clock runs on.
TEST(GameModeRun, AnUnknownClockIsAnErrorAndTheCityClockRuns)
{
    ProcessRun run("game_mode_unknown");
    const RunResult result = RunTinyCity(run, 2, {"Game/GameMode=GemMoon"});
    ASSERT_EQ(0, result.m_iExitCode) << result.m_sConsole;
    EXPECT_NE(std::string::npos, result.m_sLog.find("Game/GameMode: no clock is named \"GemMoon\"")) << result.m_sLog;
    EXPECT_EQ(std::string::npos, result.m_sLog.find("entering the game mode"));
    EXPECT_NE(std::string::npos, result.m_sLog.find("the clock \"Sim\" is at turn")) << result.m_sLog;
    EXPECT_GT(RunsOf(result.m_sLog, "ComputeCitizenProcess"), 0);
}
