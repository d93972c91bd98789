#pragma once
// The route display component of a building that routes belong to (DTCOTRANSPORTROUTEBUILDING: a
// depot, a gem's route building or portal): showing or activating it shows or activates every
// route that calls there. Its route list is rebuilt whenever the manager's route list changed.
#include "dtCoTransportRoute.h"
#include "oxVector.h"

class dtCoTransportRouteBuilding : public dtCoTransportRoute
{
public:
    enum : s32
    {
        E_COMPONENT_TYPE = 77, // DTCOTRANSPORTROUTEBUILDING
    };

    dtCoTransportRouteBuilding() : dtCoTransportRoute("DTCOTRANSPORTROUTEBUILDING") {}
    ~dtCoTransportRouteBuilding() override;

    bool OnDestroy() override;
    // Its own flag, then every route of its list.
    void SetVisible(bool visible) override;
    bool IsSameRoute(const ceComponent* component) const override;
    // A building collects nothing itself: its routes do.
    void Collect(dtTransportRouteDrawList&, const dtTransportRouteDrawContext&) override {}

    // The route display components of the routes calling at the building, each once.
    const oxVector<dtCoTransportRoute*>& GetRoutes() const;
    u32 GetStamp() const { return m_uStamp; }

private:
    mutable u32 m_uStamp = 0xFFFFFFFFu;
    mutable oxVector<dtCoTransportRoute*> m_vRoutes;
};
