// The chunks of the network layers. The first byte picks one: 0 a TRANSPORT layer
// (versions 99 to 101) read into a manager holding the four computation layers, whose
// slots are then assigned: every group ends with a slot below the number of groups,
// used once; 1 a TRANSPORTDIFFUSION layer's slots (version 0). What reads is written
// again and reads back to the same bytes.
#include <vector>

#include "slaLayerTransport.h"
#include "slaLayerTransportManager.h"
#include "tfFuzzNetworkLayers.h"

namespace
{
void CheckSlots(slaLayerTransportManager& manager)
{
    u32 total = 0;
    for (const slaLayerTransport* layer : manager.GetTransportLayers())
        total += layer->GetGroupCount();
    std::vector<bool> used(total, false);
    for (const slaLayerTransport* layer : manager.GetTransportLayers())
        for (u32 i = 0; i < layer->GetGroupCount(); ++i)
        {
            const s32 slot = layer->GetGroupSlot(i);
            TF_FUZZ_CHECK(slot >= 0 && (u32)slot < total && !used[(u32)slot]);
            used[(u32)slot] = true;
        }
    const u32 floats = 2u * (u32)manager.GetDiffusionLayers().size();
    std::vector<bool> usedFloat(floats, false);
    for (const slaLayerTransportDiffusion* layer : manager.GetDiffusionLayers())
        for (u32 i = 0; i < 2; ++i)
        {
            const s32 slot = layer->GetSlot(i);
            TF_FUZZ_CHECK(slot >= 0 && (u32)slot < floats && !usedFloat[(u32)slot]);
            usedFloat[(u32)slot] = true;
        }
}

void NetworkLayerChunk(const u8* data, size_t size, bool diffusion)
{
    std::unique_ptr<slaLayerManager> layers = tfFuzzNetworkLayerManager();
    slaLayerTransportManager& manager = *layers->GetTransportLayerManager();
    slaLayerBase* layer = layers->FindLayerByName(diffusion ? "Greenery" : "PoliceServices");
    cbSave save(37, 0);
    auto in = tfFuzzLayersStream(data, size, true);
    if (layer->Serialize(*in, save))
    {
        manager.AssignSlots();
        CheckSlots(manager);
        auto serialize = [&](oxStreamIO& s) { return layer->Serialize(s, save); };
        tfFuzzLayersRewrite(serialize, serialize, serialize);
    }
    tfFuzzLayersEnd(layers);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUp();
    if (size == 0)
        return 0;
    NetworkLayerChunk(data + 1, size - 1, (data[0] & 1) != 0);
    return 0;
}
