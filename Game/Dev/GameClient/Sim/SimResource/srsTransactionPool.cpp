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
constexpr size_t kDealContactBytes = sizeof(scCoResourceAgent*);
constexpr size_t kDealTermsScale = sizeof(srsResourceDealTerms) / kDealContactBytes;
constexpr size_t kDealSlabBytes = srsTransactionPool::E_SLAB_BYTES;
constexpr size_t kDealContactRoom = srsTransactionPool::E_CONTACT_ROOM;
constexpr u32 kDealRegionSlabs = 16;
// A region holds its slabs wherever the allocator puts it: one slab more of room.
constexpr size_t kDealRegionBytes = (kDealRegionSlabs + 1) * kDealSlabBytes;
constexpr size_t kDealLineBytes = 64;
static_assert((1u << (kDealBlockSizes - 1)) == srsTransactionPool::E_LARGEST_POOLED, "the sizes reach the largest");
static_assert(kDealContactRoom * (1 + kDealTermsScale) == kDealSlabBytes, "the slab splits in whole parts");

// A free array, written over its first contact: the next free array of its size.
struct DealFreeBlock
{
    DealFreeBlock* m_pNext;
};

// The first line of a region's first slab: the region's room and the region before
// it, so that all can be given back. (Every slab keeps its first line out of its
// contacts' quarter.)
struct DealRegionHeader
{
    char* m_pRaw;
    DealRegionHeader* m_pPrevious;
};

// Trivially destroyed, so a flow freed during the program's exit still finds it whole.
struct DealPool
{
    std::mutex m_Mutex;
    DealFreeBlock* m_apFree[kDealBlockSizes] = {};
    DealRegionHeader* m_pLastRegion = nullptr;
    char* m_pNextSlab = nullptr;
    u32 m_uSlabsLeft = 0;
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

void ReleaseDealRegions(DealPool& pool)
{
    for (DealRegionHeader* region = pool.m_pLastRegion; region;)
    {
        DealRegionHeader* previous = region->m_pPrevious;
        char* raw = region->m_pRaw;
        SRS_DEAL_UNPOISON(raw, kDealRegionBytes);
        oxSTLAllocator<char>().deallocate(raw, kDealRegionBytes);
        region = previous;
    }
    pool.m_pLastRegion = nullptr;
    pool.m_pNextSlab = nullptr;
    pool.m_uSlabsLeft = 0;
    pool.m_pCarve = pool.m_pContactEnd = nullptr;
    pool.m_uSlabs = 0;
    for (DealFreeBlock*& head : pool.m_apFree)
        head = nullptr;
}

// The next slab of the current region, or the first of a new region.
char* TakeDealSlab(DealPool& pool)
{
    if (pool.m_uSlabsLeft == 0)
    {
        char* raw = oxSTLAllocator<char>().allocate(kDealRegionBytes);
        SRS_DEAL_POISON(raw, kDealRegionBytes);
        char* first = DealAlignUp(raw, kDealSlabBytes);
        SRS_DEAL_UNPOISON(first, sizeof(DealRegionHeader));
        DealRegionHeader* region = (DealRegionHeader*)first;
        region->m_pRaw = raw;
        region->m_pPrevious = pool.m_pLastRegion;
        pool.m_pLastRegion = region;
        pool.m_pNextSlab = first;
        pool.m_uSlabsLeft = kDealRegionSlabs;
    }
    char* slab = pool.m_pNextSlab;
    pool.m_pNextSlab += kDealSlabBytes;
    --pool.m_uSlabsLeft;
    ++pool.m_uSlabs;
    return slab;
}

// New room of the given contact bytes from the current slab, or from the next one when
// its contacts' quarter is full.
char* CarveDealBlock(DealPool& pool, size_t contactBytes)
{
    const size_t alignment = contactBytes < kDealLineBytes ? contactBytes : kDealLineBytes;
    char* at = pool.m_pCarve ? DealAlignUp(pool.m_pCarve, alignment) : nullptr;
    if (!at || at + contactBytes > pool.m_pContactEnd)
    {
        char* slab = TakeDealSlab(pool);
        pool.m_pContactEnd = slab + kDealContactRoom;
        at = slab + kDealLineBytes;
    }
    pool.m_pCarve = at + contactBytes;
    return at;
}
} // namespace

scCoResourceAgent** srsTransactionPool::s_Allocate(u32 deals)
{
    if (deals == 0)
        deals = 1;
    if (deals > E_LARGEST_POOLED)
        return (scCoResourceAgent**)oxSTLAllocator<char>().allocate((size_t)deals *
                                                                    (kDealContactBytes + sizeof(srsResourceDealTerms)));
    const u32 index = DealSizeIndex(deals);
    const size_t contactBytes = kDealContactBytes << index;
    DealPool& pool = g_DealPool;
    std::lock_guard<std::mutex> lock(pool.m_Mutex);
    char* block = (char*)pool.m_apFree[index];
    if (block)
        pool.m_apFree[index] = pool.m_apFree[index]->m_pNext;
    else
        block = CarveDealBlock(pool, contactBytes);
    scCoResourceAgent** contacts = (scCoResourceAgent**)block;
    SRS_DEAL_POISON(block, contactBytes);
    SRS_DEAL_UNPOISON(block, (size_t)deals * kDealContactBytes);
    SRS_DEAL_UNPOISON(s_GetTerms(contacts, deals), (size_t)deals * sizeof(srsResourceDealTerms));
    ++pool.m_uLive;
    return contacts;
}

void srsTransactionPool::s_Free(scCoResourceAgent** contacts, u32 deals)
{
    if (!contacts)
        return;
    if (deals == 0)
        deals = 1;
    if (deals > E_LARGEST_POOLED)
    {
        oxSTLAllocator<char>().deallocate((char*)contacts,
                                          (size_t)deals * (kDealContactBytes + sizeof(srsResourceDealTerms)));
        return;
    }
    const u32 index = DealSizeIndex(deals);
    const size_t contactBytes = kDealContactBytes << index;
    DealPool& pool = g_DealPool;
    std::lock_guard<std::mutex> lock(pool.m_Mutex);
    SRS_DEAL_POISON(contacts, contactBytes);
    SRS_DEAL_POISON(s_GetTerms(contacts, deals), contactBytes * kDealTermsScale);
    SRS_DEAL_UNPOISON(contacts, sizeof(DealFreeBlock));
    DealFreeBlock* freed = (DealFreeBlock*)contacts;
    freed->m_pNext = pool.m_apFree[index];
    pool.m_apFree[index] = freed;
    if (--pool.m_uLive == 0)
        ReleaseDealRegions(pool);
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
    std::swap(m_ppContacts, other.m_ppContacts);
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
    scCoResourceAgent** contacts = srsTransactionPool::s_Allocate(capacity);
    if (m_uSize != 0)
    {
        std::memcpy(contacts, m_ppContacts, m_uSize * sizeof(scCoResourceAgent*));
        std::memcpy(srsTransactionPool::s_GetTerms(contacts, capacity), Terms(),
                    m_uSize * sizeof(srsResourceDealTerms));
    }
    Release();
    m_ppContacts = contacts;
    m_uCapacity = capacity;
}

void srsTransactionList::Release()
{
    if (m_ppContacts)
        srsTransactionPool::s_Free(m_ppContacts, m_uCapacity);
    m_ppContacts = nullptr;
    m_uCapacity = 0;
}
