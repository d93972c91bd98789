// The hardware benchmark on the headless engine, with the machine's facts and the timer injected.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "TestSupport/tfGolden.h"
#include "mbBenchmarkTestFixture.h"
#include "mbGPUBenchmark.h"
#include "mpBaseVariable.h"
#include "oxFileUtils.h"

// Checks the benchmark's hardware comparison, its saved record, its scores and its graphics tests
// against values known beforehand. Tests that compare or run a benchmark first give it a fixed
// machine, and those that run one also set its timer. A timer that moves one step per reading
// makes each timed interval a known length, so scores can be compared exactly. The file tests save
// one object, load the file into a fresh one and compare fields or whole file texts.
TEST_F(BenchmarkTest, HardwareChanges)
{
    struct Case
    {
        const char* m_pName;
        // A plain function pointer, so the lambdas in the table must not capture anything.
        void (*m_pChange)(mbMachineFacts&);
        const char* m_pReason; // null: no change
    };
    // Each row changes one fact of the machine while the record keeps the original. The pairs of
    // rows sit on both sides of a tolerance: 32 MiB of memory passes and 33 does not, 8 of video
    // memory passes and 9 does not. An unreadable frequency of -1 counts as no difference.
    const Case cases[] = {
        {"same machine", [](mbMachineFacts&) {}, nullptr},
        {"2.80 against 2.90", [](mbMachineFacts& m) { m.m_fRegistryFrequency = 2.8f; }, nullptr},
        {"2.70 against 2.90", [](mbMachineFacts& m) { m.m_fRegistryFrequency = 2.7f; }, "CpuF"},
        {"frequency unreadable", [](mbMachineFacts& m) { m.m_fRegistryFrequency = -1.f; }, nullptr},
        {"memory 32 MiB apart", [](mbMachineFacts& m) { m.m_uMemoryMiB += 32; }, nullptr},
        {"memory 33 MiB apart", [](mbMachineFacts& m) { m.m_uMemoryMiB -= 33; }, "Mem"},
        {"video memory 8 apart", [](mbMachineFacts& m) { m.m_uVideoMemoryMB += 8; }, nullptr},
        {"video memory 9 apart", [](mbMachineFacts& m) { m.m_uVideoMemoryMB += 9; }, "VRam"},
        {"name in other case and blanks", [](mbMachineFacts& m) { m.m_sCpuName = "test cpu 3000"; }, nullptr},
        {"another processor", [](mbMachineFacts& m) { m.m_sCpuName = "Other Cpu"; }, "Cpu"},
        {"another adapter", [](mbMachineFacts& m) { m.m_sAdapter = "TEST ADAPTER 2"; }, "Gpu"},
        {"another device id", [](mbMachineFacts& m) { m.m_uDeviceId = 8; }, "DevId"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_pName);
        // A new object for each row, because the reason word stays stored; rows without a change
        // expect the initial "UNKNOWN".
        mbBenchmark b;
        Describe(b, mbTestMachine());
        mbMachineFacts now = mbTestMachine();
        c.m_pChange(now);
        b.SetMachineSource([now] { return now; });
        EXPECT_EQ(c.m_pReason != nullptr, b.DetectHardwareChange());
        EXPECT_STREQ(c.m_pReason ? c.m_pReason : "UNKNOWN", b.GetReason().c_str());
    }
    // Only the outer blanks and tabs go; the one between the letters stays.
    EXPECT_EQ("a b", mbBenchmark::s_Trim(" \ta b\t "));
}

