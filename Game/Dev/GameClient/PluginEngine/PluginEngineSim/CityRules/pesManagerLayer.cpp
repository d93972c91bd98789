/*
 * Spreads the work of transport layers over simulation steps and refreshes array layers when their
 * step modulo comes up. Ignite wires the manager into the layer, transport and time managers,
 * which then call back into it. Each step takes a share of the pending shape groups, and
 * ProcessShapeGroup spreads, completes and closes them. The cycle step and cycle length decide how
 * large that share is, and step 0 starts the computations anew. ComputeTransportLayer takes the
 * other path and computes one layer whole, after finishing the layer that is still open.
 */
#include "pesManagerLayer.h"

#include <algorithm>

#include "cbGlobalSettings.h"
#include "cbPools.h"
#include "cbSave.h"
#include "cbSettingDecl.h"
#include "ceEntity.h"
#include "cmNotificationIds.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxStreamIO.h"
#include "pesLayerFunctions.h"
#include "pesSimParams.h"
#include "pesViewLinks.h"
#include "scTimeManager.h"
#include "scTimer.h"
#include "slaCoLayer.h"
#include "slaLayerArray.h"
#include "slaLayerManager.h"
#include "slaLayerTransport.h"
#include "slaLayerTransportManager.h"
#include "slaShape.h"
#include "stPFSearchParams.h"

namespace
{
// Ignite looks these settings up by name, so the strings here and there must match.
constexpr cbSettingDecl kLayerRuleSettings[] = {
    cbSettingDecl::Bool("LayerTransport/SimulateFullCongestion", "0").Added(),
    cbSettingDecl::U32("LayerTransport/NbUpdateByTurn", "1").Added(),
};
// A layer with this modulo is skipped by the step refresh; a city load zeroes it but does not
// update it.
constexpr u32 kNoModulo = 0xFFFFFFFFu;

// Prefers the transport manager held by the layer manager and falls back to the global instance;
// null when neither exists, which callers must test.
slaLayerTransportManager* pesTransportLayers()
{
    if (slaLayerManager* layers = slaLayerManager::s_FindInstance())
        if (slaLayerTransportManager* transport = layers->GetTransportLayerManager())
            return transport;
    return slaLayerTransportManager::s_FindInstance();
}

slaLayerArray* pesAsArray(slaLayerBase* layer)
{
    return layer && layer->IsClassCompatible(slaELayerType_ARRAY) ? static_cast<slaLayerArray*>(layer) : nullptr;
}

// Compares the pointer with each computation slot first, then asks the layer itself. The layer
// must not be null.
bool pesIsComputationLayer(const slaLayerTransportManager& transport, const slaLayerTransport* layer)
{
    for (s32 kind = 0; kind < (s32)slaLayerTransportManager::E_COMPUTATION_COUNT; ++kind)
        if (transport.GetComputationLayer(kind) == layer)
            return true;
    return layer->IsComputationLayer();
}
} // namespace

pesManagerLayer::pesManagerLayer() { m_sName = s_szInstanceName; }

pesManagerLayer::~pesManagerLayer()
{
    OX_DELETE(m_pSearchParams);
    m_pSearchParams = nullptr;
}

cbSettingTable pesManagerLayer::s_GetSettings() { return cbMakeSettingTable(kLayerRuleSettings); }

bool pesManagerLayer::Ignite(const cmIgniteContext& context)
{
    const bool result = cmBaseManager::Ignite(context);
    // Whichever manager is missing at this point is passed over without a message, and its hooks
    // or steps stay unset.
    if (slaLayerTransportManager* transport = pesTransportLayers())
    {
        transport->SetPreviewFunction(
            [this](sbCoEntityPosition* position, slaLayerTransport* layer, slaTransportPreviewInfo& info) {
                ComputeTransportPreview(position, layer, info);
            });
        transport->SetMarkEntityLayersFunction([this](ceEntity* entity) { AddEntityTransportLayers(entity); });
        transport->SetUpdateMarkedLayersFunction([this] { ComputePendingTransportLayers(); });
        transport->SetFinishComputationFunction([this] { FinishCurrentTransportLayer(); });
        transport->SetComputeLayerFunction([this](slaLayerTransport* layer) { ComputeTransportLayer(layer); });
    }
    if (slaLayerManager* layers = slaLayerManager::s_FindInstance())
        for (const pesLayerFunction& function : pesGetLayerFunctions())
        {
            // Copies the function pointer out of the table entry, so the bound lambda does not
            // hold a reference to the loop variable.
            void (*call)(slaLayerArray*, s32) = function.m_pfnUpdate;
            layers->BindUpdateFunction(function.m_szName, [call](slaLayerArray* layer, s32 param) {
                call(layer, param);
                return true;
            });
        }
    if (scTimeManager* time = scTimeManager::s_FindInstance())
    {
        time->RegisterSimFunction(oxFixedString("ComputeLayerProcess"), [this] { ComputeLayerProcess(); });
        time->RegisterSimFunction(oxFixedString("ComputeTrafficLayer"), [this] { ComputeTrafficLayer(); });
    }
    // A second Ignite without a Stop in between frees the earlier parameters here instead of
    // leaking them.
    OX_DELETE(m_pSearchParams);
    m_pSearchParams = OX_NEW(E_POOL_SIM) stPFSearchParams();
    m_fTrafficJamPenalty = 1.0f;
    m_bSimulateFullCongestion = false;
    m_uNbUpdateByTurn = 1;
    if (cbGlobalSettings* settings = cbGlobalSettings::s_GetInstanceIfAny())
    {
        settings->Read(cbDeclared(kLayerRuleSettings, "LayerTransport/SimulateFullCongestion"),
                       m_bSimulateFullCongestion);
        settings->Read(cbDeclared(kLayerRuleSettings, "LayerTransport/NbUpdateByTurn"), m_uNbUpdateByTurn);
    }
    if (m_uNbUpdateByTurn == 0)
        m_uNbUpdateByTurn = 1;
    UpdateCycleLength();
    m_uCycleStep = 0;
    return result;
}

