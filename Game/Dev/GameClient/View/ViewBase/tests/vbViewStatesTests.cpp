// The view states' own Enter and Leave: screens, cursors, cameras, scene
// messages, the sky switch and the action-map stack.
#include <lua.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfStringTable.h"
#include "cmNameRegistry.h"
#include "cmeMessage.h"
#include "csLuaState.h"
#include "csScriptManager.h"
#include "dlvLevelManager.h"
#include "TestSupport/tfGolden.h"
#include "ggManager.h"
#include "ggRenderFlags.h"
#include "ggShaderSettings.h"
#include "lsmReportManager.h"
#include "mpPropertyManager.h"
#include "oxFixedString.h"
#include "sbSceneManager.h"
#include "stTreeManager.h"
#include "v3CameraData.h"
#include "v3CameraManager.h"
#include "v3CursorCamera.h"
#include "v3CursorManager.h"
#include "v3CursorTypes.h"
#include "vbActionMapManager.h"
#include "vbState.h"
#include "vbStateManager.h"
#include "vbViewMessenger.h"
#include "vbViewReceivers.h"
#include "vcmCommandBase.h"
#include "vcmCommandCursorPlacement.h"
#include "ccmCommandDesc.h"
#include "vinInterfaceManager.h"

namespace
{
// Runs single view states against real managers and watches what Enter and Leave do to them. The
// fixture builds the script, interface, action map, messenger, cursor, state and camera managers,
// and publishes its own render flags. Tests fetch a state by type, call Enter and Leave on it
// directly, and read the effects through small helpers: screens from a Lua string, messages
// through the messenger, and cursor and camera from their managers. Managers that a state must
// also cope without, such as those for trees, levels, scenes and reports, are created only inside
// the tests that need them.
class ViewStates : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tfEnsureStringTable();
        // The camera data registers its class property set with it; it frees them.
        if (!mpPropertyManager::s_GetInstance())
        {
            mpPropertyManager::Create(false);
            // Remembers that this fixture created the manager, so that TearDown does not destroy
            // one that was already there.
            m_bOwnsProperties = true;
        }
        m_pRegistry = std::make_unique<cmRegistrySet>();
        m_pScripts = csScriptManager::s_CreateInstance();
        ASSERT_NE(m_pScripts, nullptr);
        // Each fake screen appends its name to SCREENS with a plus when it opens and a minus when
        // it closes, each entry ending in a space. Opening and then closing S_GAME gives "+S_GAME
        // -S_GAME ", so both the calls and their order can be compared as one string.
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
        const std::string cameras = tfGoldenPath("ViewBase", "StatesCamera.cfg");
        const std::string lists = tfGoldenPath("ViewBase", "StatesCameraList.cfg");
        m_pCameras = std::make_unique<v3CameraManager>(nullptr, cameras.c_str(), lists.c_str());
        ASSERT_TRUE(m_pCameras->Init());
        ASSERT_TRUE(m_pCameras->Ignite(cmIgniteContext()));
        // The published flags are a global pointer. The old one is kept so that TearDown can put
        // it back before m_oFlags, a member of this fixture, is destroyed.
        m_pPreviousFlags = ggGetRenderFlags();
        ggPublishRenderFlags(&m_oFlags);
    }
    void TearDown() override
    {
        ggPublishRenderFlags(m_pPreviousFlags);
        // From here the managers are taken down in the reverse of the order SetUp built them, so
        // each one goes while those built before it still exist.
        m_pCameras->Exit();
        m_pCameras.reset();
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
        // Comes last because the camera data's property set is registered with this manager, so
        // the cameras must be gone first.
        if (m_bOwnsProperties && mpPropertyManager::s_GetInstance())
            mpPropertyManager::Destroy();
    }
    vbState* State(s32 type) { return m_pStates->GetStateAt(type); }
    // Returns the screen record and empties it, so each call reports only what happened since the
    // one before.
    std::string TakeScreens()
    {
        lua_State* L = m_pScripts->GetLuaState()->GetCState();
        lua_getglobal(L, "SCREENS");
        // The text is copied before the pop, since Lua guarantees the pointer only while the value
        // is on the stack. A value that is not a string or number gives an empty result.
        const std::string out = lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
        lua_pop(L, 1);
        m_pScripts->GetLuaState()->DoString("SCREENS = ''");
        return out;
    }
    // The view messages of that type sent so far, by their first integer: one
    // messenger update makes them the previous frame's.
    std::vector<s32> Posted(s32 type)
    {
        // This also ends the view of the frame before, so messages of other types that were
        // visible then can no longer be read. Ask once for each step under test.
        m_pMessenger->Update();
        std::vector<s32> found;
        u32 cursor = m_pMessenger->GetFirstMessageIndex();
        while (const cmeMessage* message = m_pMessenger->GetNextMessage(cursor))
            if (message->GetType() == type)
                found.push_back(message->GetParam<s32>(0));
        return found;
    }
    // Compares cursor objects, not indices: the active cursor must be the very one registered
    // under that type.
    bool CursorIs(s32 type) { return m_pCursors->GetCursorState() == m_pCursors->GetCursorByIndex(type); }
    std::string Camera() const { return m_pCameras->GetCurrentCameraData()->GetName().c_str(); }
    void SelectCamera(const char* name) { m_pCameras->SelectCameraByName(oxFixedString(name)); }

    tfRecordingLog m_oLog;
    bool m_bOwnsProperties = false;
    std::unique_ptr<cmRegistrySet> m_pRegistry;
    // Not owned through this pointer; the instance is released by s_DestroyInstance.
    csScriptManager* m_pScripts = nullptr;
    std::unique_ptr<vinInterfaceManager> m_pInterface;
    std::unique_ptr<vbActionMapManager> m_pMaps;
    std::unique_ptr<vbViewMessenger> m_pMessenger;
    std::unique_ptr<v3CursorManager> m_pCursors;
    std::unique_ptr<vbStateManager> m_pStates;
    std::unique_ptr<v3CameraManager> m_pCameras;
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
        // A state with a negative action map must push nothing, any other exactly one; in both
        // cases Leave has to bring the stack back to its earlier size.
        EXPECT_EQ(inside, before + (State(type)->GetActionMap() >= 0 ? 1u : 0u));
        ASSERT_TRUE(State(type)->Leave());
        EXPECT_EQ(m_pMaps->GetActionMapStack().size(), before);
    }
}

