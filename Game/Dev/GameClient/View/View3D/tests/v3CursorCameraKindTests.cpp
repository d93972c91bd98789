// The cursor cameras' moves along the view camera's axes under the camera data the
// camera manager has current, their ground heights, the chase camera's turn, the
// arrow turns of the earth-view and avatar cameras and the transform in text and
// stream form.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "TestSupport/tfGolden.h"
#include "camEvent.h"
#include "cglTimeDesc.h"
#include "cmBaseManager.h"
#include "oxStreamBin.h"
#include "oxString.h"
#include "sbSimLinks.h"
#include "slvLevelManager.h"
#include "tfWin32.h"
#include "tfWin32Control.h"
#include "mpBaseVariable.h"
#include "mpProperty.h"
#include "v3Camera.h"
#include "v3CameraData.h"
#include "v3CameraManager.h"
#include "v3CursorCamera.h"
#include "v3CursorCameraAvatar.h"
#include "v3CursorCameraChase.h"
#include "v3CursorCameraFlyby.h"
#include "v3CursorCameraGame.h"
#include "v3CursorManager.h"
#include "v3CursorTestSupport.h"
#include "vbViewLinks.h"

namespace
{
// Only the cursor factory is replaced. The cursor cameras still come from v3CursorManager, so the
// tests below exercise the real camera classes while the cursors merely record.
class KindCursorManager : public v3CursorManager
{
public:
    explicit KindCursorManager(const vcmViewContext* context) : v3CursorManager(context) {}

protected:
    v3Cursor* CreateCursor(s32) override { return OX_NEW(1) v3RecordingCursor(); }
};

// Holds a cursor manager and a camera manager over the one view context of the base fixture. The
// cursor manager supplies the cursor cameras that move, and the camera manager supplies the
// current camera data and the view axes they move along.
class CursorCamera : public v3CursorWorldTest
{
protected:
    void SetUp() override
    {
        v3CursorWorldTest::SetUp();
        m_pCursors = std::make_unique<KindCursorManager>(&m_oContext);
        ASSERT_TRUE(m_pCursors->Init());
        // Both managers' tests depend on the names in these two data files: GAME, FLYBY, NEAR1,
        // AVATAR_CHAT and AVATAR_10M are looked up or expected by name, so renaming an entry there
        // breaks rows here.
        const std::string cameras = tfGoldenPath("View3D", "Camera.cfg");
        const std::string lists = tfGoldenPath("View3D", "CameraList.cfg");
        m_pCameras = std::make_unique<v3CameraManager>(&m_oContext, cameras.c_str(), lists.c_str());
        ASSERT_TRUE(m_pCameras->Init());
        ASSERT_TRUE(m_pCameras->Ignite(cmIgniteContext()));
    }
    void TearDown() override
    {
        // The reverse of SetUp: the camera manager goes first, then the cursor manager, and the
        // base fixture that owns the shared context goes last.
        m_pCameras->Exit();
        m_pCameras.reset();
        m_pCursors->Exit();
        m_pCursors.reset();
        v3CursorWorldTest::TearDown();
    }
    // The camera data of that name current and the view camera snapped onto the
    // cursor camera of that type, placed at the start point.
    v3CursorCamera& Under(const char* cameraData, v3ECursorCameraType type)
    {
        // The cursor camera has to be active and in place before SnapActiveCamera, because the
        // snap takes the view camera straight to it. Snapping first would leave the view at the
        // place of the previous row's cursor camera.
        m_pCursors->SetCursorCamera(type);
        v3CursorCamera& camera = *m_pCursors->GetCursorCamera();
        // The fly-over ignores this call, as a later test shows, so it stays where it was. Callers
        // therefore read the position back before a move and do not count on 100, 100, 0.
        camera.SetPosition(P3f(100.f, 100.f, 0.f));
        m_pCameras->SelectCamera(m_pCameras->FindCamera(oxFixedString(cameraData), true));
        m_pCameras->SnapActiveCamera();
        return camera;
    }

