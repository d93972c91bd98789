/*
 * Hands out billboard renderers, one for each combination of atlas, orientation switches, effect,
 * technique and pass mask, and owns them together with the atlases they share. GetRenderer does
 * the main work: it builds a key, returns the renderer cached under it, or loads the atlas, sets
 * up a shader with the matching macros and stores a new renderer. CreateBillboard attaches scene
 * nodes to such renderers. RenderAll and ClearAll then walk the renderers in the order of their
 * creation, and DeleteAll ends the life of renderers and atlases alike.
 */
#include "dgBillboardManager.h"

#include "Shader.h"
#include "dgBillboardRenderer.h"
#include "ggBillboard.h"
#include "mgEngineDx.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxPath.h"
#include "shdFXMacro.h"
#include "shdStdmat.h"
#include "taNamedAtlas.h"

dgBillboardManager* dgBillboardManager::ms_pInstance = nullptr;

namespace
{
const char* const k_szDefaultEffect = "Icon";

// Starts a macro list from a copy of the engine's macros, or an empty one when no engine or macro
// map exists. The custom deleter pairs OX_NEW with OX_DELETE.
ShaderDx11::shdFXMacroPtr NewMacros()
{
    ShaderDx11::shdFXMacroPtr list(OX_NEW(2) ShaderDx11::shdFXMacro(), [](ShaderDx11::shdFXMacro* p) { OX_DELETE(p); });
    if (mgEngineDx* engine = mgEngineDx::s_GetInstance(); engine && engine->GetFXMacroMap())
        *list = *engine->GetFXMacroMap()->ToMacroList();
    return list;
}

ShaderDx11::shdFXMacroPtr MakeSet(std::initializer_list<const char*> defines)
{
    ShaderDx11::shdFXMacroPtr list = NewMacros();
    for (const char* define : defines)
        list->Set(define, "1");
    return list;
}

void Merge(ShaderDx11::shdFXMacro& into, const ShaderDx11::shdFXMacroPtr& from)
{
    // A set that was not made adds nothing.
    if (!from)
        return;
    for (u32 i = 0; i < from->GetCount(); ++i)
        into.Set(from->GetName(i), from->GetDefinition(i));
}

// The atlas file with its extension (the part after the last dot of the file name) replaced by
// "tga", or "tga" appended after a dot when it has none.
std::string TexturePath(const std::string& atlasFile)
{
    const size_t slash = atlasFile.find_last_of("/\\");
    const size_t dot = atlasFile.find_last_of('.');
    // A dot before the last slash belongs to a folder: "a.b/icons" becomes "a.b/icons.tga", while
    // "a/icons.xml" becomes "a/icons.tga".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return atlasFile + ".tga";
    return atlasFile.substr(0, dot + 1) + "tga";
}
} // namespace

dgBillboardManager::dgBillboardManager()
{
    OX_ASSERT_TEXT(ms_pInstance == nullptr, "GAMEGRAPHICS", "ms_pInstance == NULL", "%s",
                   "dgBillboardManager is a singleton");
    // The newest manager becomes the instance, even when another one exists.
    ms_pInstance = this;
    m_Atlases.max_load_factor(1.0f);
    m_Renderers.max_load_factor(1.0f);
}

dgBillboardManager::~dgBillboardManager()
{
    DeleteAll();
    // An older manager must not clear the pointer of a newer one that has replaced it.
    if (ms_pInstance == this)
        ms_pInstance = nullptr;
}

dgBillboardManager* dgBillboardManager::Create() { return OX_NEW(2) dgBillboardManager(); }

void dgBillboardManager::Destroy()
{
    // The destructor resets ms_pInstance, so a repeated call finds null and does nothing.
    if (dgBillboardManager* instance = ms_pInstance)
        OX_DELETE(instance);
}

// Builds the five macro sets from the engine's macros as they are at this moment. Shaders of
// renderers already made are not touched by a later call.
void dgBillboardManager::Init()
{
    m_apMacros[E_MACROS_3D_VERTICAL] = MakeSet({"BILLBOARD_3D", "BILLBOARD_3D_VERTICAL"});
    m_apMacros[E_MACROS_2D] = MakeSet({"BILLBOARD_2D"});
    m_apMacros[E_MACROS_2D_XY] = MakeSet({"BILLBOARD_2D", "BILLBOARD_XY"});
    m_apMacros[E_MACROS_3D] = MakeSet({"BILLBOARD_3D"});
    m_apMacros[E_MACROS_3D_VERTICAL_XY] = MakeSet({"BILLBOARD_3D", "BILLBOARD_3D_VERTICAL", "BILLBOARD_XY"});
}

