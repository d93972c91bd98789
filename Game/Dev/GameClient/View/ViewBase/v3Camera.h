#pragma once
// View3D's view camera, declared in ViewBase: the placement tools below the cursors
// read the active camera's eye.
// The one view camera: orbits the pivot that follows the current cursor camera,
// blends pitch, distance and yaw toward their goals as its camera data ask, keeps
// above the ground, and writes the engine camera the renderer draws with. The six
// current/goal pairs are addressed by index: 0 yaw, 1 pitch, 2 distance, 3 field of
// view, 4 near plane, 5 far/near ratio.
#include "mgCamera.h"
#include "mmMatrix44.h"
#include "mmPnt.h"
#include "oxTypes.h"

class v3CameraData;
class v3CursorCamera;
struct vcmViewContext;

class v3Camera
{
public:
    enum : s32
    {
        k_iYaw = 0,
        k_iPitch = 1,
        k_iDistance = 2,
        k_iFov = 3,
        k_iNear = 4,
        k_iFarRatio = 5,
        k_iPairCount = 6
    };

    explicit v3Camera(const vcmViewContext* context = nullptr);
    v3Camera(const v3Camera&) = delete;
    v3Camera& operator=(const v3Camera&) = delete;

    // Engine camera at the origin looking along +x, z up, 45 degrees, aspect 1.333,
    // near 10, far 10000; no camera data.
    void Reset();
    void SetCameraData(v3CameraData* data) { m_pCameraData = data; }
    void ClearCameraData() { m_pCameraData = nullptr; }
    v3CameraData* GetCameraData() const { return m_pCameraData; }
    // The goals from the camera data (the pitch goal only when asked); yaw and the
    // current values stay.
    void ApplyCameraData(bool resetPitch);

    void Yaw(f32 amount);
    // Clamped to the pitch limits.
    void Pitch(f32 amount);
    // Clamped to the distance limits.
    void ChangeDistance(f32 amount);

    // Current and goal become the value (the yaw goal then 0). An index out of
    // range or a value that is not finite changes nothing.
    void SetCurrent(s32 index, f32 value);
    f32 GetCurrent(s32 index) const;
    // The yaw goal is the shortest turn from the current yaw; other goals are the
    // value. An index out of range or a value that is not finite changes nothing.
    void SetGoal(s32 index, f32 value);
    f32 GetGoal(s32 index) const;

    mgCamera& GetEngineCamera() { return m_oEngineCamera; }
    const mmMatrix44& GetPivotMatrix() const { return m_Pivot; }
    P3f GetPivotPosition() const { return m_Pivot.GetTranslation(); }
    const P3f& GetEyePosition() const { return m_Eye; }
    void SetEyePosition(const P3f& point);
    // Eye z minus the cursor camera's ground under the eye (eye z without one).
    f32 GetEyeHeightAboveGround() const;

    // One frame of dt seconds; nothing without cursor camera or camera data.
    void Update(f32 dt);
    // Jumps to the cursor camera's matrix and the camera data's goals, then
    // Update(0).
    void Snap();

private:
    void Blend(s32 index, s32 mode, f32 t);
    v3CursorCamera* FindCursorCamera() const;
    f32 GroundHeight(v3CursorCamera* cursor, f32 x, f32 y) const;

    P3f m_Eye = P3f(0.f, 0.f, 0.f);
    mmMatrix44 m_Pivot{true};
    f32 m_fCurrent[k_iPairCount] = {};
    f32 m_fGoal[k_iPairCount] = {};
    mgCamera m_oEngineCamera;
    v3CameraData* m_pCameraData = nullptr;
    const vcmViewContext* m_pViewContext = nullptr;
};
