#include "spAreaManager.h"

spAreaManager::spAreaManager()
{
    m_sName = "spAreaManager";
}

spAreaManager::~spAreaManager() = default;