TEST_F(ViewStates, PlayWithTheCityNotReadySelectsTheGameCameraAndAsksForTheScene)
{
    // Starts from a camera other than GAME, so that the switch can be seen.
    SelectCamera("STREET");
    ASSERT_TRUE(State(vbEStateType_PLAY)->Enter());
    EXPECT_EQ(Camera(), "GAME");
    // This test creates no scene manager, so no city can be ready and Enter must ask for scene 0.
    EXPECT_EQ(Posted(vbEMessageType_ONCREATESCENE), std::vector<s32>{0});
    EXPECT_TRUE(CursorIs(v3ECursorType_PLAY));
    EXPECT_EQ(TakeScreens(), "+S_GAME ");
    ASSERT_TRUE(State(vbEStateType_PLAY)->Leave());
    EXPECT_EQ(Posted(vbEMessageType_ONDESELECTALL), std::vector<s32>{0});
}

TEST_F(ViewStates, PlayTurnsTheForestDisplayOnWhileItIsTheState)
{
    vbState* play = State(vbEStateType_PLAY);
    {
        // Without a display level manager the state changes nothing and reports nothing.
        stTreeManager trees;
        // Switched off first, so that a state turning it on would show.
        trees.SetPolicyActive(false);
        // The predicate accepts every record, so this counts the whole log; the same count after
        // Leave means that nothing at all was reported.
        const size_t lines = m_oLog.CountIf([](const tfRecordingLog::Record&) { return true; });
        ASSERT_TRUE(play->Enter());
        EXPECT_FALSE(trees.IsPolicyActive());
        ASSERT_TRUE(play->Leave());
        EXPECT_EQ(m_oLog.CountIf([](const tfRecordingLog::Record&) { return true; }), lines);
    }
    dlvLevelManager level;
    ASSERT_TRUE(level.Init());
    {
        // A new tree manager, now with a level manager present. It is not handed to the state,
        // which has to find it by itself.
        stTreeManager trees;
        trees.SetPolicyActive(false);
        const size_t before = m_pMaps->GetActionMapStack().size();
        ASSERT_TRUE(play->Enter());
        EXPECT_TRUE(trees.IsPolicyActive());
        ASSERT_TRUE(play->Leave());
        EXPECT_FALSE(trees.IsPolicyActive());
        EXPECT_EQ(m_pMaps->GetActionMapStack().size(), before);
    }
    level.Exit();
}

