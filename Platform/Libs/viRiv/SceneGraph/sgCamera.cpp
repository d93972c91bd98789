// The camera node.
#include "sgCamera.h"

#include "oxMem.h"

sgCamera::sgCamera() = default;

sgCamera::~sgCamera() = default;

sgCameraPtr sgCamera::s_Create() { return sgCameraPtr(OX_NEW(20) sgCamera()); }

void sgCamera::SetProjection(f32 fov, f32 aspect, f32 nearClip, f32 farClip, const P3f& up)
{
    m_Camera.SetProjection(fov, aspect, nearClip, farClip);
    m_Camera.m_Up = up;
}
