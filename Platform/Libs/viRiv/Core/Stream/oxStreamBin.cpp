/*
 * Runs a byte stream over one memory block in two modes. In memory mode the block is the whole
 * content, m_uOffset is the position and m_MaxOffset the content end. In buffered mode the block
 * is a chunk that callbacks refill or drain, and m_uTotal counts the bytes passed through.
 * Allocate, UseBuffer and CopyFromBuffer go through Close, which restores the defaults, so
 * buffered mode has to be switched on after them. Memory-mode code that changes the block or its
 * content end must call UpdateDirectWindow, or the direct pointers go stale.
 */
#include "oxStreamBin.h"

#include <algorithm>
#include <cstring>

#include "oxFile.h"
#include "oxFileSystem.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxString.h"

oxStreamBin::oxStreamBin()
{
    // Points at the live position, so one assignment serves for the stream's whole life.
    m_pDirectOffset = &m_uOffset;
    Reset();
}

// The qualified call names this class's Close, as any derived part is already destroyed.
oxStreamBin::~oxStreamBin() { oxStreamBin::Close(false); }

// Frees nothing, so Close must release both blocks first. The callbacks and m_bDirectReads are
// left as set.
void oxStreamBin::Reset()
{
    m_pBuffer = nullptr;
    m_uBufferSize = 0;
    m_uOffset = 0;
    m_MaxOffset = 0;
    m_uTotal = 0;
    m_pStaging = nullptr;
    m_uStagingSize = 0;
    m_bOwner = true;
    m_bGrowable = true;
    m_bBuffered = false;
    m_uChunkSize = E_DEFAULT_CHUNK_SIZE;
    m_uChunkFill = E_DEFAULT_CHUNK_SIZE;
    UpdateDirectWindow();
}

void oxStreamBin::UpdateDirectWindow()
{
    // The window stays shut in buffered mode, where reads have to go through ReadBuffered to
    // refill the chunk and advance m_uTotal.
    const bool open = m_bDirectReads && m_pBuffer && !m_bBuffered;
    m_pDirectData = open ? m_pBuffer : nullptr;
    m_uDirectEnd = open ? std::min(m_MaxOffset, m_uBufferSize) : 0;
}

void oxStreamBin::SetBuffered(bool buffered)
{
    m_bBuffered = buffered;
    UpdateDirectWindow();
}

void oxStreamBin::SetDirectReads(bool direct)
{
    m_bDirectReads = direct;
    UpdateDirectWindow();
}

bool oxStreamBin::Close(bool discard)
{
    // A block lent through UseBuffer is only forgotten; its caller still has to free it.
    if (m_bOwner && m_pBuffer)
        OX_FREE(m_pBuffer);
    // The staging block is always the stream's own, whoever owns the main buffer.
    if (m_pStaging)
        OX_FREE(m_pStaging);
    Reset();
    return true;
}

// Readies an owned block of one default chunk and leaves buffered mode off until SetBuffered. The
// chunk counts as full, so buffered reading starts with the bytes already in the block and asks
// the callback only after them.
void oxStreamBin::PrepareBuffered()
{
    // Keep the buffer only when it is ours and can hold a whole chunk.
    if (!m_pBuffer || !m_bOwner || m_uBufferSize < (u32)E_DEFAULT_CHUNK_SIZE)
        Allocate(E_DEFAULT_CHUNK_SIZE);
    m_bOwner = true;
    m_bGrowable = true;
    m_uOffset = 0;
    m_bBuffered = false;
    m_uChunkSize = E_DEFAULT_CHUNK_SIZE;
    m_uChunkFill = E_DEFAULT_CHUNK_SIZE;
    // A larger block that was kept counts as one chunk from here on.
    m_uBufferSize = E_DEFAULT_CHUNK_SIZE;
    m_MaxOffset = E_DEFAULT_CHUNK_SIZE;
    m_uTotal = 0;
    UpdateDirectWindow();
}

