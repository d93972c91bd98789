/*
 * Reads and writes the material tree through one set of Serialize methods, the stream deciding
 * whether they load or save. shdStdmat::Serialize walks its slots; a slot names the type of its
 * map and has shdTexmapUtil create it on loading; maps such as the mix or the colour pair call
 * back into further slots. Stored version numbers decide which fields are present, so the order of
 * the calls is the format. A false from one level ends the walk and leaves the object partly
 * filled.
 */
#include "shdStdmat.h"

#include <cmath>

#include "mgSharedCreate.h"
#include "oxLog.h"
#include "oxSerializeTag.h"
#include "oxStreamIO.h"

namespace
{
const char* const k_StdmatHeader = "Graph3D/Shader/shdStdmat";
const s32 k_SlotVersion = 100;
const s32 k_TextureVersion = 104;
const s32 k_UVVersion = 101;
const s32 k_MixVersion = 100;
const s32 k_CubemapVersion = 100;
const s32 k_CompositeVersion = 100;
const u32 k_RampTagVersion = 101;
const u32 k_ColorPairTagVersion = 100;
// Slots inside maps inside slots: deeper trees are refused rather than followed.
const s32 k_MaxDepth = 16;
// Counts the slots and composites open on this thread, so loads on different threads do not add to
// each other's depth.
thread_local s32 t_iDepth = 0;

// The destructor lowers the depth on every return path, so a failed read does not leave the count
// too high for the next material.
struct DepthScope
{
    DepthScope() { ++t_iDepth; }
    ~DepthScope() { --t_iDepth; }
};

// Bools travel as one byte. Reading takes any non-zero byte as true, so a stored 2 loads as true
// and is saved again as 1.
bool SerializeBool(oxStreamIO& stream, bool& value)
{
    u8 b = value ? 1 : 0;
    if (stream.SerializeU8(b) != 1)
        return false;
    value = b != 0;
    return true;
}

// A u32 count then that many strings; the count is checked against the bytes left.
bool SerializeStrings(oxStreamIO& stream, oxVector<oxString>& list, const char* what)
{
    u32 count = (u32)list.size();
    if (stream.SerializeU32(count) != 1)
        return false;
    if (stream.IsLoading())
    {
        const u32 left = stream.GetBytesLeft();
        // Each string is taken to need at least 4 bytes, so 10 bytes left admit 2 strings. Testing
        // before the resize keeps a damaged count from asking for a huge allocation.
        if (count > left / 4)
        {
            OX_ERROR("GRAPH3D", "%s: %u strings do not fit in the %u bytes left", what, count, left);
            return false;
        }
        list.clear();
        list.resize(count);
    }
    for (oxString& s : list)
        if (!s.SerializeStr(stream))
            return false;
    return true;
}

// The version of a form: written as current, read as stored.
bool SerializeVersion(oxStreamIO& stream, s32& version, s32 current)
{
    // Has to come first, as the callers pass an uninitialised variable. Loading then replaces it
    // with the stored number, by which the callers skip fields the record lacks.
    version = current;
    if (stream.SerializeS32(version) != 1)
        return false;
    if (!stream.IsLoading())
        version = current;
    return true;
}
} // namespace

bool shdTexmap::SerializeBase(oxStreamIO& stream)
{
    // Loading replaces the type set by the constructor: a map created for stored type 7 starts as
    // k_Texture and becomes 7 here if its record says so.
    return m_Name.SerializeStr(stream) && stream.SerializeS32(m_iType) == 1;
}

