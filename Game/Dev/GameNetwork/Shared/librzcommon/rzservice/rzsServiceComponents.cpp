/*
 * Builds and tears down the state of a service bundle.
 */
#include "rzsServiceComponents.h"

#include "rzsRpc.h"
#include "rzsRpcHandler.h"

rzsServiceComponents::rzsServiceComponents() : m_pClient(nullptr), m_bCreated(false) {}

rzsServiceComponents::~rzsServiceComponents()
{
    // Virtual calls no longer reach a derived class here, so the qualified name states which
    // version runs.
    if (m_bCreated)
        rzsServiceComponents::Destroy();
}

bool rzsServiceComponents::Destroy()
{
    if (!m_bCreated)
        return true;
    m_pHandler.reset();
    m_pProcessor.reset();
    delete m_pClient;
    m_pClient = nullptr;
    m_ServiceId = phmServiceId();
    m_bCreated = false;
    return true;
}
