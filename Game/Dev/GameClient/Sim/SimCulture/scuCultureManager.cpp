#include "scuCultureManager.h"

scuCultureManager::scuCultureManager(sbSimManagerLinks* links) : m_pSimLinks(links) { m_sName = "scuCultureManager"; }

scuCultureManager::~scuCultureManager() = default;
