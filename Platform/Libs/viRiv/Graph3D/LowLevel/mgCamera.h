#pragma once
// A camera's data (mgCameraMdl) and behaviour (mgCamera): where it stands and looks, how
// it projects, and the view and projection matrices built from that. World space is
// right-handed with Z up; matrices take row vectors.
#include "mmMatrix44.h"
#include "mmPnt.h"
#include "mpPropertySet.h"
#include "oxString.h"
#include "oxTypes.h"
#include "oxVector.h"

class mmFrustum;
class mpIterator;
class mpBaseVariable;
class oxStreamIO;
class mgViewport;

class mgCameraMdl
{
    MP_DECLARE_PROPERTY_SET(mgCameraMdl)

public:
    enum : s32
    {
        k_CurrentVersion = 102
    };

    mgCameraMdl();
    virtual mpIterator& GetProperties(mpIterator& out);
    virtual mpBaseVariable* GetProperty(const char* path);
    virtual ~mgCameraMdl();
    mgCameraMdl(const mgCameraMdl&) = default;
    mgCameraMdl& operator=(const mgCameraMdl&) = default;

    void SetProjection(f32 fov, f32 aspect, f32 nearClip, f32 farClip);
    void SetProjectionMatrix(const mmMatrix44& m) { m_Projection = m; }
    f32 GetVerticalFov() const;
    // Unit vector from the position to the target; zero when they meet.
    P3f GetDirection() const;
    // Always true; a version below 100 is reported and read as 100.
    bool Serialize(oxStreamIO& stream);

    // The field of view in degrees (the property's unit).
    f32 GetFovDegrees() const { return m_fFov * 57.29578f; }
    void SetFovDegrees(f32 degrees) { m_fFov = degrees * 0.017453292f; }

    oxString m_Name;
    P3f m_Position = P3f(0.f, 0.f, 0.f);
    P3f m_Target = P3f(1.f, 0.f, 0.f);
    P3f m_Up = P3f(0.f, 0.f, 1.f);
    f32 m_fRoll = 0.f;
    mmMatrix44 m_View = mmMatrix44(true);
    mmMatrix44 m_Projection = mmMatrix44(true);
    f32 m_fFov = 1.5707964f;
    f32 m_fAspect = 1.f;
    f32 m_fNear = 1.f;
    f32 m_fFar = 100.f;
    bool m_bOrtho = false;
    f32 m_fOrthoHeight = 1.f;
};

struct mgRay
{
    P3f m_Origin;
    P3f m_Direction;
};

class mgCamera : public mgCameraMdl
{
    MP_DECLARE_PROPERTY_SET(mgCamera)

public:
    mgCamera() = default;
    mpIterator& GetProperties(mpIterator& out) override;
    mpBaseVariable* GetProperty(const char* path) override;
    ~mgCamera() override = default;
    mgCamera(const mgCamera&) = default;
    mgCamera& operator=(const mgCamera&) = default;

    void UpdateMatrices();
    // Rebuilds the matrices and hands them to the engine as its camera.
    void Activate();
    void ComputeFrustum(mmFrustum& frustum);
    // Activates the camera mirrored about the plane (given in planeSpace) and fills the
    // frustum; position, target, up and roll are kept, the matrices stay mirrored.
    void ActivateReflected(mmFrustum& frustum, const P4f& plane, const mmMatrix44& planeSpace);
    mgRay GetPickRay(const P2f& screenPoint, const mgViewport& viewport) const;
    P3f WorldToScreen(const P3f& point);
    P3f GetLeft() const;
    P3f GetUp() const;
};

// Keeps the cameras placed in it and deletes them with itself.
class mgCameraCtrl
{
public:
    mgCameraCtrl() = default;
    ~mgCameraCtrl();
    mgCameraCtrl(const mgCameraCtrl&) = delete;
    mgCameraCtrl& operator=(const mgCameraCtrl&) = delete;

    // Takes ownership.
    void Add(mgCamera* camera);
    u32 GetCount() const { return (u32)m_vCameras.size(); }
    // The engine's once-a-second hook; the cameras placed here need no upkeep: it only counts.
    void Update() { ++m_uUpdates; }
    u32 GetUpdateCount() const { return m_uUpdates; }

private:
    oxVector<mgCamera*> m_vCameras;
    u32 m_uUpdates = 0;
};
