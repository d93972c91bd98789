#include "slaLayerTransportManager.h"

#include <algorithm>

#include "cbSave.h"
#include "slaLayerManager.h"
#include "slaLayerTransport.h"

slaLayerTransportManager::slaLayerTransportManager() { m_sName = "slaLayerTransportManager"; }

slaLayerTransportManager::~slaLayerTransportManager() = default;

bool slaLayerTransportManager::Ignite(const cmIgniteContext& context)
{
    const bool result = cmBaseManager::Ignite(context);
    m_vpTransportLayers.clear();
    m_vpDiffusionLayers.clear();
    m_vpComputationLayers.assign(E_COMPUTATION_COUNT, nullptr);
    const oxFixedString names[E_COMPUTATION_COUNT] = {oxFixedString("TLayerComp0"), oxFixedString("TLayerComp1"),
                                                      oxFixedString("TPreviewComp"), oxFixedString("TLayerTrafic")};
    if (const slaLayerManager* layers = slaLayerManager::s_FindInstance())
        for (slaLayerBase* layer : layers->GetLayers())
        {
            if (!layer)
                continue;
            if (layer->IsClassCompatible(slaELayerType_TRANSPORT))
            {
                slaLayerTransport* transport = static_cast<slaLayerTransport*>(layer);
                transport->SetComputationLayer(false);
                m_vpTransportLayers.push_back(transport);
                for (u32 i = 0; i < E_COMPUTATION_COUNT; ++i)
                    if (layer->GetLayerName() == names[i])
                    {
                        m_vpComputationLayers[i] = transport;
                        transport->SetComputationLayer(true);
                        break;
                    }
            }
            else if (layer->IsClassCompatible(slaELayerType_TRANSPORTDIFFUSION))
                m_vpDiffusionLayers.push_back(static_cast<slaLayerTransportBase*>(layer));
        }
    return result;
}

bool slaLayerTransportManager::Stop()
{
    m_vpTransportLayers.clear();
    m_vpDiffusionLayers.clear();
    m_vpComputationLayers.clear();
    return cmBaseManager::Stop();
}

bool slaLayerTransportManager::SceneSerialize(oxStreamIO& stream, cbSave&)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (stream.IsLoading() && tag.IsValid() && tag.GetVersion() == 0)
    {
        u32 ignored = 0;
        stream.SerializeU32(ignored);
    }
    return true;
}

bool slaLayerTransportManager::Reset(s32) { return true; }

void slaLayerTransportManager::AssignSlots()
{
    u32 slot = 0;
    for (slaLayerTransport* layer : m_vpTransportLayers)
        for (slaTransportGroup& group : layer->GetGroups())
        {
            group.m_iSlot = (s32)slot++;
            group.m_bDirty = 1;
        }
    m_uSlotCount = slot;
}

void slaLayerTransportManager::OnLayerRemoved(slaLayerBase* layer)
{
    m_vpTransportLayers.erase(std::remove(m_vpTransportLayers.begin(), m_vpTransportLayers.end(), layer),
                              m_vpTransportLayers.end());
    m_vpDiffusionLayers.erase(std::remove(m_vpDiffusionLayers.begin(), m_vpDiffusionLayers.end(), layer),
                              m_vpDiffusionLayers.end());
    for (slaLayerTransport*& computation : m_vpComputationLayers)
        if (computation == layer)
            computation = nullptr;
}

slaLayerTransport* slaLayerTransportManager::GetComputationLayer(s32 kind) const
{
    return kind >= 0 && (u32)kind < m_vpComputationLayers.size() ? m_vpComputationLayers[(u32)kind] : nullptr;
}
