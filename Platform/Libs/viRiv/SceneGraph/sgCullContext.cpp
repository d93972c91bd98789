// The cull context.
#include "sgCullContext.h"

#include "mgCamera.h"

// Fills a cull context from a camera, or from a bare view and projection, deriving the camera's
// world matrix, view direction and frustum from them.
sgCullContext::sgCullContext(mgCamera& camera) { SetCamera(camera); }

void sgCullContext::SetCamera(mgCamera& camera)
{
    camera.UpdateMatrices();
    SetMatrices(camera.m_View, camera.m_Projection);
    // Assigned last, because SetMatrices resets the pointer to null.
    m_pCamera = &camera;
}

void sgCullContext::SetMatrices(const mmMatrix44& view, const mmMatrix44& projection)
{
    m_pCamera = nullptr;
    mmMatrix44::Multiply(m_ViewProj, projection, view);
    m_CameraWorld.SetIdentity();
    m_CameraWorld.Invert(view);
    mmMatrix44::TransformNormal(m_ViewDirection, m_CameraWorld, P3f(-1.f, 0.f, 0.f));
    m_Frustum.Set(view, projection);
}
