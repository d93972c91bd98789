#pragma once
// The frame of the firm statistics tests: the budget agent world with the firm
// company parameters (too young for 3 turns, economic check after 5, margins
// averaged over 5), firm types added by hand or read from a FIRMS script, and
// firms of given types, age and last closed turn.
#include <memory>
#include <string>
#include <vector>

#include "LuaPlus.h"
#include "csLuaState.h"
#include "csScriptManager.h"
#include "pesSimParams.h"
#include "scBudgetAgentTestSupport.h"
#include "scFirmsStats.h"

// Three firm types, the second without Taxes; the tax rate calls and the update
// calls are logged in FIRMS.Calls.
inline const char* scFirmsScript()
{
    return "FIRMS = { State = {}, Calls = {}, Updates = 0 }\n"
           "function FIRMS:OnChangeFirmsTypeTaxesRate(rate, name)\n"
           "  table.insert(self.Calls, string.format('%.2f|%s', rate, name))\n"
           "end\n"
           "function FIRMS:OnUpdateFirmsStats() self.Updates = self.Updates + 1 end\n"
           "local function taxes(current) return { TaxeRateMin = 0, TaxeRateMax = 100, TaxeRateDefault = 10,"
           " TaxeRateCurrent = current } end\n"
           "FIRMS.State.Farm = { TagRequest = '', CompatibleZACTagRequest = '', Taxes = taxes(10) }\n"
           "FIRMS.State.Mill = { TagRequest = '', CompatibleZACTagRequest = '' }\n"
           "FIRMS.State.Shop = { TagRequest = '', CompatibleZACTagRequest = '', Taxes = taxes(20) }\n";
}

class scFirmTest : public scBudgetAgentTest
{
protected:
    void SetUp() override
    {
        scBudgetAgentTest::SetUp();
        m_pParams = std::make_unique<pesSimParams>();
        m_pParams->m_uCompanyNbTurnsTooYoungToDie = 3;
        m_pParams->m_uCompanyNbTurnsTooYoungToCheckEcoPb = 5;
        m_pParams->m_uCompanyNbTurnsMarginAvg = 5;
    }
    void TearDown() override
    {
        if (m_pScripts)
            csScriptManager::s_DestroyInstance();
        m_pScripts = nullptr;
        m_pParams.reset();
        scBudgetAgentTest::TearDown();
    }
    scFirmsStats& Stats() { return m_pBudget->GetFirmsStats(); }
    // A firm type added by hand with that rate range.
    scFirmTypeStats& AddType(const char* name, f32 current = 10.0f, f32 min = 0.0f, f32 max = 100.0f)
    {
        scFirmTypeStats record;
        record.m_strFirmType = name;
        record.m_uFirmTypeIndex = Stats().GetFirmTypeCount();
        record.m_fTaxeRateMin = min;
        record.m_fTaxeRateMax = max;
        record.m_fTaxeRateCurrent = current;
        Stats().GetFirmTypes().push_back(record);
        return Stats().GetFirmTypes().back();
    }
    // A firm of those types created in that turn whose last closed turn had that net
    // balance and margin (closed turns times).
    scCoBudgetAgent* NewFirm(std::vector<u32> types, s32 created, f64 net, f32 margin, u32 closed = 1,
                             const Building& b = Building())
    {
        scCoBudgetAgent* agent = NewAgent(b);
        agent->GetProto()->m_vFirmTypeIndices = types;
        agent->SetCreationTurn(created);
        agent->GetCurrentTurn().m_dNetBalance = net;
        agent->GetCurrentTurn().m_fMargin = margin;
        for (u32 i = 0; i < closed; ++i)
            agent->CloseTurn();
        return agent;
    }
    // One pass over every agent of the manager.
    void Pass()
    {
        ASSERT_TRUE(Stats().BeginPass());
        m_pBudget->GetBudgetAgents().ForEach([this](scCoBudgetAgent* agent) { Stats().AddFirm(agent); });
        ASSERT_TRUE(Stats().EndPass());
    }
    // The script manager with the script run.
    void StartScripts(const char* script)
    {
        m_pScripts = csScriptManager::s_CreateInstance();
        ASSERT_NE(nullptr, m_pScripts);
        ASSERT_TRUE(m_pScripts->GetLuaState()->DoString(script));
    }
    // tostring of a Lua expression, or "error".
    std::string Eval(const std::string& expression)
    {
        lua_State* L = m_pScripts->GetLuaState()->GetCState();
        const int top = lua_gettop(L);
        const std::string code = "return tostring(" + expression + ")";
        std::string out = "error";
        if (luaL_loadstring(L, code.c_str()) == 0 && lua_pcall(L, 0, 1, 0) == 0 && lua_tostring(L, -1))
            out = lua_tostring(L, -1);
        lua_settop(L, top);
        return out;
    }

    std::unique_ptr<pesSimParams> m_pParams;
    csScriptManager* m_pScripts = nullptr;
};
