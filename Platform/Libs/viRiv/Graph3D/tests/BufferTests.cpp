/*
 * Checks vertex buffers, index buffers and the vertex cache built on them against a D3D11 layer
 * that logs its calls and can be told to fail a given one. The buffer tests cover creation,
 * copying, memory accounting by name and the serialized forms, which are compared with stored
 * files or with bytes assembled by mgByteWriter. The cache tests add batches and then look at the
 * logged draws and at the bytes read back. VertexCacheTest derives from BufferTest, so both groups
 * share the engine fixture and its log.
 */
#include <cstring>

#include "IndexBuffer.h"
#include "VertexBuffer.h"
#include "mgFormFixture.h"
#include "mgResourceAlloc.h"
#include "mgVertexCache.h"
#include "tfD3D11.h"

using namespace WrapperDx11;

namespace
{
class BufferTest : public mgEngineFixture
{
protected:
    // Bytes currently counted under a category name. An absent category gives 0, the same as one
    // whose buffers are gone.
    static s32 Counted(const char* name)
    {
        const auto& categories = mgResourceAllocManager::s_GetInstance()->GetCategories();
        auto it = categories.find(oxFixedString(name));
        return it == categories.end() ? 0 : it->second.m_AllocatedMemory;
    }
    static mgBytes Contents(Buffer& buffer)
    {
        mgBytes out(buffer.GetByteSize());
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a
        // value; after a failed read the test goes on with what out holds.
        EXPECT_TRUE(buffer.ReadBack(out.data()));
        return out;
    }
};

// Consecutive byte values, so a misplaced byte shows up in a comparison. They wrap at 256:
// Sequence(3, 254) gives 254, 255, 0.
mgBytes Sequence(u32 n, u8 first = 0)
{
    mgBytes b(n);
    for (u32 i = 0; i < n; ++i)
        b[i] = (u8)(first + i);
    return b;
}
} // namespace

TEST_F(BufferTest, KindsGiveTheirDescriptions)
{
    struct Case
    {
        u32 m_uKind;
        D3D11_USAGE m_eUsage;
        UINT m_uBind, m_uCpu;
    };
    // The first column is the number stored in the serialized forms, so renumbering the kinds
    // would change how existing files read.
    const Case cases[] = {
        {0, D3D11_USAGE_STAGING, 0, D3D11_CPU_ACCESS_READ | D3D11_CPU_ACCESS_WRITE},
        {1, D3D11_USAGE_DEFAULT, D3D11_BIND_VERTEX_BUFFER, 0},
        {2, D3D11_USAGE_DYNAMIC, D3D11_BIND_VERTEX_BUFFER, D3D11_CPU_ACCESS_WRITE},
        {3, D3D11_USAGE_DEFAULT, D3D11_BIND_INDEX_BUFFER, 0},
        {4, D3D11_USAGE_DYNAMIC, D3D11_BIND_INDEX_BUFFER, D3D11_CPU_ACCESS_WRITE},
    };
    for (const Case& c : cases)
    {
        Buffer b;
        ASSERT_TRUE(b.Create(nullptr, 6, 5, c.m_uKind)) << c.m_uKind;
        D3D11_BUFFER_DESC desc{};
        b.GetBuffer()->GetDesc(&desc);
        // Count times element size: 6 x 5.
        EXPECT_EQ(30u, desc.ByteWidth) << c.m_uKind;
        EXPECT_EQ(c.m_eUsage, desc.Usage) << c.m_uKind;
        EXPECT_EQ(c.m_uBind, desc.BindFlags) << c.m_uKind;
        EXPECT_EQ(c.m_uCpu, desc.CPUAccessFlags) << c.m_uKind;
    }
    Buffer refused;
    // 5 is the first number past the table; the next call has a valid kind but no elements.
    // Neither may leave a buffer behind.
    EXPECT_FALSE(refused.Create(nullptr, 4, 4, 5));
    EXPECT_FALSE(refused.Create(nullptr, 0, 4, 1));
    EXPECT_EQ(nullptr, refused.GetBuffer());
}

