/*
 * Passes visibility and identity questions on to the routes that call at a building. Both go
 * through GetRoutes, which caches the list and rebuilds it on demand when the manager's stamp
 * differs from the stored one.
 */
#include "dtCoTransportRouteBuilding.h"

#include "ceEntity.h"
#include "dtTransportRouteManager.h"
#include "stCoTransportRoute.h"
#include "stCoTransportRouteBuilding.h"
#include "stCoTransportRoutePortal.h"

dtCoTransportRouteBuilding::~dtCoTransportRouteBuilding() = default;

bool dtCoTransportRouteBuilding::OnDestroy()
{
    m_vRoutes.clear();
    // Goes back to the initial stamp along with the emptied list, so that the empty list is not
    // taken for a current one.
    m_uStamp = 0xFFFFFFFFu;
    return true;
}

void dtCoTransportRouteBuilding::SetVisible(bool visible)
{
    dtCoTransportRoute::SetVisible(visible);
    for (dtCoTransportRoute* route : GetRoutes())
        route->SetVisible(visible);
}

bool dtCoTransportRouteBuilding::IsSameRoute(const ceComponent* component) const
{
    for (const dtCoTransportRoute* route : GetRoutes())
        if (route == component)
            return true;
    return false;
}

const oxVector<dtCoTransportRoute*>& dtCoTransportRouteBuilding::GetRoutes() const
{
    const dtTransportRouteManager* manager = dtTransportRouteManager::s_FindInstance();
    const u32 stamp = manager ? manager->GetRouteListStamp() : 0u;
    // The returned reference is to the cached member, so a later call that rebuilds the list
    // changes what an earlier caller holds.
    if (manager && stamp == m_uStamp)
        return m_vRoutes;
    m_vRoutes.clear();
    m_uStamp = stamp;
    ceEntity* entity = GetEntity();
    if (!entity || !manager)
        return m_vRoutes;
    oxVector<stCoTransportRoute*> routes;
    if (const auto* building = dynamic_cast<const stCoTransportRouteBuilding*>(
            entity->GetComponent(stCoTransportRouteBuilding::E_COMPONENT_TYPE)))
        building->CollectRoutes(routes);
    else if (const auto* portal = dynamic_cast<const stCoTransportRoutePortal*>(
                 entity->GetComponent(stCoTransportRoutePortal::E_COMPONENT_TYPE)))
        portal->CollectRoutes(routes);
    for (const stCoTransportRoute* route : routes)
    {
        ceEntity* routeEntity = route ? route->GetEntity() : nullptr;
        auto* display =
            routeEntity
                ? dynamic_cast<dtCoTransportRoute*>(routeEntity->GetComponent(dtCoTransportRoute::E_COMPONENT_TYPE))
                : nullptr;
        // A component that listed itself would make SetVisible and IsSameRoute call themselves
        // without end.
        if (!display || display == this)
            continue;
        bool listed = false;
        // A route can be reported more than once; the scan keeps the first mention and its order.
        for (const dtCoTransportRoute* known : m_vRoutes)
            listed = listed || known == display;
        if (!listed)
            m_vRoutes.push_back(display);
    }
    return m_vRoutes;
}
