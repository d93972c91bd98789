// The State script table over the view state manager: the current state's
// number, and requests by number and by name that reach its queue only when
// they name a state.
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
    EXPECT_EQ("false", Eval("State:RequestStateByName('LANDSCAPE')"));
    MakeStates();
    EXPECT_EQ("0", Eval("State:GetCurrentStateID()"));
    EXPECT_EQ("true", Eval("State:RequestStateChange(11)"));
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
        const char* answer;
        std::vector<s32> queued;
        bool asserted;
    } cases[] = {
        {"State:RequestStateByName('LANDSCAPE')", "true", {vbEStateType_LANDSCAPE}, false},
        {"State:RequestStateByName('landscapex')", "false", {}, false},
        {"State:RequestStateByName(3)", "false", {}, false},
        {"State:RequestStateByName({})", "false", {}, false},
        {"State:RequestStateByName()", "false", {}, false},
        {"State:RequestStateChange(3)", "true", {vbEStateType_LANDSCAPE}, false},
        {"State:RequestStateChange(14)", "false", {}, true},
        {"State:RequestStateChange(-1)", "false", {}, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.call);
        m_oLog.Clear();
        EXPECT_EQ(c.answer, Eval(c.call));
        EXPECT_EQ(c.queued, m_pStates->GetRequests());
        EXPECT_EQ(c.asserted, m_oLog.Has(oxLogType_ASSERT, "State index out of range", "_iState < m_vpState.size()"));
        while (!m_pStates->GetRequests().empty())
            m_pStates->Update();
    }
    m_pStates->Exit();
}
