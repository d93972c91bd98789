#include "scuCultureManager.h"

scuCultureManager::scuCultureManager(sbSimLinks* links) : m_pSimLinks(links)
{
    m_sName = "scuCultureManager";
}

scuCultureManager::~scuCultureManager() = default;
