/*
 * Turns point lists into surfaces with matching node bounds, and answers culling and picking for
 * them. A build sets box and sphere, then creates the surface that the material, highlight and
 * pick calls work on; before a build they do nothing or report a miss. Pick brings the world ray
 * into the node's space, tries the sphere, then the triangles, and takes the hit back to world
 * space. The handlers at the end connect this to the graph engine's actions, with the surface root
 * tested as a whole.
 */
#include "ggSurface.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "mmAABB.h"
#include "mmIntersection.h"
#include "mmMatrix44.h"
#include "mmPrimitives.h"
#include "oxMem.h"
#include "sgActionCtrl.h"
#include "sgCullContext.h"
#include "sgGraphEngine.h"
#include "suRenderManager.h"

ggSurface::~ggSurface() { m_pSurface = nullptr; }

void ggSurface::SetBounds(const oxVector<P3f>& points, P3f& boxMin, P3f& boxMax)
{
    // The box starts inside out so that the first point replaces both corners. An empty list would
    // leave it that way, hence the zero box after the loop.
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
    // Half the box's diagonal: points (0,0,0) and (4,3,0) give the centre (2,1.5,0) and the radius
    // 2.5. The sphere encloses the whole box, so it can be larger than the points need.
    const f32 radius =
        0.5f * std::sqrt((boxMax.x - boxMin.x) * (boxMax.x - boxMin.x) + (boxMax.y - boxMin.y) * (boxMax.y - boxMin.y) +
                         (boxMax.z - boxMin.z) * (boxMax.z - boxMin.z));
    SetBoundingSphere(centre, radius);
}

