/*
 * Loads plug-in modules for scripts through a manager that is reached by a settable function. That
 * function must be set and return a manager before CreatePluginDll can succeed; otherwise the call
 * asserts and returns false.
 */
#include "ascPluginMgrAPI.h"

#include "apPluginDll.h"
#include "apPluginManager.h"
#include "oxLog.h"
#include "oxMem.h"

namespace
{
ascPluginMgrAPI::PluginManagerSource& Source()
{
    // A static inside the function exists from its first use, so the source can be set even during
    // static initialisation.
    static ascPluginMgrAPI::PluginManagerSource s_Source = nullptr;
    return s_Source;
}
} // namespace

ascScriptBaseAPI* ascPluginMgrAPI::s_Create() { return OX_NEW(1) ascPluginMgrAPI(); }

void ascPluginMgrAPI::s_SetPluginManagerSource(PluginManagerSource source) { Source() = source; }

ascPluginMgrAPI::PluginManagerSource ascPluginMgrAPI::s_GetPluginManagerSource() { return Source(); }

bool ascPluginMgrAPI::Register()
{
    RegisterTable("PluginMgr");
    RegisterFunction("PluginMgr", "CreatePluginDll", &ascPluginMgrAPI::CreatePluginDll);
    return ascScriptBaseAPI::Register();
}

bool ascPluginMgrAPI::CreatePluginDll(const char* name)
{
    apPluginManager* ms_pInstance = Source() ? Source()() : nullptr;
    OX_ASSERT(ms_pInstance, "UNKNOWN", "NULL pointer!");
    if (!ms_pInstance)
        return false;
    apPluginDll* plugin = ms_pInstance->LoadPlugin(name ? name : "");
    // Classes are registered on each successful load call, also for a module loaded earlier.
    return plugin && plugin->RegisterClasses();
}
