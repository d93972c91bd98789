#include "rzsThriftManager.h"

#include <exception>

#include <thrift/protocol/TCompactProtocol.h>
#include <thrift/transport/TBufferTransports.h>

#include "oxLog.h"
#include "rzsBoundedCompactProtocol.h"
#include "rzsRpc.h"
#include "rzsServiceComponents.h"

using apache::thrift::protocol::TCompactProtocolT;
using apache::thrift::transport::TMemoryBuffer;

rzsThriftManager::rzsThriftManager() : m_uReferenceRequestID(0)
{
}

rzsThriftManager::~rzsThriftManager() = default;

void rzsThriftManager::CreateProtocols()
{
    m_pInputBuffer = std::make_shared<TMemoryBuffer>();
    m_pInputProtocol =
        std::make_shared<rzsBoundedCompactProtocol>(m_pInputBuffer, E_MAX_STRING_BYTES, E_MAX_CONTAINER_ELEMENTS);
    m_pOutputBuffer = std::make_shared<TMemoryBuffer>();
    m_pOutputProtocol = std::make_shared<TCompactProtocolT<TMemoryBuffer>>(m_pOutputBuffer);
}

bool rzsThriftManager::RegisterService(rzsServiceComponents* bundle)
{
    if (!bundle)
        return false;
    const bool created = bundle->Create(m_pOutputProtocol);
    m_Services[bundle->GetServiceId()] = bundle;
    return created;
}

rzsServiceComponents* rzsThriftManager::FindService(const phmServiceId& id) const
{
    auto it = m_Services.find(id);
    return it != m_Services.end() ? it->second : nullptr;
}

bool rzsThriftManager::Dispatch(const std::shared_ptr<rzsRpcProcessor>& processor)
{
    if (processor)
        processor->process(m_pInputProtocol, m_pInputProtocol, nullptr);
    return true;
}

void rzsThriftManager::FillInputBuffer(const u8* data, u32 size)
{
    ClearInputBuffer();
    if (size > 0)
        m_pInputBuffer->write(data, size);
    m_pInputBuffer->updateKnownMessageSize(size);
}

void rzsThriftManager::ClearInputBuffer()
{
    m_pInputBuffer->resetBuffer();
    // Ending a read of the empty buffer restores the full message-size
    // allowance, which a message that failed half-way has not given back.
    m_pInputBuffer->readEnd();
}

bool rzsThriftManager::DispatchPayload(const phmServiceId& service, u32 requestID, const u8* data, u32 size)
{
    rzsServiceComponents* bundle = FindService(service);
    if (!bundle || !bundle->IsCreated())
    {
        OX_ERROR("NETWORK", "Dropped a message for service %u: no such service", (u32)service.GetIndex());
        return false;
    }
    m_uReferenceRequestID = requestID;
    bool ok = true;
    try
    {
        FillInputBuffer(data, size);
        Dispatch(bundle->GetProcessor());
    }
    catch (const std::exception& e)
    {
        // The text names what was wrong with the message, never its content.
        OX_ERROR("NETWORK", "Dropped an undecodable message of service %s (%u bytes): %s", service.GetName(), size,
                 e.what());
        ok = false;
    }
    ClearInputBuffer();
    return ok;
}
