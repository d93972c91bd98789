// The matrix slab: chunks of blocks aligned on cache lines, a free list of given-back blocks, the
// chunk in use handing out its blocks in order, and each thread's own short list of free blocks.
#include "sgMatrixSlab.h"

#include <mutex>
#include <new>
#include <vector>

namespace
{
constexpr size_t kSlabBlocksPerChunk = 256;
constexpr size_t kSlabLine = 64;
// Blocks a thread keeps given back for its own next takes, and how many move to or from the
// shared list at once.
constexpr u32 kThreadBlocks = 256;
constexpr u32 kThreadBatch = 64;
static_assert(sizeof(sgMatrixBlock) == 2 * kSlabLine, "a block fills two cache lines");

// A given-back block holds the link to the next free one.
struct FreeSlabBlock
{
    FreeSlabBlock* m_pNext;
};

struct MatrixSlab
{
    std::mutex m_Lock;
    std::vector<sgMatrixBlock*> m_vChunks;
    sgMatrixBlock* m_pNext = nullptr; // the next unused block of the newest chunk
    sgMatrixBlock* m_pEnd = nullptr;
    FreeSlabBlock* m_pFree = nullptr;
};

// Never destroyed: nodes held by static objects may give their blocks back at exit.
MatrixSlab& Slab()
{
    static MatrixSlab* slab = new MatrixSlab();
    return *slab;
}

// The blocks a thread takes and gives without the slab's lock, last given first taken. A
// thread that ends hands its blocks back to the shared list; blocks given after that go there
// directly.
struct ThreadSlabBlocks
{
    FreeSlabBlock* m_pHead = nullptr;
    u32 m_uCount = 0;
    bool m_bEnded = false;

    ~ThreadSlabBlocks()
    {
        m_bEnded = true;
        GiveBack(m_uCount);
    }
    // Moves that many of the thread's blocks to the shared list.
    void GiveBack(u32 count)
    {
        if (count == 0)
            return;
        FreeSlabBlock* first = m_pHead;
        FreeSlabBlock* last = first;
        for (u32 i = 1; i < count; ++i)
            last = last->m_pNext;
        m_pHead = last->m_pNext;
        m_uCount -= count;
        MatrixSlab& slab = Slab();
        std::lock_guard<std::mutex> guard(slab.m_Lock);
        last->m_pNext = slab.m_pFree;
        slab.m_pFree = first;
    }
    // Takes up to a batch from the shared list, or new blocks of the newest chunk, which are then
    // taken in the order they lie in.
    void Refill()
    {
        FreeSlabBlock* batch[kThreadBatch];
        u32 count = 0;
        {
            MatrixSlab& slab = Slab();
            std::lock_guard<std::mutex> guard(slab.m_Lock);
            for (; count < kThreadBatch && slab.m_pFree; ++count)
            {
                batch[count] = slab.m_pFree;
                slab.m_pFree = slab.m_pFree->m_pNext;
            }
            if (count == 0 && slab.m_pNext == slab.m_pEnd)
            {
                void* chunk = ::operator new(kSlabBlocksPerChunk * sizeof(sgMatrixBlock), std::align_val_t(kSlabLine));
                slab.m_vChunks.push_back(static_cast<sgMatrixBlock*>(chunk));
                slab.m_pNext = static_cast<sgMatrixBlock*>(chunk);
                slab.m_pEnd = slab.m_pNext + kSlabBlocksPerChunk;
            }
            for (; count < kThreadBatch && slab.m_pNext != slab.m_pEnd; ++count)
                batch[count] = new (slab.m_pNext++) FreeSlabBlock{nullptr};
        }
        while (count != 0)
            Push(batch[--count]);
    }
    void Push(FreeSlabBlock* block)
    {
        block->m_pNext = m_pHead;
        m_pHead = block;
        ++m_uCount;
    }
};

thread_local ThreadSlabBlocks t_SlabBlocks;
} // namespace

sgMatrixBlock* sgMatrixSlab::Take()
{
    ThreadSlabBlocks& own = t_SlabBlocks;
    if (!own.m_pHead)
        own.Refill();
    FreeSlabBlock* block = own.m_pHead;
    own.m_pHead = block->m_pNext;
    --own.m_uCount;
    block->~FreeSlabBlock();
    return new (block) sgMatrixBlock{mmMatrix44(true), mmMatrix44(true)};
}

void sgMatrixSlab::Give(sgMatrixBlock* block)
{
    if (!block)
        return;
    block->~sgMatrixBlock();
    FreeSlabBlock* link = new (block) FreeSlabBlock{nullptr};
    ThreadSlabBlocks& own = t_SlabBlocks;
    own.Push(link);
    if (own.m_bEnded)
        own.GiveBack(own.m_uCount);
    else if (own.m_uCount > kThreadBlocks)
        own.GiveBack(kThreadBatch);
}
