// Shader instancing on the headless stand-in: the repeat count a mesh gets from the three limits,
// the macro sets by repeat count, the replicated buffers, batches capped at the repeat count on
// one renderer per key, and the draws and "WorldMatrices" constants read back from the stand-in.
#include <memory>

#include "Effect.h"
#include "IndexBuffer.h"
#include "Shader.h"
#include "VertexBuffer.h"
#include "dgInstancingTestSupport.h"
#include "dgShaderInstancingRenderer.h"

namespace
{
class DynShaderInstancingTest : public dgTInstancingTestOn<mgMeshTest>
{
protected:
    DynShaderInstancingTest() : dgTInstancingTestOn<mgMeshTest>(u"DynShaderInstancingTest")
    {
        m_szEffectFile = "dgShaderInstancing.fx";
    }

    // The cast is unchecked: it holds only while the controller was made from shader instancing
    // settings, as in this fixture's tests.
    dgShaderInstancingRendererCollection& Main()
    {
        return *static_cast<dgShaderInstancingRendererCollection*>(Ctrl().GetCollection(false));
    }
    dgShaderInstancingMeshDataBank& Bank() { return *Ctrl().GetMeshDataBank(); }
    // Connected, visible, placed handles of the quad.
    std::vector<std::unique_ptr<dgInstancing>> Instances(mshMesh* mesh, u32 count)
    {
        // Each handle is owned through a pointer, so it keeps its address while the vector grows,
        // and a test can end a single instance by resetting its entry.
        std::vector<std::unique_ptr<dgInstancing>> handles;
        for (u32 i = 0; i < count; ++i)
        {
            handles.push_back(std::make_unique<dgInstancing>());
            // One key and one mesh for all handles, so they compete for places in the same
            // batches.
            EXPECT_TRUE(handles.back()->Connect(oxString("quad"), mesh, false));
            handles.back()->SetVisible(true);
            // The x position is the handle's number, which lets a test tell from a matrix read
            // back which instance it belongs to.
            handles.back()->SetWorldMatrix(Placed((f32)i, 0, 1));
        }
        return handles;
    }
};
} // namespace

// Each row makes a controller with its own limits and asks the bank directly, without a mesh. The
// defaults row gives min(16, 1500 / 100) = 15, and 750 vertices give 1500 / 750 = 2. A result of 1
// means the mesh is not worth batching, and 0 comes from a zero limit or an empty mesh.
TEST_F(DynShaderInstancingTest, TheRepeatCountIsTheSmallestOfTheLimits)
{
    struct Row
    {
        const char* m_szCase;
        u32 m_uMaxInstances, m_uMaxVertices, m_uVertices, m_uIndices;
        bool m_b32Bit;
        u32 m_uRepeat;
    };
    // For the 16-bit row, 6553 copies of 10 vertices end at index 65529, while 6554 would end at
    // 65539, past what 16 bits hold. With 32-bit indices only the vertex limit is left: 100000 /
    // 10 = 10000.
    const Row rows[] = {
        {"defaults, 100 vertices 300 indices", 16, 1500, 100, 300, true, 15},
        {"1000 vertices: one copy, not batchable", 16, 1500, 1000, 300, true, 1},
        {"750 vertices 600 indices", 16, 1500, 750, 600, true, 2},
        {"the instance limit", 16, 1500, 4, 6, true, 16},
        {"the index limit", 16, 1500, 4, 30000, true, 2},
        {"no vertices: nothing divides", 16, 1500, 0, 300, true, 0},
        {"no indices: nothing divides", 16, 1500, 100, 0, true, 0},
        {"16-bit indices of 10 vertices keep N v - 1 below 65536", 100000, 100000, 10, 3, false, 6553},
        {"the same with 32-bit indices", 100000, 100000, 10, 3, true, 10000},
        {"an instance limit of 0", 0, 1500, 100, 300, true, 0},
        {"a vertex limit of 0", 16, 0, 100, 300, true, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szCase);
        // The controller of the previous row goes first, since the limits under test come in with
        // the settings of a new one.
        if (dgInstancingCtrl::s_GetInstance())
            dgInstancingCtrl::s_Destroy();
        // Cleared before the controller is made, so the warning count below belongs to this row
        // alone, including what making the bank logs.
        m_Log.Clear();
        MakeController(dgShaderInstancingSettingsXml(row.m_uMaxInstances, row.m_uMaxVertices).c_str());
        EXPECT_EQ(row.m_uRepeat, Bank().GetGeometryRepeatCount(row.m_uVertices, row.m_uIndices, row.m_b32Bit));
        // Only a limit of 0 in the settings earns the warning; a mesh with no vertices or indices
        // also gives 0 but stays silent.
        const bool zeroLimit = row.m_uMaxInstances == 0 || row.m_uMaxVertices == 0;
        // Warned once when the bank is made, not at every question.
        Bank().GetGeometryRepeatCount(row.m_uVertices, row.m_uIndices, row.m_b32Bit);
        EXPECT_EQ(zeroLimit ? 1u : 0u, m_Log.Count(oxLogType_WARNING));
    }
    EXPECT_EQ(0u, m_Log.CountAsserts());
}

