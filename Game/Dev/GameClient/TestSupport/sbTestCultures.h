#pragma once
// Four culture files (Harbour, Uplands, Meadow, Summit with richness 1 to 4) in a
// fresh folder of the system's temporary folder, for tests that need cultures.
#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "oxTypes.h"

inline std::filesystem::path sbWriteTestCultures(const char* prefix)
{
    static std::atomic<int> s_counter{0};
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        (std::string(prefix) + std::to_string(getpid()) + "_" + std::to_string(s_counter++));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const char* names[] = {"Harbour", "Uplands", "Meadow", "Summit"};
    for (u32 i = 0; i < 4; ++i)
        std::ofstream(folder / (std::string(names[i]) + ".xml"))
            << "<Culture><Index>" << i << "</Index><Richness>" << (i + 1) << "</Richness></Culture>";
    return folder;
}
