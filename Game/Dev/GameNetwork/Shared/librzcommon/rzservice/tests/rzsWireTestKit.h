/*
 * Builds packets in memory with seeded payloads, so a failing run can be repeated byte for byte,
 * and moves them over real descriptors. Packet and its callers make the bytes, Append joins them
 * into one stream, and WriteAll and ReadToEnd carry them across a SocketPair or a connection taken
 * from a Listener. Both types close the descriptors they still hold when they go out of scope.
 */
#pragma once
// Helpers of the wire tests: packet bytes, local socket pairs, a loopback listener.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "rzsPacketHeader.h"

namespace wiretest
{
inline std::vector<u8> Packet(const rzsPacketHeader& header, const std::vector<u8>& payload)
{
    // The header fills bytes 0 to 30, so a payload of 100 bytes gives a packet of 131 with the
    // payload from index 31.
    std::vector<u8> out(31 + payload.size());
    header.ToBuffer(out.data(), 31);
    std::copy(payload.begin(), payload.end(), out.begin() + 31);
    return out;
}

// A header with these values and the payload's length.
inline rzsPacketHeader Header(u8 type, u32 requestId, u8 count = 1, u8 number = 1, u32 length = 0)
{
    rzsPacketHeader h;
    h.m_ServiceId = gServId_LOGIN;
    h.SetPacketType(type);
    h.SetRequestId(requestId);
    h.SetPartCount(count);
    h.SetPartNumber(number);
    h.SetPayloadLength(length);
    return h;
}

inline std::vector<u8> Fragment(u32 requestId, u8 count, u8 number, const std::vector<u8>& payload)
{
    return Packet(Header(3, requestId, count, number, (u32)payload.size()), payload);
}

inline std::vector<u8> Bytes(size_t n, u32 seed)
{
    std::vector<u8> out(n);
    // Unsigned arithmetic wraps at 32 bits, so the same seed gives the same bytes on each run; the
    // + 1 makes seed 0 start from 1.
    u32 x = seed * 2654435761u + 1;
    for (size_t i = 0; i < n; ++i)
    {
        x = x * 1103515245u + 12345u;
        // Bits 16 to 23 are taken because the low bits of such a generator repeat after short
        // cycles.
        out[i] = (u8)(x >> 16);
    }
    return out;
}

inline void Append(std::vector<u8>& to, const std::vector<u8>& more) { to.insert(to.end(), more.begin(), more.end()); }

inline bool WriteAll(int fd, const u8* data, size_t n)
{
    while (n)
    {
        // send may accept only part of the data, hence the loop; MSG_NOSIGNAL turns a closed peer
        // into a false return instead of a SIGPIPE that ends the process.
        const ssize_t w = ::send(fd, data, n, MSG_NOSIGNAL);
        if (w <= 0)
            return false;
        data += w;
        n -= (size_t)w;
    }
    return true;
}

inline bool WriteAll(int fd, const std::vector<u8>& bytes) { return WriteAll(fd, bytes.data(), bytes.size()); }

// Everything until the end of the stream.
inline std::vector<u8> ReadToEnd(int fd)
{
    std::vector<u8> out;
    u8 block[65536];
    for (;;)
    {
        const ssize_t r = ::recv(fd, block, sizeof(block), 0);
        if (r <= 0)
            return out;
        out.insert(out.end(), block, block + r);
    }
}

struct SocketPair
{
    int m_iFds[2] = {-1, -1};
    SocketPair() { ::socketpair(AF_UNIX, SOCK_STREAM, 0, m_iFds); }
    ~SocketPair()
    {
        ClosePeer();
        if (m_iFds[0] >= 0)
            ::close(m_iFds[0]);
    }
    // The transport's end; the socket then owns it.
    int Take()
    {
        const int fd = m_iFds[0];
        // With -1 here the destructor leaves the handed-over descriptor alone.
        m_iFds[0] = -1;
        return fd;
    }
    int Peer() const { return m_iFds[1]; }
    void ClosePeer()
    {
        if (m_iFds[1] >= 0)
            ::close(m_iFds[1]);
        // Lets a test close the peer early and the destructor call this again.
        m_iFds[1] = -1;
    }
};

// A TCP socket bound to 127.0.0.1 on a free port, listening when asked.
struct Listener
{
    int m_iFd = -1;
    int m_iPort = 0;
    explicit Listener(bool listening = true, int backlog = 8)
    {
        m_iFd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a;
        std::memset(&a, 0, sizeof(a));
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system choose; getsockname below reads the choice back.
        a.sin_port = 0;
        ::bind(m_iFd, (sockaddr*)&a, sizeof(a));
        socklen_t len = sizeof(a);
        ::getsockname(m_iFd, (sockaddr*)&a, &len);
        m_iPort = ntohs(a.sin_port);
        if (listening)
            ::listen(m_iFd, backlog);
    }
    ~Listener()
    {
        if (m_iFd >= 0)
            ::close(m_iFd);
    }
    int Accept() { return ::accept(m_iFd, nullptr, nullptr); }
};
} // namespace wiretest
