// A connection against the test peer: what goes out, what comes back, and how
// it ends, each case within a few seconds.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include <thrift/protocol/TCompactProtocol.h>
#include <thrift/transport/TBufferTransports.h>

#include "TestSupport/tfFileBytes.h"
#include "TestSupport/tfRecordingLog.h"
#include "netpeer.h"
#include "rzcException.h"
#include "vkChatService.h"
#include "vkChatServiceRecords.h"
#include "vkChatServiceRequests.h"
#include "vkLoginService.h"
#include "vkLoginServiceRecords.h"
#include "vkLoginServiceRequests.h"
#include "vknConnection.h"
#include "vknEContainer.h"
#include "vknNetapiWinsock.h"
#include "vknPipeManager.h"
#include "vknSendFunctions.h"
#include "vknSendTable.h"

using namespace netpeer;
using Ms = std::chrono::milliseconds;

namespace
{
// Longest time a wait may take, not a delay: each wait returns as soon as its condition holds, so
// a passing run rarely gets near it.
const u32 E_WAIT_MS = 3000;

// Polls pred about every 2 ms. The condition is tested again after each sleep before the deadline
// is looked at, so a result that arrives during the last sleep still counts. pred runs many times,
// so a side effect in it must be harmless while it returns false; popping a record in it works
// because a non-null pop ends the loop.
template <class Pred>
bool WaitFor(Pred pred, u32 ms = E_WAIT_MS)
{
    const auto end = std::chrono::steady_clock::now() + Ms(ms);
    while (!pred())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::yield();
        std::this_thread::sleep_for(Ms(2));
    }
    return true;
}

u32 ElapsedMs(std::chrono::steady_clock::time_point since)
{
    return (u32)std::chrono::duration_cast<Ms>(std::chrono::steady_clock::now() - since).count();
}

// Lets the generated client write the message, so the payload has the form a real sender gives it.
// The error code 5 is what LoginRequestAndAnswer expects to read back.
std::string NotifyLoginBytes(const std::string& cookie)
{
    return Written<vkLoginServiceClient>([&](vkLoginServiceClient& c) {
        logError error;
        error.m_nCode = 5;
        c.NotifyLogin(error, cookie);
    });
}

std::string NotifyChatBytes(const std::string& message)
{
    return Written<vkChatServiceClient>([&](vkChatServiceClient& c) { c.NotifyChat(1, "ann", message, 0); });
}

// The fields not set here keep Header's defaults, among them part 1 of 1. The length is filled in
// later, by Frame.
Header ServiceHeader(u8 service, u32 requestId)
{
    Header h;
    h.m_Service = service;
    h.m_RequestId = requestId;
    return h;
}

// A ping record with a chosen request id, straight into the outgoing queue.
void QueuePing(vknConnection& c, u32 requestId, s32 date)
{
    // Pushing the record by hand leaves the request id to the test, where Login()->Ping() gives no
    // way to choose it. Nothing here deletes the record after Push.
    auto* r = new vkLoginService_Ping_data_t(date);
    r->SetRequestID(requestId);
    c.GetPipeManager()->Outgoing().Push(r);
}

// Reads one compact-protocol message back into its argument struct. The message header has to be
// read first, because the arguments follow it in the same stream.
template <class Args>
Args Decode(const std::string& payload)
{
    // The buffer only observes the payload and does not copy it, so the string must live until
    // read is done. The returned struct owns its own strings.
    auto buffer =
        std::make_shared<apache::thrift::transport::TMemoryBuffer>((uint8_t*)payload.data(), (uint32_t)payload.size());
    apache::thrift::protocol::TCompactProtocol protocol(buffer);
    std::string name;
    apache::thrift::protocol::TMessageType type;
    int32_t seq;
    protocol.readMessageBegin(name, type, seq);
    Args args;
    args.read(&protocol);
    return args;
}

