#pragma once
// The advertisement picture of a material ("ComDiffTex"): at each draw the picture of the object
// being drawn (its render values' own picture, which an advertising furniture's mesh carries)
// when it has one, else the parameter's default picture.
#include "Param.h"

namespace ShaderDx11
{
class ParamFactory;
}

class ggParamCommercialPicture : public ShaderDx11::ShaderTextureParam
{
public:
    static constexpr const char* s_szName = "ComDiffTex";

    explicit ggParamCommercialPicture(const boost::shared_ptr<WrapperDx11::Texture>& defaultPicture)
        : ShaderDx11::ShaderTextureParam(defaultPicture)
    {}
    void Apply(WrapperDx11::Effect& effect, ShaderDx11::Shader* shader, const mgRenderContext* context) override;

    // Registers the creator of "ComDiffTex" with the factory: the default picture is the file at
    // that path, loaded with the description's "Format". False (nothing registered) when the
    // name is taken.
    static bool s_Register(ShaderDx11::ParamFactory& factory, const char* defaultPicture);
};