TEST_F(BenchmarkTest, CheckAndRunRunsForAMissingFileOrAnOlderVersion)
{
    const char* path = "live/bench.xml";
    mbBenchmark first;
    first.SetMachineSource(mbTestMachine);
    // Every reading is one millisecond after the last.
    first.SetTimer(mbTestStepping(1000000));
    bool changed = false;
    EXPECT_TRUE(first.CheckAndRun(path, true, changed, 3));
    // A missing file is reported as changed hardware too, and its reason word also ends up in the
    // game mode.
    EXPECT_TRUE(changed);
    EXPECT_STREQ("NoBench", first.GetReason().c_str());
    EXPECT_STREQ("SHIPPING_NoBench", first.m_sGameMode.c_str());
    EXPECT_TRUE(oxFileFunc::FileExist(oxString(path), 3));

    // No timer is set, as no run is expected here. The score starts at 0, so equal scores show
    // that it came from the file.
    mbBenchmark same;
    same.SetMachineSource(mbTestMachine);
    EXPECT_FALSE(same.CheckAndRun(path, true, changed, 3)) << "the same machine and version";
    EXPECT_FALSE(changed);
    EXPECT_EQ(first.m_uCpuScore, same.m_uCpuScore);

    // Only the version differs from the saved record, so the run below is due to the version alone
    // and the hardware flag stays false.
    same.m_uVersion = 14;
    ASSERT_TRUE(same.Save(path, 3));
    mbBenchmark older;
    older.SetMachineSource(mbTestMachine);
    older.SetTimer(mbTestStepping(1000000));
    EXPECT_TRUE(older.CheckAndRun(path, true, changed, 3));
    EXPECT_FALSE(changed);
    EXPECT_STREQ("NewVer", older.GetReason().c_str());
    EXPECT_EQ(15u, older.m_uVersion);
}

TEST_F(BenchmarkTest, TheRecordIsWrittenAndReadBackUnchanged)
{
    mbBenchmark b;
    b.SetMachineSource(mbTestMachine);
    // One second per reading, so the scores do not depend on the speed of the computer running the
    // test.
    b.SetTimer(mbTestStepping(1000000000));
    b.Run(true);
    ASSERT_TRUE(b.Save("live/bench.xml", 3));
    const std::string written = FileText("live/bench.xml");
    EXPECT_NE(std::string::npos, written.find("Test Cpu 3000"));
    mbBenchmark back;
    ASSERT_TRUE(back.Load("live/bench.xml", 3));
    EXPECT_EQ(15u, back.m_uVersion);
    EXPECT_STREQ("Test Adapter", back.m_sGpuAdapter.c_str());
    EXPECT_EQ(b.m_uCpuScore, back.m_uCpuScore);
    EXPECT_FLOAT_EQ(2.9f, back.m_fCpuFrequency);
    ASSERT_TRUE(back.Save("live/bench2.xml", 3));
    // Equal texts show that a load followed by a save loses or reformats nothing, including fields
    // not compared one by one above.
    EXPECT_EQ(written, FileText("live/bench2.xml"));
    // A missing file and an empty path both make Load return false.
    EXPECT_FALSE(back.Load("live/none.xml", 3));
    EXPECT_FALSE(back.Load("", 3));
    // The loaded values are also reachable by their property path, and the version is marked
    // read-only there.
    mpBaseVariable* version = back.GetProperty("Bench/Version");
    ASSERT_NE(nullptr, version);
    EXPECT_NE(0u, (u32)version->GetFlags() & (u32)mpEFlag_READONLY);
}

