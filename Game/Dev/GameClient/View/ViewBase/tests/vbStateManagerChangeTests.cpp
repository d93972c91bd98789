// The view state manager's requests and changes of state, frame by frame: the
// queue (one change a frame), the change-state messages of the frame before
// it, the broadcasts around a change, the starting state and its screen, and
// the out-of-range indices that must never reach the state table.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport/cbSettingsBody.h"
#include "TestSupport/sbSimTestFixture.h"
#include "TestSupport/tfStringTable.h"
#include "cbGlobalSettings.h"
#include "cglTimeDesc.h"
#include "cmBaseManager.h"
#include "cmeMessage.h"
#include "csLuaState.h"
#include "csScriptManager.h"
#include "ggRenderFlags.h"
#include "oxMem.h"
#include "vbState.h"
#include "vbStateManager.h"
#include "vbViewManager.h"
#include "vbViewMessenger.h"
#include "vcmCommandChangeState.h"
#include "mpPropertyManager.h"
#include "vbActionMapManager.h"
#include "vinInterfaceManager.h"

namespace
{
typedef std::vector<std::string> Log;

// Every broadcast of a change of state and of the hold flag, as "n(param,data)".
class NotificationRecorder : public cmBaseManager
{
public:
    explicit NotificationRecorder(Log& log) : m_rLog(log) { m_sName = "StateNotificationRecorder"; }
    void OnNotify(s32 type, s32 param, void* data) override
    {
        if (type == 1 || type == 2 || type == 3 || type == 30)
            m_rLog.push_back(std::to_string(type) + "(" + std::to_string(param) + "," +
                             std::to_string((s32)(intptr_t)data) + ")");
    }

private:
    Log& m_rLog;
};

// A state that logs "Enter NAME", "Leave NAME" and "Update NAME", then does
// what the base does.
class LoggingState : public vbState
{
public:
    LoggingState(const char* name, Log& log, const char* screen = "") : vbState(name, screen), m_rLog(log) {}
    bool Enter() override
    {
        m_rLog.push_back(std::string("Enter ") + GetName().c_str());
        return vbState::Enter();
    }
    bool Leave() override
    {
        m_rLog.push_back(std::string("Leave ") + GetName().c_str());
        return vbState::Leave();
    }
    void Update(const cglTimeDesc&) override { m_rLog.push_back(std::string("Update ") + GetName().c_str()); }

private:
    Log& m_rLog;
};

const char* const kStateNames[vbEStateType_COUNT] = {
    "PLAY",          "SCREENGENERIC", "BEQ",   "LANDSCAPE",     "EARTHVIEW", "PLAYBACK_SAYNETE", "PLAYBACK_BEQ",
    "PLANET_EDITOR", "AVATAR",        "VISIT", "AVATAR_EDITOR", "LOADING",   "SPACEVIEW",        "MENULOADSAVE"};

class StateManagerChanges : public sbSimTest
{
protected:
    void SetUp() override
    {
        sbSimTest::SetUp();
        ASSERT_TRUE(cbGlobalSettings::Create());
        m_pRecorder = std::make_unique<NotificationRecorder>(m_vLog);
        m_pRecorder->Init();
        m_pMessenger = std::make_unique<vbViewMessenger>();
        m_pMessenger->Init();
        m_pStates = std::make_unique<vbStateManager>();
        // Logging states in place of the fourteen of Init; PLAY opens "S_GAME".
        for (s32 i = 0; i < vbEStateType_COUNT; ++i)
            m_pStates->AddState(OX_NEW(4) LoggingState(kStateNames[i], m_vLog, i == 0 ? "S_GAME" : ""));
        m_pStates->SetState(-1); // the first added became current: back to none
        m_pStates->Init();
        m_vLog.clear();
    }
    void TearDown() override
    {
        if (m_pStates)
            m_pStates->Exit();
        m_pStates.reset();
        m_pMessenger->Exit();
        m_pMessenger.reset();
        m_pRecorder->Exit();
        m_pRecorder.reset();
        cbGlobalSettings::Destroy();
        sbSimTest::TearDown();
    }

    // Replaces the settings by a file with that body.
    void Settings(const std::string& body) { cbLoadSettingsBody("StateSettings.cfg", body); }

    void Ignite()
    {
        cmIgniteContext context;
        ASSERT_TRUE(m_pStates->Ignite(context));
    }

    // One frame as the scheduler runs it: the messenger's update, then the state manager's.
    Log Frame()
    {
        m_vLog.clear();
        m_pMessenger->Update();
        m_pStates->Update();
        Log frame;
        frame.swap(m_vLog);
        return frame;
    }

    void PostChange(s32 state)
    {
        cmeMessage message(vbEMessageType_REQUESTSTATECHANGE);
        message.SetParam<s32>(0, state);
        m_pMessenger->Send(message);
    }

