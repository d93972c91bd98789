// What a player meets on the command line, run by the game itself: a setting value that
// does not read as its type ends the start-up with exit code 1 before any city exists; a
// "Game/LoadCity" naming no file ends the run at once with exit code 2; a save that a run
// overwrites is kept as "<save>.bak" first, so one mistaken run loses nothing; a load is
// told as done only once it is.
#include <gtest/gtest.h>

#include <csignal>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "TestSupport/tfFileBytes.h"
#include "TestSupport/tfGolden.h"
#include "TestSupport/tfRecordingLog.h"
#include "amaHeadlessRun.h"
#include "amaProcessRun.h"

namespace
{
struct RefusedRun
{
    const char* m_szName;
    std::vector<std::string> m_Arguments;
    int m_iExitCode;
    const char* m_szError; // the Error the run must log, once
};

const std::vector<std::string> kSmallWindow = {"Application/ScreenWidth=320", "Application/ScreenHeight=240"};

std::vector<std::string> With(std::vector<std::string> arguments, const std::vector<std::string>& more)
{
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}
} // namespace

// Each run also asks to save the city: a refused run leaves no save behind, and it never
// gets as far as creating or loading a city.
TEST(NewUserRun, ABadSettingValueOrAMissingSaveEndsTheRunWithItsErrorAndNoSave)
{
    const RefusedRun rows[] = {
        {"turns_not_a_number",
         {"Platform/QuitAfterTurns=abc"},
         1,
         "The setting \"Platform/QuitAfterTurns\" is given \"abc\", which is no u32 value: the game does not start"},
        {"frames_not_a_count",
         {"Platform/QuitAfterFrames=ten"},
         1,
         "The setting \"Platform/QuitAfterFrames\" is given \"ten\", which is no u32 value: the game does not start"},
        {"frames_negative",
         {"Platform/QuitAfterFrames=-3"},
         1,
         "The setting \"Platform/QuitAfterFrames\" is given \"-3\", which is no u32 value: the game does not start"},
        {"seed_negative",
         {"Game/RandomSeed=-5", "Platform/QuitAfterTurns=1"},
         1,
         "The setting \"Game/RandomSeed\" is given \"-5\", which is no u32 value: the game does not start"},
        {"factor_not_a_number",
         {"TextureCtrl/SizeFactor=half", "Platform/QuitAfterTurns=1"},
         1,
         "The setting \"TextureCtrl/SizeFactor\" is given \"half\", which is no f32 value: the game does not start"},
        {"switch_not_a_switch",
         {"Application/UseThreading=maybe", "Platform/QuitAfterTurns=1"},
         1,
         "The setting \"Application/UseThreading\" is given \"maybe\", which is no oxBool value: the game does not "
         "start"},
        {"load_missing",
         {"Game/LoadCity=NoSuchCity.sav", "Platform/QuitAfterTurns=3"},
         2,
         "Game/LoadCity: \"NoSuchCity.sav\" does not exist; no city is started and nothing is saved (exit code 2)"},
    };
    for (const RefusedRun& row : rows)
    {
        SCOPED_TRACE(row.m_szName);
        ProcessRun run(std::string("new_user_") + row.m_szName);
        const RunResult result = run.Run(With(With(row.m_Arguments, kSmallWindow), {"Game/SaveCityAtQuit=City.sav"}));
        EXPECT_EQ(row.m_iExitCode, result.m_iExitCode) << result.m_sConsole;
        EXPECT_EQ(1u, CountOccurrences(result.m_sLog, row.m_szError)) << result.m_sLog;
        EXPECT_NE(std::string::npos, result.m_sConsole.find(row.m_szError)) << result.m_sConsole;
        // At once: not after waiting out the turns of a city that never runs.
        EXPECT_EQ(std::string::npos, result.m_sLog.find("no turn of the city clock began")) << result.m_sLog;
        EXPECT_EQ(std::string::npos, result.m_sLog.find("Game/StartCity: creating")) << result.m_sLog;
        EXPECT_EQ(std::string::npos, result.m_sOutput.find("is loaded")) << result.m_sOutput;
        EXPECT_FALSE(fs::exists(run.GetInstall() / "City.sav"));
        EXPECT_FALSE(fs::exists(run.GetInstall() / "City.sav.bak"));
    }
}

