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
constexpr u32 kDealBlockSizes = 7; // 1 to 64 deals
constexpr u32 kDealLargestBlock = 1u << (kDealBlockSizes - 1);
constexpr size_t kDealContactBytes = sizeof(scCoResourceAgent*);
constexpr size_t kDealTermsScale = sizeof(srsResourceDealTerms) / kDealContactBytes;
constexpr size_t kDealSlabBytes = 64 * 1024;
// The contacts' quarter of a slab; the terms of the contacts at offset o lie at
// kDealContactRoom + 3 o, so the terms of contacts within the quarter fill the rest.
constexpr size_t kDealContactRoom = kDealSlabBytes / (1 + kDealTermsScale);
constexpr size_t kDealLineBytes = 64;
static_assert(kDealContactRoom * (1 + kDealTermsScale) == kDealSlabBytes, "the slab splits in whole parts");

// A free array, written over its terms (at least 24 bytes): the next free array and
// its contacts.
struct DealFreeBlock
{
    DealFreeBlock* m_pNext;
    scCoResourceAgent** m_ppContacts;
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
    char* m_pContactEnd = nullptr;
    size_t m_uLive = 0;
    size_t m_uSlabs = 0;
};
constinit DealPool g_DealPool;

u32 DealSizeIndex(u32 deals)
{
    u32 index = 0;
    while ((1u << index) < deals)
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
    pool.m_pCarve = pool.m_pContactEnd = nullptr;
    pool.m_uSlabs = 0;
    for (DealFreeBlock*& head : pool.m_apFree)
        head = nullptr;
}

// New room of the given contact bytes from the current slab, or from a new one when
// its contacts' quarter is full.
srsTransactionPool::Block CarveDealBlock(DealPool& pool, size_t contactBytes)
{
    const size_t alignment = contactBytes < kDealLineBytes ? contactBytes : kDealLineBytes;
    char* at = pool.m_pCarve ? DealAlignUp(pool.m_pCarve, alignment) : nullptr;
    if (!at || at + contactBytes > pool.m_pContactEnd)
    {
        char* raw = oxSTLAllocator<char>().allocate(kDealSlabBytes);
        DealSlabHeader* slab = (DealSlabHeader*)raw;
        slab->m_pPrevious = pool.m_pLastSlab;
        pool.m_pLastSlab = slab;
        ++pool.m_uSlabs;
        pool.m_pContactEnd = raw + kDealContactRoom;
        SRS_DEAL_POISON(raw + sizeof(DealSlabHeader), kDealSlabBytes - sizeof(DealSlabHeader));
        at = DealAlignUp(raw + sizeof(DealSlabHeader), kDealLineBytes);
    }
    pool.m_pCarve = at + contactBytes;
    const size_t offset = (size_t)(at - (pool.m_pContactEnd - kDealContactRoom));
    char* terms = pool.m_pContactEnd + kDealTermsScale * offset;
    return srsTransactionPool::Block{(scCoResourceAgent**)at, (srsResourceDealTerms*)terms};
}
} // namespace

srsTransactionPool::Block srsTransactionPool::s_Allocate(u32 deals)
{
    if (deals == 0)
        deals = 1;
    if (deals > kDealLargestBlock)
    {
        char* raw = oxSTLAllocator<char>().allocate((size_t)deals * (kDealContactBytes + sizeof(srsResourceDealTerms)));
        return Block{(scCoResourceAgent**)raw, (srsResourceDealTerms*)(raw + (size_t)deals * kDealContactBytes)};
    }
    const u32 index = DealSizeIndex(deals);
    const size_t contactBytes = kDealContactBytes << index;
    DealPool& pool = g_DealPool;
    std::lock_guard<std::mutex> lock(pool.m_Mutex);
    Block block;
    if (DealFreeBlock* freed = pool.m_apFree[index])
    {
        pool.m_apFree[index] = freed->m_pNext;
        block = Block{freed->m_ppContacts, (srsResourceDealTerms*)freed};
    }
    else
        block = CarveDealBlock(pool, contactBytes);
    SRS_DEAL_POISON(block.m_ppContacts, contactBytes);
    SRS_DEAL_UNPOISON(block.m_ppContacts, (size_t)deals * kDealContactBytes);
    SRS_DEAL_POISON(block.m_pTerms, contactBytes * kDealTermsScale);
    SRS_DEAL_UNPOISON(block.m_pTerms, (size_t)deals * sizeof(srsResourceDealTerms));
    ++pool.m_uLive;
    return block;
}

void srsTransactionPool::s_Free(const Block& block, u32 deals)
{
    if (!block.m_ppContacts)
        return;
    if (deals == 0)
        deals = 1;
    if (deals > kDealLargestBlock)
    {
        oxSTLAllocator<char>().deallocate((char*)block.m_ppContacts,
                                          (size_t)deals * (kDealContactBytes + sizeof(srsResourceDealTerms)));
        return;
    }
    const u32 index = DealSizeIndex(deals);
    const size_t contactBytes = kDealContactBytes << index;
    DealPool& pool = g_DealPool;
    std::lock_guard<std::mutex> lock(pool.m_Mutex);
    SRS_DEAL_POISON(block.m_ppContacts, contactBytes);
    SRS_DEAL_POISON(block.m_pTerms, contactBytes * kDealTermsScale);
    SRS_DEAL_UNPOISON(block.m_pTerms, sizeof(DealFreeBlock));
    DealFreeBlock* freed = (DealFreeBlock*)block.m_pTerms;
    freed->m_pNext = pool.m_apFree[index];
    freed->m_ppContacts = block.m_ppContacts;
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
    std::swap(m_Block, other.m_Block);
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
    const srsTransactionPool::Block block = srsTransactionPool::s_Allocate(capacity);
    if (m_uSize != 0)
    {
        std::memcpy(block.m_ppContacts, m_Block.m_ppContacts, m_uSize * sizeof(scCoResourceAgent*));
        std::memcpy(block.m_pTerms, m_Block.m_pTerms, m_uSize * sizeof(srsResourceDealTerms));
    }
    Release();
    m_Block = block;
    m_uCapacity = capacity;
}

void srsTransactionList::Release()
{
    if (m_Block.m_ppContacts)
        srsTransactionPool::s_Free(m_Block, m_uCapacity);
    m_Block = srsTransactionPool::Block();
    m_uCapacity = 0;
}
