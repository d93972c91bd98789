/*
 * Reports processor, memory and kernel version data and runs timed measurements. Text values come
 * from files under a replaceable /proc root, read by ReadProcValue and turned into bytes by
 * ReadProcKiB; the other sources are CPUID, uname and getrlimit. Frequency and benchmark code take
 * one Clock record at their start and use it throughout. The lock covers only the root path and
 * the replacement clock; the processor texts, the benchmark arrays and the accumulator are plain
 * statics, so the functions using them expect one caller at a time.
 */
#include "oxSystem.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <sys/resource.h>
#include <sys/utsname.h>

#include "oxLog.h"
#include "oxMem.h"
#include "oxTimer.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#define OX_SYSTEM_HAS_CPUID 1
#endif

namespace
{
enum : u32
{
    E_CPU_TEXT = 255,
    E_BENCH_ARRAY_BYTES = 67108864, // each of the two arrays
    // One pass covers 4194304 floats, 16 MiB out of the 64 MiB of each array.
    E_BENCH_ELEMENTS = 4194304,     // elements of one pass
    E_BENCH_PASSES = 10,
    E_BENCH_RUNS = 5,
};

char s_CpuText[E_CPU_TEXT + 1] = {};
// Twelve characters and the terminator.
char s_CpuVendor[13] = {};
u32 s_uHighestLeaf = 0;

std::mutex s_SeamLock;
std::string s_ProcRoot = "/proc";
bool s_bCustomClock = false;
oxSystem::Clock s_Clock = {};

f32* s_pBenchA = nullptr;
f32* s_pBenchB = nullptr;
f32 s_fAccumulator = 0.0f;

// Returns a copy made under the lock, so a later SetProcRoot cannot change a path in use.
std::string ProcPath(const char* name)
{
    std::lock_guard<std::mutex> guard(s_SeamLock);
    return s_ProcRoot + "/" + name;
}

oxSystem::Clock CurrentClock()
{
    {
        std::lock_guard<std::mutex> guard(s_SeamLock);
        if (s_bCustomClock)
            return s_Clock;
    }
    const f32 period = oxClock::GetPerformancePeriod(); // ms per tick
    // Turns milliseconds per tick into ticks per second: a period of 0.0001 gives 10000000. A
    // period of zero gives frequency 0, which the measurements take as having no usable clock.
    return oxSystem::Clock{&oxClock::ReadPerformanceCounter, period > 0.0f ? 1000.0 / (f64)period : 0.0,
                           &oxCpuTimer::ReadCounter};
}

// Value of the first "key : value" line of a /proc text file whose key is key; false when absent.
bool ReadProcValue(const char* file, const char* key, std::string& value)
{
    FILE* in = fopen(ProcPath(file).c_str(), "r");
    if (!in)
        return false;
    char line[1024];
    bool found = false;
    const size_t keyLength = strlen(key);
    while (!found && fgets(line, sizeof(line), in))
    {
        if (strncmp(line, key, keyLength) != 0)
            continue;
        const char* p = line + keyLength;
        while (*p == ' ' || *p == '\t')
            ++p;
        if (*p != ':')
            continue; // a longer key that starts the same way
        ++p;
        while (*p == ' ' || *p == '\t')
            ++p;
        value = p;
        // Drops the newline that fgets keeps. The cast matters because isspace is undefined for
        // negative char values.
        while (!value.empty() && isspace((unsigned char)value.back()))
            value.pop_back();
        found = true;
    }
    fclose(in);
    return found;
}

// "<number> kB" lines of meminfo and status, in bytes.
bool ReadProcKiB(const char* file, const char* key, u64& bytes)
{
    std::string value;
    if (!ReadProcValue(file, key, value))
        return false;
    char* end = nullptr;
    const unsigned long long kib = strtoull(value.c_str(), &end, 10);
    // No digits at all means failure, and bytes keeps its old value. Otherwise parsing stops at
    // the blank before the unit: "16384 kB" gives 16777216.
    if (end == value.c_str())
        return false;
    bytes = (u64)kib * 1024;
    return true;
}

// Moves p past the digits and limits the result to 0xFFFFFFFF. Without a digit it returns false
// and leaves both arguments alone.
bool ParseNumber(const char*& p, u32& out)
{
    if (!isdigit((unsigned char)*p))
        return false;
    u64 n = 0;
    while (isdigit((unsigned char)*p))
    {
        // Stops adding once the limit is reached, so n cannot overflow, while the loop still
        // consumes the remaining digits and p ends at the separator.
        if (n < 0xFFFFFFFFull)
            n = n * 10 + (u64)(*p - '0');
        ++p;
    }
    out = n > 0xFFFFFFFFull ? 0xFFFFFFFFu : (u32)n;
    return true;
}
} // namespace

