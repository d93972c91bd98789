// The city information that the Lua scripts give: the prices satisfaction and the
// global satisfaction bonus from resources, read from Citizens.Satisfaction.
#include <lua.h>

#include "csLuaState.h"
#include "csScriptGuard.h"
#include "csScriptManager.h"
#include "scCityManager.h"

namespace
{
// Carries the key into the protected call and the result out of it through one pointer, since
// ReadCitizenBonus returns no values on the Lua stack.
struct scCitizenBonusRead
{
    const char* m_szKey;
    f32 m_fValue = 0.0f;
    // 0 read, 1 no "Citizens" table, 2 no "Satisfaction" table.
    int m_iMissing = 0;
};

// Runs under the script guard because the lookups may call metamethods and raise an error. A Lua
// error can leave by a long jump, so keep objects with destructors out of this function.
int ReadCitizenBonus(lua_State* L)
{
    auto* read = static_cast<scCitizenBonusRead*>(lua_touserdata(L, 1));
    lua_getglobal(L, "Citizens");
    if (!lua_istable(L, -1))
    {
        read->m_iMissing = 1;
        return 0;
    }
    lua_getfield(L, -1, "Satisfaction");
    if (!lua_istable(L, -1))
    {
        read->m_iMissing = 2;
        return 0;
    }
    lua_getfield(L, -1, read->m_szKey);
    // lua_tonumber gives 0 for a missing key or a value that is no number, so an absent bonus
    // counts as 0 without a log line. A numeric string such as "5" counts as 5.
    read->m_fValue = (f32)lua_tonumber(L, -1);
    return 0;
}

struct scCitizenBonusMessages
{
    const char* m_szNoState;
    const char* m_szNoCitizens;
    const char* m_szNoSatisfaction;
};

f32 ReadCitizenBonusValue(const char* key, const scCitizenBonusMessages& messages)
{
    csScriptManager* scripts = csScriptManager::s_FindInstance();
    csLuaState* state = scripts ? scripts->GetLuaState() : nullptr;
    lua_State* L = state ? state->GetCState() : nullptr;
    // A missing script manager, state object or C state all end here, with the same message.
    if (!L)
    {
        OX_ERROR("SIM", "%s", messages.m_szNoState);
        return 0.0f;
    }
    scCitizenBonusRead read;
    read.m_szKey = key;
    // The height is put back on both paths below, so nothing a call leaves on the stack, such as
    // an error value, piles up over many calls.
    const int top = lua_gettop(L);
    const int status = csScriptGuard::s_ProtectedCCall(L, &ReadCitizenBonus, &read);
    if (status != 0)
    {
        state->ReportError(status);
        lua_settop(L, top);
        return 0.0f;
    }
    lua_settop(L, top);
    // Logged here, outside the protected call, from the mark that ReadCitizenBonus left.
    if (read.m_iMissing == 1)
        OX_ERROR("SIM", "%s", messages.m_szNoCitizens);
    else if (read.m_iMissing == 2)
        OX_ERROR("SIM", "%s", messages.m_szNoSatisfaction);
    return read.m_iMissing ? 0.0f : read.m_fValue;
}
} // namespace

scCityInfo* scCityManager::GetCityInfo(u32 richness)
{
    scCityInfo* info = m_CityInfos.GetCityInfo(richness);
    if (!info)
        OX_ERROR("SIM", "scCityManager::GetCityInfo : no city information for richness id %u (1 to %u)", richness,
                 m_CityInfos.GetCount());
    return info;
}

f32 scCityManager::ComputeCityPricesSatisfaction()
{
    // These log lines carry the name pesManagerCitizen, not scCityManager; search for that when
    // tracing one.
    return ReadCitizenBonusValue("PricesBonusMalus",
                                 {"pesManagerCitizen::ComputeCityPricesSatisfaction: pState is null",
                                  "pesManagerCitizen::ComputeCityPricesSatisfaction: Lua Citizens is null",
                                  "pesManagerCitizen::ComputeCityPricesSatisfaction: Lua Satisfaction is null"});
}

f32 scCityManager::ComputeCitizenGlobalSatBonusRes()
{
    return ReadCitizenBonusValue("GlobalSatResBonusMalus",
                                 {"pesManagerCitizen::ComputeCitizenGlobalSatBonusRes: pState is null",
                                  "pesManagerCitizen::ComputeCitizenGlobalSatBonusRes: Lua Citizens is null",
                                  "pesManagerCitizen::ComputeCitizenGlobalSatBonusRes: Lua Satisfaction is null"});
}

void scCityManager::UpdateCitizenBonusFromLUA()
{
    // A failed read gives 0, and that 0 replaces the value the records held before.
    const f32 prices = ComputeCityPricesSatisfaction();
    const f32 bonus = ComputeCitizenGlobalSatBonusRes();
    // Fitted before the loop, whose bound is the record count. Ids start at 1: three records are
    // written as 1, 2 and 3.
    m_CityInfos.FitToCultures();
    for (u32 richness = 1; richness <= m_CityInfos.GetCount(); ++richness)
        if (scCityInfo* info = m_CityInfos.GetCityInfo(richness))
        {
            info->m_fPricesSat = prices;
            info->m_fCitizenGlobalSatBonusRes = bonus;
        }
}
