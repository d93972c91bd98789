/*
 * Gives sections their default behaviour and ties them to their pools through the section-pool
 * registry. Loading, saving and lookup all go through the property set of the section's class,
 * bound to the section as instance. A pool has to be registered before a section of its kind is
 * constructed, because BindPool finds it by name.
 */
#include "cePrototypeSection.h"

#include "cbSave.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxXML.h"
#include "cmNameRegistry.h"
#include "oxLog.h"

MP_IMPLEMENT_PROPERTY_SET(cePrototypeSection)

void cePrototypeSection::s_FillPropertySet(mpPropertySet<cePrototypeSection>&) {}

void cePrototypeSection::s_MakeIterator(mpRootedPropertySet* set, void* instance, mpIterator& out)
{
    // Without a set the iterator is reset, so a caller that reuses one iterator over several
    // sections does not see the previous section again.
    if (set)
        set->MakeIterator(out, instance);
    else
        out = mpIterator();
}

mpBaseVariable* cePrototypeSection::s_FindProperty(mpRootedPropertySet* set, void* instance, const char* path)
{
    mpProperty* node = (set && path) ? set->FindByPath(path) : nullptr;
    return node ? node->GetVariable(instance) : nullptr;
}

void cePrototypeSection::GetIterator(mpIterator& out) { s_MakeIterator(s_GetPropertySet(), this, out); }

mpBaseVariable* cePrototypeSection::GetProperty(const char* path)
{
    return s_FindProperty(s_GetPropertySet(), this, path);
}

// Returns true when there is nothing to read. The typed pool calls this before Create, so Create
// can rely on the declared variables being filled.
bool cePrototypeSection::ReadProperties(oxXMLElement* root)
{
    mpIterator iterator;
    GetIterator(iterator);
    // A class without variables has nothing to read.
    return !root || !iterator.IsValid() || iterator.SerializeXML(root, 0);
}

cePrototypeSection::cePrototypeSection() : m_pSectionPool(nullptr), m_pPrototype(nullptr) {}

cePrototypeSection::~cePrototypeSection() = default;

bool cePrototypeSection::Create(oxXML*, oxXMLElement*) { return true; }
bool cePrototypeSection::Destroy() { return true; }

bool cePrototypeSection::Serialize(oxStreamIO& stream)
{
    // The section's properties as a tree; a class without variables keeps an empty chunk.
    cbSerializeTag tag(stream, 0);
    mpIterator iterator;
    GetIterator(iterator);
    if (!iterator.IsValid())
        return true;
    return iterator.SerializeAll(stream, stream.IsLoading() ? 0 : 3);
}

// Called from section constructors such as that of cePsEntity. This is why
// ceTypedPrototypeSectionPool::Init registers the pool before it makes the default section.
void cePrototypeSection::BindPool(const char* name)
{
    cmSectionPoolRegistry* registry = cmSectionPoolRegistry::s_GetInstance();
    m_pSectionPool = (registry && name) ? registry->Find(oxFixedString(name)) : nullptr;
    OX_ASSERT(m_pSectionPool, "ENTITYSECTION", "Can't find pool <%s> (try with capital letters?)", name ? name : "");
}

oxXMLElement* cePrototypeSectionPool::s_RootOf(oxXML* document)
{
    return document ? document->GetFirstChild() : nullptr;
}

// The id stays -1 until SetTypeId, so an unset pool is not mistaken for kind 0, the entity
// section.
cePrototypeSectionPool::cePrototypeSectionPool() : m_iTypeId(-1) {}

cePrototypeSectionPool::~cePrototypeSectionPool() { cmSectionPoolRegistry::s_Unregister(m_Name, this); }

bool cePrototypeSectionPool::Init() { return Register(); }
bool cePrototypeSectionPool::Exit() { return Unregister(); }
// The name is the registry key, so it must be set before this call and stay the same until the
// pool is unregistered.
bool cePrototypeSectionPool::Register() { return cmSectionPoolRegistry::s_Register(m_Name, this); }

bool cePrototypeSectionPool::Unregister()
{
    if (!m_Name.IsEmpty())
        if (cmSectionPoolRegistry* registry = cmSectionPoolRegistry::s_GetInstance())
            registry->Erase(m_Name);
    return true;
}
