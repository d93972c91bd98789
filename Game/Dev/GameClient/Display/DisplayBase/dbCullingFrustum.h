#pragma once
// The frustum of the culling camera, as the visibility update builds it: its six planes and
// its eight corners (near then far, each counter-clockwise from bottom left), copied as one
// block into the render passes.
#include "mmFrustum.h"
#include "mmPnt.h"

class mgCamera;

struct dbCullingFrustum
{
    mmFrustum m_Frustum;
    P3f m_aCorners[8] = {};
    bool m_bBuilt = false; // false until a camera was taken

    // Brings the camera's matrices up to date and takes its planes and corners.
    void Build(mgCamera& camera);
};
