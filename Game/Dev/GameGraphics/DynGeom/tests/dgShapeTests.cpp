// Shapes follow their record through the batch's moves, attach invisible, leave their batch
// on SetBatch (null), a refusal or their end, and never follow the pointer of a dead batch.
#include <memory>

#include "dgDynTestSupport.h"

namespace
{
// Fixture with one batch shared by the shapes of a test. A tag written into the first vertex of a
// record shows whether a shape still reaches its own data after records have moved. Shapes are
// locals of the tests, so they go before the batch does.
class DynShapeTest : public dgDynTest
{
protected:
    void SetUp() override
    {
        dgDynTest::SetUp();
        // A batch takes no more shapes than it has reserved; 4 leaves room for the three the tests
        // attach at once.
        m_Batch.Reserve(4);
    }
    // Both tag helpers go straight through the geometry buffer, which is null for a detached
    // shape, so they are for attached shapes only.
    static f32 TagOf(dgTestShape& shape) { return shape.GetGeometryBuffer()->m_aVertices[0].m_fHalfSize; }
    static void TagShape(dgTestShape& shape, f32 tag) { shape.GetGeometryBuffer()->m_aVertices[0].m_fHalfSize = tag; }

    dgTestBatch m_Batch;
};
} // namespace

// Asking a detached shape to show itself is allowed: it is ignored without an assertion.
TEST_F(DynShapeTest, ANewShapeIsDetachedAndSilent)
{
    dgTestShape shape;
    EXPECT_FALSE(shape.IsVisible());
    EXPECT_EQ(nullptr, shape.GetGeometryBuffer());
    shape.SetVisible(true);
    EXPECT_FALSE(shape.IsVisible());
    EXPECT_FALSE(shape.GetHandle().IsValid());
    EXPECT_EQ(0u, m_Log.CountAsserts());
}

TEST_F(DynShapeTest, AnAttachedShapeIsShownOnlyWhenAskedAndClearHidesIt)
{
    dgTestShape shape;
    shape.SetBatch(&m_Batch);
    ASSERT_NE(nullptr, shape.GetGeometryBuffer());
    EXPECT_FALSE(shape.IsVisible());
    shape.SetVisible(true);
    EXPECT_TRUE(shape.IsVisible());
    // Clear hides the shape although nobody called SetVisible(false) on it.
    m_Batch.Clear();
    EXPECT_FALSE(shape.IsVisible());
    EXPECT_EQ(0u, m_Log.CountAsserts());
}

// Rejoining is a full leave and join, not a no-op. The shape held record 1 of 0 to 2; that record
// goes, the last shape moves down and the new record is added at index 2, without the old
// visibility or tag.
TEST_F(DynShapeTest, SetBatchWithItsOwnBatchAddsAFreshRecordAtTheEnd)
{
    dgTestShape first, shape, last;
    first.SetBatch(&m_Batch);
    shape.SetBatch(&m_Batch);
    last.SetBatch(&m_Batch);
    shape.SetVisible(true);
    TagShape(shape, 9.f);
    shape.SetBatch(&m_Batch);
    EXPECT_FALSE(shape.IsVisible());
    EXPECT_EQ(2, shape.GetHandle().GetGeometryIndex());
    EXPECT_EQ(0.f, TagOf(shape));
    EXPECT_EQ(3u, m_Batch.GetRecords().size());
    EXPECT_TRUE(HandlesMatch(m_Batch));
    EXPECT_EQ(0u, m_Log.CountAsserts());
}

