// The domain's reputation from its "Reputation" table, the arrivals of tourists
// in its hotels, their profiles and their departure. Every table is read raw, so
// a script's table of any shape raises no Lua error here; a missing entry reads 0.
#include <lua.h>

#include <algorithm>
#include <cmath>

#include "ceEntity.h"
#include "ceEntityManager.h"
#include "cmeMessage.h"
#include "gtbPsRecords.h"
#include "oxLog.h"
#include "pesCoGemTourismBuilding.h"
#include "pesCoGemTourist.h"
#include "pesComponentList.h"
#include "pesNewManagerTourist.h"
#include "pesPsGemTourismBuilding.h"
#include "sbSimMessenger.h"
#include "scTimer.h"

namespace
{
// Pushes table[key] without metamethods.
void ReputationField(lua_State* L, s32 table, const char* key)
{
    // table must not be a relative index: the key is pushed before lua_rawget runs, so -1 would
    // name the key itself.
    lua_pushstring(L, key);
    lua_rawget(L, table);
}

// The number at table[index]; 0 when it is no number or the table is none.
f64 ReputationNumberAt(lua_State* L, s32 table, s32 index)
{
    if (!lua_istable(L, table))
        return 0.0;
    // Index 0 is a normal request: level 1 reads its lower bound there, finds nil in a plain Lua
    // array and so starts from 0.
    lua_rawgeti(L, table, index);
    const f64 value = lua_type(L, -1) == LUA_TNUMBER ? (f64)lua_tonumber(L, -1) : 0.0;
    lua_pop(L, 1);
    return value;
}

// The number at table[key]; 0 when it is no number.
f64 ReputationFieldNumber(lua_State* L, s32 table, const char* key)
{
    ReputationField(L, table, key);
    const f64 value = lua_type(L, -1) == LUA_TNUMBER ? (f64)lua_tonumber(L, -1) : 0.0;
    lua_pop(L, 1);
    return value;
}

// The number of entries of the table at index, all keys; 0 for no table.
s32 ReputationTableCount(lua_State* L, s32 table)
{
    if (!lua_istable(L, table))
        return 0;
    s32 count = 0;
    lua_pushnil(L);
    while (lua_next(L, table) != 0)
    {
        lua_pop(L, 1);
        ++count;
    }
    return count;
}

// The level and fraction of value against the array at thresholds.
void ReputationLevelIn(lua_State* L, s32 thresholds, f32 value, s32& level, f32& fraction)
{
    // With thresholds 10, 30, 60 a value of 20 stops at 30: level 2, fraction (20 - 10) / (30 -
    // 10) = 0.5. A value of 5 gives level 1 and half the way from 0 to 10. Past the last threshold
    // the level stays 3 and the fraction exceeds 1: 80 gives 50 / 30.
    const s32 count = lua_istable(L, thresholds) ? (s32)lua_objlen(L, thresholds) : 0;
    // An empty or absent array ends at level 2 with fraction 0, the same answer GetReputationLevel
    // gives when there is no domain.
    s32 candidate = count == 0 ? 1 : 0;
    for (s32 i = 0; i < count; ++i)
    {
        candidate = i;
        // Strictly below: a value equal to a threshold belongs to the next level, unless that
        // threshold is the last.
        if ((f64)value < ReputationNumberAt(L, thresholds, i + 1))
            break;
    }
    level = candidate + 1;
    const f32 low = (f32)ReputationNumberAt(L, thresholds, level - 1);
    const f32 high = (f32)ReputationNumberAt(L, thresholds, level);
    // Two equal thresholds make an empty level: its fraction is 0.
    fraction = high != low ? (value - low) / (high - low) : 0.0f;
}
} // namespace

void pesNewManagerTourist::GetReputationLevel(f32 value, s32& level, f32& fraction) const
{
    level = 2;
    fraction = 0.0f;
    if (!PushDomain())
        return;
    lua_State* L = m_pLua;
    // PushDomain has left one value on the stack, so top is the height before it; lua_settop(L,
    // top) then drops the domain and whatever was pushed after it.
    const s32 top = lua_gettop(L) - 1;
    ReputationField(L, top + 1, "Reputation");
    if (lua_istable(L, -1))
    {
        ReputationField(L, top + 2, "Threshold");
        ReputationLevelIn(L, top + 3, value, level, fraction);
    }
    lua_settop(L, top);
}

