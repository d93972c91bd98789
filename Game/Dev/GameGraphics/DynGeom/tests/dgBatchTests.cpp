// Dynamic batches keep their visible records in front through swaps that rewrite the handles;
// checks that fail leave the batch as it was. Static batches keep their capacity over Clear.
#include <array>
#include <memory>

#include "dgDynTestSupport.h"

namespace
{
// The batch writes to the handles it holds, so each one lives behind a unique_ptr and keeps its
// address while the vector grows. A batch must be gone, or the handle removed from it, before the
// handle is destroyed.
class DynBatchTest : public dgDynTest
{
protected:
    // n records tagged 1, 2, ... in a batch reserved for capacity.
    void Fill(dgTestBatch& batch, size_t n, s32 capacity)
    {
        batch.Reserve(capacity);
        for (size_t i = 0; i < n; ++i)
        {
            m_Handles.push_back(std::make_unique<dgGeometryHandle>());
            // A failed ASSERT in a helper leaves only the helper; the calling test goes on with
            // fewer handles.
            ASSERT_TRUE(batch.AddGeometry(*m_Handles.back()));
            // Handle H(i) carries the tag i + 1, so the tags {3, 2, 1} mean that the records of
            // H(2), H(1) and H(0) lie in this order.
            Tag(batch, *m_Handles.back(), (f32)(i + 1));
        }
    }
    dgGeometryHandle& H(size_t i) { return *m_Handles[i]; }

    std::vector<std::unique_ptr<dgGeometryHandle>> m_Handles;
};
} // namespace

TEST_F(DynBatchTest, ShowingAndHidingSwapRecordsAndHandlesFollow)
{
    dgTestBatch batch;
    Fill(batch, 3, 3);
    EXPECT_EQ(0, batch.GetVisibleGeometryRange());
    // Added records start hidden. Showing one swaps it with the first hidden record and then grows
    // the range: position 2 changes places with position 0, so 1 2 3 becomes 3 2 1 and the record
    // in the middle stays.
    batch.SetVisible(H(2), true);
    EXPECT_EQ((std::vector<f32>{3, 2, 1}), Tags(batch));
    EXPECT_EQ(0, H(2).GetGeometryIndex());
    EXPECT_EQ(2, H(0).GetGeometryIndex());
    EXPECT_EQ(1, batch.GetVisibleGeometryRange());
    EXPECT_TRUE(HandlesMatch(batch));
    // Counts are those of the visible slice; the maximum is the capacity's.
    EXPECT_EQ(168, batch.GetDataSize());
    // A record has two triangles and six vertices. With one of three visible the counts are 2 and
    // 6, while the capacity of three gives 6 and 18 below.
    EXPECT_EQ(2, batch.GetPrimitiveCount());
    EXPECT_EQ(6, batch.GetVertexCount());
    EXPECT_EQ(1, batch.GetGeometryCount());
    EXPECT_EQ(6, batch.GetMaxPrimitiveCount());
    EXPECT_EQ(18, batch.GetVertexCapacity());
    EXPECT_EQ(batch.GetRecords().data(), batch.GetData());
    // Showing it again changes nothing; hiding the only visible one leaves it where it is.
    batch.SetVisible(H(2), true);
    // H(1) is hidden already, so hiding it must neither move a record nor shrink the range.
    batch.SetVisible(H(1), false);
    EXPECT_EQ(1, batch.GetVisibleGeometryRange());
    batch.SetVisible(H(2), false);
    EXPECT_EQ(0, batch.GetVisibleGeometryRange());
    EXPECT_EQ((std::vector<f32>{3, 2, 1}), Tags(batch));
    EXPECT_EQ(0, batch.GetDataSize());
    EXPECT_EQ(0u, m_Log.CountAsserts());
}

