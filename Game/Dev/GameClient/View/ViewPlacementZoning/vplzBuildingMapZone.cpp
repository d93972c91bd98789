/*
 * Fills one building zone with preview buildings laid along roads or along the zone's outline.
 * Each pass begins in StartPass, which drops the last pass's previews, settles the outline and
 * reloads the zone's parameters. Update then cuts the outline, or the segments of a road map's
 * interior, into strips, lets them lay plots and fills each plot slot by slot, while
 * UpdateAlongOutline skips strips and fills each edge inwards from its ends. Both routes end in
 * MakePreview, which creates the surface and reports valid buildings to the entity selector.
 * Groups are tried in their stored order, and plots point into m_vGroups, so that list has to stay
 * unchanged until the next pass.
 */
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
#include "ssfSurfacePositionShape.h"
#include "stCoTransportJunction.h"
#include "stCoTransportLine.h"
#include "stPsTransportLine.h"
#include "vplPlacementManager.h"
#include "vplPsPlacingZone.h"
#include "vplzCoBuildingMapZone.h"
#include "vplzEntitySelector.h"
#include "vplzLineOutlineSource.h"
#include "vplzPlacementSurface.h"
#include "vplzRoadmapInterior.h"
#include "vplzZoningManager.h"

namespace
{
constexpr const char* kBuildingMapModule = "VIEWPLACEMENTZONING";
// The debug colours of the plots' groups, in turn.
constexpr u32 kBuildingMapColours[4] = {0xFF0000FFu, 0x00FF00FFu, 0x0000FFFFu, 0xFFFF00FFu};

// A coordinate of a separator (the float's largest value) or a broken one is
// undefined; an outline point is defined when both its plane coordinates are.
bool BuildingMapIsDefined(f32 value) { return std::isfinite(value) && std::fabs(value) < 3.4028235e38f; }
bool BuildingMapIsDefined(const P3f& point) { return BuildingMapIsDefined(point.x) && BuildingMapIsDefined(point.y); }

// The collision shapes the placement manager holds in the rectangle's bounding box.
void BuildingMapShapesIn(const ssfOrientedRect& rect, std::vector<sclCollisionShape*>& out)
{
    // Without a placement manager the list stays as it was handed in. The query is coarser than
    // the rectangle itself, so callers still test IntersectsRect on what they get.
    if (vplPlacementManager* placement = vplPlacementManager::s_FindInstance())
        placement->CollectShapesInRect(rect, out);
}

// More slots than this along one front are refused: such a front comes from broken outline data.
constexpr f32 kBuildingMapMaxSlots = 65536.f;

// The whole key widths of a front of that span (0 for none); false (logged)
// when the front holds more than can be laid.
bool BuildingMapSlots(f32 span, f32 keyX, u32& out)
{
    out = 0;
    // Rounds down to whole keys: a span of 60.5 with a key of 20 gives 3.025, so 3 slots. The key
    // must be above zero, which callers check against s_fMinKey first.
    const f32 slots = std::floor(span / keyX);
    // Written as a negated comparison so that a NaN is refused as well; a plain greater-than test
    // would let it through to the integer cast below.
    if (!(slots <= kBuildingMapMaxSlots))
    {
        OX_ERROR(kBuildingMapModule, "[vplzBuildingMapZone] A front of %g holds %g slots of %g, more than %g",
                 (double)span, (double)slots, (double)keyX, (double)kBuildingMapMaxSlots);
        return false;
    }
    // A negative span gives a negative count, which must not reach the unsigned cast.
    out = slots > 0.f ? (u32)slots : 0u;
    return true;
}

const sbPsEntityPosition* BuildingMapPositionOf(const ceEntityPrototype* prototype)
{
    // Null covers three cases at once: no prototype, no position section, or a section of another
    // type. Callers treat them alike and place nothing.
    return prototype ? dynamic_cast<const sbPsEntityPosition*>(
                           prototype->GetSection(sbEPrototypeSection_ENTITYPOSITION, false))
                     : nullptr;
}

bool BuildingMapFlag(bool (vplzZoningManager::*getter)() const)
{
    // With no zoning manager every flag reads as false, so the debug drawing and the fake gauges
    // are simply off.
    const vplzZoningManager* zoning = vplzZoningManager::s_FindInstance();
    return zoning && (zoning->*getter)();
}

// Widens the box to cover the point and a margin around it. The first point replaces the box
// outright, since the box has no meaningful limits until then; the flag in empty tells the two
// cases apart and stays true if no point was ever added.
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

// Only the plane counts, so a climb along a straight road is not taken for a turn.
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
    // Both the descriptor and the inner outline are kept by the tool; StartPass prefers a stored
    // outline to the one a pass is given, so the plot taken here shapes the passes that follow.
    tool->SetDescriptor(descriptor);
    tool->SetStoredOutline(inner);
}

