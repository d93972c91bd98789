#pragma once
// The game's terrain shader: the effect "LandscapeGame" and the sim-info techniques, chosen by
// the sim-info mode the layer display sets (0 the landscape shader's choice, 1
// "tSimInfosLandscape", 2 "tSimInfosTextureLandscape", any other keeps the technique selected).
#include "lndShader.h"

class lgShader : public lndShader
{
public:
    void SelectTechnique() override;
    // As the landscape shader's, with the effect "LandscapeGame".
    void Init(lndMaterial* _pMaterial, lndEditableMaterial* _pEditableMaterial,
              lndRenderSettings* _pRenderSettings) override;

    s32 GetSimInfoMode() const { return m_iSimInfoMode; }
    void SetSimInfoMode(s32 mode) { m_iSimInfoMode = mode; }

private:
    s32 m_iSimInfoMode = 0;
};
