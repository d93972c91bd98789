#pragma once
// The benchmarks' engine: HOME and the XDG folders below a root folder, the string table,
// a window of its own class (64 x 64 unless asked otherwise) and a device on the headless stand-in.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "mgEngineDx.h"
#include "mgHeadlessEngine.h"
#include "oxFixedString.h"
#include "oxGlobals.h"
#include "oxMem.h"
#include "oxPath.h"

// For a benchmark that works in a folder of its own: the effects of the engine's own
// drawers (shapes, quads, fonts) copied from the Data/Shader folder of the repository
// root the benchmark is started from into root/Data/Shader, beside the benchmark's
// own effect. False, with a line on stderr, when the repository's folder is missing.
inline bool mgBenchCopyShaders(const std::filesystem::path& repository, const std::filesystem::path& root)
{
    const std::filesystem::path from = repository / "Data/Shader";
    std::error_code error;
    std::filesystem::create_directories(root / "Data/Shader", error);
    if (!std::filesystem::is_directory(from, error))
    {
        std::fprintf(stderr, "%s is missing: run the benchmark from the repository root\n", from.c_str());
        return false;
    }
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(from, error))
        if (entry.is_regular_file(error))
            std::filesystem::copy_file(entry.path(), root / "Data/Shader" / entry.path().filename(),
                                       std::filesystem::copy_options::skip_existing, error);
    return true;
}

inline mgEngineDx* mgBenchStartEngine(const std::filesystem::path& root, const char16_t* windowClass, u32 width = 64,
                                      u32 height = 64)
{
    std::filesystem::create_directories(root / "home");
    setenv("HOME", (root / "home").c_str(), 1);
    setenv("XDG_STATE_HOME", (root / "home/.local/state").c_str(), 1);
    setenv("XDG_DATA_HOME", (root / "home/.local/share").c_str(), 1);
    oxUniFileFunc::StoreApplicationDirName();
    if (!oxFixedStringTable::GetSelf())
        oxGlobals::Register(OX_NEW(0) oxFixedStringTable());
    return mgStartHeadlessEngine(windowClass, width, height);
}
