// Chunk renderers on the headless stand-in: chunks cut by capacity and kept over Reset, one draw
// per chunk and pass read from the call log, techniques by name, pass masks, the dynamic
// renderer's single chunk, the chunk list grown to its current index, and the reports of a bad
// capacity, a null context, a throwing copy and a chunk destroyed with visible shapes.
#include <cstring>
#include <memory>

#include "dgDynChunkSupport.h"
#include "dgTBatchChunkList.h"
#include "mgRenderContext.h"

namespace
{
// Fixture for the tests that read the call log instead of pixels. Draws() lists the element count
// of each logged draw call, and a test clears the log just before Render so that the list holds
// that render alone.
class DynChunkTest : public dgTChunkTestOn<mgShaderTest>
{
protected:
    DynChunkTest() : dgTChunkTestOn<mgShaderTest>(u"DynChunkTest") { m_Context.m_uPassNumber = 1; }

    void DrawRects(dgTestCircleRenderer& renderer, s32 count)
    {
        for (s32 i = 0; i < count; ++i)
        {
            dgCircleQuad* quad = renderer.Draw();
            // Stops the helper before a null record is written to. The calling test still
            // continues, so its later counts would fail as well.
            ASSERT_NE(nullptr, quad);
            dgTestFill(*quad, {(f32)i, 0.f, (f32)i + 1.f, 1.f, mgColor(255, 0, 0)});
        }
    }

    mgRenderContext m_Context;
};

class dgTestThrowingRenderer : public dgDynamicVertexBufferBatchRenderer
{
public:
    // Throws an int, which no handler for standard exceptions catches. This drives the renderer
    // into its branch for exceptions of unknown type.
    void CopyVertices(void*, const void*, s32, const mgRenderCopyValue*) override { throw 7; }
};

// Writes down the copy value each copy was given (empty for none) and where it stood.
class dgTestValueRenderer : public dgDynamicVertexBufferBatchRenderer
{
public:
    void CopyVertices(void* destination, const void* source, s32 size, const mgRenderCopyValue* value) override
    {
        s_vSeen.push_back(value ? std::vector<u32>(value->m_auWords, value->m_auWords + 3) : std::vector<u32>());
        // Kept for comparing addresses, not for reading through later: the value may be gone once
        // the copy has returned. The words themselves are saved in the line above.
        s_vWhere.push_back(value);
        dgDynamicVertexBufferBatchRenderer::CopyVertices(destination, source, size, value);
    }
    // Static because the renderer type is handed to the chunk as a template argument and the test
    // does not create the object itself. The contents outlast a renderer, so a test has to clear
    // both lists before using them.
    static std::vector<std::vector<u32>> s_vSeen;
    static std::vector<const void*> s_vWhere;
};
std::vector<std::vector<u32>> dgTestValueRenderer::s_vSeen;
std::vector<const void*> dgTestValueRenderer::s_vWhere;
} // namespace

TEST_F(DynChunkTest, StaticChunksAreCutByCapacityDrawnPerPassAndKeptOverReset)
{
    dgTestCircleRenderer renderer;
    renderer.SetChunkCapacity(2);
    renderer.SetShader(DynShader());
    renderer.SetTechniqueName("tTwo");
    EXPECT_TRUE(renderer.IsEmpty());
    // Five records at two per chunk are split 2, 2 and 1, which gives three chunks with index 2 as
    // the current one.
    DrawRects(renderer, 5);
    EXPECT_EQ(3, renderer.GetChunkCount());
    EXPECT_EQ(2, renderer.GetCurrentChunkIndex());
    EXPECT_FALSE(renderer.IsEmpty());
    tfD3D11ClearCallLog();
    // Render counts chunks, not draw calls: it returns 3 although the two passes produce six
    // draws.
    EXPECT_EQ(3u, renderer.Render(&m_Context));
    // Chunk by chunk, both passes each: two records are 12 vertices, the last one 6.
    EXPECT_EQ((std::vector<int64_t>{12, 12, 12, 12, 6, 6}), Draws());
    // Reset goes back to chunk 0 and drops the records but keeps the chunks. Rendering right after
    // it therefore draws nothing, and refilling creates no further chunks.
    renderer.Reset();
    EXPECT_EQ(0, renderer.GetCurrentChunkIndex());
    EXPECT_TRUE(renderer.IsEmpty());
    EXPECT_EQ(3, renderer.GetChunkCount());
    tfD3D11ClearCallLog();
    EXPECT_EQ(0u, renderer.Render(&m_Context));
    EXPECT_TRUE(Draws().empty());
    // The next frame refills the same chunks.
    DrawRects(renderer, 5);
    EXPECT_EQ(3, renderer.GetChunkCount());
    EXPECT_EQ(0u, m_Log.CountAsserts());
}