bool pesNewManagerTourist::HasBuildingType(const char* name) const
{
    if (!name)
        return false;
    const oxFixedString wanted(name);
    for (pesCoGemTourismBuilding* building : m_vpAllBuildings)
        if (pesPsGemTourismBuilding* section = building->GetPrototypeSection())
            if (section->GetName() == wanted)
                return true;
    return false;
}

// Measures satisfaction, moves the reputation when move is true, then publishes the resulting
// level's figures in the domain's CurrentReputation table; with move false those figures are still
// rebuilt. UpdateTouristImmigration and AddTourist read that table, and SpawnTourists needs the
// profile count set at the end, so this has to run first for them to see current figures.
void pesNewManagerTourist::UpdateReputation(bool move)
{
    if (!PushDomain())
        return;
    lua_State* L = m_pLua;
    const s32 top = lua_gettop(L) - 1;
    const s32 domain = top + 1;
    ReputationField(L, domain, "Reputation");
    const s32 rep = lua_gettop(L);
    if (!lua_istable(L, rep))
    {
        OX_ERROR("SCRIPT", "pesNewManagerTourist::UpdateReputation : %s has no Reputation table", m_DomainName.c_str());
        lua_settop(L, top);
        return;
    }
    ReputationField(L, rep, "Threshold");
    const s32 thresholds = lua_gettop(L);
    auto array = [&](const char* key) {
        ReputationField(L, rep, key);
        return lua_gettop(L);
    };
    const f32 old = m_fReputation;
    s32 level = 0;
    f32 fraction = 0.0f;
    ReputationLevelIn(L, thresholds, m_fReputation, level, fraction);

    bool present = true;
    {
        const s32 needed = array("BuildingNeeded");
        if (lua_istable(L, needed))
        {
            lua_rawgeti(L, needed, level);
            // A missing, non-string or empty entry means that the level asks for no building, and
            // present stays true. The string stays on the stack during the call, so the pointer
            // from lua_tostring remains valid.
            if (lua_type(L, -1) == LUA_TSTRING && lua_objlen(L, -1) > 0)
                present = HasBuildingType(lua_tostring(L, -1));
            lua_pop(L, 1);
        }
    }

    m_fSatisfaction = 0.0f;
    if (!m_vpTourists.empty())
    {
        f64 satisfaction = 0.0, satisfied = 0.0, unsatisfied = 0.0;
        for (pesCoGemTourist* tourist : m_vpTourists)
        {
            satisfaction += tourist->GetSatisfaction();
            satisfied += tourist->GetOKCount();
            unsatisfied += tourist->GetKOCount();
        }
        // The mean of the tourists' satisfaction is a fallback: once any OK or KO count exists,
        // the share of OK replaces it, so 30 OK and 10 KO give 75.
        m_fSatisfaction = (f32)(satisfaction / (f64)m_vpTourists.size());
        if (satisfied + unsatisfied > 0.0)
            m_fSatisfaction = (f32)(satisfied / (satisfied + unsatisfied) * 100.0);
    }

    // Interpolated between the level's two entries; a falling requirement falls.
    auto between = [&](s32 table, f64 scale) {
        // Both entries are cut to whole numbers, then the step between them is cut too: 10 to 25
        // at fraction 0.5 gives 10 + trunc(7.5) = 17, and 25 to 10 gives 25 - 7 = 18.
        const f64 low = scale * std::trunc(ReputationNumberAt(L, table, level - 1));
        const f64 high = scale * std::trunc(ReputationNumberAt(L, table, level));
        return low + std::trunc((f64)fraction * (high - low));
    };
    const f64 minimumTourists = between(array("MinimumTourist"), 1.0);
    // KMSkiNeeded is scaled before the interpolation, so parts of a kilometre count: 2 to 3 at
    // fraction 0.25 needs 2250 metres.
    const f64 metresNeeded = between(array("KMSkiNeeded"), 1000.0);
    const s32 increase = array("Increase");
    const f32 riseAt =
        (f32)(ReputationNumberAt(L, increase, level - 1) +
              fraction * (ReputationNumberAt(L, increase, level) - ReputationNumberAt(L, increase, level - 1)));
    bool changed = false;
    // All the conditions must hold for a rise. If one fails, the branch below still tests for a
    // fall, so too few tourists or too little ski length blocks a rise without costing reputation
    // by itself.
    if (move && m_fSatisfaction >= riseAt && m_fReputation < 100.0f && (f64)m_vpTourists.size() >= minimumTourists &&
        metresNeeded <= (f64)m_fSkiLength)
    {
        // A rise threshold of 100 leaves no room above it: the gain is the base 1.
        const f32 room = 100.0f - riseAt;
        // The gain grows from 1 at the threshold to 4 at satisfaction 100: with riseAt 60 and
        // satisfaction 80 it is 20 / 40 * 3 + 1 = 2.5.
        m_fReputation += (room > 0.0f ? (m_fSatisfaction - riseAt) / room * 3.0f : 0.0f) + 1.0f;
        changed = true;
    }
    else if (move)
    {
        const s32 decrease = array("Decrease");
        const f32 fallAt =
            (f32)(ReputationNumberAt(L, decrease, level - 1) +
                  fraction * (ReputationNumberAt(L, decrease, level) - ReputationNumberAt(L, decrease, level - 1)));
        if (m_fSatisfaction < fallAt && m_fReputation > 0.0f)
        {
            m_fReputation -= 1.0f;
            changed = true;
        }
    }
    m_fReputation = std::clamp(m_fReputation, 0.0f, 100.0f);
    if (changed)
    {
        const s32 oldLevel = level;
        const f32 oldFraction = fraction;
        ReputationLevelIn(L, thresholds, m_fReputation, level, fraction);
        // A level above the highest one reached needs the building named for the level being left.
        // With highest level 2 and threshold 30, going from 29 to 31.5 without that building puts
        // the reputation back to 29. Levels already reached need no building.
        if (level > (s32)m_uHighestLevel)
        {
            if (present)
                m_uHighestLevel = (u32)level;
            else
            {
                m_fReputation = old;
                level = oldLevel;
                fraction = oldFraction;
            }
        }
    }

    ReputationField(L, domain, "CurrentReputation");
    if (!lua_istable(L, -1))
    {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushstring(L, "CurrentReputation");
        lua_pushvalue(L, -2);
        lua_rawset(L, domain);
    }
    const s32 current = lua_gettop(L);
    const f32 ceiling = (f32)ReputationNumberAt(L, thresholds, level);
    lua_pushnil(L);
    // For each string-keyed array in Reputation, writes the current level's value under the same
    // key in CurrentReputation. Assigning there is allowed during the walk, since lua_next forbids
    // new fields in the table it walks, which is rep.
    while (lua_next(L, rep) != 0)
    {
        if (lua_type(L, -2) == LUA_TSTRING && lua_istable(L, -1))
        {
            const s32 values = lua_gettop(L);
            lua_rawgeti(L, values, level);
            const s32 kind = lua_type(L, -1);
            lua_pop(L, 1);
            if (kind == LUA_TNUMBER)
            {
                const f64 low = ReputationNumberAt(L, values, level - 1);
                lua_pushvalue(L, -2);
                lua_pushnumber(L, low + fraction * (ReputationNumberAt(L, values, level) - low));
                lua_rawset(L, current);
            }
            else if (kind == LUA_TSTRING)
            {
                lua_pushvalue(L, -2);
                // A string comes from the entry below while the level's upper threshold is not
                // reached; at exactly that threshold the upper entry applies. On level 1 the lower
                // index is 0, normally nil, and assigning nil removes the field.
                lua_rawgeti(L, values, m_fReputation == ceiling ? level : level - 1);
                lua_rawset(L, current);
            }
        }
        lua_pop(L, 1);
    }
    m_fMaxReputation = std::max(m_fMaxReputation, m_fReputation);
    s32 topLevel = 0;
    f32 topFraction = 0.0f;
    ReputationLevelIn(L, thresholds, m_fMaxReputation, topLevel, topFraction);
    {
        const s32 keys = array("LocKey");
        lua_pushstring(L, "LocKey");
        if (lua_istable(L, keys))
            lua_rawgeti(L, keys, m_fMaxReputation == ceiling ? topLevel : topLevel - 1);
        else
            lua_pushnil(L);
        lua_rawset(L, current);
    }
    lua_pushstring(L, "NextStep");
    lua_pushinteger(L, level);
    lua_rawset(L, current);
    lua_pushstring(L, "BuildingNeededPresent");
    lua_pushboolean(L, present ? 1 : 0);
    lua_rawset(L, current);
    // Must follow the walk, which may have just written an interpolated KMSkiNeeded under the same
    // key; here the actual ski length replaces it.
    lua_pushstring(L, "KMSkiNeeded");
    lua_pushnumber(L, m_fSkiLength);
    lua_rawset(L, current);

    ReputationField(L, domain, "Profiles");
    m_iProfileCount = ReputationTableCount(L, lua_gettop(L));
    // Brings the cursor back into range when the number of profiles has changed. The added count
    // corrects a negative remainder: -1 with 5 profiles becomes 4.
    m_iProfileCursor =
        m_iProfileCount > 0 ? ((m_iProfileCursor % m_iProfileCount) + m_iProfileCount) % m_iProfileCount : 0;
    lua_settop(L, top);
}

