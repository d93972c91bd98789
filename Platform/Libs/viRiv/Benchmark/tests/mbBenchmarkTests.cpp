// The hardware benchmark on the headless engine, with the machine's facts and the timer injected.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>
#include <limits>
#include <string>

#include "TestSupport/tfHeadlessEngine.h"
#include "TestSupport/tfRecordingLog.h"
#include "mbBenchmark.h"
#include "mbGPUBenchmark.h"
#include "mpPropertyManager.h"
#include "oxFile.h"
#include "oxFileUtils.h"
#include "oxMem.h"

namespace
{
mbMachineFacts Machine()
{
    mbMachineFacts m;
    m.m_sCpuName = "Test Cpu 3000";
    m.m_fRegistryFrequency = 2.9f;
    m.m_sAdapter = "Test Adapter";
    m.m_uDeviceId = 7;
    m.m_uMemoryMiB = 8000;
    m.m_uVideoMemoryMB = 1000;
    return m;
}

// A counter that moves on by step ticks (of a 1 GHz clock) at every reading.
mbTimer Stepping(u64 step)
{
    mbTimer t;
    auto now = std::make_shared<u64>(0);
    t.m_Read = [now, step] { return *now += step; };
    t.m_fFrequency = 1e9;
    return t;
}

class BenchmarkTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!mpPropertyManager::s_GetInstance())
            mpPropertyManager::Create(true);
        ASSERT_TRUE(tfStartHeadlessEngine(u"BenchmarkTestClass", m_pEngine, m_hWnd));
    }
    void TearDown() override
    {
        OX_DELETE(m_pEngine);
        tfWin32Reset();
        tfD3D11Reset();
        if (mpPropertyManager::s_GetInstance())
            mpPropertyManager::Destroy();
    }
    // A record of the machine, as a run on it leaves it.
    static void Describe(mbBenchmark& b, const mbMachineFacts& m)
    {
        b.m_sCpuName = m.m_sCpuName.c_str();
        b.m_fCpuFrequency = m.m_fRegistryFrequency;
        b.m_sGpuAdapter = m.m_sAdapter.c_str();
        b.m_uGpuDeviceId = m.m_uDeviceId;
        b.m_uOsMemory = m.m_uMemoryMiB;
        b.m_uGpuMemory = m.m_uVideoMemoryMB;
    }
    static std::string FileText(const char* path)
    {
        oxFile file;
        if (!file.Open(oxString(path), oxString("rb"), 3))
            return std::string();
        std::string text(file.GetSize(), '\0');
        text.resize(file.Read(text.data(), 1, (u32)text.size()));
        return text;
    }

    tfRecordingLog m_Log;
    mgEngineDx* m_pEngine = nullptr;
    HWND m_hWnd = nullptr;
};
} // namespace

TEST_F(BenchmarkTest, HardwareChanges)
{
    struct Case
    {
        const char* m_pName;
        void (*m_pChange)(mbMachineFacts&);
        const char* m_pReason; // null: no change
    };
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
        mbBenchmark b;
        Describe(b, Machine());
        mbMachineFacts now = Machine();
        c.m_pChange(now);
        b.SetMachineSource([now] { return now; });
        EXPECT_EQ(c.m_pReason != nullptr, b.DetectHardwareChange());
        EXPECT_STREQ(c.m_pReason ? c.m_pReason : "UNKNOWN", b.GetReason().c_str());
    }
    EXPECT_EQ("a b", mbBenchmark::s_Trim(" \ta b\t "));
}

TEST_F(BenchmarkTest, CheckAndRunRunsForAMissingFileOrAnOlderVersion)
{
    const char* path = "live/bench.xml";
    mbBenchmark first;
    first.SetMachineSource(Machine);
    first.SetTimer(Stepping(1000000));
    bool changed = false;
    EXPECT_TRUE(first.CheckAndRun(path, true, changed, 3));
    EXPECT_TRUE(changed);
    EXPECT_STREQ("NoBench", first.GetReason().c_str());
    EXPECT_STREQ("SHIPPING_NoBench", first.m_sGameMode.c_str());
    EXPECT_TRUE(oxFileFunc::FileExist(oxString(path), 3));

    mbBenchmark same;
    same.SetMachineSource(Machine);
    EXPECT_FALSE(same.CheckAndRun(path, true, changed, 3)) << "the same machine and version";
    EXPECT_FALSE(changed);
    EXPECT_EQ(first.m_uCpuScore, same.m_uCpuScore);

    same.m_uVersion = 14;
    ASSERT_TRUE(same.Save(path, 3));
    mbBenchmark older;
    older.SetMachineSource(Machine);
    older.SetTimer(Stepping(1000000));
    EXPECT_TRUE(older.CheckAndRun(path, true, changed, 3));
    EXPECT_FALSE(changed);
    EXPECT_STREQ("NewVer", older.GetReason().c_str());
    EXPECT_EQ(15u, older.m_uVersion);
}

