#include "srsResourceManager.h"

srsResourceManager::srsResourceManager()
{
    m_sName = "srsResourceManager";
}

srsResourceManager::~srsResourceManager() = default;
