/*
 * Connects the tourism rules written in Lua with the native buildings. The manager holds a
 * registry reference to the domain's table, and the settings and overrides read here start from
 * PushDomain. On success PushDomain and GetConfiguration leave exactly one table on the Lua stack,
 * which the caller must remove; on failure they leave nothing. The getters restore the stack and
 * return a fallback when a link is missing, so they can be called before a domain is set. Money
 * takes a separate path, to the account and the daily cash flow.
 */
#include "pesNewManagerTourist.h"

#include <lauxlib.h>
#include <lua.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "ceEntity.h"
#include "gtTouristAction.h"
#include "gtbPsRecords.h"
#include "pesCoGemTourismBuilding.h"
#include "pesCoGemTourist.h"
#include "pesCoLiveInfoContainer.h"
#include "pesCoSkiLine.h"
#include "pesCoSkiSlope.h"
#include "pesNewManagerTouristLoaded.h"
#include "pesPsGemTourismBuilding.h"
#include "sbCoEntityPosition.h"
#include "scBudgetAccount.h"
#include "slaLayerBase.h"
#include "slaLayerManager.h"

pesNewManagerTourist::pesNewManagerTourist()
{
    m_sName = "pesNewManagerTourist";
    const char* types[5] = {pesCoGemTourismBuilding::s_szPoolName, pesCoGemTourist::s_szPoolName,
                            pesCoLiveInfoContainer::s_szPoolName, pesCoSkiLine::s_szPoolName,
                            pesCoSkiSlope::s_szPoolName};
    for (u32 i = 0; i < 5; ++i)
        m_aComponentTypes[i] = oxFixedString(types[i]);
}

// Releasing the domain calls into Lua, so the state must still be open when a manager with a
// domain is destroyed.
pesNewManagerTourist::~pesNewManagerTourist()
{
    delete m_pLoaded;
    ReleaseDomain();
}

void pesNewManagerTourist::ReleaseDomain()
{
    // m_iDomainRef starts at -2, the value of LUA_NOREF, so a manager that never had a domain has
    // nothing to release, and a second call does nothing.
    if (m_pLua && m_iDomainRef != LUA_NOREF)
        luaL_unref(m_pLua, LUA_REGISTRYINDEX, m_iDomainRef);
    m_pLua = nullptr;
    m_iDomainRef = LUA_NOREF;
}

void pesNewManagerTourist::SetDomain(lua_State* L, s32 table)
{
    // The old reference goes first, so a call with no usable table leaves the manager without a
    // domain. Setting the same table again is fine: the caller's stack still holds it.
    ReleaseDomain();
    if (!L || !lua_istable(L, table))
        return;
    // luaL_ref pops the value it stores, so it is given a copy and the caller's stack keeps its
    // height.
    lua_pushvalue(L, table);
    m_iDomainRef = luaL_ref(L, LUA_REGISTRYINDEX);
    m_pLua = L;
}

bool pesNewManagerTourist::PushDomain() const
{
    if (!m_pLua || m_iDomainRef == LUA_NOREF)
        return false;
    lua_rawgeti(m_pLua, LUA_REGISTRYINDEX, m_iDomainRef);
    if (lua_istable(m_pLua, -1))
        return true;
    lua_pop(m_pLua, 1);
    return false;
}

bool pesNewManagerTourist::GetConfiguration() const
{
    if (!PushDomain())
        return false;
    lua_getfield(m_pLua, -1, "Configuration");
    // Takes out the domain table beneath, so callers have a single value to pop.
    lua_remove(m_pLua, -2);
    if (lua_istable(m_pLua, -1))
        return true;
    lua_pop(m_pLua, 1);
    return false;
}

f64 pesNewManagerTourist::GetConfigurationNumber(const char* key, f64 fallback) const
{
    if (!GetConfiguration())
        return fallback;
    lua_getfield(m_pLua, -1, key);
    // The type test refuses numeric strings such as "12", which lua_tonumber alone would convert.
    const f64 value = lua_type(m_pLua, -1) == LUA_TNUMBER ? (f64)lua_tonumber(m_pLua, -1) : fallback;
    lua_pop(m_pLua, 2);
    return value;
}