TEST_F(ViewStates, ANewScreenOnPlayClosesTheOldOneOnLeave)
{
    vbState* play = State(vbEStateType_PLAY);
    ASSERT_TRUE(play->Enter());
    play->SetScreen("S_OTHER");
    // Throws away the opening of S_GAME, so the next read holds only what Leave does.
    TakeScreens();
    play->Leave();
    // Leave closes the screen that Enter opened, not the one set since; S_OTHER takes effect with
    // the next Enter.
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
    EXPECT_EQ(Camera(), "FLYBY");
    // The state is active, so the cursor must change in this call and not wait for the next Enter.
    landscape->SetParticlesCursor(true);
    EXPECT_TRUE(CursorIs(v3ECursorType_PARTICLES));
    EXPECT_EQ(landscape->GetCursor(), (s32)v3ECursorType_PARTICLES);
    landscape->Leave();
    landscape->Enter();
    // The particle choice does not outlast the visit: entering again goes back to the first
    // cursor, PLAY at this point.
    EXPECT_TRUE(CursorIs(v3ECursorType_PLAY));
    EXPECT_EQ(landscape->GetCursor(), (s32)v3ECursorType_PLAY);
    // A first cursor set by script is the one entering starts with.
    landscape->SetCursor(v3ECursorType_LANDSCAPE);
    landscape->Leave();
    landscape->Enter();
    EXPECT_TRUE(CursorIs(v3ECursorType_LANDSCAPE));
    landscape->Leave();
}

// The receivers of the view commands answer the cursor the landscape state uses, and a right
// click that closes a placement (no placement is open here) takes that cursor with no
// assertion: the play cursor, the particle cursor once chosen, or the first cursor a script set.
TEST_F(ViewStates, ARightClickThatClosesAPlacementTakesTheCursorTheLandscapeStateUses)
{
    // These receivers are given the state manager, which they need to find a state by name and to
    // answer for its cursor.
    vbViewReceivers receivers(m_pStates.get());
    vcmViewContext context;
    context.m_pViewMessenger = m_pMessenger.get();
    context.m_pReceivers = &receivers;
    // The context is shared by all view commands and points at locals of this test, which is why
    // it is cleared at the end.
    vcmCommandBase::s_SetViewContext(&context);
    ccmCommandDesc desc{oxFixedString("CURSORPLACEMENT"), 1};
    vcmCommandCursorPlacement right(&desc);
    const oxString event("MouseDownRight");
    ASSERT_TRUE(right.Init(&event, nullptr));

    auto* landscape = dynamic_cast<vbStateLandscape*>(State(vbEStateType_LANDSCAPE));
    ASSERT_NE(landscape, nullptr);
    const s32 id = receivers.FindState("LANDSCAPE");
    ASSERT_EQ((s32)vbEStateType_LANDSCAPE, id);
    // -1 means that there is no cursor to answer with. A state such as PLAY gives it, and so does
    // an index outside the state list.
    EXPECT_EQ(-1, receivers.GetStateCursorKind(receivers.FindState("PLAY")));
    EXPECT_EQ(-1, receivers.GetStateCursorKind(99));
    const struct
    {
        const char* label;
        bool particles;
        s32 first; // the state's first cursor, -1 to leave it
        s32 expected;
    } rows[] = {
        {"the first cursor", false, -1, v3ECursorType_PLAY},
        {"the particle cursor", true, -1, v3ECursorType_PARTICLES},
        {"the first cursor a script set", false, v3ECursorType_LANDSCAPE, v3ECursorType_LANDSCAPE},
    };
    // The landscape state is never entered here, so the answers come from its settings alone.
    // Those settings carry over from row to row.
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        if (row.first >= 0)
            landscape->SetCursor(row.first);
        // Set in every row, also to false, so the third row does not inherit the particle cursor
        // chosen in the second.
        landscape->SetParticlesCursor(row.particles);
        EXPECT_EQ(row.expected, receivers.GetStateCursorKind(id));
        // Puts the placement cursor up first, so that the change made by the command can be seen.
        m_pCursors->SetCursor(v3ECursorType_PLACEMENT);
        ASSERT_TRUE(CursorIs(v3ECursorType_PLACEMENT));
        EXPECT_TRUE(right.Execute());
        EXPECT_TRUE(CursorIs(row.expected));
    }
    // The count of recorded conditions is printed only if this check fails.
    EXPECT_EQ(0u, m_oLog.CountAsserts("Cursor index out of range")) << m_oLog.Conditions().size();
    vcmCommandBase::s_SetViewContext(nullptr);
}

