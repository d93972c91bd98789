/*
 * Holds what the handles share: position, scale, selected part, colours and the ray tests. A
 * change of position or scale goes through the virtual Rebuild, so a derived handle's pick
 * geometry follows at once. The base versions of picking, dragging and drawing do nothing and
 * return neutral results, so a derived handle overrides just what it supports.
 */
#include "vplAxisHandle.h"

#include "mgEngineDx.h"
#include "v3Camera.h"
#include "v3CameraManager.h"

vplAxisHandle::vplAxisHandle() = default;

vplAxisHandle::~vplAxisHandle() = default;

void vplAxisHandle::SetScale(f32 scale)
{
    m_fScale = scale;
    Rebuild();
}

void vplAxisHandle::SetPosition(f32 x, f32 y, f32 z)
{
    m_Position = P3f(x, y, z);
    Rebuild();
}

void vplAxisHandle::Rebuild() {}

bool vplAxisHandle::BeginDrag(const vplPlacementRay&) { return false; }

void vplAxisHandle::Update(const vplPlacementRay&)
{
    if (mgShape3D* shapes = s_Shapes())
        DrawOn(*shapes);
}

bool vplAxisHandle::Pick(const vplPlacementRay&, P3f&) { return false; }

P3f vplAxisHandle::GetTranslation(const vplPlacementRay&) { return P3f(0.f, 0.f, 0.f); }

mmQuat vplAxisHandle::GetRotation(const vplPlacementRay&) { return mmQuat(); }

void vplAxisHandle::DrawOn(mgShape3D&) const {}

P3f vplAxisHandle::s_Axis(u32 k) { return P3f(k == 0 ? 1.f : 0.f, k == 1 ? 1.f : 0.f, k == 2 ? 1.f : 0.f); }

mgColor vplAxisHandle::s_AxisColour(u32 k, bool selected)
{
    if (selected)
        return mgColor(255, 255, 255, 255);
    return mgColor(k == 0 ? 255 : 0, k == 1 ? 255 : 0, k == 2 ? 255 : 0, 255);
}

P3f vplAxisHandle::s_CameraPosition(const vplPlacementRay& ray)
{
    const v3CameraManager* cameras = v3CameraManager::s_FindInstance();
    const v3Camera* camera = cameras ? cameras->GetActiveCamera() : nullptr;
    return camera ? camera->GetEyePosition() : ray.m_Origin;
}

mgShape3D* vplAxisHandle::s_Shapes()
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    return engine ? engine->GetShape3D() : nullptr;
}

vplAxisHandle::ePlaneHit vplAxisHandle::IntersectPlane(const vplPlacementRay& ray, const P3f& normal, P3f& hit) const
{
    P3f n = normal;
    f32 facing = P3f::Dot(n, ray.m_Direction);
    // Values between 0 and 0.001 are turned as well; they become negative and fall out as parallel
    // below.
    if (facing < 0.001f)
    {
        n = P3f(-n.x, -n.y, -n.z);
        facing = -facing;
    }
    // Also false for a direction that is not a number: no division by a zero denominator.
    if (!(facing >= 0.001f))
        return E_PLANE_PARALLEL;
    // Example: position (0, 0, 0), normal (0, 0, 1), ray from (0, 0, 10) along (0, 0, -1). The
    // normal turns to (0, 0, -1), facing is 1, t is 10 and the hit is (0, 0, 0). An origin on the
    // plane gives t = 0 and counts as behind.
    const f32 t = -P3f::Dot(n, ray.m_Origin - m_Position) / facing;
    if (!(t > 0.f))
        return E_PLANE_BEHIND;
    hit = ray.m_Origin + ray.m_Direction * t;
    return E_PLANE_HIT;
}

void vplAxisHandle::ConsiderHit(const P3f& camera, const P3f& point, s32 part, f32& best, P3f& hit)
{
    const f32 distance = P3f::Distance(camera, point);
    // Strictly nearer, so the first of two equal hits stays. Callers start best at FLT_MAX and
    // pass the same variable for every record of one pick.
    if (distance < best)
    {
        m_iSelected = part;
        hit = point;
        best = distance;
    }
}
