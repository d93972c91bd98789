// The view states' own Enter and Leave: screens, cursors, cameras, scene
// messages, the sky switch and the action-map stack.
#include <lua.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfStringTable.h"
#include "cmNameRegistry.h"
#include "cmeMessage.h"
#include "csLuaState.h"
#include "csScriptManager.h"
#include "dbDisplayLinks.h"
#include "ggRenderFlags.h"
#include "v3CursorManager.h"
#include "v3CursorTypes.h"
#include "vbActionMapManager.h"
#include "vbState.h"
#include "vbStateManager.h"
#include "vbViewMessenger.h"
#include "vinInterfaceManager.h"

namespace
{
std::vector<std::string>* g_pSelectedCameras = nullptr;

bool RecordCameraSelection(const char* name, std::string* previous)
{
    if (previous)
        *previous = g_pSelectedCameras->empty() ? "GAME" : g_pSelectedCameras->back();
    g_pSelectedCameras->push_back(name ? name : "");
    return true;
}

class ViewStates : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tfEnsureStringTable();
        m_pRegistry = std::make_unique<cmRegistrySet>();
        m_pScripts = csScriptManager::s_CreateInstance();
        ASSERT_NE(m_pScripts, nullptr);
        m_pScripts->GetLuaState()->DoString(
            "SCREENS = ''\n"
            "for _, n in ipairs({'S_GAME', 'S_OTHER', 'S_TOOLBUILDING', 'S_AVATAR'}) do\n"
            "  _G[n] = { OnOpen = function() SCREENS = SCREENS .. '+' .. n .. ' ' end,\n"
            "            OnClose = function() SCREENS = SCREENS .. '-' .. n .. ' ' end }\n"
            "end\n");
        m_pInterface = std::make_unique<vinInterfaceManager>();
        m_pMaps = std::make_unique<vbActionMapManager>();
        ASSERT_TRUE(m_pMaps->Init());
        m_pMessenger = std::make_unique<vbViewMessenger>();
        ASSERT_TRUE(m_pMessenger->Init());
        m_pCursors = std::make_unique<v3CursorManager>();
        ASSERT_TRUE(m_pCursors->Init());
        m_pCursors->Ignite(cmIgniteContext());
        m_pStates = std::make_unique<vbStateManager>();
        ASSERT_TRUE(m_pStates->Init());
        m_oSavedLinks = dbDisplayLinks::s_Get();
        g_pSelectedCameras = &m_vCameras;
        dbDisplayLinks::s_Get().m_pfnSelectCamera = &RecordCameraSelection;
        m_pPreviousFlags = ggGetRenderFlags();
        ggPublishRenderFlags(&m_oFlags);
    }
    void TearDown() override
    {
        ggPublishRenderFlags(m_pPreviousFlags);
        dbDisplayLinks::s_Get() = m_oSavedLinks;
        g_pSelectedCameras = nullptr;
        m_pStates->Exit();
        m_pStates.reset();
        m_pCursors->Stop();
        m_pCursors->Exit();
        m_pCursors.reset();
        m_pMessenger->Exit();
        m_pMessenger.reset();
        m_pMaps->Exit();
        m_pMaps.reset();
        m_pInterface.reset();
        csScriptManager::s_DestroyInstance();
        m_pRegistry.reset();
    }
    vbState* State(s32 type) { return m_pStates->GetStateAt(type); }
    std::string TakeScreens()
    {
        lua_State* L = m_pScripts->GetLuaState()->GetCState();
        lua_getglobal(L, "SCREENS");
        const std::string out = lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
        lua_pop(L, 1);
        m_pScripts->GetLuaState()->DoString("SCREENS = ''");
        return out;
    }
    // The view messages of that type sent so far, by their first integer: one
    // messenger update makes them the previous frame's.
    std::vector<s32> Posted(s32 type)
    {
        m_pMessenger->Update();
        std::vector<s32> found;
        u32 cursor = m_pMessenger->GetFirstMessageIndex();
        while (const cmeMessage* message = m_pMessenger->GetNextMessage(cursor))
            if (message->GetType() == type)
                found.push_back(message->GetParam<s32>(0));
        return found;
    }
    bool CursorIs(s32 type) { return m_pCursors->GetCursorState() == m_pCursors->GetCursorByIndex(type); }

    tfRecordingLog m_oLog;
    std::unique_ptr<cmRegistrySet> m_pRegistry;
    csScriptManager* m_pScripts = nullptr;
    std::unique_ptr<vinInterfaceManager> m_pInterface;
    std::unique_ptr<vbActionMapManager> m_pMaps;
    std::unique_ptr<vbViewMessenger> m_pMessenger;
    std::unique_ptr<v3CursorManager> m_pCursors;
    std::unique_ptr<vbStateManager> m_pStates;
    dbDisplayLinks m_oSavedLinks;
    std::vector<std::string> m_vCameras;
    ggRenderFlags m_oFlags;
    ggRenderFlags* m_pPreviousFlags = nullptr;
};
} // namespace

