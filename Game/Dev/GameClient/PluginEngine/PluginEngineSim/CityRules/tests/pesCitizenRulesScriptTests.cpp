// The script table "ManagerCitizen", called from Lua: the job-state statistics
// through "GetLuaInfo", the home moves, its argument checks and its documentation.
#include <lua.h>
#include <lauxlib.h>

#include <memory>
#include <string>

#include "csLuaState.h"
#include "csScriptDoc.h"
#include "csScriptManager.h"
#include "pesCitizenRulesWorld.h"

// Runs Lua chunks against the script table and compares the answers as text. SetUp starts a script
// manager on top of the city world, then ignites the citizen rules, which registers the table in
// it. Each test puts citizens in the city from C++ and calls the rules through Eval, which turns a
// result or a raised error into one string. All chunks of a test share one Lua state, so a global
// set by one chunk is there for the next.
class CitizenRulesScript : public pesCitizenRulesWorld
{
protected:
    void SetUp() override
    {
        pesCitizenRulesWorld::SetUp();
        m_pScripts = std::make_unique<csScriptManager>();
        ASSERT_TRUE(m_pScripts->Init());
        L = m_pScripts->GetLuaState()->GetCState();
        // Ignite comes last, since it registers the script table and so needs the script manager
        // running.
        ASSERT_TRUE(m_pRules->Ignite(cmIgniteContext()));
    }
    void TearDown() override
    {
        // The rules stop while the script manager still exists; the base class then exits and
        // frees them.
        m_pRules->Stop();
        m_pScripts->Exit();
        m_pScripts.reset();
        pesCitizenRulesWorld::TearDown();
    }
    // tostring of the chunk's result, or "error: <message>"; the stack is left as found.
    std::string Eval(const std::string& chunk)
    {
        const int top = lua_gettop(L);
        std::string out;
        // The chunk runs only if it compiled. Either failure leaves its message on top of the
        // stack, and an error value that is not a string or number reads as "?".
        if (luaL_loadstring(L, chunk.c_str()) != 0 || lua_pcall(L, 0, 1, 0) != 0)
            out = std::string("error: ") + (lua_tostring(L, -1) ? lua_tostring(L, -1) : "?");
        else
        {
            lua_getglobal(L, "tostring");
            // The function was pushed above the result; the insert moves it below, so that the
            // call takes the result as its argument.
            lua_insert(L, -2);
            lua_call(L, 1, 1);
            // The text is copied before the stack is reset, as Lua may free the string once it is
            // off the stack.
            out = lua_tostring(L, -1);
        }
        lua_settop(L, top);
        return out;
    }

    std::unique_ptr<csScriptManager> m_pScripts;
    lua_State* L = nullptr;
};

