#include "lsnLaneCamera.h"

u32 lsnLaneCamera::ms_uScopes = 0;
bool lsnLaneCamera::ms_bAsked = false;
bool lsnLaneCamera::ms_bHasCamera = false;
lbLiveCameraData lsnLaneCamera::ms_Camera;

const lbLiveCameraData* lsnLaneCamera::s_Ask()
{
    // Each question starts from an empty record, as a record made for it would.
    ms_Camera = lbLiveCameraData();
    const lbLiveLinks& links = lbLiveLinks::s_Get();
    ms_bHasCamera = links.m_pfnCameraData && links.m_pfnCameraData(ms_Camera);
    ms_bAsked = ms_uScopes > 0;
    return ms_bHasCamera ? &ms_Camera : nullptr;
}
