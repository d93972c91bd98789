/*
 * Builds vertex declarations element by element or from serialized bytes and checks the offsets,
 * strides and formats that result. Adding an element places it at the end of its slot and grows
 * that slot's stride. Serialize works in both directions: version 101 stores strides and offsets,
 * while version 100 has its offsets recomputed with the legacy formats. The stored files pin the
 * byte layout, and damaged input is checked for its result, the elements left and the text logged.
 * No graphics device is needed.
 */
#include <cstring>

#include "VertexDeclaration.h"
#include "mgFormFixture.h"

using namespace WrapperDx11;

namespace
{
class VertexDeclarationTest : public testing::Test
{
protected:
    // gtest makes a new fixture object for each test, so each one starts with its own log.
    tfRecordingLog m_Log;
};

VertexDeclarationPtr MakeDeclaration()
{
    VertexDeclarationPtr d(OX_NEW(1) VertexDeclaration());
    return d;
}

// Usage, semantic index, slot, class, format, offset, step rate of element i.
void ExpectElement(const VertexDeclaration& d, u32 i, u32 usage, u32 index, u32 slot, u32 klass, u32 format, u32 offset,
                   u32 step)
{
    // The assertion protects GetElement from a bad index, but it only leaves this helper. The
    // calling test goes on.
    ASSERT_LT(i, d.GetElementCount());
    const D3D11_INPUT_ELEMENT_DESC& e = d.GetElement(i);
    // The element holds only the semantic name, so the usage is turned into its name for the
    // comparison.
    EXPECT_STREQ(VertexDeclaration::GetSemanticName(usage), e.SemanticName) << i;
    EXPECT_EQ(index, e.SemanticIndex) << i;
    EXPECT_EQ(slot, e.InputSlot) << i;
    EXPECT_EQ(klass, e.InputSlotClass) << i;
    EXPECT_EQ(format, (u32)e.Format) << i;
    EXPECT_EQ(offset, e.AlignedByteOffset) << i;
    EXPECT_EQ(step, e.InstanceDataStepRate) << i;
}
} // namespace

TEST_F(VertexDeclarationTest, TypeAndFormatTables)
{
    struct Case
    {
        // The legacy column differs from the current one for types 4 and 7 only. m_uBack is the
        // type found from the current format; 17 means none was found, so type 4 does not survive
        // the round trip: 4 gives 87, and 87 gives 17.
        u32 m_uType, m_uCurrent, m_uLegacy, m_uBack;
    };
    const Case cases[] = {
        {0, 41, 41, 0},   {1, 16, 16, 1}, {2, 6, 6, 2},     {3, 2, 2, 3},     {4, 87, 30, 17},  {5, 30, 30, 5},
        {6, 38, 38, 6},   {7, 14, 13, 7}, {8, 28, 28, 8},   {9, 37, 37, 9},   {10, 13, 13, 10}, {11, 35, 35, 11},
        {12, 11, 11, 12}, {13, 0, 0, 17}, {15, 34, 34, 15}, {16, 10, 10, 16}, {17, 0, 0, 17},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.m_uCurrent, (u32)VertexDeclaration::GetDxgiFormat(c.m_uType)) << c.m_uType;
        EXPECT_EQ(c.m_uLegacy, (u32)VertexDeclaration::GetLegacyDxgiFormat(c.m_uType)) << c.m_uType;
        EXPECT_EQ(c.m_uBack, VertexDeclaration::GetType(VertexDeclaration::GetDxgiFormat(c.m_uType))) << c.m_uType;
    }
    EXPECT_STREQ("TESSFACTOR", VertexDeclaration::GetSemanticName(8));
    EXPECT_STREQ("UNKNOWN", VertexDeclaration::GetSemanticName(40));
    EXPECT_EQ(10u, VertexDeclaration::GetUsage("COLOR"));
    // Semantic names are case sensitive: lower case is not recognised, is reported and gets 14
    // instead of 10.
    EXPECT_EQ(14u, VertexDeclaration::GetUsage("color"));
    EXPECT_TRUE(m_Log.Has(oxLogType_ERROR_BUILD, "Unsupported semantic name : color"));
}

