// The matrix slab: chunks of blocks aligned on cache lines, a free list of given-back blocks, and
// the chunk in use handing out its blocks in order.
#include "sgMatrixSlab.h"

#include <mutex>
#include <new>
#include <vector>

namespace
{
constexpr size_t kSlabBlocksPerChunk = 256;
constexpr size_t kSlabLine = 64;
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
} // namespace

sgMatrixBlock* sgMatrixSlab::Take()
{
    MatrixSlab& slab = Slab();
    sgMatrixBlock* block;
    {
        std::lock_guard<std::mutex> guard(slab.m_Lock);
        if (slab.m_pFree)
        {
            block = reinterpret_cast<sgMatrixBlock*>(slab.m_pFree);
            slab.m_pFree = slab.m_pFree->m_pNext;
        }
        else
        {
            if (slab.m_pNext == slab.m_pEnd)
            {
                void* chunk = ::operator new(kSlabBlocksPerChunk * sizeof(sgMatrixBlock), std::align_val_t(kSlabLine));
                slab.m_vChunks.push_back(static_cast<sgMatrixBlock*>(chunk));
                slab.m_pNext = static_cast<sgMatrixBlock*>(chunk);
                slab.m_pEnd = slab.m_pNext + kSlabBlocksPerChunk;
            }
            block = slab.m_pNext++;
        }
    }
    return new (block) sgMatrixBlock{mmMatrix44(true), mmMatrix44(true)};
}

void sgMatrixSlab::Give(sgMatrixBlock* block)
{
    if (!block)
        return;
    MatrixSlab& slab = Slab();
    block->~sgMatrixBlock();
    FreeSlabBlock* link = new (block) FreeSlabBlock{nullptr};
    std::lock_guard<std::mutex> guard(slab.m_Lock);
    link->m_pNext = slab.m_pFree;
    slab.m_pFree = link;
}