TEST_F(DynChunkTest, TheCapacityDecidesTheChunksAndOneBelowOneIsTakenAsOne)
{
    struct Row
    {
        s32 m_iCapacity;
        s32 m_iDraws;
        s32 m_iChunks;
        size_t m_uReports;
    };
    // A capacity of 5 with 5 records stays at one chunk, since a full chunk gets a successor when
    // the next record is asked for; the sixth record makes the second chunk. Capacities 0 and -4
    // act as 1 and are reported once each.
    const Row rows[] = {{1, 3, 3, 0}, {0, 3, 3, 1}, {-4, 3, 3, 1}, {5, 5, 1, 0}, {5, 6, 2, 0}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_iCapacity);
        m_Log.Clear();
        dgTestCircleRenderer renderer;
        renderer.SetChunkCapacity(row.m_iCapacity);
        renderer.SetShader(DynShader());
        DrawRects(renderer, row.m_iDraws);
        EXPECT_EQ(row.m_iChunks, renderer.GetChunkCount());
        EXPECT_EQ(row.m_iChunks - 1, renderer.GetCurrentChunkIndex());
        EXPECT_EQ(std::max(row.m_iCapacity, 1), renderer.GetChunk(0)->GetBatch()->GetGeometryCapacity());
        // The total and the filtered count are both compared with the same number, so a report
        // with any other condition would fail the row.
        EXPECT_EQ(row.m_uReports, m_Log.CountAsserts());
        EXPECT_EQ(row.m_uReports, m_Log.CountIf([](const tfRecordingLog::Record& r) {
            return r.m_sCondition == "_iCapacity >= 1" && r.m_sModule == "GAMEGRAPHICS";
        }));
        tfD3D11ClearCallLog();
        EXPECT_EQ((u32)row.m_iChunks, renderer.Render(&m_Context));
        EXPECT_EQ((size_t)row.m_iChunks, Draws().size());
    }
}

TEST_F(DynChunkTest, WithoutAShaderOrAValidTechniqueNothingIsDrawn)
{
    struct Row
    {
        const char* m_szCase;
        bool m_bShader;
        const char* m_szTechnique;
        u32 m_uDrawn;
        std::vector<int64_t> m_Draws;
    };
    // A null name falls back to the technique the effect itself provides. A name the effect does
    // not have gets no such fallback and draws nothing.
    const Row rows[] = {
        {"no shader", false, nullptr, 0, {}},
        {"the effect's own technique", true, nullptr, 1, {6}},
        {"one pass", true, "tOne", 1, {6}},
        {"two passes", true, "tTwo", 1, {6, 6}},
        {"a technique the effect lacks", true, "tMissing", 0, {}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szCase);
        m_Log.Clear();
        dgTestCircleRenderer renderer;
        if (row.m_bShader)
            renderer.SetShader(DynShader());
        renderer.SetTechniqueName(row.m_szTechnique);
        DrawRects(renderer, 1);
        tfD3D11ClearCallLog();
        EXPECT_EQ(row.m_uDrawn, renderer.Render(&m_Context));
        EXPECT_EQ(row.m_Draws, Draws());
        // A report is expected exactly when a shader is set and still nothing is drawn, as with
        // the missing technique. Having no shader at all is a silent case.
        EXPECT_EQ(row.m_uDrawn == 0 && row.m_bShader, m_Log.CountAsserts() > 0);
    }
}

TEST_F(DynChunkTest, APassMaskDrawsOnlyInPassesItMeets)
{
    typedef dgTStaticBatchChunkRenderer<dgTestCircleChunk, dgPassChunkRendererBase> MaskedRenderer;
    struct Row
    {
        u32 m_uMask;
        u32 m_uPass;
        bool m_bContext;
        u32 m_uDrawn;
    };
    // Mask and pass have to share a bit: 6 (binary 110) meets pass 2 (010), while 1 (01) does not,
    // and mask 0 meets nothing. The last row repeats the first without a context, where a masked
    // renderer draws nothing.
    const Row rows[] = {{1, 1, true, 1}, {6, 2, true, 1}, {1, 2, true, 0}, {0, 1, true, 0}, {1, 1, false, 0}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.m_uMask << " " << row.m_uPass << " " << row.m_bContext);
        MaskedRenderer renderer;
        renderer.SetPassMask(row.m_uMask);
        renderer.SetShader(DynShader());
        dgTestFill(*renderer.Draw(), {0.f, 0.f, 1.f, 1.f, mgColor(1, 2, 3)});
        mgRenderContext context;
        context.m_uPassNumber = row.m_uPass;
        tfD3D11ClearCallLog();
        EXPECT_EQ(row.m_uDrawn, renderer.Render(row.m_bContext ? &context : nullptr));
        EXPECT_EQ(row.m_uDrawn, Draws().size());
    }
}

