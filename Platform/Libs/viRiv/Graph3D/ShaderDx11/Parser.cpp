/*
 * Walks an Effects11 effect or a compiled shader's input signature and turns what it finds into
 * engine objects. For parameters, the name and string annotations of a global variable go to the
 * parameter factory, and the result is bound to that variable and placed by its per-draw flag. For
 * vertex declarations, the pass, blob and effect entry points all end in one reflection routine,
 * which asks GetInputFormat for the format of an input. Render orders come from a technique
 * annotation and fall back to opaque. The three factories live from construction until Release,
 * which the destructor also calls.
 */
#include "Parser.h"

#include <strings.h>

#include "Effect.h"
#include "GeometryFactory.h"
#include "Param.h"
#include "ParamFactory.h"
#include "RenderPassSelectorCreator.h"
#include "Shader.h"
#include "VertexDeclaration.h"
#include "mgEngineDx.h"
#include "mgHResult.h"
#include "oxLog.h"
#include "oxMem.h"
#include "tfD3DCompiler.h"
#include "tfEffects11.h"

using namespace WrapperDx11;

namespace ShaderDx11
{
Parser::Parser()
    : m_pParamFactory(OX_NEW(25) ParamFactory())
    , m_pSelectorFactory(OX_NEW(25) RenderPassSelectorFactory())
    , m_pGeometryFactory(OX_NEW(25) GeometryFactory())
{}

Parser::~Parser() { Release(); }

// The pointers are nulled so that the destructor can run after an explicit Release without
// deleting anything twice. ParseEffectForParams returns at once after this call, because it tests
// the parameter factory.
void Parser::Release()
{
    OX_DELETE(m_pParamFactory);
    m_pParamFactory = nullptr;
    OX_DELETE(m_pSelectorFactory);
    m_pSelectorFactory = nullptr;
    OX_DELETE(m_pGeometryFactory);
    m_pGeometryFactory = nullptr;
}

void Parser::ParseEffectForParams(const boost::shared_ptr<Effect>& effect, const boost::shared_ptr<shdStdmat>& material,
                                  const oxString& textureFolder, oxVector<Param*>& params)
{
    ID3DX11Effect* fx = effect ? effect->GetFX() : nullptr;
    // Without a loaded effect the caller's list stays as it was. New parameters are added to
    // whatever the list already holds, so a caller that wants a fresh set must empty it first.
    if (!fx || !m_pParamFactory)
        return;
    D3DX11_EFFECT_DESC desc{};
    fx->GetDesc(&desc);
    oxVString annotations;
    for (u32 i = 0; i < desc.GlobalVariables; ++i)
    {
        ID3DX11EffectVariable* variable = fx->GetVariableByIndex(i);
        // Effects11 reports a bad index through an object whose IsValid is false, not through
        // null, so both are tested.
        if (!variable || !variable->IsValid())
            break;
        D3DX11_EFFECT_VARIABLE_DESC variableDesc{};
        variable->GetDesc(&variableDesc);
        annotations.clear();
        // The number of annotations is not read from the description; the loop ends at the first
        // index that gives no valid annotation. The list is built flat, as name, value, name,
        // value, which is the layout ParamFactory::GetAnnotation reads.
        for (u32 a = 0;; ++a)
        {
            ID3DX11EffectVariable* annotation = variable->GetAnnotationByIndex(a);
            if (!annotation || !annotation->IsValid())
                break;
            D3DX11_EFFECT_VARIABLE_DESC annotationDesc{};
            annotation->GetDesc(&annotationDesc);
            annotations.push_back(oxString(annotationDesc.Name ? annotationDesc.Name : ""));
            ID3DX11EffectStringVariable* text = annotation->AsString();
            const bool isString = text && text->IsValid();
            OX_ASSERT_TEXT(isString, "CORE", "pStringVar", "NULL pointer");
            if (!isString)
                continue; // the pair is broken; the factory reports the odd list
            const char* value = nullptr;
            const HRESULT hr = text->GetString(&value);
            if (FAILED(hr))
            {
                static bool s_bSite = true;
                oxLogReportAssert(&s_bSite, "CORE", __FILE__, __LINE__, "(((HRESULT)(hRet)) >= 0)", "hr code: %x\n%s",
                                  (u32)hr, "pStringVar->GetString(&lpcstr)");
            }
            // A value is pushed even when GetString failed, as an empty string, so that the names
            // after it keep their even places.
            annotations.push_back(oxString(value ? value : ""));
        }
        const oxString name(variableDesc.Name ? variableDesc.Name : "");
        Param* param = m_pParamFactory->Create(name, material, textureFolder, annotations);
        if (!param)
            continue;
        // The parameter keeps a pointer to a variable that belongs to the effect, so it is of use
        // only as long as that effect is loaded; Shader rebuilds its list after a reload for this
        // reason.
        param->SetVariable(variable);
        param->SetName(name);
        // Shader::ApplyParams stops at the first parameter that is not per-draw, so the per-draw
        // ones must form an unbroken run at the front. Variables A (per-draw), B (not) and C
        // (per-draw), declared in that order, end up as C, A, B.
        if (param->IsPerDraw())
            params.insert(params.begin(), param);
        else
            params.push_back(param);
    }
}

DXGI_FORMAT Parser::GetInputFormat(u32 usage, u32 mask, u32 componentType, bool packed)
{
    // The shader still declares four floats here, while the vertex buffer holds four signed
    // normalized 16-bit values that the input assembler expands. The format therefore cannot be
    // derived from the signature and is fixed by usage.
    if (packed && usage == VertexUsage_POSITION)
    {
        OX_ASSERT_TEXT(mask == 15 && componentType == D3D_REGISTER_COMPONENT_FLOAT32, "CORE",
                       "paramDesc.Mask == 15 && paramDesc.ComponentType == D3D_REGISTER_COMPONENT_FLOAT32",
                       "Wrong format");
        return DXGI_FORMAT_R16G16B16A16_SNORM;
    }
    // Packed normals and tangents are four bytes that the shader receives as unsigned integers, so
    // the signature must declare four uint components.
    if (packed && (usage == VertexUsage_NORMAL || usage == VertexUsage_TANGENT))
    {
        OX_ASSERT_TEXT(mask == 15 && componentType == D3D_REGISTER_COMPONENT_UINT32, "CORE",
                       "paramDesc.Mask == 15 && paramDesc.ComponentType == D3D_REGISTER_COMPONENT_UINT32",
                       "Wrong format");
        return DXGI_FORMAT_R8G8B8A8_UINT;
    }
    u32 format;
    // The mask has bit 1 for x, 2 for y, 4 for z and 8 for w, and the highest bit set decides the
    // width. A mask of 7 gives three components, and so does 5, since z is present even though y
    // is not.
    if (mask == 1)
        format = DXGI_FORMAT_R32_FLOAT;
    else if (mask <= 3)
        format = DXGI_FORMAT_R32G32_FLOAT;
    else if (mask <= 7)
        format = DXGI_FORMAT_R32G32B32_FLOAT;
    else if (mask <= 15)
        format = DXGI_FORMAT_R32G32B32A32_FLOAT;
    else
        return DXGI_FORMAT_UNKNOWN;
    // In DXGI_FORMAT the UINT and SINT forms of these four 32-bit layouts directly follow the
    // FLOAT form. With mask 3 and UINT32, R32G32_FLOAT (16) plus 1 gives R32G32_UINT (17). A
    // layout without that order could not be added to the chain above.
    switch (componentType)
    {
    case D3D_REGISTER_COMPONENT_UINT32:
        return (DXGI_FORMAT)(format + 1);
    case D3D_REGISTER_COMPONENT_SINT32:
        return (DXGI_FORMAT)(format + 2);
    case D3D_REGISTER_COMPONENT_FLOAT32:
        return (DXGI_FORMAT)format;
    default:
        return DXGI_FORMAT_UNKNOWN;
    }
}

VertexDeclaration* Parser::CreateVertexDeclarationFromSignature(const void* code, size_t length, ID3D11Device*,
                                                                bool packed)
{
    ID3D11ShaderReflection* reflection = nullptr;
    // Null code and code that cannot be reflected both give null, which lets
    // CreateVertexDeclarationFromEffect go on to the next pass.
    if (!code || FAILED(D3DReflect(code, length, IID_ID3D11ShaderReflection, (void**)&reflection)) || !reflection)
        return nullptr;
    VertexDeclaration* declaration = OX_NEW(1) VertexDeclaration();
    D3D11_SHADER_DESC shaderDesc{};
    reflection->GetDesc(&shaderDesc);
    for (u32 i = 0; i < shaderDesc.InputParameters; ++i)
    {
        D3D11_SIGNATURE_PARAMETER_DESC input{};
        // An input that cannot be described is left out, and the declaration is still returned
        // with the others.
        if (FAILED(reflection->GetInputParameterDesc(i, &input)))
            continue;
        const u32 usage = VertexDeclaration::GetUsage(input.SemanticName ? input.SemanticName : "");
        const DXGI_FORMAT format = GetInputFormat(usage, input.Mask, input.ComponentType, packed);
        // All elements go to stream 0, in signature order.
        declaration->AddStreamFormatElement(0, format, usage, input.SemanticIndex);
    }
    // The semantic names read above are memory of the reflection object, so it may be released
    // only after the last input has been handled.
    reflection->Release();
    return declaration;
}

VertexDeclaration* Parser::CreateVertexDeclarationFromPass(const D3DX11_PASS_DESC& pass, bool packed)
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    return CreateVertexDeclarationFromSignature(pass.pIAInputSignature, pass.IAInputSignatureSize,
                                                engine ? engine->GetDX11Device() : nullptr, packed);
}

