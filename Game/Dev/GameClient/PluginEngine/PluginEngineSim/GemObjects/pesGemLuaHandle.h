#pragma once
// The handles through which the gem objects name each other to the domain
// scripts instead of addresses: a component's position in its pool's list plus
// one (0 for none). A handle coming back is resolved through the pool of the
// expected class, so a number of another kind or out of range names nothing.
// Handles hold while the pools' lists do not change, that is for one exchange
// of tables with the scripts.
#include "oxTypes.h"

struct lua_State;
class ceComponent;

u32 pesGemLuaHandleOf(const ceComponent* component);
// Pushes the handle as a Lua integer.
void pesGemPushLuaHandle(lua_State* L, const ceComponent* component);
// The component the handle at index names in the pool registered as poolName;
// null for nil, and for anything else that names no component of it (logged).
ceComponent* pesGemResolveLuaHandle(lua_State* L, s32 index, const char* poolName, const char* what);
class ceComponentPool;
class oxFixedString;
// The pool registered as poolName; null without one.
ceComponentPool* pesGemFindLuaHandlePool(const char* poolName);
// The same for a name interned beforehand.
ceComponentPool* pesGemFindLuaHandlePool(const oxFixedString& poolName);
// The same within a pool found beforehand (null: every handle names nothing).
ceComponent* pesGemResolveLuaHandleIn(lua_State* L, s32 index, ceComponentPool* pool, const char* poolName,
                                      const char* what);
// The handle at index when it names one of the count components of the pool
// registered as poolName (1 to count); 0 for nil, and for anything else (logged
// unless it is the handle 0).
u32 pesGemReadLuaHandle(lua_State* L, s32 index, u32 count, const char* poolName, const char* what);