bool pesNewManagerTourist::IsProfileAllowed(s32 index) const
{
    if (!PushDomain())
        return false;
    lua_State* L = m_pLua;
    const s32 top = lua_gettop(L) - 1;
    bool allowed = false;
    ReputationField(L, top + 1, "Profiles");
    if (lua_istable(L, -1))
    {
        lua_rawgeti(L, -1, index + 1);
        if (lua_istable(L, -1))
        {
            const s32 profile = lua_gettop(L);
            ReputationField(L, profile, "ReputationMin");
            ReputationField(L, profile, "ReputationMax");
            // Both bounds are inclusive, and a profile without two numeric bounds is refused.
            allowed = lua_type(L, -2) == LUA_TNUMBER && lua_type(L, -1) == LUA_TNUMBER &&
                      lua_tonumber(L, -2) <= (lua_Number)m_fReputation &&
                      (lua_Number)m_fReputation <= lua_tonumber(L, -1);
        }
    }
    lua_settop(L, top);
    return allowed;
}

void pesNewManagerTourist::UpdateTouristImmigration()
{
    m_bNoProfileLogged = false;
    const s32 draw = m_pDomainTimer ? (s32)m_pDomainTimer->GetRandom() : 0;
    s32 base = 0, spread = 0;
    if (PushDomain())
    {
        lua_State* L = m_pLua;
        const s32 top = lua_gettop(L) - 1;
        ReputationField(L, top + 1, "CurrentReputation");
        if (lua_istable(L, -1))
        {
            base = (s32)std::clamp(std::trunc(ReputationFieldNumber(L, top + 2, "NbNewTourist")), -2147483648.0,
                                   2147483647.0);
            spread = (s32)std::clamp(std::trunc(ReputationFieldNumber(L, top + 2, "VarNewTourist")), -2147483648.0,
                                     2147483647.0);
        }
        lua_settop(L, top);
    }
    // With base 40, spread 10 and draw 27 the total is 47; a draw of -27 gives 33. The sum is made
    // in 64 bits, where neither it nor a remainder by -1 can overflow.
    const s64 total = (s64)base + (spread != 0 ? (s64)draw % (s64)spread : 0);
    m_iNbNewTourists = (s32)std::clamp<s64>(total, INT32_MIN, INT32_MAX);
    m_fNewTouristsPerPhase = (f32)m_iNbNewTourists * 0.125f;
}

