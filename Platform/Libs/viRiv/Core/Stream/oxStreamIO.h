#pragma once
// Stream with separate reading and writing, a serialize mode, a size and, for
// memory-backed streams, direct access to the bytes.
//
// Stored values are little-endian, fixed width, written field by field.
#include <cstring>
#include <type_traits>

#include "oxStream.h"

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "stored formats assume a little-endian host");

// The reader of a framed format (records that store their own size) that bounds what a
// stream has left while one of its frames is open, so that a count read inside the frame
// is checked against the frame's stored size even when the stream's length is unknown.
class oxStreamReadBound
{
public:
    // Bytes between the position and the frame's end (0 past it); 0xFFFFFFFF when unknown.
    virtual u32 GetBoundBytesLeft() = 0;

protected:
    ~oxStreamReadBound() = default;
};

class oxStreamIO : public oxStream
{
public:
    // Serialize modes.
    enum
    {
        E_IO_READ = 1,
        E_IO_WRITE = 2,
        E_IO_READWRITE = 3,
    };

    oxStreamIO() = default;
    ~oxStreamIO() override = default;

    // Dispatches to Read in mode E_IO_READ and to Write in every other mode.
    u32 Serialize(void* data, u32 elementSize, u32 count) override;

    // Reading part.
    virtual u32 Read(void* data, u32 elementSize, u32 count) = 0;
    virtual void SetSerializeMode(u32 mode);
    virtual u32 GetSerializeMode() const;
    virtual bool Close(bool discard = false);
    virtual u32 GetSize() = 0;
    // Bytes at the current position, or null when no memory backs the stream.
    virtual void* GetData() = 0;

    // Writing part.
    virtual u32 Write(const void* data, u32 elementSize, u32 count) = 0;

    // Modes 1 and 3.
    bool IsReading() const
    {
        const u32 mode = CurrentMode();
        return mode == E_IO_READ || mode == E_IO_READWRITE;
    }
    // Modes 2 and 3.
    bool IsWriteMode() const
    {
        const u32 mode = CurrentMode();
        return mode == E_IO_WRITE || mode == E_IO_READWRITE;
    }
    // True when Serialize moves bytes out of the stream (mode 1 only).
    bool IsLoading() const { return CurrentMode() == E_IO_READ; }

    // Bytes between the current position and the end: the bound a stored count is checked
    // against before anything is reserved. While a read bound is set, no more than the bound
    // leaves. 0xFFFFFFFF when neither the stream nor the bound can know.
    u32 GetBytesLeft();

    // The frame whose end bounds GetBytesLeft while it is read; the one it replaces is
    // returned, for the frame to put back when it closes (frames nest). Null: no bound.
    oxStreamReadBound* SetReadBound(oxStreamReadBound* bound)
    {
        oxStreamReadBound* outer = m_pReadBound;
        m_pReadBound = bound;
        return outer;
    }
    oxStreamReadBound* GetReadBound() const { return m_pReadBound; }

    u32 SerializeU8(u8& value) { return SerializeField<1>(&value); }
    u32 SerializeU16(u16& value) { return SerializeField<2>(&value); }
    u32 SerializeU32(u32& value) { return SerializeField<4>(&value); }
    u32 SerializeS32(s32& value) { return SerializeField<4>(&value); }
    u32 SerializeF32(f32& value) { return SerializeField<4>(&value); }

    // A plain object as one block of its bytes; asserts when the block did not pass.
    template <class T>
    u32 SerializeObject(T& object)
    {
        static_assert(std::is_trivially_copyable_v<T> && !std::is_pointer_v<T>, "only plain values go raw");
        const u32 w = SerializeField<(u32)sizeof(T)>(&object);
        ReportObjectFailure(w);
        return w;
    }
    template <class T>
    u32 Serialize(T& object)
    {
        return SerializeObject(object);
    }

    // One element of N bytes read where the stream stands, which stays where it was: from the
    // direct window when the stream reads through one, else through PeekBytes.
    // The answer is SerializeField's.
    template <u32 N>
    u32 PeekField(void* value)
    {
        if (m_pDirectData && m_uSerializeMode == E_IO_READ)
            return CopyFromWindow<N>(value) ? 1 : 0;
        return PeekBytes(value, N);
    }

    // One element of the given size read without moving the stream: through Tell, Serialize
    // and Seek, unless the stream knows a better way. 1 when the element was there.
    virtual u32 PeekBytes(void* value, u32 bytes)
    {
        const u32 at = Tell();
        const u32 read = Serialize(value, bytes, 1);
        Seek((s32)at, E_SEEK_BEGIN);
        return read;
    }

    // Four-character module tag and a version (at least minimumVersion when reading).
    bool SerializeModuleHeader(u32& version, u32 minimumVersion, char c0, char c1, char c2, char c3,
                               const char* moduleName);

protected:
    // A stream with a direct window keeps its mode in the base (it does not override the mode).
    u32 CurrentMode() const { return m_pDirectData ? m_uSerializeMode : GetSerializeMode(); }
    // One element of N bytes: read straight from the direct window when the stream reads and
    // has one (one bounds check, no virtual call), else through Serialize. Same result either way.
    template <u32 N>
    u32 SerializeField(void* value)
    {
        if (m_pDirectData && m_uSerializeMode == E_IO_READ)
        {
            if (!CopyFromWindow<N>(value))
                return 0;
            *m_pDirectOffset += N;
            return 1;
        }
        return Serialize(value, N, 1);
    }
    // N bytes copied from where the direct window stands, which stays there; false when
    // fewer than N are left.
    template <u32 N>
    bool CopyFromWindow(void* value) const
    {
        const u32 at = *m_pDirectOffset;
        if (at >= m_uDirectEnd || m_uDirectEnd - at < N)
            return false;
        std::memcpy(value, m_pDirectData + at, N);
        return true;
    }
    // Reads of count elements from the direct window, as a memory stream's Read would do them.
    u32 ReadDirect(void* data, u32 elementSize, u32 count);
    // The bytes the stream itself still holds after the position, whatever frame is open;
    // 0xFFFFFFFF when it cannot know.
    virtual u32 GetSourceBytesLeft();

    u32 m_uSerializeMode = E_IO_READ;
    // The direct window: memory a stream whose reads are plain copies from one buffer publishes,
    // with the end of its content and its read position. Null data: every read goes through Read.
    const u8* m_pDirectData = nullptr;
    u32 m_uDirectEnd = 0;
    u32* m_pDirectOffset = nullptr;

private:
    void ReportObjectFailure(u32 w);

    oxStreamReadBound* m_pReadBound = nullptr;
};
