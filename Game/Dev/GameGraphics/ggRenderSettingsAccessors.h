#pragma once
// What the interface scripts read of the render settings: the recommended settings file and
// quality, whether the benchmark saw a new configuration, and the benchmark's one-line summary
// with its upload flag. The process holds one record (s_Get); the display manager writes it
// after the benchmark, the Display script table reads it.
#include "oxString.h"
#include "oxTypes.h"

class mbBenchmark;

class ggRenderSettingsAccessors
{
public:
    // The process's record, made empty by the first call.
    static ggRenderSettingsAccessors& s_Get();

    // Stores the path and its file-name part.
    void SetRecommendedSettings(const oxString& path);
    const oxString& GetRecommendedSettingsPath() const { return m_sRecommendedPath; }
    // "GetRecommendedRenderSettings".
    const oxString& GetRecommendedRenderSettings() const { return m_sRecommendedFile; }
    // 0 high, 1 medium, 2 low, 3 very low.
    void SetRecommendedQuality(s32 quality) { m_iRecommendedQuality = quality; }
    s32 GetRecommendedQuality() const { return m_iRecommendedQuality; }
    void SetConfigChanged(bool changed) { m_bConfigChanged = changed; }
    // "HasConfigChanged".
    bool HasConfigChanged() const { return m_bConfigChanged; }
    // Builds the benchmark line and asks for its upload.
    void SetBenchData(const mbBenchmark& bench);
    // "IsBenchUploadNeeded" and "GetBenchData".
    bool IsBenchUploadNeeded() const { return m_bBenchUploadNeeded; }
    const oxString& GetBenchData() const { return m_sBenchData; }
    // "IsForcedToVeryLow": the engine always offers hardware instancing, so never.
    static bool s_IsForcedToVeryLow() { return false; }

    // The part after the last '/' or '\'; the whole text when there is none.
    static oxString s_GetFileName(const oxString& path);
    // The 31 benchmark values, ';' between them: the record's version, durations, system,
    // processor, adapter and game fields in that order, the device id in lower-case
    // hexadecimal and the processor frequency with three decimals.
    static oxString s_FormatBenchLine(const mbBenchmark& bench);
    // What the shader define "_ANISO" is set to for the engine's greatest anisotropy.
    static const char* s_GetAnisotropyDefine(u32 maxAnisotropy) { return maxAnisotropy < 16 ? "8" : "16"; }
    // Sets "_ANISO" among the engine's global shader defines; false without an engine.
    static bool s_SetAnisotropyDefine();

private:
    s32 m_iRecommendedQuality = 0;
    oxString m_sRecommendedPath;
    oxString m_sRecommendedFile;
    bool m_bConfigChanged = false;
    bool m_bBenchUploadNeeded = false;
    oxString m_sBenchData;
};
