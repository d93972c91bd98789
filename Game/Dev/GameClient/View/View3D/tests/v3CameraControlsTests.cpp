// The camera manager's controls: the nine actions of the GAME map with their
// default inputs, the frame's border scrolling and landscape bound, the wheel and
// the script table.
#include <gtest/gtest.h>

#include <lua.hpp>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "TestSupport/tfGolden.h"
#include "camEvent.h"
#include "cglLinks.h"
#include "cglTimeDesc.h"
#include "cglTimer.h"
#include "cglTimerSignal.h"
#include "csLuaState.h"
#include "csScriptManager.h"
#include "oxMem.h"
#include "v3Camera.h"
#include "v3CameraData.h"
#include "v3CameraManager.h"
#include "v3CursorCamera.h"
#include "v3CursorManager.h"
#include "v3CameraTestSupport.h"
#include "vbActionMapManager.h"

namespace
{
// Drives the camera manager from outside, through the action mapper, the frame update, the game
// loop signal and a Lua state, and checks the camera, the target or the yaw and pitch goals that
// result. The fixture starts the cameras, pushes the GAME action map and points the engine's key
// query at a set held here, so a test presses keys by filling that set. Most tests walk a table of
// rows, and since the manager lives on from row to row, each row first puts back the state it
// depends on or measures a difference.
std::set<u32> g_CameraKeysDown;
bool CameraControlsKeyDown(u32 key) { return g_CameraKeysDown.count(key) != 0; }

class CameraControls : public v3CameraWorldTest
{
protected:
    // The key hook goes in last: if StartCameras fails, the assertion returns before the map is
    // pushed or the hook is set.
    void SetUp() override
    {
        v3CursorWorldTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(StartCameras("Camera.cfg", "CameraList.cfg"));
        m_oMapper.PushActionMap(vbEActionMap_GAME);
        cglLinks::s_Get().m_pfnKeyDown = &CameraControlsKeyDown;
    }
    // The hook and the key set are globals that outlive the fixture. Both are cleared before the
    // base tears down, otherwise keys held in one test would still be down in the next.
    void TearDown() override
    {
        cglLinks::s_Get().m_pfnKeyDown = nullptr;
        g_CameraKeysDown.clear();
        v3CameraWorldTest::TearDown();
    }
    s32 Index(const char* name) const { return m_pManager->FindCamera(oxFixedString(name), false); }
    std::string Current() const { return m_pManager->GetCurrentCameraData()->GetName().c_str(); }
    v3CursorCamera* Target() const { return m_pCursors->GetCursorCamera(); }
    // Gives the real and the game time step the same value, so a result does not depend on which
    // of the two the camera code reads.
    static cglTimeDesc Frame(f32 dt)
    {
        cglTimeDesc time;
        time.m_fDeltaTime = dt;
        time.m_fGameDeltaTime = dt;
        return time;
    }
};
} // namespace

TEST_F(CameraControls, BorderArrowsOfAFullHdViewport)
{
    // The bands include their ends. On a width of 1920, x from 0 to 4 gives left (0x25) and 1916
    // to 1920 gives right (0x27), while 5, 1915, -1 and 1921 give nothing. The height of 1080
    // works alike, with up (0x26) at the top and down (0x28) from 1076.
    const struct
    {
        s32 x, y;
        std::vector<u32> keys;
    } rows[] = {
        {960, 540, {}},      {1915, 540, {}},      {1916, 540, {0x27}},        {1918, 540, {0x27}},
        {1920, 540, {0x27}}, {1921, 540, {}},      {0, 540, {0x25}},           {4, 540, {0x25}},
        {5, 540, {}},        {-1, 540, {}},        {960, 4, {0x26}},           {960, 0, {0x26}},
        {960, 5, {}},        {960, 1075, {}},      {960, 1076, {0x28}},        {960, 1080, {0x28}},
        {960, 1081, {}},     {0, 0, {0x25, 0x26}}, {1920, 1080, {0x27, 0x28}}, {2, 1079, {0x25, 0x28}},
    };
    for (const auto& row : rows)
    {
        // Two slots are enough, as a corner gives one horizontal and one vertical key. The
        // comparison is sensitive to order: the horizontal key comes first, so the point 0, 0 must
        // give 0x25 and then 0x26.
        u32 keys[2] = {0, 0};
        const u32 count = v3CameraManager::s_GetBorderArrows(P2s32(row.x, row.y), 1920.f, 1080.f, keys);
        EXPECT_EQ(row.keys, std::vector<u32>(keys, keys + count)) << row.x << ", " << row.y;
    }
}