TEST_F(DynChunkTest, IndexedChunksDrawThroughTheIndexBufferThatMustHoldTheirTriangles)
{
    struct Row
    {
        u32 m_uIndexedQuads;
        size_t m_uReports;
    };
    // A quad is two triangles, so a chunk of capacity 2 needs indices for four. Indices for two
    // quads cover that; indices for one quad cover two triangles and break the invariant.
    const Row rows[] = {{2, 0}, {1, 1}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_uIndexedQuads);
        m_Log.Clear();
        dgTestSpriteRenderer renderer;
        renderer.SetChunkCapacity(2);
        renderer.SetShader(DynShader());
        renderer.SetIndexBuffer(QuadIndices(row.m_uIndexedQuads));
        for (s32 i = 0; i < 3; ++i)
            dgTestFill(*renderer.Draw(), {0.f, 0.f, 1.f, 1.f, mgColor(1, 2, 3)});
        // Reduced to 0 or 1 because the row states whether the invariant is reported, not how many
        // times.
        EXPECT_EQ(row.m_uReports, m_Log.CountIf([](const tfRecordingLog::Record& r) {
            return r.m_sCondition == "MaxBatchPrimitiveCount <= MaxIndexPrimitiveCount" && r.m_sText == "Invariant";
        }) > 0
                                      ? 1u
                                      : 0u);
        tfD3D11ClearCallLog();
        EXPECT_EQ(2u, renderer.Render(&m_Context));
        // The report does not hold back the draws: in both rows the full chunk asks for 2 * 6 = 12
        // indices and the second for 6. The next check makes sure that none of them went through
        // the non-indexed call.
        EXPECT_EQ((std::vector<int64_t>{12, 6}), Draws("DrawIndexed"));
        EXPECT_TRUE(Draws().empty());
    }
}

TEST_F(DynChunkTest, TheDynamicRendererHasOneChunkThatNeverFills)
{
    dgTestBillboardRenderer renderer;
    renderer.SetShader(DynShader());
    renderer.SetTechniqueName("tBillboard");
    // The single chunk is there before anything is drawn, because shapes need its batch to
    // register with.
    ASSERT_EQ(1, renderer.GetChunkCount());
    ASSERT_NE(nullptr, renderer.GetBatch());
    EXPECT_TRUE(renderer.GetBatch()->IsAutoGrow());
    std::vector<std::unique_ptr<dgTestBillboardShape>> shapes;
    for (s32 i = 0; i < 50; ++i)
    {
        shapes.push_back(std::make_unique<dgTestBillboardShape>());
        shapes.back()->SetBatch(renderer.GetBatch());
        ASSERT_NE(nullptr, shapes.back()->GetGeometryBuffer());
        // Two of every five shapes become visible, 20 out of 50. Each shape has a record whether
        // it is visible or not, as the check above shows.
        if (i % 5 < 2)
            shapes.back()->SetVisible(true);
    }
    EXPECT_FALSE(renderer.GetChunk(0)->IsFull());
    for (s32 frame = 0; frame < 2; ++frame)
    {
        SCOPED_TRACE(frame);
        tfD3D11ClearCallLog();
        EXPECT_EQ(frame == 0 ? 1u : 0u, renderer.Render(&m_Context));
        // All visible shapes go out in one draw of 20 * 6 = 120 vertices. The second frame draws
        // nothing because Reset hid the shapes and nobody showed them again; visibility has to be
        // set anew for each frame.
        EXPECT_EQ(frame == 0 ? std::vector<int64_t>{20 * 6} : std::vector<int64_t>{}, Draws());
        EXPECT_EQ(1, renderer.GetChunkCount());
        renderer.Reset();
        EXPECT_FALSE(shapes[0]->IsVisible());
        // Here the renderer counts as empty once no shape is registered, not once none is visible.
        // Reset hides the shapes but leaves them registered, unlike the static renderer, which is
        // empty after Reset.
        EXPECT_FALSE(renderer.IsEmpty());
    }
    shapes.clear();
    EXPECT_TRUE(renderer.IsEmpty());
    EXPECT_EQ(0u, m_Log.CountAsserts());
}

