#include "cbContainerBank.h"
#include "ceEntity.h"
#include "ceEntityManager.h"
#include "oxLog.h"
#include "sltCoLayouts.h"
#include "ssfCoSurfacePosition.h"
#include "vplPSPlacement.h"
#include "vplPlacement.h"
#include "vplPlacementManager.h"
#include "vplPlacementSurface.h"
#include "vplzBuildingMapZone.h"
#include "vplzCoMultiLines.h"
#include "vplzLineOutlineSource.h"
#include "vplzMultiLines.h"
#include "vplzPlacementSurface.h"
#include "vplzZoneTool.h"
#include "vplzZoningManager.h"

namespace
{
constexpr const char* kZoneModule = "VIEWPLACEMENTZONING";

const oxVector<ssfSurfacePart*>& PlotNoParts()
{
    static const oxVector<ssfSurfacePart*> none;
    return none;
}

const ssfPolygon& PlotNoPolygon()
{
    static const ssfPolygon none;
    return none;
}

const oxVector<P3f>& PlotNoPoints()
{
    static const oxVector<P3f> none;
    return none;
}
} // namespace

vplzPlacementZone::~vplzPlacementZone() = default;

bool vplzPlacementZone::IsLineBand() const
{
    auto* source = static_cast<vplzRoadmapInteriorBase*>(m_Desc.GetOutlineSource());
    return m_Desc.HasOutlineSource() && dynamic_cast<vplzLineOutlineSource*>(source) != nullptr;
}

s32 vplzPlacementZone::GetPlacementType() const { return vplEPlacementType_SURFACE; }

vplzZoneTool* vplzPlacementZone::GetNestedZone() const
{
    ssfSurface* surface = m_pSurfacePosition ? m_pSurfacePosition->GetSurface() : nullptr;
    return surface && surface->IsKindOf(ssfESurfaceType_ZONE) ? dynamic_cast<vplzZoneTool*>(surface) : nullptr;
}

const oxVector<ssfSurfacePart*>& vplzPlacementZone::GetParts()
{
    vplzZoneTool* zone = GetNestedZone();
    return zone ? zone->GetParts() : PlotNoParts();
}

const ssfPolygon& vplzPlacementZone::GetOutline()
{
    vplzZoneTool* zone = GetNestedZone();
    return zone ? zone->GetOutline() : PlotNoPolygon();
}

const oxVector<P3f>& vplzPlacementZone::GetVertices()
{
    vplzZoneTool* zone = GetNestedZone();
    return zone ? zone->GetVertices() : PlotNoPoints();
}

bool vplzPlacementZone::Destroy()
{
    m_Desc.Clear();
    return vplzPlacementSurface::Destroy();
}

void vplzPlacementZone::ReleasePreview()
{
    ceEntity* held = m_pHeldEntity;
    m_pHeldEntity = nullptr;
    if (held)
        if (vplzZoningManager* zoning = vplzZoningManager::s_FindInstance())
            zoning->ReleaseEntity(held);
}

bool vplzPlacementZone::UpdatePlot(const oxVector<P3f>& outline, const oxVector<P3f>& inner)
{
    if (!m_pPrototype)
        if (ceEntityManager* entities = ceEntityManager::s_FindInstance())
            m_pPrototype = entities->GetPrototype(s_szDefaultPrototype);
    if (!m_pPrototype)
    {
        OX_ERROR(kZoneModule, "vplzPlacementZone: no plot prototype (%s does not load)", s_szDefaultPrototype);
        return false;
    }
    vplPlacementState& state = GetState();
    // One preview per update: the one of the previous update goes back first.
    ReleasePreview();
    m_pSurfacePosition = nullptr;
    vplzZoningManager* zoning = vplzZoningManager::s_FindInstance();
    ceEntity* entity = zoning ? zoning->TakeEntity(m_pPrototype) : nullptr;
    vplPlacement* tool = GetTool();
    if (!entity)
    {
        state.Reset();
        return false;
    }
    state.PrepareFromEntity(entity);
    vplzBuildingMapZone::s_TakePlot(entity, m_Desc, inner);
    // A multi-line's pieces take the line zone's helper.
    if (auto* lines = dynamic_cast<vplzCoMultiLines*>(entity->GetComponent(vplzCoMultiLines::E_KIND_TYPE)))
        if (vplzMultiLines* linesTool = lines->GetTool())
        {
            linesTool->SetPreviewContext(m_Desc.GetLineHelper().get());
            // The surface is cleared before it is laid again: the pieces of the
            // recycled entity's last line go back.
            if (m_Desc.m_bMultiLines)
                linesTool->Clear();
        }
    m_pHeldEntity = entity;
    if (tool)
        tool->Open(&state);

    cbContainerHandle borrowed;
    oxVector<P3f> own;
    oxVector<P3f>* closed = borrowed.Get<P3f>();
    if (!closed)
        closed = &own;
    state.m_vClickedPoints.clear();
    state.m_vPath.clear();
    if (!outline.empty())
    {
        closed->assign(outline.begin(), outline.end());
        // A multi-line is an open polyline: closing it would lay a piece back to its start.
        if (!m_Desc.m_bMultiLines)
            closed->push_back(outline.front());
    }
    auto* surfaceTool = dynamic_cast<vplPlacementSurface*>(tool);
    const ssfSurfaceSnapDesc saved = surfaceTool ? surfaceTool->GetSnapDesc() : ssfSurfaceSnapDesc();
    if (surfaceTool && !m_Desc.m_bMultiLines)
        surfaceTool->SetSnapDesc(ssfSurfaceSnapDesc());
    if (tool)
        tool->SetPath(&state, *closed);
    // A line road map's plots are laid from the path here: the map reads the
    // multi-line's stops and road lines as soon as its plot exists, and its
    // band fills along the outline source, which lives only during the map's
    // generation.
    if (surfaceTool && (m_Desc.m_bMultiLines || IsLineBand()))
        surfaceTool->BuildSurface(&state);
    vplzBuildingMapZone::s_DropPlotSource(entity);
    if (surfaceTool)
        surfaceTool->SetSnapDesc(saved);
    borrowed.Release();

    state.SetValid(false);
    state.m_bComplete = true;
    // The tool's check sets the state's validity.
    if (tool)
        tool->Update(&state);
    // The plot's layout choice takes the tags the zone gave the surface.
    if (auto* layouts = dynamic_cast<sltCoLayouts*>(entity->GetComponent(sltCoLayouts::E_COMPONENT_TYPE)))
        layouts->SetTags(GetTags(), false, true);
    auto* position = dynamic_cast<ssfCoSurfacePosition*>(entity->GetComponent(ssfCoSurfacePosition::E_COMPONENT_TYPE));
    if (!position || !state.IsValid())
        return false;
    m_pSurfacePosition = position;
    return true;
}

bool vplzPlacementZone::Withdraw()
{
    m_Desc.Clear();
    if (vplzZoneTool* zone = GetNestedZone())
        zone->DiscardChildren();
    if (!IsExisting())
        ReleasePreview();
    return true;
}

bool vplzPlacementZone::CheckGround(const vplPSPlacement& section)
{
    vplzZoneTool* zone = GetNestedZone();
    if (!zone)
        return true;
    bool ok = true;
    for (vplzPlacementSurface* child : zone->GetSurfaces())
        ok = child->CheckGround(section) && ok;
    return ok;
}
