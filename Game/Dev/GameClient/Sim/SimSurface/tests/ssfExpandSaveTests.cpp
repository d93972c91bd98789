/*
 * Checks that surface operations survive a trip through the binary save format, and how damaged or
 * older chunks are read. Chunks are built in memory, by the operations' own Serialize or by hand,
 * then read back through a fresh reader and compared with golden files or with what their version
 * can hold. Where operations refer to each other, one cbSave covers the whole stream, and
 * ResolvePointers has to follow the last read before a loaded reference is looked at.
 */
#include "TestSupport/sbChunkBytes.h"
#include "TestSupport/tfGolden.h"
#include "TestSupport/tfRecordingLog.h"
#include "cbSave.h"
#include "ssfExpansionTestKit.h"
#include "ssfSOExpand.h"
#include "ssfSOExpandSource.h"
#include "ssfSOInfo.h"

namespace
{
const oxVector<P3f> kEsOutline = {P3f(0, 0, 0), P3f(0, 10, 1), P3f(10, 10, 2), P3f(10, 0, 1)};

class ExpansionSave : public ExpansionTest
{
protected:
    void SetUp() override
    {
        ExpansionTest::SetUp();
        m_Expand.SetInfo(&m_Info);
        ASSERT_TRUE(m_Expand.Create(kEsOutline));
    }
    void TearDown() override
    {
        // Goes first because the base TearDown stops and frees the surface manager.
        m_Expand.Destroy();
        ExpansionTest::TearDown();
    }
    // The expand then its sub-operation, as a surface position lists them.
    std::vector<u8> WriteWithSub(ssfSurfaceOperation*& expand, ssfSurfaceOperation*& sub)
    {
        auto out = NewWriter();
        // One save spans both writes, so the expand's reference and the sub-operation it names are
        // matched within the same save. A reader has to keep this order, expand first.
        cbSave save(E_SAVE_VERSION, 0);
        save.SetStream(out);
        EXPECT_TRUE(m_pSurfaces->SerializeSurfaceOperation(expand, *out, &save));
        EXPECT_TRUE(m_pSurfaces->SerializeSurfaceOperation(sub, *out, &save));
        return BytesOf(*out);
    }
    // A chunk of an older version: what that version holds of the outline and lists.
    std::vector<u8> OldChunk(u16 version)
    {
        auto out = NewWriter();
        {
            cbSerializeTag tag(*out, version);
            ssfPlanarPart part;
            part.Create(kEsOutline);
            // Version 0 writes nothing inside the tag, so the outline created above stays out of
            // its chunk and loads as 0 vertices.
            if (version >= 1)
                part.Serialize(*out);
            if (version >= 2)
            {
                // One sub-operation with id 77, which is never registered on load, followed by an
                // empty list.
                u32 count = 1, id = 77;
                out->SerializeU32(count);
                out->SerializeU32(id);
                count = 0;
                out->SerializeU32(count);
            }
        }
        return BytesOf(*out);
    }

    // Declared ahead of m_Expand, which is given its address: members are destroyed in reverse
    // order, so the info outlives the operation.
    ssfSOInfoExpand m_Info;
    ssfSOExpand m_Expand;
    tfRecordingLog m_oLog;
};
} // namespace