bool pesManagerLayer::Stop()
{
    const bool result = cmBaseManager::Stop();
    // The spread methods return false while this pointer is null, so after Stop they start no
    // search until the next Ignite.
    OX_DELETE(m_pSearchParams);
    m_pSearchParams = nullptr;
    return result;
}

void pesManagerLayer::UpdateCycleLength()
{
    const scTimeManager* time = scTimeManager::s_FindInstance();
    const u32 steps = time && time->GetActiveTimer() ? time->GetActiveTurnStepCount() : 0;
    // With 60 steps per turn and 4 updates the cycle is 15 steps; with 3 steps and 4 updates the
    // division gives 0 and the cycle becomes 1. Without an active timer the step count is 0, which
    // ends the same way.
    m_uCycleLength = steps / std::max(m_uNbUpdateByTurn, 1u);
    if (m_uCycleLength == 0)
    {
        // The step divides by the cycle: it never drops below one step.
        OX_WARNING(s_szInstanceModule,
                   "pesManagerLayer : the cycle length is 0 (LayerTransport/NbUpdateByTurn %u, %u steps per turn); "
                   "the cycle is 1 step",
                   (unsigned)m_uNbUpdateByTurn, (unsigned)steps);
        m_uCycleLength = 1;
    }
    // A shorter cycle can leave the old step past its end. Going back to 0 makes the next
    // transport step reset all computations.
    if (m_uCycleStep >= m_uCycleLength)
        m_uCycleStep = 0;
}

void pesManagerLayer::OnNotify(s32 type, s32 param, void* data)
{
    cmBaseManager::OnNotify(type, param, data);
    if (type == E_NOTIFY_ACTIVE_TIMER)
    {
        UpdateCycleLength();
        return;
    }
    if (type != E_NOTIFY_CITY_LOADING)
        return;
    // For this notification the data must be a cbSave or null, since the cast is unchecked.
    // Transport layers are recomputed only for a save without full data; array layers are
    // recomputed in every case, even with null.
    cbSave* save = static_cast<cbSave*>(data);
    if (save && !save->IsFullData())
        ComputeAllTransportLayers();
    RecomputeAllArrayLayers();
    if (save)
        save->AddPercent(20.0f);
}

bool pesManagerLayer::SceneSerialize(oxStreamIO& stream, cbSave& save)
{
    (void)save;
    const bool loading = stream.IsLoading();
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (loading)
    {
        // Nothing of this manager is saved: whatever a chunk holds is passed over.
        tag.Skip();
        m_uCycleStep = 0;
    }
    return tag.IsValid();
}

// Merely asking restarts the cycle, so the running city and one loaded from the save both continue
// from step 0.
bool pesManagerLayer::CanSave(s32 arg)
{
    (void)arg;
    m_uCycleStep = 0;
    return true;
}

bool pesManagerLayer::Reset(s32 arg)
{
    (void)arg;
    m_uCycleStep = 0;
    return true;
}

void pesManagerLayer::ComputeLayerProcess()
{
    ComputeTransportLayersStep();
    if (slaLayerTransportManager* transport = pesTransportLayers())
        transport->ComputeDiffusion();
    const scTimeManager* time = scTimeManager::s_FindInstance();
    // Without an active timer the array layers are skipped, but the transport cycle has already
    // advanced.
    const scTimer* timer = time ? time->GetActiveTimer() : nullptr;
    if (timer)
        RefreshArrayLayers(timer->GetName(), timer->GetStep());
}

