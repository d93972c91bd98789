/*
 * Sorts the tracks of all transport lines into four load classes and publishes counts and
 * percentages to the city's Lua script. UpdateTraficStats drives a full pass: reset, AddTrack for
 * each track, ComputeShares, then PublishToLua. The order matters, since the shares need the final
 * counts. The same figures are readable as properties.
 */
#include "pesTraficStats.h"

#include <algorithm>

#include "LuaPlus.h"
#include "csLuaState.h"
#include "csScriptManager.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "smtMetaTrack.h"
#include "stCoTransportLine.h"
#include "stConnectorLine.h"
#include "stTransportManager.h"

namespace
{
// No lane carries this vehicle type, so no lane is left out of the busiest-lane search.
constexpr u32 k_NoExcludedVehicle = 0xFFFFFFFFu;
constexpr const char* k_TrafficUpdateCall = "CITYTRAFFIC:OnUpdateStats()";
} // namespace

MP_IMPLEMENT_PROPERTY_SET(pesTraficStats)
MP_IMPLEMENT_PROPERTY_ACCESSORS(pesTraficStats, GetProperties)

void pesTraficStats::s_FillPropertySet(mpPropertySet<pesTraficStats>& set)
{
    set.AddVariable("TotalCount", &pesTraficStats::m_uTotalCount, mpEFlag_READONLY);
    set.AddVariable("GreenCount", &pesTraficStats::m_uGreenCount, mpEFlag_READONLY);
    set.AddVariable("YellowCount", &pesTraficStats::m_uYellowCount, mpEFlag_READONLY);
    set.AddVariable("RedCount", &pesTraficStats::m_uRedCount, mpEFlag_READONLY);
    set.AddVariable("BlackCount", &pesTraficStats::m_uBlackCount, mpEFlag_READONLY);
    set.AddVariable("GreenPercent", &pesTraficStats::m_fGreenPercent, mpEFlag_READONLY);
    set.AddVariable("YellowPercent", &pesTraficStats::m_fYellowPercent, mpEFlag_READONLY);
    set.AddVariable("RedPercent", &pesTraficStats::m_fRedPercent, mpEFlag_READONLY);
    set.AddVariable("BlackPercent", &pesTraficStats::m_fBlackPercent, mpEFlag_READONLY);
}

f32 pesTraficStats::s_ComputeLevel(f32 load, f32 capacity)
{
    // 0 / 0 would class an unusable track at random: it counts as empty.
    if (!(capacity > 0.0f))
        return 0.0f;
    // Overload is capped at the capacity, which limits the level to 100.
    const f32 x = std::min(load, capacity);
    const f32 k = capacity;
    const f32 b1 = k <= 1.0f ? 0.5f * k : 1.0f;
    // Each branch stays below the capacity, so the last piece never divides by zero.
    const f32 b2 = k <= 1.0f ? 0.75f * k : (k <= 2.0f ? (k + 1.0f) * 0.5f : 2.0f);
    if (x < b1)
        return x / b1 * 33.0f;
    if (x < b2)
        return (x - b1) / (b2 - b1) * 33.0f + 33.0f;
    return (x - b2) / (k - b2) * 34.0f + 66.0f;
}

// Upper limits are inclusive, and they are not the bends of the level curve: 46.2 is yellow, 83 is
// red. With capacity 1, black starts only at a load of about 0.993.
u32 pesTraficStats::s_ClassOf(f32 level)
{
    if (level <= 25.0f)
        return E_GREEN;
    if (level <= 50.0f)
        return E_YELLOW;
    if (level <= 99.0f)
        return E_RED;
    return E_BLACK;
}

void pesTraficStats::Reset() { *this = pesTraficStats(); }

void pesTraficStats::AddTrack(f32 load, f32 capacity)
{
    ++m_uTotalCount;
    // The class number is the index, so this order must follow E_GREEN, E_YELLOW, E_RED, E_BLACK.
    u32* const counts[] = {&m_uGreenCount, &m_uYellowCount, &m_uRedCount, &m_uBlackCount};
    ++*counts[s_ClassOf(s_ComputeLevel(load, capacity))];
}

void pesTraficStats::ComputeShares()
{
    // Without tracks the shares keep the values that Reset gave them.
    if (m_uTotalCount == 0)
        return;
    const f32 total = (f32)m_uTotalCount;
    m_fGreenPercent = (f32)m_uGreenCount / total * 100.0f;
    m_fYellowPercent = (f32)m_uYellowCount / total * 100.0f;
    m_fRedPercent = (f32)m_uRedCount / total * 100.0f;
    m_fBlackPercent = (f32)m_uBlackCount / total * 100.0f;
}

void pesTraficStats::UpdateTraficStats()
{
    Reset();
    if (stTransportManager* transport = stTransportManager::s_FindInstance())
        for (stCoTransportLine* line : transport->GetLines())
        {
            stConnectorLine* tracks = line ? line->GetLineConnector() : nullptr;
            if (!tracks)
                continue;
            for (const smtMetaTrack* track : tracks->GetMetaTracks())
            {
                if (!track)
                    continue;
                // AddTrack receives this 1 if the call below leaves it unchanged.
                f32 capacity = 1.0f;
                const f32 load = track->GetMaxLoadRatio(capacity, k_NoExcludedVehicle);
                AddTrack(load, capacity);
            }
        }
    // Reached even without a transport manager, so the script gets the reset figures instead of
    // stale ones.
    ComputeShares();
    PublishToLua();
}

void pesTraficStats::PublishToLua() const
{
    csScriptManager* scripts = csScriptManager::s_FindInstance();
    csLuaState* lua = scripts ? scripts->GetLuaState() : nullptr;
    if (!lua || !lua->GetLuaState())
        return;
    try
    {
        LuaPlus::LuaObject traffic = lua->GetLuaState()->GetGlobal("CITYTRAFFIC");
        LuaPlus::LuaObject stats = traffic.IsTable() ? traffic["TrafficStats"] : LuaPlus::LuaObject();
        // The script has to have created its table already; otherwise nothing is written and the
        // update call is skipped too.
        if (!stats.IsTable())
            return;
        // The scripts read these keys by name, so the spelling with a single "f" must be kept.
        stats.SetInteger("TraficCount", (s32)m_uTotalCount);
        stats.SetInteger("TraficGreen", (s32)m_uGreenCount);
        stats.SetInteger("TraficYellow", (s32)m_uYellowCount);
        stats.SetInteger("TraficRed", (s32)m_uRedCount);
        stats.SetInteger("TraficBlack", (s32)m_uBlackCount);
        stats.SetNumber("TraficGreenPercent", m_fGreenPercent);
        stats.SetNumber("TraficYellowPercent", m_fYellowPercent);
        stats.SetNumber("TraficRedPercent", m_fRedPercent);
        stats.SetNumber("TraficBlackPercent", m_fBlackPercent);
    }
    catch (const LuaPlus::LuaException& e)
    {
        // Fields set before the exception stay set, but the script is not told to update.
        lua->ReportException(e);
        return;
    }
    // DoString reports a failing call itself.
    lua->DoString(k_TrafficUpdateCall);
}
