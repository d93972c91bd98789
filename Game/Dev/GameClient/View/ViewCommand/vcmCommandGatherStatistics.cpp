/*
 * Turns an operation word into one measurement or one switch: Execute compares the word and adds
 * figures to the shared statistics store, starts the frame-rate samples, runs a simulation
 * operation or writes the store to a file. The operation, file name and level name are held as
 * fields, filled by Init, by SetLevelName or through the property set. A start operation has to
 * run before its stop operation, since the average frame rate comes from the samples kept in
 * between. Figures collect in the store over several commands until the reset operation clears it.
 */
#include "vcmCommandGatherStatistics.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <time.h>
#include <unistd.h>

#include "mgEngineDx.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxLog.h"
#include "oxPath.h"
#include "oxProcessMemProfiler.h"
#include "oxStatsAccumulator.h"
#include "vcmCommandText.h"

MP_IMPLEMENT_DERIVED_PROPERTY_SET(vcmCommandGatherStatistics, ccmCommand)
CCM_IMPLEMENT_COMMAND_PROPERTIES(vcmCommandGatherStatistics)

namespace
{
// The frame-rate samples kept by the short and the long in-game measure.
const u32 k_ShortSamples = 100;
const u32 k_LongSamples = 1200;

// For formats with a single %s, b is passed and ignored, which printf allows. Names are cut at 511
// characters.
oxString Format(const char* format, const char* a, const char* b = "")
{
    char text[512];
    std::snprintf(text, sizeof(text), format, a, b);
    return oxString(text);
}

void Add(const oxString& name, f32 value) { oxStatsAccumulator::s_GetInstance()->Add(name, value); }

// The name of the current camera: the view has no camera manager, so the figures of every
// camera share the empty name.
const char* CameraName() { return ""; }

void StartFpsSampling(u32 samples)
{
    if (mgEngineDx* engine = mgEngineDx::s_GetInstance())
        engine->SetFpsHistory(true, samples);
}
} // namespace

void vcmCommandGatherStatistics::s_FillPropertySet(mpPropertySet<vcmCommandGatherStatistics>& set)
{
    set.AddVariable("Operation", &vcmCommandGatherStatistics::m_sOperation, 0, "");
    set.AddVariable("Filename", &vcmCommandGatherStatistics::m_sFileName, 0, "");
    set.AddVariable("LevelName", &vcmCommandGatherStatistics::m_sLevelName, 0, "");
}

vcmCommandGatherStatistics::vcmCommandGatherStatistics(ccmCommandDesc* desc) : vcmCommandBase(desc) {}

vcmCommandGatherStatistics::~vcmCommandGatherStatistics() = default;

// Gives a blank command with the same descriptor: the three text fields are not copied.
ccmCommand* vcmCommandGatherStatistics::Clone() { return OX_NEW(E_POOL) vcmCommandGatherStatistics(m_pDesc); }

bool vcmCommandGatherStatistics::Init(const oxString* first, const oxString* second)
{
    if (first)
        m_sOperation = *first;
    if (second)
        m_sFileName = *second;
    return true;
}

// Only a dot after the last slash starts an extension: "logs/run.csv" at 14:07:09 on 5 March 2024
// gives "logs/run_24-03-05_140709.csv", while "a.b/run" has no extension and gets the stamp at its
// end.
oxString vcmCommandGatherStatistics::MakeTimestampedName(const oxString& path, std::time_t when)
{
    const std::string text = path.c_str();
    const size_t slash = text.find_last_of("/\\");
    const size_t dot = text.find_last_of('.');
    const bool extension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    const std::string stem = extension ? text.substr(0, dot) : text;
    const std::string suffix = extension ? text.substr(dot) : std::string();
    std::tm local{};
    localtime_r(&when, &local);
    char name[1024];
    // tm_year counts from 1900 and tm_mon from 0: for 2024 the year is 124, and 124 % 100 gives
    // 24.
    std::snprintf(name, sizeof(name), "%s_%02d-%02d-%02d_%02d%02d%02d%s", stem.c_str(), local.tm_year % 100,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, suffix.c_str());
    return oxString(name);
}

// The division comes before the cast, so a part of a megabyte is dropped: 1.9 MB gives 1.
f32 vcmCommandGatherStatistics::GetMemoryFigure() { return (f32)(GetProcessWorkingSet() / 1048576u); }