void vplzBuildingMapZone::s_DropPlotSource(ceEntity* entity)
{
    // Once the source is cleared, the next Update finds none and builds its segments from the
    // outline points instead.
    auto* component =
        entity ? dynamic_cast<vplzCoBuildingMapZone*>(entity->GetComponent(vplzCoBuildingMapZone::E_KIND_TYPE))
               : nullptr;
    if (vplzBuildingMapZone* tool = component ? component->GetTool() : nullptr)
        tool->m_Descriptor.SetOutlineSource(nullptr);
}

vplzCoZone* vplzBuildingMapZone::GetComponent() const { return m_pComponent; }

vplzEntitySelector* vplzBuildingMapZone::GetSelector() const
{
    // May return null; each caller in this file has to be ready for that.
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
    // With this flag on, the surface is kept and success is reported, so rejected buildings stay
    // among the children. Code that really must empty the zone calls the base method instead, as
    // ReleasePreviews does.
    if (BuildingMapFlag(&vplzZoningManager::IsDrawUnplacedBuilding))
        return true;
    return vplzZoneTool::RemoveSurface(surface);
}

bool vplzBuildingMapZone::HasValidBuilding() const
{
    for (vplzPlacementSurface* child : GetSurfaces())
        if (child && child->IsKindOf(ssfESurfaceType_PLACEMENTBUILDING) && child->GetState().m_bValid)
            return true;
    return false;
}

bool vplzBuildingMapZone::IsRoadAllowed(const sclCollisionShape* line) const
{
    // Unless the zone is set to turn to the interior, each road will do. Otherwise only a line
    // whose entity index the selector knows is accepted, and a missing selector or entity means
    // no.
    if (!m_pComponent || !m_pComponent->GetPsBuildingMap().GetTurnToIntern())
        return true;
    const vplzEntitySelector* selector = GetSelector();
    const ceEntity* entity = line ? line->GetEntity() : nullptr;
    return selector && entity && selector->HasRoad(entity->GetIndex());
}

void vplzBuildingMapZone::ReleasePreviews()
{
    // This is a copy on purpose: removing a surface changes the tool's own list, which would upset
    // a loop running over it.
    const oxVector<vplzPlacementSurface*> children = GetSurfaces();
    for (vplzPlacementSurface* child : children)
        vplzZoneTool::RemoveSurface(child);
}

// Walks backwards round the closed ring from start to where its straight stretch begins, so that a
// front is not entered halfway along. With 6 segments and start 0, if 5 and 4 run on straight and
// 3 turns off, the result is 4.
u32 vplzBuildingMapZone::FindStraightRun(const oxVector<vplzOutlineSegment>& segments, u32 start)
{
    const u32 count = (u32)segments.size();
    if (start >= count)
        return start;
    // Each earlier segment is compared with the starting one, not with its neighbour, so many
    // small bends cannot add up to a curve that still counts as straight.
    const P2f reference = SegmentDirection(segments[start]);
    u32 first = start;
    // Stopping before count steps keeps a ring without any turn from looping for ever. A skipped
    // segment also ends the run.
    for (u32 step = 1; step < count; ++step)
    {
        // Adding count before subtracting keeps the unsigned value from wrapping below zero; step
        // is always smaller than count.
        const u32 previous = (start + count - step) % count;
        const vplzOutlineSegment& segment = segments[previous];
        if (segment.m_bSkip || SegmentDirection(segment).Dot(reference) <= s_fStraightCosine)
            break;
        first = previous;
    }
    return first;
}

// Shared opening of Update and UpdateAlongOutline. It returns true only when there is a component
// and an outline of more than two points; otherwise the caller stops there. The base tool's own
// verdict is passed back separately in result.
bool vplzBuildingMapZone::StartPass(const oxVector<P3f>& given, oxVector<P3f>& outline, bool& result)
{
    if (m_pComponent)
        m_pComponent->BeginPass();
    // The old state goes before anything new is read, or the buildings of the last pass would
    // still be registered while this one fills the zone.
    ReleasePreviews();
    m_vStrips.clear();
    m_vGroups.clear();
    m_vOrder.clear();
    if (m_pComponent)
        m_pComponent->ClearDebugBoxes();
    // The outline handed over with a plot wins over the argument as long as it is stored.
    outline = m_vStoredOutline.empty() ? given : m_vStoredOutline;
    // The zone's shape is made of the outline's defined points (no separator).
    oxVector<P3f> defined;
    for (const P3f& point : outline)
        if (BuildingMapIsDefined(point))
            defined.push_back(point);
    m_Shape.Build(defined);
    result = vplzZoneTool::Update(outline);
    if (outline.size() <= 2 || !m_pComponent)
        return false;

    // The parameters again from the zone entity's PLACINGZONE section.
    vplzEntitySelector* selector = GetSelector();
    // Both fill methods clear these parameters when they finish, so every pass has to load them
    // again before it reads a group, a key or a flag.
    vplzPsBuildingMap& params = m_pComponent->GetPsBuildingMap();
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
        // The selector's results are filled here, before any pick; PlacePlotBuildings later counts
        // these candidates to limit its attempts.
        working.FillAllResults(selector->GetResults());
        selector->AddZoneEntity(entity);
        SetCompanyEntity(selector->GetCompany());
    }
    m_pComponent->ResetPicks();
    return true;
}

