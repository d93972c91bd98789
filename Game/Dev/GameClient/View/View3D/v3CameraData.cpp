/*
 * Publishes each camera's parameters as named properties, which is how they are read from and
 * written to the camera file, and derives the distance limits from the height. s_FillPropertySet
 * binds a path to a field, or to a getter and setter pair where the stored value needs converting
 * or has side effects. SetHeight depends on the pitch limits and on m_bUseHeight, so its result is
 * only final once these are set; ApplyHeight repeats it for that reason.
 */
#include "v3CameraData.h"

#include <cctype>
#include <cmath>
#include <string>

#include "ggCameraData.h"
#include "mpPropertyManager.h"
#include "sbPropertyXML.h"

MP_IMPLEMENT_PROPERTY_SET(v3CameraData)
MP_IMPLEMENT_PROPERTY_ACCESSORS(v3CameraData, GetIterator)

void v3CameraData::s_FillPropertySet(mpPropertySet<v3CameraData>& set)
{
    // The order is the one the camera files are written in.
    set.AddVariable("Height", &v3CameraData::GetHeight, &v3CameraData::SetHeight, mpEFlag_NONE);
    set.AddVariable("UseHeight", &v3CameraData::m_bUseHeight, mpEFlag_NONE);
    set.AddVariable("DistanceMin", &v3CameraData::m_fDistanceMin, mpEFlag_NONE);
    set.AddVariable("DistanceMax", &v3CameraData::m_fDistanceMax, mpEFlag_NONE);
    // Goes through accessors because the field is in radians while the property is in degrees: 90
    // in the file is stored as about 1.5708.
    set.AddVariable("PitchMin", &v3CameraData::GetPitchMinDegrees, &v3CameraData::SetPitchMinDegrees, mpEFlag_NONE);
    set.AddVariable("PitchMax", &v3CameraData::GetPitchMaxDegrees, &v3CameraData::SetPitchMaxDegrees, mpEFlag_NONE);
    set.AddVariable("HeightOffset", &v3CameraData::m_fHeightOffset, mpEFlag_NONE);
    set.AddVariable("Fov", &v3CameraData::GetFovDegrees, &v3CameraData::SetFovDegrees, mpEFlag_NONE);
    set.AddVariable("NearPlane", &v3CameraData::m_fNearPlane, mpEFlag_NONE);
    set.AddVariable("FarPlaneNearPlaneRatio", &v3CameraData::m_fFarPlaneNearPlaneRatio, mpEFlag_NONE);
    set.AddVariable("SPEED/YawSpeed", &v3CameraData::m_fYawSpeed, mpEFlag_NONE);
    set.AddVariable("SPEED/PitchSpeed", &v3CameraData::m_fPitchSpeed, mpEFlag_NONE);
    set.AddVariable("SPEED/DistanceSpeed", &v3CameraData::m_fDistanceSpeed, mpEFlag_NONE);
    set.AddVariable("SPEED/StrafeSpeed", &v3CameraData::m_fStrafeSpeed, mpEFlag_NONE);
    set.AddVariable("MODIFIER/InterpInertia", &v3CameraData::m_fInterpInertia, mpEFlag_NONE);
    set.AddVariable("MODIFIER/TargetPosition", &v3CameraData::m_eTargetPosition, mpEFlag_NONE);
    set.AddVariable("MODIFIER/TargetRotation", &v3CameraData::m_eTargetRotation, mpEFlag_NONE);
    set.AddVariable("MODIFIER/Pitch", &v3CameraData::m_ePitch, mpEFlag_NONE);
    set.AddVariable("MODIFIER/Yaw", &v3CameraData::m_eYaw, mpEFlag_NONE);
    set.AddVariable("MODIFIER/Distance", &v3CameraData::m_eDistance, mpEFlag_NONE);
    set.AddVariable("MODIFIER/Fov", &v3CameraData::m_eFov, mpEFlag_NONE);
    set.AddVariable("MODIFIER/Near", &v3CameraData::m_eNear, mpEFlag_NONE);
    set.AddVariable("MODIFIER/FarPlaneNearPlaneRatio", &v3CameraData::m_eFarPlaneNearPlaneRatio, mpEFlag_NONE);
    set.AddVariable("MODIFIER/InvertYaw", &v3CameraData::m_bInvertYaw, mpEFlag_NONE);
    set.AddVariable("MODIFIER/InvertPitch", &v3CameraData::m_bInvertPitch, mpEFlag_NONE);
    set.AddVariable("COLLISION/AdjustHeight", &v3CameraData::m_bAdjustHeight, mpEFlag_NONE);
    set.AddVariable("COLLISION/AdjustOnEntities", &v3CameraData::m_bAdjustOnEntities, mpEFlag_NONE);
    set.AddVariable("CursorCamera", &v3CameraData::m_CursorCamera, mpEFlag_NONE);
    set.AddVariable("AdditionnalDataFile", &v3CameraData::m_AdditionnalDataFile, mpEFlag_NONE);
    // Without a registered lsnCameraData set the camera simply has no "LIVE" paths; the other
    // properties still work.
    if (mpPropertySet<lsnCameraData>* live = sbGetClassPropertySet<lsnCameraData>())
        set.Aggregate(live,
                      mpMakeAccessMethod<mpMemberAggregation<v3CameraData, lsnCameraData>>(&v3CameraData::m_LiveData),
                      "LIVE");
}

v3CameraData::v3CameraData() : m_CursorCamera("GAME") {}

v3CameraData::~v3CameraData() = default;

void v3CameraData::SetHeight(f32 height)
{
    // Stored even when UseHeight is off, so that a later ApplyHeight can still use it.
    m_fHeight = height;
    if (!m_bUseHeight)
        return;
    const f32 sinMin = std::sin(m_fPitchMin);
    const f32 sinMax = std::sin(m_fPitchMax);
    // A pitch limit of 0 has a sine of 0 and would divide by zero; both distances then keep their
    // former values.
    if (sinMin != 0.0f && sinMax != 0.0f)
    {
        // The distance is the slanted line that ends at this height. With height 100, a limit of
        // 30 degrees (sine 0.5) gives 200 and one of 90 degrees gives 100.
        m_fDistanceMin = height / sinMin;
        m_fDistanceMax = height / sinMax;
    }
}

void v3CameraData::SetName(const char* name)
{
    // A null name counts as empty. Upper case matters because v3CameraManager::FindCamera compares
    // names exactly and the camera lists are upper-cased too.
    std::string upper(name ? name : "");
    for (char& c : upper)
        c = (char)std::toupper((unsigned char)c);
    m_Name = oxFixedString(upper.c_str());
}