void ggSurface::BuildFromPoints(const oxVector<P3f>& points, u32 kind, u32 techniqueKind, u32 texCoordMode)
{
    P3f lo, hi;
    SetBounds(points, lo, hi);
    // Each build makes a new surface, so a material or highlight given to the earlier one must be
    // set again afterwards.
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
    // Nothing is kept for later: a material given before the first build is lost.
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

bool ggSurface::s_PickTriangles(const oxVector<P3f>& points, const oxVector<u16>& indices, f32 bias, const mmRay& ray,
                                bool closest, bool twoSided, P3f& hit, P3f& normal)
{
    f32 best = FLT_MAX;
    bool found = false;
    const P3f raise(0.f, 0.f, bias);
    // One or two leftover indices are ignored: with seven indices, triangles start at 0 and 3
    // only.
    for (size_t i = 0; i + 2 < indices.size(); i += 3)
    {
        const u16 i0 = indices[i], i1 = indices[i + 1], i2 = indices[i + 2];
        // An index past the points names no triangle.
        if (i0 >= points.size() || i1 >= points.size() || i2 >= points.size())
            continue;
        const P3f p0 = points[i0] + raise, p1 = points[i1] + raise, p2 = points[i2] + raise;
        // The corners go in as p0, p2, p1, the same order from which the normal below is taken.
        // The two must change together, or the one-sided test and the reported normal would
        // disagree about the front.
        const mmTriangle triangle(p0, p2, p1);
        P3f point;
        const bool met = twoSided ? mmIntersection::RayIntersectTriangleTwoSided(ray, triangle, point)
                                  : mmIntersection::RayIntersectTriangle(ray, triangle, point);
        if (!met)
            continue;
        const f32 d = (point - ray.origin).Length();
        // Of two hits at the same distance the earlier triangle stays.
        if (d < best)
        {
            hit = point;
            normal = P3f::Cross(p2 - p0, p1 - p0);
            found = true;
            if (!closest)
                return true;
            best = d;
        }
    }
    return found;
}

bool ggSurface::Pick(const mmRay& ray, P3f& hitPosition, P3f& hitNormal, bool closest, bool twoSided)
{
    if (!m_pSurface)
        return false;
    mmMatrix44 inverse;
    // A matrix without an inverse, such as one with a zero scale, gives no ray in the node's space
    // and counts as a miss.
    if (!inverse.Invert(GetWorldMatrix()))
        return false;
    mmRay local;
    mmMatrix44::TransformPoint(local.origin, inverse, ray.origin);
    mmMatrix44::TransformNormal(local.direction, inverse, ray.direction);
    local.direction.Normalize();
    f32 distance = 0.f;
    // The sphere is in the node's space like the ray, and a miss here saves the walk through the
    // triangles.
    if (!mmIntersection::RayIntersectSphere(distance, local, GetBoundingSphere()))
        return false;
    const suRenderManager* renderer = suRenderManager::s_GetInstance();
    const f32 bias = renderer ? renderer->GetSurfaceBias() : 0.f;
    P3f point, normal;
    if (!s_PickTriangles(m_pSurface->GetVertices(), m_pSurface->GetIndices(), bias, local, closest, twoSided, point,
                         normal))
        return false;
    const mmMatrix44& world = GetWorldMatrix();
    mmMatrix44::TransformPoint(hitPosition, world, point);
    mmMatrix44::TransformNormal(hitNormal, world, normal);
    hitNormal.Normalize();
    return true;
}

namespace
{
// m_uRayOptionA asks for the nearest hit and m_uRayOptionB for both sides. A hidden surface
// returns false untested, a miss returns true, and a hit returns true only when sorted hits are
// wanted. The stored distance is measured in world space, unlike the lengths s_PickTriangles
// compares.
bool PickSurface(const sgNodePtr& node, void* param, sgAction&)
{
    ggSurface& surface = static_cast<ggSurface&>(*node);
    if (surface.IsHidden())
        return false;
    const sgPickParam& pick = *static_cast<sgPickParam*>(param);
    const sgPickRequest& request = *pick.m_pRequest;
    P3f point, normal;
    const mmRay ray(request.m_Origin, request.m_Direction);
    if (!surface.Pick(ray, point, normal, request.m_uRayOptionA != 0, request.m_uRayOptionB != 0))
        return true;
    if (pick.m_pHits)
        pick.m_pHits->push_back(sgPickHit{node, point, normal, (point - request.m_Origin).Length()});
    return request.m_uSortedHits != 0;
}

bool CullSurfaceRoot(const sgNodePtr& node, void* param, sgAction&)
{
    ggSurfaceRoot& root = static_cast<ggSurfaceRoot&>(*node);
    sgCullContext& context = *static_cast<sgCullContext*>(param);
    // With frustum culling off every root counts as visible. The result is written for roots
    // outside the frustum too, so an earlier true does not linger.
    const bool visible = !context.m_bFrustumCulling || context.m_Frustum.IntersectSphere(root.GetWorldSphere());
    root.SetVisible(visible);
    if (visible && context.m_pObjectList)
        context.m_pObjectList->push_back(node);
    // The surfaces below are drawn from the object list, never visited one by one.
    return false;
}

// Records no hit itself; the result only tells whether the ray meets the root's world box, and an
// empty box gives false.
bool PickSurfaceRoot(const sgNodePtr& node, void* param, sgAction&)
{
    ggSurfaceRoot& root = static_cast<ggSurfaceRoot&>(*node);
    const sgPickRequest& request = *static_cast<sgPickParam*>(param)->m_pRequest;
    mmAABB box;
    root.GetWorldBoundingBox(box);
    if (box.IsEmpty())
        return false;
    P3f hit;
    const mmRay ray(request.m_Origin, request.m_Direction.GetNormalized());
    return mmIntersection::SegmentIntersectAABB(hit, ray, box);
}
} // namespace

void ggSurface::s_RegisterHandlers(sgActionCtrl& controller)
{
    // The handlers cast their node without a check, so each may be registered only for the class
    // identifier of the type it casts to.
    controller.SetHandler(sgEAction_PICK, ggEClassID_SURFACE, &PickSurface);
    controller.SetHandler(sgEAction_CULL, ggEClassID_SURFACE_ROOT, &CullSurfaceRoot);
    controller.SetHandler(sgEAction_PICK, ggEClassID_SURFACE_ROOT, &PickSurfaceRoot);
}
