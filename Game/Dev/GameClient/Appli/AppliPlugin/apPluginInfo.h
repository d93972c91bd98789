#pragma once
// What a plug-in module says about itself and about each of its classes, the
// descriptions its creation entry points fill, and the entry points' forms.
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
