// Receiving one large compressed message: 255 fragments arriving shuffled on a
// local socket, put together and inflated by the transport, against zlib's
// uncompress of the same compressed bytes alone. "ratio" is the transport's time
// over uncompress's; the aim is at most 1.3.
#include <benchmark/benchmark.h>

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <random>
#include <vector>
#include <zlib.h>

#include "rzsPacketTransport.h"

namespace
{
struct Message
{
    std::vector<u8> m_Plain;
    std::vector<u8> m_Payload; // size, "ZQVR", zlib stream
    std::vector<u8> m_Stream;  // the fragments, shuffled, as they arrive
};

std::vector<u8> Compress(const std::vector<u8>& plain)
{
    uLongf size = compressBound(plain.size());
    std::vector<u8> out(8 + size);
    compress2(out.data() + 8, &size, plain.data(), plain.size(), 6);
    out.resize(8 + size);
    const u32 n = (u32)plain.size();
    out[0] = (u8)(n >> 24);
    out[1] = (u8)(n >> 16);
    out[2] = (u8)(n >> 8);
    out[3] = (u8)n;
    std::memcpy(out.data() + 4, "ZQVR", 4);
    return out;
}

// Text-like bytes (sixteen letters at random, about 2:1) sized so the compressed
// payload fills 255 fragments.
const Message& GetMessage()
{
    static Message s_Message = [] {
        Message m;
        std::mt19937 random(42);
        size_t plainSize = 4800000;
        for (int round = 0; round < 6; ++round)
        {
            m.m_Plain.resize(plainSize);
            std::mt19937 fill(7);
            for (u8& b : m.m_Plain)
                b = (u8)('a' + (fill() & 15));
            m.m_Payload = Compress(m.m_Plain);
            if (m.m_Payload.size() > 2540000 && m.m_Payload.size() <= 2550000)
                break;
            plainSize = (size_t)((double)plainSize * 2545000.0 / (double)m.m_Payload.size());
        }
        const u32 count = (u32)((m.m_Payload.size() + 9999) / 10000);
        std::vector<std::vector<u8>> packets;
        for (u32 n = 1; n <= count; ++n)
        {
            const size_t from = (size_t)(n - 1) * 10000;
            const u32 size = (u32)std::min<size_t>(10000, m.m_Payload.size() - from);
            rzsPacketHeader h;
            h.SetPacketType(phmPacketInfo::E_TYPE_FRAGMENT);
            h.SetRequestId(9);
            h.SetPartCount((u8)count);
            h.SetPartNumber((u8)n);
            h.SetPayloadLength(size);
            std::vector<u8> packet(31 + size);
            h.ToBuffer(packet.data(), 31);
            std::memcpy(packet.data() + 31, m.m_Payload.data() + from, size);
            packets.push_back(std::move(packet));
        }
        std::shuffle(packets.begin(), packets.end(), random);
        for (const auto& p : packets)
            m.m_Stream.insert(m.m_Stream.end(), p.begin(), p.end());
        return m;
    }();
    return s_Message;
}

void WriteAll(int fd, const std::vector<u8>& bytes)
{
    size_t at = 0;
    while (at < bytes.size())
    {
        const ssize_t n = ::send(fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
        if (n <= 0)
            return;
        at += (size_t)n;
    }
}

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

void BM_ReceiveShuffledCompressedMessage(benchmark::State& state)
{
    const Message& m = GetMessage();
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0)
    {
        state.SkipWithError("no socket pair");
        return;
    }
    const int big = 4 << 20;
    setsockopt(fds[1], SOL_SOCKET, SO_SNDBUF, &big, sizeof(big));
    int granted = 0;
    socklen_t length = sizeof(granted);
    getsockopt(fds[1], SOL_SOCKET, SO_SNDBUF, &granted, &length);
    if ((size_t)granted < m.m_Stream.size() + (1u << 20))
    {
        state.SkipWithError("the system refuses a socket buffer large enough for the message");
        ::close(fds[0]);
        ::close(fds[1]);
        return;
    }
    rzsPacketTransport transport;
    transport.GetSocket().Attach(fds[0]);
    std::vector<u8> out(m.m_Plain.size());
    rzsPacket message; // kept, as the network thread keeps its copy of the front packet
    // One message before the clock: the first large blocks come fresh from the system
    // (page faults) until the allocator keeps them; the figure is the steady state.
    WriteAll(fds[1], m.m_Stream);
    while (transport.GetReadyCount() == 0)
        transport.Receive();
    transport.CopyFront(message);
    transport.RemoveFront();

    double receiveTotal = 0, inflateTotal = 0;
    for (auto _ : state)
    {
        // The whole stream waits in the socket (its send buffer holds it) before the clock starts,
        // so the figure is the transport's work, not the sender's pace.
        WriteAll(fds[1], m.m_Stream);
        const auto start = std::chrono::steady_clock::now();
        while (transport.GetReadyCount() == 0)
            transport.Receive();
        const auto received = std::chrono::steady_clock::now();
        transport.CopyFront(message);
        transport.RemoveFront();
        if (message.GetLength() != m.m_Plain.size())
            state.SkipWithError("message not inflated");

        const auto inflateStart = std::chrono::steady_clock::now();
        uLongf produced = out.size();
        uncompress(out.data(), &produced, m.m_Payload.data() + 8, m.m_Payload.size() - 8);
        benchmark::DoNotOptimize(out.data());
        const auto inflateEnd = std::chrono::steady_clock::now();

        const double receiveTime = Seconds(received - start);
        receiveTotal += receiveTime;
        inflateTotal += Seconds(inflateEnd - inflateStart);
        state.SetIterationTime(receiveTime);
    }
    ::close(fds[1]);
    if (inflateTotal > 0)
        state.counters["ratio"] = receiveTotal / inflateTotal;
    state.counters["uncompress_ms"] = benchmark::Counter(inflateTotal * 1000.0 / (double)state.iterations());
    state.counters["parts"] = (double)((m.m_Payload.size() + 9999) / 10000);
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)m.m_Payload.size());
}
BENCHMARK(BM_ReceiveShuffledCompressedMessage)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_UncompressAlone(benchmark::State& state)
{
    const Message& m = GetMessage();
    std::vector<u8> out(m.m_Plain.size());
    uLongf warm = out.size();
    uncompress(out.data(), &warm, m.m_Payload.data() + 8, m.m_Payload.size() - 8);
    for (auto _ : state)
    {
        uLongf produced = out.size();
        uncompress(out.data(), &produced, m.m_Payload.data() + 8, m.m_Payload.size() - 8);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)m.m_Payload.size());
}
BENCHMARK(BM_UncompressAlone)->Unit(benchmark::kMillisecond);
} // namespace
