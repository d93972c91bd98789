/*
 * Checks skinning from the stored form to the drawn parts: weights are sorted and scaled on
 * writing, bone matrices are combined into a palette, the CPU path blends vertices with that
 * palette, and meshes are split into parts that respect a bone limit. Most tests start from one
 * small two-bone model, give it to an mshSkin, and then either write and read it back or attach
 * bone matrices and update. The order matters in the second case: the bone source is set first,
 * the instance updated next, and the model's own update comes last. Reports in m_Log are part of
 * the expected results, since bad input is mostly logged and skipped.
 */
#include <cmath>

#include "mgFormFixture.h"
#include "mshSkin.h"

namespace
{
class SkinTest : public mgEngineFixture
{};

mmMatrix44 Translation(f32 x, f32 y, f32 z)
{
    mmMatrix44 m;
    m.SetTranslationMatrix(P3f(x, y, z));
    return m;
}

mmMatrix44 RotationZ(f32 a)
{
    // RotateZ works on what the matrix already holds, so it has to start as the identity.
    mmMatrix44 m(true);
    m.RotateZ(a);
    return m;
}

mmMatrix44 Turned(f32 a, f32 x)
{
    mmMatrix44 m = Translation(x, 0, 0);
    m.RotateZ(a); // turns first, then moves
    return m;
}

// Fills influences in list order and leaves the remaining ones at their defaults. The list must
// not be longer than m_aInfluences, as nothing checks it here.
mshVertexWeights Weights(std::initializer_list<std::pair<u32, f32>> list)
{
    mshVertexWeights w;
    u32 k = 0;
    for (const auto& [bone, weight] : list)
    {
        w.m_aInfluences[k].m_uBone = bone;
        w.m_aInfluences[k].m_fWeight = weight;
        ++k;
    }
    return w;
}

// Two bones, three vertices.
mshSkinMdl* TwoBoneModel()
{
    // Returned as a raw pointer. Callers pass it to SetSkinMdl and do not delete it afterwards.
    mshSkinMdl* m = OX_NEW(0) mshSkinMdl();
    m->m_BindShape = Translation(1, 0, 0);
    m->m_vBones.resize(2);
    m->m_vBones[0].m_Name = "hip";
    m->m_vBones[0].m_Bind = Translation(0, 2, 0);
    m->m_vBones[1].m_Name = "knee";
    m->m_vBones[1].m_Bind = RotationZ(0.5f);
    // Three kinds of weights: unsorted with a zero among them, a sum of 2, and a sum of just
    // 0.0005.
    m->m_vWeights = {Weights({{0, 0.1f}, {1, 0.3f}, {0, 0.f}, {1, 0.6f}}), Weights({{0, 1.f}, {1, 1.f}}),
                     Weights({{0, 0.0002f}, {1, 0.0003f}})};
    // Marks the influence with weight 0, so that a test can follow it through the sort.
    m->m_vWeights[0].m_aInfluences[2].m_Extra = P3f(7, 8, 9);
    return m;
}

void ExpectNear(const P3f& a, const P3f& b, f32 tolerance = 1e-4f)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}
} // namespace

