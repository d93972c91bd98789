#include "csLuaState.h"

extern "C"
{
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include "cbGlobalSettings.h"
#include "oxLog.h"

namespace
{
// Appends the Lua traceback to a run-time error message when the debug library is there.
int TracebackHandler(lua_State* L)
{
    lua_getglobal(L, "debug");
    if (!lua_istable(L, -1))
    {
        lua_pop(L, 1);
        return 1;
    }
    lua_getfield(L, -1, "traceback");
    if (!lua_isfunction(L, -1))
    {
        lua_pop(L, 2);
        return 1;
    }
    lua_pushvalue(L, 1);
    lua_pushinteger(L, 2);
    lua_call(L, 2, 1);
    return 1;
}

// A setting that turns a Lua error into a build error; false when absent.
bool ReadSwitch(const char* path)
{
    cbGlobalSettings* settings = cbGlobalSettings::s_GetInstanceIfAny();
    bool value = false;
    if (settings && !settings->GetBool(path, value))
        value = false;
    return value;
}
} // namespace

csLuaState::csLuaState(lua_State* state) : m_pState(state) {}

csLuaState::~csLuaState()
{
    if (m_pState)
        lua_close(m_pState);
}

s32 csLuaState::PCall()
{
    lua_State* L = m_pState;
    const int base = lua_gettop(L); // the chunk
    lua_pushcfunction(L, &TracebackHandler);
    lua_insert(L, base);
    const int status = lua_pcall(L, 0, LUA_MULTRET, base);
    lua_remove(L, base);
    if (status != 0)
        lua_gc(L, LUA_GCCOLLECT, 0);
    return status;
}

bool csLuaState::DoString(const char* text)
{
    if (!m_pState)
        return false;
    const int top = lua_gettop(m_pState);
    int status = luaL_loadstring(m_pState, text ? text : "");
    if (status == 0)
        status = PCall();
    ReportError(status);
    if (status != 0)
    {
        lua_settop(m_pState, top);
        return false;
    }
    return true;
}

bool csLuaState::DoStringRef(const oxString& text) { return DoString(text.c_str()); }

bool csLuaState::ReportError(s32 status)
{
    if (status == 0)
        return true;
    const char* message = m_pState ? lua_tostring(m_pState, -1) : nullptr;
    if (!message)
        message = "(error with no message)";
    switch (status)
    {
    case LUA_ERRRUN:
        OX_LOG("SCRIPT", ReadSwitch("Errors/LUA/ConsiderRuntimeErrorAsBuildError") ? oxLogType_ERROR_BUILD : oxLogType_ERROR,
               "LUA_ERRRUN : runtime error (%s)", message);
        break;
    case LUA_ERRSYNTAX:
        OX_LOG("SCRIPT",
               ReadSwitch("Errors/LUA/ConsiderCompilSyntaxErrorAsBuildError") ? oxLogType_ERROR_BUILD : oxLogType_ERROR,
               "LUA_ERRSYNTAX : syntax error during pre-compilation (%s)", message);
        break;
    // What a script does is outside data: its failures end the call, never the process.
    case LUA_ERRMEM: OX_ERROR("SCRIPT", "LUA_ERRMEM : memory allocation error (%s)", message); break;
    case LUA_ERRERR:
        OX_ERROR("SCRIPT", "LUA_ERRERR : error while running the error handler function (%s)", message);
        break;
    case LUA_ERRFILE: OX_ERROR("SCRIPT", "LUA_ERRFILE : file error (%s)", message); break;
    default: OX_ERROR("SCRIPT", "%s", message); break;
    }
    return false;
}

void csLuaState::CollectGarbage()
{
    if (m_pState)
        lua_gc(m_pState, LUA_GCCOLLECT, 0);
}
