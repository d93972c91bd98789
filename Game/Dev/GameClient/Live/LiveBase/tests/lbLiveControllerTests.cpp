#include <gtest/gtest.h>

#include "TestSupport/tfStringTable.h"
#include "cmNameRegistry.h"
#include "lbLiveController.h"

namespace
{
const char* kWrongState = "wrong/corrupted internal state.";
}

TEST(lbLiveController, LifeCycleAsTheMainControllerDrivesIt)
{
    tfRecordingLog log;
    tfEnsureStringTable();
    cmRegistrySet registry;
    {
        lbLiveController live;
        EXPECT_EQ(&live, clLiveController::s_GetInstance());
        EXPECT_STREQ("clLiveController", live.GetName().c_str());

        ASSERT_TRUE(live.Init());
        EXPECT_EQ(clSimpleton::EState_STAGE1, live.GetInternalState());
        EXPECT_EQ(cmBaseManager::E_STATE_INITIALISED, live.GetState());
        ASSERT_NE(nullptr, live.GetLiveManagers());
        EXPECT_TRUE(live.GetLiveManagers()->empty());
        // Reachable as a domain manager while it lives.
        EXPECT_EQ(&live, registry.GetDomainManagers().Find(oxFixedString("clLiveController")));

        cmIgniteContext context;
        ASSERT_TRUE(live.Ignite(context));
        EXPECT_EQ(clSimpleton::EState_STAGE2, live.GetInternalState());
        EXPECT_EQ(cmBaseManager::E_STATE_IGNITED, live.GetState());

        ASSERT_TRUE(live.Stop());
        EXPECT_EQ(clSimpleton::EState_STAGE1, live.GetInternalState());
        ASSERT_TRUE(live.Exit());
        EXPECT_EQ(clSimpleton::EState_INSTANCE, live.GetInternalState());
        EXPECT_EQ(nullptr, live.GetLiveManagers());
        EXPECT_EQ(nullptr, registry.GetDomainManagers().Find(oxFixedString("clLiveController")));
    }
    EXPECT_TRUE(log.m_Records.empty());
    EXPECT_FALSE(clLiveController::s_HasInstance());
}

TEST(lbLiveController, ExitWithoutInitIsCorruption)
{
    tfRecordingLog log;
    tfEnsureStringTable();
    lbLiveController live;
    live.Init();
    live.Exit();
    log.Clear();
    live.Exit(); // no container any more, and the wrong stage
    EXPECT_TRUE(log.Has(oxLogType_ASSERT, "Corruption!", "m_pCtManagers && m_pCtManagers->empty()"));
    EXPECT_TRUE(log.Has(oxLogType_ASSERT, kWrongState, "( EState_STAGE1 == m_eInternalState)"));
    live.Init(); // back to STAGE1 so that the destruction is quiet
    live.Exit();
}
