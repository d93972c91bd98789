/*
 * Gives each test its own script manager and a raw Lua state to run snippets on. SetUp has to
 * succeed before Eval or Fails can use L; both put the Lua stack top back where they found it, so
 * calls can be mixed freely. CreateSettings is left to the tests that need global settings, and
 * TearDown undoes it after the manager is gone.
 */
#pragma once
// A script manager with its state for one test, the reports it made, and Lua
// helpers that evaluate expressions.
#include <gtest/gtest.h>

#include <string>

#include "LuaPlus.h"
#include "cbGlobalSettings.h"
#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfStringTable.h"
#include "csLuaState.h"
#include "csScriptManager.h"
#include "mpPropertyManager.h"

class csScriptFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tfEnsureStringTable();
        m_pScripts = new csScriptManager();
        ASSERT_TRUE(m_pScripts->Init());
        ASSERT_NE(nullptr, m_pScripts->GetLuaState());
        L = m_pScripts->GetLuaState()->GetCState();
        // Drops whatever start-up reported, so a test sees only the reports it caused.
        m_oLog.Clear();
    }
    void TearDown() override
    {
        m_pScripts->Exit();
        delete m_pScripts;
        cbGlobalSettings::Destroy();
        // A property manager that existed before CreateSettings is left alone.
        if (m_bOwnPropertyManager)
            mpPropertyManager::Destroy();
    }
    void CreateSettings()
    {
        // Must be decided before Create, because afterwards the instance is never null.
        m_bOwnPropertyManager = mpPropertyManager::s_GetInstance() == nullptr;
        if (m_bOwnPropertyManager)
            mpPropertyManager::Create(false);
        mpPropertyManager::s_GetInstance()->RegisterTypes();
        ASSERT_TRUE(cbGlobalSettings::Create());
    }

    csLuaState& Lua() { return *m_pScripts->GetLuaState(); }

    // tostring of an expression, or "error: <message>".
    std::string Eval(const std::string& expr)
    {
        const std::string code = "return tostring(" + expr + ")";
        const int top = lua_gettop(L);
        std::string out;
        // A failed load and a failed call both leave their message on top of the stack, so one
        // read serves both. Eval("1+1") runs "return tostring(1+1)" and gives "2".
        if (luaL_loadstring(L, code.c_str()) != 0 || lua_pcall(L, 0, 1, 0) != 0)
            out = std::string("error: ") + lua_tostring(L, -1);
        else
            out = lua_tostring(L, -1);
        lua_settop(L, top);
        return out;
    }
    // The error message of a chunk, or "" when it ran.
    std::string Fails(const std::string& code)
    {
        const int top = lua_gettop(L);
        std::string out;
        // An error value that is neither string nor number converts to null; "?" keeps it distinct
        // from the empty text that means success.
        if (luaL_loadstring(L, code.c_str()) != 0 || lua_pcall(L, 0, 0, 0) != 0)
            out = lua_tostring(L, -1) ? lua_tostring(L, -1) : "?";
        lua_settop(L, top);
        return out;
    }

    tfRecordingLog m_oLog;
    csScriptManager* m_pScripts = nullptr;
    lua_State* L = nullptr;
    bool m_bOwnPropertyManager = false;
};
