#include "netpeer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <thrift/protocol/TCompactProtocol.h>
#include <thrift/transport/TBufferTransports.h>

#include "rzsOnewayCallProtocol.h"

using apache::thrift::protocol::TCompactProtocol;
using apache::thrift::protocol::TMessageType;
using apache::thrift::transport::TMemoryBuffer;

namespace netpeer
{
namespace
{
void Put(std::string& s, u32 v, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        s.push_back((char)((v >> (8 * i)) & 0xff));
}

u32 Get(const u8* p, int bytes)
{
    u32 v = 0;
    for (int i = 0; i < bytes; ++i)
        v = (v << 8) | p[i];
    return v;
}

u16 BoundPort(int fd)
{
    sockaddr_in a;
    socklen_t len = sizeof(a);
    getsockname(fd, (sockaddr*)&a, &len);
    return ntohs(a.sin_port);
}

int LoopbackSocket()
{
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    sockaddr_in a;
    std::memset(&a, 0, sizeof(a));
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    ::bind(fd, (sockaddr*)&a, sizeof(a));
    return fd;
}

// Reads n bytes unless the peer ends, stop() turns true or the socket fails.
template <class Stop>
bool ReadExactly(int fd, u8* to, size_t n, const Stop& stop)
{
    size_t got = 0;
    while (got < n)
    {
        pollfd p = {fd, POLLIN, 0};
        const int r = ::poll(&p, 1, 50);
        if (stop())
            return false;
        if (r <= 0)
            continue;
        const ssize_t k = ::recv(fd, to + got, n - got, 0);
        if (k <= 0)
            return false;
        got += (size_t)k;
    }
    return true;
}
} // namespace

std::string EncodeHeader(const Header& h)
{
    std::string s;
    Put(s, h.m_Service, 1);    // 0
    Put(s, h.m_ConnA, 4);      // 1
    Put(s, h.m_ConnB, 2);      // 5
    Put(s, h.m_ConnC, 4);      // 7
    Put(s, h.m_Type, 1);       // 11
    Put(s, h.m_Length, 4);     // 12
    Put(s, h.m_InfoFlag, 1);   // 16
    Put(s, h.m_ClientA, 4);    // 17
    Put(s, h.m_ClientB, 2);    // 21
    Put(s, h.m_RequestId, 4);  // 23
    Put(s, h.m_PartCount, 1);  // 27
    Put(s, h.m_PartNumber, 1); // 28
    Put(s, h.m_Load, 1);       // 29
    Put(s, h.m_LoadFlag, 1);   // 30
    return s;
}

Header DecodeHeader(const u8* p)
{
    Header h;
    h.m_Service = (u8)p[0];
    h.m_ConnA = Get(p + 1, 4);
    h.m_ConnB = (u16)Get(p + 5, 2);
    h.m_ConnC = Get(p + 7, 4);
    h.m_Type = p[11];
    h.m_Length = Get(p + 12, 4);
    h.m_InfoFlag = p[16];
    h.m_ClientA = Get(p + 17, 4);
    h.m_ClientB = (u16)Get(p + 21, 2);
    h.m_RequestId = Get(p + 23, 4);
    h.m_PartCount = p[27];
    h.m_PartNumber = p[28];
    h.m_Load = p[29];
    h.m_LoadFlag = p[30];
    return h;
}

std::string Frame(Header h, const std::string& payload)
{
    h.m_Length = (u32)payload.size();
    return EncodeHeader(h) + payload;
}

std::string Fragments(Header h, const std::string& payload, u32 stride, const std::vector<u8>& numbers)
{
    const u32 count = (u32)((payload.size() + stride - 1) / stride);
    std::string out;
    for (u8 number : numbers)
    {
        Header part = h;
        part.m_Type = 3;
        part.m_PartCount = (u8)count;
        part.m_PartNumber = number;
        out += Frame(part, payload.substr((size_t)(number - 1) * stride, stride));
    }
    return out;
}

std::string Compressed(const std::string& payload)
{
    uLongf size = compressBound(payload.size());
    std::string z(size, '\0');
    compress((Bytef*)z.data(), &size, (const Bytef*)payload.data(), payload.size());
    z.resize(size);
    std::string out;
    Put(out, (u32)payload.size(), 4);
    return out + "ZQVR" + z;
}

std::string WrittenWith(const std::function<void(std::shared_ptr<apache::thrift::protocol::TProtocol>)>& write)
{
    auto buffer = std::make_shared<TMemoryBuffer>();
    auto protocol = std::make_shared<rzsOnewayCallProtocol>(std::make_shared<TCompactProtocol>(buffer));
    write(protocol);
    return buffer->getBufferAsString();
}

Peer::Peer()
    : m_iListen(LoopbackSocket())
    , m_uPort(0)
    , m_bStop(false)
    , m_bDrop(false)
    , m_iClient(-1)
    , m_bAccepted(false)
    , m_bClientClosed(false)
{
    ::listen(m_iListen, 8);
    m_uPort = BoundPort(m_iListen);
    m_Thread = std::thread(&Peer::AcceptLoop, this);
}

Peer::~Peer()
{
    m_bStop.store(true);
    m_Thread.join();
    CloseClient();
    ::close(m_iListen);
}

void Peer::AcceptLoop()
{
    while (!m_bStop.load())
    {
        pollfd p = {m_iListen, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0)
            continue;
        const int fd = ::accept(m_iListen, nullptr, nullptr);
        if (fd < 0)
            continue;
        {
            std::lock_guard<std::mutex> lock(m_Lock);
            m_iClient = fd;
            m_bDrop.store(false);
            m_bAccepted = true;
            m_bClientClosed = false;
        }
        m_Changed.notify_all();
        ReadLoop(fd);
    }
}

void Peer::ReadLoop(int fd)
{
    const auto stop = [this] { return m_bStop.load() || m_bDrop.load(); };
    for (;;)
    {
        u8 head[E_HEADER_SIZE];
        if (!ReadExactly(fd, head, E_HEADER_SIZE, stop))
            break;
        Packet packet;
        packet.m_Header = DecodeHeader(head);
        packet.m_Payload.resize(packet.m_Header.m_Length);
        if (packet.m_Header.m_Length && !ReadExactly(fd, (u8*)packet.m_Payload.data(), packet.m_Header.m_Length, stop))
            break;
        try
        {
            auto buffer =
                std::make_shared<TMemoryBuffer>((uint8_t*)packet.m_Payload.data(), (uint32_t)packet.m_Payload.size());
            TCompactProtocol protocol(buffer);
            TMessageType type;
            int32_t seq = 0;
            protocol.readMessageBegin(packet.m_Method, type, seq);
        }
        catch (const std::exception&)
        {
            packet.m_Method.clear();
        }
        {
            std::lock_guard<std::mutex> lock(m_Lock);
            m_Packets.push_back(std::move(packet));
        }
        m_Changed.notify_all();
    }
    // This thread is the only one that closes the socket: a close from another
    // thread while this one waits in poll or recv would race with it.
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        if (m_iClient == fd)
            m_iClient = -1;
        ::close(fd);
        m_bClientClosed = true;
    }
    m_Changed.notify_all();
}