std::string dgBillboardManager::s_MakeKey(const char* atlasFile, bool is3D, bool vertical, bool xy, const char* effect,
                                          const char* technique)
{
    // With null effect and technique, "a.xml" in plain 2D gives
    // "Icon__DEFAULT_a.xml_2D_NOT_VERTICAL_X". A null and an empty effect share a key; a null and
    // an empty technique do not.
    std::string key = effect && *effect ? effect : k_szDefaultEffect;
    key += "_";
    key += technique ? technique : "_DEFAULT";
    key += "_";
    key += atlasFile ? atlasFile : "";
    key += is3D ? "_3D" : "_2D";
    key += vertical ? "_VERTICAL" : "_NOT_VERTICAL";
    key += xy ? "_XY" : "_X";
    return key;
}

// Combines the sets for one orientation: 3D, vertical and XY together start from the 3D set and
// take in the vertical and then the vertical XY set. Null before Init.
ShaderDx11::shdFXMacroPtr dgBillboardManager::GetMacros(bool is3D, bool vertical, bool xy) const
{
    const ShaderDx11::shdFXMacroPtr& first = m_apMacros[is3D ? E_MACROS_3D : E_MACROS_2D];
    if (!first)
        return first;
    // Merging goes into a copy, since the stored set serves later requests as well.
    ShaderDx11::shdFXMacroPtr list(OX_NEW(2) ShaderDx11::shdFXMacro(*first),
                                   [](ShaderDx11::shdFXMacro* p) { OX_DELETE(p); });
    if (!is3D)
    {
        if (xy)
            Merge(*list, m_apMacros[E_MACROS_2D_XY]);
    }
    else if (vertical)
    {
        // In 3D the XY switch counts only with the vertical one.
        Merge(*list, m_apMacros[E_MACROS_3D_VERTICAL]);
        if (xy)
            Merge(*list, m_apMacros[E_MACROS_3D_VERTICAL_XY]);
    }
    return list;
}

dgBillboardRendererBase* dgBillboardManager::GetRenderer(const char* atlasFile, bool is3D, bool vertical, bool xy,
                                                         const char* effect, const char* technique)
{
    return GetRenderer(atlasFile, is3D, vertical, xy, effect, technique, dgBillboardRendererBase::k_uDefaultPassMask);
}

