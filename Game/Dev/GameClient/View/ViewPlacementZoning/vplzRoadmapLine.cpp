// The line road map: the clicked polyline becomes a multi-lines zone (which
// lays the roads), and the road lines it laid become the frame of a band of
// building-map zone on one or both of their sides.
#include <cfloat>
#include <memory>

#include "cbPools.h"
#include "ceEntityManager.h"
#include "dbDisplayManager.h"
#include "oxLog.h"
#include "oxMem.h"
#include "ssfPolygon.h"
#include "stCoTransportLine.h"
#include "stConnectorPlug.h"
#include "vplPsPlacingZone.h"
#include "vplzCoBuildingMapZone.h"
#include "vplzCoMultiLines.h"
#include "vplzCoRoadmapZone.h"
#include "vplzLineOutlineSource.h"
#include "vplzMultiLines.h"
#include "vplzPlacementSurface.h"
#include "vplzRoadmap.h"
#include "vplzRoadmapElement.h"
#include "vplzRoadmapZoneParams.h"
#include "vplzSnapPoint.h"
#include "vplzZoningFactory.h"
#include "vplzZoningManager.h"
#include "ceEntity.h"

namespace
{
constexpr const char* kLineModule = "VIEWPLACEMENTZONING";
constexpr const char* kMultiLinesFile = "data/design/buildings/construction/massplacementtool/multilines.class";
constexpr const char* kBuildingMapFile = "data/design/buildings/construction/massplacementtool/bldmap.class";

// Called on each return path of Generate. Generate takes its arguments by value, so this empties
// that copy's callbacks and leaves the caller's untouched.
void LmEmptyCallbacks(vplzRoadmapGenerateArgs& args)
{
    args.OnRoad = nullptr;
    args.OnZoneSurface = nullptr;
    args.OnInterior = nullptr;
}

// The prototype from the zone parameters wins, and the file is the fallback. The result is null
// when there is no entity manager, so callers must accept a null prototype.
ceEntityPrototype* LmPrototype(ceEntityPrototype* given, const char* file)
{
    if (given)
        return given;
    ceEntityManager* entities = ceEntityManager::s_FindInstance();
    return entities ? entities->GetPrototype(file) : nullptr;
}

// A point whose three coordinates are unset: it parts one road's side from the next.
const P3f kSeparator(FLT_MAX, FLT_MAX, FLT_MAX);

// Keeps points and roads parallel: index i in one belongs to index i in the other, and a separator
// pairs with a null road. A side of three points adds five entries to each list, and two sides in
// a row leave two separators between them.
void LmAppendSide(const stCoTransportLine& line, const P3f& start, const P3f& end, bool minus, vplzRoad* road,
                  oxVector<P3f>& points, oxVector<vplzRoad*>& roads)
{
    points.push_back(kSeparator);
    roads.push_back(nullptr);
    oxVector<P3f> side;
    line.BuildSidePolyline3D(start, end, side, true, minus);
    for (const P3f& p : side)
    {
        points.push_back(p);
        roads.push_back(road);
    }
    points.push_back(kSeparator);
    roads.push_back(nullptr);
}
} // namespace

vplzLineRoadmap::~vplzLineRoadmap() { ReleaseLineElements(); }

// Shared by the destructor and Reset. The two fields are nulled before their elements go back, so
// neither is left pointing at a released element, and a second call finds nothing to do.
void vplzLineRoadmap::ReleaseLineElements()
{
    vplzRoadmapElement* multi = m_pMultiLinesZone;
    vplzRoadmapElement* band = m_pBuildingMapZone;
    m_pMultiLinesZone = nullptr;
    m_pBuildingMapZone = nullptr;
    ReleaseElement(multi);
    ReleaseElement(band);
    // The band zone was given this source and the source was given the road pointers, so the order
    // is band, source, then roads.
    if (m_pOutlineSource)
        OX_DELETE(m_pOutlineSource);
    m_pOutlineSource = nullptr;
    // These wrappers are owned here, created in BuildBandFromLines. The transport line inside each
    // one is a component of a road entity and is not deleted.
    for (vplzRoad* road : m_vLineRoads)
    {
        road->ClearLine();
        OX_DELETE(road);
    }
    m_vLineRoads.clear();
}

bool vplzLineRoadmap::Reset()
{
    ReleaseLineElements();
    return vplzRoadmap::Reset();
}

// Null covers every failure: no zone yet, a placement of another class or kind, or a tool that is
// not a multi-lines surface. Generate treats null as failure, while BuildBandOutline treats it as
// having no lines.
vplzMultiLines* vplzLineRoadmap::GetMultiLinesSurface() const
{
    auto* component = m_pMultiLinesZone ? dynamic_cast<vplzCoMultiLines*>(m_pMultiLinesZone->GetPlacement()) : nullptr;
    if (!component || !component->IsKindOf(vplzCoMultiLines::E_KIND_TYPE))
        return nullptr;
    vplzMultiLines* tool = component->GetTool();
    return tool && tool->IsKind(ssfESurfaceType_MULTILINES) ? tool : nullptr;
}

