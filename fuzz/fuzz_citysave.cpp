// City saves: the input is a save file (a pack of the scene stream and its chunk
// table, an older one-piece pack, or a plain stream), written into the local save
// folder, checked, and loaded into a small city. What loads is saved again, passes the
// check and loads back equal.
#include <cstdint>
#include <filesystem>
#include <string>

#include "oxPath.h"
#include "tfFuzzCitySave.h"
#include "tfFuzzSupport.h"

namespace
{
// The check reads only from the local save folder; the loads use the same one.
constexpr oxEPathType kSaves = oxPathTypeValues::E_LOCAL_APPDATA;

// The local save folder, made on first use.
const std::string& SaveFolder()
{
    static const std::string s_sFolder = [] {
        oxUniFileFunc::StoreApplicationDirName();
        std::string folder = oxUniFileFunc::GetFolderUtf8(kSaves);
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        return folder;
    }();
    return s_sFolder;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUp();
    tfFuzzWriteFile((SaveFolder() + "/in.sav").c_str(), data, size);
    tfFuzzCityPart world, live;
    amaSceneFile file;
    tfFuzzBindCity(file, world, live);
    file.CheckSceneFile("in.sav");
    if (!file.LoadScene("in.sav", 0, kSaves))
        return 0;

    const std::vector<u32> data0 = world.m_vData, scene0 = world.m_vScene, live0 = live.m_vScene;
    TF_FUZZ_CHECK(file.SaveScene("again.sav", 0, true, nullptr, kSaves));
    TF_FUZZ_CHECK(file.CheckSceneFile("again.sav"));
    world.m_vData.clear();
    world.m_vScene.clear();
    live.m_vScene.clear();
    TF_FUZZ_CHECK(file.LoadScene("again.sav", 0, kSaves));
    TF_FUZZ_CHECK(world.m_vData == data0 && world.m_vScene == scene0);
    return 0;
}