    // The log of a change from a to b (indices), with the broadcasts around it.
    static Log Change(s32 from, s32 to)
    {
        const std::string a = std::to_string(from), b = std::to_string(to);
        return {"1(" + a + "," + b + ")", std::string("Leave ") + kStateNames[from],
                std::string("Enter ") + kStateNames[to], "2(" + b + "," + a + ")", "3(" + b + "," + a + ")"};
    }

    tfRecordingLog m_oLog;
    Log m_vLog;
    std::unique_ptr<NotificationRecorder> m_pRecorder;
    std::unique_ptr<vbViewMessenger> m_pMessenger;
    std::unique_ptr<vbStateManager> m_pStates;
};

// A script manager with screen tables that log their OnOpen and OnClose in the Lua
// global SCREENS, and the interface that calls them.
class ScreenRecorder
{
public:
    ScreenRecorder()
    {
        m_pScripts = csScriptManager::s_CreateInstance();
        if (!m_pScripts || !m_pScripts->GetLuaState())
            return;
        m_pScripts->GetLuaState()->DoString(
            "SCREENS = ''\n"
            "for _, n in ipairs({'S_GAME', 'S_OTHER'}) do\n"
            "  _G[n] = { OnOpen = function() SCREENS = SCREENS .. '+' .. n .. ' ' end,\n"
            "            OnClose = function() SCREENS = SCREENS .. '-' .. n .. ' ' end }\n"
            "end\n");
    }
    ~ScreenRecorder() { csScriptManager::s_DestroyInstance(); }
    std::string Take()
    {
        lua_State* L = m_pScripts->GetLuaState()->GetCState();
        lua_getglobal(L, "SCREENS");
        const std::string out = lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
        lua_pop(L, 1);
        m_pScripts->GetLuaState()->DoString("SCREENS = ''");
        return out;
    }

private:
    csScriptManager* m_pScripts = nullptr;
    vinInterfaceManager m_oInterface;
};
} // namespace

// A state registers under its name once: a second state of that name is refused; a state without a
// name registers nothing and answers true.
TEST_F(StateManagerChanges, AStateRegistersUnderItsNameOnceAndANamelessOneNotAtAll)
{
    vbStateMenuLoadSave first, second;
    first.SetName("REGISTRY_TEST");
    second.SetName("REGISTRY_TEST");
    vbStateMenuLoadSave nameless;
    nameless.SetName("");
    EXPECT_TRUE(first.Init());
    EXPECT_FALSE(second.Init());
    EXPECT_EQ(&first, vbState::s_FindRegistered("REGISTRY_TEST"));
    EXPECT_TRUE(nameless.Init());
    EXPECT_EQ(nullptr, vbState::s_FindRegistered(""));
    EXPECT_TRUE(nameless.Shutdown());
    EXPECT_TRUE(second.Shutdown());
    EXPECT_EQ(&first, vbState::s_FindRegistered("REGISTRY_TEST")) << "the other state's Shutdown leaves it";
    EXPECT_TRUE(first.Shutdown());
    EXPECT_EQ(nullptr, vbState::s_FindRegistered("REGISTRY_TEST"));
}

TEST_F(StateManagerChanges, InitMakesTheFourteenStatesNumberedAndRegisteredByName)
{
    m_pStates->Exit(); // the program's one manager, with the states of its own
    m_pStates.reset();
    vbStateManager states;
    ASSERT_TRUE(states.Init());
    ASSERT_EQ(vbEStateType_COUNT, states.GetStateCount());
    EXPECT_EQ(vbEStateType_UNKNOWN, states.GetState()); // none current before Ignite
    for (s32 i = 0; i < vbEStateType_COUNT; ++i)
    {
        SCOPED_TRACE(kStateNames[i]);
        vbState* state = states.GetStateAt(i);
        ASSERT_NE(nullptr, state);
        EXPECT_STREQ(kStateNames[i], state->GetName().c_str());
        EXPECT_EQ(i, state->GetId());
        EXPECT_EQ(state, states.FindState(kStateNames[i]));
    }
    EXPECT_NE(nullptr, dynamic_cast<vbStatePlay*>(states.GetStateAt(vbEStateType_PLAY)));
    EXPECT_NE(nullptr, dynamic_cast<vbStateLoading*>(states.GetStateAt(vbEStateType_LOADING)));
    EXPECT_STREQ("S_GAME", states.GetStateAt(vbEStateType_PLAY)->GetScreen().c_str());
    EXPECT_STREQ("S_AVATAR", states.GetStateAt(vbEStateType_AVATAR)->GetScreen().c_str());
    EXPECT_STREQ("", states.GetStateAt(vbEStateType_LANDSCAPE)->GetScreen().c_str());
    EXPECT_EQ(states.GetStateAt(vbEStateType_VISIT), vbState::s_FindRegistered("VISIT"));
    states.Exit();
    EXPECT_EQ(0, states.GetStateCount());
    EXPECT_EQ(nullptr, vbState::s_FindRegistered("VISIT")); // Exit shut them down
    EXPECT_EQ(0u, m_oLog.CountTypes(oxLogType_ERROR | oxLogType_ASSERT));
}

