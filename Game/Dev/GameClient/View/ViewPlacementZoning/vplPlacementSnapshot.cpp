// A source of ViewPlacement in the zoning room: the snapshot describes the zone tools'
// plots and surfaces.
// The placement as the placement cursor display reads it each frame, described from the
// placement manager, its tools' states and the terraforming manager into the display's snapshot.
#include "vplPlacementSnapshot.h"

#include <algorithm>
#include <utility>

#include "ceEntity.h"
#include "dbPlacementSnapshot.h"
#include "lndHeightMap.h"
#include "oxStringUtils.h"
#include "scnFeedback.h"
#include "ssfCoSurfacePosition.h"
#include "ssfPlacementSurface.h"
#include "ssfSurface.h"
#include "stCoTransportLine.h"
#include "stCoTransportRouteBuilding.h"
#include "stRouteStop.h"
#include "stTransportRouteManager.h"
#include "vplLandscapeTerraformingManager.h"
#include "vplLandscapeUpdate.h"
#include "vplPlacementFeedbackSummary.h"
#include "vplPlacementManager.h"
#include "vplPlacementRoad.h"
#include "vplPlacementRoute.h"
#include "vplPlacementState.h"
#include "vplRouteData.h"
#include "vplzCoZone.h"
#include "vplzPlacementSurface.h"
#include "vplzZoneTool.h"