TEST_F(BenchmarkTest, TheRecordIsWrittenAndReadBackUnchanged)
{
    mbBenchmark b;
    b.SetMachineSource(Machine);
    b.SetTimer(Stepping(1000000000));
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
    EXPECT_EQ(written, FileText("live/bench2.xml"));
    EXPECT_FALSE(back.Load("live/none.xml", 3));
    EXPECT_FALSE(back.Load("", 3));
    mpBaseVariable* version = back.GetProperty("Bench/Version");
    ASSERT_NE(nullptr, version);
    EXPECT_NE(0u, (u32)version->GetFlags() & (u32)mpEFlag_READONLY);
}

TEST_F(BenchmarkTest, ScoresLevelsAndTheRecommendation)
{
    EXPECT_EQ(3245u, mbBenchmark::s_CountPrimes(30000));
    EXPECT_EQ(3245u, mbBenchmark::s_CountPrimesParallel(30000));
    struct Level
    {
        u32 m_uValue;
        const char* m_pLevel;
    };
    for (const Level& l : {Level{329, "LOW"}, Level{330, "MEDIUM"}, Level{999, "MEDIUM"}, Level{1000, "HIGH"}})
        EXPECT_STREQ(l.m_pLevel, mbBenchmark::s_Level(l.m_uValue, 330, 1000)) << l.m_uValue;

    // One second per timed count: 3245 primes score 324.
    mbBenchmark b;
    b.SetMachineSource(Machine);
    b.SetTimer(Stepping(1000000000));
    b.Run(true);
    EXPECT_EQ(324u, b.m_uCpuScore);
    EXPECT_EQ(1000u, b.m_uDurationCpu);
    EXPECT_EQ(0u, b.m_uScorePs20) << "pixel tests skipped";
    EXPECT_STREQ("LOW", b.m_sGpuLevelPs20.c_str());
    EXPECT_STREQ("LOW", b.m_sRecommendedConfig.c_str());
    EXPECT_STREQ("HIGH", b.m_sMemoryLevel.c_str());

    // A timer that does not move: one tick, and the rate clamped to the u32 range.
    mbTimer still;
    still.m_Read = [] { return (u64)5; };
    b.SetTimer(still);
    b.Run(true);
    EXPECT_EQ(std::numeric_limits<u32>::max(), b.m_uCpuScore);
    EXPECT_EQ(mbBenchmark::s_Score(1e20), std::numeric_limits<u32>::max());
    EXPECT_EQ(0u, mbBenchmark::s_Score(-3.0));
}

TEST_F(BenchmarkTest, GraphicsTestsCountWhatTheyDraw)
{
    mbGPUBenchmark gpu(Stepping(100000000)); // every cycle takes 100 ms
    const u32 triangles = gpu.GetSphereTriangles();
    ASSERT_GT(triangles, 65000u);
    // 16 spheres a cycle: ceil(10 x triangles / 0.1 s / 10^6).
    u32 duration = 0;
    EXPECT_EQ(105u, gpu.RunVertexShader20(&duration));
    EXPECT_GT(duration, 0u);
    EXPECT_EQ((u32)std::ceil(10.0 * 100.0 * triangles / 0.1 / 1e6), gpu.RunVertexShader30());
    EXPECT_EQ((u32)std::ceil(10.0 * 262144.0 / 0.1 / 1e6), gpu.RunPixelShader20());
    EXPECT_EQ(nullptr, m_Log.FindIf([](const tfRecordingLog::Record& r) { return r.m_iType == oxLogType_ERROR; }));

    u8 records[mbGPUBenchmark::k_Instances * 8];
    mbGPUBenchmark::s_FillInstances(records);
    // The first record: b = c = 0, r = 100; the last: b = c = 9, r = 1.
    EXPECT_EQ((std::vector<u8>{255, 191, 127, 255, 0, 0, 0, 0}), std::vector<u8>(records, records + 8));
    EXPECT_EQ((std::vector<u8>{255, 191, 127, 255, 216, 0, 216, 144}), std::vector<u8>(records + 792, records + 800));
}
