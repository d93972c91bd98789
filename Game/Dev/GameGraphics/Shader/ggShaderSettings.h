#pragma once
// The game's shading state: what the shader parameters read at every apply (sun, shadow,
// water, scattering, reflections, game layers, night). Its owners (the environment managers)
// write it; nothing is notified.
#include <boost/shared_ptr.hpp>
#include <boost/signals2/connection.hpp>

#include "CubeTexture.h"
#include "Texture.h"
#include "ggScatteringSettings.h"
#include "ggWaterState.h"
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
class ggSimInfoTextures;

// The shadow maps of the current frame.
class ggShadowState : public oxRefCounted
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
typedef oxRefPtr<ggShadowState> ggShadowStatePtr;

class ggSunLight : public oxRefCounted
{
public:
    mgColor m_Color = mgColor(255, 255, 255, 255);
    f32 m_fIntensity = 1.f;
    P3f m_Direction = P3f(0.f, 0.f, 1.f); // up the Z axis
};
typedef oxRefPtr<ggSunLight> ggSunLightPtr;

// A reflection cube slot: the cube map loaded by name. A slot never given one loads
// "Data/Engine/DefaultCubemap.dds" on the first request and keeps it.
class ggSkyBoxSettings
{
public:
    static const char* const s_DefaultPath; // "Data/Engine/DefaultCubemap.dds"
    // An empty name or the current one changes nothing. A cube map that cannot be loaded is
    // reported ("Could not load cubemap : '<name>'") and the previous one and its name stay, so
    // the next call with that name tries again.
    void Load(const oxString& name);
    WrapperDx11::CubeTexturePtr GetCubeMap();
    bool HasCubeMap() const { return m_pSkybox != nullptr; }
    const oxString& GetName() const { return m_strName; }
    void Release()
    {
        m_pSkybox.reset();
        m_strName = oxString();
    }

private:
    WrapperDx11::CubeTexturePtr m_pSkybox;
    oxString m_strName;
};

// The one shared record of global lighting and environment inputs. The graphics manager owns
// it (counted), the environment managers write it, and the shader parameters read it at every
// apply.
class ggShaderSettings : public oxRefCounted
{
public:
    // World size (10615, 10615, 1800, 0), night off, a white sun of intensity 1 pointing up
    // the Z axis, ambient multiplier and planet icon scale 1; every other value 0, every
    // texture empty and no shadow state.
    ggShaderSettings();
    // Releases the sun and the scattering settings, disconnects the lost-device handler, deletes
    // the sim-info textures, then the textures, cube slots, water and shadow states.
    ~ggShaderSettings() override;
    ggShaderSettings(const ggShaderSettings&) = delete;
    ggShaderSettings& operator=(const ggShaderSettings&) = delete;

    // Makes the 4 x 4 white default texture, hands the sun direction to the scattering
    // settings and connects OnLostDevice to the engine's lost-device signal (once, however
    // often it is called). False without an engine (nothing connected) or without the texture.
    bool Init();
    // Empties the diffuse and the trees' ambient cube textures (the frame's cube refresh fills
    // them again) and tells the sim-info gradients; the default texture stays.
    void OnLostDevice();
    bool IsConnectedToLostDevice() const { return m_LostDevice.connected(); }

    ggSunLightPtr GetSunLight() const { return m_pSunLight; }
    ggShadowStatePtr GetShadowState() const { return m_pShadow; }
    // The shadow manager hands its state over; null takes it back.
    void SetShadowState(const ggShadowStatePtr& shadow) { m_pShadow = shadow; }
    ggWaterStatePtr GetWaterState() const { return m_pWater; }
    ggScatteringSettingsPtr GetScatteringSettings() const { return m_pScattering; }
    ggSkyBoxSettings& GetReflection(u32 slot) { return m_aReflection[slot & 1]; }
    WrapperDx11::TexturePtr GetDefaultTexture() const { return m_pDefaultTexture; }
    WrapperDx11::TexturePtr GetDiffuseCube() const { return m_pDiffuseCube; }
    WrapperDx11::TexturePtr GetAmbientTreesCube() const { return m_pAmbientTreesCube; }
    WrapperDx11::TexturePtr GetNightLightMap() const { return m_pNightLightMap; }
    WrapperDx11::TexturePtr GetNightLightMapNeighbor() const { return m_pNightLightMapNeighbor; }

    P4f m_WorldSize = P4f(10615.f, 10615.f, 1800.f, 0.f);
    u8 m_uNight = 0; // set by the night-light maps at night
    ggShadowStatePtr m_pShadow;
    ggSunLightPtr m_pSunLight;
    WrapperDx11::TexturePtr m_pNightLightMap;
    WrapperDx11::TexturePtr m_pNightLightMapNeighbor;
    ggWaterStatePtr m_pWater;
    ggSkyBoxSettings m_aReflection[2];
    f32 m_fReflectionBlend = 0.f;
    f32 m_fSecondFactor = 0.f; // read by none of the game's shader parameters
    ggScatteringSettingsPtr m_pScattering;
    WrapperDx11::TexturePtr m_pDefaultTexture;
    WrapperDx11::TexturePtr m_pDiffuseCube;
    WrapperDx11::TexturePtr m_pAmbientTreesCube;
    f32 m_fSelfIllum = 0.f;
    f32 m_fAmbientMultiplier = 1.f;
    f32 m_fGameTime = 0.f;
    ggSimInfoTextures* m_pSimInfoTextures; // made and deleted with the record
    f32 m_fPlanetIconScale = 1.f;

private:
    boost::signals2::connection m_LostDevice;
};
typedef oxRefPtr<ggShaderSettings> ggShaderSettingsPtr;
