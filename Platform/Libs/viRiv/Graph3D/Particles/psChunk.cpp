/*
 * Checks that a record's body ended where its chunk ends, and moves single fields in either
 * direction.
 */
#include "psChunk.h"

#include "mmPnt.h"

bool psChunk::Close(bool bodyOk)
{
    if (!bodyOk || !m_Tag.IsValid())
        return false;
    if (!m_rStream.IsLoading())
        return true;
    const u32 at = m_rStream.Tell();
    u16 mark = 0;
    const bool ok = m_rStream.SerializeU16(mark) == 1 && mark == oxSerializeTag::E_END_MARKER;
    // The marker was only peeked at; it must stay in the stream for the tag to read.
    m_rStream.Seek((s32)at, oxStream::E_SEEK_BEGIN);
    return ok;
}

bool psField(oxStreamIO& stream, u32& value) { return stream.SerializeU32(value) == 1; }

bool psField(oxStreamIO& stream, s32& value) { return stream.SerializeS32(value) == 1; }

bool psField(oxStreamIO& stream, f32& value) { return stream.SerializeF32(value) == 1; }

bool psField(oxStreamIO& stream, bool& value)
{
    u8 byte = value ? 1 : 0;
    if (stream.SerializeU8(byte) != 1)
        return false;
    value = byte != 0;
    return true;
}

// Moves three 4-byte elements starting at x, so y and z must follow it without gaps.
bool psField(oxStreamIO& stream, P3f& value) { return stream.Serialize(&value.x, 4, 3) == 3; }

bool psField(oxStreamIO& stream, P4f& value) { return stream.Serialize(&value.x, 4, 4) == 4; }
