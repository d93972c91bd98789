// A server connection's TCP socket; its prefix only looks like that of CoreTag (see the header).
#include "ctSocket.h"

#include <arpa/inet.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include "oxLog.h"
#include "rzcException.h"

namespace
{
const char* const s_pSocketError = "Socket error";

// Uses the steady clock, so a change of the system time cannot stretch or cut a timeout. Only
// differences between two results mean anything.
u64 NowMs()
{
    return (u64)std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Reads the current flags first so that only O_NONBLOCK changes. Returns false if either fcntl
// call fails.
bool SetNonBlocking(int fd, bool on)
{
    const int flags = fcntl(fd, F_GETFL, 0);
    if (flags < 0)
        return false;
    return fcntl(fd, F_SETFL, on ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK)) == 0;
}
} // namespace

// The handle and block pointer must be set before the body runs, because Reset closes any handle
// that is not negative and allocates the block only when the pointer is null.
ctSocket::ctSocket()
    : m_bOpen(false)
    , m_iHandle(-1)
    , m_uReceiveBufferSize(E_RECEIVE_BLOCK_SIZE)
    , m_pReceiveBlock(nullptr)
    , m_uStagedBegin(0)
    , m_uStagedEnd(0)
    , m_bConnecting(false)
    , m_pStopFlag(nullptr)
    , m_uConnectLimitMs(E_DEFAULT_CONNECT_LIMIT_MS)
    , m_uStallLimitMs(E_DEFAULT_STALL_LIMIT_MS)
    , m_uReceiveCalls(0)
{
    Reset();
}

ctSocket::~ctSocket()
{
    if (m_iHandle >= 0)
        ::close(m_iHandle);
    delete[] m_pReceiveBlock;
}

// Returns the socket to its closed state, dropping the handle, address and staged bytes. The
// receive block is kept for reuse, and the stop flag and time limits are left as they were.
void ctSocket::Reset()
{
    if (m_iHandle >= 0)
        ::close(m_iHandle);
    m_sAddress.clear();
    m_iHandle = -1;
    m_bOpen = false;
    m_bConnecting = false;
    m_uStagedBegin = m_uStagedEnd = 0;
    m_uReceiveBufferSize = E_RECEIVE_BLOCK_SIZE;
    if (!m_pReceiveBlock)
        m_pReceiveBlock = new u8[E_RECEIVE_BLOCK_SIZE];
}

