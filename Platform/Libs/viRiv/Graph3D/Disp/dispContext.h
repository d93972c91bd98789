#pragma once
// What one rendered frame knows of its camera: the view and projection matrices, their
// inverses and the frustum. The display manager fills it from the frame's camera and hands
// it to the graphics root and to every render step.
#include "mgCamera.h"
#include "mmFrustum.h"
#include "mmMatrix44.h"
#include "oxRefCounted.h"

class dispContext : public oxRefCounted
{
public:
    dispContext() = default;

    // Brings the camera's matrices up to date and takes them, their inverses and the frustum.
    void SetCamera(mgCamera& camera);

    const mgCamera& GetCamera() const { return m_Camera; }
    const mmMatrix44& GetView() const { return m_View; }
    const mmMatrix44& GetProjection() const { return m_Projection; }
    const mmMatrix44& GetInverseView() const { return m_InverseView; }
    const mmMatrix44& GetInverseProjection() const { return m_InverseProjection; }
    const mmFrustum& GetFrustum() const { return m_Frustum; }
    u32 GetCameraCount() const { return m_uCameraCount; }

private:
    mgCamera m_Camera;
    mmMatrix44 m_View = mmMatrix44(true);
    mmMatrix44 m_Projection = mmMatrix44(true);
    mmMatrix44 m_InverseView = mmMatrix44(true);
    mmMatrix44 m_InverseProjection = mmMatrix44(true);
    mmFrustum m_Frustum;
    u32 m_uCameraCount = 0; // cameras taken so far
};
typedef oxRefPtr<dispContext> dispContextPtr;