TEST_F(SkinTest, WeightsAreSortedAndNormalisedWhenWritten)
{
    mshSkin skin;
    skin.SetSkinMdl(TwoBoneModel());
    const mgBytes bytes = mgWriteForm([&](oxStreamIO& s) { return skin.Serialize(s); });
    mgExpectFormFile(bytes, "skin_v101.bin");
    mshSkin back;
    ASSERT_TRUE(mgReadForm(bytes, [&](oxStreamIO& s) { return back.Serialize(s); }));
    const mshSkinMdl& m = *back.GetSkinMdl();
    ASSERT_EQ(3u, m.m_vWeights.size());
    // Vertex 0 is only sorted, as its sum is already 1. Vertex 1 is divided by 1 + 1 = 2. Vertex 2
    // is sorted but not scaled, because its sum of 0.0005 is too small to divide by.
    const f32 expected[3][4] = {{0.6f, 0.3f, 0.1f, 0.f}, {0.5f, 0.5f, 0.f, 0.f}, {0.0003f, 0.0002f, 0.f, 0.f}};
    for (u32 v = 0; v < 3; ++v)
        for (u32 k = 0; k < 4; ++k)
            EXPECT_NEAR(expected[v][k], m.m_vWeights[v].m_aInfluences[k].m_fWeight, 1e-6f) << v << k;
    EXPECT_EQ(1u, m.m_vWeights[0].m_aInfluences[0].m_uBone);
    // Sorting moves whole influences: the marked one goes from slot 2 to slot 3 and takes its
    // extra data along.
    EXPECT_EQ(P3f(7, 8, 9), m.m_vWeights[0].m_aInfluences[3].m_Extra);
    EXPECT_STREQ("knee", m.m_vBones[1].m_Name.c_str());
    EXPECT_EQ(RotationZ(0.5f), m.m_vBones[1].m_Bind);
    EXPECT_EQ(2u, back.GetInstance()->GetBoneCount());
    // The caller's weights stay as given.
    EXPECT_EQ(0.1f, skin.GetSkinMdl()->m_vWeights[0].m_aInfluences[0].m_fWeight);

    // Version 100 has one byte more after the version; it reads to the same model and
    // rewrites as the current form.
    mgBytes old = bytes;
    // The version fills bytes 6 to 9, so at - 4 is its low byte, where 101 becomes 100, and byte
    // 10 is the first one after it.
    const size_t at = 6 + 4; // tag, then the model's version
    old[at - 4] = 100;
    old.insert(old.begin() + at, 0x5A);
    mshSkin fromOld;
    ASSERT_TRUE(mgReadForm(old, [&](oxStreamIO& s) { return fromOld.Serialize(s); }));
    // Equal bytes show that the additional byte is read past and not kept.
    EXPECT_EQ(bytes, mgWriteForm([&](oxStreamIO& s) { return fromOld.Serialize(s); }));
}

TEST_F(SkinTest, MultipleSkinningFormHoldsEachSkin)
{
    mshMultipleSkinning multiple;
    for (int i = 0; i < 2; ++i)
    {
        mshSkin* skin = OX_NEW(0) mshSkin();
        skin->SetSkinMdl(TwoBoneModel());
        multiple.AddSkin(skin);
    }
    const mgBytes bytes = mgWriteForm([&](oxStreamIO& s) { return multiple.Serialize(s); });
    mgExpectFormFile(bytes, "skins_v101.bin");
    mshMultipleSkinning back;
    ASSERT_TRUE(mgReadForm(bytes, [&](oxStreamIO& s) { return back.Serialize(s); }));
    ASSERT_EQ(2u, back.GetSkinCount());
    // Comparing the rewritten bytes covers everything the form stores without checking it field by
    // field.
    EXPECT_EQ(bytes, mgWriteForm([&](oxStreamIO& s) { return back.Serialize(s); }));
}

TEST_F(SkinTest, PaletteChainsBindShapeInverseBindBoneAndInverseWorld)
{
    mshSkin skin;
    skin.SetSkinMdl(TwoBoneModel());
    // A turn combined with a move does not commute with the other steps, so a palette multiplied
    // in the wrong order gives visibly different points.
    const oxVector<mmMatrix44> bones = {Turned(1.0f, 3), Translation(0, 0, 4)};
    const mmMatrix44 world = Translation(0, 0, 5);
    // The instance is given the address of the list, so the list has to live until Update has run.
    skin.GetInstance()->SetBoneSource(&bones);
    skin.GetInstance()->Update(world);
    const mshSkinMdl& m = *skin.GetSkinMdl();
    mmMatrix44 inverseWorld;
    inverseWorld.Invert(world);
    const P3f p(0.5f, -1.f, 2.f);
    for (u32 b = 0; b < 2; ++b)
    {
        mmMatrix44 inverseBind;
        inverseBind.Invert(m.m_vBones[b].m_Bind);
        P3f expected = p;
        // The expected point goes through the four matrices one at a time: bind shape, inverse
        // bind, bone, inverse world. This checks the combined palette without repeating its
        // multiplication. The casts give the list a single pointer type.
        for (const mmMatrix44* step :
             {&m.m_BindShape, (const mmMatrix44*)&inverseBind, &bones[b], (const mmMatrix44*)&inverseWorld})
            mmMatrix44::TransformPoint(expected, *step, expected);
        P3f actual;
        mmMatrix44::TransformPoint(actual, skin.GetInstance()->m_vPalette[b], p);
        ExpectNear(expected, actual);
    }
    // Too few source matrices: the palette is left alone.
    const oxVector<mmMatrix44> one = {Translation(9, 9, 9)};
    // One matrix for two bones. Update must not fill part of the palette, so even bone 0, for
    // which a matrix exists, keeps its old value.
    const mmMatrix44 before = skin.GetInstance()->m_vPalette[0];
    skin.GetInstance()->SetBoneSource(&one);
    skin.GetInstance()->Update(world);
    EXPECT_EQ(before, skin.GetInstance()->m_vPalette[0]);
}