// Types 0 and 7 share the shdTexture class. A number outside the list gives a null pointer, which
// the slot and the composite turn into a failed load.
shdTexmapPtr shdTexmapUtil::CreateTexmap(s32 type)
{
    switch (type)
    {
    case shdTexmap::k_Texture:
    case shdTexmap::k_TextureAlias:
        return shdTexmapPtr(new shdTexture());
    case shdTexmap::k_ColorPair:
        return shdTexmapPtr(new shdColorPair());
    case shdTexmap::k_Empty:
        return shdTexmapPtr(new shdEmptyTexmap());
    case shdTexmap::k_GradientRamp:
        return shdTexmapPtr(new shdGradientRamp());
    case shdTexmap::k_Cubemap:
        return shdTexmapPtr(new shdCubemap());
    case shdTexmap::k_Composite:
        return shdTexmapPtr(new shdComposite());
    case shdTexmap::k_Mix:
        return shdTexmapPtr(new shdMix());
    default:
        // Stored data names the type: a report, not the end of the process.
        OX_ERROR("GRAPH3D", "Unknow enum value, don't know how to create texmap.");
        return shdTexmapPtr();
    }
}

// The map's type goes ahead of its record because loading must know which class to create before
// it can read on. A map held by two slots is written twice and loads as two separate maps.
bool shdStdmatSlot::Serialize(oxStreamIO& stream)
{
    DepthScope depth;
    // The scope has already counted this call, so 16 nested levels pass and the 17th is refused. A
    // composite counts itself too, so a slot holding one uses two levels.
    if (t_iDepth > k_MaxDepth)
    {
        OX_ERROR("GRAPH3D", "shdStdmatSlot: material maps nested deeper than %d", k_MaxDepth);
        return false;
    }
    s32 version;
    if (!SerializeVersion(stream, version, k_SlotVersion))
        return false;
    OX_ASSERT_TEXT(version >= 100, "CORE", "Version >= 100", "wrong shdStdmatSlot version");
    u8 hasMap = m_pTexmap ? 1 : 0;
    if (stream.SerializeF32(m_fAmount) != 1 || stream.SerializeU8(hasMap) != 1)
        return false;
    // An empty slot ends here, with no type or map bytes in the stream. Loading also drops a map
    // the slot held before.
    if (!hasMap)
    {
        if (stream.IsLoading())
            m_pTexmap.reset();
        return true;
    }
    s32 type = m_pTexmap ? m_pTexmap->m_iType : 0;
    if (stream.SerializeS32(type) != 1)
        return false;
    if (stream.IsLoading() && !m_pTexmap)
    {
        m_pTexmap = shdTexmapUtil::CreateTexmap(type);
        OX_ASSERT_TEXT(m_pTexmap, "CORE", "m_pTexmap", "unkown texmap type, couldn't allocated any class instance");
        if (!m_pTexmap)
            return false; // the map's bytes cannot be skipped without knowing its form
    }
    return m_pTexmap->Serialize(stream);
}

bool shdUVXForm::Serialize(oxStreamIO& stream)
{
    s32 version;
    if (!SerializeVersion(stream, version, k_UVVersion))
        return false;
    OX_ASSERT_TEXT(version >= 100, "CORE", "Version >= 100", "wrong shdUVXForm version");
    if (stream.SerializeS32(m_iChannel) != 1 || stream.SerializeObject(m_Offset) != 1 ||
        stream.SerializeObject(m_Tiling) != 1 || stream.SerializeF32(m_fAngle) != 1)
        return false;
    // A version 100 record ends before the two flags, which then keep the values they had.
    if (version >= 101)
        return SerializeBool(stream, m_bFlagA) && SerializeBool(stream, m_bFlagB);
    return true;
}

bool shdTexture::Serialize(oxStreamIO& stream)
{
    if (!SerializeBase(stream))
        return false;
    s32 version;
    if (!SerializeVersion(stream, version, k_TextureVersion))
        return false;
    OX_ASSERT_TEXT(version >= 100, "CORE", "Version >= 100", "wrong shdTexture version");
    if (!m_FileName.SerializeStr(stream) || stream.SerializeS32(m_iValue) != 1 ||
        stream.Serialize(m_auValues, 4, 2) != 2 || !m_UVXForm.Serialize(stream))
        return false;
    // A version 101 record has these extra values but neither the flag nor the strings; a version
    // 103 one lacks just the strings.
    if (version > 100 && stream.Serialize(m_auMoreValues, 4, 2) != 2)
        return false;
    if (version > 102 && !SerializeBool(stream, m_bFlag))
        return false;
    if (version >= 104 && !SerializeStrings(stream, m_vStrings, "shdTexture"))
        return false;
    // Older records store a number here too. It has to be read to keep the stream in step, but is
    // then replaced by 0.
    if (stream.IsLoading() && version < 102)
        m_iValue = 0;
    return true;
}

