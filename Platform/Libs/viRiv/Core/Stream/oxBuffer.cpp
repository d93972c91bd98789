/*
 * Holds one byte block, either allocated here or borrowed from a stream's memory, and m_bOwner
 * tells Free which of the two it has. Serialize wraps the size and the bytes in an oxSerializeTag
 * chunk. Loading chooses between borrowing in place, one allocation of the full size, and
 * ReadInPieces when the stream cannot tell its length.
 */
#include "oxBuffer.h"

#include <cstring>

#include "oxLog.h"
#include "oxMem.h"
#include "oxSerializeTag.h"
#include "oxStreamIO.h"

namespace
{
const u32 k_BufferTagVersion = 1;

// Gives the shared pointer a deleter that matches the OX_NEW in Create.
void DeleteBuffer(oxBuffer* buffer) { OX_DELETE(buffer); }
} // namespace

oxBuffer::oxBuffer(const void* source, u32 size) { Copy(source, size); }

oxBuffer::~oxBuffer() { Free(); }

std::shared_ptr<oxBuffer> oxBuffer::Create(const void* source, u32 size)
{
    return std::shared_ptr<oxBuffer>(OX_NEW(0) oxBuffer(source, size), DeleteBuffer);
}

void oxBuffer::Clear()
{
    m_pData = nullptr;
    m_uSize = 0;
    m_bOwner = false;
}

void oxBuffer::Copy(const void* source, u32 size)
{
    // An empty request returns before Free, so the block held so far stays.
    if (size == 0 || !source)
        return;
    Free();
    m_pData = static_cast<u8*>(OX_MALLOC(size, 0));
    // The old block is already gone here, so a failed allocation leaves the buffer empty.
    if (!m_pData)
        return;
    memcpy(m_pData, source, size);
    m_uSize = size;
    m_bOwner = true;
}

void oxBuffer::Free()
{
    if (m_bOwner && m_pData)
        OX_FREE(m_pData);
    Clear();
}

bool oxBuffer::Serialize(oxStreamIO& stream)
{
    // The tag's destructor handles the end marker on return, so the stream must then stand right
    // after the payload.
    oxSerializeTag tag(stream, k_BufferTagVersion);
    if (!tag.IsValid())
        return false;
    u32 size = m_uSize;
    if (stream.SerializeU32(size) != 1)
    {
        if (stream.IsLoading())
            OX_ERROR("CORE", "oxBuffer::Serialize: the stream ends before the block size");
        return false;
    }
    if (!stream.IsLoading())
        return size == 0 || stream.Serialize(m_pData, size, 1) == 1;

    Free();
    if (size == 0)
        return true;
    // The stored size is checked against the bytes present before anything is reserved.
    const u32 left = stream.GetBytesLeft();
    if (left == 0xFFFFFFFFu)
        return ReadInPieces(stream, size);
    if (size > left)
    {
        OX_ERROR("CORE", "oxBuffer::Serialize: stored size %u exceeds the %u bytes left in the stream", size, left);
        return false;
    }
    // Seek takes a signed 32-bit offset, so a block above 0x7FFFFFFF bytes is copied instead.
    void* inPlace = size <= 0x7FFFFFFFu ? stream.GetData() : nullptr;
    if (inPlace)
    {
        // GetData does not advance the stream; without this step the end marker would be read from
        // the payload.
        if (stream.Seek((s32)size, oxStream::E_SEEK_CURRENT) != 0)
            return false;
        // The bytes remain the stream's, so this pointer is good only while the stream keeps its
        // memory in place.
        m_pData = static_cast<u8*>(inPlace);
        m_uSize = size;
        m_bOwner = false;
        return true;
    }
    m_pData = static_cast<u8*>(OX_MALLOC(size, 0));
    if (!m_pData)
        return false;
    m_uSize = size;
    m_bOwner = true;
    if (stream.Serialize(m_pData, size, 1) != 1)
    {
        OX_ERROR("CORE", "oxBuffer::Serialize: the stream ends inside a block of %u bytes", size);
        Free();
        return false;
    }
    return true;
}

bool oxBuffer::ReadInPieces(oxStreamIO& stream, u32 size)
{
    // The stream cannot tell its length, so the stored size is not trusted: the block grows
    // only as bytes arrive, at most doubling what was read, never by more than it holds.
    u8* data = nullptr;
    u32 capacity = 0;
    u32 done = 0;
    while (done < size)
    {
        if (done == capacity)
        {
            const u32 step = capacity < E_STREAM_PIECE_SIZE ? (u32)E_STREAM_PIECE_SIZE : capacity;
            // Comparing the remainder with step also keeps capacity + step from wrapping. A size
            // of 5 MiB gives capacities of 1, 2, 4 and then 5 MiB.
            const u32 grown = size - capacity < step ? size : capacity + step;
            u8* larger = static_cast<u8*>(data ? OX_REALLOC(data, grown, 0) : OX_MALLOC(grown, 0));
            if (!larger)
            {
                if (data)
                    OX_FREE(data);
                OX_ERROR("CORE", "oxBuffer::Serialize: no memory for a block of %u bytes", size);
                return false;
            }
            data = larger;
            capacity = grown;
        }
        const u32 got = stream.Serialize(data + done, 1, capacity - done);
        done += got;
        // A short read counts as the end of the stream; there is no second attempt.
        if (done < capacity)
        {
            OX_FREE(data);
            OX_ERROR("CORE", "oxBuffer::Serialize: the stream ends inside a block of %u bytes", size);
            return false;
        }
    }
    m_pData = data;
    m_uSize = size;
    m_bOwner = true;
    return true;
}