    std::unique_ptr<KindCursorManager> m_pCursors;
    std::unique_ptr<v3CameraManager> m_pCameras;
};

TEST_F(CursorCamera, TheViewAxesComeFromTheEngineCamera)
{
    Under("GAME", v3ECursorCameraType_GAME);
    P3f forward, up, right;
    m_pCameras->GetViewDirection(forward);
    m_pCameras->GetViewUp(up);
    m_pCameras->GetViewRight(right);
    const P3f direction = m_pCameras->GetEngineCamera()->GetDirection();
    EXPECT_NEAR(direction.x, forward.x, 1e-5f);
    EXPECT_NEAR(direction.y, forward.y, 1e-5f);
    EXPECT_NEAR(direction.z, forward.z, 1e-5f);
    // Zero dot products show that up and right are both perpendicular to the view direction. The
    // right axis must also have no height of its own, which is why a sideways move stays level
    // even under the fly-over data.
    EXPECT_NEAR(0.f, forward.x * up.x + forward.y * up.y + forward.z * up.z, 1e-5f);
    EXPECT_NEAR(0.f, forward.x * right.x + forward.y * right.y + forward.z * right.z, 1e-5f);
    EXPECT_NEAR(0.f, right.z, 1e-5f);
}

// A move depends on two things, the kind of cursor camera and the camera data that is current. The
// table crosses them: FLYBY data frees the height of the GAME and GAME_VISIT cameras, while the
// FLYBY camera climbs even under GAME data.
TEST_F(CursorCamera, MovesPerKindAndCameraData)
{
    enum Move
    {
        Side,
        Forward,
        Vertical
    };
    struct Row
    {
        const char* cameraData;
        v3ECursorCameraType type;
        Move move;
        f32 amount;
        bool moves;    // the position changes at all
        bool changesZ; // its height changes
        // An amount of 1 covers 150 and -0.5 covers 75, since a length has no sign. The flat
        // forward move under GAME data is also a full 150 although the view is inclined, so
        // dropping the height must not shorten the step.
        f32 distance;  // length of the move when it moves
    } rows[] = {
        {"GAME", v3ECursorCameraType_GAME, Side, 1.f, true, false, 150.f},
        {"GAME", v3ECursorCameraType_GAME, Forward, 1.f, true, false, 150.f},
        {"GAME", v3ECursorCameraType_GAME, Forward, -0.5f, true, false, 75.f},
        {"GAME", v3ECursorCameraType_GAME, Vertical, 1.f, false, false, 0.f},
        {"GAME", v3ECursorCameraType_GAME, Vertical, -1.f, false, false, 0.f},
        {"FLYBY", v3ECursorCameraType_GAME, Forward, 1.f, true, true, 150.f},
        {"FLYBY", v3ECursorCameraType_GAME, Vertical, 1.f, true, true, 150.f},
        {"FLYBY", v3ECursorCameraType_GAME, Side, 1.f, true, false, 150.f},
        {"GAME", v3ECursorCameraType_FLYBY, Side, 1.f, true, false, 150.f},
        {"GAME", v3ECursorCameraType_FLYBY, Forward, 1.f, true, true, 150.f},
        {"GAME", v3ECursorCameraType_FLYBY, Vertical, 1.f, true, true, 150.f},
        {"NEAR1", v3ECursorCameraType_GAME, Forward, 1.f, true, false, 150.f},
        {"NEAR1", v3ECursorCameraType_GAME, Vertical, 1.f, false, false, 0.f},
        {"GAME", v3ECursorCameraType_GAME_VISIT, Forward, 1.f, true, false, 150.f},
        {"GAME", v3ECursorCameraType_GAME_VISIT, Vertical, -1.f, false, false, 0.f},
        {"FLYBY", v3ECursorCameraType_GAME_VISIT, Vertical, 1.f, true, true, 150.f},
        {"GAME", v3ECursorCameraType_GAME_CHASE, Side, 1.f, true, false, 150.f},
        {"GAME", v3ECursorCameraType_GAME_CHASE, Vertical, 1.f, false, false, 0.f},
        {"GAME", v3ECursorCameraType_EARTHVIEW, Side, 1.f, false, false, 0.f},
        {"GAME", v3ECursorCameraType_EARTHVIEW, Forward, 1.f, false, false, 0.f},
        {"GAME", v3ECursorCameraType_EARTHVIEW, Vertical, 1.f, false, false, 0.f},
        {"GAME", v3ECursorCameraType_GAME_AVATAR, Side, 1.f, false, false, 0.f},
        {"GAME", v3ECursorCameraType_GAME_AVATAR, Forward, 1.f, false, false, 0.f},
        {"FLYBY", v3ECursorCameraType_GAME_AVATAR, Vertical, 1.f, false, false, 0.f},
    };
    for (const Row& row : rows)
    {
        // Called for each row, so that neither the position nor the view direction left by one row
        // reaches the next.
        v3CursorCamera& camera = Under(row.cameraData, row.type);
        const P3f before = camera.GetPosition();
        if (row.move == Side)
            camera.MoveSide(row.amount);
        else if (row.move == Forward)
            camera.MoveForward(row.amount);
        else
            camera.MoveVertical(row.amount);
        const P3f moved = camera.GetPosition() - before;
        // The type and the move print as numbers: Side is 0, Forward is 1 and Vertical is 2.
        const std::string what = std::string(row.cameraData) + " type " + std::to_string(row.type) + " move " +
                                 std::to_string(row.move) + " by " + std::to_string(row.amount);
        // A move counts as one from a thousandth of a unit, far below the 75 or 150 expected, so
        // rounding in the axes is not taken for a move or a climb.
        EXPECT_EQ(row.moves, moved.Length() > 1e-3f) << what;
        EXPECT_EQ(row.changesZ, std::fabs(moved.z) > 1e-3f) << what;
        if (row.moves)
        {
            EXPECT_NEAR(row.distance, moved.Length(), 1e-2f) << what;
        }
    }
}

// Both ways of writing a position are tried on the fly-over, the direct call and the text written
// through the Position property, since either could bypass a check made only in the other.
TEST_F(CursorCamera, TheFlyOverIgnoresSetPositionAndPositionWrites)
{
    m_pCursors->SetCursorCamera(v3ECursorCameraType_FLYBY);
    v3CursorCamera& flyby = *m_pCursors->GetCursorCamera();
    const P3f before = flyby.GetPosition();
    flyby.SetPosition(P3f(5.f, 6.f, 7.f));
    EXPECT_EQ(before, flyby.GetPosition());
    mpProperty* property = flyby.GetProperty("Position");
    ASSERT_NE(nullptr, property);
    mpBaseVariable* variable = property->GetVariable(&flyby);
    ASSERT_NE(nullptr, variable);
    variable->FromString(oxString("5 6 7"));
    EXPECT_EQ(before, flyby.GetPosition());

    // The counterpart: the same text through the same property does move the game camera. This
    // shows that "5 6 7" parses, so the fly-over stood still by refusing the value and not because
    // the text was unreadable.
    m_pCursors->SetCursorCamera(v3ECursorCameraType_GAME);
    v3CursorCamera& game = *m_pCursors->GetCursorCamera();
    game.GetProperty("Position")->GetVariable(&game)->FromString(oxString("5 6 7"));
    EXPECT_EQ(P3f(5.f, 6.f, 7.f), game.GetPosition());
}

// Caps Lock as the window system keeps it: toggled by a press of the key.
bool KindTestKeyToggled(u32 key) { return (GetKeyState((int)key) & 1) != 0; }

// One press with its release flips the toggle once, so calling this twice returns to the state
// before.
void KindTestPressCapsLock(HWND window)
{
    tfWin32InjectKey(window, VK_CAPITAL, true);
    tfWin32InjectKey(window, VK_CAPITAL, false);
    MSG message;
    // GetKeyState reflects the key messages the thread has already taken from its queue. Without
    // draining the queue here the toggle could still read as it was before the press.
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&message);
}

