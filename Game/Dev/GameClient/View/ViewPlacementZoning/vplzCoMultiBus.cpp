#include "vplzCoMultiBus.h"

#include <cmath>

#include "oxMem.h"
#include "slvLevelManager.h"
#include "vplPlacementManager.h"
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

std::shared_ptr<vplPlacementStatePlugin> vplzCoMultiBus::CollectRouteRecord()
{
    if (!m_pPlacementState)
        m_pPlacementState = std::make_shared<vplRouteData>();
    return m_pPlacementState;
}

bool vplzCoMultiBus::SnapPointOnRay(const P3f& origin, const P3f& direction, P3f& out, f32& heightOffset) const
{
    if (!m_fnPick)
        return false;
    const oxVector<vplzCursorHit> hits = m_fnPick(origin, direction);
    const vplzCursorHit* found = nullptr;
    for (const vplzCursorHit& hit : hits)
        if (hit.m_eKind != vplzCursorHit::E_KIND_OTHER)
        {
            found = &hit;
            break;
        }
    if (!found)
        return false;
    out = found->m_Point;
    if (found->m_eKind == vplzCursorHit::E_KIND_GROUND)
    {
        const slvLevelManager* level = slvLevelManager::s_FindInstance();
        out.z = level ? level->GetHeight(out.x, out.y, false) : out.z;
        const f32 water = slvLevelManager::GetWaterLevel();
        if (water > out.z && std::fabs(direction.z) > 4.f * 1.1920929e-7f)
        {
            const f32 t = (water - origin.z) / direction.z;
            if (t > 0.f)
                out = P3f(origin.x + t * direction.x, origin.y + t * direction.y, origin.z + t * direction.z);
        }
    }
    const vplPlacementManager* placement = vplPlacementManager::s_FindInstance();
    heightOffset = placement ? placement->GetHeightOffset() : 0.f;
    out.z += heightOffset;
    return true;
}
