// A tourist's tables for the scripts: its own description for the domain scripts
// and its record in the tourism information's "Tourists" list.
#include <lua.h>

#include "ceEntity.h"
#include "sbCoEntityPosition.h"
#include "scHistoLua.h"
#include "stoCoGemDomain.h"
#include "stoCoTourist.h"
#include "stoCoTouristActivity.h"
#include "stoCoTouristHotel.h"
#include "stoDayHoliday.h"
#include "stoRecordChunk.h"

namespace
{
// Money as a whole number, kept within what a script number holds exactly.
s64 WholeMoney(f64 value)
{
    // Doubles hold each whole number up to 2^53, about 9.007e15, so 1e15 stays exact. Fractions
    // are dropped toward zero: 1234.9 gives 1234 and -1234.9 gives -1234, while an infinite amount
    // ends at the limit.
    constexpr f64 limit = 1e15;
    // NaN has to leave first: both comparisons of the clamp are false for it, so it would reach
    // the integer cast, which is undefined for NaN.
    if (std::isnan(value))
        return 0;
    value = value < -limit ? -limit : (value > limit ? limit : value);
    return (s64)std::trunc(value);
}

// A satisfaction or gauge value as a whole number of 0 to 100.
s64 WholePercent(f32 value) { return (s64)stoWholeNumber(value, 0.0f, 100.0f); }

// The satisfaction of the most recent booking at an activity of a gem domain,
// the last day first and the last booking of a day first; null when none.
const stoActivitySatisfaction* LastDomainBooking(const stoStay& stay)
{
    const auto& days = stay.m_Planning.m_vDays;
    // The test runs before the decrement, so three days are visited as 2, 1, 0 and an empty list
    // is skipped without the unsigned index wrapping.
    for (size_t d = days.size(); d-- > 0;)
    {
        const auto& bookings = days[d].m_vActivities;
        for (size_t a = bookings.size(); a-- > 0;)
        {
            // Bookings without an activity, or at an activity outside a domain, are passed over
            // and the search goes on to earlier ones. The returned pointer leads into the stay's
            // own planning, so it holds only while those lists stay unchanged.
            const stoCoTouristActivity* activity = bookings[a].m_pTouristActivity;
            if (activity && activity->GetParentDomain())
                return &bookings[a].m_Satisfaction;
        }
    }
    return nullptr;
}
} // namespace

void stoCoTourist::SetPositionLuaInfo(lua_State* L, s32 table) const
{
    // The hotel is the fallback place. The last booking of the last day replaces it, but earlier
    // days are not searched: a last day without bookings puts the tourist at the hotel.
    const ceEntity* at = m_Stay.m_pHotel ? m_Stay.m_pHotel->GetEntity() : nullptr;
    const auto& days = m_Stay.m_Planning.m_vDays;
    if (!days.empty() && !days.back().m_vActivities.empty() && days.back().m_vActivities.back().m_pTouristActivity)
        at = days.back().m_vActivities.back().m_pTouristActivity->GetEntity();
    const auto* position =
        at ? static_cast<const sbCoEntityPosition*>(at->GetComponentExact(sbCoEntityPosition::E_COMPONENT_TYPE))
           : nullptr;
    // Without an entity or position component the table gets no X, Y or Z at all, rather than
    // zeros.
    if (!position)
        return;
    const P3f where = position->GetPosition();
    scHistoSetInteger(L, table, "X", (s64)stoWholeNumber(where.x, -1e9f, 1e9f));
    scHistoSetInteger(L, table, "Y", (s64)stoWholeNumber(where.y, -1e9f, 1e9f));
    scHistoSetInteger(L, table, "Z", (s64)stoWholeNumber(where.z, -1e9f, 1e9f));
}