TEST_F(CursorCamera, UnderTheFlyOverCapsLockKeepsTheForwardMoveFlat)
{
    tfWin32Reset();
    WNDCLASSEXW host = {};
    host.cbSize = sizeof(host);
    host.lpfnWndProc = &DefWindowProcW;
    host.lpszClassName = u"CursorCameraHost";
    RegisterClassExW(&host);
    HWND window = CreateWindowExW(0, u"CursorCameraHost", u"", 0, 0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, window);
    // The cameras ask for the toggle through this link. It lives in a shared object, so it is set
    // back to null at the end and does not leak into other tests.
    vbViewLinks::s_Get().m_pfnIsKeyToggled = &KindTestKeyToggled;

    // The key goes off, on and off again. The last row shows that the flat move ends with the
    // toggle and does not stick to the camera.
    const struct
    {
        bool capsLock;
        bool climbs;
    } rows[] = {{false, true}, {true, false}, {false, true}};
    // Mirrors the toggle so that the key is pressed only when a row differs from the one before.
    // It starts as false on the strength of the reset above, and the assertion in the loop checks
    // that the two agree.
    bool on = false;
    for (const auto& row : rows)
    {
        if (row.capsLock != on)
        {
            KindTestPressCapsLock(window);
            on = !on;
        }
        ASSERT_EQ(row.capsLock, KindTestKeyToggled(VK_CAPITAL));
        v3CursorCamera& camera = Under("FLYBY", v3ECursorCameraType_GAME);
        const P3f before = camera.GetPosition();
        camera.MoveForward(1.f);
        const P3f moved = camera.GetPosition() - before;
        EXPECT_EQ(row.climbs, std::fabs(moved.z) > 1e-3f) << row.capsLock;
        // The length is 150 with and without the climb: Caps Lock changes the direction of the
        // move but not its size.
        EXPECT_NEAR(150.f, moved.Length(), 1e-2f) << row.capsLock;
    }
    vbViewLinks::s_Get().m_pfnIsKeyToggled = nullptr;
    tfWin32Reset();
}