// The same refusal for a value of the settings file the game reads at start: one Error naming
// the setting, the file and the value, exit code 1 before any city, and no save. A bad value of
// the command line beside it is named too, so that one run tells every value to mend.
TEST(NewUserRun, ABadValueInTheSettingsFileEndsTheRunWithAnErrorNamingTheFile)
{
    const std::string shipped = ReadFile(fs::path(TF_SOURCE_DIR) / "Data/Config/GlobalSettings.cfg");
    ASSERT_FALSE(shipped.empty());
    struct FileRow
    {
        const char* m_szName;
        const char* m_szShipped;  // the shipped element
        const char* m_szReplaced; // what the player wrote instead
        std::vector<std::string> m_Arguments;
        std::vector<std::string> m_Errors; // each logged once
    };
    const char* const turns = R"(<QuitAfterTurns Type="u32">0</QuitAfterTurns>)";
    const FileRow rows[] = {
        {"file_turns_not_a_number",
         turns,
         R"(<QuitAfterTurns Type="u32">abc</QuitAfterTurns>)",
         {},
         {"The setting \"Platform/QuitAfterTurns\" in \"Data/Config/GlobalSettings.cfg\" holds \"abc\", which is no "
          "u32 value: the game does not start"}},
        {"file_width_negative",
         R"(<ScreenWidth Type="u32">0</ScreenWidth>)",
         R"(<ScreenWidth Type="u32">-800</ScreenWidth>)",
         {"Platform/QuitAfterTurns=1"},
         {"The setting \"Application/ScreenWidth\" in \"Data/Config/GlobalSettings.cfg\" holds \"-800\", which is no "
          "u32 value: the game does not start"}},
        {"file_switch_not_a_switch",
         R"(<UseThreading Type="oxBool">1</UseThreading>)",
         R"(<UseThreading Type="oxBool">yes please</UseThreading>)",
         {"Platform/QuitAfterTurns=1"},
         {"The setting \"Application/UseThreading\" in \"Data/Config/GlobalSettings.cfg\" holds \"yes please\", which "
          "is no oxBool value: the game does not start"}},
        // The file's value is refused even where the command line gives a good one: the file
        // stays wrong for the next run.
        {"file_and_command_line",
         turns,
         R"(<QuitAfterTurns Type="u32">three</QuitAfterTurns>)",
         {"Platform/QuitAfterTurns=1", "Game/RandomSeed=seed"},
         {"The setting \"Platform/QuitAfterTurns\" in \"Data/Config/GlobalSettings.cfg\" holds \"three\", which is no "
          "u32 value: the game does not start",
          "The setting \"Game/RandomSeed\" is given \"seed\", which is no u32 value: the game does not start"}},
    };
    for (const FileRow& row : rows)
    {
        SCOPED_TRACE(row.m_szName);
        std::string file = shipped;
        const size_t at = file.find(row.m_szShipped);
        ASSERT_NE(std::string::npos, at) << row.m_szShipped;
        file.replace(at, std::string(row.m_szShipped).size(), row.m_szReplaced);
        ProcessRun run(std::string("new_user_") + row.m_szName);
        run.SetSettingsFile(file);
        const RunResult result = run.Run(With(With(row.m_Arguments, kSmallWindow), {"Game/SaveCityAtQuit=City.sav"}));
        EXPECT_EQ(1, result.m_iExitCode) << result.m_sConsole;
        for (const std::string& error : row.m_Errors)
        {
            EXPECT_EQ(1u, CountOccurrences(result.m_sLog, error)) << result.m_sLog;
            EXPECT_NE(std::string::npos, result.m_sConsole.find(error)) << result.m_sConsole;
        }
        // The refusals and the line of the exit code, nothing else.
        EXPECT_EQ(row.m_Errors.size() + 1, CountOccurrences(result.m_sConsole, ",Error)")) << result.m_sConsole;
        EXPECT_EQ(0u, CountOccurrences(result.m_sConsole, ",Warning)")) << result.m_sConsole;
        EXPECT_EQ(std::string::npos, result.m_sLog.find("Game/StartCity: creating")) << result.m_sLog;
        EXPECT_FALSE(fs::exists(run.GetInstall() / "City.sav"));
    }
}

