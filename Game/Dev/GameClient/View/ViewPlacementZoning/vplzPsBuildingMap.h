#pragma once
// The building-map settings of a zone: the buildings that may stand on its plots, grouped by
// footprint (largest first, each building under both orientations), their footprint ranges, the
// tags that chose them and the two layout options of a PLACINGZONE section. The road-map zone
// settings ask it for the deepest footprint; the building-map zone cuts plots to its groups.
#include <memory>
#include <vector>

#include "ctTagContainer.h"
#include "mmPnt.h"
#include "oxTypes.h"
#include "vplzMultiLinesGroup.h"
#include "vplzResultList.h"

class ceEntityPrototype;
class ctTagSearch;
class oxXMLElement;
class vplPsPlacingZone;

class vplzPsBuildingMap
{
public:
    vplzPsBuildingMap() = default;
    virtual ~vplzPsBuildingMap() = default;

    using GroupList = std::vector<std::unique_ptr<vplzMultiLinesGroup>>;

    // Forgets the candidate buildings and deletes the groups; the ranges, options and tags stay.
    virtual bool Clear();
    // The section's candidates become the buildings, the Include and Optional tags of its
    // first request the tags, "TurnToIntern" (true when missing) and
    // "SortStripBuildingByLength" (false when missing) the options; then Rebuild.
    bool InitFromSection(vplPsPlacingZone& section);
    // The buildings a building-map prototype's "Zone/Building" tag names (a text of tag
    // names) select; without that property the empty tag list decides. False for no
    // prototype or a property that cannot be read as text.
    bool LoadFromEntity(ceEntityPrototype* prototype);
    // One exact Include request per tag, run over the entity manager's prototypes; when it
    // finds any, LoadFromTagRequest. True otherwise.
    bool LoadFromTags(const ctTagContainer& tags);
    // A "TagSearch" element run as LoadFromTags runs its request; false for no element, true
    // when none can be read from it.
    bool LoadFromXml(const oxXMLElement* element);
    // Clear, then the search's results as the only (default) category, its Include tags as
    // the tags; then Rebuild.
    bool LoadFromTagRequest(const ctTagSearch& search);
    // The groups and ranges again from the candidates: maxima from -3.4028235e38 and minima
    // from 3.4028235e38 up, each building counted in both orientations.
    bool Rebuild();
    // Widens the ranges by the ENTITYPOSITION footprint and files the prototype under both
    // orientations of it; false for a null prototype, one without that section, or a
    // footprint narrower than 0.01 on a side (reported: plots could not be cut to it).
    bool AddPrototype(ceEntityPrototype* prototype);
    // The last group in list order among those whose key is at most (atLeast false) or at
    // least (atLeast true) the key in both coordinates; null when none fits.
    vplzMultiLinesGroup* FindGroup(const P2f& key, bool atLeast) const;
    // Inserted after the last group that stands before it, at the front when none does.
    void InsertGroup(std::unique_ptr<vplzMultiLinesGroup> group);

    f32 GetMaxY() const { return m_fMaxY; }
    f32 GetMinY() const { return m_fMinY; }
    f32 GetMaxX() const { return m_fMaxX; }
    f32 GetMinX() const { return m_fMinX; }
    bool GetTurnToIntern() const { return m_bTurnToIntern; }
    bool GetSortStripBuildingByLength() const { return m_bSortStripBuildingByLength; }
    const vplzResultList& GetCandidates() const { return m_Candidates; }
    const GroupList& GetGroups() const { return m_Groups; }
    const ctTagContainer& GetTags() const { return m_Tags; }

private:
    f32 m_fMaxY = 0.f;
    f32 m_fMinY = 0.f;
    f32 m_fMaxX = 0.f;
    f32 m_fMinX = 0.f;
    bool m_bTurnToIntern = true;
    bool m_bSortStripBuildingByLength = false;
    GroupList m_Groups;
    ctTagContainer m_Tags;
    vplzResultList m_Candidates;
};
