// The figures of two firm statistics passes over a mixed city of firms, as the
// scripts see them in FIRMS.State and as the all-firms and public-building records
// hold them, pinned byte for byte in a golden text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "TestSupport/tfRecordingLog.h"
#include "scFirmTestSupport.h"
#include "scGoldenSupport.h"

namespace
{
// Four firm types with their taxes, no script functions.
const char* const kExportScript =
    "FIRMS = { State = {} }\n"
    "local function taxes(current) return { TaxeRateMin = 0, TaxeRateMax = 100, TaxeRateDefault = 10,"
    " TaxeRateCurrent = current } end\n"
    "FIRMS.State.Farm = { TagRequest = '', CompatibleZACTagRequest = '', Taxes = taxes(10) }\n"
    "FIRMS.State.Mill = { TagRequest = '', CompatibleZACTagRequest = '', Taxes = taxes(15) }\n"
    "FIRMS.State.Shop = { TagRequest = '', CompatibleZACTagRequest = '', Taxes = taxes(20) }\n"
    "FIRMS.State.Yard = { TagRequest = '', CompatibleZACTagRequest = '', Taxes = taxes(25) }\n";

// Each line "path = value" of the table at the top of the stack, keys sorted, numbers
// with every digit, functions left out.
std::string DumpTable(lua_State* L, const std::string& path, int depth = 0)
{
    std::vector<std::pair<std::string, std::string>> lines;
    lua_pushnil(L);
    while (lua_next(L, -2) != 0)
    {
        lua_pushvalue(L, -2);
        const std::string name = path + "." + lua_tostring(L, -1);
        lua_pop(L, 1);
        std::string line;
        char text[64];
        switch (lua_type(L, -1))
        {
        case LUA_TNUMBER:
            std::snprintf(text, sizeof(text), "%.17g", (double)lua_tonumber(L, -1));
            line = name + " = " + text + "\n";
            break;
        case LUA_TSTRING:
            line = name + " = '" + lua_tostring(L, -1) + "'\n";
            break;
        case LUA_TBOOLEAN:
            line = name + (lua_toboolean(L, -1) ? " = true\n" : " = false\n");
            break;
        case LUA_TTABLE:
            if (depth < 6)
                line = DumpTable(L, name, depth + 1);
            break;
        default:
            break;
        }
        lines.emplace_back(name, line);
        lua_pop(L, 1);
    }
    std::sort(lines.begin(), lines.end());
    std::string out;
    for (const auto& line : lines)
        out += line.second;
    return out;
}

class FirmExport : public scFirmTest
{
protected:
    void SetUp() override
    {
        scFirmTest::SetUp();
        // The resource types of the firms with resource problems.
        SetHealth("glut", srsERessourceHealth_HeavyOverProduction);
        SetHealth("lack", srsERessourceHealth_HeavyUnderProduction);
        // The job providers offer their vacancies.
        LinkBuildingsToCity();
    }

