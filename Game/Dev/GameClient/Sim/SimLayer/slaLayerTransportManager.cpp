/*
 * Hands out the value slots that network blocks store layer results in, and runs one transport
 * layer computation at a time. Ignite sorts the layer manager's layers into lists, and AssignSlots
 * gives each source group and diffusion layer its slots. A computation goes through
 * BeginLayerComputation, then CompleteGroup per group, then EndLayerComputation. Results are
 * written to a scratch slot held by group 0 of a computation layer, and a finished group takes
 * that slot by exchange. The dirty flag on a computation layer's group 0 marks a slot to be zeroed
 * before its next use.
 */
#include "slaLayerTransportManager.h"

#include <algorithm>

#include "cbSave.h"
#include "oxStreamIO.h"
#include "oxTimer.h"
#include "scTimeManager.h"
#include "slaLayerManager.h"
#include "slaLayerTransport.h"

namespace
{
// The order matters: Ignite files the layer named by entry i at index i, and GetComputationLayer
// indexes the same table by kind.
const char* const s_aszComputationNames[slaLayerTransportManager::E_COMPUTATION_COUNT] = {
    "TLayerComp0", "TLayerComp1", "TPreviewComp", "TLayerTrafic"};

// The smallest k in [0, count) that no entry of used holds.
s32 slaSmallestFree(const oxVector<u8>& used)
{
    for (u32 k = 0; k < used.size(); ++k)
        if (!used[k])
            return (s32)k;
    return -1;
}

// A saved slot stays when it lies in [0, used.size()) and no earlier holder took it;
// else it becomes -1 (any negative value too, so that it is reassigned).
void slaKeepSlot(s32& slot, oxVector<u8>& used)
{
    // With three entries in used, the saved slots 2, 2 and 7 become 2, -1 and -1: the second is a
    // duplicate, the third out of range.
    if (slot < 0 || (u32)slot >= used.size() || used[(u32)slot])
        slot = -1;
    else
        used[(u32)slot] = 1;
}

// A slot of -1 takes the smallest free one; false when none is left.
bool slaTakeFreeSlot(s32& slot, oxVector<u8>& used)
{
    // A slot that is already set is not marked here, so slaKeepSlot must have run over every
    // holder first.
    if (slot != -1)
        return true;
    const s32 free = slaSmallestFree(used);
    if (free < 0)
        return false;
    used[(u32)free] = 1;
    slot = free;
    return true;
}

// The layer's timer is empty or the active one.
bool slaIsTimerActive(const slaLayerTransport& layer)
{
    const oxFixedString& timer = layer.GetSpecificGemTimer();
    if (timer.IsEmpty())
        return true;
    const scTimeManager* time = scTimeManager::s_FindInstance();
    // A layer that names a timer counts as inactive while there is no time manager.
    return time && time->GetActiveTimerName() == timer;
}
} // namespace

slaLayerTransportManager::slaLayerTransportManager() { m_sName = "slaLayerTransportManager"; }

slaLayerTransportManager::~slaLayerTransportManager() = default;

