#include "apPluginDll.h"

#include "apPluginStaticModule.h"
#include "cbPools.h"
#include "oxLog.h"
#include "oxMem.h"

apPluginDll::apPluginDll() = default;

apPluginDll::~apPluginDll()
{
    // Freed while started (Exit without Stop): its objects leave their owners first,
    // so no owner keeps a pointer to a freed object.
    if (m_State == E_STATE_STARTED)
        UnregisterClasses();
    for (apPluginClass* pluginClass : m_Classes)
        OX_DELETE(pluginClass);
}

const char* apPluginDll::s_GetFileName(const char* path)
{
    if (!path)
        return "";
    const char* name = path;
    for (const char* p = path; *p; ++p)
        if (*p == '/' || *p == '\\')
            name = p + 1;
    return name;
}

bool apPluginDll::Load(const char* path)
{
    if (m_State != E_STATE_UNLOADED)
        return false;
    m_Name = s_GetFileName(path);
    const apPluginStaticModule* module = apPluginStaticModules::s_FindByFileName(m_Name.c_str());
    if (!module)
    {
        // Code is never loaded from disk: only the modules built into the program exist.
        OX_ERROR("CORE", "Plug-in module <%s> is not built into the program; no library is loaded", path ? path : "");
        return false;
    }
    m_hModule = apPluginClass::s_GetOwnModule();
    const char* staticName = module->m_pszName;
    apGetPluginDllInfoProc describe = module->m_pGetPluginDllInfo;
    if (!describe)
        return false;
    describe(&m_Info);
    // The count is read as unsigned: a module that leaves it unset would ask for billions of classes.
    if (m_Info.m_ClassCount < 0)
    {
        OX_ERROR("CORE", "Plug-in module <%s> gives no class count", m_Name.c_str());
        return false;
    }

    const u32 count = (u32)m_Info.m_ClassCount;
    m_Classes.assign(count, nullptr);
    for (u32 index = 0; index < count; ++index)
    {
        apPluginClass* pluginClass = OX_NEW(E_POOL_APPLI) apPluginClass();
        pluginClass->Bind(m_hModule, (s32)index, staticName);
        m_Classes[index] = pluginClass;
    }
    m_State = E_STATE_LOADED;
    return true;
}

bool apPluginDll::Start() { return RegisterClasses(); }

bool apPluginDll::Stop() { return UnregisterClasses(); }

bool apPluginDll::RegisterClasses()
{
    if (m_State != E_STATE_LOADED)
        return false;
    for (apPluginClass* pluginClass : m_Classes)
        pluginClass->Start();
    m_State = E_STATE_STARTED;
    return true;
}

bool apPluginDll::UnregisterClasses()
{
    if (m_State != E_STATE_STARTED)
        return false;
    for (apPluginClass* pluginClass : m_Classes)
        pluginClass->Stop();
    m_State = E_STATE_LOADED;
    return true;
}

bool apPluginDll::Unload()
{
    if (m_State != E_STATE_LOADED)
        return false;
    for (apPluginClass* pluginClass : m_Classes)
    {
        pluginClass->Unbind();
        OX_DELETE(pluginClass);
    }
    m_Classes.clear();
    m_State = E_STATE_UNLOADED;
    return true;
}