VertexDeclaration* Parser::CreateVertexDeclarationFromBlob(ID3DBlob* blob, bool packed)
{
    if (!blob)
        return nullptr;
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    return CreateVertexDeclarationFromSignature(blob->GetBufferPointer(), blob->GetBufferSize(),
                                                engine ? engine->GetDX11Device() : nullptr, packed);
}

VertexDeclaration* Parser::CreateVertexDeclarationFromEffect(Shader& shader)
{
    // Shader::GetEffect sets the effect's current pass to -1, so building a declaration touches
    // the state of an effect that other shaders may share.
    boost::shared_ptr<Effect> effect = shader.GetEffect();
    ID3DX11Effect* fx = effect ? effect->GetFX() : nullptr;
    if (!fx)
        return nullptr;
    D3DX11_EFFECT_DESC desc{};
    MG_CHECK_HR(fx->GetDesc(&desc), "GetDesc");
    for (u32 t = 0; t < desc.Techniques; ++t)
    {
        ID3DX11EffectTechnique* technique = fx->GetTechniqueByIndex(t);
        D3DX11_TECHNIQUE_DESC techniqueDesc{};
        if (!technique || !technique->IsValid() || FAILED(technique->GetDesc(&techniqueDesc)))
            continue;
        for (u32 p = 0; p < techniqueDesc.Passes; ++p)
        {
            ID3DX11EffectPass* pass = technique->GetPassByIndex(p);
            D3DX11_PASS_DESC passDesc{};
            if (!pass)
                continue;
            const HRESULT hr = pass->GetDesc(&passDesc);
            MG_CHECK_HR(hr, "GetVertexShaderDesc");
            if (FAILED(hr))
                continue;
            // A pass whose signature gives no declaration does not end the search. The shader's
            // packed flag comes from its loaded effect, so the shader must be loaded before this
            // is called.
            if (VertexDeclaration* declaration = CreateVertexDeclarationFromPass(passDesc, shader.IsPacked()))
                return declaration;
        }
    }
    return nullptr;
}

