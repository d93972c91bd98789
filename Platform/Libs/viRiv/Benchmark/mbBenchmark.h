#pragma once
// The hardware benchmark: measures the machine once, keeps the measurements as read-only
// properties under "Bench/" in an XML file, notices a new machine on later starts and
// recommends "LOW", "MEDIUM" or "HIGH" render settings.
#include <functional>
#include <string>

#include "mpPropertySet.h"
#include "oxString.h"
#include "oxTypes.h"

class mpIterator;
class mpBaseVariable;

// What the hardware comparison reads of the machine.
struct mbMachineFacts
{
    std::string m_sCpuName;          // blanks and tabs around it removed
    f32 m_fRegistryFrequency = -1.f; // GHz, -1 when the system states none
    std::string m_sAdapter;          // blanks and tabs around it removed
    u32 m_uDeviceId = 0;
    u32 m_uMemoryMiB = 0;
    u32 m_uVideoMemoryMB = 0; // millions of bytes, rounded
};

// A high-resolution counter: ticks and ticks per second.
struct mbTimer
{
    std::function<u64()> m_Read;
    f64 m_fFrequency = 1e9;
    // Seconds from start to now; a zero duration counts as one tick.
    f64 Seconds(u64 start, u64 end) const;
};

class mbBenchmark
{
    MP_DECLARE_PROPERTY_SET(mbBenchmark)
public:
    enum : u32
    {
        k_Version = 15,
        k_PrimeLimit = 30000,
    };

    mbBenchmark();
    virtual mpIterator& GetProperties(mpIterator& out);
    virtual mpBaseVariable* GetProperty(const char* path);
    virtual ~mbBenchmark();
    mbBenchmark(const mbBenchmark&) = default;
    mbBenchmark& operator=(const mbBenchmark&) = default;

    // Loads the record; when it is missing, outdated or the machine changed, runs and saves.
    // True when a run took place; hardwareChanged tells whether a missing file or a new
    // machine caused it.
    bool CheckAndRun(const char* path, bool skipPixelTests, bool& hardwareChanged, u32 fileMode);
    bool Load(const char* path, u32 fileMode);
    bool Save(const char* path, u32 fileMode);
    // Stores the reason word of the first difference; true when one was found.
    bool DetectHardwareChange();
    void Run(bool skipPixelTests);

    // ---- Seams ----
    // The display manager gives the machine's facts with the GL adapter's strings; tests give their own.
    void SetMachineSource(std::function<mbMachineFacts()> source) { m_MachineSource = std::move(source); }
    void SetTimer(const mbTimer& timer) { m_Timer = timer; }
    // The live machine: core system facts and the engine's adapter.
    static mbMachineFacts s_ReadMachine();
    static std::string s_Trim(const char* text);
    // Primes from 2 to the limit by trial division, on one thread or with OpenMP.
    static u32 s_CountPrimes(u32 limit);
    static u32 s_CountPrimesParallel(u32 limit);
    static bool s_IsPrime(u32 value); // trial division by 2, 3, ... value - 1
    static u32 s_MaxThreads();        // OpenMP's
    // "LOW" below the first bound, "MEDIUM" below the second, "HIGH" otherwise.
    static const char* s_Level(u32 value, u32 lowBelow, u32 mediumBelow);
    // Rate per second clamped to the u32 range.
    static u32 s_Score(f64 rate);
    static std::string s_DesktopResolution();

    const oxString& GetReason() const { return m_sReason; }

    u32 m_uVersion = k_Version;
    u32 m_uDurationTotal = 0;
    u32 m_uDurationCpu = 0;
    u32 m_uDurationMultiCore = 0;
    u32 m_uDurationFpu = 0;
    u32 m_uDurationVs20 = 0;
    u32 m_uDurationVs30 = 0;
    u32 m_uDurationPs20 = 0;
    u32 m_uDurationPs30 = 0;
    oxString m_sOsVersion;
    u32 m_uOsMemory = 0;
    oxString m_sCpuName;
    f32 m_fCpuFrequency = 0.f;
    u32 m_uCpuScore = 0;
    u32 m_uCpuMultiCoreScore = 0;
    u32 m_uCpuFpuScore = 0;
    oxString m_sGpuAdapter;
    u32 m_uGpuDeviceId = 0;
    u32 m_uGpuMemory = 0;
    u32 m_uScoreVs20 = 0;
    u32 m_uScoreVs30 = 0;
    u32 m_uScorePs20 = 0;
    u32 m_uScorePs30 = 0;
    oxString m_sGameMode = "UNKNOWN";
    oxString m_sReason = "UNKNOWN";
    u32 m_uThreads = 0;
    oxString m_sDesktopResolution = "UNKNOWN";
    oxString m_sMemoryLevel;
    oxString m_sCpuLevel;
    oxString m_sGpuLevelVs20;
    oxString m_sGpuLevelPs20;
    oxString m_sRecommendedConfig;

private:
    mbMachineFacts Machine() const { return m_MachineSource ? m_MachineSource() : s_ReadMachine(); }
    u64 Now() const { return m_Timer.m_Read ? m_Timer.m_Read() : 0; }
    u32 Milliseconds(u64 start, u64 end) const;

    std::function<mbMachineFacts()> m_MachineSource;
    mbTimer m_Timer;
};
