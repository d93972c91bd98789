/*
 * Checks the play list manager of the live mode, which is a manager with a life cycle and the
 * single play list instance in one object. The tests walk it through Init, Ignite, Stop and Exit,
 * first alone and then under the live controller. After each step they compare its state with the
 * number of handlers on a timer signal, because the connection to the timer must exist exactly
 * while it is ignited. Destruction and a second instance are covered as well.
 */
#include <gtest/gtest.h>

#include <string>

#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfStringTable.h"
#include "cglTimerSignal.h"
#include "cmNameRegistry.h"
#include "lbLiveController.h"
#include "lmdLivePlaylistManager.h"
#include "sdpPlayList.h"

TEST(lmdLivePlaylistManager, OneLifeCycleAndOneRegisteredInstance)
{
    tfRecordingLog log;
    tfEnsureStringTable();
    // Declared outside the block so that it outlives the manager and can still be asked for its
    // handlers afterwards.
    cglTimerSignal signal;
    {
        lmdLivePlaylistManager live;
        // Construction alone registers the instance; Init is not needed for it.
        EXPECT_EQ(&live, sdpPlayListManager::s_GetInstance());
        EXPECT_STREQ("lmdLivePlaylistManager", live.GetName().c_str());

        struct Step
        {
            const char* m_szName;
            s32 m_iState;
            bool m_bConnected;
        };
        // The steps build on each other and must stay in this order. Stop leads back to the state
        // after Init, and Exit to the state after construction.
        const Step steps[] = {{"Init", cmBaseManager::E_STATE_INITIALISED, false},
                              {"Ignite", cmBaseManager::E_STATE_IGNITED, true},
                              {"Stop", cmBaseManager::E_STATE_INITIALISED, false},
                              {"Exit", cmBaseManager::E_STATE_CREATED, false}};
        cmIgniteContext context;
        context.m_pFirstSignal = &signal;
        for (const Step& step : steps)
        {
            SCOPED_TRACE(step.m_szName);
            const std::string name = step.m_szName;
            const bool ok = name == "Init"     ? live.Init()
                            : name == "Ignite" ? live.Ignite(context)
                            : name == "Stop"   ? live.Stop()
                                               : live.Exit();
            EXPECT_TRUE(ok);
            EXPECT_EQ(step.m_iState, live.GetState());
            EXPECT_EQ(step.m_bConnected, live.IsTimerConnected());
            // The signal is asked too, so the manager's own answer is checked against what is
            // really connected: one handler after Ignite, none after the other steps.
            EXPECT_EQ(step.m_bConnected ? 1u : 0u, signal.GetHandlerCount());
        }

        // The play lists are the sound layer's, reached through the same instance.
        sdpPlayListManager::s_GetInstance()->Create("Jazz", "", "");
        EXPECT_EQ("Jazz", live.GetCurrent());

        // Exit without a Stop lets go of the timer too.
        live.Init();
        live.Ignite(context);
        EXPECT_TRUE(live.Exit());
        EXPECT_EQ(0u, signal.GetHandlerCount());
        // Ignited again and destroyed without a Stop: the timer forgets the manager.
        live.Init();
        live.Ignite(context);
        // Shows that there is a connection for the destructor to undo; otherwise the zero below
        // would prove nothing.
        EXPECT_EQ(1u, signal.GetHandlerCount());
    }
    EXPECT_EQ(0u, signal.GetHandlerCount());
    EXPECT_EQ(nullptr, sdpPlayListManager::s_GetInstance());
    EXPECT_TRUE(log.m_Records.empty());
}

TEST(lmdLivePlaylistManager, ASecondInstanceIsCorruption)
{
    tfRecordingLog log;
    tfEnsureStringTable();
    lmdLivePlaylistManager first;
    {
        lmdLivePlaylistManager second;
    }
    EXPECT_TRUE(log.Has(oxLogType_ASSERT, "Corruption!", "ms_pInstance == NULL"));
    // Exactly one: the assert comes from building the second instance, and destroying both adds no
    // other.
    EXPECT_EQ(1u, log.Count(oxLogType_ASSERT));
}

// Each step runs the manager base's part and the play lists' part: the state moves and the
// play lists' timer connects and lets go with it; the live controller lists the manager first.
TEST(lmdLivePlaylistManager, EachStepRunsBothBasesAndTheControllerListsItFirst)
{
    tfRecordingLog log;
    tfEnsureStringTable();
    // Has to exist before the controller's Init for the lookup by name below to find the manager.
    cmRegistrySet registry;
    cglTimerSignal signal;
    cmIgniteContext context;
    context.m_pFirstSignal = &signal;
    {
        lbLiveController live;
        ASSERT_TRUE(live.Init());
        ASSERT_FALSE(live.GetLiveManagers()->empty());
        // The controller's list holds base pointers, so the cast also proves that the first entry
        // really is the play list manager.
        auto* lists = dynamic_cast<lmdLivePlaylistManager*>(live.GetLiveManagers()->front());
        ASSERT_NE(nullptr, lists);
        EXPECT_EQ(lists, sdpPlayListManager::s_GetInstance());
        // Registered by name as a manager.
        EXPECT_EQ(lists, registry.GetManagers().Find(oxFixedString("lmdLivePlaylistManager")));
        // From here on only the controller is driven; the manager's state shows that each step is
        // passed on to it.
        ASSERT_TRUE(live.Ignite(context));
        EXPECT_EQ(cmBaseManager::E_STATE_IGNITED, lists->GetState());
        EXPECT_TRUE(lists->IsTimerConnected());
        ASSERT_TRUE(live.Stop());
        EXPECT_EQ(cmBaseManager::E_STATE_INITIALISED, lists->GetState());
        EXPECT_FALSE(lists->IsTimerConnected());
        ASSERT_TRUE(live.Exit());
        // Exit also takes the manager out of the name registry.
        EXPECT_EQ(nullptr, registry.GetManagers().Find(oxFixedString("lmdLivePlaylistManager")));
    }
    EXPECT_EQ(0u, signal.GetHandlerCount());
    EXPECT_EQ(0u, log.CountAsserts());
}