TEST_F(CameraControls, TheBorderScrollsOnlyInFullScreenWithTheSettingOn)
{
    // The target moves one unit per second, so 0.5 s gives 0.5. Screen y grows downwards but the
    // top border moves the target towards +y. In a corner both axes move the full 0.5; the
    // diagonal is not shortened.
    const struct
    {
        bool fullScreen, setting;
        s32 x, y;
        P3f moved; // the target's move in one frame of 0.5 s
    } rows[] = {
        {false, true, 1918, 540, P3f(0.f, 0.f, 0.f)},  {false, true, 0, 0, P3f(0.f, 0.f, 0.f)},
        {false, false, 1918, 540, P3f(0.f, 0.f, 0.f)}, {true, false, 1918, 540, P3f(0.f, 0.f, 0.f)},
        {true, true, 1918, 540, P3f(0.5f, 0.f, 0.f)},  {true, true, 1915, 540, P3f(0.f, 0.f, 0.f)},
        {true, true, 2, 540, P3f(-0.5f, 0.f, 0.f)},    {true, true, 960, 4, P3f(0.f, 0.5f, 0.f)},
        {true, true, 960, 1079, P3f(0.f, -0.5f, 0.f)}, {true, true, 1, 2, P3f(-0.5f, 0.5f, 0.f)},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(std::to_string(row.fullScreen) + std::to_string(row.setting) + " " + std::to_string(row.x) + ", " +
                     std::to_string(row.y));
        m_pManager->SetScreenBorderScrolling(row.setting);
        // Starting each row at the origin makes the position after the frame equal to the move.
        Target()->SetPosition(P3f(0.f, 0.f, 0.f));
        v3CameraFrameInput input;
        input.m_bFullScreen = row.fullScreen;
        input.m_Mouse = P2s32(row.x, row.y);
        input.m_fWidth = 1920.f;
        input.m_fHeight = 1080.f;
        m_pManager->UpdateFrame(Frame(0.5f), input);
        EXPECT_NEAR(row.moved.x, Target()->GetPosition().x, 1e-5f);
        EXPECT_NEAR(row.moved.y, Target()->GetPosition().y, 1e-5f);
    }
}

TEST_F(CameraControls, ATargetOutsideTheLandscapeIsPutBackOnTheBorderWithASecondUpdate)
{
    // The landscape is centred on the origin, so a size of 100 by 80 bounds x to ±50 and y to ±40.
    // A target exactly on the corner 50, 40 counts as inside and costs one update; x = 70 is cut
    // to 50 and costs two. Each axis is clamped on its own and z is not compared.
    const struct
    {
        P3f at;
        P3f after;
        u32 updates;
    } rows[] = {
        {P3f(10.f, -20.f, 3.f), P3f(10.f, -20.f, 3.f), 1u}, {P3f(50.f, 40.f, 3.f), P3f(50.f, 40.f, 3.f), 1u},
        {P3f(70.f, 10.f, 3.f), P3f(50.f, 10.f, 3.f), 2u},   {P3f(-51.f, -41.f, 3.f), P3f(-50.f, -40.f, 3.f), 2u},
        {P3f(0.f, 40.5f, 3.f), P3f(0.f, 40.f, 3.f), 2u},
    };
    // With border scrolling off, the bound is what moves the target here, not the default mouse
    // position.
    m_pManager->SetScreenBorderScrolling(false);
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.at.x * 1000.f + row.at.y);
        Target()->SetPosition(row.at);
        v3CameraFrameInput input;
        input.m_bHasLandscape = true;
        input.m_LandscapeSize = P2f(100.f, 80.f);
        // The counter runs on over the whole test, so each row compares the difference.
        const u32 before = m_pManager->GetCameraUpdateCount();
        m_pManager->UpdateFrame(Frame(1.f / 30.f), input);
        EXPECT_EQ(row.updates, m_pManager->GetCameraUpdateCount() - before);
        EXPECT_FLOAT_EQ(row.after.x, Target()->GetPosition().x);
        EXPECT_FLOAT_EQ(row.after.y, Target()->GetPosition().y);
    }
    // Without a landscape the target is never bounded.
    Target()->SetPosition(P3f(500.f, 0.f, 0.f));
    m_pManager->UpdateFrame(Frame(1.f / 30.f), v3CameraFrameInput());
    EXPECT_FLOAT_EQ(500.f, Target()->GetPosition().x);
}

TEST_F(CameraControls, TheGameLoopSignalRunsTheFrameUntilStop)
{
    const u32 before = m_pManager->GetCameraUpdateCount();
    const cglTimeDesc time = Frame(0.1f);
    m_oSignal.GetSignal()(time);
    EXPECT_EQ(before + 1, m_pManager->GetCameraUpdateCount());
    m_pManager->Stop();
    m_oSignal.GetSignal()(time);
    EXPECT_EQ(before + 1, m_pManager->GetCameraUpdateCount());
}