TEST_F(VertexDeclarationTest, ElementsGrowTheirSlotAndDuplicatesAreRefused)
{
    VertexDeclarationPtr d = MakeDeclaration();
    EXPECT_TRUE(d->IsEmpty());
    EXPECT_TRUE(d->AddElement(VertexType_FLOAT3, VertexUsage_POSITION));
    EXPECT_TRUE(d->AddElement(VertexType_COLOR, VertexUsage_COLOR));
    // Usage and semantic index together identify an element. The COLOR above took index 0, so this
    // one is refused and the stride stays 12 + 4 = 16, while index 1 below is accepted.
    EXPECT_FALSE(d->AddElement(VertexType_COLOR, VertexUsage_COLOR, 0));
    EXPECT_EQ(16u, d->GetStride(0));
    EXPECT_TRUE(d->AddElement(VertexType_COLOR, VertexUsage_COLOR, 1));
    // The last argument makes the element per instance, which gives slot class 1 and step rate 1.
    // The next element shares the slot but stays per vertex, and its offset continues at 16.
    EXPECT_TRUE(d->AddStreamElement(1, VertexType_FLOAT4, VertexUsage_TEXCOORD, 4, true));
    EXPECT_TRUE(d->AddStreamFormatElement(1, DXGI_FORMAT_R16G16_FLOAT, VertexUsage_TEXCOORD, 5));
    EXPECT_EQ(20u, d->GetStride(0));
    EXPECT_EQ(20u, d->GetStride(1));
    ExpectElement(*d, 0, VertexUsage_POSITION, 0, 0, 0, 6, 0, 0);
    ExpectElement(*d, 1, VertexUsage_COLOR, 0, 0, 0, 87, 12, 0);
    ExpectElement(*d, 2, VertexUsage_COLOR, 1, 0, 0, 87, 16, 0);
    ExpectElement(*d, 3, VertexUsage_TEXCOORD, 4, 1, 1, 2, 0, 1);
    ExpectElement(*d, 4, VertexUsage_TEXCOORD, 5, 1, 0, 34, 16, 0);
    EXPECT_EQ(16u, d->GetElementOffset(VertexUsage_COLOR, 1));
    // 0 is also a valid offset, as POSITION shows, so the offset alone cannot tell whether an
    // element exists. GetElementType can: it answers UNUSED.
    EXPECT_EQ(0u, d->GetElementOffset(VertexUsage_NORMAL, 0));
    EXPECT_EQ((u32)VertexType_FLOAT3, d->GetElementType(VertexUsage_POSITION, 0));
    EXPECT_EQ((u32)VertexType_UNUSED, d->GetElementType(VertexUsage_NORMAL, 0));

    // A slot past the eight strides is refused; an unknown format adds no stride.
    EXPECT_FALSE(d->AddInputElement(8, DXGI_FORMAT_R32_FLOAT, "FOG", 0, 0));
    // Unlike the bad slot above, the unknown format is still added as an element. It only counts
    // as zero bytes and is reported.
    EXPECT_TRUE(d->AddStreamFormatElement(2, DXGI_FORMAT_UNKNOWN, VertexUsage_FOG, 0));
    EXPECT_EQ(0u, d->GetStride(2));
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR_BUILD,
                              "VertexDeclaration::AddToStrideSize : unknwon DXGI_FORMAT (you must add a new entry to "
                              "compute stride)"));

    VertexDeclarationPtr skin = MakeDeclaration();
    skin->AddSkinningElements(3);
    EXPECT_EQ(12u, skin->GetStride(3));
    VertexDeclarationPtr both = MakeDeclaration();
    both->AddElement(VertexType_FLOAT2, VertexUsage_TEXCOORD);
    both->AppendFrom(*d);
    EXPECT_EQ(d->GetElementCount() + 1, both->GetElementCount());
    // The FLOAT2 already there takes 8 bytes, and the 20 bytes of the appended slot 0 follow it.
    EXPECT_EQ(28u, both->GetStride(0));
    // Element 3 of the source is now number 4. Slot 1 was empty before, so its offset is still 0.
    ExpectElement(*both, 4, VertexUsage_TEXCOORD, 4, 1, 1, 2, 0, 1);
}

TEST_F(VertexDeclarationTest, EmptyDeclarationGivesNoStartPointer)
{
    VertexDeclarationPtr d = MakeDeclaration();
    EXPECT_EQ(nullptr, d->GetPtr());
    EXPECT_TRUE(m_Log.Has(oxLogType_ASSERT, "element vector is empty, invalid start pointer", "m_vElement.size()"));
    d->AddElement(VertexType_FLOAT1, VertexUsage_FOG);
    EXPECT_EQ(&d->GetElement(0), d->GetPtr());
}

