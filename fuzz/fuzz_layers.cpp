// The layer readers. The first byte picks one: 0 a Layers.cfg text, 1 the layer
// manager's scene chunk over a manager of every kind, 2 a value block of the network
// layers (a second byte picks the file version, a third the full-data flag), 3 the
// chunk of a bitmap, combination, height-map or soil-map layer (a second byte picks
// the kind). What reads is written again, and that reads back to the same bytes.
#include <string>
#include <vector>

#include "slaLayerBitmap.h"
#include "slaLayerCombination.h"
#include "slaLayerHeightmap.h"
#include "slaLayerSoilMap.h"
#include "slaTransportValues.h"
#include "tfFuzzLayers.h"

namespace
{
std::vector<u8> LayersWritten(oxStreamBin& stream)
{
    const u8* p = static_cast<const u8*>(stream.GetBuffer());
    return std::vector<u8>(p, p + stream.GetSize());
}

// A configuration text; texts naming numbers of four digits or more (grids of
// thousands of cells a side, each allowed by the reader) are left out to keep the
// run inside its memory.
void LayersConfig(const std::string& text)
{
    u32 digits = 0;
    for (char c : text)
    {
        digits = (c >= '0' && c <= '9') ? digits + 1 : 0;
        if (digits >= 4)
            return;
    }
    std::unique_ptr<slaLayerManager> layers = tfFuzzLayerManager(text.c_str());
    for (slaLayerBase* layer : layers->GetLayers())
    {
        TF_FUZZ_CHECK(layer && layers->FindLayer(layer->GetLayerName()));
        // Combinations naming each other in a loop still answer.
        layer->GetValueAt(P3f(0.0f, 0.0f, 0.0f));
    }
    layers->OnNotify(slaLayerManager::E_NOTIFY_SCENE_LOADING, 0, nullptr);
    layers->OnNotify(slaLayerManager::E_NOTIFY_SCENE_CREATED, 0, nullptr);
    cbSave save(37, 0);
    auto out = tfFuzzLayersStream(nullptr, 0, false);
    layers->SceneSerialize(*out, save);
    const std::vector<u8> written = LayersWritten(*out);
    auto in = tfFuzzLayersStream(written.data(), written.size(), true);
    TF_FUZZ_CHECK(layers->SceneSerialize(*in, save));
    tfFuzzLayersEnd(layers);
}

void LayersChunk(const u8* data, size_t size)
{
    std::unique_ptr<slaLayerManager> layers = tfFuzzLayerManager(tfFuzzLayersConfig());
    cbSave save(37, 0);
    auto in = tfFuzzLayersStream(data, size, true);
    if (layers->SceneSerialize(*in, save))
    {
        auto out = tfFuzzLayersStream(nullptr, 0, false);
        layers->SceneSerialize(*out, save);
        const std::vector<u8> first = LayersWritten(*out);
        auto again = tfFuzzLayersStream(first.data(), first.size(), true);
        TF_FUZZ_CHECK(layers->SceneSerialize(*again, save));
        auto second = tfFuzzLayersStream(nullptr, 0, false);
        layers->SceneSerialize(*second, save);
        TF_FUZZ_CHECK(LayersWritten(*second) == first);
    }
    tfFuzzLayersEnd(layers);
}

void ValueBlock(const u8* data, size_t size)
{
    if (size < 2)
        return;
    const s32 version = 14 + data[0] % 20;
    cbSave save(version, 0);
    save.SetFullData((data[1] & 1) != 0);
    auto in = tfFuzzLayersStream(data + 2, size - 2, true);
    slaTransportValues block;
    if (!block.Serialize(*in, save))
        return;
    auto out = tfFuzzLayersStream(nullptr, 0, false);
    TF_FUZZ_CHECK(block.Serialize(*out, save));
    const std::vector<u8> first = LayersWritten(*out);
    slaTransportValues again;
    auto back = tfFuzzLayersStream(first.data(), first.size(), true);
    TF_FUZZ_CHECK(again.Serialize(*back, save));
    TF_FUZZ_CHECK(again.m_vuQuantized == block.m_vuQuantized);
}
slaLayerBase* SmallLayer(u8 kind)
{
    switch (kind % 4)
    {
    case 0:
        return new slaLayerBitmap();
    case 1:
        return new slaLayerCombination();
    case 2:
        return new slaLayerHeightmap();
    default:
        return new slaLayerSoilMap();
    }
}

void SmallLayerChunk(const u8* data, size_t size)
{
    if (size < 1)
        return;
    std::unique_ptr<slaLayerManager> layers = tfFuzzLayerManager(tfFuzzLayersConfig());
    cbSave save(37, 0);
    std::unique_ptr<slaLayerBase> layer(SmallLayer(data[0]));
    auto in = tfFuzzLayersStream(data + 1, size - 1, true);
    if (layer->Serialize(*in, save))
    {
        std::unique_ptr<slaLayerBase> again(SmallLayer(data[0]));
        tfFuzzLayersRewrite([&](oxStreamIO& s) { return layer->Serialize(s, save); },
                            [&](oxStreamIO& s) { return again->Serialize(s, save); },
                            [&](oxStreamIO& s) { return again->Serialize(s, save); });
    }
    layer.reset();
    tfFuzzLayersEnd(layers);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUp();
    if (size == 0)
        return 0;
    const u8 kind = data[0] % 4;
    ++data;
    --size;
    if (kind == 0)
        LayersConfig(std::string((const char*)data, size));
    else if (kind == 1)
        LayersChunk(data, size);
    else if (kind == 2)
        ValueBlock(data, size);
    else
        SmallLayerChunk(data, size);
    return 0;
}
