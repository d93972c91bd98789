// The State script table over the view state manager: the current state's
// number, requests by number (the State fields name them) that reach its queue
// only when they name a state, and the fields themselves.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfStringTable.h"
#include "ascScriptTablesHarness.h"
#include "ascStateAPI.h"
#include "cmNameRegistry.h"
#include "vbStateManager.h"

namespace
{
class StateTable : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tfEnsureStringTable();
        m_pRegistry = std::make_unique<cmRegistrySet>();
        m_oScripts.Start();
        ASSERT_TRUE(m_oApi.Register());
    }
    void TearDown() override
    {
        m_pStates.reset();
        m_oScripts.Stop();
        m_pRegistry.reset();
    }
    void MakeStates()
    {
        m_pStates = std::make_unique<vbStateManager>();
        ASSERT_TRUE(m_pStates->Init());
        cmIgniteContext context;
        m_pStates->Ignite(context);
        m_pStates->Update(); // the starting state: PLAY
    }
    std::string Eval(const std::string& expression) { return m_oScripts.Eval(expression); }

    tfRecordingLog m_oLog;
    std::unique_ptr<cmRegistrySet> m_pRegistry;
    ascScriptTablesHarness m_oScripts;
    ascStateAPI m_oApi;
    std::unique_ptr<vbStateManager> m_pStates;
};
} // namespace

TEST_F(StateTable, TheCurrentStateIdIsMinusOneWithoutAManager)
{
    EXPECT_EQ("-1", Eval("State:GetCurrentStateID()"));
    // Without a manager a request does nothing and reports nothing.
    m_oLog.Clear();
    EXPECT_EQ("0", Eval("select('#', State:RequestStateChange(State.LANDSCAPE))")) << "nothing returned";
    EXPECT_EQ(0u, m_oLog.Count(oxLogType_ERROR) + m_oLog.Count(oxLogType_ASSERT));
    MakeStates();
    EXPECT_EQ("0", Eval("State:GetCurrentStateID()"));
    EXPECT_EQ("0", Eval("select('#', State:RequestStateChange(11))"));
    m_pStates->Update();
    EXPECT_EQ("11", Eval("State:GetCurrentStateID()"));
    m_pStates->Exit();
}

TEST_F(StateTable, RequestsReachTheQueueOnlyWhenTheyNameAState)
{
    MakeStates();
    const struct
    {
        const char* call;
        const char* answer; // "0": nothing returned
        std::vector<s32> queued;
        bool asserted;
    } cases[] = {
        {"State:RequestStateChange(State.LANDSCAPE)", "0", {vbEStateType_LANDSCAPE}, false},
        {"State:RequestStateChange(State.landscapex)", "bad argument", {}, false},
        {"State:RequestStateChange('3')", "bad argument", {}, false},
        {"State:RequestStateChange({})", "bad argument", {}, false},
        {"State:RequestStateChange()", "bad argument", {}, false},
        {"State:RequestStateChange(3)", "0", {vbEStateType_LANDSCAPE}, false},
        {"State:RequestStateChange(3.7)", "0", {vbEStateType_LANDSCAPE}, false},
        {"State:RequestStateChange(State.MENULOADSAVE)", "0", {vbEStateType_MENULOADSAVE}, false},
        {"State:RequestStateChange(14)", "0", {}, true},
        {"State:RequestStateChange(-1)", "0", {}, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.call);
        m_oLog.Clear();
        // The number of values the call returns, or its error.
        const std::string answer = Eval(std::string("select('#', ") + c.call + ")");
        EXPECT_NE(std::string::npos, answer.find(c.answer)) << answer;
        EXPECT_EQ(c.queued, m_pStates->GetRequests());
        EXPECT_EQ(c.asserted, m_oLog.Has(oxLogType_ASSERT, "State index out of range", "_iState < m_vpState.size()"));
        while (!m_pStates->GetRequests().empty())
            m_pStates->Update();
    }
    m_pStates->Exit();
}

TEST_F(StateTable, TheTableCarriesOneFieldPerState)
{
    EXPECT_EQ("0", Eval("State.PLAY"));
    EXPECT_EQ("3", Eval("State.LANDSCAPE"));
    EXPECT_EQ("10", Eval("State.AVATAR_EDITOR"));
    EXPECT_EQ("13", Eval("State.MENULOADSAVE"));
    EXPECT_EQ("nil", Eval("State.UNKNOWN"));
    EXPECT_EQ("nil", Eval("State.COUNT"));
    // The fields are the table's own, not its Meta table's; no function beyond the four.
    EXPECT_EQ("nil", Eval("MetaState.PLAY"));
    EXPECT_EQ("nil", Eval("MetaState.RequestStateByName"));
    EXPECT_EQ("15", Eval("(function() local n = 0 for k in pairs(State) do n = n + 1 end return n end)()"));
}