TEST_F(VertexDeclarationTest, PrimitiveCountPerTopology)
{
    // Seven vertices give 7 points, 7 / 2 = 3 separate lines, 7 - 1 = 6 lines in a strip, 7 / 3 =
    // 2 separate triangles and 7 - 2 = 5 in a strip. Leftover vertices are dropped.
    const u32 expected[] = {7, 3, 6, 2, 5};
    for (u32 topology = 1; topology <= 5; ++topology)
        EXPECT_EQ(expected[topology - 1], GetPrimitiveCount(topology, 7)) << topology;
    EXPECT_EQ(0u, GetPrimitiveCount(6, 7));
    EXPECT_TRUE(m_Log.Has(oxLogType_ERROR_BUILD, "Unknown PRIMITIVE TOPOLOGY : 6"));
}

TEST_F(VertexDeclarationTest, CurrentFormEqualsItsFileAndReadsBack)
{
    VertexDeclarationPtr d = MakeDeclaration();
    d->AddElement(VertexType_FLOAT3, VertexUsage_POSITION);
    d->AddElement(VertexType_FLOAT3, VertexUsage_NORMAL);
    d->AddElement(VertexType_COLOR, VertexUsage_COLOR);
    d->AddStreamElement(1, VertexType_FLOAT16_4, VertexUsage_TEXCOORD, 2, true);
    bool ok = false;
    const mgBytes bytes = mgWriteForm([&](oxStreamIO& s) { return d->Serialize(s); }, &ok);
    EXPECT_TRUE(ok);
    // Comparing with a stored file catches a change of the byte layout that writing and reading
    // back alone would not notice.
    mgExpectFormFile(bytes, "decl_v101.bin");

    VertexDeclarationPtr back = MakeDeclaration();
    EXPECT_TRUE(mgReadForm(bytes, [&](oxStreamIO& s) { return back->Serialize(s); }));
    ASSERT_EQ(4u, back->GetElementCount());
    // The slot 0 elements take 12 + 12 + 4 = 28 bytes. The four half floats in slot 1 take 8.
    EXPECT_EQ(28u, back->GetStride(0));
    EXPECT_EQ(8u, back->GetStride(1));
    ExpectElement(*back, 2, VertexUsage_COLOR, 0, 0, 0, 87, 24, 0);
    ExpectElement(*back, 3, VertexUsage_TEXCOORD, 2, 1, 1, 10, 0, 1);
    EXPECT_EQ(0u, m_Log.CountAsserts());
}

TEST_F(VertexDeclarationTest, OldFormRecomputesOffsetsWithOldFormats)
{
    VertexDeclarationPtr d = MakeDeclaration();
    ASSERT_TRUE(mgReadForm(mgReadFormFile("decl_v100.bin"), [&](oxStreamIO& s) { return d->Serialize(s); }));
    // Unused slot 255 skipped; colour type 4 is R8G8B8A8_UINT here, type 7 the normalised shorts.
    ASSERT_EQ(3u, d->GetElementCount());
    ExpectElement(*d, 0, VertexUsage_POSITION, 0, 0, 0, 6, 0, 0);
    ExpectElement(*d, 1, VertexUsage_COLOR, 0, 0, 0, 30, 12, 0);
    ExpectElement(*d, 2, VertexUsage_TEXCOORD, 1, 0, 0, 13, 16, 0);
    // Offsets 0, 12 and 16 follow from the sizes 12, 4 and 8, which add up to the stride 24.
    EXPECT_EQ(24u, d->GetStride(0));

    // The same layout is built from explicit formats. Equal bytes from both show that a
    // declaration read from the old form is written just like a newly built one.
    VertexDeclarationPtr same = MakeDeclaration();
    same->AddInputElement(0, DXGI_FORMAT_R32G32B32_FLOAT, "POSITION", 0, 0);
    same->AddInputElement(0, DXGI_FORMAT_R8G8B8A8_UINT, "COLOR", 0, 0);
    same->AddInputElement(0, DXGI_FORMAT_R16G16B16A16_SNORM, "TEXCOORD", 1, 0);
    EXPECT_EQ(mgWriteForm([&](oxStreamIO& s) { return same->Serialize(s); }),
              mgWriteForm([&](oxStreamIO& s) { return d->Serialize(s); }));
}