bool ctSocket::Connect(const char* host, s32 port)
{
    // Runs before the arguments are checked, so even a rejected call ends the previous connection.
    Reset();
    if (!host || !*host || port < 0 || port > 65535)
        return false;

    addrinfo hints;
    std::memset(&hints, 0, sizeof(hints));
    // Restricting the lookup to IPv4 is what makes the copy into a sockaddr_in below valid. Only
    // the first address found is tried.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (getaddrinfo(host, service.c_str(), &hints, &found) != 0 || !found)
        return false;
    sockaddr_in address;
    std::memcpy(&address, found->ai_addr, sizeof(address));
    freeaddrinfo(found);
    address.sin_family = AF_INET;
    address.sin_port = htons((u16)port);
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address.sin_addr, text, sizeof(text));
    m_sAddress = std::string(text) + ":" + service;

    m_bConnecting = true;
    m_iHandle = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (m_iHandle < 0)
    {
        m_bConnecting = false;
        return false;
    }
    // Connect without blocking so the wait can be bounded and stopped.
    bool connected = SetNonBlocking(m_iHandle, true) &&
                     (::connect(m_iHandle, (const sockaddr*)&address, sizeof(address)) == 0 || errno == EINPROGRESS);
    const u64 start = NowMs();
    // Waits in short slices so that the stop flag and the time limit are looked at between polls.
    // An interrupted poll (EINTR) is no failure and goes through the same two checks.
    while (connected)
    {
        pollfd p = {m_iHandle, POLLOUT, 0};
        const int r = ::poll(&p, 1, E_WAIT_SLICE_MS);
        if (r > 0)
        {
            int error = 0;
            socklen_t len = sizeof(error);
            // A failed connect also makes the socket writable, so SO_ERROR has to tell success
            // from failure.
            connected = getsockopt(m_iHandle, SOL_SOCKET, SO_ERROR, &error, &len) == 0 && error == 0;
            break;
        }
        if (r < 0 && errno != EINTR)
            connected = false;
        else if (IsStopRequested())
            connected = false;
        else if (NowMs() - start >= m_uConnectLimitMs)
        {
            // Logged before the Reset below clears the address.
            OX_ERROR("NETWORK", "Connection to %s timed out after %u ms", m_sAddress.c_str(), m_uConnectLimitMs);
            connected = false;
        }
    }
    m_bConnecting = false;
    if (!connected)
    {
        Reset();
        return false;
    }

    const int on = 1;
    const int idle = E_KEEPALIVE_IDLE_S;
    const int interval = E_KEEPALIVE_INTERVAL_S;
    const int receiveSize = (int)m_uReceiveBufferSize;
    setsockopt(m_iHandle, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof(on));
    setsockopt(m_iHandle, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof(idle));
    setsockopt(m_iHandle, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof(interval));
    setsockopt(m_iHandle, SOL_SOCKET, SO_RCVBUF, &receiveSize, sizeof(receiveSize));
    // The handle stays non-blocking from here on; SendAll and ReceiveExactly rely on that to get
    // EAGAIN instead of hanging in a system call.
    m_bOpen = true;
    return true;
}

// On success the socket owns the handle and closes it in Reset or the destructor. On failure it is
// not stored, so closing it remains the caller's job.
bool ctSocket::Attach(int handle)
{
    Reset();
    if (handle < 0 || !SetNonBlocking(handle, true))
        return false;
    m_iHandle = handle;
    m_bOpen = true;
    return true;
}

// Returns true while a connect is still under way after one bounded wait, so callers loop until it
// gives false. A failed poll or connection throws instead.
bool ctSocket::WaitPending()
{
    if (!m_bConnecting)
        return false;
    pollfd p = {m_iHandle, POLLIN | POLLOUT, 0};
    const int r = ::poll(&p, 1, E_PENDING_WAIT_MS);
    if (r < 0)
    {
        m_bConnecting = false;
        throw rzsSocketException(rzsSocketException::E_KIND_SEND, s_pSocketError);
    }
    if (r == 0)
        return true;
    if (!(p.revents & POLLOUT) || (p.revents & (POLLERR | POLLHUP)))
        throw rzsSocketException(rzsSocketException::E_KIND_SEND, s_pSocketError);
    m_bConnecting = false;
    return false;
}

// Staged bytes are checked first because they have already left the kernel's queue, where poll
// would no longer see them. A hang-up or error also counts as available, so that the caller goes
// on to receive and learns of the end.
bool ctSocket::IsDataAvailable()
{
    if (!m_bOpen)
        return false;
    if (GetStagedCount() > 0)
        return true;
    pollfd p = {m_iHandle, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLIN | POLLHUP | POLLERR));
}

bool ctSocket::WaitReadable(u32 ms)
{
    if (!m_bOpen)
        return false;
    if (GetStagedCount() > 0)
        return true;
    pollfd p = {m_iHandle, POLLIN, 0};
    return ::poll(&p, 1, (int)ms) > 0 && (p.revents & (POLLIN | POLLHUP | POLLERR));
}

