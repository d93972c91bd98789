#pragma once
// The terrain's detail textures: four grey textures faded in near the camera, each with its file
// path and its far and near tiling, and the combined texture that packs the red of the four
// into the red, green, blue and alpha of one 512 x 512 image ("DetailTex" in the shader).
#include "Texture.h"
#include "oxRefCounted.h"
#include "oxString.h"

class mpPropertyTree;

class lndDetailTexture : public oxRefCounted
{
public:
    static const char* const s_DefaultPath; // "Data/Gfx/Landscape/Textures/DefaultDetail.dds"

    // When the file exists: the texture asked of the engine's texture controller, then the path
    // becomes the argument. A missing file changes nothing and reports nothing.
    void Load(const oxString& path);
    // The default path, then Load with it.
    void SetDefault();
    // The texture released, the path emptied.
    void Clear();
    // prefix + "Path" (through GetPath and SetPath), prefix + "FarTiling", prefix + "NearTiling".
    void RegisterProperties(const oxString& prefix, mpPropertyTree& set);
    const oxString& GetPath() const { return m_sPath; }
    // Stores the text only when it differs from the path without regard to case; loads nothing.
    void SetPath(const oxString& path);
    const WrapperDx11::TexturePtr& GetTexture() const { return m_pTexture; }
    void ReleaseTexture() { m_pTexture.reset(); }

    f32 m_fFarTiling = 0.5f;
    f32 m_fNearTiling = 0.5f;

private:
    oxString m_sPath;
    WrapperDx11::TexturePtr m_pTexture;
};
typedef oxRefPtr<lndDetailTexture> lndDetailTexturePtr;

class lndDetailTextureManager : public oxRefCounted
{
public:
    enum : u32
    {
        E_DETAIL_COUNT = 4,
        E_COMBINED_SIDE = 512,
        E_DEFAULT_SIDE = 4,
    };

    lndDetailTextureManager();

    lndDetailTexture& GetDetail(u32 k) const { return *m_apDetails[k < E_DETAIL_COUNT ? k : 0]; }
    // Detail i under prefix + "%d/".
    void RegisterProperties(const oxString& prefix, mpPropertyTree& set);
    void SetDefaultAll();
    // Every detail texture loaded again from its own path.
    void ReloadAll();
    void ClearAll();
    // The images of the four paths, each made 8-bit RGBA of 512 x 512, packed red into R, G, B,
    // A of one BGRA image that becomes the combined texture. A path that does not load counts as
    // black. False (the combined texture kept) when the engine cannot make the images.
    bool BuildCombined();
    // 4 x 4 texels of (128, 128, 128, 255).
    bool BuildDefaultCombined();
    const WrapperDx11::TexturePtr& GetCombined() const { return m_pCombined; }
    void ReleaseCombined() { m_pCombined.reset(); }

private:
    lndDetailTexturePtr m_apDetails[E_DETAIL_COUNT];
    WrapperDx11::TexturePtr m_pCombined;
};
typedef oxRefPtr<lndDetailTextureManager> lndDetailTextureManagerPtr;