namespace oxSystem
{
// Returns a static buffer that the next call overwrites. Without a model name the text is the
// vendor, which is empty when CPUID is not available.
const char* GetCpuName()
{
    std::string name;
    if (ReadProcValue("cpuinfo", "model name", name) && !name.empty())
    {
        strncpy(s_CpuText, name.c_str(), E_CPU_TEXT);
        // strncpy adds no terminator when the name fills the whole count.
        s_CpuText[E_CPU_TEXT] = 0;
    }
    else
    {
        ReadCpuVendor();
        strncpy(s_CpuText, s_CpuVendor, E_CPU_TEXT);
        s_CpuText[E_CPU_TEXT] = 0;
    }
    return s_CpuText;
}

void ReadCpuVendor()
{
#ifdef OX_SYSTEM_HAS_CPUID
    unsigned int eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (__get_cpuid(0, &eax, &ebx, &ecx, &edx))
    {
        s_uHighestLeaf = eax;
        // CPUID leaf 0 spreads the vendor text over the registers in the order EBX, EDX, ECX,
        // hence the order of the copies.
        memcpy(s_CpuVendor + 0, &ebx, 4);
        memcpy(s_CpuVendor + 4, &edx, 4);
        memcpy(s_CpuVendor + 8, &ecx, 4);
        s_CpuVendor[12] = 0;
        return;
    }
#endif
    s_uHighestLeaf = 0;
    s_CpuVendor[0] = 0;
}

// Empty until ReadCpuVendor has run, either directly or through the fallback in GetCpuName.
const char* GetCpuVendor() { return s_CpuVendor; }

u32 GetHighestCpuidLeaf() { return s_uHighestLeaf; }

// Reads the "cpu MHz" line of cpuinfo and returns GHz: "2400.000" gives 2.4. The result is -1 when
// the line is absent, not a number or not positive.
f32 GetCpuFrequencyFromRegistry()
{
    std::string mhz;
    if (!ReadProcValue("cpuinfo", "cpu MHz", mhz))
        return -1.0f;
    char* end = nullptr;
    const f64 value = strtod(mhz.c_str(), &end);
    if (end == mhz.c_str() || !(value > 0.0))
        return -1.0f;
    return (f32)(value / 1000.0);
}

// Counts time stamp ticks over a tenth of a second and scales to GHz: 240000000 ticks give 2.4.
// Returns 0 when the clock has no frequency.
f32 MeasureCpuFrequency()
{
    const Clock clock = CurrentClock();
    if (!(clock.m_fPerformanceFrequency > 0.0))
        return 0.0f;
    const u64 tenth = (u64)(clock.m_fPerformanceFrequency / 10.0);
    const u64 stamp0 = clock.m_pReadTimeStamp();
    const u64 start = clock.m_pReadPerformanceCounter();
    // Spins, keeping the calling thread busy throughout. The unsigned difference stays right even
    // if the 64-bit counter wraps.
    while (clock.m_pReadPerformanceCounter() - start < tenth)
    {}
    const u64 stamp1 = clock.m_pReadTimeStamp();
    return (f32)((f64)(stamp1 - stamp0) * 10.0 / 1e9);
}

// Measures three times and averages the last two, so a call takes about 0.3 seconds.
f32 GetCpuFrequency()
{
    MeasureCpuFrequency(); // warms the caches and the clock up
    const f32 first = MeasureCpuFrequency();
    const f32 second = MeasureCpuFrequency();
    return (first + second) * 0.5f;
}

void GetPhysicalMemory(u64& total, u64& available)
{
    total = 0;
    available = 0;
    if (!ReadProcKiB("meminfo", "MemTotal", total))
        return;
    // Kernels before 3.14 do not state what is available.
    if (!ReadProcKiB("meminfo", "MemAvailable", available) && !ReadProcKiB("meminfo", "MemFree", available))
        available = 0;
    // Keeps available within total, so a caller can subtract the two without wrapping.
    if (available > total)
        available = total;
}

void GetVirtualMemory(u64& total, u64& available)
{
    // The user half of the 48-bit address space, or less when the process is limited.
    total = 1ull << 47;
    struct rlimit limit;
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && (u64)limit.rlim_cur < total)
        total = (u64)limit.rlim_cur;
    u64 used = 0;
    // If the size cannot be read, used stays 0 and the whole range is reported as available. With
    // a limit of 4 GiB and 1 GiB used, 3 GiB remain.
    ReadProcKiB("self/status", "VmSize", used);
    available = used < total ? total - used : 0;
}

// "5.15.0-91-generic" gives 5, 15, 0, and "6" gives 6, 0, 0. Only the first number is required;
// parsing ends at the first part that does not fit the pattern, and the fields after it stay 0.
bool ParseOSRelease(const char* release, u8& major, u8& minor, u16& build)
{
    major = 0;
    minor = 0;
    build = 0;
    if (!release)
        return false;
    const char* p = release;
    u32 numbers[3] = {0, 0, 0};
    if (!ParseNumber(p, numbers[0]))
        return false;
    for (int i = 1; i < 3 && *p == '.'; ++i)
    {
        ++p;
        if (!ParseNumber(p, numbers[i]))
            break;
    }
    // Values beyond the fields' range are kept at their largest.
    major = (u8)(numbers[0] > 0xFF ? 0xFF : numbers[0]);
    minor = (u8)(numbers[1] > 0xFF ? 0xFF : numbers[1]);
    build = (u16)(numbers[2] > 0xFFFF ? 0xFFFF : numbers[2]);
    return true;
}

