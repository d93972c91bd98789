/*
 * Lets a test read back which script functions were called, with which arguments and in what
 * order. The constructor creates the script manager and loads two tables that answer a missing
 * name with a function appending one line of text to the Lua global Calls. Take copies that global
 * into C++ strings and puts an empty table in its place.
 */
#pragma once
// A script manager whose "Resources" and "Citizens" tables record every call made
// on them: "Name(arg,arg)", with "!self" added when the table was not passed first.
#include <lua.hpp>

#include <string>
#include <vector>

#include "csLuaState.h"
#include "csScriptManager.h"

class srsResourceLuaRecorder
{
public:
    srsResourceLuaRecorder()
    {
        m_pScripts = csScriptManager::s_CreateInstance();
        if (m_pScripts && m_pScripts->GetLuaState())
            m_pScripts->GetLuaState()->DoString(
                "Calls = {} "
                "local function recorder() return setmetatable({}, {__index = function(t, name) "
                "  return function(self, ...) local parts = {} "
                "    for i = 1, select('#', ...) do parts[#parts + 1] = tostring((select(i, ...))) end "
                "    Calls[#Calls + 1] = name .. '(' .. table.concat(parts, ',') .. ')' .. (self == t and '' or "
                "'!self') "
                "  end end}) end "
                "Resources = recorder() Citizens = recorder()");
    }
    ~srsResourceLuaRecorder() { csScriptManager::s_DestroyInstance(); }
    // A copy would destroy the shared script manager a second time.
    srsResourceLuaRecorder(const srsResourceLuaRecorder&) = delete;
    srsResourceLuaRecorder& operator=(const srsResourceLuaRecorder&) = delete;

    // The calls made since the last Take, in order; the record is emptied.
    std::vector<std::string> Take()
    {
        std::vector<std::string> calls;
        lua_State* L = m_pScripts && m_pScripts->GetLuaState() ? m_pScripts->GetLuaState()->GetCState() : nullptr;
        if (!L)
            return calls;
        lua_getglobal(L, "Calls");
        const int count = lua_istable(L, -1) ? (int)lua_objlen(L, -1) : 0;
        for (int i = 1; i <= count; ++i)
        {
            lua_rawgeti(L, -1, i);
            size_t length = 0;
            const char* text = lua_tolstring(L, -1, &length);
            calls.emplace_back(text ? std::string(text, length) : std::string());
            // The text is already copied, and popping it brings the table back to index -1 for the
            // next read.
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
        // The recording functions look up Calls by name at each call, so they go on with the new
        // table.
        m_pScripts->GetLuaState()->DoString("Calls = {}");
        return calls;
    }

private:
    csScriptManager* m_pScripts = nullptr;
};
