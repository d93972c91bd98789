#include "dtTransportManager.h"

f32 dtTransportManager::s_fRoadFactor = dtTransportManager::k_fDefaultRoadFactor;

dtTransportManager::dtTransportManager() { m_sName = "dtTransportManager"; }

dtTransportManager::~dtTransportManager() = default;

void dtTransportManager::PrepareRoad(const sgNodePtr& node)
{
    if (node)
        m_vFrameRoads.push_back(node);
}

void dtTransportManager::Draw(u32, sgRenderContext&) {}

void dtTransportManager::EndFrame() { m_vFrameRoads.clear(); }