void vplzBuildingMapZone::TakeGroups()
{
    // Null groups and those with a key side under s_fMinKey are left out, because keys are
    // divisors when slots are counted. The groups are copied, so they survive the params.Clear()
    // at the end of the pass.
    for (const auto& group : m_pComponent->GetPsBuildingMap().GetGroups())
        if (group && group->GetKey().x >= s_fMinKey && group->GetKey().y >= s_fMinKey)
            m_vGroups.push_back(*group);
}

bool vplzBuildingMapZone::Update(const oxVector<P3f>& given)
{
    // The block's interior lives only while its road map generates: the pass it
    // was handed for uses it, later passes fill the outline alone.
    auto* source = static_cast<vplzRoadmapInteriorBase*>(m_Descriptor.GetOutlineSource());
    // Cleared before the first possible return, so the pointer is not kept past this pass even
    // when StartPass ends it early.
    m_Descriptor.SetOutlineSource(nullptr);
    oxVector<P3f> outline;
    bool result = true;
    if (!StartPass(given, outline, result))
        return true;
    // No null test is needed here: StartPass returns true only with a component.
    vplzPsBuildingMap& params = m_pComponent->GetPsBuildingMap();

    // The groups of this pass, kept until the next one.
    if (BuildingMapFlag(&vplzZoningManager::IsUseFakeGauges))
    {
        // Three fixed keys stand in for the zone's groups, largest first, in the same order that
        // the filling below relies on.
        for (const P2f& key : {P2f(40.f, 40.f), P2f(20.f, 40.f), P2f(20.f, 20.f)})
        {
            m_vGroups.emplace_back(vplzMultiLinesGroup::E_KIND_BUILDING);
            m_vGroups.back().Init(key);
        }
    }
    else
        TakeGroups();
    // The margin widens the search for existing objects beyond the segments, by the first group's
    // width. With the fake gauges that is 20 + 40 = 60 on each side.
    const f32 margin = 20.f + (m_vGroups.empty() ? 0.f : m_vGroups[0].GetKey().x);

    // The segments and the area they span.
    oxVector<vplzOutlineSegment> segments;
    f32 p = 0.5f;
    if (source)
    {
        if (ceEntityPrototype* road = source->GetRoadPrototype())
        {
            // Emptied first so that the group offers just the road of the current source, not
            // those of earlier passes as well.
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
        // Slots left from an earlier pass with an interior must not be checked against this
        // outline.
        m_PlotRegistry.SetTraversalSlots({});
        // The strips lie on the left of a segment: along a clockwise outline the
        // segments run backwards, so that they stay inside it.
        f32 twiceArea = 0.f;
        // The sum is positive for an anticlockwise ring. For the square (0,0), (10,0), (10,10),
        // (0,10) the terms are 0, 100, 100 and 0, so it is 200 and kind is 0; the same points in
        // reverse give -200 and kind 1.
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
        // Skipped segments do not widen the area. If all are skipped, empty stays true and the
        // placement manager is not asked at all.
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
        // Longest first. The stable sort keeps segments of equal length in outline order, so the
        // same outline gives the same filling each time. Skipped segments are sorted too and
        // passed over later.
        std::stable_sort(m_vOrder.begin(), m_vOrder.end(), [&](u32 a, u32 b) { return length(a) > length(b); });
    }
    else
    {
        u32 start = 0;
        // The run must start from a usable segment. If there is none, the order begins at 0 and
        // the loops below skip each entry.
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
    // The strips and their plots work with pointers into m_vGroups, so nothing may be added to
    // that list from here on.
    for (vplzMultiLinesGroup& group : m_vGroups)
        groups.push_back(&group);
    // One strip per segment, skipped ones included, so that a segment and its strip share the same
    // index.
    m_vStrips.resize(count);
    // The strips keep to the zone's own placement surface unless they are
    // sorted by length; the surface's first flag is raised while they are
    // built against it.
    const bool sorted = params.GetSortStripBuildingByLength();
    auto* surface = dynamic_cast<ssfSurfacePositionShape*>(m_pComponent->GetCollisionShape());
    if (surface)
        surface->m_uState = sorted ? 0u : 1u;
    for (u32 index : m_vOrder)
        if (!segments[index].m_bSkip)
            m_vStrips[index].Build(segments[index], groups, sorted ? nullptr : surface, p);
    // Lowered again before any plot is placed, so the flag is up only while the strips are being
    // built.
    if (surface)
        surface->m_uState = 0u;

    // Plots group by group, each strip in turn, and the buildings on each new plot.
    bool anyPlot = false;
    // The group is the outer loop, so the first group gets its chance on every strip before the
    // next group takes what is left. Swapping the loops would let small plots on the first strip
    // use up room before larger ones were tried elsewhere.
    for (vplzMultiLinesGroup* group : groups)
    {
        for (u32 index : m_vOrder)
        {
            if (segments[index].m_bSkip)
                continue;
            vplzBuildingStrip& strip = m_vStrips[index];
            // A strip's plots add up over the groups; remembering the count makes sure that only
            // those just added are filled, and none twice.
            const u32 before = (u32)strip.GetPlots().size();
            strip.PlacePlots(objects, group, &m_PlotRegistry);
            for (u32 k = before; k < strip.GetPlots().size(); ++k)
            {
                anyPlot = true;
                // The list of objects grows with each valid building, so later plots and strips
                // take account of those already placed.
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
    // The check stands on the left of the && so that it runs even when result is already false.
    result = m_PlotRegistry.Check(source) && result;
    result = (anyPlot || m_Descriptor.HasOutlineSource()) && result;
    if (!result)
        DiscardChildren();
    params.Clear();
    // A line road map's band whose strips hold no building fills along its
    // outline instead.
    if (m_Descriptor.HasOutlineSource() && dynamic_cast<vplzLineOutlineSource*>(source) && !HasValidBuilding())
        return UpdateAlongOutline(given);
    return result;
}

// Divides the plot's front into slots one key wide and tries prototypes in each until one gives a
// valid building. A slot may stay empty without stopping the ones after it.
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
    // The front runs from corner 0 to corner 3, and the plot's depth lies to the left of that
    // direction.
    const P2f front = plot.GetCorner(3) - plot.GetCorner(0);
    const f32 length = front.Length();
    // Rejects zero, NaN and infinite lengths together; the division below needs a usable length.
    if (!(length > 0.f) || !std::isfinite(length))
        return;
    const P2f dir(front.x / length, front.y / length);
    const P2f perp(-dir.y, dir.x);
    // Never more slots than the front holds of the smallest key, nor than can be laid.
    u32 slots = 0;
    // The extra unit forgives a front that is slightly short: 59.5 with a key of 20 becomes 60.5
    // and still holds 3 slots, where 59.5 alone would hold 2.
    if (!BuildingMapSlots(length + 1.f, key.x, slots))
        return;
    // A prototype that never fits is not tried more often than there are candidates.
    u32 candidates = 0;
    for (const vplzCoZonePrototypeResult& category : selector->GetResults().GetCategories())
        candidates += (u32)category.m_vpPrototypes.size();
    const bool checkWater = m_Descriptor.IsCheckWater();
    for (u32 i = 0; i < slots; ++i)
    {
        // Each slot starts from a fresh selection, so what was picked or refused for the slot
        // before does not narrow its choice.
        selector->ResetSelection();
        for (u32 attempt = 0; attempt <= candidates; ++attempt)
        {
            ceEntityPrototype* prototype = m_pComponent->PickPrototype(selector, key);
            const sbPsEntityPosition* position = BuildingMapPositionOf(prototype);
            if (!prototype || !position)
                break;
            const P2f size = position->GetDimension();
            // Slots advance by the key's width, but the centre comes from the prototype's own
            // size. With a key of 20 and a building 18 by 30, slot 1 starts 20 along the front and
            // its centre lies 29 along and 15 deep.
            const P2f origin = plot.GetCorner(0) + dir * (key.x * (f32)i);
            const P2f centre2 = origin + dir * (size.x * 0.5f) + perp * (size.y * 0.5f);
            P3f centre;
            P3f ahead;
            vplzGroundPoint(centre, centre2, checkWater);
            // A second ground point one unit further along the front; the two together give the
            // building its direction.
            vplzGroundPoint(ahead, centre2 + dir, checkWater);
            vplzPlacementSurface* surface = PlaceBuildingAt(centre, ahead, size, prototype, road, objects, offsetLimit,
                                                            plot.GetRect().GetMinZ(), plot.GetRect().GetMaxZ());
            // Nothing was created, so there is nothing to remove, and the next attempt picks
            // again.
            if (!surface)
                continue;
            if (surface->GetState().m_bValid)
            {
                // The new building's shape joins the obstacles at once, so the plots that follow
                // see it.
                if (auto* building = dynamic_cast<vplzPlacementBuilding*>(surface))
                    if (sclCollisionShape* shape = building->GetCollisionObject())
                        objects.push_back(shape);
                break;
            }
            // Goes through the override, so a rejected preview stays in place while unplaced
            // buildings are drawn.
            RemoveSurface(surface);
        }
    }
}

// Changes only the point's height, to that of the junction or road line hit. It returns false and
// leaves the point alone for null, for other shapes, and where no component or centre-line point
// is found.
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
        // The point's own height goes in as the starting value and is what remains if the junction
        // does not change it.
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
        // Without a placement ruler the defaults lift the point by 0.6 - (-0.3) = 0.9, so a centre
        // line at height 10 gives 10.9.
        point.z = nearest.z + pavement - offset;
        return true;
    }
    return false;
}

// Finds the road the building belongs to, slides the building across its front to meet that road
// and hands it to MakePreview. Null means it was refused before a surface existed or that creating
// one failed; a surface that is returned can still be invalid. Centre and ahead are copies, so the
// caller's points do not move.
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
        // A copy, so that testing the road does not alter the height of the centre.
        P3f first(centre.x, centre.y, centre.z);
        if (GroundOnRoad(road->GetShape(), first))
            candidates.push_back(road->GetShape());
    }
    // With its own road accepted, the nearby lines are not considered at all, and IsRoadAllowed is
    // not asked.
    const bool ownRoad = !candidates.empty();
    if (!ownRoad)
        for (const sclCollisionShape* object : objects)
            if (object && object->IsType(sclECollisionType_TRANSPORTLINE) && object->IntersectsRect(reach) &&
                IsRoadAllowed(object))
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
        // 1600 is 40 squared: a road whose centre line is 40 units or more away is passed over, as
        // is one outside the plot's height range. Such roads do not refuse the building by
        // themselves.
        if (toCentre.LengthSq() >= 1600.f || nearest.z < minZ || nearest.z > maxZ)
            continue;
        const f32 halfRoad = BuildingMapHalfRoadWidth(line);
        // The gap between the road's side and the building's front, across the footprint.
        const f32 gap = toCentre.Dot(depth) - halfRoad - footprint.y * 0.5f;
        // One road within range but beyond the limit refuses the building outright, even if
        // another candidate would have suited.
        if (gap > offsetLimit)
            return nullptr;
        counted = true;
        // The widest gap decides. Offset starts at the lowest float, so the first road that counts
        // is always taken.
        if (gap > offset)
        {
            offset = gap;
            chosen = candidate;
            chosenPoint = nearest;
        }
    }
    // Candidates of which none was in range refuse the building. With no candidates at all it goes
    // on and stands where it was asked for.
    if (!candidates.empty() && !counted)
        return nullptr;
    if (counted)
    {
        // Next to a road that is not its own, a building is only pushed away from an overlap,
        // never drawn closer: a gap of 5 becomes 0, while -2 stays and moves it 2 units back.
        if (!ownRoad)
            offset = std::min(offset, 0.f);
        if (!GroundOnRoad(chosen, chosenPoint))
            return nullptr;
        // Both points get the same shift, so the direction is kept. A gap of 5 moves the building
        // 5 towards the road, against depth.
        const P2f move = depth * (-offset);
        centre.x += move.x;
        centre.y += move.y;
        ahead.x += move.x;
        ahead.y += move.y;
    }
    // Tested after the shift, since the move can carry the centre out of the zone.
    if (!GetOutline().Contains(P2f(centre.x, centre.y)))
        return nullptr;
    return MakePreview(centre, ahead, prototype);
}

