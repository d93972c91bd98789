#pragma once
// What the road instancing, road buffer and deck tests share: road geometries made in code (a
// strip of quads along x in the model's frame in the packed road layout, plain or replicated 40
// times with a BLENDINDICES copy number), the shipped road effect as a shader, and the stand-in's recorded calls.
#include <cstring>
#include <string>
#include <vector>

#include "Effect.h"
#include "Geometry.h"
#include "IndexBuffer.h"
#include "Shader.h"
#include "VertexBuffer.h"
#include "VertexDeclaration.h"
#include "ggRoadGeometryCreator.h"
#include "oxMem.h"
#include "tfD3D11Control.h"

// A strip of `quads` quads from x = 0 to `length`, y from -halfWidth to halfWidth: 4 vertices
// and 6 indices per quad in the road layout of the "#Road" geometry creator (position, packed
// normal (0, 0, 1), packed tangent (1, 0, 0), texture coordinates); replicated: 40 copies
// numbered by a 4-byte BLENDINDICES element (its first byte) after those 28 bytes. Every vertex
// lies at that height.
inline boost::shared_ptr<ShaderDx11::Geometry> dtTestStrip(u32 quads, f32 length, f32 halfWidth, bool replicated,
                                                           f32 height = 0.0f)
{
    WrapperDx11::VertexDeclarationPtr declaration = ggRoadGeometryCreator::s_CreateDeclaration();
    if (replicated)
        declaration->AddElement(WrapperDx11::VertexType_COLOR, WrapperDx11::VertexUsage_BLENDINDICES, 0);
    const u32 copies = replicated ? 40 : 1;
    const u32 size = ggRoadGeometryCreator::k_VertexSize;
    const u32 stride = replicated ? size + 4 : size;
    const u32 normal = ggRoadGeometryCreator::s_PackVector(P3f(0.0f, 0.0f, 1.0f));
    const u32 tangent = ggRoadGeometryCreator::s_PackVector(P3f(1.0f, 0.0f, 0.0f));
    std::vector<u8> vertices;
    std::vector<u16> indices;
    for (u32 copy = 0; copy < copies; ++copy)
        for (u32 q = 0; q < quads; ++q)
        {
            const u32 base = (copy * quads + q) * 4;
            for (u16 i : {0, 1, 2, 0, 2, 3})
                indices.push_back((u16)(base + i));
            const f32 x0 = length * q / quads, x1 = length * (q + 1) / quads;
            const f32 corners[4][2] = {{x0, -halfWidth}, {x1, -halfWidth}, {x1, halfWidth}, {x0, halfWidth}};
            for (const auto& c : corners)
            {
                const f32 position[3] = {c[0], c[1], height};
                const f32 uv[2] = {c[0] / length, c[1]};
                const size_t at = vertices.size();
                vertices.resize(at + stride);
                std::memcpy(vertices.data() + at, position, 12);
                std::memcpy(vertices.data() + at + 12, &normal, 4);
                std::memcpy(vertices.data() + at + 16, &tangent, 4);
                std::memcpy(vertices.data() + at + 20, uv, 8);
                if (replicated)
                {
                    const u32 number = copy;
                    std::memcpy(vertices.data() + at + size, &number, 4);
                }
            }
        }
    boost::shared_ptr<ShaderDx11::Geometry> geometry = ShaderDx11::Geometry::Create();
    geometry->SetVertexDeclaration(declaration);
    geometry->AddVertexBuffer(WrapperDx11::VertexBuffer::s_Create((u32)(vertices.size() / stride), stride, "RoadTest",
                                                                  vertices.data(), false, false));
    geometry->AddIndexBuffer(
        WrapperDx11::IndexBuffer::s_Create((u32)indices.size(), indices.data(), false, false, false));
    return geometry;
}

// A geometry of `vertices` vertices (no triangle reaches past them) in the strip's layout.
inline boost::shared_ptr<ShaderDx11::Geometry> dtTestVertices(u32 vertices, bool replicated)
{
    return dtTestStrip(vertices / 4, 40.0f, 5.0f, replicated);
}

// The recorded calls named so, each as its numeric arguments.
inline std::vector<std::vector<int64_t>> dtTestCalls(const char* name)
{
    std::vector<std::vector<int64_t>> out;
    for (const tfD3D11Call& c : tfD3D11GetCallLog())
        if (std::string(c.m_pCall) == name)
            out.emplace_back(c.m_aArgs, c.m_aArgs + 6);
    return out;
}

// The road effect's shader, as a road mesh's material names it.
inline ShaderDx11::ShaderPtr dtTestRoadShader(const char* name = "#road")
{
    ShaderDx11::ShaderPtr shader(OX_NEW(25) ShaderDx11::Shader(), [](ShaderDx11::Shader* p) { OX_DELETE(p); });
    shader->Create(oxString(name), oxString(), false);
    return shader;
}
