#pragma once
// A script manager serving the Manager and Entity tables, for the tests of those
// tables and of the managers the scripts read through them: chunks run in its
// Lua state and answer their result as text or as a light userdata.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>

#include "aenEntityManager.h"
#include "ascEntAPI.h"
#include "ascManagerAPI.h"
#include "csLuaState.h"
#include "csScriptManager.h"

class ascScriptTablesHarness
{
public:
    // Makes the script manager when none lives and registers the two tables.
    void Start()
    {
        m_bOwnScripts = csScriptManager::s_FindInstance() == nullptr;
        csScriptManager* scripts = csScriptManager::s_CreateInstance();
        ASSERT_NE(nullptr, scripts);
        ASSERT_NE(nullptr, scripts->GetLuaState());
        L = scripts->GetLuaState()->GetCState();
        ASSERT_TRUE(m_oManager.Register());
        ASSERT_TRUE(m_oEntity.Register());
    }
    void Stop()
    {
        if (m_bOwnScripts)
            csScriptManager::s_DestroyInstance();
        m_bOwnScripts = false;
        L = nullptr;
    }

    // The result of "return <expression>" through tostring, or "error: <text>".
    std::string Eval(const std::string& expression)
    {
        const int top = lua_gettop(L);
        const std::string code = "return tostring(" + expression + ")";
        std::string out;
        if (luaL_loadstring(L, code.c_str()) != 0 || lua_pcall(L, 0, 1, 0) != 0)
            out = std::string("error: ") + lua_tostring(L, -1);
        else
            out = lua_tostring(L, -1);
        lua_settop(L, top);
        return out;
    }
    // Runs a chunk; its error text, empty when it ran.
    std::string Do(const std::string& chunk)
    {
        const int top = lua_gettop(L);
        std::string out;
        if (luaL_loadstring(L, chunk.c_str()) != 0 || lua_pcall(L, 0, 0, 0) != 0)
            out = lua_tostring(L, -1);
        lua_settop(L, top);
        return out;
    }
    // The light userdata an expression gives; null for anything else.
    void* Pointer(const std::string& expression)
    {
        const int top = lua_gettop(L);
        void* out = nullptr;
        if (luaL_loadstring(L, ("return " + expression).c_str()) == 0 && lua_pcall(L, 0, 1, 0) == 0 &&
            lua_islightuserdata(L, -1))
            out = lua_touserdata(L, -1);
        lua_settop(L, top);
        return out;
    }

    // The entity handle entry the program wires: the live application entity manager's.
    static u32 s_EntityHandle(ceEntity* entity)
    {
        auto* entities = dynamic_cast<aenEntityManager*>(ceEntityManager::s_FindInstance());
        return entities ? entities->GetEntityHandle(entity) : 0;
    }

    lua_State* L = nullptr;

private:
    bool m_bOwnScripts = false;
    ascManagerAPI m_oManager;
    ascEntAPI m_oEntity;
};
