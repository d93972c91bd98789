#pragma once
// The single property manager: the registry that makes an owning variable of
// a type named in a file ("oxBool", "f32", "oxVector<P3f>" ...), the list of
// class property sets (deleted at shutdown, last registered first) and,
// optionally, the restriction manager.
//
// Also the definitions that go with MP_DECLARE_PROPERTY_SET, in the class's .cpp:
//   MP_IMPLEMENT_PROPERTY_SET(sczBuilding)
//   MP_IMPLEMENT_DERIVED_PROPERTY_SET(sczHome, sczBuilding)
// The set is built on the first s_GetPropertySet: the base's variables first, then
// s_FillPropertySet; the manager records it.
#include <type_traits>

#include "mpPropertySet.h"
#include "oxString.h"
#include "oxTypes.h"
#include "oxVector.h"

class mpBaseVariable;
class mpRestrictionManager;

class mpPropertyManager
{
public:
    // A new variable of one type, owned by the caller.
    typedef mpBaseVariable* (*Creator)();
    // Optional last resort of the readers, given the node's path.
    typedef mpBaseVariable* (*FallbackCreator)(const oxVString& path);
    // Clears a class's pointer to its set when the manager deletes the set.
    typedef void (*SetReset)();

    enum : u32
    {
        E_REGISTERED_TYPE_COUNT = 49,
    };

    // Makes the instance (with a restriction manager on request); a second call only reports.
    static void Create(bool withRestrictionManager);
    // Deletes the instance, its property sets (last first) and its restriction manager.
    static void Destroy();
    static mpPropertyManager* s_GetInstance() { return ms_pInstance; }

    // Fills the type registry with the 49 value types (a second call changes nothing).
    void RegisterTypes();
    // A new owning variable of the named type (letter case ignored); null for a name not
    // registered ("Enum", "oxVector<oxBool>", "").
    mpBaseVariable* CreateVariable(const char* typeName) const;
    // The creator CreateVariable calls for the name; null for a name not registered.
    Creator FindCreator(const char* typeName) const;
    // Adds (or replaces) a creator.
    void RegisterCreator(const char* typeName, Creator creator);
    u32 GetCreatorCount() const;
    // Registered names in the registry's order (letter case ignored).
    void GetTypeNames(oxVString& out) const;

    void SetFallbackCreator(FallbackCreator creator) { m_pFallbackCreator = creator; }
    FallbackCreator GetFallbackCreator() const { return m_pFallbackCreator; }

    // With null: builds Class's set (Class::s_CreatePropertySet) and records it. With a
    // set: only checks that it is recorded.
    template <class Class>
    void RegisterPropertySet(mpBasePropertySet* set)
    {
        if (set)
        {
            CheckRegistered(set);
            return;
        }
        Class::s_CreatePropertySet();
        if (Class::ms_pPropertySet)
            AddPropertySet(
                Class::ms_pPropertySet, +[] { Class::ms_pPropertySet = nullptr; });
    }
    // Records set (once); reset (may be null) runs when the manager deletes it.
    void AddPropertySet(mpBasePropertySet* set, SetReset reset);
    bool IsRegistered(const mpBasePropertySet* set) const;
    u32 GetPropertySetCount() const { return (u32)m_oPropertySets.size(); }

    mpRestrictionManager* GetRestrictionManager() const { return m_pRestrictionManager; }

    static mpPropertyManager* ms_pInstance;

private:
    struct CreatorMap;

    mpPropertyManager();
    ~mpPropertyManager();
    mpPropertyManager(const mpPropertyManager&) = delete;
    mpPropertyManager& operator=(const mpPropertyManager&) = delete;

    void CheckRegistered(mpBasePropertySet* _pPSet) const;

    oxVector<mpBasePropertySet*> m_oPropertySets;
    oxVector<SetReset> m_oSetResets; // one per set of m_oPropertySets
    mpRestrictionManager* m_pRestrictionManager;
    FallbackCreator m_pFallbackCreator;
    CreatorMap* m_oCreators;
};

// --- class property sets --------------------------------------------------------
// Builds Class's set once: the base's variables (Base = void for none), then the class's own.
template <class Class, class Base>
inline void mpCreateClassPropertySet(const char* file, s32 line)
{
    if (Class::ms_pPropertySet)
        return;
    void* block = oxMem::Allocate(sizeof(mpPropertySet<Class>), 1, 38, E_ALLOC_OBJECT, file, line);
    if (!block)
        return;
    mpPropertySet<Class>* set = new (block) mpPropertySet<Class>();
    Class::ms_pPropertySet = set;
    set->CreateRoot();
    if constexpr (!std::is_void_v<Base>)
        set->Derive(Base::s_GetPropertySet(), "");
    Class::s_FillPropertySet(*set);
}

// Reports a set asked for while no manager exists (it is built, but nobody deletes it).
void mpReportMissingPropertyManager();

template <class Class>
inline mpPropertySet<Class>* mpGetClassPropertySet()
{
    if (!Class::ms_pPropertySet)
    {
        if (mpPropertyManager* manager = mpPropertyManager::s_GetInstance())
            manager->RegisterPropertySet<Class>(nullptr);
        else
        {
            mpReportMissingPropertyManager();
            Class::s_CreatePropertySet();
        }
    }
    return Class::ms_pPropertySet;
}

#define MP_IMPLEMENT_PROPERTY_SET_BASE(Class, Base)                                            \
    mpPropertySet<Class>* Class::ms_pPropertySet = nullptr;                                    \
    mpPropertySet<Class>* Class::s_GetPropertySet() { return mpGetClassPropertySet<Class>(); } \
    void Class::s_CreatePropertySet() { mpCreateClassPropertySet<Class, Base>(__FILE__, __LINE__); }
#define MP_IMPLEMENT_PROPERTY_SET(Class) MP_IMPLEMENT_PROPERTY_SET_BASE(Class, void)

// The iterator accessor (named IterFn) and GetProperty of an object that owns a
// class set: both answer from the set, bound to the object; null without a set.
#define MP_IMPLEMENT_PROPERTY_ACCESSORS(Class, IterFn)                      \
    mpIterator& Class::IterFn(mpIterator& out)                              \
    {                                                                       \
        if (mpPropertySet<Class>* set = s_GetPropertySet())                 \
            set->MakeIterator(out, this);                                   \
        return out;                                                         \
    }                                                                       \
    mpProperty* Class::GetProperty(const char* path)                        \
    {                                                                       \
        mpPropertySet<Class>* set = s_GetPropertySet();                     \
        mpProperty* node = (set && path) ? set->FindByPath(path) : nullptr; \
        if (node)                                                           \
            node->GetVariable(this);                                        \
        return node;                                                        \
    }
#define MP_IMPLEMENT_DERIVED_PROPERTY_SET(Class, Base) MP_IMPLEMENT_PROPERTY_SET_BASE(Class, Base)
