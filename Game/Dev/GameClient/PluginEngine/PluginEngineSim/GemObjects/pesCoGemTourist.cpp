/*
 * Runs one tourist's stay and its exchange with the domain script. InitFromLua sets the budget and
 * the length of the stay, UpdateStep and StartNewDay count it down, GetLuaInfo describes the
 * tourist to the script, and UpdateFromLuaInfo takes back the action chosen for it, which feeds
 * the satisfaction and the visit counts. The link to the hotel is held on both sides, so it
 * changes through SetHotel alone. Loading takes two passes: Serialize parks the references it
 * reads, and PostLoad turns them into the hotel link and the visit map once they are resolved.
 */
#include "pesCoGemTourist.h"

#include <lua.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "cbSave.h"
#include "ceComponentPool.h"
#include "ceEntity.h"
#include "ceEntityPrototype.h"
#include "ceSaveTag.h"
#include "cmNameRegistry.h"
#include "oxLog.h"
#include "oxRandom.h"
#include "oxStreamIO.h"
#include "pesCoGemTourismBuilding.h"
#include "pesCoSkiLine.h"
#include "pesGemLuaHandle.h"
#include "pesPsGemTourismBuilding.h"
#include "scHistoLua.h"

// Indexed like m_vGauges. Scripts find a gauge by its name here while saves store gauges by
// position, so changing the order gives saved values to other gauges.
const char* const pesCoGemTourist::s_aGaugeNames[E_GAUGE_COUNT] = {"Ski", "Fun", "Love", "Eat", "Sleep", "Shop"};

namespace
{
// The plug-in's seeded generator of the tourists' decal timers: the same
// arrivals draw the same timers in every run.
oxRandom& GemTouristRandom()
{
    // One generator shared by every tourist: each constructor call takes the next draw, so the
    // order of construction decides who gets which timer.
    static oxRandom s_Random(0x47454D54u);
    return s_Random;
}

// A Lua number to an unsigned 32-bit count: truncated, saturated, NaN and negatives 0.
u32 GemTouristToU32(double value)
{
    // Written as a negated test because every comparison with NaN is false, so NaN ends here as
    // well as 0 and negatives.
    if (!(value > 0.0))
        return 0;
    // The bound is tested before the cast, since converting a double outside the range of u32 is
    // undefined. 2.9 gives 2, and 5e9 gives 4294967295.
    return value >= 4294967295.0 ? 0xFFFFFFFFu : (u32)std::trunc(value);
}

// The name under which a prototype's visits go to the script.
const oxFixedString* GemTouristBuildingName(ceEntityPrototype* prototype)
{
    // Null for a missing prototype or one without the section; GetLuaInfo then leaves the entry
    // out of the script's table.
    if (!prototype)
        return nullptr;
    auto* section = dynamic_cast<pesPsGemTourismBuilding*>(
        prototype->GetSectionByName(pesPsGemTourismBuilding::s_szPoolName, true));
    return section ? &section->GetName() : nullptr;
}

// DejaVu entries in the order of their prototypes' files (then addresses, for equal files).
oxVector<std::pair<ceEntityPrototype*, s32>> GemTouristDejaVuInOrder(const std::map<ceEntityPrototype*, s32>& map)
{
    // The map is ordered by pointer, which can differ between runs. Sorting a copy by file name
    // gives the script and the save a repeatable order, and the stable sort keeps the map's
    // address order for equal names.
    oxVector<std::pair<ceEntityPrototype*, s32>> entries(map.begin(), map.end());
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        const char* left = a.first ? a.first->GetFilename().c_str() : "";
        const char* right = b.first ? b.first->GetFilename().c_str() : "";
        return std::strcmp(left, right) < 0;
    });
    return entries;
}

// These three wrappers count only a return of 1 as success, so callers can chain them with && and
// stop at the first failed field.
bool GemTouristSerializeF32(oxStreamIO& stream, f32& value) { return stream.SerializeF32(value) == 1; }
bool GemTouristSerializeU32(oxStreamIO& stream, u32& value) { return stream.SerializeU32(value) == 1; }
bool GemTouristSerializeS32(oxStreamIO& stream, s32& value) { return stream.SerializeS32(value) == 1; }

// Write: 0 in place of a reference without a save; read: 4 bytes dropped.
template <class T>
void GemTouristReference(oxStreamIO& stream, cbSave* save, T*& pointer, u32 tag)
{
    // Tests the save, not the direction. Without one, both directions still move the stream by one
    // u32, which keeps the fields that follow aligned.
    if (save)
        save->SerializePointer(pointer, tag);
    else
    {
        u32 none = 0;
        stream.SerializeU32(none);
        if (stream.IsLoading())
            pointer = nullptr;
    }
}
} // namespace