TEST_F(DynChunkTest, DestroyingTheDynamicRendererWithAVisibleShapeReportsOnce)
{
    for (bool visible : {true, false})
    {
        SCOPED_TRACE(visible);
        m_Log.Clear();
        // Held by pointer so that it can be destroyed while both shapes are still alive.
        auto renderer = std::make_unique<dgTestBillboardRenderer>();
        dgTestBillboardShape shape, other;
        shape.SetBatch(renderer->GetBatch());
        other.SetBatch(renderer->GetBatch());
        shape.SetVisible(visible);
        renderer.reset();
        // Both handles become invalid with the renderer, whether or not the shape was visible.
        EXPECT_FALSE(shape.GetHandle().IsValid());
        EXPECT_FALSE(other.GetHandle().IsValid());
        EXPECT_EQ(visible ? 1u : 0u, m_Log.CountAsserts());
        // The report depends on visibility rather than registration: two registered but hidden
        // shapes raise none. The other shape stays hidden throughout, so a single visible shape
        // accounts for the one report.
        EXPECT_EQ(visible, m_Log.Has(oxLogType_ASSERT,
                                     "ERROR: Must unregister each shape from the render system before killing...",
                                     "bNoMoreShapeRegistered"));
        EXPECT_EQ(visible ? 1u : 0u, m_Log.CountFrom(oxLogType_ASSERT, "DISPLAY"));
        shape.SetBatch(nullptr);
        other.SetBatch(nullptr);
    }
}

TEST_F(DynChunkTest, ANullUpdateContextCannotSortButStillUploadsTheVisibleRecords)
{
    dgTestBillboardRenderer renderer;
    renderer.SetShader(DynShader());
    renderer.SetTechniqueName("tBillboard");
    dgTestBillboardShape hidden, shown;
    // The hidden shape registers first, yet the uploaded buffer is expected to begin with the
    // record of the shown one. This checks that visible records are packed to the front.
    hidden.SetBatch(renderer.GetBatch());
    shown.SetBatch(renderer.GetBatch());
    shown.SetVisible(true);
    shown.GetGeometryBuffer()->Set(P3f(5.f, 6.f, 0.f), 4.f, {0.f, 0.f, 1.f, 1.f});
    tfD3D11ClearCallLog();
    // Without a context the sort is skipped and reported, but the upload and the draw still take
    // place.
    EXPECT_EQ(1u, renderer.Render(nullptr));
    EXPECT_EQ((std::vector<int64_t>{6}), Draws());
    EXPECT_TRUE(m_Log.Has(oxLogType_ASSERT, "cannot sort", "_pUpdateContext != NULL"));
    EXPECT_EQ(1u, m_Log.CountAsserts());
    const WrapperDx11::VertexBufferPtr& buffer = renderer.GetChunk(0)->GetRenderer()->GetVertexBuffer();
    ASSERT_TRUE(buffer);
    std::vector<uint8_t> bytes(buffer->GetByteSize());
    ASSERT_TRUE(buffer->ReadBack(bytes.data()));
    // Makes sure the comparison below stays inside the bytes read back. Just the first record is
    // compared, since the buffer may be larger than what was uploaded.
    ASSERT_GE(bytes.size(), sizeof(dgBillboardQuad));
    EXPECT_EQ(0, std::memcmp(bytes.data(), shown.GetGeometryBuffer(), sizeof(dgBillboardQuad)));
    renderer.Reset();
}