TEST_F(ViewStates, EveryStatePopsWhatItPushed)
{
    for (s32 type = 0; type < vbEStateType_COUNT; ++type)
    {
        SCOPED_TRACE(type);
        const size_t before = m_pMaps->GetActionMapStack().size();
        ASSERT_TRUE(State(type)->Enter());
        const size_t inside = m_pMaps->GetActionMapStack().size();
        EXPECT_EQ(inside, before + (State(type)->GetActionMap() >= 0 ? 1u : 0u));
        ASSERT_TRUE(State(type)->Leave());
        EXPECT_EQ(m_pMaps->GetActionMapStack().size(), before);
    }
}

TEST_F(ViewStates, PlayWithTheCityNotReadySelectsTheGameCameraAndAsksForTheScene)
{
    ASSERT_TRUE(State(vbEStateType_PLAY)->Enter());
    EXPECT_EQ(m_vCameras, std::vector<std::string>{"GAME"});
    EXPECT_EQ(Posted(vbEMessageType_ONCREATESCENE), std::vector<s32>{0});
    EXPECT_TRUE(CursorIs(v3ECursorType_PLAY));
    EXPECT_EQ(TakeScreens(), "+S_GAME ");
    ASSERT_TRUE(State(vbEStateType_PLAY)->Leave());
    EXPECT_EQ(Posted(vbEMessageType_ONDESELECTALL), std::vector<s32>{0});
}

TEST_F(ViewStates, ANewScreenOnPlayClosesTheOldOneOnLeave)
{
    vbState* play = State(vbEStateType_PLAY);
    ASSERT_TRUE(play->Enter());
    play->SetScreen("S_OTHER");
    TakeScreens();
    play->Leave();
    EXPECT_EQ(TakeScreens(), "-S_GAME ");
    play->Enter();
    EXPECT_EQ(TakeScreens(), "+S_OTHER ");
    play->Leave();
    EXPECT_EQ(TakeScreens(), "-S_OTHER ");
}

TEST_F(ViewStates, LandscapeSwitchesToParticlesAtOnceAndStartsAgainWithTheFirstCursor)
{
    auto* landscape = dynamic_cast<vbStateLandscape*>(State(vbEStateType_LANDSCAPE));
    ASSERT_NE(landscape, nullptr);
    ASSERT_TRUE(landscape->Enter());
    EXPECT_TRUE(CursorIs(v3ECursorType_PLAY));
    EXPECT_EQ(m_vCameras, std::vector<std::string>{"FLYBY"});
    landscape->SetParticlesCursor(true);
    EXPECT_TRUE(CursorIs(v3ECursorType_PARTICLES));
    EXPECT_EQ(landscape->GetCursor(), (s32)v3ECursorType_PARTICLES);
    landscape->Leave();
    landscape->Enter();
    EXPECT_TRUE(CursorIs(v3ECursorType_PLAY));
    EXPECT_EQ(landscape->GetCursor(), (s32)v3ECursorType_PLAY);
    // A first cursor set by script is the one entering starts with.
    landscape->SetCursor(v3ECursorType_LANDSCAPE);
    landscape->Leave();
    landscape->Enter();
    EXPECT_TRUE(CursorIs(v3ECursorType_LANDSCAPE));
    landscape->Leave();
}

TEST_F(ViewStates, SpaceViewShowsTheSkyAndPutsItBack)
{
    for (const bool before : {true, false})
    {
        SCOPED_TRACE(before);
        m_oFlags.Set(ggERenderFlag_ShowSky, before);
        ASSERT_TRUE(State(vbEStateType_SPACEVIEW)->Enter());
        EXPECT_TRUE(m_oFlags.Get(ggERenderFlag_ShowSky));
        ASSERT_TRUE(State(vbEStateType_SPACEVIEW)->Leave());
        EXPECT_EQ(m_oFlags.Get(ggERenderFlag_ShowSky), before);
    }
}

TEST_F(ViewStates, BuildingEditorKeepsTheToolScreenUnlessItIsItsOwn)
{
    vbState* beq = State(vbEStateType_BEQ);
    ASSERT_TRUE(beq->Enter());
    EXPECT_TRUE(CursorIs(v3ECursorType_BUILDINGEDITOR));
    EXPECT_EQ(TakeScreens(), "+S_TOOLBUILDING ");
    beq->Leave();
    EXPECT_EQ(TakeScreens(), "");
    beq->SetScreen("S_TOOLBUILDING");
    beq->Enter();
    beq->Leave();
    EXPECT_EQ(TakeScreens(), "+S_TOOLBUILDING -S_TOOLBUILDING ");
}

TEST_F(ViewStates, PlaybacksKeepAnEditorCameraAndOtherwiseTakeTheBuildingEditors)
{
    ASSERT_TRUE(State(vbEStateType_PLAYBACK_BEQ)->Enter());
    EXPECT_EQ(m_vCameras, (std::vector<std::string>{"GAME", "EDITOR_BUILDING"}));
    State(vbEStateType_PLAYBACK_BEQ)->Leave();
    m_vCameras = {"EDITOR_LAYOUT"};
    ASSERT_TRUE(State(vbEStateType_PLAYBACK_SAYNETE)->Enter());
    EXPECT_EQ(m_vCameras, (std::vector<std::string>{"EDITOR_LAYOUT", "GAME", "EDITOR_LAYOUT"}));
    State(vbEStateType_PLAYBACK_SAYNETE)->Leave();
}
