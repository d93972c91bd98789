#pragma once
// Reads of the stored forms straight from the bytes of a loading memory stream, for the layout
// the current writers produce (chunks with markers at their current versions). A reader takes
// whole runs of bytes and its caller checks their words; it answers false at the first byte that
// differs from that layout or past the end, and the caller then reads the same bytes again
// through the stream, which knows every older form and reports what it refuses.
#include <cstring>

#include "oxSerializeTag.h"
#include "oxStreamIO.h"
#include "oxTypes.h"

class sgRecordReader
{
public:
    enum : u32
    {
        CHUNK_OPENING_BYTES = 6, // the version word and the begin marker
        CHUNK_END_BYTES = 2,
    };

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

    // The next run of that many bytes, or null when fewer are left.
    const u8* Take(u32 bytes)
    {
        if (m_uLeft - m_uAt < bytes)
            return nullptr;
        const u8* run = m_pBytes + m_uAt;
        m_uAt += bytes;
        return run;
    }

    template <class T>
    static T Load(const u8* at)
    {
        T value;
        std::memcpy(&value, at, sizeof value);
        return value;
    }
    // A chunk's opening at that version with its markers.
    static bool IsChunkOpening(const u8* at, u32 version)
    {
        return Load<u32>(at) == (version | oxSerializeTag::E_TAG_FLAG) &&
               Load<u16>(at + 4) == oxSerializeTag::E_BEGIN_MARKER;
    }
    static bool IsChunkEnd(const u8* at) { return Load<u16>(at) == oxSerializeTag::E_END_MARKER; }

    // Records this thread read through the stream instead (older forms, streams without
    // memory): a graph image is kept only from a read that adds none.
    static u32& StreamReads()
    {
        thread_local u32 count = 0;
        return count;
    }

private:
    const u8* m_pBytes = nullptr;
    u32 m_uLeft = 0;
    u32 m_uAt = 0;
};
