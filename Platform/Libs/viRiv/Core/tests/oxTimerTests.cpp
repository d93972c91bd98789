#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "TestSupport/tfRecordingLog.h"
#include "oxTimer.h"

namespace
{
// Waits (without sleeping) until the performance clock has moved by ms.
void SpinFor(s64 ms)
{
    oxPerformanceTimer clock;
    const s64 end = clock.GetTime() + ms;
    while (clock.GetTime() < end)
        std::this_thread::yield();
}
} // namespace

TEST(TimerTest, PerformanceTimersShareTheirStart)
{
    oxPerformanceTimer first;
    const s64 t0 = first.GetTime();
    SpinFor(50);
    oxPerformanceTimer second;
    const s64 a = first.GetTime();
    const s64 b = second.GetTime();
    EXPECT_GE(a, t0 + 50);
    EXPECT_LE(b - a, 10); // both count from the first construction, not 50 ms apart
    EXPECT_GE(b, a);
    EXPECT_FLOAT_EQ(1e-6f, oxClock::GetPerformancePeriod());
}

TEST(TimerTest, MillisecondTimersAdvanceWithThePerformanceClock)
{
    oxTickCountTimer tick;
    oxMultimediaTimer media;
    const s64 tick0 = tick.GetTime();
    const s64 media0 = media.GetTime();
    SpinFor(30);
    const s64 dt = tick.GetTime() - tick0;
    const s64 dm = media.GetTime() - media0;
    EXPECT_GE(dt, 29);
    EXPECT_LT(dt, 1000);
    EXPECT_GE(dm, 29);
    EXPECT_LT(dm, 1000);
}

TEST(TimerTest, MultimediaSourceRestartsOnceAllInstancesAreGone)
{
    s64 before;
    {
        oxMultimediaTimer a;
        SpinFor(20);
        oxMultimediaTimer b; // shares a's start
        before = b.GetTime();
        EXPECT_GE(before, 19); // the two clocks truncate apart by up to 1 ms
    }
    oxMultimediaTimer c;
    EXPECT_LT(c.GetTime(), before);
}

TEST(TimerTest, CpuCalibrationChoosesItsMeasurement)
{
    struct Case
    {
        s64 expectedHz;
        std::vector<s64> results; // what successive measurements return
        std::vector<u32> lengths; // measurement lengths asked for
        s64 kept;
    };
    const Case cases[] = {
        {3000000000LL, {3000000 + 20000, 1}, {100}, 3000000 + 20000},      // upper bound included
        {3000000000LL, {3000000 - 20000, 1}, {100}, 3000000 - 20000},      // lower bound included
        {3000000000LL, {3000000 - 100000, 2999000}, {100, 1000}, 2999000}, // too far: measure longer
        {3000000000LL, {3000000 + 20001 + 100, 2999000}, {100, 1000}, 2999000},
        {0, {2500000}, {1000}, 2500000},      // unknown frequency
        {19999000LL, {19999}, {1000}, 19999}, // below 20000 per ms
        {20000000LL, {20000}, {100}, 20000},
    };
    for (const Case& c : cases)
    {
        std::vector<u32> asked;
        size_t next = 0;
        const s64 kept = oxCpuTimer::ChooseTicksPerMs(c.expectedHz, [&](u32 ms) {
            asked.push_back(ms);
            return c.results[next++];
        });
        EXPECT_EQ(c.kept, kept) << c.expectedHz;
        EXPECT_EQ(c.lengths, asked) << c.expectedHz;
    }
}

TEST(TimerTest, FailedCpuCalibrationIsReportedAndNotKept)
{
    tfRecordingLog log;
    const bool wasCalibrated = oxCpuTimer::IsCalibrated();
    const f64 msPerTick = oxCpuTimer::GetMsPerTick();
    EXPECT_FALSE(oxCpuTimer::Calibrate(0, [](u32) -> s64 { return 0; }));
    ASSERT_EQ(1u, log.Count(oxLogType_ASSERT));
    EXPECT_EQ("Problem in computation of frequency", log.Only(oxLogType_ASSERT)->m_sText);
    EXPECT_EQ(wasCalibrated, oxCpuTimer::IsCalibrated());
    EXPECT_EQ(msPerTick, oxCpuTimer::GetMsPerTick());
}

TEST(TimerTest, CpuTimerFollowsThePerformanceClock)
{
    // A short real measurement keeps the test quick; the constructor then reuses it.
    ASSERT_TRUE(oxCpuTimer::Calibrate(0, [](u32) { return oxCpuTimer::MeasureTicksPerMs(20); }));
    EXPECT_TRUE(oxCpuTimer::IsCalibrated());
    EXPECT_GT(oxCpuTimer::GetMsPerTick(), 0.0);
    const u64 start = oxCpuTimer::GetStartCount();
    oxCpuTimer cpu;
    EXPECT_EQ(start, oxCpuTimer::GetStartCount()); // no second calibration
    const s64 c0 = cpu.GetTime();
    EXPECT_GE(c0, 15); // counts from the calibration's start reading
    SpinFor(60);
    const s64 dc = cpu.GetTime() - c0;
    EXPECT_GE(dc, 45);
    EXPECT_LE(dc, 200);
    EXPECT_GE(cpu.GetLastReading(), start);
}
