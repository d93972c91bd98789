#pragma once
// Shared steps of the resource records' save chunks.
#include "cbSave.h"
#include "oxLog.h"
#include "oxStreamIO.h"

// Reading: true when the open chunk still holds the bytes its version needs; else
// reported, the chunk skipped and false. Writing: true.
inline bool srsCheckChunkRoom(cbSerializeTag& tag, oxStreamIO& stream, u32 bytes, const char* who, const char* module)
{
    if (!stream.IsLoading())
        return true;
    const u32 left = tag.GetBytesLeft();
    if (left != cbSerializeTag::E_SIZE_UNKNOWN && left >= bytes)
        return true;
    OX_ERROR(module, "%s: chunk of version %u holds %u bytes where %u are needed", who, (u32)tag.GetVersion(),
             left == cbSerializeTag::E_SIZE_UNKNOWN ? 0u : left, bytes);
    tag.Skip();
    return false;
}

// A flag as one byte; any byte other than 0 reads as set.
inline void srsSerializeFlag(oxStreamIO& stream, bool& flag)
{
    u8 byte = flag ? 1 : 0;
    stream.SerializeU8(byte);
    if (stream.IsLoading())
        flag = byte != 0;
}

// Reading: true when count records of at least leastBytes each can still be in the
// open chunk; else reported (who names the count) and false. Writing: true.
inline bool srsCountFits(cbSerializeTag& tag, oxStreamIO& stream, u32 count, u32 leastBytes, const char* who,
                         const char* module)
{
    if (!stream.IsLoading())
        return true;
    u32 left = tag.GetBytesLeft();
    if (left == cbSerializeTag::E_SIZE_UNKNOWN)
        left = stream.GetBytesLeft();
    if (left == 0xFFFFFFFFu || (u64)count * leastBytes <= left)
        return true;
    OX_ERROR(module, "%s: %u records cannot fit in the %u bytes left", who, count, left);
    return false;
}