TEST_F(BufferTest, FailedCreationReportsTheCallAndLeavesNoBuffer)
{
    // E_OUTOFMEMORY is the 8007000e in the texts expected below.
    tfD3D11SetCallFails("CreateBuffer", E_OUTOFMEMORY);
    const mgBytes data = Sequence(8);
    Buffer b;
    EXPECT_FALSE(b.Create(data.data(), 4, 2, 1));
    EXPECT_FALSE(b.Create(nullptr, 4, 2, 1));
    EXPECT_EQ(nullptr, b.GetBuffer());
    // Mapping without a buffer has to give null instead of reaching the device.
    EXPECT_EQ(nullptr, b.Map(D3D11_MAP_WRITE_DISCARD));
    // Creation with and without initial data goes through two separate calls, told apart by
    // &InitData and NULL. The expected text spells out the call with its argument names, so
    // rewording that call breaks this test.
    EXPECT_EQ(1u, m_Log.CountAsserts("hr code: 8007000e\ng_pEngine->GetDX11Device()->CreateBuffer(&Desc, &InitData, "
                                     "&m_pBuffer) (\"Failed to create index buffer with data\")"));
    EXPECT_EQ(1u, m_Log.CountAsserts("hr code: 8007000e\ng_pEngine->GetDX11Device()->CreateBuffer(&Desc, NULL, "
                                     "&m_pBuffer) (\"Failed to create index buffer\")"));
}

TEST_F(BufferTest, CopiesWholeOrByteRange)
{
    const mgBytes data = Sequence(16, 100);
    Buffer source, whole, part;
    ASSERT_TRUE(source.Create(data.data(), 4, 4, 1));
    ASSERT_TRUE(whole.Create(nullptr, 4, 4, 1));
    ASSERT_TRUE(part.Create(Sequence(16).data(), 4, 4, 1));
    // A size of 0 copies the whole buffer.
    whole.CopyFrom(source, 0, 0, 0);
    // Source offset 4, six bytes, destination offset 8: the source's bytes 4 to 9 (104 to 109)
    // replace bytes 8 to 13, and the bytes on either side keep their values.
    part.CopyFrom(source, 4, 6, 8);
    EXPECT_EQ(data, Contents(whole));
    const mgBytes expected = {0, 1, 2, 3, 4, 5, 6, 7, 104, 105, 106, 107, 108, 109, 14, 15};
    EXPECT_EQ(expected, Contents(part));
}

TEST_F(BufferTest, VertexBufferCountsItsBytesUnderItsName)
{
    {
        // 10 vertices of 12 bytes count as 120. The enclosing block ends the buffer's life, so the
        // checks after it can see the count return to 0.
        VertexBufferPtr vb = VertexBuffer::s_Create(10, 12, "mesh/house", nullptr, false, false);
        ASSERT_TRUE(vb && vb->GetBuffer());
        EXPECT_EQ(120, Counted("mesh/house"));
        EXPECT_FALSE(vb->IsUnnamed());
        // Renaming moves the bytes already counted from the old name to the new one.
        vb->SetName("mesh/barn");
        EXPECT_EQ(0, Counted("mesh/house"));
        EXPECT_EQ(120, Counted("mesh/barn"));
        EXPECT_EQ(1u, vb->GetKind());
        // The first flag turns kind 1 into the dynamic kind 2; with the second flag set as well
        // the result is the staging kind 0.
        EXPECT_EQ(2u, VertexBuffer::s_Create(1, 4, "a", nullptr, true, false)->GetKind());
        EXPECT_EQ(0u, VertexBuffer::s_Create(1, 4, "a", nullptr, true, true)->GetKind());
        EXPECT_TRUE(VertexBuffer::s_Create()->IsUnnamed());
    }
    EXPECT_EQ(0, Counted("mesh/barn"));
    EXPECT_EQ(0, Counted("a"));
}

TEST_F(BufferTest, BuffersBindWithTheirElementSize)
{
    VertexBufferPtr vb = VertexBuffer::s_Create(4, 20, "vb", nullptr, false, false);
    IndexBufferPtr ib16 = IndexBuffer::s_Create(6, nullptr, false, false, false);
    // The fourth argument selects 32-bit indices and the third the dynamic kind, as the check of
    // kind 4 below shows.
    IndexBufferPtr ib32 = IndexBuffer::s_Create(6, nullptr, false, true, false);
    EXPECT_EQ(3u, ib16->GetKind());
    EXPECT_EQ(4u, IndexBuffer::s_Create(6, nullptr, true, true, false)->GetKind());
    // Drops the calls made during creation, so the log holds just the three binds.
    tfD3D11ClearCallLog();
    vb->SetStream(2, 40);
    ib16->Set();
    ib32->Set();
    const std::vector<tfD3D11Call> log = tfD3D11GetCallLog();
    ASSERT_EQ(3u, log.size());
    EXPECT_STREQ("IASetVertexBuffers", log[0].m_pCall);
    EXPECT_STREQ("IASetIndexBuffer", log[1].m_pCall);
    EXPECT_STREQ("IASetIndexBuffer", log[2].m_pCall);
    // The two index buffers differ in element width, and that has to reach the bind call.
    EXPECT_NE(log[1].m_aArgs[0], log[2].m_aArgs[0]);
}

