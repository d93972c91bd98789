#include "snetNetworkManager.h"

snetNetworkManager::snetNetworkManager()
{
    m_sName = "snetNetworkManager";
}

snetNetworkManager::~snetNetworkManager() = default;