bool Peer::WaitAccepted(u32 ms)
{
    std::unique_lock<std::mutex> lock(m_Lock);
    return m_Changed.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_bAccepted; });
}

bool Peer::WaitPackets(size_t count, u32 ms)
{
    std::unique_lock<std::mutex> lock(m_Lock);
    return m_Changed.wait_for(lock, std::chrono::milliseconds(ms), [&] { return m_Packets.size() >= count; });
}

bool Peer::WaitClientClosed(u32 ms)
{
    std::unique_lock<std::mutex> lock(m_Lock);
    return m_Changed.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_bClientClosed; });
}

std::vector<Packet> Peer::GetPackets()
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Packets;
}

size_t Peer::GetPacketCount()
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Packets.size();
}

bool Peer::SendRaw(const std::string& bytes)
{
    // A duplicate of the client socket, so the reading thread may close its own
    // descriptor while this one sends.
    int fd;
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        fd = m_iClient >= 0 ? ::dup(m_iClient) : -1;
    }
    if (fd < 0)
        return false;
    size_t sent = 0;
    bool ok = true;
    while (ok && sent < bytes.size())
    {
        const ssize_t k = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        ok = k > 0;
        if (ok)
            sent += (size_t)k;
    }
    ::close(fd);
    return ok;
}

void Peer::CloseClient()
{
    // Shutting the socket down ends the connection at once and wakes the reading
    // thread, which stops reading and closes the descriptor.
    std::lock_guard<std::mutex> lock(m_Lock);
    if (m_iClient >= 0)
    {
        m_bDrop.store(true);
        ::shutdown(m_iClient, SHUT_RDWR);
        m_iClient = -1;
    }
}

FullListener::FullListener() : m_iListen(LoopbackSocket()), m_uPort(0), m_bFull(false)
{
    ::listen(m_iListen, 0);
    m_uPort = BoundPort(m_iListen);
    sockaddr_in a;
    std::memset(&a, 0, sizeof(a));
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(m_uPort);
    // Fill the accept queue until a connect stays pending.
    for (int i = 0; i < 16; ++i)
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL, 0) | O_NONBLOCK);
        m_Fillers.push_back(fd);
        if (::connect(fd, (sockaddr*)&a, sizeof(a)) == 0)
            continue;
        pollfd p = {fd, POLLOUT, 0};
        if (::poll(&p, 1, 200) == 0)
        {
            m_bFull = true;
            break;
        }
    }
}

FullListener::~FullListener()
{
    for (int fd : m_Fillers)
        ::close(fd);
    ::close(m_iListen);
}

ClosedPort::ClosedPort() : m_iSocket(LoopbackSocket()), m_uPort(BoundPort(m_iSocket)) {}

ClosedPort::~ClosedPort() { ::close(m_iSocket); }
} // namespace netpeer
