// Geometries: building from triangle meshes (ranges, rebasing, vertex conversion, skinned
// parts), drawing, the stored form and its checks, and the geometry factory.
#include <algorithm>
#include <thread>

#include "GeometryFactory.h"
#include "Parser.h"
#include "mgFormFixture.h"
#include "mgGeometryTestFixture.h"
#include "mgStats.h"
#include "mshSkin.h"

using namespace WrapperDx11;
using namespace ShaderDx11;

namespace
{
class GeometryTest : public mgGeometryTest
{
protected:
    GeometryTest() : mgGeometryTest(u"GeometryTest") {}
};

// The two ranges count differently. The index range excludes its maximum, so Range(0, 3) is three
// indices, while the vertex range includes it, so Range(2, 2) is one vertex.
struct RangeCase
{
    const char* m_szName;
    u32 m_uVertices;
    // An initializer_list does not own its elements, so a copy of a case must not outlive the
    // table it came from.
    std::initializer_list<u16> m_Indices;
    GeometryRange m_IndexRange;
    GeometryRange m_VertexRange;
    std::vector<u16> m_StoredIndices; // empty: no geometry
};
} // namespace

// Build copies only the vertices of the given range and subtracts the start of that range from the
// indices. A range or an index that does not fit refuses the whole geometry.
TEST_F(GeometryTest, RangesRebaseIndicesAndRefuseWhatDoesNotFit)
{
    // In the second case the indices 500, 501, 500 become 0, 1, 0, and the indices 1, 2, 3 lie
    // past the index range and do not matter. In the third, indices 3 to 5 are 1, 2, 3 and become
    // 0, 1, 2. In the fifth, the mesh has vertices 0 to 3, so an inclusive maximum of 4 is one too
    // many.
    const RangeCase cases[] = {
        {"one vertex", 4, {2, 2, 2}, Range(0, 3), Range(2, 2), {0, 0, 0}},
        {"index 500 stored as 0", 502, {500, 501, 500, 1, 2, 3}, Range(0, 3), Range(500, 501), {0, 1, 0}},
        {"second sub-mesh", 4, {0, 1, 2, 1, 2, 3}, Range(3, 6), Range(1, 3), {0, 1, 2}},
        {"index outside the vertex range", 4, {0, 1, 3}, Range(0, 3), Range(0, 2), {}},
        {"vertex range past the mesh", 4, {0, 1, 2}, Range(0, 3), Range(0, 4), {}},
        {"index range past the mesh", 4, {0, 1, 2}, Range(0, 6), Range(0, 2), {}},
        {"reversed index range", 4, {0, 1, 2}, Range(3, 0), Range(0, 2), {}},
    };
    for (const RangeCase& c : cases)
    {
        const mgTriMeshData mesh = Mesh(c.m_uVertices, c.m_Indices);
        GeometryPtr g = Geometry::Create();
        m_Log.Clear();
        const bool built =
            g->Build(PositionOnly().Get(), mesh, c.m_IndexRange, c.m_VertexRange, nullptr, "Test", false);
        ASSERT_EQ(!c.m_StoredIndices.empty(), built) << c.m_szName;
        if (!built)
        {
            // A refused build leaves no part behind and logs exactly one error.
            EXPECT_EQ(0u, g->GetPartCount()) << c.m_szName;
            EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR)) << c.m_szName;
            continue;
        }
        ASSERT_EQ(1u, g->GetPartCount()) << c.m_szName;
        // The + 1 comes from the inclusive maximum: 500 to 501 is two vertices.
        EXPECT_EQ(c.m_VertexRange.m_Max - c.m_VertexRange.m_Min + 1, g->GetVertexCount()) << c.m_szName;
        EXPECT_EQ(c.m_StoredIndices, Contents<u16>(*g->GetIndexBuffers()[0])) << c.m_szName;
        const std::vector<f32> v = Contents<f32>(*g->GetVertexBuffers()[0]);
        // The test mesh puts a vertex's own number in its x, so the first stored float tells which
        // vertex was copied first.
        EXPECT_EQ((f32)c.m_VertexRange.m_Min, v[0]) << c.m_szName;
    }
}

