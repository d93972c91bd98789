/*
 * Collects node references until cleared; the destructor clears too, so destruction without Stop
 * still gives the references back.
 */
#include "dsFurnitureCollectorManager.h"

dsFurnitureCollectorManager::dsFurnitureCollectorManager() = default;

dsFurnitureCollectorManager::~dsFurnitureCollectorManager() { m_vNodes.clear(); }

bool dsFurnitureCollectorManager::Stop()
{
    m_vNodes.clear();
    return true;
}

void dsFurnitureCollectorManager::AddNode(const sgNodePtr& node)
{
    if (node)
        m_vNodes.push_back(node);
}
