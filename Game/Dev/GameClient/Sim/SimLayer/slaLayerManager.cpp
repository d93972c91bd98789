#include "slaLayerManager.h"

#include "slaLayerBase.h"

#include <strings.h>

#include "sbCoBasePosition.h"

slaLayerManager::slaLayerManager(sbSimManagerLinks* links) : m_pSimLinks(links) { m_sName = "slaLayerManager"; }

slaLayerManager::~slaLayerManager() = default;

bool slaLayerManager::Init()
{
    const bool result = ceComponentManager::Init();
    if (m_vpLayers.empty())
    {
        m_vpLayers.push_back(std::make_unique<slaLayerBase>(slaELayerName_Heightmap, "Heightmap"));
        m_vpLayers.push_back(std::make_unique<slaLayerBase>(slaELayerName_Soilmap, "Soilmap"));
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

slaLayerBase* slaLayerManager::FindLayerByString(const char* name) const
{
    if (!name || !name[0])
        return nullptr;
    for (const auto& layer : m_vpLayers)
        if (strcasecmp(layer->GetName().c_str(), name) == 0)
            return layer.get();
    return nullptr;
}

void slaLayerManager::AddLayer(std::unique_ptr<slaLayerBase> layer)
{
    if (!layer)
        return;
    for (auto& existing : m_vpLayers)
        if (existing->GetLayerName() == layer->GetLayerName())
        {
            existing = std::move(layer);
            return;
        }
    m_vpLayers.push_back(std::move(layer));
}

f32 slaLayerBase::GetValue(sbCoBasePosition* position, void*) const
{
    P3f point(0.0f, 0.0f, 0.0f);
    if (position)
        position->CopyPosition(point);
    return GetValueAt(point);
}

f32 slaLayerBase::GetValueAt(const P3f&) const { return 0.0f; }
