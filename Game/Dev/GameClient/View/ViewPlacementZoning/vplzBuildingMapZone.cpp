#include "vplzBuildingMapZone.h"

#include <algorithm>
#include <cmath>

#include "ceEntity.h"
#include "ceEntityPrototype.h"
#include "oxLog.h"
#include "sbEPrototypeSection.h"
#include "sbPlacementRuler.h"
#include "sbPsEntityPosition.h"
#include "sclCollisionShape.h"
#include "sclTransportLineShape.h"
#include "stCoTransportJunction.h"
#include "stCoTransportLine.h"
#include "stPsTransportLine.h"
#include "vplPlacementManager.h"
#include "vplPsPlacingZone.h"
#include "vplzCoBuildingMapZone.h"
#include "vplzEntitySelector.h"
#include "vplzPlacementSurface.h"
#include "vplzRoadmapInterior.h"
#include "vplzZoningManager.h"

namespace
{
constexpr const char* kBuildingMapModule = "VIEWPLACEMENTZONING";
// The debug colours of the plots' groups, in turn.
constexpr u32 kBuildingMapColours[4] = {0xFF0000FFu, 0x00FF00FFu, 0x0000FFFFu, 0xFFFF00FFu};

const sbPsEntityPosition* BuildingMapPositionOf(const ceEntityPrototype* prototype)
{
    return prototype ? dynamic_cast<const sbPsEntityPosition*>(
                           prototype->GetSection(sbEPrototypeSection_ENTITYPOSITION, false))
                     : nullptr;
}

bool BuildingMapFlag(bool (vplzZoningManager::*getter)() const)
{
    const vplzZoningManager* zoning = vplzZoningManager::s_FindInstance();
    return zoning && (zoning->*getter)();
}

void GrowBuildingMapArea(sclBox2D& box, bool& empty, const P3f& p, f32 margin)
{
    const f32 x0 = p.x - margin, y0 = p.y - margin, x1 = p.x + margin, y1 = p.y + margin;
    if (empty)
    {
        box.x0 = x0;
        box.y0 = y0;
        box.x1 = x1;
        box.y1 = y1;
        empty = false;
        return;
    }
    box.x0 = std::min(box.x0, x0);
    box.y0 = std::min(box.y0, y0);
    box.x1 = std::max(box.x1, x1);
    box.y1 = std::max(box.y1, y1);
}

// Half the "TransportLine/Dimension" width of the line's prototype; 0 without one.
f32 BuildingMapHalfRoadWidth(const stCoTransportLine* line)
{
    const ceEntityPrototype* prototype = line && line->GetEntity() ? line->GetEntity()->GetPrototype() : nullptr;
    const auto* section =
        prototype
            ? static_cast<const stPsTransportLine*>(prototype->GetSection(sbEPrototypeSection_TRANSPORTLINE, false))
            : nullptr;
    return section ? section->GetDimension().y * 0.5f : 0.f;
}

P2f SegmentDirection(const vplzOutlineSegment& segment)
{
    P2f d(segment.m_End.x - segment.m_Start.x, segment.m_End.y - segment.m_Start.y);
    d.Normalize();
    return d;
}
} // namespace

vplzBuildingMapZone::vplzBuildingMapZone(vplzCoBuildingMapZone* component)
    : m_pTraversalGroup(std::make_unique<vplzMultiLinesGroup>(vplzMultiLinesGroup::E_KIND_LINE))
    , m_pComponent(component)
{}

vplzBuildingMapZone::~vplzBuildingMapZone() = default;

void vplzBuildingMapZone::s_TakePlot(ceEntity* entity, const vplzZoneSurfaceDesc& descriptor,
                                     const oxVector<P3f>& inner)
{
    auto* component =
        entity ? dynamic_cast<vplzCoBuildingMapZone*>(entity->GetComponent(vplzCoBuildingMapZone::E_KIND_TYPE))
               : nullptr;
    vplzBuildingMapZone* tool = component ? component->GetTool() : nullptr;
    if (!tool)
        return;
    tool->SetDescriptor(descriptor);
    tool->SetStoredOutline(inner);
}

void vplzBuildingMapZone::s_DropPlotSource(ceEntity* entity)
{
    auto* component =
        entity ? dynamic_cast<vplzCoBuildingMapZone*>(entity->GetComponent(vplzCoBuildingMapZone::E_KIND_TYPE))
               : nullptr;
    if (vplzBuildingMapZone* tool = component ? component->GetTool() : nullptr)
        tool->m_Descriptor.SetOutlineSource(nullptr);
}

