// The worker thread routines and the manager's packet sending and receiving
// over a local socket pair.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>

#include <thrift/transport/TBufferTransports.h>

#include "phmServiceId.h"
#include "rzcThread.h"
#include "rzsPacketHeader.h"
#include "rzsThriftManager.h"
#include "rzsWireTestKit.h"

using namespace wiretest;

namespace
{
class CountingThread : public rzcThread
{
public:
    explicit CountingThread(int stopAfter) : m_iStopAfter(stopAfter) {}
    // The thread has to be stopped here, while m_iCalls and this class's Run still exist; in the
    // base destructor it would be too late.
    ~CountingThread() override { Stop(); }
    // With stopAfter 3 the calls return true, true, false, so Run is called three times. A
    // negative value makes it return true every time.
    bool Run() override { return ++m_iCalls < m_iStopAfter || m_iStopAfter < 0; }
    // Atomic because the worker thread counts while the test may be reading.
    std::atomic<int> m_iCalls{0};

private:
    int m_iStopAfter;
};

struct PairedManager
{
    // Declared before the manager, so the pair is destroyed after it.
    SocketPair m_Pair;
    rzsThriftManager m_Manager;

    PairedManager()
    {
        m_Manager.CreateProtocols();
        // Takes the place of a real connection: without this flag, polling and sending return
        // false, as the last test shows.
        m_Manager.SetInitialised(true);
        m_Manager.GetTransport().GetSocket().Attach(m_Pair.Take());
    }

    void WriteOutput(const std::string& bytes)
    {
        // Writes raw bytes past any Thrift protocol, so the payload the peer sees is exactly this
        // text.
        m_Manager.GetOutputBuffer()->write((const uint8_t*)bytes.data(), (uint32_t)bytes.size());
    }

    // One packet the manager sent: header and payload.
    rzsPacketHeader ReadPacket(std::string& payload)
    {
        const u32 size = rzsPacketHeader::s_GetSize();
        std::vector<u8> head(size);
        // A stream socket may return fewer bytes than asked for; MSG_WAITALL waits for the full
        // header. Call this after a send that succeeded, as there is otherwise nothing to read.
        EXPECT_EQ(::recv(m_Pair.Peer(), head.data(), size, MSG_WAITALL), (ssize_t)size);
        rzsPacketHeader h;
        h.FromBuffer(head.data(), size);
        payload.resize(h.GetPayloadLength());
        if (!payload.empty())
        {
            EXPECT_EQ(::recv(m_Pair.Peer(), payload.data(), payload.size(), MSG_WAITALL), (ssize_t)payload.size());
        }
        return h;
    }
};
} // namespace

TEST(WorkerThread, LoopRoutineCallsRunUntilItReturnsFalse)
{
    CountingThread t(3);
    ASSERT_TRUE(t.Start());
    // Holds even if the three calls are already over, because the thread stays attached until Wait
    // releases it.
    EXPECT_FALSE(t.Start()); // still attached
    t.Wait();
    EXPECT_EQ(t.m_iCalls.load(), 3);
    EXPECT_FALSE(t.IsRunning());
    EXPECT_FALSE(t.HasThread());
}

TEST(WorkerThread, OnceRoutineCallsRunOnce)
{
    CountingThread t(-1);
    // Run returns true here each time, so this setting alone limits the thread to one call.
    t.SetLoop(false);
    ASSERT_TRUE(t.Start());
    t.Wait();
    EXPECT_EQ(t.m_iCalls.load(), 1);
    EXPECT_FALSE(t.IsRunning());
    // The same object starts again once the thread is gone.
    ASSERT_TRUE(t.Start());
    t.Wait();
    EXPECT_EQ(t.m_iCalls.load(), 2);
}

TEST(WorkerThread, StopEndsAnEndlessLoop)
{
    CountingThread t(-1);
    ASSERT_TRUE(t.Start());
    t.Stop();
    EXPECT_FALSE(t.IsRunning());
    // Stop may arrive before the first call to Run, so zero calls is a valid result.
    EXPECT_GE(t.m_iCalls.load(), 0);
    EXPECT_FALSE(t.HasThread());
}