TEST_F(VertexDeclarationTest, CurrentFormKeepsStoredOffsetsAndOverlaps)
{
    const mgBytes file = mgReadFormFile("decl_v101_overlap.bin");
    VertexDeclarationPtr d = MakeDeclaration();
    ASSERT_TRUE(mgReadForm(file, [&](oxStreamIO& s) { return d->Serialize(s); }));
    // Both strides come from the file and not from the elements: the 4 byte colour alone would
    // give slot 1 a stride of 4, not 7.
    EXPECT_EQ(20u, d->GetStride(0));
    EXPECT_EQ(7u, d->GetStride(1));
    ASSERT_EQ(3u, d->GetElementCount());
    ExpectElement(*d, 0, VertexUsage_POSITION, 0, 0, 0, 6, 0, 0);
    // This element starts at byte 4, inside the 12 bytes of the position. Recomputing the offset
    // would move it to 12.
    ExpectElement(*d, 1, VertexUsage_TEXCOORD, 0, 0, 0, 16, 4, 0);
    ExpectElement(*d, 2, VertexUsage_COLOR, 0, 1, 1, 87, 0, 1);
    EXPECT_EQ(file, mgWriteForm([&](oxStreamIO& s) { return d->Serialize(s); }));
}

TEST_F(VertexDeclarationTest, DamagedFormsAreReportedOrRefused)
{
    // Writes the common start of both forms: magic, version and the eight strides, all zero. The
    // element count and the records are appended by each case.
    auto head = [](u32 magic, u32 version) {
        mgByteWriter w;
        w.U32(magic).U32(version);
        for (int i = 0; i < 8; ++i)
            w.U32(0);
        return w;
    };
    struct Case
    {
        const char* m_pName;
        mgBytes m_Bytes;
        // A wrong magic or version is logged, yet the read still answers true with no elements.
        // Counts that do not fit and truncated strides answer false.
        bool m_bRead;
        u32 m_uElements;
        const char* m_pReport; // assertion or error text that must appear
    };
    const Case cases[] = {
        {"bad magic", head(0x12345678, 101).U32(0).m_Bytes, true, 0, "stream content is not a VBDeclarationDx9"},
        {"bad version", head(0x6C636564, 102).U32(0).m_Bytes, true, 0, "wrong VertexDeclaration version"},
        {"old count past the end", head(0x6C636564, 100).U32(1000000).m_Bytes, false, 0,
         "VertexDeclaration::Serialize: 1000000 element records do not fit in the 0 bytes left"},
        {"count past the end", head(0x6C636564, 101).U32(0x40000000).U32(0).m_Bytes, false, 0,
         "VertexDeclaration::Serialize: 1073741824 elements do not fit in the 4 bytes left"},
        {"old slot past the strides",
         head(0x6C636564, 100)
             .U32(2)
             .U16(9)
             .U16(0)
             .U8(2)
             .U8(0)
             .U8(0)
             .U8(0)
             .U16(1)
             .U16(0)
             .U8(0)
             .U8(0)
             .U8(3)
             .U8(0)
             .m_Bytes,
         true, 1, "VertexDeclaration::Serialize: element record 0 names input slot 9, skipped"},
        {"usage past the table", head(0x6C636564, 101).U32(1).U32(99).U32(0).U32(0).U32(0).U32(6).U32(0).U32(0).m_Bytes,
         true, 1, nullptr},
        {"truncated strides", mgByteWriter().U32(0x6C636564).U32(101).U32(0).m_Bytes, false, 0, nullptr},
    };
    for (const Case& c : cases)
    {
        m_Log.Clear();
        VertexDeclarationPtr d = MakeDeclaration();
        EXPECT_EQ(c.m_bRead, mgReadForm(c.m_Bytes, [&](oxStreamIO& s) { return d->Serialize(s); })) << c.m_pName;
        EXPECT_EQ(c.m_uElements, d->GetElementCount()) << c.m_pName;
        // A null report means that the case expects no particular text; it does not check that the
        // log is empty.
        if (c.m_pReport)
        {
            EXPECT_TRUE(m_Log.Contains(oxLogType_ASSERT, c.m_pReport) || m_Log.Contains(oxLogType_ERROR, c.m_pReport))
                << c.m_pName;
        }
    }
    VertexDeclarationPtr d = MakeDeclaration();
    // The cases are picked by position: 5 is the usage past the table and 4 the old slot. A row
    // inserted before them shifts both numbers.
    mgReadForm(cases[5].m_Bytes, [&](oxStreamIO& s) { return d->Serialize(s); });
    EXPECT_STREQ("UNKNOWN", d->GetElement(0).SemanticName);
    // This reads into the same declaration a second time. Element 0 is then the NORMAL record, so
    // reading replaces the earlier elements instead of adding to them.
    mgReadForm(cases[4].m_Bytes, [&](oxStreamIO& s) { return d->Serialize(s); });
    // The record naming slot 9 was skipped, so the second record of the input becomes element 0.
    ExpectElement(*d, 0, VertexUsage_NORMAL, 0, 1, 0, 41, 0, 0);
}
