#pragma once
// The planet-icon scale every camera carries ("<camera>/PlanetIcon/Scale",
// 1 by default): it becomes the shader settings' planet-icon scale when its
// camera becomes the active one.
#include "ggCameraData.h"

class vinPlanetIconCameraData : public ggCameraData
{
public:
    static constexpr const char* s_szScale = "/PlanetIcon/Scale";

    // A new entry for one camera; the graphics root calls it for every camera.
    static oxRefPtr<oxRefCounted> s_Create();

    void RegisterProperties(mpBasePropertySet* set, const oxString& cameraName) override;
    // Becoming active writes the scale; ceasing to be active changes nothing.
    void Apply(bool active) override;

    f32 GetScale() const { return m_fScale; }
    void SetScale(f32 scale) { m_fScale = scale; }

private:
    f32 m_fScale = 1.0f;
};
