// The view camera's motion, frame by frame, over a cursor camera whose ground is
// a function the test chooses.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "mgViewport.h"
#include "v3Camera.h"
#include "v3CameraData.h"
#include "v3CursorCamera.h"
#include "v3CursorManager.h"
#include "v3CursorTestSupport.h"

namespace
{
// Radians in one degree, for handing pitches to the camera: 40 degrees become 0.698.
constexpr f32 kMotionDegree = 0.017453292f;

// Asks the test's function for the ground height at each call. It keeps only the function's
// address, so a test can assign a new ground at any time, and the function has to outlive the
// camera.
class GroundCursorCamera : public v3CursorCamera
{
public:
    explicit GroundCursorCamera(std::function<f32(f32, f32)>* ground) : m_pGround(ground) {}
    f32 GetGroundHeight(f32 x, f32 y) override { return (*m_pGround)(x, y); }

private:
    std::function<f32(f32, f32)>* m_pGround;
};

class GroundCursorManager : public v3CursorManager
{
public:
    GroundCursorManager(const vcmViewContext* context, std::function<f32(f32, f32)>* ground)
        : v3CursorManager(context)
        , m_pGround(ground)
    {}

protected:
    v3Cursor* CreateCursor(s32) override { return OX_NEW(1) v3RecordingCursor(); }
    // Gives each valid type a camera over the same ground function, and null from
    // v3ECursorCameraType_COUNT upwards.
    v3CursorCamera* CreateCursorCamera(s32 type) override
    {
        return type < v3ECursorCameraType_COUNT ? OX_NEW(1) GroundCursorCamera(m_pGround) : nullptr;
    }

private:
    std::function<f32(f32, f32)>* m_pGround;
};

// Joins a camera and its data to a cursor manager whose ground the test sets. The camera works on
// m_oData itself, so a test can change limits and modes between updates without setting the data
// again.
class CameraMotion : public v3CursorWorldTest
{
protected:
    void SetUp() override
    {
        v3CursorWorldTest::SetUp();
        // Flat ground at 0 is set before the cursor cameras exist, as calling an empty
        // std::function would throw.
        m_Ground = [](f32, f32) { return 0.f; };
        m_pManager = std::make_unique<GroundCursorManager>(&m_oContext, &m_Ground);
        ASSERT_TRUE(m_pManager->Init());
        m_pManager->SetCursorCamera(v3ECursorCameraType_GAME);
        ASSERT_NE(nullptr, m_pManager->GetCursorCamera());
        // With the height unused, the distance limits are the ones a test writes; ground
        // adjustment is turned on only by the rows that need it.
        m_oData.m_bUseHeight = false;
        m_oData.m_bAdjustHeight = false;
        m_oCamera.Reset();
        m_oCamera.SetCameraData(&m_oData);
    }
    void TearDown() override
    {
        m_pManager->Exit();
        m_pManager.reset();
        v3CursorWorldTest::TearDown();
    }
    void SetPitchLimits(f32 minDegrees, f32 maxDegrees)
    {
        m_oData.SetPitchMinDegrees(minDegrees);
        m_oData.SetPitchMaxDegrees(maxDegrees);
    }
    void PlaceTarget(const P3f& target) { m_pManager->GetCursorCamera()->SetPosition(target); }
    // The frame time that gives the blend factor t.
    f32 FrameForBlend(f32 t) const { return -std::log(1.f - t) / m_oData.m_fInterpInertia; }

