// A start city, a save to load or a command record to replay that a setting names and that is not
// there or cannot be read ends the run at once with exit code 2 and one Error naming the setting
// and the path, however long; no city is played and an earlier save at the save's path stays as it
// was. A save to load passes the shipped start city over without a word; only a start city the
// command line names too is told of as not created.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "amaProcessRun.h"

namespace
{
struct NamedFileRow
{
    const char* m_szName;
    std::vector<std::string> m_Arguments;
    const char* m_szFolder; // made in the install folder before the run (a name that is a folder), or null
    std::string m_sError;   // the one Error, with the path as the run shows it
};
} // namespace

TEST(NamedFileRun, ACityASaveOrARecordThatCannotBeReadEndsTheRunWithExitCodeTwoAndKeepsTheSave)
{
    const std::string ends = "; no city is started and nothing is saved (exit code 2)";
    // A name too long for a path of the install folder is refused as one outside it; its Error,
    // longer than the log's message buffer, still reaches the terminal whole with its line end.
    std::string longName = "Data/Level";
    while (longName.size() < 5000)
        longName += "/Misspelt";
    longName += "/City.cfg";
    const NamedFileRow rows[] = {
        {"start_misspelt",
         {"Game/StartCity=Data/Level/Sample/Cty.cfg"},
         nullptr,
         "Game/StartCity: \"Data/Level/Sample/Cty.cfg\" does not exist" + ends},
        {"start_folder",
         {"Game/StartCity=Data/Level/Sample"},
         nullptr,
         "Game/StartCity: \"Data/Level/Sample\" is a folder, not a file" + ends},
        {"start_long_name",
         {"Game/StartCity=" + longName},
         nullptr,
         "Game/StartCity: \"" + longName +
             "\" is not a relative path below the install folder, no city is started and nothing is saved (exit "
             "code 2)\n"},
        {"load_missing",
         {"Game/LoadCity=NoSuchCity.sav"},
         nullptr,
         "Game/LoadCity: \"NoSuchCity.sav\" does not exist" + ends},
        {"load_missing_start_named",
         {"Game/StartCity=Data/Level/Sample/City.cfg", "Game/LoadCity=NoSuchCity.sav"},
         nullptr,
         "Game/LoadCity: \"NoSuchCity.sav\" does not exist" + ends},
        {"load_folder",
         {"Game/LoadCity=Folder.sav"},
         "Folder.sav",
         "Game/LoadCity: \"Folder.sav\" is a folder, not a file" + ends},
        {"replay_missing",
         {"Game/ReplayCommands=Commands/NoSuchRecord.xml"},
         nullptr,
         "Game/ReplayCommands: the record \"Commands/NoSuchRecord.xml\" cannot be read (\""},
    };
    for (const NamedFileRow& row : rows)
    {
        SCOPED_TRACE(row.m_szName);
        ProcessRun run(std::string("named_file_") + row.m_szName);
        run.CopyData();
        if (row.m_szFolder)
            fs::create_directories(run.GetInstall() / row.m_szFolder);
        WriteFile(run.GetInstall() / "City.sav", "the earlier save");
        std::vector<std::string> arguments = row.m_Arguments;
        arguments.insert(arguments.end(),
                         {"Platform/QuitAfterTurns=3", "Game/SaveCityAtQuit=City.sav", "Render/Backend=null",
                          "Application/ScreenWidth=320", "Application/ScreenHeight=240"});
        const RunResult result = run.Run(arguments);
        EXPECT_EQ(2, result.m_iExitCode) << result.m_sConsole;
        EXPECT_EQ(1u, CountOccurrences(result.m_sConsole, row.m_sError)) << result.m_sConsole;
        const std::string logged =
            row.m_sError.back() == '\n' ? row.m_sError.substr(0, row.m_sError.size() - 1) : row.m_sError;
        EXPECT_EQ(1u, CountOccurrences(result.m_sLog, logged)) << result.m_sLog;
        // The one Error: nothing played, nothing to tear down.
        EXPECT_EQ(1u, CountOccurrences(result.m_sConsole, ",Error)")) << result.m_sConsole;
        EXPECT_EQ(std::string::npos, result.m_sLog.find("Game/StartCity: creating")) << result.m_sLog;
        const auto named = [&](const char* setting) {
            for (const std::string& argument : row.m_Arguments)
                if (argument.rfind(setting, 0) == 0)
                    return true;
            return false;
        };
        const bool bothNamed = named("Game/StartCity=") && named("Game/LoadCity=");
        EXPECT_EQ(bothNamed ? 1u : 0u,
                  CountOccurrences(result.m_sConsole,
                                   "is asked for: Game/StartCity \"Data/Level/Sample/City.cfg\" is not created"))
            << result.m_sConsole;
        EXPECT_EQ(std::string::npos, result.m_sLog.find("no turn of the city clock began")) << result.m_sLog;
        EXPECT_EQ(std::string::npos, result.m_sOutput.find("Year 1 month")) << result.m_sOutput;
        EXPECT_EQ(std::string::npos, result.m_sOutput.find("saved")) << result.m_sOutput;
        EXPECT_EQ("the earlier save", ReadFile(run.GetInstall() / "City.sav"));
        EXPECT_FALSE(fs::exists(run.GetInstall() / "City.sav.bak"));
    }
}

// The record's search names both places it looked in, each with why it was not taken.
TEST(NamedFileRun, AMissingRecordIsLookedForBesideTheStartCityAndInTheSavesFolder)
{
    ProcessRun run("named_file_record_places");
    run.CopyData();
    fs::create_directories(run.GetSaves() / "Commands/Folder.xml");
    const RunResult result =
        run.Run({"Game/ReplayCommands=Commands/Folder.xml", "Platform/QuitAfterTurns=3", "Render/Backend=null",
                 "Application/ScreenWidth=320", "Application/ScreenHeight=240"});
    EXPECT_EQ(2, result.m_iExitCode) << result.m_sConsole;
    const std::string beside = (run.GetInstall() / "Data/Level/Sample/Commands/Folder.xml").string();
    const std::string saves = (run.GetSaves() / "Commands/Folder.xml").string();
    EXPECT_EQ(1u, CountOccurrences(result.m_sConsole,
                                   "Game/ReplayCommands: the record \"Commands/Folder.xml\" cannot be read (\"" +
                                       beside + "\" does not exist, \"" + saves +
                                       "\" is a folder, not a file); no city is started and nothing is saved "
                                       "(exit code 2)"))
        << result.m_sConsole;
}