void GetOSVersion(u8& major, u8& minor, u16& build)
{
    struct utsname names;
    if (uname(&names) != 0)
    {
        major = minor = 0;
        build = 0;
        return;
    }
    // The result can be ignored, as a release text that does not parse leaves all three fields at
    // 0.
    ParseOSRelease(names.release, major, minor, build);
}

void BenchmarkPass(u32 count)
{
    static bool s_bSite = true;
    if ((count % 4) != 0)
        oxLogReportAssert(&s_bSite, "CORE", __FILE__, __LINE__, "(ks % 4) == 0", "%s", "");
    if (!s_pBenchA || !s_pBenchB)
        return;
    // Whole groups of four inside the arrays only.
    const u32 capacity = E_BENCH_ARRAY_BYTES / sizeof(f32);
    u32 n = count < capacity ? count : capacity;
    // Rounds down to a multiple of four (10 becomes 8), so that a[i + 3] stays inside the range.
    n -= n % 4;
    const f32* a = s_pBenchA;
    const f32* b = s_pBenchB;
    f32 sum = s_fAccumulator;
    for (u32 i = 0; i < n; i += 4)
        sum += a[i] * b[i] + a[i + 1] * b[i + 1] + a[i + 2] * b[i + 2] + a[i + 3] * b[i + 3];
    // Storing the sum where GetBenchmarkAccumulator can read it makes the loop's result
    // observable, so the compiler cannot drop the work being timed.
    s_fAccumulator = sum;
}

u32 BenchmarkOnce()
{
    // x86-64 computes floats with SSE, whose precision does not depend on the x87 control word.
    const Clock clock = CurrentClock();
    s_pBenchA = static_cast<f32*>(OX_MALLOC(E_BENCH_ARRAY_BYTES, 0));
    s_pBenchB = static_cast<f32*>(OX_MALLOC(E_BENCH_ARRAY_BYTES, 0));
    u32 score = 0;
    if (s_pBenchA && s_pBenchB)
    {
        // Writes every element that the passes below read, and does so before the clock starts.
        // The first array cycles through 1.0 to 1.875 in steps of 0.125.
        for (u32 i = 0; i < E_BENCH_ELEMENTS; ++i)
        {
            s_pBenchA[i] = 1.0f + (f32)(i & 7) * 0.125f;
            s_pBenchB[i] = 0.5f;
        }
        BenchmarkPass(E_BENCH_ELEMENTS); // warm-up
        const u64 start = clock.m_pReadPerformanceCounter();
        for (u32 pass = 0; pass < E_BENCH_PASSES; ++pass)
            BenchmarkPass(E_BENCH_ELEMENTS);
        const u64 end = clock.m_pReadPerformanceCounter();
        // 64 / (seconds / passes), with seconds = ticks / frequency.
        const u64 ticks = end - start;
        // Without elapsed ticks or a frequency the score stays 0 instead of dividing by zero.
        if (ticks > 0 && clock.m_fPerformanceFrequency > 0.0)
        {
            // Ten passes in half a second score 1280: 64 * 10 * 10000000 / 5000000 at ten million
            // ticks per second.
            const f64 value = 64.0 * (f64)E_BENCH_PASSES * clock.m_fPerformanceFrequency / (f64)ticks;
            // Converting a double beyond the range of u32 is undefined, so large values are capped
            // first.
            score = value >= 4294967295.0 ? 0xFFFFFFFFu : (u32)value;
        }
    }
    else
        OX_ERROR("CORE", "oxSystem::BenchmarkOnce: can't allocate the benchmark arrays");
    OX_FREE(s_pBenchA);
    OX_FREE(s_pBenchB);
    // Cleared so that a BenchmarkPass called outside a run returns early instead of reading freed
    // memory.
    s_pBenchA = nullptr;
    s_pBenchB = nullptr;
    return score;
}

// Keeps the best run, since interruptions by other work can only lower a score. A run that could
// not allocate scores 0 and loses to any other result.
u32 Benchmark()
{
    u32 best = 0;
    for (u32 run = 0; run < E_BENCH_RUNS; ++run)
    {
        const u32 score = BenchmarkOnce();
        if (score > best)
            best = score;
    }
    return best;
}

// The sum runs on across passes and runs; nothing sets it back to 0.
f32 GetBenchmarkAccumulator() { return s_fAccumulator; }

void SetProcRoot(const char* root)
{
    std::lock_guard<std::mutex> guard(s_SeamLock);
    s_ProcRoot = root && *root ? root : "/proc";
}

void SetClock(const Clock* clock)
{
    std::lock_guard<std::mutex> guard(s_SeamLock);
    s_bCustomClock = clock != nullptr;
    // The record is copied, so the caller's may go away, but its functions must stay callable. A
    // measurement already under way keeps the clock it began with.
    if (clock)
        s_Clock = *clock;
}
} // namespace oxSystem
