/*
 * Turns one batch of a road mesh, given as an index range and a vertex range, into a geometry with
 * its own buffers. Create hands the ranges to s_Build, which checks them, rebases the indices to
 * the batch's first vertex and interleaves the vertex arrays into 28-byte records.
 * s_CreateDeclaration describes that same layout, so it has to change together with the offsets
 * s_Build writes. Nothing is kept between calls.
 */
#include "ggRoadGeometryCreator.h"

#include <cstring>
#include <vector>

#include "Geometry.h"
#include "IndexBuffer.h"
#include "VertexBuffer.h"
#include "VertexDeclaration.h"
#include "mgTriMeshData.h"
#include "oxLog.h"
#include "oxMem.h"

namespace
{
// Out-of-range and NaN components are clamped to the byte's range.
u32 PackComponent(f32 c)
{
    // Maps -1 to 0, 0 to 127.5 (127 after the cast) and 1 to 255.
    const f32 value = (c * 0.5f + 0.5f) * 255.0f;
    // Negated so that NaN, which fails every ordered comparison, ends here too; casting it to u32
    // would be undefined.
    if (!(value > 0.0f))
        return 0;
    if (value >= 255.0f)
        return 255;
    return (u32)value;
}
} // namespace

// (0, 0, 1) packs to 0x7F7FFF.
u32 ggRoadGeometryCreator::s_PackVector(const P3f& v)
{
    return (PackComponent(v.x) << 16) | (PackComponent(v.y) << 8) | PackComponent(v.z);
}

// The order follows the offsets in s_Build: position at 0, normal at 12, tangent at 16, texture
// coordinates at 20.
WrapperDx11::VertexDeclarationPtr ggRoadGeometryCreator::s_CreateDeclaration()
{
    WrapperDx11::VertexDeclarationPtr declaration(OX_NEW(0) WrapperDx11::VertexDeclaration());
    declaration->AddElement(WrapperDx11::VertexType_FLOAT3, WrapperDx11::VertexUsage_POSITION, 0);
    declaration->AddElement(WrapperDx11::VertexType_COLOR, WrapperDx11::VertexUsage_NORMAL, 0);
    declaration->AddElement(WrapperDx11::VertexType_COLOR, WrapperDx11::VertexUsage_TANGENT, 0);
    declaration->AddElement(WrapperDx11::VertexType_FLOAT2, WrapperDx11::VertexUsage_TEXCOORD, 0);
    return declaration;
}

void ggRoadGeometryCreator::Create(ShaderDx11::GeometryPtr& out, ShaderDx11::Shader&, const mgTriMeshData& mesh,
                                   const ShaderDx11::GeometryRange& indexRange,
                                   const ShaderDx11::GeometryRange& vertexRange, const mshSkinMdl*)
{
    // A refused batch also clears what out held before.
    out = s_Build(mesh, indexRange, vertexRange);
}

ShaderDx11::GeometryPtr ggRoadGeometryCreator::s_Build(const mgTriMeshData& mesh,
                                                       const ShaderDx11::GeometryRange& indexRange,
                                                       const ShaderDx11::GeometryRange& vertexRange)
{
    const u32 meshVertices = mesh.GetVertexCount();
    const u32 meshIndices = (u32)mesh.m_vIndices.size();
    // m_Max is the last vertex of its range but one past the last index of its range, hence >= in
    // one test and > in the other. An empty index range passes.
    if (vertexRange.m_Min > vertexRange.m_Max || vertexRange.m_Max >= meshVertices ||
        indexRange.m_Min > indexRange.m_Max || indexRange.m_Max > meshIndices)
    {
        OX_ERROR(k_Channel, "Batched range outside the mesh's <%u> vertices and <%u> indices", meshVertices,
                 meshIndices);
        return ShaderDx11::GeometryPtr();
    }
    const u64 vertexCount = (u64)vertexRange.m_Max - vertexRange.m_Min + 1;
    const u32 indexCount = indexRange.m_Max - indexRange.m_Min;
    const u32 faceCount = indexCount / 3;
    // With at most 65,535 vertices the largest rebased index is 65,534, so the u16 cast below
    // loses nothing.
    if (vertexCount > k_MaxVertices)
    {
        OX_ERROR(k_Channel, "Batched number of vertex <%d> is too high (max <%d>)", (int)vertexCount,
                 (int)k_MaxVertices);
        return ShaderDx11::GeometryPtr();
    }
    if (faceCount > k_MaxFaces)
    {
        OX_ERROR(k_Channel, "Batched number of face <%d> is too high (max <%d>)", (int)faceCount, (int)k_MaxFaces);
        return ShaderDx11::GeometryPtr();
    }
    const u32 n = (u32)vertexCount;
    std::vector<u16> indices(indexCount);
    for (u32 i = 0; i < indexCount; ++i)
    {
        const u32 index = mesh.m_vIndices[indexRange.m_Min + i];
        // Checked before the subtraction, which would wrap for an index below m_Min. With vertices
        // 100 to 199, index 150 becomes 50 and 99 is refused.
        if (index < vertexRange.m_Min || index > vertexRange.m_Max)
        {
            OX_ERROR(k_Channel, "Batched index <%u> outside the vertices <%u> to <%u>", index, vertexRange.m_Min,
                     vertexRange.m_Max);
            return ShaderDx11::GeometryPtr();
        }
        indices[i] = (u16)(index - vertexRange.m_Min);
    }
    const oxVector<P2f>& uvs = mesh.m_avTexCoords[0];
    std::vector<u8> vertices((size_t)n * k_VertexSize, 0);
    for (u32 v = 0; v < n; ++v)
    {
        const u32 source = vertexRange.m_Min + v;
        u8* at = vertices.data() + (size_t)v * k_VertexSize;
        const P3f& p = mesh.m_vPositions[source];
        const f32 position[3] = {p.x, p.y, p.z};
        std::memcpy(at, position, 12);
        // The mesh may hold fewer normals, tangents or coordinates than positions; the missing
        // ones are written as 0.
        const u32 normal = source < mesh.m_vNormals.size() ? s_PackVector(mesh.m_vNormals[source]) : 0;
        const u32 tangent = source < mesh.m_vTangents.size() ? s_PackVector(mesh.m_vTangents[source]) : 0;
        std::memcpy(at + 12, &normal, 4);
        std::memcpy(at + 16, &tangent, 4);
        const f32 uv[2] = {source < uvs.size() ? uvs[source].x : 0.0f, source < uvs.size() ? uvs[source].y : 0.0f};
        std::memcpy(at + 20, uv, 8);
    }
    // An empty index range has no data to point to, while the inclusive vertex range gives at
    // least one vertex.
    WrapperDx11::IndexBufferPtr indexBuffer =
        WrapperDx11::IndexBuffer::s_Create(indexCount, indices.empty() ? nullptr : indices.data(), false, false, false);
    WrapperDx11::VertexBufferPtr vertexBuffer =
        WrapperDx11::VertexBuffer::s_Create(n, k_VertexSize, k_VertexBufferName, vertices.data(), false, false);
    ShaderDx11::GeometryPtr geometry = ShaderDx11::Geometry::Create();
    if (!geometry || !indexBuffer || !vertexBuffer)
        return ShaderDx11::GeometryPtr();
    geometry->SetVertexDeclaration(s_CreateDeclaration());
    geometry->AddIndexBuffer(indexBuffer);
    geometry->AddVertexBuffer(vertexBuffer);
    return geometry;
}
