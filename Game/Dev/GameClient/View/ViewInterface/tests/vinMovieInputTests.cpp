// The mouse on the interface's movies: a press and release on a panel's button calls that
// panel's Lua method once with the button's command and argument; a click that hits no
// movie is left to the game.
#include <lua.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport/ciTestEngineLink.h"
#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfStringTable.h"
#include "ciScaleformManager.h"
#include "csLuaState.h"
#include "csScriptManager.h"
#include "tfGFx.h"
#include "tfGFxControl.h"
#include "vinInterfaceManager.h"

namespace
{
// The fixture starts the script manager and the interface manager on a folder of test movies, then
// sends mouse events to the interface manager. Panel methods written in Lua record their calls in
// the global table CALLS, which TakeCalls reads and empties, so each check sees just the calls
// since the last one. Scripts must be up before the interface is ignited, and they are shut down
// after it.
struct InterfaceMovieInput : ::testing::Test
{
    tfStringTableLog m_oStrings;
    tfRecordingLog m_oLog;
    ciTestEngineLink m_oEngine{400.0f, 300.0f, true};
    csScriptManager m_oScripts;
    vinInterfaceManager m_oManager;
    void SetUp() override
    {
        tfGFxReset();
        ASSERT_TRUE(m_oScripts.Init());
        ASSERT_TRUE(m_oManager.Init());
        // The folder has to be set before Ignite, after which the movie is expected to be found.
        m_oManager.SetInterfaceFolder("Game/Dev/GameClient/View/ViewInterface/tests/ui_input");
        ASSERT_TRUE(m_oManager.Ignite(cmIgniteContext()));
        ASSERT_NE(m_oManager.GetScaleformManager()->FindMovie("TOOLS"), nullptr);
        m_oManager.ShowPanel("TOOLS", true);
        // Discards whatever the panels recorded while starting and being shown, so the tests begin
        // with an empty list.
        TakeCalls();
    }
    void TearDown() override
    {
        m_oManager.Stop();
        m_oManager.Exit();
        m_oScripts.Exit();
        tfGFxReset();
    }
    std::vector<std::string> TakeCalls()
    {
        std::vector<std::string> calls;
        lua_State* L = m_oScripts.GetLuaState()->GetCState();
        lua_getglobal(L, "CALLS");
        // Reads entries 1, 2 and so on up to the first nil. If CALLS is no table the result is
        // empty. Every value pushed is popped again, the nil included, and the last pop removes
        // the table itself.
        if (lua_istable(L, -1))
            for (int i = 1;; ++i)
            {
                lua_rawgeti(L, -1, i);
                if (lua_isnil(L, -1))
                {
                    lua_pop(L, 1);
                    break;
                }
                calls.push_back(lua_tostring(L, -1));
                lua_pop(L, 1);
            }
        lua_pop(L, 1);
        m_oScripts.GetLuaState()->DoString("CALLS = {}");
        return calls;
    }
    // Whether the interface took the press and the release.
    std::pair<bool, bool> Click(s32 x, s32 y)
    {
        // Both events go to the same point. The pair keeps the two answers apart because a press
        // and a release can be taken independently.
        const bool down = m_oManager.OnMouseButton(true, 0, x, y);
        const bool up = m_oManager.OnMouseButton(false, 0, x, y);
        return {down, up};
    }
};

TEST_F(InterfaceMovieInput, AClickOnAPanelsButtonCallsItsMethodOnceAndAClickBesideGoesToTheGame)
{
    EXPECT_TRUE(Click(50, 265).first);
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"TOOLS:OpenRoads road"});
    // Beside the buttons: not taken, nothing called.
    EXPECT_EQ(Click(300, 100), std::make_pair(false, false));
    // This point is on the same height as the buttons hit at 50 and 140 but between them, so the
    // gap inside the panel's row belongs to the game as well.
    EXPECT_EQ(Click(95, 265), std::make_pair(false, false));
    EXPECT_TRUE(TakeCalls().empty());
    // Pressed on the button, released beside it: nothing.
    m_oManager.OnMouseButton(true, 0, 50, 265);
    m_oManager.OnMouseButton(false, 0, 300, 100);
    EXPECT_TRUE(TakeCalls().empty());
}

TEST_F(InterfaceMovieInput, AHiddenPanelTakesNoClickAndAnUnansweredCommandIsAWarning)
{
    // The button takes the click even though no panel answers its command, which is logged once as
    // a warning and not as an error.
    EXPECT_TRUE(Click(140, 265).first);
    EXPECT_EQ(m_oLog.Count(oxLogType_WARNING, "movie=<TOOLS> command=<Unanswered> is answered by no panel"), 1u);
    EXPECT_EQ(m_oLog.Count(oxLogType_ERROR), 0u);
    m_oManager.ShowPanel("TOOLS", false);
    // The same point called OpenRoads while the panel was shown. The empty list afterwards also
    // covers the unanswered click.
    EXPECT_EQ(Click(50, 265), std::make_pair(false, false));
    EXPECT_TRUE(TakeCalls().empty());
}

TEST_F(InterfaceMovieInput, TheHoveredButtonFollowsTheMouse)
{
    GFxMovieView* movie = m_oManager.GetScaleformManager()->FindMovie("TOOLS");
    m_oManager.OnMouseMove(140, 260);
    EXPECT_EQ(movie->GetHoveredShape(), "TOOLS.quiet");
    m_oManager.OnMouseMove(300, 100);
    // Leaving the button must clear the name, not keep the last one hovered.
    EXPECT_EQ(movie->GetHoveredShape(), "");
}
} // namespace
