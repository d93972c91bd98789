/*
 * Keeps the atlases of a material in step with its layers. Update tests first and rebuilds only
 * when an atlas has no texture or a layer slot is dirty; without a material it changes nothing.
 */
#include "lndEditableMaterial.h"

#include "lndMaterial.h"
#include "oxLog.h"

void lndEditableMaterial::SetMaterial(lndMaterial* _pMaterial)
{
    OX_ASSERT_TEXT(_pMaterial != nullptr, "CORE", "_pMaterial", "%s", "");
    m_pMaterial = _pMaterial;
}

WrapperDx11::TexturePtr lndEditableMaterial::GetAtlasTexture(u32 k) const
{
    return k < E_ATLAS_COUNT ? m_aAtlases[k].GetTexture() : WrapperDx11::TexturePtr();
}

bool lndEditableMaterial::IsUpToDate() const
{
    for (const lndTextureAtlas& atlas : m_aAtlases)
        if (!atlas.GetTexture())
            return false;
    if (!m_pMaterial)
        return true;
    for (u32 layer = 0; layer < lndMaterial::E_LAYER_COUNT; ++layer)
        for (u32 k = 0; k < E_ATLAS_COUNT; ++k)
            if (m_pMaterial->GetLayer(layer).GetTextureSet().IsDirty(k))
                return false;
    return true;
}

void lndEditableMaterial::Update()
{
    if (!IsUpToDate())
        Rebuild();
}

void lndEditableMaterial::Rebuild()
{
    if (!m_pMaterial)
        return;
    for (u32 k = 0; k < E_ATLAS_COUNT; ++k)
    {
        const bool fresh = !m_aAtlases[k].GetTexture();
        // One entry per layer, since the position in the list gives the layer's place in the
        // atlas; an empty string holds the place of an unchanged layer. With only layer 2 dirty,
        // entries 0, 1, 3 and 4 are empty.
        oxVector<oxString> names;
        for (u32 layer = 0; layer < lndMaterial::E_LAYER_COUNT; ++layer)
        {
            lndLayerTextureSet& set = m_pMaterial->GetLayer(layer).GetTextureSet();
            if (set.IsDirty(k) || fresh)
            {
                set.SetDirty(k, false);
                names.push_back(set.GetPath(k));
            }
            else
                names.push_back(oxString());
        }
        m_aAtlases[k].Fill(names);
    }
}
