/*
 * Puts this display's texture into the shared game-layer slot and, when switched off, empties the
 * slot if it still holds that texture.
 */
#include "dlaLayerTextureDisplayStrategy.h"

#include "dlaLayerDisplayManager.h"
#include "ggShaderSettings.h"
#include "ggSimInfoTextures.h"

ggShaderSettings* dlaLayerTextureDisplayStrategy::GetShading()
{
    const dlaLayerDisplayManager* layers = dlaLayerDisplayManager::s_FindInstance();
    return layers ? layers->GetShading() : nullptr;
}

// Switch off before calling Release: with m_pTexture already reset, the comparison below cannot
// recognise the texture and the slot stays filled.
void dlaLayerTextureDisplayStrategy::SetActive(bool active)
{
    m_bActive = active;
    ggShaderSettings* shading = GetShading();
    if (!shading || !shading->m_pSimInfoTextures)
        return;
    ggSimInfoTextures& layer = *shading->m_pSimInfoTextures;
    if (active && m_pTexture)
        layer.SetGameLayerTexture(m_pTexture);
    else if (m_pTexture && layer.GetGameLayerTexture() == m_pTexture)
        layer.SetGameLayerTexture(WrapperDx11::TexturePtr());
}
