// City saves: the input is a save file (a pack of the scene stream and its chunk
// table, an older one-piece pack, or a plain stream), loaded into a small city.
// What loads is saved again and loads back equal.
#include <cstdint>

#include "oxPath.h"
#include "tfFuzzCitySave.h"
#include "tfFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUp();
    tfFuzzWriteFile("in.sav", data, size);
    tfFuzzCityPart world, live;
    amaSceneFile file;
    tfFuzzBindCity(file, world, live);
    if (!file.LoadScene("in.sav", 0, oxPathTypeValues::E_INSTALL))
        return 0;
    file.CheckSceneFile("in.sav");

    const std::vector<u32> data0 = world.m_vData, scene0 = world.m_vScene, live0 = live.m_vScene;
    TF_FUZZ_CHECK(file.SaveScene("again.sav", 0, true, nullptr, oxPathTypeValues::E_INSTALL));
    world.m_vData.clear();
    world.m_vScene.clear();
    live.m_vScene.clear();
    TF_FUZZ_CHECK(file.LoadScene("again.sav", 0, oxPathTypeValues::E_INSTALL));
    TF_FUZZ_CHECK(world.m_vData == data0 && world.m_vScene == scene0);
    return 0;
}
