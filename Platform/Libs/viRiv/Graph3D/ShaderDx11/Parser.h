#pragma once
// The engine's reader of loaded effects: global variables with their string annotations become
// shader parameters (through the parameter factory), a vertex shader's input signature becomes
// a vertex declaration, and techniques give their render orders. Owns the parameter factory,
// the render-pass selector factory and the geometry factory.
#include <boost/shared_ptr.hpp>

#include "oxString.h"
#include "oxTypes.h"
#include "oxVector.h"
#include "tfD3D11Fwd.h"

class shdStdmat;
class ID3DBlob;
struct D3DX11_PASS_DESC;
namespace WrapperDx11
{
class Effect;
class VertexDeclaration;
} // namespace WrapperDx11

namespace ShaderDx11
{
class GeometryFactory;
class Param;
class ParamFactory;
class RenderPassSelectorFactory;
class Shader;

class Parser
{
public:
    enum : u32
    {
        k_RenderOrderOpaque = 1,
        k_RenderOrderAlpha = 2,
        k_RenderOrderAdditive = 4,
    };

    Parser();
    ~Parser();
    Parser(const Parser&) = delete;
    Parser& operator=(const Parser&) = delete;
    void Release();

    // One parameter per variable a creator recognises; per-draw ones go to the front of the list
    // (so they stand in the reverse of their declaration order), the others to the back.
    void ParseEffectForParams(const boost::shared_ptr<WrapperDx11::Effect>& effect,
                              const boost::shared_ptr<shdStdmat>& material, const oxString& textureFolder,
                              oxVector<Param*>& params);

    // New declarations (one reference for the caller) or null.
    static WrapperDx11::VertexDeclaration* CreateVertexDeclarationFromSignature(const void* code, size_t length,
                                                                                ID3D11Device* device, bool packed);
    static WrapperDx11::VertexDeclaration* CreateVertexDeclarationFromPass(const D3DX11_PASS_DESC& pass, bool packed);
    static WrapperDx11::VertexDeclaration* CreateVertexDeclarationFromBlob(ID3DBlob* blob, bool packed);
    // The first pass, over the techniques and their passes in order, that yields a declaration.
    static WrapperDx11::VertexDeclaration* CreateVertexDeclarationFromEffect(Shader& shader);
    // The element format of one input: the packed forms, else from the mask and component type.
    static DXGI_FORMAT GetInputFormat(u32 usage, u32 mask, u32 componentType, bool packed);
    // 1 opaque, 2 alpha, 4 additive, from the technique's "RenderOrder" annotation.
    static u32 GetRenderOrder(Shader& shader, const char* technique);
    static u32 GetRenderOrder(WrapperDx11::Effect& effect, const char* technique);

    ParamFactory* GetParamFactory() const { return m_pParamFactory; }
    RenderPassSelectorFactory* GetSelectorFactory() const { return m_pSelectorFactory; }
    GeometryFactory* GetGeometryFactory() const { return m_pGeometryFactory; }

private:
    ParamFactory* m_pParamFactory = nullptr;
    RenderPassSelectorFactory* m_pSelectorFactory = nullptr;
    GeometryFactory* m_pGeometryFactory = nullptr;
};
} // namespace ShaderDx11
