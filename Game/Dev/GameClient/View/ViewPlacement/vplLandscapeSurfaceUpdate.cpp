/*
 * Turns the surface parts of an object into child updates and works out which collision shapes the
 * reshaped ground meets. Build and Init both gather parts and pass them to BuildParts, which
 * filters them by slope and creates the children. Init also stores the widened outlines, and the
 * later steps rest on these: ComputeImpacts queries their common rectangle and marks shapes, then
 * CollectImpactedEntities turns the marks into entities. Without an Init there are no outlines, so
 * nothing gets marked.
 */
#include "vplLandscapeSurfaceUpdate.h"

#include <algorithm>
#include <cmath>

#include "cbPools.h"
#include "oxMem.h"
#include "sclCollisionShape.h"
#include "ssfCoSurfacePosition.h"
#include "ssfSurface.h"
#include "vplDestroyList.h"
#include "vplLandscapeTerraformingManager.h"
#include "ssfPolygon.h"
#include "ssfSurfaceOperation.h"
#include "ssfSurfacePart.h"
#include "vplLandscapePlaneUpdate.h"
#include "vplLandscapeRoadUpdate.h"

vplLandscapeSurfaceUpdate::vplLandscapeSurfaceUpdate(const vplTerraformingParams& params) : vplLandscapeUpdates(params)
{}

vplLandscapeSurfaceUpdate::~vplLandscapeSurfaceUpdate() = default;

bool vplLandscapeSurfaceUpdate::Build(ssfCoSurfacePosition& surfacePosition, bool asRoad)
{
    oxVector<ssfSurfacePart*> parts;
    for (ssfSurfaceOperation* surface : surfacePosition.GetSurfaces())
    {
        if (!surface || !surface->IsActive())
            continue;
        for (ssfSurfacePart* part : surface->GetParts())
            if (part)
                parts.push_back(part);
    }
    return BuildParts(parts, surfacePosition.GetCollisionShape(), asRoad);
}

bool vplLandscapeSurfaceUpdate::Init(ssfCoSurfacePosition& surfacePosition, bool useShape)
{
    oxVector<ssfSurfacePart*> parts;
    if (!useShape)
        for (ssfSurfaceOperation* surface : surfacePosition.GetSurfaces())
            if (surface && surface->IsActive())
                for (ssfSurfacePart* part : surface->GetParts())
                    if (part)
                        parts.push_back(part);
    // Reached with useShape set, or when the operations gave no part. Here outlines of fewer than
    // 3 points are left out at once.
    if (parts.empty())
        if (ssfSurface* own = surfacePosition.GetSurface())
            for (ssfSurfacePart* part : own->GetParts())
                if (part && part->GetOutline().GetPointCount() >= 3)
                    parts.push_back(part);
    m_vWidened.clear();
    m_vpImpacted.clear();
    // Children are added to those already held, so success is measured by the growth of the list.
    // BuildParts cannot tell: it returns true as soon as there is a part, even if each child was
    // refused.
    const u32 before = (u32)GetChildren().size();
    BuildParts(parts, surfacePosition.GetCollisionShape(), false);
    // A negative sum counts as 0, so the stored outlines are never asked to shrink: widths 2 and 3
    // give 5, widths 1 and -4 give 0.
    const f32 widening = std::max(0.0f, m_oParams.m_fLevelWidth + m_oParams.m_fCutWidth);
    for (ssfSurfacePart* part : parts)
    {
        ssfPolygon widened;
        vplLandscapePlaneUpdate::s_Grow(part->GetOutline(), widening, widened);
        // An outline that cannot be grown is stored as it is, which keeps one entry per part.
        m_vWidened.push_back(widened.GetPointCount() >= 3 ? widened : part->GetOutline());
    }
    m_bActive = GetChildren().size() > before;
    return m_bActive;
}

void vplLandscapeSurfaceUpdate::GetRect(f32& minX, f32& minY, f32& maxX, f32& maxY) const
{
    // Starts inverted (1 above 0), which is what callers see when there is no point at all; the
    // first point then replaces all four values, so the start never leaks into a real rectangle.
    minX = minY = 1.0f;
    maxX = maxY = 0.0f;
    bool first = true;
    for (const ssfPolygon& outline : m_vWidened)
        for (const P2f& point : outline.GetPoints())
        {
            if (first)
            {
                minX = maxX = point.x;
                minY = maxY = point.y;
                first = false;
                continue;
            }
            minX = std::min(minX, point.x);
            minY = std::min(minY, point.y);
            maxX = std::max(maxX, point.x);
            maxY = std::max(maxY, point.y);
        }
}

