#pragma once
// Millisecond clocks over several time sources. GetTime gives the whole milliseconds
// elapsed since the first timer of the same kind was built in the process.
// The global clock of the core is an oxPerformanceTimer.
#include <atomic>
#include <functional>

#include "oxTypes.h"

namespace oxClock
{
// Milliseconds per tick of the performance counter (CLOCK_MONOTONIC, nanosecond ticks); 0 when unavailable.
f32 GetPerformancePeriod();
// Raw performance-counter reading.
u64 ReadPerformanceCounter();
} // namespace oxClock

class oxTimer
{
public:
    oxTimer() = default;
    virtual ~oxTimer() = default;
    virtual s64 GetTime() = 0;

    u64 GetLastReading() const { return m_uLastReading.load(std::memory_order_relaxed); }

protected:
    u32 m_uSpare = 0;
    // Last raw reading of the source; the core's global clock is read from several threads.
    std::atomic<u64> m_uLastReading{0};
};

class oxPerformanceTimer : public oxTimer
{
public:
    oxPerformanceTimer();
    s64 GetTime() override;
};

// Coarse millisecond tick.
class oxTickCountTimer : public oxTimer
{
public:
    oxTickCountTimer();
    s64 GetTime() override;
};

// Millisecond source shared by the live instances; its start is taken again once all were destroyed.
class oxMultimediaTimer : public oxTimer
{
public:
    oxMultimediaTimer();
    ~oxMultimediaTimer() override;
    s64 GetTime() override;
};

// Processor time-stamp counter, calibrated once per process against the performance counter.
class oxCpuTimer : public oxTimer
{
public:
    // Measures counter ticks per millisecond over a sleep of the given length.
    typedef std::function<s64(u32 milliseconds)> MeasureFunc;

    // expectedHz: the expected counter frequency, 0 when unknown.
    explicit oxCpuTimer(s64 expectedHz = 0);
    s64 GetTime() override;

    static u64 ReadCounter();
    static s64 MeasureTicksPerMs(u32 milliseconds);
    // The measurement kept for an expected frequency: a 100 ms one when it lies within 20000
    // ticks per ms of the expectation, else a 1000 ms one.
    static s64 ChooseTicksPerMs(s64 expectedHz, const MeasureFunc& measure);
    // Calibrates now (the constructor does it once with MeasureTicksPerMs); false for a bad measurement.
    static bool Calibrate(s64 expectedHz, const MeasureFunc& measure);
    static bool IsCalibrated();
    static f64 GetMsPerTick();
    static u64 GetStartCount();
};
