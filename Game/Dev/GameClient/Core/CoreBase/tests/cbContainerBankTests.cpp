/*
 * Checks the bank that lends reusable vectors through cbContainerHandle, with containers told
 * apart by element size. The fixture creates the process-wide bank before a test and destroys it
 * afterwards, so container indices start from 0 in each test. Handles borrow on Get and give back
 * on Release or when they go out of scope; the tests follow indices, addresses and capacities to
 * see which container came back. Errors are counted through the recording log.
 */
#include <gtest/gtest.h>

#include <memory>

#include "cbContainerBank.h"
#include "TestSupport/tfStringTable.h"

namespace
{
struct Rec12
{
    f32 m_f[3];
};
struct Rec16
{
    f32 m_f[4];
};
struct Other12
{
    u32 m_u[3];
};

// Counts live objects, to see that released elements are destroyed.
struct Tracked
{
    static inline s32 s_iLive = 0;
    Tracked() { ++s_iLive; }
    Tracked(const Tracked&) { ++s_iLive; }
    ~Tracked() { --s_iLive; }
    // Two 8-byte words make the element 16 bytes, the size of Rec16.
    u64 m_uPad[2] = {};
};

class cbContainerBankTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tfEnsureStringTable();
        ASSERT_TRUE(cbContainerBank::Create());
    }
    void TearDown() override { EXPECT_TRUE(cbContainerBank::Destroy()); }

    cbContainerBank& Bank() { return *cbContainerBank::s_GetInstance(); }
    tfRecordingLog m_Log;
};
} // namespace

TEST_F(cbContainerBankTest, LifeCycle)
{
    EXPECT_FALSE(cbContainerBank::Create());
    EXPECT_TRUE(cbContainerBank::Destroy());
    EXPECT_EQ(nullptr, cbContainerBank::s_GetInstance());
    EXPECT_TRUE(cbContainerBank::Destroy()); // nothing to do
    cbContainerHandle handle;
    EXPECT_EQ(nullptr, handle.Get<u32>()); // no bank, nothing to lend
    EXPECT_EQ(-1, handle.GetIndex());
    EXPECT_TRUE(cbContainerBank::Create());
}

TEST_F(cbContainerBankTest, HandlesOfOneSizeShareContainersByLowestFreeIndex)
{
    cbContainerHandle a;
    cbContainerHandle b;
    oxVector<u32>* va = a.Get<u32>();
    oxVector<u32>* vb = b.Get<u32>();
    ASSERT_NE(nullptr, va);
    ASSERT_NE(nullptr, vb);
    EXPECT_NE(va, vb);
    EXPECT_EQ(0, a.GetIndex());
    EXPECT_EQ(1, b.GetIndex());
    EXPECT_EQ(va, a.Get<u32>()); // repeated gets: same vector

    a.Release();
    b.Release();
    cbContainerHandle c;
    // Both containers are free again, so the lowest index, 0, is lent and the count stays at 2.
    c.Get<s32>(); // another type of the same size
    EXPECT_EQ(0, c.GetIndex());
    EXPECT_EQ(2u, Bank().GetContainerCount());
}

TEST_F(cbContainerBankTest, ReleaseTwiceDoesNothing)
{
    cbContainerHandle a;
    a.Get<u32>()->push_back(1);
    a.Release();
    EXPECT_FALSE(a.IsBorrowed());
    EXPECT_EQ(-1, a.GetIndex());
    cbContainerHandle b;
    b.Get<u32>()->push_back(2);
    // b now holds container 0, the one a gave back; a must have forgotten its index for this
    // second release to leave b alone.
    a.Release(); // must not free b's container
    EXPECT_TRUE(Bank().GetContainer(b.GetIndex())->IsInUse());
    EXPECT_EQ(1u, b.Get<u32>()->size());
    // -1 is what a handle without a container reports, so it passes silently; 57 was never lent
    // and logs one error.
    Bank().ReleaseContainer(-1);
    EXPECT_EQ(0u, m_Log.CountTypes(oxLogType_ERROR));
    Bank().ReleaseContainer(57);
    EXPECT_EQ(1u, m_Log.CountTypes(oxLogType_ERROR));
}