// Gives each test an initialised network layer, a listening peer and a created but unconnected
// connection. Time for the connection's throttle comes from m_Clock, so a test can step over six
// seconds without sleeping.
class ConnectionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Clears the switch first, so a start failure set by another test cannot reach this one.
        // If an ASSERT in SetUp fails, gtest skips the test body.
        Netapi_SetStartFailing(false);
        ASSERT_TRUE(Netapi_WinsockInit());
        ASSERT_TRUE(m_Conn.Create());
        // The clock is atomic because the test moves it while the network thread is running.
        m_Conn.GetManager()->SetClock([this] { return m_Clock.load(); });
    }

    // Waits for both ends. The system can complete a connect before the listener has accepted it,
    // so IsConnected alone does not show that the peer has a client to send to or close.
    void Connect()
    {
        ASSERT_TRUE(m_Conn.ConnectTo("127.0.0.1", m_Peer.GetPort()));
        ASSERT_TRUE(WaitFor([this] { return m_Conn.IsConnected(); }));
        ASSERT_TRUE(m_Peer.WaitAccepted(E_WAIT_MS));
    }

    // The order of these members matters: m_Conn is declared last and so destroyed first, while
    // the peer and the clock its lambda reads still exist.
    std::atomic<s64> m_Clock{1000};
    Peer m_Peer;
    vknConnection m_Conn;
};
} // namespace

TEST_F(ConnectionTest, LoginRequestAndAnswer)
{
    Connect();
    // The returned id ties the exchange together: it must appear in the request's header, the peer
    // answers with it, and the answer is then popped by it.
    const u32 id = m_Conn.Login()->Login("bob", "secret", "00:11");
    ASSERT_TRUE(m_Peer.WaitPackets(1, E_WAIT_MS));
    const Packet p = m_Peer.GetPackets()[0];
    EXPECT_EQ(p.m_Header.m_Service, 3);
    EXPECT_EQ(p.m_Header.m_RequestId, id);
    EXPECT_EQ(p.m_Method, "Login");
    const auto args = Decode<vkLoginService_Login_args>(p.m_Payload);
    EXPECT_EQ(args._Login, "bob");
    EXPECT_EQ(args._Password, "secret");
    EXPECT_EQ(args._MacAddress, "00:11");

    ASSERT_TRUE(m_Peer.SendRaw(Frame(ServiceHeader(3, id), NotifyLoginBytes("cookie-1"))));
    vknContainer* raw = nullptr;
    // The pop removes the record and hands it to the caller, so the pointer is kept from inside
    // the predicate and given to a unique_ptr below.
    ASSERT_TRUE(WaitFor([&] { return (raw = m_Conn.PopMessage(id)) != nullptr; }));
    std::unique_ptr<vknContainer> record(raw);
    // 45 is the record type of NotifyLogin. It is also among the types without a send function in
    // SecondWinsockInitDuringAConnection, since the client only receives it.
    EXPECT_EQ(record->GetType(), 45);
    auto* login = dynamic_cast<vkLoginService_NotifyLogin_data_t*>(record.get());
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(login->m_strCookie, "cookie-1");
    EXPECT_EQ(login->m_Error.m_nCode, 5);
}

// An outgoing record with id 0 is stamped with the id of the last received packet, while any other
// id goes out unchanged. Here the three pings leave with 0, 77 and 9.
TEST_F(ConnectionTest, RequestIdZeroTakesTheLastReceivedId)
{
    Connect();
    QueuePing(m_Conn, 0, 1);
    ASSERT_TRUE(m_Peer.WaitPackets(1, E_WAIT_MS));
    // Nothing has been received yet, so there is no id to take over and 0 stays 0.
    EXPECT_EQ(m_Peer.GetPackets()[0].m_Header.m_RequestId, 0u);

    ASSERT_TRUE(m_Peer.SendRaw(Frame(ServiceHeader(3, 77), NotifyLoginBytes("x"))));
    // The answer must have been handled before the next ping is queued, otherwise that ping could
    // still leave with id 0.
    ASSERT_TRUE(WaitFor([&] { return m_Conn.GetMessageCount() == 1; }));
    QueuePing(m_Conn, 0, 2);
    QueuePing(m_Conn, 9, 3);
    ASSERT_TRUE(m_Peer.WaitPackets(3, E_WAIT_MS));
    EXPECT_EQ(m_Peer.GetPackets()[1].m_Header.m_RequestId, 77u);
    EXPECT_EQ(m_Peer.GetPackets()[2].m_Header.m_RequestId, 9u);
}