TEST_F(DynBatchTest, ShowingAgainInTheSameOrderAfterAClearMovesNothing)
{
    dgTestBatch batch;
    Fill(batch, 4, 4);
    batch.SetVisible(H(2), true);
    // The first show turned 1 2 3 4 into 3 2 1 4. Now H(0), at position 2, changes places with
    // position 1, which gives 3 1 2 4.
    batch.SetVisible(H(0), true);
    const std::vector<f32> shown = Tags(batch);
    EXPECT_EQ((std::vector<f32>{3, 1, 2, 4}), shown);
    batch.Clear();
    EXPECT_EQ(0, batch.GetVisibleGeometryRange());
    // The clear reset only the range, so H(2) already lies at the first hidden position and H(0)
    // at the next. Each show just grows the range.
    batch.SetVisible(H(2), true);
    batch.SetVisible(H(0), true);
    EXPECT_EQ(shown, Tags(batch));
    EXPECT_EQ(2, batch.GetVisibleGeometryRange());
    // Another order moves the records again.
    batch.Clear();
    // H(0) lies at position 1 and the range is empty, so it changes places with the record tagged
    // 3 at the front.
    batch.SetVisible(H(0), true);
    EXPECT_EQ((std::vector<f32>{1, 3, 2, 4}), Tags(batch));
    EXPECT_EQ(1, batch.GetVisibleGeometryRange());
    EXPECT_TRUE(HandlesMatch(batch));
    EXPECT_EQ(0u, m_Log.CountAsserts());
}

TEST_F(DynBatchTest, RemovingKeepsTheVisibleInFrontAndEveryHandleOnItsRecord)
{
    struct Row
    {
        const char* m_szCase;
        size_t m_uRemoved;
        std::vector<f32> m_Expected;
        s32 m_iVisible;
    };
    // P Q R visible, S T hidden.
    const Row rows[] = {
        {"a visible one in the middle", 1, {1, 3, 5, 4}, 2},
        {"the last visible one", 2, {1, 2, 5, 4}, 2},
        {"a hidden one", 3, {1, 2, 3, 5}, 3},
        {"the last record", 4, {1, 2, 3, 4}, 3},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szCase);
        // The batch of the previous row went out of scope at the end of its turn, so no batch
        // still refers to these handles.
        m_Handles.clear();
        dgTestBatch batch;
        Fill(batch, 5, 5);
        // Shown in the order they were added, the records do not move, so handle i is still at
        // position i when it is removed.
        for (size_t i = 0; i < 3; ++i)
            batch.SetVisible(H(i), true);
        // Two holes are filled in turn: the last visible record takes the removed place, then the
        // last record of all takes the place that one left. Removing position 1 from 1 2 3 | 4 5
        // moves 3 forward and then 5, giving 1 3 | 5 4. For a hidden record only the second step
        // is needed.
        batch.RemoveGeometry(H(row.m_uRemoved));
        EXPECT_EQ(row.m_Expected, Tags(batch));
        EXPECT_EQ(row.m_iVisible, batch.GetVisibleGeometryRange());
        EXPECT_FALSE(H(row.m_uRemoved).IsValid());
        EXPECT_TRUE(HandlesMatch(batch));
    }
    // The only record of a batch.
    m_Handles.clear();
    dgTestBatch one;
    Fill(one, 1, 1);
    one.SetVisible(H(0), true);
    // The record is at once the last visible and the last of all, so there is nothing to move into
    // its place.
    one.RemoveGeometry(H(0));
    EXPECT_TRUE(one.IsEmpty());
    EXPECT_FALSE(H(0).IsValid());
    EXPECT_EQ(0, one.GetVisibleGeometryRange());
    EXPECT_EQ(0u, m_Log.CountAsserts());
}

