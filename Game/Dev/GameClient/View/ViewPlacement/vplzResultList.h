#pragma once
// ViewPlacementZoning's result lists, kept in ViewPlacement: the PLACINGZONE section the
// placement tools read holds them.
// The categories of a zone with their prototypes. The first entry is the default
// category: names are looked up from the second entry on, and a name that is not
// found stands for the first entry.
#include "oxVector.h"
#include "vplzCoZonePrototypeResult.h"

class ctTagSearch;
class oxXMLElement;

class vplzResultList
{
public:
    vplzResultList() = default;
    virtual ~vplzResultList() = default;
    vplzResultList(const vplzResultList&) = default;
    vplzResultList& operator=(const vplzResultList&) = default;

    // A copy appended unless a category of that name is found from the second entry on.
    void AddResult(const vplzCoZonePrototypeResult& result);
    // The category of that name found from the second entry on, else the first
    // entry; null when the list is empty.
    vplzCoZonePrototypeResult* GetResult(const char* name);
    // Appended once to GetResult(name)'s prototypes; null is ignored.
    void AddPrototype(ceEntityPrototype* prototype, const char* name);
    // The entity manager's prototype of a design file, added as AddPrototype adds it.
    void AddPrototypeFile(const char* path, const char* name);
    // Runs the search over the entity manager's prototypes and adds each one found, in the
    // search's order.
    void SearchCategory(ctTagSearch& search, const char* name);
    // A tag search read from the element, its requests sorted by tag family, run as
    // SearchCategory runs it; nothing when the element holds none.
    void SearchCategoryFromXml(const oxXMLElement* element, const char* name);
    // The prototypes of GetResult(name) (empty for an empty list). When the answer is the
    // default category and warn is set, "Category %s dosen't exists" is reported.
    const oxVector<ceEntityPrototype*>& GetPrototypes(const char* name, bool warn);
    // The index of the category of that name from the second entry on (case ignored); -1
    // when none has it.
    s32 FindCategory(const char* name) const;
    // A default category appended when empty, else the first one made the default again.
    bool EnsureDefaultResult();

    oxVector<vplzCoZonePrototypeResult>& GetCategories() { return m_vCategories; }
    const oxVector<vplzCoZonePrototypeResult>& GetCategories() const { return m_vCategories; }
    u32 GetCount() const { return (u32)m_vCategories.size(); }
    vplzCoZonePrototypeResult& operator[](u32 index) { return m_vCategories[index]; }
    const vplzCoZonePrototypeResult& operator[](u32 index) const { return m_vCategories[index]; }
    void Clear() { m_vCategories.clear(); }

private:
    oxVector<vplzCoZonePrototypeResult> m_vCategories;
};