// The client repeats the connection id and client info it last received in its own headers. Each
// byte of the test values is different, so swapped bytes or a field read at the wrong offset would
// show.
TEST_F(ConnectionTest, ConnectionIdAndClientInfoGoOutAgain)
{
    Connect();
    Header h = ServiceHeader(3, 4);
    h.m_ConnA = 0x01020304;
    h.m_ConnB = 0x0506;
    h.m_ConnC = 0x0708090a;
    h.m_ClientA = 0xa1b2c3d4;
    h.m_ClientB = 0xe5f6;
    ASSERT_TRUE(m_Peer.SendRaw(Frame(h, NotifyLoginBytes("x"))));
    ASSERT_TRUE(WaitFor([&] { return m_Conn.GetMessageCount() == 1; }));
    // One request on each of two services shows that the ids belong to the connection and not to a
    // single service.
    m_Conn.Login()->Ping(1);
    m_Conn.Chat()->Chat("hi");
    ASSERT_TRUE(m_Peer.WaitPackets(2, E_WAIT_MS));
    for (const Packet& p : m_Peer.GetPackets())
    {
        EXPECT_EQ(p.m_Header.m_ConnA, 0x01020304u);
        EXPECT_EQ(p.m_Header.m_ConnB, 0x0506u);
        EXPECT_EQ(p.m_Header.m_ConnC, 0x0708090au);
        EXPECT_EQ(p.m_Header.m_ClientA, 0xa1b2c3d4u);
        EXPECT_EQ(p.m_Header.m_ClientB, 0xe5f6u);
    }
    EXPECT_EQ(m_Peer.GetPackets()[1].m_Header.m_Service, 2); // chat
}

// At most 100 packets leave in one six-second window. With the clock at 1000 the first 100 pings
// go out, at 1005 the other 50 are still held, and at 1006 they follow.
TEST_F(ConnectionTest, ThrottleHoldsTheRestForSixSeconds)
{
    Connect();
    for (int i = 0; i < 150; ++i)
        m_Conn.Login()->Ping(i);
    ASSERT_TRUE(m_Peer.WaitPackets(100, E_WAIT_MS));
    // Incoming packets are still handled while the window is used up.
    ASSERT_TRUE(m_Peer.SendRaw(Frame(ServiceHeader(3, 5), NotifyLoginBytes("meanwhile"))));
    ASSERT_TRUE(WaitFor([&] { return m_Conn.GetMessageCount() == 1; }));
    m_Clock += 5;
    // A later request of the same connection passes the held ones only once they leave:
    // the marker shows the thread has looked at the queue again with the clock at +5 s.
    ASSERT_TRUE(m_Peer.SendRaw(Frame(ServiceHeader(3, 6), NotifyLoginBytes("again"))));
    ASSERT_TRUE(WaitFor([&] { return m_Conn.GetMessageCount() == 2; }));
    EXPECT_EQ(m_Peer.GetPacketCount(), 100u);
    m_Clock += 1;
    ASSERT_TRUE(m_Peer.WaitPackets(150, E_WAIT_MS));
    const auto packets = m_Peer.GetPackets();
    EXPECT_EQ(packets.size(), 150u);
    // The dates 0 to 149 must arrive in the order they were queued, so holding packets back
    // neither reorders nor repeats them.
    for (size_t i = 0; i < packets.size(); ++i)
        EXPECT_EQ(Decode<vkLoginService_Ping_args>(packets[i].m_Payload)._EmitDate, (int32_t)i);
}

// Both packets go out in one write, so the second is found only if the payload of the unknown
// service is skipped to its exact end.
TEST_F(ConnectionTest, PacketOfUnknownServiceIsDropped)
{
    Connect();
    ASSERT_TRUE(m_Peer.SendRaw(Frame(ServiceHeader(0, 1), NotifyLoginBytes("lost")) +
                               Frame(ServiceHeader(3, 2), NotifyLoginBytes("kept"))));
    vknContainer* raw = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (raw = m_Conn.PopMessage()) != nullptr; }));
    std::unique_ptr<vknContainer> record(raw);
    EXPECT_EQ(record->GetRequestID(), 2u);
    // Packets are handled in order, so with "kept" popped and the queue empty, "lost" was never
    // queued.
    EXPECT_EQ(m_Conn.GetMessageCount(), 0u);
}