// Drops the old content and makes all n bytes count as content at once, with the position at 0. A
// size of 0 succeeds and leaves no block.
bool oxStreamBin::Allocate(u32 n)
{
    Close(false);
    m_bOwner = true;
    m_bGrowable = true;
    if (n == 0)
        return true;
    m_pBuffer = static_cast<u8*>(OX_MALLOC(n, 0));
    if (!m_pBuffer)
    {
        OX_ERROR("CORE", "oxStreamBin::Allocate: out of memory for %u bytes", n);
        return false;
    }
    m_uBufferSize = n;
    m_MaxOffset = n;
    UpdateDirectWindow();
    return true;
}

// Raises the capacity only: content end and position stay, and a smaller n changes nothing. With a
// lent block of 100 bytes, 100 succeeds and 101 is refused.
bool oxStreamBin::Reserve(u32 n)
{
    if (n <= m_uBufferSize)
        return true;
    if (m_pBuffer && !m_bOwner)
    {
        OX_ERROR("CORE", "oxStreamBin::Reserve: the buffer belongs to the caller");
        return false;
    }
    // The result is held apart so that a failure does not lose m_pBuffer.
    u8* grown = static_cast<u8*>(OX_REALLOC(m_pBuffer, n, 0));
    if (!grown)
    {
        OX_ERROR("CORE", "oxStreamBin::Reserve: out of memory for %u bytes", n);
        return false;
    }
    m_pBuffer = grown;
    m_uBufferSize = n;
    m_bOwner = true;
    m_bGrowable = true;
    UpdateDirectWindow();
    return true;
}

bool oxStreamBin::CopyFromBuffer(const void* source, u32 size, u32 maxOffset)
{
    if (!Allocate(size))
        return false;
    if (source && size)
        memcpy(m_pBuffer, source, size);
    m_uOffset = 0;
    // Zero means the whole size is content. With size 100 and maxOffset 40, reads stop at 40 and
    // the other 60 bytes are room for writes.
    if (maxOffset != 0)
    {
        OX_ASSERT(maxOffset <= size, "CORE", "CopyFromBuffer : MaxOffset too big");
        m_MaxOffset = std::min(maxOffset, size);
    }
    UpdateDirectWindow();
    return true;
}

// Works directly on the caller's block, which has to outlive its use here. It cannot grow, so
// Write cuts a request that does not fit.
bool oxStreamBin::UseBuffer(void* buffer, u32 size, u32 maxOffset)
{
    Close(false);
    m_bOwner = false;
    m_bGrowable = false;
    m_pBuffer = static_cast<u8*>(buffer);
    m_uBufferSize = buffer ? size : 0;
    m_uOffset = 0;
    m_MaxOffset = m_uBufferSize;
    if (maxOffset != 0)
    {
        OX_ASSERT(maxOffset <= size, "CORE", "UseBuffer : MaxOffset too big");
        m_MaxOffset = std::min(maxOffset, m_uBufferSize);
    }
    UpdateDirectWindow();
    return true;
}

// Gives the address of the current position, not of the block's start. Growing or closing the
// stream can invalidate it, and a buffered chunk is refused because a refill overwrites it.
void* oxStreamBin::GetData()
{
    if (!m_pBuffer || m_bBuffered)
        return nullptr;
    return m_pBuffer + m_uOffset;
}

u32 oxStreamBin::GetSourceBytesLeft()
{
    // The callback's supply has no known length; oxBuffer::Serialize reads this same value from
    // GetBytesLeft as unknown.
    if (m_bBuffered)
        return 0xFFFFFFFFu;
    const u32 end = std::min(m_MaxOffset, m_uBufferSize);
    return end > m_uOffset ? end - m_uOffset : 0;
}

u32 oxStreamBin::PeekBytes(void* value, u32 bytes)
{
    // Seeking back cannot undo a buffered read: it moves inside the chunk only, the total stays
    // advanced and a chunk refilled meanwhile holds other bytes.
    if (!m_bBuffered || m_uSerializeMode != E_IO_READ)
        return oxStreamIO::PeekBytes(value, bytes);
    // All or nothing: 1 when every byte is in the chunk, else 0. m_uTotal stays as it was, since
    // nothing is consumed.
    if (bytes == 0 || !value || !m_pBuffer || !FillAhead(bytes))
        return 0;
    memcpy(value, m_pBuffer + m_uOffset, bytes);
    return 1;
}

