#pragma once
// The parameter set of a bus lines zone: the route's bus stop prototype, the terminal
// buildings of the "Begin" category and the buildings of the "End" category (grouped by
// footprint, largest first), and the route options read from the zone's placing-zone
// section at every build.
#include "vplzEntitySelector.h"
#include "vplzPsMultiLines.h"

class ceEntity;
class ceEntityPrototype;
class vplPsPlacingZone;

class vplzPsMultiBus
{
public:
    using GroupList = vplzPsMultiLines::GroupList;
    // The snap distance when the section gives none.
    static constexpr u32 s_uDefaultSnapDistance = 20;

    vplzPsMultiBus() = default;
    virtual ~vplzPsMultiBus() = default;
    // The selector may point at the object's own fallback selector.
    vplzPsMultiBus(const vplzPsMultiBus&) = delete;
    vplzPsMultiBus& operator=(const vplzPsMultiBus&) = delete;

    // The line and begin groups dropped; the end groups stay.
    virtual void Clear();
    // False for no prototype; nothing is filled here (every build reads the section).
    bool InitFromPrototype(ceEntityPrototype* prototype) const { return prototype != nullptr; }
    // The zoning manager's fresh selector (else the own one) takes the section's results;
    // "ForceEndOnStart" (false when missing) and "SnapDistance" (20 when missing) are read;
    // then ParseResults.
    bool InitFromPlacingZone(vplPsPlacingZone& section);
    // "End" and "Begin" prototypes into their building groups, the last "BusStop" one as
    // the stop prototype (case ignored); no line groups.
    bool ParseResults();
    bool AddBuildingPrototype(ceEntityPrototype* prototype, bool end);
    vplzMultiLinesGroup* FindBuildingGroup(const P2f& key, bool end, bool atLeast) const;
    const GroupList& GetBuildingGroups(bool end) const { return end ? m_EndGroups : m_BeginGroups; }
    // The company the selector resolves; null without a selector.
    ceEntity* GetCompany() const;

    ceEntityPrototype* GetBusStopPrototype() const { return m_pBusStopPrototype; }
    bool GetForceEndOnStart() const { return m_bForceEndOnStart; }
    u32 GetSnapDistance() const { return m_uSnapDistance; }
    vplzEntitySelector* GetEntitySelector() const { return m_pEntitySelector; }

private:
    ceEntityPrototype* m_pBusStopPrototype = nullptr;
    GroupList m_LineGroups;
    GroupList m_BeginGroups;
    vplzEntitySelector* m_pEntitySelector = nullptr;
    vplzEntitySelector m_EntitySelector;
    GroupList m_EndGroups;
    bool m_bForceEndOnStart = false;
    u32 m_uSnapDistance = s_uDefaultSnapDistance;
};
