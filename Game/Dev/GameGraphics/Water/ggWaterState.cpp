/*
 * Holds the water's settings and moves them between the object, the map-data stream and the
 * property tree. Serialize works through a temporary ggWaterRecord: a write fills it from the
 * members, a read checks it whole and then passes it on through the setters. Names reach the
 * texture loader only after s_IsAcceptedTextureName has passed them. Changes are left for others
 * to pick up in the foam and mesh dirty marks.
 */
#include "ggWaterState.h"

#include <string>

#include "mgEngineDx.h"
#include "mgRenderTextureDx.h"
#include "mgTextureCtrl.h"
#include "mpPropertySet.h"
#include "oxLog.h"
#include "oxPath.h"
#include "oxStreamIO.h"

namespace
{
const char* const k_szUseReflection = "UseReflection";

// The texture of a confined name through the engine's texture controller; none without an
// engine (the name is still kept) or for an empty name.
WrapperDx11::TexturePtr LoadWaterTexture(const oxString& name)
{
    if (name.IsEmpty())
        return WrapperDx11::TexturePtr();
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    mgTextureCtrl* textures = engine ? engine->GetTextureCtrl() : nullptr;
    return textures ? textures->LoadTexture(name) : WrapperDx11::TexturePtr();
}

// The fields of the map-data form after the version, in their order.
struct ggWaterRecord
{
    oxString m_sNormalFile;
    oxString m_sUnderwaterFile;
    u8 m_uFlags = 0;
    u8 m_uPresent = 0;
    // Written as 1; on a read it is transferred only to keep the later fields in step, and its
    // value is not used.
    u8 m_uConstant = 1;
    f32 m_fHeight = 0.f;
    f32 m_fUnderwaterUvScale = 0.f;
    P2f m_Fresnel;
    P4f m_UvScale;
    P4f m_UvSpeed;
    P4f m_Color;
    P2f m_Transparency;
    f32 m_fPerturbation = 0.f;
    P2f m_Spec;

    // Every field after the version, in the stream's direction; false at the first one that
    // does not transfer.
    bool Transfer(oxStreamIO& stream)
    {
        // The && chain runs left to right, so its order is the stream's layout: moving a term
        // changes the format. Floats takes the address of the first component and relies on the
        // others following it in memory.
        return m_sNormalFile.SerializeStr(stream) && m_sUnderwaterFile.SerializeStr(stream) &&
               stream.SerializeU8(m_uFlags) == 1 && stream.SerializeU8(m_uPresent) == 1 &&
               stream.SerializeU8(m_uConstant) == 1 && stream.SerializeF32(m_fHeight) == 1 &&
               stream.SerializeF32(m_fUnderwaterUvScale) == 1 && Floats(stream, &m_Fresnel.x, 2) &&
               Floats(stream, &m_UvScale.x, 4) && Floats(stream, &m_UvSpeed.x, 4) && Floats(stream, &m_Color.x, 4) &&
               Floats(stream, &m_Transparency.x, 2) && stream.SerializeF32(m_fPerturbation) == 1 &&
               Floats(stream, &m_Spec.x, 2);
    }

    static bool Floats(oxStreamIO& stream, f32* values, u32 count)
    {
        for (u32 i = 0; i < count; ++i)
            if (stream.SerializeF32(values[i]) != 1)
                return false;
        return true;
    }
};
} // namespace

ggWaterState::ggWaterState() = default;

ggWaterState::~ggWaterState() = default;

bool ggWaterState::s_IsAcceptedTextureName(const oxString& name)
{
    if (name.IsEmpty())
        return true;
    const std::string path(name.c_str());
    // "Data/" alone is five characters, so at least one more must follow. The length test also
    // keeps the index 4 below in range.
    if (!oxIsConfinedPath(path) || path.size() <= 5)
        return false;
    // Below the data folder: "Data" in any case, then a separator.
    const std::string head = path.substr(0, 4);
    const bool data = (head[0] == 'D' || head[0] == 'd') && (head[1] == 'A' || head[1] == 'a') &&
                      (head[2] == 'T' || head[2] == 't') && (head[3] == 'A' || head[3] == 'a');
    // The separator must come right after the four letters: "data\a.dds" passes, while
    // "Database/a.dds" fails on its 'b'.
    return data && (path[4] == '/' || path[4] == '\\');
}

bool ggWaterState::SetNormalTextureFile(const oxString& name)
{
    if (!s_IsAcceptedTextureName(name))
    {
        OX_ERROR("GAMEGRAPHICS", "ggWaterState: the water normal texture \"%s\" is not a file below Data/",
                 name.c_str());
        return false;
    }
    // The same name returns early only if its texture is there. A name stored while no engine
    // existed is therefore loaded when it is set again.
    if (name == m_sNormalFile && (m_pNormalMap || name.IsEmpty()))
        return true;
    m_sNormalFile = name;
    m_pNormalMap = LoadWaterTexture(name);
    return true;
}

bool ggWaterState::SetUnderwaterTextureFile(const oxString& name)
{
    if (!s_IsAcceptedTextureName(name))
    {
        OX_ERROR("GAMEGRAPHICS", "ggWaterState: the underwater texture \"%s\" is not a file below Data/", name.c_str());
        return false;
    }
    if (name == m_sUnderwaterFile && (m_pUnderwater || name.IsEmpty()))
        return true;
    m_sUnderwaterFile = name;
    m_pUnderwater = LoadWaterTexture(name);
    return true;
}

