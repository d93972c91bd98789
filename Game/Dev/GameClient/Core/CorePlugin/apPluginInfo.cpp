// The plug-in records' entry-point look-up; named for AppliPlugin, kept in the core (see the
// header).
#include "apPluginInfo.h"

#include <strings.h>

apPluginProc apPluginStaticModule::FindProc(const char* procName) const
{
    // In the order a module lists them; the first name that matches wins.
    const struct
    {
        const char* m_pszName;
        apPluginProc m_pProc;
    } procs[] = {
        {"GetPluginDllInfo", reinterpret_cast<apPluginProc>(m_pGetPluginDllInfo)},
        {"GetPluginClassInfo", reinterpret_cast<apPluginProc>(m_pGetPluginClassInfo)},
        {"CreatePluginClassManager", reinterpret_cast<apPluginProc>(m_pCreatePluginClassManager)},
        {"CreatePluginClassGemManager", reinterpret_cast<apPluginProc>(m_pCreatePluginClassGemManager)},
        {"CreatePluginClassComponentManager", reinterpret_cast<apPluginProc>(m_pCreatePluginClassComponentManager)},
        {"CreatePluginClassComponentPool", reinterpret_cast<apPluginProc>(m_pCreatePluginClassComponentPool)},
        {"CreatePluginClassPrototypeSectionPool",
         reinterpret_cast<apPluginProc>(m_pCreatePluginClassPrototypeSectionPool)},
        {"CreatePluginClassEntityPattern", reinterpret_cast<apPluginProc>(m_pCreatePluginClassEntityPattern)},
    };
    for (const auto& proc : procs)
        if (procName && ::strcasecmp(proc.m_pszName, procName) == 0)
            return proc.m_pProc;
    return nullptr;
}
