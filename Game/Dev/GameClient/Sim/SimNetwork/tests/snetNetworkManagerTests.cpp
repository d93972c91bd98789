/*
 * Drives snetNetworkManager through real Lua chunks and reads the outcome from its getters, from
 * the error text and from the script documentation. One fixture starts a script manager and then
 * the network manager, so the NetworkMgr table is there for each test. The other starts no script
 * manager and covers the bare life cycle. RunChunk is the way into Lua and turns a failure into a
 * string that the case tables can compare.
 */
#include <gtest/gtest.h>

#include <string>

#include "LuaPlus.h"
#include "TestSupport/sbSimTestFixture.h"
#include "csLuaState.h"
#include "csScriptDoc.h"
#include "csScriptManager.h"
#include "snetNetworkManager.h"
#include "snetTradingHandler.h"

namespace
{
class snetNetworkManagerTest : public sbSimTest
{
protected:
    // The order matters: Ignite looks up the script manager, so that must exist by then, and Init
    // must have created the trading handler for its functions to be registered too.
    void SetUp() override
    {
        sbSimTest::SetUp();
        m_pScripts = csScriptManager::s_CreateInstance();
        ASSERT_NE(nullptr, m_pScripts);
        ASSERT_TRUE(m_oNetwork.Init());
        ASSERT_TRUE(m_oNetwork.Ignite(cmIgniteContext()));
    }
    // The network manager goes down while the script manager still exists, in the reverse order of
    // SetUp.
    void TearDown() override
    {
        m_oNetwork.Stop();
        m_oNetwork.Exit();
        csScriptManager::s_DestroyInstance();
        sbSimTest::TearDown();
    }
    // The error of a chunk, or "" when it ran.
    std::string RunChunk(const std::string& code)
    {
        lua_State* L = m_pScripts->GetLuaState()->GetCState();
        const int top = lua_gettop(L);
        std::string out;
        // Loading and running both leave their error message on top of the stack. An error value
        // that has no string form becomes "?", so a failure is never mistaken for the "" of
        // success.
        if (luaL_loadstring(L, code.c_str()) != 0 || lua_pcall(L, 0, 0, 0) != 0)
            out = lua_tostring(L, -1) ? lua_tostring(L, -1) : "?";
        // Restoring the old top removes the message, so chunks can run one after another without
        // filling the stack.
        lua_settop(L, top);
        return out;
    }

    tfRecordingLog m_oLog;
    csScriptManager* m_pScripts = nullptr;
    snetNetworkManager m_oNetwork;
};
} // namespace

namespace
{
class snetNetworkAloneTest : public sbSimTest
{};
} // namespace

TEST_F(snetNetworkAloneTest, NamesStartEmptyAndTheHandlerLivesFromInitToExit)
{
    tfRecordingLog log;
    snetNetworkManager network;
    EXPECT_TRUE(network.GetLoginName().IsEmpty());
    EXPECT_TRUE(network.GetPlayedCityName().IsEmpty());
    EXPECT_TRUE(network.GetNickname().IsEmpty());
    EXPECT_EQ(nullptr, network.GetTradingHandler());
    ASSERT_TRUE(network.Init());
    EXPECT_NE(nullptr, network.GetTradingHandler());
    // Without a script manager Ignite registers nothing and still succeeds.
    EXPECT_TRUE(network.Ignite(cmIgniteContext()));
    EXPECT_TRUE(network.Stop());
    EXPECT_TRUE(network.Exit());
    EXPECT_EQ(nullptr, network.GetTradingHandler());
    // The whole life cycle, including Ignite without scripts, must not raise an assert.
    EXPECT_EQ(0u, log.CountAsserts());
}