TEST_F(ConnectionTest, FragmentedAndCompressedNotificationsQueueAtOnce)
{
    Connect();
    const std::string big(25000, 'q');
    const std::string payload = NotifyChatBytes(big);
    // The payload is a little over 25000 bytes, which gives three parts: 10000, 10000 and the
    // rest. Part 1 comes last, so the message can be put together only when the final part is in,
    // and by part number instead of arrival.
    const std::string parts = Fragments(ServiceHeader(2, 31), payload, 10000, {2, 3, 1});
    ASSERT_TRUE(m_Peer.SendRaw(parts));
    auto sent = std::chrono::steady_clock::now();
    // The limit is 300 ms instead of the usual 3000, because a complete message has to be queued
    // without waiting for further traffic. On failure the elapsed time is printed.
    ASSERT_TRUE(WaitFor([&] { return m_Conn.GetMessageCount() == 1; }, 300)) << ElapsedMs(sent);
    // Popping brings the count back to 0, so the next wait for a count of 1 can only be met by the
    // compressed message.
    std::unique_ptr<vknContainer> chat(m_Conn.PopMessage(31u));
    ASSERT_NE(dynamic_cast<vkChatService_NotifyChat_data_t*>(chat.get()), nullptr);
    EXPECT_EQ(static_cast<vkChatService_NotifyChat_data_t*>(chat.get())->m_strMsg, big);

    ASSERT_TRUE(m_Peer.SendRaw(Frame(ServiceHeader(2, 32), Compressed(payload))));
    sent = std::chrono::steady_clock::now();
    ASSERT_TRUE(WaitFor([&] { return m_Conn.GetMessageCount() == 1; }, 300)) << ElapsedMs(sent);
    std::unique_ptr<vknContainer> zipped(m_Conn.PopMessage(32u));
    ASSERT_NE(dynamic_cast<vkChatService_NotifyChat_data_t*>(zipped.get()), nullptr);
    EXPECT_EQ(static_cast<vkChatService_NotifyChat_data_t*>(zipped.get())->m_strMsg, big);
}

TEST_F(ConnectionTest, MessageBeyondItsBudgetEndsTheConnection)
{
    // Installed before the connection exists, so that what the network thread logs is recorded
    // too.
    tfRecordingLog log;
    Connect();
    // About 1 KB on the wire, 1 MiB inflated, a list of a million empty records decoded.
    const std::string payload = tfReadBytes(std::string(TF_TEST_DATA_DIR "/net_assetlist_1M_records.bin"));
    // This is 1 MiB plus 27 bytes, the same size the log line below must name, so a changed data
    // file fails here first.
    ASSERT_EQ(payload.size(), 1048603u);
    const std::string packet = Frame(ServiceHeader(3, 7), Compressed(payload));
    // Keeps the packet itself small, so the refusal checked below cannot come from its size on the
    // wire.
    ASSERT_LT(packet.size(), 4096u);
    ASSERT_TRUE(m_Peer.SendRaw(packet));
    ASSERT_TRUE(WaitFor([&] { return !m_Conn.IsConnected(); }));
    // The log and the queue are read only after the network thread has stopped, when it can no
    // longer change them.
    ASSERT_TRUE(WaitFor([&] { return !m_Conn.GetManager()->IsRunning(); }));
    EXPECT_EQ(m_Conn.GetMessageCount(), 0u);
    EXPECT_TRUE(log.Contains(oxLogType_ERROR, "Refused a message of service LOGIN (1048603 bytes) beyond its budget"));
    EXPECT_TRUE(log.Contains(oxLogType_ERROR, "ended: Message beyond its byte budget"));
}

// When the peer goes, both the received record and the held request are discarded. Disconnect
// behaves differently: StalledHeaderDoesNotHoldDisconnect finds one record left in each queue.
TEST_F(ConnectionTest, PeerClosingEmptiesTheQueuesAndEndsTheConnection)
{
    Connect();
    ASSERT_TRUE(m_Peer.SendRaw(Frame(ServiceHeader(3, 1), NotifyLoginBytes("x"))));
    ASSERT_TRUE(WaitFor([&] { return m_Conn.GetMessageCount() == 1; }));
    // Held back by the throttle, so it is still queued when the peer goes.
    for (int i = 0; i < 101; ++i)
        m_Conn.Login()->Ping(i);
    // The clock stands still, so the window stays used up and exactly one of the 101 pings remains
    // queued.
    ASSERT_TRUE(m_Peer.WaitPackets(100, E_WAIT_MS));
    m_Peer.CloseClient();
    ASSERT_TRUE(WaitFor([&] { return !m_Conn.IsConnected(); }));
    ASSERT_TRUE(WaitFor([&] { return !m_Conn.GetManager()->IsRunning(); }));
    EXPECT_FALSE(m_Conn.IsConnecting());
    EXPECT_EQ(m_Conn.GetMessageCount(), 0u);
    EXPECT_EQ(m_Conn.GetPipeManager()->Outgoing().GetMessageCount(), 0u);
    // Disconnect may also be called after the connection has ended by itself; the socket is
    // checked as closed after it.
    m_Conn.Disconnect();
    EXPECT_FALSE(m_Conn.GetManager()->GetTransport().GetSocket().IsOpen());
}