TEST_F(DynChunkTest, TheCopyIsHandedACopyOfTheContextsThreeWords)
{
    typedef dgTRenderChunk<dgTStaticBatch<dgCircleQuad>, dgTestValueRenderer> ValueChunk;
    dgTStaticBatchChunkRenderer<ValueChunk> renderer;
    renderer.SetShader(DynShader());
    dgTestValueRenderer::s_vSeen.clear();
    dgTestValueRenderer::s_vWhere.clear();
    m_Context.m_CopyValue = mgRenderCopyValue{{7u, 8u, 0xFFFFFFFFu}};
    // The casts give both entries the same pointer type, which the braced list needs to deduce its
    // element type. The first round has a context, the second has none.
    for (const mgRenderContext* context : {(const mgRenderContext*)&m_Context, (const mgRenderContext*)nullptr})
    {
        dgTestFill(*renderer.Draw(), {0.f, 0.f, 1.f, 1.f, mgColor(1, 2, 3)});
        tfD3D11ClearCallLog();
        EXPECT_EQ(1u, renderer.Render(context));
        EXPECT_EQ((std::vector<int64_t>{6}), Draws());
        // Empties the renderer so that the second round copies its own record alone.
        renderer.Reset();
    }
    // One entry per Render: the three words from the context, then an empty list for the null
    // context.
    EXPECT_EQ((std::vector<std::vector<u32>>{{7u, 8u, 0xFFFFFFFFu}, {}}), dgTestValueRenderer::s_vSeen);
    // Taken out of the context, not read through it; none without a context.
    ASSERT_EQ(2u, dgTestValueRenderer::s_vWhere.size());
    // Equal words at a different address show that the copy was handed its own value and not a
    // pointer into the context.
    EXPECT_NE((const void*)&m_Context.m_CopyValue, dgTestValueRenderer::s_vWhere[0]);
    EXPECT_EQ(nullptr, dgTestValueRenderer::s_vWhere[1]);
    EXPECT_EQ(0u, m_Log.CountAsserts());
}

TEST_F(DynChunkTest, AThrowingCopyIsLoggedAndDrawsNothing)
{
    typedef dgTRenderChunk<dgTStaticBatch<dgCircleQuad>, dgTestThrowingRenderer> ThrowingChunk;
    dgTStaticBatchChunkRenderer<ThrowingChunk> renderer;
    renderer.SetShader(DynShader());
    dgTestFill(*renderer.Draw(), {0.f, 0.f, 1.f, 1.f, mgColor(1, 2, 3)});
    tfD3D11ClearCallLog();
    // The exception does not leave Render. The chunk is counted as not drawn and the failure is
    // logged as an error, not as an assertion.
    EXPECT_EQ(0u, renderer.Render(&m_Context));
    EXPECT_TRUE(Draws().empty());
    EXPECT_TRUE(m_Log.Has(oxLogType_ERROR,
                          "[dgVertexBufferBatchRenderer] [EXCEPTION] MakeVertexBufferUpTodate : undefined exception."));
    EXPECT_EQ(1u, m_Log.CountFrom(oxLogType_ERROR, "LIVE"));
    EXPECT_EQ(0u, m_Log.CountAsserts());
}

namespace
{
// A chunk that is full from the start, as one whose room could not be reserved.
class dgTestFullChunk : public dgTestCircleChunk
{
public:
    // With this answer no chunk the renderer makes can ever take a record, so its search for room
    // has to end by itself.
    bool IsFull() const override { return true; }
};
} // namespace

TEST_F(DynChunkTest, AChunkFullFromTheStartFailsTheDrawInsteadOfCreatingChunksWithoutEnd)
{
    dgTStaticBatchChunkRenderer<dgTestFullChunk> renderer;
    renderer.SetShader(DynShader());
    // Each call gives up with null and one report instead of searching on. After two calls the
    // list holds two chunks, so growth stays bounded.
    for (s32 i = 0; i < 2; ++i)
        EXPECT_EQ(nullptr, renderer.Draw());
    EXPECT_EQ(2u, m_Log.CountIf([](const tfRecordingLog::Record& r) {
        return r.m_sText == "Draw Failed" && r.m_sCondition == "Assert" && r.m_sModule == "GAMEGRAPHICS";
    }));
    EXPECT_EQ(2, renderer.GetChunkCount());
}

