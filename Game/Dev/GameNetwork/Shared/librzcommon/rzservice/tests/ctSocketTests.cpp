/*
 * Exercises ctSocket, and in one case the packet transport above it, over real loopback
 * connections: connecting, exact sends and receives, staging of surplus bytes, and how stalls,
 * stop requests and peer closes end a call. Where a plain connected pair is enough, Connected
 * supplies it and the test plays the peer on the raw server descriptor. WaitQueued holds a test
 * back until bytes have arrived, and ReceiveKind turns a socket exception into a number to
 * compare.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>

#include "ctSocket.h"
#include "rzcException.h"
#include "rzsPacketTransport.h"
#include "rzsWireTestKit.h"
#include "TestSupport/tfRecordingLog.h"

using namespace wiretest;

namespace
{
// Connects a socket to a fresh listener and accepts the server side.
struct Connected
{
    Listener m_Listener;
    ctSocket m_Socket;
    int m_iServer = -1;
    Connected()
    {
        // The system completes the connection from the listener's queue before Accept is called,
        // so one thread can play both ends.
        EXPECT_TRUE(m_Socket.Connect("127.0.0.1", m_Listener.m_iPort));
        m_iServer = m_Listener.Accept();
    }
    ~Connected()
    {
        if (m_iServer >= 0)
            ::close(m_iServer);
    }
    void CloseServer()
    {
        ::close(m_iServer);
        // With -1 the destructor does not close the same number again, which by then could belong
        // to another descriptor.
        m_iServer = -1;
    }
};

// Waits until the socket has n bytes queued in the system.
bool WaitQueued(int fd, int n)
{
    // Up to 400 rounds of 5 ms, so about two seconds before giving up. The poll without
    // descriptors is just a sleep.
    for (int i = 0; i < 400; ++i)
    {
        int pending = 0;
        ::ioctl(fd, FIONREAD, &pending);
        if (pending >= n)
            return true;
        ::poll(nullptr, 0, 5);
    }
    return false;
}

// Returns the kind of the socket exception, or 0 when the receive came back without one.
s32 ReceiveKind(ctSocket& socket, u32 length)
{
    std::vector<u8> buffer(length);
    try
    {
        socket.ReceiveExactly(buffer.data(), length);
    }
    catch (const rzsSocketException& e)
    {
        return e.GetKind();
    }
    return 0;
}
} // namespace

TEST(ctSocket, ConnectFailuresReturnFalse)
{
    // Holding the port without listening keeps other programs off it, so the connect is reliably
    // refused.
    Listener bound(false); // bound, not listening
    // Port 70000 does not fit 16 bits: cut down it would become 70000 - 65536 = 4464, a different
    // and valid port, so it has to be rejected as a number.
    struct Case
    {
        const char* m_pWhat;
        const char* m_pHost;
        int m_iPort;
    } cases[] = {
        {"empty host", "", 80},
        {"null host", nullptr, 80},
        {"port not listening", "127.0.0.1", bound.m_iPort},
        {"port out of range", "127.0.0.1", 70000},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_pWhat);
        ctSocket socket;
        EXPECT_FALSE(socket.Connect(c.m_pHost, c.m_iPort));
        EXPECT_FALSE(socket.IsOpen());
        EXPECT_FALSE(socket.IsDataAvailable());
    }
}

TEST(ctSocket, UnresolvableNameInAnIsolatedNetwork)
{
    // The name is looked up in a network namespace of our own, so no query leaves the machine.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // A new user namespace lets an unprivileged process make the network one, and needs a
        // single-threaded caller, which the forked child is. The exit code carries the result: 0
        // when the connect failed as expected, 1 when it succeeded, 77 when namespaces are
        // refused. _exit skips the exit handlers inherited from the test program.
        if (unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0)
            _exit(77);
        ctSocket socket;
        _exit(socket.Connect("x.invalid", 80) ? 1 : 0);
    }
    int status = 0;
    for (int i = 0; i < 400 && waitpid(child, &status, WNOHANG) == 0; ++i)
        ::poll(nullptr, 0, 10);
    if (waitpid(child, &status, WNOHANG) == 0 && !WIFEXITED(status))
    {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        FAIL() << "lookup did not end";
    }
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77)
        GTEST_SKIP() << "network namespaces are refused here";
    EXPECT_EQ(0, WEXITSTATUS(status));
}

TEST(ctSocket, UnopenedSocketDoesNothing)
{
    ctSocket socket;
    u8 data[4] = {};
    // Without a connection the calls return 0 instead of throwing, so the count is the only sign
    // that nothing moved.
    EXPECT_EQ(0u, socket.SendAll(data, 4));
    EXPECT_EQ(0u, socket.ReceiveExactly(data, 4));
    EXPECT_FALSE(socket.WaitPending());
}

TEST(ctSocket, ConnectedSocketExchangesBytes)
{
    Connected c;
    ASSERT_TRUE(c.m_Socket.IsOpen());
    int keepalive = 0, idle = 0, interval = 0;
    socklen_t len = sizeof(int);
    // Read back from the system, not from the socket class: keepalive on, first probe after 30
    // idle seconds, then one every 10.
    getsockopt(c.m_Socket.GetHandle(), SOL_SOCKET, SO_KEEPALIVE, &keepalive, &len);
    getsockopt(c.m_Socket.GetHandle(), IPPROTO_TCP, TCP_KEEPIDLE, &idle, &len);
    getsockopt(c.m_Socket.GetHandle(), IPPROTO_TCP, TCP_KEEPINTVL, &interval, &len);
    EXPECT_EQ(1, keepalive);
    EXPECT_EQ(30, idle);
    EXPECT_EQ(10, interval);

    EXPECT_FALSE(c.m_Socket.IsDataAvailable());
    const std::vector<u8> out = Bytes(5000, 4);
    EXPECT_EQ(5000u, c.m_Socket.SendAll(out.data(), 5000));
    std::vector<u8> in(5000);
    // MSG_WAITALL collects all 5000 bytes even if they arrive in pieces.
    ASSERT_EQ(5000, (int)::recv(c.m_iServer, in.data(), 5000, MSG_WAITALL));
    EXPECT_EQ(out, in);
}

TEST(ctSocket, PeerCloseIsAReceiveFailure)
{
    Connected c;
    c.CloseServer();
    ASSERT_TRUE(WaitQueued(c.m_Socket.GetHandle(), 0));
    std::vector<u8> buffer(4);
    try
    {
        c.m_Socket.ReceiveExactly(buffer.data(), 4);
        FAIL() << "no exception";
    }
    catch (const rzsSocketException& e)
    {
        // A lost peer shows as kind 1 when receiving; the send test at the end expects 3.
        EXPECT_EQ(1, e.GetKind());
        EXPECT_EQ("[File: , Line: 0] [ DefaultException] [Code: 0] Socket error", e.GetDescription());
    }
}

TEST(ctSocket, SurplusBytesStayStaged)
{
    Connected c;
    // Each packet takes 36 bytes, 31 of header and 5 of payload, hence the sizes below.
    std::vector<u8> two = Packet(Header(0, 1, 1, 1, 5), {1, 2, 3, 4, 5});
    Append(two, Packet(Header(0, 2, 1, 1, 5), {6, 7, 8, 9, 10}));
    ASSERT_TRUE(WriteAll(c.m_iServer, two));
    c.CloseServer();
    // All 72 bytes must be queued before the first receive, or one system call could not fetch
    // both packets and the call count of 1 would depend on timing.
    ASSERT_TRUE(WaitQueued(c.m_Socket.GetHandle(), (int)two.size()));

    std::vector<u8> first(36), second(36);
    EXPECT_EQ(36u, c.m_Socket.ReceiveExactly(first.data(), 36));
    EXPECT_EQ(1u, c.m_Socket.GetReceiveCallCount());
    EXPECT_TRUE(c.m_Socket.IsDataAvailable());
    EXPECT_EQ(36u, c.m_Socket.GetStagedCount());
    EXPECT_EQ(36u, c.m_Socket.ReceiveExactly(second.data(), 36));
    EXPECT_EQ(1u, c.m_Socket.GetReceiveCallCount()); // no second system receive
    EXPECT_EQ(std::vector<u8>(two.begin(), two.begin() + 36), first);
    EXPECT_EQ(std::vector<u8>(two.begin() + 36, two.end()), second);
    // Staged bytes are handed out before the peer's close is reported.
    EXPECT_EQ(1, ReceiveKind(c.m_Socket, 1)); // then the close
}

TEST(ctSocket, StallAfterAHeaderEndsTheReceive)
{
    tfRecordingLog log;
    Listener listener;
    rzsPacketTransport transport;
    transport.GetSocket().SetStallLimitMs(500);
    ASSERT_TRUE(transport.GetSocket().Connect("127.0.0.1", listener.m_iPort));
    const int server = listener.Accept();
    // The header announces 100 payload bytes that never follow. The server end stays open, so the
    // stall limit has to end the receive, not a close.
    ASSERT_TRUE(WriteAll(server, Packet(Header(0, 1, 1, 1, 100), {}))); // header only
    ASSERT_TRUE(WaitQueued(transport.GetSocket().GetHandle(), 31));
    try
    {
        transport.Receive();
        ADD_FAILURE() << "no exception";
    }
    catch (const rzsSocketException& e)
    {
        EXPECT_EQ(1, e.GetKind());
    }
    EXPECT_TRUE(log.Contains(oxLogType_ERROR, "stalled for 500 ms"));
    ::close(server);
}

TEST(ctSocket, StopFlagEndsAWait)
{
    Connected c;
    std::atomic<bool> stop{false};
    c.m_Socket.SetStopFlag(&stop);
    std::thread stopper([&] {
        ::poll(nullptr, 0, 150);
        stop = true;
    });
    // The peer neither sends nor closes, so the flag set after 150 ms ends the wait. It surfaces
    // as kind 1, just like a lost peer, so a caller has to look at its own flag to tell them
    // apart.
    EXPECT_EQ(1, ReceiveKind(c.m_Socket, 10));
    stopper.join();
}

TEST(ctSocket, ConnectGivesUpAfterItsLimit)
{
    tfRecordingLog log;
    // A listener whose queue is full drops further connection requests unanswered.
    Listener listener(true, 0);
    std::vector<int> fillers;
    for (int i = 0; i < 4; ++i)
    {
        // Non-blocking, or the test itself would hang in connect once the queue is full. The
        // descriptors stay open until the end so the queue remains full for both attempts.
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in a;
        std::memset(&a, 0, sizeof(a));
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons((u16)listener.m_iPort);
        ::connect(fd, (sockaddr*)&a, sizeof(a));
        fillers.push_back(fd);
    }
    ::poll(nullptr, 0, 50);
    ctSocket socket;
    socket.SetConnectLimitMs(300);
    EXPECT_FALSE(socket.Connect("127.0.0.1", listener.m_iPort));
    EXPECT_FALSE(socket.IsOpen());
    EXPECT_TRUE(log.Contains(oxLogType_ERROR, "timed out after 300 ms"));

    std::atomic<bool> stop{true};
    // With the limit raised to 10 seconds, the stop flag ends this attempt rather than the
    // timeout.
    socket.SetConnectLimitMs(10000);
    socket.SetStopFlag(&stop);
    EXPECT_FALSE(socket.Connect("127.0.0.1", listener.m_iPort)); // stopped: back at once
    for (int fd : fillers)
        ::close(fd);
}

TEST(ctSocket, PeerClosingDuringASendThrowsWithoutSignal)
{
    Connected c;
    // Lingering on with a time of zero makes close send a reset, so the connection is gone for the
    // sender too and not merely half closed.
    linger hard = {1, 0};
    setsockopt(c.m_iServer, SOL_SOCKET, SO_LINGER, &hard, sizeof(hard));
    c.CloseServer(); // reset
    ::poll(nullptr, 0, 20);
    // Each call offers 8 MiB, and the second is there in case the first returns before the reset
    // is noticed. A SIGPIPE would by default end the test program, so reaching the catch block
    // shows that the failure came as an exception.
    const std::vector<u8> big(8 << 20, 1);
    try
    {
        c.m_Socket.SendAll(big.data(), (u32)big.size());
        c.m_Socket.SendAll(big.data(), (u32)big.size());
        ADD_FAILURE() << "no exception";
    }
    catch (const rzsSocketException& e)
    {
        EXPECT_EQ(3, e.GetKind());
    }
}
