#pragma once
// How something placed on a surface follows it: along a curve, in the
// surface's direction, on its position, at its altitude (the only default).
#include "mpPropertySet.h"

class mpIterator;
class mpProperty;

class ssfSurfaceSnapDesc
{
    MP_DECLARE_PROPERTY_SET(ssfSurfaceSnapDesc)

public:
    ssfSurfaceSnapDesc() = default;
    virtual ~ssfSurfaceSnapDesc() = default;
    ssfSurfaceSnapDesc(const ssfSurfaceSnapDesc&) = default;
    ssfSurfaceSnapDesc& operator=(const ssfSurfaceSnapDesc&) = default;

    virtual mpIterator& GetIterator(mpIterator& out);
    virtual mpProperty* GetProperty(const char* path);

    bool m_bCurve = false;
    bool m_bSnapDirection = false;
    bool m_bSnapPosition = false;
    bool m_bSnapAltitude = true;
};
