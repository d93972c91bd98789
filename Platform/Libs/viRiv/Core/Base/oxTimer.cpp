#include "oxTimer.h"

#include <atomic>
#include <ctime>
#include <mutex>
#include <thread>

#include "oxLog.h"

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#define OX_HAS_TSC 1
#else
#define OX_HAS_TSC 0
#endif

namespace
{
bool ReadMonotonicNs(u64& out)
{
    timespec ts{};
    if (clock_gettime(CLOCK_MONOTONIC, &ts) != 0)
        return false;
    out = (u64)ts.tv_sec * 1000000000u + (u64)ts.tv_nsec;
    return true;
}

u64 MonotonicMs()
{
    u64 ns = 0;
    ReadMonotonicNs(ns);
    return ns / 1000000u;
}

std::atomic<f32> s_PerformancePeriod{0.0f};

// Start readings: set by the first construction of each kind, never moved.
std::once_flag s_PerformanceOnce;
u64 s_PerformanceStart = 0;
std::once_flag s_TickOnce;
u64 s_TickStart = 0;

// Multimedia source: loaded by the first live instance, released with the last.
std::mutex s_MultimediaLock;
u64 (*s_pMultimediaSource)() = nullptr;
u64 s_MultimediaStart = 0;
u32 s_MultimediaInstances = 0;

// Counter calibration.
std::mutex s_CpuLock;
std::atomic<bool> s_bCpuCalibrated{false};
f64 s_CpuMsPerTick = 0.0;
u64 s_CpuStart = 0;
} // namespace

namespace oxClock
{
f32 GetPerformancePeriod()
{
    const f32 cached = s_PerformancePeriod.load();
    if (cached > 0.0f)
        return cached;
    u64 probe = 0;
    if (!ReadMonotonicNs(probe))
    {
        OX_ERROR("CORE", "Query Performance frequency failed");
        return 0.0f;
    }
    // Nanosecond ticks: a frequency of 1e9 per second.
    const f32 period = (f32)(1000.0 / 1e9);
    s_PerformancePeriod.store(period);
    return period;
}

u64 ReadPerformanceCounter()
{
    u64 ns = 0;
    ReadMonotonicNs(ns);
    return ns;
}
} // namespace oxClock

oxPerformanceTimer::oxPerformanceTimer()
{
    std::call_once(s_PerformanceOnce, []() {
        oxClock::GetPerformancePeriod();
        s_PerformanceStart = oxClock::ReadPerformanceCounter();
    });
}

s64 oxPerformanceTimer::GetTime()
{
    const u64 now = oxClock::ReadPerformanceCounter();
    m_uLastReading.store(now, std::memory_order_relaxed);
    // Whole integer arithmetic: a float product would lose milliseconds after a few hours.
    return (s64)((now - s_PerformanceStart) / 1000000u);
}

oxTickCountTimer::oxTickCountTimer()
{
    std::call_once(s_TickOnce, []() { s_TickStart = MonotonicMs(); });
}

s64 oxTickCountTimer::GetTime()
{
    const u64 now = MonotonicMs();
    m_uLastReading.store(now, std::memory_order_relaxed);
    return (s64)(now - s_TickStart);
}

oxMultimediaTimer::oxMultimediaTimer()
{
    std::lock_guard<std::mutex> guard(s_MultimediaLock);
    if (!s_pMultimediaSource)
    {
        s_pMultimediaSource = &MonotonicMs;
        s_MultimediaStart = s_pMultimediaSource();
    }
    ++s_MultimediaInstances;
}

oxMultimediaTimer::~oxMultimediaTimer()
{
    std::lock_guard<std::mutex> guard(s_MultimediaLock);
    if (s_MultimediaInstances > 0 && --s_MultimediaInstances == 0)
        s_pMultimediaSource = nullptr;
}

s64 oxMultimediaTimer::GetTime()
{
    std::lock_guard<std::mutex> guard(s_MultimediaLock);
    if (!s_pMultimediaSource)
        return 0;
    const u64 now = s_pMultimediaSource();
    m_uLastReading.store(now, std::memory_order_relaxed);
    return (s64)(now - s_MultimediaStart);
}

u64 oxCpuTimer::ReadCounter()
{
#if OX_HAS_TSC
    // The fence keeps earlier instructions from drifting past the read.
    _mm_lfence();
    return __rdtsc();
#else
    return oxClock::ReadPerformanceCounter();
#endif
}

s64 oxCpuTimer::MeasureTicksPerMs(u32 milliseconds)
{
    const f64 period = oxClock::GetPerformancePeriod();
    const u64 perf0 = oxClock::ReadPerformanceCounter();
    const u64 tsc0 = ReadCounter();
    {
        std::lock_guard<std::mutex> guard(s_CpuLock);
        s_CpuStart = tsc0;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    const u64 tsc1 = ReadCounter();
    const u64 perf1 = oxClock::ReadPerformanceCounter();
    const f64 elapsedMs = (f64)(perf1 - perf0) * period;
    if (elapsedMs <= 0.0)
        return 0;
    return (s64)((f64)(tsc1 - tsc0) / elapsedMs);
}

s64 oxCpuTimer::ChooseTicksPerMs(s64 expectedHz, const MeasureFunc& measure)
{
    // Double precision keeps the window's bounds exact (a float rounds 3 GHz / 1000 to 3000000.25).
    const f64 expected = (f64)expectedHz / 1000.0;
    s64 FrequencyInMs;
    if (expected >= 20000.0)
    {
        FrequencyInMs = measure(100);
        const f64 measured = (f64)FrequencyInMs;
        if (!(measured >= expected - 20000.0 && measured <= expected + 20000.0))
            FrequencyInMs = measure(1000);
    }
    else
        FrequencyInMs = measure(1000);
    OX_ASSERT(FrequencyInMs > 0, "CORE", "Problem in computation of frequency");
    return FrequencyInMs;
}

bool oxCpuTimer::Calibrate(s64 expectedHz, const MeasureFunc& measure)
{
    const s64 ticksPerMs = ChooseTicksPerMs(expectedHz, measure);
    // A failed measurement leaves the timer uncalibrated: the next construction measures again.
    if (ticksPerMs <= 0)
        return false;
    std::lock_guard<std::mutex> guard(s_CpuLock);
    s_CpuMsPerTick = 1.0 / (f64)ticksPerMs;
    s_bCpuCalibrated.store(true);
    return true;
}

bool oxCpuTimer::IsCalibrated() { return s_bCpuCalibrated.load(); }

f64 oxCpuTimer::GetMsPerTick()
{
    std::lock_guard<std::mutex> guard(s_CpuLock);
    return s_CpuMsPerTick;
}

u64 oxCpuTimer::GetStartCount()
{
    std::lock_guard<std::mutex> guard(s_CpuLock);
    return s_CpuStart;
}

oxCpuTimer::oxCpuTimer(s64 expectedHz)
{
    if (!s_bCpuCalibrated.load())
        Calibrate(expectedHz, &oxCpuTimer::MeasureTicksPerMs);
}

s64 oxCpuTimer::GetTime()
{
    const u64 now = ReadCounter();
    m_uLastReading.store(now, std::memory_order_relaxed);
    f64 msPerTick;
    u64 start;
    {
        std::lock_guard<std::mutex> guard(s_CpuLock);
        msPerTick = s_CpuMsPerTick;
        start = s_CpuStart;
    }
    if (now < start)
        return 0;
    return (s64)((f64)(now - start) * msPerTick);
}