// The macro set is what ties a compiled shader to its repeat count, so equal counts must share one
// set and different counts must not.
TEST_F(DynShaderInstancingTest, MacroSetsAreMadeOncePerRepeatCount)
{
    MakeController(dgShaderInstancingSettingsXml(16, 1500).c_str());
    const ShaderDx11::shdFXMacroPtr fifteen = Bank().GetMacros(15);
    ASSERT_TRUE(fifteen);
    // The same pointer, not merely equal contents: the second request is answered from the bank.
    EXPECT_EQ(fifteen.get(), Bank().GetMacros(15).get());
    EXPECT_STREQ("15", fifteen->Get("_INSTANCING_SHADER_MAX_GEOMETRY_COUNT"));
    EXPECT_STREQ("true", fifteen->Get("_INSTANCING"));
    EXPECT_STREQ("true", fifteen->Get("_INSTANCING_SHADER"));
    // The hardware instancing macro must be absent, not just false.
    EXPECT_EQ(nullptr, fifteen->Get("_INSTANCING_HW"));
    EXPECT_STREQ("2", Bank().GetMacros(2)->Get("_INSTANCING_SHADER_MAX_GEOMETRY_COUNT"));
    // Three requests for 15 and one for 2 leave two sets.
    EXPECT_EQ(2u, Bank().GetMacroSetCount());
}