// A clock or file that cannot be read gives 0. Example: a start at 50000 ticks with 100 ticks a
// second lies 500 s after boot; at an uptime of 600 s the process has lived 100 s, and 40 s of
// processor time on 8 processors give 40 * 100 / 100 / 8 = 5 percent.
f32 vcmCommandGatherStatistics::GetProcessorLoad()
{
    // Processor time of every thread, over the time since the process started (its start is
    // field 22 of /proc/self/stat, in clock ticks since the machine started).
    timespec cpu{};
    if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu) != 0)
        return 0.f;
    std::ifstream stat("/proc/self/stat"), uptime("/proc/uptime");
    std::string line;
    double up = 0.0;
    if (!std::getline(stat, line) || !(uptime >> up))
        return 0.f;
    // The command name (field 2) is in parentheses and may hold blanks: count from after it.
    const size_t close = line.rfind(')');
    if (close == std::string::npos)
        return 0.f;
    std::string field;
    unsigned long long start = 0;
    // Steps over the parenthesis and the blank after it to the first character of field 3, which
    // is why the count below starts at 3.
    size_t at = close + 2;
    for (int index = 3; index <= 22 && at < line.size(); ++index)
    {
        const size_t end = line.find(' ', at);
        field = line.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? line.size() : end + 1;
        if (index == 22)
            start = std::strtoull(field.c_str(), nullptr, 10);
    }
    const long ticks = sysconf(_SC_CLK_TCK);
    const double elapsed = up - (ticks > 0 ? (double)start / (double)ticks : 0.0);
    // hardware_concurrency may return 0 when the number is not known; the lower bound of 1 keeps
    // the division valid.
    const unsigned processors = std::max(1u, std::thread::hardware_concurrency());
    if (elapsed <= 0.0)
        return 0.f;
    const double used = (double)cpu.tv_sec + (double)cpu.tv_nsec * 1e-9;
    return (f32)(used * 100.0 / elapsed / (double)processors);
}

// START_LOAD_PROFILE and GATHER_SAVE_STATS are accepted and do nothing; their empty branch keeps
// them from being reported as unknown.
bool vcmCommandGatherStatistics::Execute()
{
    const char* op = m_sOperation.c_str();
    const char* level = m_sLevelName.c_str();
    if (vcmEqualsNoCase(op, "RESET_STATS"))
        oxStatsAccumulator::s_GetInstance()->Clear();
    else if (vcmEqualsNoCase(op, "GATHER_START_STATS"))
        Add(oxString("Memory.TotalGameInit"), GetMemoryFigure());
    else if (vcmEqualsNoCase(op, "START_LOAD_PROFILE") || vcmEqualsNoCase(op, "GATHER_SAVE_STATS"))
        ;
    else if (vcmEqualsNoCase(op, "GATHER_LOAD_STATS"))
        Add(Format("Memory.%s.PostLoad", level), GetMemoryFigure());
    else if (vcmEqualsNoCase(op, "GATHER_INGAME_STATS_START"))
        StartFpsSampling(k_ShortSamples);
    else if (vcmEqualsNoCase(op, "GATHER_INGAME_STATS_START_LONG"))
        StartFpsSampling(k_LongSamples);
    else if (vcmEqualsNoCase(op, "GATHER_INGAME_STATS_STOP"))
    {
        const mgEngineDx* engine = mgEngineDx::s_GetInstance();
        Add(Format("Performance.%s.FPS.%s", level, CameraName()), engine ? engine->GetAverageFps() : 0.f);
        Add(Format("Performance.%s.CPUUSAGE.%s", level, CameraName()), GetProcessorLoad());
    }
    else if (vcmEqualsNoCase(op, "GATHER_INGAME_STATS"))
        Add(Format("Memory.%s.InGame.%s", level, CameraName()), GetMemoryFigure());
    else if (vcmEqualsNoCase(op, "GATHER_DUMP"))
    {
        // The name comes from a script: it stays inside the local application data folder.
        const oxString path = MakeTimestampedName(m_sFileName, std::time(nullptr));
        // Tests the name as given; the stamp goes in after the last slash and so leaves the folder
        // as it was.
        if (!oxIsConfinedPath(m_sFileName.c_str()))
            OX_ERROR("VIEW",
                     "vcmCommandGatherStatistics: the file %s lies outside the game's folders; nothing is "
                     "written",
                     m_sFileName.c_str());
        else if (!oxStatsAccumulator::s_GetInstance()->Dump(path))
            OX_ERROR("VIEW", "vcmCommandGatherStatistics: the statistics could not be written to %s", path.c_str());
    }
    else if (vcmEqualsNoCase(op, "GATHER_SIM_STATS_START"))
        StartSimStats();
    else if (vcmEqualsNoCase(op, "GATHER_SIM_STATS_STOP"))
        StopSimStats();
    else if (vcmEqualsNoCase(op, "GATHER_SIM_STATS"))
        GatherSimStats();
    else
        OX_ERROR("VIEW", "vcmCommandGatherStatistics: unknown operation %s", op);
    return true;
}
