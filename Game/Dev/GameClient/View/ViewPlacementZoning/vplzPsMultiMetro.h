#pragma once
// The parameter set of a metro lines zone: the metro route prototype, the metro roads grouped
// by their line dimension, the station buildings grouped by footprint, and the options read
// from the zone's placing-zone section at every build.
#include "vplzEntitySelector.h"
#include "vplzPsMultiLines.h"

class ceEntity;
class ceEntityPrototype;
class vplPsPlacingZone;

class vplzPsMultiMetro
{
public:
    using GroupList = vplzPsMultiLines::GroupList;
    static constexpr u32 s_uDefaultSnapDistance = 20;
    // The longest times to a station building and to a connection when the section gives none.
    static constexpr f32 s_fDefaultMaxTimeToBuilding = 300.f;
    static constexpr f32 s_fDefaultMaxTimeToConnexion = 100.f;

    vplzPsMultiMetro() = default;
    virtual ~vplzPsMultiMetro() = default;
    // The selector may point at the object's own fallback selector.
    vplzPsMultiMetro(const vplzPsMultiMetro&) = delete;
    vplzPsMultiMetro& operator=(const vplzPsMultiMetro&) = delete;

    // The line and station groups dropped.
    virtual void Clear();
    // False for no prototype; nothing is filled here (every build reads the section).
    bool InitFromPrototype(ceEntityPrototype* prototype) const { return prototype != nullptr; }
    // The zoning manager's fresh selector (else the own one) takes the section's results; the
    // options are read with their defaults; then ParseResults.
    bool InitFromPlacingZone(vplPsPlacingZone& section);
    // "MetroStation" prototypes into the station groups, "MetroRoad" ones into the line groups,
    // the last "MetroLine" one as the route prototype (case ignored).
    bool ParseResults();
    bool AddLinePrototype(ceEntityPrototype* prototype);
    bool AddBuildingPrototype(ceEntityPrototype* prototype, bool end);
    vplzMultiLinesGroup* FindLineGroup(const P2f& key, bool atLeast) const;
    vplzMultiLinesGroup* FindBuildingGroup(const P2f& key, bool end, bool atLeast) const;
    const GroupList& GetBuildingGroups(bool end) const { return end ? m_EndGroups : m_BeginGroups; }
    const GroupList& GetLineGroups() const { return m_LineGroups; }
    ceEntity* GetCompany() const;

    // The first prototype of the first group that has one; null without one.
    ceEntityPrototype* GetDefaultStation() const;
    ceEntityPrototype* GetDefaultRoad() const;
    ceEntityPrototype* GetMetroLinePrototype() const { return m_pMetroLinePrototype; }
    bool GetForceEndOnStart() const { return m_bForceEndOnStart; }
    u32 GetSnapDistance() const { return m_uSnapDistance; }
    f32 GetMaxTimeToBuilding() const { return m_fMaxTimeToBuilding; }
    f32 GetMaxTimeToConnexion() const { return m_fMaxTimeToConnexion; }
    vplzEntitySelector* GetEntitySelector() const { return m_pEntitySelector; }

private:
    ceEntityPrototype* m_pMetroLinePrototype = nullptr;
    GroupList m_LineGroups;
    GroupList m_BeginGroups;
    vplzEntitySelector* m_pEntitySelector = nullptr;
    vplzEntitySelector m_EntitySelector;
    GroupList m_EndGroups;
    bool m_bForceEndOnStart = false;
    u32 m_uSnapDistance = s_uDefaultSnapDistance;
    f32 m_fMaxTimeToBuilding = s_fDefaultMaxTimeToBuilding;
    f32 m_fMaxTimeToConnexion = s_fDefaultMaxTimeToConnexion;
};