TEST_F(DynBatchTest, AFullVisibleSliceRefusesARecordUnlessTheBatchGrows)
{
    struct Row
    {
        const char* m_szCase;
        bool m_bAutoGrow;
        size_t m_uHidden;
        bool m_bAccepted;
    };
    const Row rows[] = {
        {"all four visible", false, 0, false},
        {"one of four hidden", false, 1, true},
        {"auto-grow, all visible", true, 0, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szCase);
        m_Handles.clear();
        dgTestBatch batch;
        batch.SetAutoGrow(row.m_bAutoGrow);
        Fill(batch, 4, 4);
        // The first m_uHidden handles stay hidden. With one hidden, the shows starting at H(1)
        // turn 1 2 3 4 into 2 3 4 1 and the range ends at 3.
        for (size_t i = row.m_uHidden; i < 4; ++i)
            batch.SetVisible(H(i), true);
        // Full goes by the number of records against the capacity, so the row with a hidden record
        // is full as well and still takes a fifth one. Only a visible range as large as the
        // capacity refuses it.
        EXPECT_EQ(!row.m_bAutoGrow, batch.IsFull());
        dgGeometryHandle fifth;
        EXPECT_EQ(row.m_bAccepted, batch.AddGeometry(fifth));
        EXPECT_EQ(row.m_bAccepted, fifth.IsValid());
        EXPECT_EQ(row.m_bAccepted ? 5u : 4u, batch.GetRecords().size());
        // A new record goes to the end, behind the four there are, and -1 is the index of a handle
        // that holds none.
        EXPECT_EQ(row.m_bAccepted ? 4 : -1, fifth.GetGeometryIndex());
        // Handles and records are parallel arrays, so growing one has to grow the other to the
        // same capacity.
        EXPECT_EQ(batch.GetHandles().capacity(), batch.GetRecords().capacity());
        EXPECT_FALSE(row.m_bAutoGrow && batch.IsFull());
        EXPECT_TRUE(HandlesMatch(batch));
        // fifth is declared after the batch and so destroyed before it. Left in, it would be a
        // dead handle for the batch to invalidate at its own end.
        if (fifth.IsValid())
            batch.RemoveGeometry(fifth);
    }
    EXPECT_EQ(0u, m_Log.CountAsserts());
}

TEST_F(DynBatchTest, ClearHidesWhenAskedAndKeepsTheRecords)
{
    for (bool hide : {true, false})
    {
        SCOPED_TRACE(hide);
        m_Handles.clear();
        dgTestBatch batch;
        batch.SetHideOnClear(hide);
        Fill(batch, 3, 3);
        batch.SetVisible(H(0), true);
        batch.SetVisible(H(1), true);
        batch.Clear();
        // When the batch does not hide on clear, the two shown records stay visible, and the data
        // size and primitive count below still cover both.
        EXPECT_EQ(hide ? 0 : 2, batch.GetGeometryCount());
        EXPECT_EQ(hide ? 0 : 2 * 168, batch.GetDataSize());
        EXPECT_EQ(hide ? 0 : 4, batch.GetPrimitiveCount());
        // Empty refers to the records held, not to the visible ones, so a batch with everything
        // hidden is not empty.
        EXPECT_FALSE(batch.IsEmpty());
        EXPECT_EQ(3u, batch.GetRecords().size());
        EXPECT_TRUE(HandlesMatch(batch));
    }
}

TEST_F(DynBatchTest, ADestroyedBatchInvalidatesTheHandlesItHeld)
{
    auto batch = std::make_unique<dgTestBatch>();
    Fill(*batch, 2, 2);
    batch->SetVisible(H(1), true);
    batch.reset();
    // H(0) was never shown, so hidden records have to release their handles just as visible ones
    // do.
    EXPECT_FALSE(H(0).IsValid());
    EXPECT_FALSE(H(1).IsValid());
}

