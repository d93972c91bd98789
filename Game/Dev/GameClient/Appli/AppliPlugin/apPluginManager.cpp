/*
 * Reads a list of plug-in modules from the configuration, loads each one and registers its
 * classes, and later takes them down again. One list of owned module records is what the
 * life-cycle calls share: Ignite fills it, Stop unregisters the classes but keeps the records, and
 * Exit unloads, frees and empties it.
 */
#include "apPluginManager.h"

#include <strings.h>

#include "apPluginDll.h"
#include "cbPools.h"
#include "cbXMLBank.h"
#include "oxMem.h"
#include "oxXML.h"

apPluginManager::apPluginManager() = default;

// Exit empties the list through UnloadPlugins, so this loop frees just the records left when Exit
// did not run.
apPluginManager::~apPluginManager()
{
    for (apPluginDll* plugin : m_Plugins)
        OX_DELETE(plugin);
}

bool apPluginManager::Init() { return cmBaseManager::Init(); }

bool apPluginManager::Ignite(const cmIgniteContext& context)
{
    cmBaseManager::Ignite(context);
    // The answer is dropped on purpose of the return below: a missing configuration does not fail
    // the ignition.
    LoadPlugins();
    return true;
}

bool apPluginManager::Stop()
{
    // The plug-in classes leave their owners before this manager's own base is stopped.
    StopPlugins();
    return cmBaseManager::Stop();
}

bool apPluginManager::Exit()
{
    UnloadPlugins();
    return cmBaseManager::Exit();
}

bool apPluginManager::LoadPlugins() { return LoadPlugins(s_szConfigPath); }

bool apPluginManager::LoadPlugins(const char* configPath)
{
    if (!cbXMLBank::s_HasInstance())
        return false;
    oxXMLPtr document = cbXMLBank::s_GetInstance()->GetXML(configPath, true);
    if (!document)
        return false;
    if (oxXMLElement* root = document->GetFirstChild())
        for (oxXMLElement* child = root->GetFirstChild(); child; child = child->GetNextSibling())
        {
            if (::strcasecmp(child->GetName(), "Plugin") != 0)
                continue;
            // An element holding "Plugins/Foo" gives "Plugins/Foo_Win32Shipping.dll".
            oxString path(child->GetData());
            path += s_szModuleSuffix;
            if (apPluginDll* plugin = LoadPlugin(path.c_str()))
                plugin->RegisterClasses();
        }
    return true;
}

apPluginDll* apPluginManager::LoadPlugin(const char* path)
{
    // Records are compared by file name without directory, so "A/Foo.dll" and "B/foo.dll" share
    // the first one's record.
    const char* fileName = apPluginDll::s_GetFileName(path);
    for (apPluginDll* plugin : m_Plugins)
        if (::strcasecmp(plugin->GetName().c_str(), fileName) == 0)
            return plugin;
    apPluginDll* plugin = OX_NEW(E_POOL_APPLI) apPluginDll();
    plugin->Load(path);
    m_Plugins.push_back(plugin);
    return plugin;
}

void apPluginManager::StopPlugins()
{
    for (apPluginDll* plugin : m_Plugins)
        plugin->UnregisterClasses();
}

void apPluginManager::UnloadPlugins()
{
    for (apPluginDll* plugin : m_Plugins)
    {
        plugin->Unload();
        OX_DELETE(plugin);
    }
    m_Plugins.clear();
}

apPluginDll* apPluginManager::GetPlugin(u32 index) const
{
    return index < m_Plugins.size() ? m_Plugins[index] : nullptr;
}