TEST_F(CameraControls, TheWheelStepsBackAlwaysAndForwardNotFromTheLastCamera)
{
    // The cameras run NEAR1, NEAR2, FAR1 and the wheel does not wrap round: forward from FAR1 and
    // back from NEAR1 both stay put. The event still counts as handled in those rows.
    const struct
    {
        const char* start;
        s32 wheel;
        const char* after;
    } rows[] = {
        {"NEAR1", 120, "NEAR2"}, {"NEAR2", 120, "FAR1"},   {"FAR1", 120, "FAR1"},
        {"FAR1", -120, "NEAR2"}, {"NEAR2", -120, "NEAR1"}, {"NEAR1", -120, "NEAR1"},
    };
    for (const auto& row : rows)
    {
        m_pManager->SelectCamera(Index(row.start));
        const P3f target(7.f, 8.f, 0.f);
        Target()->SetPosition(target);
        camEvent event;
        event.m_uCode = 0x00020007;
        event.m_iWheel = row.wheel;
        EXPECT_TRUE(m_oMapper.ProcessEvent(event));
        EXPECT_EQ(row.after, Current()) << row.start << " " << row.wheel;
        EXPECT_EQ(target, Target()->GetPosition()) << "no pick without a game scene";
    }
}

TEST_F(CameraControls, TheCharacterActionsStepAndSwitchTheLists)
{
    // For the 'C' row the camera name in the last column is not compared; the check is that the
    // second list has become the current one. The row after it selects NEAR1 again, which also
    // leaves that list.
    const struct
    {
        const char* start;
        u32 code;
        const char* after;
    } rows[] = {
        {"NEAR1", 0x00012201, "NEAR2"}, // '"': zoom in
        {"NEAR2", 0x00012101, "NEAR1"}, // '!': zoom out
        {"NEAR1", 0x00014301, "NEAR1"}, // 'C': the next list's transition camera
        {"NEAR1", 0x00012202, "NEAR1"}, // a key down of the same key: nothing
    };
    for (const auto& row : rows)
    {
        m_pManager->SelectCamera(Index(row.start));
        camEvent event;
        event.m_uCode = row.code;
        m_oMapper.ProcessEvent(event);
        if (row.code == 0x00014301)
            EXPECT_EQ(m_pManager->GetList(1), m_pManager->GetCurrentList());
        else
            EXPECT_EQ(row.after, Current()) << std::hex << row.code;
    }
}

TEST_F(CameraControls, HeldControlArrowsTurnAtTheCameraSpeedAndOnlyWithExactModifiers)
{
    m_pManager->SelectCamera(Index("NEAR1"));
    v3Camera* camera = m_pManager->GetActiveCamera();
    v3CameraData* data = m_pManager->GetCurrentCameraData();
    // The two speeds differ so that a mix-up of yaw and pitch would show in the results.
    data->m_fYawSpeed = 1.5f;
    data->m_fPitchSpeed = 0.5f;
    // The pitch goal stays inside its bounds over the rows.
    data->m_fPitchMin = -10.f;
    data->m_fPitchMax = 10.f;
    camera->SetGoal(v3Camera::k_iPitch, 0.f);
    // 0x11 is Control, 0x10 Shift and 0x12 Alt. An arrow with Control turns the camera; adding
    // Shift or Alt, or leaving Control out, must change neither goal.
    const struct
    {
        std::set<u32> keys;
        f32 yaw, pitch; // goal changes over one second
    } rows[] = {
        {{0x11, 0x25}, -1.5f, 0.f}, {{0x11, 0x27}, 1.5f, 0.f},      {{0x11, 0x26}, 0.f, 0.5f},
        {{0x11, 0x28}, 0.f, -0.5f}, {{0x11, 0x25, 0x10}, 0.f, 0.f}, {{0x11, 0x25, 0x12}, 0.f, 0.f},
        {{0x25}, 0.f, 0.f},
    };
    for (const auto& row : rows)
    {
        g_CameraKeysDown = row.keys;
        // The goals carry over from row to row, so each row takes its own starting values.
        const f32 yaw = camera->GetGoal(v3Camera::k_iYaw), pitch = camera->GetGoal(v3Camera::k_iPitch);
        // Thirty frames of 1/30 s make one second, so the change equals the speed: 1.5 for yaw and
        // 0.5 for pitch. No camera update runs in between, so blending cannot use up part of the
        // yaw goal.
        for (int frame = 0; frame < 30; ++frame)
            m_oMapper.ProcessHeld(Frame(1.f / 30.f));
        EXPECT_NEAR(row.yaw, camera->GetGoal(v3Camera::k_iYaw) - yaw, 1e-4f) << row.keys.size();
        EXPECT_NEAR(row.pitch, camera->GetGoal(v3Camera::k_iPitch) - pitch, 1e-4f) << row.keys.size();
    }
}

