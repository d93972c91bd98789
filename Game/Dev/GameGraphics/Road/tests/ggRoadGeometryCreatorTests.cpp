// The "#Road" geometry creator: the 28-byte road vertex with its packed normal and tangent, the
// batch limits, and its registration by the graphics root with the engine's geometry factory.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "GeometryFactory.h"
#include "Parser.h"
#include "Shader.h"
#include "dispContext.h"
#include "ggManager.h"
#include "ggRoadGeometryCreator.h"
#include "mgEngineDx.h"
#include "mgEngineTestFixture.h"
#include "mgTriMeshData.h"
#include "oxMem.h"
#include "sgActionCtrl.h"
#include "sgGraphEngine.h"
#include "sgNode.h"

namespace
{
// `count` vertices along x, each with that normal and tangent, and `faces` triangles over the
// first three vertices.
mgTriMeshData Batch(u32 count, u32 faces, const P3f& normal = P3f(0.0f, 0.0f, 1.0f),
                    const P3f& tangent = P3f(1.0f, 0.0f, 0.0f))
{
    // With zero faces the mesh has no indices yet, so a test can add its own triangles.
    // AddTriangle(0, 1, 2) does not depend on count, so a batch with faces needs at least three
    // vertices.
    mgTriMeshData mesh;
    mesh.m_vPositions.resize(count);
    mesh.m_vNormals.assign(count, normal);
    mesh.m_vTangents.assign(count, tangent);
    mesh.m_avTexCoords[0].resize(count);
    for (u32 i = 0; i < count; ++i)
    {
        // The x coordinate is the vertex number, so a vertex read back from a buffer tells which
        // mesh vertex it came from. Steps of 0.25 are exact in binary floating point, which lets
        // the tests compare texture coordinates with plain equality.
        mesh.m_vPositions[i] = P3f((f32)i, 2.0f, 3.0f);
        mesh.m_avTexCoords[0][i] = P2f(0.25f * (f32)i, 0.5f);
    }
    for (u32 f = 0; f < faces; ++f)
        mesh.AddTriangle(0, 1, 2);
    return mesh;
}

// The two uses of a range differ at the upper end. For indices max is one past the last, so
// Range(0, 3) is one triangle; for vertices max is the last one itself, so Range(0, 2) is three
// vertices.
ShaderDx11::GeometryRange Range(u32 min, u32 max)
{
    ShaderDx11::GeometryRange r;
    r.m_Min = min;
    r.m_Max = max;
    return r;
}

// Copies the first vertex buffer out as raw bytes. A failed read-back is recorded but does not
// stop the test, so callers check the size before they index into the result.
std::vector<u8> Vertices(const ShaderDx11::Geometry& geometry)
{
    std::vector<u8> bytes(geometry.GetVertexBuffers()[0]->GetByteSize());
    EXPECT_TRUE(geometry.GetVertexBuffers()[0]->ReadBack(bytes.data()));
    return bytes;
}

class RoadGeometry : public mgEngineTest
{
protected:
    RoadGeometry() : mgEngineTest(u"RoadGeometry") {}
    // The geometry exists before the creator runs, so a null result means that the creator reset
    // the pointer. That is how the tests below recognise a refused batch.
    ShaderDx11::GeometryPtr Create(const mgTriMeshData& mesh, const ShaderDx11::GeometryRange& indices,
                                   const ShaderDx11::GeometryRange& vertices)
    {
        ShaderDx11::Shader shader;
        ShaderDx11::GeometryPtr out = ShaderDx11::Geometry::Create();
        m_Creator.Create(out, shader, mesh, indices, vertices, nullptr);
        return out;
    }
    ggRoadGeometryCreator m_Creator;
};
} // namespace

