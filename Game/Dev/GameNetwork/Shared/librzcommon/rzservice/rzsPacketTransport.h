#pragma once
// Frames messages into packets and packets back into messages on one
// connection: long messages go out as numbered fragments, fragments coming in
// are put together by request id, compressed payloads ("ZQVR") are inflated, and
// finished messages wait in a locked ready queue for the network thread.
//
// A peer breaking the framing (a header that does not decode, a payload larger
// than the receive buffer, inconsistent fragments, too much unfinished data)
// is a protocol error: logged on "NETWORK" and thrown as rzsSocketException
// (receive kind), which ends the connection.
#include <deque>
#include <map>

#include "ctSocket.h"
#include "oxCriticalSection.h"
#include "rzsPacket.h"

class rzsPacketTransport
{
public:
    enum : u32
    {
        E_AUTHORIZED_SIZE = 10000,     // payload bytes of one packet
        E_RECEIVE_BUFFER_SIZE = 10240, // what the connection hands over
        E_MAX_PARTS = 255,
        E_MAX_UNFINISHED_MESSAGES = 64,
        E_MAX_UNFINISHED_BYTES = 8u << 20,
        E_MAX_INFLATED_SIZE = 16u << 20, // larger announced sizes are not allocated
    };

    rzsPacketTransport();
    // buffer: E_RECEIVE_BUFFER_SIZE bytes; freed with delete[] by the transport when owned.
    rzsPacketTransport(u8* receiveBuffer, bool ownsBuffer);
    ~rzsPacketTransport();
    rzsPacketTransport(const rzsPacketTransport&) = delete;
    rzsPacketTransport& operator=(const rzsPacketTransport&) = delete;

    // Sends one message behind header (not modified), cut into fragments when the header
    // allows it (packet type 2). True when every packet went out. Throws rzcException
    // (code 3) for a long message that may not be cut, rzFormatException for one needing
    // more than 255 fragments (nothing sent); socket failures pass through.
    bool Send(const u8* data, u32 length, const rzsPacketHeader& header);
    // Reads one packet when data is in. True when it was read and handed on.
    bool Receive();

    u32 GetReadyCount();
    bool CopyFront(rzsPacket& out);
    bool RemoveFront();

    ctSocket& GetSocket() { return m_Socket; }
    u32 GetUnfinishedMessageCount() const { return (u32)m_Reassembly.size(); }
    // Forgets unfinished messages (a new connection starts clean).
    void ClearReassembly();

    static u32 s_GetAuthorizedSize() { return E_AUTHORIZED_SIZE; }

private:
    struct Unfinished
    {
        u8 m_uPartCount = 0;
        u64 m_uBytes = 0;
        std::map<u8, rzsPacket> m_Parts;
    };

    [[noreturn]] void ProtocolError(const char* what, u32 value);
    void Deliver(rzsPacket& packet);
    void DeliverFragment(rzsPacket& packet);
    void Assemble(u32 requestId, Unfinished& entry, const rzsPacketHeader& lastHeader);
    static void Inflate(rzsPacket& packet);
    void PushReady(rzsPacket&& packet);

    ctSocket m_Socket;
    u8* m_pReceiveBuffer;
    bool m_bOwnsReceiveBuffer;
    u8* m_pSendBuffer;
    u8* m_pHeaderBuffer;
    std::deque<rzsPacket> m_Ready;
    oxCriticalSection m_ReadyLock;
    std::map<u32, Unfinished> m_Reassembly;
    u64 m_uUnfinishedBytes;
};