// The same chain of checks as GetMultiLinesSurface, for the band zone. Generate's final result is
// whether this finds a tool.
vplzZoneTool* vplzLineRoadmap::GetBuildingMapSurface() const
{
    auto* component =
        m_pBuildingMapZone ? dynamic_cast<vplzCoBuildingMapZone*>(m_pBuildingMapZone->GetPlacement()) : nullptr;
    if (!component || !component->IsKindOf(vplzCoBuildingMapZone::E_KIND_TYPE))
        return nullptr;
    vplzZoneTool* tool = component->GetZoneTool();
    return tool && tool->IsKind(ssfESurfaceType_ZONE) ? tool : nullptr;
}

bool vplzLineRoadmap::Generate(vplzRoadmapGenerateArgs args)
{
    const vplzRoadmapZoneParams* params = args.m_pParams;
    SetParams(params);
    SetFlags(args.m_aFlags);
    if (!m_pOutlineSource)
        m_pOutlineSource = OX_NEW(E_POOL_VIEW) vplzLineOutlineSource();
    m_bComplete = false;
    m_vOutline.clear();
    m_vOutlineOnRoad.clear();

    // The line helper lives in the zone's component from one pass to the next.
    std::shared_ptr<void> helper;
    // The helper is held as shared_ptr<void>, which still destroys it as a vplzLineHelper. Without
    // a zone it stays empty, and the multi-lines zone is handed an empty helper.
    if (m_pZone)
    {
        helper = m_pZone->GetLineCache();
        if (!helper)
        {
            auto made = std::make_shared<vplzLineHelper>();
            // Captures nothing and looks the manager up on each call, because the helper is shared
            // with the zone and can outlive this road map.
            made->m_CreateEntity = [](ceEntityPrototype* prototype) -> ceEntity* {
                vplzZoningManager* zoning = vplzZoningManager::s_FindInstance();
                return zoning ? zoning->TakeEntity(prototype) : nullptr;
            };
            helper = made;
            m_pZone->SetLineCache(helper);
        }
    }

    // Tested before the parameters, so an empty click list succeeds even without them and leaves
    // an empty outline.
    if (args.m_vPoints.empty())
    {
        LmEmptyCallbacks(args);
        return true;
    }
    if (!params || !m_pElements)
    {
        OX_ERROR(kLineModule, "[vplzLineRoadmap] A line zone needs its zone parameters");
        LmEmptyCallbacks(args);
        return false;
    }
    ceEntityPrototype* multiLines = LmPrototype(params->GetMultilines(), kMultiLinesFile);
    ceEntityPrototype* buildingMap = LmPrototype(params->GetBuildingMap(), kBuildingMapFile);

    // The elements of an earlier generation without a reset go back first.
    ReleaseElement(m_pMultiLinesZone);
    ReleaseElement(m_pBuildingMapZone);
    // The cast relies on the factory returning a vplzZoneSurface for ROADMAP_ZONE. If just one of
    // the two is created, it stays in its field and goes back on the next Generate, Reset or
    // destruction.
    m_pMultiLinesZone = static_cast<vplzZoneSurface*>(m_pElements->CreateElement(vplzEMeshUserDataType_ROADMAP_ZONE));
    m_pBuildingMapZone = static_cast<vplzZoneSurface*>(m_pElements->CreateElement(vplzEMeshUserDataType_ROADMAP_ZONE));
    if (!m_pMultiLinesZone || !m_pBuildingMapZone)
    {
        LmEmptyCallbacks(args);
        return false;
    }

    {
        oxString text;
        // Without a text the side keeps its earlier value. A text that does not parse, or parses
        // outside RIGHT to BOTH, becomes BOTH; the range test needs RIGHT to stay the lowest and
        // BOTH the highest of the accepted values.
        if (params->GetBuildingSideText(text))
        {
            oxEnum<vplzELinemapBuildingSide> side;
            u32 pos = 0;
            const bool named = side.ReadText(text, pos) && side.IsValid() &&
                               side.GetValue() >= vplzELinemapBuildingSide_RIGHT &&
                               side.GetValue() <= vplzELinemapBuildingSide_BOTH;
            m_eBuildingSide = named ? side.Get() : vplzELinemapBuildingSide_BOTH;
        }
    }
    const bool checkWater = params->GetCheckWater();
    m_pMultiLinesZone->GetDesc().SetCheckWater(checkWater);
    m_pBuildingMapZone->GetDesc().SetCheckWater(checkWater);
    m_pMultiLinesZone->SetPrototype(multiLines);
    m_pBuildingMapZone->SetPrototype(buildingMap);

    // The multi-lines zone over the clicked points.
    oxVector<P2f> clicked;
    clicked.reserve(args.m_vPoints.size());
    for (const P3f& p : args.m_vPoints)
        clicked.push_back(P2f(p.x, p.y));
    m_pMultiLinesZone->GetDesc().SetMultiLines(true);
    m_pMultiLinesZone->GetDesc().SetLineHelper(helper);
    m_pMultiLinesZone->SetOutlines(clicked, oxVector<P2f>());
    if (args.OnZoneSurface)
        args.OnZoneSurface(m_pMultiLinesZone);

    vplzMultiLines* lines = GetMultiLinesSurface();
    if (!lines)
    {
        LmEmptyCallbacks(args);
        return false;
    }
    // The outline comes from the tool's vertices and not from the clicks, so it follows what the
    // tool made of them. Both vectors grow together, one flag per vertex.
    const oxVector<P3f>& points = lines->GetVertices();
    for (u32 i = 0; i < (u32)points.size(); ++i)
    {
        m_vOutline.push_back(P2f(points[i].x, points[i].y));
        m_vOutlineOnRoad.push_back(lines->IsPointSnapped(i) ? 1u : 0u);
    }

    // The band of building-map zone along the lines.
    oxVector<P2f> band;
    // Has to run after the multi-lines callback, since it reads the roads that hang under that
    // surface. It also fills m_pOutlineSource, which is handed to the band zone next.
    BuildBandOutline(band);
    vplzZoneSurfaceDesc& desc = m_pBuildingMapZone->GetDesc();
    // Ownership stays with this road map; ReleaseLineElements deletes the source.
    desc.SetOutlineSource(static_cast<vplzRoadmapInteriorBase*>(m_pOutlineSource));
    desc.SetHasOutlineSource(true);
    m_pBuildingMapZone->SetOutlines(band, oxVector<P2f>());
    if (args.OnZoneSurface)
        args.OnZoneSurface(m_pBuildingMapZone);

    m_bComplete = lines->HasError();
    LmEmptyCallbacks(args);
    return GetBuildingMapSurface() != nullptr;
}