TEST_F(ViewStates, SpaceViewShowsTheSkyAndPutsItBack)
{
    // Both starting values are needed: starting shown catches a Leave that always hides the sky,
    // starting hidden catches one that leaves it on.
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
    // The state has no screen of its own set yet, so Leave must leave the tool screen open.
    EXPECT_EQ(TakeScreens(), "");
    // Now the tool screen is also the state's own. It must be opened once, not twice, and this
    // time Leave closes it.
    beq->SetScreen("S_TOOLBUILDING");
    beq->Enter();
    beq->Leave();
    EXPECT_EQ(TakeScreens(), "+S_TOOLBUILDING -S_TOOLBUILDING ");
}

TEST_F(ViewStates, PlaybacksAndTheBuildingEditorKeepAnEditorCameraAndOtherwiseTakeTheBuildingEditors)
{
    for (const s32 type : {vbEStateType_PLAYBACK_BEQ, vbEStateType_PLAYBACK_SAYNETE, vbEStateType_BEQ})
    {
        SCOPED_TRACE(type);
        // STREET is not an editor camera, so entering must replace it.
        SelectCamera("STREET");
        ASSERT_TRUE(State(type)->Enter());
        EXPECT_EQ(Camera(), "EDITOR_BUILDING");
        State(type)->Leave();
        // EDITOR_LAYOUT is already an editor camera, though not the building editor's, and must
        // stay selected.
        SelectCamera("EDITOR_LAYOUT");
        ASSERT_TRUE(State(type)->Enter());
        EXPECT_EQ(Camera(), "EDITOR_LAYOUT");
        State(type)->Leave();
    }
}

TEST_F(ViewStates, PlayKeepsThePlayersCameraWhileTheCityIsReadyAndItsListHoldsTheGameCamera)
{
    sbSceneManager scenes;
    ASSERT_TRUE(scenes.Init());
    // Called for its effect on the scene, with the result ignored; the next line makes sure that
    // the game scene now counts as created.
    scenes.CanSave(sbESceneType_GAME);
    ASSERT_TRUE(scenes.IsSceneCreated(sbESceneType_GAME));
    struct Case
    {
        const char* m_szBefore;
        const char* m_szAfter;
    };
    // STREET's list holds GAME; PLANET's does not.
    for (const Case& c : {Case{"STREET", "STREET"}, Case{"PLANET", "GAME"}})
    {
        SCOPED_TRACE(c.m_szBefore);
        SelectCamera(c.m_szBefore);
        ASSERT_TRUE(State(vbEStateType_PLAY)->Enter());
        EXPECT_EQ(Camera(), c.m_szAfter);
        // The scene already exists, so neither case may ask for it again, not even the one that
        // changes the camera.
        EXPECT_TRUE(Posted(vbEMessageType_ONCREATESCENE).empty());
        State(vbEStateType_PLAY)->Leave();
    }
}

TEST_F(ViewStates, AVisitStartsWhereTheCameraWas)
{
    struct Case
    {
        s32 m_iCursorCamera;
        const char* m_szCamera; // after Enter
    };
    // From the game camera the camera stays; from another it goes to the street.
    for (const Case& c : {Case{v3ECursorCameraType_GAME, "FLYBY"}, Case{v3ECursorCameraType_EARTHVIEW, "STREET"}})
    {
        SCOPED_TRACE(c.m_iCursorCamera);
        // Both cases start at FLYBY, so the cursor camera alone decides the outcome: GAME keeps
        // FLYBY, EARTHVIEW moves to STREET.
        SelectCamera("FLYBY");
        m_pCursors->SetCursorCamera(c.m_iCursorCamera);
        // Three different values, so a lost or swapped coordinate shows. They are set on the old
        // cursor camera and must turn up on the visit one, which Enter makes current.
        m_pCursors->GetCursorCamera()->SetPosition(P3f(10.0f, 20.0f, 30.0f));
        ASSERT_TRUE(State(vbEStateType_VISIT)->Enter());
        EXPECT_TRUE(CursorIs(v3ECursorType_VISIT));
        EXPECT_EQ(m_pCursors->GetCursorCamera(), m_pCursors->GetCursorCameraByIndex(v3ECursorCameraType_GAME_VISIT));
        const P3f position = m_pCursors->GetCursorCamera()->GetPosition();
        EXPECT_EQ(position.x, 10.0f);
        EXPECT_EQ(position.y, 20.0f);
        EXPECT_EQ(position.z, 30.0f);
        EXPECT_EQ(Camera(), c.m_szCamera);
        State(vbEStateType_VISIT)->Leave();
    }
}