// The link is a plain function pointer and cannot carry state, so the water level is handed over
// in a global that each row sets before it asks for the ground.
f32 g_fKindTestWater = 0.f;
f32 KindTestWater() { return g_fKindTestWater; }

TEST_F(CursorCamera, TheGameGroundIsTheTerrainOrTheWaterAboveIt)
{
    slvLevelManager level;
    sbSimLinks::s_Get().m_pfnWaterLevel = &KindTestWater;
    Under("GAME", v3ECursorCameraType_GAME);
    // The expected heights count only terrain and water. Camera data that also adjusts on entities
    // would bring in another source of height, so the test stops here if GAME ever does.
    ASSERT_FALSE(m_pCameras->GetCurrentCameraData()->m_bAdjustOnEntities);
    // No height layer: the terrain is 0 everywhere.
    const struct
    {
        v3ECursorCameraType type;
        f32 water;
        f32 ground;
    } rows[] = {
        {v3ECursorCameraType_GAME, 5.f, 5.f},         {v3ECursorCameraType_GAME, -3.f, 0.f},
        {v3ECursorCameraType_GAME_VISIT, 2.5f, 2.5f}, {v3ECursorCameraType_FLYBY, 5.f, 0.f},
        {v3ECursorCameraType_EARTHVIEW, 5.f, 0.f},    {v3ECursorCameraType_GAME_CHASE, 5.f, 0.f},
    };
    for (const auto& row : rows)
    {
        g_fKindTestWater = row.water;
        // The camera is fetched by index and not made active, so the height has to come from the
        // kind of the camera asked and not from the active one.
        v3CursorCamera& camera = *m_pCursors->GetCursorCameraByIndex(row.type);
        EXPECT_FLOAT_EQ(row.ground, camera.GetGroundHeight(10.f, 20.f)) << row.type << " water " << row.water;
    }
    sbSimLinks::s_Get().m_pfnWaterLevel = nullptr;
}

vbLiveActorPose g_oKindTestActor;
bool g_bKindTestActorSelected = false;
// The pose is filled in even when the answer is false, so a caller has to go by the return value
// and not by the contents of the pose.
bool KindTestSelectedActor(vbLiveActorPose& out)
{
    out = g_oKindTestActor;
    return g_bKindTestActorSelected;
}

TEST_F(CursorCamera, TheChaseCameraFollowsTheActorAndTurnsOnlyOnShortTurns)
{
    vbViewLinks::s_Get().m_pfnSelectedActor = &KindTestSelectedActor;
    m_pCursors->SetCursorCamera(v3ECursorCameraType_GAME_CHASE);
    v3CursorCamera& chase = *m_pCursors->GetCursorCamera();
    m_pCameras->SelectCamera(m_pCameras->FindCamera(oxFixedString("GAME"), true));
    v3Camera& camera = *m_pCameras->GetActiveCamera();
    cglTimeDesc time;
    // The turns in the table hold for a raster delta of 1.
    time.m_fRasterDelta[0] = 1.f;
    // The yaw is 0: the target is heading + pi/2, so diff = -(heading + pi/2).
    const struct
    {
        bool selected;
        bool valid;
        f32 heading;
        // Minus half of diff. A heading of -pi/2 + 1 gives a target of 1 and a diff of 0 - 1 = -1,
        // so the goal goes up by 0.5. In the wrap row the target is 2 pi - 0.5; measured from a
        // yaw of 2 pi instead of 0, diff is +0.5 and the goal goes down by 0.25.
        f32 goalChange; // of the yaw goal
        bool follows;
    } rows[] = {
        {true, true, -1.5707964f + 1.0f, 0.5f, true},         // diff -1.0: turns half of it toward the heading
        {true, true, -1.5707964f - 1.0f, -0.5f, true},        // diff +1.0
        {true, true, -1.5707964f + 1.6f, 0.f, true},          // beyond 1.57: no turn
        {true, true, -1.5707964f, 0.f, true},                 // already there
        {true, true, 3.1415927f * 1.5f - 0.5f, -0.25f, true}, // the yaw wraps to a full turn: diff +0.5
        {true, false, 0.f, 0.f, false},                       // invalid transform: nothing
        {false, true, 0.f, 0.f, false},                       // no actor: nothing
    };
    for (const auto& row : rows)
    {
        // Without this the turns would add up from row to row. It has to bring the goal back to 0
        // as well, since the third row expects a goal of 0 right after a row that left it at -0.5;
        // this is also why the goal itself can be compared with goalChange.
        camera.SetCurrent(v3Camera::k_iYaw, 0.f);
        // A place away from the actor's, so that following and standing still give different
        // positions.
        chase.SetPosition(P3f(1.f, 2.f, 3.f));
        g_bKindTestActorSelected = row.selected;
        g_oKindTestActor.m_bValid = row.valid;
        g_oKindTestActor.m_fHeading = row.heading;
        g_oKindTestActor.m_Position = P3f(40.f, 50.f, 7.f);
        chase.Update(time);
        EXPECT_NEAR(row.goalChange, camera.GetGoal(v3Camera::k_iYaw), 1e-5f) << row.heading;
        EXPECT_EQ(row.follows ? P3f(40.f, 50.f, 7.f) : P3f(1.f, 2.f, 3.f), chase.GetPosition()) << row.heading;
        // The ground under the chase camera is the height of the selected actor, 7 here, whatever
        // point is asked. It depends on the selection alone: the row with an invalid transform
        // still gets 7, although the camera neither follows nor turns there.
        EXPECT_FLOAT_EQ(row.selected ? 7.f : 0.f, chase.GetGroundHeight(0.f, 0.f));
    }
    g_bKindTestActorSelected = false;
    vbViewLinks::s_Get().m_pfnSelectedActor = nullptr;
}