// A 16-bit index reaches 0 to 65535, so a sub-mesh can hold 65536 vertices. Range(0, 65535) is
// exactly that many and builds, and one more vertex is refused.
TEST_F(GeometryTest, SubMeshBeyondSixteenBitIndicesGetsNoGeometry)
{
    mgTriMeshData mesh = Mesh(65537, {0, 1, 65535});
    // This fourth index lies outside Range(0, 3) and must not affect the result.
    mesh.m_vIndices.push_back(2);
    GeometryPtr g = Geometry::Create();
    EXPECT_TRUE(g->Build(PositionOnly().Get(), mesh, Range(0, 3), Range(0, 65535), nullptr, "Test", false));
    m_Log.Clear();
    EXPECT_FALSE(g->Build(PositionOnly().Get(), mesh, Range(0, 3), Range(0, 65536), nullptr, "Test", false));
    // The same geometry held a part from the build before, so a failed build also drops the
    // earlier content.
    EXPECT_EQ(0u, g->GetPartCount());
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR));
}

TEST_F(GeometryTest, PackedLayoutsAsBytes)
{
    // 16-bit positions scaled by the box (x 4, y 2, z flat: counts 1), packed normal and tangent.
    VertexDeclarationPtr d = Declaration({{VertexType_SHORT4, VertexUsage_POSITION, 0},
                                          {VertexType_UBYTE4, VertexUsage_NORMAL, 0},
                                          {VertexType_UBYTE4, VertexUsage_TANGENT, 0},
                                          {VertexType_FLOAT16_2, VertexUsage_TEXCOORD, 0},
                                          {VertexType_COLOR, VertexUsage_COLOR, 0}});
    mgTriMeshData mesh;
    mesh.m_vColors = {mgColor(1, 2, 3, 4), mgColor(5, 6, 7, 8)};
    // The largest magnitude on each axis is the divisor: 4 for x and 2 for y. z is 0 throughout,
    // and counting it as 1 avoids a division by zero.
    mesh.m_vPositions = {P3f(-4, 1, 0), P3f(2, -2, 0)};
    mesh.m_vNormals = {P3f(1, 0, 0), P3f(0, -1, 0)};
    mesh.m_vTangents = {P3f(0, 0, 1), P3f(0.5f, 0.5f, 0)};
    mesh.m_avTexCoords[0] = {P2f(1, 0.5f), P2f(-2, 0)};
    mesh.m_vIndices = {0, 1, 0};
    GeometryPtr g = Geometry::Create();
    ASSERT_TRUE(g->Build(d.Get(), mesh, Range(0, 3), Range(0, 1), nullptr, "Test", false));
    // Low bytes come first and fractions are cut, not rounded: 0.5 × 32767 = 16383.5 is stored as
    // 16383, bytes FF 3F. Normals and tangents map -1..1 to 0..255, so 0 gives 127.5 and is stored
    // as 7F, and 0.5 gives 191.25 and is stored as BF. One vertex takes 8 + 4 + 4 + 4 + 4 = 24
    // bytes.
    const std::vector<u8> expected = {// (-4/4, 1/2, 0) × 32767 and w 1
                                      0x01, 0x80, 0xFF, 0x3F, 0x00, 0x00, 0x01, 0x00,
                                      // normal (1, 0, 0): z y x = 127 127 255, 255
                                      0x7F, 0x7F, 0xFF, 0xFF,
                                      // tangent (0, 0, 1)
                                      0xFF, 0x7F, 0x7F, 0xFF,
                                      // half floats 1, 0.5, then the colour as stored (b g r a)
                                      0x00, 0x3C, 0x00, 0x38, 3, 2, 1, 4,
                                      // (2/4, -2/2, 0)
                                      0xFF, 0x3F, 0x01, 0x80, 0x00, 0x00, 0x01, 0x00,
                                      // normal (0, -1, 0)
                                      0x7F, 0x00, 0x7F, 0xFF,
                                      // tangent (0.5, 0.5, 0)
                                      0x7F, 0xBF, 0xBF, 0xFF,
                                      // half floats -2, 0
                                      0x00, 0xC0, 0x00, 0x00, 7, 6, 5, 8};
    EXPECT_EQ(expected, Contents<u8>(*g->GetVertexBuffers()[0]));
}

