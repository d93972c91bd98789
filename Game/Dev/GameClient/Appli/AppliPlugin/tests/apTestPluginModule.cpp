/*
 * Implements a plug-in module inside the test program, so that loading it needs no library file. A
 * table describes its classes; the info functions hand out name and kind, and the create functions
 * get a class index and make the object for that row. MakeModule collects these functions into one
 * record, which ScopedModule adds to the table of built-in modules and later removes. The journal
 * and the class count are shared by the whole program, so ScopedModule resets both at either end.
 */
#include "apTestPluginModule.h"

#include "ceComponent.h"
#include "ceComponentManager.h"
#include "cePrototypeSection.h"
#include "ceTypedComponentPool.h"
#include "oxMem.h"
#include "sgmGemManager.h"
#include "stGemRouteManager.h"

namespace apTestPlugin
{
namespace
{
// The tests split an entry at the space before the name, so this format has to stay as it is.
void Note(const char* call, const oxFixedString& name) { Journal().push_back(std::string(call) + " " + name.c_str()); }

// Notes each life-cycle call, then does what its base does.
template <class Base>
class Noting : public Base
{
public:
    // The name is set in the constructor, so even the first Init is noted under it.
    explicit Noting(const char* name) { this->m_sName = name; }
    // The body runs before the base is destroyed, so m_sName can still be read.
    ~Noting() override { Note("Delete", this->m_sName); }
    bool Init() override
    {
        // Here and in the calls below the note comes before the base's work, so a call that fails
        // in the base is in the journal as well.
        Note("Init", this->m_sName);
        return Base::Init();
    }
    bool Ignite(const cmIgniteContext& context) override
    {
        Note("Ignite", this->m_sName);
        return Base::Ignite(context);
    }
    bool Stop() override
    {
        Note("Stop", this->m_sName);
        return Base::Stop();
    }
    bool Exit() override
    {
        Note("Exit", this->m_sName);
        return Base::Exit();
    }
};

// An ordinary gem: it joins the city gems but, not being an stGemRouteManager, stays out of the
// route manager.
class TouristGem : public Noting<sgmGemManager>
{
public:
    TouristGem() : Noting<sgmGemManager>("tpGemManager") { m_GemName = "GemTest"; }
    bool IsGemType(s32 gemType) override { return gemType == E_GEM_TYPE_ANY || gemType == E_GEM_TYPE_TOURISM; }
};

class RouteGem : public Noting<stGemRouteManager>
{
public:
    RouteGem() : Noting<stGemRouteManager>("tpRouteGem") { m_GemName = "GemTestRoute"; }
};

class TestPiece : public ceComponent
{};

class TestSection : public cePrototypeSection
{};

struct ClassRow
{
    const char* m_pszName;
    s32 m_iKind;
    const char* m_pszTarget; // owner, component manager or section name
};

// Rows are found by position, so their order must match the class indexes in the header. The
// target is null where no create function reads it: for gems, patterns, and the kinds 4 and 9,
// which have no create function here.
const ClassRow k_Rows[E_CLASS_COUNT] = {
    {"tpManager", 0, "sbSimManager"},
    {"tpGemManager", 5, nullptr},
    {"tpComponentManager", 2, "sbSimManager"},
    {"TPCOPOOLA", 1, "tpComponentManager"},
    {"tpNothing", 4, nullptr},
    {"TPPATTERN", 3, nullptr},
    {"tpRouteGem", 5, nullptr},
    {"TPPSSECTION", 6, "TestSection"},
    {"TPCOPOOLB", 1, "tpComponentManager"},
    {"TPCOPOOLC", 1, "tpComponentManager"},
    {"TPCOPOOLD", 1, "tpComponentManager"},
    {"BUILDING", 3, nullptr},
    {"tpEmpty", 0, "sbSimManager"},
    {"tpBadKind", 9, nullptr},
    {"tpOrphan", 0, "noSuchDomain"},
};

void GetDllInfo(apPluginDllInfo* info)
{
    // Read from ClassCount() and not from the constant, so a test can make the module announce
    // another number of classes.
    info->m_ClassCount = ClassCount();
    info->m_Name = "TestPlugin";
    info->m_Description = "Plug-in of the tests";
    info->m_Author = "Tests";
}

void GetClassInfo(apPluginClassInfo* info, s32 index)
{
    // The announced count can exceed the table, so an index outside it leaves info as the caller
    // filled it.
    if (index < 0 || index >= E_CLASS_COUNT)
        return;
    info->m_Name = k_Rows[index].m_pszName;
    info->m_Kind = k_Rows[index].m_iKind;
}

void CreateManager(apPluginClassObject* desc, s32 index, s32 allocator)
{
    desc->m_Name = k_Rows[index].m_pszTarget;
    // The owner is named but m_pObject is left untouched, which gives the caller a class without
    // an object.
    if (index == E_EMPTY_MANAGER)
        return;
    // Converted to the base of its kind before it is stored, because readers of the descriptor
    // cast back to exactly that type. The component manager and both pools below do the same with
    // their own bases.
    desc->m_pObject = static_cast<cmBaseManager*>(OX_NEW(allocator) Noting<cmBaseManager>(k_Rows[index].m_pszName));
}

// Gems have no descriptor and so name no owner; the pointer is written straight to the caller. For
// an index that is neither gem, *desc keeps its value.
void CreateGemManager(sgmGemManager** desc, s32 index, s32 allocator)
{
    if (index == E_GEM)
        *desc = OX_NEW(allocator) TouristGem();
    else if (index == E_ROUTE_GEM)
        *desc = OX_NEW(allocator) RouteGem();
}

void CreateComponentManager(apPluginClassObject* desc, s32 index, s32 allocator)
{
    desc->m_Name = k_Rows[index].m_pszTarget;
    desc->m_pObject =
        static_cast<ceComponentManager*>(OX_NEW(allocator) Noting<ceComponentManager>(k_Rows[index].m_pszName));
}

void CreateComponentPool(apPluginClassObject* desc, s32 index, s32 allocator)
{
    // Two names are in play: the descriptor's names the component manager the pool is bound to,
    // while SetName below gives the pool its own, such as "TPCOPOOLA".
    desc->m_Name = k_Rows[index].m_pszTarget;
    ceTypedComponentPool<TestPiece>* pool = OX_NEW(allocator) ceTypedComponentPool<TestPiece>();
    pool->SetName(k_Rows[index].m_pszName);
    desc->m_pObject = static_cast<ceComponentPool*>(pool);
}

void CreateSectionPool(apPluginClassObject* desc, s32 index, s32 allocator)
{
    desc->m_Name = k_Rows[index].m_pszTarget;
    ceTypedPrototypeSectionPool<TestSection>* pool = OX_NEW(allocator) ceTypedPrototypeSectionPool<TestSection>();
    pool->SetName(k_Rows[index].m_pszName);
    desc->m_pObject = static_cast<cePrototypeSectionPool*>(pool);
}

// Makes no object and only fills in a description, so the allocator is unused. Components are
// given by pool name. Index 5 yields "TPPATTERN" and index 11 "BUILDING", with the same
// components.
void CreatePattern(apPluginEntityPatternDesc* desc, s32 index, s32)
{
    desc->m_Name = k_Rows[index].m_pszName;
    desc->m_bExtend = 0;
    desc->m_vComponents = {oxFixedString("TPCOPOOLA"), oxFixedString("TPCOPOOLB")};
    desc->m_vOptionalComponents = {oxFixedString("TPCOPOOLC")};
}
} // namespace

std::vector<std::string>& Journal()
{
    // A static inside the function exists from the first call on, so no other file's start-up
    // order matters.
    static std::vector<std::string> s_Journal;
    return s_Journal;
}

s32& ClassCount()
{
    static s32 s_iCount = E_CLASS_COUNT;
    return s_iCount;
}

apPluginStaticModule MakeModule()
{
    apPluginStaticModule module;
    module.m_pszName = k_szStaticName;
    module.m_pGetPluginDllInfo = &GetDllInfo;
    module.m_pGetPluginClassInfo = &GetClassInfo;
    module.m_pCreatePluginClassManager = &CreateManager;
    module.m_pCreatePluginClassGemManager = &CreateGemManager;
    module.m_pCreatePluginClassComponentManager = &CreateComponentManager;
    module.m_pCreatePluginClassComponentPool = &CreateComponentPool;
    module.m_pCreatePluginClassPrototypeSectionPool = &CreateSectionPool;
    module.m_pCreatePluginClassEntityPattern = &CreatePattern;
    return module;
}

// The name is copied for the destructor, since the module argument may be a temporary, as it is by
// default.
ScopedModule::ScopedModule(const apPluginStaticModule& module) : m_sName(module.m_pszName)
{
    Journal().clear();
    ClassCount() = E_CLASS_COUNT;
    apPluginStaticModules::s_Add(module);
}

ScopedModule::~ScopedModule()
{
    // Fixtures that declare their world after the module destroy the world first, so entries from
    // its teardown are cleared here too.
    apPluginStaticModules::s_Remove(m_sName.c_str());
    Journal().clear();
    ClassCount() = E_CLASS_COUNT;
}
} // namespace apTestPlugin
