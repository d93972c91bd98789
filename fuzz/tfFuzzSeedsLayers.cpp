// Seeds of fuzz_layers, made by the layer writers and the game's own Layers.cfg.
#include <string>

#include "slaLayerBitmap.h"
#include "slaLayerCombination.h"
#include "slaLayerHeightmap.h"
#include "slaLayerSoilMap.h"
#include "slaTransportValues.h"
#include "tfFuzzLayers.h"

// Gives fuzz_layers nine inputs, where the first byte tells config text (0), a whole manager's
// scene (1), a transport values block (2) and a single layer chunk (3) apart. Config texts go in
// as they are, while the binary ones are serialized with a save object into a fresh stream and
// copied out by size. The numbers are written out by hand, so a new seed must not reuse one of 0
// to 8.
void tfFuzzLayerSeeds(void (*seed)(const char* harness, int number, const std::string& bytes))
{
    const std::string config = tfFuzzReadFile(TF_SOURCE_DIR "/Data/Config/Layers.cfg");
    seed("fuzz_layers", 0, std::string(1, 0) + config);
    seed("fuzz_layers", 1, std::string(1, 0) + tfFuzzLayersConfig());
    {
        std::unique_ptr<slaLayerManager> layers = tfFuzzLayerManager(tfFuzzLayersConfig());
        cbSave save(37, 0);
        auto out = tfFuzzLayersStream(nullptr, 0, false);
        layers->SceneSerialize(*out, save);
        seed("fuzz_layers", 2, std::string(1, 1) + std::string((const char*)out->GetBuffer(), out->GetSize()));
        tfFuzzLayersEnd(layers);
    }
    {
        slaTransportValues block;
        // One small value and 65535, the largest that fits in 16 bits.
        block.m_vuQuantized = {7, 65535};
        block.m_vfValues = {1.5f};
        cbSave save(28, 0);
        auto out = tfFuzzLayersStream(nullptr, 0, false);
        block.Serialize(*out, save);
        // Version byte 14 (28 - 14), full data.
        seed("fuzz_layers", 3,
             std::string(1, 2) + std::string(1, 14) + std::string(1, 1) +
                 std::string((const char*)out->GetBuffer(), out->GetSize()));
    }
    seed("fuzz_layers", 4,
         std::string(1, 0) +
             tfFuzzReadFile(TF_SOURCE_DIR "/Game/Dev/GameClient/Sim/SimLayer/tests/data/GridLayers.cfg"));
    {
        // One chunk of each small kind, the combination disabled.
        std::unique_ptr<slaLayerManager> layers = tfFuzzLayerManager(tfFuzzLayersConfig());
        slaLayerBitmap bitmap;
        slaLayerCombination combination;
        slaLayerHeightmap heightmap;
        slaLayerSoilMap soil;
        combination.SetEnabled(false);
        // The index into this array is also the second byte of the seed, so the order here is part
        // of the input format: the soil map, at index 3, becomes seed 8 and starts with 03 03.
        slaLayerBase* kinds[] = {&bitmap, &combination, &heightmap, &soil};
        cbSave save(37, 0);
        for (int i = 0; i < 4; ++i)
        {
            auto out = tfFuzzLayersStream(nullptr, 0, false);
            kinds[i]->Serialize(*out, save);
            seed("fuzz_layers", 5 + i,
                 std::string(1, 3) + std::string(1, (char)i) +
                     std::string((const char*)out->GetBuffer(), out->GetSize()));
        }
        tfFuzzLayersEnd(layers);
    }
}