TEST_F(BufferTest, VertexBufferFormEqualsItsFileAndReadsBack)
{
    const mgBytes data = Sequence(36, 1);
    VertexBufferPtr vb = VertexBuffer::s_Create(3, 12, "mesh/house", data.data(), false, false);
    bool ok = false;
    const mgBytes bytes = mgWriteForm([&](oxStreamIO& s) { return vb->Serialize(s); }, &ok);
    EXPECT_TRUE(ok);
    mgExpectFormFile(bytes, "vb_v3.bin");

    VertexBufferPtr back = VertexBuffer::s_Create();
    ASSERT_TRUE(mgReadForm(bytes, [&](oxStreamIO& s) { return back->Serialize(s); }));
    EXPECT_EQ(3u, back->GetCount());
    EXPECT_EQ(12u, back->GetStride());
    EXPECT_EQ(1u, back->GetKind());
    EXPECT_TRUE(back->GetName() == "mesh/house");
    EXPECT_EQ(data, Contents(*back));
    // The original and the one read back are both alive under this name: 36 + 36 bytes. Reading a
    // form therefore counts memory just as creating does.
    EXPECT_EQ(72, Counted("mesh/house"));
}

// Forms of versions 1 and 2 must load, and saving them again must give the version 3 layout. A
// version 1 file is expected to come back under the name Unknown.
TEST_F(BufferTest, OldVertexBufferFormsReadAndRewriteAsCurrent)
{
    struct Case
    {
        const char* m_pFile;
        u32 m_uCount, m_uStride, m_uKind;
        const char* m_pName;
    };
    // Both files hold 24 bytes of data, as 3 x 8 and as 2 x 12, so one expected sequence serves
    // both.
    const Case cases[] = {
        {"vb_v1.bin", 3, 8, 2, "Unknown"},
        {"vb_v2.bin", 2, 12, 1, "old/vb"},
    };
    for (const Case& c : cases)
    {
        VertexBufferPtr vb = VertexBuffer::s_Create();
        ASSERT_TRUE(mgReadForm(mgReadFormFile(c.m_pFile), [&](oxStreamIO& s) { return vb->Serialize(s); }))
            << c.m_pFile;
        EXPECT_EQ(c.m_uCount, vb->GetCount()) << c.m_pFile;
        EXPECT_EQ(c.m_uStride, vb->GetStride()) << c.m_pFile;
        EXPECT_EQ(c.m_uKind, vb->GetKind()) << c.m_pFile;
        EXPECT_TRUE(vb->GetName() == c.m_pName) << c.m_pFile;
        EXPECT_EQ(Sequence(24), Contents(*vb)) << c.m_pFile;
        mgByteWriter current;
        // Version 3 is count, stride and kind, then a nested tagged name, then a nested tagged
        // block with its byte size ahead of the data. Each Tag opens a level that a Close ends.
        current.Tag(3).U32(c.m_uCount).U32(c.m_uStride).U32(c.m_uKind).Tag(1).Str(c.m_pName).Close().Tag(1).U32(24);
        current.Raw(Sequence(24).data(), 24).Close().Close();
        EXPECT_EQ(current.m_Bytes, mgWriteForm([&](oxStreamIO& s) { return vb->Serialize(s); })) << c.m_pFile;
    }
}

