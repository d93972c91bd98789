/*
 * Turns a road model's geometry into buffers that suit one of two ways of drawing many instances,
 * then draws the collected records in batches. Both Initialise methods first release what they
 * hold, then read the geometry back through dtRoadGeometrySource and either share its buffers or
 * build new ones. Flush takes the records gathered in dtInstancingData, splits them into chunks,
 * issues one draw per chunk and empties the data. The model's buffers are bound only when
 * m_uFlushCount is zero, so later flushes rely on that binding still being in place.
 */
#include "dtRoadInstancer.h"

#include <algorithm>
#include <cstring>

#include "DeviceContext.h"
#include "Effect.h"
#include "Geometry.h"
#include "IndexBuffer.h"
#include "Shader.h"
#include "VertexBuffer.h"
#include "VertexDeclaration.h"
#include "oxLog.h"
#include "oxMem.h"
#include "tfEffects11.h"

namespace
{
constexpr const char* k_InstancerModule = "DisplayTransport";
// These two match D3D11_MAP_WRITE_DISCARD and D3D11_MAP_WRITE_NO_OVERWRITE; Flush picks between
// them by its write position in the stream.
constexpr u32 k_InstancerMapDiscard = 4;
constexpr u32 k_InstancerMapNoOverwrite = 5;
constexpr u32 k_InstancerTriangleList = 4;
} // namespace

// Uses the first vertex buffer and the first index buffer of the geometry. Both arrays must be
// sized before ReadBack writes into them. A failure can leave the fields partly filled, so the
// contents count only when this returns true.
bool dtRoadGeometrySource::Read(const ShaderDx11::Geometry& geometry)
{
    m_pDeclaration = geometry.GetVertexDeclaration();
    if (!m_pDeclaration || geometry.GetVertexBuffers().empty() || geometry.GetIndexBuffers().empty() ||
        !geometry.GetVertexBuffers()[0] || !geometry.GetIndexBuffers()[0])
    {
        OX_ERROR(k_InstancerModule, "[dtRoadInstancer] : the road geometry has no vertex or index buffer");
        return false;
    }
    WrapperDx11::VertexBuffer& vertices = *geometry.GetVertexBuffers()[0];
    WrapperDx11::IndexBuffer& indices = *geometry.GetIndexBuffers()[0];
    if (indices.Is32Bit())
    {
        OX_ERROR(k_InstancerModule, "[dtRoadInstancer] : the road geometry has 32-bit indices");
        return false;
    }
    m_uVertexCount = vertices.GetCount();
    m_uStride = vertices.GetStride();
    m_vVertices.resize((size_t)vertices.GetByteSize());
    m_vIndices.resize(indices.GetCount());
    if (!vertices.ReadBack(m_vVertices.data()) || !indices.ReadBack(m_vIndices.data()))
    {
        OX_ERROR(k_InstancerModule, "[dtRoadInstancer] : the road geometry cannot be read back");
        return false;
    }
    m_bReplicated = m_pDeclaration->FindElement(WrapperDx11::VertexUsage_BLENDINDICES, 0) != nullptr;
    return true;
}

// ---- Shader instancing ----

