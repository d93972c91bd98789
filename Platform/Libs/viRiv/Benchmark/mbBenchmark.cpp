// The hardware benchmark's record, its hardware comparison and the processor tests.
#include "mbBenchmark.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "mbGPUBenchmark.h"
#include "mgEngineDx.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "oxFileUtils.h"
#include "oxSystem.h"
#include "oxTimer.h"
#include "tfWin32.h"

namespace
{
// Strictly more than the tolerance: a difference equal to "by" does not count.
bool Differs(f32 a, f32 b, f32 by) { return std::fabs(a - b) > by; }

// Subtracts the smaller from the larger, since an unsigned 5 - 8 would wrap to a huge number
// instead of giving 3.
u32 Distance(u32 a, u32 b) { return a > b ? a - b : b - a; }

} // namespace

// Tries each divisor from 2 to i - 1. This slow loop is the processor test's workload: a quicker
// method would raise the scores and shift them against the fixed levels in Run. Values below 2
// come back true, so callers start at 2.
bool mbBenchmark::s_IsPrime(u32 i)
{
    for (u32 d = 2; d < i; ++d)
        if (i % d == 0)
            return false;
    return true;
}

f64 mbTimer::Seconds(u64 start, u64 end) const
{
    // Counts at least one tick, so with a valid frequency the result is above zero and can be
    // divided by. A timer without a frequency gives 0.
    const u64 ticks = end > start ? end - start : 1;
    return m_fFrequency > 0.0 ? (f64)ticks / m_fFrequency : 0.0;
}

MP_IMPLEMENT_PROPERTY_SET(mbBenchmark)

void mbBenchmark::s_FillPropertySet(mpPropertySet<mbBenchmark>& set)
{
    // GetProperty finds a field by its path here, and Load and Save walk the same set, so a field
    // that is not listed is not kept in the file.
    const u32 ro = mpEFlag_READONLY;
    set.AddVariable("Bench/Version", &mbBenchmark::m_uVersion, ro, "");
    set.AddVariable("Bench/Duration/Total", &mbBenchmark::m_uDurationTotal, ro, "");
    set.AddVariable("Bench/Duration/CPU", &mbBenchmark::m_uDurationCpu, ro, "");
    set.AddVariable("Bench/Duration/MultiCore", &mbBenchmark::m_uDurationMultiCore, ro, "");
    set.AddVariable("Bench/Duration/FPU", &mbBenchmark::m_uDurationFpu, ro, "");
    set.AddVariable("Bench/Duration/GPUVS20", &mbBenchmark::m_uDurationVs20, ro, "");
    set.AddVariable("Bench/Duration/GPUVS30", &mbBenchmark::m_uDurationVs30, ro, "");
    set.AddVariable("Bench/Duration/GPUPS20", &mbBenchmark::m_uDurationPs20, ro, "");
    set.AddVariable("Bench/Duration/GPUPS30", &mbBenchmark::m_uDurationPs30, ro, "");
    set.AddVariable("Bench/OS/Version", &mbBenchmark::m_sOsVersion, ro, "");
    set.AddVariable("Bench/OS/Memory", &mbBenchmark::m_uOsMemory, ro, "");
    set.AddVariable("Bench/CPU/Name", &mbBenchmark::m_sCpuName, ro, "");
    set.AddVariable("Bench/CPU/Frequency", &mbBenchmark::m_fCpuFrequency, ro, "");
    set.AddVariable("Bench/CPU/Score", &mbBenchmark::m_uCpuScore, ro, "");
    set.AddVariable("Bench/CPU/MultiCoreScore", &mbBenchmark::m_uCpuMultiCoreScore, ro, "");
    set.AddVariable("Bench/CPU/FPUScore", &mbBenchmark::m_uCpuFpuScore, ro, "");
    set.AddVariable("Bench/GPU/Adapter", &mbBenchmark::m_sGpuAdapter, ro, "");
    set.AddVariable("Bench/GPU/DeviceId", &mbBenchmark::m_uGpuDeviceId, ro, "");
    set.AddVariable("Bench/GPU/Memory", &mbBenchmark::m_uGpuMemory, ro, "");
    set.AddVariable("Bench/GPU/Score/VS20", &mbBenchmark::m_uScoreVs20, ro, "");
    set.AddVariable("Bench/GPU/Score/VS30", &mbBenchmark::m_uScoreVs30, ro, "");
    set.AddVariable("Bench/GPU/Score/PS20", &mbBenchmark::m_uScorePs20, ro, "");
    set.AddVariable("Bench/GPU/Score/PS30", &mbBenchmark::m_uScorePs30, ro, "");
    set.AddVariable("Bench/Game/Mode", &mbBenchmark::m_sGameMode, ro, "");
    set.AddVariable("Bench/Game/Threads", &mbBenchmark::m_uThreads, ro, "");
    set.AddVariable("Bench/OS/DesktopResolution", &mbBenchmark::m_sDesktopResolution, ro, "");
    set.AddVariable("Bench/OS/MemoryLevel", &mbBenchmark::m_sMemoryLevel, ro, "");
    set.AddVariable("Bench/CPU/Level", &mbBenchmark::m_sCpuLevel, ro, "");
    set.AddVariable("Bench/GPU/Level/VS20", &mbBenchmark::m_sGpuLevelVs20, ro, "");
    set.AddVariable("Bench/GPU/Level/PS20", &mbBenchmark::m_sGpuLevelPs20, ro, "");
    set.AddVariable("Bench/Game/RecommendedConfig", &mbBenchmark::m_sRecommendedConfig, ro, "");
}

