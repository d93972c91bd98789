// Cities run by the game itself, headless: twenty turns of the tiny city on the
// seeded city clock give the golden turn lines, a city saved at turn ten and loaded
// into a fresh process gives the same last ten, and a run whose save is missing
// ends at once. TF_UPDATE_GOLDEN=1 rewrites the golden file.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "amaProcessRun.h"
#include "pesGoldenTrace.h"

namespace
{
constexpr const char* k_CityLivesGolden = TF_TEST_DATA_DIR "/city_lives_turns.txt";
constexpr const char* k_TurnReportModule = "TURNREPORT";

// The turn report's lines of a run's log files, in order, each ending with a newline.
std::vector<std::string> TurnLines(const std::string& log)
{
    std::vector<std::string> out;
    std::istringstream lines(log);
    std::string line;
    while (std::getline(lines, line))
    {
        if (line.find(k_TurnReportModule) == std::string::npos)
            continue;
        const size_t at = line.find("\tTurn ");
        if (at != std::string::npos)
            out.push_back(line.substr(at + 1) + "\n");
    }
    return out;
}

std::string Joined(const std::vector<std::string>& lines, size_t first, size_t count)
{
    std::string out;
    for (size_t i = first; i < first + count && i < lines.size(); ++i)
        out += lines[i];
    return out;
}

// The install folder of a run: the game's data and the tiny city beside it.
ProcessRun CityRun(const std::string& name)
{
    ProcessRun run(name);
    run.CopyData();
    fs::copy(fs::path(TF_TEST_DATA_DIR) / "TinyCity", run.GetInstall() / "TinyCity", fs::copy_options::recursive);
    return run;
}

const std::vector<std::string> k_SeededReport = {"PluginEngineSim/TurnReport=1", "Game/RandomSeed=85"};

std::vector<std::string> With(std::vector<std::string> arguments, const std::vector<std::string>& more)
{
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}
} // namespace

TEST(CityLives, TinyCityRunsTwentyTurnsAsTheGoldenLines)
{
    ProcessRun whole = CityRun("city_lives_whole");
    const RunResult all =
        whole.Run(With({"Game/StartCity=TinyCity/City.cfg", "Platform/QuitAfterTurns=20"}, k_SeededReport));
    ASSERT_EQ(0, all.m_iExitCode) << all.m_sConsole;
    // The two firms and the town hall stand as placed; the five zone plots stay plots.
    EXPECT_NE(std::string::npos, all.m_sLog.find("Game/StartCity: 3 buildings of the city placed")) << all.m_sLog;
    const std::vector<std::string> lines = TurnLines(all.m_sLog);
    ASSERT_EQ(20u, lines.size()) << all.m_sLog;
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(0u, lines[i].rfind("Turn " + std::to_string(i + 1) + ": ", 0)) << lines[i];
    pesRewriteOrCompareTrace(k_CityLivesGolden, Joined(lines, 0, 20));
}

// Twenty turns of the tiny city in one process against ten, a save, and ten more in a
// fresh process from the save (with the city's Lua files run again): the same lines.
TEST(CityLives, SavedCityCarriesOnInAFreshProcessWithTheSameTurnLines)
{
    const std::string city = "Game/StartCity=TinyCity/City.cfg";
    ProcessRun whole = CityRun("city_lives_whole_tiny");
    const RunResult all = whole.Run(With({city, "Platform/QuitAfterTurns=20"}, k_SeededReport));
    ASSERT_EQ(0, all.m_iExitCode) << all.m_sConsole;
    const std::vector<std::string> lines = TurnLines(all.m_sLog);
    ASSERT_EQ(20u, lines.size()) << all.m_sLog;

    ProcessRun split = CityRun("city_lives_split");
    const RunResult first =
        split.Run(With({city, "Platform/QuitAfterTurns=10", "Game/SaveCityAtQuit=City.sav"}, k_SeededReport));
    ASSERT_EQ(0, first.m_iExitCode) << first.m_sConsole;
    ASSERT_TRUE(fs::exists(split.GetInstall() / "City.sav"));
    EXPECT_EQ(Joined(lines, 0, 10), Joined(TurnLines(first.m_sLog), 0, 10));
    // A fresh install and home: only the save comes along.
    ProcessRun loaded = CityRun("city_lives_loaded");
    fs::copy_file(split.GetInstall() / "City.sav", loaded.GetInstall() / "City.sav");
    const RunResult second = loaded.Run(
        With({"Game/LoadCity=City.sav", "Game/CityScripts=TinyCity", "Platform/QuitAfterTurns=10"}, k_SeededReport));
    EXPECT_EQ(std::string::npos, second.m_sLog.find("Corrupted file")) << second.m_sLog;
    // A loaded city keeps its buildings' saved states.
    EXPECT_EQ(std::string::npos, second.m_sLog.find("buildings of the city placed")) << second.m_sLog;
    ASSERT_EQ(0, second.m_iExitCode) << second.m_sConsole;
    const std::vector<std::string> carried = TurnLines(second.m_sLog);
    ASSERT_EQ(10u, carried.size()) << second.m_sLog;
    EXPECT_EQ(Joined(lines, 10, 10), Joined(carried, 0, 10));
}

// A save to load that is not there ends the run at once, not after its turns' wait.
TEST(CityLives, RunOnTurnsWhoseSaveIsMissingEndsAtOnceWithExitCodeTwo)
{
    ProcessRun run = CityRun("city_lives_missing");
    const RunResult result = run.Run({"Game/LoadCity=NoSuchCity.sav", "Platform/QuitAfterTurns=3"});
    EXPECT_EQ(2, result.m_iExitCode);
    EXPECT_NE(std::string::npos,
              result.m_sConsole.find("Game/LoadCity: \"NoSuchCity.sav\" does not exist; no city is started and "
                                     "nothing is saved (exit code 2)"))
        << result.m_sConsole;
    EXPECT_EQ(std::string::npos, result.m_sConsole.find("the city does not run")) << result.m_sConsole;
}

// A city or save named outside the install folder is refused: no city, exit code 2.
TEST(CityLives, HeadlessRunRefusesPathsOutsideTheInstallFolderAndStartsNoCity)
{
    struct Row
    {
        const char* m_szName;
        const char* m_szArgument;
    };
    const Row rows[] = {
        {"absolute", "Game/StartCity=/etc/passwd"},
        {"climbing", "Game/StartCity=../TinyCity/City.cfg"},
        {"absolute save", "Game/LoadCity=/tmp/city.sav"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szName);
        ProcessRun run = CityRun("city_lives_refused");
        const RunResult result = run.Run({row.m_szArgument, "Platform/QuitAfterFrames=3"});
        EXPECT_EQ(2, result.m_iExitCode);
        EXPECT_NE(std::string::npos, result.m_sConsole.find("is not a relative path below the install folder, no "
                                                            "city is started and nothing is saved (exit code 2)"))
            << result.m_sConsole;
        EXPECT_EQ(std::string::npos, result.m_sLog.find("Game/StartCity: creating"));
        EXPECT_EQ(std::string::npos, result.m_sLog.find("Game/LoadCity: loading"));
    }
}
