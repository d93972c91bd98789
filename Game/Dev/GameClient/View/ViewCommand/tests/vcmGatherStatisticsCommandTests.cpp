// The statistics-gathering command: its arguments, the time-stamped file names, the memory and
// frame-rate figures it stores under the level's names, the dump and the words it refuses.
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfTestSupport.h"
#include "ccmCommandDesc.h"
#include "oxPath.h"
#include "oxStatsAccumulator.h"
#include "vcmCommandGatherStatistics.h"
#include "vcmLocalStateFolder.h"
#include "vcmViewTestReceivers.h"

namespace
{
// The accumulator is a single shared instance, so it is emptied before and after each test;
// samples left by another test would upset the exact counts checked here.
class GatherStatisticsCommand : public vcmViewCommandFixture
{
protected:
    void SetUp() override
    {
        vcmViewCommandFixture::SetUp();
        oxStatsAccumulator::s_GetInstance()->Clear();
    }
    void TearDown() override
    {
        oxStatsAccumulator::s_GetInstance()->Clear();
        vcmViewCommandFixture::TearDown();
    }
    void Run(const char* operation, const char* file = nullptr, const char* level = "")
    {
        // A new command each time, so no operation, file or level carries over from an earlier
        // Run.
        vcmCommandGatherStatistics command(&m_Desc);
        ASSERT_TRUE(InitWith(command, operation, file));
        command.SetLevelName(oxString(level));
        // Execute is expected to succeed even for unknown words and refused files; those tests
        // look for the failure in the log instead.
        EXPECT_TRUE(command.Execute());
    }
    static u32 Count(const char* name)
    {
        const oxStatsAccumulator::Samples* samples = oxStatsAccumulator::s_GetInstance()->GetSamples(oxString(name));
        // Counts samples, not their values; a series that was never written gives 0.
        return samples ? (u32)samples->size() : 0u;
    }

    ccmCommandDesc m_Desc{oxFixedString("GATHERSTATISTICS"), 21};
    tfRecordingLog m_Log;
};
} // namespace

TEST_F(GatherStatisticsCommand, InitKeepsAFieldWhoseArgumentIsAbsent)
{
    vcmCommandGatherStatistics command(&m_Desc);
    EXPECT_TRUE(InitWith(command, "GATHER_DUMP", "Stats.txt"));
    // Two absent arguments still make a successful Init, and both fields keep their earlier
    // values.
    EXPECT_TRUE(InitWith(command, nullptr, nullptr));
    EXPECT_STREQ(command.GetOperation().c_str(), "GATHER_DUMP");
    EXPECT_STREQ(command.GetFileName().c_str(), "Stats.txt");
    // Only the operation is given, so it alone changes, and it is kept in the case it was written
    // in.
    EXPECT_TRUE(InitWith(command, "reset_stats", nullptr));
    EXPECT_STREQ(command.GetOperation().c_str(), "reset_stats");
    EXPECT_STREQ(command.GetFileName().c_str(), "Stats.txt");
}