// A run that loads the save and writes its city back over it: the save it replaced is
// "City.sav.bak", byte for byte, and the load is told after it, not before.
TEST(NewUserRun, ARunThatOverwritesASaveKeepsThePreviousOneAsBak)
{
    const std::string previous = tfReadBytes(tfGoldenPath("AppliMain", "save_sample_good.sav"));
    ASSERT_FALSE(previous.empty());
    ProcessRun run("new_user_keeps_save");
    run.CopyData();
    WriteFile(run.GetInstall() / "City.sav", previous);
    WriteFile(run.GetInstall() / "City.sav.bak", "an older backup goes");
    const RunResult result = run.Run(With(
        {"Game/LoadCity=City.sav", "Game/SaveCityAtQuit=City.sav", "Platform/QuitAfterTurns=1", "Game/RandomSeed=88"},
        kSmallWindow));
    ASSERT_EQ(0, result.m_iExitCode) << result.m_sConsole;
    EXPECT_EQ(previous, ReadFile(run.GetInstall() / "City.sav.bak"));
    const std::string saved = ReadFile(run.GetInstall() / "City.sav");
    EXPECT_FALSE(saved.empty());
    EXPECT_NE(previous, saved);
    EXPECT_NE(std::string::npos, result.m_sOutput.find("The previous save is kept as City.sav.bak"))
        << result.m_sOutput;
    const size_t loaded = result.m_sOutput.find("The city City.sav is loaded");
    EXPECT_NE(std::string::npos, loaded) << result.m_sOutput;
    EXPECT_LT(loaded, result.m_sOutput.find("The city is saved to City.sav")) << result.m_sOutput;
    EXPECT_EQ(std::string::npos, result.m_sLog.find("\" is loaded: Game/StartCity")) << result.m_sLog;
}

// A save of nothing earlier leaves no ".bak"; an earlier save whose copy cannot be made
// (its ".bak" is a folder) is not overwritten.
TEST(NewUserRun, TheBackupIsMadeOnlyOfAnEarlierSaveAndGuardsIt)
{
    const fs::path folder = fs::path(tfTestTempRoot()) / "new_user_backup";
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::string fresh = (folder / "Fresh.sav").string();
    EXPECT_TRUE(amaHeadlessRun::s_KeepPreviousSave(fresh));
    EXPECT_FALSE(fs::exists(fresh + ".bak"));

    const std::string blocked = (folder / "Blocked.sav").string();
    WriteFile(blocked, "the earlier save");
    fs::create_directories(blocked + ".bak");
    EXPECT_FALSE(amaHeadlessRun::s_KeepPreviousSave(blocked));
    EXPECT_EQ("the earlier save", ReadFile(blocked));
}

// A copy of the previous save cut short (here by a limit on the size of the files the process
// writes, as a full disk cuts it) fails, leaves the earlier ".bak" as it was and no partial
// file, and says so; a copy that is not cut short replaces the ".bak" whole.
TEST(NewUserRun, ABackupCutShortLeavesTheEarlierBackupAsItWas)
{
    const fs::path folder = fs::path(tfTestTempRoot()) / "new_user_backup_cut";
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::string save = (folder / "City.sav").string();
    const std::string city(64 * 1024, 's');
    WriteFile(save, city);
    WriteFile(save + ".bak", "the earlier backup");
    const pid_t child = fork();
    ASSERT_NE(-1, child);
    if (child == 0)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit = {20480, 20480};
        setrlimit(RLIMIT_FSIZE, &limit);
        tfRecordingLog log;
        if (amaHeadlessRun::s_KeepPreviousSave(save))
            _exit(0);
        const bool said = log.CountIf([](const tfRecordingLog::Record& r) {
            return r.m_iType == oxLogType_ERROR && r.m_sText.find("is left as it was") != std::string::npos;
        }) == 1;
        _exit(said ? 1 : 2);
    }
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(1, WEXITSTATUS(status));
    EXPECT_EQ("the earlier backup", ReadFile(save + ".bak"));
    EXPECT_FALSE(fs::exists(save + ".bak.tmp"));
    EXPECT_TRUE(city == ReadFile(save));

    EXPECT_TRUE(amaHeadlessRun::s_KeepPreviousSave(save));
    EXPECT_TRUE(city == ReadFile(save + ".bak"));
    EXPECT_FALSE(fs::exists(save + ".bak.tmp"));
}

