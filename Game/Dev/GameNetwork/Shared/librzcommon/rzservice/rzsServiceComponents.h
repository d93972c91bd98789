#pragma once
// One service of a connection: its client, handler and processor, and the
// service id the network thread keys it on. Shared pointers are the standard
// ones, which libthrift takes and gives.
#include <memory>

#include "phmServiceId.h"

namespace apache::thrift::protocol
{
class TProtocol;
}
class rzsRpcClient;
class rzsRpcHandler;
class rzsRpcProcessor;

class rzsServiceComponents
{
public:
    rzsServiceComponents();
    virtual ~rzsServiceComponents();
    rzsServiceComponents(const rzsServiceComponents&) = delete;
    rzsServiceComponents& operator=(const rzsServiceComponents&) = delete;

    // Builds handler, processor and a client writing into protocol.
    virtual bool Create(std::shared_ptr<apache::thrift::protocol::TProtocol> protocol) = 0;
    // Releases them; true whether or not the bundle was created.
    virtual bool Destroy();

    rzsRpcClient* GetClient() const { return m_pClient; }
    const std::shared_ptr<rzsRpcHandler>& GetHandler() const { return m_pHandler; }
    const std::shared_ptr<rzsRpcProcessor>& GetProcessor() const { return m_pProcessor; }
    const phmServiceId& GetServiceId() const { return m_ServiceId; }
    bool IsCreated() const { return m_bCreated; }

protected:
    rzsRpcClient* m_pClient;
    std::shared_ptr<rzsRpcHandler> m_pHandler;
    std::shared_ptr<rzsRpcProcessor> m_pProcessor;
    phmServiceId m_ServiceId;
    bool m_bCreated;
};
