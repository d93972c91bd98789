#pragma once
// Plug-in modules are part of the program: the table of their rows of entry
// points (apPluginStaticModule); no library is ever loaded from disk.
#include "apPluginInfo.h"

class apPluginStaticModules
{
public:
    // The suffix that turns a static plug-in name into the module's file name.
    static constexpr const char* s_szFileSuffix = "Win32Shipping.dll";

    // The module of that static name (without case), or null.
    static const apPluginStaticModule* s_Find(const char* staticName);
    // The module whose file name is fileName (without case), or null.
    static const apPluginStaticModule* s_FindByFileName(const char* fileName);
    // Adds a module to the table; false when its name is empty or taken.
    static bool s_Add(const apPluginStaticModule& module);
    // Takes a module out of the table; false when it is not there.
    static bool s_Remove(const char* staticName);
};
