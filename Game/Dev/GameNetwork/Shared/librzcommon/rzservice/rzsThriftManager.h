#pragma once
// Network manager of one connection: its thread connects, drains the outgoing
// queue through the send table (at most E_THROTTLE_COUNT requests per window
// of E_THROTTLE_WINDOW_S seconds) and reads and dispatches incoming packets.
// It owns the transport and socket, the memory buffers and compact protocols
// the services write into and read from, the map of service bundles, and the
// reference header: the header of the last packet received, whose identity
// goes out with every later request.
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "oxTypes.h"
#include "phmServiceId.h"
#include "rzcThread.h"
#include "rzsPacketHeader.h"
#include "rzsPacketTransport.h"

namespace apache::thrift
{
namespace protocol
{
class TProtocol;
}
namespace transport
{
class TMemoryBuffer;
}
} // namespace apache::thrift
class rzsBoundedCompactProtocol;
class rzsRpcProcessor;
class rzsServiceComponents;
class vknContainer;
class vknPipeManager;
class vknSendTable;

// What the manager needs of the connection that owns it.
class rzsConnectionOwner
{
public:
    virtual ~rzsConnectionOwner() {}
    virtual vknPipeManager* GetPipeManager() = 0;
    // Called on the network thread once a connection has ended with a socket
    // error; the outgoing queue is already empty by then.
    virtual void OnConnectionLost() = 0;
};

class rzsThriftManager : public rzcThread
{
public:
    // Limits on sizes read from the peer; a message can never claim more than
    // it holds in any case (see FillInputBuffer).
    static constexpr s32 E_MAX_STRING_BYTES = 16 * 1024 * 1024;
    static constexpr s32 E_MAX_CONTAINER_ELEMENTS = 1024 * 1024;
    // Byte budget of one message: its size as dispatched (after inflation) and
    // the estimate of what it decodes into (see rzsBoundedCompactProtocol).
    static constexpr u32 E_MAX_MESSAGE_BYTES = rzsPacketTransport::E_MAX_INFLATED_SIZE;
    static constexpr u64 E_MAX_DECODED_BYTES = 32u << 20;
    static constexpr u32 E_THROTTLE_COUNT = 100;
    static constexpr s64 E_THROTTLE_WINDOW_S = 6;
    static constexpr u32 E_IDLE_WAIT_MS = 100;

    // Whole seconds of a steady clock.
    typedef std::function<s64()> Clock;
    static s64 s_SteadySeconds();

    explicit rzsThriftManager(rzsConnectionOwner* owner = nullptr);
    ~rzsThriftManager() override; // stops and waits for the thread first
    rzsThriftManager(const rzsThriftManager&) = delete;
    rzsThriftManager& operator=(const rzsThriftManager&) = delete;

    // Input and output memory buffers, each under a compact protocol.
    void CreateProtocols();

    // Creates the bundle over the output protocol and keys it by its service id.
    bool RegisterService(rzsServiceComponents* bundle);
    rzsServiceComponents* FindService(const phmServiceId& id) const;

    // Has the processor read one message from the input protocol, which also
    // takes any answer it writes. Nothing for a null processor. Always true.
    virtual bool Dispatch(const std::shared_ptr<rzsRpcProcessor>& processor);

    // Replaces the input buffer's content with one payload. The buffer then
    // knows the message size and the input protocol checks every length and
    // count against the bytes present, so a claim beyond them fails at once
    // instead of allocating what the peer claims.
    void FillInputBuffer(const u8* data, u32 size);
    void ClearInputBuffer();

    // One received payload of a service: it is read by the service's processor
    // and the input buffer is emptied afterwards (with any answer written into
    // it, so none is read back). False, with an Error on "NETWORK", when no
    // service has that id or the message cannot be decoded; the payload is dropped.
    // A message beyond its byte budget is refused the same way and also marked
    // (WasRefused), for which PollIncoming ends the connection.
    bool DispatchPayload(const phmServiceId& service, u32 requestID, const u8* data, u32 size);
    // Whether the last DispatchPayload refused its message for its size.
    bool WasRefused() const { return m_bRefused; }
    // Refuses the message being dispatched (logged on "NETWORK" with the reason).
    void RefuseMessage(const char* why);
    // Estimated bytes the message being dispatched has decoded into so far.
    u64 GetDecodedBytes() const;

