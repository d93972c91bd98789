#pragma once
// What a plug-in module says about itself and about each of its classes, the
// descriptions its creation entry points fill, the entry points' forms and the
// row of entry points a built-in module hands to the plug-in manager. Plain
// records, so a module needs nothing of the application layer.
// Named for the plug-in manager of AppliPlugin, and kept here in the core so that the simulation
// plug-in, below the application, fills the same records.
#include <vector>

#include "cbVersion.h"
#include "oxFixedString.h"
#include "oxTypes.h"

class sgmGemManager;

// Filled by the module's "GetPluginDllInfo".
struct apPluginDllInfo
{
    oxFixedString m_Name;
    oxFixedString m_Description;
    oxFixedString m_Author;
    s32 m_ClassCount = -1; // a module must set it
    cbVersion m_Version;
};

// Class kinds, the value of apPluginClassInfo::m_Kind.
enum apEPluginClassKind : s32
{
    apEPluginClassKind_MANAGER = 0,
    apEPluginClassKind_COMPONENT_POOL = 1,
    apEPluginClassKind_COMPONENT_MANAGER = 2,
    apEPluginClassKind_ENTITY_PATTERN = 3,
    apEPluginClassKind_NONE = 4,
    apEPluginClassKind_GEM_MANAGER = 5,
    apEPluginClassKind_PROTOTYPE_SECTION_POOL = 6,
};

// Filled by the module's "GetPluginClassInfo".
struct apPluginClassInfo
{
    oxFixedString m_Name;
    s32 m_Kind = 0;
    cbVersion m_Version;
};

// What a creation entry point hands over for a manager, a component manager, a
// component pool or a prototype-section pool: the owner's, the component manager's
// or the section's name, and the new object, stored as its registrar's base class
// (cmBaseManager, ceComponentManager, ceComponentPool, cePrototypeSectionPool). The
// object belongs to the registrar from then on.
struct apPluginClassObject
{
    oxFixedString m_Name;
    void* m_pObject = nullptr;
};

// An entity pattern a module adds, or extends with more components.
struct apPluginEntityPatternDesc
{
    oxFixedString m_Name;
    u8 m_bExtend = 0;
    std::vector<oxFixedString> m_vComponents;
    std::vector<oxFixedString> m_vOptionalComponents;
};

// The entry points of a module. Creation entry points get the registrar's
// description, the class index and the allocator number to create with.
typedef void (*apPluginProc)();
typedef void (*apGetPluginDllInfoProc)(apPluginDllInfo* info);
typedef void (*apGetPluginClassInfoProc)(apPluginClassInfo* info, s32 classIndex);
typedef void (*apCreatePluginClassObjectProc)(apPluginClassObject* desc, s32 classIndex, s32 allocator);
typedef void (*apCreatePluginClassGemManagerProc)(sgmGemManager** desc, s32 classIndex, s32 allocator);
typedef void (*apCreatePluginClassEntityPatternProc)(apPluginEntityPatternDesc* desc, s32 classIndex, s32 allocator);

// A module built into the program: its entry points under its static plug-in
// name ("PluginEngineSim_"). The module's file name is that name followed by
// "Win32Shipping.dll".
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
