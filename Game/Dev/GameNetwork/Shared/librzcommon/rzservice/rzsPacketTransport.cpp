#include "rzsPacketTransport.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <zlib.h>

#include "oxLog.h"
#include "rzcException.h"

rzsPacketTransport::rzsPacketTransport() : rzsPacketTransport(new u8[E_RECEIVE_BUFFER_SIZE], true) {}

rzsPacketTransport::rzsPacketTransport(u8* receiveBuffer, bool ownsBuffer)
    : m_pReceiveBuffer(receiveBuffer)
    , m_bOwnsReceiveBuffer(ownsBuffer)
    , m_pSendBuffer(nullptr)
    , m_pHeaderBuffer(nullptr)
    , m_uUnfinishedBytes(0)
{}

rzsPacketTransport::~rzsPacketTransport()
{
    if (m_bOwnsReceiveBuffer)
        delete[] m_pReceiveBuffer;
    delete[] m_pSendBuffer;
    delete[] m_pHeaderBuffer;
}

bool rzsPacketTransport::Send(const u8* data, u32 length, const rzsPacketHeader& header)
{
    const u32 headerSize = rzsPacketHeader::s_GetSize();
    if (!m_pSendBuffer && !(m_pSendBuffer = new (std::nothrow) u8[headerSize + E_AUTHORIZED_SIZE]))
        return false;
    if (!data && length)
        return false;

    rzsPacketHeader work(header);
    if (length > E_AUTHORIZED_SIZE)
    {
        if (work.GetPacketType() != phmPacketInfo::E_TYPE_SPLITTABLE)
            throw rzcException("Received a packet larger than authorized size", __FILE__, __LINE__, 3);
        const u32 parts = (length + E_AUTHORIZED_SIZE - 1) / E_AUTHORIZED_SIZE;
        if (parts > E_MAX_PARTS)
            RZ_THROW_FORMAT();
        work.SetPacketType(phmPacketInfo::E_TYPE_FRAGMENT);
        work.SetPartCount((u8)parts);
    }

    u32 offset = 0;
    for (u32 number = 1;; ++number)
    {
        std::memset(m_pSendBuffer, 0, headerSize + E_AUTHORIZED_SIZE);
        const u32 partSize = std::min<u32>(length - offset, E_AUTHORIZED_SIZE);
        if (number < 1 || number > work.GetPartCount())
            RZ_THROW_FORMAT();
        work.SetPartNumber((u8)number);
        work.SetPayloadLength(partSize);
        work.ToBuffer(m_pSendBuffer, headerSize);
        if (partSize)
            std::memcpy(m_pSendBuffer + headerSize, data + offset, partSize);
        if (m_Socket.SendAll(m_pSendBuffer, headerSize + partSize) < headerSize + partSize)
            return false;
        offset += partSize;
        if (offset >= length)
            return true;
    }
}

void rzsPacketTransport::ProtocolError(const char* what, u32 value)
{
    OX_ERROR("NETWORK", "Protocol error: %s (%u), closing the connection", what, value);
    ClearReassembly();
    throw rzsSocketException(rzsSocketException::E_KIND_RECEIVE, "Protocol error");
}

void rzsPacketTransport::ClearReassembly()
{
    m_Reassembly.clear();
    m_uUnfinishedBytes = 0;
}

bool rzsPacketTransport::Receive()
{
    if (!m_Socket.IsDataAvailable())
        return false;
    const u32 headerSize = rzsPacketHeader::s_GetSize();
    if (!m_pHeaderBuffer)
        m_pHeaderBuffer = new u8[headerSize];
    std::memset(m_pHeaderBuffer, 0, headerSize);
    if (m_Socket.ReceiveExactly(m_pHeaderBuffer, headerSize) == 0)
        return false;

    rzsPacketHeader header;
    try
    {
        header.FromBuffer(m_pHeaderBuffer, headerSize);
    }
    catch (const rzFormatException&)
    {
        // The payload length cannot be trusted either: the stream has lost its framing.
        ProtocolError("undecodable header, first byte", m_pHeaderBuffer[0]);
    }

    const u32 length = header.GetPayloadLength();
    if (length == 0)
        return false;
    if (length > E_RECEIVE_BUFFER_SIZE)
        ProtocolError("payload larger than the receive buffer", length);
    if (m_Socket.ReceiveExactly(m_pReceiveBuffer, length) == 0)
        return false;
    if (length > E_AUTHORIZED_SIZE)
    {
        OX_ERROR("NETWORK", "Dropped a packet of %u bytes, above the authorized size", length);
        return false;
    }

    rzsPacket packet;
    if (!packet.Set(header, m_pReceiveBuffer, length))
        return false;
    try
    {
        Deliver(packet);
    }
    catch (const rzFormatException&)
    {
        return false;
    }
    return true;
}

void rzsPacketTransport::Deliver(rzsPacket& packet)
{
    if (packet.GetHeader().GetPacketType() == phmPacketInfo::E_TYPE_FRAGMENT)
    {
        DeliverFragment(packet);
        return;
    }
    if (packet.GetLength() > E_AUTHORIZED_SIZE)
        return;
    Inflate(packet);
    PushReady(std::move(packet));
}

