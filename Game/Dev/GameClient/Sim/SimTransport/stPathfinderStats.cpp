/*
 * Gathers counts and times of path searches and shows them as text on the screen. RecordCall adds
 * one finished search to the counters, OnStatsTimer adds the elapsed seconds that the rates are
 * divided by, and BuildReport turns both into placed blocks of text without changing them.
 * ShowStats draws those blocks and switches the statistics on or off. The code also reads two
 * display switches of the pathfinder from the global settings.
 */
#include <cstdio>

#include "cbGlobalSettings.h"
#include "cbSettingDecl.h"
#include "mgEngineDx.h"
#include "mgFontCtrl.h"
#include "oxGlobals.h"
#include "stPathfinder.h"

namespace
{
// The settings stPathfinder reads.
constexpr cbSettingDecl kPathfinderSettings[] = {
    cbSettingDecl::Bool("Render/RoadSelectionPath", "1").Added(),
    cbSettingDecl::Bool("Render/WireframePath", "1").Added(),
};

constexpr u32 kNamesPerText = 4;

// printf into a std::string.
template <class... Args>
void stStatsAppend(std::string& out, const char* format, Args... args)
{
    // A piece longer than 255 characters is cut off here, which can happen with a long search
    // name.
    char line[256];
    std::snprintf(line, sizeof(line), format, args...);
    out += line;
}

// The division is done in whole numbers before the cast: a sum of 7 over 2 calls gives 3.0. A
// count of 0 gives 0.
f64 stStatsAverage(u64 sum, u32 count) { return count ? (f64)(sum / count) : 0.0; }

// Rounds down, so 1 of 3 gives 33. The 64-bit part keeps the multiplication by 100 from
// overflowing for 32-bit counts.
s32 stStatsPercent(u64 part, u32 whole) { return whole ? (s32)(part * 100 / whole) : 0; }

// Keeps the fraction that stStatsPercent drops: 1 of 3 prints as 33.33 in the report.
f64 stStatsPercentFloat(u32 part, u32 whole) { return whole ? (f64)part * 100.0 / (f64)whole : 0.0; }
} // namespace

cbSettingTable stPathfinder::s_GetSettings() { return cbMakeSettingTable(kPathfinderSettings); }

void stPathfinder::ReadSettings()
{
    // Without a settings instance both members keep the values they have.
    if (cbGlobalSettings* settings = cbGlobalSettings::s_GetInstanceIfAny())
    {
        settings->Read(cbDeclared(kPathfinderSettings, "Render/RoadSelectionPath"), m_bRoadSelectionPath);
        settings->Read(cbDeclared(kPathfinderSettings, "Render/WireframePath"), m_bWireframePath);
    }
}

void stPFStatistics::RecordCall(bool job, bool layer, bool restore, bool failed, u32 popped, u64 duration)
{
    // The enabled flag is not tested here, so whoever calls this decides whether a search is
    // counted.
    ++m_uCalls;
    m_uCallsFailed += failed ? 1 : 0;
    m_uNodes += popped;
    if (duration > m_uPeakTime)
        m_uPeakTime = duration;
    m_uTime += duration;
    // A search falls into one group at most: job wins over layer, and layer over restore. One with
    // none of the flags shows up in the overall totals only.
    if (job)
    {
        ++m_uJobCalls;
        m_uJobFailed += failed ? 1 : 0;
        m_uJobNodes += popped;
        m_uJobTime += duration;
        // Times are in milliseconds and the limits are exclusive. A job of 1200 counts in both
        // counters, one of 1000 only in the 500 counter, and one of 500 in neither.
        m_uJobOver1s += duration > 1000 ? 1 : 0;
        m_uJobOver500 += duration > 500 ? 1 : 0;
        // The outcome and node count are stored together with the peak time, so they describe the
        // same search. On a tie the earlier search stays.
        if (duration > m_uPeakJobTime)
        {
            m_uPeakJobTime = duration;
            m_bPeakJobFailed = failed;
            m_uPeakJobNodes = popped;
        }
    }
    else if (layer)
    {
        ++m_uLayerCalls;
        m_uLayerNodes += popped;
        m_uLayerTime += duration;
        if (duration > m_uPeakLayerTime)
        {
            m_uPeakLayerTime = duration;
            m_uPeakLayerNodes = popped;
        }
    }
    else if (restore)
    {
        ++m_uRestoreCalls;
        m_uRestoreTime += duration;
    }
    // The name applies to one search: it is cleared after use, so the next search is unnamed
    // unless a name is set again. The first use of a name creates its map entry.
    if (!m_sCurrentName.empty())
    {
        Named& named = m_mapNamed[m_sCurrentName];
        ++named.m_uCalls;
        named.m_uTime += duration;
        m_sCurrentName.clear();
    }
}