TEST_F(BufferTest, IndexBufferFormsEqualTheirFiles)
{
    // 70000 does not fit in 16 bits, so a loss of width on the way through the form would change
    // it.
    const u32 indices[] = {0, 1, 2, 70000};
    IndexBufferPtr ib = IndexBuffer::s_Create(4, indices, false, true, false);
    const mgBytes bytes = mgWriteForm([&](oxStreamIO& s) { return ib->Serialize(s); });
    mgExpectFormFile(bytes, "ib_v2.bin");
    IndexBufferPtr back = IndexBuffer::s_Create();
    ASSERT_TRUE(mgReadForm(bytes, [&](oxStreamIO& s) { return back->Serialize(s); }));
    EXPECT_TRUE(back->Is32Bit());
    EXPECT_EQ(3u, back->GetKind());
    mgBytes raw(16);
    std::memcpy(raw.data(), indices, 16);
    EXPECT_EQ(raw, Contents(*back));

    IndexBufferPtr old = IndexBuffer::s_Create();
    ASSERT_TRUE(mgReadForm(mgReadFormFile("ib_v1.bin"), [&](oxStreamIO& s) { return old->Serialize(s); }));
    EXPECT_EQ(6u, old->GetCount());
    EXPECT_FALSE(old->Is32Bit());
    EXPECT_EQ(3u, old->GetKind());
    const u16 oldIndices[] = {0, 1, 2, 2, 1, 3};
    mgByteWriter current;
    // The version 1 file holds six 16-bit indices, hence element size 2 and a block of 12 bytes.
    // Unlike the vertex form, this one carries no name.
    current.Tag(2).U32(6).U32(2).U32(3).Tag(1).U32(12).Raw(oldIndices, 12).Close().Close();
    EXPECT_EQ(current.m_Bytes, mgWriteForm([&](oxStreamIO& s) { return old->Serialize(s); }));
}

TEST_F(BufferTest, DamagedBufferFormsAreRefused)
{
    // The block size is passed apart from count and element size, so a case can make them
    // contradict each other.
    auto vb = [](u32 count, u32 size, u32 kind, u32 blockSize) {
        mgByteWriter w;
        w.Tag(3).U32(count).U32(size).U32(kind).Tag(1).Str("x").Close().Tag(1).U32(blockSize);
        w.Raw(Sequence(blockSize).data(), blockSize).Close().Close();
        return w.m_Bytes;
    };
    auto ib = [](u32 count, u32 size, u32 kind, u32 blockSize) {
        mgByteWriter w;
        w.Tag(2).U32(count).U32(size).U32(kind).Tag(1).U32(blockSize);
        w.Raw(Sequence(blockSize).data(), blockSize).Close().Close();
        return w.m_Bytes;
    };
    struct Case
    {
        const char* m_pName;
        mgBytes m_Bytes;
        bool m_bVertex;
    };
    // Apart from the entries about the block itself, the block size agrees with count x size (2 x
    // 3 = 6, 4 x 1 = 4, 2 x 4 = 8), so it is the element size or the kind that has to cause the
    // refusal. The form with 4000 ends right after announcing that many bytes.
    const Case cases[] = {
        {"block shorter than count x size", vb(4, 8, 1, 24), true},
        {"element size 0", vb(4, 0, 1, 0), true},
        {"kind outside the table", vb(2, 4, 7, 8), true},
        {"block size past the end",
         mgByteWriter().Tag(3).U32(1).U32(4).U32(1).Tag(1).Str("x").Close().Tag(1).U32(4000).m_Bytes, true},
        {"index block longer than count x size", ib(2, 2, 3, 8), false},
        {"index element size 0", ib(2, 0, 3, 0), false},
        {"index element size 3", ib(2, 3, 3, 6), false},
        {"index element size 1", ib(4, 1, 3, 4), false},
        {"index kind outside the table", ib(2, 2, 9, 4), false},
    };
    for (const Case& c : cases)
    {
        // Errors of the previous case would otherwise satisfy the count below.
        m_Log.Clear();
        bool read;
        Buffer* buffer;
        VertexBufferPtr v = VertexBuffer::s_Create();
        IndexBufferPtr i = IndexBuffer::s_Create();
        if (c.m_bVertex)
        {
            read = mgReadForm(c.m_Bytes, [&](oxStreamIO& s) { return v->Serialize(s); });
            buffer = v.get();
        }
        else
        {
            read = mgReadForm(c.m_Bytes, [&](oxStreamIO& s) { return i->Serialize(s); });
            buffer = i.get();
        }
        EXPECT_FALSE(read) << c.m_pName;
        EXPECT_EQ(nullptr, buffer->GetBuffer()) << c.m_pName;
        EXPECT_GE(m_Log.Count(oxLogType_ERROR), 1u) << c.m_pName;
        // A refused vertex form must not leave memory counted under the name it carried. Index
        // forms have no name, so for them this holds trivially.
        EXPECT_EQ(0, Counted("x")) << c.m_pName;
    }
}

namespace
{
class VertexCacheTest : public BufferTest
{
protected:
    // The logged calls of one name, in the order they were made. Names are compared by content,
    // not by pointer.
    std::vector<tfD3D11Call> Calls(const char* name)
    {
        std::vector<tfD3D11Call> out;
        for (const tfD3D11Call& c : tfD3D11GetCallLog())
            if (std::strcmp(c.m_pCall, name) == 0)
                out.push_back(c);
        return out;
    }
};
} // namespace