vplzCoZone* vplzBuildingMapZone::GetComponent() const { return m_pComponent; }

vplzEntitySelector* vplzBuildingMapZone::GetSelector() const
{
    vplzZoningManager* zoning = vplzZoningManager::s_FindInstance();
    return zoning ? zoning->GetEntitySelector(false) : nullptr;
}

bool vplzBuildingMapZone::Clear()
{
    // The previews' entities go back to their recyclers too, not only the surfaces.
    ReleasePreviews();
    m_vStrips.clear();
    m_vGroups.clear();
    return vplzZoneTool::Clear();
}

bool vplzBuildingMapZone::RemoveSurface(vplzPlacementSurface* surface)
{
    if (BuildingMapFlag(&vplzZoningManager::IsDrawUnplacedBuilding))
        return true;
    return vplzZoneTool::RemoveSurface(surface);
}

void vplzBuildingMapZone::ReleasePreviews()
{
    const oxVector<vplzPlacementSurface*> children = GetSurfaces();
    for (vplzPlacementSurface* child : children)
        vplzZoneTool::RemoveSurface(child);
}

u32 vplzBuildingMapZone::FindStraightRun(const oxVector<vplzOutlineSegment>& segments, u32 start)
{
    const u32 count = (u32)segments.size();
    if (start >= count)
        return start;
    const P2f reference = SegmentDirection(segments[start]);
    u32 first = start;
    for (u32 step = 1; step < count; ++step)
    {
        const u32 previous = (start + count - step) % count;
        const vplzOutlineSegment& segment = segments[previous];
        if (segment.m_bSkip || SegmentDirection(segment).Dot(reference) <= s_fStraightCosine)
            break;
        first = previous;
    }
    return first;
}