// Damaged bytes in a save's city data, near its start, in its middle and further on: one
// Error naming the save before any part of the city reads it, the refusal, and a shutdown
// without an Error or Assert of its own.
TEST(NewUserRun, ASaveWithDamagedBytesIsRefusedWithOneErrorAndACleanShutdown)
{
    const std::string good = tfReadBytes(tfGoldenPath("AppliMain", "save_sample_good.sav"));
    ASSERT_GT(good.size(), 40000u);
    const size_t offsets[] = {100, 20000, 35000};
    for (const size_t offset : offsets)
    {
        SCOPED_TRACE(offset);
        std::string bytes = good;
        for (size_t i = offset; i < offset + 8; ++i)
            bytes[i] = (char)(bytes[i] ^ 0xFF);
        ProcessRun run("new_user_damaged_" + std::to_string(offset));
        run.CopyData();
        WriteFile(run.GetInstall() / "City.sav", bytes);
        const RunResult result = run.Run(With({"Game/LoadCity=City.sav", "Game/SaveCityAtQuit=Other.sav",
                                               "Platform/QuitAfterTurns=1", "Game/RandomSeed=88"},
                                              kSmallWindow));
        EXPECT_EQ(2, result.m_iExitCode) << result.m_sConsole;
        EXPECT_EQ(1u, CountOccurrences(result.m_sLog,
                                       "Scene loading has FAILED: the save <City.sav> is damaged, its bytes do not "
                                       "match the digest it was written with"))
            << result.m_sLog;
        EXPECT_EQ(1u, CountOccurrences(result.m_sLog, "Game/LoadCity: the loader refused \"City.sav\", quitting"));
        // The two above and the end's count line alone: nothing read, nothing to tear down.
        EXPECT_EQ(2u, CountOccurrences(result.m_sConsole, ",Error)")) << result.m_sConsole;
        EXPECT_EQ(0u, CountOccurrences(result.m_sConsole, ",Assert)")) << result.m_sConsole;
        EXPECT_EQ(bytes, ReadFile(run.GetInstall() / "City.sav"));
        EXPECT_FALSE(fs::exists(run.GetInstall() / "Other.sav"));
        EXPECT_EQ(std::string::npos, result.m_sOutput.find("is loaded")) << result.m_sOutput;
    }
}

// The plain start-up, with no city named: no city script runs and nothing asks for the
// tables a city's scripts make, so its frames log no script Error.
TEST(NewUserRun, AStartUpWithoutACityLogsNoScriptError)
{
    ProcessRun run("new_user_no_city");
    run.CopyData();
    const RunResult result = run.Run({"Game/StartCity=", "Platform/QuitAfterFrames=30"});
    EXPECT_EQ(0, result.m_iExitCode) << result.m_sConsole;
    EXPECT_EQ(std::string::npos, result.m_sLog.find("City script")) << result.m_sLog;
    EXPECT_EQ(std::string::npos, result.m_sLog.find("Can't find LUA table")) << result.m_sLog;
    EXPECT_EQ(std::string::npos, result.m_sLog.find("LUA_ERR")) << result.m_sLog;
    EXPECT_EQ(std::string::npos, result.m_sConsole.find("(SCRIPT,Error)")) << result.m_sConsole;
}

// Turns of the city clock without a city: the resource step and the citizens' step still run
// and call their scripts, which the game's own script folder answers, so the run logs no Error
// and no Assert from its start to its exit.
TEST(NewUserRun, TurnsWithoutACityLogNoErrorAndNoAssert)
{
    ProcessRun run("new_user_no_city_turns");
    run.CopyData();
    const RunResult result = run.Run({"Game/StartCity=", "Platform/QuitAfterTurns=3"});
    EXPECT_EQ(0, result.m_iExitCode) << result.m_sConsole;
    EXPECT_NE(std::string::npos, result.m_sLog.find("Platform/QuitAfterTurns: 3 turns done, quitting"))
        << result.m_sLog;
    std::istringstream lines(result.m_sLog);
    for (std::string line; std::getline(lines, line);)
    {
        EXPECT_EQ(std::string::npos, line.find("\tError")) << line;
        EXPECT_EQ(std::string::npos, line.find("\tAssert")) << line;
    }
    EXPECT_NE(std::string::npos, result.m_sConsole.find("0 error(s)")) << result.m_sConsole;
}