// Restarts the sequence for tourists constructed afterwards; those already alive keep their
// timers.
void pesCoGemTourist::s_SeedDecalTimers(u32 seed) { GemTouristRandom() = oxRandom(seed); }

// The gauge list has E_GAUGE_COUNT entries from the start, and loading restores that size whatever
// the save holds. The timer drawn lies between 0 and E_STEPS_PER_DAY - 1.
pesCoGemTourist::pesCoGemTourist() : m_vGauges(E_GAUGE_COUNT)
{
    BindPool(s_szPoolName);
    m_iDecalTimer = (s32)(GemTouristRandom().Next() % E_STEPS_PER_DAY);
}

pesCoGemTourist::~pesCoGemTourist() = default;

void pesCoGemTourist::OnMessage(s32, const cmeMessage&) {}

bool pesCoGemTourist::OnCreate(ceEntity*, ceEntityPrototype*) { return true; }

// Cuts the links other objects hold to this tourist. The hotel goes first through SetHotel, then
// every building of the pool is asked, because a building can list or rank a visitor who does not
// lodge there. A missing registry or pool just skips its loop.
bool pesCoGemTourist::OnDestroy()
{
    m_DejaVu.clear();
    SetHotel(nullptr);
    // No building keeps a tourist that is gone.
    cmComponentPoolRegistry* registry = cmComponentPoolRegistry::s_GetInstance();
    ceComponentPool* pool = registry ? registry->Find(oxFixedString(pesCoGemTourismBuilding::s_szPoolName)) : nullptr;
    for (s32 i = 0; pool && i < pool->GetComponentCount(); ++i)
        if (auto* building = dynamic_cast<pesCoGemTourismBuilding*>(pool->GetComponent(i)))
            building->ForgetTourist(this);
    // Nor does a ski line.
    ceComponentPool* lines = registry ? registry->Find(oxFixedString(pesCoSkiLine::s_szPoolName)) : nullptr;
    for (s32 i = 0; lines && i < lines->GetComponentCount(); ++i)
        if (auto* line = dynamic_cast<pesCoSkiLine*>(lines->GetComponent(i)))
            line->RemoveTourist(this);
    if (m_Action.m_pBuilding)
        m_Action.m_pBuilding = nullptr;
    return true;
}

// Leaves the old hotel before entering the new one, so at most one hotel lists the tourist through
// this link. Null only leaves.
void pesCoGemTourist::SetHotel(pesCoGemTourismBuilding* hotel)
{
    if (m_pHotel)
        m_pHotel->RemoveTourist(this);
    m_pHotel = hotel;
    if (m_pHotel)
        m_pHotel->AddTourist(this);
}

// Fields that are missing or no numbers read as 0. The table index is made absolute first, because
// the first value stays on the stack while the second is looked up; both are popped together.
void pesCoGemTourist::InitFromLua(lua_State* L, s32 table)
{
    if (!L)
        return;
    table = scHistoAbsIndex(L, table);
    lua_getfield(L, table, "StayDuration");
    m_uStayDuration = lua_type(L, -1) == LUA_TNUMBER ? GemTouristToU32(lua_tonumber(L, -1)) : 0;
    lua_getfield(L, table, "MoneyPerTourist");
    m_fInitialBudget = lua_type(L, -1) == LUA_TNUMBER ? (f32)lua_tonumber(L, -1) : 0.0f;
    lua_pop(L, 2);
    m_fCurrentBudget = m_fInitialBudget;
    // The division tests for overflow without causing it: the product is formed only when it fits
    // in 32 bits.
    m_uRemainingDays = m_uStayDuration;
    // Saturated: a stay too long to count in steps counts the most steps.
    m_uRemainingSteps =
        m_uStayDuration > 0xFFFFFFFFu / E_STEPS_PER_DAY ? 0xFFFFFFFFu : m_uStayDuration * E_STEPS_PER_DAY;
}

// The state changes on the step that takes the count from 1 to 0. A count already at 0 returns
// early, which keeps the unsigned counter from wrapping round to 4294967295.
void pesCoGemTourist::UpdateStep(u32)
{
    if (m_uRemainingSteps == 0)
        return;
    if (--m_uRemainingSteps == 0)
        m_eState = pesEGemTouristState_STAY_OVER;
}

