/*
 * Allocate is the one function here that creates storage; the constructors, FromBuffer and Pad all
 * go through it, so each new block gets cleared content and the spare bytes. The other methods
 * work within the current size.
 */
#include "rzcBuffer.h"

#include <cstring>

rzcBuffer::rzcBuffer(const rzcBuffer& other)
{
    if (other.m_pData)
    {
        Allocate(other.m_uSize);
        std::memcpy(m_pData, other.m_pData, other.m_uSize);
    }
}

rzcBuffer::rzcBuffer(u32 size)
{
    if (size)
        Allocate(size);
}

rzcBuffer::rzcBuffer(const char* bytes, u32 size, u32 count)
{
    Allocate(size);
    std::memcpy(m_pData, bytes, count < size ? count : size);
}

rzcBuffer::~rzcBuffer()
{
    delete[] m_pData;
    m_pData = nullptr;
    m_uSize = 0;
}

void rzcBuffer::Allocate(u32 length)
{
    // The new block is made before the old one goes, so a throwing new leaves pointer and size as
    // they were.
    u8* fresh = new u8[static_cast<size_t>(length) + E_SPARE];
    delete[] m_pData;
    m_pData = fresh;
    m_uSize = length;
    std::memset(m_pData, 0, length);
}

u32 rzcBuffer::ToBuffer(void* dest, u32 n) const
{
    const u32 count = n < m_uSize ? n : m_uSize;
    if (count)
        std::memmove(dest, m_pData, count);
    return m_uSize;
}

u32 rzcBuffer::FromBuffer(const void* source, u32 n)
{
    // Only the size is compared, not the room in the block: after shrinking from 10 to 3 bytes,
    // writing 5 reallocates.
    if (m_uSize < n || !m_pData)
        Allocate(n);
    std::memset(m_pData, 0, m_uSize);
    if (n)
        std::memmove(m_pData, source, n);
    m_uSize = n;
    return n;
}

void rzcBuffer::Pad(u32 n)
{
    if (n < m_uSize)
        return;
    // Allocate frees the old block, so the content is copied out first.
    const std::string content(reinterpret_cast<const char*>(m_pData), m_pData ? m_uSize : 0);
    Allocate(n);
    std::memcpy(m_pData, content.data(), content.size());
}

void rzcBuffer::Erase()
{
    if (m_pData)
        std::memset(m_pData, 0, m_uSize);
}

std::string rzcBuffer::ToString() const
{
    if (!m_pData)
        return std::string();
    const char* p = reinterpret_cast<const char*>(m_pData);
    return std::string(p, strnlen(p, m_uSize));
}
