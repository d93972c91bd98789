#include "ggSurface.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "mmAABB.h"
#include "oxMem.h"

ggSurface::~ggSurface() { m_pSurface = nullptr; }

void ggSurface::SetBounds(const oxVector<P3f>& points, P3f& boxMin, P3f& boxMax)
{
    boxMin = P3f(FLT_MAX, FLT_MAX, FLT_MAX);
    boxMax = P3f(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    for (const P3f& p : points)
    {
        boxMin = P3f(std::min(boxMin.x, p.x), std::min(boxMin.y, p.y), std::min(boxMin.z, p.z));
        boxMax = P3f(std::max(boxMax.x, p.x), std::max(boxMax.y, p.y), std::max(boxMax.z, p.z));
    }
    if (points.empty())
        boxMin = boxMax = P3f(0.0f, 0.0f, 0.0f);
    SetBoundingBox(mmAABB(boxMin, boxMax));
    Invalidate();
    const P3f centre((boxMin.x + boxMax.x) * 0.5f, (boxMin.y + boxMax.y) * 0.5f, (boxMin.z + boxMax.z) * 0.5f);
    const f32 radius =
        0.5f * std::sqrt((boxMax.x - boxMin.x) * (boxMax.x - boxMin.x) + (boxMax.y - boxMin.y) * (boxMax.y - boxMin.y) +
                         (boxMax.z - boxMin.z) * (boxMax.z - boxMin.z));
    SetBoundingSphere(centre, radius);
}

void ggSurface::BuildFromPoints(const oxVector<P3f>& points, u32 kind, u32 techniqueKind, u32 texCoordMode)
{
    P3f lo, hi;
    SetBounds(points, lo, hi);
    m_pSurface = suSurfacePtr(OX_NEW(2) suSurface(points, lo, hi, kind, techniqueKind, texCoordMode));
}

void ggSurface::BuildFromMesh(const oxVector<P3f>& points, const oxVector<u16>& indices, u32 kind, u32 techniqueKind,
                              u32 texCoordMode)
{
    P3f lo, hi;
    SetBounds(points, lo, hi);
    m_pSurface = suSurfacePtr(OX_NEW(2) suSurface(points, indices, lo, hi, kind, techniqueKind, texCoordMode));
}

void ggSurface::SetMaterial(const oxString& diffuse, const oxString& detail, const P4f& near, const P4f& far,
                            const P2f& textureOffset, f32 rotation, const P2f& tileSize, f32 normalMapIntensity)
{
    if (!m_pSurface)
        return;
    const f32 distances[4] = {near.x, near.y, far.x, far.y};
    m_pSurface->SetMaterial(diffuse, detail, distances, textureOffset, rotation, tileSize, normalMapIntensity);
}

void ggSurface::SetHighlighted(bool highlighted)
{
    if (m_pSurface)
        m_pSurface->SetHighlighted(highlighted);
}
