/*
 * Turns the caller's draw settings into metro ones on a copy, then runs the shared route
 * collection.
 */
#include "dtCoTransportMetroRoute.h"

#include "dtTransportRouteManager.h"

void dtCoTransportMetroRoute::Collect(dtTransportRouteDrawList& list, const dtTransportRouteDrawContext& context)
{
    dtTransportRouteDrawContext metro = context;
    metro.m_bShowBusStops = false;
    metro.m_bMetro = true;
    dtCoTransportRoute::Collect(list, metro);
}