TEST_F(StateManagerChanges, RequestsByNameFindOnlyRegisteredNames)
{
    const struct
    {
        const char* name;
        bool queued;
    } cases[] = {{"LANDSCAPE", true}, {"landscapex", false}, {"landscape", false},
                 {"", false},         {nullptr, false},      {"COUNT", false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name ? c.name : "null");
        const size_t before = m_pStates->GetRequests().size();
        EXPECT_EQ(c.queued, m_pStates->RequestStateByName(c.name));
        EXPECT_EQ(before + (c.queued ? 1u : 0u), m_pStates->GetRequests().size());
    }
    EXPECT_EQ((std::vector<s32>{vbEStateType_LANDSCAPE}), m_pStates->GetRequests());
    EXPECT_EQ(0u, m_oLog.CountAsserts());
}

TEST_F(StateManagerChanges, QueuedRequestsRunOneAFrameAfterTheFramesMessages)
{
    Ignite();
    EXPECT_EQ(Change(0, 0), Frame()); // the starting state: PLAY left without an Enter, then entered
    // Frame N: two requests.
    EXPECT_TRUE(m_pStates->RequestState(vbEStateType_LANDSCAPE));
    EXPECT_TRUE(m_pStates->RequestState(vbEStateType_EARTHVIEW));
    EXPECT_EQ(Change(0, 3), Frame()); // N+1
    EXPECT_EQ(vbEStateType_LANDSCAPE, m_pStates->GetState());
    // A message posted now is visible in N+2 and is carried out there before the queue.
    PostChange(vbEStateType_LOADING);
    Log expected = Change(3, 11);
    const Log queued = Change(11, 4);
    expected.insert(expected.end(), queued.begin(), queued.end());
    EXPECT_EQ(expected, Frame()); // N+2
    EXPECT_EQ(vbEStateType_EARTHVIEW, m_pStates->GetState());
    EXPECT_EQ(Log{}, Frame()); // the message is gone, the queue empty
    // The current state requested again: left and entered again.
    EXPECT_TRUE(m_pStates->RequestState(vbEStateType_EARTHVIEW));
    EXPECT_EQ(Change(4, 4), Frame());
}

TEST_F(StateManagerChanges, IndicesOutsideTheTableAreReportedAndDropped)
{
    Ignite();
    Frame();
    const s32 bad[] = {vbEStateType_COUNT, -1, -7, 1000};
    for (s32 index : bad)
    {
        SCOPED_TRACE(index);
        m_oLog.Clear();
        EXPECT_FALSE(m_pStates->RequestState(index));
        EXPECT_TRUE(m_oLog.Has(oxLogType_ASSERT, "State index out of range", "_iState < m_vpState.size()"));
        EXPECT_TRUE(m_pStates->GetRequests().empty());
        // The same index in a change-state message, and set directly.
        m_oLog.Clear();
        PostChange(index);
        EXPECT_EQ(Log{}, Frame());
        EXPECT_EQ(1u, m_oLog.Count(oxLogType_ASSERT, "State index out of range"));
        m_pStates->SetState(index == -1 ? -2 : index);
        EXPECT_EQ(vbEStateType_PLAY, m_pStates->GetState());
    }
    // Later frames are as ever.
    EXPECT_TRUE(m_pStates->RequestState(vbEStateType_BEQ));
    EXPECT_EQ(Change(0, 2), Frame());
    EXPECT_EQ(Log{}, Frame());
}

TEST_F(StateManagerChanges, TheStartingStateAndItsScreenComeFromTheSettings)
{
    const struct
    {
        const char* title;
        const char* settings;
        s32 state;
        const char* screens; // closed and opened by the first frame
    } cases[] = {
        {"unset", "", vbEStateType_PLAY, "-S_GAME +S_GAME "},
        {"screen only", "<StartingScreen Type=\"oxString\">S_OTHER</StartingScreen>", vbEStateType_PLAY,
         "-S_GAME +S_OTHER "},
        // The starting screen goes to the starting state, whichever it is.
        {"landscape", "<StartingState Type=\"oxString\">LANDSCAPE</StartingState>", vbEStateType_LANDSCAPE,
         "-S_GAME +S_GAME "},
        {"no such state",
         "<StartingState Type=\"oxString\">NOPE</StartingState>"
         "<StartingScreen Type=\"oxString\">S_OTHER</StartingScreen>",
         vbEStateType_PLAY, "-S_GAME +S_GAME "},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.title);
        TearDown();
        SetUp();
        ScreenRecorder screens;
        Settings(c.settings);
        m_oLog.Clear();
        Ignite();
        EXPECT_EQ(vbEStateType_PLAY, m_pStates->GetState()); // current, not entered
        EXPECT_EQ(Log{}, m_vLog);
        EXPECT_EQ((std::vector<s32>{c.state}), m_pStates->GetRequests());
        // The first frame leaves PLAY without an earlier Enter (its screen closes) and enters the start.
        EXPECT_EQ(Change(0, c.state), Frame());
        EXPECT_EQ(c.screens, screens.Take());
        EXPECT_EQ(0u, m_oLog.CountTypes(oxLogType_ERROR | oxLogType_ASSERT));
    }
}

