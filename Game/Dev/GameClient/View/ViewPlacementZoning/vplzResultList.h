#pragma once
// The categories of a zone with their candidate prototypes. The first entry is
// the default category: names are looked up from the second entry on, and a
// name that is not found stands for the first entry.
#include "oxVector.h"
#include "vplzZoneCategory.h"

class ctTagSearch;

class vplzResultList
{
public:
    // A copy appended unless a category of that name is found from the second entry on.
    void AddCategory(const vplzZoneCategory& category);
    // The category of that name found from the second entry on, else the first
    // entry; null when the list is empty.
    vplzZoneCategory* GetCategory(const char* name);
    // Appended once to GetCategory(name)'s candidates; null is ignored.
    void AddPrototype(ceEntityPrototype* prototype, const char* name);
    // Runs the search over the entity manager's prototypes and adds each one found.
    void AddTagSearch(ctTagSearch& search, const char* name);
    // The index of the category of that name from the second entry on (case ignored); -1
    // when none has it.
    s32 FindCategory(const char* name) const { return FindFromSecond(name); }
    // A reset category appended when empty, else the first one reset.
    void EnsureDefaultCategory();

    oxVector<vplzZoneCategory>& GetCategories() { return m_vCategories; }
    const oxVector<vplzZoneCategory>& GetCategories() const { return m_vCategories; }
    u32 GetCount() const { return (u32)m_vCategories.size(); }
    vplzZoneCategory& operator[](u32 index) { return m_vCategories[index]; }
    const vplzZoneCategory& operator[](u32 index) const { return m_vCategories[index]; }
    void Clear() { m_vCategories.clear(); }

private:
    s32 FindFromSecond(const char* name) const;

    oxVector<vplzZoneCategory> m_vCategories;
};