TEST_F(DynBatchTest, FailedHandleChecksLeaveTheBatchAsItWas)
{
    dgTestBatch batch;
    Fill(batch, 3, 3);
    batch.SetVisible(H(1), true);
    dgTestBatch other;
    other.Reserve(1);
    dgGeometryHandle foreign;
    // The foreign handle gets index 0, which is also a position in the batch under test. A range
    // check would let it through; the batch has to compare the handle it keeps at that position.
    ASSERT_TRUE(other.AddGeometry(foreign));
    dgGeometryHandle invalid;
    dgGeometryHandle beyond;
    beyond.SetGeometryIndex(7);
    // A forged handle naming the first invisible position, where a show only grows the range.
    dgGeometryHandle atEdge;
    atEdge.SetGeometryIndex(1);
    dgTestBatch empty;
    dgGeometryHandle forged;
    // An index set by hand makes the handle count as valid, so the removal gets past the validity
    // check and reaches the checks behind it.
    forged.SetGeometryIndex(0);
    struct Row
    {
        const char* m_szCase;
        std::function<void()> m_Call;
        // The conditions reported, in order. Removing from the empty batch reports two, as the
        // first failed check does not end the call.
        std::vector<std::string> m_Conditions;
    };
    const Row rows[] = {
        {"show an invalid handle", [&] { batch.SetVisible(invalid, true); }, {"_handle.IsValid()"}},
        {"show a handle of another batch", [&] { batch.SetVisible(foreign, true); }, {kDgForeignHandle}},
        {"hide a position past the records", [&] { batch.SetVisible(beyond, false); }, {kDgForeignHandle}},
        {"show a forged handle at the first invisible position",
         [&] { batch.SetVisible(atEdge, true); },
         {kDgForeignHandle}},
        {"remove an invalid handle", [&] { batch.RemoveGeometry(invalid); }, {"_handle.IsValid()"}},
        {"remove a handle of another batch", [&] { batch.RemoveGeometry(foreign); }, {kDgForeignHandle}},
        {"remove from an empty batch",
         [&] { empty.RemoveGeometry(forged); },
         {"!m_geomHandles.empty()", kDgForeignHandle}},
        {"the record of a handle of another batch",
         [&] { EXPECT_EQ(nullptr, batch.GetGeometry(foreign)); },
         {kDgForeignHandle}},
        {"swap with an invalid handle", [&] { batch.SwapGeometry(H(0), invalid); }, {"_handle2.IsValid()"}},
        {"swap with a handle of another batch", [&] { batch.SwapGeometry(foreign, H(2)); }, {kDgForeignHandle}},
        {"add a handle that already holds a record",
         [&] { EXPECT_FALSE(batch.AddGeometry(foreign)); },
         {"!_handle.IsValid()"}},
    };
    const std::vector<f32> tags = Tags(batch);
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szCase);
        m_Log.Clear();
        row.m_Call();
        EXPECT_EQ(row.m_Conditions, m_Log.Conditions());
        EXPECT_EQ(tags, Tags(batch));
        EXPECT_EQ(1, batch.GetVisibleGeometryRange());
        EXPECT_TRUE(HandlesMatch(batch));
        // A refused call must not write to the handle passed in either, or foreign would lose its
        // record in the other batch.
        EXPECT_EQ(0, foreign.GetGeometryIndex());
        EXPECT_EQ(7, beyond.GetGeometryIndex());
        EXPECT_EQ(1, atEdge.GetGeometryIndex());
        EXPECT_TRUE(empty.IsEmpty());
    }
    // A handle swapped with itself changes nothing and reports nothing.
    m_Log.Clear();
    batch.SwapGeometry(H(0), H(0));
    EXPECT_EQ(tags, Tags(batch));
    EXPECT_EQ(0u, m_Log.CountAsserts());
    // foreign is declared after other and destroyed first, so it is taken out while both still
    // exist.
    other.RemoveGeometry(foreign);
}

TEST_F(DynBatchTest, StaticClearKeepsTheCapacitySoTheNextFrameDoesNotReallocate)
{
    dgTStaticBatch<dgBillboardQuad> batch;
    batch.Reserve(8);
    for (s32 frame = 0; frame < 2; ++frame)
    {
        SCOPED_TRACE(frame);
        for (s32 i = 0; i < 5; ++i)
            batch.AppendGeometry()->m_aVertices[0].m_fHalfSize = (f32)i;
        // The address is taken while the batch has records, since an empty one returns null. After
        // the clear, one record has to be appended before the storage can be compared.
        const void* data = batch.GetData();
        EXPECT_EQ(5, batch.GetGeometryCount());
        EXPECT_EQ(5 * 168, batch.GetDataSize());
        EXPECT_EQ(10, batch.GetPrimitiveCount());
        EXPECT_EQ(30, batch.GetVertexCount());
        EXPECT_EQ(16, batch.GetMaxPrimitiveCount());
        batch.Clear();
        EXPECT_TRUE(batch.IsEmpty());
        EXPECT_EQ(nullptr, batch.GetData());
        EXPECT_EQ(8, batch.GetGeometryCapacity());
        batch.AppendGeometry();
        EXPECT_EQ(data, batch.GetData());
        // The extra record is dropped again, so that the second round also starts empty and counts
        // five.
        batch.Clear();
    }
    // Reserve never shrinks; full when the records reach the capacity.
    batch.Reserve(2);
    EXPECT_EQ(8, batch.GetGeometryCapacity());
    // The loop above ended with a clear, so these eight appends fill the capacity of 8 exactly.
    for (s32 i = 0; i < 8; ++i)
        batch.AppendGeometry();
    EXPECT_TRUE(batch.IsFull());
}
