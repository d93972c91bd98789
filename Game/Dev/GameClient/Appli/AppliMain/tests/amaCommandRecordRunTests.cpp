// Command records in a headless run of the tiny city: "Game/RecordCommands" writes the
// record of the city's commands into the per-user saves folder at quit, "Game/ReplayCommands"
// replays one found in the start city's folder, else in the saves folder, while the run keeps
// its own frame time (one sub-step of the city clock a frame) so that its turns still come.
// Paths outside those folders are refused and a record the reader refuses is an Error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "amaProcessRun.h"

namespace
{
const char* const k_RecordCity = "Game/Dev/GameClient/PluginEngine/PluginEngineSim/tests/data/TinyCity/City.cfg";

// A record of count harmless commands: a placement mode each, no placement open.
std::string ModeRecord(unsigned count)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
    for (unsigned i = 0; i < count; ++i)
        text += "<Command>\n\tCURSORPLACEMENT\n\t<FrameID>" + std::to_string(1 + i) +
                "</FrameID>\n\t<StepID>2147483647</StepID>\n\t<Plugin>\"\"</Plugin>\n"
                "\t<MouseRayP0>0,0,0</MouseRayP0>\n\t<MouseRayVec>0,0,-1</MouseRayVec>\n"
                "\t<CommandType>SETMODE</CommandType>\n\t<PlacementMode>Grid</PlacementMode>\n</Command>\n";
    return text;
}

class CommandRecordRun : public ::testing::Test
{
protected:
    CommandRecordRun()
        : m_Run(std::string("command_record_") + ::testing::UnitTest::GetInstance()->current_test_info()->name())
    {
        m_Run.CopyData();
    }

    fs::path Saves() const { return m_Run.GetSaves(); }
    fs::path CityFolder() const { return m_Run.GetInstall() / "Data/Level/TinyCity"; }

    // The tiny city played for two turns with those settings.
    RunResult Play(const std::vector<std::string>& more)
    {
        const std::string city = std::string(TF_SOURCE_DIR) + "/" + k_RecordCity;
        WriteFile(CityFolder() / "City.cfg", ReadFile(city));
        for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(city).parent_path()))
            if (entry.path().extension() == ".lua")
                WriteFile(CityFolder() / entry.path().filename(), ReadFile(entry.path()));
        std::vector<std::string> arguments = {"Game/StartCity=Data/Level/TinyCity/City.cfg",
                                              "Platform/QuitAfterTurns=2", "Game/RandomSeed=7"};
        arguments.insert(arguments.end(), more.begin(), more.end());
        return m_Run.Run(arguments);
    }

    ProcessRun m_Run;
};
} // namespace

TEST_F(CommandRecordRun, TheRecordIsWrittenInTheSavesFolderAndReplaysThere)
{
    const RunResult recorded = Play({"Game/RecordCommands=Records/Session.xml"});
    ASSERT_EQ(0, recorded.m_iExitCode) << recorded.m_sConsole;
    const fs::path file = Saves() / "Records/Session.xml";
    ASSERT_TRUE(fs::exists(file)) << recorded.m_sLog;
    EXPECT_NE(std::string::npos, ReadFile(file).find("<Header>"));
    EXPECT_NE(std::string::npos, recorded.m_sOutput.find("The commands are recorded in " + file.string()))
        << recorded.m_sOutput;

    // The replay: its commands run and the run's turns still come (exit code 0, both months).
    WriteFile(Saves() / "Records/Modes.xml", ModeRecord(3));
    const RunResult replayed = Play({"Game/ReplayCommands=Records/Modes.xml"});
    EXPECT_EQ(0, replayed.m_iExitCode) << replayed.m_sConsole;
    EXPECT_NE(std::string::npos, replayed.m_sLog.find("Game/ReplayCommands: replaying the 3 commands of \"" +
                                                      (Saves() / "Records/Modes.xml").string() + "\""))
        << replayed.m_sLog;
    EXPECT_EQ(std::string::npos, replayed.m_sLog.find("no turn of the city clock began")) << replayed.m_sLog;
}

// The start city's folder comes before the saves folder; a name in neither is an Error that ends
// the run with exit code 2.
TEST_F(CommandRecordRun, TheStartCitysFolderIsSearchedFirst)
{
    WriteFile(CityFolder() / "Commands/Play.xml", ModeRecord(1));
    WriteFile(Saves() / "Commands/Play.xml", ModeRecord(2));
    const RunResult both = Play({"Game/ReplayCommands=Commands/Play.xml"});
    EXPECT_EQ(0, both.m_iExitCode) << both.m_sConsole;
    EXPECT_NE(std::string::npos, both.m_sLog.find("replaying the 1 commands of \"")) << both.m_sLog;

    const RunResult missing = Play({"Game/ReplayCommands=Commands/None.xml"});
    EXPECT_EQ(2, missing.m_iExitCode) << missing.m_sConsole;
    EXPECT_NE(std::string::npos,
              missing.m_sLog.find("Game/ReplayCommands: the record \"Commands/None.xml\" cannot be read (\""))
        << missing.m_sLog;
}

// Outside data: an absolute path or one climbing out with ".." is refused: a record to write is
// left out (nothing written) and the city runs on, a record to read ends the run; a record naming an unknown command is refused whole by the reader, which
// ends the run with exit code 2.
TEST_F(CommandRecordRun, PathsOutsideTheFoldersAndBadRecordsAreErrors)
{
    const fs::path outside = m_Run.GetInstall().parent_path() / "outside.xml";
    const RunResult refused = Play({"Game/RecordCommands=" + outside.string()});
    EXPECT_EQ(0, refused.m_iExitCode) << refused.m_sConsole;
    EXPECT_FALSE(fs::exists(outside));
    EXPECT_NE(std::string::npos, refused.m_sLog.find("Game/RecordCommands: \"" + outside.string() +
                                                     "\" is not a relative path below the install folder, ignored"))
        << refused.m_sLog;
    // A record to read outside the folders leaves nothing to replay: the run ends (exit code 2).
    const RunResult climbing = Play({"Game/ReplayCommands=../Saves/Records/Modes.xml"});
    EXPECT_EQ(2, climbing.m_iExitCode) << climbing.m_sConsole;
    EXPECT_NE(std::string::npos,
              climbing.m_sLog.find("Game/ReplayCommands: \"../Saves/Records/Modes.xml\" is not a relative path below "
                                   "the install folder, no city is started and nothing is saved (exit code 2)"))
        << climbing.m_sLog;
    EXPECT_EQ(std::string::npos, climbing.m_sLog.find("replaying the"));

    std::string bad = ModeRecord(1);
    bad += "<Command>\n\tNOSUCHCOMMAND\n\t<FrameID>2</FrameID>\n</Command>\n";
    WriteFile(Saves() / "Bad.xml", bad);
    const RunResult unread = Play({"Game/ReplayCommands=Bad.xml"});
    EXPECT_EQ(2, unread.m_iExitCode) << unread.m_sConsole;
    EXPECT_NE(std::string::npos, unread.m_sLog.find("Can't serialize command <1> <NOSUCHCOMMAND>")) << unread.m_sLog;
    EXPECT_NE(std::string::npos, unread.m_sLog.find("Game/ReplayCommands: the record \"")) << unread.m_sLog;
    EXPECT_EQ(std::string::npos, unread.m_sLog.find("replaying the"));
}
