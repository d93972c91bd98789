#pragma once
// The game's shading state: what the shader parameters read at every apply (sun, shadow,
// water, scattering, reflections, game layers, night). Its owners (the environment managers)
// write it; nothing is notified.
#include <boost/shared_ptr.hpp>

#include "CubeTexture.h"
#include "Texture.h"
#include "mmMatrix44.h"
#include "mmPnt.h"
#include "mpColor.h"
#include "oxRefCounted.h"
#include "oxString.h"
#include "oxTypes.h"

namespace WrapperDx11
{
class Effect;
}

// The shadow maps of the current frame.
class ggShadowRecord : public oxRefCounted
{
public:
    WrapperDx11::TexturePtr m_pShadowMap;
    mmMatrix44 m_aViewProj[4];
    P4f m_SplitDist;
    f32 m_aSplitOffsets[8] = {};
    P3f m_CasterPos;
    P3f m_Bias;
    P3f m_CameraPos;
    f32 m_fFar = 0.f;
    u32 m_uMapSize = 0;
};
typedef oxRefPtr<ggShadowRecord> ggShadowRecordPtr;

class ggSunLight : public oxRefCounted
{
public:
    mgColor m_Color = mgColor(255, 255, 255, 255);
    f32 m_fIntensity = 1.f;
    P3f m_Direction = P3f(0.f, 0.f, -1.f);
};
typedef oxRefPtr<ggSunLight> ggSunLightPtr;

class ggWaterRecord : public oxRefCounted
{
public:
    WrapperDx11::TexturePtr m_pRefraction;
    WrapperDx11::TexturePtr m_pReflection;
    WrapperDx11::TexturePtr m_pHeightMap;
    WrapperDx11::TexturePtr m_pNormalMap;
    WrapperDx11::TexturePtr m_pUnderwater;
    u8 m_uReflection = 0; // gates the reflection texture
    f32 m_afWorldSize[2] = {};
    f32 m_fHeight = 0.f;
    P2f m_Spec;
    P2f m_Fresnel;
    P2f m_Transparency;
    P4f m_Color;
    P4f m_UvScale;
    P4f m_UvSpeed;
    f32 m_fPerturbation = 0.f;
    f32 m_fUnderwaterUvScale = 0.f;
    f32 m_fFar = 0.f;
};
typedef oxRefPtr<ggWaterRecord> ggWaterRecordPtr;

// The atmospheric scattering constants, written by name.
class ggScatteringRecord : public oxRefCounted
{
public:
    enum : u32
    {
        k_ConstantCount = 19
    };
    // Writes every constant by name, each with its own width (1 to 4 floats).
    void Apply(WrapperDx11::Effect& effect) const;
    static const char* GetConstantName(u32 index);
    static u32 GetConstantWidth(u32 index);

    f32 m_fDistanceMax = 0.f;
    P4f m_aConstants[k_ConstantCount];
};
typedef oxRefPtr<ggScatteringRecord> ggScatteringRecordPtr;

// The game-layer overlays: the layers texture with its dimensions, and the simulation
// information texture with its gradient (made on first use).
class ggGameLayersRecord : public oxRefCounted
{
public:
    // "GameLayersTex", "DimensionParams" (texture width, texture height, dimension scale) and
    // "DimensionParams2" (the dimension offsets); zeros and no texture without a texture.
    void ApplyLayers(WrapperDx11::Effect& effect) const;
    // "SimInfosTex" and "SimInfosGradientTex"; both unbound without a texture.
    void ApplySimInfos(WrapperDx11::Effect& effect);
    const WrapperDx11::TexturePtr& GetGradient() const { return m_pGradient; }

    WrapperDx11::TexturePtr m_pLayers;
    f32 m_fDimensionScale = 0.f;
    P2f m_DimensionOffsets;
    WrapperDx11::TexturePtr m_pSimInfos;

private:
    WrapperDx11::TexturePtr m_pGradient;
};
typedef oxRefPtr<ggGameLayersRecord> ggGameLayersRecordPtr;

// A reflection cube map; one that was never given a texture loads the default one on the
// first request and keeps it.
class ggCubeMapHolder
{
public:
    static const char* const s_DefaultPath; // "Data/Engine/DefaultCubemap.dds"
    WrapperDx11::TexturePtr GetTexture();
    void SetTexture(const WrapperDx11::TexturePtr& texture) { m_pTexture = texture; }
    bool HasTexture() const { return m_pTexture != nullptr; }

private:
    WrapperDx11::TexturePtr m_pTexture;
};

// A texture with the name it came from.
struct ggTexturePair
{
    ~ggTexturePair()
    {
        m_Name.Clear();
        m_pTexture.reset();
    }
    WrapperDx11::TexturePtr m_pTexture;
    oxString m_Name;
};

class ggShaderSettings
{
public:
    ggShaderSettings();
    ~ggShaderSettings() = default;
    ggShaderSettings(const ggShaderSettings&) = delete;
    ggShaderSettings& operator=(const ggShaderSettings&) = delete;

    // Gives the occlusion texture a plain white texture (needs the engine's texture controller)
    // and hands the sun's direction to the scattering constants. False without an engine.
    bool Init();

    P4f m_WorldSize = P4f(10615.f, 10615.f, 1800.f, 0.f);
    u8 m_uNight = 0; // written by its owner; 0 until then
    ggShadowRecordPtr m_pShadow;
    ggSunLightPtr m_pSunLight;
    WrapperDx11::TexturePtr m_pNightLightMap;
    WrapperDx11::TexturePtr m_pNightLightMapNeighbor;
    ggWaterRecordPtr m_pWater;
    ggCubeMapHolder m_aReflection[2];
    f32 m_fReflectionBlend = 0.f;
    ggScatteringRecordPtr m_pScattering;
    WrapperDx11::TexturePtr m_pOcclusion;
    WrapperDx11::TexturePtr m_pDiffuseCube;
    WrapperDx11::TexturePtr m_pAmbientTreesCube;
    f32 m_fSelfIllum = 0.f;
    f32 m_fAmbientMultiplier = 1.f;
    f32 m_fGameTime = 0.f;
    ggGameLayersRecordPtr m_pGameLayers;
    f32 m_fPlanetIconScale = 1.f;
    ggTexturePair m_aPairs[2];
};