// Creates the surface, adds it to the tool and returns it. The result may be non-null yet invalid,
// so callers must look at m_bValid before they count the building as placed.
vplzPlacementSurface* vplzBuildingMapZone::MakePreview(const P3f& centre, const P3f& ahead,
                                                       ceEntityPrototype* prototype)
{
    // Without a prototype the first one of the first group is used, if there is any.
    if (!prototype && !m_vGroups.empty() && !m_vGroups[0].GetPrototypes().empty())
        prototype = m_vGroups[0].GetPrototypes()[0];
    auto* building =
        static_cast<vplzPlacementBuilding*>(vplzCreatePlacementSurface(ssfESurfaceType_PLACEMENTBUILDING, nullptr));
    if (!building)
        return nullptr;
    // Prototype and tags have to be set before Create, which builds from them.
    building->SetPrototype(prototype);
    // The building's layouts choose with the zone's tags.
    building->SetTags(m_pComponent ? m_pComponent->GetPsBuildingMap().GetTags().GetTags() : oxVector<ctTag*>());
    // If either step fails, the surface is taken back and released here, so the caller gets null
    // and has nothing to clean up.
    if (!building->Create({centre, ahead}) || !AddSurface(building))
    {
        building->Withdraw();
        building->Destroy();
        vplzPlacementSurface* surface = building;
        vplzReleasePlacementSurface(surface);
        return nullptr;
    }
    const vplPlacementState& state = building->GetState();
    // Only valid buildings with an entity are reported to the selector, so rejected ones do not
    // count in its later choices.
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
    // There is no early exit, so the last match wins. With keys 40x40, 20x40 and 20x20, a size of
    // 15x30 fits the first two, and 20x40 is used.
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
    // Goes straight to MakePreview: here the position is neither moved to a road nor tested
    // against the outline, unlike in PlaceBuildingAt. The direction is an offset from the
    // position, not a target point.
    return MakePreview(position, position + direction, prototype);
}