TEST_F(VertexCacheTest, WithoutIndicesDrawsNonIndexed)
{
    // The engine's shape drawer holds caches of its own.
    const s32 before = Counted("vtx/VertexCache");
    mgVertexCachePtr cache = mgVertexCache::s_Create(8, 0, 4, mgVertexCache::PRIM_TOPO_TRIANGLELIST);
    ASSERT_TRUE(cache);
    EXPECT_EQ(nullptr, cache->GetIndexBuffer());
    // Compared with the count taken beforehand, as other caches use the same category: 8 vertices
    // x 4 bytes.
    EXPECT_EQ(32, Counted("vtx/VertexCache") - before);
    std::vector<bool> signals;
    // Handlers are told true ahead of a draw and false after it, so one draw gives the pair
    // checked below.
    cache->GetDrawSignal().connect([&](bool before) { signals.push_back(before); });
    const mgBytes vertices = Sequence(4 * 6);
    tfD3D11ClearCallLog();
    cache->Begin();
    EXPECT_EQ(3u, cache->AddVertices(3, 0, vertices.data(), nullptr, false));
    EXPECT_EQ(3u, cache->AddVertices(3, 0, vertices.data() + 12, nullptr, false));
    // Nine more do not fit with the six pending: the first batch is drawn before they go in.
    cache->Flush();
    const std::vector<tfD3D11Call> draws = Calls("Draw");
    ASSERT_EQ(1u, draws.size());
    // Two batches of three pending vertices go out as one draw of six.
    EXPECT_EQ(6, draws[0].m_aArgs[0]);
    EXPECT_EQ(0u, Calls("DrawIndexed").size());
    EXPECT_EQ((std::vector<bool>{true, false}), signals);
    mgBytes stored(32);
    ASSERT_TRUE(cache->GetVertexBuffer()->ReadBack(stored.data()));
    // Only the first 24 of the buffer's 32 bytes were written, so the rest is left out of the
    // comparison.
    EXPECT_EQ(vertices, mgBytes(stored.begin(), stored.begin() + 24));
    // Nothing is pending now, so a second Flush must not issue another draw.
    cache->Flush();
    EXPECT_EQ(1u, Calls("Draw").size());
}

TEST_F(VertexCacheTest, FullCacheFlushesBeforeAdding)
{
    // Room for 4 vertices and 6 indices. The second triangle's indices would fit (3 + 3 = 6) but
    // its vertices would not (3 + 3 > 4), so it is the vertex limit that forces the draw.
    mgVertexCachePtr cache = mgVertexCache::s_Create(4, 6, 4, mgVertexCache::PRIM_TOPO_TRIANGLELIST);
    const mgBytes vertices = Sequence(12);
    const u16 triangle[] = {0, 1, 2};
    tfD3D11ClearCallLog();
    cache->Begin();
    cache->AddVertices(3, 3, vertices.data(), triangle, false);
    cache->AddVertices(3, 3, vertices.data(), triangle, false);
    EXPECT_EQ(1u, Calls("DrawIndexed").size());
    // The first triangle has been drawn; these three belong to the second, which waits for the
    // Flush below.
    EXPECT_EQ(3u, cache->GetVertexCount());
    cache->Flush();
    const std::vector<tfD3D11Call> draws = Calls("DrawIndexed");
    ASSERT_EQ(2u, draws.size());
    EXPECT_EQ(3, draws[1].m_aArgs[0]);
    EXPECT_EQ(cache->GetIndexBuffer()->GetBuffer() != nullptr, draws[1].m_uIndexBuffer != 0);
}