// Collects the transport lines of the child surfaces that are placement roads, skipping children
// without an entity or without that component. With no multi-lines tool the list is empty and the
// work still goes through BuildBandFromLines, which clears the band.
bool vplzLineRoadmap::BuildBandOutline(oxVector<P2f>& band)
{
    oxVector<stCoTransportLine*> found;
    if (const vplzMultiLines* lines = GetMultiLinesSurface())
        for (vplzPlacementSurface* child : lines->GetSurfaces())
        {
            if (!child || !child->IsKindOf(ssfESurfaceType_PLACEMENTROAD))
                continue;
            ceEntity* entity = child->GetState().GetEntity();
            auto* line =
                entity ? static_cast<stCoTransportLine*>(entity->GetComponent(stCoTransportLine::E_COMPONENT_TYPE))
                       : nullptr;
            if (line)
                found.push_back(line);
        }
    return BuildBandFromLines(found, band);
}

// Produces two results from the same lines: the per-side segments for the outline source, which
// respect the building side, and the ribbon polygon, which surrounds the lines whatever the side.
bool vplzLineRoadmap::BuildBandFromLines(const oxVector<stCoTransportLine*>& lines, oxVector<P2f>& band)
{
    band.clear();
    if (!m_pOutlineSource)
        m_pOutlineSource = OX_NEW(E_POOL_VIEW) vplzLineOutlineSource();
    oxVector<P3f> right, left;
    oxVector<vplzRoad*> rightRoads, leftRoads;
    oxVector<P2f> all;
    for (stCoTransportLine* line : lines)
    {
        // A line needs both end plugs, as their positions bound the side polylines. Without them
        // it adds to neither result.
        const stConnectorPlug* first = line ? line->GetPlug(0) : nullptr;
        const stConnectorPlug* last = line ? line->GetPlug(1) : nullptr;
        if (!first || !last)
            continue;
        const P3f start = first->GetPosition();
        const P3f end = last->GetPosition();
        auto* road = OX_NEW(E_POOL_VIEW) vplzRoad();
        road->SetExisting(P2f(start.x, start.y), P2f(end.x, end.y), line);
        m_vLineRoads.push_back(road);
        // Written as "not the other side" so that BOTH passes this test and the next one.
        if (m_eBuildingSide != vplzELinemapBuildingSide_LEFT)
            LmAppendSide(*line, start, end, true, road, right, rightRoads);
        if (m_eBuildingSide != vplzELinemapBuildingSide_RIGHT)
            LmAppendSide(*line, start, end, false, road, left, leftRoads);
        oxVector<P3f> polyline;
        // The return value is the index of the first point to use. The points of all lines join
        // into one list without separators, so the order of the lines shapes the ribbon.
        const u32 from = vplzSnapPoint::GetSectionPolyline(line, polyline);
        for (u32 i = from; i < (u32)polyline.size(); ++i)
            all.push_back(P2f(polyline[i].x, polyline[i].y));
    }
    m_pOutlineSource->BuildSegments(right, left, rightRoads, leftRoads);

    ssfPolygon surround;
    surround.SetRibbon(all, s_fBandDistance);
    band = surround.GetPoints();
    if (!band.empty())
        if (dbDisplayManager* display = dbDisplayManager::s_FindInstance())
            display->SetRedrawRequest(true);
    return true;
}