// Does one bounded wait for SendAll or ReceiveExactly. A normal return does not promise readiness;
// the caller simply tries again. It throws on a poll failure, a stop request or a stall.
void ctSocket::WaitSlice(short events, s32 kind, u64 lastProgressMs)
{
    m_uWaitSlices.fetch_add(1);
    pollfd p = {m_iHandle, events, 0};
    const int r = ::poll(&p, 1, E_WAIT_SLICE_MS);
    if (r < 0 && errno != EINTR)
        throw rzsSocketException(kind, s_pSocketError);
    if (IsStopRequested())
        throw rzsSocketException(kind, "Socket wait stopped");
    // The limit counts from the last byte moved, not from the start of the transfer. With progress
    // at 1000 and a limit of 5000, the first slice to time out at 6000 or later throws.
    if (r == 0 && NowMs() - lastProgressMs >= m_uStallLimitMs)
    {
        OX_ERROR("NETWORK", "Connection to %s stalled for %u ms", m_sAddress.c_str(), m_uStallLimitMs);
        throw rzsSocketException(kind, "Socket stalled");
    }
}

// Returns the full length once everything is handed to the kernel, or 0 when the socket is not
// open; failures on the way throw.
u32 ctSocket::SendAll(const u8* data, u32 length)
{
    if (!m_bOpen)
        return 0;
    while (WaitPending())
    {}
    u32 sent = 0;
    u64 lastProgress = NowMs();
    while (sent < length)
    {
        // May accept only part of the data, hence the offset by sent. MSG_NOSIGNAL turns a write
        // to a closed peer into an error return instead of a SIGPIPE that could end the process.
        const ssize_t n = ::send(m_iHandle, data + sent, length - sent, MSG_NOSIGNAL);
        if (n > 0)
        {
            sent += (u32)n;
            lastProgress = NowMs();
        }
        else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            WaitSlice(POLLOUT, rzsSocketException::E_KIND_SEND, lastProgress);
        else if (n < 0 && errno == EINTR)
            continue;
        else
            throw rzsSocketException(rzsSocketException::E_KIND_SEND, s_pSocketError);
    }
    return sent;
}

// Serves the request from the staged block and refills the block with recv when it runs dry.
// Surplus bytes stay for the next call: with 10 staged and 4 asked for, 6 remain and recv is not
// called.
u32 ctSocket::ReceiveExactly(u8* dest, u32 length)
{
    if (!m_bOpen)
        return 0;
    while (WaitPending())
    {}
    u32 copied = 0;
    u64 lastProgress = NowMs();
    for (;;)
    {
        const u32 take = std::min<u32>(GetStagedCount(), length - copied);
        if (take)
        {
            std::memcpy(dest + copied, m_pReceiveBlock + m_uStagedBegin, take);
            m_uStagedBegin += take;
            copied += take;
        }
        if (copied == length)
            return length;

        int pending = 0;
        if (::ioctl(m_iHandle, FIONREAD, &pending) < 0)
            return 0;
        // FIONREAD gives 0 both for a quiet connection and for one the peer has closed. Poll
        // separates them: a closed one is readable, so it falls through to recv, which returns 0
        // and leads to the throw below.
        if (pending == 0)
        {
            // Nothing queued: wait for data or the end of the connection.
            pollfd p = {m_iHandle, POLLIN, 0};
            if (::poll(&p, 1, 0) == 0)
            {
                WaitSlice(POLLIN, rzsSocketException::E_KIND_RECEIVE, lastProgress);
                continue;
            }
        }
        // Everything staged has been handed out by now: the block is free.
        m_uStagedBegin = m_uStagedEnd = 0;
        // Asks for a whole block however little is still needed, so that many small reads can
        // share one system call.
        const ssize_t n = ::recv(m_iHandle, m_pReceiveBlock, E_RECEIVE_BLOCK_SIZE, 0);
        ++m_uReceiveCalls;
        if (n > 0)
        {
            // The staged bytes now span 0 to n; the next pass of the loop copies them out.
            m_uStagedEnd = (u32)n;
            lastProgress = NowMs();
        }
        else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            continue;
        else
            throw rzsSocketException(rzsSocketException::E_KIND_RECEIVE, s_pSocketError); // closed or failed
    }
}