// Makes the next bytes contiguous in the chunk without consuming them. With a limit of 100, a
// position of 98 and 4 bytes wanted, the last 2 bytes move to the front and the callback is asked
// for up to 98 more.
bool oxStreamBin::FillAhead(u32 bytes)
{
    const u32 fill = std::min(m_uChunkFill, m_uBufferSize);
    const u32 avail = fill > m_uOffset ? fill - m_uOffset : 0;
    if (avail >= bytes)
        return true;
    const u32 limit = std::min(m_uChunkSize, m_uBufferSize);
    // These checks come before any move, so a request larger than the chunk leaves it untouched.
    if (bytes > limit || m_pReadBufferedFunc.empty() || !EnsureStaging(limit))
        return false;
    // The source and target ranges may overlap, hence memmove.
    if (avail)
        memmove(m_pBuffer, m_pBuffer + m_uOffset, avail);
    m_uOffset = 0;
    u32 have = avail;
    while (have < bytes)
    {
        const u32 room = limit - have;
        const u32 got = std::min(m_pReadBufferedFunc(m_pStaging, room), room);
        if (got == 0)
            break;
        memcpy(m_pBuffer + have, m_pStaging, got);
        have += got;
    }
    // Recorded even when the source ran dry, so the bytes gathered so far can still be read.
    m_uChunkFill = have;
    return have >= bytes;
}

bool oxStreamBin::EnsureStaging(u32 bytes)
{
    if (m_pStaging && m_uStagingSize >= bytes)
        return true;
    if (m_pStaging)
        OX_FREE(m_pStaging);
    // Zeroed before the allocation so a failure cannot leave the old size beside a null block. The
    // old bytes are not carried over, as each callback fills the block anew.
    m_uStagingSize = 0;
    m_pStaging = static_cast<u8*>(OX_MALLOC(bytes, 0));
    if (!m_pStaging)
        return false;
    m_uStagingSize = bytes;
    return true;
}

u32 oxStreamBin::Read(void* data, u32 elementSize, u32 count)
{
    OX_ASSERT(m_pBuffer != 0, "CORE", "Read : buffer must have been initialized");
    // The product is taken in 64 bits so that a large count cannot wrap into a small size.
    const u64 SizeToRead = (u64)elementSize * count;
    OX_ASSERT(SizeToRead > 0, "CORE", "This shouldn't happen in release...");
    if (SizeToRead == 0 || !m_pBuffer || !data)
        return 0;
    if (SizeToRead > 0xFFFFFFFFu)
        return 0;
    if (m_bBuffered)
        return ReadBuffered(static_cast<u8*>(data), elementSize, (u32)SizeToRead);

    // Never past the content nor past the memory actually behind the stream.
    const u32 end = std::min(m_MaxOffset, m_uBufferSize);
    if (m_uOffset >= end)
        return 0;
    const u32 left = end - m_uOffset;
    if (left < SizeToRead)
    {
        // Only whole elements are delivered: with 10 bytes left and 4-byte elements, 2 are read
        // and the last 2 bytes stay unread.
        count = left / elementSize;
        if (count == 0)
            return 0;
    }
    const u32 bytes = count * elementSize;
    memcpy(data, m_pBuffer + m_uOffset, bytes);
    m_uOffset += bytes;
    return count;
}

// Copies what the chunk has, refills it and repeats. With 6 bytes left and 10 wanted, it takes 6,
// calls the callback, then takes 4. If the source ends early, the bytes of a partial element are
// consumed and counted in m_uTotal but not in the result.
u32 oxStreamBin::ReadBuffered(u8* data, u32 elementSize, u32 bytes)
{
    u32 delivered = 0;
    for (;;)
    {
        const u32 fill = std::min(m_uChunkFill, m_uBufferSize);
        const u32 avail = fill > m_uOffset ? fill - m_uOffset : 0;
        const u32 wanted = bytes - delivered;
        if (avail >= wanted)
        {
            memcpy(data + delivered, m_pBuffer + m_uOffset, wanted);
            m_uOffset += wanted;
            m_uTotal += wanted;
            delivered = bytes;
            break;
        }
        if (avail)
            memcpy(data + delivered, m_pBuffer + m_uOffset, avail);
        delivered += avail;
        m_uTotal += avail;
        m_uOffset = 0;
        OX_ASSERT(!m_pReadBufferedFunc.empty(), "CORE", "Read : ReadBufferedCallBack must have been initialized");
        // Marked empty before the refill, so each early exit below leaves a chunk with nothing to
        // read.
        m_uChunkFill = 0;
        if (m_pReadBufferedFunc.empty())
            break;
        // The callback may not write past the staging block nor supply more than the buffer holds.
        const u32 limit = std::min(m_uChunkSize, m_uBufferSize);
        if (limit == 0 || !EnsureStaging(limit))
            break;
        const u32 got = std::min(m_pReadBufferedFunc(m_pStaging, limit), limit);
        m_uChunkFill = got;
        if (got == 0)
            break;
        memcpy(m_pBuffer, m_pStaging, got);
    }
    return delivered / elementSize;
}