// After the last day nothing changes, gauges and tallies included. Otherwise each gauge keeps the
// GaugesMemory share of its values: with 0.5, a gauge at 40 of 80 becomes 20 of 40. Without a
// state or a number the share is 0 and the gauges are emptied.
void pesCoGemTourist::StartNewDay(lua_State* L, s32 reputationTable)
{
    if (m_uRemainingDays == 0)
        return;
    --m_uRemainingDays;
    f32 memory = 0.0f;
    if (L)
    {
        lua_getfield(L, reputationTable, "GaugesMemory");
        memory = lua_type(L, -1) == LUA_TNUMBER ? (f32)lua_tonumber(L, -1) : 0.0f;
        lua_pop(L, 1);
    }
    for (gtGauge& gauge : m_vGauges)
    {
        gauge.m_fCurrent *= memory;
        gauge.m_fMax *= memory;
    }
    // Satisfaction itself is not reset: yesterday's figure stands until the first action of the
    // new day is counted.
    m_fOK = 0.0f;
    m_fKO = 0.0f;
}

bool pesCoGemTourist::GetLuaInfo(lua_State* L, s32 table) const
{
    if (!L)
        return true;
    table = scHistoAbsIndex(L, table);
    lua_newtable(L);
    const s32 gauges = lua_gettop(L);
    for (u32 i = 0; i < E_GAUGE_COUNT && i < (u32)m_vGauges.size(); ++i)
    {
        lua_newtable(L);
        const s32 gauge = lua_gettop(L);
        scHistoSetNumber(L, gauge, "Current", (f64)gtLuaToS32(m_vGauges[i].m_fCurrent));
        scHistoSetNumber(L, gauge, "Max", (f64)gtLuaToS32(m_vGauges[i].m_fMax));
        lua_setfield(L, gauges, s_aGaugeNames[i]);
    }
    lua_setfield(L, table, "Gauges");
    scHistoSetInteger(L, table, "DecalTimer", m_iDecalTimer);
    // The script sees profile 0 as 1. Widening before the addition keeps the largest s32 from
    // overflowing.
    scHistoSetInteger(L, table, "ProfileIndex", (s64)m_iProfileIndex + 1);
    scHistoSetInteger(L, table, "InitialBudget", gtLuaToS32(m_fInitialBudget));
    scHistoSetInteger(L, table, "CurrentBudget", gtLuaToS32(m_fCurrentBudget));
    pesGemPushLuaHandle(L, this);
    lua_setfield(L, table, "Pointer");
    pesGemPushLuaHandle(L, m_pHotel);
    lua_setfield(L, table, "HotelPointer");
    lua_newtable(L);
    const s32 dejaVu = lua_gettop(L);
    // Entries are keyed by building name, so when two prototypes share a name the later one in
    // file order overwrites the earlier.
    for (const auto& entry : GemTouristDejaVuInOrder(m_DejaVu))
        if (const oxFixedString* name = GemTouristBuildingName(entry.first))
            scHistoSetInteger(L, dejaVu, name->c_str(), entry.second);
    lua_setfield(L, table, "DejaVu");
    scHistoSetInteger(L, table, "SkiLevel", m_eSkiLevel);
    return true;
}

// Applies the script's choice for a tourist who is still staying; any other state ignores it. The
// previous action is dropped first, so a nil VisualActionName means no action, while the visual
// name and index keep their old values. A value of another wrong type is logged and reading goes
// on.
void pesCoGemTourist::UpdateFromLuaInfo(lua_State* L, s32 table)
{
    if (!L || m_eState != pesEGemTouristState_STAYING)
        return;
    table = scHistoAbsIndex(L, table);
    m_Action.Reset();
    lua_getfield(L, table, "VisualActionName");
    const s32 nameType = lua_type(L, -1);
    if (nameType == LUA_TSTRING)
        m_VisualActionName = oxFixedString(lua_tostring(L, -1));
    lua_pop(L, 1);
    if (nameType == LUA_TNIL)
        return;
    if (nameType != LUA_TSTRING)
        OX_ERROR("SCRIPT", "pesCoGemTourist::UpdateFromLuaInfo : VisualActionName is no string");
    lua_getfield(L, table, "ActionVisualIndex");
    if (lua_type(L, -1) == LUA_TNUMBER)
        m_iActionVisualIndex = gtLuaToS32(lua_tonumber(L, -1));
    else
        OX_ERROR("SCRIPT", "pesCoGemTourist::UpdateFromLuaInfo : ActionVisualIndex is no number");
    lua_pop(L, 1);
    lua_getfield(L, table, "BuildingPointer");
    auto* building = dynamic_cast<pesCoGemTourismBuilding*>(pesGemResolveLuaHandle(
        L, -1, pesCoGemTourismBuilding::s_szPoolName, "pesCoGemTourist::UpdateFromLuaInfo BuildingPointer"));
    lua_pop(L, 1);
    // The building may be null here. When the action is not accepted, neither the tallies nor the
    // visit count move.
    if (!m_Action.UpdateFromLuaInfo(L, table, building))
        return;
    if (m_Action.m_bIsOK)
        m_fOK += 1.0f;
    else
        m_fKO += 1.0f;
    // One of the tallies has just grown, so the divisor is not 0. Three good actions and one bad
    // give 75.
    m_fSatisfaction = m_fOK / (m_fOK + m_fKO) * 100.0f;
    if (building && building->GetEntity())
    {
        // A first visit creates the entry at 0. The addition is unsigned because overflowing a
        // signed count would be undefined.
        s32& count = m_DejaVu[building->GetEntity()->GetPrototype()];
        count = (s32)((u32)count + 1u);
    }
}

