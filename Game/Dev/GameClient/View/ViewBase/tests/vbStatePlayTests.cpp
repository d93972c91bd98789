// The play state drives the city's managers each frame.
#include <gtest/gtest.h>

#include "TestSupport/sbSimTestFixture.h"
#include "cglTimeDesc.h"
#include "cglTimerSignal.h"
#include "mpPropertyManager.h"
#include "oxMem.h"
#include "sbScene.h"
#include "sbSceneManager.h"
#include "sbSimManagerLinks.h"
#include "scCityManager.h"
#include "scHistoryManager.h"
#include "scTimeManager.h"
#include "vbState.h"
#include "vbStateManager.h"
#include "vbViewManager.h"

namespace
{
class vbStatePlayTest : public sbSimTest
{
protected:
    // The city's managers register their class property sets with it; it frees them.
    void SetUp() override
    {
        sbSimTest::SetUp();
        if (!mpPropertyManager::s_GetInstance())
        {
            mpPropertyManager::Create(false);
            m_bOwnsProperties = true;
        }
    }
    void TearDown() override
    {
        if (m_bOwnsProperties && mpPropertyManager::s_GetInstance())
            mpPropertyManager::Destroy();
        sbSimTest::TearDown();
    }
    bool m_bOwnsProperties = false;
    static cglTimeDesc Frame(f32 seconds)
    {
        cglTimeDesc time;
        time.m_fDeltaTime = seconds;
        time.m_fGameDeltaTime = seconds;
        return time;
    }
};
} // namespace

TEST_F(vbStatePlayTest, CityRunsOnlyWhileItsSceneExistsAndTheFlagIsClear)
{
    tfRecordingLog log; // the clock's configuration may be missing here
    sbSceneManager scenes;
    ASSERT_TRUE(scenes.Init());
    sbSimManagerLinks links;
    scCityManager city(&links);
    city.Init();
    scTimeManager* clock = city.GetTimeManager();
    ASSERT_NE(nullptr, clock);
    vbStateManager states;
    states.AddState(OX_NEW(1) vbStatePlay());
    ASSERT_NE(nullptr, states.FindState("Play"));
    EXPECT_EQ(states.FindState("Play"), states.GetCurrentState());
    EXPECT_EQ(nullptr, states.FindState("play"));

    const struct
    {
        s32 createdScene; // -1: none
        bool flag;
        bool runs;
    } cases[] = {
        {sbESceneType_GAME, false, true},
        {sbESceneType_GAME, true, false},
        {sbESceneType_EARTHVIEW, false, false},
        {-1, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.createdScene);
        for (s32 type = 0; type < sbESceneType_COUNT; ++type)
            scenes.Reset(type);
        if (c.createdScene >= 0)
            scenes.CanSave(c.createdScene);
        states.SetFlag(c.flag);
        const f32 before = clock->GetEllapsedSecondsSinceCreate();
        states.Update(Frame(0.5f));
        EXPECT_EQ(c.runs ? before + 0.5f : before, clock->GetEllapsedSecondsSinceCreate());
    }
    city.Exit();
    scenes.Exit();
}

TEST_F(vbStatePlayTest, ViewManagerUpdatesThePlayStateOnTheFrameSignalOnceIgnited)
{
    tfRecordingLog log;
    sbSceneManager scenes;
    ASSERT_TRUE(scenes.Init());
    scenes.CanSave(sbESceneType_GAME);
    sbSimManagerLinks links;
    scCityManager city(&links);
    city.Init();
    scTimeManager* clock = city.GetTimeManager();
    ASSERT_NE(nullptr, clock);

    vbViewManager view;
    view.Init();
    ASSERT_NE(nullptr, view.GetStateManager());
    cglTimerSignal signal;
    cmIgniteContext context;
    context.m_pFirstSignal = &signal;
    signal.Fire(); // not ignited yet
    EXPECT_EQ(0.0f, clock->GetEllapsedSecondsSinceCreate());
    view.Ignite(context);
    // The state manager's frame, the camera manager's, the interface's sim-info frame and its
    // avatar manager's frame.
    EXPECT_EQ(4u, signal.GetHandlerCount());
    view.Stop();
    EXPECT_EQ(0u, signal.GetHandlerCount());
    view.Exit();
    EXPECT_EQ(nullptr, view.GetStateManager());
    city.Exit();
    scenes.Exit();
}

TEST_F(vbStatePlayTest, HoldingTheSimulationResetsTheCityClockAndEnteringPlayWhileHeldToo)
{
    tfRecordingLog log; // no scene: the clock is driven by hand
    sbSimManagerLinks links;
    scCityManager city(&links);
    city.Init();
    vbStateManager states;
    states.AddState(OX_NEW(1) vbStatePlay());
    scTimeManager* clock = city.GetTimeManager();
    ASSERT_NE(nullptr, clock);
    const struct
    {
        const char* step;
        bool hold;   // the flag set before the step
        bool enter;  // PLAY left and entered again
        f32 elapsed; // the clock after the step
    } steps[] = {
        {"released", false, false, 0.5f},
        {"held", true, false, 0.5f}, // reset when held, then 0.5 s more
        {"entered while held", true, true, 0.0f},
        {"entered released", false, true, 0.5f},
    };
    for (const auto& s : steps)
    {
        SCOPED_TRACE(s.step);
        states.SetFlag(true); // the clock back at 0
        states.SetFlag(false);
        clock->Update(Frame(0.5f));
        if (s.hold)
        {
            states.SetFlag(true);
            clock->Update(Frame(0.5f)); // runs on without the city's own update
        }
        if (s.enter)
            states.SetState(vbEStateType_PLAY);
        EXPECT_EQ(s.elapsed, clock->GetEllapsedSecondsSinceCreate());
    }
    city.Exit();
}

// Holding the simulation, and entering PLAY while it is held, start the city's history afresh as
// the start of a city scene does; entering PLAY released keeps what it recorded.
TEST_F(vbStatePlayTest, HoldingTheSimulationStartsTheCityHistoryAfresh)
{
    tfRecordingLog log; // no scene, no scripts
    sbSimManagerLinks links;
    scCityManager city(&links);
    city.Init();
    scHistoryManager* history = city.GetHistoryManager();
    ASSERT_NE(nullptr, history);
    vbStateManager states;
    states.AddState(OX_NEW(1) vbStatePlay());
    const auto records = [&] {
        return history->GetCityHistory().GetRecordCount() + history->GetGemHistory().GetRecordCount();
    };
    const struct
    {
        const char* step;
        bool hold;    // the flag set after the record
        bool enter;   // PLAY entered afterwards, the flag kept
        u32 expected; // the records afterwards
    } steps[] = {
        {"released", false, false, 1},
        {"held", true, false, 0},
        {"entered while held", true, true, 0},
        {"entered released", false, true, 1},
    };
    for (const auto& s : steps)
    {
        SCOPED_TRACE(s.step);
        states.SetFlag(true);
        states.SetFlag(false);
        ASSERT_EQ(0u, records());
        history->UpdateHistory(1, 0);
        ASSERT_EQ(1u, records());
        if (s.hold)
            states.SetFlag(true);
        if (s.enter)
        {
            if (s.hold)
                history->UpdateHistory(1, 1); // recorded while held: the entry starts afresh too
            states.SetState(vbEStateType_PLAY);
        }
        EXPECT_EQ(s.expected, records());
    }
    city.Exit();
}
