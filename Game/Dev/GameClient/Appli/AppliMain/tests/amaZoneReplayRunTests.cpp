// The shipped zoning record of the sample city, recorded and replayed by headless runs of
// the game: a run that plays Commands/ZoneRadial5.xml records what it plays
// (Game/RecordCommands), a fresh process replays that record while recording too, and
// the two cities saved after the same turns with the same seed are the same bytes (each
// save packs the commands recorded since the city began, so both runs record); a run
// without the zone saves another city.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "amaProcessRun.h"
#include "amaSaveDiff.h"

namespace
{
class ZoneReplayRun : public ::testing::Test
{
protected:
    ZoneReplayRun()
        : m_Run(std::string("zone_replay_") + ::testing::UnitTest::GetInstance()->current_test_info()->name())
    {
        m_Run.CopyData();
    }

    fs::path Saves() const { return m_Run.GetSaves(); }

    // The sample city for two turns with a fixed seed, saved at quit under that name.
    RunResult Play(const std::string& save, const std::vector<std::string>& more)
    {
        std::vector<std::string> arguments = {"Platform/QuitAfterTurns=2", "Game/RandomSeed=88",
                                              "Game/CityFolder=Saves", "Game/SaveCityAtQuit=" + save};
        arguments.insert(arguments.end(), more.begin(), more.end());
        return m_Run.Run(arguments);
    }

    ProcessRun m_Run;
};
} // namespace

TEST_F(ZoneReplayRun, ARecordedZoningSessionReplaysIntoTheSameCity)
{
    const RunResult recorded =
        Play("Recorded.sav", {"Game/ReplayCommands=Commands/ZoneRadial5.xml", "Game/RecordCommands=Records/Zone.xml"});
    ASSERT_EQ(0, recorded.m_iExitCode) << recorded.m_sConsole;
    EXPECT_NE(std::string::npos, recorded.m_sLog.find("Game/ReplayCommands: replaying the 13 commands of \""))
        << recorded.m_sLog;
    const fs::path record = Saves() / "Records/Zone.xml";
    ASSERT_TRUE(fs::exists(record)) << recorded.m_sLog;
    EXPECT_NE(std::string::npos, ReadFile(record).find("RadialZone.class"));

    // A fresh process replays the record the first run wrote, and records the same.
    const RunResult replayed =
        Play("Replayed.sav", {"Game/ReplayCommands=Records/Zone.xml", "Game/RecordCommands=Records/Again.xml"});
    ASSERT_EQ(0, replayed.m_iExitCode) << replayed.m_sConsole;
    EXPECT_NE(std::string::npos,
              replayed.m_sLog.find("Game/ReplayCommands: replaying the 13 commands of \"" + record.string() + "\""))
        << replayed.m_sLog;
    EXPECT_EQ(ReadFile(record), ReadFile(Saves() / "Records/Again.xml"));

    const std::string first = ReadFile(Saves() / "Recorded.sav");
    const std::string second = ReadFile(Saves() / "Replayed.sav");
    ASSERT_FALSE(first.empty());
    EXPECT_TRUE(first == second) << amaFirstSaveDifference((Saves() / "Recorded.sav").string(),
                                                           (Saves() / "Replayed.sav").string());

    // Without the zone the city is another one: the saves above hold what the zone built.
    const RunResult plain = Play("Plain.sav", {});
    ASSERT_EQ(0, plain.m_iExitCode) << plain.m_sConsole;
    EXPECT_NE("", amaFirstSaveDifference((Saves() / "Plain.sav").string(), (Saves() / "Recorded.sav").string()));
}