// The street and avatar camera states start the reports afresh: the report table is synchronised
// at once with no report; the other states leave the reports alone.
TEST_F(ViewStates, TheStreetAndAvatarStatesResetTheReports)
{
    ASSERT_TRUE(m_pScripts->GetLuaState()->DoString(
        "SYNCS = 0\nreport = { synchronize = function() SYNCS = SYNCS + 1 end }\n"));
    const auto syncs = [this] {
        lua_State* L = m_pScripts->GetLuaState()->GetCState();
        lua_getglobal(L, "SYNCS");
        const int n = (int)lua_tointeger(L, -1);
        lua_pop(L, 1);
        return n;
    };
    // Without a report manager nothing is reset.
    ASSERT_TRUE(State(vbEStateType_AVATAR)->Enter());
    State(vbEStateType_AVATAR)->Leave();
    EXPECT_EQ(0, syncs());
    // From here the states can find a report manager; the Enter above had none and left the count
    // at 0.
    lsmReportManager reports;
    ASSERT_TRUE(reports.Init());
    for (const auto& [type, resets] : {std::pair<s32, int>{vbEStateType_AVATAR, 1},
                                       {vbEStateType_VISIT, 1},
                                       {vbEStateType_PLAY, 0},
                                       {vbEStateType_SCREENGENERIC, 0}})
    {
        SCOPED_TRACE(type);
        // The count is never reset, so each row compares with its own start: AVATAR takes it from
        // 0 to 1, VISIT from 1 to 2, and the last two leave it at 2.
        const int before = syncs();
        ASSERT_TRUE(State(type)->Enter());
        EXPECT_EQ(before + resets, syncs());
        State(type)->Leave();
    }
    reports.Exit();
}

TEST_F(ViewStates, ThePlanetStatesTurnTheNightAndDayOverrideOnAndOff)
{
    ggManagerPtr graphics(OX_NEW(0) ggManager());
    // Published again now that the graphics manager has been built, so that the states work on the
    // fixture's flags.
    ggPublishRenderFlags(&m_oFlags);
    ASSERT_TRUE(graphics->GetShaderSettings());
    for (const s32 type : {vbEStateType_EARTHVIEW, vbEStateType_PLANET_EDITOR})
    {
        SCOPED_TRACE(type);
        graphics->GetShaderSettings()->m_uNight = 0;
        // Moved away from the origin, so the zero checked after Enter proves that the state put
        // the camera back.
        m_pCursors->GetCursorCameraByIndex(v3ECursorCameraType_EARTHVIEW)->SetPosition(P3f(5.0f, 5.0f, 5.0f));
        ASSERT_TRUE(State(type)->Enter());
        EXPECT_EQ(graphics->GetShaderSettings()->m_uNight, 1u);
        EXPECT_EQ(Camera(), "PLANET");
        EXPECT_EQ(m_pCursors->GetCursorCamera(), m_pCursors->GetCursorCameraByIndex(v3ECursorCameraType_EARTHVIEW));
        EXPECT_EQ(m_pCursors->GetCursorCamera()->GetPosition().x, 0.0f);
        // The planet states ask for scene 1, where PLAY asks for scene 0.
        EXPECT_EQ(Posted(vbEMessageType_ONCREATESCENE), std::vector<s32>{1});
        ASSERT_TRUE(State(type)->Leave());
        EXPECT_EQ(graphics->GetShaderSettings()->m_uNight, 0u);
        EXPECT_EQ(Posted(vbEMessageType_ONDESELECTALL), std::vector<s32>{0});
    }
    // The space view puts the override back as it found it.
    for (const u8 before : {0, 1})
    {
        SCOPED_TRACE(before);
        graphics->GetShaderSettings()->m_uNight = before;
        ASSERT_TRUE(State(vbEStateType_SPACEVIEW)->Enter());
        EXPECT_EQ(graphics->GetShaderSettings()->m_uNight, 1u);
        ASSERT_TRUE(State(vbEStateType_SPACEVIEW)->Leave());
        // With 1 at the start Leave must not clear the override, and with 0 it must not leave it
        // on.
        EXPECT_EQ(graphics->GetShaderSettings()->m_uNight, before);
    }
}
