// Meshes: building from load contexts, the mesh file (writing, reading versions 1 to 3, and
// refusing damaged files), key folders, drawing sub-meshes, and picking.
#include <cstring>

#include "Effect.h"
#include "EffectFactory.h"
#include "Shader.h"
#include "mgEngineDx.h"
#include "mgMeshTestFixture.h"
#include "mgStats.h"
#include "mshPickingHull.h"
#include "shdFXMacro.h"

using namespace ShaderDx11;

namespace
{
class MeshTest : public mgMeshTest
{
protected:
    MeshTest() : mgMeshTest(u"MeshTest") {}
};

// The v3 bytes as an older version: the tag's version replaced and the flag byte removed.
mgBytes AsVersion(const mgBytes& v3, u32 version)
{
    mgBytes old = v3;
    // The first four bytes of the tag hold the version with the top bit set, so version 2 is
    // written as 0x80000002.
    const u32 word = version | 0x80000000u;
    std::memcpy(old.data(), &word, 4);
    // The tag takes bytes 0 to 5, which puts the flag at index 6. Removing it moves everything
    // behind it forward by one byte.
    old.erase(old.begin() + 6);
    return old;
}

// The origin of the xy plane lies inside the triangle, so a ray straight down through (0, 0) hits
// it at height z.
mmTriangle Facing(f32 z, f32 size = 1.f)
{
    // Counterclockwise seen from +Z: its front faces a ray coming down from above.
    return mmTriangle(P3f(-size, -size, z), P3f(size, -size, z), P3f(0, size, z));
}
} // namespace

// Builds a small mesh by hand so that each derived value can be checked with simple arithmetic,
// and shows that a second material is reported without failing the build.
TEST_F(MeshTest, BuildFromLoadContextGivesBoundsRangesGeometriesAndHull)
{
    mgTriMeshData mesh;
    mesh.m_vPositions = {P3f(-2, 1, -5), P3f(1, 3, 4), P3f(0, 2, 0), P3f(1, 1, 1)};
    mesh.m_vNormals.assign(4, P3f(0, 0, 1));
    mesh.m_vIndices = {0, 1, 2, 3, 2, 1};
    mshLoadContext context = Context(mesh);
    // Ranges count indices and exclude their end: [0, 3) is the first triangle and [3, 6) the
    // second.
    context.m_vIndexRanges = {Range(0, 3), Range(3, 6)};
    context.m_vMaterials.push_back(Material("Shape3D"));
    mshMeshPtr m = NewMesh();
    m_Log.Clear();
    ASSERT_TRUE(m->InitFromLoadContext(oxString("Data/Mesh/Rock.msh"), context));
    // The extents are the largest absolute coordinate per axis, not half the box size: x is |-2| =
    // 2, y is 3 and z is |-5| = 5.
    EXPECT_EQ(P3f(2, 3, 5), m->GetDecompressionExtents());
    // The sphere sits at the middle of the box: (-2 + 1) / 2 = -0.5, (1 + 3) / 2 = 2 and (-5 + 4)
    // / 2 = -0.5.
    EXPECT_EQ(P3f(-0.5f, 2, -0.5f), m->GetBoundingSphere().GetCenter());
    EXPECT_FLOAT_EQ(m->GetBoundingBox().GetRadius(), m->GetBoundingSphere().GetRadius());
    ASSERT_EQ(2u, m->GetVertexRanges().size());
    EXPECT_EQ(0u, m->GetVertexRanges()[0].m_Min);
    EXPECT_EQ(2u, m->GetVertexRanges()[0].m_Max);
    // Vertex ranges include both ends. The second triangle uses vertices 3, 2 and 1, giving 1 to 3
    // and so 3 - 1 + 1 = 3 vertices in its geometry.
    EXPECT_EQ(1u, m->GetVertexRanges()[1].m_Min);
    EXPECT_EQ(3u, m->GetVertexRanges()[1].m_Max);
    ASSERT_EQ(2u, m->GetGeometries().size());
    EXPECT_EQ(3u, m->GetGeometries()[1]->GetVertexCount());
    EXPECT_EQ(2u, m->GetPickingHull()->m_vTriangles.size());
    EXPECT_EQ(2u, m->GetTriangleCount());
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR,
                              "Multi-material mesh detected : Data/Mesh/Rock.msh (currently not supported by engine)"));
}

