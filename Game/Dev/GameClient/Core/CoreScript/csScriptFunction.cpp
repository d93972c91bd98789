/*
 * Runs either a native callback or a named function of a global Lua table. Call picks the target
 * and fixes the Lua names on first use; CallLua then looks them up in the state, pushes the
 * arguments and runs the function through csScriptGuard. CallLua leaves the Lua stack at the
 * height it found.
 */
#include "csScriptFunction.h"

#include <exception>

extern "C"
{
#include <lauxlib.h>
#include <lua.h>
}

#include "csLuaState.h"
#include "csScriptGuard.h"
#include "csScriptManager.h"
#include "oxLog.h"

csScriptFunction::csScriptFunction(const char* name) : m_sFunctionName(name ? name : "") {}

csScriptFunction::~csScriptFunction() = default;

void csScriptFunction::Call() { Call(nullptr, 0); }

void csScriptFunction::Call(const csScriptValue* values, u32 count)
{
    // The callback runs outside the try block below, so its exceptions reach the caller.
    if (m_fnNative)
    {
        m_fnNative();
        return;
    }
    if (m_sScriptTable.IsEmpty())
        return;
    // Later name changes don't alter the target, though emptying the script table still stops the
    // calls above.
    if (m_sCallText.IsEmpty())
    {
        m_sCallTable = m_sScriptTable;
        m_sCallFunction = m_sFunctionName;
        m_sCallText.Format("%s:%s()", m_sCallTable.c_str(), m_sCallFunction.c_str());
    }
    try
    {
        CallLua(values, count);
    }
    catch (const std::exception&)
    {
        OX_ERROR("SCRIPT", "csScriptFunction::Call Lua exception in : %s", m_sCallText.c_str());
    }
    catch (...)
    {
        OX_ERROR("SCRIPT", "csScriptFunction::Call Lua exception in : %s", m_sCallText.c_str());
    }
}

// The names are looked up, never compiled: a table name holding Lua text finds nothing.
bool csScriptFunction::CallLua(const csScriptValue* values, u32 count)
{
    csScriptManager* scripts = csScriptManager::s_FindInstance();
    csLuaState* luaState = scripts ? scripts->GetLuaState() : nullptr;
    // Without a manager or a state the call is dropped with no report.
    if (!luaState || !luaState->GetCState())
        return false;
    lua_State* L = luaState->GetCState();
    const int top = lua_gettop(L);
    lua_getfield(L, LUA_GLOBALSINDEX, m_sCallTable.c_str());
    if (!lua_istable(L, -1))
    {
        // Drops the lookup results first, so that the message is alone above the saved top when
        // ReportError runs.
        lua_settop(L, top);
        lua_pushfstring(L, "%s: no table \"%s\"", m_sCallText.c_str(), m_sCallTable.c_str());
        luaState->ReportError(LUA_ERRRUN);
        lua_settop(L, top);
        return false;
    }
    lua_getfield(L, -1, m_sCallFunction.c_str());
    if (!lua_isfunction(L, -1))
    {
        lua_settop(L, top);
        lua_pushfstring(L, "%s: no function \"%s\"", m_sCallText.c_str(), m_sCallFunction.c_str());
        luaState->ReportError(LUA_ERRRUN);
        lua_settop(L, top);
        return false;
    }
    lua_insert(L, -2); // function, then the table as its first argument
    // Lua doesn't grow its stack on a plain push, so room for the values is reserved first.
    if (count && !lua_checkstack(L, (int)count))
    {
        lua_settop(L, top);
        lua_pushfstring(L, "%s: too many arguments", m_sCallText.c_str());
        luaState->ReportError(LUA_ERRRUN);
        lua_settop(L, top);
        return false;
    }
    for (u32 i = 0; i < count; ++i)
    {
        if (values[i].m_bText)
            lua_pushlstring(L, values[i].m_sText.c_str(), values[i].m_sText.GetLength());
        else
            lua_pushnumber(L, (lua_Number)values[i].m_dNumber);
    }
    // The table counts as an argument: two values make three. A failed call leaves its message on
    // the stack, so ReportError must come before the stack is restored.
    const int status = csScriptGuard::s_ProtectedCall(L, 1 + (int)count, 0, 0);
    luaState->ReportError(status);
    lua_settop(L, top);
    return status == 0;
}
