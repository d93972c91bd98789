#pragma once
// The manager of the network layers: the lists of TRANSPORT and TRANSPORTDIFFUSION
// layers, the four computation layers found by name, the value slots of the
// source groups, one TRANSPORT computation at a time (the path searches write
// through OnMetaJunctionReached), previews, the diffusion pass, and the hooks the
// simulation's layer rules install.
#include <functional>

#include "cmBaseManager.h"
#include "cmManagerInstance.h"
#include "oxVector.h"
#include "slaFlatNetwork.h"
#include "slaLayerBase.h"

class ceEntity;
class sbCoEntityPosition;
class smtMetaJunction;
class slaLayerTransport;
class slaLayerTransportBase;
class slaLayerTransportDiffusion;
class slaTransportValues;
class stConnectorBase;
class stConnectorBuilding;
class stCoTransportLine;
class stTransportSection;
struct slaTransportPreviewInfo;
struct stPFMetaValue;
struct stPFOffer;

// What one search writes with: the layer whose fade and range apply, the slot
// written, the influence and the maximum cost.
struct slaPFLayerContext
{
    slaLayerTransport* m_pLayer = nullptr;
    s32 m_iSlot = 0;
    f32 m_fInfluence = 0.0f;
    f32 m_fMaxCost = 0.0f;
};

class slaLayerTransportManager : public cmBaseManager, public cmManagerInstance<slaLayerTransportManager>
{
public:
    static constexpr const char* s_szInstanceName = "slaLayerTransportManager";
    static constexpr const char* s_szInstanceModule = "SimLayer";
    static constexpr u32 E_COMPUTATION_COUNT = 4;
    // Connectors per chunk of the parallel slot reset.
    static constexpr s32 E_RESET_CHUNK = 1000;
    enum : u16
    {
        E_CHUNK_VERSION = 1,
    };

    using PreviewFn = std::function<void(sbCoEntityPosition*, slaLayerTransport*, slaTransportPreviewInfo&)>;
    using UpdateMarkedLayersFn = std::function<void()>;
    using MarkEntityLayersFn = std::function<void(ceEntity*)>;
    using FinishComputationFn = std::function<void()>;
    using ComputeLayerFn = std::function<void(slaLayerTransport*)>;

    slaLayerTransportManager();
    ~slaLayerTransportManager() override;

    // The lists, from the layer manager's layers; a missing computation layer is reported.
    bool Ignite(const cmIgniteContext& context) override;
    bool Stop() override;
    // A chunk of version 1 holding nothing; version 0 holds one word, dropped.
    bool SceneSerialize(oxStreamIO& stream, cbSave& save) override;
    // No computation under way.
    bool Reset(s32 flag) override;

    // Every group without a valid slot (outside the group range, or one another
    // group took first) gets the smallest free one; then the diffusion slots.
    void AssignSlots();
    // The smallest free slot for a new group of the layer.
    void AssignSlot(slaLayerTransport* layer, u32 group);
    // A layer about to be deleted leaves the lists.
    void OnLayerRemoved(slaLayerBase* layer);

    const oxVector<slaLayerTransport*>& GetTransportLayers() const { return m_vpTransportLayers; }
    const oxVector<slaLayerTransportDiffusion*>& GetDiffusionLayers() const { return m_vpDiffusionLayers; }
    // Null for a kind outside 0 to 3 or one Layers.cfg does not declare.
    slaLayerTransport* GetComputationLayer(s32 kind) const;

    // Computation of one TRANSPORT layer.
    bool BeginLayerComputation(slaLayerTransport* layer);
    bool IsComputingLayer() const { return m_pComputedLayer != nullptr; }
    slaLayerTransport* GetComputedLayer() const { return m_pComputedLayer; }
    slaETLayerComputation GetComputationKind() const { return m_eComputation; }
    s32 GetStepCount() const { return m_iStepCount; }
    // The scratch slot the searches write into; -1 when nothing is computed.
    s32 GetComputationSlot() const;
    // The group's values move into the scratch slot (by exchange of slots) and the
    // old slot is zeroed for the next group.
    void CompleteGroup(s32 groupId);
    bool EndLayerComputation();
    void ResetAllComputations();
    u32 CountPendingBatches();
    void TakeNextLayerBatch(oxVector<slaShape*>& shapes, slaLayerTransport*& layer, bool& last, s32& groupId);
    // The label observer of the searches: writes the faded costs along the line
    // between the previous metajunction and the reached one, and at the reached
    // connector when the label was stored.
    void OnMetaJunctionReached(smtMetaJunction* junction, const stPFMetaValue& value, bool stored,
                               const slaPFLayerContext* context);
    // A search's offers, logged in the order made, written as the observer
    // writes each (the values are the same as with the observer on the search).
    // What the offers over one compact entry of the path finder write (the
    // line's sections between the two metajunctions, the reached block) is
    // kept by the entry's index, found again from the network only after
    // the entries, the graph, the connectors or the sections changed.
    void WriteOffers(const oxVector<stPFOffer>& offers, const slaPFLayerContext* context);
    // How many of those records were found from the network so far.
    u64 GetOfferWritesFound() const { return m_uOfferWritesFound; }
    // One pass over every diffusion layer: seed, erode, diffuse, swap. The
    // neighbourhoods come from the flat form of the network, rebuilt when the
    // network differs from what it was built from.
    void ComputeDiffusion();
    // The same pass walking the connectors, plugs and components themselves.
    void ComputeDiffusionByWalk();
    const slaFlatNetwork& GetFlatNetwork() const { return m_oFlatNetwork; }
    // A building's block from its entrances' sections, for each layer.
    static void DiffuseBuilding(stConnectorBuilding& building, oxVector<slaTransportValues*>& list,
                                const oxVector<slaLayerTransportDiffusion*>& layers);

