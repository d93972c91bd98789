// The five level-of-detail files read by the graphics root at start-up: the input is split at its
// first four 0xFF bytes into the vehicle, building, character, furniture and building-selection
// files of a scratch folder. Whatever they hold, the load ends, never replaces a file it finds,
// and leaves thresholds and filter flags the manager can still answer with.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "ggLodFiles.h"
#include "ggLodManager.h"
#include "ggLodNodeFilter.h"
#include "tfFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUp();
    static const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("fuzz_lodfiles." + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string bytes((const char*)data, size);
    size_t start = 0;
    std::string parts[5];
    for (u32 i = 0; i < 5; ++i)
    {
        const size_t end = i < 4 ? bytes.find('\xFF', start) : std::string::npos;
        parts[i] =
            bytes.substr(std::min(start, bytes.size()), end == std::string::npos ? std::string::npos : end - start);
        start = end == std::string::npos ? bytes.size() : end + 1;
        tfFuzzWriteFile((folder / g_aszLodSettingsFiles[i]).string().c_str(), parts[i].data(), parts[i].size());
    }
    ggLodManager::s_Create();
    ggLodManager& manager = *ggLodManager::s_GetInstance();
    const std::string dir = folder.string() + "/";
    ggLoadLodSettings(manager, dir.c_str());
    // Every file is present, so nothing is written over any of them.
    TF_FUZZ_CHECK(ggWriteMissingLodSettings(manager, dir.c_str()));
    for (u32 i = 0; i < 5; ++i)
        TF_FUZZ_CHECK(tfFuzzReadFile((folder / g_aszLodSettingsFiles[i]).string().c_str()) == parts[i]);
    const s32 level = manager.GetBuildingLevel(0.3f);
    TF_FUZZ_CHECK(level >= -1 && level <= 3);
    for (u32 i = 0; i < 4; ++i)
        (void)manager.GetFilter().IsKept(i);
    ggLodManager::s_Destroy();
    return 0;
}
