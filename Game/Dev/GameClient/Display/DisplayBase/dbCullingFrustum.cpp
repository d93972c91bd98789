/*
 * Refreshes the camera's matrices first, because the corners are computed from them.
 */
#include "dbCullingFrustum.h"

#include "mgCamera.h"

void dbCullingFrustum::Build(mgCamera& camera)
{
    camera.UpdateMatrices();
    camera.ComputeFrustum(m_Frustum);
    mmFrustum::ComputeCorners(m_aCorners, camera.m_View, camera.m_Projection);
    m_bBuilt = true;
}