bool dtShaderInstancing::Initialise(const boost::shared_ptr<ShaderDx11::Geometry>& geometry, dtInstancingData* data)
{
    Release();
    if (!geometry || !data)
        return false;
    dtRoadGeometrySource source;
    if (!source.Read(*geometry))
        return false;
    // A replicated geometry of 4000 vertices counts as 100 per copy. Fewer than 40 vertices give
    // 0, which s_Fits rejects, as it does anything above 1638 (65536 / 40 rounded down).
    const u32 copyVertices = source.m_bReplicated ? source.m_uVertexCount / k_Copies : source.m_uVertexCount;
    if (!s_Fits(copyVertices))
    {
        OX_ERROR(k_InstancerModule,
                 "[dtShaderInstancing] : a road geometry of %u vertices cannot be drawn 40 times a call", copyVertices);
        return false;
    }
    if (source.m_bReplicated)
    {
        // These buffers already hold 40 numbered copies, so they are shared with the geometry
        // instead of being built again.
        m_spVertexBuffer = geometry->GetVertexBuffers()[0];
        m_spIndexBuffer = geometry->GetIndexBuffers()[0];
        m_rpDeclaration = oxRefPtr<WrapperDx11::VertexDeclaration>(source.m_pDeclaration);
        m_uVerticesPerCopy = copyVertices;
        m_uIndicesPerCopy = (u32)source.m_vIndices.size() / k_Copies;
        return true;
    }
    oxRefPtr<WrapperDx11::VertexDeclaration> declaration(OX_NEW(0) WrapperDx11::VertexDeclaration());
    declaration->AppendFrom(*source.m_pDeclaration);
    // The copy number goes behind the source vertex as a 4-byte element, which is why the stride
    // below grows by 4. The two must stay in step.
    declaration->AddElement(WrapperDx11::VertexType_COLOR, WrapperDx11::VertexUsage_BLENDINDICES, 0);
    const u32 stride = source.m_uStride + 4;
    oxVector<u8> vertices((size_t)k_Copies * source.m_uVertexCount * stride);
    oxVector<u16> indices((size_t)k_Copies * source.m_vIndices.size());
    u8* out = vertices.data();
    for (u32 copy = 0; copy < k_Copies; ++copy)
    {
        for (u32 v = 0; v < source.m_uVertexCount; ++v)
        {
            std::memcpy(out, source.m_vVertices.data() + (size_t)v * source.m_uStride, source.m_uStride);
            const u32 number = copy;
            std::memcpy(out + source.m_uStride, &number, 4);
            out += stride;
        }
        // Moves the indices of each copy past the vertices of the copies before it: with 100
        // vertices, index 5 of copy 2 becomes 205. Since s_Fits passed, valid source indices reach
        // at most 40 * 1638 - 1 = 65519, so the cast to 16 bits loses nothing.
        for (size_t i = 0; i < source.m_vIndices.size(); ++i)
            indices[copy * source.m_vIndices.size() + i] = (u16)(source.m_vIndices[i] + copy * source.m_uVertexCount);
    }
    m_spVertexBuffer = WrapperDx11::VertexBuffer::s_Create(k_Copies * source.m_uVertexCount, stride,
                                                           "vtx/RoadCompatibility", vertices.data(), false, false);
    m_spIndexBuffer = WrapperDx11::IndexBuffer::s_Create((u32)indices.size(), indices.data(), false, false, false);
    if (!m_spVertexBuffer || !m_spIndexBuffer)
    {
        Release();
        return false;
    }
    m_rpDeclaration = declaration;
    m_uVerticesPerCopy = source.m_uVertexCount;
    m_uIndicesPerCopy = (u32)source.m_vIndices.size();
    return true;
}

void dtShaderInstancing::Release()
{
    m_spVertexBuffer.reset();
    m_spIndexBuffer.reset();
    m_rpDeclaration = oxRefPtr<WrapperDx11::VertexDeclaration>();
    m_uVerticesPerCopy = 0;
    m_uIndicesPerCopy = 0;
}

// Draws the records in chunks of up to 40, so 100 records take three calls of 40, 40 and 20. An
// early return leaves the data and the flush count as they were.
void dtShaderInstancing::Flush(dtInstancingData& data, dtRoadRenderContext& context)
{
    const u32 count = data.GetCount();
    if (count == 0 || !m_spVertexBuffer || !m_spIndexBuffer)
        return;
    DeviceContext* device = mgDevCtx();
    if (m_uFlushCount == 0)
    {
        m_spIndexBuffer->Set();
        m_spVertexBuffer->SetStream(0, 0);
    }
    WrapperDx11::Effect* effect = context.m_spLastEffect.get();
    for (u32 first = 0; first < count; first += k_Copies)
    {
        const u32 chunk = std::min(k_Copies, count - first);
        // Each chunk is written from the start of the array, because the copy numbers in the
        // vertices begin at 0 again in every call.
        if (context.m_pMatrixArray)
            context.m_pMatrixArray->SetRawValue(data.GetInstance(first), 0, chunk * data.GetStride());
        // Must stay between writing the array and drawing; otherwise the draw would use the
        // matrices of the chunk before.
        if (effect)
            effect->CommitChanges();
        if (device)
        {
            device->SetPrimitiveTopology(k_InstancerTriangleList);
            // Limiting the index count to chunk copies keeps the unused copies, whose array
            // entries are stale, from being drawn.
            device->DrawIndexed(chunk * m_uIndicesPerCopy, 0, 0);
        }
        ++m_uDrawCalls;
    }
    data.Clear();
    ++m_uFlushCount;
}

