#pragma once
// The texture display: the layer shown through a texture the factory hands it (the layer's own
// picture or cells); the terrain samples it while the layer display's overlay is the texture.
#include "Texture.h"
#include "dlaLayerDisplayStrategy.h"

class dlaLayerTextureDisplayStrategy : public dlaLayerDisplayStrategy
{
public:
    bool IsKindOf(dlaELayerDisplayStrategy kind) const override
    {
        return kind == dlaELayerDisplayStrategy_Texture || dlaLayerDisplayStrategy::IsKindOf(kind);
    }
    void SetActive(bool active) override { m_bActive = active; }
    void Release() override { m_pTexture.reset(); }

    void SetTexture(const WrapperDx11::TexturePtr& texture) { m_pTexture = texture; }
    const WrapperDx11::TexturePtr& GetTexture() const { return m_pTexture; }
    bool IsActive() const { return m_bActive; }

private:
    WrapperDx11::TexturePtr m_pTexture;
    bool m_bActive = false;
};
