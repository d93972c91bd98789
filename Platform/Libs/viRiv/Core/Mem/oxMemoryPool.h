#pragma once
// Pool of fixed-size elements carved from large blocks of the memory manager; freed elements
// are kept for reuse and the blocks go back only when the pool is destroyed. Thread-safe.
#include "oxTypes.h"

class oxCriticalSection;

class oxMemoryPool
{
public:
    oxMemoryPool();
    ~oxMemoryPool();
    oxMemoryPool(const oxMemoryPool&) = delete;
    oxMemoryPool& operator=(const oxMemoryPool&) = delete;

    // Element size is rounded up to 16; call before the first Alloc.
    void Init(u32 elementSize, s32 elementsPerBlock);
    void* Alloc();
    void Free(void* element);
    void Grow(s32 n);

    u32 GetElementSize() const { return m_ElementSize; }
    s32 GetElementsPerBlock() const { return m_ElementsPerBlock; }
    s32 GetBlockCount() const { return m_BlockCount; }
    // The first element of block index (blocks in the order they were obtained; null past them).
    const void* GetBlock(s32 index) const;
    s32 GetTotalElements() const { return m_TotalElements; }
    u64 GetBytes() const { return m_Bytes; }
    u64 GetPeakBytes() const { return m_PeakBytes; }

private:
    void ReleaseBlocks();

    void** m_ppBlocks;
    s32 m_BlockCount;
    void* m_pFreeList;
    s32 m_TotalElements;
    u32 m_ElementSize;
    s32 m_ElementsPerBlock;
    u64 m_Bytes;
    u64 m_PeakBytes;
    oxCriticalSection* m_pLock;
};
