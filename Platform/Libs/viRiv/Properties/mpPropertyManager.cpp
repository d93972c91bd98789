/*
 * Keeps one process-wide registry that turns a type name into a newly made variable and also
 * tracks the property sets built for classes. Create must run first, then RegisterTypes on the
 * instance, because Create leaves the registry empty. From then on CreateVariable looks the name
 * up without regard to case and calls the creator found. Property sets arrive through
 * AddPropertySet as classes first ask for theirs, and Destroy deletes them in reverse order before
 * it frees the manager itself.
 */
#include "mpPropertyManager.h"

#include <algorithm>
#include <map>
#include <strings.h>

#include "mpRestrictionManager.h"
#include "mpVariable.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxSTLAllocator.h"

mpPropertyManager* mpPropertyManager::ms_pInstance = nullptr;

namespace
{
// Letter case ignored; a null or empty name sorts before every other name.
// Transparent: lookups by a plain text build no key string.
struct TypeNameLess
{
    using is_transparent = void;
    static const char* Text(const oxString& s) { return s.c_str(); }
    static const char* Text(const char* s) { return s ? s : ""; }
    // Because case is folded, "OXBOOL" and "oxBool" are one key, and "P2f" sorts after "oxBool"
    // although a capital P precedes a small o in ASCII.
    template <class A, class B>
    bool operator()(const A& a, const B& b) const
    {
        return strcasecmp(Text(a), Text(b)) < 0;
    }
};

// Each instantiation is a plain function without arguments, so its address fits the Creator
// pointer stored in the table below.
template <class T>
mpBaseVariable* CreateDyn()
{
    return mpNewObject<mpDynVariable<T>>(MP_SOURCE_LINE, 0u);
}

struct TypeEntry
{
    const char* m_pName;
    mpPropertyManager::Creator m_pCreator;
};

// Each scalar type followed by its vector type ("oxBool" has none).
const TypeEntry s_Types[mpPropertyManager::E_REGISTERED_TYPE_COUNT] = {
    {"oxBool", &CreateDyn<bool>},
    {"oxString", &CreateDyn<oxString>},
    {"oxVector<oxString>", &CreateDyn<oxVector<oxString>>},
    {"oxUniString", &CreateDyn<oxUniString>},
    {"oxVector<oxUniString>", &CreateDyn<oxVector<oxUniString>>},
    {"oxFixedString", &CreateDyn<oxFixedString>},
    {"oxVector<oxFixedString>", &CreateDyn<oxVector<oxFixedString>>},
    {"s32", &CreateDyn<s32>},
    {"oxVector<s32>", &CreateDyn<oxVector<s32>>},
    {"f32", &CreateDyn<f32>},
    {"oxVector<f32>", &CreateDyn<oxVector<f32>>},
    {"s64", &CreateDyn<s64>},
    {"oxVector<s64>", &CreateDyn<oxVector<s64>>},
    {"u64", &CreateDyn<u64>},
    {"oxVector<u64>", &CreateDyn<oxVector<u64>>},
    {"u32", &CreateDyn<u32>},
    {"oxVector<u32>", &CreateDyn<oxVector<u32>>},
    {"long", &CreateDyn<mpLong>},
    {"oxVector<long>", &CreateDyn<oxVector<mpLong>>},
    {"s16", &CreateDyn<s16>},
    {"oxVector<s16>", &CreateDyn<oxVector<s16>>},
    {"u16", &CreateDyn<u16>},
    {"oxVector<u16>", &CreateDyn<oxVector<u16>>},
    {"s8", &CreateDyn<s8>},
    {"oxVector<s8>", &CreateDyn<oxVector<s8>>},
    {"u8", &CreateDyn<u8>},
    {"oxVector<u8>", &CreateDyn<oxVector<u8>>},
    {"f64", &CreateDyn<f64>},
    {"oxVector<f64>", &CreateDyn<oxVector<f64>>},
    {"mgColor", &CreateDyn<mgColor>},
    {"oxVector<mgColor>", &CreateDyn<oxVector<mgColor>>},
    {"P4f", &CreateDyn<P4f>},
    {"oxVector<P4f>", &CreateDyn<oxVector<P4f>>},
    {"P3f", &CreateDyn<P3f>},
    {"oxVector<P3f>", &CreateDyn<oxVector<P3f>>},
    {"P2f", &CreateDyn<P2f>},
    {"oxVector<P2f>", &CreateDyn<oxVector<P2f>>},
    {"P4u32", &CreateDyn<P4u32>},
    {"oxVector<P4u32>", &CreateDyn<oxVector<P4u32>>},
    {"P3u32", &CreateDyn<P3u32>},
    {"oxVector<P3u32>", &CreateDyn<oxVector<P3u32>>},
    {"P2u32", &CreateDyn<P2u32>},
    {"oxVector<P2u32>", &CreateDyn<oxVector<P2u32>>},
    {"P4s32", &CreateDyn<P4s32>},
    {"oxVector<P4s32>", &CreateDyn<oxVector<P4s32>>},
    {"P3s32", &CreateDyn<P3s32>},
    {"oxVector<P3s32>", &CreateDyn<oxVector<P3s32>>},
    {"P2s32", &CreateDyn<P2s32>},
    {"oxVector<P2s32>", &CreateDyn<oxVector<P2s32>>},
};
} // namespace

// Defined here so that the header needs only a forward declaration and the manager holds a
// pointer.
struct mpPropertyManager::CreatorMap
    : std::map<oxString, Creator, TypeNameLess, oxSTLAllocator<std::pair<const oxString, Creator>, 38>>
{};

void mpReportMissingPropertyManager() { OX_ASSERT_TEXT(false, "CORE", "ms_pInstance", "NULL pointer!"); }

