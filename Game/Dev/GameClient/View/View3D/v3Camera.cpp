/*
 * Orbits an eye around the cursor camera's transform and hands the resulting view and projection
 * to the engine camera. Pitch, yaw, distance, field of view, near plane and far ratio are each
 * held as a current value and a goal: Yaw, Pitch and ChangeDistance move goals, and Update brings
 * the current values to them, at once or by inertia as the camera data says. Yaw is the exception,
 * because under inertia its goal is the angle still to turn. Those methods do nothing without
 * camera data, and Update needs a cursor camera as well.
 */
#include "v3Camera.h"

#include <algorithm>
#include <cmath>

#include "mgEngineDx.h"
#include "mgViewport.h"
#include "v3CameraData.h"
#include "v3CursorCamera.h"
#include "v3CursorManager.h"
#include "vbViewManager.h"
#include "vcmCommandBase.h"

namespace
{
constexpr f32 kCameraTwoPi = 6.2831853f;
constexpr f32 kCameraPi = 3.14159265f;

bool CameraPairIndexValid(s32 index) { return index >= 0 && index < v3Camera::k_iPairCount; }
} // namespace

v3Camera::v3Camera(const vcmViewContext* context) : m_pViewContext(context) {}

// Writes the engine camera and drops the camera data; the current and goal pairs and the pivot are
// not touched here.
void v3Camera::Reset()
{
    m_oEngineCamera.m_Position = P3f(0.f, 0.f, 0.f);
    m_oEngineCamera.m_Target = P3f(1.f, 0.f, 0.f);
    m_oEngineCamera.m_Up = P3f(0.f, 0.f, 1.f);
    m_oEngineCamera.SetProjection(0.7853982f, 1.333f, 10.0f, 10000.0f);
    m_oEngineCamera.UpdateMatrices();
    ClearCameraData();
}

// Sets goals only, so the view reaches the new data through later Update calls. The yaw goal is
// left alone, and with resetPitch false the earlier pitch goal is carried over too.
void v3Camera::ApplyCameraData(bool resetPitch)
{
    if (!m_pCameraData)
        return;
    const v3CameraData& data = *m_pCameraData;
    if (resetPitch)
        m_fGoal[k_iPitch] = (data.m_fPitchMin + data.m_fPitchMax) * 0.5f;
    m_fGoal[k_iDistance] = data.m_fDistanceMax;
    m_fGoal[k_iFov] = data.m_fFov;
    m_fGoal[k_iNear] = data.m_fNearPlane;
    m_fGoal[k_iFarRatio] = data.m_fFarPlaneNearPlaneRatio;
}

void v3Camera::Yaw(f32 amount)
{
    // A NaN or infinity added to a goal would stay in it through every later addition, so such
    // amounts are dropped here.
    if (!m_pCameraData || !std::isfinite(amount))
        return;
    const f32 signedAmount = m_pCameraData->m_bInvertYaw ? -amount : amount;
    m_fGoal[k_iYaw] += m_pCameraData->m_fYawSpeed * signedAmount;
}

// The goal is clamped after each change, so input past a limit is not stored up: with a maximum of
// 1.2, a goal of 1.1 plus 0.5 becomes 1.2, and the next move back takes effect at once.
void v3Camera::Pitch(f32 amount)
{
    if (!m_pCameraData || !std::isfinite(amount))
        return;
    const v3CameraData& data = *m_pCameraData;
    f32& goal = m_fGoal[k_iPitch];
    goal += data.m_fPitchSpeed * (data.m_bInvertPitch ? -amount : amount);
    if (goal > data.m_fPitchMax)
        goal = data.m_fPitchMax;
    else if (goal < data.m_fPitchMin)
        goal = data.m_fPitchMin;
}

// Clamped like the pitch. In PITCHBOUND mode Update derives the distance from the pitch and does
// not read this goal.
void v3Camera::ChangeDistance(f32 amount)
{
    if (!m_pCameraData || !std::isfinite(amount))
        return;
    const v3CameraData& data = *m_pCameraData;
    f32& goal = m_fGoal[k_iDistance];
    goal += data.m_fDistanceSpeed * amount;
    if (goal > data.m_fDistanceMax)
        goal = data.m_fDistanceMax;
    else if (goal < data.m_fDistanceMin)
        goal = data.m_fDistanceMin;
}