// A tangent of two shorts has room for y and z only, so its x travels in the w of the normal. The
// two elements have to be read together to get the tangent back.
TEST_F(GeometryTest, PackedFloatPositionsAndShortNormalsCarryTheirScale)
{
    VertexDeclarationPtr d = Declaration({{VertexType_FLOAT4, VertexUsage_POSITION, 0},
                                          {VertexType_SHORT4, VertexUsage_NORMAL, 0},
                                          {VertexType_SHORT2, VertexUsage_TANGENT, 0}});
    mgTriMeshData mesh;
    mesh.m_vPositions = {P3f(-8, 2, 0.5f)};
    mesh.m_vNormals = {P3f(0, 1, 0)};
    mesh.m_vTangents = {P3f(-1, 0, 0.5f)};
    mesh.m_vIndices = {0, 0, 0};
    GeometryPtr g = Geometry::Create();
    ASSERT_TRUE(g->Build(d.Get(), mesh, Range(0, 3), Range(0, 0), nullptr, "Test", true));
    const std::vector<u8> bytes = Contents<u8>(*g->GetVertexBuffers()[0]);
    // One vertex: four floats, four shorts and two shorts.
    ASSERT_EQ(16u + 8u + 4u, bytes.size());
    f32 position[4];
    std::memcpy(position, bytes.data(), 16);
    // Each axis is divided by its largest magnitude, and the mesh has a single vertex, so the
    // components become -8/8, 2/2 and 0.5/0.5, with w set to 1.
    EXPECT_EQ(-1.f, position[0]);
    EXPECT_EQ(1.f, position[1]);
    EXPECT_EQ(1.f, position[2]);
    EXPECT_EQ(1.f, position[3]);
    s16 shorts[6];
    std::memcpy(shorts, bytes.data() + 16, 12);
    // normal x y z, then the tangent's x in w; the tangent keeps y and z
    const s16 expected[6] = {0, 32767, 0, -32767, 0, 16383};
    for (u32 i = 0; i < 6; ++i)
        EXPECT_EQ(expected[i], shorts[i]) << i;
}

// An element whose mesh channel is empty keeps its place in the vertex and reads as zeros, so the
// offsets of the elements after it do not move. Here the position still starts at float 4.
TEST_F(GeometryTest, EmptyTextureChannelLeavesItsElementUnwritten)
{
    VertexDeclarationPtr d = Declaration({{VertexType_FLOAT2, VertexUsage_TEXCOORD, 0},
                                          {VertexType_FLOAT2, VertexUsage_TEXCOORD, 1},
                                          {VertexType_FLOAT3, VertexUsage_POSITION, 0}});
    mgTriMeshData mesh = Mesh(1, {0, 0, 0});
    mesh.m_avTexCoords[0] = {P2f(0.25f, 0.75f)};
    GeometryPtr g = Geometry::Create();
    ASSERT_TRUE(g->Build(d.Get(), mesh, Range(0, 3), Range(0, 0), nullptr, "Test", false));
    EXPECT_EQ((std::vector<f32>{0.25f, 0.75f, 0.f, 0.f, 0.f, 0.f, 0.f}), Contents<f32>(*g->GetVertexBuffers()[0]));
    // Channel 0 mapped to both elements fills the second too.
    g = Geometry::Create();
    // The element with usage index 1 now reads mesh channel 0. The mapping has to be set before
    // Build, which is when the vertices are written.
    g->SetTexChannel(1, 0);
    ASSERT_TRUE(g->Build(d.Get(), mesh, Range(0, 3), Range(0, 0), nullptr, "Test", false));
    EXPECT_EQ((std::vector<f32>{0.25f, 0.75f, 0.25f, 0.75f, 0.f, 0.f, 0.f}), Contents<f32>(*g->GetVertexBuffers()[0]));
}

