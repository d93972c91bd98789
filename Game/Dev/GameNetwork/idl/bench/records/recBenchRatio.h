#pragma once
// Timing shared by the record benchmarks: thread CPU time, and two sides timed
// in turn so that a change of load on the machine hits both alike.
#include <benchmark/benchmark.h>

#include <ctime>

inline double RecBenchThreadSeconds()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// a() and b() each return the seconds they took; the order is swapped every
// iteration. The time reported covers both; "ratio" is a's time over b's.
template <class A, class B>
void RecBenchRatioLoop(benchmark::State& state, A a, B b)
{
    double ta = 0.0, tb = 0.0;
    bool swap = false;
    for (auto _ : state)
    {
        if (swap)
            tb += b();
        ta += a();
        if (!swap)
            tb += b();
        swap = !swap;
    }
    state.counters["ratio"] = tb > 0.0 ? ta / tb : 0.0;
}