    // Request id of the reference header (the packet being dispatched).
    u32 GetReferenceRequestID() const { return m_ReferenceHeader.GetRequestId(); }
    void SetReferenceRequestID(u32 id) { m_ReferenceHeader.SetRequestId(id); }
    const rzsPacketHeader& GetReferenceHeader() const { return m_ReferenceHeader; }

    // The thread body: connects, then sends and receives until stopped or the
    // connection fails. Always false (the thread ends).
    bool Run() override;
    // Reads and handles at most one packet; true when a finished one was taken.
    // A message refused for its size ends the connection: rzsSocketException
    // (receive kind), as for a broken framing.
    bool PollIncoming();
    // Sends what the output buffer holds under the header, stamped with the
    // service and the reference header's identity (see SendPacket).
    bool Send(const phmServiceId& service, rzsPacketHeader& header);
    // Sends the output buffer's bytes under the header and empties the buffer
    // whatever happens. True when the transport returned without an exception.
    bool SendPacket(rzsPacketHeader& header);
    // Stops and waits for the thread (unless called on it), closes the socket,
    // clears connected.
    void Close();

    void SetHost(const std::string& host, s32 port)
    {
        m_sHost = host;
        m_iPort = port;
    }
    const std::string& GetHost() const { return m_sHost; }
    s32 GetPort() const { return m_iPort; }

    void SetInitialised(bool on) { m_bInitialised.store(on); }
    bool IsInitialised() const { return m_bInitialised.load(); }
    void SetConnected(bool on) { m_bConnected.store(on); }
    bool IsConnected() const { return m_bConnected.load(); }
    rzsConnectionOwner* GetOwner() const { return m_pOwner; }
    rzsPacketTransport& GetTransport() { return m_Transport; }

    // Replaces the throttle's clock and starts a new window on it (set before
    // the thread starts).
    void SetClock(Clock clock);
    // The table used instead of the process's current one (null: current).
    // Test seam: tests give the socket table; the game uses the process's.
    void SetSendTable(const vknSendTable* table) { m_pSendTable = table; }
    u32 GetSendCount() const { return m_uSendCount; }

    const std::shared_ptr<apache::thrift::transport::TMemoryBuffer>& GetInputBuffer() const { return m_pInputBuffer; }
    const std::shared_ptr<apache::thrift::transport::TMemoryBuffer>& GetOutputBuffer() const { return m_pOutputBuffer; }
    const std::shared_ptr<apache::thrift::protocol::TProtocol>& GetInputProtocol() const { return m_pInputProtocol; }
    const std::shared_ptr<apache::thrift::protocol::TProtocol>& GetOutputProtocol() const { return m_pOutputProtocol; }

private:
    // One request off the outgoing queue through its send function; false when
    // the queue was empty.
    bool SendOldest(vknPipeManager& pipes);
    // False while the current window has used up its requests.
    bool MaySend();
    // PollIncoming, then up to E_IDLE_WAIT_MS for the socket to become readable.
    void PollOrWait();
    void CloseSocket();
    void ClearOutputBuffer();

    std::atomic<bool> m_bInitialised;
    std::atomic<bool> m_bConnected;
    rzsConnectionOwner* m_pOwner;
    std::map<phmServiceId, rzsServiceComponents*> m_Services; // bundles belong to the connection
    rzsPacketHeader m_ReferenceHeader;
    rzsPacketTransport m_Transport;
    u32 m_uSendCount;
    s64 m_iWindowStart;
    Clock m_Clock;
    const vknSendTable* m_pSendTable;
    std::string m_sHost;
    s32 m_iPort;
    std::shared_ptr<apache::thrift::transport::TMemoryBuffer> m_pInputBuffer;
    std::shared_ptr<apache::thrift::protocol::TProtocol> m_pInputProtocol;
    rzsBoundedCompactProtocol* m_pBoundedInput = nullptr; // the input protocol, typed
    bool m_bRefused = false;
    const char* m_pDispatchedService = ""; // name and size of the message being dispatched
    u32 m_uDispatchedSize = 0;
    std::shared_ptr<apache::thrift::transport::TMemoryBuffer> m_pOutputBuffer;
    std::shared_ptr<apache::thrift::protocol::TProtocol> m_pOutputProtocol;
};