TEST_F(MeshTest, KeyFolderGivesTheTextureFolder)
{
    struct Case
    {
        const char* m_szKey;
        const char* m_szDirectory;
        const char* m_szTextures;
    };
    // The folder is lower-cased, its slashes become backslashes and the last one stays. A key
    // without a folder gives ".\", for which the texture folder is empty and not ".\Textures/".
    const Case cases[] = {{"box.msh", ".\\", ""},
                          {"Data/Mesh/Box.MSH", "data\\mesh\\", "data\\mesh\\Textures/"},
                          {"Data\\Props/Crate.msh", "data\\props\\", "data\\props\\Textures/"}};
    for (const Case& c : cases)
    {
        const oxString directory = mshMesh::GetKeyDirectory(oxString(c.m_szKey));
        EXPECT_STREQ(c.m_szDirectory, directory.c_str()) << c.m_szKey;
        EXPECT_STREQ(c.m_szTextures, mshMesh::GetTextureDirectory(directory).c_str()) << c.m_szKey;
    }
}

TEST_F(MeshTest, MeshFileVersionsReadAndTheCurrentOneIsWrittenByteForByte)
{
    mshMeshPtr built = Built("Data/Mesh/Box.msh", BoxMesh(2, 4, 6));
    // Clears the buffer names before writing, so that the cases below can show what a reader puts
    // in place of a missing name.
    built->GetGeometries()[0]->RenameVertexBuffers(nullptr);
    const mgBytes v3 = Stored(*built);
    mgExpectFormFile(v3, "mesh_v3.bin");
    const mgBytes fixture = mgReadFormFile("mesh_v3.bin");
    struct Case
    {
        u32 m_uVersion;
        mgBytes m_Bytes;
        const char* m_szBufferName;
    };
    // Version 1 names its unnamed vertex buffers after their shaders.
    const Case cases[] = {
        {3, fixture, "Unknown"}, {2, AsVersion(fixture, 2), "Unknown"}, {1, AsVersion(fixture, 1), "Shape3D"}};
    for (const Case& c : cases)
    {
        mshMeshPtr m = Read(c.m_Bytes);
        ASSERT_TRUE(m) << c.m_uVersion;
        EXPECT_STREQ("Data/Mesh/Box.msh", m->GetKey().c_str()) << c.m_uVersion;
        // The 2 x 4 x 6 box is centred on the origin, so its extents are half its sides. Its six
        // faces have four vertices and two triangles each, hence 24 and 12.
        EXPECT_EQ(P3f(1, 2, 3), m->GetDecompressionExtents()) << c.m_uVersion;
        ASSERT_EQ(1u, m->GetGeometries().size()) << c.m_uVersion;
        EXPECT_EQ(24u, m->GetVertexCount()) << c.m_uVersion;
        EXPECT_EQ(12u, m->GetTriangleCount()) << c.m_uVersion;
        EXPECT_EQ(12u, m->GetPickingHull()->m_vTriangles.size()) << c.m_uVersion;
        EXPECT_EQ(oxFixedString(c.m_szBufferName), m->GetGeometries()[0]->GetVertexBuffers()[0]->GetName())
            << c.m_uVersion;
        // The picking hull comes back from the file but the source triangle mesh does not, so code
        // that needs the latter cannot rely on a loaded mesh.
        EXPECT_FALSE(m->GetTriMesh()) << c.m_uVersion;
    }
    EXPECT_EQ(fixture, Stored(*Read(fixture)));
}

