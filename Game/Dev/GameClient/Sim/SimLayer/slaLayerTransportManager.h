#pragma once
// The manager of the network layers in its least form: the lists of TRANSPORT and
// TRANSPORTDIFFUSION layers, the four computation layers found by name, value
// slots for the source groups, and its (empty) scene chunk.
#include "cmBaseManager.h"
#include "cmManagerInstance.h"
#include "oxVector.h"

class slaLayerBase;
class slaLayerTransport;
class slaLayerTransportBase;

class slaLayerTransportManager : public cmBaseManager, public cmManagerInstance<slaLayerTransportManager>
{
public:
    static constexpr const char* s_szInstanceName = "slaLayerTransportManager";
    static constexpr const char* s_szInstanceModule = "SimLayer";
    static constexpr u32 E_COMPUTATION_COUNT = 4;
    enum : u16
    {
        E_CHUNK_VERSION = 1,
    };

    slaLayerTransportManager();
    ~slaLayerTransportManager() override;

    // The lists, from the layer manager's layers.
    bool Ignite(const cmIgniteContext& context) override;
    bool Stop() override;
    // A chunk of version 1 holding nothing; version 0 holds one word, dropped.
    bool SceneSerialize(oxStreamIO& stream, cbSave& save) override;
    bool Reset(s32 flag) override;

    // A slot for every group of every transport layer, in list order.
    void AssignSlots();
    // A layer about to be deleted leaves the lists.
    void OnLayerRemoved(slaLayerBase* layer);

    const oxVector<slaLayerTransport*>& GetTransportLayers() const { return m_vpTransportLayers; }
    const oxVector<slaLayerTransportBase*>& GetDiffusionLayers() const { return m_vpDiffusionLayers; }
    // Null for a kind outside 0 to 3 or one Layers.cfg does not declare.
    slaLayerTransport* GetComputationLayer(s32 kind) const;
    u32 GetSlotCount() const { return m_uSlotCount; }

private:
    oxVector<slaLayerTransport*> m_vpTransportLayers;
    oxVector<slaLayerTransportBase*> m_vpDiffusionLayers;
    oxVector<slaLayerTransport*> m_vpComputationLayers;
    u32 m_uSlotCount = 0;
};