// If the pool gives no memory the map pointer stays null; registration then does nothing and
// lookups behave as on an empty registry.
mpPropertyManager::mpPropertyManager()
    : m_pRestrictionManager(nullptr)
    , m_pFallbackCreator(nullptr)
    , m_oCreators(nullptr)
{
    void* block = oxMem::Allocate(sizeof(CreatorMap), 1, 38, E_ALLOC_OBJECT, __FILE__, __LINE__);
    if (block)
        m_oCreators = new (block) CreatorMap();
}

mpPropertyManager::~mpPropertyManager()
{
    OX_DELETE(m_oCreators);
    m_oCreators = nullptr;
}

void mpPropertyManager::Create(bool withRestrictionManager)
{
    OX_ASSERT_TEXT(0 == ms_pInstance, "CORE", "0 == ms_pInstance", "Property Manager instance already created");
    // Should execution continue past the assert, the existing instance and its sets are kept.
    if (ms_pInstance)
        return;
    void* block = oxMem::Allocate(sizeof(mpPropertyManager), 1, 38, E_ALLOC_OBJECT, __FILE__, __LINE__);
    if (!block)
        return;
    ms_pInstance = new (block) mpPropertyManager();
    if (withRestrictionManager)
        ms_pInstance->m_pRestrictionManager = OX_NEW(0) mpRestrictionManager();
    // Runs in both cases: without a restriction manager it passes null.
    mpRestrictionManager::s_SetInstance(ms_pInstance->m_pRestrictionManager);
}

void mpPropertyManager::Destroy()
{
    OX_ASSERT_TEXT(0 != ms_pInstance, "CORE", "0 != ms_pInstance", "Property Manager instance not created");
    mpPropertyManager* manager = ms_pInstance;
    if (!manager)
        return;
    // Last registered first: a derived class's set goes before its base's.
    while (!manager->m_oPropertySets.empty())
    {
        // The two vectors run in parallel, so both last entries are read and popped together,
        // before the set is deleted.
        mpBasePropertySet* set = manager->m_oPropertySets.back();
        SetReset reset = manager->m_oSetResets.back();
        manager->m_oPropertySets.pop_back();
        manager->m_oSetResets.pop_back();
        OX_DELETE(set);
        // The class would otherwise hand out the deleted set to a later manager.
        if (reset)
            reset();
    }
    if (manager->m_pRestrictionManager)
    {
        // The global pointer is cleared only while it still refers to this manager's object; one
        // installed since then is left in place.
        if (mpRestrictionManager::s_GetInstance() == manager->m_pRestrictionManager)
            mpRestrictionManager::s_SetInstance(nullptr);
        OX_DELETE(manager->m_pRestrictionManager);
        manager->m_pRestrictionManager = nullptr;
    }
    // Matches the placement new in Create: destructor by hand, then the block goes back to the
    // pool. The static pointer is cleared last, so s_GetInstance still answers while the sets are
    // being deleted.
    manager->~mpPropertyManager();
    oxMem::Free(manager, E_ALLOC_OBJECT, __FILE__, __LINE__);
    ms_pInstance = nullptr;
}

// Overwrites entries of the same name, so a custom creator for a built-in type has to be
// registered after this call.
void mpPropertyManager::RegisterTypes()
{
    for (const TypeEntry& entry : s_Types)
        RegisterCreator(entry.m_pName, entry.m_pCreator);
}

// Replacing keeps the spelling of the first registration: "F32" after "f32" changes the creator,
// but GetTypeNames still lists "f32".
void mpPropertyManager::RegisterCreator(const char* typeName, Creator creator)
{
    if (!m_oCreators || !creator)
        return;
    (*m_oCreators)[oxString(typeName)] = creator;
}

u32 mpPropertyManager::GetCreatorCount() const { return m_oCreators ? (u32)m_oCreators->size() : 0; }

void mpPropertyManager::GetTypeNames(oxVString& out) const
{
    out.clear();
    if (!m_oCreators)
        return;
    for (const auto& entry : *m_oCreators)
        out.push_back(entry.first);
}

mpPropertyManager::Creator mpPropertyManager::FindCreator(const char* typeName) const
{
    if (!m_oCreators)
        return nullptr;
    // Apart from case the match is exact, so "oxVector< f32 >" with inner spaces is not found.
    auto it = m_oCreators->find(typeName ? typeName : "");
    return it == m_oCreators->end() ? nullptr : it->second;
}

// The fallback creator is not tried here; a caller that wants it must handle the null result.
mpBaseVariable* mpPropertyManager::CreateVariable(const char* typeName) const
{
    const Creator creator = FindCreator(typeName);
    return creator ? creator() : nullptr;
}

// A derived class's set fetches its base's set while it is being built, so the base is recorded
// first; the reverse deletion in Destroy relies on this order. For a set already recorded the new
// reset is dropped and the first one stays.
void mpPropertyManager::AddPropertySet(mpBasePropertySet* set, SetReset reset)
{
    if (!set || IsRegistered(set))
        return;
    m_oPropertySets.push_back(set);
    m_oSetResets.push_back(reset);
}

// Compares by address, in a linear search.
bool mpPropertyManager::IsRegistered(const mpBasePropertySet* set) const
{
    return std::find(m_oPropertySets.begin(), m_oPropertySets.end(), set) != m_oPropertySets.end();
}

// Only reports; a set that is not recorded is not added.
void mpPropertyManager::CheckRegistered(mpBasePropertySet* _pPSet) const
{
    OX_ASSERT_TEXT(IsRegistered(_pPSet), "CORE",
                   "find(m_oPropertySets.begin(),m_oPropertySets.end(),_pPSet) != m_oPropertySets.end()",
                   "PSet should be already registered");
}
