// The two-dimensional array: layout, resizing, copies, bounds and its stored form.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "TestSupport/tfRecordingLog.h"
#include "mmArray2.h"
#include "oxStreamBin.h"

// Element (x, y) lies at index y * width + x, so x varies fastest. The values 10 * y + x make a
// swapped index visible.
TEST(Array2, ElementsLieRowAfterRow)
{
    mmArray2<f32> grid(3, 2);
    for (u32 y = 0; y < 2; ++y)
        for (u32 x = 0; x < 3; ++x)
            grid(x, y) = (f32)(10 * y + x);
    const std::vector<f32> expected = {0, 1, 2, 10, 11, 12};
    EXPECT_EQ(expected, std::vector<f32>(grid.GetData(), grid.GetData() + 6));

    mmArray2<f32> copy;
    copy = grid;
    EXPECT_EQ(3u, copy.GetWidth());
    EXPECT_EQ(12.0f, copy(2, 1));
    // Assignment must give the copy its own storage; filling it may not change the source.
    EXPECT_NE(copy.GetData(), grid.GetData());
    copy.Fill(7.0f);
    EXPECT_EQ(7.0f, copy(0, 0));
    EXPECT_EQ(0.0f, grid(0, 0));
}

TEST(Array2, ResizeKeepsTheStorageOfTheSameCount)
{
    struct Case
    {
        u32 w, h;
        bool sameStorage;
        bool storage;
    };
    // What counts is the number of elements, not the shape: 2x8 has the 16 elements of 4x4 and
    // keeps the block, 5x5 does not. With a zero side there is no storage, yet both dimensions are
    // still recorded.
    const Case cases[] = {{4, 4, true, true}, {2, 8, true, true}, {5, 5, false, true}, {1024, 0, false, false}};
    for (const Case& c : cases)
    {
        mmArray2<f32> grid(4, 4);
        const f32* before = grid.GetData();
        ASSERT_TRUE(grid.Resize(c.w, c.h));
        EXPECT_EQ(c.sameStorage, grid.GetData() == before) << c.w << "x" << c.h;
        EXPECT_EQ(c.storage, grid.HasStorage()) << c.w << "x" << c.h;
        EXPECT_EQ(c.w, grid.GetWidth());
        EXPECT_EQ(c.h, grid.GetHeight());
    }
}

TEST(Array2, AnElementOutsideIsReportedAndNothingIsTouched)
{
    tfRecordingLog log;
    mmArray2<f32> grid(2, 2);
    grid.Fill(1.0f);
    // Each axis is checked by itself: (2, 0) would otherwise land on index 2, which is element (0,
    // 1) inside the storage.
    grid(2, 0) = 5.0f;
    grid(0, 2) = 5.0f;
    EXPECT_EQ(2u, log.CountAsserts("mmArray2::operator () : Overflow : "));
    EXPECT_TRUE(log.Has(oxLogType_ASSERT, "mmArray2::operator () : Overflow : 2,0", "IsInsideArray (x,y)"));
    for (u32 i = 0; i < 4; ++i)
        EXPECT_EQ(1.0f, grid.GetData()[i]);
}

TEST(Array2, LentStorageIsNeverFreed)
{
    // The block lives on the stack, so freeing it would be an error; the inner scope destroys the
    // grid before the block is read again.
    f32 block[6] = {1, 2, 3, 4, 5, 6};
    {
        mmArray2<f32> grid;
        grid.Attach(block, 3, 2);
        EXPECT_FALSE(grid.OwnsStorage());
        EXPECT_EQ(6.0f, grid(2, 1));
        // The size is unchanged, but lent storage is not kept the way owned storage of the same
        // count is.
        ASSERT_TRUE(grid.Resize(3, 2)); // an owned copy of its own
        EXPECT_TRUE(grid.OwnsStorage());
        EXPECT_NE(block, grid.GetData());
    }
    EXPECT_EQ(1.0f, block[0]);
}

TEST(Array2, StoredAsSizeThenElements)
{
    mmArray2<f32> grid(2, 1);
    grid(0, 0) = 1.5f;
    grid(1, 0) = -2.0f;
    auto out = std::make_shared<oxStreamBin>();
    out->SetSerializeMode(oxStreamIO::E_IO_WRITE);
    ASSERT_TRUE(grid.Serialize(*out));
    // Two 4-byte sizes, width then height, followed by two 4-byte floats.
    ASSERT_EQ(16u, out->GetSize());
    const u8* bytes = static_cast<const u8*>(out->GetBuffer());
    EXPECT_EQ(2u, bytes[0]);
    EXPECT_EQ(1u, bytes[4]);

    struct Case
    {
        u32 cut; // bytes dropped from the end
        bool ok;
    };
    // Dropping 4 bytes loses the last element; dropping 12 leaves only the width.
    for (const Case& c : {Case{0, true}, Case{4, false}, Case{12, false}})
    {
        auto in = std::make_shared<oxStreamBin>();
        in->CopyFromBuffer(out->GetBuffer(), out->GetSize() - c.cut);
        in->Seek(0, oxStream::E_SEEK_BEGIN);
        in->SetSerializeMode(oxStreamIO::E_IO_READ);
        mmArray2<f32> read(1, 1);
        read(0, 0) = 9.0f;
        EXPECT_EQ(c.ok, read.Serialize(*in)) << c.cut;
        if (c.ok)
        {
            EXPECT_EQ(-2.0f, read(1, 0));
        }
        else
        {
            EXPECT_EQ(1u, read.GetWidth()); // a short stream leaves the array as it was
            EXPECT_EQ(9.0f, read(0, 0));
        }
    }
}
