/*
 * Peeks at a chunk's first word to learn whether it carries markers, checks its end marker on that
 * basis, and bounds stored counts by the bytes left.
 */
#include "motChunk.h"

motChunk::motChunk(oxStreamIO& stream, u32 version) : m_Stream(stream)
{
    if (stream.IsLoading())
    {
        const u32 at = stream.Tell();
        u32 word = 0;
        m_bMarked = stream.SerializeU32(word) != 1 || (word & oxSerializeTag::E_TAG_FLAG) != 0;
        stream.Seek((s32)at, oxStream::E_SEEK_BEGIN);
    }
    m_Tag.emplace(stream, version);
}

bool motChunk::EndFollows()
{
    if (!IsValid())
        return false;
    if (!m_Stream.IsLoading() || !m_bMarked)
        return true;
    const u32 at = m_Stream.Tell();
    u16 marker = 0;
    const bool found = m_Stream.SerializeU16(marker) == 1 && marker == oxSerializeTag::E_END_MARKER;
    m_Stream.Seek((s32)at, oxStream::E_SEEK_BEGIN);
    return found;
}

bool motFitsInStream(oxStreamIO& stream, u32 count, u32 itemBytes)
{
    const u32 left = stream.GetBytesLeft();
    if (left == 0xFFFFFFFFu)
        return count <= 0x100000u;
    // Dividing avoids the overflow a product could have: 100 bytes left at 16 an item allow 6.
    return itemBytes == 0 || count <= left / itemBytes;
}
