#pragma once
// A server stand-in on 127.0.0.1 for connection tests. It frames packets with
// its own code written from the header's byte offsets (so a fault in the
// library's header cannot hide on both sides), records every packet the
// client sends, and sends whatever a test scripts: answers, unasked
// notifications, fragments in any order, compressed payloads, half headers.
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <thrift/protocol/TProtocol.h>

#include "oxTypes.h"

namespace netpeer
{
// The 31 header bytes, field by field.
struct Header
{
    u8 m_Service = 0;
    u32 m_ConnA = 0;
    u16 m_ConnB = 0;
    u32 m_ConnC = 0;
    u8 m_Type = 0;
    u32 m_Length = 0;
    u8 m_InfoFlag = 0;
    u32 m_ClientA = 0;
    u16 m_ClientB = 0;
    u32 m_RequestId = 0;
    u8 m_PartCount = 1;
    u8 m_PartNumber = 1;
    u8 m_Load = 0;
    u8 m_LoadFlag = 0;
};

constexpr u32 E_HEADER_SIZE = 31;

std::string EncodeHeader(const Header& h);
Header DecodeHeader(const u8* bytes);
// Header (with the payload's length) and payload.
std::string Frame(Header h, const std::string& payload);
// A payload in parts of at most stride bytes, packet type 3, in the order given
// by numbers (1-based).
std::string Fragments(Header h, const std::string& payload, u32 stride, const std::vector<u8>& numbers);
// Size, "ZQVR" and the zlib stream of payload.
std::string Compressed(const std::string& payload);

// What one generated client writes (through the call-type decorator the
// servers expect).
template <class Client>
std::string Written(const std::function<void(Client&)>& write);
std::string WrittenWith(const std::function<void(std::shared_ptr<apache::thrift::protocol::TProtocol>)>& write);

struct Packet
{
    Header m_Header;
    std::string m_Payload;
    std::string m_Method; // name of the message in the payload ("" when none)
};

class Peer
{
public:
    // Listens on 127.0.0.1 with a free port and accepts one client at a time.
    Peer();
    ~Peer();

    u16 GetPort() const { return m_uPort; }
    bool WaitAccepted(u32 ms);
    // At least count packets recorded.
    bool WaitPackets(size_t count, u32 ms);
    bool WaitClientClosed(u32 ms);
    std::vector<Packet> GetPackets();
    size_t GetPacketCount();

    bool SendRaw(const std::string& bytes);
    // Closes the accepted connection.
    void CloseClient();

private:
    void AcceptLoop();
    void ReadLoop(int fd);

    int m_iListen;
    u16 m_uPort;
    std::atomic<bool> m_bStop;
    std::atomic<bool> m_bDrop; // the test closed the current client
    std::thread m_Thread;
    std::mutex m_Lock;
    std::condition_variable m_Changed;
    int m_iClient;
    bool m_bAccepted;
    bool m_bClientClosed;
    std::vector<Packet> m_Packets;
};

// A listener whose backlog is full and that never accepts: connects to it stay pending.
class FullListener
{
public:
    FullListener();
    ~FullListener();
    u16 GetPort() const { return m_uPort; }
    // True once a filling connect stayed pending.
    bool IsFull() const { return m_bFull; }

private:
    int m_iListen;
    u16 m_uPort;
    bool m_bFull;
    std::vector<int> m_Fillers;
};

// A port bound on 127.0.0.1 that does not listen: connects are refused.
class ClosedPort
{
public:
    ClosedPort();
    ~ClosedPort();
    u16 GetPort() const { return m_uPort; }

private:
    int m_iSocket;
    u16 m_uPort;
};

template <class Client>
std::string Written(const std::function<void(Client&)>& write)
{
    return WrittenWith([&](std::shared_ptr<apache::thrift::protocol::TProtocol> protocol) {
        Client client(protocol);
        write(client);
    });
}
} // namespace netpeer