    // Firm i of the mixed city: its types, age, public or not, jobs and workers, closed
    // turns, bankruptcy, problems, construction state and layer effects all vary with i.
    void AddMixedFirm(u32 i)
    {
        static const std::vector<u32> kTypeSets[] = {{0}, {1}, {2}, {3}, {0, 2}, {}, {3, 1}, {2}};
        static const s32 kCreated[] = {-1, 19, 18, 17, 16, 14, 10, 1, 25};
        static const char* const kLayers[] = {"noise", "pollution", "crime", "fire", "flood"};
        Building b;
        b.isPublic = i % 11 == 5;
        if (i % 3 != 1)
        {
            b.jobs = {1 + i % 3, i % 4};
            b.position = true;
        }
        // Some firms have resource problems: a produced flow of a glutted type, a required
        // flow of a lacking one, flagged flows.
        const bool problems = i % 5 == 2;
        const u32 over = i % 2, under = (i / 2) % 2;
        if (problems)
        {
            b.produces = over ? std::vector<const char*>{"glut", "food"} : std::vector<const char*>{"food"};
            b.needs = under ? std::vector<const char*>{"lack", "goods"} : std::vector<const char*>{"goods"};
        }
        // Some stand on a site, are built or are being demolished (none of them has jobs).
        if (i % 3 == 1)
            b.construction = (s32)((i / 3) % 3) + 1;
        scCoBudgetAgent* agent = NewFirm(kTypeSets[i % 8], kCreated[i % 9], 0.0, 0.0f, 0, b);
        if (problems)
            FlagFlows(agent->GetEntity(), i % 3);
        // Workers of the first culture first, as many as the jobs hold.
        if (!b.jobs.empty())
        {
            const u32 workers = i % 6;
            const u32 first = std::min(workers, b.jobs[0]);
            Hire(agent, 0, first);
            Hire(agent, 1, std::min(workers - first, b.jobs[1]));
        }
        const u32 closed = i % 7;
        for (u32 t = 0; t < closed; ++t)
        {
            agent->GetCurrentTurn().m_dNetBalance = (f64)((s32)((i * 37 + t * 11) % 230) - 120) * 1.25;
            agent->GetCurrentTurn().m_fMargin = (f32)((s32)((i * 53 + t * 17) % 330) - 165) * 0.75f;
            agent->GetCurrentTurn().m_dTaxes = (f64)((i + t) % 9) * 0.5;
            agent->GetCurrentTurn().m_dResourceSold = (f64)((i * 7 + t) % 40);
            agent->GetCurrentTurn().m_dServiceSold = (f64)(i % 5) * 0.25;
            agent->CloseTurn();
        }
        // Firms with no closed turn average their current one.
        agent->GetCurrentTurn().m_dNetBalance = (f64)((s32)(i % 13) - 6);
        agent->GetCurrentTurn().m_fMargin = (f32)((s32)(i % 17) - 8) * 1.5f;
        for (u32 e = 0; e < i % 4; ++e)
        {
            scBudgetAgentLayerEffect effect;
            effect.m_Layer = oxFixedString(kLayers[(i * 3 + e * 2) % 5]);
            effect.m_fPercent = (f32)((s32)((i + e * 5) % 9) - 4);
            effect.m_fThresholdPercent = (i + e) % 3 == 0 ? 0.0f : 2.5f;
            agent->GetLayerEffects().push_back(effect);
        }
        if (i % 13 == 7)
            agent->SetBankruptFlag(1);
        m_vAgents.push_back(agent);
    }

    // FIRMS.State, then the all-firms and public-building records as the export writes them.
    std::string Dump(const char* pass)
    {
        lua_State* L = m_pScripts->GetLuaState()->GetCState();
        const int top = lua_gettop(L);
        std::string out = std::string("-- ") + pass + "\n";
        lua_getglobal(L, "FIRMS");
        lua_getfield(L, -1, "State");
        out += DumpTable(L, "FIRMS.State");
        lua_settop(L, top);
        const std::pair<const char*, scFirmTypeStats*> records[] = {{"AllFirms", &Stats().GetAllFirms()},
                                                                    {"PublicBuildings", &Stats().GetPublicBuildings()}};
        for (const auto& record : records)
        {
            lua_newtable(L);
            record.second->WriteLuaAt(L, lua_gettop(L));
            out += DumpTable(L, record.first);
            lua_settop(L, top);
        }
        return out;
    }

    std::vector<scCoBudgetAgent*> m_vAgents;
};

TEST_F(FirmExport, TwoPassesPinnedInTheScriptTable)
{
    SetTurn(20);
    StartScripts(kExportScript);
    m_pBudget->ReBuildFirmTypes();
    ASSERT_EQ(4u, Stats().GetFirmTypeCount());
    for (u32 i = 0; i < 96; ++i)
        AddMixedFirm(i);
    m_pBudget->UpdateFirmsStats();
    std::string text = Dump("first pass");
    // The second pass: other effects and a later turn. Sub-tables of maps left empty
    // keep what the first pass wrote.
    SetTurn(23);
    for (u32 i = 0; i < m_vAgents.size(); ++i)
    {
        auto& effects = m_vAgents[i]->GetLayerEffects();
        if (i % 2 == 0)
            effects.clear();
        else if (!effects.empty())
            std::reverse(effects.begin(), effects.end());
    }
    m_pBudget->UpdateFirmsStats();
    text += Dump("second pass");
    tfExpectGolden(scGoldenPath("firms_state_export.txt"), std::vector<u8>(text.begin(), text.end()));
    EXPECT_EQ(0u, m_pLog->CountAsserts());
}
} // namespace

