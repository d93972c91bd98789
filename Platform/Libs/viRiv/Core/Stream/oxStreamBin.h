#pragma once
// Memory stream. Holds its bytes in one of three ways: none (after construction
// or Close), an owned growing buffer (Allocate, CopyFromBuffer or a first write),
// or a caller's buffer wrapped in place (UseBuffer).
//
// Buffered (chunked) mode passes data of any size through one fixed chunk:
// writing hands every full chunk to the write callback, reading pulls the next
// chunk from the read callback. Switch it on after the buffer is in place, since
// every change of buffer goes through Close, which resets the mode.
//
// Direct reads (off by default) let fixed-width field reads copy straight from the buffer
// through the base class's direct window, without a virtual call; only for a stream whose
// Read and serialize mode are not overridden, since those reads bypass them.
#include <boost/function.hpp>

#include "oxStreamIO.h"

template <class T>
class oxStringBasic;
typedef oxStringBasic<char> oxString;

class oxStreamBin : public oxStreamIO
{
public:
    enum : u32
    {
        E_DEFAULT_CHUNK_SIZE = 0x40000,
    };

    // Receives the stream and the byte count of each full chunk (at the start of the buffer).
    typedef boost::function<void(oxStreamBin*, u32)> WriteBufferedFunc;
    // Fills destination with at most maximum bytes; returns the bytes supplied, 0 at the end.
    typedef boost::function<u32(void*, u32)> ReadBufferedFunc;

    oxStreamBin();
    ~oxStreamBin() override;
    oxStreamBin(const oxStreamBin&) = delete;
    oxStreamBin& operator=(const oxStreamBin&) = delete;

    u32 Read(void* data, u32 elementSize, u32 count) override;
    u32 Write(const void* data, u32 elementSize, u32 count) override;
    int Seek(s32 offset, s32 origin) override;
    u32 Tell() override { return m_uOffset; }
    bool Close(bool discard = false) override;
    u32 GetSize() override { return m_MaxOffset; }
    // Null in buffered mode: the chunk is overwritten by the next callback, so nothing may point into it.
    void* GetData() override;
    // Buffered reading: the bytes come from the chunk, whose unread rest moves to its front and is
    // topped up from the source when the element runs past it; neither the chunk's reading place nor
    // the total read moves. Otherwise the base's way.
    u32 PeekBytes(void* value, u32 bytes) override;

    // Back to the empty state without freeing anything.
    virtual void Reset();

    // Sets up a 256 KiB chunk for buffered use, keeping an owned buffer that is big enough.
    void PrepareBuffered();
    // A new owned buffer of n bytes (content size n) plus a staging buffer of the same size.
    bool Allocate(u32 n);
    // Room for at least n bytes in an owned, growable buffer; the content is kept (an empty
    // stream stays empty). False on a buffer the stream does not own or when memory is refused.
    bool Reserve(u32 n);
    // An owned copy of size bytes; the content ends at maxOffset when it is not 0.
    bool CopyFromBuffer(const void* source, u32 size, u32 maxOffset = 0);
    // Wraps the caller's buffer, which the caller keeps owning.
    bool UseBuffer(void* buffer, u32 size, u32 maxOffset = 0);
    // The whole file, from the file system's packs when it holds the key, else through an oxFile
    // under the path type (oxEPathType). False when it cannot be opened, is empty or reads short.
    bool LoadFile(const oxString& path, u32 pathType = 0);

    u8* GetBuffer() const { return m_pBuffer; }
    u32 GetBufferSize() const { return m_uBufferSize; }
    bool IsOwner() const { return m_bOwner; }
    bool IsGrowable() const { return m_bGrowable; }

    void SetBuffered(bool buffered);
    // Direct reads while the stream is unbuffered and has a buffer; kept across Close and Reset.
    void SetDirectReads(bool direct);
    bool HasDirectReads() const { return m_bDirectReads; }
    bool IsBuffered() const { return m_bBuffered; }
    void SetChunkSize(u32 size) { m_uChunkSize = size; }
    u32 GetChunkSize() const { return m_uChunkSize; }
    void SetChunkFill(u32 fill) { m_uChunkFill = fill; }
    u32 GetChunkFill() const { return m_uChunkFill; }
    void SetTotal(u32 total) { m_uTotal = total; }
    u32 GetTotal() const { return m_uTotal; }
    u8* GetStagingBuffer() const { return m_pStaging; }
    void SetWriteBufferedCallBack(const WriteBufferedFunc& func) { m_pWriteBufferedFunc = func; }
    void SetReadBufferedCallBack(const ReadBufferedFunc& func) { m_pReadBufferedFunc = func; }

protected:
    // Unknown in buffered mode: the source's end is not known before it runs dry.
    u32 GetSourceBytesLeft() override;

private:
    u32 ReadBuffered(u8* data, u32 elementSize, u32 bytes);
    u32 WriteBuffered(const u8* data, u32 elementSize, u32 count, u32 bytes);
    bool Grow(u32 bytes);
    bool EnsureStaging(u32 bytes);
    // Buffered reading: at least bytes unread bytes in the chunk, taken from the source behind the
    // ones it still holds. False when the source ends first or the chunk cannot hold them.
    bool FillAhead(u32 bytes);
    // Publishes the direct window after any change of buffer, content size or mode.
    void UpdateDirectWindow();

    u8* m_pBuffer = nullptr;
    u32 m_uBufferSize = 0;
    u32 m_uOffset = 0;
    u32 m_MaxOffset = 0;
    bool m_bOwner = true;
    bool m_bGrowable = true;
    bool m_bBuffered = false;
    bool m_bDirectReads = false;
    u32 m_uChunkSize = E_DEFAULT_CHUNK_SIZE;
    u32 m_uTotal = 0;
    u8* m_pStaging = nullptr;
    u32 m_uStagingSize = 0;
    u32 m_uChunkFill = E_DEFAULT_CHUNK_SIZE;
    WriteBufferedFunc m_pWriteBufferedFunc;
    ReadBufferedFunc m_pReadBufferedFunc;
};
