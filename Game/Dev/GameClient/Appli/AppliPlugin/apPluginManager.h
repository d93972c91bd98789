#pragma once
// Loads the plug-in modules "Data/Config/Plugins.cfg" names, keeps them while the
// game manager lives, and stops and unloads them at shutdown. It has no manager
// name: the game manager is how other code reaches it.
#include "cmBaseManager.h"
#include "oxVector.h"

class apPluginDll;

class apPluginManager : public cmBaseManager
{
public:
    static constexpr const char* s_szConfigPath = "Data/Config/Plugins.cfg";
    static constexpr const char* s_szModuleSuffix = "_Win32Shipping.dll";

    apPluginManager();
    ~apPluginManager() override;

    bool Init() override;
    bool Exit() override;
    // Loads and starts the configured modules; true even when there is no configuration.
    bool Ignite(const cmIgniteContext& context) override;
    bool Stop() override;

    // Every "Plugin" element (name without case) of the configuration's root names a
    // module by its base name. False when the configuration cannot be read.
    bool LoadPlugins();
    bool LoadPlugins(const char* configPath);
    // The module of that file name (without case), loaded first when it is new; a
    // module that failed to load stays listed and is returned as it is.
    apPluginDll* LoadPlugin(const char* path);
    void StopPlugins();
    void UnloadPlugins();

    u32 GetPluginCount() const { return (u32)m_Plugins.size(); }
    // Null for an index out of range.
    apPluginDll* GetPlugin(u32 index) const;

private:
    oxVector<apPluginDll*> m_Plugins;
};
