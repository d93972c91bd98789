#include "scBonusManager.h"

scBonusManager::scBonusManager(sbSimManagerLinks* links) : m_pSimLinks(links) { m_sName = "scBonusManager"; }

scBonusManager::~scBonusManager() = default;
