#pragma once
// The material as the material-editing view needs it: four texture atlases, atlas k holding
// texture slot k of the five layers (layer L in column L mod 4, row L div 4), rebuilt only when
// the view asks and only for the layer slots made dirty since.
#include "Texture.h"
#include "lndTextureAtlas.h"
#include "oxRefCounted.h"

class lndMaterial;

class lndEditableMaterial : public oxRefCounted
{
public:
    enum : u32
    {
        E_ATLAS_COUNT = 4,
    };

    // A null material is an assertion; it is stored anyway. Not counted.
    void SetMaterial(lndMaterial* _pMaterial);
    lndMaterial* GetMaterial() const { return m_pMaterial; }
    // Empty before atlas k's first build.
    WrapperDx11::TexturePtr GetAtlasTexture(u32 k) const;
    // Every atlas has a texture and no layer slot is dirty.
    bool IsUpToDate() const;
    // Rebuild when not up to date.
    void Update();
    // Per atlas: the paths of the dirty layer slots (all of them while the atlas has no
    // texture), an empty path for the others; the flags cleared and the atlas filled.
    void Rebuild();

private:
    lndMaterial* m_pMaterial = nullptr;
    lndTextureAtlas m_aAtlases[E_ATLAS_COUNT];
};
typedef oxRefPtr<lndEditableMaterial> lndEditableMaterialPtr;