TEST_F(RoadGeometry, NormalsAndTangentsPackToFourBytesWithTheTopByteZero)
{
    // Each component maps from the range -1 to 1 onto a byte, rounded down: (v + 1) * 127.5 gives
    // 0 for -1, 127 for 0, 191 for 0.5 and 255 for 1. In the last case 3 and -2 are held at 255
    // and 0 instead of wrapping round.
    struct Case
    {
        P3f m_Vector;
        u8 m_aBytes[4]; // in memory: Z, Y, X, top
    } cases[] = {
        {P3f(0.0f, 0.0f, 1.0f), {255, 127, 127, 0}},
        {P3f(0.0f, 0.0f, -1.0f), {0, 127, 127, 0}},
        {P3f(1.0f, 0.0f, 0.0f), {127, 127, 255, 0}},
        {P3f(0.0f, -1.0f, 0.0f), {127, 0, 127, 0}},
        // Components past the unit range stay within their byte.
        {P3f(3.0f, -2.0f, 0.5f), {191, 0, 255, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.m_Vector.x << " " << c.m_Vector.y << " " << c.m_Vector.z);
        // As the normal, then as the tangent of a batch's vertex 1.
        const ShaderDx11::GeometryPtr geometry = Create(Batch(3, 1, c.m_Vector, c.m_Vector), Range(0, 3), Range(0, 2));
        ASSERT_TRUE(geometry);
        const std::vector<u8> bytes = Vertices(*geometry);
        // Fatal on purpose: the pointer arithmetic below is only valid when three full vertices
        // came back.
        ASSERT_EQ(bytes.size(), 3u * 28u);
        // Vertex 1 is looked at rather than vertex 0, so a wrong stride shows up as well as a
        // wrong offset.
        const u8* vertex = bytes.data() + 28;
        EXPECT_EQ(0, std::memcmp(vertex + 12, c.m_aBytes, 4)) << "normal";
        EXPECT_EQ(0, std::memcmp(vertex + 16, c.m_aBytes, 4)) << "tangent";
        // The bytes read as a little-endian number put Z lowest and X third: the vector (0, 0, 1)
        // becomes 0x007F7FFF.
        u32 value = 0;
        std::memcpy(&value, c.m_aBytes, 4);
        EXPECT_EQ(ggRoadGeometryCreator::s_PackVector(c.m_Vector), value);
    }
}

TEST_F(RoadGeometry, EachVertexIsPositionPackedNormalPackedTangentAndTextureCoordinates)
{
    // The batch is vertices 2 to 4 of the mesh: the indices are rebased on its first vertex.
    mgTriMeshData mesh = Batch(6, 0);
    // The two triangles use the same vertices in opposite order, so the index check at the end
    // covers order as well as rebasing: 2, 3, 4, 4, 3, 2 less the first vertex 2 gives 0, 1, 2, 2,
    // 1, 0.
    mesh.AddTriangle(2, 3, 4);
    mesh.AddTriangle(4, 3, 2);
    const ShaderDx11::GeometryPtr geometry = Create(mesh, Range(0, 6), Range(2, 4));
    ASSERT_TRUE(geometry);
    const WrapperDx11::VertexDeclaration& declaration = *geometry->GetVertexDeclaration();
    EXPECT_EQ(28u, declaration.GetStride(0));
    // The offsets follow from the sizes: 12 bytes of position, 4 of normal, 4 of tangent and 8 of
    // texture coordinates make 28. The B8G8R8A8 format stores blue first, so the Z byte in front
    // reaches a shader as blue and X as red.
    struct Element
    {
        u32 m_uUsage, m_uOffset;
        DXGI_FORMAT m_eFormat;
    } elements[] = {{WrapperDx11::VertexUsage_POSITION, 0, DXGI_FORMAT_R32G32B32_FLOAT},
                    {WrapperDx11::VertexUsage_NORMAL, 12, DXGI_FORMAT_B8G8R8A8_UNORM},
                    {WrapperDx11::VertexUsage_TANGENT, 16, DXGI_FORMAT_B8G8R8A8_UNORM},
                    {WrapperDx11::VertexUsage_TEXCOORD, 20, DXGI_FORMAT_R32G32_FLOAT}};
    // The count is checked as well as the four look-ups, because an extra element would pass the
    // look-ups unnoticed.
    ASSERT_EQ(4u, declaration.GetElementCount());
    for (const Element& e : elements)
    {
        const D3D11_INPUT_ELEMENT_DESC* found = declaration.FindElement(e.m_uUsage, 0);
        ASSERT_NE(nullptr, found) << e.m_uUsage;
        EXPECT_EQ(e.m_uOffset, declaration.GetElementOffset(e.m_uUsage, 0));
        EXPECT_EQ(e.m_eFormat, found->Format) << e.m_uUsage;
    }
    EXPECT_EQ(oxFixedString(ggRoadGeometryCreator::k_VertexBufferName), geometry->GetVertexBuffers()[0]->GetName());
    const std::vector<u8> bytes = Vertices(*geometry);
    ASSERT_EQ(3u * 28u, bytes.size());
    // Vertex v of the buffer is vertex v + 2 of the mesh, so the first one must read x = 2 and u =
    // 0.5.
    for (u32 v = 0; v < 3; ++v)
    {
        f32 position[3], uv[2];
        std::memcpy(position, bytes.data() + v * 28, 12);
        std::memcpy(uv, bytes.data() + v * 28 + 20, 8);
        EXPECT_EQ((f32)(v + 2), position[0]);
        EXPECT_EQ(2.0f, position[1]);
        EXPECT_EQ(3.0f, position[2]);
        EXPECT_EQ(0.25f * (f32)(v + 2), uv[0]);
        EXPECT_EQ(0.5f, uv[1]);
    }
    std::vector<u16> indices(geometry->GetIndexBuffers()[0]->GetCount());
    ASSERT_TRUE(geometry->GetIndexBuffers()[0]->ReadBack(indices.data()));
    EXPECT_EQ((std::vector<u16>{0, 1, 2, 2, 1, 0}), indices);
}

TEST_F(RoadGeometry, BatchesOfMoreThan65535VerticesOrFacesAreRefused)
{
    // Each limit is tried on both sides while the other quantity stays small. The face limit
    // counts triangles, not indices: the accepted 65,535 faces have 196,605 indices.
    struct Case
    {
        const char* m_szName;
        u32 m_uVertices, m_uFaces;
        const char* m_szError; // null: accepted
    } cases[] = {
        {"65,535 vertices", 65535, 1, nullptr},
        {"65,536 vertices", 65536, 1, "Batched number of vertex <65536> is too high (max <65535>)"},
        {"65,535 faces", 3, 65535, nullptr},
        {"65,536 faces", 3, 65536, "Batched number of face <65536> is too high (max <65535>)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_szName);
        // The error counts below are per case, so messages left by the case before must go first.
        m_Log.Clear();
        const mgTriMeshData mesh = Batch(c.m_uVertices, c.m_uFaces);
        const ShaderDx11::GeometryPtr geometry = Create(mesh, Range(0, c.m_uFaces * 3), Range(0, c.m_uVertices - 1));
        if (!c.m_szError)
        {
            ASSERT_TRUE(geometry);
            EXPECT_EQ(c.m_uVertices, geometry->GetVertexCount());
            EXPECT_EQ(c.m_uFaces * 3, geometry->GetIndexCount());
            EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR));
            continue;
        }
        EXPECT_FALSE(geometry) << "the caller draws nothing for the batch";
        // The first count checks the text and the second the channel; the second also fails if the
        // creator reports the same batch twice.
        EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR, c.m_szError));
        EXPECT_EQ(1u, m_Log.CountFrom(oxLogType_ERROR, ggRoadGeometryCreator::k_Channel));
    }
}

