#pragma once
// The culling block of the graphics options: whether furniture is shown and how far, whether
// the simulation icons are shown, and the scattering distance limit.
#include "ggOptionsManager.h"
#include "oxTypes.h"

class ggShaderSettings;

// The object that receives the furniture and simulation-icon switches.
class ggCullingTarget
{
public:
    virtual ~ggCullingTarget() = default;
    virtual void SetFurnitureVisible(bool on) = 0;
    virtual bool IsFurnitureVisible() const = 0;
    virtual void SetShowSimIcons(bool on) = 0;
};

class ggCullingSettings : public ggOptionBlock
{
public:
    // Neither is owned; either may be null (its fields are then not applied).
    ggCullingSettings(ggCullingTarget* target, ggShaderSettings* shading) : m_pTarget(target), m_pShading(shading) {}

    // store: the switches to the target (when there is one), the view distance to the furniture
    // fade, the scattering limit to the shading state; otherwise the view distance and the
    // target's furniture switch are read back.
    void Apply(bool store) override;
    // "/Culling/FurnitureVisible", "/Culling/FurnitureMaxViewDistance", "/Culling/ShowSimIcons",
    // "/Culling/ScatteringDistanceMax", each after the prefix.
    void RegisterProperties(mpPropertyTree& set, const oxString& prefix) override;

    bool m_bFurnitureVisible = false;
    f32 m_fFurnitureMaxViewDistance = 200.f;
    bool m_bShowSimIcons = true;
    f32 m_fScatteringDistanceMax = 3000000.f;

private:
    ggCullingTarget* m_pTarget;
    ggShaderSettings* m_pShading;
};