bool shdColorPair::Serialize(oxStreamIO& stream)
{
    oxSerializeTag tag(stream, k_ColorPairTagVersion);
    if (!tag.IsValid())
        return false;
    // The slots come before the colours in the stream, the reverse of their order in the class.
    return SerializeBase(stream) && m_aSlots[0].Serialize(stream) && m_aSlots[1].Serialize(stream) &&
           stream.SerializeObject(m_aColors[0]) == 1 && stream.SerializeObject(m_aColors[1]) == 1;
}

// Stores the ramp without the base name and type; the type is already written by the slot or
// composite that holds the map.
bool shdGradientRamp::Serialize(oxStreamIO& stream)
{
    oxSerializeTag tag(stream, k_RampTagVersion);
    if (!tag.IsValid())
        return false;
    // Old ramps are refused, not converted, and the false travels up until the whole material
    // fails to load.
    if (tag.GetVersion() <= 100)
    {
        OX_ERROR("GRAPH3D", "gradient ramp binary format is too old, please re-export");
        return false;
    }
    // The 64 entries move as one block of 256 bytes, so success is 1, not 64.
    return stream.Serialize(m_auRamp, sizeof(m_auRamp), 1) == 1;
}

bool shdCubemap::Serialize(oxStreamIO& stream)
{
    // A cubemap record is a complete texture record with its own version, followed by a second
    // version and the face names.
    if (!shdTexture::Serialize(stream))
        return false;
    s32 version;
    if (!SerializeVersion(stream, version, k_CubemapVersion))
        return false;
    OX_ASSERT_TEXT(version == 100, "CORE", "Version == 100", "wrong shdCubemap version");
    return SerializeStrings(stream, m_vFaces, "shdCubemap");
}

// Composites hold maps directly, not through slots, so they count their own depth; otherwise
// composites nested in composites would escape the limit.
bool shdComposite::Serialize(oxStreamIO& stream)
{
    DepthScope depth;
    if (t_iDepth > k_MaxDepth)
    {
        OX_ERROR("GRAPH3D", "shdComposite: material maps nested deeper than %d", k_MaxDepth);
        return false;
    }
    s32 version;
    if (!SerializeVersion(stream, version, k_CompositeVersion))
        return false;
    OX_ASSERT_TEXT(version == 100, "CORE", "Version == 100", "wrong shdComposite version");
    u32 count = (u32)m_vMaps.size();
    if (stream.SerializeU32(count) != 1)
        return false;
    if (stream.IsLoading())
    {
        const u32 left = stream.GetBytesLeft();
        // Each map takes at least the 4 bytes of its type, so 20 bytes left admit 5 maps.
        if (count > left / 4)
        {
            OX_ERROR("GRAPH3D", "shdComposite: %u maps do not fit in the %u bytes left", count, left);
            return false;
        }
        m_vMaps.clear();
        m_vMaps.resize(count);
    }
    for (shdTexmapPtr& map : m_vMaps)
    {
        s32 type = map ? map->m_iType : (s32)k_Empty;
        if (stream.SerializeS32(type) != 1)
            return false;
        if (stream.IsLoading())
        {
            map = shdTexmapUtil::CreateTexmap(type);
            if (!map)
                return false;
        }
        if (!map || !map->Serialize(stream))
            return false;
    }
    return true;
}

