#pragma once
// Reads of the stored forms straight from the bytes of a loading memory stream, for the layout
// the current writers produce (chunks with markers at their current versions). Each step answers
// false at the first byte that differs from that layout or past the end, so the caller reads the
// same bytes again through the stream, which knows every older form and reports what it refuses.
#include <cstring>

#include "oxSerializeTag.h"
#include "oxStreamIO.h"
#include "oxTypes.h"

class sgRecordReader
{
public:
    // Over the bytes from where the stream stands; false for a stream that is not loading or
    // that no memory backs.
    bool Start(oxStreamIO& stream)
    {
        if (!stream.IsLoading())
            return false;
        m_uLeft = stream.GetBytesLeft();
        m_pBytes = m_uLeft != 0xFFFFFFFFu ? static_cast<const u8*>(stream.GetData()) : nullptr;
        m_uAt = 0;
        return m_pBytes != nullptr;
    }
    // Moves the stream past the bytes taken.
    void Commit(oxStreamIO& stream) const
    {
        if (m_uAt != 0)
            stream.Seek((s32)m_uAt, oxStream::E_SEEK_CURRENT);
    }
    u32 GetTaken() const { return m_uAt; }
    u32 GetLeft() const { return m_uLeft - m_uAt; }

    bool Take(void* out, u32 bytes)
    {
        if (GetLeft() < bytes)
            return false;
        std::memcpy(out, m_pBytes + m_uAt, bytes);
        m_uAt += bytes;
        return true;
    }
    template <class T>
    bool Read(T& value)
    {
        return Take(&value, sizeof value);
    }
    bool Flag(bool& value)
    {
        u8 byte = 0;
        if (!Read(byte))
            return false;
        value = byte != 0;
        return true;
    }
    // A chunk's opening: its word (the version with the marker flag) and the begin marker.
    bool OpenChunk(u32 version)
    {
        u32 word = 0;
        u16 marker = 0;
        return Read(word) && word == (version | oxSerializeTag::E_TAG_FLAG) && Read(marker) &&
               marker == oxSerializeTag::E_BEGIN_MARKER;
    }
    // A chunk's end marker.
    bool CloseChunk()
    {
        u16 marker = 0;
        return Read(marker) && marker == oxSerializeTag::E_END_MARKER;
    }

private:
    const u8* m_pBytes = nullptr;
    u32 m_uLeft = 0;
    u32 m_uAt = 0;
};
