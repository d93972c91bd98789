#pragma once
// Stateless standard-library allocator that takes container memory from oxMem,
// counted under allocator number N (20, "STL", for the engine's own containers).
#include <cstddef>
#include <new>

#include "oxMem.h"

enum
{
    E_OX_STL_ALLOCATOR = 20
};

template <class T, u32 N = E_OX_STL_ALLOCATOR>
class oxSTLAllocator
{
public:
    typedef T value_type;
    typedef T* pointer;
    typedef const T* const_pointer;
    typedef T& reference;
    typedef const T& const_reference;
    typedef size_t size_type;
    typedef ptrdiff_t difference_type;
    typedef std::true_type is_always_equal;
    typedef std::true_type propagate_on_container_move_assignment;

    template <class U>
    struct rebind
    {
        typedef oxSTLAllocator<U, N> other;
    };

    oxSTLAllocator() noexcept = default;
    template <class U>
    oxSTLAllocator(const oxSTLAllocator<U, N>&) noexcept
    {}

    // Asks for at least one element; on exhaustion the new-handler gets a chance
    // before the standard failure (std::bad_alloc) reaches the container.
    T* allocate(size_t n)
    {
        if (n > max_size())
            throw std::bad_array_new_length();
        const size_t bytes = (n ? n : 1) * sizeof(T);
        for (;;)
        {
            void* p = oxMem::Allocate(bytes, 1, N, E_ALLOC_RAW, "Core/oxMemSTL", 64);
            if (p)
                return static_cast<T*>(p);
            std::new_handler handler = std::get_new_handler();
            if (!handler)
                throw std::bad_alloc();
            handler();
        }
    }

    void deallocate(T* p, size_t) noexcept
    {
        if (p)
            oxMem::Free(p, E_ALLOC_RAW, "Core/oxMemSTL", 96);
    }

    size_t max_size() const noexcept { return (size_t)-1 / sizeof(T); }

    template <class U, u32 M>
    bool operator==(const oxSTLAllocator<U, M>&) const noexcept
    {
        return true;
    }
    template <class U, u32 M>
    bool operator!=(const oxSTLAllocator<U, M>&) const noexcept
    {
        return false;
    }
};
