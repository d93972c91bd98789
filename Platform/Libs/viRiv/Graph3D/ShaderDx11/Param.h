#pragma once
// A shader parameter: writes the current value of something (an engine matrix, a material
// colour, a texture, the lights of the render context) into one effect variable when the
// shader is applied. Per-draw parameters stand at the front of a shader's list.
#include <boost/shared_ptr.hpp>

#include "oxString.h"
#include "oxTypes.h"

class ID3DX11EffectVariable;
class mgRenderContext;
namespace WrapperDx11
{
class Effect;
class Texture;
} // namespace WrapperDx11

namespace ShaderDx11
{
class Shader;

class Param
{
public:
    explicit Param(bool perDraw = true) : m_bPerDraw(perDraw) {}
    virtual ~Param() = default;
    Param(const Param&) = delete;
    Param& operator=(const Param&) = delete;

    // Writes the value; the base forwards to Set.
    virtual void Apply(WrapperDx11::Effect& effect, Shader* shader, const mgRenderContext* context);
    virtual void Set(WrapperDx11::Effect& effect);
    // For debug displays; "?!#" in the base.
    virtual void GetValueText(oxString& out) const;

    bool IsPerDraw() const { return m_bPerDraw; }
    void SetPerDraw(bool perDraw) { m_bPerDraw = perDraw; }
    const oxString& GetName() const { return m_Name; }
    void SetName(const oxString& name) { m_Name = name; }
    ID3DX11EffectVariable* GetVariable() const { return m_pVariable; }
    void SetVariable(ID3DX11EffectVariable* variable) { m_pVariable = variable; }

protected:
    bool m_bPerDraw;
    oxString m_Name;
    ID3DX11EffectVariable* m_pVariable = nullptr;
};

// Binds the texture of a handle held elsewhere: its shader-resource view, null when empty.
class ShaderTexturePtrParam : public Param
{
public:
    explicit ShaderTexturePtrParam(boost::shared_ptr<WrapperDx11::Texture>* handle) : m_pHandle(handle) {}
    void Set(WrapperDx11::Effect& effect) override;
    // "%p ... %s": the texture's address and its cache key (empty without one).
    void GetValueText(oxString& out) const override;
    const boost::shared_ptr<WrapperDx11::Texture>& GetTexture() const;

protected:
    boost::shared_ptr<WrapperDx11::Texture>* m_pHandle;
};

// The same, owning its handle.
class ShaderTextureParam : public ShaderTexturePtrParam
{
public:
    explicit ShaderTextureParam(const boost::shared_ptr<WrapperDx11::Texture>& texture)
        : ShaderTexturePtrParam(&m_pTexture)
        , m_pTexture(texture)
    {}
    void SetTexture(const boost::shared_ptr<WrapperDx11::Texture>& texture) { m_pTexture = texture; }

private:
    boost::shared_ptr<WrapperDx11::Texture> m_pTexture;
};
} // namespace ShaderDx11