TEST_F(MeshTest, DamagedMeshFilesAreRefused)
{
    const mgBytes good = Stored(*Built("box.msh", BoxMesh(1, 1, 1)));
    // Offsets: tag 6, flag 1, box 24, sphere version 31, index ranges 51, vertex ranges 63.
    struct Fault
    {
        const char* m_szName;
        u32 m_uOffset;
        u32 m_uValue;
    };
    // Each fault overwrites four bytes of a good file. Examples: the index range end becomes 37
    // with 36 indices present, the vertex range start becomes 30 with an end of 23, and two vertex
    // ranges face a single index range.
    const Fault faults[] = {{"sphere version", 31, 7},
                            {"index range count past the bytes", 51, 0x10000000},
                            {"index range past the geometry", 59, 37},
                            {"reversed vertex range", 67, 30},
                            {"vertex range count of 2", 63, 2},
                            {"material count past the bytes", 75, 0x01000000}};
    // These three checks tie the offsets to the real layout: one index range, ending at 12 * 3 =
    // 36, with 23 as the last vertex. If the format shifts they fail first, before faults land in
    // the wrong fields.
    ASSERT_EQ(1u, good[51]);
    ASSERT_EQ(36u, good[59]);
    ASSERT_EQ(23u, good[71]);
    for (const Fault& f : faults)
    {
        mgBytes bad = good;
        std::memcpy(bad.data() + f.m_uOffset, &f.m_uValue, 4);
        m_Log.Clear();
        bool ok = true;
        EXPECT_FALSE(Read(bad, &ok)) << f.m_szName;
        EXPECT_GE(m_Log.Count(oxLogType_ERROR), 1u) << f.m_szName;
    }
    // Cuts the file at 0, 37, 74 and so on, always short of its full length, so the end falls
    // inside different fields. The cut at 0 is the empty file.
    for (size_t cut = 0; cut < good.size(); cut += 37)
    {
        const mgBytes shorter(good.begin(), good.begin() + cut);
        EXPECT_FALSE(Read(shorter)) << cut;
    }
}

TEST_F(MeshTest, DrawGeometryOutOfRangeReportsAndDrawsNothing)
{
    mshMeshPtr m = Built("box.msh", BoxMesh(1, 1, 1));
    tfD3D11ClearCallLog();
    m_Log.Clear();
    // The box has one geometry, so index 1 is just past the end. The call raises two asserts and
    // returns without drawing.
    m->DrawGeometry(nullptr, 1, false);
    EXPECT_EQ(2u, m_Log.CountAsserts());
    EXPECT_EQ(0u, tfD3D11CountCalls("DrawIndexed"));
    m->DrawGeometry(nullptr, 0, false);
    EXPECT_EQ(1u, tfD3D11CountCalls("DrawIndexed"));
    // Statistics are grouped by shader name. The valid draw adds 1, not the box's 12 triangles,
    // and the refused draw adds nothing.
    EXPECT_EQ(1u, m_pEngine->GetStats()->m_Primitives[oxFixedString("Shape3D")].m_uPrimitives);
}

TEST_F(MeshTest, PickingTakesTheFirstOrTheNearestHit)
{
    mshPickingHull hull;
    // In triangle order: a far front face, a near front face, a nearer back face.
    hull.m_vTriangles = {Facing(1), Facing(5), mmTriangle(P3f(-1, -1, 8), P3f(0, 1, 8), P3f(1, -1, 8))};
    const mmRay down(P3f(0, 0, 10), P3f(0, 0, -1));
    struct Case
    {
        bool m_bNearest;
        bool m_bTwoSided;
        f32 m_fHitZ;
    };
    // The ray comes down from z = 10. Without the nearest flag the first triangle in the list
    // wins, even though it is the farthest at z = 1. With it the answer is z = 5 among front
    // faces, or z = 8 once back faces count.
    const Case cases[] = {{false, false, 1}, {true, false, 5}, {false, true, 1}, {true, true, 8}};
    for (const Case& c : cases)
    {
        P3f hit;
        mmTriangle triangle;
        ASSERT_TRUE(hull.Pick(hit, triangle, down, c.m_bNearest, c.m_bTwoSided)) << c.m_bNearest << c.m_bTwoSided;
        EXPECT_EQ(P3f(0, 0, c.m_fHitZ), hit) << c.m_bNearest << c.m_bTwoSided;
        // The returned triangle has to belong to the returned point, also when a nearer hit has
        // replaced an earlier one.
        EXPECT_EQ(c.m_fHitZ, triangle.v0.z) << c.m_bNearest << c.m_bTwoSided;
    }
    EXPECT_TRUE(hull.IsHit(down));
    // Only the back face lies on this ray's line.
    mshPickingHull back;
    back.m_vTriangles = {hull.m_vTriangles[2]};
    P3f hit;
    mmTriangle triangle;
    // IsHit ignores back faces, just like a one-sided Pick.
    EXPECT_FALSE(back.IsHit(down));
    EXPECT_FALSE(back.Pick(hit, triangle, down, true, false));
    EXPECT_TRUE(back.Pick(hit, triangle, down, true, true));
    EXPECT_FALSE(hull.Pick(hit, triangle, mmRay(P3f(3, 3, 10), P3f(0, 0, -1)), true, true));
}