mbBenchmark::mbBenchmark()
{
    // The period is in milliseconds per tick, so 1000 / period is ticks per second: 0.0001 ms
    // gives 10 million. A period of zero leaves the frequency at 0 instead of dividing by it.
    const f32 period = oxClock::GetPerformancePeriod();
    m_Timer.m_Read = [] { return oxClock::ReadPerformanceCounter(); };
    m_Timer.m_fFrequency = period > 0.f ? 1000.0 / (f64)period : 0.0;
}

mbBenchmark::~mbBenchmark() = default;

// Leaves "out" as it came when there is no property set.
mpIterator& mbBenchmark::GetProperties(mpIterator& out)
{
    if (mpPropertySet<mbBenchmark>* set = s_GetPropertySet())
        set->MakeIterator(out, this);
    return out;
}

mpBaseVariable* mbBenchmark::GetProperty(const char* path)
{
    mpIterator it;
    GetProperties(it);
    // Null when no property has this path.
    return it.MoveToPath(path) ? it.GetVariable() : nullptr;
}

// Strips spaces and tabs at both ends and keeps those inside; null or blank text gives an empty
// string. For " a b" followed by a tab, first is 1 and the last kept character is at 3, so 3
// characters are taken: "a b".
std::string mbBenchmark::s_Trim(const char* text)
{
    std::string s = text ? text : "";
    const size_t first = s.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::string();
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// Collects the facts that Run stores and DetectHardwareChange compares. Both use the same trimming
// and units, without which an unchanged machine could look different.
mbMachineFacts mbBenchmark::s_ReadMachine()
{
    mbMachineFacts facts;
    facts.m_sCpuName = s_Trim(oxSystem::GetCpuName());
    facts.m_fRegistryFrequency = oxSystem::GetCpuFrequencyFromRegistry();
    u64 total = 0, available = 0;
    oxSystem::GetPhysicalMemory(total, available);
    // Whole MiB, rounded down and capped to what a u32 holds.
    facts.m_uMemoryMiB = (u32)std::min<u64>(total / 1048576u, 0xFFFFFFFFu);
    // Without an engine the adapter facts keep their defaults.
    if (mgEngineDx* engine = mgEngineDx::s_GetInstance())
    {
        facts.m_sAdapter = s_Trim(engine->GetAdapterDescription());
        facts.m_uDeviceId = engine->GetDeviceId();
        u32 dedicated = 0, shared = 0;
        engine->GetVideoMemory(true, dedicated, shared);
        // Millions of bytes, not MiB: 1073741824 bytes are stored as 1074.
        facts.m_uVideoMemoryMB = (u32)std::lround((f64)dedicated / 1e6);
    }
    return facts;
}

// False for a null or empty path and for a file that does not exist, which CheckAndRun takes as
// having no record yet.
bool mbBenchmark::Load(const char* path, u32 fileMode)
{
    if (!path || !path[0] || !oxFileFunc::FileExist(oxString(path), fileMode))
        return false;
    mpIterator it;
    GetProperties(it);
    return it.SerializeXMLFile(path, 1, fileMode);
}

bool mbBenchmark::Save(const char* path, u32 fileMode)
{
    mpIterator it;
    GetProperties(it);
    return it.SerializeXMLFile(path, 2, fileMode);
}

// Loads the record and runs the tests again when it cannot be loaded, the hardware differs or its
// version is old. Returns true when the tests ran, whatever Save returned. A missing record counts
// as changed hardware.
bool mbBenchmark::CheckAndRun(const char* path, bool skipPixelTests, bool& hardwareChanged, u32 fileMode)
{
    bool changed = true;
    if (Load(path, fileMode))
        changed = DetectHardwareChange();
    else
        m_sReason = "NoBench";
    bool outdated = false;
    // Looked at after Load, so that it sees the version from the file. "NewVer" replaces a reason
    // set above, but hardwareChanged does not include it: an old record on the same machine gives
    // false there and still runs the tests.
    if (m_uVersion < k_Version)
    {
        m_sReason = "NewVer";
        outdated = true;
    }
    hardwareChanged = changed;
    if (!changed && !outdated)
        return false;
    // m_sReason has to be set by now, as Run writes it into the game mode.
    Run(skipPixelTests);
    Save(path, fileMode);
    return true;
}

// Compares the loaded record with the machine as it is now. The first difference found names the
// reason, so the order of the tests decides which one is reported; without a difference m_sReason
// stays as it was.
bool mbBenchmark::DetectHardwareChange()
{
    const mbMachineFacts now = Machine();
    const char* reason = nullptr;
    if (!m_sCpuName.EqualsNoCase(now.m_sCpuName.c_str()))
        reason = "Cpu";
    else if (now.m_fRegistryFrequency > 0.f && Differs(now.m_fRegistryFrequency, m_fCpuFrequency, 0.15f))
        reason = "CpuF";
    else if (!m_sGpuAdapter.EqualsNoCase(now.m_sAdapter.c_str()))
        reason = "Gpu";
    else if (now.m_uDeviceId != m_uGpuDeviceId)
        reason = "DevId";
    else if (Distance(now.m_uMemoryMiB, m_uOsMemory) > 32)
        reason = "Mem";
    else if (Distance(now.m_uVideoMemoryMB, m_uGpuMemory) >= 9)
        reason = "VRam";
    // Memory may differ by up to 32 MiB and video memory by up to 8 MB before it counts as a
    // change.
    if (reason)
        m_sReason = reason;
    return reason != nullptr;
}

// The limit itself is included: 10 gives 4, for 2, 3, 5 and 7. It has to be below the largest u32,
// or i would wrap round and the loop would not end.
u32 mbBenchmark::s_CountPrimes(u32 limit)
{
    u32 count = 0;
    for (u32 i = 2; i <= limit; ++i)
        count += s_IsPrime(i);
    return count;
}

// Both bounds are exclusive: with 1000 and 2000, 999 is LOW, 1000 is MEDIUM and 2000 is HIGH.
const char* mbBenchmark::s_Level(u32 value, u32 lowBelow, u32 mediumBelow)
{
    return value < lowBelow ? "LOW" : value < mediumBelow ? "MEDIUM" : "HIGH";
}

u32 mbBenchmark::s_Score(f64 rate)
{
    // Written as a negation so that NaN gives 0 too, along with zero and negative rates.
    if (!(rate > 0.0))
        return 0;
    // Converting a double that does not fit in a u32 is undefined, so large and infinite rates
    // stop at the maximum.
    return rate >= (f64)std::numeric_limits<u32>::max() ? std::numeric_limits<u32>::max() : (u32)rate;
}

// Borrows s_Score for its clamping; the fraction is dropped, so 1.9 ms gives 1.
u32 mbBenchmark::Milliseconds(u64 start, u64 end) const { return s_Score(m_Timer.Seconds(start, end) * 1000.0); }

// Walks the display devices to the primary one and formats its current mode, for example
// "1920x1080 (60 Hz 32 Bits)". Gives "UNKNOWN" when there is no primary device or its mode cannot
// be read.
std::string mbBenchmark::s_DesktopResolution()
{
    DISPLAY_DEVICEA device{};
    // Windows needs the structure's size filled in before the call; the same goes for dmSize
    // below.
    device.cb = sizeof(device);
    for (DWORD i = 0; EnumDisplayDevicesA(nullptr, i, &device, 0); ++i)
    {
        if (!(device.StateFlags & DISPLAY_DEVICE_PRIMARY_DEVICE))
            continue;
        DEVMODEA mode{};
        mode.dmSize = sizeof(mode);
        if (!EnumDisplaySettingsA(device.DeviceName, ENUM_CURRENT_SETTINGS, &mode))
            break;
        char text[96];
        std::snprintf(text, sizeof(text), "%dx%d (%d Hz %d Bits)", (int)mode.dmPelsWidth, (int)mode.dmPelsHeight,
                      (int)mode.dmDisplayFrequency, (int)mode.dmBitsPerPel);
        return text;
    }
    return "UNKNOWN";
}

void mbBenchmark::Run(bool skipPixelTests)
{
    // Taken before the machine is read, so the total duration covers that, the processor tests and
    // the GPU tests.
    const u64 start = Now();
    const mbMachineFacts machine = Machine();
    m_uVersion = k_Version;
    m_sGameMode = oxString("SHIPPING_") + m_sReason;
    // Set before the parallel test, whose score is divided by a factor of this count.
    m_uThreads = s_MaxThreads();
    u8 major = 0, minor = 0;
    u16 build = 0;
    oxSystem::GetOSVersion(major, minor, build);
    char os[32];
    // The build is padded with spaces to four places, so 7601 fills the field and 950 gets one
    // space in front.
    std::snprintf(os, sizeof(os), "%d.%d.%4d", (int)major, (int)minor, (int)build);
    m_sOsVersion = os;
    m_sCpuName = machine.m_sCpuName.c_str();
    m_fCpuFrequency = machine.m_fRegistryFrequency;
    // The registry had no frequency, so the system's other reading is used.
    if (m_fCpuFrequency <= 0.f)
        m_fCpuFrequency = oxSystem::GetCpuFrequency();

    u64 t0 = Now();
    const u32 primes = s_CountPrimes(k_PrimeLimit);
    u64 t1 = Now();
    m_uDurationCpu = Milliseconds(t0, t1);
    // Primes found per second, over ten: 5000 primes in 0.5 s score 1000.
    m_uCpuScore = s_Score((f64)primes / m_Timer.Seconds(t0, t1) / 10.0);
    t0 = Now();
    const u32 parallel = s_CountPrimesParallel(k_PrimeLimit);
    t1 = Now();
    m_uDurationMultiCore = Milliseconds(t0, t1);
    // Also divided by the square root of the thread count, so extra threads raise the score less
    // than in proportion. With 4 threads, 5000 primes in 0.125 s give 4000 / 2 = 2000.
    m_uCpuMultiCoreScore =
        s_Score((f64)parallel / m_Timer.Seconds(t0, t1) / 10.0 / std::sqrt((f64)std::max<u32>(m_uThreads, 1)));

    m_sGpuAdapter = machine.m_sAdapter.c_str();
    m_uGpuDeviceId = machine.m_uDeviceId;
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    // Without a device the GPU scores and durations keep the values they had; skipPixelTests does
    // the same for the pixel ones.
    if (engine && engine->HasDevice())
    {
        mbGPUBenchmark gpu(m_Timer);
        m_uScoreVs20 = gpu.RunVertexShader20(&m_uDurationVs20);
        m_uScoreVs30 = gpu.RunVertexShader30(&m_uDurationVs30);
        if (!skipPixelTests)
        {
            m_uScorePs20 = gpu.RunPixelShader20(&m_uDurationPs20);
            m_uScorePs30 = gpu.RunPixelShader30(&m_uDurationPs30);
        }
    }
    m_uOsMemory = machine.m_uMemoryMiB;
    m_uGpuMemory = machine.m_uVideoMemoryMB;
    m_uDurationTotal = Milliseconds(start, Now());
    m_sDesktopResolution = s_DesktopResolution().c_str();

    // The levels are derived from the fields set above, so they have to come last.
    m_sMemoryLevel = s_Level(m_uOsMemory, 1000, 2000);
    m_sCpuLevel = s_Level(m_uCpuScore, 330, 1000);
    m_sGpuLevelVs20 = s_Level(m_uScoreVs20, 300, 1000);
    m_sGpuLevelPs20 = s_Level(m_uScorePs20, 1000, 2000);
    const oxString* levels[] = {&m_sMemoryLevel, &m_sCpuLevel, &m_sGpuLevelVs20, &m_sGpuLevelPs20};
    // The lowest level decides. MEDIUM replaces HIGH but not LOW, so the order of the levels does
    // not matter: HIGH, LOW, MEDIUM, HIGH gives LOW.
    const char* recommended = "HIGH";
    for (const oxString* level : levels)
        if (*level == "LOW")
            recommended = "LOW";
        else if (*level == "MEDIUM" && recommended[0] == 'H')
            recommended = "MEDIUM";
    m_sRecommendedConfig = recommended;
}