s32 pesNewManagerTourist::GetConfigurationInteger(const char* key, s32 fallback) const
{
    if (!GetConfiguration())
        return fallback;
    const s32 value = gtLuaFieldS32(m_pLua, lua_gettop(m_pLua), key, fallback);
    lua_pop(m_pLua, 1);
    return value;
}

f32 pesNewManagerTourist::GetOverride(pesCoGemTourismBuilding& building, const char* key, f32 fallback) const
{
    pesPsGemTourismBuilding* section = building.GetPrototypeSection();
    if (!section || !PushDomain())
        return fallback;
    lua_State* L = m_pLua;
    // The stack height before PushDomain. With 3 values there, the domain is the 4th and a full
    // lookup reaches the 8th; lua_settop returns to 3 however deep it got.
    const s32 top = lua_gettop(L) - 1;
    f32 value = fallback;
    lua_getfield(L, -1, "PriceOverride");
    if (lua_istable(L, -1))
    {
        lua_getfield(L, -1, section->GetName().c_str());
        if (lua_istable(L, -1))
        {
            // Levels count from 0 and Lua lists from 1: level 0 reads entry 1.
            lua_rawgeti(L, -1, (s32)building.GetUpgradeLevel() + 1);
            if (lua_istable(L, -1))
            {
                lua_getfield(L, -1, key);
                if (lua_type(L, -1) == LUA_TNUMBER)
                    value = (f32)lua_tonumber(L, -1);
            }
        }
    }
    lua_settop(L, top);
    return value;
}

f32 pesNewManagerTourist::GetPrice(pesCoGemTourismBuilding& building, f32 fallback) const
{
    return GetOverride(building, "PriceForTourist", fallback);
}

f32 pesNewManagerTourist::GetStepCost(pesCoGemTourismBuilding& building, f32 fallback) const
{
    return GetOverride(building, "StepCost", fallback);
}

f32 pesNewManagerTourist::GetLayerValue(const pesCoGemTourismBuilding& building, const char* key) const
{
    slaLayerManager* layers = slaLayerManager::s_FindInstance();
    ceEntity* entity = building.GetEntity();
    if (!layers || !entity || !key)
        return 0.0f;
    std::string name = key;
    if (GetConfiguration())
    {
        lua_getfield(m_pLua, -1, key);
        // Copied into the std::string before the pop, after which Lua may free its own.
        if (lua_type(m_pLua, -1) == LUA_TSTRING)
            name = lua_tostring(m_pLua, -1);
        lua_pop(m_pLua, 2);
    }
    slaLayerBase* layer = layers->FindLayerByName(name.c_str());
    if (!layer)
        return 0.0f;
    P3f at;
    if (auto* position = static_cast<sbCoEntityPosition*>(entity->GetComponent(sbCoEntityPosition::E_COMPONENT_TYPE)))
        position->CopyPosition(at);
    else if (auto* base = static_cast<sbCoBasePosition*>(entity->GetComponent(26)))
        base->CopyPosition(at);
    else
        return 0.0f;
    const f32 value = layer->GetValueAt(at);
    // NaN is caught first because std::clamp would pass it through. 130 gives 100 and -5 gives 0.
    return std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 100.0f);
}

gtbPsUpgrade* pesNewManagerTourist::GetCurrentUpgrade(const pesCoGemTourismBuilding& building) const
{
    return building.GetCurrentUpgrade();
}

// For -250 the account receives -250, "UPKEEP" 250 and the cash flow -250. An amount of 0 goes to
// "SALES".
void pesNewManagerTourist::AddDomainMoney(f64 amount)
{
    if (!m_pAccount)
        return;
    m_pAccount->AddMoney(amount);
    static const oxFixedString s_Upkeep("UPKEEP");
    static const oxFixedString s_Sales("SALES");
    static const oxFixedString s_Unnamed;
    if (amount < 0.0)
        m_pAccount->AddToLine(s_Upkeep, s_Unnamed, -amount);
    else
        m_pAccount->AddToLine(s_Sales, s_Unnamed, amount);
    m_dDailyCashFlow += amount;
}

f32 pesNewManagerTourist::GetBalloonLifeTime() const
{
    // Read from Lua at each call, so a change made by the script counts from the next call.
    return (f32)GetConfigurationNumber("BallonMessageLiveTime", 0.0);
}

s32 pesNewManagerTourist::GetBalloonMaxMessages() const { return GetConfigurationInteger("BallonMaxMessages", 0); }
