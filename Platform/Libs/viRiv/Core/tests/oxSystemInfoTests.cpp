#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "TestSupport/tfRecordingLog.h"
#include "oxSystem.h"

namespace
{
const u64 k_KiB = 1024;

// Fake clocks: every performance-counter read moves time on by 1 ms (nanosecond ticks);
// the time-stamp counter runs at 3 ticks per nanosecond.
u64 g_FakeNs = 0;
u64 g_Step = 1000000;
u64 FakePerformanceCounter()
{
    g_FakeNs += g_Step;
    return g_FakeNs;
}
u64 FakeTimeStamp() { return g_FakeNs * 3; }

class SystemInfoTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        oxSystem::SetProcRoot(nullptr);
        oxSystem::SetClock(nullptr);
    }

    static void UseFakeClock(u64 stepNs)
    {
        g_FakeNs = 1000000000;
        g_Step = stepNs;
        const oxSystem::Clock clock{&FakePerformanceCounter, 1e9, &FakeTimeStamp};
        oxSystem::SetClock(&clock);
    }
};
} // namespace

TEST_F(SystemInfoTest, MachineFactsComeFromTheSystemFiles)
{
    struct Case
    {
        const char* folder;
        const char* name; // null: the CPUID vendor
        f32 ghz;
        u64 total;
        u64 available;
    };
    const Case cases[] = {
        {"x86", "Test Processor 9000 @ 3.20GHz", 3.2f, 16384000 * k_KiB, 8192000 * k_KiB},
        {"arm", nullptr, -1.0f, 4000000 * k_KiB, 3000000 * k_KiB}, // older kernel: MemFree
        {"missing", nullptr, -1.0f, 0, 0},
    };
    oxSystem::ReadCpuVendor();
    const std::string vendor = oxSystem::GetCpuVendor();
    for (const Case& c : cases)
    {
        // Appended in place: GCC 12 at -O2 reports a false bounds fault when the
        // temporary of a long concatenation is moved.
        std::string root = TF_TEST_DATA_DIR "/system/";
        root += c.folder;
        oxSystem::SetProcRoot(root.c_str());
        EXPECT_EQ(c.name ? std::string(c.name) : vendor, oxSystem::GetCpuName()) << c.folder;
        EXPECT_FLOAT_EQ(c.ghz, oxSystem::GetCpuFrequencyFromRegistry()) << c.folder;
        u64 total = 1, available = 1;
        oxSystem::GetPhysicalMemory(total, available);
        EXPECT_EQ(c.total, total) << c.folder;
        EXPECT_EQ(c.available, available) << c.folder;
    }

    oxSystem::SetProcRoot(TF_TEST_DATA_DIR "/system/x86");
    u64 vTotal = 0, vAvailable = 0;
    oxSystem::GetVirtualMemory(vTotal, vAvailable);
    EXPECT_EQ(vTotal - 1048576 * k_KiB, vAvailable); // VmSize of the fixture
}

TEST_F(SystemInfoTest, RealMachineFactsAreSane)
{
    const std::string name = oxSystem::GetCpuName();
    EXPECT_FALSE(name.empty());
    EXPECT_LE(name.size(), 255u);
#if defined(__x86_64__) || defined(__i386__)
    oxSystem::ReadCpuVendor();
    EXPECT_EQ(12u, strlen(oxSystem::GetCpuVendor()));
    EXPECT_GE(oxSystem::GetHighestCpuidLeaf(), 1u);
#endif
    const f32 stated = oxSystem::GetCpuFrequencyFromRegistry();
    EXPECT_TRUE(stated == -1.0f || (stated > 0.05f && stated < 20.0f)) << stated;

    u64 total = 0, available = 0;
    oxSystem::GetPhysicalMemory(total, available);
    EXPECT_GT(total, 64ull << 20);
    EXPECT_GT(available, 0u);
    EXPECT_LE(available, total);

    u64 vTotal = 0, vAvailable = 0;
    oxSystem::GetVirtualMemory(vTotal, vAvailable);
    EXPECT_GT(vTotal, 0u);
    EXPECT_GT(vAvailable, 0u);
    EXPECT_LT(vAvailable, vTotal); // this process has reserved something

    u8 major = 0, minor = 0;
    u16 build = 0;
    oxSystem::GetOSVersion(major, minor, build);
    EXPECT_GE(major, 2);

    const f32 measured = oxSystem::MeasureCpuFrequency(); // 100 ms of real time
    EXPECT_GT(measured, 0.05f);
    EXPECT_LT(measured, 20.0f);
}