bool vplzBuildingMapZone::Update(const oxVector<P3f>& given)
{
    if (m_pComponent)
        m_pComponent->BeginPass();
    ReleasePreviews();
    // The block's interior lives only while its road map generates: the pass it
    // was handed for uses it, later passes fill the outline alone.
    auto* source = static_cast<vplzRoadmapInteriorBase*>(m_Descriptor.GetOutlineSource());
    m_Descriptor.SetOutlineSource(nullptr);
    m_vStrips.clear();
    m_vGroups.clear();
    m_vOrder.clear();
    if (m_pComponent)
        m_pComponent->ClearDebugBoxes();
    const oxVector<P3f> outline = m_vStoredOutline.empty() ? given : m_vStoredOutline;
    bool result = vplzZoneTool::Update(outline);
    if (outline.size() <= 2 || !m_pComponent)
        return true;

    // The parameters again from the zone entity's PLACINGZONE section.
    vplzEntitySelector* selector = GetSelector();
    vplzPsBuildingMap& params = m_pComponent->GetPsBuildingMap();
    {
        vplPsPlacingZone working;
        ceEntity* entity = m_pComponent->GetEntity();
        ceEntityPrototype* prototype = entity ? entity->GetPrototype() : nullptr;
        auto* own = prototype
                        ? static_cast<vplPsPlacingZone*>(prototype->GetSection(sbEPrototypeSection_PLACINGZONE, false))
                        : nullptr;
        working.Merge(own, nullptr);
        params.InitFromSection(working);
        if (selector)
        {
            working.FillAllResults(selector->GetResults());
            selector->AddZoneEntity(entity);
            SetCompanyEntity(selector->GetCompany());
        }
    }
    m_pComponent->ResetPicks();

    // The groups of this pass, kept until the next one.
    if (BuildingMapFlag(&vplzZoningManager::IsUseFakeGauges))
    {
        for (const P2f& key : {P2f(40.f, 40.f), P2f(20.f, 40.f), P2f(20.f, 20.f)})
        {
            m_vGroups.emplace_back(vplzMultiLinesGroup::E_KIND_BUILDING);
            m_vGroups.back().Init(key);
        }
    }
    else
    {
        for (const auto& group : params.GetGroups())
            if (group && group->GetKey().x >= s_fMinKey && group->GetKey().y >= s_fMinKey)
                m_vGroups.push_back(*group);
    }
    const f32 margin = 20.f + (m_vGroups.empty() ? 0.f : m_vGroups[0].GetKey().x);

    // The segments and the area they span.
    oxVector<vplzOutlineSegment> segments;
    f32 p = 0.5f;
    if (source)
    {
        if (ceEntityPrototype* road = source->GetRoadPrototype())
        {
            m_pTraversalGroup->ClearPrototypes();
            m_pTraversalGroup->Init(P2f(source->GetRoadWidth(), source->GetBuildingDepth()));
            m_pTraversalGroup->AddPrototype(road);
        }
        source->CollectOutlineSegments(segments);
        m_PlotRegistry.SetTraversalSlots(source->GetTraversalSlots());
        p = 0.2f;
    }
    else
    {
        m_PlotRegistry.SetTraversalSlots({});
        // The strips lie on the left of a segment: along a clockwise outline the
        // segments run backwards, so that they stay inside it.
        f32 twiceArea = 0.f;
        for (u32 i = 0; i < outline.size(); ++i)
        {
            const P3f& a = outline[i];
            const P3f& b = outline[(i + 1) % outline.size()];
            twiceArea += a.x * b.y - b.x * a.y;
        }
        const u8 kind = twiceArea < 0.f ? 1 : 0;
        for (u32 i = 0; i < outline.size(); ++i)
            segments.push_back(vplzOutlineSegment(outline[i], outline[(i + 1) % outline.size()], kind, nullptr));
    }
    sclBox2D area;
    bool empty = true;
    for (const vplzOutlineSegment& segment : segments)
    {
        if (segment.m_bSkip)
            continue;
        GrowBuildingMapArea(area, empty, segment.m_Start, margin);
        GrowBuildingMapArea(area, empty, segment.m_End, margin);
    }

    // The order the strips are built and filled in.
    const u32 count = (u32)segments.size();
    if (params.GetSortStripBuildingByLength())
    {
        for (u32 i = 0; i < count; ++i)
            m_vOrder.push_back(i);
        auto length = [&segments](u32 i) {
            const P3f d = segments[i].m_End - segments[i].m_Start;
            return d.Length();
        };
        std::stable_sort(m_vOrder.begin(), m_vOrder.end(), [&](u32 a, u32 b) { return length(a) > length(b); });
    }
    else
    {
        u32 start = 0;
        while (start < count && segments[start].m_bSkip)
            ++start;
        const u32 first = start < count ? FindStraightRun(segments, start) : 0;
        for (u32 i = 0; i < count; ++i)
            m_vOrder.push_back((first + i) % count);
    }

    // What already stands there.
    std::vector<sclCollisionShape*> objects;
    if (!empty)
        if (vplPlacementManager* placement = vplPlacementManager::s_FindInstance())
            placement->CollectShapesInRect(area, objects);

    oxVector<vplzMultiLinesGroup*> groups;
    for (vplzMultiLinesGroup& group : m_vGroups)
        groups.push_back(&group);
    m_vStrips.resize(count);
    for (u32 index : m_vOrder)
        if (!segments[index].m_bSkip)
            m_vStrips[index].Build(segments[index], groups, nullptr, p);

    // Plots group by group, each strip in turn, and the buildings on each new plot.
    bool anyPlot = false;
    for (vplzMultiLinesGroup* group : groups)
    {
        for (u32 index : m_vOrder)
        {
            if (segments[index].m_bSkip)
                continue;
            vplzBuildingStrip& strip = m_vStrips[index];
            const u32 before = (u32)strip.GetPlots().size();
            strip.PlacePlots(objects, group, &m_PlotRegistry);
            for (u32 k = before; k < strip.GetPlots().size(); ++k)
            {
                anyPlot = true;
                PlacePlotBuildings(strip.GetPlots()[k], strip.GetRoadEntity(), objects, strip.GetSetback() + 1.f);
            }
        }
    }
    if (BuildingMapFlag(&vplzZoningManager::IsDrawZoneLimitsDebug))
    {
        for (const vplzBuildingStrip& strip : m_vStrips)
            for (const vplzBuildingPlot& plot : strip.GetPlots())
            {
                const u32 group = (u32)(std::find(groups.begin(), groups.end(), plot.GetGroup()) - groups.begin());
                m_pComponent->DrawDebugBox(plot.GetRect(), kBuildingMapColours[group % 4u]);
            }
    }
    result = m_PlotRegistry.Check(source) && result;
    result = (anyPlot || m_Descriptor.HasOutlineSource()) && result;
    if (!result)
        DiscardChildren();
    params.Clear();
    return result;
}

