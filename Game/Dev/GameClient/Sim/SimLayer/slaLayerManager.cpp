#include "slaLayerManager.h"

#include "slaLayerBase.h"

slaLayerManager::slaLayerManager(sbSimLinks* links) : m_pSimLinks(links)
{
    m_sName = "slaLayerManager";
}

slaLayerManager::~slaLayerManager() = default;

bool slaLayerManager::Init()
{
    const bool result = ceComponentManager::Init();
    if (m_vpLayers.empty())
    {
        m_vpLayers.push_back(std::make_unique<slaLayerBase>(slaELayerName_Heightmap));
        m_vpLayers.push_back(std::make_unique<slaLayerBase>(slaELayerName_Soilmap));
    }
    return result;
}

bool slaLayerManager::Exit()
{
    m_vpLayers.clear();
    return ceComponentManager::Exit();
}

slaLayerBase* slaLayerManager::FindLayerById(s32 layerName) const
{
    for (const auto& layer : m_vpLayers)
        if (layer->GetLayerName() == layerName)
            return layer.get();
    return nullptr;
}