void stPFStatistics::BuildReport(u32 screenWidth, std::vector<Text>& out) const
{
    // The width is converted before the subtraction, so a screen narrower than 300 gives a
    // negative position and not a wrapped unsigned number. A width of 1920 gives 1620.
    const f32 right = (f32)screenWidth - 300.0f;
    const f64 elapsed = m_fElapsed > 0.0f ? (f64)m_fElapsed : 0.0;
    // Rates are 0 until some time has elapsed, which avoids dividing by zero right after the
    // statistics start.
    auto perSecond = [&](u32 count) { return elapsed > 0.0 ? (f64)count / elapsed : 0.0; };
    // Both parts are cut to whole numbers: 125.5 seconds become 2 and 5, printed as 2:5 without a
    // leading zero.
    const s32 minutes = (s32)(m_fElapsed / 60.0f);
    const s32 seconds = (s32)(m_fElapsed - (f32)minutes * 60.0f);

    std::string text = "Stats PF\n-------------------------\n";
    stStatsAppend(text, "TimeElapsed (mn:s) : %d:%d\n", minutes, seconds);
    stStatsAppend(text, "PFSearch called : %d\n", (s32)m_uCalls);
    stStatsAppend(text, "PFSearch called Failed : %d\n", (s32)m_uCallsFailed);
    stStatsAppend(text, "PFSearch failure ratio : %d%%\n", stStatsPercent(m_uCallsFailed, m_uCalls));
    stStatsAppend(text, "Avg call / s : %.1f\n", perSecond(m_uCalls));
    stStatsAppend(text, "Avg call / mn : %.d\n", (s32)(perSecond(m_uCalls) * 60.0));
    stStatsAppend(text, "Avg time per call (ms) : %.1f\n", stStatsAverage(m_uTime, m_uCalls));
    stStatsAppend(text, "Peak time per call (ms) : %d\n", (s32)m_uPeakTime);
    stStatsAppend(text, "Avg nodes per call: %.1f\n", stStatsAverage(m_uNodes, m_uCalls));
    out.push_back({right, 160.0f, text});

    text = "\nStats Job\n-------------------------\n";
    stStatsAppend(text, "PFSearch job: %d\n", (s32)m_uJobCalls);
    stStatsAppend(text, "PFSearch job Failed : %d\n", (s32)m_uJobFailed);
    stStatsAppend(text, "PFSearch job failure ratio : %.2f%%\n", stStatsPercentFloat(m_uJobFailed, m_uJobCalls));
    stStatsAppend(text, "PFSearch job ratio : %d%%\n", stStatsPercent(m_uJobCalls, m_uCalls));
    stStatsAppend(text, "PFSearch job > 500ms : %d\n", (s32)m_uJobOver500);
    stStatsAppend(text, "PFSearch job critical > 1s : %d\n", (s32)m_uJobOver1s);
    stStatsAppend(text, "PFSearch job critical ratio : %.2f%%\n", stStatsPercentFloat(m_uJobOver1s, m_uJobCalls));
    stStatsAppend(text, "Avg job call / s : %.1f\n", perSecond(m_uJobCalls));
    stStatsAppend(text, "Avg job time per call (ms) : %.1f\n", stStatsAverage(m_uJobTime, m_uJobCalls));
    stStatsAppend(text, "Peak job time per call (ms) : %d%s\n", (s32)m_uPeakJobTime,
                  m_bPeakJobFailed ? " - fail" : " - ok");
    stStatsAppend(text, "Avg job nodes per call: %.1f\n", stStatsAverage(m_uJobNodes, m_uJobCalls));
    stStatsAppend(text, "Peak job nodes : %d\n", (s32)m_uPeakJobNodes);
    out.push_back({right, 255.0f, text});

    text = "\nStats Layer\n-------------------------\n";
    stStatsAppend(text, "PFSearch layer: %d\n", (s32)m_uLayerCalls);
    stStatsAppend(text, "PFSearch layer ratio : %d%%\n", stStatsPercent(m_uLayerCalls, m_uCalls));
    stStatsAppend(text, "Avg layer call / s : %.1f\n", perSecond(m_uLayerCalls));
    stStatsAppend(text, "Avg layer time per call (ms) : %.1f\n", stStatsAverage(m_uLayerTime, m_uLayerCalls));
    stStatsAppend(text, "Peak layer time per call (ms) : %d\n", (s32)m_uPeakLayerTime);
    stStatsAppend(text, "Avg layer nodes per call: %.1f\n", stStatsAverage(m_uLayerNodes, m_uLayerCalls));
    stStatsAppend(text, "Peak layer nodes : %d\n", (s32)m_uPeakLayerNodes);
    out.push_back({right, 380.0f, text});

    text = "\nStats Restore\n-------------------------\n";
    stStatsAppend(text, "PFSearch restore: %d\n", (s32)m_uRestoreCalls);
    stStatsAppend(text, "PFSearch restore ratio : %d%%\n", stStatsPercent(m_uRestoreCalls, m_uCalls));
    stStatsAppend(text, "Avg restore call / s : %.1f\n", perSecond(m_uRestoreCalls));
    stStatsAppend(text, "Avg restore time per call (ms) : %.1f\n", stStatsAverage(m_uRestoreTime, m_uRestoreCalls));
    out.push_back({right, 470.0f, text});

    // Four names a text, in name order.
    const f32 left = (f32)screenWidth - 720.0f;
    // inText counts the names in the current text and texts the blocks already placed. Ten names
    // give blocks of 4, 4 and 2 at heights 160, 264 and 368.
    u32 inText = 0, texts = 0;
    text.clear();
    for (const auto& [name, named] : m_mapNamed)
    {
        stStatsAppend(text, "<%s> calls: %d\n", name.c_str(), (s32)named.m_uCalls);
        stStatsAppend(text, "<%s> avg call/mn : %.1f, sum (s) [%0.1f]\n", name.c_str(),
                      perSecond(named.m_uCalls) * 60.0, (f64)named.m_uTime * 0.001);
        stStatsAppend(text, "<%s> avg time per call (ms) : %.1f\n", name.c_str(),
                      stStatsAverage(named.m_uTime, named.m_uCalls));
        if (++inText == kNamesPerText)
        {
            out.push_back({left, 160.0f + 104.0f * (f32)texts++, text});
            text.clear();
            inText = 0;
        }
    }
    // Places the last, partly filled block; when the names divide evenly by four there is nothing
    // left to place.
    if (inText != 0)
        out.push_back({left, 160.0f + 104.0f * (f32)texts, text});
}

