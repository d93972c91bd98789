#pragma once
// The benchmarks' engine: HOME and the XDG folders below a root folder, the string table,
// a 64x64 window of its own class and a device on the headless stand-in.
#include <cstdlib>
#include <filesystem>

#include "mgEngineDx.h"
#include "mgHeadlessEngine.h"
#include "oxFixedString.h"
#include "oxGlobals.h"
#include "oxMem.h"
#include "oxPath.h"

inline mgEngineDx* mgBenchStartEngine(const std::filesystem::path& root, const char16_t* windowClass)
{
    std::filesystem::create_directories(root / "home");
    setenv("HOME", (root / "home").c_str(), 1);
    setenv("XDG_STATE_HOME", (root / "home/.local/state").c_str(), 1);
    setenv("XDG_DATA_HOME", (root / "home/.local/share").c_str(), 1);
    oxUniFileFunc::StoreApplicationDirName();
    if (!oxFixedStringTable::GetSelf())
        oxGlobals::Register(OX_NEW(0) oxFixedStringTable());
    return mgStartHeadlessEngine(windowClass, 64, 64);
}