void vplzBuildingMapZone::PlacePlotBuildings(const vplzBuildingPlot& plot, stCoTransportLine* road,
                                             std::vector<sclCollisionShape*>& objects, f32 offsetLimit)
{
    const vplzMultiLinesGroup* group = plot.GetGroup();
    vplzEntitySelector* selector = GetSelector();
    if (!group || !selector || !m_pComponent)
        return;
    const P2f key = group->GetKey();
    OX_ASSERT(key.x >= s_fMinKey, kBuildingMapModule, "[vplzBuildingMapZone] A plot's key is narrower than 0.01");
    if (!(key.x >= s_fMinKey))
        return;
    const P2f front = plot.GetCorner(3) - plot.GetCorner(0);
    const f32 length = front.Length();
    if (!(length > 0.f) || !std::isfinite(length))
        return;
    const P2f dir(front.x / length, front.y / length);
    const P2f perp(-dir.y, dir.x);
    // Never more slots than the front holds of the smallest key.
    const f32 wanted = std::floor((length + 1.f) / key.x);
    const f32 bound = std::floor((length + 1.f) / s_fMinKey);
    const u32 slots = (u32)std::min(wanted, bound);
    // A prototype that never fits is not tried more often than there are candidates.
    u32 candidates = 0;
    for (const vplzCoZonePrototypeResult& category : selector->GetResults().GetCategories())
        candidates += (u32)category.m_vpPrototypes.size();
    const bool checkWater = m_Descriptor.IsCheckWater();
    for (u32 i = 0; i < slots; ++i)
    {
        selector->ResetSelection();
        for (u32 attempt = 0; attempt <= candidates; ++attempt)
        {
            ceEntityPrototype* prototype = selector->PickPrototype(key, m_pComponent->GetRandom());
            const sbPsEntityPosition* position = BuildingMapPositionOf(prototype);
            if (!prototype || !position)
                break;
            const P2f size = position->GetDimension();
            const P2f origin = plot.GetCorner(0) + dir * (key.x * (f32)i);
            const P2f centre2 = origin + dir * (size.x * 0.5f) + perp * (size.y * 0.5f);
            P3f centre;
            P3f ahead;
            vplzGroundPoint(centre, centre2, checkWater);
            vplzGroundPoint(ahead, centre2 + dir, checkWater);
            vplzPlacementSurface* surface = PlaceBuildingAt(centre, ahead, size, prototype, road, objects, offsetLimit,
                                                            plot.GetRect().GetMinZ(), plot.GetRect().GetMaxZ());
            if (!surface)
                continue;
            if (surface->GetState().m_bValid)
            {
                if (auto* building = dynamic_cast<vplzPlacementBuilding*>(surface))
                    if (sclCollisionShape* shape = building->GetCollisionObject())
                        objects.push_back(shape);
                break;
            }
            RemoveSurface(surface);
        }
    }
}

bool vplzBuildingMapZone::GroundOnRoad(const sclCollisionShape* hit, P3f& point)
{
    if (!hit)
        return false;
    if (hit->IsType(sclECollisionType_TRANSPORTJUNCTION))
    {
        ceEntity* entity = hit->GetEntity();
        auto* junction =
            entity ? static_cast<stCoTransportJunction*>(entity->GetComponent(stCoTransportJunction::E_COMPONENT_TYPE))
                   : nullptr;
        if (!junction)
            return false;
        f32 height = point.z;
        s32 part = -1;
        junction->GetHeightAt(height, part, point);
        point.z = height;
        return true;
    }
    if (hit->IsType(sclECollisionType_TRANSPORTLINE))
    {
        const stCoTransportLine* line = static_cast<const sclTransportLineShape*>(hit)->GetLine();
        if (!line)
            return false;
        P3f nearest;
        if (line->NearestPointOnCentreLine(point, nearest, false, false) < 0)
            return false;
        const sbPlacementRuler* rules = sbPlacementRuler::s_FindInstance();
        const f32 pavement = rules ? rules->GetSnapToPavementHeight() : 0.6f;
        const f32 offset = rules ? rules->GetRoadHeightOffset() : -0.3f;
        point.z = nearest.z + pavement - offset;
        return true;
    }
    return false;
}