TEST_F(CitizenRulesScript, GetLuaInfoFillsTheJobStateTable)
{
    BuildCity();
    // Richness id 1: two in state 4, one in state 1; richness id 3: one in state 3.
    for (s32 state : {4, 4, 1})
        NewResident(1, m_vHomes[0])->SetJobState(state);
    // Homes come in pairs per richness id, so index 4 is the first home of id 3.
    NewResident(3, m_vHomes[4])->SetJobState(3);
    // T is a global so that the chunks evaluated below can read it; a local would end with this
    // chunk.
    ASSERT_EQ("true", Eval("T = {} return ManagerCitizen:GetLuaInfo(T)"));
    struct Row
    {
        const char* expression;
        const char* result;
    };
    // The first index is the richness id, with 5 for the whole city, and the second is the job
    // state plus one. State 4 at id 1 is thus [1][5]: 2 of 3 citizens, 66.667. In the city it is 2
    // of 4, 50. Id 2 has no citizens and gives 0.
    const Row rows[] = {
        {"#T.JobStatePercentage", "5"},
        {"#T.JobStatePercentage[1]", "5"},
        {"string.format('%.3f', T.JobStatePercentage[1][5].Percentage)", "66.667"},
        {"string.format('%.3f', T.JobStatePercentage[1][2].Percentage)", "33.333"},
        {"T.JobStatePercentage[1][5].NbCitizen", "2"},
        {"T.JobStatePercentage[3][4].Percentage", "100"},
        {"T.JobStatePercentage[3][4].NbCitizen", "1"},
        {"T.JobStatePercentage[2][1].Percentage", "0"},
        {"T.JobStatePercentage[2][1].NbCitizen", "0"},
        {"T.JobStatePercentage[5][5].Percentage", "50"},
        {"T.JobStatePercentage[5][4].NbCitizen", "1"},
        // The count is a whole number.
        {"T.JobStatePercentage[5][5].NbCitizen % 1", "0"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.result, Eval(std::string("return ") + row.expression)) << row.expression;
    // A second call rewrites the table from the citizens of the moment.
    NewResident(1, m_vHomes[0])->SetJobState(1);
    // Richness id 1 now has states 4, 4, 1 and 1, so state 1 holds 2 of 4.
    EXPECT_EQ("50", Eval("ManagerCitizen:GetLuaInfo(T) return T.JobStatePercentage[1][2].Percentage"));
}

TEST_F(CitizenRulesScript, WrongArgumentsAnswerFalseOrRaise)
{
    struct Row
    {
        const char* chunk;
        const char* result; // the result, or a part of the error raised
        bool raises;
    };
    // A colon call passes the table itself as the first argument, so the first three rows fail on
    // the second one and answer false. The dot calls pass a wrong first argument, which raises.
    const Row rows[] = {
        {"return ManagerCitizen:GetLuaInfo(5)", "false", false},
        {"return ManagerCitizen:GetLuaInfo()", "false", false},
        {"return ManagerCitizen:GetLuaInfo('table')", "false", false},
        {"return ManagerCitizen.GetLuaInfo({}, {})", "__object", true},
        {"return ManagerCitizen.GetLuaInfo(7)", "bad argument", true},
    };
    for (const Row& row : rows)
    {
        const std::string result = Eval(row.chunk);
        if (!row.raises)
            EXPECT_EQ(row.result, result) << row.chunk;
        else
            EXPECT_TRUE(result.rfind("error: ", 0) == 0 && result.find(row.result) != std::string::npos)
                << row.chunk << ": " << result;
    }
    // Raised errors must leave nothing on the Lua stack either.
    EXPECT_EQ(0, lua_gettop(L));
}

TEST_F(CitizenRulesScript, FunctionsAreDocumentedOnceUnderTheTable)
{
    csScriptDoc* doc = m_pScripts->GetScriptDoc();
    ASSERT_NE(nullptr, doc);
    // A second Ignite registers the table again without a second entry.
    m_pRules->Stop();
    ASSERT_TRUE(m_pRules->Ignite(cmIgniteContext()));
    const s32 table = doc->FindTable("ManagerCitizen");
    ASSERT_GE(table, 0);
    const char* const functions[] = {"GetLuaInfo", "TryBuildNewResidenceFromZAC", "TryPopResidencesForNCitizensRiQuick",
                                     "ComputeCitizenMove", "ComputeCitizenMoveRichness"};
    for (const char* function : functions)
    {
        EXPECT_GE(doc->GetTables()[table]->FindFunction(function), 0) << function;
        EXPECT_EQ("true", Eval(std::string("return type(ManagerCitizen.") + function + ") == 'function'")) << function;
    }
    // With every name found above, an equal count rules out a doubled or an extra entry.
    EXPECT_EQ(std::size(functions), doc->GetTables()[table]->GetFunctions().size());
}

TEST_F(CitizenRulesScript, HomeMovesAreCalledFromTheTable)
{
    BuildCity();
    Populate(2);
    // No residential candidates: nothing moves; an index out of range is reported.
    EXPECT_EQ("false", Eval("return ManagerCitizen:ComputeCitizenMoveRichness(0, 3)"));
    m_pLog->Clear();
    // The answer is false as for the valid index, so only the logged assert tells the two cases
    // apart.
    EXPECT_EQ("false", Eval("return ManagerCitizen:ComputeCitizenMoveRichness(7, 3)"));
    EXPECT_EQ(1u, CountAsserts("pesManagerCitizen::ComputeCitizenMoveRichness : _uRichnessIndex out of range"));
    // Eval asks for exactly one result, so a function that returns nothing also reads as nil.
    EXPECT_EQ("nil", Eval("return ManagerCitizen:ComputeCitizenMove(-1)"));
}