TEST_F(DynChunkTest, TheBatchRendererBindsSizesItsBufferAndUnbinds)
{
    dgTStaticBatch<dgCircleQuad> batch;
    // Reserved before binding, because the renderer sizes its vertex buffer from the capacity: two
    // records of six vertices give the 12 checked below.
    batch.Reserve(2);
    dgDynamicVertexBufferBatchRenderer renderer;
    renderer.SetShader(DynShader());
    renderer.SetBatch(&batch);
    // SetBatch links both ways: the renderer counts the batch as bound, and the batch knows its
    // renderer.
    EXPECT_EQ(&renderer, (dgDynamicVertexBufferBatchRenderer*)batch.GetRenderer());
    EXPECT_EQ(1, renderer.GetBoundBatchCount());
    ASSERT_TRUE(renderer.GetVertexBuffer());
    EXPECT_EQ(12u, renderer.GetVertexBuffer()->GetCount());
    EXPECT_EQ(oxFixedString("vtx/dgDynamicVertexBufferBatchRenderer"), renderer.GetVertexBuffer()->GetName());
    EXPECT_EQ((u32)WrapperDx11::BufferKind_DYNAMIC_VERTEX, renderer.GetVertexBuffer()->GetKind());
    EXPECT_EQ(4u, renderer.GetVertexDeclaration()->GetElementCount());
    // Nothing to upload: nothing drawn, the buffer kept.
    tfD3D11ClearCallLog();
    EXPECT_FALSE(renderer.Render(&m_Context));
    EXPECT_TRUE(Draws().empty());
    // More records than the buffer holds: a buffer of exactly the vertices needed.
    for (s32 i = 0; i < 3; ++i)
        dgTestFill(*batch.AppendGeometry(), {0.f, 0.f, 1.f, 1.f, mgColor(1, 2, 3)});
    // Three records need 18 vertices and the buffer holds 12, so Render replaces it before
    // uploading. The new size is exactly 18, with no spare room.
    EXPECT_TRUE(renderer.Render(&m_Context));
    EXPECT_EQ(18u, renderer.GetVertexBuffer()->GetCount());
    EXPECT_EQ((std::vector<int64_t>{18}), Draws());
    EXPECT_EQ(0u, m_Log.CountAsserts());
    // Unbinding another batch warns and unbinds the bound one anyway.
    dgTStaticBatch<dgCircleQuad> other;
    renderer.UnbindBatch(&other);
    EXPECT_TRUE(m_Log.Has(oxLogType_ASSERT, "warning", "m_pBatch == _pBatch"));
    EXPECT_EQ(0, renderer.GetBoundBatchCount());
    // With no batch bound Render returns false, although the records are still in the batch.
    EXPECT_FALSE(renderer.Render(&m_Context));
}

namespace
{
// A chunk list whose current index the test sets; its chunks count their making.
struct dgTestListChunk
{
    // Counts default construction, which is how the list makes its chunks. The counter is shared
    // by all lists, so the test sets it to zero first.
    dgTestListChunk() { ++s_iMade; }
    static s32 s_iMade;
};
s32 dgTestListChunk::s_iMade = 0;

class dgTestChunkList : public dgTBatchChunkList<dgTestListChunk>
{
public:
    // The list asks this virtual method how far it must reach, so setting the field is enough to
    // move the current chunk.
    s32 GetCurrentChunkIndex() const override { return m_iIndex; }
    s32 m_iIndex = 0;
};
} // namespace

// The chunk list grows to the current index on demand, default-made chunks at its end, and
// keeps them; a renderer's current chunk is the first one with room from its index on.
TEST_F(DynChunkTest, TheCurrentChunkGrowsTheListToItsIndexAndTheRendererTakesTheFirstWithRoom)
{
    dgTestListChunk::s_iMade = 0;
    {
        dgTestChunkList list;
        const struct
        {
            s32 m_iIndex;
            s32 m_iChunks;
        } rows[] = {{3, 4}, {1, 4}, {5, 6}, {-1, 6}};
        for (const auto& row : rows)
        {
            SCOPED_TRACE(row.m_iIndex);
            list.m_iIndex = row.m_iIndex;
            dgTestListChunk* chunk = list.GetCurrentChunk();
            EXPECT_EQ(row.m_iChunks, list.GetChunkCount());
            EXPECT_EQ(row.m_iChunks, dgTestListChunk::s_iMade) << "chunks are kept, not made again";
            EXPECT_EQ(row.m_iIndex < 0 ? nullptr : list.GetChunk(row.m_iIndex), chunk);
        }
    }

    dgTestCircleRenderer renderer;
    renderer.SetChunkCapacity(2);
    renderer.SetShader(DynShader());
    // Four records fill chunks 0 and 1 exactly. The index stays at 1, since nothing has asked for
    // more room yet.
    DrawRects(renderer, 4);
    EXPECT_EQ(1, renderer.GetCurrentChunkIndex());
    // This getter changes state: finding chunk 1 full, it moves the index to 2 and creates the
    // third chunk. Code that just wants to look should use GetChunk with an index.
    dgTestCircleChunk* current = renderer.GetCurrentChunk();
    EXPECT_EQ(renderer.GetChunk(2), current) << "the second chunk is full: a third is made";
    EXPECT_EQ(2, renderer.GetCurrentChunkIndex());
    EXPECT_EQ(3, renderer.GetChunkCount());
    EXPECT_EQ(0u, m_Log.CountAsserts());
}