vplzPlacementSurface* vplzBuildingMapZone::PlaceBuildingAt(P3f centre, P3f ahead, const P2f& footprint,
                                                           ceEntityPrototype* prototype, stCoTransportLine* road,
                                                           const std::vector<sclCollisionShape*>& objects,
                                                           f32 offsetLimit, f32 minZ, f32 maxZ)
{
    P2f axis(ahead.x - centre.x, ahead.y - centre.y);
    axis.Normalize();
    const P2f depth(-axis.y, axis.x);
    ssfOrientedRect rect;
    rect.SetFromCentreAndAxis(P2f(centre.x, centre.y), axis, footprint.x, footprint.y, 0.f);
    ssfOrientedRect reach = rect;
    reach.Inflate(10.f);

    // The roads it may stand on: its own when that one holds, else the road lines near it.
    std::vector<const sclCollisionShape*> candidates;
    if (road && road->GetShape())
    {
        P3f first(centre.x, centre.y, centre.z);
        if (GroundOnRoad(road->GetShape(), first))
            candidates.push_back(road->GetShape());
    }
    const bool ownRoad = !candidates.empty();
    if (!ownRoad)
        for (const sclCollisionShape* object : objects)
            if (object && object->IsType(sclECollisionType_TRANSPORTLINE) && object->IntersectsRect(reach))
                candidates.push_back(object);
    bool counted = false;
    f32 offset = -3.4028235e38f;
    const sclCollisionShape* chosen = nullptr;
    P3f chosenPoint;
    for (const sclCollisionShape* candidate : candidates)
    {
        const stCoTransportLine* line = static_cast<const sclTransportLineShape*>(candidate)->GetLine();
        P3f nearest;
        if (!line || line->NearestPointOnCentreLine(centre, nearest, false, false) < 0)
            continue;
        const P2f toCentre(centre.x - nearest.x, centre.y - nearest.y);
        if (toCentre.LengthSq() >= 1600.f || nearest.z < minZ || nearest.z > maxZ)
            continue;
        const f32 halfRoad = BuildingMapHalfRoadWidth(line);
        // The gap between the road's side and the building's front, across the footprint.
        const f32 gap = toCentre.Dot(depth) - halfRoad - footprint.y * 0.5f;
        if (gap > offsetLimit)
            return nullptr;
        counted = true;
        if (gap > offset)
        {
            offset = gap;
            chosen = candidate;
            chosenPoint = nearest;
        }
    }
    if (!candidates.empty() && !counted)
        return nullptr;
    if (counted)
    {
        if (!ownRoad)
            offset = std::min(offset, 0.f);
        if (!GroundOnRoad(chosen, chosenPoint))
            return nullptr;
        const P2f move = depth * (-offset);
        centre.x += move.x;
        centre.y += move.y;
        ahead.x += move.x;
        ahead.y += move.y;
    }
    if (!GetOutline().Contains(P2f(centre.x, centre.y)))
        return nullptr;
    return MakePreview(centre, ahead, prototype);
}

vplzPlacementSurface* vplzBuildingMapZone::MakePreview(const P3f& centre, const P3f& ahead,
                                                       ceEntityPrototype* prototype)
{
    if (!prototype && !m_vGroups.empty() && !m_vGroups[0].GetPrototypes().empty())
        prototype = m_vGroups[0].GetPrototypes()[0];
    auto* building =
        static_cast<vplzPlacementBuilding*>(vplzCreatePlacementSurface(ssfESurfaceType_PLACEMENTBUILDING, nullptr));
    if (!building)
        return nullptr;
    building->SetPrototype(prototype);
    if (!building->Create({centre, ahead}) || !AddSurface(building))
    {
        building->Withdraw();
        building->Destroy();
        vplzPlacementSurface* surface = building;
        vplzReleasePlacementSurface(surface);
        return nullptr;
    }
    const vplPlacementState& state = building->GetState();
    if (state.GetEntity() && state.m_bValid)
    {
        if (vplzEntitySelector* selector = GetSelector())
            selector->AddEntity(state.GetEntity());
        if (m_pComponent && BuildingMapFlag(&vplzZoningManager::IsDrawBuildingDebug))
            m_pComponent->AddDebugFeedback(centre);
    }
    return building;
}

vplzPlacementSurface* vplzBuildingMapZone::PlaceBuildingOfSize(const P3f& position, const P3f& direction,
                                                               const P2f& size)
{
    // The smallest group at least that size: the last such one, largest first.
    const vplzMultiLinesGroup* found = nullptr;
    for (const vplzMultiLinesGroup& group : m_vGroups)
        if (group.GetKey().x >= size.x && group.GetKey().y >= size.y)
            found = &group;
    if (!found || found->GetPrototypes().empty())
        return nullptr;
    return PlaceBuildingOfPrototype(position, direction, found->GetPrototypes()[0]);
}

vplzPlacementSurface* vplzBuildingMapZone::PlaceBuildingOfPrototype(const P3f& position, const P3f& direction,
                                                                    ceEntityPrototype* prototype)
{
    if (!BuildingMapPositionOf(prototype))
        return nullptr;
    return MakePreview(position, position + direction, prototype);
}
