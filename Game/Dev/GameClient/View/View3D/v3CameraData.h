#pragma once
// The named parameter set of one camera: how the view camera follows its cursor
// camera's target, how far it stands, how steeply it looks down, how fast it turns
// and how it keeps above the ground. Angles are kept in radians and read and
// written as properties in degrees.
#include "lsnCameraData.h"
#include "mpPropertySet.h"
#include "oxRefCounted.h"
#include "oxEnumText.h"
#include "oxString.h"
#include "oxTypes.h"

class ggCameraDataList;
class mpIterator;
class mpProperty;

OX_ENUM(v3ECameraUpdate, v3ECameraUpdate_DEFAULT = 0, v3ECameraUpdate_INERTIA = 1)
OX_ENUM(v3ECameraDistanceUpdate, v3ECameraDistanceUpdate_DEFAULT = 0, v3ECameraDistanceUpdate_INERTIA = 1,
        v3ECameraDistanceUpdate_PITCHBOUND = 2)

class v3CameraData
{
    MP_DECLARE_PROPERTY_SET(v3CameraData)

public:
    v3CameraData();
    virtual ~v3CameraData();
    v3CameraData(const v3CameraData&) = delete;
    v3CameraData& operator=(const v3CameraData&) = delete;

    // The class set bound to this object, in file order.
    virtual mpIterator& GetIterator(mpIterator& out);
    // Null when the path does not exist.
    virtual mpProperty* GetProperty(const char* path);

    // Stores the height; with UseHeight and both pitch limits of non-zero sine the
    // distance limits become height / sin(limit).
    void SetHeight(f32 height);
    f32 GetHeight() const { return m_fHeight; }
    // Recomputes the distance limits from the stored height (after a whole file).
    void ApplyHeight() { SetHeight(m_fHeight); }
    f32 GetPitchMinDegrees() const { return m_fPitchMin * 57.29578f; }
    void SetPitchMinDegrees(f32 degrees) { m_fPitchMin = degrees * 0.017453292f; }
    f32 GetPitchMaxDegrees() const { return m_fPitchMax * 57.29578f; }
    void SetPitchMaxDegrees(f32 degrees) { m_fPitchMax = degrees * 0.017453292f; }
    f32 GetFovDegrees() const { return m_fFov * 57.29578f; }
    void SetFovDegrees(f32 degrees) { m_fFov = degrees * 0.017453292f; }

    // Interned upper case.
    void SetName(const char* name);
    const oxFixedString& GetName() const { return m_Name; }
    void SetIndex(s32 index) { m_iIndex = index; }
    s32 GetIndex() const { return m_iIndex; }

    f32 m_fYawSpeed = 1.0f;
    f32 m_fPitchSpeed = 1.0f;
    f32 m_fDistanceSpeed = 1.0f;
    f32 m_fStrafeSpeed = 150.0f;
    f32 m_fHeight = 0.0f;
    bool m_bUseHeight = true;
    f32 m_fDistanceMin = 10.0f;
    f32 m_fDistanceMax = 10.0f;
    f32 m_fPitchMin = 0.25f; // radians
    f32 m_fPitchMax = 0.25f; // radians
    f32 m_fHeightOffset = 0.0f;
    f32 m_fFov = 1.5707964f; // radians
    f32 m_fNearPlane = 1.0f;
    f32 m_fFarPlaneNearPlaneRatio = 5000.0f;
    f32 m_fInterpInertia = 4.0f;
    v3ECameraUpdate m_eTargetPosition = v3ECameraUpdate_DEFAULT;
    v3ECameraUpdate m_eTargetRotation = v3ECameraUpdate_DEFAULT;
    v3ECameraUpdate m_ePitch = v3ECameraUpdate_DEFAULT;
    v3ECameraUpdate m_eYaw = v3ECameraUpdate_DEFAULT;
    v3ECameraDistanceUpdate m_eDistance = v3ECameraDistanceUpdate_DEFAULT;
    v3ECameraUpdate m_eFov = v3ECameraUpdate_DEFAULT;
    v3ECameraUpdate m_eNear = v3ECameraUpdate_DEFAULT;
    v3ECameraUpdate m_eFarPlaneNearPlaneRatio = v3ECameraUpdate_DEFAULT;
    bool m_bInvertYaw = false;
    bool m_bInvertPitch = false;
    bool m_bAdjustHeight = true;
    oxFixedString m_CursorCamera;
    bool m_bAdjustOnEntities = false;
    oxString m_AdditionnalDataFile;
    // The live layer's parameters of this camera, at "LIVE/...".
    lsnCameraData m_LiveData;
    // The camera's graphics settings items, made by the camera manager at Ignite.
    oxRefPtr<ggCameraDataList> m_pAdditionnalData;

private:
    oxFixedString m_Name;
    s32 m_iIndex = -1;
};
