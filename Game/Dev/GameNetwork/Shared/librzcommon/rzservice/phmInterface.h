#pragma once
// A field of the packet header: writes itself at the start of a buffer and
// reads itself back. Both throw rzFormatException "Invalid format" when the
// buffer is smaller than the field, touching nothing.
#include "oxTypes.h"

class phmInterface
{
public:
    virtual ~phmInterface() = default;
    virtual u32 ToBuffer(u8* buffer, u32 size) const = 0;
    virtual u32 FromBuffer(const u8* buffer, u32 size) = 0;
};