// Hears notification 29 and notes where the chase camera stood when it came.
class KindTestMoveListener : public cmBaseManager
{
public:
    explicit KindTestMoveListener(const v3CursorCamera* chase) : m_pChase(chase) { m_sName = "ChaseMoveListener"; }
    void OnNotify(s32 type, s32 param, void*) override
    {
        if (type == 29)
            m_vHeard.push_back({param, m_pChase->GetPosition()});
    }
    const v3CursorCamera* m_pChase;
    // The position is kept by value at the moment of the call. Reading it from the camera
    // afterwards would give the place after the move and could not show the order of the two.
    std::vector<std::pair<s32, P3f>> m_vHeard; // parameter, camera position then
};

// The move itself must happen in every row. Only the notification depends on a selected actor, and
// it has to come once per move, sideways or forward.
TEST_F(CursorCamera, TheChaseCameraNotifiesBeforeItMovesWhileAnActorIsChased)
{
    vbViewLinks::s_Get().m_pfnSelectedActor = &KindTestSelectedActor;
    v3CursorCamera& chase = Under("GAME", v3ECursorCameraType_GAME_CHASE);
    KindTestMoveListener listener(&chase);
    ASSERT_TRUE(listener.Init());
    const struct
    {
        bool selected;
        bool forward; // MoveForward, else MoveSide
        bool notified;
    } rows[] = {
        {true, false, true},
        {true, true, true},
        {false, false, false},
        {false, true, false},
    };
    for (const auto& row : rows)
    {
        listener.m_vHeard.clear();
        g_bKindTestActorSelected = row.selected;
        // Taken again for each row because the moves add up: the camera is not put back to the
        // start point between rows.
        const P3f before = chase.GetPosition();
        if (row.forward)
            chase.MoveForward(1.f);
        else
            chase.MoveSide(1.f);
        EXPECT_NEAR(150.f, (chase.GetPosition() - before).Length(), 1e-2f) << row.selected << row.forward;
        ASSERT_EQ(row.notified ? 1u : 0u, listener.m_vHeard.size()) << row.selected << row.forward;
        if (row.notified)
        {
            EXPECT_EQ(2, listener.m_vHeard[0].first);
            // Equal positions mean that the camera had not moved yet when the listener was told. A
            // notification sent after the move would show a place 150 away.
            EXPECT_EQ(before, listener.m_vHeard[0].second) << "told after the move";
        }
    }
    // The listener is a local that ends with the test, so the Exit that matches its Init has to
    // come before that.
    listener.Exit();
    g_bKindTestActorSelected = false;
    vbViewLinks::s_Get().m_pfnSelectedActor = nullptr;
}

