#pragma once
// Plug-in modules are part of the program: each is a row of entry points under
// its static plug-in name ("PluginEngineSim_"). The module's file name is that
// name followed by "Win32Shipping.dll"; no library is ever loaded from disk.
#include "apPluginInfo.h"

struct apPluginStaticModule
{
    const char* m_pszName = nullptr; // static plug-in name
    apGetPluginDllInfoProc m_pGetPluginDllInfo = nullptr;
    apGetPluginClassInfoProc m_pGetPluginClassInfo = nullptr;
    apCreatePluginClassObjectProc m_pCreatePluginClassManager = nullptr;
    apCreatePluginClassGemManagerProc m_pCreatePluginClassGemManager = nullptr;
    apCreatePluginClassObjectProc m_pCreatePluginClassComponentManager = nullptr;
    apCreatePluginClassObjectProc m_pCreatePluginClassComponentPool = nullptr;
    apCreatePluginClassObjectProc m_pCreatePluginClassPrototypeSectionPool = nullptr;
    apCreatePluginClassEntityPatternProc m_pCreatePluginClassEntityPattern = nullptr;

    // The entry point of that name (without case), or null when the module has none.
    apPluginProc FindProc(const char* procName) const;
};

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
