#pragma once
// Facts about the machine for the hardware profile that picks the default render
// settings: processor name and frequency, memory sizes, system version, and a small
// floating-point memory benchmark.
//
// On this platform they come from /proc/cpuinfo, /proc/meminfo, /proc/self/status,
// uname and the CPUID instruction.
#include "oxTypes.h"

namespace oxSystem
{
// The processor's name ("model name"), or the 12-character CPUID vendor when it cannot be
// read. The text lives in a process-wide buffer of 255 characters.
const char* GetCpuName();
// Runs CPUID leaf 0: stores the highest leaf and the vendor identification.
void ReadCpuVendor();
const char* GetCpuVendor(); // empty before ReadCpuVendor (or without CPUID)
u32 GetHighestCpuidLeaf();

// The frequency the system states for the first processor, in GHz; -1 when it states none.
f32 GetCpuFrequencyFromRegistry();
// Time-stamp ticks over 100 ms of the performance counter, in GHz (busy wait); 0 without a
// performance counter.
f32 MeasureCpuFrequency();
// One measurement thrown away, then the mean of two.
f32 GetCpuFrequency();

// Bytes; zero when the system does not tell.
void GetPhysicalMemory(u64& total, u64& available);
// Address space the process may use, and what it has not reserved yet.
void GetVirtualMemory(u64& total, u64& available);
// The kernel release's first three numbers; all zero when it cannot be read.
void GetOSVersion(u8& major, u8& minor, u16& build);
// "6.1.0-18-amd64" -> 6, 1, 0. False (all zero) for a text that does not start with a number.
bool ParseOSRelease(const char* release, u8& major, u8& minor, u16& build);

// Adds the products of the benchmark arrays' first count elements, four per step, to the
// accumulator (count must be a multiple of 4). Does nothing outside a benchmark run.
void BenchmarkPass(u32 count);
// Score of ten passes over 4194304 elements: 64 / (seconds / 10); 0 when no time passed.
u32 BenchmarkOnce();
// The best score of five runs.
u32 Benchmark();
f32 GetBenchmarkAccumulator();

// Test seams.
// Folder read instead of /proc (cpuinfo, meminfo, self/status); null restores /proc.
void SetProcRoot(const char* root);

struct Clock
{
    u64 (*m_pReadPerformanceCounter)();
    f64 m_fPerformanceFrequency; // ticks per second, 0 when there is no counter
    u64 (*m_pReadTimeStamp)();
};
// Clocks used by the frequency measurement and the benchmark; null restores the system's.
void SetClock(const Clock* clock);
} // namespace oxSystem