// A part can address 40 bones. When a triangle needs more, the skinned mesh is split, and each
// part gets its own vertices, its own indices and a list that maps its bone slots to bones of the
// skin.
TEST_F(GeometryTest, FortyOneBonesGiveTwoPartsWithTheirBoneLists)
{
    // Vertex v hangs on bone v; the last triangle needs bones 39 and 40 past the first part's 40.
    mshSkinMdl skin;
    mgTriMeshData mesh = Mesh(41, {});
    skin.m_vWeights.resize(41);
    for (u16 v = 0; v < 41; ++v)
    {
        skin.m_vWeights[v].m_aInfluences[0].m_uBone = v;
        skin.m_vWeights[v].m_aInfluences[0].m_fWeight = 1.f;
    }
    // These 13 triangles use vertices 0 to 38 and so 39 bones. The next triangle adds bone 39 as
    // the fortieth and fails on bone 40.
    for (u16 t = 0; t < 13; ++t)
        mesh.AddTriangle((u16)(3 * t), (u16)(3 * t + 1), (u16)(3 * t + 2));
    mesh.AddTriangle(39, 40, 0);
    VertexDeclarationPtr d = Declaration({{VertexType_FLOAT3, VertexUsage_POSITION, 0},
                                          {VertexType_FLOAT4, VertexUsage_BLENDWEIGHT, 0},
                                          {VertexType_UBYTE4, VertexUsage_BLENDINDICES, 0}});
    GeometryPtr g = Geometry::Create();
    // 14 triangles make 42 indices, and the inclusive vertex range 0 to 40 makes 41 vertices.
    ASSERT_TRUE(g->Build(d.Get(), mesh, Range(0, 42), Range(0, 40), &skin, "Skinned", false));
    ASSERT_EQ(2u, g->GetPartCount());
    // Bone 39 stays in the first palette from the refused attempt (the split keeps bones added
    // before a refusal).
    oxVector<u32> first;
    for (u32 b = 0; b < 40; ++b)
        first.push_back(b);
    ASSERT_EQ(2u, g->GetBoneLists().size());
    EXPECT_EQ(first, g->GetBoneLists()[0]);
    // Slots are given in the order bones are met. Vertex 39 brings bone 39, then its unused
    // influences bring bone 0 with weight 0, and vertex 40 brings bone 40.
    EXPECT_EQ((oxVector<u32>{39, 0, 40}), g->GetBoneLists()[1]);
    // Vertex 0 is used by both parts and is stored twice, so the total is 42 although the mesh has
    // 41 vertices.
    EXPECT_EQ(39u + 3u, g->GetVertexCount());
    EXPECT_EQ((std::vector<u16>{0, 1, 2}), Contents<u16>(*g->GetIndexBuffers()[1]));
    EXPECT_EQ(oxFixedString("Skinned"), g->GetVertexBuffers()[1]->GetName());
    // Second part: vertex 39 (slot 0, weight 1, then bone 0 at slot 1), 40, 0.
    const std::vector<u8> bytes = Contents<u8>(*g->GetVertexBuffers()[1]);
    // A vertex takes 12 bytes of position, 16 of weights and 4 of bone slots.
    ASSERT_EQ(3u * 32u, bytes.size());
    f32 position[3];
    std::memcpy(position, bytes.data(), 12);
    EXPECT_EQ(39.f, position[0]);
    // The slots start at byte 12 + 16 = 28 of a vertex. For the second vertex that is 32 + 28 =
    // 60, where bone 40 has slot 2.
    EXPECT_EQ((std::vector<u8>{0, 1, 1, 1}), std::vector<u8>(bytes.begin() + 28, bytes.begin() + 32));
    EXPECT_EQ((std::vector<u8>{2, 1, 1, 1}), std::vector<u8>(bytes.begin() + 60, bytes.begin() + 64));
    f32 weights[4];
    std::memcpy(weights, bytes.data() + 12, 16);
    EXPECT_EQ(1.f, weights[0]);
    EXPECT_EQ(0.f, weights[1]);

    tfD3D11ClearCallLog();
    m_pEngine->GetStats()->ResetCounters();
    EXPECT_EQ(2u, g->DrawAll("Skinned"));
    EXPECT_EQ(2u, tfD3D11CountCalls("DrawIndexed"));
    // 13 triangles from the first part and 1 from the second.
    EXPECT_EQ(14u, m_pEngine->GetStats()->m_uTriangleCount);
}

// A part number that does not exist is ignored, both before anything was built and after, so
// callers may draw a geometry whose build was refused.
TEST_F(GeometryTest, DrawingAPartOutOfRangeOrWithoutBuffersDrawsNothing)
{
    GeometryPtr g = Geometry::Create();
    tfD3D11ClearCallLog();
    g->Draw(0, "Test");
    ASSERT_TRUE(g->Build(PositionOnly().Get(), Mesh(3, {0, 1, 2}), Range(0, 3), Range(0, 2), nullptr, "Test", false));
    // The build made one part, number 0, so 1 is just past the end.
    g->Draw(1, "Test");
    g->DrawInstanced(1, "Test", 4);
    EXPECT_EQ(0u, tfD3D11CountCalls("DrawIndexed") + tfD3D11CountCalls("DrawIndexedInstanced"));
    g->DrawAllInstanced("Test", 4);
    EXPECT_EQ(1u, tfD3D11CountCalls("DrawIndexedInstanced"));
    // The refused draws add nothing to the statistics, and the four instances of the one triangle
    // still count as 1.
    EXPECT_EQ(1u, m_pEngine->GetStats()->m_Primitives[oxFixedString("Test")].m_uPrimitives);
}

