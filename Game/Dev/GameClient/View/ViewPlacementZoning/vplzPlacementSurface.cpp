/*
 * Stores a surface's outline as points and polygon, replaced or emptied together, and finds the
 * placement tool for the derived kind.
 */
#include "vplzPlacementSurface.h"

#include "vplPSPlacement.h"
#include "vplPlacement.h"
#include "vplPlacementManager.h"

vplzPlacementSurface::~vplzPlacementSurface() = default;

bool vplzPlacementSurface::Create(const oxVector<P3f>& outline)
{
    m_vPoints = outline;
    m_Polygon.SetPointsFlat(outline);
    return true;
}

bool vplzPlacementSurface::Destroy()
{
    m_vPoints.clear();
    m_Polygon = ssfPolygon();
    return true;
}

vplPlacement* vplzPlacementSurface::GetTool()
{
    // Looked up on each call, so no tool pointer is cached here.
    vplPlacementManager* manager = vplPlacementManager::s_FindInstance();
    return manager ? manager->GetPlacement((u32)GetPlacementType()) : nullptr;
}