TEST_F(ExpansionSave, ExpandChunkKeepsItsReferencesByteForByte)
{
    ssfSurfaceOperation* expand = m_pSurfaces->CreateSurfaceOperation(ssfESurfaceType_SO_EXPAND);
    ssfSurfaceOperation* sub = m_pSurfaces->CreateSurfaceOperation(ssfESurfaceType_SO_PATTERNFILL);
    ASSERT_TRUE(expand->Create(kEsOutline));
    ASSERT_TRUE(sub->Create(kEsOutline));
    static_cast<ssfSOExpand*>(expand)->SetSubOperations({sub});
    // The second source is the expand itself, so loading has to resolve a reference to the object
    // being read as well as one to an object that comes later in the stream.
    static_cast<ssfSOExpand*>(expand)->SetSources({sub, expand});
    const std::vector<u8> bytes = WriteWithSub(expand, sub);
    // The golden file pins the layout itself; a round trip alone would still pass if writer and
    // reader changed together.
    tfExpectGolden(tfGoldenPath("SimSurface", "expand_operation_v3.bin"), bytes);

    // Both start as null and are passed by reference, so loading has to create the operations, not
    // fill existing ones.
    ssfSurfaceOperation* expandBack = nullptr;
    ssfSurfaceOperation* subBack = nullptr;
    {
        auto in = ReaderOf(bytes.data(), (u32)bytes.size());
        cbSave load(E_SAVE_VERSION, 0);
        load.SetStream(in);
        ASSERT_TRUE(m_pSurfaces->SerializeSurfaceOperation(expandBack, *in, &load));
        ASSERT_TRUE(m_pSurfaces->SerializeSurfaceOperation(subBack, *in, &load));
        // The expand's references were read before subBack existed, so they can be joined up only
        // once both operations are in.
        EXPECT_TRUE(load.ResolvePointers(true));
        EXPECT_EQ(in->GetSize(), in->Tell());
    }
    ASSERT_NE(nullptr, expandBack);
    auto* loaded = static_cast<ssfSOExpand*>(expandBack);
    ASSERT_EQ(1u, loaded->GetSubOperationCount());
    EXPECT_EQ(subBack, loaded->GetSubOperation(0));
    ASSERT_EQ(2u, loaded->GetSources().size());
    EXPECT_EQ(subBack, loaded->GetSources()[0]);
    EXPECT_EQ(expandBack, loaded->GetSources()[1]);
    EXPECT_EQ(4u, loaded->GetVertices().size());
    EXPECT_EQ(bytes, WriteWithSub(expandBack, subBack));
    // The parents own their sub-operations.
    expand->Destroy();
    m_pSurfaces->DestroySurfaceOperation(expand);
    expandBack->Destroy();
    m_pSurfaces->DestroySurfaceOperation(expandBack);
    EXPECT_EQ(0u, m_oLog.Count(oxLogType_ERROR));
}

TEST_F(ExpansionSave, OlderChunksReadWhatTheyHold)
{
    struct Row
    {
        u16 m_uVersion;
        size_t m_uVertices;
    };
    for (const Row& row : {Row{2, 4}, Row{1, 4}, Row{0, 0}})
    {
        const std::vector<u8> bytes = OldChunk(row.m_uVersion);
        ssfSOExpand back;
        auto in = ReaderOf(bytes.data(), (u32)bytes.size());
        cbSave load(E_SAVE_VERSION, 0);
        load.SetStream(in);
        ASSERT_TRUE(back.Serialize(*in, &load)) << row.m_uVersion;
        load.ResolvePointers(true);
        EXPECT_EQ(in->GetSize(), in->Tell()) << row.m_uVersion;
        EXPECT_EQ(row.m_uVertices, back.GetVertices().size()) << row.m_uVersion;
        // An id no operation was registered under reads as null.
        EXPECT_EQ(row.m_uVersion >= 2 ? 1u : 0u, back.GetSubOperationCount()) << row.m_uVersion;
        // Null for two reasons: in version 2 slot 0 exists but id 77 stays unresolved, while in
        // versions 1 and 0 the list is empty and index 0 lies past its end.
        EXPECT_EQ(nullptr, back.GetSubOperation(0)) << row.m_uVersion;
        // Without a save the stored ids are dropped.
        ssfSOExpand bare;
        // The first reader already stands at its end, so the same bytes need a new one.
        auto again = ReaderOf(bytes.data(), (u32)bytes.size());
        ASSERT_TRUE(bare.Serialize(*again, nullptr)) << row.m_uVersion;
        EXPECT_EQ(0u, bare.GetSubOperationCount()) << row.m_uVersion;
    }
}