// Writing both sides leaves inertia nothing to blend, so the value holds from the next Update on.
void v3Camera::SetCurrent(s32 index, f32 value)
{
    if (!CameraPairIndexValid(index) || !std::isfinite(value))
        return;
    m_fCurrent[index] = value;
    m_fGoal[index] = value;
    // For yaw under inertia, no turn left is a goal of zero, not a goal equal to the heading.
    if (index == k_iYaw)
        m_fGoal[k_iYaw] = 0.f;
}

f32 v3Camera::GetCurrent(s32 index) const { return CameraPairIndexValid(index) ? m_fCurrent[index] : 0.f; }

f32 v3Camera::GetGoal(s32 index) const { return CameraPairIndexValid(index) ? m_fGoal[index] : 0.f; }

void v3Camera::SetGoal(s32 index, f32 value)
{
    if (!CameraPairIndexValid(index) || !std::isfinite(value))
        return;
    if (index != k_iYaw)
    {
        m_fGoal[index] = value;
        return;
    }
    f32 d = std::fmod(value - m_fCurrent[k_iYaw], kCameraTwoPi);
    if (std::fabs(d) > kCameraPi)
        d = std::fmod(value + kCameraTwoPi - m_fCurrent[k_iYaw], kCameraTwoPi);
    // Stored relative to the current yaw, which is the form the inertia step in Update uses up.
    m_fGoal[k_iYaw] = d;
}

// The index is not checked here; callers pass the pair constants.
void v3Camera::Blend(s32 index, s32 mode, f32 t)
{
    if (mode == v3ECameraUpdate_INERTIA)
        m_fCurrent[index] += (m_fGoal[index] - m_fCurrent[index]) * t;
    else
        m_fCurrent[index] = m_fGoal[index];
}

// Moves the eye without rebuilding the matrices or moving the target. The next Update that runs
// through replaces this position with the orbit's.
void v3Camera::SetEyePosition(const P3f& point)
{
    m_Eye = point;
    m_oEngineCamera.m_Position = point;
}

// The view manager's cursor manager comes first and the global instance is the fallback. The
// result can be null, so callers check it.
v3CursorCamera* v3Camera::FindCursorCamera() const
{
    v3CursorManager* manager = nullptr;
    if (m_pViewContext && m_pViewContext->m_pViewManager)
        manager = m_pViewContext->m_pViewManager->GetCursorManager();
    if (!manager)
        manager = v3CursorManager::s_FindInstance();
    return manager ? manager->GetCursorCamera() : nullptr;
}

// The cursor must not be null. A height that is not finite becomes 0, which the averaging in
// Update counts as no ground.
f32 v3Camera::GroundHeight(v3CursorCamera* cursor, f32 x, f32 y) const
{
    const f32 height = cursor->GetGroundHeight(x, y);
    return std::isfinite(height) ? height : 0.f;
}

f32 v3Camera::GetEyeHeightAboveGround() const
{
    v3CursorCamera* cursor = FindCursorCamera();
    return cursor ? m_Eye.z - GroundHeight(cursor, m_Eye.x, m_Eye.y) : m_Eye.z;
}

