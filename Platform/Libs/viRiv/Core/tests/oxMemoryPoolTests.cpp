/*
 * Exercises oxMemoryPool, which hands out elements of one size carved from larger blocks. Init
 * sets the requested size and the elements per block, Alloc takes a new block when no free element
 * is left, and Free makes an element available again. Block use is measured through allocator 0 as
 * well as through the pool's own counters, to show that destruction returns what growth took. The
 * last test drives one pool from several threads at once.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "oxMem.h"
#include "oxMemoryPool.h"

namespace
{
// The figure belongs to the whole process, so callers compare it with a reading taken beforehand,
// never with a fixed number.
u32 LiveBlocksOfDefault() { return oxMem::s_GetInstance()->GetAllocatorLiveBlocks(0); }
} // namespace

TEST(MemoryPool, ElementSizesAreRoundedUpTo16)
{
    struct Case
    {
        u32 requested;
        u32 slot;
    } cases[] = {{1, 16}, {16, 16}, {17, 32}, {28, 32}, {64, 64}, {100, 112}, {4000, 4000}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.requested);
        oxMemoryPool pool;
        pool.Init(c.requested, 8);
        EXPECT_EQ(pool.GetElementSize(), c.slot);
        EXPECT_EQ(pool.GetBlockCount(), 0);
        char* first = static_cast<char*>(pool.Alloc());
        ASSERT_NE(first, nullptr);
        // The first element creates one block of "elements per block" elements.
        EXPECT_EQ(pool.GetBlockCount(), 1);
        EXPECT_EQ(pool.GetTotalElements(), 8);
        // A request of 17 bytes gets a slot of 32, so its first block of 8 elements reports 256
        // bytes.
        EXPECT_EQ(pool.GetBytes(), u64(c.slot) * 8);
        EXPECT_EQ(uintptr_t(first) % 16, 0u);
        // Elements of one block sit one slot apart and are fully usable.
        char* second = static_cast<char*>(pool.Alloc());
        // The order in which a block gives out its elements is left open, so the distance is
        // compared without its sign.
        EXPECT_EQ(size_t(std::abs(second - first)), size_t(c.slot));
        memset(first, 0x11, c.slot);
        memset(second, 0x22, c.slot);
        EXPECT_EQ(first[c.slot - 1], 0x11);
        pool.Free(first);
        pool.Free(second);
    }
}

TEST(MemoryPool, DefaultsAndSizeZero)
{
    oxMemoryPool pool;
    EXPECT_EQ(pool.GetElementSize(), 64u);
    EXPECT_EQ(pool.GetElementsPerBlock(), 128);

    oxMemoryPool empty;
    // Init accepts a size of 0; the refusal shows up in Alloc, which returns null and takes no
    // block.
    empty.Init(0, 16);
    EXPECT_EQ(empty.Alloc(), nullptr); // nothing to carve
    EXPECT_EQ(empty.GetBlockCount(), 0);
}

TEST(MemoryPool, ElementsAreReusedLastInFirstOut)
{
    oxMemoryPool pool;
    pool.Init(24, 4);
    void* a = pool.Alloc();
    void* b = pool.Alloc();
    void* c = pool.Alloc();
    // Freeing b, a and c in this order leaves c on top, so the next three calls give c, a, b and
    // need no second block.
    pool.Free(b);
    pool.Free(a);
    pool.Free(c);
    EXPECT_EQ(pool.Alloc(), c);
    EXPECT_EQ(pool.Alloc(), a);
    EXPECT_EQ(pool.Alloc(), b);
    EXPECT_EQ(pool.GetBlockCount(), 1);
    // If null were put on the free list, a later Alloc could hand it out as an element.
    pool.Free(nullptr); // ignored
    EXPECT_NE(pool.Alloc(), nullptr);
}

TEST(MemoryPool, GrowsByBlocksAndGivesThemBackAtDestruction)
{
    const u32 before = LiveBlocksOfDefault();
    {
        oxMemoryPool never;
        never.Init(32, 16);
        EXPECT_EQ(LiveBlocksOfDefault(), before); // a pool that never allocated holds nothing
    }
    EXPECT_EQ(LiveBlocksOfDefault(), before);
    {
        oxMemoryPool pool;
        pool.Init(48, 5);
        std::set<void*> seen;
        // Twelve elements at 5 per block need three blocks, which hold 15. As 48 is already a
        // multiple of 16, the slot is not enlarged and the total is 720 bytes.
        for (int i = 0; i < 12; ++i)
        {
            void* p = pool.Alloc();
            ASSERT_NE(p, nullptr);
            // insert reports false for an address already in the set, so an element handed out
            // twice fails here.
            EXPECT_TRUE(seen.insert(p).second);
            memset(p, i, 48);
        }
        EXPECT_EQ(pool.GetBlockCount(), 3);
        EXPECT_EQ(pool.GetTotalElements(), 15);
        EXPECT_EQ(pool.GetBytes(), 15u * 48u);
        EXPECT_EQ(pool.GetPeakBytes(), 15u * 48u);
        // Every element is an element of exactly one of the blocks it reports.
        for (void* p : seen)
        {
            int owners = 0;
            for (s32 b = 0; b < pool.GetBlockCount(); ++b)
            {
                const char* first = static_cast<const char*>(pool.GetBlock(b));
                const char* q = static_cast<const char*>(p);
                // An owner's block spans 240 bytes and the element must start a whole number of
                // 48-byte steps into it. The conditional binds last, so the whole chain of tests
                // yields the 1 or 0.
                owners += q >= first && q < first + 5 * 48 && (q - first) % 48 == 0 ? 1 : 0;
            }
            EXPECT_EQ(owners, 1);
        }
        EXPECT_EQ(pool.GetBlock(3), nullptr);
        EXPECT_EQ(pool.GetBlock(-1), nullptr);
        // Three blocks and the block list.
        EXPECT_EQ(LiveBlocksOfDefault(), before + 4);
    }
    EXPECT_EQ(LiveBlocksOfDefault(), before);
}

TEST(MemoryPool, ThreadsShareOnePool)
{
    oxMemoryPool pool;
    pool.Init(32, 64);
    const int threads = 4;
    const int perThread = 2000;
    std::vector<std::vector<void*>> got(threads);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
    {
        // t is captured by value because the loop goes on changing it while the threads run. Each
        // thread appends only to its own list in got, so the lists need no lock.
        workers.emplace_back([&, t]() {
            for (int i = 0; i < perThread; ++i)
            {
                void* p = pool.Alloc();
                memset(p, t, 32);
                // Each thread frees 667 of its 2000 elements and keeps 1333. Only kept ones are
                // checked later, since a freed one may be given to another thread and refilled.
                if (i % 3 == 0)
                    pool.Free(p);
                else
                    got[size_t(t)].push_back(p);
            }
        });
    }
    for (std::thread& w : workers)
        w.join();
    std::set<void*> all;
    size_t kept = 0;
    for (int t = 0; t < threads; ++t)
    {
        for (void* p : got[size_t(t)])
        {
            EXPECT_EQ(*static_cast<unsigned char*>(p), t); // nobody else wrote over it
            all.insert(p);
        }
        kept += got[size_t(t)].size();
    }
    EXPECT_EQ(all.size(), kept);
    // Without any reuse, the 8000 calls would fill exactly 125 blocks of 64, so a higher total
    // means blocks were taken while free elements remained.
    EXPECT_LE(pool.GetTotalElements(), threads * perThread);
}
