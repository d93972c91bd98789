// The chunks of the zone's placement surfaces: the first byte picks the zone road
// (even) or the building preview (odd), the rest is its chunk. A chunk that reads
// is written again, reads back and rewrites to the same bytes; a building chunk
// that fails leaves the preview without footprint.
#include <memory>
#include <string>

#include "cbSave.h"
#include "oxStreamBin.h"
#include "tfFuzzProperties.h"
#include "vplzPlacementSurface.h"

namespace
{
std::string FuzzSurfaceBytes(vplzPlacementSurface& surface)
{
    auto out = std::make_shared<oxStreamBin>();
    out->SetSerializeMode(oxStreamIO::E_IO_WRITE);
    TF_FUZZ_CHECK(surface.Serialize(*out, nullptr));
    return std::string((const char*)out->GetBuffer(), out->GetSize());
}

template <class Surface>
void FuzzSurfaceRoundTrip(const uint8_t* data, size_t size)
{
    Surface surface(nullptr);
    auto in = tfFuzzReadStream(data, size);
    if (!surface.Serialize(*in, nullptr))
    {
        TF_FUZZ_CHECK(surface.GetType() != ssfESurfaceType_PLACEMENTBUILDING || surface.GetVertices().empty());
        surface.Destroy();
        return;
    }
    const std::string first = FuzzSurfaceBytes(surface);
    Surface again(nullptr);
    auto back = tfFuzzReadStream(first.data(), first.size());
    TF_FUZZ_CHECK(again.Serialize(*back, nullptr));
    TF_FUZZ_CHECK(FuzzSurfaceBytes(again) == first);
    surface.Destroy();
    again.Destroy();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUpProperties(false);
    cbSave::s_uCurrentVersion = 30;
    cbSave::s_SetChunkSizeState(nullptr, nullptr);
    if (size == 0)
        return 0;
    if (data[0] % 2 == 0)
        FuzzSurfaceRoundTrip<vplzPlacementRoad>(data + 1, size - 1);
    else
        FuzzSurfaceRoundTrip<vplzPlacementBuilding>(data + 1, size - 1);
    return 0;
}
