/*
 * Keeps a zone's categories and sorts candidate prototypes into them without duplicates. Entry 0
 * is the fallback, so lookups start at entry 1 and GetCategory turns a miss into entry 0. Tag
 * searches feed their results one by one through AddPrototype.
 */
#include "vplzResultList.h"

#include <algorithm>

#include "ceEntityManager.h"
#include "ctTagSearch.h"

s32 vplzResultList::FindFromSecond(const char* name) const
{
    for (u32 i = 1; i < m_vCategories.size(); ++i)
        if (vplzSameCategoryName(m_vCategories[i].m_sName.c_str(), name))
            return (s32)i;
    return -1;
}

void vplzResultList::AddCategory(const vplzZoneCategory& category)
{
    // Entry 0 is not compared: in an empty list the first category added becomes the default, and
    // a second one of the same name is still appended.
    if (FindFromSecond(category.m_sName.c_str()) == -1)
        m_vCategories.push_back(category);
}

vplzZoneCategory* vplzResultList::GetCategory(const char* name)
{
    const s32 index = FindFromSecond(name);
    // Points into the vector, so adding a category or clearing the list can invalidate it.
    if (index != -1)
        return &m_vCategories[index];
    return m_vCategories.empty() ? nullptr : &m_vCategories[0];
}

void vplzResultList::AddPrototype(ceEntityPrototype* prototype, const char* name)
{
    if (!prototype)
        return;
    vplzZoneCategory* category = GetCategory(name);
    if (!category)
        return;
    oxVector<ceEntityPrototype*>& list = category->m_vpPrototypes;
    if (std::find(list.begin(), list.end(), prototype) == list.end())
        list.push_back(prototype);
}

void vplzResultList::AddTagSearch(ctTagSearch& search, const char* name)
{
    ceEntityManager* entities = ceEntityManager::s_FindInstance();
    if (!entities || !entities->SearchPrototypeVector(search))
        return;
    for (ceEntityPrototype* prototype : search.GetResults())
        AddPrototype(prototype, name);
}

void vplzResultList::EnsureDefaultCategory()
{
    if (m_vCategories.empty())
        m_vCategories.emplace_back();
    m_vCategories[0].Reset();
}