TEST_F(ExpansionSave, BadReferencesAndCountsAreRefused)
{
    // A reference to an object registered as a collision shape reads as null, reported.
    auto out = NewWriter();
    sbPut<u32>(*out, 5u); // the stranger's registration
    {
        cbSerializeTag tag(*out, 3);
        ssfPlanarPart part;
        part.Create(kEsOutline);
        part.Serialize(*out);
        sbPut<u32>(*out, 1u);
        // The same id as the registration at the head of the stream, so it names a known object,
        // but one of the wrong kind.
        sbPut<u32>(*out, 5u);
        sbPut<u32>(*out, 0u);
    }
    const std::vector<u8> bytes = BytesOf(*out);
    int stranger = 0;
    ssfSOExpand back;
    {
        auto in = ReaderOf(bytes.data(), (u32)bytes.size());
        cbSave load(E_SAVE_VERSION, 0);
        load.SetStream(in);
        // Has to run before Serialize, because the registration stands ahead of the chunk in the
        // stream.
        load.RegisterObject(&stranger, sclCollisionShape::E_SAVE_TAG);
        ASSERT_TRUE(back.Serialize(*in, &load));
        load.ResolvePointers(true);
    }
    // The refused reference keeps its slot: the count is 1 and the entry is null.
    ASSERT_EQ(1u, back.GetSubOperationCount());
    EXPECT_EQ(nullptr, back.GetSubOperation(0));
    EXPECT_EQ(1u, m_oLog.Count(oxLogType_ERROR));

    // A count beyond the chunk's bytes is refused before anything is allocated.
    auto crafted = NewWriter();
    {
        cbSerializeTag tag(*crafted, 2);
        ssfPlanarPart part;
        part.Serialize(*crafted);
        // 0x40000000 entries of four bytes make 2^32 bytes, which wraps to 0 in 32-bit arithmetic,
        // so a size check that multiplies in u32 would let this count through.
        sbPut<u32>(*crafted, 0x40000000u);
    }
    const std::vector<u8> huge = BytesOf(*crafted);
    ssfSOExpand refused;
    auto in = ReaderOf(huge.data(), (u32)huge.size());
    cbSave load(E_SAVE_VERSION, 0);
    load.SetStream(in);
    EXPECT_FALSE(refused.Serialize(*in, &load));
    EXPECT_EQ(0u, refused.GetSubOperationCount());
}

TEST_F(ExpansionSave, SourceAndBrushChunksAreGolden)
{
    ssfSOInfoExpandSource sourceInfo;
    ssfSOExpandSource source;
    source.SetInfo(&sourceInfo);
    ASSERT_TRUE(source.Create(kEsOutline));
    ssfSOInfoBrush brushInfo;
    // The outline is put into the info before Create, which itself gets a single point.
    brushInfo.GetOutline() = kEsOutline;
    ssfSOBrush brush;
    brush.SetInfo(&brushInfo);
    brush.Create({P3f(0, 0, 0)});
    struct Row
    {
        ssfSurfaceOperation* m_pOperation;
        const char* m_szGolden;
    };
    for (const Row& row : {Row{&source, "expand_source_v0.bin"}, Row{&brush, "brush_v0.bin"}})
    {
        auto out = NewWriter();
        ASSERT_TRUE(row.m_pOperation->Serialize(*out, nullptr));
        const std::vector<u8> bytes = BytesOf(*out);
        tfExpectGolden(tfGoldenPath("SimSurface", row.m_szGolden), bytes);
        // The copy is made from the type alone and gets no info, so the second write can draw only
        // on what the chunk restored.
        ssfSurfaceOperation* back = m_pSurfaces->CreateSurfaceOperation(row.m_pOperation->GetType());
        auto in = ReaderOf(bytes.data(), (u32)bytes.size());
        ASSERT_TRUE(back->Serialize(*in, nullptr)) << row.m_szGolden;
        EXPECT_EQ(in->GetSize(), in->Tell());
        auto again = NewWriter();
        ASSERT_TRUE(back->Serialize(*again, nullptr));
        EXPECT_EQ(bytes, BytesOf(*again)) << row.m_szGolden;
        m_pSurfaces->DestroySurfaceOperation(back);
    }
}
