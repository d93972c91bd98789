#include "rzsPacketHeader.h"

#include <cstring>

rzsPacketHeader& rzsPacketHeader::operator=(const rzsPacketHeader& other)
{
    if (this == &other)
        return *this;
    m_ServiceLoad = other.m_ServiceLoad; // first: it is the one that may refuse
    m_ServiceId = other.m_ServiceId;
    m_ConnectionId = other.m_ConnectionId;
    m_PacketInfo = other.m_PacketInfo;
    m_ClientInfo = other.m_ClientInfo;
    m_Status = other.m_Status;
    return *this;
}

u32 rzsPacketHeader::ToBuffer(u8* buffer, u32 size) const
{
    u32 done = 0;
    for (const phmInterface* field :
         {static_cast<const phmInterface*>(&m_ServiceId), static_cast<const phmInterface*>(&m_ConnectionId),
          static_cast<const phmInterface*>(&m_PacketInfo), static_cast<const phmInterface*>(&m_ClientInfo),
          static_cast<const phmInterface*>(&m_Status), static_cast<const phmInterface*>(&m_ServiceLoad)})
        done += field->ToBuffer(buffer ? buffer + done : nullptr, size - done);
    return done;
}

u32 rzsPacketHeader::FromBuffer(const u8* buffer, u32 size)
{
    u32 done = 0;
    for (phmInterface* field : {static_cast<phmInterface*>(&m_ServiceId), static_cast<phmInterface*>(&m_ConnectionId),
                                static_cast<phmInterface*>(&m_PacketInfo), static_cast<phmInterface*>(&m_ClientInfo),
                                static_cast<phmInterface*>(&m_Status), static_cast<phmInterface*>(&m_ServiceLoad)})
        done += field->FromBuffer(buffer ? buffer + done : nullptr, size - done);
    return done;
}

u32 rzsPacketHeader::s_GetSize()
{
    static const u32 s_uSize = [] {
        u8 scratch[200];
        std::memset(scratch, 0, sizeof(scratch));
        return rzsPacketHeader().ToBuffer(scratch, sizeof(scratch));
    }();
    return s_uSize;
}
