/*
 * Turns the lanes of the transport manager's lines into four class counts, their percentages and a
 * Lua notification. UpdateTraficStats runs the chain: reset, gather the track sets, count them,
 * compute the shares, publish. Counting reads packed pairs, which are rebuilt when the graph
 * generations or the list of sets differ from the last packing, while levels are computed anew at
 * each count. Counts accumulate, so Reset comes before a fresh count and ComputeShares after it.
 */
#include "pesTraficStats.h"

#include <algorithm>

#include "LuaPlus.h"
#include "csLuaState.h"
#include "csScriptManager.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "smtJunctionSlot.h"
#include "smtMetaLane.h"
#include "smtMetaTrack.h"
#include "stCoTransportLine.h"
#include "stConnectorLine.h"
#include "stTransportManager.h"

namespace
{
constexpr const char* k_TrafficUpdateCall = "CITYTRAFFIC:OnUpdateStats()";
} // namespace

MP_IMPLEMENT_PROPERTY_SET(pesTraficStats)
MP_IMPLEMENT_PROPERTY_ACCESSORS(pesTraficStats, GetProperties)

void pesTraficStats::s_FillPropertySet(mpPropertySet<pesTraficStats>& set)
{
    // These names differ from the keys PublishToLua writes: GreenCount here is TraficGreen in the
    // script table.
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
    // Load beyond the capacity is cut off, so the last stretch ends at exactly 66 + 34 = 100.
    const f32 x = std::min(load, capacity);
    const f32 k = capacity;
    // Two breakpoints split the capacity into stretches worth 33, 33 and 34 points. Up to capacity
    // 1 they lie at 50% and 75% of it; above, b1 is 1 and b2 is halfway from 1 to k, or 2 once k
    // exceeds 2. Capacity 4 with load 3 gives b1 = 1, b2 = 2 and (3 - 2) / (4 - 2) * 34 + 66 = 83,
    // a red track.
    const f32 b1 = k <= 1.0f ? 0.5f * k : 1.0f;
    const f32 b2 = k <= 1.0f ? 0.75f * k : (k <= 2.0f ? (k + 1.0f) * 0.5f : 2.0f);
    if (x < b1)
        return x / b1 * 33.0f;
    if (x < b2)
        return (x - b1) / (b2 - b1) * 33.0f + 33.0f;
    return (x - b2) / (k - b2) * 34.0f + 66.0f;
}

u32 pesTraficStats::s_ClassOf(f32 level)
{
    // Each bound belongs to the lower class: exactly 25 is still green. At capacity 4, black
    // starts just above a load of 3.94.
    if (level <= 25.0f)
        return E_GREEN;
    if (level <= 50.0f)
        return E_YELLOW;
    if (level <= 99.0f)
        return E_RED;
    return E_BLACK;
}

void pesTraficStats::Reset()
{
    m_uTotalCount = m_uGreenCount = m_uYellowCount = m_uRedCount = m_uBlackCount = 0;
    m_fGreenPercent = m_fYellowPercent = m_fRedPercent = m_fBlackPercent = 0.0f;
}

void pesTraficStats::AddTrack(f32 load, f32 capacity)
{
    ++m_uTotalCount;
    // The order must follow the enum values, since the class serves as the index.
    u32* const counts[] = {&m_uGreenCount, &m_uYellowCount, &m_uRedCount, &m_uBlackCount};
    ++*counts[s_ClassOf(s_ComputeLevel(load, capacity))];
}

void pesTraficStats::ComputeShares()
{
    // Without tracks the division would be 0 / 0; the shares keep the zeros Reset gave them.
    if (m_uTotalCount == 0)
        return;
    const f32 total = (f32)m_uTotalCount;
    m_fGreenPercent = (f32)m_uGreenCount / total * 100.0f;
    m_fYellowPercent = (f32)m_uYellowCount / total * 100.0f;
    m_fRedPercent = (f32)m_uRedCount / total * 100.0f;
    m_fBlackPercent = (f32)m_uBlackCount / total * 100.0f;
}

void pesTraficStats::s_BusiestLane(const smtMetaTrack& track, f32& load, f32& capacity)
{
    // The busiest lane: the highest load over its capacity (no vehicle left out).
    load = 0.0f;
    capacity = 1.0f;
    // Below any quotient of a lane with no load, so an empty lane still hands over its own
    // capacity. A track without lanes keeps load 0 and capacity 1, which classes as green.
    f32 best = -1.0f;
    for (const smtMetaLane& lane : track.GetLanes())
    {
        f32 jam = 1.0f;
        const f32 occupancy = lane.GetOccupancy(&jam);
        // A zero capacity cannot divide, so the occupancy alone ranks that lane.
        const f32 quotient = jam != 0.0f ? occupancy / jam : occupancy;
        // On a tie the earlier lane stays.
        if (quotient > best)
        {
            best = quotient;
            load = occupancy;
            capacity = jam;
        }
    }
}

