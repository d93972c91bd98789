/*
 * Turns rays into moves along one of three arrows. Pick tests the arrows' cylinders and leaves the
 * chosen one in m_iSelected, BeginDrag records where on a plane the arrow was grabbed, and
 * GetTranslation turns each later ray into a step. That order matters, since both drag methods
 * give up while nothing is selected. The cylinders are stored at world positions, so they have to
 * follow m_Position.
 */
#include "vplAxisTranslateHandle.h"

#include <cfloat>

#include "mgShape3D.h"
#include "mmIntersection.h"
#include "mmPrimitives.h"

void vplAxisTranslateHandle::Rebuild()
{
    for (u32 k = 0; k < 3; ++k)
    {
        vplAxisPickCylinder& cylinder = m_aCylinders[k];
        cylinder.m_Axis = s_Axis(k);
        cylinder.m_fLength = (k_fShaft + k_fHead) * m_fScale;
        cylinder.m_fRadius = k_fRadius * m_fScale;
        // The centre lies half a length along the axis, so the cylinder starts at the position: at
        // scale 1 it is 3.5 away and covers 0 to 7.
        cylinder.m_Centre = m_Position + s_Axis(k) * ((k_fShaft + k_fHead) * 0.5f * m_fScale);
    }
}

bool vplAxisTranslateHandle::BeginDrag(const vplPlacementRay& ray)
{
    if (m_iSelected < 0)
        return false;
    P3f hit;
    if (IntersectPlane(ray, s_Axis((u32)(m_iSelected + 1) % 3), hit) != E_PLANE_HIT)
        return false;
    m_GrabOffset = hit - m_Position;
    return true;
}

bool vplAxisTranslateHandle::Pick(const vplPlacementRay& ray, P3f& hit)
{
    m_iSelected = -1;
    // Written as a negation so that a NaN length is refused along with a zero one, before the
    // direction is normalised. The old selection is already gone by then.
    if (!(ray.m_Direction.LengthSq() > 0.f))
        return false;
    const P3f camera = s_CameraPosition(ray);
    const mmRay unit(ray.m_Origin, ray.m_Direction.GetNormalized());
    f32 best = FLT_MAX;
    for (u32 k = 0; k < 3; ++k)
    {
        const vplAxisPickCylinder& c = m_aCylinders[k];
        u32 count = 0;
        P3f points[2];
        if (mmIntersection::RayIntersectCylinder(unit, mmCylinder(c.m_Centre, c.m_Axis, c.m_fLength, c.m_fRadius, true),
                                                 count, points))
            for (u32 i = 0; i < count; ++i)
                ConsiderHit(camera, points[i], (s32)k, best, hit);
    }
    return m_iSelected != -1;
}

P3f vplAxisTranslateHandle::GetTranslation(const vplPlacementRay& ray)
{
    if (m_iSelected < 0)
        return P3f(0.f, 0.f, 0.f);
    P3f hit;
    if (IntersectPlane(ray, s_Axis((u32)(m_iSelected + 1) % 3), hit) != E_PLANE_HIT)
        return P3f(0.f, 0.f, 0.f);
    // Along the selected arrow only.
    const P3f step = P3f::MulComponents((hit - m_Position) - m_GrabOffset, s_Axis((u32)m_iSelected));
    // Moving the position makes each result a step from the last call, not a total. With the X
    // arrow, position 0 and grab offset 2, a hit at x = 5 gives a step of 3; the same ray again
    // gives 0.
    m_Position += step;
    // Without this the next Pick would test the arrows at their old place.
    Rebuild();
    return step;
}

void vplAxisTranslateHandle::DrawOn(mgShape3D& shapes) const
{
    const f32 r = k_fRadius * m_fScale;
    shapes.DrawCylinderBegin(k_szTechnique);
    for (u32 k = 0; k < 3; ++k)
    {
        const mgColor colour = s_AxisColour(k, (s32)k == m_iSelected);
        const P3f e = s_Axis(k);
        shapes.DrawCylinder(m_Position, e, r, r, k_fShaft * m_fScale, colour);
        // The head widens from the shaft's end (radius 2r) to its tip (radius 0): the drawer
        // takes the radius at the far end first.
        shapes.DrawCylinder(m_Position + e * (k_fShaft * m_fScale), e, 0.f, 2.f * r, k_fHead * m_fScale, colour);
    }
    shapes.DrawCylinderEnd();
}