TEST_F(GeometryTest, StoredFormRoundTripsByteForByte)
{
    mgTriMeshData mesh = Mesh(5, {1, 2, 3, 3, 4, 1});
    GeometryPtr g = Geometry::Create();
    // A mapping other than the default has to pass through the stored form as well.
    g->SetTexChannel(2, 5);
    ASSERT_TRUE(g->Build(PositionOnly().Get(), mesh, Range(0, 6), Range(1, 4), nullptr, "Stored", false));
    bool written = false;
    const mgBytes bytes = mgWriteForm([&](oxStreamIO& s) { return g->Serialize(s); }, &written);
    ASSERT_TRUE(written);
    GeometryPtr back = Geometry::Create();
    ASSERT_TRUE(mgReadForm(bytes, [&](oxStreamIO& s) { return back->Serialize(s); }));
    EXPECT_EQ(4u, back->GetVertexCount());
    EXPECT_EQ(6u, back->GetIndexCount());
    EXPECT_EQ(12u, back->GetVertexDeclaration()->GetStride(0));
    // Writing the geometry that was read and comparing all bytes catches a field that reading
    // drops or changes, even one without a check of its own above.
    EXPECT_EQ(bytes, mgWriteForm([&](oxStreamIO& s) { return back->Serialize(s); }));
}

// Damages single fields of a valid stored form, one at a time, and expects the read to fail. The
// offsets are worked out from the form itself, so a change to its layout has to be followed here.
TEST_F(GeometryTest, StoredFormFaultsFailTheRead)
{
    mgTriMeshData mesh = Mesh(3, {0, 1, 2});
    GeometryPtr g = Geometry::Create();
    ASSERT_TRUE(g->Build(PositionOnly().Get(), mesh, Range(0, 3), Range(0, 2), nullptr, "Stored", false));
    const mgBytes good = mgWriteForm([&](oxStreamIO& s) { return g->Serialize(s); });
    // The index list 0, 1, 2, then the block's and the buffer's end marks, the reserved words, the channel map
    // (0, 1, 0, ...) and the bone list count.
    const u8 list[] = {0, 0, 1, 0, 2, 0};
    // Finds the index list by its bytes and steps over two 16-bit indices to the third. If the
    // list is not found, the result lies past the end and the next check stops the test.
    const u32 lastIndex = (u32)(std::search(good.begin(), good.end(), list, list + 6) - good.begin()) + 4;
    ASSERT_LT(lastIndex, good.size());
    // Skips the last index, the two end marks, 16 bytes of reserved words and the 8 entries of the
    // channel map.
    const u32 boneCount = lastIndex + 2 + 2 + 2 + 16 + 8;
    // Confirms the offset before it is used: the map starts 8 bytes before the bone list count,
    // and its entry 1 holds 1.
    ASSERT_EQ(1u, good[boneCount - 7]) << boneCount;
    ASSERT_EQ(0u, good[boneCount]);
    struct Fault
    {
        const char* m_szName;
        u32 m_uOffset;
        std::vector<u8> m_Bytes;
    };
    // Index 3 is the first one past a buffer of three vertices. The two counts claim far more
    // entries than the remaining bytes can hold, so the reader has to check a count against the
    // data before relying on it.
    const Fault faults[] = {
        {"vertex buffer count past the bytes", 6, {0xFF, 0xFF, 0xFF, 0x0F}},
        {"index past its vertex buffer", lastIndex, {3, 0}},
        {"bone list count past the bytes", boneCount, {0xFF, 0xFF, 0, 0}},
    };
    for (const Fault& f : faults)
    {
        mgBytes bad = good;
        // Overwrites in place, so the length stays the same and only the changed field can make
        // the read fail.
        std::copy(f.m_Bytes.begin(), f.m_Bytes.end(), bad.begin() + f.m_uOffset);
        GeometryPtr back = Geometry::Create();
        m_Log.Clear();
        EXPECT_FALSE(mgReadForm(bad, [&](oxStreamIO& s) { return back->Serialize(s); })) << f.m_szName;
    }
    // Two index buffers for one vertex buffer do not pair up.
    GeometryPtr two = Geometry::Create();
    ASSERT_TRUE(mgReadForm(good, [&](oxStreamIO& s) { return two->Serialize(s); }));
    // Adding the buffer and writing the form are both accepted. The mismatch is found when the
    // form is read.
    two->AddIndexBuffer(two->GetIndexBuffers()[0]);
    const mgBytes unpaired = mgWriteForm([&](oxStreamIO& s) { return two->Serialize(s); });
    GeometryPtr back = Geometry::Create();
    EXPECT_FALSE(mgReadForm(unpaired, [&](oxStreamIO& s) { return back->Serialize(s); }));
}