// The first of three shapes leaves, which forces the batch to rearrange the rest. Tags 2 and 3
// must still be read through their own shapes.
TEST_F(DynShapeTest, LeavingTheBatchKeepsTheOthersOnTheirRecords)
{
    struct Row
    {
        const char* m_szCase;
        bool m_bDestroy;
    };
    const Row rows[] = {{"SetBatch (null)", false}, {"destruction", true}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szCase);
        auto leaving = std::make_unique<dgTestShape>();
        // Declared inside the loop, so these shapes leave the batch at the end of each row and the
        // next one starts with it empty.
        dgTestShape second, third;
        for (dgTestShape* shape : {leaving.get(), &second, &third})
        {
            shape->SetBatch(&m_Batch);
            shape->SetVisible(true);
        }
        TagShape(second, 2.f);
        TagShape(third, 3.f);
        if (row.m_bDestroy)
            leaving.reset();
        else
        {
            leaving->SetBatch(nullptr);
            EXPECT_FALSE(leaving->IsVisible());
            EXPECT_EQ(nullptr, leaving->GetGeometryBuffer());
        }
        EXPECT_TRUE(second.IsVisible());
        EXPECT_TRUE(third.IsVisible());
        EXPECT_EQ(2.f, TagOf(second));
        EXPECT_EQ(3.f, TagOf(third));
        EXPECT_EQ(2u, m_Batch.GetRecords().size());
        // The two remaining shapes are visible, so the range closes up to 2 with no gap for the
        // one that left.
        EXPECT_EQ(2, m_Batch.GetVisibleGeometryRange());
        EXPECT_TRUE(HandlesMatch(m_Batch));
    }
    EXPECT_EQ(0u, m_Log.CountAsserts());
}

// The shape leaves its old batch before the full one turns it down, and the refusal does not put
// it back: it ends in neither.
TEST_F(DynShapeTest, ARefusedSetBatchLeavesTheShapeDetached)
{
    dgTestBatch full;
    full.Reserve(1);
    dgTestShape occupant;
    occupant.SetBatch(&full);
    occupant.SetVisible(true);
    dgTestShape shape;
    shape.SetBatch(&m_Batch);
    shape.SetBatch(&full);
    EXPECT_EQ(nullptr, shape.GetBatch());
    EXPECT_FALSE(shape.GetHandle().IsValid());
    EXPECT_EQ(nullptr, shape.GetGeometryBuffer());
    EXPECT_TRUE(m_Batch.IsEmpty());
    EXPECT_EQ(1u, full.GetRecords().size());
    EXPECT_EQ(0u, m_Log.CountAsserts());
}

// The batch dies first and invalidates the handles, but each shape keeps its batch pointer until
// SetBatch changes it. Calls in that state must assert and stop there.
TEST_F(DynShapeTest, ShapesOfADestroyedBatchReachNothing)
{
    auto batch = std::make_unique<dgTestBatch>();
    batch->Reserve(2);
    dgTestShape a, b;
    a.SetBatch(batch.get());
    b.SetBatch(batch.get());
    a.SetVisible(true);
    batch.reset();
    EXPECT_FALSE(a.GetHandle().IsValid());
    EXPECT_FALSE(b.GetHandle().IsValid());
    // Only the assertions of the calls below are to be counted.
    m_Log.Clear();
    // The stale pointer is never followed: no call reaches the freed batch.
    a.SetVisible(true);
    EXPECT_FALSE(a.IsVisible());
    EXPECT_EQ(nullptr, a.GetGeometryBuffer());
    EXPECT_GT(m_Log.CountAsserts(), 0u);
    // Every assertion must be the invariant check; one of another kind would mean a call got past
    // it.
    EXPECT_EQ(m_Log.CountAsserts(), m_Log.CountIf([](const tfRecordingLog::Record& r) {
        return r.m_sCondition == "INVARIANT()" && r.m_sModule == "GameGraphics";
    }));
    EXPECT_TRUE(m_Log.Has(oxLogType_ASSERT, "dgTShape::SetVisible INVARIANT", "INVARIANT()"));
    // Detaching mends it.
    b.SetBatch(nullptr);
    m_Log.Clear();
    EXPECT_FALSE(b.IsVisible());
    EXPECT_EQ(0u, m_Log.CountAsserts());
    // Detached before it goes out of scope, so its destructor does not meet the stale pointer.
    a.SetBatch(nullptr);
}