pesCoGemTourismBuilding* pesNewManagerTourist::FindHotel() const
{
    if (m_vpHotels.empty())
        return nullptr;
    // Sorts a copy, so m_vpHotels keeps its order. The fullest hotels come first and those equally
    // full keep their list order, which makes the choice repeatable.
    oxVector<pesCoGemTourismBuilding*> sorted = m_vpHotels;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const pesCoGemTourismBuilding* a, const pesCoGemTourismBuilding* b) {
                         return a->m_Activity.m_fOccupancy > b->m_Activity.m_fOccupancy;
                     });
    for (pesCoGemTourismBuilding* hotel : sorted)
        if (hotel->CanAcceptTourist())
            return hotel;
    return nullptr;
}

void pesNewManagerTourist::SpawnTourists()
{
    m_iNbMissingHotelPlaces = 0;
    if (m_iProfileCount <= 0)
    {
        // Nobody could take a profile: nobody arrives.
        if (!m_bNoProfileLogged)
            OX_WARNING("SIMTOURIST", "pesNewManagerTourist::SpawnTourists : %s has no tourist profile, no arrival",
                       m_DomainName.c_str());
        m_bNoProfileLogged = true;
        return;
    }
    // The fraction left from earlier phases adds up: at 5.875 per phase the first brings 5
    // arrivals and leaves 0.875, then 6.75 brings 6. A negative rate cannot push it below 0.
    m_fArrivalAccumulator = std::max(m_fArrivalAccumulator + m_fNewTouristsPerPhase, 0.0f);
    const s32 arrivals = (s32)std::min(std::floor(m_fArrivalAccumulator), 1.0e6f);
    ceEntityManager* entities = ceEntityManager::s_FindInstance();
    for (s32 i = 0; i < arrivals; ++i)
    {
        pesCoGemTourismBuilding* hotel = FindHotel();
        if (!hotel)
        {
            // An arrival without a hotel is counted and then lost: the subtraction after the loop
            // covers it too.
            ++m_iNbMissingHotelPlaces;
            continue;
        }
        ceEntity* entity = entities ? entities->CreateEntity(s_szTouristDesign, true) : nullptr;
        if (!entity)
            continue;
        auto* tourist = dynamic_cast<pesCoGemTourist*>(entity->GetComponentByName(pesCoGemTourist::s_szPoolName));
        if (!tourist)
        {
            OX_ERROR("SIMTOURIST", "pesNewManagerTourist::SpawnTourists : %s has no %s component", s_szTouristDesign,
                     pesCoGemTourist::s_szPoolName);
            entities->DestroyEntity(entity, true);
            continue;
        }
        tourist->SetHotel(hotel);
        entities->EnableEntity(entity);
    }
    m_fArrivalAccumulator -= (f32)arrivals;
}

