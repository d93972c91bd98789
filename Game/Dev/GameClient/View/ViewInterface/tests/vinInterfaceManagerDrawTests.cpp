// The interface manager's drawing under "ShowUI", its debug properties and its
// video player.
#include <gtest/gtest.h>

#include <string>

#include "TestSupport/ciTestEngineLink.h"
#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfStringTable.h"
#include "ciScaleformManager.h"
#include "csLuaState.h"
#include "csScriptManager.h"
#include "ggRenderFlags.h"
#include "mpBaseVariable.h"
#include "mpProperty.h"
#include "mvVideoEngine.h"
#include "tfGFx.h"
#include "tfGFxControl.h"
#include "vinInterfaceManager.h"

namespace
{
const char* const kDrawFolder = "Game/Dev/GameClient/View/ViewInterface/tests/ui";

struct InterfaceManagerDraw : ::testing::Test
{
    tfStringTableLog m_oStrings;
    tfRecordingLog m_oLog;
    ciTestEngineLink m_oEngine{400.0f, 300.0f, true};
    csScriptManager m_oScripts;
    vinInterfaceManager m_oManager;
    ggRenderFlags m_oFlags;
    // The render flags published before the test. They are put back in TearDown, or the global
    // pointer would still lead to this fixture's flags after they are gone.
    ggRenderFlags* m_pPreviousFlags = nullptr;
    void SetUp() override
    {
        tfGFxReset();
        m_pPreviousFlags = ggGetRenderFlags();
        ggPublishRenderFlags(&m_oFlags);
        ASSERT_TRUE(m_oScripts.Init());
        ASSERT_TRUE(m_oManager.Init());
        m_oManager.SetInterfaceFolder(kDrawFolder);
        // The context is empty, so no action maps are handed to the manager here.
        ASSERT_TRUE(m_oManager.Ignite(cmIgniteContext()));
    }
    void TearDown() override
    {
        m_oManager.Stop();
        m_oManager.Exit();
        m_oScripts.Exit();
        ggPublishRenderFlags(m_pPreviousFlags);
        tfGFxReset();
    }
    // Counts the movies drawn since the last look and empties the log, so successive checks do not
    // add up.
    size_t Drawn()
    {
        const size_t count = tfGFxFindCalls("View.Display").size();
        tfGFxClearCallLog();
        return count;
    }
    // Goes from the path to the property, then to its variable in this manager, and sets that from
    // text. A path that leads nowhere gives false, which the tests assert against.
    bool SetProperty(const char* path, const char* value)
    {
        mpProperty* property = m_oManager.GetProperty(path);
        mpBaseVariable* variable = property ? property->GetVariable(&m_oManager) : nullptr;
        return variable && variable->FromString(oxString(value));
    }
};

TEST_F(InterfaceManagerDraw, TheVisibleMoviesAreDrawnWhileShowUIIsOn)
{
    m_oManager.ShowPanel("ZOOM", true);
    m_oManager.ShowPanel("CONSOLE", true);
    // Showing the panels makes movie calls of its own, which must not be mixed with those of
    // Render.
    tfGFxClearCallLog();
    m_oManager.Render();
    EXPECT_EQ(Drawn(), 2u);
    m_oFlags.Set(ggERenderFlag_ShowUI, false);
    m_oManager.Render();
    EXPECT_EQ(Drawn(), 0u);
    m_oFlags.Set(ggERenderFlag_ShowUI, true);
    // Suspended movies are not drawn either, and the display's entries follow.
    m_oManager.SetActive(false);
    // The static entries take no manager, so they have to find this one and obey its suspended
    // state.
    vinInterfaceManager::s_LinkRender();
    EXPECT_EQ(Drawn(), 0u);
    EXPECT_FALSE(vinInterfaceManager::s_LinkShown());
    m_oManager.SetActive(true);
    EXPECT_TRUE(vinInterfaceManager::s_LinkShown());
    vinInterfaceManager::s_LinkRender();
    // The same two movies return without being shown again: suspending does not change which are
    // visible.
    EXPECT_EQ(Drawn(), 2u);
}

TEST_F(InterfaceManagerDraw, TheDebugPropertiesSwitchTheManager)
{
    // Echo counts its calls. A failed Lua assert is noticed through the error counts below, which
    // also cover the first assert.
    m_oScripts.GetLuaState()->DoString("CALLED = 0\nfunction Echo(text) CALLED = CALLED + 1 end");
    GFxMovieView* movie = m_oManager.GetScaleformManager()->FindMovie("ZOOM");
    ASSERT_NE(movie, nullptr);
    ASSERT_TRUE(SetProperty("InterfaceManager/ExecScaleformCmd", "0"));
    // This command is dropped, not kept for later: after the switch is back on and a second one is
    // sent, CALLED is 1 and not 2.
    tfGFxSendCommand(movie, "Echo", "1");
    m_oScripts.GetLuaState()->DoString("assert(CALLED == 0)");
    ASSERT_TRUE(SetProperty("InterfaceManager/ExecuteGarbageCollect", "0"));
    EXPECT_FALSE(m_oManager.GetExecuteGarbageCollect());
    ASSERT_TRUE(SetProperty("InterfaceManager/Activate", "0"));
    EXPECT_FALSE(m_oManager.IsInterfaceActive());
    // An inactive manager gives no panel movie even though the movie still exists; the pointer
    // fetched earlier is used again below.
    EXPECT_EQ(m_oManager.GetPanelMovie("ZOOM"), nullptr);
    ASSERT_TRUE(SetProperty("InterfaceManager/Activate", "1"));
    ASSERT_TRUE(SetProperty("InterfaceManager/ExecScaleformCmd", "1"));
    tfGFxSendCommand(movie, "Echo", "1");
    EXPECT_EQ(m_oLog.Count(oxLogType_ERROR), 0u);
    m_oScripts.GetLuaState()->DoString("assert(CALLED == 1)");
    EXPECT_EQ(m_oLog.Count(oxLogType_ERROR), 0u);
}

TEST_F(InterfaceManagerDraw, TheVideoPlayerStartsNothingOutsideTheGameOrForAMissingFile)
{
    ASSERT_NE(m_oManager.GetVideoPlayer(), nullptr);
    EXPECT_EQ(mvVideoEngine::GetInstance(), m_oManager.GetVideoPlayer());
    // With no movie started, all count as finished.
    EXPECT_TRUE(m_oManager.AreAllMoviesFinished());
    m_oManager.PlayVideo("../outside.tfmv");
    // The path that climbs out of its folder is reported once.
    EXPECT_EQ(m_oLog.Count(oxLogType_ERROR), 1u);
    m_oManager.PlayVideo("Data/Video/missing.tfmv");
    // The missing file must not leave an entry behind, or the player would seem to have a movie
    // running.
    EXPECT_EQ(m_oManager.GetVideoPlayer()->GetMovieCount(), 0u);
    EXPECT_TRUE(m_oManager.AreAllMoviesFinished());
}
} // namespace