namespace
{
TEST_F(FirmExport, AgentListPassEqualsOneAgentAtATime)
{
    SetTurn(20);
    StartScripts(kExportScript);
    m_pBudget->ReBuildFirmTypes();
    for (u32 i = 0; i < 64; ++i)
        AddMixedFirm(i);
    // Agents that left the list leave empty slots behind.
    for (u32 i = 3; i < m_vAgents.size(); i += 7)
        m_pBudget->OnComponentRemoved(nullptr, m_vAgents[i]);
    Stats().AddFirms(m_pBudget->GetBudgetAgents());
    EXPECT_EQ(0u, Stats().GetAllFirms().m_uNbFirm) << "no pass open";
    Pass();
    Stats().WriteLuaState();
    const std::string one = Dump("pass");
    ASSERT_NE(std::string::npos, one.find("AllFirms.NbFirm = 55\n"));
    ASSERT_TRUE(Stats().BeginPass());
    Stats().AddFirms(m_pBudget->GetBudgetAgents());
    ASSERT_TRUE(Stats().EndPass());
    Stats().WriteLuaState();
    EXPECT_EQ(one, Dump("pass"));
}

TEST_F(FirmExport, WritesGoThroughTheScriptsMetamethods)
{
    StartScripts("FIRMS = { State = {} }\n"
                 "Writes = 0\n"
                 "local store = {}\n"
                 "FIRMS.State.Farm = setmetatable({}, { __index = store,"
                 " __newindex = function(t, k, v) Writes = Writes + 1; store[k] = v end })\n");
    scFirmTypeStats& farm = AddType("Farm");
    farm.m_uNbFirm = 4;
    farm.m_mapSensivityBonus[oxFixedString("noise")] = 2;
    Stats().WriteLuaState();
    EXPECT_EQ("4", Eval("FIRMS.State.Farm.NbFirm"));
    EXPECT_EQ("2", Eval("FIRMS.State.Farm.SensivityBonus.noise"));
    EXPECT_EQ("10", Eval("FIRMS.State.Farm.FDR_AvgMargin.NbSpreadSlices"));
    EXPECT_EQ("nil", Eval("rawget(FIRMS.State.Farm, 'NbFirm')"));
    // 29 figures and the two sub-tables made on the first write; the figures again on the
    // second, the sub-tables found through __index.
    EXPECT_EQ("31", Eval("Writes"));
    Stats().WriteLuaState();
    EXPECT_EQ("60", Eval("Writes"));
}

TEST_F(FirmExport, AnEmptiedLayerListCountsAfresh)
{
    const oxFixedString noise("noise"), crime("crime"), fire("fire");
    const struct
    {
        const char* what;
        std::vector<oxFixedString> first, second;
        std::vector<std::pair<const char*, u32>> expected;
    } cases[] = {
        {"the same layers again", {noise, crime, noise}, {noise, crime, noise}, {{"noise", 2}, {"crime", 1}}},
        {"other order", {noise, crime}, {crime, noise, crime}, {{"crime", 2}, {"noise", 1}}},
        {"fewer layers", {noise, crime, fire}, {fire}, {{"fire", 1}}},
        {"more layers", {noise}, {crime, fire, noise, fire}, {{"crime", 1}, {"fire", 2}, {"noise", 1}}},
        {"none", {noise, fire}, {}, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        scFirmTypeStats::SensitivityCounts counts;
        for (const oxFixedString& layer : c.first)
            ++counts[layer];
        counts.clear();
        EXPECT_TRUE(counts.empty());
        for (const oxFixedString& layer : c.second)
            ++counts[layer];
        std::vector<std::pair<const char*, u32>> listed;
        for (const auto& entry : counts)
            listed.emplace_back(entry.first.c_str(), entry.second);
        ASSERT_EQ(c.expected.size(), listed.size());
        EXPECT_EQ(c.expected.size(), counts.size());
        for (size_t i = 0; i < listed.size(); ++i)
        {
            EXPECT_STREQ(c.expected[i].first, listed[i].first);
            EXPECT_EQ(c.expected[i].second, listed[i].second);
        }
        // A layer of the first pass only is not counted, nor listed in a copy.
        const scFirmTypeStats::SensitivityCounts copy = counts;
        for (const oxFixedString& layer : {noise, crime, fire})
        {
            u32 expected = 0;
            for (const oxFixedString& seen : c.second)
                expected += seen == layer ? 1 : 0;
            EXPECT_EQ(expected, counts.Count(layer));
            EXPECT_EQ(expected, copy.Count(layer));
        }
    }
}
} // namespace