void pesManagerLayer::ComputeTransportLayersStep()
{
    slaLayerTransportManager* transport = pesTransportLayers();
    if (!transport)
        return;
    if (m_uCycleLength == 0)
        m_uCycleLength = 1;
    if (m_uCycleStep == 0)
        transport->ResetAllComputations();
    const u32 pending = transport->CountPendingBatches();
    // Needs a step below the length: the subtraction is unsigned, and the result divides on the
    // next line.
    const u32 remaining = m_uCycleLength - m_uCycleStep;
    // Shares the remaining batches over the remaining steps, recounted each time so that the last
    // step takes the rest. If each take removes one, 10 batches over 4 steps go 2, 2, 3, 3. With
    // fewer batches than steps, one goes per step until none is left.
    const u32 groups = remaining < pending ? pending / remaining : (pending > 0 ? 1u : 0u);
    oxVector<slaShape*> shapes;
    for (u32 i = 0; i < groups; ++i)
    {
        shapes.clear();
        slaLayerTransport* layer = nullptr;
        bool last = true;
        s32 group = -1;
        transport->TakeNextLayerBatch(shapes, layer, last, group);
        if (!layer)
            break;
        // Only a layer's first batch opens the computation; it stays open across steps until the
        // last batch closes it.
        if (!transport->IsComputingLayer())
            transport->BeginLayerComputation(layer);
        ProcessShapeGroup(layer, shapes, last, group);
    }
    if (++m_uCycleStep >= m_uCycleLength)
        m_uCycleStep = 0;
}

// The order matters: the shapes are spread into the computation slot, then the group is completed,
// then the layer is closed. An empty batch still completes its group and can still close the
// layer.
void pesManagerLayer::ProcessShapeGroup(slaLayerTransport* layer, const oxVector<slaShape*>& shapes, bool last,
                                        s32 group)
{
    slaLayerTransportManager* transport = pesTransportLayers();
    if (!transport || !transport->IsComputingLayer())
        return;
    if (!shapes.empty())
    {
        // CrossingCost reads this member during the search, so it must hold this layer's penalty
        // before the spread begins.
        m_fTrafficJamPenalty = layer->GetTrafficJamPenalty();
        if (m_fnSpread)
            m_fnSpread(layer, shapes, transport->GetComputationSlot());
        else
            SpreadShapeGroup(shapes, layer, transport->GetComputationSlot(), false);
    }
    // A group of -1 means the batch names no group to complete.
    if (group != -1)
        transport->CompleteGroup(group);
    if (last)
        transport->EndLayerComputation();
}

void pesManagerLayer::FinishCurrentTransportLayer()
{
    slaLayerTransportManager* transport = pesTransportLayers();
    if (!transport)
        return;
    oxVector<slaShape*> shapes;
    while (transport->IsComputingLayer())
    {
        slaLayerTransport* layer = transport->GetComputedLayer();
        shapes.clear();
        bool last = true;
        s32 group = -1;
        // A layer with nothing more to give counts as its last batch, so ProcessShapeGroup closes
        // the computation and the loop can end.
        if (!layer->TakeNextBatch(shapes, last, group))
            last = true;
        ProcessShapeGroup(layer, shapes, last, group);
    }
}

void pesManagerLayer::ComputeTransportLayer(slaLayerTransport* layer)
{
    slaLayerTransportManager* transport = pesTransportLayers();
    // Computation layers are refused here, which is why callers may pass or queue a layer without
    // checking for them.
    if (!transport || !layer || pesIsComputationLayer(*transport, layer))
        return;
    // The transport manager tracks one open layer at a time. Without this, the groups below would
    // run inside the computation of another layer.
    FinishCurrentTransportLayer();
    layer->ResetComputation();
    oxVector<slaShape*> shapes;
    bool last = false;
    while (!last)
    {
        shapes.clear();
        // Set before the call so that a layer without batches passes through the loop once: its
        // computation is opened, nothing is spread, and it is closed.
        last = true;
        s32 group = -1;
        if (!layer->TakeNextBatch(shapes, last, group))
            last = true;
        if (!transport->IsComputingLayer() && !transport->BeginLayerComputation(layer))
            return;
        ProcessShapeGroup(layer, shapes, last, group);
    }
}

void pesManagerLayer::ComputeAllTransportLayers()
{
    slaLayerTransportManager* transport = pesTransportLayers();
    if (!transport)
        return;
    // A copy: a computation may not change the list, but the hooks it runs could.
    const oxVector<slaLayerTransport*> layers = transport->GetTransportLayers();
    for (slaLayerTransport* layer : layers)
        ComputeTransportLayer(layer);
}