// Reads the replicated buffers back and checks them copy by copy. The limit of 3 instances decides
// the count here, as 1500 / 4 would allow 375.
TEST_F(DynShaderInstancingTest, EveryCopyHoldsTheSourceShiftedByItsNumber)
{
    MakeController(dgShaderInstancingSettingsXml(3, 1500).c_str());
    mshMesh* quad = Quad("Data/quad.msh");
    dgShaderInstancingMeshDataElement* element = Bank().GetElement(quad);
    ASSERT_NE(nullptr, element);
    // Asking again for the same mesh returns the element already built.
    EXPECT_EQ(element, Bank().GetElement(quad));
    EXPECT_EQ(3u, element->GetGeometryRepeatCount());
    EXPECT_EQ(4u, element->GetVertexCountPerGeometry());
    EXPECT_EQ(2u, element->GetPrimitiveCountPerGeometry());
    EXPECT_STREQ("vtx/ShaderInstancingRenderer", element->GetVertexBuffer()->GetName().c_str());

    // The vertices: the source's, then the copy number; the declaration says so.
    WrapperDx11::VertexBuffer& vertices = *element->GetVertexBuffer();
    const u32 stride = vertices.GetStride();
    // 3 copies of 4 vertices.
    ASSERT_EQ(12u, vertices.GetCount());
    std::vector<u8> bytes(vertices.GetByteSize());
    ASSERT_TRUE(vertices.ReadBack(bytes.data()));
    // The copy number takes the last 4 bytes of each vertex, so s is both the size of the source's
    // part and the offset of the number.
    const u32 s = stride - 4;
    for (u32 k = 0; k < 3; ++k)
        for (u32 i = 0; i < 4; ++i)
        {
            s32 copy = -1;
            // Copied out bytewise because the buffer is raw bytes with no promise of alignment for
            // an s32.
            std::memcpy(&copy, &bytes[(k * 4 + i) * stride + s], 4);
            EXPECT_EQ((s32)k, copy) << "vertex " << i << " of copy " << k;
            // The part before the number must equal the same vertex of copy 0, so replication
            // changes nothing but the number.
            EXPECT_EQ(0, std::memcmp(&bytes[i * stride], &bytes[(k * 4 + i) * stride], s));
        }
    // The shader finds the copy number through this element, so its format and offset must agree
    // with the bytes checked above.
    const D3D11_INPUT_ELEMENT_DESC* number =
        element->GetVertexDeclaration()->FindElement(WrapperDx11::VertexDeclaration::GetUsage("BLENDINDICES"), 0);
    ASSERT_NE(nullptr, number);
    EXPECT_EQ(DXGI_FORMAT_R32_SINT, number->Format);
    EXPECT_EQ(s, number->AlignedByteOffset);
    EXPECT_EQ(stride, element->GetVertexDeclaration()->GetStride(0));

    // The indices, in the width of the source: 16-bit from the mesh, 32-bit from a wide source.
    const std::vector<u32> source = {0, 1, 2, 0, 2, 3};
    // Copy k is shifted by the 4 vertices of each copy before it: copy 1 is 4, 5, 6, 4, 6, 7 and
    // copy 2 is 8, 9, 10, 8, 10, 11.
    std::vector<u32> expected;
    for (u32 k = 0; k < 3; ++k)
        for (u32 index : source)
            expected.push_back(index + 4 * k);
    WrapperDx11::IndexBuffer& narrow = *element->GetIndexBuffer();
    EXPECT_FALSE(narrow.Is32Bit());
    std::vector<u16> narrowRead(narrow.GetCount());
    ASSERT_TRUE(narrow.ReadBack(narrowRead.data()));
    // The 16-bit indices are widened so both sides compare as u32.
    EXPECT_EQ(expected, std::vector<u32>(narrowRead.begin(), narrowRead.end()));

    auto wideSource = WrapperDx11::IndexBuffer::s_Create((u32)source.size(), source.data(), false, true, false);
    dgShaderInstancingMeshDataElement wide(3);
    // The vertices are built before the indices: BuildIndices is handed only the index buffer, and
    // its shift is the vertex count of the source given here.
    ASSERT_TRUE(wide.BuildVertices(&vertices, quad->GetGeometries()[0]->GetVertexDeclaration()));
    ASSERT_TRUE(wide.BuildIndices(wideSource.get()));
    EXPECT_TRUE(wide.GetIndexBuffer()->Is32Bit());
    std::vector<u32> wideRead(wide.GetIndexBuffer()->GetCount());
    ASSERT_TRUE(wide.GetIndexBuffer()->ReadBack(wideRead.data()));
    // The source here is the 12-vertex replica: copy k adds 12 k.
    for (u32 k = 0; k < 3; ++k)
        for (u32 j = 0; j < 6; ++j)
            EXPECT_EQ(source[j] + 12 * k, wideRead[k * 6 + j]);
    EXPECT_EQ(0u, m_Log.CountAsserts());
}

// Refusal happens at Connect, for an empty mesh as well as for one whose repeat count is only 1,
// and a refused handle must not leave a renderer behind.
TEST_F(DynShaderInstancingTest, MeshesShaderInstancingCannotDrawDoNotConnect)
{
    MakeController(dgShaderInstancingSettingsXml(16, 1500).c_str());
    dgInstancing handle;
    EXPECT_FALSE(handle.Connect(oxString("empty"), Empty(), false));
    EXPECT_FALSE(Main().IsBatchableMesh(nullptr));
    if (dgInstancingCtrl::s_GetInstance())
        dgInstancingCtrl::s_Destroy();
    // 4 vertices against a limit of 6: one copy only.
    MakeController(dgShaderInstancingSettingsXml(16, 6).c_str());
    // 6 / 4 rounds down to 1.
    EXPECT_FALSE(handle.Connect(oxString("quad"), Quad("Data/quad.msh"), false));
    EXPECT_TRUE(Main().GetRenderers().empty());
}

