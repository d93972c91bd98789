#include "srsTransactionPool.h"

#include <cstring>
#include <mutex>
#include <utility>

#include "oxSTLAllocator.h"

#if defined(__SANITIZE_ADDRESS__)
#define SRS_DEAL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SRS_DEAL_ASAN 1
#endif
#endif

#ifdef SRS_DEAL_ASAN
#include <sanitizer/asan_interface.h>
// Room not carved yet, free blocks (except their link word) and the tail of a block past
// the bytes asked for are poisoned, so the sanitizer sees overruns and use after free.
#define SRS_DEAL_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define SRS_DEAL_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define SRS_DEAL_POISON(p, n) ((void)(p), (void)(n))
#define SRS_DEAL_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace
{
constexpr size_t kDealSmallestBlock = 32;
constexpr u32 kDealBlockSizes = 7; // 32 bytes to 2 KB
constexpr size_t kDealLargestBlock = kDealSmallestBlock << (kDealBlockSizes - 1);
constexpr size_t kDealSlabBytes = 64 * 1024;
constexpr size_t kDealLineBytes = 64;

struct DealFreeBlock
{
    DealFreeBlock* m_pNext;
};

// The first line of each slab: the slab before it, so that all can be given back.
struct DealSlabHeader
{
    DealSlabHeader* m_pPrevious;
};

// Trivially destroyed, so a flow freed during the program's exit still finds it whole.
struct DealPool
{
    std::mutex m_Mutex;
    DealFreeBlock* m_apFree[kDealBlockSizes] = {};
    DealSlabHeader* m_pLastSlab = nullptr;
    char* m_pCarve = nullptr;
    char* m_pSlabEnd = nullptr;
    size_t m_uLive = 0;
    size_t m_uSlabs = 0;
};
constinit DealPool g_DealPool;

u32 DealSizeIndex(size_t bytes)
{
    u32 index = 0;
    while ((kDealSmallestBlock << index) < bytes)
        ++index;
    return index;
}

char* DealAlignUp(char* at, size_t alignment)
{
    const uintptr_t value = (uintptr_t)at;
    return (char*)((value + alignment - 1) & ~(uintptr_t)(alignment - 1));
}

void ReleaseDealSlabs(DealPool& pool)
{
    for (DealSlabHeader* slab = pool.m_pLastSlab; slab;)
    {
        DealSlabHeader* previous = slab->m_pPrevious;
        SRS_DEAL_UNPOISON(slab, kDealSlabBytes);
        oxSTLAllocator<char>().deallocate((char*)slab, kDealSlabBytes);
        slab = previous;
    }
    pool.m_pLastSlab = nullptr;
    pool.m_pCarve = pool.m_pSlabEnd = nullptr;
    pool.m_uSlabs = 0;
    for (DealFreeBlock*& head : pool.m_apFree)
        head = nullptr;
}

// A new block of the given size from the current slab, or from a new one when it is full.
void* CarveDealBlock(DealPool& pool, size_t size)
{
    const size_t alignment = size < kDealLineBytes ? size : kDealLineBytes;
    char* at = pool.m_pCarve ? DealAlignUp(pool.m_pCarve, alignment) : nullptr;
    if (!at || at + size > pool.m_pSlabEnd)
    {
        char* raw = oxSTLAllocator<char>().allocate(kDealSlabBytes);
        DealSlabHeader* slab = (DealSlabHeader*)raw;
        slab->m_pPrevious = pool.m_pLastSlab;
        pool.m_pLastSlab = slab;
        ++pool.m_uSlabs;
        pool.m_pSlabEnd = raw + kDealSlabBytes;
        SRS_DEAL_POISON(raw + sizeof(DealSlabHeader), kDealSlabBytes - sizeof(DealSlabHeader));
        at = DealAlignUp(raw + sizeof(DealSlabHeader), kDealLineBytes);
    }
    pool.m_pCarve = at + size;
    return at;
}
} // namespace

void* srsTransactionPool::s_Allocate(size_t bytes)
{
    if (bytes > kDealLargestBlock)
        return oxSTLAllocator<char>().allocate(bytes);
    const u32 index = DealSizeIndex(bytes);
    DealPool& pool = g_DealPool;
    std::lock_guard<std::mutex> lock(pool.m_Mutex);
    void* block = pool.m_apFree[index];
    const size_t size = kDealSmallestBlock << index;
    if (block)
        pool.m_apFree[index] = pool.m_apFree[index]->m_pNext;
    else
        block = CarveDealBlock(pool, size);
    SRS_DEAL_POISON(block, size);
    SRS_DEAL_UNPOISON(block, bytes);
    ++pool.m_uLive;
    return block;
}

