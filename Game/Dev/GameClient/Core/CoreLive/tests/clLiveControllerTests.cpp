/*
 * Checks the stage guard of clSimpleton, then takes lbLiveController through Init, Ignite, Stop
 * and Exit. The controller carries two states side by side, the stage of clSimpleton and the state
 * of cmBaseManager, and is reachable both as the single instance and through the domain registry.
 */
#include <gtest/gtest.h>

#include "../../CoreBase/tests/cbTestLog.h"
#include "amaClassIdentificationManager.h"
#include "lbLiveController.h"

namespace
{
const char* kWrongState = "wrong/corrupted internal state.";
}

TEST(clSimpleton, StepsFromTheWrongStageAreReportedButTaken)
{
    cbTestLog log;
    cbEnsureStringTable();
    {
        clSimpleton s;
        EXPECT_EQ(clSimpleton::EState_INSTANCE, s.GetInternalState());
        EXPECT_TRUE(s.Init());
        EXPECT_TRUE(s.Start());
        EXPECT_TRUE(s.Shutdown());
        EXPECT_TRUE(s.Destroy());
        EXPECT_EQ(clSimpleton::EState_INSTANCE, s.GetInternalState());
    }
    EXPECT_TRUE(log.m_Records.empty());

    {
        clSimpleton s;
        // Start on a new object goes from 1 straight to 3; STAGE1 is skipped and the report names
        // it as the expected stage.
        EXPECT_TRUE(s.Start());
        EXPECT_EQ(clSimpleton::EState_STAGE2, s.GetInternalState());
        EXPECT_TRUE(log.Has(oxLogType_ASSERT, kWrongState, "( EState_STAGE1 == m_eInternalState)"));
        log.Clear();
    } // destroyed in STAGE2
    // The log was cleared inside the scope, so this one record comes from the destructor, which
    // expects INSTANCE.
    EXPECT_EQ(1u, log.m_Records.size());
    EXPECT_TRUE(log.Has(oxLogType_ASSERT, kWrongState, "( EState_INSTANCE == m_eInternalState)"));
    EXPECT_EQ("LIVE", log.m_Records[0].m_sModule);
}

TEST(lbLiveController, LifeCycleAsTheMainControllerDrivesIt)
{
    cbTestLog log;
    cbEnsureStringTable();
    // Lives outside the controller's scope, so that it is there when the controller registers and
    // can still be searched after Exit.
    amaClassIdentificationManager registry;
    {
        lbLiveController live;
        // The constructor alone makes the instance reachable; Init is not needed for it.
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
        // Exit undoes what Init did: the container of managers goes away and the name leaves the
        // registry, while the object itself still exists.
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
    cbTestLog log;
    cbEnsureStringTable();
    lbLiveController live;
    live.Init();
    live.Exit();
    log.Clear();
    live.Exit(); // no container any more, and the wrong stage
    // Neither report stops the call: the container check and the stage check both leave a record
    // from the same Exit.
    EXPECT_TRUE(log.Has(oxLogType_ASSERT, "Corruption!", "m_pCtManagers && m_pCtManagers->empty()"));
    EXPECT_TRUE(log.Has(oxLogType_ASSERT, kWrongState, "( EState_STAGE1 == m_eInternalState)"));
    live.Init(); // back to STAGE1 so that the destruction is quiet
    live.Exit();
}