TEST_F(SystemInfoTest, KernelReleaseNumbers)
{
    struct Case
    {
        const char* release;
        bool ok;
        u8 major;
        u8 minor;
        u16 build;
    };
    const Case cases[] = {
        {"6.1.0-18-amd64", true, 6, 1, 0},
        {"5.15.153.1-microsoft-standard-WSL2", true, 5, 15, 153},
        {"4.19", true, 4, 19, 0},
        {"3", true, 3, 0, 0},
        {"300.2.70000", true, 255, 2, 65535},
        {"", false, 0, 0, 0},
        {"v6.1", false, 0, 0, 0},
        {nullptr, false, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        u8 major = 9, minor = 9;
        u16 build = 9;
        EXPECT_EQ(c.ok, oxSystem::ParseOSRelease(c.release, major, minor, build)) << (c.release ? c.release : "null");
        EXPECT_EQ(c.major, major);
        EXPECT_EQ(c.minor, minor);
        EXPECT_EQ(c.build, build);
    }
}

TEST_F(SystemInfoTest, FrequencyIsTimeStampTicksOverATenthOfASecond)
{
    UseFakeClock(1000000);
    // 101 ms pass between the two time-stamp reads (the wait ends on the read after 100 ms).
    EXPECT_NEAR(3.03f, oxSystem::MeasureCpuFrequency(), 1e-4f);
    EXPECT_NEAR(3.03f, oxSystem::GetCpuFrequency(), 1e-4f);

    const oxSystem::Clock none{&FakePerformanceCounter, 0.0, &FakeTimeStamp};
    oxSystem::SetClock(&none);
    EXPECT_EQ(0.0f, oxSystem::MeasureCpuFrequency());
}

TEST_F(SystemInfoTest, BenchmarkScoreFromTheTimeOfTenPasses)
{
    struct Case
    {
        u64 stepNs; // time between the two counter reads
        u32 score;
    };
    const Case cases[] = {
        {100000000, 6400}, // 0.1 s for ten passes: 64 / 0.01
        {0, 0},            // no time measured: no score rather than a division by zero
    };
    for (const Case& c : cases)
    {
        UseFakeClock(c.stepNs);
        EXPECT_EQ(c.score, oxSystem::BenchmarkOnce()) << c.stepNs;
    }
    // Eleven passes over 4194304 products of 1.0..1.875 by 0.5 were summed.
    EXPECT_GT(oxSystem::GetBenchmarkAccumulator(), 0.0f);
}

TEST_F(SystemInfoTest, BenchmarkPassWantsWholeGroupsOfFour)
{
    tfRecordingLog log;
    const f32 before = oxSystem::GetBenchmarkAccumulator();
    oxSystem::BenchmarkPass(8); // outside a run: nothing to add, no complaint
    EXPECT_EQ(before, oxSystem::GetBenchmarkAccumulator());
    EXPECT_EQ(0u, log.Count(oxLogType_ASSERT));
    oxSystem::BenchmarkPass(6);
    const tfRecordingLog::Record* r = log.Only(oxLogType_ASSERT);
    ASSERT_NE(nullptr, r);
    EXPECT_EQ("(ks % 4) == 0", r->m_sCondition);
    EXPECT_EQ("CORE", r->m_sModule);
    EXPECT_EQ("", r->m_sText);
}
