#pragma once
// The three textures that belong to one map rather than to its material: the baked diffuse
// colour ("DiffTex"), the normal map computed from the heights ("NormTex") and the detail mask
// that says which detail texture shows where ("DetailMaskTex"). The diffuse and the mask are
// stored in the texture block of the ".land" file; the container lowers the diffuse and normal
// textures to the quality level "Landscape/FirstMipLevels" asks (top mip levels dropped) and
// raises them again by reading them back from the landscape's file.
#include <functional>

#include "Surface.h"
#include "Texture.h"
#include "oxString.h"

class lndHeightMap;
class mpPropertyTree;
class oxStreamIO;

class lndTextureContainer
{
public:
    enum : u32
    {
        E_TEXTURE_BLOCK_VERSION = 1,
        // Neither the diffuse nor the normal texture is lowered below this width; the detail
        // mask is never kept wider.
        E_QUALITY_MIN_WIDTH = 512,
    };

    lndTextureContainer();
    // Takes "Landscape/FirstMipLevels" out of the settings it was registered in.
    virtual ~lndTextureContainer();
    lndTextureContainer(const lndTextureContainer&) = delete;
    lndTextureContainer& operator=(const lndTextureContainer&) = delete;

    // The colour of the solid diffuse texture, red, green, blue and alpha.
    static constexpr u8 s_aSolidDiffuse[4] = {32, 232, 32, 255};

    // Solid textures: diffuse (s_aSolidDiffuse), normal (128, 128, 128, 128), detail mask
    // (128, 128, 128, 255); the target level registered as "Landscape/FirstMipLevels" in the
    // render settings' tree when there is one.
    virtual void Init();
    virtual void Release();
    // The texture block: a section of version 1 holding the diffuse, normal and detail-mask
    // textures as DDS records (an empty record when a texture is missing). A read keeps the
    // stream position after the section header; an empty record keeps the container's
    // texture, a record the engine cannot decode fails the read with an Error and changes no
    // texture. After a read the mask is kept at most 512 wide and the current quality level is
    // applied again to the new textures.
    virtual bool Serialize(oxStreamIO& stream);

    // Brings the current level to the target: a higher target drops top levels of the diffuse
    // and normal textures that are at least 512 wide; a lower one re-reads both from
    // "Data/Gfx/Landscape/" + name + ".land" at the kept position and drops the target's
    // levels. A file that cannot be read back is an Error and the current level stays, so the
    // next change tries again.
    void ApplyQuality(const oxString& landscapeName);
    // The normal texture made again from the map (see s_BuildNormalImage, widened to a power of
    // two), with its full mip chain: each level's texel the mean of the 2 x 2 normals above it
    // made unit length again (bytes rounded to the nearest), every level block-compressed alone.
    bool BuildNormalMap(const lndHeightMap& map);
    // W x H texels of 8-bit RGBA: red 0, green 0, blue and alpha the smoothed normal's x and y
    // each as (n * 0.5 + 0.5) * 255 truncated (a component that is not a number, from heights
    // that are none, as 127).
    static WrapperDx11::SurfacePtr s_BuildNormalImage(const lndHeightMap& map);

    const WrapperDx11::TexturePtr& GetNormalTexture() const { return m_pNormal; }
    // A normal map of a landscape's heights, read or built: not the solid one Init gives.
    bool HasMapNormal() const { return m_pNormal && m_pNormal != m_pSolidNormal; }
    const WrapperDx11::TexturePtr& GetDiffuseTexture() const { return m_pDiffuse; }
    const WrapperDx11::TexturePtr& GetDetailMaskTexture() const { return m_pDetailMask; }
    void SetDiffuseTexture(const WrapperDx11::TexturePtr& texture) { m_pDiffuse = texture; }
    void SetNormalTexture(const WrapperDx11::TexturePtr& texture) { m_pNormal = texture; }
    void SetDetailMaskTexture(const WrapperDx11::TexturePtr& texture) { m_pDetailMask = texture; }
    s32 GetStreamPosition() const { return m_iStreamPosition; }
    u8 GetTargetLevel() const { return m_uTargetLevel; }
    u8 GetCurrentLevel() const { return m_uCurrentLevel; }
    void SetTargetLevel(u8 level) { m_uTargetLevel = level; }
    // What a change of "Landscape/FirstMipLevels" through the settings calls after storing it.
    void SetQualityCallback(std::function<void()> callback) { m_fnQualityChanged = std::move(callback); }
    // The target level as "Landscape/FirstMipLevels" of that tree (taken out again by the
    // destructor or the next registration).
    void RegisterProperties(mpPropertyTree& set);

    // A solid 4 x 4 texture of 8-bit RGBA (bytes red, green, blue, alpha) through the engine's
    // texture controller's cache; empty without an engine.
    static WrapperDx11::TexturePtr s_GetSolidTexture(u8 r, u8 g, u8 b, u8 a);

private:
    void UnregisterProperties();

    WrapperDx11::TexturePtr m_pNormal;
    WrapperDx11::TexturePtr m_pSolidNormal;
    WrapperDx11::TexturePtr m_pDiffuse;
    WrapperDx11::TexturePtr m_pDetailMask;
    s32 m_iStreamPosition = -1;
    u8 m_uTargetLevel = 0;
    u8 m_uCurrentLevel = 0;
    mpPropertyTree* m_pSettings = nullptr;
    std::function<void()> m_fnQualityChanged;
};