namespace
{
// The key-sized rectangle across the edge at the along position: its length
// on dir centred there, its depth on perp from the edge.
ssfOrientedRect AlongProbe(const P3f& start, const P2f& dir, const P2f& perp, const P2f& key, f32 along)
{
    const P2f centre = P2f(start.x, start.y) + dir * along + perp * (key.y * 0.5f);
    ssfOrientedRect probe;
    probe.SetFromCentreAndAxis(centre, dir, key.x, key.y, 0.f);
    return probe;
}

// The nearest point of a road line's centre line or a junction's centre to the point; false for other shapes.
bool AlongNetworkPoint(const sclCollisionShape* shape, const P2f& point, P3f& out)
{
    // The shape must not be null; PlaceBuilding filters its list before calling.
    if (shape->IsType(sclECollisionType_TRANSPORTLINE))
    {
        const stCoTransportLine* line = static_cast<const sclTransportLineShape*>(shape)->GetLine();
        return line && line->NearestPointOnCentreLine(P3f(point.x, point.y, 0.f), out, false, false) >= 0;
    }
    if (shape->IsType(sclECollisionType_TRANSPORTJUNCTION))
    {
        ceEntity* entity = shape->GetEntity();
        auto* junction =
            entity ? static_cast<stCoTransportJunction*>(entity->GetComponent(stCoTransportJunction::E_COMPONENT_TYPE))
                   : nullptr;
        if (!junction)
            return false;
        junction->GetCenter(out);
        return true;
    }
    return false;
}
} // namespace

