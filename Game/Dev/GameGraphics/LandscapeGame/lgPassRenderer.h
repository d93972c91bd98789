#pragma once
// The game's terrain pass renderer: the terrain drawn with its projection's far plane pulled in
// by the same bias as the water's (1% of the depth range), so that the terrain passes drawn over
// the main pass win the depth test; the engine's projection is set back after the draw.
#include "ggDepthBiasProjection.h"
#include "lndPassRenderer.h"

class lgPassRenderer : public lndPassRenderer
{
public:
    // The adjuster enabled, near scale 0, far bias -0.01.
    lgPassRenderer();

    // Nothing without a shader; otherwise the engine's projection adjusted (while the adjuster
    // is enabled), the world matrix identity, the base draw, and the projection restored.
    void Render(sgRenderContext& context) override;

    ggDepthBiasProjection& GetDepthBias() { return m_DepthBias; }

private:
    ggDepthBiasProjection m_DepthBias;
};
