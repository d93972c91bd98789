#include "sbGridManager.h"

sbGridManager::sbGridManager(sbSimLinks* links) : m_pSimLinks(links)
{
    m_sName = "sbGridManager";
}

sbGridManager::~sbGridManager() = default;
