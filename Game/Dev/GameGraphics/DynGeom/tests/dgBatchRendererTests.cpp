// The batch renderer family on the headless stand-in: the primitive-count invariant at every
// site where it can break (the draw is still made), the vertex buffer kept, reused and grown to
// exactly what the batch needs, the indexed draws counted under the shader's name and the
// non-indexed ones not counted.
#include "dgDynChunkSupport.h"
#include "mgRenderContext.h"
#include "mgStats.h"

namespace
{
// Two vertices a record, so that vertex counts of 4, 6 and 8 can be asked for.
struct dgTestPair
{
    // A batch of these records sizes its vertex buffer as records times k_iVertexCount: Reserve(3)
    // gives 3 * 2 = 6 vertices. The constant and the length of m_aVertices have to change
    // together.
    typedef dgQuadVertex Vertex;
    static constexpr s32 k_iVertexCount = 2;
    static constexpr s32 k_iPrimitiveCount = 1;
    static bool BuildVertexDeclaration(WrapperDx11::VertexDeclaration& declaration)
    {
        return dgQuadVertex::BuildVertexDeclaration(declaration);
    }
    dgQuadVertex m_aVertices[2];
};

class DynBatchRendererTest : public dgTChunkTestOn<mgShaderTest>
{
protected:
    DynBatchRendererTest() : dgTChunkTestOn<mgShaderTest>(u"DynBatchRendererTest") { m_Context.m_uPassNumber = 1; }

    void SetUp() override
    {
        dgTChunkTestOn<mgShaderTest>::SetUp();
        // Messages logged while the base fixture sets up would otherwise be counted by the assert
        // checks at the end of the tests.
        m_Log.Clear();
    }
    template <class TBatch>
    static void Append(TBatch& batch, s32 count)
    {
        // The records are left unfilled, as these tests look at counts and calls, not at vertex
        // contents.
        for (s32 i = 0; i < count; ++i)
            batch.AppendGeometry();
    }
    mgStatsPrimitives Statistics(const ShaderDx11::ShaderPtr& shader)
    {
        // A shader with no entry reads as zeros here, and that is what the non-indexed row expects
        // after the statistics were cleared.
        return m_pEngine->GetStats()->m_Primitives[oxFixedString(shader->GetDisplayName().c_str())];
    }

    tfRecordingLog m_Log;
    mgRenderContext m_Context;
};
} // namespace

TEST_F(DynBatchRendererTest, ABrokenInvariantIsReportedAtEverySiteAndTheDrawIsStillMade)
{
    const char* const kInvariant = "MaxBatchPrimitiveCount <= MaxIndexPrimitiveCount";
    dgTStaticBatch<dgSpriteQuad> batch;
    batch.Reserve(2); // four triangles at most, the index buffer holds two
    dgDynamicVertexBufferBatchRenderer renderer;
    renderer.SetShader(DynShader());
    renderer.SetTechniqueName("tOne");
    renderer.SetBatch(&batch);
    // Setting the batch has reported nothing so far, because without an index buffer there is no
    // limit to compare with.
    EXPECT_EQ(0u, m_Log.CountIf([&](const tfRecordingLog::Record& r) { return r.m_sCondition == kInvariant; }));
    struct Row
    {
        const char* m_szSite;
        std::function<void()> m_Do;
    };
    // The rows share one renderer and depend on their order: the first leaves the index buffer of
    // one quad in place, and the other two break the invariant against it.
    const Row rows[] = {
        {"SetIndexBuffer", [&] { renderer.SetIndexBuffer(QuadIndices(1)); }},
        {"SetBatch", [&] { renderer.SetBatch(&batch); }},
        {"the indexed draw",
         [&] {
             // One quad needs only 6 indices and would fit. The report comes all the same, since
             // the check goes by the batch's capacity of two quads and not by its content.
             Append(batch, 1);
             tfD3D11ClearCallLog();
             EXPECT_TRUE(renderer.Render(&m_Context));
             EXPECT_EQ((std::vector<int64_t>{6}), Draws("DrawIndexed"));
         }},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szSite);
        m_Log.Clear();
        row.m_Do();
        EXPECT_EQ(1u, m_Log.CountIf([&](const tfRecordingLog::Record& r) {
            return r.m_sCondition == kInvariant && r.m_sText == "Invariant" && r.m_sModule == "GAMEGRAPHICS";
        }));
    }
}