namespace
{
// The route tool's nodes as the preview's stops (a stop building by its base position, a road
// stop by its line, section, marker and direction; free points are no stop) and its segments as
// the preview's legs (the leg to the cursor is the current one, those after it the way back).
// The stop of the simulation a route node reuses, when other routes already call at it: the stop
// building's own, or a road-side stop on the node's line whose full section, taken across the road
// as the display takes its keys, is the node's.
void DescribeUsedStop(const vplRouteNode& node, const dbPlacementRouteStop& placed, dbPlacementSnapshot& out)
{
    if (placed.m_pBuilding)
    {
        const stRouteStop* held = node.m_pStopBuilding ? node.m_pStopBuilding->GetStop() : nullptr;
        if (held && held->GetRouteCount() > 0)
            out.m_vRouteUsedStops.push_back(placed);
        return;
    }
    const stCoTransportLine* line = node.m_Stop.m_pLine;
    const stTransportRouteManager* routes = stTransportRouteManager::s_FindInstance();
    if (!line || !routes || placed.m_iSection < 0)
        return;
    const f32 kerb = 0.5f * line->GetRoadWidth();
    const s32 section = line->FindSectionAcross(placed.m_iSection, kerb, true);
    for (const stRouteStop* held : routes->GetStops())
    {
        if (!held || held->GetOwner() || held->GetRouteCount() == 0)
            continue;
        ceComponent* on = nullptr;
        const s32 index = held->GetTargetSection(on);
        if (on != line || line->FindSectionAcross(index, kerb, true) != section)
            continue;
        dbPlacementRouteStop used;
        used.m_pLine = line;
        used.m_iSection = index;
        used.m_pSide = held->GetTarget().lock().get();
        out.m_vRouteUsedStops.push_back(used);
    }
}

void DescribeRoutePreview(const vplPlacementState& state, dbPlacementSnapshot& out)
{
    const vplRouteData* data = vplPlacementRoute::s_GetData(&state);
    if (!data)
        return;
    constexpr s32 kBasePositionComponent = 26; // SBCOBASEPOSITION
    for (const vplRouteNode& node : data->m_vNodes)
    {
        dbPlacementRouteStop stop;
        const ceEntity* building = node.m_pStopBuilding ? node.m_pStopBuilding->GetEntity() : nullptr;
        if (node.m_eSnap == vplERouteSnapType_SNAPBUILDING && building)
            stop.m_pBuilding = building->GetComponent(kBasePositionComponent);
        else if (node.m_eSnap == vplERouteSnapType_SNAPLINE && node.IsOnLine())
        {
            // The node's section is one of the cut sections; the display's keys name the full
            // section beside the road that holds the stop.
            const stCoTransportLine* line = node.m_Stop.m_pLine;
            const f32 kerb = 0.5f * line->GetRoadWidth();
            stop.m_pLine = line;
            stop.m_iSection = line->FindSectionAcross(node.m_Stop.m_iSection, kerb, false, true);
            if (stop.m_iSection < 0)
                stop.m_iSection = line->FindSectionAcross(node.m_Stop.m_iSection, 0.f, false, true);
            stop.m_pSide = node.m_Stop.m_pAttachment.get();
            stop.m_uDirection = node.m_bReverse ? 1 : 0;
        }
        else
            continue;
        out.m_vRouteStops.push_back(stop);
        DescribeUsedStop(node, stop, out);
    }
    bool afterCurrent = false;
    for (const vplRouteSegment& segment : data->m_vSegments)
    {
        dbPlacementRoutePiece piece;
        piece.m_vPoints.assign(segment.m_vPoints.begin(), segment.m_vPoints.end());
        piece.m_uState = segment.m_bLast ? 1 : (afterCurrent && data->m_bAutoReturnPath ? 2 : 0);
        afterCurrent = afterCurrent || segment.m_bLast;
        out.m_vRoutePieces.push_back(std::move(piece));
    }
}

// The zone placements under a surface of the preview, as the cursor display reaches them (a
// zone's child surfaces, down through the plots): a PLACEMENTZONE surface whose owner component
// (its plot entity's surface position) is a zone component is listed with that zone's surfaces.
void DescribeZoneSurfaces(ssfSurface* surface, dbPlacementSnapshot& out, u32 depth)
{
    constexpr u32 kMaxZoneDepth = 8; // as deep as the display draws them
    if (!surface || depth >= kMaxZoneDepth)
        return;
    if (surface->IsKindOf(ssfESurfaceType_PLACEMENTZONE))
    {
        const auto* plot = dynamic_cast<const vplzPlacementZone*>(surface);
        ssfCoSurfacePosition* owner = plot ? plot->GetSurfacePosition() : nullptr;
        const vplzZoneTool* zone = owner && owner->IsKindOf(vplzCoZone::E_COMPONENT_TYPE)
                                       ? static_cast<vplzCoZone*>(owner)->GetZoneTool()
                                       : nullptr;
        if (!zone)
            return;
        const auto listed = [surface](const dbPlacementZoneSurfaces& entry) { return entry.m_pSurface == surface; };
        if (std::any_of(out.m_vZoneSurfaces.begin(), out.m_vZoneSurfaces.end(), listed))
            return;
        dbPlacementZoneSurfaces entry;
        entry.m_pSurface = surface;
        entry.m_vSubSurfaces.assign(zone->GetSurfaces().begin(), zone->GetSurfaces().end());
        out.m_vZoneSurfaces.push_back(std::move(entry));
        for (ssfSurface* sub : zone->GetSurfaces())
            DescribeZoneSurfaces(sub, out, depth + 1);
        return;
    }
    if (surface->IsKindOf(ssfESurfaceType_ZONE))
        for (u32 i = 0; i < surface->GetChildCount(); ++i)
            DescribeZoneSurfaces(surface->GetChild(i), out, depth + 1);
}

// How deep the child placements of zones are described: as deep as the display dispatches them.
constexpr u32 kMaxChildPlacementDepth = 8;

// One placement state as the cursor display reads it: the preview entity, validity, the cursor
// (the cursor hit is also the tool's centre), the path, the road tool's control points (its path)
// and step (its drawing mode), the route tool's stops and legs, the zone placements under the
// preview's surface and, when that surface is a zone, the placements its child surfaces' own
// tools drive, each described the same way. A complete placement counts as ready.
void DescribeState(vplPlacementState& state, s32 type, const vplPlacement* tool, dbPlacementSnapshot& out, u32 depth)
{
    out.m_iType = type;
    out.m_pEntity = state.GetEntity();
    out.m_bValid = state.IsValid();
    out.m_bReady = state.IsComplete();
    out.m_Cursor = state.m_CursorHit.m_Position;
    out.m_Centre = state.m_CursorHit.m_Position;
    for (const vplPathPoint& point : state.GetPath())
        out.m_vPath.push_back(point.m_Position);
    if (const auto* road = type == dbPlacementType_ROAD ? dynamic_cast<const vplPlacementRoad*>(tool) : nullptr)
    {
        out.m_vControlPoints = out.m_vPath;
        out.m_iRoadStep = road->GetDrawingMode(&state);
    }
    else
        for (const vplPlacementPoint& point : state.GetClickedPoints())
            out.m_vControlPoints.push_back(point.m_Hit.m_Position);
    if (type == dbPlacementType_ROUTE)
        DescribeRoutePreview(state, out);
    auto* position =
        out.m_pEntity
            ? dynamic_cast<ssfCoSurfacePosition*>(out.m_pEntity->GetComponent(ssfCoSurfacePosition::E_COMPONENT_TYPE))
            : nullptr;
    ssfSurface* surface = position ? position->GetSurface() : nullptr;
    DescribeZoneSurfaces(surface, out, 0);
    if (!surface || !surface->IsKindOf(ssfESurfaceType_ZONE) || depth >= kMaxChildPlacementDepth)
        return;
    for (u32 i = 0; i < surface->GetChildCount(); ++i)
    {
        auto* placed = dynamic_cast<ssfPlacementSurface*>(surface->GetChild(i));
        const vplPlacement* childTool = placed ? placed->GetTool() : nullptr;
        if (!childTool)
            continue;
        dbPlacementSnapshot child;
        child.m_pSurface = placed;
        child.m_bActive = out.m_bActive;
        child.m_bManagerValid = out.m_bManagerValid;
        DescribeState(placed->GetState(), childTool->m_Type, childTool, child, depth + 1);
        out.m_vChildPlacements.push_back(std::move(child));
    }
}
} // namespace

