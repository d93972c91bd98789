#pragma once
// The script table PluginMgr: a script asks for a plug-in module by name, which
// is loaded when new and started.
#include "ascScriptBaseAPI.h"

class apPluginManager;

class ascPluginMgrAPI : public ascScriptBaseAPI
{
public:
    typedef apPluginManager* (*PluginManagerSource)();

    ascPluginMgrAPI() = default;
    ~ascPluginMgrAPI() override = default;

    // The script manager's factory of this table's object.
    static ascScriptBaseAPI* s_Create();
    // Where the game's plug-in manager is found (the game manager's); unset, there is none.
    static void s_SetPluginManagerSource(PluginManagerSource source);
    static PluginManagerSource s_GetPluginManagerSource();

    bool Register() override;

    // PluginMgr:CreatePluginDll(name): true when the module was loaded (now or before)
    // and has just been started.
    bool CreatePluginDll(const char* name);
};