void rzsPacketTransport::DeliverFragment(rzsPacket& packet)
{
    const rzsPacketHeader header(packet.GetHeader()); // the packet moves into the map below
    const u8 count = header.GetPartCount();
    const u8 number = header.GetPartNumber();
    const u32 requestId = header.GetRequestId();
    if (count == 0)
        ProtocolError("fragment with part count 0, request", requestId);
    if (number == 0 || number > count)
        ProtocolError("fragment number outside its count", number);

    auto it = m_Reassembly.find(requestId);
    if (it == m_Reassembly.end())
    {
        it = m_Reassembly.emplace(requestId, Unfinished()).first;
        it->second.m_uPartCount = count;
    }
    else if (it->second.m_uPartCount != count)
        ProtocolError("part count changed within request", requestId);

    Unfinished& entry = it->second;
    if (entry.m_Parts.size() >= count)
        return; // full already (its assembly failed): ignored

    auto old = entry.m_Parts.find(number);
    const u64 replaced = old != entry.m_Parts.end() ? old->second.GetLength() : 0;
    if (m_uUnfinishedBytes - replaced + packet.GetLength() > E_MAX_UNFINISHED_BYTES)
        ProtocolError("too many unfinished bytes, request", requestId);
    m_uUnfinishedBytes = m_uUnfinishedBytes - replaced + packet.GetLength();
    entry.m_uBytes = entry.m_uBytes - replaced + packet.GetLength();
    entry.m_Parts[number] = std::move(packet); // a repeated number replaces its earlier copy

    if (entry.m_Parts.size() == count)
        Assemble(requestId, entry, header);
    else if (m_Reassembly.size() > E_MAX_UNFINISHED_MESSAGES)
        ProtocolError("too many unfinished messages", (u32)m_Reassembly.size());
}

void rzsPacketTransport::Assemble(u32 requestId, Unfinished& entry, const rzsPacketHeader& lastHeader)
{
    const u32 count = entry.m_uPartCount;
    const u32 stride = entry.m_Parts[1].GetLength();
    for (auto& part : entry.m_Parts)
        if (part.second.GetLength() > stride)
            ProtocolError("fragment longer than the first, request", requestId);
    const u32 total = (count - 1) * stride + entry.m_Parts[(u8)count].GetLength();

    u8* block = rzsPacket::s_Alloc(total);
    if (!block)
        return; // the entry stays, full
    rzsPacket message;
    message.Adopt(block, total);
    for (auto& part : entry.m_Parts)
    {
        u8* to = block + (part.first - 1) * stride;
        const u32 length = part.second.GetLength();
        std::memcpy(to, part.second.GetPayload(), length);
        if (part.first < count && length < stride)
            std::memset(to + length, 0, stride - length); // a short middle fragment leaves a gap
    }

    rzsPacketHeader header(lastHeader);
    header.SetPacketType(phmPacketInfo::E_TYPE_SPLITTABLE);
    header.SetPartCount(1);
    header.SetPartNumber(1);
    header.SetPayloadLength(total);
    message.GetHeader() = header;

    m_uUnfinishedBytes -= entry.m_uBytes;
    m_Reassembly.erase(requestId); // entry is gone after this

    Inflate(message);
    PushReady(std::move(message));
}

void rzsPacketTransport::Inflate(rzsPacket& packet)
{
    const u32 length = packet.GetLength();
    const u8* p = packet.GetPayload();
    if (length < 8 || !p || std::memcmp(p + 4, "ZQVR", 4) != 0)
        return;
    const u32 size = ((u32)p[0] << 24) | ((u32)p[1] << 16) | ((u32)p[2] << 8) | p[3];
    if (size > E_MAX_INFLATED_SIZE)
    {
        OX_ERROR("NETWORK", "Compressed payload announces %u bytes, above the limit: kept as received", size);
        return;
    }
    u8* out = rzsPacket::s_Alloc(size);
    if (!out)
        return;
    uLongf produced = size;
    if (uncompress(out, &produced, p + 8, length - 8) != Z_OK)
    {
        rzsPacket::s_Free(out);
        return;
    }
    packet.Adopt(out, (u32)produced);
}

void rzsPacketTransport::PushReady(rzsPacket&& packet)
{
    OX_CRITICAL_SECTION_SCOPE(m_ReadyLock);
    m_Ready.push_back(std::move(packet));
}

u32 rzsPacketTransport::GetReadyCount()
{
    OX_CRITICAL_SECTION_SCOPE(m_ReadyLock);
    return (u32)m_Ready.size();
}

bool rzsPacketTransport::CopyFront(rzsPacket& out)
{
    OX_CRITICAL_SECTION_SCOPE(m_ReadyLock);
    if (m_Ready.empty())
        return false;
    out = m_Ready.front();
    return true;
}

bool rzsPacketTransport::RemoveFront()
{
    OX_CRITICAL_SECTION_SCOPE(m_ReadyLock);
    if (m_Ready.empty())
        return false;
    m_Ready.pop_front();
    return true;
}