TEST_F(CursorCamera, TheEarthViewAndAvatarArrowsTurnTheViewCamera)
{
    cglTimeDesc time;
    // The arrows turn by one radian per second, so this frame turns by 0.25, about 14.3 degrees.
    // From a pitch of 25 degrees that ends near 39.3 or 10.7, just inside the limits; a longer
    // frame would be clamped and the row would fail.
    time.m_fDeltaTime = 0.25f;
    const struct
    {
        v3ECursorCameraType type;
        // Virtual key codes: 0x25 is left, 0x26 up, 0x27 right, 0x28 down and 0x21 page up. Left
        // and up raise the angle, right and down lower it. Page up turns nothing, and the GAME and
        // FLYBY cameras do not turn by arrows at all.
        u32 key;
        f32 yaw;
        f32 pitch;
    } rows[] = {
        {v3ECursorCameraType_EARTHVIEW, 0x25, 0.25f, 0.f},   {v3ECursorCameraType_EARTHVIEW, 0x27, -0.25f, 0.f},
        {v3ECursorCameraType_GAME_AVATAR, 0x26, 0.f, 0.25f}, {v3ECursorCameraType_GAME_AVATAR, 0x28, 0.f, -0.25f},
        {v3ECursorCameraType_EARTHVIEW, 0x21, 0.f, 0.f},     {v3ECursorCameraType_GAME, 0x25, 0.f, 0.f},
        {v3ECursorCameraType_FLYBY, 0x26, 0.f, 0.f},
    };
    for (const auto& row : rows)
    {
        v3CursorCamera& cursor = Under("FLYBY", row.type);
        v3Camera& camera = *m_pCameras->GetActiveCamera();
        // Between the pitch limits (10 to 40 degrees), so that neither way is clamped.
        camera.SetGoal(v3Camera::k_iPitch, 25.f * 0.017453292f);
        // Both goals are read after the snap and after the pitch is set, so that the differences
        // below hold only what the arrow did.
        const f32 yaw = camera.GetGoal(v3Camera::k_iYaw);
        const f32 pitch = camera.GetGoal(v3Camera::k_iPitch);
        camEvent event;
        // The key sits in the second byte of the code: left, 0x25, gives 0x12501.
        event.m_uCode = (row.key << 8) | 0x10001;
        event.m_pTimeDesc = &time;
        cursor.OnArrow(event);
        EXPECT_NEAR(row.yaw, camera.GetGoal(v3Camera::k_iYaw) - yaw, 1e-6f) << row.type << " key " << row.key;
        EXPECT_NEAR(row.pitch, camera.GetGoal(v3Camera::k_iPitch) - pitch, 1e-6f) << row.type << " key " << row.key;
    }
}

// Copies the bytes out, so the result stays valid after the stream is gone or written further.
std::vector<unsigned char> KindTestBytes(oxStreamBin& written)
{
    const auto* p = static_cast<const unsigned char*>(written.GetBuffer());
    return std::vector<unsigned char>(p, p + written.GetSize());
}

// A transform with no two values alike, some of them not short in decimal.
mmMatrix44 KindTestTransform()
{
    mmMatrix44 transform(true);
    // Different values make swapped or repeated elements show. For example, element 0 is -3,
    // element 5 is 3.35 and element 12 is about 1246.568.
    for (u32 i = 0; i < 16; ++i)
        transform.m[i] = (f32)i * 1.25f - 3.f + (i == 5 ? 0.1f : 0.f) + (i == 12 ? 1234.5678f : 0.f);
    return transform;
}

TEST_F(CursorCamera, TheTransformTextIsFourLinesOfFourValuesAndReadsBack)
{
    v3CursorCamera& game = *m_pCursors->GetCursorCameraByIndex(v3ECursorCameraType_GAME);
    const mmMatrix44 transform = KindTestTransform();
    // SetPosition moves only the translation: read the whole matrix in from text.
    oxString text;
    for (u32 i = 0; i < 16; ++i)
    {
        oxString value;
        // Nine significant digits are enough to bring a float back exactly, so ten allow the
        // strict comparison below. Every value ends with a comma, the last one too, as the reader
        // insists on it.
        value.Format("%.10g,", (double)transform.m[i]);
        text.Append(value.c_str());
    }
    u32 position = 0;
    ASSERT_TRUE(game.ReadTransformText(text.c_str(), position));
    // The position is an input and a result: reading starts there, and on success it ends just
    // behind the last comma, ready for whatever follows in the text.
    EXPECT_EQ(text.GetLength(), position);
    for (u32 i = 0; i < 16; ++i)
        EXPECT_EQ(transform.m[i], game.GetTransform().m[i]) << i;

    oxString written;
    game.WriteTransformText(written);
    const std::string bytes(written.c_str());
    tfExpectGolden(tfGoldenPath("View3D", "cursor_camera_transform.txt"),
                   std::vector<unsigned char>(bytes.begin(), bytes.end()));
    // The text opens with a line break, and four more follow it, which makes five for the four
    // lines.
    EXPECT_EQ('\n', bytes[0]);
    EXPECT_EQ(5, std::count(bytes.begin(), bytes.end(), '\n'));
    EXPECT_EQ(16, std::count(bytes.begin(), bytes.end(), ','));

    // A camera of another kind reads the text, so the form is not tied to the one that wrote it,
    // and the reader has to accept the line breaks. Comparing the texts and not the floats asks
    // that writing and reading settle on one form.
    v3CursorCamera& visit = *m_pCursors->GetCursorCameraByIndex(v3ECursorCameraType_GAME_VISIT);
    position = 0;
    ASSERT_TRUE(visit.ReadTransformText(written.c_str(), position));
    oxString again;
    visit.WriteTransformText(again);
    EXPECT_STREQ(written.c_str(), again.c_str());
}

