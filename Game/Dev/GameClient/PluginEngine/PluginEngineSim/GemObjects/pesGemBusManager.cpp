/*
 * Passes the bus names to the configured route gem and sets each line's service state from the
 * company buildings present; null routes are skipped.
 */
#include "pesGemBusManager.h"

#include "stCoTransportRoute.h"

pesGemBusManager::pesGemBusManager()
    : pesGemRouteConfigured("pesGemBusManager", "GemBus", "Bus", s_szConfigFile, "BusLineColor")
{}

void pesGemBusManager::UpdateServiceState()
{
    const bool cityBus = HasCompanyBuilding("CityBus");
    const bool parkAndRide = HasCompanyBuilding("ParkAndRide");
    for (stCoTransportRoute* route : GetRoutes())
        if (route)
            route->SetOutOfService(route->IsParkAndRide() ? !parkAndRide : !cityBus);
}