bool vplDescribePlacement(dbPlacementSnapshot& out)
{
    vplPlacementManager* manager = vplPlacementManager::s_FindInstance();
    if (!manager)
        return false;
    out = dbPlacementSnapshot();
    vplPlacementState& state = manager->GetState();
    const s32 type = manager->GetCurrentPlacementType();
    out.m_bActive = manager->IsActive();
    out.m_bManagerValid = state.IsValid();
    DescribeState(state, type,
                  type >= 0 && (u32)type < manager->GetPlacementCount() ? manager->GetPlacement((u32)type) : nullptr,
                  out, 0);
    if (const vplLandscapeTerraformingManager* terraforming = manager->GetTerraformingManager())
    {
        oxVector<P3f> points;
        terraforming->CollectPreviewPoints(points);
        out.m_vTerraformPoints.assign(points.begin(), points.end());
        // The influence view: the cell under the influence point at the lowest height the
        // operations give it, and the pending updates' influence segments.
        if (const lndHeightMap* landscape = terraforming->GetLandscape())
        {
            const P3f& at = terraforming->GetInfluencePoint();
            const P2s32 cell = landscape->WorldToCell(at.x, at.y);
            const P2u32 grid = landscape->GetGridSize();
            if (cell.x >= 0 && cell.y >= 0 && (u32)cell.x < grid.x && (u32)cell.y < grid.y)
            {
                const P2f corner = landscape->GridToWorld((u32)cell.x, (u32)cell.y);
                const P2f size = landscape->GetCellSize();
                out.m_bInfluence = true;
                out.m_InfluenceCell = P3f(corner.x + size.x * 0.5f, corner.y + size.y * 0.5f,
                                          terraforming->GetHeight((u32)cell.x, (u32)cell.y));
            }
        }
        oxVector<vplInfluenceSegment> segments;
        terraforming->CollectInfluenceSegments(segments);
        for (const vplInfluenceSegment& segment : segments)
            out.m_vInfluenceSegments.push_back(dbPlacementSegment{segment.m_Start, segment.m_End});
    }
    const vplPlacementFeedbackSummary& summary = manager->GetFeedbackSummary();
    out.m_iFeedbackType = (s32)summary.GetStatus();
    const std::u16string& message = summary.GetStatusText();
    out.m_sMessage = oxStringUtil::WideToUtf8(message.data(), message.size());
    for (const vplPlacementFeedback& record : manager->GetFeedbackRecords())
    {
        const scnFeedbackDefinition* definition = record.m_pFeedback ? record.m_pFeedback->GetDefinition() : nullptr;
        if (!definition)
            continue;
        dbPlacementFeedbackItem item;
        item.m_sIcon = definition->GetIcon().c_str();
        item.m_vPositions.push_back(record.m_pFeedback->GetPosition());
        out.m_vFeedbacks.push_back(std::move(item));
    }
    return true;
}
