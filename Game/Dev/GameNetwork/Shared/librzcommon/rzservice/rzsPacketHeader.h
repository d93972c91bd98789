#pragma once
// The 31-byte header in front of every payload on the wire: service, connection
// id, packet info, client info, status and service load, big-endian.
#include "phmCompositeFields.h"
#include "phmServiceId.h"

class rzsPacketHeader : public phmInterface
{
public:
    rzsPacketHeader() = default;
    rzsPacketHeader(const rzsPacketHeader& other) = default;
    rzsPacketHeader& operator=(const rzsPacketHeader& other); // throws when the source's load is above 100

    u32 ToBuffer(u8* buffer, u32 size) const override;
    u32 FromBuffer(const u8* buffer, u32 size) override;

    // Bytes of a header on the wire, measured once by writing a default header.
    static u32 s_GetSize();

    phmServiceId m_ServiceId;
    phmConnectionID m_ConnectionId;
    phmPacketInfo m_PacketInfo;
    phmClientInfo m_ClientInfo;
    phmStatus m_Status;
    phmServiceLoad m_ServiceLoad;

    // Shorthands for the values the transport uses.
    u8 GetPacketType() const { return m_PacketInfo.m_Type.Get(); }
    void SetPacketType(u8 type) { m_PacketInfo.m_Type.Set(type); }
    u32 GetPayloadLength() const { return m_PacketInfo.m_Length.Get(); }
    void SetPayloadLength(u32 length) { m_PacketInfo.m_Length.Set(length); }
    u32 GetRequestId() const { return m_Status.m_RequestId.Get(); }
    void SetRequestId(u32 id) { m_Status.m_RequestId.Set(id); }
    u8 GetPartCount() const { return m_Status.m_PartCount.Get(); }
    void SetPartCount(u8 count) { m_Status.m_PartCount.Set(count); }
    u8 GetPartNumber() const { return m_Status.m_PartNumber.Get(); }
    void SetPartNumber(u8 number) { m_Status.m_PartNumber.Set(number); }
};