TEST_F(ConnectionTest, PeekedRecordSurvivesUntilTheNextCall)
{
    Connect();
    ASSERT_TRUE(m_Peer.SendRaw(Frame(ServiceHeader(3, 1), NotifyLoginBytes("held"))));
    ASSERT_TRUE(WaitFor([&] { return m_Conn.GetMessageCount() == 1; }));
    // Unlike a popped record, a peeked one still belongs to the connection, so it is not put in a
    // unique_ptr.
    vknContainer* peeked = m_Conn.PeekMessageNoType();
    ASSERT_NE(peeked, nullptr);
    m_Peer.CloseClient();
    ASSERT_TRUE(WaitFor([&] { return !m_Conn.GetManager()->IsRunning(); }));
    // The network thread has ended; the record is still readable until the script calls again.
    EXPECT_EQ(static_cast<vkLoginService_NotifyLogin_data_t*>(peeked)->m_strCookie, "held");
    // This is the next call, so peeked must not be used from here on. The count is 0 because the
    // peer's closing emptied the queue.
    EXPECT_EQ(m_Conn.GetMessageCount(), 0u);
}

// How pings 1 and 2 are shared between the peers depends on timing: 2 and 1, 1 and 2, or 0 and 3
// packets are all valid. What is fixed is the total of 3 and that ping 3, queued after the
// reconnect, arrives last at the second peer.
TEST_F(ConnectionTest, ConnectToWhileConnectedReconnectsAndSendsWhatWasQueued)
{
    Connect();
    Peer second;
    m_Conn.Login()->Ping(1);
    m_Conn.Login()->Ping(2);
    ASSERT_TRUE(m_Conn.ConnectTo("127.0.0.1", second.GetPort()));
    ASSERT_TRUE(WaitFor([&] { return m_Conn.IsConnected(); }));
    m_Conn.Login()->Ping(3);
    // Every request reaches one of the two peers, in order, none twice.
    ASSERT_TRUE(WaitFor([&] { return m_Peer.GetPacketCount() + second.GetPacketCount() == 3; }));
    // ConnectTo on a live connection has to close the old one, which the first peer sees as its
    // client leaving.
    EXPECT_TRUE(m_Peer.WaitClientClosed(E_WAIT_MS));
    EXPECT_GE(second.GetPacketCount(), 1u);
    EXPECT_EQ(Decode<vkLoginService_Ping_args>(second.GetPackets().back().m_Payload)._EmitDate, 3);
}

// Requests made while there is no connection wait in the outgoing queue and leave once the next
// connect succeeds, even when it goes to another address.
TEST_F(ConnectionTest, RequestsQueuedBetweenConnectionsLeaveAfterTheNewConnect)
{
    Connect();
    m_Conn.Disconnect();
    ASSERT_TRUE(m_Peer.WaitClientClosed(E_WAIT_MS));
    Peer second;
    m_Conn.Login()->Ping(1);
    m_Conn.Login()->Ping(2);
    ASSERT_TRUE(m_Conn.ConnectTo("127.0.0.1", second.GetPort()));
    ASSERT_TRUE(second.WaitPackets(2, E_WAIT_MS));
    EXPECT_EQ(m_Peer.GetPacketCount(), 0u);
}

TEST_F(ConnectionTest, FlushDropsRequestsNotYetSent)
{
    Connect();
    // A hundred pings use up the window, so the ten that follow are certain to be still queued
    // when Flush is called.
    for (int i = 0; i < 100; ++i)
        m_Conn.Login()->Ping(i);
    ASSERT_TRUE(m_Peer.WaitPackets(100, E_WAIT_MS));
    for (int i = 100; i < 110; ++i)
        m_Conn.Login()->Ping(i);
    m_Conn.Flush();
    // Queued after Flush, so it must survive. Once the clock passes six seconds it becomes packet
    // 101; without the flush there would be 111.
    m_Conn.Login()->Ping(999);
    m_Clock += 6;
    ASSERT_TRUE(m_Peer.WaitPackets(101, E_WAIT_MS));
    const auto packets = m_Peer.GetPackets();
    EXPECT_EQ(packets.size(), 101u);
    EXPECT_EQ(Decode<vkLoginService_Ping_args>(packets.back().m_Payload)._EmitDate, 999);
}

