#pragma once
// The room of the flows' deal arrays. An array of up to 2 KB takes a block of the
// next power of two from 32 bytes, carved in the order asked for from 64 KB slabs
// of the engine's container allocator with no header of its own, and reused through
// a free list per size: the arrays of flows built together lie together, so a walk
// over many agents' deals streams through memory. Larger arrays come from the
// container allocator itself. The slabs go back once no block is in use.
#include <cstddef>
#include <new>
#include <type_traits>

#include "oxTypes.h"
#include "oxVector.h"
#include "srsResourceTransaction.h"

class srsTransactionPool
{
public:
    // At least one byte; std::bad_alloc when the system refuses.
    static void* s_Allocate(size_t bytes);
    // The same byte count as asked for the block.
    static void s_Free(void* block, size_t bytes);
    // The pool's blocks in use and the slabs it holds.
    static size_t s_GetLiveBlocks();
    static size_t s_GetSlabCount();
};

template <class T>
class srsTransactionAllocator
{
public:
    typedef T value_type;
    typedef std::true_type is_always_equal;
    typedef std::true_type propagate_on_container_move_assignment;

    template <class U>
    struct rebind
    {
        typedef srsTransactionAllocator<U> other;
    };

    srsTransactionAllocator() noexcept = default;
    template <class U>
    srsTransactionAllocator(const srsTransactionAllocator<U>&) noexcept
    {}

    T* allocate(size_t n)
    {
        if (n > max_size())
            throw std::bad_array_new_length();
        return static_cast<T*>(srsTransactionPool::s_Allocate((n ? n : 1) * sizeof(T)));
    }
    void deallocate(T* p, size_t n) noexcept
    {
        if (p)
            srsTransactionPool::s_Free(p, (n ? n : 1) * sizeof(T));
    }
    size_t max_size() const noexcept { return (size_t)-1 / sizeof(T); }

    template <class U>
    bool operator==(const srsTransactionAllocator<U>&) const noexcept
    {
        return true;
    }
    template <class U>
    bool operator!=(const srsTransactionAllocator<U>&) const noexcept
    {
        return false;
    }
};

// A flow's deals.
typedef oxVector<srsResourceTransaction, srsTransactionAllocator<srsResourceTransaction>> srsTransactionList;
