#pragma once
// The layer rules' manager: binds the layer update functions to the array layers,
// registers the step "ComputeLayerProcess", installs the transport layer manager's
// hooks, queues the transport layers to compute and spreads their shape groups
// over the steps of a cycle, refreshes the array layers on their step modulo and
// recomputes every layer while a city loads.
#include <functional>
#include <string>

#include "cmBaseManager.h"
#include "cmManagerInstance.h"
#include "oxFixedString.h"
#include "oxVector.h"
#include "stPFSearchParams.h"

class ceEntity;
class sbCoEntityPosition;
class slaLayerArray;
class slaLayerBase;
class slaLayerTransport;
class slaShape;
struct cbSettingTable;
class smtMetaTrack;
struct slaPFLayerContext;
struct slaTransportPreviewInfo;
struct stPFCrossingCost;

class pesManagerLayer : public cmBaseManager, public cmManagerInstance<pesManagerLayer>
{
public:
    static constexpr const char* s_szInstanceName = "pesManagerLayer";
    static constexpr const char* s_szInstanceModule = "PluginEngineSim";
    static constexpr u16 E_CHUNK_VERSION = 0;
    static constexpr u32 E_REFRESH_BUCKETS = 60;
    enum : s32
    {
        E_NOTIFY_CITY_LOADING = 17,
    };
    // Spreads one shape group of a layer into the computation slot.
    using SpreadFn = std::function<void(slaLayerTransport* layer, const oxVector<slaShape*>& shapes, s32 slot)>;

    pesManagerLayer();
    ~pesManagerLayer() override;

    // 17: recomputes the layers of the city being loaded; 32: the cycle follows the
    // new active timer.
    void OnNotify(s32 type, s32 param, void* data) override;
    // Hooks, update functions, the step, search parameters, settings and the cycle.
    bool Ignite(const cmIgniteContext& context) override;
    // Frees the search parameters.
    bool Stop() override;
    // An empty chunk of version 0; reading sets the cycle step to 0.
    bool SceneSerialize(oxStreamIO& stream, cbSave& save) override;
    // Both set the cycle step to 0.
    bool CanSave(s32 arg) override;
    bool Reset(s32 arg) override;

    static cbSettingTable s_GetSettings();

    // The step "ComputeLayerProcess": a share of the transport work, the diffusion
    // layers, then the array layers due on the active timer.
    void ComputeLayerProcess();
    void ComputeTransportLayersStep();
    // Array layers of that timer whose step modulo m satisfies m == step % m + 1.
    void RefreshArrayLayers(const oxFixedString& timerName, u32 stepCounter);
    // Every array layer zeroed, then updated bucket by bucket; the flags raised.
    void RecomputeAllArrayLayers();

    // Each transport layer of the entity's layer shapes, once.
    void AddEntityTransportLayers(ceEntity* entity);
    void ComputePendingTransportLayers();
    void ComputeTransportLayer(slaLayerTransport* layer);
    void ComputeAllTransportLayers();
    void FinishCurrentTransportLayer();

    // The cycle from the active timer's step count and NbUpdateByTurn; at least 1.
    void UpdateCycleLength();
    u32 GetCycleLength() const { return m_uCycleLength; }
    u32 GetCycleStep() const { return m_uCycleStep; }
    void SetCycleStep(u32 step) { m_uCycleStep = step; }
    u32 GetNbUpdateByTurn() const { return m_uNbUpdateByTurn; }
    bool GetSimulateFullCongestion() const { return m_bSimulateFullCongestion; }
    f32 GetTrafficJamPenalty() const { return m_fTrafficJamPenalty; }
    stPFSearchParams* GetSearchParams() const { return m_pSearchParams; }
    const oxVector<slaLayerTransport*>& GetPendingTransportLayers() const { return m_vpPendingLayers; }

    bool GetPisteColorFlag() const { return m_bPisteColor != 0; }
    void SetPisteColorFlag(bool on) { m_bPisteColor = on ? 1 : 0; }
    bool GetMountainSlopeFlag() const { return m_bMountainSlope != 0; }
    void SetMountainSlopeFlag(bool on) { m_bMountainSlope = on ? 1 : 0; }

    // One search from the connectors of the group's buildings, up to the first
    // shape's "Radius", writing the shapes' influence into the slot; false for an
    // empty group or a search that did not run.
    bool SpreadShapeGroup(const oxVector<slaShape*>& shapes, slaLayerTransport* layer, s32 slot, bool useMaximum);
    // The same for one shape from the connector of an entity position; false
    // without shape or position.
    bool SpreadPreviewShape(slaShape* shape, sbCoEntityPosition* position, slaLayerTransport* layer, s32 slot,
                            bool useMaximum);
    // The preview hook: the group of the entity's first shape on the layer, spread
    // at its maximum into the preview slot; group and slot -1 without such a shape.
    void ComputeTransportPreview(sbCoEntityPosition* position, slaLayerTransport* layer, slaTransportPreviewInfo& info);
    // Distance times the metatrack's lowest weighted lane cost for the key's
    // vehicle among the lanes of the mask; false when no lane takes the crossing.
    bool CrossingCost(smtMetaTrack* track, f32 from, f32 to, u16 key, bool flag, u32 value, u32 laneMask,
                      stPFCrossingCost& out);
    // The step "ComputeTrafficLayer": every road section's and junction's traffic
    // level into the traffic computation layer.
    void ComputeTrafficLayer();

    // Test seam: tests replace the path-finder spread of shape groups (empty, as the game leaves
    // it: the spread above).
    void SetSpreadFunction(const SpreadFn& spread) { m_fnSpread = spread; }

private:
    // Spreads the group when it holds shapes, commits the group's slot, ends the
    // computation after the last group.
    void ProcessShapeGroup(slaLayerTransport* layer, const oxVector<slaShape*>& shapes, bool last, s32 group);
    // The layer's update unless it is displayed only and not shown now.
    void RefreshArrayLayer(slaLayerArray* layer);
    void WarnOutsideBuckets(slaLayerBase* layer);
    // The search parameters for the layer's shapes led by first (sources cleared).
    void PrepareSearch(slaLayerTransport& layer, slaShape& first, bool useMaximum, slaPFLayerContext& context);
    // The search, then its offers written into the layer's slot as the context says.
    bool RunSearch(const slaPFLayerContext& context);

    oxVector<slaLayerTransport*> m_vpPendingLayers;
    stPFSearchParams* m_pSearchParams = nullptr;
    // The offers of the search that runs, written into the layer after it.
    oxVector<stPFOffer> m_vOffers;
    f32 m_fTrafficJamPenalty = 1.0f;
    bool m_bSimulateFullCongestion = false;
    u32 m_uNbUpdateByTurn = 1;
    u32 m_uCycleLength = 1;
    u32 m_uCycleStep = 0;
    u8 m_bPisteColor = 0;
    u8 m_bMountainSlope = 0;
    SpreadFn m_fnSpread;
    // The layer of the search being prepared: its name in the path finder's statistics.
    std::string m_sSearchName;
    // Layers already warned of a step modulo past the buckets.
    oxVector<oxFixedString> m_vWarnedModulo;
};
