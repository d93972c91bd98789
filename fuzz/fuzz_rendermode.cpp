// The miniquads' render mode file ("Data/Config/RenderSettings/Miniquads.cfg") as the render mode
// settings read it: the input is the file. Whether it reads or not, the mesh height and distance
// stay finite values of 0 or more, the switch stays a flag, and a second read of the same file
// into a second object gives the same values.
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "doRenderModeSettings.h"
#include "oxString.h"
#include "tfFuzzProperties.h"
#include "tfFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tfFuzzSetUpProperties(false);
    static const std::string s_Path = [] {
        const std::filesystem::path folder =
            std::filesystem::temp_directory_path() / ("fuzz_rendermode_" + std::to_string((long)getpid()));
        std::filesystem::create_directories(folder);
        return (folder / "Miniquads.cfg").string();
    }();
    const std::string& path = s_Path;
    tfFuzzWriteFile(path.c_str(), data, size);
    for (const char* prefix : {"Miniquads/", "MiniquadsCharacter/"})
    {
        doAutoRenderModeSettings first, second;
        const bool read = first.LoadFromFile(path.c_str(), oxString(prefix));
        TF_FUZZ_CHECK(read == second.LoadFromFile(path.c_str(), oxString(prefix)));
        for (const doAutoRenderModeSettings* settings : {&first, &second})
        {
            TF_FUZZ_CHECK(std::isfinite(settings->GetMeshMaxHeight()) && settings->GetMeshMaxHeight() >= 0.0f);
            TF_FUZZ_CHECK(std::isfinite(settings->GetMeshMaxDistance()) && settings->GetMeshMaxDistance() >= 0.0f);
        }
        TF_FUZZ_CHECK(first.GetMode() == second.GetMode());
        TF_FUZZ_CHECK(first.IsEnabled() == second.IsEnabled());
        TF_FUZZ_CHECK(first.GetMeshMaxHeight() == second.GetMeshMaxHeight());
        TF_FUZZ_CHECK(first.GetMeshMaxDistance() == second.GetMeshMaxDistance());
    }
    return 0;
}