TEST_F(SkinTest, CpuSkinningBlendsPositionsAndIgnoresMissingData)
{
    mshSkin skin;
    mshSkinMdl* model = TwoBoneModel();
    // With the bind shape and both bind matrices at identity, the palette is just the two bone
    // moves, which keeps the result easy to work out.
    model->m_BindShape.SetIdentity();
    model->m_vBones[0].m_Bind.SetIdentity();
    model->m_vBones[1].m_Bind.SetIdentity();
    model->m_vWeights[0] = Weights({{0, 0.5f}, {1, 0.5f}});
    model->m_vWeights.push_back(Weights({{7, 1.f}})); // a bone past the two, and past the vertices
    skin.SetSkinMdl(model);
    EXPECT_TRUE(m_Log.Contains(oxLogType_ERROR, "1 influences name a bone past the 2 bones"));
    const oxVector<mmMatrix44> bones = {Translation(2, 0, 0), Translation(0, 4, 0)};
    skin.GetInstance()->SetBoneSource(&bones);
    skin.GetInstance()->Update(mmMatrix44(true));

    model->Skin(); // no input yet: reported, nothing touched
    EXPECT_TRUE(m_Log.Has(oxLogType_ASSERT, "no input mesh data assigned", "m_pInput"));
    mgTriMeshDataPtr mesh = mgTriMeshData::s_Create();
    mesh->m_vPositions = {P3f(1, 1, 1), P3f(0, 0, 0), P3f(0, 0, 0)};
    mesh->m_vNormals = {P3f(0, 0, 1), P3f(0, 0, 1), P3f(0, 0, 1)};
    model->SetInput(mesh);
    model->Update();
    // Half of each bone: (1, 1, 1) moves to (3, 1, 1) with bone 0 and to (1, 5, 1) with bone 1,
    // and the average is (2, 3, 1). The input mesh is not written to; the result goes to
    // m_pOutput.
    ExpectNear(P3f(2, 3, 1), model->m_pOutput->m_vPositions[0]);
    EXPECT_EQ(P3f(1, 1, 1), mesh->m_vPositions[0]);
    EXPECT_FALSE(model->IsDirty());
}

TEST_F(SkinTest, ThirteenBonesNeverFitATwelveBonePart)
{
    // Vertices 0-2 use bones 0-11; vertex 3 uses bone 12 only.
    oxVector<mshVertexWeights> weights;
    for (u32 v = 0; v < 3; ++v)
        weights.push_back(Weights({{v * 4, 0.25f}, {v * 4 + 1, 0.25f}, {v * 4 + 2, 0.25f}, {v * 4 + 3, 0.25f}}));
    // All four influences name bone 12, so this vertex needs one bone slot and not four.
    weights.push_back(Weights({{12, 1.f}, {12, 0.f}, {12, 0.f}, {12, 0.f}}));
    mshSkinSplit part(12);
    EXPECT_TRUE(part.TryAddTriangle(weights, 3, 3, 3));
    EXPECT_FALSE(part.TryAddTriangle(weights, 0, 1, 2));
    // The part holds bone 12, and the refused triangle then adds bones 0 to 10, which makes 12.
    // Bone 11 finds no room, so FindBone returns -1 for it. The indices are untouched by the
    // refusal.
    EXPECT_EQ(12u, part.m_vBones.size()); // bones added before the refusal stay
    EXPECT_EQ((oxVector<u16>{0, 0, 0}), part.m_vIndices);
    EXPECT_EQ(-1, part.FindBone(11));

    const u16 indices[] = {3, 3, 3, 0, 1, 2, 2, 1, 0};
    oxVector<mshSkinSplit> parts;
    mshSkinSplit::Split(parts, 12, weights, indices, 0, 9);
    // The first triangle takes a part with bone 12. The second would need 13 bones there and
    // starts a new part, which the third, with the same vertices, joins.
    ASSERT_EQ(2u, parts.size());
    EXPECT_EQ((oxVector<u16>{0, 1, 2, 2, 1, 0}), parts[1].m_vIndices);
    oxVector<mshSkinSplit> wide;
    mshSkinSplit::Split(wide, 13, weights, indices, 0, 9);
    ASSERT_EQ(1u, wide.size());
    EXPECT_EQ(13u, wide[0].m_vBones.size());
    // A vertex without weights cannot be placed.
    mshSkinSplit::Split(wide, 13, weights, (const u16[]){0, 1, 9}, 0, 3);
    EXPECT_TRUE(m_Log.Contains(oxLogType_ERROR, "triangle 0 needs more than 13 bones or has no weights"));

    WrapperDx11::VertexBufferPtr vb = parts[1].CreateSkinVertexBuffer(weights);
    ASSERT_TRUE(vb && vb->GetBuffer());
    // Three vertices of 12 bytes: four bytes of bone slots, then four weights as 16-bit floats.
    EXPECT_EQ(36u, vb->GetByteSize());
    mgBytes stored(36);
    ASSERT_TRUE(vb->ReadBack(stored.data()));
    // Vertex 2 starts at 2 * 12 = 24. The slots are positions in the part's own bone list; here
    // they equal the source bone numbers because bones 0 to 11 were added in order.
    EXPECT_EQ((mgBytes{8, 9, 10, 11}), mgBytes(stored.begin() + 24, stored.begin() + 28)); // vertex 2's slots
    u16 half = 0;
    std::memcpy(&half, stored.data() + 28, 2);
    // In a half float 0x3400 has exponent bits 13 and no fraction: 2 to the power of 13 - 15 is
    // 0.25.
    EXPECT_EQ(0x3400, half); // 0.25
    EXPECT_EQ(6u, parts[1].CreateIndexBuffer()->GetCount());
}

