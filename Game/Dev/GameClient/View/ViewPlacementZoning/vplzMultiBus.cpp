/*
 * Turns the clicked points of a bus zone into previews: one route through the points and a
 * terminal building at either end where one is wanted. Update runs the base pass, refreshes the
 * component's parameters from the prototype, creates the route, asks it how the end points snap,
 * lays the buildings and only then updates the route. Accepted previews become children of the
 * tool, while a refused route is handed back to the factory on the spot. Clear and Finish also
 * take the transport manager out of multi-line mode.
 */
#include "vplzMultiBus.h"

#include "ceEntity.h"
#include "ceEntityPrototype.h"
#include "sbCoEntityPosition.h"
#include "sbEPrototypeSection.h"
#include "stTransportManager.h"
#include "vplPlacement.h"
#include "vplPsPlacingZone.h"
#include "vplzCoMultiBus.h"
#include "vplzPlacementRoute.h"
#include "vplzPlacementSurface.h"
#include "vplzZoningFactory.h"
#include "vplzZoningManager.h"

namespace
{
void MbEndMultiLine()
{
    if (stTransportManager* transport = stTransportManager::s_FindInstance())
        transport->SetMultiLine(false);
}

// Does nothing for a null surface, a surface without an entity, or an entity without a position
// component, so callers need not check first.
void MbPlaceAt(vplzPlacementSurface* surface, const P3f& at)
{
    ceEntity* entity = surface ? surface->GetState().GetEntity() : nullptr;
    if (auto* position =
            entity ? dynamic_cast<sbCoEntityPosition*>(entity->GetComponent(sbCoEntityPosition::E_COMPONENT_TYPE))
                   : nullptr)
        position->SetPosition(at);
}
} // namespace

vplzCoZone* vplzMultiBus::GetComponent() const { return m_pComponent; }

vplzPlacementRoute* vplzMultiBus::GetRoute() const
{
    // The buildings are children too and are added before the route, so the search goes by type;
    // the type test is also what makes the static cast valid.
    for (vplzPlacementSurface* child : GetSurfaces())
        if (child->GetType() == ssfESurfaceType_PLACEMENTROUTE)
            return static_cast<vplzPlacementRoute*>(child);
    return nullptr;
}

bool vplzMultiBus::Clear()
{
    // The previews' entities go back before the surfaces do.
    DiscardChildren();
    MbEndMultiLine();
    return vplzZoneTool::Clear();
}

bool vplzMultiBus::Finish()
{
    const bool result = vplzZoneTool::Finish();
    MbEndMultiLine();
    return result;
}

bool vplzMultiBus::Update(const oxVector<P3f>& points)
{
    // A copy of its own keeps the stops stable even if points refers to a vector that the base
    // pass changes.
    const oxVector<P3f> stops = points;
    bool result = vplzZoneTool::Update(stops);
    if (!m_pComponent)
        return false;
    vplzPsMultiBus& params = m_pComponent->GetParams();
    {
        // Starts empty on each pass, so only what the prototype's section holds now is merged; own
        // is null when there is no entity or prototype.
        vplPsPlacingZone working;
        ceEntity* entity = m_pComponent->GetEntity();
        ceEntityPrototype* prototype = entity ? entity->GetPrototype() : nullptr;
        auto* own = prototype
                        ? static_cast<vplPsPlacingZone*>(prototype->GetSection(sbEPrototypeSection_PLACINGZONE, false))
                        : nullptr;
        working.Merge(own, nullptr);
        params.InitFromPlacingZone(working);
    }
    SetCompanyEntity(params.GetCompany());
    vplzZoningManager* zoning = vplzZoningManager::s_FindInstance();
    vplzEntitySelector* selector = zoning ? zoning->GetEntitySelector(false) : nullptr;
    vplzZoningFactory* factory = zoning ? zoning->GetZoningFactory() : nullptr;
    if (!selector || !factory)
        return false;

    // Created before the buildings because its snap query decides whether they are needed, but
    // updated after them.
    auto* route = static_cast<vplzPlacementRoute*>(factory->CreateSurface(ssfESurfaceType_PLACEMENTROUTE, nullptr));
    if (!route)
        return false;
    route->SetPrototype(params.GetBusStopPrototype());
    const vplzPsMultiBus::GroupList& begins = params.GetBuildingGroups(false);
    const vplzPsMultiBus::GroupList& ends = params.GetBuildingGroups(true);
    // The terminal is the first begin building, also at the end: without a begin building
    // there is none, and no building is laid.
    ceEntityPrototype* terminal =
        !begins.empty() && !begins[0]->GetPrototypes().empty() ? begins[0]->GetPrototypes()[0] : nullptr;
    route->SetForceEndOnStart(params.GetForceEndOnStart());
    route->SetSnapDistance(params.GetSnapDistance());
    route->SetPlacementState(m_pComponent->GetRouteRecord());

    const size_t n = stops.size();
    vplzPlacementSurface* first = nullptr;
    vplzPlacementSurface* last = nullptr;
    // Only the two ends can get a building: with three points, index 1 is skipped. The first end
    // takes one unless its snap kind is 1, the last only for kind 0 and without a forced end on
    // the start. A single point counts as the first end.
    for (size_t i = 0; i < n; ++i)
    {
        bool make = false;
        if (i == 0 && !begins.empty())
            make = route->GetSnapKind(stops[0]) != 1;
        else if (i + 1 == n && n >= 2 && (!begins.empty() || !ends.empty()))
            make = route->GetSnapKind(stops[i]) == 0 && !params.GetForceEndOnStart();
        else
            continue;
        if (!make || !terminal)
            continue;
        auto* building =
            static_cast<vplzPlacementBuilding*>(factory->CreateSurface(ssfESurfaceType_PLACEMENTBUILDING, nullptr));
        if (!building)
            continue;
        building->SetPrototype(terminal);
        // One point: laid there (a two-point placement would refuse it and lay nothing).
        building->PlaceAlongPoints(oxVector<P3f>{stops[i]});
        if (AddSurface(building))
        {
            MbPlaceAt(building, stops[i]);
            // The building tool's pass lists the footprint with the placement's pending
            // shapes: the route laid next finds the terminal as its stop building.
            if (vplPlacement* placing = building->GetTool())
                placing->Validate(&building->GetState());
        }
        selector->AddEntity(building->GetState().GetEntity());
        (i == 0 ? first : last) = building;
    }
    // Both positions are set again after all laying and validating, so the route below meets the
    // terminals exactly on the stops.
    if (first)
        MbPlaceAt(first, stops[0]);
    if (last && n >= 2)
        MbPlaceAt(last, stops[n - 1]);

    // The route's Update stands first in the condition so that it runs even when the base pass has
    // already returned false.
    result = route->Update(GetVertices()) && result;
    const bool accepted = AddSurface(route);
    // The outline becomes the route's stops once the route is one of the previews.
    SetOutlinePoints(accepted ? route->GetVertices() : oxVector<P3f>());
    // A route the tool does not accept is the zone's failure.
    SetError(!route->GetState().IsValid());
    // A refused route is not a child, so DiscardChildren would not reach it. The release comes
    // last because the outline and the error above still read from the route.
    if (!accepted)
    {
        route->Withdraw();
        vplzPlacementSurface* surface = route;
        factory->ReleaseSurface(surface);
    }
    return result;
}
