/*
 * Keeps three squares as twelve triangles that serve both picking and drawing, so the two agree.
 * Triangles 4k to 4k + 3 belong to plane k; Rebuild writes them in that order, and Pick and DrawOn
 * get the plane back by dividing the index by 4. A drag stores where the square was grabbed, and
 * each later ray moves the handle so that this point stays under it.
 */
#include "vplAxisPlaneHandle.h"

#include <cfloat>

#include "mgShape3D.h"
#include "mmIntersection.h"
#include "mmPrimitives.h"

void vplAxisPlaneHandle::Rebuild()
{
    const f32 side = k_fSide * m_fScale;
    for (u32 k = 0; k < 3; ++k)
    {
        // The two axes after k, wrapping round: k = 1 gives z and x. For k = 2 at the origin with
        // scale 0.5 the side is 1.5, so a is (1.5, 0, 0), b is (0, 1.5, 0) and q is (1.5, 1.5, 0).
        const P3f ea = s_Axis((k + 1) % 3), eb = s_Axis((k + 2) % 3);
        const P3f p = m_Position, a = p + ea * side, b = p + eb * side, q = p + (ea + eb) * side;
        const P3f corners[4][3] = {{p, a, b}, {p, b, a}, {q, a, b}, {q, b, a}};
        for (u32 t = 0; t < 4; ++t)
            for (u32 c = 0; c < 3; ++c)
                m_aTriangles[4 * k + t].m_aCorners[c] = corners[t][c];
    }
}

bool vplAxisPlaneHandle::BeginDrag(const vplPlacementRay& ray)
{
    if (m_iSelected < 0)
        return false;
    P3f hit;
    if (IntersectPlane(ray, s_Axis((u32)m_iSelected), hit) != E_PLANE_HIT)
        return false;
    // Measured from the position, so the square does not jump to the cursor when the drag starts.
    m_GrabOffset = hit - m_Position;
    return true;
}

bool vplAxisPlaneHandle::Pick(const vplPlacementRay& ray, P3f& hit)
{
    m_iSelected = -1;
    const P3f camera = s_CameraPosition(ray);
    const mmRay line(ray.m_Origin, ray.m_Direction);
    f32 best = FLT_MAX;
    for (u32 i = 0; i < k_uTriangles; ++i)
    {
        const P3f* c = m_aTriangles[i].m_aCorners;
        P3f point;
        // The triangle test meets the whole line: only crossings ahead of the origin count.
        if (mmIntersection::RayIntersectTriangleTwoSided(line, mmTriangle(c[0], c[1], c[2]), point) &&
            P3f::Dot(point - ray.m_Origin, ray.m_Direction) >= 0.f)
            ConsiderHit(camera, point, (s32)(i / 4), best, hit);
    }
    return m_iSelected != -1;
}

P3f vplAxisPlaneHandle::GetTranslation(const vplPlacementRay& ray)
{
    if (m_iSelected < 0)
        return P3f(0.f, 0.f, 0.f);
    P3f hit;
    if (IntersectPlane(ray, s_Axis((u32)m_iSelected), hit) != E_PLANE_HIT)
        return P3f(0.f, 0.f, 0.f);
    // Within the selected plane: its normal's component cleared.
    const P3f step =
        P3f::MulComponents((hit - m_Position) - m_GrabOffset, P3f(1.f, 1.f, 1.f) - s_Axis((u32)m_iSelected));
    // Moving the handle here makes the result an increment: the same ray asked again gives a zero
    // step, apart from rounding.
    m_Position += step;
    Rebuild();
    return step;
}

mgColor vplAxisPlaneHandle::s_PlaneColour(u32 k, bool selected)
{
    if (selected)
        return mgColor(255, 255, 255, 255);
    return mgColor(k == 0 ? 0 : 255, k == 1 ? 0 : 255, k == 2 ? 0 : 255, 255);
}

void vplAxisPlaneHandle::DrawOn(mgShape3D& shapes) const
{
    shapes.DrawTriangleBegin(k_szTechnique, 0.f);
    for (u32 i = 0; i < k_uTriangles; ++i)
    {
        const P3f* c = m_aTriangles[i].m_aCorners;
        const u32 plane = i / 4;
        shapes.DrawTriangle(mmTriangle(c[0], c[1], c[2]), s_PlaneColour(plane, (s32)plane == m_iSelected));
    }
    shapes.DrawTriangleEnd();
}