TEST_F(GeometryTest, RenamingReachesEveryVertexBuffer)
{
    GeometryPtr g = Geometry::Create();
    g->AddVertexBuffer(VertexBuffer::s_Create(1, 4, "Named", nullptr, false, false));
    EXPECT_FALSE(g->HasUnnamedVertexBuffer());
    // A null name makes an unnamed buffer, and one of them is enough for the geometry to report
    // it.
    g->AddVertexBuffer(VertexBuffer::s_Create(1, 4, nullptr, nullptr, false, false));
    EXPECT_TRUE(g->HasUnnamedVertexBuffer());
    g->RenameVertexBuffers("Shader");
    EXPECT_FALSE(g->HasUnnamedVertexBuffer());
    EXPECT_EQ(oxFixedString("Shader"), g->GetVertexBuffers()[1]->GetName());
}

namespace
{
// Returns a geometry without parts, so a test can tell its result from that of the default creator
// as well as count the calls.
class CountingCreator : public GeometryCreator
{
public:
    void Create(GeometryPtr& out, Shader&, const mgTriMeshData&, const GeometryRange&, const GeometryRange&,
                const mshSkinMdl*) override
    {
        ++m_uCalls;
        out = Geometry::Create();
    }
    u32 m_uCalls = 0;
};
} // namespace

// A creator registered under the shader's name takes over from the default one. Registering and
// looking up also have to work at the same time from different threads.
TEST_F(GeometryTest, FactoryUsesTheCreatorOfTheShaderNameElseTheDefault)
{
    GeometryFactory& factory = *Parser().GetGeometryFactory();
    boost::shared_ptr<Shader> shader = ShapeShader();
    const mgTriMeshData mesh = Mesh(3, {0, 1, 2});
    GeometryPtr g;
    factory.Create(g, *shader, mesh, Range(0, 3), Range(0, 2), nullptr);
    ASSERT_TRUE(g);
    // The first technique of the effect gives the layout: position and normal.
    EXPECT_EQ(24u, g->GetVertexDeclaration()->GetStride(0));
    EXPECT_EQ(oxFixedString("Shape3D"), g->GetVertexBuffers()[0]->GetName());

    boost::shared_ptr<CountingCreator> creator(new CountingCreator());
    // Even rounds register under Shape3D, the name that the main thread looks up meanwhile, and
    // odd rounds change the table under another name. The lookups in that loop are not compared,
    // since the result depends on which thread gets there first.
    std::thread other([&] {
        for (int i = 0; i < 100; ++i)
            factory.Register(i % 2 ? "Other" : "Shape3D", creator);
    });
    for (int i = 0; i < 100; ++i)
        factory.Find("Shape3D");
    // The thread uses factory and creator by reference, so it must end before they go out of
    // scope. Only after the join is the registration certain to be visible to the checks below.
    other.join();
    EXPECT_EQ(GeometryCreatorPtr(creator), factory.Find("SHAPE3D")) << "shader names compare without case";
    factory.Create(g, *shader, mesh, Range(0, 3), Range(0, 2), nullptr);
    EXPECT_EQ(1u, creator->m_uCalls);
    // g held the default creator's geometry until now, so an empty one shows that the registered
    // creator replaced it.
    EXPECT_EQ(0u, g->GetPartCount());
}

TEST_F(GeometryTest, StoredDeclarationWithATypeWithoutFormatIsRefused)
{
    // Legacy records: slot, offset, type, method, usage, usage index.
    for (u8 type : {(u8)2, (u8)13, (u8)17, (u8)200})
    {
        mgByteWriter bytes;
        bytes.U32(0x6C636564).U32(100);
        for (u32 i = 0; i < 8; ++i)
            bytes.U32(i == 0 ? 12 : 0);
        // One record follows the count, with its fields in the order given above, so the type
        // under test is the only thing that changes between rounds.
        bytes.U32(1).U16(0).U16(0).U8(type).U8(0).U8(0).U8(0);
        VertexDeclaration d;
        m_Log.Clear();
        EXPECT_EQ(type == 2, mgReadForm(bytes.m_Bytes, [&](oxStreamIO& s) { return d.Serialize(s); })) << (u32)type;
        // A refused type is logged once as a plain error and not as a build error, and the
        // accepted type logs neither.
        EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR_BUILD)) << (u32)type;
        EXPECT_EQ(type == 2 ? 0u : 1u, m_Log.Count(oxLogType_ERROR)) << (u32)type;
    }
}
