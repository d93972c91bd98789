#pragma once
// The PLACINGZONE prototype section: the categories of building prototypes a
// zone offers (tag searches and explicit files per category) and a free tree of
// parameters for the zone tools. Also the working object of the placement
// options and of a zone's merged section (a merged section's parameters refer
// to its sources' parameters: it must not outlive them).
// Its categories are the zoning's result lists (vplzResultList), which stand here
// with it.
#include <memory>

#include "cePrototypeSection.h"
#include "oxVector.h"
#include "vplzResultList.h"

class cbSerializeTag;
class ctTagContainer;
class ctTagSearch;
class mpPropertyTree;

class vplPsPlacingZone : public cePrototypeSection
{
public:
    static constexpr const char* s_szPoolName = "PLACINGZONE";
    static constexpr u16 E_CHUNK_VERSION = 3;

    vplPsPlacingZone();
    ~vplPsPlacingZone() override;

    bool Create(oxXML* document, oxXMLElement* element) override;
    // Empties the categories, tag searches and prototypes; the parameters stay.
    bool Destroy() override;
    // Chunk of version 3. Counts read from the chunk are checked against the bytes
    // it has left; a read that fails leaves the section as it was.
    bool Serialize(oxStreamIO& stream) override;

    const vplzResultList& GetCategories() const { return m_Categories; }
    s32 FindCategory(const char* name) const;
    s32 FindOrAddCategory(const char* name);
    s32 AddCategory(const vplzCoZonePrototypeResult& category);
    void FillResult(vplzResultList& result, s32 index);
    void FillAllResults(vplzResultList& result);
    ceEntityPrototype* GetFirstPrototype(const char* name);
    // The CONDITIONS "ConstructionCost" of every explicit prototype, summed.
    f64 GetExplicitConstructionCost() const;
    // Over every category's candidates (its tag searches' results and its explicit
    // prototypes), the construction cost of each one's current CONDITIONS entry, summed;
    // a candidate without that section, or a file that did not load, adds nothing.
    f64 GetEstimatedConstructionCost();
    // The simulation's placing-zone cost entry: the estimated cost of the prototype's
    // PLACINGZONE section; false, cost untouched, when it has none.
    static bool s_LinkEstimatedCost(const ceEntityPrototype* prototype, f64& cost);
    // INCLUDE requests whose tag is, or descends from, a tag of the text become OPTIONAL.
    void ApplyOptionalTags(const char* optionalTags);
    void CollectTags(ctTagContainer& tags) const;
    bool Merge(vplPsPlacingZone* first, vplPsPlacingZone* second);
    static void MergeTagRequest(ctTagSearch& target, const ctTagSearch& source);

    mpPropertyTree* GetParameters() const { return m_pParameters.get(); }
    const oxVector<oxVector<ctTagSearch>>& GetTagSearches() const { return m_vvTagSearches; }
    const oxVector<oxVector<ceEntityPrototype*>>& GetPrototypes() const { return m_vvPrototypes; }

private:
    void GrowLists();
    void CopyLists(const vplPsPlacingZone& source);
    bool ReadChunk(oxStreamIO& stream, cbSerializeTag& tag);
    bool WriteChunk(oxStreamIO& stream);

    std::unique_ptr<mpPropertyTree> m_pParameters;
    oxVector<oxVector<ctTagSearch>> m_vvTagSearches;
    oxVector<oxVector<ceEntityPrototype*>> m_vvPrototypes;
    vplzResultList m_Categories;
};

// The PLACINGZONE pool: marks the design file being read while it builds a section.
class vplPsPlacingZonePool : public ceTypedPrototypeSectionPool<vplPsPlacingZone>
{
public:
    cePrototypeSection* CreateSection() override { return ceTypedPrototypeSectionPool::CreateSection(); }
    cePrototypeSection* CreateSection(oxXML* document, oxXMLElement* element) override;
};