void srsTransactionPool::s_Free(void* block, size_t bytes)
{
    if (!block)
        return;
    if (bytes > kDealLargestBlock)
    {
        oxSTLAllocator<char>().deallocate((char*)block, bytes);
        return;
    }
    const u32 index = DealSizeIndex(bytes);
    DealPool& pool = g_DealPool;
    std::lock_guard<std::mutex> lock(pool.m_Mutex);
    SRS_DEAL_POISON(block, kDealSmallestBlock << index);
    SRS_DEAL_UNPOISON(block, sizeof(DealFreeBlock));
    DealFreeBlock* freed = (DealFreeBlock*)block;
    freed->m_pNext = pool.m_apFree[index];
    pool.m_apFree[index] = freed;
    if (--pool.m_uLive == 0)
        ReleaseDealSlabs(pool);
}

size_t srsTransactionPool::s_GetLiveBlocks()
{
    std::lock_guard<std::mutex> lock(g_DealPool.m_Mutex);
    return g_DealPool.m_uLive;
}

size_t srsTransactionPool::s_GetSlabCount()
{
    std::lock_guard<std::mutex> lock(g_DealPool.m_Mutex);
    return g_DealPool.m_uSlabs;
}

srsTransactionList::srsTransactionList(u32 count, const srsResourceTransaction& deal)
{
    reserve(count);
    for (u32 i = 0; i < count; ++i)
        push_back(deal);
}

srsTransactionList::srsTransactionList(const srsTransactionList& other)
{
    reserve(other.m_uSize);
    for (u32 i = 0; i < other.m_uSize; ++i)
        push_back(other[i]);
}

srsTransactionList::srsTransactionList(srsTransactionList&& other) noexcept { swap(other); }

srsTransactionList& srsTransactionList::operator=(const srsTransactionList& other)
{
    if (this == &other)
        return *this;
    clear();
    reserve(other.m_uSize);
    for (u32 i = 0; i < other.m_uSize; ++i)
        push_back(other[i]);
    return *this;
}

srsTransactionList& srsTransactionList::operator=(srsTransactionList&& other) noexcept
{
    if (this != &other)
    {
        Release();
        m_uSize = 0;
        swap(other);
    }
    return *this;
}

srsTransactionList::~srsTransactionList() { Release(); }

void srsTransactionList::push_back(const srsResourceTransaction& deal)
{
    if (m_uSize == m_uCapacity)
        Grow(m_uCapacity ? m_uCapacity * 2 : 1);
    ++m_uSize;
    Set(m_uSize - 1, deal);
}

void srsTransactionList::resize(u32 count)
{
    reserve(count);
    const srsResourceTransaction fresh;
    for (u32 i = m_uSize; i < count; ++i)
        Set(i, fresh);
    m_uSize = count;
}

void srsTransactionList::reserve(u32 count)
{
    if (count > m_uCapacity)
        Grow(count);
}

void srsTransactionList::swap(srsTransactionList& other) noexcept
{
    std::swap(m_pBlock, other.m_pBlock);
    std::swap(m_uSize, other.m_uSize);
    std::swap(m_uCapacity, other.m_uCapacity);
}

void srsTransactionList::erase(u32 index)
{
    for (u32 i = index + 1; i < m_uSize; ++i)
        Move(i, i - 1);
    --m_uSize;
}

void srsTransactionList::Grow(u32 capacity)
{
    char* block = static_cast<char*>(srsTransactionPool::s_Allocate((size_t)capacity * E_DEAL_BYTES));
    if (m_uSize != 0)
    {
        std::memcpy(block, m_pBlock, m_uSize * sizeof(scCoResourceAgent*));
        std::memcpy(block + (size_t)capacity * sizeof(scCoResourceAgent*), Terms(),
                    m_uSize * sizeof(srsResourceDealTerms));
    }
    Release();
    m_pBlock = block;
    m_uCapacity = capacity;
}

void srsTransactionList::Release()
{
    if (m_pBlock)
        srsTransactionPool::s_Free(m_pBlock, (size_t)m_uCapacity * E_DEAL_BYTES);
    m_pBlock = nullptr;
    m_uCapacity = 0;
}
