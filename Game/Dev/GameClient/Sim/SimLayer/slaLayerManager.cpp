#include "slaLayerManager.h"

slaLayerManager::slaLayerManager(sbSimLinks* links) : m_pSimLinks(links)
{
    m_sName = "slaLayerManager";
}

slaLayerManager::~slaLayerManager() = default;