    std::function<f32(f32, f32)> m_Ground;
    std::unique_ptr<GroundCursorManager> m_pManager;
    v3CameraData m_oData;
    v3Camera m_oCamera;
};

TEST_F(CameraMotion, AStillFrameKeepsInertiaValuesAndJumpsDefaultOnesToTheirGoals)
{
    struct Row
    {
        v3ECameraUpdate pitchMode;
        v3ECameraDistanceUpdate distanceMode;
        f32 pitch, distance;
    } rows[] = {
        {v3ECameraUpdate_INERTIA, v3ECameraDistanceUpdate_INERTIA, 0.3f, 40.f},
        {v3ECameraUpdate_DEFAULT, v3ECameraDistanceUpdate_DEFAULT, 0.6f, 90.f},
    };
    for (const Row& row : rows)
    {
        m_oData.m_ePitch = row.pitchMode;
        m_oData.m_eDistance = row.distanceMode;
        // The pitches used, 0.3 and 0.6 radians, are about 17 and 34 degrees, well inside these
        // limits, so clamping plays no part in the result.
        SetPitchLimits(0.f, 80.f);
        m_oCamera.SetCurrent(v3Camera::k_iPitch, 0.3f);
        m_oCamera.SetCurrent(v3Camera::k_iDistance, 40.f);
        m_oCamera.SetGoal(v3Camera::k_iPitch, 0.6f);
        m_oCamera.SetGoal(v3Camera::k_iDistance, 90.f);
        // A frame of zero length gives a blend of 0: inertia values stay at 0.3 and 40, while
        // default ones ignore the time and take 0.6 and 90.
        m_oCamera.Update(0.f);
        EXPECT_FLOAT_EQ(row.pitch, m_oCamera.GetCurrent(v3Camera::k_iPitch)) << row.pitchMode;
        EXPECT_FLOAT_EQ(row.distance, m_oCamera.GetCurrent(v3Camera::k_iDistance)) << row.distanceMode;
    }
}

TEST_F(CameraMotion, InertiaYawTurnsByTheBlendAndKeepsTheRestOfTheTurnInsideOneTurn)
{
    m_oData.m_eYaw = v3ECameraUpdate_INERTIA;
    m_oCamera.SetGoal(v3Camera::k_iYaw, 1.0f);
    m_oCamera.Update(FrameForBlend(0.5f));
    EXPECT_NEAR(0.5f, m_oCamera.GetCurrent(v3Camera::k_iYaw), 1e-5f);
    // The yaw goal is the turn still to make, not an absolute angle: half of the 1.0 has been
    // turned, so 0.5 is left.
    EXPECT_NEAR(0.5f, m_oCamera.GetGoal(v3Camera::k_iYaw), 1e-5f);

    // 40 radians are more than six whole turns, in either direction. The current yaw must stay
    // within one turn, 2 pi, in each of the 200 frames and not only at the end.
    for (f32 turn : {40.f, -40.f})
    {
        m_oCamera.Yaw(turn);
        for (int frame = 0; frame < 200; ++frame)
        {
            m_oCamera.Update(0.05f);
            const f32 yaw = m_oCamera.GetCurrent(v3Camera::k_iYaw);
            ASSERT_LT(std::fabs(yaw), 6.2831853f) << turn << " frame " << frame;
        }
    }
}

TEST_F(CameraMotion, DefaultYawTakesTheGoalOverASetCurrentValue)
{
    m_oCamera.SetCurrent(v3Camera::k_iYaw, 1.2f);
    EXPECT_FLOAT_EQ(1.2f, m_oCamera.GetCurrent(v3Camera::k_iYaw));
    // SetCurrent left the goal at 0, and a default yaw takes its goal in the next update, so the
    // 1.2 does not last.
    m_oCamera.Update(0.1f);
    EXPECT_FLOAT_EQ(0.f, m_oCamera.GetCurrent(v3Camera::k_iYaw));
}

TEST_F(CameraMotion, AYawGoalIsTheShortTurnFromTheCurrentYawAndNonFiniteGoalsAreRefused)
{
    struct Row
    {
        // The goal is the value less the current yaw: 1.0 - 0.5 = 0.5. A difference of -3.5 has a
        // full turn added, -3.5 + 6.2831855 = 2.7831855, while +3.5 is kept as it is.
        f32 current, value, goal;
    } rows[] = {{0.f, -3.5f, 2.7831855f}, {0.f, 3.5f, 3.5f}, {1.f, -2.5f, 2.7831855f}, {0.5f, 1.0f, 0.5f}};
    for (const Row& row : rows)
    {
        m_oCamera.SetCurrent(v3Camera::k_iYaw, row.current);
        m_oCamera.SetGoal(v3Camera::k_iYaw, row.value);
        EXPECT_NEAR(row.goal, m_oCamera.GetGoal(v3Camera::k_iYaw), 1e-5f) << row.current << " " << row.value;
    }
    for (s32 index = 0; index < v3Camera::k_iPairCount; ++index)
    {
        m_oCamera.SetCurrent(index, 2.f);
        // The goal is read after SetCurrent, so the comparison below covers only the refused
        // calls. A NaN that got through would fail it, as NaN equals nothing.
        const f32 goal = m_oCamera.GetGoal(index);
        m_oCamera.SetGoal(index, std::nanf(""));
        m_oCamera.SetGoal(index, INFINITY);
        m_oCamera.SetCurrent(index, std::nanf(""));
        EXPECT_EQ(goal, m_oCamera.GetGoal(index)) << index;
        EXPECT_EQ(2.f, m_oCamera.GetCurrent(index)) << index;
    }
    // The index one past the last pair is ignored when setting and reads as 0.
    m_oCamera.SetGoal(v3Camera::k_iPairCount, 1.f);
    EXPECT_EQ(0.f, m_oCamera.GetGoal(v3Camera::k_iPairCount));
}

TEST_F(CameraMotion, TheHeightGivesTheDistanceLimitsOnlyWithNonZeroPitchLimits)
{
    struct Row
    {
        // The distance is height / sin(limit): 100 / sin 30 = 200 and 100 / sin 60 = 115.47. A
        // limit of 0 would divide by zero, and then neither distance is derived: in the second row
        // the maximum stays at its default 10 although 60 degrees would give a value.
        f32 minDegrees, maxDegrees, distanceMin, distanceMax;
    } rows[] = {{30.f, 60.f, 200.f, 115.47f}, {0.f, 60.f, 10.f, 10.f}, {30.f, 0.f, 10.f, 10.f}};
    for (const Row& row : rows)
    {
        v3CameraData data;
        data.SetPitchMinDegrees(row.minDegrees);
        data.SetPitchMaxDegrees(row.maxDegrees);
        data.SetHeight(100.f);
        EXPECT_NEAR(row.distanceMin, data.m_fDistanceMin, 0.01f) << row.minDegrees;
        EXPECT_NEAR(row.distanceMax, data.m_fDistanceMax, 0.01f) << row.maxDegrees;
        EXPECT_FLOAT_EQ(100.f, data.GetHeight());
        EXPECT_NEAR(row.minDegrees, data.GetPitchMinDegrees(), 1e-4f);
    }
    v3CameraData off;
    off.m_bUseHeight = false;
    off.SetPitchMinDegrees(30.f);
    off.SetPitchMaxDegrees(60.f);
    // With m_bUseHeight off, the same limits and height leave the distance at its default.
    off.SetHeight(100.f);
    EXPECT_FLOAT_EQ(10.f, off.m_fDistanceMin);
}

TEST_F(CameraMotion, PitchAndDistanceInputStopExactlyOnTheLimits)
{
    SetPitchLimits(20.f, 70.f);
    m_oData.m_fDistanceMin = 30.f;
    m_oData.m_fDistanceMax = 300.f;
    struct Row
    {
        f32 amount;
        // The limits are read here, after SetPitchLimits, and are compared without tolerance: a
        // clamped goal has to be the limit itself, not a value close to it.
        f32 pitchGoal, distanceGoal;
    } rows[] = {{10.f, m_oData.m_fPitchMax, m_oData.m_fDistanceMax}, {-10000.f, m_oData.m_fPitchMin, 30.f}};
    for (const Row& row : rows)
    {
        m_oCamera.Pitch(row.amount);
        // The rows ask for 1000 and -1000000, far past 300 and 30, so a single step must already
        // stop on the limit.
        m_oCamera.ChangeDistance(row.amount * 100.f);
        EXPECT_EQ(row.pitchGoal, m_oCamera.GetGoal(v3Camera::k_iPitch)) << row.amount;
        EXPECT_EQ(row.distanceGoal, m_oCamera.GetGoal(v3Camera::k_iDistance)) << row.amount;
    }
    m_oData.m_bInvertPitch = true;
    // The last row left the pitch goal at the minimum; with the pitch inverted, an input of -0.1
    // raises it by 0.1.
    m_oCamera.Pitch(-0.1f);
    EXPECT_NEAR(m_oData.m_fPitchMin + 0.1f, m_oCamera.GetGoal(v3Camera::k_iPitch), 1e-6f);
}

TEST_F(CameraMotion, TheGroundAroundTheTargetSetsTheEyeHeightAndTheClearanceLiftsIt)
{
    struct Row
    {
        const char* what;
        std::function<f32(f32, f32)> ground;
        bool adjust;
        f32 heightOffset, nearPlane;
        f32 pitchDegrees;
        f32 minEyeZ, maxEyeZ;
    } rows[] = {
        // Outside the landscape: the orbit's own height, 50 x sin 30 degrees.
        {"outside", [](f32, f32) { return 0.f; }, true, 0.f, 1.f, 30.f, 50.f - 1e-3f, 50.f + 1e-3f},
        // Ground at 20 around the target: its mean plus the orbit height.
        {"ground 20", [](f32, f32) { return 20.f; }, true, 0.f, 1.f, 30.f, 70.f - 1e-3f, 70.f + 1e-3f},
        // Ground at or below 0 never lifts a low eye.
        {"below zero", [](f32, f32) { return -5.f; }, false, 0.f, 4.f, 0.f, -1e-4f, 1e-4f},
        // Ground 12 under the eye with near 4 and offset 2: at least 18.
        {"clearance", [](f32, f32) { return 12.f; }, false, 2.f, 4.f, 0.f, 18.f, 18.f + 1e-3f},
    };
    for (const Row& row : rows)
    {
        // The cursor cameras hold the address of m_Ground, so the new ground counts from the next
        // height they are asked for.
        m_Ground = row.ground;
        m_oData.m_bAdjustHeight = row.adjust;
        m_oData.m_fHeightOffset = row.heightOffset;
        m_oData.m_fNearPlane = row.nearPlane;
        SetPitchLimits(row.pitchDegrees, row.pitchDegrees);
        // Equal limits fix the orbit: with a distance of 100 and a pitch of 30 degrees the eye is
        // 100 x sin 30 = 50 above the target, and with a pitch of 0 it is level with it.
        m_oData.m_fDistanceMin = m_oData.m_fDistanceMax = 100.f;
        PlaceTarget(P3f(500.f, 500.f, 0.f));
        m_oCamera.Snap();
        const f32 z = m_oCamera.GetEyePosition().z;
        EXPECT_GE(z, row.minEyeZ) << row.what;
        EXPECT_LE(z, row.maxEyeZ) << row.what;
        // The engine camera has to get the eye after the ground has been applied, so the two
        // heights are compared exactly.
        EXPECT_EQ(z, m_oCamera.GetEngineCamera().m_Position.z) << row.what;
    }
}

TEST_F(CameraMotion, PitchBoundDistanceFollowsThePitchBetweenTheLimits)
{
    m_oData.m_eDistance = v3ECameraDistanceUpdate_PITCHBOUND;
    m_oData.m_fDistanceMin = 50.f;
    m_oData.m_fDistanceMax = 150.f;
    struct Row
    {
        // The distance runs in proportion to the pitch: 40 degrees is halfway from 20 to 60,
        // giving 50 + 0.5 x (150 - 50) = 100.
        f32 minDegrees, maxDegrees, pitchDegrees, distance;
    } rows[] = {
        {20.f, 60.f, 20.f, 50.f},
        {20.f, 60.f, 60.f, 150.f},
        {20.f, 60.f, 40.f, 100.f},
        // Equal limits leave no range: the nearest distance, never a division by zero.
        {45.f, 45.f, 45.f, 50.f},
    };
    for (const Row& row : rows)
    {
        SetPitchLimits(row.minDegrees, row.maxDegrees);
        m_oCamera.SetCurrent(v3Camera::k_iPitch, row.pitchDegrees * kMotionDegree);
        m_oCamera.Update(0.02f);
        EXPECT_NEAR(row.distance, m_oCamera.GetCurrent(v3Camera::k_iDistance), 1e-3f) << row.pitchDegrees;
    }
}

TEST_F(CameraMotion, AStraightDownViewKeepsAnUpAxisAcrossTheView)
{
    for (f32 pitchDegrees : {90.f, -90.f})
    {
        SetPitchLimits(pitchDegrees, pitchDegrees);
        m_oData.m_fDistanceMin = m_oData.m_fDistanceMax = 100.f;
        PlaceTarget(P3f(10.f, 20.f, 0.f));
        m_oCamera.Snap();
        mgCamera& engine = m_oCamera.GetEngineCamera();
        // If the up axis lay along the view direction, as a vertical one would here, this cross
        // product would be zero and the view matrix could not be built from it. For unit vectors,
        // a squared length above 0.5 means more than 45 degrees between the two.
        const P3f side = P3f::Cross(engine.GetDirection(), engine.m_Up);
        EXPECT_GT(side.LengthSq(), 0.5f) << pitchDegrees;
        for (f32 value : engine.m_View.m)
            ASSERT_TRUE(std::isfinite(value)) << pitchDegrees;
    }
}

TEST_F(CameraMotion, ASnappedGameCameraLooksDownAtItsTargetThroughTheViewportCentre)
{
    SetPitchLimits(45.f, 45.f);
    m_oData.m_fDistanceMin = m_oData.m_fDistanceMax = 100.f;
    const P3f target(128.f, 128.f, 0.f);
    PlaceTarget(target);
    m_oCamera.Snap();

    const P3f eye = m_oCamera.GetEyePosition();
    EXPECT_NEAR(100.f, (eye - target).Length(), 1e-4f);
    // The eye height is 100 x sin 45 = 70.7107.
    EXPECT_NEAR(70.7107f, eye.z - target.z, 1e-4f);
    EXPECT_NEAR(3.f * 3.14159265f / 2.f, m_oCamera.GetCurrent(v3Camera::k_iYaw), 1e-5f);

    const mgViewport viewport(0.f, 0.f, 800.f, 600.f, 0.f, 1.f);
    // The pixel (400, 300) is the middle of the 800 x 600 viewport, so its ray should run along
    // the view direction to the target.
    const mgRay ray = m_oCamera.GetEngineCamera().GetPickRay(P2f(400.f, 300.f), viewport);
    // The ray has to point downwards before its z is divided by; otherwise it would not meet the
    // ground ahead of the eye.
    ASSERT_LT(ray.m_Direction.z, 0.f);
    // Solves origin.z + s x direction.z = 0, the plane z = 0 in which the target lies.
    const f32 s = -ray.m_Origin.z / ray.m_Direction.z;
    const P3f hit = ray.m_Origin + ray.m_Direction * s;
    EXPECT_NEAR(target.x, hit.x, 1e-3f);
    EXPECT_NEAR(target.y, hit.y, 1e-3f);
}

TEST_F(CameraMotion, WithoutCameraDataNothingMoves)
{
    m_oCamera.ClearCameraData();
    // A goal can still be stored without camera data. Pitch then adds nothing to the 0.5, and
    // neither Update nor Snap carries it over to the current pitch or moves the eye from the
    // origin.
    m_oCamera.SetGoal(v3Camera::k_iPitch, 0.5f);
    m_oCamera.Pitch(1.f);
    m_oCamera.Update(1.f);
    m_oCamera.Snap();
    EXPECT_EQ(0.f, m_oCamera.GetCurrent(v3Camera::k_iPitch));
    EXPECT_EQ(0.5f, m_oCamera.GetGoal(v3Camera::k_iPitch));
    EXPECT_EQ(P3f(0.f, 0.f, 0.f), m_oCamera.GetEyePosition());
}
} // namespace