bool oxStreamBin::Grow(u32 bytes)
{
    const u64 needed = (u64)m_uOffset + bytes;
    // Doubling suffices when bytes is below the block size, as the position lies inside the block;
    // otherwise bytes is added. Both round to a multiple of 16: from 100 bytes, a write of 20
    // gives 208 and one of 150 gives 256.
    u64 newSize =
        bytes < m_uBufferSize ? ((u64)m_uBufferSize * 2 + 15) & ~(u64)15 : ((u64)m_uBufferSize + bytes + 15) & ~(u64)15;
    // Near the 32-bit limit the spare room is given up and only the exact need is tried.
    if (newSize > 0xFFFFFFFFu)
        newSize = needed;
    if (newSize > 0xFFFFFFFFu)
    {
        OX_ERROR("CORE", "oxStreamBin::Write: a memory stream cannot grow past 4 GiB");
        return false;
    }
    u8* grown = static_cast<u8*>(OX_REALLOC(m_pBuffer, (size_t)newSize, 0));
    if (!grown)
    {
        OX_ERROR("CORE", "oxStreamBin::Write: out of memory for %u bytes", (u32)newSize);
        return false;
    }
    m_pBuffer = grown;
    m_uBufferSize = (u32)newSize;
    UpdateDirectWindow();
    return true;
}

u32 oxStreamBin::Write(const void* data, u32 elementSize, u32 count)
{
    const u64 n = (u64)elementSize * count;
    if (n == 0 || !data)
        return 0;
    if (n > 0xFFFFFFFFu)
    {
        OX_ERROR("CORE", "oxStreamBin::Write: %llu bytes in one call is too much", (unsigned long long)n);
        return 0;
    }
    const u32 bytes = (u32)n;
    if (m_bBuffered)
        return WriteBuffered(static_cast<const u8*>(data), elementSize, count, bytes);

    // The first write allocates just what it needs; later ones go through Grow.
    if (!m_pBuffer && !Allocate(bytes))
        return 0;
    u32 toCopy = bytes;
    if ((u64)m_uOffset + bytes > m_uBufferSize)
    {
        if (!m_bGrowable)
        {
            if (m_uOffset >= m_uBufferSize)
                return 0;
            // A fixed block takes the whole elements that fit: at position 10 of 16, three 4-byte
            // elements become one.
            count = (m_uBufferSize - m_uOffset) / elementSize;
            if (count == 0)
                return 0;
            toCopy = count * elementSize;
        }
        else if (!Grow(bytes))
            return 0;
    }
    memcpy(m_pBuffer + m_uOffset, data, toCopy);
    m_uOffset += toCopy;
    // Overwriting earlier bytes keeps the content end; only a write beyond it widens the direct
    // window.
    if (m_MaxOffset < m_uOffset)
    {
        m_MaxOffset = m_uOffset;
        UpdateDirectWindow();
    }
    return count;
}