TEST_F(cbContainerBankTest, BorrowedVectorIsEmptyAndKeepsItsCapacity)
{
    oxVector<Rec12>* first = nullptr;
    {
        cbContainerHandle a;
        first = a.Get<Rec12>();
        for (u32 i = 0; i < 100; ++i)
            first->push_back(Rec12{{(f32)i, 0, 0}});
    } // the handle gives it back when it goes
    cbContainerHandle b;
    oxVector<Rec12>* again = b.Get<Rec12>();
    // The same vector object comes back, emptied but still with room for its 100 elements.
    EXPECT_EQ(first, again);
    EXPECT_TRUE(again->empty());
    EXPECT_GE(again->capacity(), 100u);

    // A borrower of another type of the same size gets the same container, empty,
    // with room for as many elements.
    b.Release();
    cbContainerHandle c;
    oxVector<Other12>* other = c.Get<Other12>();
    EXPECT_EQ(0, c.GetIndex());
    EXPECT_TRUE(other->empty());
    // 100 elements of 12 bytes take 1200 bytes, which hold 100 of this 12-byte type as well.
    EXPECT_GE(other->capacity(), 100u);
}

TEST_F(cbContainerBankTest, ContainersAreKeyedByElementSize)
{
    struct Case
    {
        u32 m_uFirst;
        u32 m_uSecond;
    } cases[] = {{12, 16}, {16, 12}, {4, 8}, {156, 60}, {7, 9}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.m_uFirst) + " then " + std::to_string(c.m_uSecond));
        s32 index = -1;
        cbContainerBase* made = Bank().Acquire(c.m_uFirst, index);
        ASSERT_NE(nullptr, made);
        EXPECT_EQ(c.m_uFirst, made->GetElementSize());
        Bank().ReleaseContainer(index);
        s32 second = -1;
        // The first container is already free when the second size is asked for, so a match by
        // anything but size could lend it again.
        cbContainerBase* other = Bank().Acquire(c.m_uSecond, second);
        ASSERT_NE(nullptr, other);
        EXPECT_NE(made, other);
        EXPECT_NE(index, second);
        EXPECT_EQ(c.m_uSecond, other->GetElementSize());
        Bank().ReleaseContainer(second);
    }

    cbContainerHandle h16;
    h16.Get<Rec16>();
    const s32 index16 = h16.GetIndex();
    // The 16-byte container is given back first, so it is free when 12 bytes are asked for.
    h16.Release();
    cbContainerHandle h12;
    h12.Get<Rec12>();
    EXPECT_NE(index16, h12.GetIndex());
    EXPECT_EQ(12u, Bank().GetContainer(h12.GetIndex())->GetElementSize());
    // The same handle asked for another size gives its container back and borrows anew.
    const s32 index12 = h12.GetIndex();
    h12.Get<Rec16>();
    EXPECT_EQ(index16, h12.GetIndex());
    EXPECT_FALSE(Bank().GetContainer(index12)->IsInUse());
}

TEST_F(cbContainerBankTest, ReleasedElementsAreDestroyed)
{
    {
        cbContainerHandle a;
        a.Get<Tracked>()->resize(5);
        EXPECT_EQ(5, Tracked::s_iLive);
        a.Release();
        EXPECT_EQ(0, Tracked::s_iLive);
        // A released handle can borrow again with a new Get.
        a.Get<Tracked>()->resize(3);
        EXPECT_EQ(3, Tracked::s_iLive);
    }
    EXPECT_EQ(0, Tracked::s_iLive);
    {
        cbContainerHandle a;
        a.Get<Tracked>()->resize(2);
        EXPECT_TRUE(cbContainerBank::Destroy()); // the bank goes with the elements
        EXPECT_EQ(0, Tracked::s_iLive);
        a.Release(); // no bank: only forgets
        EXPECT_FALSE(a.IsBorrowed());
    }
    EXPECT_TRUE(cbContainerBank::Create());
}