void pesManagerLayer::AddEntityTransportLayers(ceEntity* entity)
{
    slaLayerManager* layers = slaLayerManager::s_FindInstance();
    if (!entity || !layers)
        return;
    const auto* component = static_cast<const slaCoLayer*>(entity->GetComponent(slaCoLayer::E_COMPONENT_TYPE));
    if (!component)
        return;
    for (const slaShape* shape : component->GetShapes())
    {
        if (!shape)
            continue;
        slaLayerBase* layer = layers->FindLayer(shape->GetLayerName());
        if (!layer || layer->GetClassType() != slaELayerType_TRANSPORT)
            continue;
        auto* transport = static_cast<slaLayerTransport*>(layer);
        // Keeps the queue free of duplicates: an entity with two shapes on one layer queues that
        // layer once, as do several entities sharing it.
        if (std::find(m_vpPendingLayers.begin(), m_vpPendingLayers.end(), transport) == m_vpPendingLayers.end())
            m_vpPendingLayers.push_back(transport);
    }
}

void pesManagerLayer::ComputePendingTransportLayers()
{
    // The queue is taken first: a computation that queues again starts a new queue.
    oxVector<slaLayerTransport*> pending;
    pending.swap(m_vpPendingLayers);
    for (slaLayerTransport* layer : pending)
        ComputeTransportLayer(layer);
}

void pesManagerLayer::RefreshArrayLayer(slaLayerArray* layer)
{
    if (layer->GetUpdateIfVisibleOnly())
    {
        // When no display function is linked, the layer counts as not shown and is not updated.
        const pesViewLinks::LayerDisplayedFn displayed = pesViewLinks::s_Get().m_pfnIsLayerDisplayed;
        if (!displayed || !displayed(layer))
            return;
    }
    layer->Update();
}

void pesManagerLayer::RefreshArrayLayers(const oxFixedString& timerName, u32 stepCounter)
{
    slaLayerManager* layers = slaLayerManager::s_FindInstance();
    if (!layers)
        return;
    for (slaLayerBase* base : layers->GetLayers())
    {
        slaLayerArray* layer = pesAsArray(base);
        if (!layer || !(layer->GetSpecificGemTimer() == timerName))
            continue;
        const u32 modulo = layer->GetRefreshStepModulo();
        // A match falls on the last step of each period: modulo 4 is due at steps 3, 7 and 11,
        // modulo 1 at every step. The test for 0 must come first, as the remainder would divide by
        // it.
        if (modulo == 0 || modulo == kNoModulo || modulo != stepCounter % modulo + 1)
            continue;
        RefreshArrayLayer(layer);
    }
}

void pesManagerLayer::WarnOutsideBuckets(slaLayerBase* layer)
{
    const oxFixedString& name = layer->GetLayerName();
    // Warned names are remembered, so repeated city loads do not log the same layer again.
    if (std::find(m_vWarnedModulo.begin(), m_vWarnedModulo.end(), name) != m_vWarnedModulo.end())
        return;
    m_vWarnedModulo.push_back(name);
    OX_WARNING(s_szInstanceModule,
               "pesManagerLayer::RecomputeAllArrayLayers : layer <%s> has RefreshStepModulo %u, past the %u buckets; "
               "it is refreshed on its steps only",
               name.c_str(), (unsigned)layer->GetRefreshStepModulo(), (unsigned)E_REFRESH_BUCKETS);
}

void pesManagerLayer::RecomputeAllArrayLayers()
{
    if (pesSimParams* params = pesSimParams::s_FindInstance())
        params->m_bWindNeedUpdate = true;
    slaLayerManager* layers = slaLayerManager::s_FindInstance();
    oxVector<slaLayerArray*> buckets[E_REFRESH_BUCKETS];
    if (layers)
        for (slaLayerBase* base : layers->GetLayers())
        {
            slaLayerArray* layer = pesAsArray(base);
            if (!layer)
                continue;
            // Runs before the skips below, so layers that are not updated here are zeroed too. All
            // updates wait until this loop is over, so none of them reads old values from another
            // array layer in the list.
            layer->Fill(0.0f, true);
            const u32 modulo = layer->GetRefreshStepModulo();
            if (layer->GetUpdateIfVisibleOnly() || modulo == kNoModulo)
                continue;
            // kNoModulo has already been filtered out above, so it neither triggers the warning
            // nor indexes the buckets.
            if (modulo >= E_REFRESH_BUCKETS)
                WarnOutsideBuckets(layer);
            else
                buckets[modulo].push_back(layer);
        }
    SetPisteColorFlag(true);
    SetMountainSlopeFlag(true);
    // Updates run in ascending modulo, and in list order within a bucket: layers with modulo 4, 1
    // and 0 update as 0, 1, 4. Modulo 0 is updated here although the step refresh passes it over.
    for (const oxVector<slaLayerArray*>& bucket : buckets)
        for (slaLayerArray* layer : bucket)
            layer->Update();
}
