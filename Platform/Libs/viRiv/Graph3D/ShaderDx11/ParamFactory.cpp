/*
 * Turns an effect variable's name into a parameter object that writes the matching value when it
 * is applied. Create tries the registered creator, then the engine names, then the material's
 * colours, scalars and texture slots, and last the DefaultTex annotation; the first non-null
 * result wins. Engine parameters read the engine, the render context or the device context at
 * write time, and material colours and scalars are read from the shared material then too.
 * Textures are fetched at creation, with annotations choosing the format and the fallback.
 */
#include "ParamFactory.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

#include "Effect.h"
#include "Param.h"
#include "Shader.h"
#include "DeviceContext.h"
#include "mgEngineDx.h"
#include "mgHResult.h"
#include "mgRenderContext.h"
#include "mgTextureCtrl.h"
#include "oxFileUtils.h"
#include "oxLog.h"
#include "oxPath.h"
#include "shdStdmat.h"

using namespace WrapperDx11;

namespace ShaderDx11
{
namespace
{
// The order carries meaning: values index s_EngineNames, and CreateEngineParam picks the class by
// range, so the matrices come first up to k_WorldViewProj and the vectors follow up to
// k_ViewDirObj. A kind inserted in the wrong range would get the wrong class.
enum EngineKind : u32
{
    k_World,
    k_ViewProj,
    k_View,
    k_InvView,
    k_Proj,
    k_WorldViewProj,
    k_EyePos,
    k_ViewDir,
    k_ViewDirObj,
    k_OmniArray,
    k_RenderTargetSize,
    k_EngineKindCount
};
constexpr const char* s_EngineNames[] = {"World",           "ViewProj", "View",    "InvView",    "Proj",
                                         "WorldViewProj",   "EyePos",   "ViewDir", "ViewDirObj", "OmniArray",
                                         "RenderTargetSize"};
static_assert(sizeof(s_EngineNames) / sizeof(s_EngineNames[0]) == k_EngineKindCount, "one name per engine kind");

class EngineMatrixParam : public Param
{
public:
    explicit EngineMatrixParam(EngineKind kind) : m_eKind(kind) {}
    void Set(Effect& effect) override
    {
        mgEngineDx* engine = mgEngineDx::s_GetInstance();
        if (!engine || !m_pVariable)
            return;
        const mmMatrix44* m = nullptr;
        switch (m_eKind)
        {
        case k_World:
            m = &engine->GetWorldMatrix();
            break;
        case k_ViewProj:
            m = &engine->GetViewProjMatrix();
            break;
        case k_View:
            m = &engine->GetViewMatrix();
            break;
        case k_InvView:
            m = &engine->GetInvViewMatrix();
            break;
        case k_Proj:
            m = &engine->GetProjMatrix();
            break;
        default:
            m = &engine->GetWorldViewProjMatrix();
            break;
        }
        // The matrix view is taken once per bound variable (the check reports a variable of
        // another type then); the sets themselves go straight to it.
        if (m_pBound != m_pVariable)
        {
            // The variable is remembered even when the matrix view comes back null, so a failed
            // conversion is not repeated at each write; a different variable from SetVariable
            // triggers a fresh one.
            m_pBound = m_pVariable;
            m_pMatrix = effect.AsMatrixVariable(m_pVariable);
        }
        if (m_pMatrix)
            MG_CHECK_HR(m_pMatrix->SetMatrix(m->m), "EffectError");
    }

private:
    EngineKind m_eKind;
    ID3DX11EffectVariable* m_pBound = nullptr;
    ID3DX11EffectMatrixVariable* m_pMatrix = nullptr;
};

class EngineVectorParam : public Param
{
public:
    explicit EngineVectorParam(EngineKind kind) : m_eKind(kind) {}
    void Set(Effect& effect) override
    {
        mgEngineDx* engine = mgEngineDx::s_GetInstance();
        if (!engine)
            return;
        const P3f& v = m_eKind == k_EyePos    ? engine->GetCameraPosition()
                       : m_eKind == k_ViewDir ? engine->GetViewDirection()
                                              : engine->GetObjectSpaceViewDir();
        effect.SetVector3(m_pVariable, v);
    }

private:
    EngineKind m_eKind;
};

// Overrides Apply rather than Set because the lights come from the render context, which only
// Apply receives. Calling Set alone reaches the empty base version and writes nothing.
class OmniArrayParam : public Param
{
public:
    void Apply(Effect& effect, Shader*, const mgRenderContext* context) override
    {
        const u32 n = context ? std::min<u32>((u32)context->m_vOmniLights.size(), 4u) : 0u;
        if (ID3DX11Effect* fx = effect.GetFX())
            MG_CHECK_HR(fx->GetVariableByName("OmniCount")->AsScalar()->SetInt((int)n), "EffectError");
        // OmniCount is handled before this exit, so a count of zero also goes to the effect; the
        // array variable is left as it was.
        if (n == 0)
            return;
        f32 records[4 * 9];
        for (u32 i = 0; i < n; ++i)
        {
            const mgLight* light = context->m_vOmniLights[i].Get();
            f32* r = records + i * 9;
            if (!light)
            {
                // A null light keeps its place as a zero record, since the count already sent
                // includes it and the stack array is not initialised.
                std::fill(r, r + 9, 0.f);
                continue;
            }
            // Intensity and the division by 255 are folded into one factor: a component of 255 at
            // intensity 2 comes out as 2.0, at intensity 0.5 as 0.5.
            const f32 scale = light->m_fIntensity / 255.f;
            r[0] = light->m_Position.x;
            r[1] = light->m_Position.y;
            r[2] = light->m_Position.z;
            r[3] = light->m_Color.r * scale;
            r[4] = light->m_Color.g * scale;
            r[5] = light->m_Color.b * scale;
            r[6] = light->m_Color.a * scale;
            r[7] = light->m_fAttenuationStart;
            r[8] = light->m_fAttenuationEnd;
        }
        // Nine floats make 36 bytes a light, packed without padding, so two lights write 72 bytes.
        effect.SetRawValue(m_pVariable, records, 36 * n);
    }
};

class RenderTargetSizeParam : public Param
{
public:
    void Set(Effect& effect) override
    {
        // The size stays 0, 0 when there is no context, no target in slot 0, or a target that is
        // not a 2D texture, and that value is still written.
        P2f size(0.f, 0.f);
        DeviceContext* context = mgDevCtx();
        if (ID3D11RenderTargetView* view = context ? context->GetRenderTarget(0) : nullptr)
        {
            ID3D11Resource* resource = nullptr;
            // GetResource adds a reference, which the Release below has to give back or the
            // resource would leak.
            view->GetResource(&resource);
            if (resource)
            {
                D3D11_RESOURCE_DIMENSION dimension = D3D11_RESOURCE_DIMENSION_UNKNOWN;
                resource->GetType(&dimension);
                if (dimension == D3D11_RESOURCE_DIMENSION_TEXTURE2D)
                {
                    D3D11_TEXTURE2D_DESC desc{};
                    static_cast<ID3D11Texture2D*>(resource)->GetDesc(&desc);
                    size = P2f((f32)desc.Width, (f32)desc.Height);
                }
                resource->Release();
            }
        }
        effect.SetVector2(m_pVariable, size);
    }
};

// Holds the material by shared pointer and the colour by member pointer, so one class serves all
// four colours and later edits of the material show at the next write. The material must not be
// null; CreateMaterialParam makes sure of it.
class MaterialColourParam : public Param
{
public:
    MaterialColourParam(const boost::shared_ptr<shdStdmat>& material, P4f shdStdmat::*member)
        : m_pMaterial(material)
        , m_pMember(member)
    {}
    void Set(Effect& effect) override { effect.SetRawValue(m_pVariable, &((*m_pMaterial).*m_pMember).x, 16); }

private:
    boost::shared_ptr<shdStdmat> m_pMaterial;
    P4f shdStdmat::*m_pMember;
};

class MaterialScalarParam : public Param
{
public:
    // A null member: the specular power, computed at each write.
    MaterialScalarParam(const boost::shared_ptr<shdStdmat>& material, f32 shdStdmat::*member)
        : m_pMaterial(material)
        , m_pMember(member)
    {}
    void Set(Effect& effect) override
    {
        const f32 value = m_pMember ? (*m_pMaterial).*m_pMember : m_pMaterial->GetSpecPower();
        effect.SetRawValue(m_pVariable, &value, 4);
    }

private:
    boost::shared_ptr<shdStdmat> m_pMaterial;
    f32 shdStdmat::*m_pMember;
};

bool Is(const oxString& name, const char* builtIn) { return strcasecmp(name.c_str(), builtIn) == 0; }

Param* CreateEngineParam(const oxString& name)
{
    for (u32 kind = 0; kind < k_EngineKindCount; ++kind)
        if (Is(name, s_EngineNames[kind]))
        {
            if (kind <= k_WorldViewProj)
                return OX_NEW(25) EngineMatrixParam((EngineKind)kind);
            if (kind <= k_ViewDirObj)
                return OX_NEW(25) EngineVectorParam((EngineKind)kind);
            if (kind == k_OmniArray)
                return OX_NEW(25) OmniArrayParam();
            return OX_NEW(25) RenderTargetSizeParam();
        }
    return nullptr;
}

// Returns a parameter even for a null texture, so Create stops there and does not go on to
// DefaultTex.
Param* TextureParamOn(const TexturePtr& texture) { return OX_NEW(25) ShaderTextureParam(texture); }

// A named map wins over the Default annotation. Null comes back only when the slot has no file
// name and no default colour can be made, and Create then goes on to DefaultTex.
Param* MaterialTextureParam(u32 slot, const boost::shared_ptr<shdStdmat>& material, const oxString& textureFolder,
                            const oxVString& annotations)
{
    const shdTexture* map = material ? material->GetTexture(slot) : nullptr;
    if (map && !map->m_FileName.IsEmpty())
    {
        // The material's own name is checked; the folder is the engine's.
        if (!ParamFactory::IsDataPath(map->m_FileName))
            return TextureParamOn(ParamFactory::LoadTexture(map->m_FileName, annotations));
        oxString path = map->m_FileName;
        // The name is tried as it stands first, then behind the folder. The two are joined without
        // a separator, so the folder has to bring its own: "maps/" and "wall.dds" give
        // "maps/wall.dds".
        if (!oxFileFunc::FileExist(path, 0))
        {
            path = textureFolder;
            path += map->m_FileName;
        }
        return TextureParamOn(ParamFactory::LoadTextureByFormat(path, annotations));
    }
    mgColor colour;
    u32 position = 0;
    const char* text = ParamFactory::GetAnnotation(annotations, "Default");
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    mgTextureCtrl* ctrl = engine ? engine->GetTextureCtrl() : nullptr;
    if (text && ctrl && colour.Parse(text, position))
        return TextureParamOn(ctrl->GetColorTexture(colour));
    return nullptr;
}

// Without a material the colour and scalar names match nothing, but the texture slots are still
// tried, since a Default annotation can supply their colour.
Param* CreateMaterialParam(const oxString& name, const boost::shared_ptr<shdStdmat>& material,
                           const oxString& textureFolder, const oxVString& annotations)
{
    if (material)
    {
        struct Colour
        {
            const char* m_szName;
            P4f shdStdmat::*m_pMember;
        };
        static const Colour s_Colours[] = {{"Ambient", &shdStdmat::m_Ambient},
                                           {"Diffuse", &shdStdmat::m_Diffuse},
                                           {"Specular", &shdStdmat::m_Specular},
                                           {"SelfIllum", &shdStdmat::m_SelfIllum}};
        for (const Colour& c : s_Colours)
            if (Is(name, c.m_szName))
                return OX_NEW(25) MaterialColourParam(material, c.m_pMember);
        struct Scalar
        {
            const char* m_szName;
            f32 shdStdmat::*m_pMember;
        };
        static const Scalar s_Scalars[] = {{"SpecLevel", &shdStdmat::m_fSpecLevel},
                                           {"Glossiness", &shdStdmat::m_fGlossiness},
                                           {"SelfIllumStrength", &shdStdmat::m_fSelfIllumStrength},
                                           {"SpecPower", nullptr}};
        for (const Scalar& s : s_Scalars)
            if (Is(name, s.m_szName))
                return OX_NEW(25) MaterialScalarParam(material, s.m_pMember);
    }
    for (u32 slot = 0; slot < shdESlot_COUNT; ++slot)
        if (Is(name, Shader::GetTextureSlotName(slot)))
            return MaterialTextureParam(slot, material, textureFolder, annotations);
    return nullptr;
}
} // namespace

void ParamFactory::RegisterCreator(const oxString& name, const ParamCreatorPtr& creator)
{
    oxCriticalSectionScope guard(m_Lock);
    const bool known = m_Map_.find(name.c_str()) != m_Map_.end();
    OX_ASSERT_TEXT(!known, "CORE", "m_Map_.find( _strParam ) == m_Map_.end()", "Param '%s' already has a creator.",
                   name.c_str());
    // The first creator for a name stays; a later one is dropped.
    if (!known)
        m_Map_[name.c_str()] = creator;
}

// The new parameter is not kept here, and the built-in ones come back without a name or variable,
// so the caller has to set the variable before they can write to it.
Param* ParamFactory::Create(const oxString& name, const boost::shared_ptr<shdStdmat>& material,
                            const oxString& textureFolder, const oxVString& annotations)
{
    // The pointer is copied under the lock and the creator called after its release, so slow work
    // such as loading a texture does not hold up other threads.
    ParamCreatorPtr creator;
    {
        oxCriticalSectionScope guard(m_Lock);
        auto it = m_Map_.find(name.c_str());
        if (it != m_Map_.end())
            creator = it->second;
    }
    // A registered creator comes before the built-in names and can replace them; by returning null
    // it declines and the search goes on.
    if (creator)
        if (Param* param = creator->Create(name, material, textureFolder, annotations))
            return param;
    if (Param* param = CreateEngineParam(name))
        return param;
    if (Param* param = CreateMaterialParam(name, material, textureFolder, annotations))
        return param;
    if (const char* path = GetAnnotation(annotations, "DefaultTex"))
        return TextureParamOn(LoadTexture(oxString(path), annotations));
    return nullptr;
}

Param* ParamFactory::CreateMaterialTextureParam(u32 slot, const boost::shared_ptr<shdStdmat>& material,
                                                const oxString& textureFolder, const oxVString& annotations)
{
    return MaterialTextureParam(slot, material, textureFolder, annotations);
}

const char* ParamFactory::GetAnnotation(const oxVString& annotations, const char* name)
{
    const size_t count = annotations.size();
    OX_ASSERT_TEXT(count % 2 == 0, "CORE", "_vstrAnnotations.size() % 2 == 0",
                   "The annotation vector should have 2n elements.");
    // Names sit at even indices with their values right after: {"Format", "DXT5"} yields "DXT5"
    // for "format". The bound i + 1 < count skips a trailing name without a value. The result
    // points into the vector's own string, so it must not outlive the annotations.
    for (size_t i = 0; i + 1 < count; i += 2)
        if (strcasecmp(annotations[i].c_str(), name) == 0)
            return annotations[i + 1].c_str();
    return nullptr;
}

bool ParamFactory::IsDataPath(const oxString& path)
{
    return oxIsConfinedPath(std::string_view(path.c_str()), 1024, oxEConfine_FOLD_PARENT);
}

// A path that fails IsDataPath is reported and replaced by the missing texture; without an engine
// or texture controller the result is null.
TexturePtr ParamFactory::LoadTexture(const oxString& path, const oxVString& annotations)
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    mgTextureCtrl* ctrl = engine ? engine->GetTextureCtrl() : nullptr;
    if (!ctrl)
        return TexturePtr();
    if (!IsDataPath(path))
    {
        OX_ERROR("GRAPH3D", "Texture path \"%s\" leaves the data folder: the missing texture is used", path.c_str());
        return ctrl->GetMissingTexture();
    }
    return LoadTextureByFormat(path, annotations);
}

// Does no path check of its own, so a caller holding a name from data must pass it through
// IsDataPath first, as LoadTexture and MaterialTextureParam do.
TexturePtr ParamFactory::LoadTextureByFormat(const oxString& path, const oxVString& annotations)
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    mgTextureCtrl* ctrl = engine ? engine->GetTextureCtrl() : nullptr;
    if (!ctrl)
        return TexturePtr();
    const char* format = GetAnnotation(annotations, "Format");
    if (format && strcasecmp(format, "DXT1") == 0)
        return ctrl->GetTextureDXT1(path);
    if (format && strcasecmp(format, "DXT5") == 0)
        return ctrl->GetTextureDXT5(path);
    if (format && strcasecmp(format, "DXTn") == 0)
        return ctrl->GetNormalMap(path);
    return ctrl->LoadTexture(path);
}
} // namespace ShaderDx11
