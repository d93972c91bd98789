#pragma once
// Pulls the far plane of a projection a little towards its near plane (and optionally pushes the
// near plane out), so that a surface drawn with the adjusted projection wins the depth test
// against geometry lying exactly where it lies: the water over the terrain it cuts, the terrain
// passes over the main pass.
#include "oxTypes.h"

struct mmMatrix44;
class mgCameraMdl;

class ggDepthBiasProjection
{
public:
    ggDepthBiasProjection() = default;
    ggDepthBiasProjection(f32 nearScale, f32 farBias) : m_fNearScale(nearScale), m_fFarBias(farBias) {}

    // Rewrites the depth terms (_33 and _43, row-major elements 10 and 14) of the right-handed
    // projection: the near and far distances are read back from them, the far one moves by far
    // bias x (far - near), the near one by near scale x near, and the terms are rebuilt. The
    // orthographic form applies only when a camera is given whose orthographic switch is on.
    // A matrix without depth terms (_33 or _43 zero, or a degenerate range) is left as it is.
    void Adjust(mmMatrix44& projection, const mgCameraMdl* camera) const;

    bool IsEnabled() const { return m_uEnabled != 0; }
    void SetEnabled(bool enabled) { m_uEnabled = enabled ? 1 : 0; }
    f32 GetNearScale() const { return m_fNearScale; }
    f32 GetFarBias() const { return m_fFarBias; }
    void SetNearScale(f32 scale) { m_fNearScale = scale; }
    void SetFarBias(f32 bias) { m_fFarBias = bias; }

private:
    u8 m_uEnabled = 1;
    f32 m_fNearScale = 0.f;
    f32 m_fFarBias = -0.01f;
};
