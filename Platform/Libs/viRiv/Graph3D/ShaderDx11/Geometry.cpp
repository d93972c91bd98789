/*
 * Turns a range of a triangle mesh into vertex and index buffers laid out by a vertex declaration,
 * draws them, and saves and reloads them. Build checks its input, then makes one part from a
 * static mesh or splits a skinned one by bones; both ways write their vertices through
 * WriteVertex. A part is one position shared by the vertex buffers, the index buffers and, for
 * skinned meshes, the bone lists, so these must grow together. Drawing goes through BindPart, and
 * a load ends by checking that the parts fit together.
 */
#include "Geometry.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "DeviceContext.h"
#include "mgEngineDx.h"
#include "mgSharedCreate.h"
#include "mgStats.h"
#include "mgTriMeshData.h"
#include "mmUtils.h"
#include "mshSkin.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxSerializeTag.h"
#include "oxStreamIO.h"

namespace ShaderDx11
{
using namespace WrapperDx11;

namespace
{
const char* const k_GeometryHeader = "Graph3D/ShaderDx11/Geometry";
// Marks a range bound that was never set; Build asserts against it.
const u32 k_NoValue = 0xFFFFFFFFu;
const u32 k_TriangleList = 4;
// Vertices 16-bit indices reach once rebased.
const u32 k_MaxPartVertices = 0x10000;

// Truncated toward zero; NaN gives 0 and values past the range are clamped.
s16 ToShort(f32 value)
{
    // NaN is the one value that differs from itself. It and the limits are handled before the cast
    // because converting a float that does not fit the integer type is undefined in C++.
    if (!(value == value))
        return 0;
    if (value >= 32767.f)
        return 32767;
    if (value <= -32768.f)
        return -32768;
    return (s16)value;
}

u8 ToByte(f32 value)
{
    // Written as a negated test so that NaN fails it too and becomes 0 along with the negative
    // values.
    if (!(value > 0.f))
        return 0;
    if (value >= 255.f)
        return 255;
    return (u8)value;
}

template <class T>
bool Has(const oxVector<T>& array, u32 index)
{
    return index < array.size();
}

// Copies bytes because an element's place in the vertex need not be aligned for its type.
void PutFloats(u8* out, const f32* values, u32 count) { std::memcpy(out, values, count * sizeof(f32)); }

void PutShorts(u8* out, const s16* values, u32 count) { std::memcpy(out, values, count * sizeof(s16)); }

void PutHalves(u8* out, const f32* values, u32 count)
{
    // Room for four values; the callers pass 2 or 4.
    u16 halves[4];
    mmUtils::FloatToHalfArray(halves, values, count);
    std::memcpy(out, halves, count * sizeof(u16));
}

void PutVector(u8* out, u32 type, const P3f& v)
{
    if (type == VertexType_COLOR || type == VertexType_UBYTE4)
    {
        const u32 packed = Geometry::PackUnitVector(v);
        std::memcpy(out, &packed, 4);
        return;
    }
    const f32 f[3] = {v.x, v.y, v.z};
    PutFloats(out, f, 3);
}

// The bytes a counted record of at least minBytes each needs are in the stream.
bool CountFits(oxStreamIO& stream, u32 count, u32 minBytes)
{
    const u32 left = stream.GetBytesLeft();
    // The product is taken in 64 bits: in 32 bits, 715827883 records of 6 bytes would wrap to 2
    // and pass. A reading of 0xFFFFFFFF bytes left skips the check.
    return left == 0xFFFFFFFFu || (u64)count * minBytes <= left;
}
} // namespace

GeometryPtr Geometry::Create() { return mgCreateShared<Geometry>(k_GeometryHeader); }

Geometry::Geometry() = default;

Geometry::~Geometry() = default;

// Drops buffers and bone lists together so that part numbers stay in step. The declaration and the
// texture channel map are kept.
void Geometry::Clear()
{
    m_vVertexBuffers.clear();
    m_vIndexBuffers.clear();
    m_vBoneLists.clear();
}

// Finds the largest distance from the origin on each axis, so that dividing by it brings
// coordinates into -1 to 1. With min -2 and max 5 the scale is 5 and x = -2 becomes -0.4. An axis
// that is zero throughout gets 1, which avoids a division by zero.
P3f Geometry::ComputeScale(const P3f& min, const P3f& max)
{
    P3f scale;
    for (u32 a = 0; a < 3; ++a)
    {
        const f32 s = std::max(std::fabs(min[a]), std::fabs(max[a]));
        scale[a] = s > 0.f ? s : 1.f;
    }
    return scale;
}

// Maps each component from -1..1 to 0..255, with x in bits 16 to 23, y in 8 to 15, z in 0 to 7 and
// 255 on top. A zero gives 127.5, cut to 127, so (0, 0, 1) becomes 0xFF7F7FFF.
u32 Geometry::PackUnitVector(const P3f& v)
{
    const u8 x = ToByte((v.x * 0.5f + 0.5f) * 255.f);
    const u8 y = ToByte((v.y * 0.5f + 0.5f) * 255.f);
    const u8 z = ToByte((v.z * 0.5f + 0.5f) * 255.f);
    return (u32)z | ((u32)y << 8) | ((u32)x << 16) | (255u << 24);
}

// Replaces the parts held so far; after a false there are none. indexRange excludes its maximum
// while vertexRange includes it: indices 0 to 6 are six entries, vertices 0 to 3 are four. With a
// skin the vertex range has to pass the two asserts but is not used further.
bool Geometry::Build(VertexDeclaration* declaration, const mgTriMeshData& mesh, const GeometryRange& indexRange,
                     const GeometryRange& vertexRange, const mshSkinMdl* skin, const char* statsName, bool packed)
{
    OX_ASSERT_TEXT(vertexRange.m_Min != k_NoValue, "GRAPH3D", "_rVertexRange.m_Min != U32_ERROR",
                   "Invalid vertex range.");
    OX_ASSERT_TEXT(vertexRange.m_Max != k_NoValue, "GRAPH3D", "_rVertexRange.m_Max != U32_ERROR",
                   "Invalid vertex range.");
    Clear();
    m_pDeclaration = declaration;
    if (!declaration || declaration->GetStride(0) == 0)
    {
        OX_ERROR("GRAPH3D", "Geometry::Build: no vertex declaration, no geometry built");
        return false;
    }
    const u32 indexCount = (u32)mesh.m_vIndices.size();
    const u32 vertexCount = mesh.GetVertexCount();
    if (indexRange.m_Min > indexRange.m_Max || indexRange.m_Max > indexCount)
    {
        OX_ERROR("GRAPH3D", "Geometry::Build: index range [%u, %u) outside the mesh's %u indices", indexRange.m_Min,
                 indexRange.m_Max, indexCount);
        return false;
    }
    // The box covers the whole mesh, not the range, so geometries built from different ranges of
    // one mesh share a scale.
    const mmAABB box = mesh.GetAABB();
    const P3f scale = ComputeScale(box.GetMin(), box.GetMax());
    if (skin)
        return BuildSkinnedParts(mesh, indexRange, *skin, statsName, scale, packed);
    if (vertexRange.m_Min > vertexRange.m_Max || vertexRange.m_Max >= vertexCount)
    {
        OX_ERROR("GRAPH3D", "Geometry::Build: vertex range [%u, %u] outside the mesh's %u vertices", vertexRange.m_Min,
                 vertexRange.m_Max, vertexCount);
        return false;
    }
    // A difference of 65535 means 65536 vertices, numbered 0 to 65535 once rebased, which still
    // fits u16.
    if (vertexRange.m_Max - vertexRange.m_Min >= k_MaxPartVertices)
    {
        OX_ERROR("GRAPH3D", "Geometry::Build: %s spans %u vertices, more than 16-bit indices reach",
                 statsName ? statsName : "", vertexRange.m_Max - vertexRange.m_Min + 1);
        return false;
    }
    // BuildPart subtracts the minimum and narrows to u16 without a test, so an index outside the
    // range would end up naming some other vertex.
    for (u32 i = indexRange.m_Min; i < indexRange.m_Max; ++i)
    {
        const u32 index = mesh.m_vIndices[i];
        if (index < vertexRange.m_Min || index > vertexRange.m_Max)
        {
            OX_ERROR("GRAPH3D", "Geometry::Build: index %u at %u lies outside the vertex range [%u, %u]", index, i,
                     vertexRange.m_Min, vertexRange.m_Max);
            return false;
        }
    }
    return BuildPart(mesh, indexRange, vertexRange, statsName, scale, packed);
}

// Relies on the range checks in Build. Vertices are written to a staging buffer that the CPU can
// map, then copied to the final one. The buffers join the geometry at the very end, so a failure
// on the way leaves no half part behind.
bool Geometry::BuildPart(const mgTriMeshData& mesh, const GeometryRange& indexRange, const GeometryRange& vertexRange,
                         const char* statsName, const P3f& scale, bool packed)
{
    const u32 stride = m_pDeclaration->GetStride(0);
    const u32 count = vertexRange.m_Max - vertexRange.m_Min + 1;
    VertexBufferPtr vb = VertexBuffer::s_Create(count, stride, statsName, nullptr, false, false);
    Buffer staging;
    if (!vb || !vb->GetBuffer() || !staging.Create(nullptr, stride, count, BufferKind_STAGING))
        return false;
    u8* vertices = static_cast<u8*>(staging.Map(D3D11_MAP_WRITE));
    if (!vertices)
        return false;
    // WriteVertex leaves out elements for which the mesh has no data; clearing first makes them
    // read as zero.
    std::memset(vertices, 0, (size_t)count * stride);
    for (u32 v = vertexRange.m_Min; v <= vertexRange.m_Max; ++v)
        WriteVertex(v - vertexRange.m_Min, v, mesh, vertices, nullptr, nullptr, scale, packed);
    // Must come before the copy, as Direct3D 11 does not allow copying from a mapped resource.
    staging.Unmap();
    vb->CopyFrom(staging, 0, 0, 0);
    std::vector<u16> indices(indexRange.m_Max - indexRange.m_Min);
    // Indices become relative to the first vertex of the range: with a minimum of 70000, index
    // 70005 is stored as 5.
    for (u32 i = indexRange.m_Min; i < indexRange.m_Max; ++i)
        indices[i - indexRange.m_Min] = (u16)(mesh.m_vIndices[i] - vertexRange.m_Min);
    IndexBufferPtr ib =
        IndexBuffer::s_Create((u32)indices.size(), indices.empty() ? nullptr : indices.data(), false, false, false);
    if (!ib)
        return false;
    AddVertexBuffer(vb);
    AddIndexBuffer(ib);
    return true;
}

// Splits the triangles with k_MaxBonesPerPart as the limit and gives each part its own buffers. A
// source vertex needed by two parts is written to both, with bone numbers that refer to the
// respective part's list.
bool Geometry::BuildSkinnedParts(const mgTriMeshData& mesh, const GeometryRange& indexRange, const mshSkinMdl& skin,
                                 const char* statsName, const P3f& scale, bool packed)
{
    const u32 vertexCount = mesh.GetVertexCount();
    // The vertex range is not used on this path, so indices are checked against the whole mesh
    // before the split works with them.
    for (u32 i = indexRange.m_Min; i < indexRange.m_Max; ++i)
    {
        if (mesh.m_vIndices[i] >= vertexCount)
        {
            OX_ERROR("GRAPH3D", "Geometry::Build: index %u at %u lies past the mesh's %u vertices", mesh.m_vIndices[i],
                     i, vertexCount);
            return false;
        }
    }
    oxVector<mshSkinSplit> parts;
    mshSkinSplit::Split(parts, k_MaxBonesPerPart, skin.m_vWeights, mesh.m_vIndices.data(), indexRange.m_Min,
                        indexRange.m_Max);
    const u32 stride = m_pDeclaration->GetStride(0);
    for (const mshSkinSplit& part : parts)
    {
        // The split supplies pairs of target and source vertex; the callback fills in the bytes in
        // the declaration's layout.
        VertexBufferPtr vb = part.CreateVertexBuffer(
            [&](u32 target, u32 source, u8* vertices) {
                WriteVertex(target, source, mesh, vertices, &skin, &part, scale, packed);
            },
            stride);
        IndexBufferPtr ib = part.CreateIndexBuffer();
        if (!vb || !ib)
        {
            // Parts from earlier rounds go too, so the caller is not left with a piece of the
            // mesh.
            Clear();
            return false;
        }
        vb->SetName(statsName);
        AddVertexBuffer(vb);
        AddIndexBuffer(ib);
        // Pushed in the same round as the buffers, so a part's list sits at the part's own number.
        m_vBoneLists.push_back(part.m_vBones);
    }
    return true;
}

// Writes mesh vertex source as vertex number target of the block, converting the mesh data to the
// format of each declared element. Elements without mesh data are left untouched. For static
// meshes skin and part are null, so blend weights and indices are not written.
void Geometry::WriteVertex(u32 target, u32 source, const mgTriMeshData& mesh, u8* vertices, const mshSkinMdl* skin,
                           const mshSkinSplit* part, const P3f& scale, bool packed) const
{
    const VertexDeclaration* declaration = m_pDeclaration.Get();
    if (!declaration)
        return;
    const u32 stride = declaration->GetStride(0);
    u8* vertex = vertices + (size_t)target * stride;
    const u32 tangentType = declaration->GetElementType(VertexUsage_TANGENT, 0);
    const D3D11_INPUT_ELEMENT_DESC* weightElement = declaration->FindElement(VertexUsage_BLENDWEIGHT, 0);
    const D3D11_INPUT_ELEMENT_DESC* boneElement = declaration->FindElement(VertexUsage_BLENDINDICES, 0);
    for (u32 e = 0; e < declaration->GetElementCount(); ++e)
    {
        const D3D11_INPUT_ELEMENT_DESC& element = declaration->GetElement(e);
        // The block holds stream 0 alone.
        if (element.InputSlot != 0)
            continue;
        const u32 type = VertexDeclaration::GetType(element.Format);
        const u32 size = VertexDeclaration::GetFormatSize(element.Format);
        // An element running past the stride would spill into the next vertex, so it is left out.
        if (size == 0 || element.AlignedByteOffset + size > stride)
            continue;
        u8* out = vertex + element.AlignedByteOffset;
        switch (VertexDeclaration::GetUsage(element.SemanticName))
        {
        case VertexUsage_POSITION:
        {
            if (!Has(mesh.m_vPositions, source))
                break;
            const P3f& p = mesh.m_vPositions[source];
            // Short positions are divided by scale whether or not packed is set: with scale 5, x =
            // -2 is stored as -13106. Half floats keep the mesh's units, and full floats are
            // scaled when packed is true.
            if (type == VertexType_SHORT4 || type == VertexType_SHORT4N)
            {
                const s16 s[4] = {ToShort(p.x / scale.x * 32767.f), ToShort(p.y / scale.y * 32767.f),
                                  ToShort(p.z / scale.z * 32767.f), 1};
                PutShorts(out, s, 4);
            }
            else if (type == VertexType_FLOAT16_4)
            {
                const f32 f[4] = {p.x, p.y, p.z, 1.f};
                PutHalves(out, f, 4);
            }
            else
            {
                const f32 f[4] = {packed ? p.x / scale.x : p.x, packed ? p.y / scale.y : p.y,
                                  packed ? p.z / scale.z : p.z, 1.f};
                PutFloats(out, f, type == VertexType_FLOAT4 ? 4 : 3);
            }
            break;
        }
        case VertexUsage_NORMAL:
        {
            if (!Has(mesh.m_vNormals, source))
                break;
            const P3f& n = mesh.m_vNormals[source];
            if (type == VertexType_SHORT4)
            {
                // A SHORT2 tangent has room for y and z only. Its x travels in the normal's w, so
                // a shader has to gather the tangent from both elements.
                const bool tangentInW = tangentType == VertexType_SHORT2 && Has(mesh.m_vTangents, source);
                const s16 s[4] = {ToShort(n.x * 32767.f), ToShort(n.y * 32767.f), ToShort(n.z * 32767.f),
                                  tangentInW ? ToShort(mesh.m_vTangents[source].x * 32767.f) : (s16)0};
                PutShorts(out, s, 4);
            }
            else
                PutVector(out, type, n);
            break;
        }
        case VertexUsage_TANGENT:
        {
            if (!Has(mesh.m_vTangents, source))
                break;
            const P3f& t = mesh.m_vTangents[source];
            if (type == VertexType_SHORT2)
            {
                const s16 s[2] = {ToShort(t.y * 32767.f), ToShort(t.z * 32767.f)};
                PutShorts(out, s, 2);
            }
            else
                PutVector(out, type, t);
            break;
        }
        case VertexUsage_BINORMAL:
            if (Has(mesh.m_vBinormals, source))
                PutVector(out, type == VertexType_COLOR ? type : VertexType_FLOAT3, mesh.m_vBinormals[source]);
            break;
        case VertexUsage_COLOR:
            if (Has(mesh.m_vColors, source))
            {
                const u32 argb = mesh.m_vColors[source].GetARGB();
                std::memcpy(out, &argb, 4);
            }
            break;
        case VertexUsage_TEXCOORD:
        {
            if (element.SemanticIndex >= k_TexChannels)
                break;
            // The map chooses which mesh channel feeds this texture coordinate; an entry past the
            // mesh's channels leaves it unwritten.
            const u32 channel = m_aTexChannelMap[element.SemanticIndex];
            if (channel >= mgTriMeshData::k_TexChannelCount || !Has(mesh.m_avTexCoords[channel], source))
                break;
            const P2f& uv = mesh.m_avTexCoords[channel][source];
            const f32 f[2] = {uv.x, uv.y};
            if (type == VertexType_FLOAT16_2)
                PutHalves(out, f, 2);
            else
                PutFloats(out, f, 2);
            break;
        }
        case VertexUsage_BLENDWEIGHT:
            // Weights are written when the declaration has bone indices as well, since neither is
            // of use alone. The size test makes sure four floats fit.
            if (skin && part && boneElement && Has(skin->m_vWeights, source) && size >= 16)
            {
                const mshVertexWeights& w = skin->m_vWeights[source];
                const f32 f[4] = {w.m_aInfluences[0].m_fWeight, w.m_aInfluences[1].m_fWeight,
                                  w.m_aInfluences[2].m_fWeight, w.m_aInfluences[3].m_fWeight};
                PutFloats(out, f, 4);
            }
            break;
        case VertexUsage_BLENDINDICES:
            if (skin && part && weightElement && Has(skin->m_vWeights, source))
            {
                const mshVertexWeights& w = skin->m_vWeights[source];
                for (u32 k = 0; k < 4; ++k)
                {
                    // The skin's bone number is replaced by the bone's place in this part's list;
                    // a bone the list lacks is written as 0.
                    const s32 slot = part->FindBone(w.m_aInfluences[k].m_uBone);
                    out[k] = slot < 0 ? 0 : (u8)slot;
                }
            }
            break;
        default:
            break;
        }
    }
}

// The common first half of Draw and DrawInstanced. Null means that the part number is out of range
// or that a buffer or the device context is missing, and nothing may be drawn. The vertex
// declaration is not touched here.
IndexBuffer* Geometry::BindPart(u32 part, const char* statsName)
{
    if (part >= m_vVertexBuffers.size() || part >= m_vIndexBuffers.size() || !m_vVertexBuffers[part] ||
        !m_vIndexBuffers[part])
        return nullptr;
    DeviceContext* context = mgDevCtx();
    if (!context)
        return nullptr;
    IndexBuffer* ib = m_vIndexBuffers[part].get();
    m_vVertexBuffers[part]->SetStream(0, 0);
    ib->Set();
    context->SetPrimitiveTopology(k_TriangleList);
    // Statistics are optional: without an engine or a stats object the part is still drawn.
    if (mgEngineDx* engine = mgEngineDx::s_GetInstance())
        if (mgStats* stats = engine->GetStats())
            stats->AddPrimitive(oxFixedString(statsName ? statsName : ""), ib->GetCount());
    return ib;
}

void Geometry::Draw(u32 part, const char* statsName)
{
    // A non-null result also shows that the device context exists, so it is used without another
    // test.
    if (IndexBuffer* ib = BindPart(part, statsName))
        mgDevCtx()->DrawIndexed(ib->GetCount(), 0, 0);
}

void Geometry::DrawInstanced(u32 part, const char* statsName, u32 instances)
{
    if (IndexBuffer* ib = BindPart(part, statsName))
        mgDevCtx()->DrawIndexedInstanced(ib->GetCount(), instances, 0, 0, 0);
}

// Returns the number of parts, counting those that Draw skipped.
u32 Geometry::DrawAll(const char* statsName)
{
    for (u32 i = 0; i < GetPartCount(); ++i)
        Draw(i, statsName);
    return GetPartCount();
}

void Geometry::DrawAllInstanced(const char* statsName, u32 instances)
{
    for (u32 i = 0; i < GetPartCount(); ++i)
        DrawInstanced(i, statsName, instances);
}

u32 Geometry::GetIndexCount() const
{
    u32 sum = 0;
    for (const IndexBufferPtr& ib : m_vIndexBuffers)
        sum += ib ? ib->GetCount() : 0;
    return sum;
}

// Counts buffer entries, not mesh vertices: a vertex repeated in two skinned parts counts twice.
u32 Geometry::GetVertexCount() const
{
    u32 sum = 0;
    for (const VertexBufferPtr& vb : m_vVertexBuffers)
        sum += vb ? vb->GetCount() : 0;
    return sum;
}

void Geometry::RenameVertexBuffers(const char* name)
{
    for (const VertexBufferPtr& vb : m_vVertexBuffers)
        if (vb)
            vb->SetName(name);
}

bool Geometry::HasUnnamedVertexBuffer() const
{
    for (const VertexBufferPtr& vb : m_vVertexBuffers)
        if (vb && vb->IsUnnamed())
            return true;
    return false;
}

// The order is vertex buffers, index buffers, reserved words, channel map, bone lists,
// declaration, and reading must follow it. After a failed load the parts read so far remain, so
// the object should be cleared or dropped. Saving without a declaration returns false, though the
// rest is already written by then.
bool Geometry::Serialize(oxStreamIO& stream)
{
    const bool reading = stream.IsLoading();
    oxSerializeTag tag(stream, k_Version);
    if (!tag.IsValid())
        return false;
    if (reading)
        Clear();
    // A stored buffer takes at least its tag (6 bytes).
    u32 count = (u32)m_vVertexBuffers.size();
    // Checked before the loop so that a damaged count does not start creating buffers the stream
    // cannot fill; 20 bytes left admit 3.
    if (stream.SerializeU32(count) != 1 || (reading && !CountFits(stream, count, 6)))
        return false;
    for (u32 i = 0; i < count; ++i)
    {
        VertexBufferPtr vb = reading ? VertexBuffer::s_Create() : m_vVertexBuffers[i];
        if (!vb || !vb->Serialize(stream))
            return false;
        if (reading)
            AddVertexBuffer(vb);
    }
    count = (u32)m_vIndexBuffers.size();
    if (stream.SerializeU32(count) != 1 || (reading && !CountFits(stream, count, 6)))
        return false;
    for (u32 i = 0; i < count; ++i)
    {
        IndexBufferPtr ib = reading ? IndexBuffer::s_Create() : m_vIndexBuffers[i];
        if (!ib || !ib->Serialize(stream))
            return false;
        if (reading)
            AddIndexBuffer(ib);
    }
    // Written as zeros and ignored on reading, but the 16 bytes must be consumed to reach the
    // channel map.
    u32 reserved[4] = {};
    if (stream.Serialize(reserved, 4, 4) != 4 || stream.Serialize(m_aTexChannelMap, 1, k_TexChannels) != k_TexChannels)
        return false;
    if (!SerializeBoneLists(stream))
        return false;
    // Reading makes a new declaration instead of filling the held one, which may be an object that
    // a caller passed to Build and still uses.
    if (reading)
        m_pDeclaration = OX_NEW(1) VertexDeclaration();
    if (!m_pDeclaration || !m_pDeclaration->Serialize(stream))
        return false;
    // Comes last because the check needs the declaration's stride as well as the buffers.
    return !reading || CheckStoredParts();
}

// Static geometry has no bone lists and stores a count of 0.
bool Geometry::SerializeBoneLists(oxStreamIO& stream)
{
    u32 count = (u32)m_vBoneLists.size();
    if (stream.SerializeU32(count) != 1 || (stream.IsLoading() && !CountFits(stream, count, 4)))
        return false;
    if (stream.IsLoading())
        m_vBoneLists.resize(count);
    for (u32 i = 0; i < count; ++i)
        if (!m_vBoneLists[i].Serialize(stream))
            return false;
    return true;
}

// Tests what drawing relies on after a load: paired buffers, either no bone lists or one per part,
// vertices as wide as the declaration says, and 16-bit indices that stay inside their vertex
// buffer.
bool Geometry::CheckStoredParts() const
{
    const u32 parts = (u32)m_vVertexBuffers.size();
    if (m_vIndexBuffers.size() != parts || (!m_vBoneLists.empty() && m_vBoneLists.size() != parts))
    {
        OX_ERROR("GRAPH3D", "Geometry: stored %u vertex buffers, %u index buffers and %u bone lists do not pair up",
                 parts, (u32)m_vIndexBuffers.size(), (u32)m_vBoneLists.size());
        return false;
    }
    const u32 stride = m_pDeclaration->GetStride(0);
    for (u32 i = 0; i < parts; ++i)
    {
        const VertexBuffer& vb = *m_vVertexBuffers[i];
        const IndexBuffer& ib = *m_vIndexBuffers[i];
        // The index width has to be settled before the read-back below, which fills an array of
        // u16.
        if (vb.GetElementSize() != stride || ib.GetElementSize() != 2)
        {
            OX_ERROR("GRAPH3D", "Geometry: part %u has %u-byte vertices for a %u-byte declaration or %u-byte indices",
                     i, vb.GetElementSize(), stride, ib.GetElementSize());
            return false;
        }
        // The indices are copied back out of the buffer, so a load pays for one read-back per part
        // that has indices.
        std::vector<u16> indices(ib.GetCount());
        if (!indices.empty() && !const_cast<IndexBuffer&>(ib).ReadBack(indices.data()))
            return false;
        for (u32 k = 0; k < indices.size(); ++k)
        {
            // With 4 vertices the highest index accepted is 3.
            if (indices[k] >= vb.GetCount())
            {
                OX_ERROR("GRAPH3D", "Geometry: stored index %u at %u of part %u lies past its %u vertices", indices[k],
                         k, i, vb.GetCount());
                return false;
            }
        }
    }
    return true;
}
} // namespace ShaderDx11
