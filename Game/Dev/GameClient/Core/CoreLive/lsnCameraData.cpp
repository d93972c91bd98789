// The live group of a camera's properties; named for the live rooms (LiveSaynete), kept in the core
// (see the header).
#include "lsnCameraData.h"

#include "mpPropertyManager.h"

MP_IMPLEMENT_PROPERTY_SET(lsnCameraData)
MP_IMPLEMENT_PROPERTY_ACCESSORS(lsnCameraData, GetProperties)

void lsnCameraData::s_FillPropertySet(mpPropertySet<lsnCameraData>& set)
{
    set.AddVariable("Radius", &lsnCameraData::m_fRadius, mpEFlag_NONE, "");
    set.AddVariable("Ambiance/Mode", &lsnCameraData::m_eAmbianceMode, mpEFlag_NONE, "");
    set.AddVariable("Ambiance/ID", &lsnCameraData::m_sAmbianceId, mpEFlag_NONE, "");
    set.AddVariable("SayneteVisible", &lsnCameraData::m_bSayneteVisible, mpEFlag_NONE, "");
    set.AddVariable("VehicleVisible", &lsnCameraData::m_bVehicleVisible, mpEFlag_NONE, "");
    set.AddVariable("PedestrianVisible", &lsnCameraData::m_bPedestrianVisible, mpEFlag_NONE, "");
    set.AddVariable("AutofillEnabled", &lsnCameraData::m_bAutofillEnabled, mpEFlag_NONE, "");
    set.AddVariable("DistanceMax", &lsnCameraData::m_uDistanceMax, mpEFlag_NONE, "");
}