TEST_F(BenchmarkTest, TheVersion15FileIsTheGoldenFileAndReadsBack)
{
    // Every field set apart from its default, so each one shows in the file.
    mbBenchmark b;
    b.m_uDurationTotal = 5012;
    b.m_uDurationCpu = 1000;
    b.m_uDurationMultiCore = 250;
    b.m_uDurationVs20 = 1500;
    b.m_uDurationVs30 = 1600;
    b.m_uDurationPs20 = 700;
    b.m_uDurationPs30 = 800;
    b.m_sOsVersion = "6.1.7601";
    b.m_uOsMemory = 8000;
    b.m_sCpuName = "Test Cpu 3000";
    b.m_fCpuFrequency = 2.9f;
    b.m_uCpuScore = 324;
    b.m_uCpuMultiCoreScore = 162;
    b.m_sGpuAdapter = "Test Adapter";
    b.m_uGpuDeviceId = 7;
    b.m_uGpuMemory = 1000;
    b.m_uScoreVs20 = 105;
    b.m_uScoreVs30 = 210;
    b.m_uScorePs20 = 1200;
    b.m_uScorePs30 = 1100;
    b.m_sGameMode = "SHIPPING_NoBench";
    b.m_uThreads = 4;
    b.m_sDesktopResolution = "1920x1080 (60 Hz 32 Bits)";
    b.m_sMemoryLevel = "HIGH";
    b.m_sCpuLevel = "LOW";
    b.m_sGpuLevelVs20 = "LOW";
    b.m_sGpuLevelPs20 = "MEDIUM";
    b.m_sRecommendedConfig = "LOW";
    // Saved without a run, so the file holds exactly the values set above.
    ASSERT_TRUE(b.Save("live/bench.xml", 3));
    const std::string written = FileText("live/bench.xml");
    tfExpectGolden(tfGoldenPath("Benchmark", "bench.xml"), std::vector<unsigned char>(written.begin(), written.end()));

    // The golden file read into a fresh record gives every field back.
    std::vector<unsigned char> golden;
    ASSERT_TRUE(tfReadGolden(tfGoldenPath("Benchmark", "bench.xml"), golden));
    oxFile file;
    // Binary mode keeps the golden bytes as they are; the file is closed before Load opens it.
    ASSERT_TRUE(file.Open(oxString("live/golden.xml"), oxString("wb"), 3));
    ASSERT_EQ(golden.size(), file.Write(golden.data(), 1, (u32)golden.size()));
    file.Close();
    mbBenchmark back;
    // A new record already holds version 15, so it is set to 0 first; otherwise the check below
    // would pass even if the version were never read.
    back.m_uVersion = 0;
    ASSERT_TRUE(back.Load("live/golden.xml", 3));
    EXPECT_EQ(15u, back.m_uVersion);
    EXPECT_EQ(5012u, back.m_uDurationTotal);
    EXPECT_EQ(800u, back.m_uDurationPs30);
    EXPECT_STREQ("6.1.7601", back.m_sOsVersion.c_str());
    EXPECT_STREQ("Test Cpu 3000", back.m_sCpuName.c_str());
    EXPECT_FLOAT_EQ(2.9f, back.m_fCpuFrequency);
    EXPECT_EQ(162u, back.m_uCpuMultiCoreScore);
    EXPECT_EQ(7u, back.m_uGpuDeviceId);
    EXPECT_EQ(1100u, back.m_uScorePs30);
    EXPECT_STREQ("SHIPPING_NoBench", back.m_sGameMode.c_str());
    EXPECT_EQ(4u, back.m_uThreads);
    EXPECT_STREQ("1920x1080 (60 Hz 32 Bits)", back.m_sDesktopResolution.c_str());
    EXPECT_STREQ("MEDIUM", back.m_sGpuLevelPs20.c_str());
    EXPECT_STREQ("LOW", back.m_sRecommendedConfig.c_str());
    ASSERT_TRUE(back.Save("live/again.xml", 3));
    EXPECT_EQ(written, FileText("live/again.xml")) << "read and written again unchanged";
}

