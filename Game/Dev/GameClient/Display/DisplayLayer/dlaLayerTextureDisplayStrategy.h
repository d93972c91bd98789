#pragma once
// The texture display: the layer shown through a texture the factory hands it (the layer's own
// picture or cells). Made active it becomes the terrain's game-layer texture, which the terrain
// samples while the layer display's overlay is the texture; made inactive it is taken back.
#include "Texture.h"
#include "dlaLayerDisplayStrategy.h"

class ggShaderSettings;

class dlaLayerTextureDisplayStrategy : public dlaLayerDisplayStrategy
{
public:
    bool IsKindOf(dlaELayerDisplayStrategy kind) const override
    {
        return kind == dlaELayerDisplayStrategy_Texture || dlaLayerDisplayStrategy::IsKindOf(kind);
    }
    // On with a texture: the shading state's game-layer texture is this one. Off, or without a
    // texture: the game-layer texture is emptied when it is this display's (a circle target's
    // texture is left alone). Nothing without a shading state.
    void SetActive(bool active) override;
    void Release() override { m_pTexture.reset(); }

    void SetTexture(const WrapperDx11::TexturePtr& texture) { m_pTexture = texture; }
    const WrapperDx11::TexturePtr& GetTexture() const { return m_pTexture; }
    bool IsActive() const { return m_bActive; }

private:
    // The layer display manager's shading state (the graphics root's in the game).
    static ggShaderSettings* GetShading();

    WrapperDx11::TexturePtr m_pTexture;
    bool m_bActive = false;
};
