#include "vplLandscapeSurfaceUpdate.h"

#include <cmath>

#include "cbPools.h"
#include "mmGeom2D.h"
#include "oxMem.h"
#include "ssfCoSurfacePosition.h"
#include "ssfPolygon.h"
#include "ssfSurfaceOperation.h"
#include "ssfSurfacePart.h"
#include "vplLandscapePlaneUpdate.h"

namespace
{
// The polygon moved outwards by the distance whatever its winding (edges go
// to their left: outwards for a clockwise outline).
void SurfaceUpdateInflate(const ssfPolygon& polygon, f32 distance, ssfPolygon& out)
{
    const bool counterClockwise = mmGeom2D::GetPolygonDoubleArea(polygon.GetPoints()) > 0.0f;
    polygon.Offset(counterClockwise ? -distance : distance, out);
}
} // namespace

vplLandscapeSurfaceUpdate::vplLandscapeSurfaceUpdate(const vplTerraformingParams& params) : vplLandscapeUpdates(params)
{}

vplLandscapeSurfaceUpdate::~vplLandscapeSurfaceUpdate() = default;

bool vplLandscapeSurfaceUpdate::Build(ssfCoSurfacePosition& surfacePosition)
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
    const f32 widening = m_oParams.m_fLevelWidth + m_oParams.m_fCutWidth;
    oxVector<ssfPolygon> inflated(parts.size());
    for (size_t i = 0; i < parts.size(); ++i)
        SurfaceUpdateInflate(parts[i]->GetOutline(), widening, inflated[i]);
    const f32 tanMax = std::tan(m_oParams.m_fAngleMax * 0.0174532924f);
    for (size_t i = 0; i < parts.size(); ++i)
    {
        P3f normal = parts[i]->GetNormal();
        const f32 length = std::sqrt(normal.x * normal.x + normal.y * normal.y + normal.z * normal.z);
        if (!(length > 0.0f))
            continue;
        normal = P3f(normal.x / length, normal.y / length, normal.z / length);
        // Vertical or upside down.
        if (normal.z < 0.001f)
            continue;
        const f32 slope = std::sqrt(normal.x * normal.x + normal.y * normal.y) / normal.z;
        if (std::fabs(slope) - tanMax > 0.01f)
            continue;
        auto* child = OX_NEW(E_POOL_VIEW) vplLandscapePlaneUpdate(m_oParams);
        if (!child->Build(parts[i]->GetCentroid(), normal, parts[i]->GetOutline()))
        {
            child->Clear();
            OX_DELETE(child);
            continue;
        }
        AddUpdate(child);
        for (size_t j = 0; j < parts.size(); ++j)
            if (j != i && inflated[j].Intersects(inflated[i]))
                child->GetNeighbourFootprints().push_back(inflated[j]);
    }
    return !parts.empty();
}