TEST_F(DynBatchRendererTest, TheVertexBufferIsKeptReusedAndGrownToExactlyWhatIsNeeded)
{
    struct Row
    {
        const char* m_szCase;
        s32 m_iRecords;
        bool m_bDrawn;
        u32 m_uBufferVertices;
        bool m_bSameBuffer;
    };
    // Each row starts from the buffer the previous one left, so the sizes run 6, 6, 8, 8 and the
    // rows cannot be reordered.
    const Row rows[] = {
        {"an empty batch draws nothing and keeps the buffer", 0, false, 6, true},
        {"4 vertices reuse the buffer of 6", 2, true, 6, true},
        {"8 vertices take a new buffer of exactly 8", 4, true, 8, false},
        {"back to 4 vertices: the buffer does not shrink", 2, true, 8, true},
    };
    dgTStaticBatch<dgTestPair> batch;
    batch.Reserve(3);
    dgDynamicVertexBufferBatchRenderer renderer;
    renderer.SetShader(DynShader());
    renderer.SetTechniqueName("tOne");
    renderer.SetBatch(&batch);
    ASSERT_TRUE(renderer.GetVertexBuffer());
    EXPECT_EQ(6u, renderer.GetVertexBuffer()->GetCount());
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szCase);
        batch.Clear();
        // The third row appends four records to a batch reserved for three: the batch grows, and 4
        // * 2 = 8 vertices no longer fit the buffer of 6.
        Append(batch, row.m_iRecords);
        tfD3D11ClearCallLog();
        EXPECT_EQ(row.m_bDrawn, renderer.Render(&m_Context));
        EXPECT_EQ(row.m_bDrawn ? 1u : 0u, (u32)Draws().size());
        ASSERT_TRUE(renderer.GetVertexBuffer());
        EXPECT_EQ(row.m_uBufferVertices, renderer.GetVertexBuffer()->GetCount());
        // The call log was cleared just before Render, so a logged CreateBuffer can only mean that
        // the draw replaced the buffer.
        EXPECT_EQ(row.m_bSameBuffer, Draws("CreateBuffer").empty());
    }
    EXPECT_EQ(0u, m_Log.CountAsserts());
}

TEST_F(DynBatchRendererTest, OnlyIndexedDrawsAreCountedUnderTheShadersName)
{
    struct Row
    {
        const char* m_szCase;
        bool m_bIndexed;
        const char* m_szCall;
        // Indices for the indexed draw, vertices for the other; both come to 18, six for each of
        // the three quads.
        int64_t m_iCount;
        // Draws and triangles are given for one pass and doubled in the checks below.
        u32 m_uDraws;
        u32 m_uTriangles;
    };
    // Three quads: six triangles.
    const Row rows[] = {{"indexed", true, "DrawIndexed", 18, 1, 6}, {"non-indexed", false, "Draw", 18, 0, 0}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szCase);
        dgTStaticBatch<dgSpriteQuad> batch;
        batch.Reserve(3);
        Append(batch, 3);
        dgDynamicVertexBufferBatchRenderer renderer;
        ShaderDx11::ShaderPtr shader = DynShader();
        renderer.SetShader(shader);
        renderer.SetTechniqueName("tTwo");
        // Indices for three quads match the batch's capacity of three, six triangles on both
        // sides, so the invariant holds and no assert is logged.
        if (row.m_bIndexed)
            renderer.SetIndexBuffer(QuadIndices(3));
        renderer.SetBatch(&batch);
        // Both rows may count under the same shader name, so the indexed row's figures must not
        // reach the non-indexed one.
        m_pEngine->GetStats()->m_Primitives.clear();
        tfD3D11ClearCallLog();
        EXPECT_TRUE(renderer.Render(&m_Context));
        // Two passes of the technique: two draws, counted per draw.
        EXPECT_EQ((std::vector<int64_t>{row.m_iCount, row.m_iCount}), Draws(row.m_szCall));
        const mgStatsPrimitives entry = Statistics(shader);
        EXPECT_EQ(2 * row.m_uDraws, entry.m_uPrimitives);
        EXPECT_EQ(2 * row.m_uTriangles, entry.m_uTriangles);
    }
    EXPECT_EQ(0u, m_Log.CountAsserts());
}