TEST_F(RoadGeometry, BatchesReachingOutsideTheMeshAreRefused)
{
    // The mesh has vertices 0 to 3 and three indices. Range(0, 4) therefore asks for a fifth
    // vertex and Range(0, 6) for three indices too many, while Range(1, 3) fits the mesh but
    // leaves out vertex 0, which the triangle uses.
    const mgTriMeshData mesh = Batch(4, 1);
    struct Case
    {
        const char* m_szName;
        ShaderDx11::GeometryRange m_Indices, m_Vertices;
    } cases[] = {
        {"vertex range past the mesh", Range(0, 3), Range(0, 4)},
        {"index range past the mesh", Range(0, 6), Range(0, 3)},
        {"index outside the batch", Range(0, 3), Range(1, 3)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_szName);
        m_Log.Clear();
        EXPECT_FALSE(Create(mesh, c.m_Indices, c.m_Vertices));
        EXPECT_EQ(1u, m_Log.CountFrom(oxLogType_ERROR, ggRoadGeometryCreator::k_Channel));
    }
}

TEST_F(RoadGeometry, TheGraphicsRootRegistersTheCreatorForRoadMaterialsUntilExit)
{
    ShaderDx11::GeometryFactory& factory = *m_pEngine->GetShaderParser()->GetGeometryFactory();
    // Without a registered creator the look-up falls back to the default one. This first check
    // proves that the later match comes from the root's Init.
    EXPECT_EQ(factory.GetDefaultCreator(), factory.Find("#Road"));
    ggManagerPtr root(OX_NEW(0) ggManager());
    dispContext context;
    sgActionCtrlPtr controller(OX_NEW(0) sgActionCtrl());
    sgGraphEnginePtr engine(OX_NEW(0) sgGraphEngine(controller));
    ASSERT_TRUE(root->Init(&context, engine, controller, sgNodePtr(sgNode::s_Create())));
    // Road files name the material "#road": names compare without case.
    for (const char* name : {"#Road", "#road", "#ROAD"})
        EXPECT_NE(nullptr, dynamic_cast<ggRoadGeometryCreator*>(factory.Find(name).get())) << name;
    EXPECT_EQ(factory.GetDefaultCreator(), factory.Find("#Default"));
    // Exit alone must take the registration back; the root object is still held when the next line
    // looks the name up.
    root->Exit();
    EXPECT_EQ(factory.GetDefaultCreator(), factory.Find("#Road"));
    // Locals are destroyed in reverse order, which would leave the root until after the engine,
    // the controller and the context it was given. Dropping it here releases this reference while
    // they still exist.
    root = nullptr;
}