void stoCoTourist::GetLuaInfo(lua_State* L, s32 tableIndex) const
{
    if (!L)
        return;
    // Resolved before anything is pushed: a relative index such as -1 would name the new table
    // after lua_newtable.
    const s32 info = scHistoAbsIndex(L, tableIndex);
    lua_newtable(L);
    const s32 profile = lua_gettop(L);
    scHistoSetInteger(L, profile, "Richness", m_Profile.m_uRichnessId);
    scHistoSetInteger(L, profile, "Consumer", m_Profile.m_uConsumer);
    scHistoSetInteger(L, profile, "Sociability", m_Profile.m_uSociability);
    scHistoSetInteger(L, profile, "Athletic", m_Profile.m_uAthletic);
    scHistoSetInteger(L, profile, "Gluttony", m_Profile.m_uGluttony);
    // lua_setfield pops the finished table, so each block leaves the stack at the height it found.
    lua_setfield(L, info, "Profile");

    lua_newtable(L);
    const s32 stay = lua_gettop(L);
    scHistoSetInteger(L, stay, "StayDayDuration", m_Stay.m_uStayDayDuration);
    scHistoSetInteger(L, stay, "AvailableMoney", WholeMoney(m_Stay.m_dCurrentMoney));
    // Both amounts are cut separately, so they may not add up to the start money: 500 at first
    // with 320.5 left reads 320 available and 179 spent.
    scHistoSetInteger(L, stay, "SpentMoney", WholeMoney(m_Stay.m_dInitialMoney - m_Stay.m_dCurrentMoney));
    scHistoSetInteger(L, stay, "CurrentStayDay", m_Stay.m_Planning.GetNbDaysPassed());
    lua_setfield(L, info, "Stay");

    const stoStaySatisfaction& rated = m_Stay.m_Satisfaction;
    lua_newtable(L);
    const s32 satisfaction = lua_gettop(L);
    scHistoSetInteger(L, satisfaction, "Stay", WholePercent(rated.m_fStay));
    scHistoSetInteger(L, satisfaction, "Hotel", WholePercent(rated.m_fHotel));
    scHistoSetInteger(L, satisfaction, "Money", WholePercent(rated.m_fMoney));
    scHistoSetInteger(L, satisfaction, "Fun", WholePercent(rated.m_fFun));
    scHistoSetInteger(L, satisfaction, "Activities", WholePercent(rated.m_fActivities));
    scHistoSetInteger(L, satisfaction, "Tracks", 0);
    scHistoSetInteger(L, satisfaction, "Commodities", 0);
    lua_setfield(L, info, "Satisfaction");

    // Without a booking at a gem domain's activity every gauge reads 0.
    const stoActivitySatisfaction* gauges = LastDomainBooking(m_Stay);
    const auto gauge = [gauges](f32 stoActivitySatisfaction::*field) {
        return gauges ? WholePercent(gauges->*field) : 0;
    };
    lua_newtable(L);
    const s32 gaugeTable = lua_gettop(L);
    scHistoSetInteger(L, gaugeTable, "Fun", gauge(&stoActivitySatisfaction::m_fFun));
    scHistoSetInteger(L, gaugeTable, "Energy", gauge(&stoActivitySatisfaction::m_fEnergy));
    scHistoSetInteger(L, gaugeTable, "Security", gauge(&stoActivitySatisfaction::m_fSecurity));
    scHistoSetInteger(L, gaugeTable, "Toilets", gauge(&stoActivitySatisfaction::m_fWC));
    scHistoSetInteger(L, gaugeTable, "Heat", gauge(&stoActivitySatisfaction::m_fTemperatureComfort));
    // Filled from satiety, so a higher number here means a better fed tourist.
    scHistoSetInteger(L, gaugeTable, "Hungry", gauge(&stoActivitySatisfaction::m_fSatiety));
    scHistoSetInteger(L, gaugeTable, "Money", gauge(&stoActivitySatisfaction::m_fMoney));
    lua_setfield(L, info, "Gauge");

    SetPositionLuaInfo(L, info);
}

void stoCoTourist::GetGemTouristLuaInfo(lua_State* L, s32 tableIndex) const
{
    if (!L)
        return;
    const s32 parent = scHistoAbsIndex(L, tableIndex);
    lua_newtable(L);
    const s32 record = lua_gettop(L);
    // Light userdata is a bare address: Lua neither owns the tourist nor keeps it alive, so a
    // script may use it as an identity only while the tourist exists.
    lua_pushlightuserdata(L, const_cast<stoCoTourist*>(this));
    lua_setfield(L, record, "ID");
    m_Profile.GetLuaInfo(L, record);
    m_Stay.GetLuaInfo(L, record);
    // A tourist without a hotel gets a null light userdata, not nil. The key exists and counts as
    // true in a Lua condition.
    lua_pushlightuserdata(L, m_Stay.m_pHotel);
    lua_setfield(L, record, "HotelID");
    SetPositionLuaInfo(L, record);
    lua_setfield(L, parent, "GemTourist");
}
