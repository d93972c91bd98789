/*
 * Drives a packet transport over a local socket pair while the test plays the other end. Sending
 * tests collect the raw bytes on a second thread, close the transport to end the stream, and split
 * the bytes into headers and payloads. Receiving tests feed handmade packets, call Receive and
 * take finished messages from the ready queue with CopyFront and RemoveFront. Fragments wait in a
 * reassembly store until their message is whole, and compressed payloads are inflated before they
 * are queued. The last tests send malformed and randomly changed streams, where the connection has
 * to end with an rzsSocketException.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <zlib.h>

#include "rzcException.h"
#include "rzsPacketTransport.h"
#include "rzsWireTestKit.h"
#include "TestSupport/tfRecordingLog.h"

using namespace wiretest;

namespace
{
// One transport on one end of a local socket pair; the test plays the server on the other.
struct TransportFixture : public ::testing::Test
{
    SocketPair m_Pair;
    rzsPacketTransport m_Transport;
    tfRecordingLog m_Log;

    // A fatal failure in SetUp keeps the test body from running, so the tests can count on an
    // attached socket.
    void SetUp() override { ASSERT_TRUE(m_Transport.GetSocket().Attach(m_Pair.Take())); }

    // Sends from the transport while the peer collects; returns the peer's bytes.
    std::vector<u8> SendAndCollect(const std::function<void()>& send)
    {
        std::vector<u8> got;
        // Reading has to go on during the send, because a large message can fill the socket
        // buffers and block the sender until someone reads.
        std::thread reader([&] { got = ReadToEnd(m_Pair.Peer()); });
        try
        {
            send();
        }
        catch (...)
        {
            // The thread must be joined before the exception leaves, since destroying a joinable
            // std::thread terminates the program. Closing first gives the reader its end of
            // stream, so the join can return.
            m_Transport.GetSocket().Close();
            reader.join();
            throw;
        }
        // ReadToEnd returns once the stream ends, so the close comes before the join. The join in
        // turn comes before got is used, because the reader writes to it.
        m_Transport.GetSocket().Close();
        reader.join();
        return got;
    }

    struct Seen
    {
        rzsPacketHeader m_Header;
        std::vector<u8> m_Payload;
    };
    // Walks the stream packet by packet: a 31-byte header, then as many payload bytes as that
    // header announces.
    static std::vector<Seen> Parse(const std::vector<u8>& bytes)
    {
        std::vector<Seen> out;
        size_t at = 0;
        while (at + 31 <= bytes.size())
        {
            Seen s;
            s.m_Header.FromBuffer(bytes.data() + at, 31);
            at += 31;
            const u32 n = s.m_Header.GetPayloadLength();
            if (at + n > bytes.size())
                break;
            s.m_Payload.assign(bytes.begin() + at, bytes.begin() + at + n);
            at += n;
            out.push_back(s);
        }
        // Trailing bytes too few to make a header fail the test here.
        EXPECT_EQ(at, bytes.size());
        return out;
    }

    // The assertion returns from Feed alone; the calling test carries on after a failed write.
    void Feed(const std::vector<u8>& bytes) { ASSERT_TRUE(WriteAll(m_Pair.Peer(), bytes)); }

    // Receives until nothing is left to read.
    u32 ReceiveAll()
    {
        // Counts the Receive calls that returned true, not the finished messages: three fragments
        // of one message count as 3. The data must have been fed before, because the loop stops as
        // soon as nothing is waiting.
        u32 handed = 0;
        while (m_Transport.GetSocket().IsDataAvailable())
            handed += m_Transport.Receive() ? 1 : 0;
        return handed;
    }

    std::vector<u8> Front()
    {
        // Copies the first ready message without removing it, so callers follow up with
        // RemoveFront.
        rzsPacket p;
        EXPECT_TRUE(m_Transport.CopyFront(p));
        return std::vector<u8>(p.GetPayload(), p.GetPayload() + p.GetLength());
    }
};

// Builds a compressed payload: the announced size as four big-endian bytes, the four-byte mark,
// then a zlib stream. The announced size is a separate argument so that tests can make it differ
// from the real one.
std::vector<u8> Zqvr(const std::vector<u8>& plain, u32 announced)
{
    // The bound is the worst case for this input. compress then replaces size with the real
    // length, and the resize below cuts off the rest.
    uLongf size = compressBound(plain.size());
    std::vector<u8> out(8 + size);
    compress(out.data() + 8, &size, plain.data(), plain.size());
    out.resize(8 + size);
    out[0] = (u8)(announced >> 24);
    out[1] = (u8)(announced >> 16);
    out[2] = (u8)(announced >> 8);
    out[3] = (u8)announced;
    std::memcpy(out.data() + 4, "ZQVR", 4);
    return out;
}

// Tests call this again to get the text they expect, so the same length has to give the same bytes
// each time.
std::vector<u8> Compressible(size_t n)
{
    // Sixteen letters at random: about half the size once compressed.
    std::vector<u8> out = Bytes(n, 77);
    // Keeps the low four bits, which gives letters from 'a' to 'p'; a byte of 0x2C gives 12 and so
    // 'm'.
    for (u8& b : out)
        b = (u8)('a' + (b & 15));
    return out;
}
} // namespace

TEST_F(TransportFixture, SendingCutsLongMessagesIntoFragments)
{
    struct Case
    {
        u32 m_uLength;
        u8 m_uType;
        // Type 2 may be cut, and fragments travel as type 3. A length of 25000 gives 10000 + 10000
        // + 5000, while exactly 10000 still goes as one packet with its own type.
        std::vector<u32> m_Sizes; // payload sizes seen by the peer
        u8 m_uSeenType;
    } cases[] = {
        {10000, 0, {10000}, 0},
        {10000, 2, {10000}, 2},
        {10001, 2, {10000, 1}, 3},
        {25000, 2, {10000, 10000, 5000}, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_uLength);
        // Every row needs its own pair and transport, because closing the transport is what ends
        // the row's stream.
        SocketPair pair;
        rzsPacketTransport transport;
        ASSERT_TRUE(transport.GetSocket().Attach(pair.Take()));
        const std::vector<u8> message = Bytes(c.m_uLength, c.m_uLength);
        rzsPacketHeader header = Header(c.m_uType, 4242);
        header.m_ConnectionId.m_Serial.Set(99);
        std::vector<u8> got;
        std::thread reader([&] { got = ReadToEnd(pair.Peer()); });
        EXPECT_TRUE(transport.Send(message.data(), (u32)message.size(), header));
        transport.GetSocket().Close();
        reader.join();
        const std::vector<Seen> seen = Parse(got);
        ASSERT_EQ(c.m_Sizes.size(), seen.size());
        std::vector<u8> joined;
        for (size_t i = 0; i < seen.size(); ++i)
        {
            EXPECT_EQ(c.m_Sizes[i], seen[i].m_Payload.size());
            EXPECT_EQ(c.m_uSeenType, seen[i].m_Header.GetPacketType());
            // A message that was not cut counts as part 1 of 1, so part numbers start at 1 in both
            // cases.
            EXPECT_EQ(seen.size(), seen[i].m_Header.GetPartCount());
            EXPECT_EQ(i + 1, seen[i].m_Header.GetPartNumber());
            // Each fragment repeats the request id, connection id and service of the message it
            // came from.
            EXPECT_EQ(4242u, seen[i].m_Header.GetRequestId());
            EXPECT_EQ(99u, seen[i].m_Header.m_ConnectionId.m_Serial.Get());
            EXPECT_EQ(gServId_LOGIN, seen[i].m_Header.m_ServiceId);
            Append(joined, seen[i].m_Payload);
        }
        EXPECT_EQ(message, joined);
    }
}

TEST_F(TransportFixture, OversizedPlainMessageIsRefused)
{
    // Type 0 is not cut into fragments, so a single byte above 10000 is enough for refusal.
    const std::vector<u8> message(10001, 7);
    std::vector<u8> got = SendAndCollect([&] {
        try
        {
            m_Transport.Send(message.data(), (u32)message.size(), Header(0, 1));
            ADD_FAILURE() << "no exception";
        }
        catch (const rzFormatException&)
        {
            ADD_FAILURE() << "wrong exception";
        }
        catch (const rzcException& e)
        {
            // rzFormatException carries code 3 as well, so the code alone would not tell the two
            // apart; the separate handler above and the text do.
            EXPECT_EQ(3, e.GetCode());
            EXPECT_EQ("Received a packet larger than authorized size", e.GetMessageText());
        }
    });
    EXPECT_TRUE(got.empty());
}

TEST_F(TransportFixture, MessageOfMoreThan255FragmentsIsRefusedBeforeSending)
{
    // 255 x 10000 = 2550000 is the most that a one-byte part count can number. One byte more would
    // need a 256th fragment.
    const std::vector<u8> fits(2550000, 1);
    const std::vector<u8> tooLong(2550001, 1);
    std::vector<u8> got = SendAndCollect(
        [&] { EXPECT_THROW(m_Transport.Send(tooLong.data(), (u32)tooLong.size(), Header(2, 5)), rzFormatException); });
    // The length has to be checked before the first fragment goes out, or the peer would be left
    // with part of a message.
    EXPECT_TRUE(got.empty());

    // SendAndCollect has closed the fixture's transport, so the second half needs a new pair.
    SocketPair pair;
    rzsPacketTransport transport;
    ASSERT_TRUE(transport.GetSocket().Attach(pair.Take()));
    std::thread reader([&] { got = ReadToEnd(pair.Peer()); });
    EXPECT_TRUE(transport.Send(fits.data(), (u32)fits.size(), Header(2, 5)));
    transport.GetSocket().Close();
    reader.join();
    const std::vector<Seen> seen = Parse(got);
    ASSERT_EQ(255u, seen.size());
    EXPECT_EQ(255, seen.back().m_Header.GetPartNumber());
    EXPECT_EQ(10000u, seen.back().m_Payload.size());
}

TEST_F(TransportFixture, UnsentOnAClosedSocket)
{
    m_Transport.GetSocket().Close();
    const u8 data[4] = {1, 2, 3, 4};
    // A closed socket is reported by the return value, whereas a message of refused size throws.
    EXPECT_FALSE(m_Transport.Send(data, 4, Header(0, 1)));
}

TEST_F(TransportFixture, OnePacketRoundTripsBetweenTwoTransports)
{
    rzsPacketTransport server;
    // dup gives the server a descriptor of its own for the peer end, apart from the one the pair
    // holds.
    ASSERT_TRUE(server.GetSocket().Attach(dup(m_Pair.Peer())));
    const std::vector<u8> message = Bytes(23456, 3);
    std::thread sender([&] { EXPECT_TRUE(m_Transport.Send(message.data(), (u32)message.size(), Header(2, 77))); });
    // The message arrives as 10000 + 10000 + 3456 bytes, so several calls are needed. The bound
    // ends the loop if it never becomes whole.
    for (int i = 0; i < 100000 && server.GetReadyCount() == 0; ++i)
        server.Receive();
    sender.join();
    ASSERT_EQ(1u, server.GetReadyCount());
    rzsPacket p;
    ASSERT_TRUE(server.CopyFront(p));
    EXPECT_EQ(message, std::vector<u8>(p.GetPayload(), p.GetPayload() + p.GetLength()));
    // The assembled message looks as if it had never been cut: type 2 and one part, although its
    // fragments travelled as type 3 with a count of 3.
    EXPECT_EQ(2, p.GetHeader().GetPacketType());
    EXPECT_EQ(1, p.GetHeader().GetPartCount());
    EXPECT_EQ(77u, p.GetHeader().GetRequestId());
    EXPECT_TRUE(server.RemoveFront());
    // On an empty queue both RemoveFront and CopyFront return false.
    EXPECT_FALSE(server.RemoveFront());
    EXPECT_FALSE(server.CopyFront(p));
}

TEST_F(TransportFixture, ReceivedPlainPacketsAndDrops)
{
    struct Case
    {
        const char* m_pWhat;
        u32 m_uLength;
        bool m_bHanded;
    } cases[] = {
        {"ordinary", 100, true},
        {"authorized size", 10000, true},
        {"above authorized, within buffer", 10001, false},
        {"buffer size", 10240, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_pWhat);
        Feed(Packet(Header(0, 1, 1, 1, c.m_uLength), Bytes(c.m_uLength, 1)));
        // If the payload of a dropped packet were left in the stream, its bytes would be read as
        // the next header and this small packet would be lost.
        Feed(Packet(Header(0, 2, 1, 1, 3), {1, 2, 3})); // the connection goes on
        EXPECT_EQ(c.m_bHanded, m_Transport.Receive());
        EXPECT_TRUE(m_Transport.Receive());
        // Lengths from 10001 to 10240 lose the packet but keep the connection; 10241 ends the
        // connection, as the hostile rows below show.
        ASSERT_EQ(c.m_bHanded ? 2u : 1u, m_Transport.GetReadyCount());
        if (c.m_bHanded)
        {
            EXPECT_EQ(Bytes(c.m_uLength, 1), Front());
            m_Transport.RemoveFront();
        }
        EXPECT_EQ(std::vector<u8>({1, 2, 3}), Front());
        m_Transport.RemoveFront();
    }
    EXPECT_TRUE(m_Log.Has(oxLogType_ERROR, "Dropped a packet of 10001 bytes, above the authorized size"));
    EXPECT_TRUE(m_Log.Has(oxLogType_ERROR, "Dropped a packet of 10240 bytes, above the authorized size"));
    // An empty payload is dropped.
    Feed(Packet(Header(0, 3), {}));
    EXPECT_FALSE(m_Transport.Receive());
    EXPECT_EQ(0u, m_Transport.GetReadyCount());
    EXPECT_FALSE(m_Transport.Receive()); // nothing in
}

TEST_F(TransportFixture, FragmentsAssembleInAnyOrder)
{
    const std::vector<u8> a = Bytes(10000, 1), b = Bytes(10000, 2), c = Bytes(1234, 3);
    std::vector<u8> whole = a;
    Append(whole, b);
    Append(whole, c);
    // Arrival order must not matter: part 3 belongs at offset 20000 even when it comes first.
    const std::vector<std::vector<int>> orders = {{1, 2, 3}, {2, 1, 3}, {3, 2, 1}, {2, 3, 1}};
    u32 requestId = 10;
    for (const auto& order : orders)
    {
        // A new request id for each order keeps its fragments apart from those of the round
        // before.
        ++requestId;
        for (int n : order)
            Feed(Fragment(requestId, 3, (u8)n, n == 1 ? a : n == 2 ? b : c));
        EXPECT_EQ(3u, ReceiveAll());
        ASSERT_EQ(1u, m_Transport.GetReadyCount());
        rzsPacket p;
        m_Transport.CopyFront(p);
        EXPECT_EQ(whole, std::vector<u8>(p.GetPayload(), p.GetPayload() + p.GetLength()));
        EXPECT_EQ(2, p.GetHeader().GetPacketType());
        EXPECT_EQ(1, p.GetHeader().GetPartCount());
        EXPECT_EQ(1, p.GetHeader().GetPartNumber());
        EXPECT_EQ(requestId, p.GetHeader().GetRequestId());
        m_Transport.RemoveFront();
        // A finished message must give up its place in the reassembly store, since the number of
        // places is limited.
        EXPECT_EQ(0u, m_Transport.GetUnfinishedMessageCount());
    }
}

TEST_F(TransportFixture, RepeatedFragmentReplacesItsCopy)
{
    Feed(Fragment(7, 2, 1, {1, 1, 1}));
    // A repeated part must not count as a second one, or the message would be complete before part
    // 2 arrives. The later copy wins.
    Feed(Fragment(7, 2, 1, {9, 9, 9}));
    Feed(Fragment(7, 2, 2, {5}));
    ReceiveAll();
    ASSERT_EQ(1u, m_Transport.GetReadyCount());
    EXPECT_EQ(std::vector<u8>({9, 9, 9, 5}), Front());
}

namespace
{
// Lets a single fragment of 10000 bytes through but refuses the assembled 20000.
void* RefuseLarge(size_t size) { return size > 10240 ? nullptr : std::malloc(size); }
} // namespace

TEST_F(TransportFixture, FullEntryIgnoresFurtherFragments)
{
    const std::vector<u8> a = Bytes(10000, 1), b = Bytes(10000, 2);
    rzsPacket::s_SetAllocator(&RefuseLarge); // the assembled message cannot be allocated
    Feed(Fragment(8, 2, 1, a));
    Feed(Fragment(8, 2, 2, b));
    ReceiveAll();
    rzsPacket::s_SetAllocator(nullptr);
    EXPECT_EQ(0u, m_Transport.GetReadyCount());
    // The message has all its parts but could not be allocated, so it stays in the store and is
    // not queued.
    EXPECT_EQ(1u, m_Transport.GetUnfinishedMessageCount());
    // Allocation works again by now, yet a repeated fragment does not start another attempt at
    // assembly.
    Feed(Fragment(8, 2, 2, b));
    ReceiveAll();
    EXPECT_EQ(0u, m_Transport.GetReadyCount());
    EXPECT_EQ(1u, m_Transport.GetUnfinishedMessageCount());
}

TEST_F(TransportFixture, CompressedPayloads)
{
    const std::vector<u8> plain = Compressible(60000);
    const std::vector<u8> packed = Zqvr(plain, (u32)plain.size());
    ASSERT_GT(packed.size(), 10000u); // so that it travels in fragments
    // The mark is right, but the bytes after it are not a zlib stream.
    const std::vector<u8> broken = {0, 0, 0, 5, 'Z', 'Q', 'V', 'R', 1, 2, 3, 4};
    std::vector<u8> huge = packed;
    huge[0] = huge[1] = huge[2] = huge[3] = 0xFF; // 2^32 - 1
    // One byte above the 16 MiB limit: 16777216 + 1 = 16777217, the number expected in the log
    // below.
    std::vector<u8> over = Zqvr(Compressible(100), (16u << 20) + 1);
    std::vector<u8> small = Zqvr(Compressible(100), 100);
    std::vector<u8> shortMark = {0, 0, 0, 'Z', 'Q', 'V', 'R'}; // 7 bytes: no room for the size and mark

    // Fragments of the compressed form: inflated once assembled.
    const u8 count = (u8)((packed.size() + 9999) / 10000);
    // The count above is rounded up, so 30001 bytes would need 4 parts. The last part is sent
    // first, which means inflating has to wait for the whole message.
    for (u8 n = count; n >= 1; --n)
    {
        // Part n starts at (n - 1) x 10000, and std::min ends the last part at the end of the
        // data.
        const size_t from = (size_t)(n - 1) * 10000;
        Feed(Fragment(30, count, n,
                      std::vector<u8>(packed.begin() + from, packed.begin() + std::min(packed.size(), from + 10000))));
    }
    ReceiveAll();
    ASSERT_EQ(1u, m_Transport.GetReadyCount());
    EXPECT_EQ(plain, Front());
    m_Transport.RemoveFront();

    struct Case
    {
        const char* m_pWhat;
        std::vector<u8> m_Payload;
        std::vector<u8> m_Expected;
    } cases[] = {
        {"small", small, Compressible(100)},
        {"broken stream", broken, broken},
        {"announces 2^32-1", std::vector<u8>(huge.begin(), huge.begin() + 10000),
         std::vector<u8>(huge.begin(), huge.begin() + 10000)},
        {"announces above 16 MiB", over, over},
        {"announces less than it holds", Zqvr(Compressible(100), 50), Zqvr(Compressible(100), 50)},
        {"too short", shortMark, shortMark},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_pWhat);
        Feed(Packet(Header(0, 31, 1, 1, (u32)c.m_Payload.size()), c.m_Payload));
        // A payload that cannot be inflated is neither dropped nor an end to the connection: it is
        // handed on exactly as it came, size and mark included.
        EXPECT_TRUE(m_Transport.Receive());
        ASSERT_EQ(1u, m_Transport.GetReadyCount());
        EXPECT_EQ(c.m_Expected, Front());
        m_Transport.RemoveFront();
    }
    EXPECT_TRUE(m_Log.Contains(oxLogType_ERROR, "Compressed payload announces 16777217 bytes"));
    EXPECT_TRUE(m_Log.Contains(oxLogType_ERROR, "Compressed payload announces 4294967295 bytes"));
}

namespace
{
struct Hostile
{
    const char* m_pWhat;
    // Called when the row runs, so the large streams are not all held in memory at once.
    std::function<std::vector<u8>()> m_Stream;
};

// Takes the bytes by value, so the caller's valid packet stays as it was for the next row.
std::vector<u8> WithByte(std::vector<u8> bytes, size_t at, u8 value)
{
    bytes[at] = value;
    return bytes;
}

// Announces 255 parts but sends fewer, so fragmentsEach must stay below 255 for the messages to
// remain open. Four messages of 254 fragments of 10000 bytes hold 10160000 bytes, above the
// 8388608 of 8 MiB.
std::vector<u8> Unfinished(u32 messages, u32 fragmentsEach, u32 size)
{
    std::vector<u8> out;
    for (u32 m = 0; m < messages; ++m)
        for (u32 f = 1; f <= fragmentsEach; ++f)
            Append(out, Fragment(1000 + m, 255, (u8)f, std::vector<u8>(size, (u8)f)));
    return out;
}
} // namespace

TEST(rzsPacketTransportHostile, EachRowEndsTheConnection)
{
    const std::vector<u8> valid = Packet(Header(0, 1, 1, 1, 4), {1, 2, 3, 4});
    // The rows with huge lengths are followed by just 64 payload bytes, so the refusal has to come
    // from the length field itself and not from waiting for the data.
    const Hostile rows[] = {
        {"payload 10241", [] { return Packet(Header(0, 1, 1, 1, 10241), std::vector<u8>(10241, 1)); }},
        {"payload 2^31", [] { return Packet(Header(0, 1, 1, 1, 0x80000000u), std::vector<u8>(64, 1)); }},
        {"payload 2^32-1 fragment", [] { return Packet(Header(3, 1, 2, 1, 0xFFFFFFFFu), std::vector<u8>(64, 1)); }},
        {"service index 9", [&] { return WithByte(valid, 0, 9); }},
        {"load 101", [&] { return WithByte(valid, 29, 101); }},
        {"part count 0", [] { return Fragment(1, 0, 1, {1}); }},
        {"part number 0", [] { return Fragment(1, 2, 0, {1}); }},
        {"part number above count", [] { return Fragment(1, 2, 3, {1}); }},
        {"fragment longer than the first",
         [] {
             // Part 1 sets the size at 100. The last part may be shorter, as the 50 bytes show,
             // but part 2 with 101 bytes may not be longer.
             std::vector<u8> s = Fragment(1, 3, 1, std::vector<u8>(100, 1));
             Append(s, Fragment(1, 3, 3, std::vector<u8>(50, 3)));
             Append(s, Fragment(1, 3, 2, std::vector<u8>(101, 2)));
             return s;
         }},
        {"last fragment longer than the first",
         [] {
             // Here the last part arrives before the first, so its 300 bytes can be judged only
             // once part 1 with 10 bytes is in.
             std::vector<u8> s = Fragment(1, 2, 2, std::vector<u8>(300, 2));
             Append(s, Fragment(1, 2, 1, std::vector<u8>(10, 1)));
             return s;
         }},
        {"part count changes",
         [] {
             std::vector<u8> s = Fragment(1, 3, 1, {1});
             Append(s, Fragment(1, 4, 2, {2}));
             return s;
         }},
        {"65 unfinished messages", [] { return Unfinished(65, 1, 10); }},
        {"over 8 MiB unfinished", [] { return Unfinished(4, 254, 10000); }},
    };
    for (const Hostile& row : rows)
    {
        SCOPED_TRACE(row.m_pWhat);
        tfRecordingLog log;
        SocketPair pair;
        rzsPacketTransport transport;
        ASSERT_TRUE(transport.GetSocket().Attach(pair.Take()));
        const std::vector<u8> stream = row.m_Stream();
        const int peer = pair.Peer();
        std::thread writer([&] { WriteAll(peer, stream); }); // stops when the transport closes
        bool ended = false;
        try
        {
            // The bound turns a stream that is wrongly accepted into a failed check on ended, not
            // an endless loop.
            for (int i = 0; i < 100000; ++i)
                transport.Receive();
        }
        catch (const rzsSocketException& e)
        {
            ended = true;
            EXPECT_EQ(rzsSocketException::E_KIND_RECEIVE, e.GetKind());
        }
        // Has to come before the join, because the writer may still be blocked on the unread rest
        // of a long stream.
        transport.GetSocket().Close();
        writer.join();
        EXPECT_TRUE(ended);
        EXPECT_EQ(0u, transport.GetReadyCount());
        // Ending the connection also throws away the fragments collected so far.
        EXPECT_EQ(0u, transport.GetUnfinishedMessageCount());
        // Exactly one error record must begin with this text, so the same failure may not be
        // logged twice.
        EXPECT_TRUE(log.CountIf([](const tfRecordingLog::Record& r) {
            return r.m_iType == oxLogType_ERROR && r.m_sModule == "NETWORK" && r.m_sText.find("Protocol error") == 0;
        }) == 1);
    }
}

TEST(rzsPacketTransportHostile, LimitsLeaveValidTrafficAlone)
{
    // 64 unfinished messages are allowed, and a finished one frees its place.
    tfRecordingLog log;
    SocketPair pair;
    rzsPacketTransport transport;
    ASSERT_TRUE(transport.GetSocket().Attach(pair.Take()));
    std::vector<u8> stream = Unfinished(64, 1, 10);
    // A message of one part is complete on arrival, so it gets through even while 64 others are
    // waiting.
    Append(stream, Fragment(5, 1, 1, {4, 2}));
    std::thread writer([&] { WriteAll(pair.Peer(), stream); });
    // The stream is just 64 x 41 + 33 = 2657 bytes, so it can be written without a reader. Joining
    // first means the loop below cannot stop early at a gap between writes.
    writer.join();
    while (transport.GetSocket().IsDataAvailable())
        transport.Receive();
    EXPECT_EQ(64u, transport.GetUnfinishedMessageCount());
    EXPECT_EQ(1u, transport.GetReadyCount());
    EXPECT_EQ(0u, log.Count(oxLogType_ERROR));
}

TEST(rzsPacketTransportHostile, SeededMutationsOfValidStreams)
{
    // A valid stream: a plain packet, a compressed one, a message in three fragments.
    std::vector<u8> valid = Packet(Header(0, 1, 1, 1, 40), Bytes(40, 1));
    const std::vector<u8> packed = Zqvr(Compressible(3000), 3000);
    Append(valid, Packet(Header(0, 2, 1, 1, (u32)packed.size()), packed));
    Append(valid, Fragment(3, 3, 2, Bytes(500, 2)));
    Append(valid, Fragment(3, 3, 1, Bytes(500, 3)));
    Append(valid, Fragment(3, 3, 3, Bytes(120, 4)));

    tfRecordingLog log;
    rzsPacketTransport transport;
    // The standard fixes the output of mt19937 for a given seed, so every run makes the same
    // changes and a failing round can be repeated.
    std::mt19937 random(20261217);
    u32 ended = 0;
    for (int round = 0; round < 10000; ++round)
    {
        std::vector<u8> stream = valid;
        const int edits = 1 + (int)(random() % 4);
        for (int e = 0; e < edits; ++e)
        {
            const u32 what = random() % 8;
            const size_t at = random() % stream.size();
            // Of 8 values, 0 cuts the stream, 1 sets a byte to 0xFF and the other 6 flip one bit.
            // Cutting to at + 1 keeps at least one byte, so the modulo by the size above never
            // divides by zero.
            if (what == 0)
                stream.resize(at + 1); // cut
            else if (what == 1)
                stream[at] = 0xFF;
            else
                stream[at] ^= (u8)(1u << (random() % 8));
        }
        SocketPair pair;
        ASSERT_TRUE(transport.GetSocket().Attach(pair.Take()));
        ASSERT_TRUE(WriteAll(pair.Peer(), stream));
        // With the peer closed, even a stream that is still valid reaches its end and throws. An
        // exception of another type would not be caught below and would fail the test.
        pair.ClosePeer();
        try
        {
            for (int i = 0; i < 64; ++i)
                transport.Receive();
        }
        catch (const rzsSocketException&)
        {
            ++ended;
        }
        while (transport.RemoveFront())
        {}
        // One transport serves all rounds and the request ids repeat, so leftover fragments could
        // otherwise join a message of the next round.
        transport.ClearReassembly();
    }
    EXPECT_EQ(10000u, ended); // each stream ends (at the latest at its closed end)
}
