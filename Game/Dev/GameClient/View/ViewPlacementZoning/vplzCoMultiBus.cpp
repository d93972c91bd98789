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
    SetFlag(false);
    m_bValid = false;
    vplzMultiBus* tool = GetTool();
    if (!tool || !tool->Update(points))
        return false;
    m_bValid = tool->AreSurfacesValid();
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
    records.push_back(m_pPlacementState);
    return true;
}

vplzCoMultiBus::EHitKind vplzCoMultiBus::s_GetHitKind(const ceEntity* entity)
{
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
    // The placement manager's picker: the cursor display's pick in the game.
    const vplPlacementContext& context = vplPlacement::s_GetContext();
    vplGroundPicker* picker = context.m_pGroundPicker;
    if (!picker)
        return false;
    std::vector<vplGroundPick> picks;
    picker->Pick(ray, picks);
    const vplGroundPick* found = nullptr;
    EHitKind kind = E_HIT_NONE;
    for (const vplGroundPick& pick : picks)
    {
        kind = s_GetHitKind(pick.m_pEntity);
        if (kind != E_HIT_NONE)
        {
            found = &pick;
            break;
        }
    }
    if (!found)
        return false;
    out.m_pPicked = found->m_pPicked;
    out.m_Position = found->m_Position;
    out.m_Normal = found->m_Normal;
    if (kind == E_HIT_GROUND)
    {
        out.m_Position.z = picker->GetHeight(out.m_Position.x, out.m_Position.y, false);
        const f32 water = picker->GetWaterLevel();
        const P3f& origin = ray.m_Origin;
        const P3f& direction = ray.m_Direction;
        // A vertical ray component within 4 units in the last place of zero meets no surface.
        if (water > out.m_Position.z && std::fabs(direction.z) > 4.f * std::numeric_limits<f32>::denorm_min())
        {
            const f32 t = (water - origin.z) / direction.z;
            if (t > 0.f)
                out.m_Position =
                    P3f(origin.x + t * direction.x, origin.y + t * direction.y, origin.z + t * direction.z);
        }
    }
    out.m_fHeightOffset = context.m_fHeightOffset;
    out.m_Position.z += out.m_fHeightOffset;
    return true;
}
