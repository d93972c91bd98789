/*
 * Binds one class of a built-in module to the program: the module describes the class, the kind in
 * that description picks a table row, and the row's function makes a registrar whose description
 * the module fills. Bind must come first, since Start acts on a bound class alone. Stop leaves the
 * registrar in place, so Start can follow again, and Unbind or the destructor ends and frees it.
 */
#include "apPluginClass.h"

#include "apPluginRegister.h"
#include "apPluginStaticModule.h"
#include "cbPools.h"
#include "oxLog.h"
#include "oxMem.h"

namespace
{
// Plug-in objects are created with this allocator number.
constexpr s32 k_iPluginAllocator = 0;

// Its address alone serves as the program's module handle; the value is never read.
const char s_OwnModule = 0;

const char* Printable(const char* text) { return text ? text : "(null)"; }

// Makes the registrar of a kind and has the entry point fill its description.
template <class Register, class Proc>
apPluginRegister* MakeRegister(apPluginProc proc, s32 classIndex)
{
    Register* reg = OX_NEW(E_POOL_APPLI) Register();
    // The cast is unchecked: Proc must match the real signature of the entry point named in the
    // same table row, or the call is undefined behaviour.
    reinterpret_cast<Proc>(proc)(reg->GetDesc(), classIndex, k_iPluginAllocator);
    return reg;
}

// Ties a kind to its entry point's name and to the MakeRegister instance that calls it with the
// right signature. A new kind needs a row here, or Bind fails for it.
struct KindRow
{
    s32 m_iKind;
    const char* m_pszProc;
    apPluginRegister* (*m_pMake)(apPluginProc proc, s32 classIndex);
};

const KindRow k_Kinds[] = {
    {apEPluginClassKind_MANAGER, "CreatePluginClassManager",
     &MakeRegister<apPluginManagerRegister, apCreatePluginClassObjectProc>},
    {apEPluginClassKind_COMPONENT_POOL, "CreatePluginClassComponentPool",
     &MakeRegister<apPluginComponentPoolRegister, apCreatePluginClassObjectProc>},
    {apEPluginClassKind_COMPONENT_MANAGER, "CreatePluginClassComponentManager",
     &MakeRegister<apPluginComponentManagerRegister, apCreatePluginClassObjectProc>},
    {apEPluginClassKind_ENTITY_PATTERN, "CreatePluginClassEntityPattern",
     &MakeRegister<apPluginEntityPatternRegister, apCreatePluginClassEntityPatternProc>},
    {apEPluginClassKind_GEM_MANAGER, "CreatePluginClassGemManager",
     &MakeRegister<apPluginGemManagerRegister, apCreatePluginClassGemManagerProc>},
    {apEPluginClassKind_PROTOTYPE_SECTION_POOL, "CreatePluginClassPrototypeSectionPool",
     &MakeRegister<apPluginPrototypeSectionPoolRegister, apCreatePluginClassObjectProc>},
};

const KindRow* FindKind(s32 kind)
{
    for (const KindRow& row : k_Kinds)
        if (row.m_iKind == kind)
            return &row;
    return nullptr;
}
} // namespace

apPluginClass::apPluginClass() = default;

apPluginClass::~apPluginClass()
{
    // Unload unbinds first. A registrar left over (its Register failed and the module
    // never stopped) still ends what the module made for it.
    if (m_pRegister)
    {
        m_pRegister->Unregister();
        OX_DELETE(m_pRegister);
    }
}

apPluginModuleHandle apPluginClass::s_GetOwnModule() { return &s_OwnModule; }

// A null module is accepted like the program's own handle; both look the name up in the static
// module.
apPluginProc apPluginClass::GetProc(apPluginModuleHandle module, const char* procName, const char* _pszStaticPluginName)
{
    // No library is ever loaded, so a handle other than the program's own has no entry points.
    if (module && module != s_GetOwnModule())
        return nullptr;
    OX_ASSERT(_pszStaticPluginName, "CORE", "Invalid NULL param for procname <%s>", Printable(procName));
    const apPluginStaticModule* staticModule = apPluginStaticModules::s_Find(_pszStaticPluginName);
    if (!staticModule)
    {
        // Bad plug-in data fails the binding, not the program: an error, not a build error.
        OX_ERROR("CORE", "Can't find the static module <%s>", Printable(_pszStaticPluginName));
        return nullptr;
    }
    apPluginProc proc = staticModule->FindProc(procName);
    if (!proc)
        OX_ERROR("CORE", "Can't find static function <%s> inside the static module <%s>", Printable(procName),
                 Printable(_pszStaticPluginName));
    return proc;
}

bool apPluginClass::Bind(apPluginModuleHandle module, s32 classIndex, const char* staticPluginName)
{
    // Set before anything can fail, so a class that didn't bind still reports its index.
    m_Index = classIndex;
    auto describe = reinterpret_cast<apGetPluginClassInfoProc>(GetProc(module, "GetPluginClassInfo", staticPluginName));
    if (!describe)
    {
        m_State = E_STATE_UNBOUND;
        return false;
    }
    describe(&m_Info, classIndex);

    const KindRow* kind = FindKind(m_Info.m_Kind);
    if (!kind)
    {
        m_State = E_STATE_UNBOUND;
        return false;
    }
    // For example, apEPluginClassKind_GEM_MANAGER leads to "CreatePluginClassGemManager", called
    // as apCreatePluginClassGemManagerProc.
    apPluginProc create = GetProc(module, kind->m_pszProc, staticPluginName);
    if (!create)
    {
        m_State = E_STATE_UNBOUND;
        return false;
    }
    m_pRegister = kind->m_pMake(create, classIndex);
    // When Register fails the registrar is kept while the state is unbound, so Start passes over
    // it.
    m_State = m_pRegister->Register() ? E_STATE_BOUND : E_STATE_UNBOUND;
    return m_State == E_STATE_BOUND;
}

void apPluginClass::Start()
{
    if (m_State == E_STATE_BOUND && m_pRegister)
        m_pRegister->Start();
}

void apPluginClass::Stop()
{
    if (m_pRegister)
        m_pRegister->Stop();
    // Set even for a class whose Register failed, which lets a later Unbind free the registrar it
    // kept.
    m_State = E_STATE_BOUND;
}

bool apPluginClass::Unbind()
{
    // A registrar held in the unbound state is left to the destructor.
    if (m_State == E_STATE_BOUND && m_pRegister)
    {
        m_pRegister->Unregister();
        OX_DELETE(m_pRegister);
        // Cleared so that the destructor doesn't unregister and free it a second time.
        m_pRegister = nullptr;
    }
    m_State = E_STATE_UNBOUND;
    return true;
}
