/*
 * Routes Serialize calls either to a plain copy out of the direct window or to the virtual Read
 * and Write, and builds the bytes-left bound and the module header check on top. The window's
 * offset is reached through a pointer, so a copy made here also moves the position of the stream
 * that published it. Reads that do not fit the window are cut to whole elements.
 */
#include "oxStreamIO.h"

#include "oxLog.h"

namespace
{
// Short runs (names, vectors) as two overlapping fixed-width copies instead of a call.
void CopyShort(u8* to, const u8* from, u32 bytes)
{
    // Both loads come before both stores. For 11 bytes, head covers bytes 0 to 7 and tail 3 to 10;
    // the overlap is written twice with the same values.
    if (bytes >= 8 && bytes <= 16)
    {
        u64 head, tail;
        std::memcpy(&head, from, 8);
        std::memcpy(&tail, from + bytes - 8, 8);
        std::memcpy(to, &head, 8);
        std::memcpy(to + bytes - 8, &tail, 8);
    }
    else if (bytes >= 4 && bytes < 8)
    {
        u32 head, tail;
        std::memcpy(&head, from, 4);
        std::memcpy(&tail, from + bytes - 4, 4);
        std::memcpy(to, &head, 4);
        std::memcpy(to + bytes - 4, &tail, 4);
    }
    else if (bytes < 4)
    {
        for (u32 i = 0; i < bytes; ++i)
            to[i] = from[i];
    }
    else
        std::memcpy(to, from, bytes);
}
} // namespace

u32 oxStreamIO::Serialize(void* data, u32 elementSize, u32 count)
{
    if (m_pDirectData && m_uSerializeMode == E_IO_READ && data && elementSize && count)
    {
        // The whole request fits: one test, one copy.
        const u64 wanted = (u64)elementSize * count;
        const u32 at = *m_pDirectOffset;
        // The position is tested first because the unsigned subtraction would wrap for one past
        // the end.
        if (at < m_uDirectEnd && wanted <= m_uDirectEnd - at)
        {
            CopyShort(static_cast<u8*>(data), m_pDirectData + at, (u32)wanted);
            *m_pDirectOffset = at + (u32)wanted;
            return count;
        }
        return ReadDirect(data, elementSize, count);
    }
    if (GetSerializeMode() == E_IO_READ)
        return Read(data, elementSize, count);
    return Write(data, elementSize, count);
}

// With 10 bytes left, 3 elements of 4 bytes become 2: 8 bytes are copied and 2 stay unread.
// elementSize must not be 0, which Serialize rules out before calling.
u32 oxStreamIO::ReadDirect(void* data, u32 elementSize, u32 count)
{
    const u64 wanted = (u64)elementSize * count;
    if (wanted > 0xFFFFFFFFu)
        return 0;
    const u32 at = *m_pDirectOffset;
    const u32 left = at < m_uDirectEnd ? m_uDirectEnd - at : 0;
    if (left < wanted)
    {
        // Whole elements only, like a short read of the memory stream.
        count = left / elementSize;
        if (count == 0)
            return 0;
    }
    const u32 bytes = count * elementSize;
    CopyShort(static_cast<u8*>(data), m_pDirectData + at, bytes);
    *m_pDirectOffset = at + bytes;
    return count;
}

void oxStreamIO::SetSerializeMode(u32 mode) { m_uSerializeMode = mode; }

u32 oxStreamIO::GetSerializeMode() const { return m_uSerializeMode; }

bool oxStreamIO::Close(bool discard) { return true; }

u32 oxStreamIO::GetBytesLeft()
{
    const u32 own = GetSourceBytesLeft();
    if (!m_pReadBound)
        return own;
    const u32 bound = m_pReadBound->GetBoundBytesLeft();
    // Unknown is 0xFFFFFFFF, the largest value, so a known side wins the comparison.
    return bound < own ? bound : own;
}

u32 oxStreamIO::GetSourceBytesLeft()
{
    const u32 size = GetSize();
    const u32 pos = Tell();
    return size > pos ? size - pos : 0;
}

void oxStreamIO::ReportObjectFailure(u32 w)
{
    OX_ASSERT(w == 1, "CORE", "size_t w = Serialize(&_Object, sizeof(_Object), 1) has failed");
}

// In a writing mode the same calls store the header. A failed tag or version read leaves version
// alone; a version that is too old is still handed back.
bool oxStreamIO::SerializeModuleHeader(u32& version, u32 minimumVersion, char c0, char c1, char c2, char c3,
                                       const char* moduleName)
{
    // c0 takes the lowest byte and so comes first in the stream: 'A', 'B', 'C', 'D' give
    // 0x44434241.
    const u32 tag = (u32)(u8)c0 | ((u32)(u8)c1 << 8) | ((u32)(u8)c2 << 16) | ((u32)(u8)c3 << 24);
    const char* name = moduleName ? moduleName : "";

    // A short read leaves the value as it was, so the count is checked as well as the value.
    u32 value = tag;
    if (SerializeU32(value) != 1 || value != tag)
    {
        OX_ERROR("CORE", "Serialize Error : Stream content is not a <%s>", name);
        return false;
    }
    u32 stored = version;
    if (SerializeU32(stored) != 1)
    {
        OX_ERROR("CORE", "Serialize Error : module <%s> header is truncated", name);
        return false;
    }
    version = stored;
    if (version >= minimumVersion)
        return true;
    OX_ERROR("CORE", "Serialize Error : module <%s> version is too old (%d) expected (%d)", name, (s32)version,
             (s32)minimumVersion);
    return false;
}
