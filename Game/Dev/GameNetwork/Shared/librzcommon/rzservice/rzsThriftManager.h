#pragma once
// Network manager of one connection: the memory buffers and compact protocols
// the services write into and read from, the map of service bundles, and the
// identity of the packet being dispatched. The thread, socket and packet
// sending join later.
#include <map>
#include <memory>

#include "oxTypes.h"
#include "phmServiceId.h"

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
class rzsRpcProcessor;
class rzsServiceComponents;

class rzsThriftManager
{
public:
    // Limits on sizes read from the peer; a message can never claim more than
    // it holds in any case (see FillInputBuffer).
    static constexpr s32 E_MAX_STRING_BYTES = 16 * 1024 * 1024;
    static constexpr s32 E_MAX_CONTAINER_ELEMENTS = 1024 * 1024;

    rzsThriftManager();
    virtual ~rzsThriftManager();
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

    // One received payload of a service: it becomes the packet being
    // dispatched, is read by the service's processor, and the input buffer is
    // emptied afterwards (with any answer written into it, so none is read back).
    // False, with an Error on "NETWORK", when no service has that id or the
    // message cannot be decoded; the payload is dropped.
    bool DispatchPayload(const phmServiceId& service, u32 requestID, const u8* data, u32 size);

    // Request id of the packet being dispatched (the reference header's).
    u32 GetReferenceRequestID() const { return m_uReferenceRequestID; }
    void SetReferenceRequestID(u32 id) { m_uReferenceRequestID = id; }

    const std::shared_ptr<apache::thrift::transport::TMemoryBuffer>& GetInputBuffer() const { return m_pInputBuffer; }
    const std::shared_ptr<apache::thrift::transport::TMemoryBuffer>& GetOutputBuffer() const { return m_pOutputBuffer; }
    const std::shared_ptr<apache::thrift::protocol::TProtocol>& GetInputProtocol() const { return m_pInputProtocol; }
    const std::shared_ptr<apache::thrift::protocol::TProtocol>& GetOutputProtocol() const { return m_pOutputProtocol; }

private:
    std::map<phmServiceId, rzsServiceComponents*> m_Services; // bundles belong to the connection
    u32 m_uReferenceRequestID;
    std::shared_ptr<apache::thrift::transport::TMemoryBuffer> m_pInputBuffer;
    std::shared_ptr<apache::thrift::protocol::TProtocol> m_pInputProtocol;
    std::shared_ptr<apache::thrift::transport::TMemoryBuffer> m_pOutputBuffer;
    std::shared_ptr<apache::thrift::protocol::TProtocol> m_pOutputProtocol;
};