TEST_F(SkinTest, PartVerticesAreWrittenInThePartNumbering)
{
    // Each vertex uses bone 0, so the bone limit plays no role and the test is about vertex
    // numbering alone.
    oxVector<mshVertexWeights> weights(10, Weights({{0, 1.f}}));
    mshSkinSplit part(4);
    ASSERT_TRUE(part.TryAddTriangle(weights, 9, 4, 7));
    ASSERT_TRUE(part.TryAddTriangle(weights, 7, 2, 9));
    // The writer stores the source index and its own vertex number (8 bytes per vertex).
    std::vector<std::pair<u32, u32>> calls;
    // The writer gets the start of the whole buffer, not of its vertex, so it has to step to
    // target * 8 itself.
    auto writer = [&](u32 target, u32 source, u8* vertices) {
        calls.emplace_back(target, source);
        const u32 record[2] = {source * 100, target};
        std::memcpy(vertices + target * 8, record, 8);
    };
    tfD3D11ClearCallLog();
    WrapperDx11::VertexBufferPtr vb = part.CreateVertexBuffer(writer, 8);
    ASSERT_TRUE(vb && vb->GetBuffer());
    EXPECT_STREQ("vtx/SkinSplit", vb->GetName().c_str());
    EXPECT_EQ(WrapperDx11::BufferKind_STATIC_VERTEX, vb->GetKind());
    EXPECT_EQ(1u, tfD3D11CountCalls("CopyResource"));
    // Six corners name four different vertices. Shared ones, 9 and 7, are written once.
    EXPECT_EQ(4u, calls.size());
    u32 stored[8] = {};
    ASSERT_TRUE(vb->ReadBack(stored));
    // First use numbers the vertices: 9 → 0, 4 → 1, 7 → 2, 2 → 3.
    const u32 expected[8] = {900, 0, 400, 1, 700, 2, 200, 3};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(expected[i], stored[i]) << i;

    // A part without vertices, or a stride of 0, makes no buffer.
    EXPECT_EQ(nullptr, mshSkinSplit(4).CreateVertexBuffer(writer, 8));
    EXPECT_EQ(nullptr, part.CreateVertexBuffer(writer, 0));
    EXPECT_TRUE(m_Log.Contains(oxLogType_ERROR, "0 vertices of 8 bytes cannot make a buffer"));
}

