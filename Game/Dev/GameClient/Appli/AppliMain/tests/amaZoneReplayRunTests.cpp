// The shipped zoning record of the sample city, recorded and replayed by headless runs of
// the game: a run that plays Commands/ZoneRadial5.xml records what it plays
// (Game/RecordCommands), a fresh process replays that record while recording too, and
// the two cities saved after the same turns with the same seed are the same bytes (each
// save packs the commands recorded since the city began, so both runs record); a run
// without the zone saves another city. A box zone laid by a record beside a new road
// commits on its third click and its houses are homes three months later; one whose
// blocks would reach off the level is refused with a warning that says so.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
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

    // The sample city for that many months with a fixed seed and its month lines, replaying the
    // record of the saves folder when one is named; the run's end is checked.
    RunResult PlayMonths(u32 months, const std::string& record)
    {
        std::vector<std::string> arguments = {"Platform/QuitAfterTurns=" + std::to_string(months),
                                              "PluginEngineSim/TurnReport=1", "Game/RandomSeed=88"};
        if (!record.empty())
            arguments.push_back("Game/ReplayCommands=" + record);
        RunResult result = m_Run.Run(arguments);
        EXPECT_EQ(0, result.m_iExitCode) << result.m_sConsole;
        return result;
    }

    ProcessRun m_Run;
};

// A record of placements: each class opened, then its clicks straight down on (x, y), each pressed
// two steps of the city clock after the one before and released a step later.
struct Placement
{
    const char* m_szClass;
    std::vector<std::array<double, 2>> m_vClicks;
};
std::string RecordOf(const std::vector<Placement>& placements)
{
    std::string out = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
    for (const Placement& placement : placements)
    {
        out += std::string("<Command>\n\tOPENPLACEMENT\n\t<FrameID>0</FrameID>\n\t<StepID>-4</StepID>\n\t<Plugin>\"\"</"
                           "Plugin>\n\t<PlacementClass>") +
               placement.m_szClass + "</PlacementClass>\n\t<PlacementOptions></PlacementOptions>\n</Command>\n";
        for (const auto& [x, y] : placement.m_vClicks)
            for (const char* type : {"MOUSEDOWNLEFT", "MOUSEUPLEFT"})
                out += std::string("<Command>\n\tCURSORPLACEMENT\n\t<FrameID>0</FrameID>\n\t<StepID>") +
                       (type[5] == 'D' ? "-2" : "-1") + "</StepID>\n\t<Plugin>\"\"</Plugin>\n\t<MouseRayP0>" +
                       std::to_string(x) + "," + std::to_string(y) +
                       ",500</MouseRayP0>\n\t<MouseRayVec>0,0,-1</MouseRayVec>\n\t<HeightOffset>0</"
                       "HeightOffset>\n\t<RotationAngle>0</RotationAngle>\n\t<CommandType>" +
                       type + "</CommandType>\n</Command>\n";
    }
    return out;
}

// The residences of the last month line ("..., residences N, ..."), -1 without one.
int LastResidences(const std::string& output)
{
    const std::string label = ", residences ";
    const size_t at = output.rfind(label);
    return at == std::string::npos ? -1 : std::atoi(output.c_str() + at + label.size());
}

constexpr const char* kRoad = "Data/Design/Buildings/Construction/Road/r_Road.class";
constexpr const char* kBoxZone = "Data/Design/Buildings/Construction/Zone/ObbZone.class";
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

// The box zone by a new road east of the town, from a record: the road's three clicks, then the
// box's corner at the road's west end, its front's direction at the east end and its opposite
// corner to the north, whose click commits it (no fourth click). Four months on the city has more
// homes than without the zone, and no click was refused.
TEST_F(ZoneReplayRun, ABoxZoneByANewRoadCommitsOnItsThirdClickAndItsHousesAreHomes)
{
    WriteFile(Saves() / "Box.xml", RecordOf({{kRoad, {{260.0, -140.0}, {320.0, -140.0}, {380.0, -140.0}}},
                                             {kBoxZone, {{260.0, -140.0}, {380.0, -140.0}, {380.0, -60.0}}}}));
    const RunResult box = PlayMonths(4, "Box.xml");
    EXPECT_NE(std::string::npos, box.m_sLog.find("Game/ReplayCommands: replaying the 14 commands of")) << box.m_sLog;
    EXPECT_EQ(std::string::npos, box.m_sLog.find("The click lays no zone")) << box.m_sLog;
    const RunResult plain = PlayMonths(4, "");
    ASSERT_GE(LastResidences(plain.m_sOutput), 0) << plain.m_sOutput;
    EXPECT_GT(LastResidences(box.m_sOutput), LastResidences(plain.m_sOutput)) << box.m_sOutput << plain.m_sOutput;
}

// A box whose third corner lies 4 m inside the level's east edge: its blocks, snapped to whole
// blocks, would reach past the edge. The click lays nothing, and the log says where the zone
// leaves the level.
TEST_F(ZoneReplayRun, ABoxZoneReachingOffTheLevelIsRefusedWithAWarningThatSaysSo)
{
    WriteFile(Saves() / "Edge.xml", RecordOf({{kBoxZone, {{1000.0, -700.0}, {1000.0, -600.0}, {1020.0, -600.0}}}}));
    const RunResult refused = PlayMonths(2, "Edge.xml");
    EXPECT_NE(std::string::npos,
              refused.m_sLog.find("The click lays no zone <data/design/buildings/construction/zone/obbzone.class>: "
                                  "the zone reaches off the level at ("))
        << refused.m_sLog;
    const RunResult plain = PlayMonths(2, "");
    EXPECT_EQ(LastResidences(plain.m_sOutput), LastResidences(refused.m_sOutput)) << refused.m_sOutput;
}