// Writing streams sorted copies, so the map is untouched. Reading fills m_vLoadedDejaVu instead of
// the map, whose keys cannot change once a reference is resolved.
bool pesCoGemTourist::SerializeDejaVu(oxStreamIO& stream, cbSave* save, cbSerializeTag& tag)
{
    const bool reading = stream.IsLoading();
    u32 count = (u32)m_DejaVu.size();
    if (!GemTouristSerializeU32(stream, count))
        return false;
    if (!reading)
    {
        for (auto entry : GemTouristDejaVuInOrder(m_DejaVu))
        {
            GemTouristReference(stream, save, entry.first, ceSaveTag::E_PROTOTYPE);
            if (!GemTouristSerializeS32(stream, entry.second))
                return false;
        }
        return true;
    }
    // Each entry takes 8 bytes: a count the chunk cannot hold is refused.
    const u32 left = tag.GetBytesLeft();
    // Dividing the bytes left avoids overflow in count * 8: with 40 bytes left, 5 entries pass and
    // 6 are refused. The check comes before the reserve, so a corrupt count does not ask for huge
    // memory.
    if (left != cbSerializeTag::E_SIZE_UNKNOWN && count > left / 8u)
    {
        OX_ERROR("PluginEngineSim", "pesCoGemTourist::Serialize : %u DejaVu entries, more than the chunk holds", count);
        return false;
    }
    m_DejaVu.clear();
    m_vLoadedDejaVu.clear();
    m_vLoadedDejaVu.reserve(count);
    for (u32 i = 0; i < count; ++i)
    {
        // Reserved: the slots keep their addresses until the references are resolved.
        m_vLoadedDejaVu.emplace_back(nullptr, 0);
        auto& entry = m_vLoadedDejaVu.back();
        GemTouristReference(stream, save, entry.first, ceSaveTag::E_PROTOTYPE);
        if (!GemTouristSerializeS32(stream, entry.second))
            return false;
    }
    return true;
}