TEST(NetworkManager, SendStampsServiceAndTheReferenceIdentity)
{
    PairedManager m;
    // A received packet (of no registered service) becomes the reference header.
    rzsPacketHeader in = Header(phmPacketInfo::E_TYPE_SPLITTABLE, 77, 1, 1, 5);
    in.m_ConnectionId.m_Session.Set(0x11223344);
    in.m_ConnectionId.m_Slot.Set(0x5566);
    in.m_ConnectionId.m_Serial.Set(0x778899aa);
    in.m_ClientInfo.m_Client.Set(0xdeadbeef);
    ASSERT_TRUE(WriteAll(m.m_Pair.Peer(), Packet(in, Bytes(5, 1))));
    // Waits up to two seconds for the packet to arrive, so that the single poll below has
    // something to read.
    ASSERT_TRUE(m.m_Manager.GetTransport().GetSocket().WaitReadable(2000));
    EXPECT_TRUE(m.m_Manager.PollIncoming());
    EXPECT_EQ(m.m_Manager.GetReferenceRequestID(), 77u);

    m.WriteOutput("abc");
    // The header is left at its defaults, so the request id, connection id and client info seen by
    // the peer must come from the reference.
    rzsPacketHeader out;
    EXPECT_TRUE(m.m_Manager.Send(gServId_CHAT, out));
    std::string payload;
    rzsPacketHeader seen = m.ReadPacket(payload);
    EXPECT_EQ(payload, "abc");
    EXPECT_EQ(seen.m_ServiceId.GetIndex(), gServId_CHAT.GetIndex());
    EXPECT_EQ(seen.GetRequestId(), 77u);
    EXPECT_EQ(seen.m_ConnectionId.m_Session.Get(), 0x11223344u);
    EXPECT_EQ(seen.m_ConnectionId.m_Slot.Get(), 0x5566u);
    EXPECT_EQ(seen.m_ConnectionId.m_Serial.Get(), 0x778899aau);
    EXPECT_EQ(seen.m_ClientInfo.m_Client.Get(), 0xdeadbeefu);
    // Sending empties the buffer, otherwise "abc" would go out again in front of the next message.
    EXPECT_EQ(m.m_Manager.GetOutputBuffer()->available_read(), 0u);

    // An own request id and connection id stay; client info always follows the reference.
    m.WriteOutput("d");
    rzsPacketHeader own;
    own.SetRequestId(5);
    own.m_ConnectionId.m_Slot.Set(1);
    EXPECT_TRUE(m.m_Manager.Send(gServId_LOGIN, own));
    seen = m.ReadPacket(payload);
    EXPECT_EQ(seen.GetRequestId(), 5u);
    // Setting the slot alone makes the whole connection id count as the caller's own, so the
    // session stays 0 and is not filled with 0x11223344.
    EXPECT_EQ(seen.m_ConnectionId.m_Session.Get(), 0u);
    EXPECT_EQ(seen.m_ConnectionId.m_Slot.Get(), 1u);
    EXPECT_EQ(seen.m_ClientInfo.m_Client.Get(), 0xdeadbeefu);
}

TEST(NetworkManager, RefusedMessageIsLostAndTheBufferEmptied)
{
    PairedManager m;
    m.WriteOutput(std::string(rzsPacketTransport::E_AUTHORIZED_SIZE + 1, 'x'));
    rzsPacketHeader plain; // not splittable
    // The transport throws for a plain message this long; the manager turns that into a false
    // return.
    EXPECT_FALSE(m.m_Manager.SendPacket(plain));
    EXPECT_EQ(m.m_Manager.GetOutputBuffer()->available_read(), 0u);
    // The next request goes out normally.
    m.WriteOutput("ok");
    EXPECT_TRUE(m.m_Manager.Send(gServId_SIM, plain));
    std::string payload;
    // Reading "ok" as the first packet also shows that no byte of the refused message reached the
    // peer.
    m.ReadPacket(payload);
    EXPECT_EQ(payload, "ok");
}

TEST(NetworkManager, NothingHappensBeforeInitialisation)
{
    rzsThriftManager manager;
    // The protocols exist but the initialised flag is not set, so the flag is what holds back
    // polling, running and sending.
    manager.CreateProtocols();
    EXPECT_FALSE(manager.PollIncoming());
    EXPECT_FALSE(manager.Run());
    rzsPacketHeader h;
    EXPECT_FALSE(manager.SendPacket(h));
    // Close is also called without a connection, and the manager must simply remain unconnected.
    manager.Close();
    EXPECT_FALSE(manager.IsConnected());
}