TEST_F(ConnectionTest, DisconnectSendsEverythingQueuedFirst)
{
    Connect();
    // Thirty is below the 100 of the throttle, so nothing is held back and Disconnect can send all
    // of it before it closes.
    for (int i = 0; i < 30; ++i)
        m_Conn.Login()->Ping(i);
    m_Conn.Disconnect();
    // TCP delivers the close after the data sent before it, so the packet count is read once
    // nothing more can come.
    ASSERT_TRUE(m_Peer.WaitClientClosed(E_WAIT_MS));
    EXPECT_EQ(m_Peer.GetPacketCount(), 30u);
    EXPECT_FALSE(m_Conn.IsConnected());
    EXPECT_FALSE(m_Conn.IsConnecting());
}

// After a refusal the network thread ends, but the connection still reports that it is connecting
// until Disconnect is called. Callers therefore cannot take IsConnecting as a sign that the thread
// is running.
TEST_F(ConnectionTest, RefusedPortKeepsConnecting)
{
    ClosedPort closed;
    ASSERT_TRUE(m_Conn.ConnectTo("127.0.0.1", closed.GetPort()));
    ASSERT_TRUE(WaitFor([&] { return !m_Conn.GetManager()->IsRunning(); }));
    EXPECT_TRUE(m_Conn.IsConnecting());
    EXPECT_FALSE(m_Conn.IsConnected());
    const auto start = std::chrono::steady_clock::now();
    m_Conn.Disconnect();
    EXPECT_LT(ElapsedMs(start), 1000u);
    EXPECT_FALSE(m_Conn.IsConnecting());
}

TEST_F(ConnectionTest, FullBacklogConnectIsStoppedByDisconnect)
{
    FullListener full;
    // Checked first because the test proves something only if the connect really stays pending.
    ASSERT_TRUE(full.IsFull());
    ASSERT_TRUE(m_Conn.ConnectTo("127.0.0.1", full.GetPort()));
    EXPECT_TRUE(m_Conn.IsConnecting());
    EXPECT_FALSE(m_Conn.IsConnected());
    // The connect would stay pending, so returning within a second shows that Disconnect
    // interrupts it and does not wait for its outcome.
    const auto start = std::chrono::steady_clock::now();
    m_Conn.Disconnect();
    EXPECT_LT(ElapsedMs(start), 1000u);
    EXPECT_FALSE(m_Conn.IsConnected());
}

TEST_F(ConnectionTest, StalledHeaderDoesNotHoldDisconnect)
{
    Connect();
    ASSERT_TRUE(m_Peer.SendRaw(Frame(ServiceHeader(3, 1), NotifyLoginBytes("x"))));
    ASSERT_TRUE(WaitFor([&] { return m_Conn.GetMessageCount() == 1; }));
    // Held back by the throttle, so one stays queued.
    for (int i = 0; i < 101; ++i)
        m_Conn.Login()->Ping(i);
    ASSERT_TRUE(m_Peer.WaitPackets(100, E_WAIT_MS));
    // Half a header: the network thread waits inside the read for the rest.
    const ctSocket& socket = m_Conn.GetManager()->GetTransport().GetSocket();
    // Taken before the half header is sent; a higher count afterwards shows that the thread is
    // waiting on the socket.
    const u64 waits = socket.GetWaitSliceCount();
    // 15 of the 31 header bytes, so the read cannot finish.
    ASSERT_TRUE(m_Peer.SendRaw(EncodeHeader(ServiceHeader(3, 2)).substr(0, 15)));
    ASSERT_TRUE(WaitFor([&] { return socket.GetWaitSliceCount() > waits; }));
    const auto start = std::chrono::steady_clock::now();
    m_Conn.Disconnect();
    EXPECT_LT(ElapsedMs(start), 1000u);
    // A local Disconnect keeps the received record readable and leaves the throttled request in
    // the outgoing queue.
    EXPECT_EQ(m_Conn.GetMessageCount(), 1u);
    EXPECT_EQ(m_Conn.GetPipeManager()->Outgoing().GetMessageCount(), 1u);
}

