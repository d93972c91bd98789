/*
 * Keeps text in an owned heap block one byte longer than the field. That extra byte stays zero
 * through each change, which keeps the text terminated even when it fills the field, and it is not
 * sent.
 */
#include "phmString.h"

#include <chrono>
#include <cstring>
#include <new>
#include <thread>

#include "rzcException.h"

phmString::phmString(u32 length) : m_uLength(length), m_pData(nullptr) { Allocate(); }

phmString::phmString(const phmString& other) : m_uLength(other.m_uLength), m_pData(nullptr)
{
    Allocate();
    std::memcpy(m_pData, other.m_pData, m_uLength);
}

phmString::~phmString() { delete[] m_pData; }

void phmString::Allocate()
{
    // The header cannot work without its storage: wait for memory rather than fail.
    while (!(m_pData = new (std::nothrow) char[m_uLength + 1]))
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::memset(m_pData, 0, m_uLength + 1);
}

phmString& phmString::operator=(const phmString& other)
{
    if (this == &other)
        return *this;
    // Compares field lengths, not text lengths: a 16-character field is refused by an 8-character
    // one even if it holds a short text.
    if (other.m_uLength > m_uLength)
        RZ_THROW_FORMAT();
    std::memset(m_pData, 0, m_uLength + 1);
    std::strncpy(m_pData, other.m_pData, m_uLength);
    return *this;
}

phmString& phmString::operator=(const char* text)
{
    // A text of exactly the field length is accepted, as the terminator has its own byte: a field
    // of 16 takes 16 characters and refuses 17.
    if (!text || std::strlen(text) > m_uLength)
        RZ_THROW_FORMAT();
    std::memset(m_pData, 0, m_uLength + 1);
    std::memcpy(m_pData, text, std::strlen(text));
    return *this;
}

u32 phmString::ToBuffer(u8* buffer, u32 size) const
{
    if (!buffer || size < m_uLength)
        RZ_THROW_FORMAT();
    std::memcpy(buffer, m_pData, m_uLength);
    return m_uLength;
}

u32 phmString::FromBuffer(const u8* buffer, u32 size)
{
    if (!buffer || size < m_uLength)
        RZ_THROW_FORMAT();
    // Clearing the extra byte too keeps the text terminated when the incoming bytes contain no
    // zero.
    std::memset(m_pData, 0, m_uLength + 1);
    std::memcpy(m_pData, buffer, m_uLength);
    return m_uLength;
}
