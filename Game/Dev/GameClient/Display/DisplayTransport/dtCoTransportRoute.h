#pragma once
// The route display component of a bus route entity (DTCOTRANSPORTROUTE): it holds only whether
// the route is shown; every frame the route display manager asks it to collect the route's stops,
// path pieces and, for the active route, the buildings it serves, all read from the simulation.
#include "ceComponent.h"
#include "mmPntFwd.h"

class dtTransportRouteDrawList;
struct dtTransportRouteDrawContext;
class stCoTransportLine;
class stCoTransportRoute;

class dtCoTransportRoute : public ceComponent
{
public:
    enum : s32
    {
        E_COMPONENT_TYPE = 76, // DTCOTRANSPORTROUTE
    };
    static constexpr u16 E_CHUNK_VERSION = 0;

    dtCoTransportRoute() : dtCoTransportRoute("DTCOTRANSPORTROUTE") {}
    ~dtCoTransportRoute() override;

    bool OnCreate(ceEntity* entity, ceEntityPrototype* prototype) override;
    bool OnDestroy() override { return true; }
    void OnEnable(bool) override {}
    // A chunk of version 0; a loaded enabled component registers itself with the save.
    bool Serialize(oxStreamIO& stream, cbSave* save) override;

    virtual void SetVisible(bool visible) { m_bVisible = visible; }
    virtual bool IsVisible() const { return m_bVisible; }
    // The component is this route (a route building: one of the routes it serves).
    virtual bool IsSameRoute(const ceComponent* component) const { return component == this; }
    virtual void Collect(dtTransportRouteDrawList& list, const dtTransportRouteDrawContext& context);

    // The simulation route of the entity (exact type), or null.
    stCoTransportRoute* GetSimRoute() const;

    // The curvilinear position on the line's cut sections of the point's projection in the plane.
    static f32 s_LocateOnLine(const stCoTransportLine& line, const P3f& point);

protected:
    // Bound to the pool of that name when it is registered (the pools make their components so).
    explicit dtCoTransportRoute(const char* pool);
    void CollectStops(dtTransportRouteDrawList& list, const dtTransportRouteDrawContext& context);
    void CollectBusPieces(dtTransportRouteDrawList& list, const dtTransportRouteDrawContext& context);
    void CollectMetroPieces(dtTransportRouteDrawList& list, const dtTransportRouteDrawContext& context);
    void CollectServedBuildings(dtTransportRouteDrawList& list);

private:
    bool m_bVisible = false;
};
