#pragma once
// A light: colour, intensity, range and the light camera's shape. Counted, listed by the
// render context (omni lights) and held by the scene graph's light nodes, which store it.
#include <boost/shared_ptr.hpp>

#include "mmPnt.h"
#include "mpColor.h"
#include "oxRefCounted.h"
#include "oxString.h"
#include "oxTypes.h"

class oxStreamIO;
class mgCameraMdl;

class mgLight : public oxRefCounted
{
public:
    enum : u32
    {
        k_CurrentVersion = 1
    };

    mgLight();
    ~mgLight() override;

    // Version 1 chunk; false when the chunk or one of its fields did not pass (the fields
    // read before the fault are kept).
    bool Serialize(oxStreamIO& stream);
    // The light camera: from the position towards the target, Z up, the angle as field of
    // view (or orthographic height), near 5 % of the range, far the range.
    void GetCameraModel(mgCameraMdl& out) const;
    // 1 without attenuation; else falls linearly from 1 at the start to 0 at the end.
    f32 GetAttenuation(const P3f& point) const;

    u32 m_uKind = 0;
    bool m_bEnabled = true;
    f32 m_fIntensity = 1.f;
    mgColor m_Color = mgColor(255, 255, 255, 255);
    mgColor m_SecondColor = mgColor(0, 0, 0, 0);
    mgColor m_ThirdColor = mgColor(0, 0, 0, 0);
    P3f m_Position = P3f(0.f, 0.f, 0.f);
    f32 m_fAttenuationEnd;
    f32 m_fAttenuationStart = 0.1f;
    f32 m_fValueA = 1.f;
    f32 m_fValueB = 0.f;
    f32 m_fAngle = 0.f;
    f32 m_fRoll = 0.f;
    bool m_bFlagA = false;
    bool m_bAttenuationEnabled = false;
    bool m_bFlagB = false;
    bool m_bOrthographic = false;
    f32 m_fValueC = 1.f;
    u32 m_uValueD = 512;
    boost::shared_ptr<void> m_pShared;
    oxString m_Name;
    P3f m_Target = P3f(0.f, -1.f, 0.f);
    oxString m_SecondName;
    boost::shared_ptr<void> m_pSharedA;
    boost::shared_ptr<void> m_pSharedB;
};
