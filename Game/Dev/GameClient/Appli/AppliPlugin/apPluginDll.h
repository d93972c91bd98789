#pragma once
// One plug-in module: its description and its classes, bound at Load, started
// and stopped with the plug-in manager.
#include "apPluginClass.h"
#include "oxVector.h"

class apPluginDll
{
public:
    enum : s32
    {
        E_STATE_UNLOADED = 0,
        E_STATE_LOADED = 1,
        E_STATE_STARTED = 2,
    };

    apPluginDll();
    ~apPluginDll();
    apPluginDll(const apPluginDll&) = delete;
    apPluginDll& operator=(const apPluginDll&) = delete;

    // Binds the module whose file name ends the path, and its classes. Only modules
    // built into the program are found; any other name fails (state 0).
    bool Load(const char* path);
    // Loaded -> started (RegisterClasses).
    bool Start();
    // Started -> loaded (UnregisterClasses).
    bool Stop();
    // Loaded -> started: every class, first to last, registers its object (their answers
    // are not looked at); false, nothing called, in any other state.
    bool RegisterClasses();
    // Started -> loaded: every class, first to last, unregisters its object; false, nothing
    // called, in any other state.
    bool UnregisterClasses();
    // Loaded -> unloaded, every class unbound and freed; false in any other state.
    bool Unload();

    const oxFixedString& GetName() const { return m_Name; }
    s32 GetState() const { return m_State; }
    const apPluginDllInfo& GetInfo() const { return m_Info; }
    u32 GetClassCount() const { return (u32)m_Classes.size(); }
    apPluginClass* GetClass(u32 index) const { return index < m_Classes.size() ? m_Classes[index] : nullptr; }

    // The file name part of a path: after the last '/' or '\'.
    static const char* s_GetFileName(const char* path);

private:
    oxFixedString m_Name;
    apPluginModuleHandle m_hModule = nullptr;
    apPluginDllInfo m_Info;
    s32 m_State = E_STATE_UNLOADED;
    oxVector<apPluginClass*> m_Classes;
};
