#include "slvLevelManager.h"

slvLevelManager::slvLevelManager()
{
    m_sName = "slvLevelManager";
}

slvLevelManager::~slvLevelManager() = default;
