#include "stTransportManager.h"

stTransportManager::stTransportManager(sbSimLinks* links) : m_pSimLinks(links)
{
    m_sName = "stTransportManager";
}

stTransportManager::~stTransportManager() = default;
