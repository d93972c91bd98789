/*
 * Converts between components and the small numbers that stand for them in Lua. Outgoing, a
 * component's place in its pool plus one is pushed; incoming, the pool is found by name, the
 * number is checked against the pool's count, and one is subtracted to index it. Both directions
 * rely on the pool keeping its order in between.
 */
#include "pesGemLuaHandle.h"

#include <lua.h>

#include <algorithm>

#include "ceComponent.h"
#include "ceComponentPool.h"
#include "cmNameRegistry.h"
#include "oxLog.h"

u32 pesGemLuaHandleOf(const ceComponent* component)
{
    ceComponentPool* pool = component ? component->GetPool() : nullptr;
    if (!pool)
        return 0;
    // A linear search, so the cost grows with the pool; the component at index 0 gets handle 1,
    // and one not listed gets 0.
    const s32 count = pool->GetComponentCount();
    for (s32 i = 0; i < count; ++i)
        if (pool->GetComponent(i) == component)
            return (u32)i + 1u;
    return 0;
}

void pesGemPushLuaHandle(lua_State* L, const ceComponent* component)
{
    lua_pushinteger(L, (lua_Integer)pesGemLuaHandleOf(component));
}

ceComponentPool* pesGemFindLuaHandlePool(const char* poolName)
{
    return pesGemFindLuaHandlePool(oxFixedString(poolName));
}

ceComponentPool* pesGemFindLuaHandlePool(const oxFixedString& poolName)
{
    cmComponentPoolRegistry* registry = cmComponentPoolRegistry::s_GetInstance();
    return registry ? registry->Find(poolName) : nullptr;
}

ceComponent* pesGemResolveLuaHandle(lua_State* L, s32 index, const char* poolName, const char* what)
{
    // Nil is answered before the registry is searched.
    if (lua_isnil(L, index))
        return nullptr;
    return pesGemResolveLuaHandleIn(L, index, pesGemFindLuaHandlePool(poolName), poolName, what);
}

ceComponent* pesGemResolveLuaHandleIn(lua_State* L, s32 index, ceComponentPool* pool, const char* poolName,
                                      const char* what)
{
    const u32 count = pool ? (u32)std::max(pool->GetComponentCount(), 0) : 0u;
    const u32 handle = pesGemReadLuaHandle(L, index, count, poolName, what);
    // A nonzero handle implies a count of at least 1, so the pool is not null here.
    return handle ? pool->GetComponent((s32)handle - 1) : nullptr;
}

u32 pesGemReadLuaHandle(lua_State* L, s32 index, u32 count, const char* poolName, const char* what)
{
    const int type = lua_type(L, index);
    if (type == LUA_TNIL)
        return 0;
    const bool number = type == LUA_TNUMBER;
    // The type test keeps out numeric strings, which lua_tonumber would convert.
    const double value = number ? lua_tonumber(L, index) : 0.0;
    // Within 1 to count the truncation is exact and tells a whole number.
    if (number && value >= 1.0 && value <= (double)count && (double)(u32)value == value)
        return (u32)value;
    if (number && value == 0.0)
        return 0;
    OX_WARNING("PluginEngineSim", "%s : no %s handle, ignored", what, poolName);
    return 0;
}