TEST_F(CameraControls, AMiddleButtonDragTurnsByTheFrameTimeWithoutTheKeyFactor)
{
    m_pManager->SelectCamera(Index("NEAR1"));
    v3Camera* camera = m_pManager->GetActiveCamera();
    const f32 yaw = camera->GetGoal(v3Camera::k_iYaw);
    const cglTimeDesc time = Frame(0.1f);
    camEvent event;
    event.m_uCode = 0x08020004;
    // The event keeps a pointer to the frame time, so the local it points to has to outlive both
    // ProcessEvent calls.
    event.m_pTimeDesc = &time;
    event.m_iDX = 20;
    event.m_iDY = 0;
    EXPECT_TRUE(m_oMapper.ProcessEvent(event));
    // A move of 20 over a frame of 0.1 s gives 20 * 0.1 = 2 times the yaw speed.
    EXPECT_NEAR(2.f * m_pManager->GetCurrentCameraData()->m_fYawSpeed, camera->GetGoal(v3Camera::k_iYaw) - yaw, 1e-4f);
    // Without the middle button the move is no turn.
    event.m_uCode = 0x00020004;
    // The event still carries the move of 20, so an unchanged goal shows that the code alone
    // decides. The comparison is exact because nothing may be added.
    const f32 after = camera->GetGoal(v3Camera::k_iYaw);
    m_oMapper.ProcessEvent(event);
    EXPECT_EQ(after, camera->GetGoal(v3Camera::k_iYaw));
}

TEST_F(CameraControls, TheScriptTableStepsAndGivesTheTargetAndRefusesAnythingButATable)
{
    // SetUp started the manager before this script manager existed. It is stopped and ignited
    // again once the scripts are up, so that the chunks below can reach it as CameraMgr.
    m_pManager->Stop();
    csScriptManager scripts;
    ASSERT_TRUE(scripts.Init());
    ASSERT_TRUE(m_pManager->Ignite(m_oIgnition));
    lua_State* L = scripts.GetLuaState()->GetCState();
    // Returns whether the chunk both compiled and ran. Resetting the stack top drops any error
    // message, so a failed chunk cannot shift the values read later.
    auto run = [&](const char* chunk) {
        const int top = lua_gettop(L);
        const bool ok = luaL_loadstring(L, chunk) == 0 && lua_pcall(L, 0, 0, 0) == 0;
        lua_settop(L, top);
        return ok;
    };
    m_pManager->SelectCamera(Index("NEAR1"));
    EXPECT_TRUE(run("CameraMgr:SetNextCameraData()"));
    EXPECT_EQ("NEAR2", Current());
    // The table already holds one entry and the call appends ten, hence 11. The scale lands in
    // t[5] to t[7] and the rotation in t[8] to t[11]. The variables are globals, so later chunks
    // and lua_getglobal can read them.
    EXPECT_TRUE(run("t = { 'first' } CameraMgr:GetTargetPRS(t) n = #t"));
    lua_getglobal(L, "n");
    EXPECT_EQ(11, (int)lua_tonumber(L, -1));
    lua_pop(L, 1);
    // The pivot's scale is one, its rotation a unit quaternion.
    EXPECT_TRUE(run("s = t[5] + t[6] + t[7] q = t[8]*t[8] + t[9]*t[9] + t[10]*t[10] + t[11]*t[11]"));
    lua_getglobal(L, "s");
    EXPECT_NEAR(3.0, lua_tonumber(L, -1), 1e-5);
    lua_getglobal(L, "q");
    EXPECT_NEAR(1.0, lua_tonumber(L, -1), 1e-5);
    lua_pop(L, 2);
    // Clearing the log first makes the count of two belong to the string and the nil call, one
    // error each.
    m_oLog.Clear();
    run("CameraMgr:GetTargetPRS('t')");
    run("CameraMgr:GetTargetPRS(nil)");
    EXPECT_EQ(2u, m_oLog.Count(oxLogType_ERROR, "CameraMgr:GetTargetPRS: the argument is not a table"));
    // The manager stops while the script manager is still up, the reverse of the order in which
    // they were started.
    m_pManager->Stop();
    scripts.Exit();
}