// Fills each edge of the outline with its groups from the middle outwards, without strips or
// plots. It runs StartPass itself, so previews and groups left by an earlier fill are dropped
// first.
bool vplzBuildingMapZone::UpdateAlongOutline(const oxVector<P3f>& given)
{
    oxVector<P3f> outline;
    bool base = true;
    if (!StartPass(given, outline, base))
        return true;
    vplzPsBuildingMap& params = m_pComponent->GetPsBuildingMap();
    TakeGroups();

    // Edge i runs from point i to the next; a separator point ends the edges on both of its sides.
    const u32 count = (u32)outline.size();
    std::vector<f32> lengths(count, 0.f);
    std::vector<bool> skip(count, false);
    u32 longest = 0;
    for (u32 i = 0; i < count; ++i)
    {
        const P3f& a = outline[i];
        const P3f& b = outline[(i + 1) % count];
        // A separator point ends the runs on both of its sides.
        if (!BuildingMapIsDefined(a) || !BuildingMapIsDefined(b))
        {
            skip[i] = true;
            continue;
        }
        lengths[i] = P2f(b.x - a.x, b.y - a.y).Length();
        // Testing skip[longest] matters when edge 0 itself is skipped: the first usable edge then
        // takes its place, even one of length zero.
        if (skip[longest] || lengths[i] > lengths[longest])
            longest = i;
    }
    // Starts with the longest edge and goes once round the ring. Sorting by length, when asked
    // for, then keeps this order among equal edges.
    for (u32 i = 0; i < count; ++i)
        m_vOrder.push_back((longest + i) % count);
    if (params.GetSortStripBuildingByLength())
        std::stable_sort(m_vOrder.begin(), m_vOrder.end(), [&](u32 x, u32 y) { return lengths[x] > lengths[y]; });

    // The filling may reach past both corners by half the largest width. With a maximum of 40, an
    // edge of 100 is filled from -20 to 120.
    const f32 half = params.GetMaxX() > 0.f && std::isfinite(params.GetMaxX()) ? params.GetMaxX() * 0.5f : 0.f;
    for (u32 index : m_vOrder)
    {
        const f32 length = lengths[index];
        // Very short edges are left out before the division by length below.
        if (skip[index] || !(length >= 0.001f) || !std::isfinite(length) || m_vGroups.empty())
            continue;
        const P3f& a = outline[index];
        const P3f& b = outline[(index + 1) % count];
        const P2f dir((b.x - a.x) / length, (b.y - a.y) / length);
        const P2f perp(dir.y, -dir.x);
        const f32 first = -half;
        const f32 last = length + half;
        f32 from = first;
        f32 to = last;
        if (!FillEdgeRange(a, b, dir, perp, &m_vGroups[0], from, to))
            from = to = first;
        // Later groups fill what remains on either side of the filled block. If the first group
        // took 0 to 80 of -20 to 120, the second tries -20 to 0 and 80 to 120, and the block grows
        // outwards wherever it succeeds.
        for (u32 g = 1; g < m_vGroups.size(); ++g)
        {
            f32 lo = first;
            f32 hi = from;
            if (FillEdgeRange(a, b, dir, perp, &m_vGroups[g], lo, hi))
                from = lo;
            lo = to;
            hi = last;
            if (FillEdgeRange(a, b, dir, perp, &m_vGroups[g], lo, hi))
                to = hi;
        }
    }
    const bool result = HasValidBuilding() || params.GetTurnToIntern();
    params.Clear();
    return result && base;
}

