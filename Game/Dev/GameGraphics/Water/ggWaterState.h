#pragma once
// The water's settings and render inputs, shared by the water renderer and the shader parameters
// that publish them ("WaterColor", "WaterReflectionTex" and the others). The shader settings own
// it; the map data carries it in the stream form of Serialize.
#include "Texture.h"
#include "mmPnt.h"
#include "oxRefCounted.h"
#include "oxString.h"
#include "oxTypes.h"

class mgRenderTextureDx;
class mpPropertyTree;
class oxStreamIO;

// The sides the water plane reaches beyond the map.
enum ggEWaterExtension : u32
{
    ggEWaterExtension_LOW_Y = 1,
    ggEWaterExtension_HIGH_X = 2,
    ggEWaterExtension_HIGH_Y = 4,
    ggEWaterExtension_LOW_X = 8,
};

class ggWaterState : public oxRefCounted
{
public:
    enum : u32
    {
        k_Version = 1,
    };

    ggWaterState();
    ~ggWaterState() override;
    ggWaterState(const ggWaterState&) = delete;
    ggWaterState& operator=(const ggWaterState&) = delete;

    // The map-data form: version (4 bytes, always 1), the normal and underwater texture names
    // (stream strings), the extension flags, the present switch and the constant 1 (a byte each),
    // the height, the underwater scale, the Fresnel pair, the four scales, the four speeds, the
    // colour, the transparency pair, the perturbation and the specular pair (floats). Reading
    // takes the whole record before it changes anything: another version, a short record or a
    // texture name that is not confined below "Data/" is an Error and leaves the record as it
    // was. A changed name loads its texture (an empty underwater name removes it). The foam is
    // marked dirty after a read and clean after a write. True when the last field transferred.
    bool Serialize(oxStreamIO& stream);
    // Other flags than the stored ones are stored and mark the foam and the mesh dirty.
    void SetExtensionFlags(u32 flags);
    // prefix + "UseReflection" (bool) bound to the use-reflection switch.
    void RegisterProperties(mpPropertyTree& set, const char* prefix);
    void UnregisterProperties(mpPropertyTree& set, const char* prefix);
    // The normal texture of that name, loaded when it differs from the stored one. A name that
    // is not confined below "Data/" is an Error and keeps the current texture; false then.
    bool SetNormalTextureFile(const oxString& name);
    // As SetNormalTextureFile for the underwater texture; an empty name removes it.
    bool SetUnderwaterTextureFile(const oxString& name);
    // Whether a texture name from outside may be used: empty, or relative below "Data/".
    static bool s_IsAcceptedTextureName(const oxString& name);

    // The reflection target (an mgRenderTextureDx) as it is published, or null.
    boost::shared_ptr<mgRenderTextureDx> GetReflectionTarget() const;
    bool IsPresent() const { return m_uPresent != 0; }
    bool UsesReflection() const { return m_uReflection != 0; }

    // 1-7: the textures and their file names. The reflection target is a render texture; its
    // colour is "WaterReflectionTex".
    WrapperDx11::TexturePtr m_pReflection;
    WrapperDx11::TexturePtr m_pRefraction;
    WrapperDx11::TexturePtr m_pHeightMap;
    WrapperDx11::TexturePtr m_pNormalMap;
    oxString m_sNormalFile;
    WrapperDx11::TexturePtr m_pUnderwater;
    oxString m_sUnderwaterFile;
    // 8-12: the switches.
    u8 m_uPresent = 0;          // nothing of the water is drawn or updated without it
    u8 m_uReflection = 1;       // "UseReflection": gates the reflection render and texture
    u8 m_uReflectionActive = 0; // 1 while the reflection is rendered
    u8 m_uFoamDirty = 0;
    u8 m_uMeshDirty = 0;
    // 13-24: the values the shaders read.
    f32 m_fUnderwaterUvScale = 100.f;
    f32 m_fHeight = -1000.f;
    f32 m_afWorldSize[2] = {};
    P2f m_Spec = P2f(100.f, 1.f);
    P4f m_Color = P4f(0.2f, 0.4f, 0.6f, 0.5f);
    P4f m_UvScale = P4f(20.f, 60.f, 180.f, 540.f);
    P4f m_UvSpeed = P4f(0.01f, -0.02f, 0.03f, -0.04f);
    P2f m_Fresnel = P2f(0.2f, 10.f);
    P2f m_Transparency = P2f(2.f, 10.f);
    f32 m_fPerturbation = 0.5f;
    u32 m_uExtensionFlags = 0;
    f32 m_fFar = 0.f;
    // The reflection pass of the terrain clips what lies under this height while the switch is on.
    u8 m_uReflectionClip = 0;
    f32 m_fReflectionClipHeight = 0.f;
};
typedef oxRefPtr<ggWaterState> ggWaterStatePtr;
