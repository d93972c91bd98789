#pragma once
// The component of a public-transport line: its stops in travel order and
// the figures that follow from its service (vehicle capacity, weight on road
// traffic). Here only what the line's lanes and paths read of it.
#include "ceComponent.h"
#include "oxVector.h"

class stRouteStop;

class stCoTransportRoute : public ceComponent
{
public:
    enum : s32
    {
        E_COMPONENT_TYPE = 56, // STCOTRANSPORTROUTE
    };

    stCoTransportRoute() = default;
    ~stCoTransportRoute() override = default;

    // Appends the stop; a stop may be listed more than once.
    void AddStop(stRouteStop* stop);
    void RemoveStop(stRouteStop* stop);
    void ClearStops();
    // Index of the first occurrence, or -1.
    s32 IndexOfStop(const stRouteStop* stop) const;
    const oxVector<stRouteStop*>& GetStops() const { return m_vpStop; }

    u32 GetLineId() const { return m_uLineId; }
    void SetLineId(u32 id) { m_uLineId = id; }
    u32 GetCapacity() const { return m_uCapacity; }
    void SetCapacity(u32 capacity) { m_uCapacity = capacity; }
    u32 GetTrafficImpact() const { return m_uTrafficImpact; }
    void SetTrafficImpact(u32 impact) { m_uTrafficImpact = impact; }
    bool IsDirty() const { return m_bDirty; }
    void SetDirty(bool dirty) { m_bDirty = dirty; }

private:
    u32 m_uLineId = 0;
    u32 m_uCapacity = 1;
    u32 m_uTrafficImpact = 1;
    bool m_bDirty = false;
    oxVector<stRouteStop*> m_vpStop;
};