void pesNewManagerTourist::AddTourist(pesCoGemTourist* tourist)
{
    if (!tourist || std::find(m_vpTourists.begin(), m_vpTourists.end(), tourist) != m_vpTourists.end())
        return;
    m_vpTourists.push_back(tourist);
    const s32 count = m_iProfileCount;
    bool allowed = false;
    if (count > 0)
    {
        m_iProfileCursor = ((m_iProfileCursor % count) + count) % count;
        // Tries each profile at most once from the cursor and stops on the first one allowed. With
        // 4 profiles, cursor 2 and profile 0 alone allowed, it tests 2, 3 and 0, and the next
        // tourist starts at 1.
        for (s32 i = 0; i < count && !(allowed = IsProfileAllowed(m_iProfileCursor)); ++i)
            m_iProfileCursor = (m_iProfileCursor + 1) % count;
    }
    if (!allowed)
    {
        // A refused tourist stays in m_vpTourists; RemoveLeavingTourists takes it out once
        // IsLeaving is true.
        tourist->SetState(pesEGemTouristState_REFUSED);
        return;
    }
    tourist->SetProfileIndex(m_iProfileCursor);
    m_iProfileCursor = (m_iProfileCursor + 1) % count;
    if (PushDomain())
    {
        lua_State* L = m_pLua;
        const s32 top = lua_gettop(L) - 1;
        ReputationField(L, top + 1, "CurrentReputation");
        if (lua_istable(L, -1))
            tourist->InitFromLua(L, top + 2);
        lua_settop(L, top);
    }
}

void pesNewManagerTourist::RemoveLeavingTourists()
{
    // Walks a copy, because the loop erases from m_vpTourists.
    const oxVector<pesCoGemTourist*> listed = m_vpTourists;
    ceEntityManager* entities = ceEntityManager::s_FindInstance();
    sbSimMessenger* messenger = sbSimMessenger::s_FindInstance();
    for (pesCoGemTourist* tourist : listed)
    {
        if (!tourist->IsLeaving())
            continue;
        pesEraseFirst(m_vpTourists, tourist);
        // The tourist leaves its hotel while its component is sure to exist.
        tourist->SetHotel(nullptr);
        ceEntity* entity = tourist->GetEntity();
        if (messenger)
            messenger->Send(cmeMessage(0, entity));
        if (entities && entity)
            entities->DestroyEntity(entity, true);
    }
}
