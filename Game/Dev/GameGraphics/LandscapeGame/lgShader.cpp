/*
 * Maps a stored mode to a technique. Setting the mode only stores it; the technique changes when
 * SelectTechnique next runs.
 */
#include "lgShader.h"

#include "oxLog.h"

void lgShader::SelectTechnique()
{
    switch (m_iSimInfoMode)
    {
    case 0:
        lndShader::SelectTechnique();
        break;
    case 1:
        SelectTechniqueByName("tSimInfosLandscape");
        break;
    case 2:
        SelectTechniqueByName("tSimInfosTextureLandscape");
        break;
    default:
        break;
    }
}

void lgShader::Init(lndMaterial* _pMaterial, lndEditableMaterial* _pEditableMaterial,
                    lndRenderSettings* _pRenderSettings)
{
    // The three pointers must not be null; they are asserted here, before the shared
    // initialisation receives them.
    OX_ASSERT_TEXT(_pMaterial != nullptr, "CORE", "_pMaterial", "%s", "");
    OX_ASSERT_TEXT(_pEditableMaterial != nullptr, "CORE", "_pEditableMaterial", "%s", "");
    OX_ASSERT_TEXT(_pRenderSettings != nullptr, "CORE", "_pRenderSettings", "%s", "");
    InitShader(_pMaterial, _pEditableMaterial, _pRenderSettings, "LandscapeGame");
}