TEST_F(SkinTest, NormalsFollowTheAveragedFaces)
{
    mgTriMeshData mesh;
    // Two triangles in the plane z = 0 sharing an edge, plus a lone vertex used by nobody.
    mesh.m_vPositions = {P3f(0, 0, 0), P3f(1, 0, 0), P3f(0, 1, 0), P3f(1, 1, 0), P3f(5, 5, 5)};
    // Both faces point to +Z, so the average is (0, 0, 1). An old normal keeps just its part along
    // that average: (0, 0, 2) stays, (0, 0, -1) keeps its side, and (1, 0, 0) becomes zero.
    mesh.m_vNormals = {P3f(0, 0, 2), P3f(0, 0, 1), P3f(1, 0, 0), P3f(0, 0, -1), P3f(0, 0, 1)};
    mesh.AddTriangle(0, 1, 2);
    mesh.AddTriangle(1, 3, 2);
    mesh.AddTriangle(0, 1, 60); // a corner past the vertices: skipped
    mshMultipleSkinning multiple;
    multiple.ComputeTriMeshDataNormals(mesh);
    ExpectNear(P3f(0, 0, 2), mesh.m_vNormals[0]);
    ExpectNear(P3f(0, 0, 1), mesh.m_vNormals[1]);
    ExpectNear(P3f(0, 0, 0), mesh.m_vNormals[2]); // perpendicular to the average
    ExpectNear(P3f(0, 0, -1), mesh.m_vNormals[3]);
    // No face uses this vertex, so it has no average to follow and its normal becomes zero.
    ExpectNear(P3f(0, 0, 0), mesh.m_vNormals[4]);
    EXPECT_TRUE(m_Log.Contains(oxLogType_ERROR, "1 triangles name missing vertices"));

    // A list longer than the mesh is refused and emptied.
    multiple.m_vVertexList.assign(9, 0);
    multiple.ComputeTriMeshDataNormals(mesh);
    EXPECT_TRUE(multiple.m_vVertexList.empty());
    EXPECT_TRUE(m_Log.Contains(oxLogType_ERROR, "more vertices to update than vertices present"));
    // A list touches only its vertices, after the fixed normals are set.
    multiple.m_vVertexList = {2};
    multiple.m_FixedNormals[2] = P3f(0, 0, 3);
    // Vertex 4 is not in the list but still receives its fixed normal. Recomputing it would give
    // zero again, as no face uses it, so the value found below shows that it was left out.
    multiple.m_FixedNormals[4] = P3f(1, 0, 0);
    multiple.ComputeTriMeshDataNormals(mesh);
    ExpectNear(P3f(0, 0, 3), mesh.m_vNormals[2]);
    ExpectNear(P3f(1, 0, 0), mesh.m_vNormals[4]);
}

TEST_F(SkinTest, DamagedCountsAreRefused)
{
    struct Case
    {
        const char* m_pName;
        mgBytes m_Bytes;
        const char* m_pReport;
    };
    // Writes a model form that ends right after the count under test, so no entries follow. The
    // weight count can be reached only with zero bones, since bone data would otherwise come
    // first.
    auto model = [](u32 bones, u32 weights) {
        mgByteWriter w;
        w.Tag(1).U32(101);
        // Elements 0, 5, 10 and 15 are the diagonal, so the bind shape is the identity.
        for (int i = 0; i < 16; ++i)
            w.F32(i % 5 == 0 ? 1.f : 0.f);
        w.U32(bones);
        if (bones == 0)
            w.U32(weights);
        return w.m_Bytes;
    };
    const Case cases[] = {
        {"bones", model(0x10000000, 0), "mshSkinMdl bones: 268435456 entries do not fit"},
        {"weights", model(0, 5000), "mshSkinMdl weights: 5000 entries do not fit"},
    };
    for (const Case& c : cases)
    {
        m_Log.Clear();
        mshSkin skin;
        EXPECT_FALSE(mgReadForm(c.m_Bytes, [&](oxStreamIO& s) { return skin.Serialize(s); })) << c.m_pName;
        // A refused read leaves the skin without a model, not with a half-filled one.
        EXPECT_EQ(nullptr, skin.GetSkinMdl()) << c.m_pName;
        EXPECT_TRUE(m_Log.Contains(oxLogType_ERROR, c.m_pReport)) << c.m_pName;
    }
    mshMultipleSkinning multiple;
    EXPECT_FALSE(
        mgReadForm(mgByteWriter().Tag(1).U32(100000).m_Bytes, [&](oxStreamIO& s) { return multiple.Serialize(s); }));
    // The form promises 100000 skins and ends there; the read fails and no skin is left in the
    // list.
    EXPECT_EQ(0u, multiple.GetSkinCount());
}
