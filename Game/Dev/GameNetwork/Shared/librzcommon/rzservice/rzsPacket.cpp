#include "rzsPacket.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace
{
std::atomic<rzsPacket::AllocFn> s_pAlloc{nullptr};
}

void rzsPacket::s_SetAllocator(AllocFn fn) { s_pAlloc = fn; }

u8* rzsPacket::s_Alloc(size_t size)
{
    AllocFn fn = s_pAlloc.load();
    // One byte at least, so an empty payload still has a distinct block.
    return (u8*)(fn ? fn(size ? size : 1) : std::malloc(size ? size : 1));
}

void rzsPacket::s_Free(u8* data) { std::free(data); }

rzsPacket::rzsPacket() : m_bOwnsPayload(false), m_pPayload(nullptr) {}

rzsPacket::rzsPacket(const rzsPacket& other) : m_bOwnsPayload(false), m_pPayload(nullptr) { *this = other; }

rzsPacket& rzsPacket::operator=(const rzsPacket& other)
{
    if (this == &other)
        return *this;
    if (other.m_pPayload)
        Set(other.m_Header, other.m_pPayload, other.GetLength());
    else
    {
        Free();
        m_Header = other.m_Header;
    }
    return *this;
}

rzsPacket::rzsPacket(rzsPacket&& other) noexcept
    : m_bOwnsPayload(other.m_bOwnsPayload)
    , m_Header(other.m_Header)
    , m_pPayload(other.m_pPayload)
{
    other.m_pPayload = nullptr;
    other.m_bOwnsPayload = false;
}

rzsPacket& rzsPacket::operator=(rzsPacket&& other)
{
    if (this == &other)
        return *this;
    m_Header = other.m_Header; // first: it may refuse, and nothing has changed then
    Free();
    m_pPayload = other.m_pPayload;
    m_bOwnsPayload = other.m_bOwnsPayload;
    other.m_pPayload = nullptr;
    other.m_bOwnsPayload = false;
    return *this;
}

rzsPacket::~rzsPacket() { Free(); }

void rzsPacket::Free()
{
    if (m_bOwnsPayload)
        s_Free(m_pPayload);
    m_pPayload = nullptr;
    m_bOwnsPayload = false;
}

bool rzsPacket::Allocate(u32 length)
{
    Free();
    u8* data = s_Alloc(length);
    if (!data)
        return false;
    std::memset(data, 0, length);
    Adopt(data, length);
    return true;
}

void rzsPacket::Adopt(u8* data, u32 length)
{
    Free();
    m_pPayload = data;
    m_bOwnsPayload = true;
    m_Header.SetPayloadLength(length);
}

bool rzsPacket::Set(const rzsPacketHeader& header, const u8* data, u32 length)
{
    if (!data)
        return false;
    u8* target = m_pPayload;
    const bool fresh = !m_pPayload || GetLength() != length || !m_bOwnsPayload;
    if (fresh && !(target = s_Alloc(length)))
        return false;
    std::memmove(target, data, length);
    if (fresh)
    {
        Free(); // after the copy: data may lie in the old block
        m_pPayload = target;
        m_bOwnsPayload = true;
    }
    m_Header = header;
    m_Header.SetPayloadLength(length);
    return true;
}