// Each connection uses a different service, so a packet that went to the wrong peer would show by
// its method name as well as by the count.
TEST_F(ConnectionTest, TwoConnectionsKeepTheirTrafficApart)
{
    Connect();
    Peer otherPeer;
    vknConnection other;
    ASSERT_TRUE(other.Create());
    ASSERT_TRUE(other.ConnectTo("127.0.0.1", otherPeer.GetPort()));
    ASSERT_TRUE(WaitFor([&] { return other.IsConnected(); }));
    for (int i = 0; i < 5; ++i)
    {
        m_Conn.Login()->Ping(i);
        other.Chat()->Chat("c" + std::to_string(i));
    }
    ASSERT_TRUE(m_Peer.WaitPackets(5, E_WAIT_MS));
    ASSERT_TRUE(otherPeer.WaitPackets(5, E_WAIT_MS));
    ASSERT_TRUE(otherPeer.SendRaw(Frame(ServiceHeader(2, 3), NotifyChatBytes("only other"))));
    ASSERT_TRUE(WaitFor([&] { return other.GetMessageCount() == 1; }));
    other.Disconnect();
    for (const Packet& p : m_Peer.GetPackets())
        EXPECT_EQ(p.m_Method, "Ping");
    for (const Packet& p : otherPeer.GetPackets())
        EXPECT_EQ(p.m_Method, "Chat");
    EXPECT_EQ(m_Peer.GetPacketCount(), 5u);
    EXPECT_EQ(otherPeer.GetPacketCount(), 5u);
    EXPECT_EQ(m_Conn.GetMessageCount(), 0u);
}

// A second init installs a new send table while a connection is in use. The earlier table must
// stay valid, as a running connection may still hold it and the test itself reads its count
// afterwards.
TEST_F(ConnectionTest, SecondWinsockInitDuringAConnection)
{
    Connect();
    m_Conn.Login()->Ping(1);
    ASSERT_TRUE(m_Peer.WaitPackets(1, E_WAIT_MS));
    const vknSendTable* before = vknSendTable::s_GetCurrent();
    ASSERT_TRUE(Netapi_WinsockInit());
    const vknSendTable* after = vknSendTable::s_GetCurrent();
    EXPECT_NE(before, after);
    m_Conn.Login()->Ping(2);
    ASSERT_TRUE(m_Peer.WaitPackets(2, E_WAIT_MS));

    // The complete set of record types that can be sent, 96 in all, in ascending order. The
    // comparison with the table's entries checks the order too, so adding or removing a request
    // means changing these ranges.
    std::vector<s32> expected;
    for (s32 t = 5; t <= 15; ++t)
        expected.push_back(t);
    for (s32 t : {26, 27, 28, 29, 30, 31})
        expected.push_back(t);
    for (s32 t = 33; t <= 43; ++t)
        expected.push_back(t);
    for (s32 t : {62, 63, 64})
        expected.push_back(t);
    for (s32 t = 72; t <= 90; ++t)
        expected.push_back(t);
    // 135 and 137 lie inside the range but have no send function, so both appear again in the list
    // of absent types below.
    for (s32 t = 111; t <= 145; ++t)
        if (t != 135 && t != 137)
            expected.push_back(t);
    for (s32 t : {182, 183, 187, 188, 189, 190})
        expected.push_back(t);
    // Only the even numbers from 196 to 208 are requests; 197 is checked below as one of the gaps.
    for (s32 t = 196; t <= 208; t += 2)
        expected.push_back(t);
    std::vector<s32> types;
    for (const auto& entry : after->GetEntries())
        types.push_back(entry.first);
    EXPECT_EQ(types, expected);
    EXPECT_EQ(before->GetCount(), after->GetCount());
    // Mostly the edges and gaps of the ranges above, such as 4 and 16 around 5 to 15, where an
    // entry shifted by one would turn up.
    for (s32 none : {0,   1,   2,   3,   4,   16,  24,  25,  32,  45,  60,  65,  91,  108, 110, 135,
                     137, 146, 179, 180, 181, 184, 185, 186, 191, 192, 193, 194, 197, 209, 210})
        EXPECT_EQ(after->Find(none), nullptr) << none;
    EXPECT_EQ(after->Find(vknEContainer_vkLoginService_Login), &vknSend_vkLoginService_Login);
    EXPECT_TRUE(Netapi_WinsockClose());
    // Closing leaves the current table in place.
    EXPECT_EQ(vknSendTable::s_GetCurrent(), after);
}

TEST_F(ConnectionTest, FailingStartBuildsNoTable)
{
    const vknSendTable* before = vknSendTable::s_GetCurrent();
    Netapi_SetStartFailing(true);
    EXPECT_FALSE(Netapi_WinsockInit());
    // Reset right after the call, before the last check, so later tests can start normally.
    Netapi_SetStartFailing(false);
    EXPECT_EQ(vknSendTable::s_GetCurrent(), before);
}