u64 stPathfinder::ReadStatsClock() const
{
    // A clock set on the finder takes precedence over the global one.
    if (m_StatsClock)
        return m_StatsClock();
    // With no global clock the time reads 0. Negative times become 0 as well, since the cast to
    // unsigned would turn them into huge values.
    const s64 now = oxGlobals::GetClock() ? oxGlobals::GetTime() : 0;
    return now > 0 ? (u64)now : 0;
}

void stPathfinder::ShowStats(bool show)
{
    if (show)
    {
        // Resets only when the statistics go from off to on, so repeated calls with true keep
        // adding to the same totals.
        if (!m_Statistics.m_bEnabled)
            m_Statistics.Reset();
        mgEngineDx* engine = mgEngineDx::s_GetInstance();
        mgFontDx* font = engine ? engine->GetFont() : nullptr;
        // Without an engine or font nothing is drawn, but the statistics are still switched on
        // below.
        if (font)
        {
            std::vector<stPFStatistics::Text> texts;
            m_Statistics.BuildReport(engine->GetBackBufferWidth(), texts);
            const mgColor colour(0, 0, 150, 255);
            for (const stPFStatistics::Text& text : texts)
                font->DrawText(text.m_fX, text.m_fY, colour, text.m_sText.c_str());
        }
    }
    // Written last because the reset test above needs the state left by the previous call.
    m_Statistics.m_bEnabled = show;
}

void stPathfinder::OnStatsTimer(f32 frameSeconds)
{
    if (m_Statistics.m_bEnabled)
        m_Statistics.m_fElapsed += frameSeconds;
}