u32 Parser::GetRenderOrder(Shader& shader, const char* technique)
{
    boost::shared_ptr<Effect> effect = shader.GetEffect();
    return effect ? GetRenderOrder(*effect, technique) : (u32)k_RenderOrderOpaque;
}

// A missing effect, technique or annotation and an unknown value all give opaque; only the missing
// technique or effect is asserted. The comparison ignores case, so "add" gives 4 and "Alpha" gives
// 2.
u32 Parser::GetRenderOrder(Effect& effect, const char* technique)
{
    ID3DX11Effect* fx = effect.GetFX();
    ID3DX11EffectTechnique* tech = fx && technique ? fx->GetTechniqueByName(technique) : nullptr;
    const bool valid = tech && tech->IsValid();
    OX_ASSERT_TEXT(valid, "GRAPH3D", "pTech && pTech->IsValid()", "Could not find technique '%s' in effect '%s'",
                   technique ? technique : "", effect.GetFileName().c_str());
    if (!valid)
        return k_RenderOrderOpaque;
    ID3DX11EffectVariable* annotation = tech->GetAnnotationByName("RenderOrder");
    ID3DX11EffectStringVariable* text = annotation ? annotation->AsString() : nullptr;
    if (!text || !text->IsValid())
        return k_RenderOrderOpaque;
    const char* value = nullptr;
    MG_CHECK_HR(text->GetString(&value), "GetString");
    if (value && strcasecmp(value, "ADD") == 0)
        return k_RenderOrderAdditive;
    if (value && strcasecmp(value, "ALPHA") == 0)
        return k_RenderOrderAlpha;
    return k_RenderOrderOpaque;
}
} // namespace ShaderDx11
