#pragma once
// One class of a plug-in module: its description, and the registrar of its
// kind holding the object the module made for it.
#include "apPluginInfo.h"

class apPluginRegister;

// A module handle. Modules are built into the program, so the only handle is the
// program's own (apPluginClass::s_GetOwnModule).
typedef const void* apPluginModuleHandle;

class apPluginClass
{
public:
    enum : s32
    {
        E_STATE_UNBOUND = 0,
        E_STATE_BOUND = 1,
    };

    apPluginClass();
    ~apPluginClass();
    apPluginClass(const apPluginClass&) = delete;
    apPluginClass& operator=(const apPluginClass&) = delete;

    static apPluginModuleHandle s_GetOwnModule();

    // The entry point procName of the module: with the program's own handle, of the
    // built-in module named _pszStaticPluginName.
    static apPluginProc GetProc(apPluginModuleHandle module, const char* procName, const char* _pszStaticPluginName);

    // Describes the class, has the module create its object and registers it.
    bool Bind(apPluginModuleHandle module, s32 classIndex, const char* staticPluginName);
    void Start();
    void Stop();
    // Ends and frees the registrar and its object; always true.
    bool Unbind();

    s32 GetIndex() const { return m_Index; }
    s32 GetState() const { return m_State; }
    const apPluginClassInfo& GetInfo() const { return m_Info; }
    apPluginRegister* GetRegister() const { return m_pRegister; }

private:
    s32 m_Index = -1;
    apPluginClassInfo m_Info;
    apPluginRegister* m_pRegister = nullptr;
    s32 m_State = E_STATE_UNBOUND;
};
