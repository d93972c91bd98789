#include "sltLayoutManager.h"

sltLayoutManager::sltLayoutManager()
{
    m_sName = "sltLayoutManager";
}

sltLayoutManager::~sltLayoutManager() = default;