namespace
{
// Has the signature of a send function and fails before anything is written.
void ThrowingSend(rzsThriftManager&, vknContainer&) { throw std::runtime_error("out of memory"); }
} // namespace

// An exception from a send function costs only the request being sent: the connection stays up and
// the ping queued behind it still goes out.
TEST_F(ConnectionTest, FailingSendFunctionDropsOnlyItsRequest)
{
    vknSendTable table;
    vknFillSendTable(table);
    // Add replaces the entry the fill has just made for this type; the rest of the table stays as
    // filled.
    table.Add(vknEContainer_vkChatService_Chat, &ThrowingSend);
    m_Conn.GetManager()->SetSendTable(&table);
    Connect();
    m_Conn.Chat()->Chat("lost");
    m_Conn.Login()->Ping(7);
    ASSERT_TRUE(m_Peer.WaitPackets(1, E_WAIT_MS));
    // Disconnect first sends what is queued, so the count below is final. It also ends the
    // connection before the local table goes out of scope.
    m_Conn.Disconnect();
    ASSERT_EQ(m_Peer.GetPacketCount(), 1u);
    EXPECT_EQ(m_Peer.GetPackets()[0].m_Method, "Ping");
}

TEST_F(ConnectionTest, RecordWithoutSendFunctionIsDropped)
{
    Connect();
    // A notification travels from server to client and so has no entry in the send table. It must
    // be taken off the queue unsent, or it would block the ping behind it.
    auto* notification = new vkLoginService_NotifyPing_data_t(1);
    m_Conn.GetPipeManager()->Outgoing().Push(notification);
    m_Conn.Login()->Ping(8);
    ASSERT_TRUE(m_Peer.WaitPackets(1, E_WAIT_MS));
    m_Conn.Disconnect();
    EXPECT_EQ(m_Peer.GetPacketCount(), 1u);
    EXPECT_EQ(m_Conn.GetPipeManager()->Outgoing().GetMessageCount(), 0u);
}

// Uses no fixture, so the connection really is in its state before Create. The service accessors
// return null before Create and again after Destroy, so callers have to check them.
TEST(Connection, NotCreatedHasNoServicesAndDoesNotConnect)
{
    vknConnection c;
    EXPECT_EQ(c.Login(), nullptr);
    EXPECT_EQ(c.SimNet(), nullptr);
    EXPECT_FALSE(c.ConnectTo("127.0.0.1", 1));
    EXPECT_FALSE(c.IsConnected());
    EXPECT_FALSE(c.IsConnecting());
    EXPECT_EQ(c.PopMessage(), nullptr);
    ASSERT_TRUE(c.Create());
    EXPECT_NE(c.Login(), nullptr);
    EXPECT_NE(c.SimNet(), nullptr);
    EXPECT_TRUE(c.Destroy());
    EXPECT_EQ(c.Login(), nullptr);
}

TEST_F(ConnectionTest, UnknownCallDoesNotDisturbTheNextPacket)
{
    Connect();
    // A well-formed call whose name the login service does not know. Its arguments are complete,
    // so only the name can make it fail.
    const std::string bogus = WrittenWith([](std::shared_ptr<apache::thrift::protocol::TProtocol> p) {
        p->writeMessageBegin("NoSuchCall", apache::thrift::protocol::T_CALL, 0);
        p->writeStructBegin("args");
        p->writeFieldBegin("x", apache::thrift::protocol::T_STRING, 1);
        p->writeString("junk");
        p->writeFieldEnd();
        p->writeFieldStop();
        p->writeStructEnd();
        p->writeMessageEnd();
    });
    ASSERT_TRUE(
        m_Peer.SendRaw(Frame(ServiceHeader(3, 1), bogus) + Frame(ServiceHeader(3, 2), NotifyLoginBytes("next"))));
    vknContainer* raw = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (raw = m_Conn.PopMessage()) != nullptr; }));
    std::unique_ptr<vknContainer> record(raw);
    // The first record to come out carries id 2, so the unknown call queued nothing and left none
    // of its bytes behind for the next packet.
    EXPECT_EQ(record->GetRequestID(), 2u);
    EXPECT_EQ(static_cast<vkLoginService_NotifyLogin_data_t*>(record.get())->m_strCookie, "next");
    EXPECT_EQ(m_Conn.GetMessageCount(), 0u);
}
