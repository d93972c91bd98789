#pragma once
// The post-process parameters: "InputTexture" binds the texture the post-process gave it to
// "InputTex"; "BlurWeights" does the same, then writes the blur weights and texel offsets.
// Both are per-object parameters, made by plain creators under those two names.
#include "Texture.h"
#include "ggParams.h"
#include "oxVector.h"

namespace ShaderDx11
{
class ParamFactory;
}

class ppPostProcessParam : public ShaderDx11::Param
{
public:
    explicit ppPostProcessParam(const ggParamArgs&) : Param(true) {}
    // The texture bound at the next apply; an empty pointer binds nothing.
    void SetTexture(WrapperDx11::TexturePtr texture) { m_pTexture = texture; }
    const WrapperDx11::TexturePtr& GetTexture() const { return m_pTexture; }
    void Apply(WrapperDx11::Effect& effect, ShaderDx11::Shader* shader, const mgRenderContext* context) override;

private:
    WrapperDx11::TexturePtr m_pTexture;
};

class ppBlurParam : public ppPostProcessParam
{
public:
    explicit ppBlurParam(const ggParamArgs& args) : ppPostProcessParam(args) {}
    // Written as "BlurWeights" and "BlurDeltaUVs" while both are not empty.
    void SetWeights(const oxVector<f32>& weights, const oxVector<f32>& deltaUVs)
    {
        m_vWeights = weights;
        m_vDeltaUVs = deltaUVs;
    }
    void Apply(WrapperDx11::Effect& effect, ShaderDx11::Shader* shader, const mgRenderContext* context) override;

private:
    oxVector<f32> m_vWeights;
    oxVector<f32> m_vDeltaUVs;
};

// Registers the plain creators of "InputTexture" and "BlurWeights".
void ppRegisterPostProcessParams(ShaderDx11::ParamFactory& factory);