TEST_F(VertexCacheTest, StripsJoinWithTwoRepeatedIndices)
{
    mgVertexCachePtr cache = mgVertexCache::s_Create(16, 32, 4, mgVertexCache::PRIM_TOPO_TRIANGLESTRIP);
    const mgBytes vertices = Sequence(16);
    const u16 strip[] = {0, 1, 2, 3};
    cache->Begin();
    cache->AddVertices(4, 4, vertices.data(), strip, true);
    cache->AddVertices(4, 4, vertices.data(), strip, true);
    // 4 indices, 2 to join, then 4 more.
    EXPECT_EQ(10u, cache->GetIndexCount());
    tfD3D11ClearCallLog();
    cache->Flush();
    const std::vector<tfD3D11Call> draws = Calls("DrawIndexed");
    ASSERT_EQ(1u, draws.size());
    EXPECT_EQ(10, draws[0].m_aArgs[0]);
    EXPECT_EQ((u32)D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP, draws[0].m_uTopology);
    mgBytes stored(64);
    ASSERT_TRUE(cache->GetIndexBuffer()->ReadBack(stored.data()));
    // The second strip's indices are raised by the 4 vertices already stored. The join repeats the
    // last index (3) and the first new one (4); the triangles this creates have two equal corners
    // and so cover no area, which lets both strips share one draw.
    const u16 expected[] = {0, 1, 2, 3, 3, 4, 4, 5, 6, 7};
    EXPECT_EQ(0, std::memcmp(expected, stored.data(), sizeof(expected)));
    EXPECT_EQ(0u, m_Log.CountAsserts());

    // Connecting in list mode is reported and goes on.
    mgVertexCachePtr list = mgVertexCache::s_Create(16, 32, 4, mgVertexCache::PRIM_TOPO_TRIANGLELIST);
    list->AddVertices(4, 4, vertices.data(), strip, true);
    EXPECT_TRUE(m_Log.Has(oxLogType_ASSERT, "connecting strip and with a primitive type != PRIM_TOPO_TRIANGLESTRIP",
                          "_bAddLastIndexStrip == (m_ePrimType == PRIM_TOPO_TRIANGLESTRIP)"));
}

TEST_F(VertexCacheTest, UnmappableBufferWritesNothing)
{
    mgVertexCachePtr cache = mgVertexCache::s_Create(8, 0, 4, mgVertexCache::PRIM_TOPO_TRIANGLELIST);
    const mgBytes vertices = Sequence(12);
    tfD3D11SetCallFails("Map", E_FAIL);
    // A failed Map returns 0 and leaves the vertex count alone, so the Flush that follows has
    // nothing to draw.
    EXPECT_EQ(0u, cache->AddVertices(3, 0, vertices.data(), nullptr, false));
    EXPECT_TRUE(m_Log.Has(oxLogType_ASSERT, "Could not Map VB.", "m_pVertexData"));
    EXPECT_EQ(0u, cache->GetVertexCount());
    tfD3D11ClearCallLog();
    cache->Flush();
    EXPECT_EQ(0u, Calls("Draw").size());
    // Lifts the failure: the same cache has to accept vertices again without being recreated.
    tfD3D11SetCallFails("Map", S_OK);
    EXPECT_EQ(3u, cache->AddVertices(3, 0, vertices.data(), nullptr, false));
    cache->Flush();
}

TEST_F(VertexCacheTest, IndexedCachePastSixteenBitsIsRefused)
{
    // 16-bit indices reach 0 to 65535, which is 65536 vertices; this is one more. The cache object
    // is still returned, but without a vertex buffer, and adding to it gives 0. The last line
    // checks that exactly 65536 is accepted.
    mgVertexCachePtr cache = mgVertexCache::s_Create(65537, 6, 4, mgVertexCache::PRIM_TOPO_TRIANGLELIST);
    ASSERT_TRUE(cache);
    EXPECT_EQ(nullptr, cache->GetVertexBuffer());
    EXPECT_TRUE(m_Log.Contains(oxLogType_ERROR, "65537 vertices cannot be indexed"));
    const u16 triangle[] = {0, 1, 2};
    const mgBytes vertices = Sequence(12);
    EXPECT_EQ(0u, cache->AddVertices(3, 3, vertices.data(), triangle, false));
    EXPECT_TRUE(mgVertexCache::s_Create(65536, 6, 4, mgVertexCache::PRIM_TOPO_TRIANGLELIST)->GetVertexBuffer());
}

TEST_F(VertexCacheTest, DeclarationGivesTheStride)
{
    VertexDeclarationPtr d(OX_NEW(1) VertexDeclaration());
    d->AddElement(VertexType_FLOAT3, VertexUsage_POSITION);
    d->AddElement(VertexType_COLOR, VertexUsage_COLOR);
    mgVertexCachePtr cache = mgVertexCache::s_CreateForDeclaration(10, 0, d, mgVertexCache::PRIM_TOPO_LINELIST);
    // Three floats take 12 bytes and the packed colour 4, so ten vertices need the 160 bytes
    // checked below.
    EXPECT_EQ(16u, cache->GetStride());
    EXPECT_EQ(d.Get(), cache->GetDeclaration().Get());
    EXPECT_EQ(160u, cache->GetVertexBuffer()->GetByteSize());
}
