#pragma once
// The route display component of a metro route entity (DTCOTRANSPORTMETROROUTE): a route drawn
// as straight links between its stations; it never shows road-side stops.
#include "dtCoTransportRoute.h"

class dtCoTransportMetroRoute : public dtCoTransportRoute
{
public:
    enum : s32
    {
        E_COMPONENT_TYPE = 80, // DTCOTRANSPORTMETROROUTE
    };

    dtCoTransportMetroRoute() : dtCoTransportRoute("DTCOTRANSPORTMETROROUTE") {}
    // The context with showBusStops off and metro on, then the route's collection.
    void Collect(dtTransportRouteDrawList& list, const dtTransportRouteDrawContext& context) override;
};