TEST_F(GatherStatisticsCommand, TimestampedNamesPutTheLocalTimeBeforeTheExtension)
{
    std::tm at{};
    // Years count from 1900 and months from 0, so 113 and 4 come out as 13-05 in the name.
    at.tm_year = 113; // 2013
    at.tm_mon = 4;
    at.tm_mday = 2;
    at.tm_hour = 17;
    at.tm_min = 45;
    at.tm_sec = 3;
    // Lets mktime work out daylight saving itself, so the local time reads 17:45:03 again when it
    // is formatted.
    at.tm_isdst = -1;
    const std::time_t when = std::mktime(&at);
    // The extension is sought only after the last slash or backslash: the dot in "run.2" is part
    // of a folder, so the stamp goes at the very end. An empty path gives the stamp alone.
    const struct
    {
        const char* m_pPath;
        const char* m_pName;
    } cases[] = {
        {"Stats.txt", "Stats_13-05-02_174503.txt"},
        {"logs/run.2/Stats", "logs/run.2/Stats_13-05-02_174503"},
        {"a.b\\c.csv", "a.b\\c_13-05-02_174503.csv"},
        {"", "_13-05-02_174503"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(vcmCommandGatherStatistics::MakeTimestampedName(oxString(c.m_pPath), when).c_str(), c.m_pName)
            << c.m_pPath;
}

TEST_F(GatherStatisticsCommand, FiguresGoUnderTheLevelsNamesAndResetEmptiesTheStore)
{
    Run("GATHER_START_STATS");
    // Lower case works as well: Memory.Harbour.PostLoad is expected below.
    Run("gather_load_stats", nullptr, "Harbour");
    Run("GATHER_INGAME_STATS", nullptr, "Harbour");
    Run("GATHER_INGAME_STATS_STOP", nullptr, "Harbour");
    Run("START_LOAD_PROFILE");
    Run("GATHER_SAVE_STATS");
    EXPECT_EQ(Count("Memory.TotalGameInit"), 1u);
    EXPECT_EQ(Count("Memory.Harbour.PostLoad"), 1u);
    EXPECT_EQ(Count("Memory.Harbour.InGame."), 1u);
    EXPECT_EQ(Count("Performance.Harbour.FPS."), 1u);
    EXPECT_EQ(Count("Performance.Harbour.CPUUSAGE."), 1u);
    // The five series checked above are all there are, so START_LOAD_PROFILE and GATHER_SAVE_STATS
    // stored none.
    EXPECT_EQ(oxStatsAccumulator::s_GetInstance()->GetCount(), 5u);
    // The memory figure is the working set in whole megabytes; the load a percentage.
    const f32 memory = (*oxStatsAccumulator::s_GetInstance()->GetSamples(oxString("Memory.TotalGameInit")))[0];
    EXPECT_GT(memory, 0.f);
    // The cast drops any fraction, so a figure such as 57.4 would come back as 57 and fail.
    EXPECT_EQ(memory, (f32)(u32)memory);
    const f32 load = vcmCommandGatherStatistics::GetProcessorLoad();
    EXPECT_GE(load, 0.f);
    EXPECT_LE(load, 100.f);
    EXPECT_EQ(m_Log.Count(oxLogType_ERROR), 0u);
    Run("RESET_STATS");
    EXPECT_EQ(oxStatsAccumulator::s_GetInstance()->GetCount(), 0u);
}

TEST_F(GatherStatisticsCommand, TheDumpWritesATimestampedFileInsideTheLocalDataFolderOnly)
{
    // Stores one figure first, so the dump has a line to write.
    Run("GATHER_START_STATS");
    const vcmLocalStateFolder local("gather");
    Run("GATHER_DUMP", "Stats.txt");
    bool found = false;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(local.GetFolder()))
    {
        const std::string name = entry.path().filename().string();
        // Searching from position 0 makes rfind a test for the prefix, so the stamp in the name
        // need not be known.
        if (name.rfind("Stats_", 0) != 0 || entry.path().extension() != ".txt")
            continue;
        std::ifstream in(entry.path());
        std::string line;
        std::getline(in, line);
        EXPECT_EQ(line.rfind("Memory.TotalGameInit;", 0), 0u) << line;
        found = true;
    }
    EXPECT_TRUE(found);
    // Emptied so that the error found below can only come from the second dump.
    m_Log.Clear();
    Run("GATHER_DUMP", "../escape.txt");
    EXPECT_TRUE(m_Log.Contains(oxLogType_ERROR, "lies outside the game's folders"));
}

TEST_F(GatherStatisticsCommand, UnknownWordsAreReportedAndChangeNothing)
{
    // Leaves exactly one stored figure, so the count below shows both an unwanted addition and an
    // unwanted reset.
    Run("GATHER_START_STATS");
    // GATHER_SIM is the beginning of valid words such as GATHER_SIM_STATS, so this also shows that
    // a partial match is refused.
    for (const char* word : {"GATHER_EVERYTHING", "", "GATHER_SIM"})
    {
        m_Log.Clear();
        Run(word);
        EXPECT_EQ(m_Log.Count(oxLogType_ERROR), 1u) << word;
        EXPECT_EQ(oxStatsAccumulator::s_GetInstance()->GetCount(), 1u) << word;
    }
}