bool shdMix::Serialize(oxStreamIO& stream)
{
    s32 version;
    if (!SerializeVersion(stream, version, k_MixVersion))
        return false;
    OX_ASSERT_TEXT(version >= 100, "CORE", "Version >= 100", "wrong shdMix version");
    if (stream.SerializeF32(m_fAmount) != 1 || stream.SerializeObject(m_aColors[0]) != 1 ||
        stream.SerializeObject(m_aColors[1]) != 1)
        return false;
    for (u32 i = 0; i < 3; ++i)
    {
        if (stream.SerializeU8(m_abPresent[i]) != 1)
            return false;
        // The presence byte decides, not the slot's pointer: a slot with a map but a 0 byte is
        // left out on saving, and a 0 byte on loading leaves the slot as it was.
        if (m_abPresent[i] && !m_aSlots[i].Serialize(stream))
            return false;
    }
    return true;
}

boost::shared_ptr<shdStdmat> shdStdmat::s_Create() { return mgCreateShared<shdStdmat>(k_StdmatHeader); }

// The slots are stored in the order 0 to 5, 8, 9, 6, 7, which must stay so for stored materials to
// load. A version 103 record, for example, fills slots 0 to 5, the lightmap and the shader name;
// displacement and the two later specular slots keep what they held.
bool shdStdmat::Serialize(oxStreamIO& stream)
{
    s32 version;
    if (!SerializeVersion(stream, version, k_CurrentVersion))
        return false;
    OX_ASSERT_TEXT(version >= 100, "CORE", "Version >= 100", "wrong material version");
    if (!m_Name.SerializeStr(stream) || stream.SerializeObject(m_Ambient) != 1 ||
        stream.SerializeObject(m_Diffuse) != 1 || stream.SerializeObject(m_Specular) != 1 ||
        stream.SerializeF32(m_fSpecLevel) != 1 || stream.SerializeF32(m_fGlossiness) != 1 ||
        stream.SerializeObject(m_SelfIllum) != 1 || stream.SerializeF32(m_fSelfIllumStrength) != 1 ||
        stream.SerializeU32(m_uValueA) != 1 || stream.SerializeF32(m_fValueB) != 1 || !SerializeBool(stream, m_bFlagA))
        return false;
    if (version > 100 && !SerializeBool(stream, m_bSelfIllumColor))
        return false;
    for (u32 s = 0; s <= 5; ++s)
        if (!m_aSlots[s].Serialize(stream))
            return false;
    if (version > 101 && !m_aSlots[shdESlot_LIGHTMAP].Serialize(stream))
        return false;
    if (version > 103 && !m_aSlots[shdESlot_DISPLACEMENT].Serialize(stream))
        return false;
    if (version > 104 &&
        (!m_aSlots[shdESlot_SPECULARPOWER].Serialize(stream) || !m_aSlots[shdESlot_SPECULARCOLOR].Serialize(stream)))
        return false;
    if (version >= 103)
    {
        oxString shader(m_ShaderName.c_str());
        if (!shader.SerializeStr(stream))
            return false;
        m_ShaderName = shader.c_str();
    }
    return true;
}

// Null for a slot number past the end, an empty slot or another type of map. The type must match
// exactly, so a cubemap gives null although shdCubemap derives from shdTexture.
shdTexture* shdStdmat::GetTexture(u32 slot) const
{
    if (slot >= shdESlot_COUNT || !m_aSlots[slot].m_pTexmap ||
        m_aSlots[slot].m_pTexmap->m_iType != shdTexmap::k_Texture)
        return nullptr;
    return static_cast<shdTexture*>(m_aSlots[slot].m_pTexmap.get());
}

// Meant for slots known to hold a plain texture; others trip the assert and, if execution goes on,
// give null. The text belongs to the texture, so the pointer must not outlive it.
const char* shdStdmat::GetTextureFileName(u32 slot) const
{
    const shdTexture* pTex = GetTexture(slot);
    OX_ASSERT_TEXT(pTex, "CORE", "pTex", "this material slot is not a texture");
    return pTex ? pTex->m_FileName.c_str() : nullptr;
}

// Doubles for each tenth of glossiness: 0 gives 4, 0.5 gives 4 * 2^5 = 128 and 1 gives 4096. The
// input is not clamped.
f32 shdStdmat::GetSpecPower() const { return 4.f * std::pow(2.f, 10.f * m_fGlossiness); }
