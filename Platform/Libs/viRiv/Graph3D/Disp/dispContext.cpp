/*
 * Refreshes the camera before copying from it, and falls back to the members' starting value when
 * a matrix cannot be inverted.
 */
#include "dispContext.h"

void dispContext::SetCamera(mgCamera& camera)
{
    camera.UpdateMatrices();
    m_Camera = camera;
    m_View = camera.m_View;
    m_Projection = camera.m_Projection;
    if (!m_InverseView.Invert(m_View))
        m_InverseView = mmMatrix44(true);
    if (!m_InverseProjection.Invert(m_Projection))
        m_InverseProjection = mmMatrix44(true);
    camera.ComputeFrustum(m_Frustum);
    ++m_uCameraCount;
}
