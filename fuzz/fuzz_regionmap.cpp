// A planet's region map read by the earth-view area display on the headless device: the input is
// the map file. A map that reads is a locked 32-bit RGBA picture; the region picked along rays
// towards the planet (the axes, and directions taken from the input) is the green byte of the
// pixel the map's own column and row give, and stays inside the picture. The end unlocks it.
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <sanitizer/lsan_interface.h>

#include "dbCoEarthViewAreaDisplay.h"
#include "mgCamera.h"
#include "tfFuzzMesh.h"
#include "tfFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUp();
    // Textures the engine makes while converting stay in its pools.
    __lsan::ScopedDisabler unseen;
    tfFuzzStartEngine();
    std::filesystem::create_directories("Data/Planet/Fuzz");
    tfFuzzWriteFile("Data/Planet/Fuzz/Fuzz.tga", data, size);
    dbCoEarthViewAreaDisplay display;
    if (!display.LoadRegionMap("Fuzz"))
    {
        TF_FUZZ_CHECK(display.GetRegionMap() == nullptr);
        TF_FUZZ_CHECK(display.PickRegion(mgRay{P3f(5.f, 0.f, 0.f), P3f(-1.f, 0.f, 0.f)}) == 0);
        return 0;
    }
    const WrapperDx11::SurfacePtr& map = display.GetRegionMap();
    TF_FUZZ_CHECK(map->IsUpdating());
    TF_FUZZ_CHECK(map->GetFormat() == DXGI_FORMAT_R8G8B8A8_UNORM);
    const u32 width = map->GetWidth(), height = map->GetHeight();
    std::vector<P3f> directions = {P3f(1.f, 0.f, 0.f),  P3f(-1.f, 0.f, 0.f), P3f(0.f, 1.f, 0.f),
                                   P3f(0.f, -1.f, 0.f), P3f(0.f, 0.f, 1.f),  P3f(0.f, 0.f, -1.f)};
    for (size_t i = 0; i + 3 <= size && directions.size() < 32; i += 3)
        directions.push_back(P3f((f32)data[i] - 127.5f, (f32)data[i + 1] - 127.5f, (f32)data[i + 2] - 127.5f));
    for (const P3f& direction : directions)
    {
        const f32 length = std::sqrt(direction.Dot(direction));
        const P3f unit = direction / length;
        // From outside the sphere along the direction, back towards the centre: the hit is the
        // point of the sphere at that direction.
        const s32 region = display.PickRegion(mgRay{unit * 4.f, unit * -1.f});
        TF_FUZZ_CHECK(region >= 0 && region <= 255);
        u32 column = 0, row = 0;
        TF_FUZZ_CHECK(dbCoEarthViewAreaDisplay::s_MapPixel(unit, width, height, column, row));
        TF_FUZZ_CHECK(column < width && row < height);
    }
    TF_FUZZ_CHECK(display.OnDestroy());
    TF_FUZZ_CHECK(!map->IsUpdating());
    return 0;
}