bool slaLayerTransportManager::Ignite(const cmIgniteContext& context)
{
    const bool result = cmBaseManager::Ignite(context);
    m_eComputation = slaETLayerComputation_NONE;
    m_vpTransportLayers.clear();
    m_vpDiffusionLayers.clear();
    // Null entries keep the index equal to the kind even when a layer is missing.
    m_vpComputationLayers.assign(E_COMPUTATION_COUNT, nullptr);
    oxFixedString names[E_COMPUTATION_COUNT];
    for (u32 i = 0; i < E_COMPUTATION_COUNT; ++i)
        names[i] = oxFixedString(s_aszComputationNames[i]);
    if (const slaLayerManager* layers = slaLayerManager::s_FindInstance())
        for (slaLayerBase* layer : layers->GetLayers())
        {
            if (!layer)
                continue;
            if (layer->IsClassCompatible(slaELayerType_TRANSPORT))
            {
                slaLayerTransport* transport = static_cast<slaLayerTransport*>(layer);
                transport->SetComputationLayer(false);
                // Computation layers go into this list too, so AssignSlots counts their groups and
                // gives them slots like the others.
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
                m_vpDiffusionLayers.push_back(static_cast<slaLayerTransportDiffusion*>(layer));
        }
    for (u32 i = 0; i < E_COMPUTATION_COUNT; ++i)
    {
        slaLayerTransport* computation = m_vpComputationLayers[i];
        if (!computation)
        {
            OX_ERROR(s_szInstanceModule, "Can't find necessary layer <%s>, check Layers.cfg", s_aszComputationNames[i]);
            continue;
        }
        computation->SetComputed(true);
        // The scratch slot is kept in group 0, which the rest of the class reads without checking
        // that it exists.
        if (computation->GetGroups().empty())
            computation->GetGroups().resize(1);
        computation->SetGroupDirty(0, true);
    }
    return result;
}

bool slaLayerTransportManager::Stop()
{
    m_vpTransportLayers.clear();
    m_vpDiffusionLayers.clear();
    m_vpComputationLayers.clear();
    m_pComputedLayer = nullptr;
    // The flat form records addresses from the network, so it is dropped together with the layer
    // lists.
    m_oFlatNetwork.Clear();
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

// Layer lists and slots survive. Only the computation state and the flat network go, and the next
// diffusion pass rebuilds the latter.
bool slaLayerTransportManager::Reset(s32)
{
    m_eComputation = slaETLayerComputation_NONE;
    m_iStepCount = 0;
    m_pComputedLayer = nullptr;
    m_oFlatNetwork.Clear();
    return true;
}

// Saved slots are kept for all groups before any free one is handed out, or a group without a slot
// could take one that a later group had saved. With saved slots -1, 0 and 5 the total is 3: 0
// stays, 5 is dropped, and the first and third groups get 1 and 2.
void slaLayerTransportManager::AssignSlots()
{
    u32 total = 0;
    for (const slaLayerTransport* layer : m_vpTransportLayers)
        total += (u32)layer->GetGroups().size();
    // Saved slots outside [0, total) or taken by an earlier group are dropped, so
    // that a save cannot make every block grow to its slot.
    oxVector<u8> used(total, 0);
    for (slaLayerTransport* layer : m_vpTransportLayers)
        for (slaTransportGroup& group : layer->GetGroups())
            slaKeepSlot(group.m_iSlot, used);
    for (slaLayerTransport* layer : m_vpTransportLayers)
        for (slaTransportGroup& group : layer->GetGroups())
        {
            // Read before the call below overwrites the -1. Only a group that changes slot is made
            // dirty, since the new slot does not hold its values.
            const bool missing = group.m_iSlot == -1;
            if (!slaTakeFreeSlot(group.m_iSlot, used))
                OX_ERROR(s_szInstanceModule, "Can't reassign transport layer <%s>", layer->GetLayerName().c_str());
            else if (missing)
                group.m_bDirty = 1;
        }
    // Done even when the scratch slot was kept, so that whatever it holds is zeroed before the
    // next computation or preview.
    for (slaLayerTransport* computation : m_vpComputationLayers)
        if (computation)
            computation->SetGroupDirty(0, true);

    // Diffusion slots index the blocks' float values and are numbered apart from the group slots.
    // Each layer has two, a source and a target that are swapped after a pass, so three layers use
    // slots 0 to 5.
    oxVector<u8> usedFloat(2u * (u32)m_vpDiffusionLayers.size(), 0);
    for (int pass = 0; pass < 2; ++pass)
        for (slaLayerTransportDiffusion* layer : m_vpDiffusionLayers)
            for (u32 i = 0; i < 2; ++i)
            {
                s32 slot = layer->GetSlot(i);
                if (pass == 0)
                    slaKeepSlot(slot, usedFloat);
                else if (!slaTakeFreeSlot(slot, usedFloat))
                    OX_ERROR(s_szInstanceModule, "Can't reassign diffusion layer <%s>", layer->GetLayerName().c_str());
                layer->SetSlot(i, slot);
            }
}

// Expects a group that has no slot yet, because a valid slot it already holds counts as taken. If
// other layers hold 0 and 2 and this layer's one group is new, the total is 3 and the group gets
// 1.
void slaLayerTransportManager::AssignSlot(slaLayerTransport* layer, u32 group)
{
    if (!layer || group >= layer->GetGroups().size())
        return;
    u32 total = 0;
    // The layer is counted separately, so the result is the same whether or not it is in the list
    // yet.
    for (const slaLayerTransport* listed : m_vpTransportLayers)
        if (listed != layer)
            total += (u32)listed->GetGroups().size();
    total += (u32)layer->GetGroups().size();
    oxVector<u8> used(total, 0);
    auto mark = [&used](const slaLayerTransport* listed) {
        for (const slaTransportGroup& g : listed->GetGroups())
            if (g.m_iSlot >= 0 && (u32)g.m_iSlot < used.size())
                used[(u32)g.m_iSlot] = 1;
    };
    for (const slaLayerTransport* listed : m_vpTransportLayers)
        if (listed != layer)
            mark(listed);
    mark(layer);
    const s32 slot = slaSmallestFree(used);
    if (slot < 0)
        return;
    layer->SetGroupSlot(group, slot);
    layer->SetGroupDirty(group, true);
}

void slaLayerTransportManager::OnLayerRemoved(slaLayerBase* layer)
{
    m_vpTransportLayers.erase(std::remove(m_vpTransportLayers.begin(), m_vpTransportLayers.end(), layer),
                              m_vpTransportLayers.end());
    m_vpDiffusionLayers.erase(std::remove(m_vpDiffusionLayers.begin(), m_vpDiffusionLayers.end(), layer),
                              m_vpDiffusionLayers.end());
    // Entries are nulled rather than erased, as erasing would shift the later kinds to wrong
    // indices.
    for (slaLayerTransport*& computation : m_vpComputationLayers)
        if (computation == layer)
            computation = nullptr;
    // This abandons a running computation: CompleteGroup then reports an error and
    // EndLayerComputation returns false.
    if (m_pComputedLayer == layer)
        m_pComputedLayer = nullptr;
}

slaLayerTransport* slaLayerTransportManager::GetComputationLayer(s32 kind) const
{
    return kind >= 0 && (u32)kind < m_vpComputationLayers.size() ? m_vpComputationLayers[(u32)kind] : nullptr;
}

slaLayerTransport* slaLayerTransportManager::FindScratchLayer(slaETLayerComputation kind, const char* operation) const
{
    slaLayerTransport* layer = GetComputationLayer(kind);
    if (!layer)
    {
        OX_ERROR(s_szInstanceModule, "%s: the computation layer <%s> is missing, check Layers.cfg", operation,
                 kind >= 0 && kind < (s32)E_COMPUTATION_COUNT ? s_aszComputationNames[kind] : "?");
        return nullptr;
    }
    // Happens after CompleteGroup has exchanged slots with a group that had none.
    if (layer->GetGroupSlot(0) < 0)
    {
        OX_ERROR(s_szInstanceModule, "%s: the computation layer <%s> has no slot", operation,
                 layer->GetLayerName().c_str());
        return nullptr;
    }
    return layer;
}

// Visits every connector of the network, which is why callers test the dirty flag first or have
// just received a used slot.
void slaLayerTransportManager::ResetGroupSlot(slaLayerTransport* layer, u32 group)
{
    s_ResetSlotOverNetwork(layer->GetGroupSlot(group));
    layer->SetGroupDirty(group, false);
}

bool slaLayerTransportManager::BeginLayerComputation(slaLayerTransport* layer)
{
    if (m_pComputedLayer)
    {
        OX_ERROR(s_szInstanceModule, "A transport layer is already being computed");
        return false;
    }
    if (!layer)
        return false;
    // Completing a group of the scratch layer itself would exchange a slot with its own.
    if (layer->IsComputationLayer())
    {
        OX_ERROR(s_szInstanceModule, "Can't call BeginLayerComputation() on computation layers");
        return false;
    }
    slaLayerTransport* scratch = FindScratchLayer(slaETLayerComputation_TLayerComp0, "BeginLayerComputation");
    if (!scratch)
        return false;
    // State changes only after all checks have passed, so a refused call leaves nothing to undo.
    m_pComputedLayer = layer;
    m_eComputation = slaETLayerComputation_TLayerComp0;
    m_iStepCount = 0;
    if (scratch->IsGroupDirty(0))
        ResetGroupSlot(scratch, 0);
    return true;
}

// Ask again after each CompleteGroup, because the exchange gives the scratch layer a different
// slot.
s32 slaLayerTransportManager::GetComputationSlot() const
{
    if (!m_pComputedLayer)
        return -1;
    const slaLayerTransport* scratch = GetComputationLayer(m_eComputation);
    return scratch ? scratch->GetGroupSlot(0) : -1;
}

// No values are copied. If the scratch layer holds slot 7 and the group slot 3, the group ends
// with 7, and the scratch layer gets 3, which is zeroed at once for the next group.
void slaLayerTransportManager::CompleteGroup(s32 groupId)
{
    if (!m_pComputedLayer)
    {
        OX_ERROR(s_szInstanceModule, "CompleteGroup: no transport layer is being computed");
        return;
    }
    slaLayerTransport* scratch = FindScratchLayer(m_eComputation, "CompleteGroup");
    const s32 index = m_pComputedLayer->FindGroupIndex(groupId);
    if (!scratch || index < 0)
        return;
    const s32 fresh = scratch->GetGroupSlot(0);
    const s32 old = m_pComputedLayer->GetGroupSlot((u32)index);
    m_pComputedLayer->SetGroupSlot((u32)index, fresh);
    scratch->SetGroupSlot(0, old);
    if (old >= 0)
        ResetGroupSlot(scratch, 0);
    else
        // The group had no slot: the scratch layer is left without one, and says so
        // at the next computation.
        scratch->SetGroupDirty(0, false);
    ++m_iStepCount;
}

bool slaLayerTransportManager::EndLayerComputation()
{
    if (!m_pComputedLayer)
        return false;
    // The counter is raised through the pointer, so this comes before the pointer is cleared.
    m_pComputedLayer->IncrementUpdateCounter();
    m_pComputedLayer = nullptr;
    return true;
}

void slaLayerTransportManager::ResetAllComputations()
{
    for (slaLayerTransport* layer : m_vpTransportLayers)
        layer->ResetComputation();
    // Must follow the loop above, which also resets the computation layers, so that they end up
    // marked as computed.
    for (slaLayerTransport* computation : m_vpComputationLayers)
        if (computation)
            computation->SetComputed(true);
}

u32 slaLayerTransportManager::CountPendingBatches()
{
    u32 sum = 0;
    // Uses the same timer test as TakeNextLayerBatch, so batches of layers with an inactive timer
    // are neither counted nor handed out.
    for (slaLayerTransport* layer : m_vpTransportLayers)
        if (slaIsTimerActive(*layer))
            sum += layer->CountBatches();
    return sum;
}

void slaLayerTransportManager::TakeNextLayerBatch(oxVector<slaShape*>& shapes, slaLayerTransport*& layer, bool& last,
                                                  s32& groupId)
{
    last = true;
    groupId = -1;
    // List order is the priority: a later layer is asked only when the earlier ones give no batch.
    // When none does, the caller's layer pointer is left as it was.
    for (slaLayerTransport* candidate : m_vpTransportLayers)
        if (slaIsTimerActive(*candidate) && candidate->TakeNextBatch(shapes, last, groupId))
        {
            layer = candidate;
            return;
        }
}

s32 slaLayerTransportManager::PreparePreviewSlot(s32& slot)
{
    slot = -1;
    slaLayerTransport* preview = FindScratchLayer(slaETLayerComputation_TPreviewComp, "PreparePreviewSlot");
    if (!preview)
        return -1;
    if (preview->IsGroupDirty(0))
        ResetGroupSlot(preview, 0);
    slot = preview->GetGroupSlot(0);
    return slot;
}

s32 slaLayerTransportManager::FinishPreview(slaTransportPreviewInfo& info)
{
    slaLayerTransport* preview = FindScratchLayer(slaETLayerComputation_TPreviewComp, "FinishPreview");
    if (!preview)
        return -1;
    // The values stay in place for the reader of info, and the flag makes the next
    // PreparePreviewSlot zero them.
    preview->SetGroupDirty(0, true);
    preview->IncrementUpdateCounter();
    info.m_pLayer = preview;
    info.m_iSlot = preview->GetGroupSlot(0);
    return info.m_iSlot;
}

f32 slaLayerTransportManager::ForceUpdateLayer(slaLayerTransport* layer)
{
    if (m_FinishFn)
        m_FinishFn();
    // Read after the finish hook, so that the time spent completing earlier work is not charged to
    // this layer.
    const u64 start = oxCpuTimer::ReadCounter();
    if (m_ComputeLayerFn && layer)
        m_ComputeLayerFn(layer);
    const u64 ticks = oxCpuTimer::ReadCounter() - start;
    const f32 milliseconds = (f32)((f64)ticks * oxCpuTimer::GetMsPerTick());
    if (layer)
        layer->SetLastUpdateDuration(milliseconds);
    return milliseconds;
}
