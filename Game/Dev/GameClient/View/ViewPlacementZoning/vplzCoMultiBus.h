#pragma once
// The zone component of a bus lines zone (VPLZCOMULTIBUS): a zone component bound to its own
// pool, found on its entity as a zone component. It owns the bus parameters, the bus tool and
// the route placement record shared with the placement tool that collects it.
#include <memory>

#include "vplzCoZone.h"
#include "vplzPsMultiBus.h"

class vplPlacementStatePlugin;
class vplzMultiBus;

class vplzCoMultiBus : public vplzCoZone
{
public:
    enum : s32
    {
        E_KIND_TYPE = 75, // VPLZCOMULTIBUS
    };
    // What the cursor is over: a bus stop, a road, the ground, or nothing the zone snaps to.
    enum EHitKind : s32
    {
        E_HIT_NONE = 0,
        E_HIT_STOP = 1,
        E_HIT_ROAD = 2,
        E_HIT_GROUND = 3,
    };

    vplzCoMultiBus() : vplzCoZone("VPLZCOMULTIBUS") {}
    ~vplzCoMultiBus() override;

    // The base's; then the tool.
    bool OnCreate(ceEntity* entity, ceEntityPrototype* prototype) override;
    // The line and begin groups emptied, then the base's.
    bool OnDestroy() override;
    // The tool lays the route; the error flag takes the tool's outcome.
    bool Update(const oxVector<P3f>& points) override;
    bool Validate(vplPlacementState& state) override;
    // The route record the zone shares with its route preview: made (empty) on the first
    // call, and added to the records on every call.
    bool CollectPlacementStates(oxVector<std::shared_ptr<vplPlacementStatePlugin>>& records) override;
    // The first enabled bus stop, road or ground the placement manager's picker finds under
    // the ray; over water the ground gives the water surface along the ray. The current
    // height offset is added to z and kept in the hit. False when nothing fitting lies
    // under the cursor (the hit is left as it was).
    bool SnapPoint(const vplPlacementRay& ray, vplPlacementHit& out) override;
    static EHitKind s_GetHitKind(const ceEntity* entity);

    vplzPsMultiBus& GetParams() { return m_PsMultiBus; }
    vplzMultiBus* GetTool() const;
    const std::shared_ptr<vplPlacementStatePlugin>& GetRouteRecord() const { return m_pPlacementState; }
    bool IsValid() const { return m_bValid; }

private:
    vplzPsMultiBus m_PsMultiBus;
    std::shared_ptr<vplPlacementStatePlugin> m_pPlacementState;
    bool m_bValid = false;
};
