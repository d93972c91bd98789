/*
 * Connects a bus line zone to the tool that lays its route and to the cursor picking. Update
 * passes the points to the tool and mirrors the outcome in the valid state, the surface's valid
 * flag and the error flag. The route record is created on demand and shared with those who collect
 * it.
 */
#include "vplzCoMultiBus.h"

#include <cmath>
#include <limits>
#include <vector>

#include "ceEntity.h"
#include "dlvCoLandscape.h"
#include "oxMem.h"
#include "sbCoEntityPosition.h"
#include "sgNode.h"
#include "stCoTransportLine.h"
#include "stCoTransportRoute.h"
#include "vplGroundPicker.h"
#include "vplPlacement.h"
#include "vplRouteData.h"
#include "vplzMultiBus.h"
#include "vplzPlacementSurface.h"

vplzCoMultiBus::~vplzCoMultiBus() = default;

bool vplzCoMultiBus::OnCreate(ceEntity* entity, ceEntityPrototype* prototype)
{
    const bool result = vplzCoZone::OnCreate(entity, prototype);
    AdoptZone(OX_NEW(4) vplzMultiBus(this));
    m_PsMultiBus.InitFromPrototype(prototype);
    SetFlag(false);
    return result;
}

bool vplzCoMultiBus::OnDestroy()
{
    m_PsMultiBus.Clear();
    return vplzCoZone::OnDestroy();
}

vplzMultiBus* vplzCoMultiBus::GetTool() const { return dynamic_cast<vplzMultiBus*>(GetZone()); }

bool vplzCoMultiBus::Update(const oxVector<P3f>& points)
{
    // All three states are reset before the tool runs, so an early return leaves the zone invalid
    // and without an error flag.
    SetFlag(false);
    m_bValid = false;
    // The surface tool reads the surface position's valid flag.
    SetSurfaceValid(false);
    vplzMultiBus* tool = GetTool();
    if (!tool || !tool->Update(points))
        return false;
    m_bValid = tool->AreSurfacesValid();
    SetSurfaceValid(m_bValid);
    // An error flag raised while the tool was updating is kept, even if the tool itself reports no
    // error.
    SetFlag(GetFlag() || tool->HasError());
    return true;
}

bool vplzCoMultiBus::Validate(vplPlacementState& state)
{
    const bool valid = vplzCoZone::Validate(state);
    const vplzMultiBus* tool = GetTool();
    return valid && (!tool || tool->AreSurfacesValid());
}

bool vplzCoMultiBus::CollectPlacementStates(oxVector<std::shared_ptr<vplPlacementStatePlugin>>& records)
{
    // A fresh record: no route points, no segments.
    if (!m_pPlacementState)
        m_pPlacementState = std::make_shared<vplRouteData>();
    // The same record is shared on each call, so holders see each other's changes.
    records.push_back(m_pPlacementState);
    return true;
}

vplzCoMultiBus::EHitKind vplzCoMultiBus::s_GetHitKind(const ceEntity* entity)
{
    // The order decides for an entity with several components: stop, then road, then ground. A
    // stop needs both the position and the route component.
    if (!entity || !entity->IsEnabled())
        return E_HIT_NONE;
    if (entity->GetComponent(sbCoEntityPosition::E_COMPONENT_TYPE) &&
        entity->GetComponent(stCoTransportRoute::E_COMPONENT_TYPE))
        return E_HIT_STOP;
    if (entity->GetComponent(stCoTransportLine::E_COMPONENT_TYPE))
        return E_HIT_ROAD;
    if (entity->GetComponent(dlvCoLandscape::E_COMPONENT_TYPE))
        return E_HIT_GROUND;
    return E_HIT_NONE;
}

bool vplzCoMultiBus::SnapPoint(const vplPlacementRay& ray, vplPlacementHit& out)
{
    return s_SnapThroughPicker(
        ray, out, [](const ceEntity* entity) { return (s32)s_GetHitKind(entity); }, E_HIT_GROUND);
}