// Narrows the range so that it clears what stands at the two ends of the edge. It looks only at
// key-sized probes centred on the end points, and can shrink the range but never widen it.
void vplzBuildingMapZone::FindFreeRange(const P3f& start, const P3f& end, const P2f& dir, const P2f& perp,
                                        const P2f& key, f32& from, f32& to) const
{
    const ceEntity* own = m_pComponent ? m_pComponent->GetEntity() : nullptr;
    const P2f origin(start.x, start.y);
    const f32 length = P2f(end.x - start.x, end.y - start.y).Length();
    const f32 inner = 0.2f;
    const f32 outer = key.y - 0.2f;
    for (u32 side = 0; side < 2; ++side)
    {
        const ssfOrientedRect probe = AlongProbe(start, dir, perp, key, side == 0 ? 0.f : length);
        std::vector<sclCollisionShape*> objects;
        BuildingMapShapesIn(probe, objects);
        for (const sclCollisionShape* object : objects)
        {
            // Surface shapes and the zone's own entity are no obstacles; without this test the
            // zone would block itself.
            if (!object || object->IsType(sclECollisionType_SURFACE) || (own && object->GetEntity() == own) ||
                !object->IntersectsRect(probe))
                continue;
            const s32 edges = object->GetEdgeCount();
            for (s32 e = 0; e < edges; ++e)
            {
                sclSegment2D segment;
                object->GetEdge(e, segment);
                // The segment in the edge's frame: along dir and across towards perp.
                const P2f p0 = segment.a - origin;
                const P2f p1 = segment.b - origin;
                const f32 s0 = p0.Dot(dir), t0 = p0.Dot(perp);
                const f32 s1 = p1.Dot(dir), t1 = p1.Dot(perp);
                // The part of it inside the lane, kept 0.2 inside each border.
                f32 u0 = 0.f;
                f32 u1 = 1.f;
                const f32 dt = t1 - t0;
                // An edge nearly parallel to the lane would divide by almost zero; it counts whole
                // if it lies inside the lane and not at all otherwise.
                if (std::fabs(dt) < 1e-6f)
                {
                    if (t0 < inner || t0 > outer)
                        continue;
                }
                else
                {
                    // Cuts the segment to the lane. With a depth of 40, across values from -0.8 to
                    // 1.2 and along values from 4 to 8, a is 0.5 and b is 20.3, so the part kept
                    // runs from 6 to 8 along the edge.
                    f32 a = (inner - t0) / dt;
                    f32 b = (outer - t0) / dt;
                    if (a > b)
                        std::swap(a, b);
                    u0 = std::max(u0, a);
                    u1 = std::min(u1, b);
                    if (u0 > u1)
                        continue;
                }
                const f32 c0 = s0 + (s1 - s0) * u0;
                const f32 c1 = s0 + (s1 - s0) * u1;
                if (side == 0)
                {
                    // At the start the furthest crossing counts, so that the range begins behind
                    // the whole obstacle; in the example above from becomes 8. At the other end it
                    // is the nearest crossing that limits to.
                    const f32 crossing = std::max(c0, c1);
                    if (crossing > from && crossing < to)
                        from = crossing;
                }
                else
                {
                    const f32 crossing = std::min(c0, c1);
                    if (crossing > from && crossing < to)
                        to = crossing;
                }
            }
        }
    }
}