// The order matters: the distance may depend on this frame's pitch, and the eye on pivot, pitch,
// distance and yaw together. The blend factor is exponential, so two steps of 0.05 close the same
// gap as one of 0.1; at an inertia of 5, a step of 0.1 gives t of about 0.39. A zero, negative or
// non-finite dt gives t = 0, which holds inertia values still while the others still take their
// goals.
void v3Camera::Update(f32 dt)
{
    v3CursorCamera* cursor = FindCursorCamera();
    if (!cursor || !m_pCameraData)
        return;
    const v3CameraData& data = *m_pCameraData;
    const mmMatrix44& target = cursor->GetTransform();

    // 1. Blend factor.
    const f32 t = (std::isfinite(dt) && dt > 0.f) ? 1.f - std::exp(-data.m_fInterpInertia * dt) : 0.f;

    // 2-3. Pivot position and rotation.
    const P3f c = target.GetTranslation();
    P3f p = m_Pivot.GetTranslation();
    if (data.m_eTargetPosition == v3ECameraUpdate_INERTIA)
        p = p + (c - p) * t;
    else
        p = c;
    m_Pivot.SetTranslation(p);
    // Only the 3 by 3 part is copied, so the position set just above survives.
    if (data.m_eTargetRotation != v3ECameraUpdate_INERTIA)
        for (s32 row = 0; row < 3; ++row)
            for (s32 col = 0; col < 3; ++col)
                m_Pivot.m[row * 4 + col] = target.m[row * 4 + col];

    // 4. Pitch.
    Blend(k_iPitch, data.m_ePitch, t);

    // 5. Distance. Equal pitch limits leave no range to interpolate over: the
    // nearest distance then.
    f32& distance = m_fCurrent[k_iDistance];
    switch (data.m_eDistance)
    {
    case v3ECameraDistanceUpdate_INERTIA:
        distance += (m_fGoal[k_iDistance] - distance) * t;
        break;
    case v3ECameraDistanceUpdate_PITCHBOUND:
    {
        const f32 range = data.m_fPitchMax - data.m_fPitchMin;
        if (range == 0.f)
            distance = data.m_fDistanceMin;
        else
        {
            // With pitch limits 0.4 and 1.2 and distances 10 to 50, a current pitch of 0.8 gives s
            // = 0.5 and a distance of 30.
            const f32 s = (m_fCurrent[k_iPitch] - data.m_fPitchMin) / range;
            distance = data.m_fDistanceMin + (data.m_fDistanceMax - data.m_fDistanceMin) * s;
        }
        break;
    }
    default:
        distance = m_fGoal[k_iDistance];
        break;
    }

    // 6. Yaw.
    if (data.m_eYaw == v3ECameraUpdate_INERTIA)
    {
        // The step moves from the goal to the current yaw: a goal of 1.0 with t = 0.25 turns the
        // camera by 0.25 and leaves 0.75 for later frames.
        const f32 step = m_fGoal[k_iYaw] * t;
        m_fCurrent[k_iYaw] = std::fmod(m_fCurrent[k_iYaw] + step, kCameraTwoPi);
        m_fGoal[k_iYaw] -= step;
    }
    else
        m_fCurrent[k_iYaw] = m_fGoal[k_iYaw];

    // 7. Field of view, near and far ratio take their goals at once.
    Blend(k_iFov, data.m_eFov, 1.f);
    Blend(k_iNear, data.m_eNear, 1.f);
    Blend(k_iFarRatio, data.m_eFarPlaneNearPlaneRatio, 1.f);

    // 8. Eye on the orbit.
    const f32 pitch = m_fCurrent[k_iPitch];
    const f32 yaw = m_fCurrent[k_iYaw];
    const P3f u(std::cos(pitch) * std::cos(yaw), std::cos(pitch) * std::sin(yaw), std::sin(pitch));
    P3f eye = p + u * distance;

    // 9. Up axis: the third row of the inverted pivot rotation, from the cofactors
    // of the 3 by 3 part (only that row is needed); z up when it does not invert.
    P3f up(0.f, 0.f, 1.f);
    {
        const f32* a = m_Pivot.m;
        // For an unrotated, unscaled pivot c0 and c1 are 0 and c2 and the determinant are 1, which
        // gives z up.
        const f32 c0 = a[4] * a[9] - a[5] * a[8];
        const f32 c1 = a[1] * a[8] - a[0] * a[9];
        const f32 c2 = a[0] * a[5] - a[1] * a[4];
        const f32 det = a[2] * c0 + a[6] * c1 + a[10] * c2;
        if (det != 0.f && std::isfinite(det))
            up = P3f(c0 / det, c1 / det, c2 / det);
    }

    // 10. Height from the ground around the target.
    if (data.m_bAdjustHeight)
    {
        // Uses the pitch goal, not the blended pitch. The height also spaces the samples: h = 100
        // puts them 10 units apart.
        const f32 h = std::sin(m_fGoal[k_iPitch]) * distance;
        f32 sum = 0.f;
        s32 count = 0;
        if (data.m_bAdjustOnEntities)
        {
            sum = GroundHeight(cursor, p.x, p.y);
            count = 1;
        }
        else
        {
            for (s32 i = -1; i <= 1; ++i)
                for (s32 j = -1; j <= 1; ++j)
                {
                    const f32 sample = GroundHeight(cursor, p.x + (f32)i * 0.1f * h, p.y + (f32)j * 0.1f * h);
                    // Zero samples are left out of the average: heights of 4 and 6 among seven
                    // zeros give 5, and h = 100 then puts the eye at 105. If all nine are zero,
                    // the eye keeps its orbit height.
                    if (sample != 0.f)
                    {
                        sum += sample;
                        ++count;
                    }
                }
        }
        if (count > 0)
        {
            eye.z = sum / (f32)count;
            if (h > 0.f)
                eye.z += h;
        }
    }

    // 11. Lift along the up axis.
    eye = eye + up * data.m_fHeightOffset;

    // 12. Ground clearance under the eye.
    const f32 g = GroundHeight(cursor, eye.x, eye.y);
    const f32 margin = g > 0.f ? std::max(1.5f * data.m_fNearPlane, data.m_fHeightOffset) : data.m_fHeightOffset;
    const f32 floorZ = g + margin;
    // At ground height 0 the floor equals the height offset, so the first test fails and nothing
    // is raised. With ground 5, near plane 10 and offset 2 the margin is 15, and an eye at 12 is
    // lifted to 20.
    if (data.m_fHeightOffset + 0.01f < floorZ && eye.z < floorZ)
        eye.z = floorZ;

    // 13. Engine camera: one unit back toward the pivot, so a lifted eye keeps its tilt.
    // A vertical view would make that up axis parallel to it: the pivot's forward axis
    // turned up by the pitch is used then.
    m_Eye = eye;
    m_oEngineCamera.m_Position = eye;
    m_oEngineCamera.m_Target = eye - u;
    const P3f side = P3f::Cross(u, up);
    if (side.LengthSq() < 1e-10f)
        up = P3f(-std::cos(yaw), -std::sin(yaw), 0.f);
    m_oEngineCamera.m_Up = up;

    // 14. Projection from the engine's viewport.
    f32 aspect = 1.333f;
    if (mgEngineDx* engine = mgEngineDx::s_GetInstance())
    {
        const mgViewport& viewport = engine->GetViewport();
        if (viewport.m_fWidth > 0.f && viewport.m_fHeight > 0.f)
            aspect = viewport.m_fWidth / viewport.m_fHeight;
    }
    const f32 nearClip = m_fCurrent[k_iNear];
    // The far plane is a multiple of the near one, so changing the near plane moves both: 10 with
    // a ratio of 1000 gives 10000.
    m_oEngineCamera.SetProjection(m_fCurrent[k_iFov], aspect, nearClip, nearClip * m_fCurrent[k_iFarRatio]);
    m_oEngineCamera.UpdateMatrices();
}

void v3Camera::Snap()
{
    v3CursorCamera* cursor = FindCursorCamera();
    if (!cursor || !m_pCameraData)
        return;
    const v3CameraData& data = *m_pCameraData;
    // Takes position and rotation together, so no pivot blending from the old place remains.
    m_Pivot = cursor->GetTransform();
    m_fGoal[k_iPitch] = (data.m_fPitchMin + data.m_fPitchMax) * 0.5f;
    m_fGoal[k_iDistance] = data.m_fDistanceMax;
    m_fGoal[k_iYaw] = 0.75f * kCameraTwoPi;
    m_fGoal[k_iFov] = data.m_fFov;
    m_fGoal[k_iNear] = data.m_fNearPlane;
    m_fGoal[k_iFarRatio] = data.m_fFarPlaneNearPlaneRatio;
    for (s32 i = 0; i < k_iPairCount; ++i)
        m_fCurrent[i] = m_fGoal[i];
    // A zero step moves no inertia value; it rebuilds the eye, the up axis and the matrices from
    // the values just set.
    Update(0.f);
}