// Reads and writes the same fields in the same order, which is the save format. A false return
// while reading can leave the tourist partly filled, since fields are stored as they arrive.
bool pesCoGemTourist::Serialize(oxStreamIO& stream, cbSave* save)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
        return false;
    const u16 version = tag.GetVersion();
    if (version < 1)
        return true;
    const bool reading = stream.IsLoading();
    u32 gauges = (u32)m_vGauges.size();
    if (!GemTouristSerializeU32(stream, gauges))
        return false;
    if (reading)
    {
        // A gauge chunk takes at least its 6-byte header and 8 bytes of values.
        const u32 left = tag.GetBytesLeft();
        // With 100 bytes left, at most 7 gauges are accepted.
        if (left != cbSerializeTag::E_SIZE_UNKNOWN && gauges > left / 14u)
        {
            OX_ERROR("PluginEngineSim", "pesCoGemTourist::Serialize : %u gauges, more than the chunk holds", gauges);
            return false;
        }
        // Starts from default gauges, so a save with fewer leaves the rest at their defaults.
        // Surplus gauges are still read, then dropped, because the stream must move past them.
        m_vGauges.assign(E_GAUGE_COUNT, gtGauge());
        for (u32 i = 0; i < gauges; ++i)
        {
            gtGauge read;
            if (!read.Serialize(stream))
                return false;
            if (i < E_GAUGE_COUNT)
                m_vGauges[i] = read;
        }
    }
    else
        for (gtGauge& gauge : m_vGauges)
            if (!gauge.Serialize(stream))
                return false;
    if (!SerializeDejaVu(stream, save, tag) || !m_Action.Serialize(stream, save))
        return false;
    {
        // The level has a chunk and version of its own. In a chunk below version 1 no value is
        // read and the present level stays.
        cbSerializeTag level(stream, E_LEVEL_CHUNK_VERSION);
        if (!level.IsValid())
            return false;
        s32 raw = m_eSkiLevel;
        if (level.GetVersion() >= 1 && !GemTouristSerializeS32(stream, raw))
            return false;
        if (reading)
        {
            if (raw < pesESkiLevel_Green || raw >= pesESkiLevel_COUNT)
            {
                OX_ERROR("PluginEngineSim", "pesCoGemTourist::Serialize : ski level %d refused, Green used", raw);
                raw = pesESkiLevel_Green;
            }
            m_eSkiLevel = (pesESkiLevel)raw;
        }
    }
    if (!m_VisualActionName.Serialize(stream))
        return false;
    if (reading)
    {
        // Kept as a plain component until PostLoad, which checks its class and enters the tourist
        // in the hotel's list.
        m_pLoadedHotel = nullptr;
        GemTouristReference(stream, save, m_pLoadedHotel, ceSaveTag::E_COMPONENT);
    }
    else
    {
        // A local of the base type, because the helper needs a reference to a ceComponent pointer;
        // m_pHotel itself is not exposed to it.
        ceComponent* hotel = m_pHotel;
        GemTouristReference(stream, save, hotel, ceSaveTag::E_COMPONENT);
    }
    // Streamed as a plain integer so that an unknown value can be tested before it becomes the
    // enumeration.
    s32 state = m_eState;
    bool ok = GemTouristSerializeF32(stream, m_fSatisfaction) && GemTouristSerializeF32(stream, m_fInitialBudget) &&
              GemTouristSerializeF32(stream, m_fCurrentBudget) && GemTouristSerializeF32(stream, m_fOK) &&
              GemTouristSerializeU32(stream, m_uStayDuration) && GemTouristSerializeU32(stream, m_uRemainingDays) &&
              GemTouristSerializeS32(stream, m_iDecalTimer) && GemTouristSerializeS32(stream, m_iProfileIndex) &&
              GemTouristSerializeS32(stream, m_iActionVisualIndex) && GemTouristSerializeS32(stream, state);
    if (!ok)
        return false;
    if (reading)
    {
        if (state < pesEGemTouristState_STAYING || state > pesEGemTouristState_STAYING_TOO)
        {
            OX_ERROR("PluginEngineSim", "pesCoGemTourist::Serialize : state %d refused, stay over used", state);
            state = pesEGemTouristState_STAY_OVER;
        }
        m_eState = (pesEGemTouristState)state;
        // The stay is repaired from its length: at most the full stay, in days and steps.
        m_uRemainingDays = m_uRemainingDays > m_uStayDuration ? 0u : m_uStayDuration;
        const u32 steps =
            m_uRemainingDays > 0xFFFFFFFFu / E_STEPS_PER_DAY ? 0xFFFFFFFFu : m_uRemainingDays * E_STEPS_PER_DAY;
        m_uRemainingSteps = steps;
        // Version 1 chunks hold no step count and keep the one derived from the days. A stored
        // count above that ceiling becomes 0, not the ceiling.
        if (version >= 2)
        {
            u32 stored = 0;
            if (!GemTouristSerializeU32(stream, stored))
                return false;
            m_uRemainingSteps = stored <= steps ? stored : 0u;
        }
        // No steps left means the stay is over, whatever state was read.
        if (m_uRemainingSteps == 0)
            m_eState = pesEGemTouristState_STAY_OVER;
        if (version >= 3 && !GemTouristSerializeF32(stream, m_fKO))
            return false;
        if (version < 3)
            m_fKO = 0.0f;
        return true;
    }
    // Must match the tail of the reading branch: steps first, then the count of bad actions.
    return GemTouristSerializeU32(stream, m_uRemainingSteps) && GemTouristSerializeF32(stream, m_fKO);
}

// Needs the references resolved. The hotel pointer is cleared before SetHotel so that no removal
// is asked of a hotel that has not listed the tourist yet. Visits whose prototype did not resolve
// are dropped, and for a repeated prototype the last count wins.
void pesCoGemTourist::PostLoad(cbSave*)
{
    if (m_pLoadedHotel)
    {
        // The hotel lists its guests again; a reference of another class is dropped.
        auto* hotel = dynamic_cast<pesCoGemTourismBuilding*>(m_pLoadedHotel);
        m_pHotel = nullptr;
        SetHotel(hotel);
    }
    m_pLoadedHotel = nullptr;
    m_Action.FixReferences();
    for (const auto& entry : m_vLoadedDejaVu)
        if (entry.first)
            m_DejaVu[entry.first] = entry.second;
    m_vLoadedDejaVu.clear();
}
