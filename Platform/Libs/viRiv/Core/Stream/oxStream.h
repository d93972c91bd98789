#pragma once
// Common base of every byte stream (memory, disk, pack entry).
// One call, Serialize, moves data in the stream's current direction, so a single
// function body can describe a binary format for both loading and saving.
#include "oxTypes.h"

class oxStream
{
public:
    // Seek origins.
    enum
    {
        E_SEEK_BEGIN = 0,
        E_SEEK_CURRENT = 1,
        E_SEEK_END = 2,
    };

    virtual ~oxStream() = default;

    // Reads or writes count elements of elementSize bytes; returns the whole elements done.
    virtual u32 Serialize(void* data, u32 elementSize, u32 count) = 0;
    // 0 on success, -1 for a bad origin or a negative target, 1 past the end (position kept).
    virtual int Seek(s32 offset, s32 origin) = 0;
    virtual u32 Tell() = 0;
};
