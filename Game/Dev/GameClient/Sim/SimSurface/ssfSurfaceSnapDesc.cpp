/*
 * Binds each snap flag to the text name that property access finds it by; changing a string here
 * breaks data and paths that use the old name.
 */
#include "ssfSurfaceSnapDesc.h"

#include "mpIterator.h"
#include "mpPropertyManager.h"

MP_IMPLEMENT_PROPERTY_SET(ssfSurfaceSnapDesc)
MP_IMPLEMENT_PROPERTY_ACCESSORS(ssfSurfaceSnapDesc, GetIterator)

void ssfSurfaceSnapDesc::s_FillPropertySet(mpPropertySet<ssfSurfaceSnapDesc>& set)
{
    set.AddVariable("Curve", &ssfSurfaceSnapDesc::m_bCurve, 0, "");
    set.AddVariable("SnapDirection", &ssfSurfaceSnapDesc::m_bSnapDirection, 0, "");
    set.AddVariable("SnapPosition", &ssfSurfaceSnapDesc::m_bSnapPosition, 0, "");
    set.AddVariable("SnapAltitude", &ssfSurfaceSnapDesc::m_bSnapAltitude, 0, "");
}