TEST_F(StateManagerChanges, TheHoldFlagIsBroadcastAndTheUpdateFollowsTheRenderSwitch)
{
    m_pStates->SetFlag(true);
    m_pStates->SetFlag(false);
    EXPECT_EQ((Log{"30(1,0)", "30(0,0)"}), m_vLog);
    EXPECT_FALSE(m_pStates->IsFlagSet());

    Ignite();
    Frame();
    cglTimeDesc time;
    const struct
    {
        int flags; // -1: no render-flags record
        bool updated;
    } cases[] = {{-1, true}, {1, true}, {0, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.flags);
        ggRenderFlags flags;
        if (c.flags >= 0)
        {
            flags.Set(ggERenderFlag_ViewState, c.flags != 0);
            ggPublishRenderFlags(&flags);
        }
        m_vLog.clear();
        m_pStates->UpdateCurrentState(time);
        EXPECT_EQ(c.updated ? Log{"Update PLAY"} : Log{}, m_vLog);
        ggPublishRenderFlags(nullptr);
    }
}

namespace
{
// The view manager's own sub-managers, driven by the change-state command.
class StateManagerCommands : public sbSimTest
{
protected:
    void SetUp() override
    {
        sbSimTest::SetUp();
        mpPropertyManager::Create(false);
        ASSERT_TRUE(m_oView.Init());
        cmIgniteContext context;
        ASSERT_TRUE(m_oView.Ignite(context));
        Frame();
    }
    void TearDown() override
    {
        m_oView.Stop();
        m_oView.Exit();
        mpPropertyManager::Destroy();
        sbSimTest::TearDown();
    }
    void Frame()
    {
        m_oView.GetViewMessenger()->Update();
        m_oView.GetStateManager()->Update();
    }
    bool Run(const char* state, const char* argument)
    {
        vcmCommandChangeState command(&m_oDesc);
        oxString a(state), b(argument);
        return command.Init(&a, &b) && command.Execute();
    }

    tfStringTableFirst m_oTable; // the managers below intern their names when built
    tfRecordingLog m_oLog;
    vbViewManager m_oView;
    ccmCommandDesc m_oDesc{oxFixedString("TEST"), 0};
};
} // namespace

TEST_F(StateManagerCommands, TheChangeStateCommandSetsTheStateUpAndTheChangeFollowsNextFrame)
{
    vbStateManager* states = m_oView.GetStateManager();
    ASSERT_NE(nullptr, states);
    ASSERT_NE(nullptr, m_oView.GetActionMapManager());
    ASSERT_NE(nullptr, m_oView.GetViewMessenger());
    EXPECT_EQ(vbEStateType_PLAY, states->GetState());

    EXPECT_TRUE(Run("LOADING", "S_LOAD;Saves/a.city"));
    const auto* loading = dynamic_cast<const vbStateLoading*>(states->GetStateAt(vbEStateType_LOADING));
    ASSERT_NE(nullptr, loading);
    EXPECT_STREQ("S_LOAD", loading->GetScreen().c_str());
    EXPECT_STREQ("Saves/a.city", loading->GetSceneFile().c_str());
    EXPECT_EQ(vbEStateType_PLAY, states->GetState()); // never on the caller's stack
    Frame();
    EXPECT_EQ(vbEStateType_LOADING, states->GetState());

    EXPECT_TRUE(Run("SCREENGENERIC", "S_MENU"));
    EXPECT_STREQ("S_MENU", states->GetStateAt(vbEStateType_SCREENGENERIC)->GetScreen().c_str());
    Frame();
    EXPECT_EQ(vbEStateType_SCREENGENERIC, states->GetState());
    EXPECT_EQ(std::vector<vbEActionMap>{vbEActionMap_SCREENGENERIC},
              m_oView.GetActionMapManager()->GetActionMapStack());

    EXPECT_FALSE(Run("Landscape", "")); // names are exact
    EXPECT_TRUE(m_oLog.Has(oxLogType_ERROR, "Can't find state <Landscape>"));
    Frame();
    EXPECT_EQ(vbEStateType_SCREENGENERIC, states->GetState());
}