TEST_F(MeshTest, MeshPicksThroughItsHull)
{
    // The box's faces turn clockwise seen from outside: a ray from above passes the top face
    // from behind and leaves through the bottom one's front.
    mshMeshPtr m = Built("box.msh", BoxMesh(2, 2, 2));
    P3f hit;
    mmTriangle triangle;
    ASSERT_TRUE(m->Pick(hit, triangle, mmRay(P3f(0.25f, 0.5f, 10), P3f(0, 0, -1)), true, false));
    // The top face at z = 1 is nearer but seen from behind, so the one-sided pick goes on to the
    // bottom face at z = -1. The two-sided pick below stops at z = 1.
    EXPECT_EQ(P3f(0.25f, 0.5f, -1), hit);
    ASSERT_TRUE(m->Pick(hit, triangle, mmRay(P3f(0.25f, 0.5f, 10), P3f(0, 0, -1)), true, true));
    EXPECT_EQ(P3f(0.25f, 0.5f, 1), hit);
    EXPECT_TRUE(m->IsHit(mmRay(P3f(0.25f, 0.5f, 10), P3f(0, 0, -1))));
    // A mesh that was never built answers "no hit", so callers may ask before loading has
    // finished.
    EXPECT_FALSE(NewMesh()->IsHit(mmRay(P3f(0, 0, 10), P3f(0, 0, -1))));
}

TEST_F(MeshTest, HullStoredWithVersionZeroHoldsNoTriangles)
{
    mgByteWriter bytes;
    bytes.Tag(0).Close();
    mshPickingHull hull;
    // The hull starts with a triangle so that the read has something to clear: reading replaces
    // the old content and does not add to it.
    hull.m_vTriangles = {Facing(1)};
    ASSERT_TRUE(mgReadForm(bytes.m_Bytes, [&](oxStreamIO& s) { return hull.Serialize(s); }));
    EXPECT_TRUE(hull.m_vTriangles.empty());
    // Version 1 holds a count and the triangles.
    mgByteWriter one;
    one.Tag(1).U32(1);
    // A triangle is stored as one corner and two edge vectors, not three corners. Corner (1, 2, 3)
    // plus the first edge (1, 0, 0) gives V1 = (2, 2, 3).
    for (f32 f : {1.f, 2.f, 3.f, 1.f, 0.f, 0.f, 0.f, 1.f, 0.f})
        one.F32(f);
    one.Close();
    ASSERT_TRUE(mgReadForm(one.m_Bytes, [&](oxStreamIO& s) { return hull.Serialize(s); }));
    ASSERT_EQ(1u, hull.m_vTriangles.size());
    EXPECT_EQ(P3f(2, 2, 3), hull.m_vTriangles[0].GetV1());
}

// A reload after the global macros changed rebuilds the mesh on the effect of the new macros;
// the mesh must follow that effect's reloads too, so a second reload rebuilds it again.
TEST_F(MeshTest, AMeshRebuiltOnAnotherEffectFollowsThatEffectsReloads)
{
    mshMeshPtr mesh = Built("follow", BoxMesh(1.f, 1.f, 1.f));
    ASSERT_EQ(1u, mesh->GetShaders().size());
    shdFXMacroMap* globals = m_pEngine->GetFXMacroMap();
    ASSERT_NE(nullptr, globals);
    WrapperDx11::EffectFactory& factory = *m_pEngine->GetEffectFactory();
    // Holding the first effect keeps it alive over the reload, so the comparison with the second
    // cannot be fooled by a reused address.
    const boost::shared_ptr<WrapperDx11::Effect> first = mesh->GetShaders()[0]->GetEffect();
    globals->Set("TF_MESH_FOLLOW_TEST", "1");
    factory.Reload(first);
    ASSERT_EQ(1u, mesh->GetShaders().size());
    const boost::shared_ptr<WrapperDx11::Effect> second = mesh->GetShaders()[0]->GetEffect();
    ASSERT_NE(first, second) << "the new macros give the rebuilt shader another effect";
    // Held, so a rebuilt shader cannot take its address.
    const boost::shared_ptr<ShaderDx11::Shader> before = mesh->GetShaders()[0];
    // No macro changes between the two reloads, so the effect may stay the same. What proves the
    // rebuild is a new shader object, which is why shaders are compared here and not effects.
    factory.Reload(second);
    ASSERT_EQ(1u, mesh->GetShaders().size());
    EXPECT_NE(before, mesh->GetShaders()[0]) << "the reload of the new effect rebuilds the mesh";
}