// ---- Hardware instancing ----

bool dtHWInstancing::Initialise(const boost::shared_ptr<ShaderDx11::Geometry>& geometry, dtInstancingData* data)
{
    Release();
    if (!geometry || !data)
        return false;
    dtRoadGeometrySource source;
    if (!source.Read(*geometry))
        return false;
    oxRefPtr<WrapperDx11::VertexDeclaration> declaration(OX_NEW(0) WrapperDx11::VertexDeclaration());
    u32 vertexCount = source.m_uVertexCount;
    // One copy is enough here, because the instance count of the draw call does the repeating.
    if (source.m_bReplicated)
    {
        // The first of the 40 copies, without its copy number.
        const u32 blendOffset = source.m_pDeclaration->GetElementOffset(WrapperDx11::VertexUsage_BLENDINDICES, 0);
        // Rebuilds the declaration without the copy number, keeping the order of the other
        // elements so that it matches the vertices packed below.
        for (u32 i = 0; i < source.m_pDeclaration->GetElementCount(); ++i)
        {
            const D3D11_INPUT_ELEMENT_DESC& e = source.m_pDeclaration->GetElement(i);
            if (WrapperDx11::VertexDeclaration::GetUsage(e.SemanticName) == WrapperDx11::VertexUsage_BLENDINDICES)
                continue;
            declaration->AddInputElement(e.InputSlot, e.Format, e.SemanticName, e.SemanticIndex,
                                         e.InputSlotClass == D3D11_INPUT_PER_INSTANCE_DATA ? 1 : 0);
        }
        vertexCount = source.m_uVertexCount / dtShaderInstancing::k_Copies;
        const u32 indexCount = (u32)source.m_vIndices.size() / dtShaderInstancing::k_Copies;
        const u32 stride = source.m_uStride >= 4 ? source.m_uStride - 4 : 0;
        // Rejects counts below 40, which divide down to 0, and a copy number that would end
        // outside the vertex. The size of the second memcpy below therefore cannot wrap below
        // zero.
        if (vertexCount == 0 || indexCount == 0 || stride == 0 || blendOffset + 4 > source.m_uStride)
        {
            OX_ERROR(k_InstancerModule, "[dtHWInstancing] : the replicated road geometry holds no whole copy");
            return false;
        }
        oxVector<u8> vertices((size_t)vertexCount * stride);
        for (u32 v = 0; v < vertexCount; ++v)
        {
            const u8* in = source.m_vVertices.data() + (size_t)v * source.m_uStride;
            u8* out = vertices.data() + (size_t)v * stride;
            // Closes the gap left by the copy number. With a source stride of 36 and the number at
            // offset 12, bytes 0 to 11 stay in place and bytes 16 to 35 move to 12, giving a
            // stride of 32.
            std::memcpy(out, in, blendOffset);
            std::memcpy(out + blendOffset, in + blendOffset + 4, source.m_uStride - blendOffset - 4);
        }
        oxVector<u16> indices(source.m_vIndices.begin(), source.m_vIndices.begin() + indexCount);
        // Only the first copy's vertices are kept, so an index into a later copy would read past
        // the new buffer.
        for (u16 index : indices)
            if (index >= vertexCount)
            {
                OX_ERROR(k_InstancerModule,
                         "[dtHWInstancing] : the first copy of the road geometry reaches past its vertices");
                return false;
            }
        m_spVertexBuffer = WrapperDx11::VertexBuffer::s_Create(vertexCount, stride, "vtx/RoadCompatibility",
                                                               vertices.data(), false, false);
        m_spIndexBuffer = WrapperDx11::IndexBuffer::s_Create(indexCount, indices.data(), false, false, false);
    }
    else
    {
        declaration->AppendFrom(*source.m_pDeclaration);
        m_spVertexBuffer = geometry->GetVertexBuffers()[0];
        m_spIndexBuffer = geometry->GetIndexBuffers()[0];
    }
    // Guards the division by vertexCount below; the replicated branch has already ruled out zero.
    if (vertexCount == 0)
    {
        OX_ERROR(k_InstancerModule, "[dtHWInstancing] : the road geometry has no vertex");
        Release();
        return false;
    }
    if (!m_spVertexBuffer || !m_spIndexBuffer)
    {
        Release();
        return false;
    }
    // The per-instance elements are added after those of the mesh; Flush supplies the mesh on
    // stream 0 and the records on stream 1.
    declaration->AppendFrom(*data->CreateVertexDeclaration());
    m_rpDeclaration = declaration;
    // Keeps instances times vertices within 65535 and the batch within the data's capacity: 1000
    // vertices allow at most 65 instances. A mesh too large for that quotient still gets 1.
    m_uInstancesPerCall = std::max(1u, std::min(65535u / vertexCount, data->GetCapacity()));
    return true;
}

