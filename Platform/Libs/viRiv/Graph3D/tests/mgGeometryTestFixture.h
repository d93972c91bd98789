/*
 * Gives geometry tests their inputs and a way to check the outcome: vertex declarations from type,
 * usage and index triples, meshes whose positions reveal the vertex number, index ranges and the
 * shape effect. Contents closes the loop by turning a buffer's bytes back into typed values that a
 * test can compare with what it put in.
 */
#pragma once
// Geometries built from small triangle meshes: declarations made by hand, the effect of the
// 3D shape drawer, and the buffers' bytes read back.
#include <cstring>
#include <initializer_list>
#include <vector>

#include "Geometry.h"
#include "Shader.h"
#include "VertexDeclaration.h"
#include "mgShaderTestFixture.h"
#include "mgTriMeshData.h"
#include "oxMem.h"

class mgGeometryTest : public mgShaderTest
{
protected:
    explicit mgGeometryTest(const char16_t* windowClass) : mgShaderTest(windowClass) {}

    struct Element
    {
        u32 m_uType;
        u32 m_uUsage;
        u32 m_uIndex;
    };
    static WrapperDx11::VertexDeclarationPtr Declaration(std::initializer_list<Element> elements)
    {
        WrapperDx11::VertexDeclarationPtr d(OX_NEW(1) WrapperDx11::VertexDeclaration());
        for (const Element& e : elements)
            d->AddElement(e.m_uType, e.m_uUsage, e.m_uIndex);
        return d;
    }
    static WrapperDx11::VertexDeclarationPtr PositionOnly()
    {
        return Declaration({{WrapperDx11::VertexType_FLOAT3, WrapperDx11::VertexUsage_POSITION, 0}});
    }
    // Vertices at (i, 2i, 3i) for i below count, and the given indices.
    static mgTriMeshData Mesh(u32 count, std::initializer_list<u16> indices)
    {
        // Vertex 2 lies at (2, 4, 6), so a position read back tells which vertex it came from. The
        // indices are not checked against count.
        mgTriMeshData mesh;
        for (u32 i = 0; i < count; ++i)
            mesh.m_vPositions.push_back(P3f((f32)i, 2.f * i, 3.f * i));
        mesh.m_vIndices.assign(indices.begin(), indices.end());
        return mesh;
    }
    static ShaderDx11::GeometryRange Range(u32 min, u32 max)
    {
        ShaderDx11::GeometryRange r;
        r.m_Min = min;
        r.m_Max = max;
        return r;
    }
    template <class T>
    static std::vector<T> Contents(WrapperDx11::Buffer& buffer)
    {
        std::vector<u8> bytes(buffer.GetByteSize());
        // An empty buffer skips the read-back. A failed one marks the test as failed without
        // stopping it.
        EXPECT_TRUE(bytes.empty() || buffer.ReadBack(bytes.data()));
        // The division drops a trailing partial element: 14 bytes read as u32 give 3 values.
        std::vector<T> out(bytes.size() / sizeof(T));
        if (!out.empty())
            std::memcpy(out.data(), bytes.data(), out.size() * sizeof(T));
        return out;
    }
    boost::shared_ptr<ShaderDx11::Shader> ShapeShader()
    {
        boost::shared_ptr<ShaderDx11::Shader> s(OX_NEW(25) ShaderDx11::Shader(),
                                                [](ShaderDx11::Shader* p) { OX_DELETE(p); });
        s->Create(oxString("Shape3D"), oxString(), false);
        return s;
    }
};