bool ggWaterState::Serialize(oxStreamIO& stream)
{
    const bool reading = stream.IsLoading();
    // Carries k_Version out on a write and is overwritten by the stream's value on a read, so the
    // comparison below matters only when reading.
    u32 version = k_Version;
    if (stream.SerializeU32(version) != 1)
    {
        if (reading)
            OX_ERROR("GAMEGRAPHICS", "ggWaterState::Serialize: the water record is cut before its version");
        return false;
    }
    if (reading && version != k_Version)
    {
        OX_ERROR("GAMEGRAPHICS", "ggWaterState::Serialize: water record version %u is not %u; the water is kept",
                 version, (u32)k_Version);
        return false;
    }
    // A read lands here first, so a stream that ends halfway leaves the members untouched.
    ggWaterRecord record;
    if (!reading)
    {
        record.m_sNormalFile = m_sNormalFile;
        record.m_sUnderwaterFile = m_sUnderwaterFile;
        // The four side flags add up to at most 15, so they fit the record's byte.
        record.m_uFlags = (u8)m_uExtensionFlags;
        record.m_uPresent = m_uPresent;
        record.m_fHeight = m_fHeight;
        record.m_fUnderwaterUvScale = m_fUnderwaterUvScale;
        record.m_Fresnel = m_Fresnel;
        record.m_UvScale = m_UvScale;
        record.m_UvSpeed = m_UvSpeed;
        record.m_Color = m_Color;
        record.m_Transparency = m_Transparency;
        record.m_fPerturbation = m_fPerturbation;
        record.m_Spec = m_Spec;
        const bool done = record.Transfer(stream);
        m_uFoamDirty = 0;
        return done;
    }
    if (!record.Transfer(stream))
    {
        OX_ERROR("GAMEGRAPHICS", "ggWaterState::Serialize: the water record is cut short; the water is kept");
        return false;
    }
    // Both names are checked before either is set. Otherwise a good normal name with a bad
    // underwater name would leave the water half changed. It is also why the setters' results can
    // be ignored below.
    if (!s_IsAcceptedTextureName(record.m_sNormalFile) || !s_IsAcceptedTextureName(record.m_sUnderwaterFile))
    {
        OX_ERROR("GAMEGRAPHICS",
                 "ggWaterState::Serialize: the water textures \"%s\" and \"%s\" must be files below Data/; the "
                 "water is kept",
                 record.m_sNormalFile.c_str(), record.m_sUnderwaterFile.c_str());
        return false;
    }
    SetNormalTextureFile(record.m_sNormalFile);
    SetUnderwaterTextureFile(record.m_sUnderwaterFile);
    // Goes through the setter, while the old flags are still stored, so that the mesh is marked
    // dirty only on a real change: 0 to 3 marks it, 3 to 3 does not.
    SetExtensionFlags(record.m_uFlags);
    m_uPresent = record.m_uPresent;
    m_fHeight = record.m_fHeight;
    m_fUnderwaterUvScale = record.m_fUnderwaterUvScale;
    m_Fresnel = record.m_Fresnel;
    m_UvScale = record.m_UvScale;
    m_UvSpeed = record.m_UvSpeed;
    m_Color = record.m_Color;
    m_Transparency = record.m_Transparency;
    m_fPerturbation = record.m_fPerturbation;
    m_Spec = record.m_Spec;
    // The setter marks the foam only when the flags differ; this covers a record that changes
    // other values, such as the height.
    m_uFoamDirty = 1;
    return true;
}

void ggWaterState::SetExtensionFlags(u32 flags)
{
    // Setting equal flags again must not cause the foam and the mesh to be marked.
    if (flags == m_uExtensionFlags)
        return;
    m_uExtensionFlags = flags;
    m_uFoamDirty = 1;
    m_uMeshDirty = 1;
}

void ggWaterState::RegisterProperties(mpPropertyTree& set, const char* prefix)
{
    oxString path(prefix ? prefix : "");
    path += k_szUseReflection;
    // The two lambdas keep a bare pointer into this object and no reference to it, so the key has
    // to be unregistered before the state is destroyed.
    u8* reflection = &m_uReflection;
    set.AddVariable(
        path.c_str(), [reflection]() -> bool { return *reflection != 0; },
        [reflection](const bool& on) { *reflection = on ? 1 : 0; }, 0u, "Render the water's reflection");
}

void ggWaterState::UnregisterProperties(mpPropertyTree& set, const char* prefix)
{
    // The path is built as in RegisterProperties, so the caller must pass the same prefix:
    // "Water/" gives "Water/UseReflection" in both.
    oxString path(prefix ? prefix : "");
    path += k_szUseReflection;
    set.RemovePath(path.c_str());
}

boost::shared_ptr<mgRenderTextureDx> ggWaterState::GetReflectionTarget() const
{
    // The cast gives null for an unset texture as well as for one that is not a render texture;
    // otherwise the result shares ownership with m_pReflection.
    return boost::dynamic_pointer_cast<mgRenderTextureDx>(m_pReflection);
}
