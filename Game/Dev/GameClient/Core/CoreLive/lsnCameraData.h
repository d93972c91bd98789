#pragma once
// The live group of a camera: which scenes and traffic the live layer shows while
// the camera is active, whether bindings fill at once, how far the live layer
// reaches and which ambiance plays. A plain record with a class property set; the
// camera data aggregates it under "LIVE". Kept beside the live controller so that
// the view's camera data can hold one.
// It carries the prefix of the live rooms (LiveSaynete, LiveActor, LiveTrafic) whose scenes and
// traffic it chooses, and stands in the core below both the live layer and the view.
#include "mpPropertySet.h"
#include "oxEnumText.h"
#include "oxString.h"
#include "oxTypes.h"

class mpIterator;
class mpProperty;

OX_ENUM(lmdEAmbianceMode, lmdEAmbianceMode_UNDEFINED = 0, lmdEAmbianceMode_STATIC = 1, lmdEAmbianceMode_DYNAMIC = 2)

class lsnCameraData
{
    MP_DECLARE_PROPERTY_SET(lsnCameraData)

public:
    // Radius 0, no ambiance; the flags and the distance are left to the camera file
    // (false and 0 until it is read).
    lsnCameraData() = default;
    virtual ~lsnCameraData() = default;
    lsnCameraData(const lsnCameraData&) = default;
    lsnCameraData& operator=(const lsnCameraData&) = default;

    // The class set bound to this record.
    virtual mpIterator& GetProperties(mpIterator& out);
    // Null when the path does not exist.
    virtual mpProperty* GetProperty(const char* path);

    // Scenes, vehicles or pedestrians are shown.
    bool IsAnyVisible() const { return m_bSayneteVisible || m_bVehicleVisible || m_bPedestrianVisible; }

    f32 m_fRadius = 0.0f;
    lmdEAmbianceMode m_eAmbianceMode = lmdEAmbianceMode_UNDEFINED;
    oxString m_sAmbianceId;
    bool m_bSayneteVisible = false;
    bool m_bVehicleVisible = false;
    bool m_bPedestrianVisible = false;
    bool m_bAutofillEnabled = false;
    u32 m_uDistanceMax = 0;
};
