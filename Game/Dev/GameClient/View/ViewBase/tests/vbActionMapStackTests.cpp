// The view's action-map stack, pushed and popped by map value.
#include <gtest/gtest.h>

#include <vector>

#include "TestSupport/tfStringTable.h"
#include "vbActionMapManager.h"
#include "vbStateManager.h"

namespace
{
class ActionMapManager : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_oManager.Init()); }
    void TearDown() override { m_oManager.Exit(); }

    // Declared before the manager, so it is constructed first and destroyed last: whatever the
    // manager reports during its lifetime has a log to go to.
    tfStringTableLog m_oLog;
    vbActionMapManager m_oManager;
};

typedef std::vector<vbEActionMap> Stack;
} // namespace

TEST_F(ActionMapManager, InitMakesThreeEmptyMapsAndAnEmptyStack)
{
    for (const char* name : {"GAME", "SCREENGENERIC", "PROFILER"})
    {
        const camActionMap* map = m_oManager.FindMap(name);
        ASSERT_NE(nullptr, map) << name;
        EXPECT_TRUE(map->GetActions().empty()) << name;
    }
    EXPECT_EQ(nullptr, m_oManager.FindMap("COUNT"));
    EXPECT_TRUE(m_oManager.GetStack().empty());
    // With nothing pushed, vbEActionMap_COUNT stands for "no current map".
    EXPECT_EQ(vbEActionMap_COUNT, m_oManager.GetActionMap());
}

TEST_F(ActionMapManager, PushesAndPopsFollowTheStack)
{
    // The rows run in order on one manager, so each row starts from the stack the row above left.
    // The stack is listed bottom first. Pushing GAME twice keeps two entries, and one pop then
    // leaves one.
    const struct
    {
        bool push;
        vbEActionMap map;
        Stack after;
        bool reported;
    } steps[] = {
        {true, vbEActionMap_GAME, {vbEActionMap_GAME}, false},
        {true, vbEActionMap_GAME, {vbEActionMap_GAME, vbEActionMap_GAME}, false},
        {false, vbEActionMap_GAME, {vbEActionMap_GAME}, false},
        {true, vbEActionMap_PROFILER, {vbEActionMap_GAME, vbEActionMap_PROFILER}, false},
        // Not on top: reported, the top goes.
        {false, vbEActionMap_SCREENGENERIC, {vbEActionMap_GAME}, true},
        {false, vbEActionMap_GAME, {}, false},
        // The stack is empty: reported, nothing breaks.
        {false, vbEActionMap_GAME, {}, true},
        {true, vbEActionMap_COUNT, {}, true},
        {false, (vbEActionMap)-1, {}, true},
        {true, vbEActionMap_SCREENGENERIC, {vbEActionMap_SCREENGENERIC}, false},
    };
    for (const auto& s : steps)
    {
        SCOPED_TRACE(testing::Message() << (s.push ? "push " : "pop ") << (int)s.map);
        // Cleared at each step, so that an error from an earlier row cannot satisfy or spoil this
        // row's check.
        m_oLog.Clear();
        if (s.push)
            m_oManager.PushActionMap(s.map);
        else
            m_oManager.PopActionMap(s.map);
        EXPECT_EQ(s.after, m_oManager.GetActionMapStack());
        EXPECT_EQ(s.after.empty() ? vbEActionMap_COUNT : s.after.back(), m_oManager.GetActionMap());
        EXPECT_EQ(s.reported, m_oLog.CountTypes(oxLogType_ERROR | oxLogType_ASSERT) > 0);
    }
}

TEST_F(ActionMapManager, EachViewStatePushesItsMapWhileItIsCurrent)
{
    // The state manager is not handed m_oManager, so the fixture's manager has to be initialised
    // and alive before the states start pushing maps.
    vbStateManager states;
    ASSERT_TRUE(states.Init());
    cmIgniteContext context;
    states.Ignite(context);
    states.Update(); // PLAY, left without an Enter, then entered
    EXPECT_EQ((Stack{vbEActionMap_GAME}), m_oManager.GetActionMapStack());
    // Applied one after another. Going from VISIT to AVATAR leaves one GAME and not two, which
    // shows that the state being left pops its map before or after the next one pushes its own.
    // LOADING and MENULOADSAVE leave the stack empty, and LANDSCAPE requested twice must not stack
    // GAME twice.
    const struct
    {
        s32 state;
        Stack stack;
    } changes[] = {
        {vbEStateType_SCREENGENERIC, {vbEActionMap_SCREENGENERIC}},
        {vbEStateType_LOADING, {}},
        {vbEStateType_VISIT, {vbEActionMap_GAME}},
        {vbEStateType_AVATAR, {vbEActionMap_GAME}},
        {vbEStateType_PLAYBACK_SAYNETE, {vbEActionMap_GAME}},
        {vbEStateType_MENULOADSAVE, {}},
        {vbEStateType_LANDSCAPE, {vbEActionMap_GAME}},
        {vbEStateType_LANDSCAPE, {vbEActionMap_GAME}},
        {vbEStateType_PLAY, {vbEActionMap_GAME}},
    };
    for (const auto& c : changes)
    {
        SCOPED_TRACE(c.state);
        ASSERT_TRUE(states.RequestState(c.state));
        states.Update();
        EXPECT_EQ(c.state, states.GetState());
        EXPECT_EQ(c.stack, m_oManager.GetActionMapStack());
    }
    // A pop that does not match the top is reported as an error, so a silent log means the pushes
    // and pops of the whole sequence were paired.
    EXPECT_EQ(0u, m_oLog.CountTypes(oxLogType_ERROR | oxLogType_ASSERT));
    states.Exit();
}
