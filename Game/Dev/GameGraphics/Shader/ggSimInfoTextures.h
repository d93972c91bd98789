#pragma once
// The textures and placement values of the simulation overlays: the layers texture the sim-layer
// display renders from above, the sim-info pass's texture, and the two colour ramps the shaders
// read them through.
#include "Texture.h"
#include "oxTypes.h"

namespace WrapperDx11
{
class Effect;
}

class ggSimInfoTextures
{
public:
    static const char* const s_SimInfoGradientPath;     // "Data/Engine/SimInfosGradient.tga"
    static const char* const s_StaticLayerGradientPath; // "Data/Engine/StaticLayersGradiants.png"

    // Once the current gradient is set, nothing. Otherwise the sim-info gradient (converted to
    // BC3) and the static-layer gradient are requested from the texture controller, and the
    // sim-info one becomes current; a gradient the controller cannot give stays empty.
    void LoadGradients();
    // Loads the gradients, then makes the sim-info gradient current when the flag is set and
    // the static-layer gradient when it is not.
    void SetGradient(bool useSimInfoGradient);

    void SetGameLayerTexture(const WrapperDx11::TexturePtr& texture) { m_pGameLayer = texture; }
    void SetSimInfoTexture(const WrapperDx11::TexturePtr& texture) { m_pSimInfo = texture; }
    void SetLayerCentre(f32 x, f32 y)
    {
        m_afLayerCentre[0] = x;
        m_afLayerCentre[1] = y;
    }
    void SetSceneExtent(f32 x, f32 y)
    {
        m_afSceneExtent[0] = x;
        m_afSceneExtent[1] = y;
    }
    void SetLayerViewSize(f32 x, f32 y)
    {
        m_afLayerViewSize[0] = x;
        m_afLayerViewSize[1] = y;
    }
    // The values the sim-layer display hands over when its target looks at the world box
    // (minX, minY)-(maxX, maxY) of a scene of the two dimension values: the box's centre, its
    // larger side and the larger dimension, each stored in both floats of its pair.
    void PlaceLayer(f32 minX, f32 minY, f32 maxX, f32 maxY, f32 sceneDimensionX, f32 sceneDimensionY);

    // The two render-target textures go; the display makes them again. The gradients stay.
    void OnLostDevice();

    // With a game-layer texture: "GameLayersTex", "DimensionParams" (scene extent, layer view
    // size, texture width) and "DimensionParams2" (layer centre). Without one: no texture and
    // zeros, whatever the stored floats hold.
    void SetGameLayerParameters(WrapperDx11::Effect& effect) const;
    // "SimInfosTex" and "SimInfosGradientTex" (the gradients loaded first when none is current);
    // each empty texture is bound as no texture.
    void SetSimInfoParameters(WrapperDx11::Effect& effect);

    const WrapperDx11::TexturePtr& GetGameLayerTexture() const { return m_pGameLayer; }
    const WrapperDx11::TexturePtr& GetSimInfoTexture() const { return m_pSimInfo; }
    const WrapperDx11::TexturePtr& GetSimInfoGradient() const { return m_pSimInfoGradient; }
    const WrapperDx11::TexturePtr& GetStaticLayerGradient() const { return m_pStaticLayerGradient; }
    const WrapperDx11::TexturePtr& GetCurrentGradient() const { return m_pCurrentGradient; }

private:
    WrapperDx11::TexturePtr m_pGameLayer;
    WrapperDx11::TexturePtr m_pSimInfo;
    WrapperDx11::TexturePtr m_pSimInfoGradient;
    WrapperDx11::TexturePtr m_pStaticLayerGradient;
    WrapperDx11::TexturePtr m_pCurrentGradient;
    f32 m_afLayerCentre[2] = {0.f, 0.f};
    f32 m_afSceneExtent[2] = {0.f, 0.f};
    f32 m_afLayerViewSize[2] = {0.f, 0.f};
};