// Follows one key from filling to emptying. With a repeat count of 4, five instances need two
// batches, yet both are bound to a single renderer.
TEST_F(DynShaderInstancingTest, BatchesAreCappedAtTheRepeatCountOnOneRendererPerKey)
{
    MakeController(dgShaderInstancingSettingsXml(4, 1500).c_str());
    mshMesh* quad = Quad("Data/quad.msh");
    auto handles = Instances(quad, 5);
    EXPECT_EQ(2u, Ctrl().GetBank(false).GetBatchCount(oxString("quad")));
    // The fifth handle overflowed into a second batch.
    EXPECT_NE(handles[0]->GetBatch(), handles[4]->GetBatch());
    ASSERT_EQ(1u, Main().GetRenderers().size());
    dgShaderInstancingRenderer* renderer = Main().FindRenderer(oxString("quad"));
    ASSERT_NE(nullptr, renderer);
    EXPECT_EQ(2, renderer->GetBoundBatchCount());
    EXPECT_EQ(renderer, handles[4]->GetBatch()->GetRenderer());

    // One draw per batch: four copies, then one, each of two triangles.
    tfD3D11ClearCallLog();
    RenderPass(1);
    const auto draws = Calls("DrawIndexed");
    ASSERT_EQ(2u, draws.size());
    // The first argument of DrawIndexed is the index count: 24 for the full batch and 6 for the
    // single quad.
    EXPECT_EQ(4 * 6, draws[0][0]);
    EXPECT_EQ(1 * 6, draws[1][0]);
    EXPECT_TRUE(Calls("DrawIndexedInstanced").empty());

    // The last batch drawn left its matrix in "WorldMatrices".
    boost::shared_ptr<WrapperDx11::Effect> effect = renderer->GetShader()->GetEffect();
    ASSERT_TRUE(effect && effect->GetFX());
    f32 matrix[16] = {};
    // Only the first matrix of the array is read: 16 floats, with the x translation at element 12.
    // The second batch holds just handle 4, placed at x = 4.
    ASSERT_EQ(S_OK, effect->GetFX()->GetVariableByName("WorldMatrices")->GetRawValue(matrix, 0, sizeof(matrix)));
    EXPECT_FLOAT_EQ(4.f, matrix[12]);

    // Emptying a batch unbinds it; the last one of the key takes the renderer with it.
    handles[4].reset();
    EXPECT_EQ(1, renderer->GetBoundBatchCount());
    handles.clear();
    EXPECT_EQ(nullptr, Main().FindRenderer(oxString("quad")));
    EXPECT_TRUE(Main().GetRenderers().empty());
    EXPECT_EQ(0u, Ctrl().GetBank(false).GetBatchCount(oxString("quad")));
    // The replicated buffers outlive the batches: the bank keeps the element for the mesh after
    // its renderer is gone.
    EXPECT_EQ(1u, Bank().GetElementCount());
    EXPECT_EQ(0u, m_Log.CountAsserts());
}

// Hidden instances keep their place in the batch but add nothing to the index count of the draw.
TEST_F(DynShaderInstancingTest, OnlyTheVisibleInstancesAreDrawn)
{
    // 60 / 4 = 15 copies, just under the instance limit of 16, so all fifteen handles fit in one
    // batch.
    MakeController(dgShaderInstancingSettingsXml(16, 60).c_str());
    mshMesh* quad = Quad("Data/quad.msh");
    auto handles = Instances(quad, 15);
    ASSERT_EQ(15u, Bank().GetElement(quad)->GetGeometryRepeatCount());
    EXPECT_EQ(1u, Ctrl().GetBank(false).GetBatchCount(oxString("quad")));
    for (u32 i = 3; i < 15; ++i)
        handles[i]->SetVisible(false);
    tfD3D11ClearCallLog();
    RenderPass(1);
    const auto draws = Calls("DrawIndexed");
    ASSERT_EQ(1u, draws.size());
    // 3 visible copies of 2 triangles with 3 indices each: 18.
    EXPECT_EQ(3 * 2 * 3, draws[0][0]);

    // A frame with none visible draws nothing.
    for (u32 i = 0; i < 3; ++i)
        handles[i]->SetVisible(false);
    tfD3D11ClearCallLog();
    RenderPass(1);
    EXPECT_TRUE(Calls("DrawIndexed").empty());
    EXPECT_EQ(0u, m_Log.CountAsserts());
}
