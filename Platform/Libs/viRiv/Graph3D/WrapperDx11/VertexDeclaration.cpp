/*
 * Keeps a list of Direct3D 11 input elements together with the running byte stride of each input
 * slot. The various add methods translate old type and usage numbers and end in AddInputElement,
 * which places the new element at the current stride of its slot and then raises that stride.
 * Lookups go by semantic name and index. Serialize writes the current layout and reads that one or
 * the old one, whose elements are rebuilt through AddInputElement.
 */
#include "VertexDeclaration.h"

#include <cstring>

#include "oxLog.h"
#include "oxStreamIO.h"

namespace WrapperDx11
{
namespace
{
// Indexed by usage number, with the fallback name last. SerializeElements stores that number
// instead of the text, so reordering entries would change the meaning of saved declarations.
// Elements point straight at these strings, and the strings live as long as the program.
const char* const k_SemanticNames[VertexUsage_UNKNOWN + 1] = {
    "POSITION",   "BLENDWEIGHT", "BLENDINDICES", "NORMAL", "PSIZE", "TEXCOORD", "TANGENT", "BINORMAL",
    "TESSFACTOR", "POSITIONT",   "COLOR",        "FOG",    "DEPTH", "SAMPLE",   "UNKNOWN",
};

struct TypeFormats
{
    // DXGI_FORMAT numbers: the first for elements added by type, the second for types read from
    // version 100 records. They differ only for types 4 and 7.
    u32 m_uCurrent;
    u32 m_uLegacy;
};
// Indexed by old element type; 0 marks a type without a format.
const TypeFormats k_TypeFormats[17] = {
    {41, 41}, {16, 16}, {6, 6},   {2, 2},   {87, 30}, {30, 30}, {38, 38}, {14, 13}, {28, 28},
    {37, 37}, {13, 13}, {35, 35}, {11, 11}, {0, 0},   {0, 0},   {34, 34}, {10, 10},
};

const u32 k_Magic = 0x6C636564; // "decl"
const u32 k_VersionLegacy = 100;
const u32 k_VersionCurrent = 101;
const u32 k_LegacyRecordSize = 8;
// Seven 32-bit values, in the order SerializeElements lists them.
const u32 k_ElementRecordSize = 7 * 4;
const u16 k_LegacyUnusedSlot = 255;
} // namespace

VertexDeclaration::VertexDeclaration() { std::memset(m_auStride, 0, sizeof(m_auStride)); }

VertexDeclaration::~VertexDeclaration() = default;

void VertexDeclaration::Clear()
{
    std::memset(m_auStride, 0, sizeof(m_auStride));
    m_vElement.clear();
}

bool VertexDeclaration::AddInputElement(u32 slot, DXGI_FORMAT format, const char* semanticName, u32 semanticIndex,
                                        u32 perInstance)
{
    if (slot >= k_VertexSlotCount)
    {
        OX_ERROR("GRAPH3D", "VertexDeclaration::AddInputElement: input slot %u is above 7", slot);
        return false;
    }
    for (const D3D11_INPUT_ELEMENT_DESC& e : m_vElement)
    {
        // A repeat of the same slot, format, index and name is refused without a report and leaves
        // the stride alone. The instancing flag is not compared.
        if (e.InputSlot == slot && e.Format == format && e.SemanticIndex == semanticIndex &&
            std::strcmp(e.SemanticName, semanticName) == 0)
            return false;
    }
    D3D11_INPUT_ELEMENT_DESC e{};
    // Names are kept as the fixed strings, so the element never points into caller memory.
    e.SemanticName = GetSemanticName(GetUsage(semanticName));
    e.SemanticIndex = semanticIndex;
    e.Format = format;
    e.InputSlot = slot;
    // The order of the calls fixes the layout. In an empty slot, format 6 (12 bytes) followed by
    // format 16 (8 bytes) gives offsets 0 and 12 and a stride of 20.
    e.AlignedByteOffset = m_auStride[slot];
    // Stored unchanged as the slot class, so it has to be 0 for per-vertex or 1 for per-instance
    // data.
    e.InputSlotClass = perInstance;
    e.InstanceDataStepRate = perInstance ? 1 : 0;
    m_auStride[slot] += GetFormatSize(format);
    m_vElement.push_back(e);
    return true;
}

bool VertexDeclaration::AddStreamElement(u32 slot, u32 type, u32 usage, u32 index, bool instanced)
{
    return AddInputElement(slot, GetDxgiFormat(type), GetSemanticName(usage), index, instanced ? 1 : 0);
}

bool VertexDeclaration::AddStreamElement(u32 slot, u32 type, u32 usage, u32 index)
{
    return AddInputElement(slot, GetDxgiFormat(type), GetSemanticName(usage), index, 0);
}

bool VertexDeclaration::AddStreamFormatElement(u32 slot, DXGI_FORMAT format, u32 usage, u32 index)
{
    return AddInputElement(slot, format, GetSemanticName(usage), index, 0);
}

bool VertexDeclaration::AddElement(u32 type, u32 usage, u32 index)
{
    return AddInputElement(0, GetDxgiFormat(type), GetSemanticName(usage), index, 0);
}

bool VertexDeclaration::AddElement(u32 type, u32 usage)
{
    return AddInputElement(0, GetDxgiFormat(type), GetSemanticName(usage), 0, 0);
}

bool VertexDeclaration::AddFormatElement(DXGI_FORMAT format, u32 usage)
{
    return AddInputElement(0, format, GetSemanticName(usage), 0, 0);
}

void VertexDeclaration::AddSkinningElements(u32 slot)
{
    // Added before the weights, so in the vertex the indices come first.
    AddStreamElement(slot, VertexType_COLOR, VertexUsage_BLENDINDICES, 0);
    AddStreamElement(slot, VertexType_FLOAT16_4, VertexUsage_BLENDWEIGHT, 0);
}

void VertexDeclaration::AppendFrom(const VertexDeclaration& other)
{
    if (&other == this)
        return; // every element is already there
    // Slots are kept but offsets are worked out anew: an element at offset 0 in the other
    // declaration lands at 12 if this slot already holds 12 bytes. Repeats are skipped by
    // AddInputElement.
    for (const D3D11_INPUT_ELEMENT_DESC& e : other.m_vElement)
        AddInputElement(e.InputSlot, e.Format, e.SemanticName, e.SemanticIndex, e.InputSlotClass);
}

// Searches all slots and gives the first match in the order of adding. The pointer leads into
// m_vElement, so it can dangle once elements are added, cleared or loaded.
const D3D11_INPUT_ELEMENT_DESC* VertexDeclaration::FindElement(u32 usage, u32 index) const
{
    const char* name = GetSemanticName(usage);
    for (const D3D11_INPUT_ELEMENT_DESC& e : m_vElement)
    {
        if (e.SemanticIndex == index && std::strcmp(e.SemanticName, name) == 0)
            return &e;
    }
    return nullptr;
}

u32 VertexDeclaration::GetElementOffset(u32 usage, u32 index) const
{
    const D3D11_INPUT_ELEMENT_DESC* e = FindElement(usage, index);
    // 0 is also the offset of the first element in a slot; FindElement tells a missing element
    // from that one.
    return e ? e->AlignedByteOffset : 0;
}

u32 VertexDeclaration::GetElementType(u32 usage, u32 index) const
{
    const D3D11_INPUT_ELEMENT_DESC* e = FindElement(usage, index);
    return e ? GetType(e->Format) : (u32)VertexType_UNUSED;
}

bool VertexDeclaration::IsEmpty() const
{
    // Judged by the strides, not by the number of elements.
    for (u32 s : m_auStride)
    {
        if (s != 0)
            return false;
    }
    return true;
}

const D3D11_INPUT_ELEMENT_DESC* VertexDeclaration::GetPtr() const
{
    OX_ASSERT_TEXT(!m_vElement.empty(), "CORE", "m_vElement.size()", "element vector is empty, invalid start pointer");
    return m_vElement.empty() ? nullptr : m_vElement.data();
}

const char* VertexDeclaration::GetSemanticName(u32 usage)
{
    // Numbers past the table share the last entry, so the result is never null.
    return k_SemanticNames[usage < VertexUsage_UNKNOWN ? usage : (u32)VertexUsage_UNKNOWN];
}

u32 VertexDeclaration::GetUsage(const char* semanticName)
{
    // The loop includes the fallback entry, so "UNKNOWN" itself is found without an error; a null
    // name matches nothing and is reported.
    for (u32 u = 0; u <= VertexUsage_UNKNOWN; ++u)
    {
        if (semanticName && std::strcmp(k_SemanticNames[u], semanticName) == 0)
            return u;
    }
    OX_ERROR_BUILD("GRAPH3D", "Unsupported semantic name : %s", semanticName ? semanticName : "(null)");
    return VertexUsage_UNKNOWN;
}

DXGI_FORMAT VertexDeclaration::GetDxgiFormat(u32 type)
{
    // 0 stands for both a type past the table and a type without a format.
    return (DXGI_FORMAT)(type < 17 ? k_TypeFormats[type].m_uCurrent : 0);
}

DXGI_FORMAT VertexDeclaration::GetLegacyDxgiFormat(u32 type)
{
    return (DXGI_FORMAT)(type < 17 ? k_TypeFormats[type].m_uLegacy : 0);
}

u32 VertexDeclaration::GetType(DXGI_FORMAT format)
{
    switch ((u32)format)
    {
    case 2:
        return VertexType_FLOAT4;
    case 6:
        return VertexType_FLOAT3;
    case 10:
        return VertexType_FLOAT16_4;
    case 11:
        return VertexType_USHORT4N;
    case 13:
        return VertexType_SHORT4N;
    case 14:
        return VertexType_SHORT4;
    case 16:
        return VertexType_FLOAT2;
    case 28:
        return VertexType_UBYTE4N;
    case 30:
        return VertexType_UBYTE4;
    case 34:
        return VertexType_FLOAT16_2;
    case 35:
        return VertexType_USHORT2N;
    case 37:
        return VertexType_SHORT2N;
    case 38:
        return VertexType_SHORT2;
    case 41:
        return VertexType_FLOAT1;
    default:
        return VertexType_UNUSED;
    }
}

// Bytes one element takes in its slot. AddInputElement adds this to the stride, so a format
// without a case here adds 0 and the next element would get the same offset.
u32 VertexDeclaration::GetFormatSize(DXGI_FORMAT format)
{
    switch ((u32)format)
    {
    case 2:
    case 3:
    case 4:
        return 16;
    case 6:
        return 12;
    case 10:
    case 11:
    case 13:
    case 14:
    case 16:
        return 8;
    case 28:
    case 30:
    case 34:
    case 35:
    case 37:
    case 38:
    case 41:
    case 42:
    case 43:
    case 87:
        return 4;
    default:
        OX_ERROR_BUILD(
            "GRAPH3D",
            "VertexDeclaration::AddToStrideSize : unknwon DXGI_FORMAT (you must add a new entry to compute stride)");
        return 0;
    }
}

bool VertexDeclaration::Serialize(oxStreamIO& stream)
{
    const bool reading = stream.IsLoading();
    u32 header = k_Magic;
    if (stream.SerializeU32(header) != 1)
    {
        OX_ERROR("GRAPH3D", "VertexDeclaration::Serialize: the stream ends before the header");
        return false;
    }
    OX_ASSERT_TEXT(header == k_Magic, "CORE", "Header == Magic", "stream content is not a VBDeclarationDx9");
    u32 version = k_VersionCurrent;
    if (stream.SerializeU32(version) != 1)
    {
        OX_ERROR("GRAPH3D", "VertexDeclaration::Serialize: the stream ends before the version");
        return false;
    }
    OX_ASSERT_TEXT(version == k_VersionLegacy || version == k_VersionCurrent, "CORE",
                   "Version == 100 || Version == 101", "wrong VertexDeclaration version");
    if (version != k_VersionLegacy)
        version = k_VersionCurrent;
    // The strides come before the elements in both versions. The current layout keeps them as
    // read; the old one works them out again.
    if (stream.SerializeObject(m_auStride) != 1)
        return false;
    if (version == k_VersionLegacy)
    {
        OX_ASSERT_TEXT(reading, "CORE", "_Stream.GetSerializeMode() == oxStreamIO::E_IO_READ",
                       "Backward compatibility");
        // Writing always uses the current version, so the old layout is only ever read.
        return reading && SerializeLegacyElements(stream);
    }
    return SerializeElements(stream);
}

bool VertexDeclaration::SerializeLegacyElements(oxStreamIO& stream)
{
    u32 count = 0;
    if (stream.SerializeU32(count) != 1)
        return false;
    const u32 left = stream.GetBytesLeft();
    // Dividing the bytes left avoids the overflow that count * 8 could have: with 20 bytes left,
    // at most 2 records are accepted.
    if (count > left / k_LegacyRecordSize)
    {
        OX_ERROR("GRAPH3D", "VertexDeclaration::Serialize: %u element records do not fit in the %u bytes left", count,
                 left);
        return false;
    }
    // Also drops the strides just read, because AddInputElement builds them up from zero;
    // otherwise the offsets would start behind the stored strides.
    Clear();
    for (u32 i = 0; i < count; ++i)
    {
        u8 record[k_LegacyRecordSize];
        if (stream.Serialize(record, k_LegacyRecordSize, 1) != 1)
            return false;
        u16 slot = 0;
        // Copied out because the byte array need not be aligned for a u16.
        std::memcpy(&slot, record, 2);
        const u8 type = record[4];
        const u8 usage = record[6];
        const u8 usageIndex = record[7];
        if (slot == k_LegacyUnusedSlot)
            continue;
        if (slot >= k_VertexSlotCount)
        {
            OX_ERROR("GRAPH3D", "VertexDeclaration::Serialize: element record %u names input slot %u, skipped", i,
                     slot);
            continue;
        }
        // Types without a format come only from damaged records.
        if (type >= VertexType_UNUSED || GetLegacyDxgiFormat(type) == 0)
        {
            OX_ERROR("GRAPH3D", "VertexDeclaration::Serialize: element record %u has the unknown type %u", i, type);
            // Unlike a bad slot, this ends the load; elements from earlier records stay in the
            // list.
            return false;
        }
        // The result is ignored, so a repeated record is dropped without failing the load. Old
        // records are taken as per-vertex data.
        AddInputElement(slot, GetLegacyDxgiFormat(type), GetSemanticName(usage), usageIndex, 0);
    }
    return true;
}

bool VertexDeclaration::SerializeElements(oxStreamIO& stream)
{
    const bool reading = stream.IsLoading();
    u32 count = (u32)m_vElement.size();
    if (stream.SerializeU32(count) != 1)
        return false;
    if (reading)
    {
        const u32 left = stream.GetBytesLeft();
        // Checked before the resize, so a damaged count cannot ask for a huge allocation. With 60
        // bytes left, at most 2 elements pass.
        if (count > left / k_ElementRecordSize)
        {
            OX_ERROR("GRAPH3D", "VertexDeclaration::Serialize: %u elements do not fit in the %u bytes left", count,
                     left);
            return false;
        }
        m_vElement.resize(count);
    }
    for (D3D11_INPUT_ELEMENT_DESC& e : m_vElement)
    {
        // When reading, these values are just placeholders to be overwritten. Elements new from
        // the resize have a null name, which the fallback covers without an error report.
        u32 values[7] = {GetUsage(e.SemanticName ? e.SemanticName : "UNKNOWN"),
                         e.SemanticIndex,
                         e.InputSlot,
                         e.InputSlotClass,
                         (u32)e.Format,
                         e.AlignedByteOffset,
                         e.InstanceDataStepRate};
        if (!reading)
        {
            if (stream.Serialize(values, 4, 7) != 7)
                return false;
            continue;
        }
        if (stream.Serialize(values, 4, 7) != 7)
            return false;
        e.SemanticName = GetSemanticName(values[0]);
        e.SemanticIndex = values[1];
        e.InputSlot = values[2];
        e.InputSlotClass = values[3];
        e.Format = (DXGI_FORMAT)values[4];
        // Taken as stored, not recomputed, so it must agree with the strides read earlier.
        e.AlignedByteOffset = values[5];
        e.InstanceDataStepRate = values[6];
    }
    return true;
}

// Turns n into a number of primitives. The division drops a rest that fills no whole primitive:
// topology 4 with n = 7 gives 2, while topology 5 with n = 7 gives 5. An unlisted topology is
// reported and counts as 0.
u32 GetPrimitiveCount(u32 topology, u32 n)
{
    switch (topology)
    {
    case 1:
        return n;
    case 2:
        return n / 2;
    case 3:
        return n - 1;
    case 4:
        return n / 3;
    case 5:
        return n - 2;
    default:
        OX_ERROR_BUILD("GRAPH3D", "Unknown PRIMITIVE TOPOLOGY : %d", (s32)topology);
        return 0;
    }
}
} // namespace WrapperDx11