// Leaves the packed pairs untouched; null tracks do not enter the total.
void pesTraficStats::CountTrackSet(const oxVector<smtMetaTrack*>& tracks)
{
    for (const smtMetaTrack* track : tracks)
    {
        if (!track)
            continue;
        f32 load = 0.0f;
        f32 capacity = 1.0f;
        s_BusiestLane(*track, load, capacity);
        AddTrack(load, capacity);
    }
}

bool pesTraficStats::IsPackCurrent(const oxVector<const oxVector<smtMetaTrack*>*>& sets) const
{
    // Lanes touch one generation when they change shape or parameters, the other
    // when their vehicle counts or capacity factors change.
    if (m_uPackedGeneration == 0 || m_uPackedGeneration != smtGraphGeneration::Get() ||
        m_uPackedLoadGeneration != smtGraphGeneration::GetLoad() || m_vPackedSets.size() != sets.size())
        return false;
    // Sets are compared by position, address and size, not track by track: the same sets in
    // another order are packed again, and a change that keeps a set's size shows only through the
    // generations.
    for (size_t i = 0; i < sets.size(); ++i)
    {
        const oxVector<smtMetaTrack*>* set = sets[i];
        if (m_vPackedSets[i].first != set || m_vPackedSets[i].second != (set ? set->size() : 0u))
            return false;
    }
    return true;
}

void pesTraficStats::Pack(const oxVector<const oxVector<smtMetaTrack*>*>& sets)
{
    m_vPackedLoads.clear();
    m_vPackedCapacities.clear();
    m_vPackedSets.clear();
    // Null tracks are skipped later, so this is an upper bound that spares the vectors from
    // growing.
    size_t total = 0;
    for (const oxVector<smtMetaTrack*>* set : sets)
        total += set ? set->size() : 0u;
    m_vPackedLoads.reserve(total);
    m_vPackedCapacities.reserve(total);
    for (const oxVector<smtMetaTrack*>* set : sets)
    {
        // Null sets are recorded too, with size 0, so that positions match the caller's list in
        // IsPackCurrent.
        m_vPackedSets.emplace_back(set, set ? set->size() : 0u);
        if (!set)
            continue;
        for (const smtMetaTrack* track : *set)
        {
            if (!track)
                continue;
            f32 load = 0.0f;
            f32 capacity = 1.0f;
            s_BusiestLane(*track, load, capacity);
            m_vPackedLoads.push_back(load);
            m_vPackedCapacities.push_back(capacity);
        }
    }
    m_uPackedGeneration = smtGraphGeneration::Get();
    m_uPackedLoadGeneration = smtGraphGeneration::GetLoad();
    ++m_uPackCount;
}

void pesTraficStats::CountTrackSets(const oxVector<const oxVector<smtMetaTrack*>*>& sets)
{
    if (!IsPackCurrent(sets))
        Pack(sets);
    const size_t count = m_vPackedLoads.size();
    const f32* loads = m_vPackedLoads.data();
    const f32* capacities = m_vPackedCapacities.data();
    u32 classes[4] = {0, 0, 0, 0};
    for (size_t i = 0; i < count; ++i)
        ++classes[s_ClassOf(s_ComputeLevel(loads[i], capacities[i]))];
    // Added to the present counts, as AddTrack does: a second call without Reset doubles them.
    m_uTotalCount += (u32)count;
    m_uGreenCount += classes[E_GREEN];
    m_uYellowCount += classes[E_YELLOW];
    m_uRedCount += classes[E_RED];
    m_uBlackCount += classes[E_BLACK];
}

void pesTraficStats::UpdateTraficStats()
{
    Reset();
    // Holds the addresses of the lines' own lists; copies would have new addresses and defeat the
    // comparison in IsPackCurrent. Without a transport manager it stays empty, and zeros are
    // published.
    oxVector<const oxVector<smtMetaTrack*>*> sets;
    if (stTransportManager* transport = stTransportManager::s_FindInstance())
        for (stCoTransportLine* line : transport->GetLines())
            if (stConnectorLine* tracks = line ? line->GetLineConnector() : nullptr)
                sets.push_back(&tracks->GetMetaTracks());
    CountTrackSets(sets);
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
        // Leaving here also skips the script call, so the script function runs only after the
        // table is filled.
        if (!stats.IsTable())
            return;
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
        // A failure midway can leave some values already written; the script function is then not
        // called.
        lua->ReportException(e);
        return;
    }
    // DoString reports a failing call itself.
    lua->DoString(k_TrafficUpdateCall);
}
