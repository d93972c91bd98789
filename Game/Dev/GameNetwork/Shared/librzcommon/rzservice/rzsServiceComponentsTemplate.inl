#pragma once
#include "rzsOnewayCallProtocol.h"
#include "rzsRpcHandler.h"
#include "rzsRpcProcess.h"
#include "rzsServiceComponentsTemplate.h"

template <class Handler, class Client, class Processor, class Interface, const phmServiceId* ServiceId>
bool rzsServiceComponentsTemplate<Handler, Client, Processor, Interface, ServiceId>::Create(
    std::shared_ptr<apache::thrift::protocol::TProtocol> protocol)
{
    // A second Create replaces the parts instead of leaking the first client.
    Destroy();
    std::shared_ptr<Handler> handler = std::make_shared<Handler>();
    m_pHandler = handler;
    m_pProcessor = std::make_shared<rzsRpcProcess<Processor>>(std::shared_ptr<Interface>(handler));
    m_pClient = new Client(std::make_shared<rzsOnewayCallProtocol>(protocol));
    m_ServiceId = *ServiceId;
    m_bCreated = true;
    return true;
}
