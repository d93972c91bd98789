#include "splPlayerManager.h"

splPlayerManager::splPlayerManager()
{
    m_sName = "splPlayerManager";
}

splPlayerManager::~splPlayerManager() = default;
