#include "srsTransactionPool.h"

#include <cstring>
#include <mutex>
#include <utility>

#include "oxSTLAllocator.h"
#include "srsResourceManager.h"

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
constexpr size_t kDealHotBytes = srsTransactionPool::E_HOT_BYTES;
constexpr size_t kDealColdScale = srsTransactionPool::E_COLD_BYTES / kDealHotBytes;
constexpr size_t kDealSlabBytes = srsTransactionPool::E_SLAB_BYTES;
constexpr size_t kDealHotRoom = srsTransactionPool::E_HOT_ROOM;
constexpr u32 kDealRegionSlabs = 16;
// A region holds its slabs wherever the allocator puts it: one slab more of room.
constexpr size_t kDealRegionBytes = (kDealRegionSlabs + 1) * kDealSlabBytes;
constexpr size_t kDealLineBytes = 64;
static_assert((1u << (kDealBlockSizes - 1)) == srsTransactionPool::E_LARGEST_POOLED, "the sizes reach the largest");
static_assert(kDealHotRoom * (1 + kDealColdScale) <= kDealSlabBytes, "the rest of the ids' deals fits the slab");
// The stamp and the ids of an array in the room of its deals' ids.
static_assert(sizeof(u32) * (1 + 1) <= kDealHotBytes, "one deal's room holds a stamp and an id");

// A free array, written over its ids' room: the next free array of its size.
struct DealFreeBlock
{
    DealFreeBlock* m_pNext;
};

// The first line of a region's first slab: the region's room and the region before
// it, so that all can be given back. (Every slab keeps its first line out of its
// ids' room.)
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
    char* m_pHotEnd = nullptr;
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
    pool.m_pCarve = pool.m_pHotEnd = nullptr;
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

// New room of the given id bytes from the current slab, or from the next one when its
// ids' room is full.
char* CarveDealBlock(DealPool& pool, size_t hotBytes)
{
    const size_t alignment = hotBytes < kDealLineBytes ? hotBytes : kDealLineBytes;
    char* at = pool.m_pCarve ? DealAlignUp(pool.m_pCarve, alignment) : nullptr;
    if (!at || at + hotBytes > pool.m_pHotEnd)
    {
        char* slab = TakeDealSlab(pool);
        pool.m_pHotEnd = slab + kDealHotRoom;
        at = slab + kDealLineBytes;
    }
    pool.m_pCarve = at + hotBytes;
    return at;
}
} // namespace

u32* srsTransactionPool::s_Allocate(u32 deals)
{
    if (deals == 0)
        deals = 1;
    if (deals > E_LARGEST_POOLED)
        return (u32*)oxSTLAllocator<char>().allocate((size_t)deals * (kDealHotBytes + E_COLD_BYTES));
    const u32 index = DealSizeIndex(deals);
    const size_t hotBytes = kDealHotBytes << index;
    DealPool& pool = g_DealPool;
    std::lock_guard<std::mutex> lock(pool.m_Mutex);
    char* block = (char*)pool.m_apFree[index];
    if (block)
        pool.m_apFree[index] = pool.m_apFree[index]->m_pNext;
    else
        block = CarveDealBlock(pool, hotBytes);
    u32* hot = (u32*)block;
    SRS_DEAL_POISON(block, hotBytes);
    SRS_DEAL_UNPOISON(block, (size_t)deals * kDealHotBytes);
    SRS_DEAL_UNPOISON(s_GetCold(hot, deals), (size_t)deals * E_COLD_BYTES);
    ++pool.m_uLive;
    return hot;
}

void srsTransactionPool::s_Free(u32* hot, u32 deals)
{
    if (!hot)
        return;
    if (deals == 0)
        deals = 1;
    if (deals > E_LARGEST_POOLED)
    {
        oxSTLAllocator<char>().deallocate((char*)hot, (size_t)deals * (kDealHotBytes + E_COLD_BYTES));
        return;
    }
    const u32 index = DealSizeIndex(deals);
    const size_t hotBytes = kDealHotBytes << index;
    DealPool& pool = g_DealPool;
    std::lock_guard<std::mutex> lock(pool.m_Mutex);
    SRS_DEAL_POISON(hot, hotBytes);
    SRS_DEAL_POISON(s_GetCold(hot, deals), hotBytes * kDealColdScale);
    SRS_DEAL_UNPOISON(hot, sizeof(DealFreeBlock));
    DealFreeBlock* freed = (DealFreeBlock*)hot;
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
    std::swap(m_puHot, other.m_puHot);
    std::swap(m_uSize, other.m_uSize);
    std::swap(m_uCapacity, other.m_uCapacity);
}

void srsTransactionList::erase(u32 index)
{
    for (u32 i = index + 1; i < m_uSize; ++i)
        Move(i, i - 1);
    --m_uSize;
}

void srsTransactionList::Set(u32 index, const srsResourceTransaction& deal)
{
    MutableContacts()[index] = deal.m_pContact;
    srsResourceDealTerms& terms = TermsSlot(index);
    terms.m_uQuantity = deal.m_uQuantity;
    terms.m_iPrice = deal.m_iPrice;
    terms.m_uContactFlowId = deal.m_uContactFlowId;
    terms.m_pPath = deal.m_pPath;
    // The id of the manager the ids are stamped for; another manager, or a contact it
    // does not know, leaves the list unstamped.
    const srsResourceManager* manager = srsResourceManager::s_FindInstance();
    if (!manager || m_puHot[0] != manager->GetAgentIdStamp() ||
        !manager->FindAgentId(deal.m_pContact, m_puHot[1 + index]))
        m_puHot[0] = 0;
}

void srsTransactionList::clear()
{
    m_uSize = 0;
    if (m_puHot)
        RefreshIds();
}

void srsTransactionList::RefreshIds()
{
    if (!m_puHot)
        return;
    const srsResourceManager* manager = srsResourceManager::s_FindInstance();
    m_puHot[0] = 0;
    if (!manager)
        return;
    scCoResourceAgent* const* contacts = Contacts();
    for (u32 i = 0; i < m_uSize; ++i)
        if (!manager->FindAgentId(contacts[i], m_puHot[1 + i]))
            return;
    m_puHot[0] = manager->GetAgentIdStamp();
}

void srsTransactionList::Grow(u32 capacity)
{
    u32* hot = srsTransactionPool::s_Allocate(capacity);
    char* cold = srsTransactionPool::s_GetCold(hot, capacity);
    if (m_puHot)
    {
        std::memcpy(hot, m_puHot, (1 + m_uSize) * sizeof(u32));
        std::memcpy(cold, Contacts(), m_uSize * sizeof(scCoResourceAgent*));
        std::memcpy(cold + capacity * sizeof(scCoResourceAgent*), Terms(), m_uSize * sizeof(srsResourceDealTerms));
    }
    else
    {
        // No deal yet: stamped for the current manager.
        const srsResourceManager* manager = srsResourceManager::s_FindInstance();
        hot[0] = manager ? manager->GetAgentIdStamp() : 0;
    }
    Release();
    m_puHot = hot;
    m_uCapacity = capacity;
}

void srsTransactionList::Release()
{
    if (m_puHot)
        srsTransactionPool::s_Free(m_puHot, m_uCapacity);
    m_puHot = nullptr;
    m_uCapacity = 0;
}