TEST_F(CursorCamera, ABrokenTransformTextIsReportedAndChangesNothing)
{
    v3CursorCamera& game = *m_pCursors->GetCursorCameraByIndex(v3ECursorCameraType_GAME);
    // Sixteen times "1,", a correct text of 32 characters. Taking substr(2) drops the first value
    // with its comma, so a row that puts a bad value in front still has sixteen, and only that
    // value can be the cause of the refusal.
    std::string sixteen;
    for (u32 i = 0; i < 16; ++i)
        sixteen += "1,";
    const struct
    {
        std::string text;
        // 2000 lies far beyond the 32 characters, so the reader has to check the start against the
        // length before it looks at the text.
        u32 start;
    } rows[] = {
        {"", 0},
        {"1,2,3,", 0},
        {sixteen.substr(0, sixteen.size() - 1), 0}, // the last comma missing
        {"nan," + sixteen.substr(2), 0},
        {"1e39," + sixteen.substr(2), 0},
        {"x," + sixteen.substr(2), 0},
        {sixteen, 2000}, // starts past the end
        {"1;" + sixteen.substr(2), 0},
    };
    const mmMatrix44 before = game.GetTransform();
    for (const auto& row : rows)
    {
        // Cleared for each row, so the count of one error below belongs to this row alone.
        m_oLog.Clear();
        u32 position = row.start;
        EXPECT_FALSE(game.ReadTransformText(row.text.c_str(), position)) << row.text;
        EXPECT_EQ(row.start, position) << row.text;
        EXPECT_EQ(1u, m_oLog.Count(oxLogType_ERROR)) << row.text;
        // "1,2,3," begins with good values, so the reader may store the matrix only once all
        // sixteen have been read; storing them one by one would leave it half changed.
        for (u32 i = 0; i < 16; ++i)
            EXPECT_EQ(before.m[i], game.GetTransform().m[i]) << row.text;
    }
}

TEST_F(CursorCamera, TheStreamTransformIsSixteenFloatsExceptForTheEarthView)
{
    v3CursorCamera& game = *m_pCursors->GetCursorCameraByIndex(v3ECursorCameraType_GAME);
    std::string text;
    const mmMatrix44 transform = KindTestTransform();
    for (u32 i = 0; i < 16; ++i)
    {
        char value[32];
        std::snprintf(value, sizeof(value), "%.10g,", (double)transform.m[i]);
        text += value;
    }
    u32 position = 0;
    ASSERT_TRUE(game.ReadTransformText(text.c_str(), position));

    oxStreamBin out;
    out.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    ASSERT_TRUE(game.SerializeTransform(out));
    const std::vector<unsigned char> bytes = KindTestBytes(out);
    // Sixteen floats of 4 bytes are 64 bytes, with no count or header in front.
    EXPECT_EQ(v3CursorCamera::k_uTransformBytes, bytes.size());
    tfExpectGolden(tfGoldenPath("View3D", "cursor_camera_transform.bin"), bytes);

    // A chase camera reads what the game camera wrote and must write the same bytes again, so the
    // stream form does not depend on which of the two handles it.
    v3CursorCamera& chase = *m_pCursors->GetCursorCameraByIndex(v3ECursorCameraType_GAME_CHASE);
    oxStreamBin in;
    in.CopyFromBuffer(bytes.data(), (u32)bytes.size());
    // Back to the first byte, so that reading begins at the start of the copied data.
    in.Seek(0, oxStream::E_SEEK_BEGIN);
    in.SetSerializeMode(oxStreamIO::E_IO_READ);
    ASSERT_TRUE(chase.SerializeTransform(in));
    oxStreamBin again;
    again.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    ASSERT_TRUE(chase.SerializeTransform(again));
    EXPECT_EQ(bytes, KindTestBytes(again));

    v3CursorCamera& earth = *m_pCursors->GetCursorCameraByIndex(v3ECursorCameraType_EARTHVIEW);
    oxStreamBin none;
    none.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    // Writing nothing counts as success here. The bytes do not tell that a transform was left out,
    // so whoever reads them has to know the kind of camera beforehand.
    EXPECT_TRUE(earth.SerializeTransform(none));
    EXPECT_EQ(0u, none.GetSize());
}