dgBillboardRendererBase* dgBillboardManager::GetRenderer(const char* atlasFile, bool is3D, bool vertical, bool xy,
                                                         const char* effect, const char* technique, u32 passMask)
{
    const std::string atlasPath = atlasFile ? atlasFile : "";
    std::string key = s_MakeKey(atlasPath.c_str(), is3D, vertical, xy, effect, technique);
    // The default mask adds no suffix, so both overloads find the same renderer for it.
    if (passMask != dgBillboardRendererBase::k_uDefaultPassMask)
        key += "_" + std::to_string(passMask);
    if (auto found = m_Renderers.find(key); found != m_Renderers.end())
        return found->second;

    // Atlas names come from scripts and data files: only a place below the data folders is read.
    if (!oxIsConfinedPath(atlasPath))
    {
        OX_ERROR("GAMEGRAPHICS", "dgBillboardManager: the atlas path <%s> is refused", atlasPath.c_str());
        return nullptr;
    }
    // Renderers that differ only in switches, effect, technique or mask share one loaded atlas,
    // looked up by the exact path string.
    taNamedAtlas* atlas = nullptr;
    if (auto found = m_Atlases.find(atlasPath); found != m_Atlases.end())
        atlas = found->second;
    else
    {
        atlas = OX_NEW(2) taNamedAtlas();
        if (!atlas->Load(atlasPath.c_str()))
        {
            // A failed atlas is not cached, so the next request for it tries the file again.
            OX_DELETE(atlas);
            OX_ERROR("GAMEGRAPHICS", "dgBillboardManager: the atlas <%s> does not load", atlasPath.c_str());
            return nullptr;
        }
        m_Atlases.emplace(atlasPath, atlas);
    }

    // A request before Init would compile the effect without its billboard macros.
    if (!m_apMacros[E_MACROS_2D])
        Init();
    // This must fall back to the same name as s_MakeKey, or the key would name another effect than
    // the one used.
    const std::string effectName = effect && *effect ? effect : k_szDefaultEffect;
    const std::string texturePath = TexturePath(atlasPath);
    boost::shared_ptr<shdStdmat> material = shdStdmat::s_Create();
    ShaderDx11::ShaderPtr shader(OX_NEW(2) ShaderDx11::Shader(), [](ShaderDx11::Shader* p) { OX_DELETE(p); });
    if (material)
    {
        // Names, shader name and diffuse texture are filled in before the material goes to the
        // shader's Init.
        material->m_Name = (effectName + "_" + texturePath).c_str();
        material->m_ShaderName = effectName.c_str();
        if (!texturePath.empty())
        {
            boost::shared_ptr<shdTexture> texture(OX_NEW(2) shdTexture(), [](shdTexture* p) { OX_DELETE(p); });
            texture->m_FileName = texturePath.c_str();
            texture->m_Name = texturePath.c_str();
            material->m_aSlots[shdESlot_DIFFUSE].m_pTexmap = texture;
        }
        shader->Init(material, GetMacros(is3D, vertical, xy), oxString(), false, true);
    }

    dgBillboardRendererBase* renderer = nullptr;
    if (xy)
        renderer = OX_NEW(2) dgBillboardXYRenderer();
    else
        renderer = OX_NEW(2) dgBillboardRenderer();
    renderer->SetShader(shader);
    renderer->SetTechniqueName(technique);
    // The capacity is taken over once, when the renderer is made.
    renderer->SetChunkCapacity(m_iChunkCapacity);
    renderer->SetAtlas(atlas);
    renderer->SetPassMask(passMask);
    m_Renderers.emplace(key, renderer);
    // The map finds a renderer by key, the vector keeps the creation order; both hold the same
    // pointer.
    m_vRenderers.push_back(renderer);
    return renderer;
}

bool dgBillboardManager::CreateBillboard(oxRefPtr<ggBillboard>& out, const char* atlasFile, f32 size,
                                         const char* element, bool is3D)
{
    // Emptied first, so a failure never leaves the caller with an earlier billboard.
    out = oxRefPtr<ggBillboard>();
    // Null effect and technique select the defaults, so billboards of one atlas and the same 3D
    // switch share a renderer.
    dgBillboardRendererBase* renderer = GetRenderer(atlasFile, is3D, false, false, nullptr, nullptr);
    if (!renderer)
        return false;
    oxRefPtr<ggBillboard> billboard(OX_NEW(2) ggBillboard());
    billboard->SetRenderer(renderer);
    billboard->SetIcon(element);
    mmTransform transform = billboard->GetLocalTransform();
    // The size becomes a uniform scale of the node; its other transform values stay as they were.
    transform.m_Scale.Set(size, size, size);
    billboard->SetLocalTransformRaw(transform);
    out = billboard;
    return true;
}

// Sums what the renderers report and empties nothing itself; ClearAll is the separate step for
// that.
u32 dgBillboardManager::RenderAll(const mgRenderContext* context)
{
    u32 drawn = 0;
    for (dgBillboardRendererBase* renderer : m_vRenderers)
        drawn += renderer->Render(context);
    return drawn;
}

void dgBillboardManager::ClearAll()
{
    for (dgBillboardRendererBase* renderer : m_vRenderers)
        renderer->Reset();
}

// Pointers handed out by GetRenderer and FindAtlas end here. The renderers go before the atlases
// they were given, and each is deleted through the vector alone, as the map repeats the same
// pointers.
void dgBillboardManager::DeleteAll()
{
    for (dgBillboardRendererBase* renderer : m_vRenderers)
        OX_DELETE(renderer);
    m_vRenderers.clear();
    m_Renderers.clear();
    for (auto& entry : m_Atlases)
        OX_DELETE(entry.second);
    m_Atlases.clear();
}

// Looks only among atlases already loaded by GetRenderer, under the same path string, and gives
// null otherwise; it never loads one.
const taNamedAtlas* dgBillboardManager::FindAtlas(const std::string& atlasFile) const
{
    auto found = m_Atlases.find(atlasFile);
    return found == m_Atlases.end() ? nullptr : found->second;
}