void dtHWInstancing::Release()
{
    m_spVertexBuffer.reset();
    m_spIndexBuffer.reset();
    m_rpDeclaration = oxRefPtr<WrapperDx11::VertexDeclaration>();
    m_uInstancesPerCall = 0;
}

// Appends the records to a stream whose write position, context.m_uCount, lives in the context and
// so carries over between flushes that share it.
void dtHWInstancing::Flush(dtInstancingData& data, dtRoadRenderContext& context)
{
    const u32 count = data.GetCount();
    WrapperDx11::VertexBuffer* stream = context.m_spInstanceStream.get();
    if (count == 0 || !stream || !m_spVertexBuffer || !m_spIndexBuffer || m_uInstancesPerCall == 0)
        return;
    const u32 stride = data.GetStride();
    // Counted in whole records, taking the smaller of the stream's element count and what its
    // bytes can hold at this stride.
    const u32 capacity = std::min(stream->GetCount(), stream->GetByteSize() / stride);
    DeviceContext* device = mgDevCtx();
    if (m_uFlushCount == 0)
    {
        m_spIndexBuffer->Set();
        m_spVertexBuffer->SetStream(0, 0);
        if (context.m_spLastEffect)
            context.m_spLastEffect->CommitChanges();
    }
    const u32 perCall = std::min(m_uInstancesPerCall, capacity);
    for (u32 first = 0; first < count && perCall > 0; first += perCall)
    {
        const u32 chunk = std::min(perCall, count - first);
        // A chunk is never split across the end of the stream. With room for 1000 records and 980
        // used, a chunk of 50 starts again at 0.
        if (context.m_uCount + chunk > capacity)
            context.m_uCount = 0;
        // Discarding at position 0 gives fresh memory, so draws still pending keep their old
        // records. Elsewhere no-overwrite is valid because only the part behind the records
        // already written is touched.
        u8* mapped =
            static_cast<u8*>(stream->Lock(context.m_uCount == 0 ? k_InstancerMapDiscard : k_InstancerMapNoOverwrite));
        if (!mapped)
            break;
        std::memcpy(mapped + (size_t)context.m_uCount * stride, data.GetInstance(first), (size_t)chunk * stride);
        stream->Unlock();
        // The byte offset selects this chunk's records, so the draw can start at instance 0. It
        // has to be taken before m_uCount advances.
        stream->SetStream(1, context.m_uCount * stride);
        context.m_uCount += chunk;
        if (device)
        {
            device->SetPrimitiveTopology(k_InstancerTriangleList);
            device->DrawIndexedInstanced(m_spIndexBuffer->GetCount(), chunk, 0, 0, 0);
        }
        ++m_uDrawCalls;
    }
    // Also reached when mapping failed, in which case the records not yet drawn are dropped.
    data.Clear();
    ++m_uFlushCount;
}
