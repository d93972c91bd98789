// Network packets: the input is what the server sent on one connection. The leading bytes
// are decoded as a header on their own, then the whole input goes through a socket pair
// into the transport, which reads packets and puts fragments together until the stream
// ends. A peer breaking the framing ends the connection with an exception, never a crash.
#include <sys/socket.h>
#include <unistd.h>

#include "rzcException.h"
#include "rzsPacketHeader.h"
#include "rzsPacketTransport.h"
#include "tfFuzzSupport.h"

namespace
{
bool SendAll(int fd, const uint8_t* data, size_t size)
{
    while (size)
    {
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        data += n;
        size -= (size_t)n;
    }
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUp();
    try
    {
        rzsPacketHeader header;
        header.FromBuffer(data, (u32)size);
    }
    catch (const rzFormatException&)
    {}

    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0)
        return 0;
    // The harness's inputs are far below the socket buffer: the whole stream is queued
    // before the transport reads, and the closed end marks where it stops.
    const bool sent = SendAll(fds[1], data, size);
    ::close(fds[1]);
    if (!sent)
    {
        ::close(fds[0]);
        return 0;
    }

    rzsPacketTransport transport;
    if (!transport.GetSocket().Attach(fds[0]))
    {
        ::close(fds[0]);
        return 0;
    }
    try
    {
        // Every packet takes at least a header's bytes, so the stream runs out well
        // before this bound; it only keeps a reader that stops consuming from spinning.
        for (size_t i = 0; i <= size / 31 + 2 && transport.GetSocket().IsDataAvailable(); ++i)
            transport.Receive();
    }
    catch (const rzsSocketException&)
    {}
    rzsPacket message;
    while (transport.GetReadyCount() > 0)
    {
        transport.CopyFront(message);
        transport.RemoveFront();
    }
    return 0;
}
