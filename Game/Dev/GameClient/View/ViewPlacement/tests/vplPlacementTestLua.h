#pragma once
// A script manager for the placement tests whose Lua calls record(text), with
// the texts recorded in order ("lua:" + text) in a log shared with the tests'
// recording tools.
#include <lua.hpp>
#include <string>
#include <vector>

#include "TestSupport/tfStringTable.h"
#include "csLuaState.h"
#include "csScriptManager.h"

struct vplTestLua
{
    explicit vplTestLua(std::vector<std::string>& log) : m_rLog(log)
    {
        tfEnsureStringTable();
        m_pScripts = csScriptManager::s_CreateInstance();
        lua_State* L = m_pScripts->GetLuaState()->GetCState();
        lua_pushlightuserdata(L, &m_rLog);
        lua_pushcclosure(
            L,
            [](lua_State* S) -> int {
                auto* log = static_cast<std::vector<std::string>*>(lua_touserdata(S, lua_upvalueindex(1)));
                if (lua_type(S, 1) == LUA_TNUMBER)
                    log->push_back("lua:" + std::to_string((long long)lua_tointeger(S, 1)));
                else
                    log->push_back(std::string("lua:") + luaL_checkstring(S, 1));
                return 0;
            },
            1);
        lua_setglobal(L, "record");
    }
    ~vplTestLua() { csScriptManager::s_DestroyInstance(); }
    // Runs the queued chunks, as the script manager's next update does.
    void Flush() { m_pScripts->ProcessPending(); }
    bool Run(const char* text) { return m_pScripts->GetLuaState()->DoString(text); }

    std::vector<std::string>& m_rLog;
    csScriptManager* m_pScripts = nullptr;
};