TEST_F(snetNetworkManagerTest, ScriptsSetTheNamesAndWrongTypesChangeNothing)
{
    ASSERT_EQ("", RunChunk("NetworkMgr:SetLoginName('alice') NetworkMgr:SetPlayedCityName('Harbour') "
                           "NetworkMgr:SetNickName('ally')"));
    struct Case
    {
        const char* m_pszCode;
        const char* m_pszError; // "" when the call runs
        const char* m_pszLogin;
        const char* m_pszCity;
        const char* m_pszNick;
    };
    // The cases share one manager, so each row expects the names left by the rows before it: the
    // login stays alice through the rejected calls and is bob from the fifth row on. Numbers are
    // not converted to strings, and an empty string is a valid name. Called with a dot, the table
    // itself counts as the first argument, so the same wrong value is reported as #2 instead of
    // #1.
    const Case cases[] = {
        {"NetworkMgr:SetLoginName(42)", "bad argument #1 to 'SetLoginName' (bad argument)", "alice", "Harbour", "ally"},
        {"NetworkMgr.SetLoginName(NetworkMgr, 42)", "bad argument #2 to 'SetLoginName' (bad argument)", "alice",
         "Harbour", "ally"},
        {"NetworkMgr:SetPlayedCityName(nil)", "bad argument #1 to 'SetPlayedCityName' (bad argument)", "alice",
         "Harbour", "ally"},
        {"NetworkMgr:SetNickName({})", "bad argument #1 to 'SetNickName' (bad argument)", "alice", "Harbour", "ally"},
        {"NetworkMgr:SetLoginName('bob')", "", "bob", "Harbour", "ally"},
        {"NetworkMgr:SetPlayedCityName('')", "", "bob", "", "ally"},
        {"NetworkMgr:SetNickName('')", "", "bob", "", ""},
    };
    for (const Case& c : cases)
    {
        const std::string error = RunChunk(c.m_pszCode);
        // The expected text is searched for within the message, because Lua puts the chunk's
        // position in front of it.
        if (*c.m_pszError)
            EXPECT_NE(std::string::npos, error.find(c.m_pszError)) << c.m_pszCode << ": " << error;
        else
            EXPECT_EQ("", error) << c.m_pszCode;
        EXPECT_STREQ(c.m_pszLogin, m_oNetwork.GetLoginName().c_str()) << c.m_pszCode;
        EXPECT_STREQ(c.m_pszCity, m_oNetwork.GetPlayedCityName().c_str()) << c.m_pszCode;
        EXPECT_STREQ(c.m_pszNick, m_oNetwork.GetNickname().c_str()) << c.m_pszCode;
    }
}

TEST_F(snetNetworkManagerTest, TradingNoticesCheckTheirArgumentsInOrder)
{
    struct Case
    {
        const char* m_pszCode;
        const char* m_pszError;
    };
    // Fractions and negative numbers pass as numbers, but the string '1' does not, nor does 1 pass
    // as a boolean. A missing argument is reported like one of the wrong type. NotifyContract
    // accepts a table as well as no argument at all.
    const Case cases[] = {
        {"NetworkMgr:NotifyPutOffer(1, true, 'x', 2)", ""},
        {"NetworkMgr:NotifyPutOffer(1.9, false, '', -2.5)", ""},
        {"NetworkMgr:NotifyPutOffer(1, 1, 'x', 2)", "bad argument #2 to 'NotifyPutOffer' (bad argument)"},
        {"NetworkMgr.NotifyPutOffer(NetworkMgr, 1, 1, 'x', 2)", "bad argument #3 to 'NotifyPutOffer' (bad argument)"},
        {"NetworkMgr:NotifyPutOffer('1', true, 'x', 2)", "bad argument #1 to 'NotifyPutOffer' (bad argument)"},
        {"NetworkMgr:NotifyPutOffer(1, true, 3, 2)", "bad argument #3 to 'NotifyPutOffer' (bad argument)"},
        {"NetworkMgr:NotifyPutOffer(1, true, 'x')", "bad argument #4 to 'NotifyPutOffer' (bad argument)"},
        {"NetworkMgr:NotifyContract({a = 1})", ""},
        {"NetworkMgr:NotifyContract()", ""},
    };
    for (const Case& c : cases)
    {
        const std::string error = RunChunk(c.m_pszCode);
        if (*c.m_pszError)
            EXPECT_NE(std::string::npos, error.find(c.m_pszError)) << c.m_pszCode << ": " << error;
        else
            EXPECT_EQ("", error) << c.m_pszCode;
    }
    EXPECT_TRUE(m_oNetwork.GetLoginName().IsEmpty());
}

TEST_F(snetNetworkManagerTest, EveryFunctionIsOnTheTableAndDocumentedInOrder)
{
    // The order is that of registration: the manager's three functions, then the two of the
    // trading handler.
    const char* const names[] = {"SetLoginName", "SetPlayedCityName", "SetNickName", "NotifyPutOffer",
                                 "NotifyContract"};
    for (const char* name : names)
        EXPECT_EQ("", RunChunk(std::string("assert(type(NetworkMgr.") + name + ") == 'function')")) << name;
    csScriptDoc* doc = m_pScripts->GetScriptDoc();
    ASSERT_NE(nullptr, doc);
    const s32 table = doc->FindTable("NetworkMgr");
    // The result is used as an index below, so a negative one has to stop the test here.
    ASSERT_GE(table, 0);
    const auto& functions = doc->GetTables()[table]->GetFunctions();
    ASSERT_EQ(std::size(names), functions.size());
    for (size_t i = 0; i < functions.size(); ++i)
    {
        EXPECT_STREQ(names[i], functions[i]->GetName().c_str());
        EXPECT_TRUE(functions[i]->GetText().IsEmpty());
    }
}
