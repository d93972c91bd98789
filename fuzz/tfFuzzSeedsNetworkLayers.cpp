// Seeds of fuzz_networklayers, made by the layers' own writers.
#include <string>

#include "slaLayerTransport.h"
#include "tfFuzzNetworkLayers.h"

// Builds a layer manager, gives one layer three groups, then writes two layers through their own
// Serialize as seeds 0 and 1.
void tfFuzzNetworkLayerSeeds(void (*seed)(const char* harness, int number, const std::string& bytes))
{
    std::unique_ptr<slaLayerManager> layers = tfFuzzNetworkLayerManager();
    auto* police = static_cast<slaLayerTransport*>(layers->FindLayerByName("PoliceServices"));
    police->GetGroups().resize(3);
    // The ids become 0, 5 and 10, so they differ from the group indices after the first.
    for (u32 i = 0; i < 3; ++i)
        police->GetGroups()[i].m_iId = (s32)(i * 5);
    layers->GetTransportLayerManager()->AssignSlots();
    cbSave save(37, 0);
    const char* names[] = {"PoliceServices", "Greenery"};
    for (int i = 0; i < 2; ++i)
    {
        auto out = tfFuzzLayersStream(nullptr, 0, false);
        layers->FindLayerByName(names[i])->Serialize(*out, save);
        // The first byte is the layer's index in names, ahead of its written data.
        seed("fuzz_networklayers", i,
             std::string(1, (char)i) + std::string((const char*)out->GetBuffer(), out->GetSize()));
    }
    tfFuzzLayersEnd(layers);
}