// Lays one group's buildings in the range and, on success, shrinks from and to to the slots really
// used. On failure the two values may already have been narrowed, so the caller must not rely on
// them.
bool vplzBuildingMapZone::FillEdgeRange(const P3f& start, const P3f& end, const P2f& dir, const P2f& perp,
                                        const vplzMultiLinesGroup* group, f32& from, f32& to)
{
    if (!group || !m_pComponent)
        return false;
    const P2f key = group->GetKey();
    OX_ASSERT(key.x >= s_fMinKey && key.y >= s_fMinKey, kBuildingMapModule,
              "[vplzBuildingMapZone] A group's key is smaller than 0.01");
    if (!(key.x >= s_fMinKey) || !(key.y >= s_fMinKey))
        return false;
    FindFreeRange(start, end, dir, perp, key, from, to);
    // The end obstacles can leave nothing between them; an empty or undefined range stops here,
    // before it is drawn or divided into slots.
    if (!BuildingMapIsDefined(from) || !BuildingMapIsDefined(to) || from >= to)
        return false;
    const P2f origin(start.x, start.y);
    if (BuildingMapFlag(&vplzZoningManager::IsDrawZoneLimitsDebug))
    {
        ssfOrientedRect range;
        range.SetFromCentreAndAxis(origin + dir * ((from + to) * 0.5f) + perp * (key.y * 0.5f), dir, to - from, key.y,
                                   0.f);
        m_pComponent->DrawDebugBox(range, kBuildingMapColours[0]);
    }
    vplzEntitySelector* selector = GetSelector();
    if (!selector)
        return false;
    // Whole key widths of the range, at least one; a range of more than can be laid is refused.
    u32 slots = 0;
    // The extra 0.4 makes up for a slight shortfall: a range of 39.7 with a key of 20 gives 40.1,
    // so 2 slots and not 1.
    if (!BuildingMapSlots(to - from + 0.4f, key.x, slots))
        return false;
    slots = std::max(1u, slots);
    const bool checkWater = m_Descriptor.IsCheckWater();
    s32 firstUsed = -1;
    s32 lastUsed = -1;
    for (u32 i = 0; i < slots; ++i)
    {
        // Each slot chooses from every candidate again, as a plot's slots do.
        selector->ResetSelection();
        const P2f a2 = origin + dir * (from + key.x * ((f32)i + 0.5f)) + perp * (key.y * 0.5f);
        P3f a;
        P3f b;
        vplzGroundPoint(a, a2, checkWater);
        // The second point lies against dir, so the building's axis runs backwards along the edge.
        // The left of that reversed axis is (dir.y, -dir.x), which is perp, the side the slots lie
        // on.
        vplzGroundPoint(b, a2 - dir, checkWater);
        ceEntityPrototype* prototype = m_pComponent->PickPrototype(selector, key);
        const sbPsEntityPosition* position = BuildingMapPositionOf(prototype);
        // A missing prototype, or one smaller than the key, ends the whole range; slots filled
        // before it still count.
        if (!prototype || !position || position->GetDimension().x < key.x || position->GetDimension().y < key.y)
            break;
        vplzPlacementSurface* surface = PlaceBuilding(a, b, key, prototype);
        // A refused place leaves its slot empty, and the next slot is still tried.
        if (!surface)
            continue;
        if (surface->GetState().m_bValid)
        {
            firstUsed = firstUsed < 0 ? (s32)i : firstUsed;
            lastUsed = (s32)i;
        }
        else
            RemoveSurface(surface);
    }
    if (firstUsed < 0)
    {
        if (BuildingMapFlag(&vplzZoningManager::IsDrawZoneDebug))
        {
            const P2f c0 = origin + dir * from;
            const P2f c3 = origin + dir * to;
            m_pComponent->AddDebugFeedback(P3f(c0.x, c0.y, start.z));
            m_pComponent->AddDebugFeedback(P3f(c3.x, c3.y, start.z));
        }
        return false;
    }
    // Both ends measured from the range's start as it was.
    const f32 begin = from;
    // For a range starting at 10 with a key of 20 and valid buildings in slots 1 and 2, from
    // becomes 30 and to becomes 70. Empty slots between the first and last used ones are counted
    // as filled.
    from = begin + key.x * (f32)firstUsed;
    to = begin + key.x * (f32)(lastUsed + 1);
    return true;
}

// Shifts a key-sized footprint by its distance to the nearest road or junction point, sets both
// points to that network's height and makes the preview. Points a and b are copies, so a refusal
// leaves the caller's values as they were.
vplzPlacementSurface* vplzBuildingMapZone::PlaceBuilding(P3f a, P3f b, const P2f& footprint,
                                                         ceEntityPrototype* prototype)
{
    // The centre is tested against the zone's shape before the shift, and a shape of fewer than
    // three points holds no area.
    if (m_Shape.GetOutline().GetPointCount() < 3 || !m_Shape.GetOutline().Contains(P2f(a.x, a.y)))
        return nullptr;
    P2f axis(b.x - a.x, b.y - a.y);
    if (!(axis.LengthSq() > 0.f))
        return nullptr;
    axis.Normalize();
    ssfOrientedRect rect;
    rect.SetFromCentreAndAxis(P2f(a.x, a.y), axis, footprint.x, footprint.y, 0.f);
    const P2f depth = rect.GetNormal();
    ssfOrientedRect reach = rect;
    reach.Inflate(10.f);
    std::vector<sclCollisionShape*> objects;
    BuildingMapShapesIn(reach, objects);

    // The nearest network point of the front corners (0 and 3) and the side corner (1).
    const u32 corners[3] = {0u, 3u, 1u};
    f32 best = 3.4028235e38f;
    const sclCollisionShape* chosen = nullptr;
    for (u32 c : corners)
    {
        P2f corner;
        rect.GetCorner(c, corner);
        for (const sclCollisionShape* object : objects)
        {
            // The road rule applies to lines only; a junction in reach may be chosen without it.
            if (!object || !object->IntersectsRect(reach) ||
                (object->IsType(sclECollisionType_TRANSPORTLINE) && !IsRoadAllowed(object)))
                continue;
            P3f point;
            if (!AlongNetworkPoint(object, corner, point))
                continue;
            const f32 distance = P2f(point.x - corner.x, point.y - corner.y).LengthSq();
            if (distance < best)
            {
                best = distance;
                chosen = object;
            }
        }
    }
    // Best is a squared distance, held against half the footprint's area: for 20 by 40 the limit
    // is 400, so the network point must be closer than 20. With no network shape in reach, the
    // building is refused.
    if (!chosen || !(best < footprint.x * footprint.y * 0.5f))
        return nullptr;
    const P2f move = depth * std::sqrt(best);
    a.x += move.x;
    a.y += move.y;
    b.x += move.x;
    b.y += move.y;
    if (!GroundOnRoad(chosen, a) || !GroundOnRoad(chosen, b))
        return nullptr;
    return MakePreview(a, b, prototype);
}
