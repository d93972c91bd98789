/*
 * Checks that zeroed allocations come back filled with zeros, are charged to the allocator index
 * they name and give that charge back when freed, and that freeing null leaves the live count
 * alone.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "oxMem.h"

namespace
{
TEST(MemZeroed, BlockIsZeroAndCountedOnItsAllocator)
{
    oxMem* mem = oxMem::s_GetInstance();
    const u64 before = mem->GetAllocatorBytes(35);
    // Dirty a block of the same size first so a recycled node would show old bytes.
    void* dirty = oxMem::Allocate(777, 1, 35, E_ALLOC_RAW, __FILE__, __LINE__);
    ASSERT_NE(dirty, nullptr);
    memset(dirty, 0xAB, 777);
    oxMem::Free(dirty, E_ALLOC_RAW, __FILE__, __LINE__);

    unsigned char* block = static_cast<unsigned char*>(oxMem::AllocateZeroed(777, 35, __FILE__, __LINE__));
    ASSERT_NE(block, nullptr);
    for (int i = 0; i < 777; ++i)
        ASSERT_EQ(block[i], 0) << i;
    EXPECT_GT(mem->GetAllocatorBytes(35), before);
    // Allocator 35 must return to exactly the earlier figure, so nothing else may change its use
    // between the two readings.
    oxMem::FreeZeroed(block, __FILE__, __LINE__);
    EXPECT_EQ(mem->GetAllocatorBytes(35), before);
}

TEST(MemZeroed, FreeOfNullIsIgnored)
{
    oxMem* mem = oxMem::s_GetInstance();
    const u32 live = mem->GetLiveBlockCount();
    oxMem::FreeZeroed(nullptr, __FILE__, __LINE__);
    EXPECT_EQ(mem->GetLiveBlockCount(), live);
}
} // namespace
