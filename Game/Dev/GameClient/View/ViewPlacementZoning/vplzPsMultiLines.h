#pragma once
// The parameter set of a multi-lines zone as its snap points read it: the line
// prototypes grouped by their TransportLine/Dimension, the station buildings
// of the first and the last stop grouped by footprint (each list largest key
// first), and the options handed to the station buildings.
#include <memory>
#include <vector>

#include "mmPnt.h"
#include "oxTypes.h"
#include "vplzEntitySelector.h"
#include "vplzMultiLinesGroup.h"

class ceEntity;
class ceEntityPrototype;
class vplPsPlacingZone;

class vplzPsMultiLines
{
public:
    using GroupList = std::vector<std::unique_ptr<vplzMultiLinesGroup>>;

    vplzPsMultiLines() = default;
    virtual ~vplzPsMultiLines() = default;
    // The selector may point at the object's own fallback selector.
    vplzPsMultiLines(const vplzPsMultiLines&) = delete;
    vplzPsMultiLines& operator=(const vplzPsMultiLines&) = delete;

    // Resets the dimension range and drops the line and begin groups; the end
    // groups stay.
    virtual void Clear();

    // From a zone prototype: its PLACINGZONE section's unnamed category, or else the
    // prototypes the "Zone/Lines" tags select (every prototype an empty tag list selects
    // without that property). False for no prototype, for a section that yields no line
    // group, or for tags that cannot be read.
    bool InitFromPrototype(ceEntityPrototype* prototype);
    // The zoning manager's fresh selector (else the own one) takes the section's results;
    // the options are read from the section, then ParseResults.
    bool InitFromPlacingZone(vplPsPlacingZone& section);
    // Every prototype of the selector's results as a line, and by its category ("Begin",
    // "End", "BusStop", case ignored) as a station building or the bus stop.
    bool ParseResults();

    // Into the group of its exact TransportLine/Dimension, made when missing;
    // false for a prototype without a TRANSPORTLINE section.
    bool AddLinePrototype(ceEntityPrototype* prototype);
    // The same with the ENTITYPOSITION footprint, into the end or begin list.
    bool AddBuildingPrototype(ceEntityPrototype* prototype, bool end);
    // Among the groups whose key is at least (or at most) the key in both
    // coordinates, the smallest; null when none.
    vplzMultiLinesGroup* FindLineGroup(const P2f& key, bool atLeast) const;
    vplzMultiLinesGroup* FindBuildingGroup(const P2f& key, bool end, bool atLeast) const;
    // Out of every line group and every begin group.
    void RemovePrototype(ceEntityPrototype* prototype);
    // Held by a line group or a begin group.
    bool ContainsPrototype(const ceEntityPrototype* prototype) const;

    const GroupList& GetLineGroups() const { return m_LineGroups; }
    const GroupList& GetBuildingGroups(bool end) const { return end ? m_EndGroups : m_BeginGroups; }
    bool GetHideInvalidBuildings() const { return m_bHideInvalidBuildings; }
    bool GetTrySnapToBorder() const { return m_bTrySnapToBorder; }
    const P2f& GetSnapToBorderDist() const { return m_SnapToBorderDist; }
    bool GetOnlyOneBuilding() const { return m_bOnlyOneBuilding; }
    bool GetCheckWater() const { return m_bCheckWater; }
    ceEntityPrototype* GetBusStopPrototype() const { return m_pBusStopPrototype; }
    vplzEntitySelector* GetEntitySelector() const { return m_pEntitySelector; }
    // The company the selector resolves; null without a selector.
    ceEntity* GetCompany() const;

    // Group order: a before b when b's y is smaller (0.01 apart or more), or
    // when the ys are that close and b's x is smaller.
    static bool s_IsBefore(const vplzMultiLinesGroup& a, const vplzMultiLinesGroup& b);

    f32 m_fLineMaxY = 0.0f;
    f32 m_fLineMinY = 0.0f;
    f32 m_fLineMaxX = 0.0f;
    f32 m_fLineMinX = 0.0f;
    ceEntityPrototype* m_pBusStopPrototype = nullptr;
    bool m_bHideInvalidBuildings = false;
    bool m_bTrySnapToBorder = false;
    P2f m_SnapToBorderDist{300.0f, 100.0f};
    bool m_bOnlyOneBuilding = false;
    bool m_bCheckWater = false;

    // Into the list's group of exactly that key, made and put in group order when missing.
    static bool AddToList(GroupList& list, ceEntityPrototype* prototype, const P2f& key,
                          vplzMultiLinesGroup::EKind kind);
    static vplzMultiLinesGroup* FindInList(const GroupList& list, const P2f& key, bool atLeast);

private:
    void ResetRange();

    GroupList m_LineGroups;
    GroupList m_BeginGroups;
    vplzEntitySelector* m_pEntitySelector = nullptr;
    vplzEntitySelector m_EntitySelector;
    GroupList m_EndGroups;
};
