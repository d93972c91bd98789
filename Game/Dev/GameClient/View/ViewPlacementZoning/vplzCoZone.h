#pragma once
// The zone component (VPLZCOZONE): a surface position whose zone object (not
// owned) and zone collision shape (not owned) the zoning manager reads, and
// the zone's check of a PLACEMENT section against a placement state, which
// each zone kind gives.
#include "ssfCoSurfacePosition.h"

class sclCollisionShape;
class vplPSPlacement;
class vplPlacementState;
class vplzZone;

class vplzCoZone : public ssfCoSurfacePosition
{
public:
    enum : s32
    {
        E_COMPONENT_TYPE = 44, // VPLZCOZONE
    };

    vplzCoZone();
    ~vplzCoZone() override;

    vplzZone* GetZone() const { return m_pZone; }
    void SetZone(vplzZone* zone) { m_pZone = zone; }
    sclCollisionShape* GetZoneShape() const { return m_pZoneShape; }
    void SetZoneShape(sclCollisionShape* shape) { m_pZoneShape = shape; }

    // The zone kind's test of the section's ground type and layer constraints;
    // a component without a zone kind has nothing to test.
    virtual void CheckSection(const vplPSPlacement& section, vplPlacementState& state);

protected:
    // For the zone kinds, which bind to their own pools.
    explicit vplzCoZone(const char* poolName);

private:
    vplzZone* m_pZone = nullptr;
    sclCollisionShape* m_pZoneShape = nullptr;
};