    // Preview: the scratch slot (zeroed first when stale), then the result.
    s32 PreparePreviewSlot(s32& slot);
    s32 FinishPreview(slaTransportPreviewInfo& info);

    // The plug-in's five hooks, set by its layer rules at Ignite (each may be empty): the
    // building placement marks the placed entity's layers through the mark-entity hook, and the
    // placement commit, once it changed the network, has the marked layers computed through the
    // update-marked hook.
    void SetPreviewFunction(const PreviewFn& hook) { m_PreviewFn = hook; }
    const PreviewFn& GetPreviewFunction() const { return m_PreviewFn; }
    void SetUpdateMarkedLayersFunction(const UpdateMarkedLayersFn& hook) { m_UpdateMarkedFn = hook; }
    const UpdateMarkedLayersFn& GetUpdateMarkedLayersFunction() const { return m_UpdateMarkedFn; }
    void SetMarkEntityLayersFunction(const MarkEntityLayersFn& hook) { m_MarkEntityFn = hook; }
    const MarkEntityLayersFn& GetMarkEntityLayersFunction() const { return m_MarkEntityFn; }
    void SetFinishComputationFunction(const FinishComputationFn& hook) { m_FinishFn = hook; }
    void SetComputeLayerFunction(const ComputeLayerFn& hook) { m_ComputeLayerFn = hook; }
    // Finishes what runs, computes the layer through the hook; its duration in
    // milliseconds, also kept by the layer.
    f32 ForceUpdateLayer(slaLayerTransport* layer);

    // Quantised slot s of every block of the network set to 0, in parallel
    // chunks of connectors (threads: the team size, 0 for OpenMP's own).
    static void s_ResetSlotOverNetwork(s32 slot, s32 threads = 0);
    // The blocks a connector owns: a line's sections, a junction's, a building's.
    static void s_CollectBlocks(stConnectorBase* connector, oxVector<slaTransportValues*>& out);

private:
    void RunDiffusion(bool flat);
    void DiffuseByWalk(oxVector<stConnectorBase*>& connectors);
    // The sections of a line, each from its neighbours along the line and the
    // blocks at the line's ends.
    void DiffuseLine(stCoTransportLine& line, oxVector<slaTransportValues*>& list);
    // The layer's group slot reset over the network, the group clean after.
    void ResetGroupSlot(slaLayerTransport* layer, u32 group);
    // The computation layer of a kind with a slot; reported when there is none.
    slaLayerTransport* FindScratchLayer(slaETLayerComputation kind, const char* operation) const;

    s32 m_iStepCount = 0;
    oxVector<slaLayerTransport*> m_vpTransportLayers;
    oxVector<slaLayerTransport*> m_vpComputationLayers;
    slaLayerTransport* m_pComputedLayer = nullptr;
    slaETLayerComputation m_eComputation = slaETLayerComputation_NONE;
    PreviewFn m_PreviewFn;
    UpdateMarkedLayersFn m_UpdateMarkedFn;
    MarkEntityLayersFn m_MarkEntityFn;
    oxVector<slaLayerTransportDiffusion*> m_vpDiffusionLayers;
    FinishComputationFn m_FinishFn;
    ComputeLayerFn m_ComputeLayerFn;
    slaFlatNetwork m_oFlatNetwork;

    // What the offers over one compact entry write: the line's sections (none
    // without), the first and last section written and the reached block.
    struct slaOfferWrite
    {
        stTransportSection* m_pSections = nullptr;
        slaTransportValues* m_pReached = nullptr;
        u32 m_uFrom = 0;
        u32 m_uTo = 0;
        // Current when equal to m_uOfferWriteStamp.
        u32 m_uStamp = 0;
    };
    // The record of the offer's entry, found from the network when stale.
    slaOfferWrite& OfferWriteOf(const stPFOffer& offer);
    // A new stamp for the records when what they were found from changed.
    void CheckOfferWrites();
    oxVector<slaOfferWrite> m_vOfferWrites;
    u32 m_uOfferWriteStamp = 1;
    u32 m_uOfferWriteEpoch = 0;
    u32 m_uOfferWriteGraph = 0;
    u64 m_uOfferWriteConnectors = 0;
    u64 m_uOfferWriteSections = 0;
    u64 m_uOfferWritesFound = 0;
};
