#pragma once
// A header with the payload that follows it. The payload length is the
// header's; the record owns its payload bytes.
#include <cstddef>

#include "rzsPacketHeader.h"

class rzsPacket
{
public:
    rzsPacket();
    rzsPacket(const rzsPacket& other);
    rzsPacket& operator=(const rzsPacket& other);
    // Moves hand the payload over without copying it.
    rzsPacket(rzsPacket&& other) noexcept;
    rzsPacket& operator=(rzsPacket&& other); // throws like the header assignment
    ~rzsPacket();

    // A zero-filled payload of length bytes; false when memory is refused.
    bool Allocate(u32 length);
    // Copies length bytes and the header (whose payload length becomes length).
    // False for null data or when memory is refused.
    bool Set(const rzsPacketHeader& header, const u8* data, u32 length);
    // Takes over a block from s_Alloc as payload.
    void Adopt(u8* data, u32 length);
    void Free();

    rzsPacketHeader& GetHeader() { return m_Header; }
    const rzsPacketHeader& GetHeader() const { return m_Header; }
    u8* GetPayload() { return m_pPayload; }
    const u8* GetPayload() const { return m_pPayload; }
    u32 GetLength() const { return m_Header.GetPayloadLength(); }
    bool OwnsPayload() const { return m_bOwnsPayload; }

    // Payload memory. The allocator can be replaced to see the refusal paths.
    typedef void* (*AllocFn)(size_t size);
    static void s_SetAllocator(AllocFn fn); // null restores malloc
    static u8* s_Alloc(size_t size);
    static void s_Free(u8* data);

private:
    bool m_bOwnsPayload;
    rzsPacketHeader m_Header;
    u8* m_pPayload;
};
