/*
 * Runs Lua code against the CultureMgr script table and compares the answers as text. Eval handles
 * whatever can be written as an expression, and ValueOf passes the address of a value table, which
 * Lua source cannot express. Both turn a failure into a string that begins with "error: ", which
 * scuIsBadArgument then examines. The script manager is created before the cultures start and
 * destroyed after they stop.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "LuaPlus.h"
#include "csLuaState.h"
#include "csScriptDoc.h"
#include "csScriptManager.h"
#include "scuCultureTestWorld.h"
#include "scuCultureValueTable.h"

namespace
{
class CultureLua : public scuCultureTestWorld
{
protected:
    void SetUp() override
    {
        scuCultureTestWorld::SetUp();
        m_pScripts = csScriptManager::s_CreateInstance();
        // ASSERT, because the next line goes through the pointer.
        ASSERT_NE(nullptr, m_pScripts);
        L = m_pScripts->GetLuaState()->GetCState();
        WriteCulture("Harbour.xml", 0, 1, "<Immigration><NbByTurn>12</NbByTurn></Immigration>");
        WriteCulture("Uplands.xml", 1, 2);
        WriteCulture("Visitors/Guest.xml", 2, 1, "<Tourist>1</Tourist>");
        ASSERT_TRUE(StartCultures());
        m_oLog.Clear();
    }
    void TearDown() override
    {
        StopCultures();
        csScriptManager::s_DestroyInstance();
        scuCultureTestWorld::TearDown();
    }
    // tostring of the expression, or "error: <message>".
    std::string Eval(const std::string& expression)
    {
        // tostring makes numbers, booleans and nil comparable as strings.
        const std::string code = "return tostring(" + expression + ")";
        // The top is remembered and restored at the end, so results and messages do not pile up on
        // the state that all calls share.
        const int top = lua_gettop(L);
        std::string out;
        // A chunk that does not compile is never called. Either failure leaves its message on top
        // of the stack; lua_tostring gives null when that value is neither a string nor a number,
        // and "?" stands in for it.
        if (luaL_loadstring(L, code.c_str()) != 0 || lua_pcall(L, 0, 1, 0) != 0)
            out = std::string("error: ") + (lua_tostring(L, -1) ? lua_tostring(L, -1) : "?");
        else
            out = lua_tostring(L, -1);
        lua_settop(L, top);
        return out;
    }
    // Calls CultureMgr:GetCultureValue with a light userdata.
    std::string ValueOf(const void* table, u32 culture)
    {
        const int top = lua_gettop(L);
        // The chunk receives the two values pushed after it through its "..." parameters.
        luaL_loadstring(L, "local t, c = ... return tostring(CultureMgr:GetCultureValue(t, c))");
        lua_pushlightuserdata(L, const_cast<void*>(table));
        lua_pushnumber(L, culture);
        std::string out;
        if (lua_pcall(L, 2, 1, 0) != 0)
            out = std::string("error: ") + (lua_tostring(L, -1) ? lua_tostring(L, -1) : "?");
        else
            out = lua_tostring(L, -1);
        lua_settop(L, top);
        return out;
    }

    csScriptManager* m_pScripts = nullptr;
    lua_State* L = nullptr;
};

bool scuIsBadArgument(const std::string& result)
{
    // Both parts are required, so another script error, such as a call to a function that does not
    // exist, does not count as a refused argument.
    return result.rfind("error: ", 0) == 0 && result.find("bad argument") != std::string::npos;
}
} // namespace

TEST_F(CultureLua, FunctionsAnswerAsTheManager)
{
    struct Case
    {
        const char* m_pExpression;
        const char* m_pResult;
    };
    // An index that names no culture, be it 99, NaN from 0/0 or -1, answers as culture 0, Harbour.
    // An unknown name answers 4294967295, which is -1 seen as a u32. IsCultureTourist answers
    // false for Guest although its file sets Tourist.
    const Case cases[] = {
        {"CultureMgr:GetNbCultures()", "3"},
        {"CultureMgr:GetCultureName(1)", "Uplands"},
        {"CultureMgr:GetCultureName(99)", "Harbour"},
        {"CultureMgr:GetCultureName(0/0)", "Harbour"},
        {"CultureMgr:GetCultureName(-1)", "Harbour"},
        {"CultureMgr:IsCultureName('uplands')", "true"},
        {"CultureMgr:IsCultureName('Coast')", "false"},
        {"CultureMgr:IsCultureTourist(2)", "false"},
        {"CultureMgr:GetImmigrationNbByTurn(0)", "12"},
        {"CultureMgr:GetImmigrationNbByTurn(1)", "0"},
        {"CultureMgr:GetCultureIndex('GUEST')", "2"},
        {"CultureMgr:GetCultureIndex('nobody')", "4294967295"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.m_pResult, Eval(c.m_pExpression)) << c.m_pExpression;
    EXPECT_EQ(1u, m_oLog.Count(oxLogType_ERROR, "Unknown culture name = nobody"));
}

TEST_F(CultureLua, WrongArgumentTypesRaise)
{
    // Arguments are not converted: the number 5 is refused as a name, although Lua itself would
    // turn it into a string.
    const char* calls[] = {
        "CultureMgr:GetCultureIndex(5)",     "CultureMgr:GetCultureName('one')",
        "CultureMgr:GetCultureName()",       "CultureMgr:IsCultureName(3)",
        "CultureMgr:IsCultureTourist(true)", "CultureMgr:GetImmigrationNbByTurn({})",
        "CultureMgr:GetCultureValue(1, 0)",  "CultureMgr:GetCultureValue(nil, 0)",
    };
    for (const char* call : calls)
        EXPECT_TRUE(scuIsBadArgument(Eval(call))) << call << ": " << Eval(call);
    // The refused calls must leave the state usable.
    EXPECT_EQ("3", Eval("CultureMgr:GetNbCultures()"));
}

TEST_F(CultureLua, NameListAppendsAfterTheTableEntries)
{
    // The names go in from position 3 on, in culture order, and the two earlier entries stay. The
    // code is wrapped in a function called on the spot because Eval takes a single expression.
    EXPECT_EQ("first,second,Harbour,Uplands,Guest",
              Eval("(function() local t = {'first', 'second'} CultureMgr:GetCultureNameList(t) "
                   "return table.concat(t, ',') end)()"));
    // An argument that is no table raises nothing and returns nothing: select('#', ...) counts 0
    // results.
    EXPECT_EQ("0", Eval("select('#', CultureMgr:GetCultureNameList(7))"));
}

TEST_F(CultureLua, CultureValueReadsLiveTablesOnly)
{
    scuCultureValueTableF32 attractivity;
    // Three cultures are running when the table is built, so it has three entries.
    ASSERT_EQ(3u, attractivity.GetSize());
    attractivity.GetValues()[1] = 0.75f;
    scuCultureValueTableU32 jobs;
    jobs.GetValues()[0] = 40;
    EXPECT_EQ("0.75", ValueOf(&attractivity, 1));
    EXPECT_EQ("0", ValueOf(&attractivity, 0));
    EXPECT_EQ("40", ValueOf(&jobs, 0));
    EXPECT_EQ("40", ValueOf(&jobs, 7)); // past the cultures: culture 0
    // A valid address that belongs to no table has to be refused just like a stale one.
    int other = 0;
    EXPECT_TRUE(scuIsBadArgument(ValueOf(&other, 0)));
    // The address of a table that is gone.
    auto temporary = std::make_unique<scuCultureValueTableU32>();
    const void* gone = temporary.get();
    // Works while the table lives, so the refusal after reset can only come from its destruction.
    EXPECT_EQ("0", ValueOf(gone, 0));
    temporary.reset();
    EXPECT_TRUE(scuIsBadArgument(ValueOf(gone, 0)));
}

TEST_F(CultureLua, DocumentedInOrder)
{
    csScriptDoc* doc = m_pScripts->GetScriptDoc();
    ASSERT_NE(nullptr, doc);
    const s32 table = doc->FindTable("CultureMgr");
    // A negative answer means the table was not found and could not be used as an index below.
    ASSERT_GE(table, 0);
    const auto& functions = doc->GetTables()[table]->GetFunctions();
    struct Case
    {
        const char* m_pName;
        const char* m_pText;
    };
    const Case cases[] = {
        {"GetNbCultures", "nCultures = CultureMgr:GetNbCultures()\t Get the total number of cultures in the game"},
        {"GetCultureName",
         "CultureName = CultureMgr:GetCultureName(index)\t Get the name of a culture given its index"},
        {"GetCultureNameList", ""},
        {"IsCultureName", ""},
        {"IsCultureTourist", ""},
        {"GetCultureValue", ""},
        {"GetImmigrationNbByTurn", ""},
        {"GetCultureIndex",
         "CultureIndex = CultureMgr:GetCultureIndex(CultureName)\t Get the Culture index by the Culture name"},
    };
    // Asserted first, because the loop uses the same index for both lists.
    ASSERT_EQ(std::size(cases), functions.size());
    for (size_t i = 0; i < functions.size(); ++i)
    {
        EXPECT_STREQ(cases[i].m_pName, functions[i]->GetName().c_str());
        EXPECT_STREQ(cases[i].m_pText, functions[i]->GetText().c_str());
    }
    // A second ignition documents nothing twice.
    m_pCultures->Stop();
    ASSERT_TRUE(m_pCultures->Ignite(cmIgniteContext()));
    // The table is looked up again, so the count is the one after the restart.
    EXPECT_EQ(std::size(cases), doc->GetTables()[doc->FindTable("CultureMgr")]->GetFunctions().size());
    EXPECT_EQ("3", Eval("CultureMgr:GetNbCultures()"));
}