// Fills the chunk and hands it to the callback once more room is needed. With a chunk of 100 at
// position 90, 30 bytes go in as 10, a callback for 100, then 20. An exactly full chunk waits for
// the next write, and Close does not hand over what remains.
u32 oxStreamBin::WriteBuffered(const u8* data, u32 elementSize, u32 count, u32 bytes)
{
    if (!m_pBuffer)
    {
        // Allocate passes through Close, which resets the buffered settings: keep them.
        const u32 chunk = m_uChunkSize;
        if (!Allocate(chunk))
            return 0;
        m_bBuffered = true;
        m_uChunkSize = chunk;
        m_uChunkFill = chunk;
        // Allocate counted the whole block as content, but nothing has been written yet.
        m_MaxOffset = 0;
        UpdateDirectWindow();
    }
    const u32 chunk = std::min(m_uChunkSize, m_uBufferSize);
    if (chunk == 0)
        return 0;
    u32 done = 0;
    for (;;)
    {
        const u32 left = bytes - done;
        if ((u64)m_uOffset + left <= chunk)
        {
            memcpy(m_pBuffer + m_uOffset, data + done, left);
            m_uOffset += left;
            m_uTotal += left;
            m_MaxOffset = std::max(m_MaxOffset, m_uOffset);
            return count;
        }
        const u32 part = m_uOffset < chunk ? chunk - m_uOffset : 0;
        memcpy(m_pBuffer + m_uOffset, data + done, part);
        m_uOffset += part;
        m_uTotal += part;
        done += part;
        m_MaxOffset = std::max(m_MaxOffset, m_uOffset);
        OX_ASSERT(!m_pWriteBufferedFunc.empty(), "CORE", "Write : WriteBufferedCallBack must have been initialized");
        // Without a receiver the full chunk cannot be reused: stop rather than overwrite it.
        if (m_pWriteBufferedFunc.empty())
            return done / elementSize;
        // The receiver must take the m_uOffset bytes before it returns, because the loop then
        // refills the chunk from its start.
        m_pWriteBufferedFunc(this, m_uOffset);
        m_uOffset = 0;
    }
}

// Moves within the content, and in buffered mode within the chunk alone, without a callback or a
// change to m_uTotal.
int oxStreamBin::Seek(s32 offset, s32 origin)
{
    OX_ASSERT(m_pBuffer != 0, "CORE", "Seek : buffer must have been initialized");
    // The common case, a return to a position read before, in one test.
    if (origin == E_SEEK_BEGIN && offset >= 0 && (u32)offset <= m_MaxOffset)
    {
        m_uOffset = (u32)offset;
        return 0;
    }
    s64 base;
    switch (origin)
    {
    case E_SEEK_BEGIN:
        base = 0;
        break;
    case E_SEEK_CURRENT:
        base = m_uOffset;
        break;
    case E_SEEK_END:
        base = m_MaxOffset;
        break;
    default:
        return -1;
    }
    // Summed in 64 bits, so neither a large base nor a negative offset can wrap.
    const s64 NewOffset = base + offset;
    OX_ASSERT(NewOffset >= 0, "CORE", "ending offset must be >= 0");
    if (NewOffset < 0)
        return -1;
    OX_ASSERT(NewOffset <= (long)m_MaxOffset, "CORE", "ending offset must be <= MaxOffset");
    // The end itself is a valid target: with 100 bytes of content, 100 is accepted and 101 returns
    // 1 with the position kept.
    if (NewOffset > (s64)m_MaxOffset)
        return 1;
    m_uOffset = (u32)NewOffset;
    return 0;
}

// Tries the file system instance first and falls back to the file on disk when the path is absent
// there or its extraction fails. An empty disk file counts as a failure.
bool oxStreamBin::LoadFile(const oxString& path, u32 pathType)
{
    if (oxFileSystem::HasInstance())
    {
        oxFileSystem* fileSystem = oxFileSystem::GetInstance();
        if (fileSystem->HasFile(path) && fileSystem->ExtractFile(path, this, true))
            return true;
    }
    oxFile file;
    if (!file.Open(path, "rb", pathType))
        return false;
    const u32 size = file.GetSize();
    if (size == 0 || !Allocate(size))
        return false;
    // Reads straight into the block; Allocate has already set the content end to size.
    const u32 read = file.Read(m_pBuffer, 1, size);
    if (read != size)
    {
        OX_ERROR("CORE", "oxStreamBin::LoadFile: read %u of the %u bytes of %s", read, size, path.c_str());
        // A partial file is dropped, so the content is either complete or gone.
        Close(false);
        return false;
    }
    m_uOffset = 0;
    return true;
}
