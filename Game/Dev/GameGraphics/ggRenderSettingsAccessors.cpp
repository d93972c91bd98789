/*
 * Fills the process-wide record that scripts read about the render settings, and formats the
 * benchmark's summary line. Storing a path also stores its file name, and storing a benchmark both
 * builds the line and raises the upload flag. The anisotropy define goes to the engine's macro map
 * and not into the record.
 */
#include "ggRenderSettingsAccessors.h"

#include <cstdio>
#include <vector>

#include "mbBenchmark.h"
#include "mgEngineDx.h"
#include "shdFXMacro.h"

ggRenderSettingsAccessors& ggRenderSettingsAccessors::s_Get()
{
    static ggRenderSettingsAccessors s_Record;
    return s_Record;
}

void ggRenderSettingsAccessors::SetRecommendedSettings(const oxString& path)
{
    m_sRecommendedPath = path;
    m_sRecommendedFile = s_GetFileName(path);
}

void ggRenderSettingsAccessors::SetBenchData(const mbBenchmark& bench)
{
    m_bBenchUploadNeeded = true;
    m_sBenchData = s_FormatBenchLine(bench);
}

oxString ggRenderSettingsAccessors::s_GetFileName(const oxString& path)
{
    // "Data/Config/Low.xml" leaves name at "Low.xml"; a path that ends in a slash gives an empty
    // name.
    const char* text = path.c_str();
    const char* name = text;
    for (const char* c = text; *c; ++c)
        if (*c == '/' || *c == '\\')
            name = c + 1;
    return oxString(name);
}

oxString ggRenderSettingsAccessors::s_FormatBenchLine(const mbBenchmark& b)
{
    // The counts are unsigned: a score beyond 2^31 is written as the number it is.
    static const char k_Format[] =
        "%u;%u;%u;%u;%u;%u;%u;%u;%u;%s;%u;%s;%s;%s;%0.3f;%u;%s;%u;%u;%s;%x;%u;%u;%u;%u;%s;%s;"
        "%u;%s;%u;%s";
    // The arguments follow the conversions of k_Format one by one, so a field moved or added in
    // one must be moved or added in the other.
    auto format = [&](char* out, size_t size) {
        return std::snprintf(
            out, size, k_Format, b.m_uVersion, b.m_uDurationTotal, b.m_uDurationCpu, b.m_uDurationMultiCore,
            b.m_uDurationFpu, b.m_uDurationVs20, b.m_uDurationVs30, b.m_uDurationPs20, b.m_uDurationPs30,
            b.m_sOsVersion.c_str(), b.m_uOsMemory, b.m_sMemoryLevel.c_str(), b.m_sDesktopResolution.c_str(),
            b.m_sCpuName.c_str(), (double)b.m_fCpuFrequency, b.m_uCpuScore, b.m_sCpuLevel.c_str(),
            b.m_uCpuMultiCoreScore, b.m_uCpuFpuScore, b.m_sGpuAdapter.c_str(), b.m_uGpuDeviceId, b.m_uScoreVs20,
            b.m_uScoreVs30, b.m_uScorePs20, b.m_uScorePs30, b.m_sGpuLevelVs20.c_str(), b.m_sGpuLevelPs20.c_str(),
            b.m_uGpuMemory, b.m_sGameMode.c_str(), b.m_uThreads, b.m_sRecommendedConfig.c_str());
    };
    // The first pass writes nothing and returns the length, so the buffer fits however long the
    // strings are; the extra char holds the terminating zero.
    const int length = format(nullptr, 0);
    if (length <= 0)
        return oxString();
    std::vector<char> line((size_t)length + 1);
    format(line.data(), line.size());
    return oxString(line.data());
}

bool ggRenderSettingsAccessors::s_SetAnisotropyDefine()
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    if (!engine || !engine->GetFXMacroMap())
        return false;
    engine->GetFXMacroMap()->Set("_ANISO", s_GetAnisotropyDefine(engine->GetMaxAnisotropy()));
    return true;
}
