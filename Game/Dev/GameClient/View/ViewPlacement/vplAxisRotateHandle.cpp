#include "vplAxisRotateHandle.h"

#include <cfloat>
#include <cmath>

#include "mgShape3D.h"
#include "mmIntersection.h"
#include "mmPrimitives.h"

namespace
{
// pi / 31: the ring's angle step is 2 pi / 31, so that its 32nd segment overlaps the first.
constexpr f32 k_fHalfStep = 0.10134170f;

// The ring point at angle a around axis k: (sin a, cos a) times the radius in the two other
// coordinates, in their order.
P3f RingPoint(u32 k, f32 a, f32 radius)
{
    const f32 s = std::sin(a) * radius, c = std::cos(a) * radius;
    if (k == 0)
        return P3f(0.f, s, c);
    if (k == 1)
        return P3f(s, 0.f, c);
    return P3f(s, c, 0.f);
}
} // namespace

void vplAxisRotateHandle::Rebuild()
{
    const f32 r = k_fRadius * m_fScale;
    const f32 ring = k_fRingRadius * m_fScale;
    m_fSegmentOverlap = std::sin(k_fHalfStep) * r * 0.5f;
    const f32 step = 2.f * k_fHalfStep;
    for (u32 k = 0; k < 3; ++k)
        for (u32 s = 0; s < k_uSegments; ++s)
        {
            const P3f from = m_Position + RingPoint(k, (f32)s * step, ring);
            const P3f to = m_Position + RingPoint(k, (f32)(s + 1) * step, ring);
            vplAxisPickCylinder& segment = m_aSegments[k * k_uSegments + s];
            segment.m_Axis = (to - from).GetNormalized();
            segment.m_Centre = (from + to) * 0.5f;
            segment.m_fLength = P3f::Distance(from, to) + 2.f * m_fSegmentOverlap;
            segment.m_fRadius = r;
        }
}

bool vplAxisRotateHandle::BeginDrag(const vplPlacementRay& ray)
{
    if (m_iSelected < 0)
        return false;
    P3f hit;
    const ePlaneHit met = IntersectPlane(ray, s_Axis((u32)m_iSelected), hit);
    if (met == E_PLANE_HIT)
        m_LastDragPoint = hit;
    return met != E_PLANE_PARALLEL;
}

bool vplAxisRotateHandle::Pick(const vplPlacementRay& ray, P3f& hit)
{
    m_iSelected = -1;
    if (!(ray.m_Direction.LengthSq() > 0.f))
        return false;
    const P3f camera = s_CameraPosition(ray);
    const mmRay unit(ray.m_Origin, ray.m_Direction.GetNormalized());
    f32 best = FLT_MAX;
    for (u32 i = 0; i < 3 * k_uSegments; ++i)
    {
        const vplAxisPickCylinder& c = m_aSegments[i];
        u32 count = 0;
        P3f points[2];
        if (mmIntersection::RayIntersectCylinder(unit, mmCylinder(c.m_Centre, c.m_Axis, c.m_fLength, c.m_fRadius, true),
                                                 count, points))
            for (u32 p = 0; p < count; ++p)
                ConsiderHit(camera, points[p], (s32)(i / k_uSegments), best, hit);
    }
    return m_iSelected != -1;
}

mmQuat vplAxisRotateHandle::GetRotation(const vplPlacementRay& ray)
{
    if (m_iSelected < 0)
        return mmQuat();
    const P3f axis = s_Axis((u32)m_iSelected);
    P3f hit;
    // A crossing behind the ray's origin gives no turn (rather than one towards the world's
    // origin) and keeps the last drag point.
    if (IntersectPlane(ray, axis, hit) != E_PLANE_HIT)
        return mmQuat();
    P3f a = m_LastDragPoint - m_Position, b = hit - m_Position;
    // A point on the centre has no direction.
    if (!(a.LengthSq() > 1e-12f) || !(b.LengthSq() > 1e-12f))
        return mmQuat();
    a = a.GetNormalized();
    b = b.GetNormalized();
    const f32 x = P3f::Dot(a, b);
    if (std::fabs(x) > 0.99999f)
        return mmQuat();
    const f32 angle = std::acos(x);
    if (angle == 0.f)
        return mmQuat();
    const f32 side = P3f::Dot(axis, P3f::Cross(a, b));
    const f32 sign = side > 0.f ? 1.f : (side < 0.f ? -1.f : 0.f);
    mmQuat turn;
    turn.SetAxisAngle(axis, angle * sign);
    m_LastDragPoint = hit;
    return turn;
}

void vplAxisRotateHandle::DrawOn(mgShape3D& shapes) const
{
    shapes.DrawCylinderBegin(k_szTechnique);
    for (u32 i = 0; i < 3 * k_uSegments; ++i)
    {
        const vplAxisPickCylinder& segment = m_aSegments[i];
        const u32 ring = i / k_uSegments;
        // From the start (the length holds the overlap at both ends) along the segment.
        const P3f start = segment.m_Centre - segment.m_Axis * (segment.m_fLength * 0.5f);
        shapes.DrawCylinder(start, segment.m_Axis, segment.m_fRadius, segment.m_fRadius, segment.m_fLength,
                            s_AxisColour(ring, (s32)ring == m_iSelected));
    }
    shapes.DrawCylinderEnd();
}
