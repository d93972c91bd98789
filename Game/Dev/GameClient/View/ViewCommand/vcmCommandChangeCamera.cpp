/*
 * Switches to a camera by name through the camera manager. Init reads nothing, so the name comes
 * from the registered property or from SetCameraName. Without a camera manager nothing happens,
 * and the result is still true.
 */
#include "vcmCommandChangeCamera.h"

#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxFixedString.h"
#include "v3CameraManager.h"

MP_IMPLEMENT_DERIVED_PROPERTY_SET(vcmCommandChangeCamera, ccmCommand)
CCM_IMPLEMENT_COMMAND_PROPERTIES(vcmCommandChangeCamera)

void vcmCommandChangeCamera::s_FillPropertySet(mpPropertySet<vcmCommandChangeCamera>& set)
{
    set.AddVariable("CameraName", &vcmCommandChangeCamera::m_strCameraName, 0, "");
}

vcmCommandChangeCamera::vcmCommandChangeCamera(ccmCommandDesc* desc) : vcmCommandBase(desc) {}

vcmCommandChangeCamera::~vcmCommandChangeCamera() = default;

ccmCommand* vcmCommandChangeCamera::Clone() { return OX_NEW(E_POOL) vcmCommandChangeCamera(m_pDesc); }

bool vcmCommandChangeCamera::Init(const oxString*, const oxString*) { return true; }

bool vcmCommandChangeCamera::Execute()
{
    if (v3CameraManager* cameras = v3CameraManager::s_FindInstance())
    {
        // Selecting must come first: applying works on the current camera and would otherwise use
        // the previous one's data.
        cameras->SelectCameraByName(oxFixedString(m_strCameraName.c_str()));
        cameras->ApplyCurrentCameraData();
    }
    return true;
}
