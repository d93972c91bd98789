#pragma once
// The zone component of a bus lines zone (VPLZCOMULTIBUS): a zone component bound to its own
// pool, found on its entity as a zone component. It owns the bus parameters, the bus tool and
// the route placement record shared with the placement tool that collects it.
#include <functional>
#include <memory>

#include "vplzCoZone.h"
#include "vplzPsMultiBus.h"

class vplPlacementStatePlugin;
class vplzMultiBus;

// What lies under the cursor, nearest first, as the display reports it.
struct vplzCursorHit
{
    enum EKind : s32
    {
        E_KIND_STOP = 0,
        E_KIND_ROAD = 1,
        E_KIND_GROUND = 2,
        E_KIND_OTHER = 3,
    };
    EKind m_eKind = E_KIND_OTHER;
    P3f m_Point = P3f(0.f, 0.f, 0.f);
};

class vplzCoMultiBus : public vplzCoZone
{
public:
    enum : s32
    {
        E_KIND_TYPE = 75, // VPLZCOMULTIBUS
    };
    // The objects under a cursor ray (origin, direction), nearest first.
    using PickFn = std::function<oxVector<vplzCursorHit>(const P3f& origin, const P3f& direction)>;

    vplzCoMultiBus() : vplzCoZone("VPLZCOMULTIBUS") {}
    ~vplzCoMultiBus() override;

    // The base's; then the tool.
    bool OnCreate(ceEntity* entity, ceEntityPrototype* prototype) override;
    // The line and begin groups emptied, then the base's.
    bool OnDestroy() override;
    // The tool lays the route; the error flag takes the tool's outcome.
    bool Update(const oxVector<P3f>& points) override;
    bool Validate(vplPlacementState& state) override;
    // The route record, made on the first call.
    std::shared_ptr<vplPlacementStatePlugin> CollectRouteRecord();
    // The first stop, road or ground under the ray; over water the ground gives the water
    // surface along the ray. The placement manager's height offset is added to z. False
    // when nothing fitting lies under the cursor.
    bool SnapPointOnRay(const P3f& origin, const P3f& direction, P3f& out, f32& heightOffset) const;
    // Until the display's pick is wired to zone tools, the pick comes from here.
    void SetPick(PickFn pick) { m_fnPick = std::move(pick); }

    vplzPsMultiBus& GetParams() { return m_PsMultiBus; }
    vplzMultiBus* GetTool() const;
    const std::shared_ptr<vplPlacementStatePlugin>& GetRouteRecord() const { return m_pPlacementState; }
    bool IsValid() const { return m_bValid; }

private:
    vplzPsMultiBus m_PsMultiBus;
    std::shared_ptr<vplPlacementStatePlugin> m_pPlacementState;
    PickFn m_fnPick;
    bool m_bValid = false;
};
