// ViewPlacementZoning's result lists, kept in ViewPlacement with their header (vplzResultList.h).
#include "vplzResultList.h"

#include "ceEntityManager.h"
#include "ctTagSearch.h"
#include "oxLog.h"

// Names are resolved against one vector whose entry 0 is the fallback, and both the adders and
// GetPrototypes reach their entry through GetResult. Prototypes come in singly, by design file or
// from a tag search, and all of them end in AddPrototype. Adding a prototype does not create an
// entry: on an empty list it is dropped, so AddResult or EnsureDefaultResult has to run first.
s32 vplzResultList::FindCategory(const char* name) const
{
    for (u32 i = 1; i < m_vCategories.size(); ++i)
        if (vplzSameCategoryName(m_vCategories[i].m_sCategory.c_str(), name))
            return (s32)i;
    return -1;
}

void vplzResultList::AddResult(const vplzCoZonePrototypeResult& result)
{
    // On an empty list the first result becomes entry 0 whatever its name. As the lookup skips
    // entry 0, a second result of that name is still appended, as entry 1, and a third is dropped.
    if (FindCategory(result.m_sCategory.c_str()) == -1)
        m_vCategories.push_back(result);
}

vplzCoZonePrototypeResult* vplzResultList::GetResult(const char* name)
{
    const s32 index = FindCategory(name);
    if (index != -1)
        return &m_vCategories[index];
    return m_vCategories.empty() ? nullptr : &m_vCategories[0];
}

void vplzResultList::AddPrototype(ceEntityPrototype* prototype, const char* name)
{
    if (!prototype)
        return;
    if (vplzCoZonePrototypeResult* result = GetResult(name))
        result->AddPrototype(prototype);
}

void vplzResultList::AddPrototypeFile(const char* path, const char* name)
{
    ceEntityManager* entities = ceEntityManager::s_FindInstance();
    if (entities && path && *path)
        AddPrototype(entities->GetPrototype(path), name);
}

void vplzResultList::SearchCategory(ctTagSearch& search, const char* name)
{
    ceEntityManager* entities = ceEntityManager::s_FindInstance();
    if (!entities || !entities->SearchPrototypeVector(search))
        return;
    for (ceEntityPrototype* prototype : search.GetResults())
        AddPrototype(prototype, name);
}

void vplzResultList::SearchCategoryFromXml(const oxXMLElement* element, const char* name)
{
    ctTagSearch search;
    if (!element || !search.ReadXML(element, true))
        return;
    search.Sort();
    SearchCategory(search, name);
}

const oxVector<ceEntityPrototype*>& vplzResultList::GetPrototypes(const char* name, bool warn)
{
    // Static, so the reference returned for an empty list stays valid after the call.
    static const oxVector<ceEntityPrototype*> s_vNone;
    vplzCoZonePrototypeResult* result = GetResult(name);
    // The default is recognised by its empty category name, not by its index, so an entry 0 that
    // has a name is returned without a message.
    if ((!result || result->m_sCategory.IsEmpty()) && warn)
        OX_ERROR(vplzCoZonePrototypeResult::s_szModule, "Category %s dosen't exists", name ? name : "");
    return result ? result->m_vpPrototypes : s_vNone;
}

bool vplzResultList::EnsureDefaultResult()
{
    if (m_vCategories.empty())
        m_vCategories.emplace_back();
    m_vCategories[0].LoadFromXml(nullptr);
    return true;
}
