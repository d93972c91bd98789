/*
 * Tests the parameter records of surface operations and the operations they produce. Records come
 * from XML, from hand-built chunks of each version or from code; Apply then takes a slot, creates
 * an operation there if it is empty, and stores itself in the operation as its info. Because
 * operations point back to their record, the tests destroy the slot before the record. The expand
 * record is the involved one: it owns a nested sub-record, limits the nesting depth and grows
 * sub-operations from computed outlines, which a test subclass supplies.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TestSupport/sbChunkBytes.h"
#include "oxMem.h"
#include "ssfSOExpand.h"
#include "ssfSOPatternFill.h"
#include "ssfSurfaceOperationTestKit.h"
#include "ssfSurfaceTestShapes.h"
#include "ssfVertexBuffer.h"

namespace
{
// An expand operation whose compute yields the outlines it was given.
class RcComputingExpand : public ssfSOExpand
{
public:
    bool Compute(const oxVector<ssfSurface*>&, const oxVector<sclCollisionShape*>&, ssfSOInfo*,
                 ssfExpandResult& result) override
    {
        // Counted before the success check, so failed computations are included in the number the
        // test compares later.
        ++m_iCalls;
        if (!m_bSucceed)
            return false;
        for (const oxVector<P3f>& outline : m_vOutlines)
        {
            // The result of Create is ignored on purpose of the test data: an outline of two
            // points still yields a buffer in the result, and Apply has to deal with it. The
            // buffers are passed on through the result and are not freed here.
            auto* buffer = OX_NEW(7) ssfVertexBuffer();
            buffer->Create(outline);
            result.m_vVertexBuffers.push_back(buffer);
        }
        result.m_bFlag = m_bFlag;
        return true;
    }

    bool m_bSucceed = true;
    bool m_bFlag = false;
    s32 m_iCalls = 0;
    std::vector<oxVector<P3f>> m_vOutlines;
};

// The body of an expand chunk of that version: fields up to the version, then
// (from version 1) the sub-record's type chunk and its pattern-fill chunk.
std::vector<u8> ExpandChunk(u16 version, f32 width, s32 subType = ssfESOInfoType_PATTERNFILL)
{
    return sbChunkBytes(version, [=](oxStreamIO& s) {
        sbPut<f32>(s, width);
        if (version >= 3)
            sbPut<u8>(s, 1); // SelfSource
        if (version >= 4)
            sbPut<u8>(s, 0); // IsPlaza
        if (version >= 5)
            sbPut<f32>(s, 12.0f); // MaxAngle
        if (version >= 6)
            sbPut<u8>(s, 1); // FilterBuildingWithoutGarden
        if (version >= 7)
            sbPut<f32>(s, 0.25f); // CreationCoverageMin
        // Version 0 ends after the width: there is no sub-record at all.
        if (version < 1)
            return;
        {
            cbSerializeTag type(s, 0);
            sbPut<s32>(s, subType);
        }
        // For another type the type chunk is written but no record chunk follows, which gives the
        // loader a kind it cannot create.
        if (subType == ssfESOInfoType_PATTERNFILL)
        {
            cbSerializeTag fill(s, 1);
            sbPut<u8>(s, 1);
        }
    });
}

// Expand records nested depth deep around a pattern fill, as design-file text.
std::string NestedExpandText(u32 depth)
{
    std::string text = "<SurfaceOperation><Type>PATTERNFILL</Type></SurfaceOperation>";
    // Each pass wraps the text in one more expand record. Depth 0 is the bare pattern fill, depth
    // 2 an expand holding an expand holding the fill.
    for (u32 i = 0; i < depth; ++i)
        text = "<SurfaceOperation><Type>EXPAND</Type><SubOperation>" + text + "</SubOperation></SurfaceOperation>";
    return text;
}

class SurfaceOperationRecords : public ssfOperationTest
{
protected:
    // Destroy has to run while the operation still exists, before the manager releases it. The
    // slot is taken by reference and set to null, so a second call does nothing.
    void DestroySlot(ssfSurfaceOperation*& slot)
    {
        if (!slot)
            return;
        slot->Destroy();
        m_pSurfaces->DestroySurfaceOperation(slot);
        slot = nullptr;
    }
    // An expand record with a pattern-fill sub-record.
    static ssfSOInfoExpand* ExpandWithFill()
    {
        // The caller hands the result to DestroySOInfo when done. The tests do not destroy the
        // sub-record separately.
        auto* expand = OX_NEW(7) ssfSOInfoExpand();
        expand->SetSubOperation(OX_NEW(7) ssfSOInfoPatternFill());
        return expand;
    }
};
} // namespace

TEST_F(SurfaceOperationRecords, KindsAndFlags)
{
    struct Case
    {
        s32 type;
        bool flag;
    };
    const Case cases[] = {{ssfESOInfoType_PATTERNFILL, true},
                          {ssfESOInfoType_EXPAND, false},
                          {ssfESOInfoType_EXPANDSOURCE, false},
                          {ssfESOInfoType_BRUSH, true}};
    for (const Case& c : cases)
    {
        ssfSOInfo* info = m_pSurfaces->CreateSOInfo(c.type);
        ASSERT_NE(nullptr, info) << c.type;
        EXPECT_EQ(c.type, (s32)info->GetType());
        EXPECT_TRUE(info->IsKindOf(c.type));
        // The expression yields another valid kind for each row: 1 gives 2, 2 gives 3, 3 gives 4
        // and 4 wraps round to 1.
        EXPECT_FALSE(info->IsKindOf(c.type % 4 + 1));
        EXPECT_EQ(c.flag, info->GetFlag());
        EXPECT_TRUE(info->IsEnabled());
        m_pSurfaces->DestroySOInfo(info);
    }
    // The numeric values are pinned as well as the names; the operation kinds are stored as s32 in
    // chunks, so renumbering them would change the meaning of saved data.
    s32 value = -1;
    ASSERT_TRUE(oxEnumText<ssfESurfaceType>::s_GetInstance()->FromText("SO_EXPANDSOURCE", value));
    EXPECT_EQ(14, value);
    ASSERT_TRUE(oxEnumText<ssfESurfaceType>::s_GetInstance()->FromText("MULTIMETRO", value));
    EXPECT_EQ(20, value);
    ASSERT_TRUE(oxEnumText<ssfESOInfoType>::s_GetInstance()->FromText("BRUSH", value));
    EXPECT_EQ(4, value);
}

TEST_F(SurfaceOperationRecords, DesignFileDefaults)
{
    ssfSOInfoExpand expand;
    ASSERT_TRUE(expand.ReadXML(Parse("<SurfaceOperation><Type>EXPAND</Type><SubOperation><SurfaceOperation>"
                                     "<Type>PATTERNFILL</Type><RandomizeLayout>1</RandomizeLayout>"
                                     "</SurfaceOperation></SubOperation></SurfaceOperation>")));
    // The default width depends on the record: a missing ExpandWidth gives 30 for an expand but 0
    // for an expand source.
    EXPECT_FLOAT_EQ(30.0f, *expand.GetExpandWidth());
    EXPECT_FALSE(*expand.GetIsPlaza());
    EXPECT_FLOAT_EQ(0.0f, *expand.GetMaxAngle());
    EXPECT_FLOAT_EQ(0.0f, *expand.GetCreationCoverageMin());
    auto* fill = dynamic_cast<ssfSOInfoPatternFill*>(expand.GetSubOperation());
    ASSERT_NE(nullptr, fill);
    EXPECT_TRUE(fill->GetRandomizeLayout());

    ssfSOInfoExpandSource source;
    ASSERT_TRUE(source.ReadXML(Parse("<SurfaceOperation><Type>EXPANDSOURCE</Type></SurfaceOperation>")));
    EXPECT_FLOAT_EQ(0.0f, *source.GetExpandWidth());
    ASSERT_TRUE(
        source.ReadXML(Parse("<Root><SurfaceOperation><ExpandWidth>4.5</ExpandWidth></SurfaceOperation></Root>")));
    EXPECT_FLOAT_EQ(4.5f, *source.GetExpandWidth());
}

TEST_F(SurfaceOperationRecords, DesignFileFailures)
{
    struct Case
    {
        const char* label;
        s32 type;
        const char* text;
        bool ok;
        size_t errors;
    };
    // The error count separates two sorts of failure. A missing or misplaced node makes ReadXML
    // return false without logging, while a value that is present but does not parse logs one
    // error. The third row shows that SubOperation must wrap a complete SurfaceOperation node, not
    // its keys directly.
    const Case cases[] = {
        {"expand without SubOperation", ssfESOInfoType_EXPAND,
         "<SurfaceOperation><ExpandWidth>3</ExpandWidth></SurfaceOperation>", false, 0},
        {"sub-operation without type", ssfESOInfoType_EXPAND,
         "<SurfaceOperation><SubOperation><SurfaceOperation/></SubOperation></SurfaceOperation>", false, 0},
        {"sub-operation keys outside their SurfaceOperation", ssfESOInfoType_EXPAND,
         "<SurfaceOperation><SubOperation><Type>PATTERNFILL</Type></SubOperation></SurfaceOperation>", false, 0},
        {"sub-operation of no kind", ssfESOInfoType_EXPAND,
         "<SurfaceOperation><SubOperation><SurfaceOperation><Type>NONE</Type></SurfaceOperation></SubOperation>"
         "</SurfaceOperation>",
         false, 0},
        {"a width that is no number", ssfESOInfoType_EXPANDSOURCE,
         "<SurfaceOperation><ExpandWidth>wide</ExpandWidth></SurfaceOperation>", false, 1},
        {"no SurfaceOperation node", ssfESOInfoType_PATTERNFILL, "<Other><Type>PATTERNFILL</Type></Other>", false, 0},
        {"brush without Outline", ssfESOInfoType_BRUSH, "<SurfaceOperation/>", false, 0},
        {"a point that does not read", ssfESOInfoType_BRUSH,
         "<SurfaceOperation><Outline><Pos>1 2</Pos><Pos>1 2 3</Pos><Pos>4 5 6</Pos></Outline></SurfaceOperation>",
         false, 1},
    };
    for (const Case& c : cases)
    {
        m_oLog.Clear();
        ssfSOInfo* info = m_pSurfaces->CreateSOInfo(c.type);
        ASSERT_NE(nullptr, info);
        EXPECT_EQ(c.ok, info->ReadXML(Parse(c.text))) << c.label;
        EXPECT_EQ(c.errors, Errors()) << c.label;
        m_pSurfaces->DestroySOInfo(info);
    }
}

TEST_F(SurfaceOperationRecords, BrushOutlineFromPosChildren)
{
    ssfSOInfoBrush brush;
    // Children with another name are passed over, and commas between the numbers are accepted, so
    // three of the four children count.
    EXPECT_TRUE(brush.ReadXML(Parse("<SurfaceOperation><Outline><Pos>0 0 1</Pos><Point>9 9 9</Point>"
                                    "<Pos>0, 10, 2</Pos><Pos>10 10 3</Pos></Outline></SurfaceOperation>")));
    ASSERT_EQ(3u, brush.GetOutline().size());
    EXPECT_FLOAT_EQ(10.0f, brush.GetOutline()[1].y);
    EXPECT_FLOAT_EQ(3.0f, brush.GetOutline()[2].z);
    EXPECT_FALSE(brush.ReadXML(
        Parse("<SurfaceOperation><Outline><Pos>0 0 0</Pos><Pos>1 1 1</Pos></Outline></SurfaceOperation>")));
    // Two points are refused, yet the outline now holds them instead of the three read before.
    // After a failed read the previous outline is gone.
    EXPECT_EQ(2u, brush.GetOutline().size());
}

TEST_F(SurfaceOperationRecords, NestingDeeperThanFourIsRefused)
{
    // Depth counts the expand records around the fill, so 4 is the last accepted value and 5 the
    // first refused. Depth 7 also logs a single error, because reading ends at the limit instead
    // of reporting at each level.
    for (u32 depth : {1u, 4u, 5u, 7u})
    {
        m_oLog.Clear();
        ssfSOInfoExpand expand;
        // The outer record is the first level; its sub-records nest below it.
        const bool ok = expand.ReadXML(Parse(NestedExpandText(depth).c_str()));
        EXPECT_EQ(depth <= 4, ok) << depth;
        EXPECT_EQ(depth <= 4 ? 0u : 1u, Errors()) << depth;
    }

    // The same limit on loading: an expand of an expand ... written deeper than allowed.
    ssfSOInfoExpand* top = ExpandWithFill();
    // The record already is one expand, so four more wrappers make five levels, one beyond the
    // limit. Saving does not check the depth and succeeds; the refusal comes on loading.
    for (u32 i = 0; i < 4; ++i)
    {
        auto* outer = OX_NEW(7) ssfSOInfoExpand();
        outer->SetSubOperation(top);
        top = outer;
    }
    bool written = false;
    const std::vector<u8> deep = Written(*top, &written);
    ASSERT_TRUE(written);
    m_oLog.Clear();
    ssfSOInfoExpand back;
    EXPECT_FALSE(Load(back, deep));
    EXPECT_EQ(1u, m_oLog.Count(oxLogType_ERROR, "ssfSOInfoExpand::Serialize: sub-operations nest deeper than 4"));
    m_pSurfaces->DestroySOInfo(top);
}

TEST_F(SurfaceOperationRecords, OlderExpandChunks)
{
    struct Case
    {
        u16 version;
        f32 width;
        f32 expectedWidth;
        bool selfSource;
        bool plaza;
        f32 maxAngle;
        bool filter;
        f32 coverage;
        bool sub;
    };
    // Read downwards, each row loses the field its version did not yet store. Most missing fields
    // become 0 or false, but a missing IsPlaza loads as true, unlike the false that a design file
    // without the key gives. Up to version 1 the tiny widths 0.05 and 0.09 are replaced by 30,
    // while version 2 keeps 0.05 as it is.
    const Case cases[] = {
        {7, 5.0f, 5.0f, true, false, 12.0f, true, 0.25f, true},
        {6, 5.0f, 5.0f, true, false, 12.0f, true, 0.0f, true},
        {5, 5.0f, 5.0f, true, false, 12.0f, false, 0.0f, true},
        {4, 5.0f, 5.0f, true, false, 0.0f, false, 0.0f, true},
        {3, 5.0f, 5.0f, true, true, 0.0f, false, 0.0f, true},
        {2, 0.05f, 0.05f, false, true, 0.0f, false, 0.0f, true},
        {1, 0.05f, 30.0f, false, true, 0.0f, false, 0.0f, true},
        {0, 0.09f, 30.0f, false, true, 0.0f, false, 0.0f, false},
    };
    for (const Case& c : cases)
    {
        ssfSOInfoExpand expand;
        ASSERT_TRUE(Load(expand, ExpandChunk(c.version, c.width))) << c.version;
        EXPECT_FLOAT_EQ(c.expectedWidth, *expand.GetExpandWidth()) << c.version;
        EXPECT_EQ(c.selfSource, *expand.GetSelfSource()) << c.version;
        EXPECT_EQ(c.plaza, *expand.GetIsPlaza()) << c.version;
        EXPECT_FLOAT_EQ(c.maxAngle, *expand.GetMaxAngle()) << c.version;
        EXPECT_EQ(c.filter, *expand.GetFilterBuildingWithoutGarden()) << c.version;
        EXPECT_FLOAT_EQ(c.coverage, *expand.GetCreationCoverageMin()) << c.version;
        EXPECT_EQ(c.sub, expand.GetSubOperation() != nullptr) << c.version;
    }
}

TEST_F(SurfaceOperationRecords, ExpandSubRecordOnSave)
{
    ssfSOInfoExpand lonely;
    // Starts as true so that the false expected below must come from the failed write. An expand
    // without a sub-record cannot be saved.
    bool written = true;
    Written(lonely, &written);
    EXPECT_FALSE(written);
    EXPECT_EQ(1u, Errors());

    // A sub-record kind the manager cannot make: none, and the load succeeds.
    ssfSOInfoExpand unknown;
    // The target gets a sub-record beforehand, so the null afterwards shows that loading removed
    // it rather than never having set one.
    unknown.SetSubOperation(OX_NEW(7) ssfSOInfoPatternFill());
    ASSERT_TRUE(Load(unknown, ExpandChunk(7, 5.0f, 9)));
    EXPECT_EQ(nullptr, unknown.GetSubOperation());

    // Cut short and too new.
    std::vector<u8> cut = ExpandChunk(7, 5.0f);
    cut.resize(cut.size() - 3);
    ssfSOInfoExpand damaged;
    EXPECT_FALSE(Load(damaged, cut));
    ssfSOInfoExpand newer;
    // Version 7 is the newest one the record knows, so 8 is refused instead of being read in part.
    EXPECT_FALSE(Load(newer, sbChunkBytes(8, [](oxStreamIO& s) { sbPut<f32>(s, 1.0f); })));
}

TEST_F(SurfaceOperationRecords, PatternFillApplyGivesTheWideHeightRange)
{
    ssfSOInfoPatternFill fill;
    ssfSurfaceOperation* slot = nullptr;
    ASSERT_TRUE(fill.Apply(&slot, nullptr, nullptr, SfRect(0, 0, 10, 10, 3)));
    ASSERT_NE(nullptr, slot);
    EXPECT_EQ(ssfESurfaceType_SO_PATTERNFILL, slot->GetType());
    EXPECT_EQ(&fill, slot->GetInfo());
    // The range reaches 40 below and above the outline's height: 3 - 40 = -37 and 3 + 40 = 43. The
    // buffer further down lies at height 1, hence -39 there.
    EXPECT_FLOAT_EQ(-37.0f, slot->GetOutline().GetMinZ());
    EXPECT_FLOAT_EQ(43.0f, slot->GetOutline().GetMaxZ());

    // From a vertex buffer the operation takes the buffer itself.
    ssfVertexBuffer buffer;
    ASSERT_TRUE(buffer.Create(SfRect(0, 0, 4, 4, 1)));
    // The slot is already filled from the first Apply, so this call goes to an existing operation
    // and must replace its outline: 4 * 4 = 16 instead of 100.
    ASSERT_TRUE(fill.ApplyFrom(&slot, nullptr, nullptr, buffer));
    EXPECT_FLOAT_EQ(16.0f, slot->ComputeArea());
    EXPECT_FLOAT_EQ(-39.0f, slot->GetOutline().GetMinZ());
    // The operation holds a pointer to the local record, so it is destroyed while that record
    // still exists.
    DestroySlot(slot);
}

TEST_F(SurfaceOperationRecords, AppliesMakeTheExpandSourceAndBrushOperations)
{
    ssfSOInfoExpandSource source;
    ssfSOInfoBrush brush;
    brush.GetOutline() = SfRect(0, 0, 1, 1);
    struct Row
    {
        ssfSOInfo* m_pRecord;
        ssfESurfaceType m_eType;
    };
    for (const Row& row : {Row{&source, ssfESurfaceType_SO_EXPANDSOURCE}, Row{&brush, ssfESurfaceType_SO_BRUSH}})
    {
        m_oLog.Clear();
        ssfSurfaceOperation* slot = nullptr;
        EXPECT_TRUE(row.m_pRecord->Apply(&slot, nullptr, nullptr, SfRect(0, 0, 1, 1)));
        ASSERT_NE(nullptr, slot);
        EXPECT_EQ(row.m_eType, slot->GetType());
        EXPECT_EQ(row.m_pRecord, slot->GetInfo());
        EXPECT_EQ(4u, slot->GetVertices().size());
        EXPECT_EQ(0u, Errors());
        // Without the address of a slot there is nowhere to put an operation, and Apply answers
        // false.
        EXPECT_FALSE(row.m_pRecord->Apply(nullptr, nullptr, nullptr, SfRect(0, 0, 1, 1)));
        DestroySlot(slot);
    }
}

TEST_F(SurfaceOperationRecords, ExpandApplyGrowsSubOperations)
{
    ssfSOInfoExpand* expand = ExpandWithFill();
    auto* operation = OX_NEW(7) RcComputingExpand();
    // The slot is filled beforehand so that Apply works on this operation with its scripted
    // results. Apply must keep an operation it finds there, which the pointer comparison below
    // confirms.
    ssfSurfaceOperation* slot = operation;

    // Two usable results and one of two points: two sub-operations with the flag.
    operation->m_vOutlines = {SfRect(0, 0, 5, 5), {P3f(0, 0, 0), P3f(1, 1, 0)}, SfRect(10, 0, 12, 3)};
    operation->m_bFlag = true;
    ASSERT_TRUE(expand->Apply(&slot, nullptr, nullptr, SfRect(0, 0, 20, 20)));
    ASSERT_EQ(operation, slot);
    EXPECT_EQ(expand, operation->GetInfo());
    EXPECT_EQ(4u, operation->GetVertices().size());
    ASSERT_EQ(2u, operation->GetSubOperationCount());
    for (u32 i = 0; i < 2; ++i)
    {
        ssfSurfaceOperation* sub = operation->GetSubOperation(i);
        EXPECT_EQ(ssfESurfaceType_SO_PATTERNFILL, sub->GetType());
        EXPECT_EQ(expand->GetSubOperation(), sub->GetInfo());
        EXPECT_TRUE(sub->GetFlag());
    }
    EXPECT_FLOAT_EQ(25.0f, operation->GetSubOperation(0)->ComputeArea());

    // A failed compute between rebuilds keeps them, their record given again.
    operation->m_bSucceed = false;
    // Clearing the record first makes the check meaningful: the pointer found afterwards can only
    // have been set again by this Apply, not left over from the first one.
    operation->GetSubOperation(0)->SetInfo(nullptr);
    EXPECT_TRUE(expand->Apply(&slot, nullptr, nullptr, SfRect(0, 0, 20, 20)));
    EXPECT_EQ(2u, operation->GetSubOperationCount());
    EXPECT_EQ(expand->GetSubOperation(), operation->GetSubOperation(0)->GetInfo());
    // With computing enabled a failure empties them; the answer stays true.
    operation->EnableCompute(true);
    EXPECT_TRUE(expand->Apply(&slot, nullptr, nullptr, SfRect(0, 0, 20, 20)));
    EXPECT_EQ(0u, operation->GetSubOperationCount());

    // A compute yielding one buffer of two points makes nothing: false.
    operation->m_bSucceed = true;
    operation->m_vOutlines = {{P3f(0, 0, 0), P3f(1, 1, 0)}};
    // A computation that succeeds without one usable outline gives false, whereas one that fails
    // outright gives true, as above. Callers cannot take true to mean that sub-operations exist.
    EXPECT_FALSE(expand->Apply(&slot, nullptr, nullptr, SfRect(0, 0, 20, 20)));
    EXPECT_EQ(0u, operation->GetSubOperationCount());
    // Compute ran once in each of the four calls so far: the first success, the two failures and
    // the unusable buffer. The count staying at 4 below proves that a record without a sub-record
    // never reaches Compute.
    EXPECT_EQ(4, operation->m_iCalls);

    // Without sub-record nothing is computed.
    ssfSOInfoExpand bare;
    EXPECT_TRUE(bare.Apply(&slot, nullptr, nullptr, SfRect(0, 0, 2, 2)));
    EXPECT_EQ(4, operation->m_iCalls);
    // The operation goes first, since it refers to records that are released or leave scope after
    // it.
    DestroySlot(slot);
    m_pSurfaces->DestroySOInfo(expand);

    // The least form of the operation computes nothing: apply answers true.
    ssfSOInfoExpand* least = ExpandWithFill();
    ssfSurfaceOperation* made = nullptr;
    // The slot is empty this time, so Apply creates a plain expand operation by itself.
    EXPECT_TRUE(least->Apply(&made, nullptr, nullptr, SfRect(0, 0, 2, 2)));
    ASSERT_NE(nullptr, made);
    EXPECT_EQ(ssfESurfaceType_SO_EXPAND, made->GetType());
    EXPECT_EQ(0u, made->GetSubOperationCount());
    DestroySlot(made);
    m_pSurfaces->DestroySOInfo(least);
}