TEST_F(BenchmarkTest, ScoresLevelsAndTheRecommendation)
{
    // The serial and the OpenMP count must agree, since both go through the same range from 2 to
    // the limit.
    EXPECT_EQ(3245u, mbBenchmark::s_CountPrimes(30000));
    EXPECT_EQ(3245u, mbBenchmark::s_CountPrimesParallel(30000));
    struct Level
    {
        u32 m_uValue;
        const char* m_pLevel;
    };
    // A value equal to a bound belongs to the higher level: 329 is "LOW" and 330 is "MEDIUM".
    for (const Level& l : {Level{329, "LOW"}, Level{330, "MEDIUM"}, Level{999, "MEDIUM"}, Level{1000, "HIGH"}})
        EXPECT_STREQ(l.m_pLevel, mbBenchmark::s_Level(l.m_uValue, 330, 1000)) << l.m_uValue;

    // One second per timed count: 3245 primes score 324.
    mbBenchmark b;
    b.SetMachineSource(mbTestMachine);
    b.SetTimer(mbTestStepping(1000000000));
    b.Run(true);
    EXPECT_EQ(324u, b.m_uCpuScore);
    // The one-second step in milliseconds.
    EXPECT_EQ(1000u, b.m_uDurationCpu);
    EXPECT_EQ(0u, b.m_uScorePs20) << "pixel tests skipped";
    EXPECT_STREQ("LOW", b.m_sGpuLevelPs20.c_str());
    // The "HIGH" memory level checked next does not lift the recommendation.
    EXPECT_STREQ("LOW", b.m_sRecommendedConfig.c_str());
    EXPECT_STREQ("HIGH", b.m_sMemoryLevel.c_str());

    // A timer that does not move: one tick, and the rate clamped to the u32 range.
    mbTimer still;
    still.m_Read = [] { return (u64)5; };
    b.SetTimer(still);
    b.Run(true);
    // One tick is a nanosecond here: 3245 primes in that time make over 3 x 10^12 per second, and
    // even a tenth of that is far beyond the u32 range.
    EXPECT_EQ(std::numeric_limits<u32>::max(), b.m_uCpuScore);
    EXPECT_EQ(mbBenchmark::s_Score(1e20), std::numeric_limits<u32>::max());
    // A negative rate is clamped to 0 and does not wrap to a large unsigned number.
    EXPECT_EQ(0u, mbBenchmark::s_Score(-3.0));
}

TEST_F(BenchmarkTest, GraphicsTestsCountWhatTheyDraw)
{
    // A cycle reads the timer twice, once before and once after drawing, so the step is the length
    // of the cycle.
    mbGPUBenchmark gpu(mbTestStepping(100000000)); // every cycle takes 100 ms
    const u32 triangles = gpu.GetSphereTriangles();
    ASSERT_GT(triangles, 65000u);
    // 16 spheres a cycle: ceil(10 x triangles / 0.1 s / 10^6).
    u32 duration = 0;
    // 105 holds for 65,001 to 65,625 triangles per sphere, as each adds 0.0016 to the score before
    // it is rounded up.
    EXPECT_EQ(105u, gpu.RunVertexShader20(&duration));
    // The five tries make 30 readings and the closing one is the 31st after the start, so about
    // 3100 ms.
    EXPECT_GT(duration, 0u);
    EXPECT_EQ((u32)std::ceil(10.0 * 100.0 * triangles / 0.1 / 1e6), gpu.RunVertexShader30());
    // 262144 is 512 x 512 pixels; 26.2 rounds up to 27.
    EXPECT_EQ((u32)std::ceil(10.0 * 262144.0 / 0.1 / 1e6), gpu.RunPixelShader20());
    // The search returns null when no error was logged during the graphics tests.
    EXPECT_EQ(nullptr, m_Log.FindIf([](const tfRecordingLog::Record& r) { return r.m_iType == oxLogType_ERROR; }));

    u8 records[mbGPUBenchmark::k_Instances * 8];
    mbGPUBenchmark::s_FillInstances(records);
    // The first record: b = c = 0, r = 100; the last: b = c = 9, r = 1.
    EXPECT_EQ((std::vector<u8>{255, 191, 127, 255, 0, 0, 0, 0}), std::vector<u8>(records, records + 8));
    // Byte 792 is where record 99 starts, at 8 bytes a record.
    EXPECT_EQ((std::vector<u8>{255, 191, 127, 255, 216, 0, 216, 144}), std::vector<u8>(records + 792, records + 800));
}
