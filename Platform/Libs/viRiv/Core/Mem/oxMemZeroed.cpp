// Zero-filled raw blocks, kept apart from the allocator internals.
#include <cstring>

#include "oxMem.h"

void* oxMem::AllocateZeroed(size_t size, u32 allocator, const char* file, s32 line)
{
    void* block = Allocate(size, 1, allocator, E_ALLOC_RAW, file, line);
    if (block)
        memset(block, 0, size);
    return block;
}

void oxMem::FreeZeroed(void* pointer, const char* file, s32 line)
{
    if (pointer)
        Free(pointer, E_ALLOC_RAW, file, line);
}