vbPlayerAvatarPose g_oKindTestAvatar;
std::vector<u32> g_vKindTestNodeStates;
bool KindTestPlayerAvatar(vbPlayerAvatarPose& out)
{
    out = g_oKindTestAvatar;
    return true;
}
void KindTestNodeState(u32 state) { g_vKindTestNodeStates.push_back(state); }

TEST_F(CursorCamera, TheAvatarCameraFollowsThePlayerAndClosesUpDuringAConversation)
{
    vbViewLinks& links = vbViewLinks::s_Get();
    links.m_pfnPlayerAvatar = &KindTestPlayerAvatar;
    links.m_pfnSetPlayerAvatarNodeState = &KindTestNodeState;
    g_vKindTestNodeStates.clear();
    m_pCursors->SetCursorCamera(v3ECursorCameraType_GAME_AVATAR);
    auto& avatar = static_cast<v3CursorCameraAvatar&>(*m_pCursors->GetCursorCamera());
    avatar.SetPosition(P3f(0.f, 0.f, 0.f));
    m_pCameras->SelectCamera(m_pCameras->FindCamera(oxFixedString("GAME"), true));
    const P3f player(10.f, 20.f, 1.f);
    const P3f partner(12.f, 21.f, 1.5f);
    // The frames run in order on one camera, and each builds on the state the last one left, so
    // they cannot be reordered or tried alone.
    const struct
    {
        s32 state;
        bool talking;
        const char* camera; // current after the frame
        bool closeUp;
        P3f position;
        // A running total and not a count per frame. It stays at 1 over the second frame of the
        // conversation, so the state is sent on a change and not in every frame.
        size_t nodeStates;
    } frames[] = {
        {2, false, "GAME", false, P3f(0.f, 0.f, 0.f), 0}, // not yet followed
        {3, false, "GAME", false, player, 0},
        {3, true, "AVATAR_CHAT", true, partner, 1},
        {4, true, "AVATAR_CHAT", true, partner, 1},
        {4, false, "AVATAR_10M", false, player, 2},
    };
    cglTimeDesc time;
    for (const auto& frame : frames)
    {
        g_oKindTestAvatar.m_iState = frame.state;
        g_oKindTestAvatar.m_bInConversation = frame.talking;
        g_oKindTestAvatar.m_Position = player;
        g_oKindTestAvatar.m_PartnerPosition = partner;
        g_oKindTestAvatar.m_fPartnerHeading = 1.5707964f + 0.3f;
        avatar.Update(time);
        // When the conversation ends the current data is AVATAR_10M, not the GAME data that was
        // current before the close-up began.
        EXPECT_STREQ(frame.camera, m_pCameras->GetCurrentCameraData()->GetName().c_str()) << frame.state;
        EXPECT_EQ(frame.closeUp, avatar.IsCloseUp()) << frame.state;
        EXPECT_EQ(frame.position, avatar.GetPosition()) << frame.state;
        EXPECT_EQ(frame.nodeStates, g_vKindTestNodeStates.size()) << frame.state;
        // Only the first frame of the conversation passes here, right after the close-up starts.
        // The partner's heading is pi/2 + 0.3, which less a quarter turn is 0.3; from 3/2 pi up to
        // 2 pi + 0.3 is pi/2 + 0.3, about 1.871.
        if (frame.talking && frame.state == 3)
        {
            // The snapped yaw is 3/2 pi; the goal is the short turn to the partner's
            // heading less a quarter turn (0.3), going up through the full turn.
            EXPECT_NEAR(0.3f + 1.5707964f, m_pCameras->GetActiveCamera()->GetGoal(v3Camera::k_iYaw), 1e-4f);
        }
    }
    // 0 is sent when the close-up begins and 1 when it ends, once each.
    EXPECT_EQ((std::vector<u32>{0u, 1u}), g_vKindTestNodeStates);
    links.m_pfnPlayerAvatar = nullptr;
    links.m_pfnSetPlayerAvatarNodeState = nullptr;
}
} // namespace
