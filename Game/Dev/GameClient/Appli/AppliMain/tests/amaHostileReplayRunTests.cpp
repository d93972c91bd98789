// Damaged command records replayed by headless runs of the sample city: a line naming a
// design class that does not exist, and a zone outline clicked 50 km off the level. Each bad
// line is refused with an Error naming it, the run goes on to its last turn and ends with
// exit code 0, writes nothing in its install folder, peaks below twice the resident memory of
// a run without the record, and the city it saves is the city of that run.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "amaProcessRun.h"
#include "amaSaveDiff.h"

namespace
{
// Occurrences of text in the log.
size_t CountIn(const std::string& log, const std::string& text)
{
    size_t count = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + text.size()))
        ++count;
    return count;
}

class HostileReplayRun : public ::testing::Test
{
protected:
    HostileReplayRun()
        : m_Run(std::string("hostile_replay_") + ::testing::UnitTest::GetInstance()->current_test_info()->name())
    {
        m_Run.CopyData();
    }

    // The sample city for two turns with a fixed seed on the null back end, saved at quit.
    RunResult Play(const std::string& save, const std::vector<std::string>& more)
    {
        std::vector<std::string> arguments = {"Platform/QuitAfterTurns=2", "Game/RandomSeed=88", "Render/Backend=null",
                                              "Game/CityFolder=Saves", "Game/SaveCityAtQuit=" + save};
        arguments.insert(arguments.end(), more.begin(), more.end());
        return m_Run.Run(arguments);
    }
    // Each file below a folder, with its size.
    static std::map<std::string, uintmax_t> Files(const fs::path& folder)
    {
        std::map<std::string, uintmax_t> files;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
            if (entry.is_regular_file())
                files[fs::relative(entry.path(), folder).string()] = entry.file_size();
        return files;
    }
    // The record of AppliMain/tests/data, put in the runs' saves folder, replayed by a run
    // that saves its city as "Replayed.sav".
    RunResult Replay(const char* name)
    {
        WriteFile(m_Run.GetSaves() / name,
                  ReadFile(fs::path(TF_SOURCE_DIR) / "Game/Dev/GameClient/Appli/AppliMain/tests/data" / name));
        const std::map<std::string, uintmax_t> install = Files(m_Run.GetInstall());
        RunResult run = Play("Replayed.sav", {std::string("Game/ReplayCommands=") + name});
        EXPECT_EQ(install, Files(m_Run.GetInstall())) << "the run writes nothing in its install folder";
        return run;
    }
    void ExpectThePlainCity(const RunResult& replayed)
    {
        const RunResult plain = Play("Plain.sav", {});
        ASSERT_EQ(0, plain.m_iExitCode) << plain.m_sConsole;
        EXPECT_EQ("", amaFirstSaveDifference((m_Run.GetSaves() / "Plain.sav").string(),
                                             (m_Run.GetSaves() / "Replayed.sav").string()));
        ASSERT_LT(0u, plain.m_uPeakResident);
        // Twice the plain run's peak: the margin a sanitizer's quarantine of freed blocks needs.
        EXPECT_LT(replayed.m_uPeakResident, 2 * plain.m_uPeakResident)
            << "replayed " << replayed.m_uPeakResident << " bytes, plain " << plain.m_uPeakResident;
    }

    ProcessRun m_Run;
};
} // namespace

TEST_F(HostileReplayRun, ALineNamingAMissingClassIsRefusedAndTheRunGoesOn)
{
    const RunResult run = Replay("commands_missing_class_errorbuild.xml");
    ASSERT_EQ(0, run.m_iExitCode) << run.m_sConsole;
    EXPECT_EQ(1u, CountIn(run.m_sLog, "Game/ReplayCommands: entry 1 of the record (OPENPLACEMENT) is refused: no "
                                      "design class <Data/Design/Buildings/Construction/Zone/NoSuchZone.class> to "
                                      "open a placement for"))
        << run.m_sLog;
    EXPECT_EQ(0u, CountIn(run.m_sLog, "ErrorBuild")) << run.m_sLog;
    EXPECT_EQ(1u, CountIn(run.m_sLog, "Platform/QuitAfterTurns: 2 turns done, quitting")) << run.m_sLog;
    ExpectThePlainCity(run);
}

TEST_F(HostileReplayRun, AZoneOutlineOffTheLevelIsRefusedClickByClick)
{
    const RunResult run = Replay("commands_zone_outline_100km.xml");
    ASSERT_EQ(0, run.m_iExitCode) << run.m_sConsole;
    // Five clicks (the fifth closes the outline at the first corner), each a press and a release,
    // all 70 km from the middle of a 2 km level.
    EXPECT_EQ(10u, CountIn(run.m_sLog, "passes nowhere over the level (x and y from -1024 to 1024); nothing is done"))
        << run.m_sLog;
    EXPECT_EQ(4u, CountIn(run.m_sLog, "vcmCommandCursorPlacement: the click's mouse ray from (-50000, -50000, 500) "
                                      "passes nowhere over the level"))
        << run.m_sLog;
    EXPECT_EQ(1u, CountIn(run.m_sLog, "Platform/QuitAfterTurns: 2 turns done, quitting")) << run.m_sLog;
    ExpectThePlainCity(run);
}
