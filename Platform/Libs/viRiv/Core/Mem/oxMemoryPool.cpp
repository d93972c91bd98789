/*
 * Hands out fixed-size elements carved from larger raw blocks, so that most requests only pop a
 * free list. Each free element stores the pointer to the next free one in its own first bytes.
 * Alloc pops the head and calls Grow when the list is empty, while Free pushes the element back.
 * Blocks return to oxMem only through ReleaseBlocks, from Init or the destructor.
 */
#include "oxMemoryPool.h"

#include <new>

#include "oxCriticalSection.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxMemReport.h"

#if defined(__SANITIZE_ADDRESS__)
#define OX_POOL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OX_POOL_ASAN 1
#endif
#endif

#ifdef OX_POOL_ASAN
#include <sanitizer/asan_interface.h>
#define OX_POOL_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define OX_POOL_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define OX_POOL_POISON(p, n) ((void)(p), (void)(n))
#define OX_POOL_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

oxMemoryPool::oxMemoryPool()
    : m_ppBlocks(nullptr)
    , m_BlockCount(0)
    , m_pFreeList(nullptr)
    , m_TotalElements(0)
    , m_ElementSize(0)
    , m_ElementsPerBlock(0)
    , m_Bytes(0)
    , m_PeakBytes(0)
    , m_pLock(nullptr)
{
    // Must exist before Init, which locks it.
    m_pLock = new oxCriticalSection();
    Init(64, 128);
}

oxMemoryPool::~oxMemoryPool()
{
    {
        // The inner scope releases the lock before it is deleted.
        oxMemLockScope lock(m_pLock);
        ReleaseBlocks();
    }
    delete m_pLock;
}

// Leaves m_pFreeList pointing into freed memory, so a caller that keeps the pool alive must reset
// it, as Init does.
void oxMemoryPool::ReleaseBlocks()
{
    for (s32 i = 0; i < m_BlockCount; ++i)
        oxMem::Free(m_ppBlocks[i], E_ALLOC_RAW, __FILE__, __LINE__);
    if (m_ppBlocks)
        oxMem::Free(m_ppBlocks, E_ALLOC_RAW, __FILE__, __LINE__);
    m_ppBlocks = nullptr;
    m_BlockCount = 0;
}

void oxMemoryPool::Init(u32 elementSize, s32 elementsPerBlock)
{
    oxMemLockScope lock(m_pLock);
    OX_MEM_ASSERT(m_BlockCount == 0, "m_BlockCount == 0", "CORE", "oxMemoryPool::Init called on a pool in use");
    // Blocks already obtained would leak if forgotten: give them back first.
    ReleaseBlocks();
    // Rounds up to a multiple of 16: 20 becomes 32, 64 stays 64. Any nonzero result can hold the
    // free-list link.
    m_ElementSize = (elementSize + 15u) & ~15u;
    m_ElementsPerBlock = elementsPerBlock;
    m_pFreeList = nullptr;
    m_TotalElements = 0;
    m_Bytes = 0;
}

void* oxMemoryPool::Alloc()
{
    oxMemLockScope lock(m_pLock);
    if (!m_pFreeList)
        Grow(m_ElementsPerBlock);
    // Still null if Grow got no memory.
    void* element = m_pFreeList;
    if (!element)
        return nullptr;
    m_pFreeList = *static_cast<void**>(element);
    OX_POOL_UNPOISON(element, m_ElementSize);
    return element;
}

void oxMemoryPool::Free(void* element)
{
    if (!element)
        return;
    oxMemLockScope lock(m_pLock);
    // The link bytes stay accessible because the pool itself reads and writes them while the
    // element is free.
    OX_POOL_POISON(element, m_ElementSize);
    OX_POOL_UNPOISON(element, sizeof(void*));
    *static_cast<void**>(element) = m_pFreeList;
    m_pFreeList = element;
}

const void* oxMemoryPool::GetBlock(s32 index) const
{
    oxMemLockScope lock(m_pLock);
    return index >= 0 && index < m_BlockCount ? m_ppBlocks[index] : nullptr;
}

void oxMemoryPool::Grow(s32 n)
{
    // Alloc already holds this lock when it calls Grow, so the lock must be re-entrant.
    oxMemLockScope lock(m_pLock);
    if (m_ElementSize == 0 || n <= 0)
        return;
    const u64 bytes = u64(n) * m_ElementSize;
    char* block = static_cast<char*>(oxMem::Allocate(bytes, 1, 0, E_ALLOC_RAW, __FILE__, __LINE__));
    if (!block)
    {
        OX_MEM_REPORT("MEMORY", oxLogType_ERROR_BUILD, "can't allocate PoolNode size of %llu",
                      (unsigned long long)bytes);
        return;
    }
    m_Bytes += bytes;
    if (m_Bytes > m_PeakBytes)
        m_PeakBytes = m_Bytes;
    // Threads the elements in address order, the last linking to the old head. With n = 3 and
    // 32-byte elements, offset 0 points to 32 and 32 to 64.
    for (s32 i = 0; i < n - 1; ++i)
        *reinterpret_cast<void**>(block + u64(i) * m_ElementSize) = block + u64(i + 1) * m_ElementSize;
    *reinterpret_cast<void**>(block + u64(n - 1) * m_ElementSize) = m_pFreeList;
    m_pFreeList = block;
    // Poisoning comes after the links are written, since those writes would otherwise trip the
    // sanitizer.
    OX_POOL_POISON(block, bytes);
    for (s32 i = 0; i < n; ++i)
        OX_POOL_UNPOISON(block + u64(i) * m_ElementSize, sizeof(void*));

    void** list = static_cast<void**>(
        oxMem::Reallocate(m_ppBlocks, sizeof(void*) * (u64(m_BlockCount) + 1), 0, __FILE__, __LINE__));
    if (!list)
    {
        OX_MEM_REPORT("MEMORY", oxLogType_ERROR_BUILD, "can't reallocate PoolNode management list size = %llu",
                      (unsigned long long)(sizeof(void*) * (u64(m_BlockCount) + 1)));
        return;
    }
    m_ppBlocks = list;
    m_ppBlocks[m_BlockCount++] = block;
    m_TotalElements += n;
}