void vplLandscapeSurfaceUpdate::ComputeImpacts()
{
    Compute();
    // Dropped before the early return below, so marks of an earlier call do not survive when there
    // is no manager or no area.
    m_vpImpacted.clear();
    f32 minX, minY, maxX, maxY;
    GetRect(minX, minY, maxX, maxY);
    const vplLandscapeTerraformingManager* terraforming = vplLandscapeTerraformingManager::s_FindInstance();
    if (!terraforming || minX > maxX || minY > maxY)
        return;
    sclBox2D box;
    box.x0 = minX;
    box.y0 = minY;
    box.x1 = maxX;
    box.y1 = maxY;
    std::vector<sclCollisionShape*> found;
    // The rectangle only narrows the search. A shape is marked once it meets one of the widened
    // outlines themselves, and the inner loop stops there so that it is listed once.
    terraforming->QueryShapes(box, found);
    for (sclCollisionShape* shape : found)
    {
        if (!shape || std::find(m_vpImpacted.begin(), m_vpImpacted.end(), shape) != m_vpImpacted.end())
            continue;
        for (const ssfPolygon& outline : m_vWidened)
            if (shape->IntersectsPolygon(outline))
            {
                m_vpImpacted.push_back(shape);
                break;
            }
    }
}

void vplLandscapeSurfaceUpdate::CollectImpactedEntities(oxVector<ceEntity*>& out, vplDestroyListPlugin& plugin) const
{
    for (sclCollisionShape* shape : m_vpImpacted)
    {
        // Several shapes can resolve to one entity. The search runs over the whole of out, so
        // entities the caller already put there are not repeated either.
        ceEntity* root = plugin.GetDestructor().ResolveTarget(shape);
        if (root && std::find(out.begin(), out.end(), root) == out.end())
            out.push_back(root);
    }
}

bool vplLandscapeSurfaceUpdate::BuildParts(const oxVector<ssfSurfacePart*>& parts, const sclCollisionShape* own,
                                           bool asRoad)
{
    const f32 widening = m_oParams.m_fLevelWidth + m_oParams.m_fCutWidth;
    // All outlines are grown before the first child is made, because a part is also compared with
    // parts that come later in the list.
    oxVector<ssfPolygon> inflated(parts.size());
    for (size_t i = 0; i < parts.size(); ++i)
        vplLandscapePlaneUpdate::s_Grow(parts[i]->GetOutline(), widening, inflated[i]);
    const f32 tanMax = std::tan(m_oParams.m_fAngleMax * 0.0174532924f);
    for (size_t i = 0; i < parts.size(); ++i)
    {
        P3f normal = parts[i]->GetNormal();
        const f32 length = std::sqrt(normal.x * normal.x + normal.y * normal.y + normal.z * normal.z);
        // Refuses a zero or NaN normal before the division.
        if (!(length > 0.0f))
            continue;
        normal = P3f(normal.x / length, normal.y / length, normal.z / length);
        // Vertical or upside down.
        if (normal.z < 0.001f)
            continue;
        // Rise over run of the plane, compared with the tangent of AngleMax in degrees, plus 0.01
        // of tolerance. Normal (0.6, 0, 0.8) gives 0.75: refused at 30 degrees (0.577), accepted
        // at 45 (1.0).
        const f32 slope = std::sqrt(normal.x * normal.x + normal.y * normal.y) / normal.z;
        if (std::fabs(slope) - tanMax > 0.01f)
            continue;
        // The object levels its own ground: its shape is no obstacle of its parts.
        if (asRoad)
        {
            // The road child keeps its part's outline inflated as its shape.
            auto* road = OX_NEW(E_POOL_VIEW) vplLandscapeRoadShapeUpdate(m_oParams);
            road->SetExcludedObstacle(own);
            const ssfPolygon& shape = inflated[i].GetPointCount() >= 3 ? inflated[i] : parts[i]->GetOutline();
            if (road->SetShape(shape, parts[i]->GetCentroid(), normal, parts[i]->GetOutline()))
                AddUpdate(road);
            else
            {
                // A refused child was not handed to AddUpdate, so it is cleared and deleted here.
                road->Clear();
                OX_DELETE(road);
            }
            continue;
        }
        auto* child = OX_NEW(E_POOL_VIEW) vplLandscapePlaneUpdate(m_oParams);
        child->SetExcludedObstacle(own);
        if (!child->Build(parts[i]->GetCentroid(), normal, parts[i]->GetOutline()))
        {
            child->Clear();
            OX_DELETE(child);
            continue;
        }
        AddUpdate(child);
        // Only neighbours whose grown footprint meets this one are told to the child; refused
        // parts count as neighbours too, since the test reads outlines and not children.
        for (size_t j = 0; j < parts.size(); ++j)
            if (j != i && inflated[j].Intersects(inflated[i]))
                child->GetNeighbourFootprints().push_back(inflated[j]);
    }
    return !parts.empty();
}
