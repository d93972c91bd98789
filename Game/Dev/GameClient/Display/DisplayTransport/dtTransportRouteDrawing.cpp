// The route display manager's drawing: lanes of the pieces of one key, the stop icons, the bus
// paths with their connections and the placement preview, and the metro links.
#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "ceEntity.h"
#include "ceEntityPattern.h"
#include "diBusIconManager.h"
#include "dtRouteMarker.h"
#include "dtTransportRouteManager.h"
#include "dtLineBatch.h"
#include "sbCoBasePosition.h"
#include "sltLayoutMarker.h"
#include "smtMetaJunction.h"
#include "stCoTransportLine.h"
#include "stCoTransportRoute.h"
#include "stRouteStop.h"
#include "stTransportRouteManager.h"
#include "stTransportSection.h"
#include "strTrackPattern.h"

namespace
{
// A piece without a route counts as line id 0, so ComputeLanes sorts it among the smallest ids
// instead of failing on it.
u32 LineIdOf(const stCoTransportRoute* route) { return route ? route->GetLineId() : 0u; }

// The track width of the line (its first section's pattern), 0 without one.
f32 TrackWidthOf(const stCoTransportLine& line)
{
    // Sections without a pattern are passed over and the first one found decides for the whole
    // line. When none has one, the 0 makes DrawBusPaths fall back to the bus line width as its
    // lane spacing.
    for (const stTransportSection& section : line.GetSections(false))
        if (const strTrackPattern* pattern = section.GetTrackPattern())
            return pattern->GetTrackWidth();
    return 0.0f;
}

// The unit vector to the right of the direction from a to b, in the ground plane; the height is
// ignored. From (0,0) to (0,5) it gives (1,0). Two points at the same place give (0,0), so an
// offset along it moves nothing and there is no division by zero.
P2f SideOf(const P3f& a, const P3f& b)
{
    const f32 dx = b.x - a.x;
    const f32 dy = b.y - a.y;
    const f32 length = std::sqrt(dx * dx + dy * dy);
    return length > 0.0f ? P2f(dy / length, -dx / length) : P2f(0.0f, 0.0f);
}

// The stretch of the line's cut sections from distance a to b (a <= b) in the ground plane, each
// point moved sideways (to the right of the line's direction) by the offset.
void LineStretch(const stCoTransportLine& line, f32 a, f32 b, f32 offset, oxVector<P3f>& out)
{
    // Cleared before the checks, so a caller that reuses one vector gets an empty result on a
    // refused stretch and not the points of the piece before. Writing the test as !(b >= a) also
    // refuses distances that are not numbers.
    out.clear();
    oxVector<P3f> polyline;
    line.GetPolyline(polyline, false);
    if (polyline.size() < 2 || !(b >= a))
        return;
    oxVector<P3f> points;
    oxVector<P2f> sides;
    // Distance covered up to the end of the current segment, measured in the ground plane like the
    // pieces' distances. With three segments of 10, a = 5 and b = 25, the loop yields points at 5,
    // 10, 20 and 25.
    f32 walked = 0.0f;
    for (size_t i = 1; i < polyline.size(); ++i)
    {
        const P3f& p = polyline[i - 1];
        const P3f& q = polyline[i];
        const f32 length = std::sqrt((q.x - p.x) * (q.x - p.x) + (q.y - p.y) * (q.y - p.y));
        const f32 start = walked;
        walked += length;
        // Zero-length segments are skipped because the interpolation below divides by the length,
        // and they have no side of their own. The walked distance is already advanced here, so
        // skipping does not shift the segments that follow.
        if (walked < a || start > b || length <= 0.0f)
            continue;
        const P2f side = SideOf(p, q);
        auto at = [&](f32 distance) {
            const f32 t = std::clamp((distance - start) / length, 0.0f, 1.0f);
            return P3f(p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t, p.z + (q.z - p.z) * t);
        };
        // Only the first segment in range adds its own start; each later one begins where the last
        // point was put and adds just its end. Points and sides therefore stay the same length,
        // which the final loop relies on.
        if (points.empty())
        {
            points.push_back(at(std::max(a, start)));
            sides.push_back(side);
        }
        else
        {
            // A corner takes the mean of its two sides.
            P2f& corner = sides.back();
            // The sum is scaled back to unit length, so a corner moves by the full offset: sides
            // (0,-1) and (1,0) give about (0.71,-0.71). When the line turns straight back the sum
            // is zero and the side of the earlier segment stays.
            const f32 mx = corner.x + side.x;
            const f32 my = corner.y + side.y;
            const f32 ml = std::sqrt(mx * mx + my * my);
            if (ml > 0.0f)
                corner = P2f(mx / ml, my / ml);
        }
        points.push_back(at(std::min(b, walked)));
        sides.push_back(side);
    }
    // The offset is applied last, once each corner has its final side. Heights are taken over
    // unchanged; callers add their own lift.
    for (size_t i = 0; i < points.size(); ++i)
        out.push_back(P3f(points[i].x + sides[i].x * offset, points[i].y + sides[i].y * offset, points[i].z));
}

// The road-side stop of the simulation whose marker is the side value and whose full section,
// taken across the road as the key's was, is the key's index, when it has a halting point; null
// otherwise. The side value is only compared, never read: a key may outlive what it was made from.
const stRouteStop* FindStopOnSection(const stCoTransportLine& line, s32 index, const void* side)
{
    const stTransportRouteManager* routes = stTransportRouteManager::s_FindInstance();
    if (!routes || index < 0 || !line.GetSection((u32)index, true))
        return nullptr;
    for (const stRouteStop* stop : routes->GetStops())
    {
        // Stops that have an owner are not road-side stops. The halting point check is what lets
        // GetAnchorPosition read the first meta junction without testing for it again.
        if (!stop || stop->GetOwner() || !stop->HasMetaJunctions())
            continue;
        // The lock keeps the marker alive while it is compared and looked up. A stop whose marker
        // is already gone gives null here and is passed over.
        const std::shared_ptr<sltLayoutMarker> marker = stop->GetTarget().lock();
        if (!marker || marker.get() != side || marker->m_pOwner != &line)
            continue;
        // The marker's own section need not be the one in the key. The key's index was taken half
        // a road width across from it, so the same step is repeated here before the two are
        // compared.
        const s32 held = line.FindSectionWithMarker(marker.get(), true);
        if (held >= 0 && line.FindSectionAcross(held, 0.5f * line.GetRoadWidth(), true) == index)
            return stop;
    }
    return nullptr;
}

// A rank of a component that is the same in every run of the same city, where its address is
// not: its entity's pattern and slot in it (-1 for what has none). The draw list's maps are
// ordered by address; the quads and badges are drawn in this order instead, so that where they
// overlap each run lays them over each other alike and draws the same picture.
std::pair<s32, s32> StableRank(const ceComponent* component)
{
    // A null component and one without an entity both rank as (-1,-1) and so come first.
    // Components that share a rank keep the map's order.
    const ceEntity* entity = component ? component->GetEntity() : nullptr;
    const ceEntityPattern* pattern = entity ? entity->GetPattern() : nullptr;
    return {pattern ? pattern->GetId() : -1, entity ? entity->GetIndex() : -1};
}

// The entries of a draw list map in the stable order of their keys (the rank of what the key
// names first), entries of equal rank in map order.
template <class Map, class Rank>
oxVector<const typename Map::value_type*> InStableOrder(const Map& map, Rank rank)
{
    // The entries are pointers into the map, so the map must not be changed while the result is in
    // use. The drawing methods here read the keys and pieces through them and add nothing to the
    // map they walk.
    oxVector<const typename Map::value_type*> entries;
    for (const auto& entry : map)
        entries.push_back(&entry);
    std::stable_sort(entries.begin(), entries.end(),
                     [&](const auto* a, const auto* b) { return rank(a->first) < rank(b->first); });
    return entries;
}

// A null component, or one that is no position component, gives the origin.
P3f PositionOf(const ceComponent* component)
{
    P3f out(0, 0, 0);
    if (const auto* position = dynamic_cast<const sbCoBasePosition*>(component))
        position->CopyPosition(out);
    return out;
}
} // namespace

// Gives each piece a lane, a colour and a weight, and the order to draw them in. Lane, colour and
// weight are indexed like the pieces, while the order holds piece indices. The order first serves
// as the line-id sorting that lanes and stacking need and is sorted again by weight at the very
// end, so steps that need neighbours of one route must stay before that.
void dtTransportRouteManager::ComputeLanes(const oxVector<dtTransportRoutePiece>& pieces,
                                           dtTransportRouteLanes& out) const
{
    const u32 n = (u32)pieces.size();
    out.m_vOrder.resize(n);
    out.m_vLane.assign(n, 0);
    out.m_vColor.resize(n);
    out.m_vWeight.assign(n, 0.0f);
    out.m_uLaneCount = 0;
    out.m_uFirst = 0;
    if (n == 0)
        return;
    oxVector<u32>& sorted = out.m_vOrder;
    for (u32 i = 0; i < n; ++i)
        sorted[i] = i;
    // Sorting by line id, then by the piece's place on its route, brings the pieces of one route
    // together. The lane count and the compaction below both find routes by comparing neighbours
    // and would split a route if its pieces were scattered.
    std::sort(sorted.begin(), sorted.end(), [&](u32 a, u32 b) {
        const u32 la = LineIdOf(pieces[a].m_pRoute);
        const u32 lb = LineIdOf(pieces[b].m_pRoute);
        return la != lb ? la < lb : pieces[a].m_iOrder < pieces[b].m_iOrder;
    });
    // Kept now because the last sort may put another piece in front. The drawing methods use this
    // piece's direction to choose the side from which lanes are counted.
    out.m_uFirst = sorted[0];
    // One lane per route, in line-id order.
    u32 lanes = 1;
    out.m_vLane[sorted[0]] = 1;
    for (u32 k = 1; k < n; ++k)
    {
        if (pieces[sorted[k]].m_pRoute != pieces[sorted[k - 1]].m_pRoute)
            ++lanes;
        out.m_vLane[sorted[k]] = lanes;
    }
    // The count is not lowered by the compaction below, so the spacing between lanes follows the
    // number of routes even when some of them end up sharing a lane.
    out.m_uLaneCount = lanes;
    // Stacking: above the nearest earlier piece of another lane that overlaps.
    oxVector<u32> level(n, 1);
    for (u32 k = 0; k < n; ++k)
    {
        const u32 piece = sorted[k];
        const u32 lane = out.m_vLane[piece];
        if (lane == 1)
            continue;
        // From and to swap places for a reversed piece, so the overlap test needs them in rising
        // order.
        const f32 lo = std::min(pieces[piece].m_fFrom, pieces[piece].m_fTo);
        const f32 hi = std::max(pieces[piece].m_fFrom, pieces[piece].m_fTo);
        // Lanes rise along the sorted order, so the first overlapping piece met when going
        // backwards has the highest lane among those to clear, and the search can stop there.
        // Ranges that merely touch count as overlapping.
        for (u32 j = k; j-- > 0;)
        {
            const u32 other = sorted[j];
            if (out.m_vLane[other] == lane)
                continue;
            const f32 olo = std::min(pieces[other].m_fFrom, pieces[other].m_fTo);
            const f32 ohi = std::max(pieces[other].m_fFrom, pieces[other].m_fTo);
            if (olo <= hi && lo <= ohi)
            {
                // Built on the other piece's lane before compaction, not on its level. Since lanes
                // can only move down later, a piece still ends up above each earlier one it
                // overlaps.
                level[piece] = out.m_vLane[other] + 1;
                break;
            }
        }
    }
    // Compaction: a route moves down to the highest level its pieces need.
    for (u32 begin = 0; begin < n;)
    {
        u32 end = begin + 1;
        while (end < n && pieces[sorted[end]].m_pRoute == pieces[sorted[begin]].m_pRoute)
            ++end;
        // Example: routes A on 0 to 50, B on 60 to 100 and C on 0 to 100 start in lanes 1, 2 and
        // 3. B meets nothing and needs level 1, C meets B and needs level 3, so B moves down
        // beside A and C stays. All pieces of a route move together, so the route does not jump
        // between lanes along the line.
        u32 highest = 0;
        for (u32 k = begin; k < end; ++k)
            highest = std::max(highest, level[sorted[k]]);
        for (u32 k = begin; k < end; ++k)
            if (out.m_vLane[sorted[k]] > highest)
                out.m_vLane[sorted[k]] = highest;
        begin = end;
    }
    // Outside the traffic display each weight is 1, and the stable sort that follows then leaves
    // the line-id order as it is.
    for (u32 i = 0; i < n; ++i)
        GetRouteColor(pieces[i].m_pRoute, pieces[i].m_Style, out.m_vColor[i], out.m_vWeight[i]);
    // Heavier pieces are drawn last, over lighter ones.
    std::stable_sort(sorted.begin(), sorted.end(), [&](u32 a, u32 b) { return out.m_vWeight[a] < out.m_vWeight[b]; });
}

void dtTransportRouteManager::AddQuad(const P3f& start, const P3f& end, f32 width, const mgColor& first,
                                      const mgColor& second, u8 renderer)
{
    dtTransportRouteQuad quad;
    quad.m_Start = start;
    quad.m_End = end;
    quad.m_fWidth = width;
    quad.m_StartColor = first;
    quad.m_EndColor = second;
    // A renderer number outside the three batches falls back to both ways, which keeps the array
    // access below in range.
    quad.m_uRenderer = renderer < 3 ? renderer : (u8)dtTransportRouteQuad::E_BOTH_WAYS;
    m_vFrameQuads.push_back(quad);
    // The batches exist between Ignite and Stop. Without one, the quad is still recorded in the
    // frame's list but not drawn.
    if (dtLineBatch* lines = m_apLines[quad.m_uRenderer].get())
        lines->AddLine(start, end, width, first, second, 0.0f, 0.0f);
}

u8 dtTransportRouteManager::GetDirectedRenderer(bool reversed) const
{
    if (!IsDirectionShownBySide())
        return dtTransportRouteQuad::E_BOTH_WAYS;
    return reversed ? dtTransportRouteQuad::E_REVERSED : dtTransportRouteQuad::E_FORWARD;
}

// Rebuilds the frame's quads and icons from the draw list. Icons come before the width check
// because they depend on their own sizes; without a bus line width there are no paths,
// connections, placement lines or metro links.
void dtTransportRouteManager::DrawList()
{
    m_vFrameQuads.clear();
    m_vFrameIcons.clear();
    DrawStopIcons();
    if (!HasBusLineWidth())
        return;
    DrawBusPaths();
    DrawMetroLinks();
}

// Finds where a stop icon stands. An anchor that is not a line gives its own position. On a line,
// a key without a side gives the start of its section; a key with one tries the stop itself, then
// the kerb beside the cut section, then the section's middle moved sideways.
P3f dtTransportRouteManager::GetAnchorPosition(const dtTransportRouteStopKey& key) const
{
    const auto* line = dynamic_cast<const stCoTransportLine*>(key.m_pAnchor);
    if (!line)
        return PositionOf(key.m_pAnchor);
    P3f start(0, 0, 0);
    P3f end(0, 0, 0);
    P2f direction(0, 0);
    f32 length = 0.0f;
    const bool full = true;
    // An index outside the full sections gives the origin, as the section may have gone since the
    // key was made.
    if (key.m_iIndex < 0 || (u32)key.m_iIndex >= line->GetSectionCount(full))
        return start;
    if (key.m_pSide)
        if (const stRouteStop* stop = FindStopOnSection(*line, key.m_iIndex, key.m_pSide))
        {
            // The stop held on the section's marker of that side stands at its first halting point.
            P3f at(0, 0, 0);
            stop->GetMetaJunctions()[0]->GetPosition(at);
            return at;
        }
    line->ComputeSectionPosition(start, end, direction, length, key.m_iIndex, full);
    if (!key.m_pSide)
        return start;
    // A side of the road: a marker on the cut section that holds the key's, moved to the middle of
    // its road piece, gives the place beside the road in the key's direction.
    const s32 cut = line->FindSectionAcross(key.m_iIndex, 0.0f, full, false);
    if (cut >= 0)
        return dtRouteMarker(line, (u32)cut, nullptr, key.m_uDirection != 0).GetKerbPosition(m_bLeftHandTraffic);
    // No cut section holds it (the junction took it): its own middle moved by half the road's
    // width to that side.
    if (key.m_uDirection)
        std::swap(start, end);
    // Example: a section from (0,0) to (10,0) on a road 8 wide gives the side (0,-1) and the place
    // (5,-4). With the direction set, the ends are swapped first and the place is (5,4). Left-hand
    // traffic exchanges the two.
    const P2f side = SideOf(start, end);
    f32 half = line->GetRoadWidth() * 0.5f;
    if (m_bLeftHandTraffic)
        half = -half;
    return P3f((start.x + end.x) * 0.5f + side.x * half, (start.y + end.y) * 0.5f + side.y * half,
               (start.z + end.z) * 0.5f);
}

void dtTransportRouteManager::DrawStopIcons()
{
    // One of these two sizes is enough to go on. With neither set, connection and placement icons
    // are left out as well.
    if (!HasBusStopIconSize() && !HasTerminusIconSize())
        return;
    diBusIconManager* badges = diBusIconManager::s_FindInstance();
    const bool busStopHidden = IsBusStopIconBelowNumberSize();
    const bool terminusHidden = IsTerminusIconBelowNumberSize();
    oxVector<const stCoTransportRoute*> taken;
    const auto stops = InStableOrder(m_DrawList.GetStopIcons(), [](const dtTransportRouteStopKey& key) {
        return std::make_pair(StableRank(key.m_pAnchor), key.m_iIndex);
    });
    for (const auto* stop : stops)
    {
        const dtTransportRouteStopKey& key = stop->first;
        const oxVector<dtTransportRouteStopEntry>& entries = stop->second;
        dtTransportRouteIcon icon;
        taken.clear();
        // The icon takes the size of the highest type among its entries, so this depends on the
        // numeric order of the icon types. Starting from the bus stop type makes that the least it
        // can be.
        s32 highest = dtETransportRouteIconType_BUSSTOP;
        for (const dtTransportRouteStopEntry& entry : entries)
        {
            // A hidden number becomes -1 but keeps its place and colour, so numbers and colours
            // stay paired. Connection and placement entries keep their numbers whatever the icon
            // size.
            const bool hidden = (entry.m_eType == dtETransportRouteIconType_BUSSTOP && busStopHidden) ||
                                (entry.m_eType == dtETransportRouteIconType_TERMINUS && terminusHidden);
            // Without sides, a route passing twice through the stop is listed once.
            if (!key.m_pSide && entry.m_pRoute && std::find(taken.begin(), taken.end(), entry.m_pRoute) != taken.end())
                continue;
            highest = std::max(highest, (s32)entry.m_eType);
            icon.m_vNumbers.push_back(hidden ? -1 : entry.m_iNumber);
            icon.m_vColors.push_back(entry.m_Color);
            if (entry.m_pRoute)
                taken.push_back(entry.m_pRoute);
        }
        icon.m_Size = GetIconSize(highest);
        // A negative size is GetIconSize's answer for a type it does not know. The numbers are
        // tested because the badge calls below read the first one.
        if (icon.m_Size.x < 0.0f || icon.m_Size.y < 0.0f || icon.m_vNumbers.empty())
            continue;
        icon.m_Position = GetAnchorPosition(key);
        icon.m_Position.z += m_fIconZOffset;
        if (badges)
        {
            if (icon.m_vNumbers.size() >= 2)
                badges->AddIcons(icon.m_Position, icon.m_vNumbers, icon.m_vColors, icon.m_Size);
            else
                badges->AddIcon(icon.m_Position, icon.m_vNumbers[0], icon.m_vColors[0], icon.m_Size);
        }
        // Recorded whether or not there is a badge manager. The icon is moved from, so it must
        // come after the badge calls.
        m_vFrameIcons.push_back(std::move(icon));
    }
}

// Draws each line's pieces side by side and, while doing so, notes in the connections where the
// pieces end. Only after all the paths are done are the connections sorted and drawn, and the
// placement preview follows on top of the order.
void dtTransportRouteManager::DrawBusPaths()
{
    const f32 width = m_oBusSettings.m_fBusLineWidth;
    const f32 lift = m_oBusSettings.m_fBusLineZOffset;
    const bool bySide = m_oBusSettings.m_bTrackDisplayBySide;
    dtTransportRouteLanes lanes;
    oxVector<P3f> points;
    oxVector<dtTransportRouteConnection>& connections = m_DrawList.GetConnections();
    const auto paths = InStableOrder(m_DrawList.GetBusPaths(), [](const dtTransportRoutePathKey& key) {
        return std::make_pair(StableRank(key.m_pLine), (s32)key.m_uSide);
    });
    for (const auto* path : paths)
    {
        const dtTransportRoutePathKey& key = path->first;
        const oxVector<dtTransportRoutePiece>& pieces = path->second;
        ComputeLanes(pieces, lanes);
        if (pieces.empty())
            continue;
        const auto* line = dynamic_cast<const stCoTransportLine*>(key.m_pLine);
        if (!line)
            continue;
        const u32 n = lanes.m_uLaneCount;
        f32 available = TrackWidthOf(*line);
        if (bySide)
            available *= 0.5f;
        // Lanes share the track evenly, but are at least one line width apart, so many routes
        // spread past the track instead of covering each other. A track of 12 with 2 lanes and
        // width 1 gives spacing 4, start -6 and offsets -2 and 2. With width 3 and 3 lanes on a
        // track of 6, the spacing is 3 and not 1.5.
        const f32 spacing = std::max(available / (f32)(n + 1), width);
        const f32 total = spacing * (f32)(n + 1);
        f32 start = -total * 0.5f;
        f32 step = spacing;
        // By side, lane 1 lies half a spacing from the middle and the others follow outwards. With
        // a track of 12 and 2 lanes the spacing is 2 and the offsets are 1 and 3; pieces that are
        // not reversed take -1 and -3.
        if (bySide)
            start = -spacing * 0.5f;
        else if (pieces[lanes.m_uFirst].IsReversed())
        {
            // When the first piece runs against the line, lanes are counted from the other edge,
            // so offsets -2 and 2 become 2 and -2 and lane 1 keeps its side as seen along that
            // route.
            start = total * 0.5f;
            step = -spacing;
        }
        for (const u32 index : lanes.m_vOrder)
        {
            const dtTransportRoutePiece& piece = pieces[index];
            const bool reversed = piece.IsReversed();
            f32 offset = start + step * (f32)lanes.m_vLane[index];
            if (bySide && !reversed)
                offset = -offset;
            if (m_bLeftHandTraffic)
                offset = -offset;
            // LineStretch wants rising distances, so the points run in the line's direction even
            // for a reversed piece. That is why the ends below are chosen by the reversed flag.
            LineStretch(*line, std::min(piece.m_fFrom, piece.m_fTo), std::max(piece.m_fFrom, piece.m_fTo), offset,
                        points);
            if (points.size() < 2)
                continue;
            const f32 weight = lanes.m_vWeight[index];
            // The index must be in range; a negative one means there is no connection at this end.
            // The route leaves a reversed piece at its first point and any other at its last.
            if (piece.m_iOutgoing >= 0 && (size_t)piece.m_iOutgoing < connections.size())
            {
                dtTransportRouteConnection& out = connections[(size_t)piece.m_iOutgoing];
                out.m_Start = reversed ? points.front() : points.back();
                out.m_StartStyle = piece.m_Style;
                // Both neighbours add their weight, so a connection between pieces of weight 0.2
                // and 0.7 sorts at 0.9.
                out.m_fSortWeight += weight;
            }
            if (piece.m_iIncoming >= 0 && (size_t)piece.m_iIncoming < connections.size())
            {
                dtTransportRouteConnection& in = connections[(size_t)piece.m_iIncoming];
                in.m_End = reversed ? points.back() : points.front();
                in.m_EndStyle = piece.m_Style;
                in.m_fSortWeight += weight;
            }
            const mgColor& color = lanes.m_vColor[index];
            const u8 renderer = GetDirectedRenderer(reversed);
            // The lift is added here and not to the stored points, as the connections copied their
            // ends without it and add it themselves.
            for (size_t k = 0; k + 1 < points.size(); ++k)
                AddQuad(points[k] + P3f(0, 0, lift), points[k + 1] + P3f(0, 0, lift), width, color, color, renderer);
        }
    }
    // Sorting in place makes the pieces' connection indices point elsewhere, so it must wait until
    // the last path has filled in its ends.
    std::stable_sort(connections.begin(), connections.end(),
                     [](const dtTransportRouteConnection& a, const dtTransportRouteConnection& b) {
                         return a.m_fSortWeight < b.m_fSortWeight;
                     });
    for (const dtTransportRouteConnection& connection : connections)
    {
        if (!connection.IsComplete())
            continue;
        mgColor first;
        mgColor second;
        f32 weight = 0.0f;
        // Each end is coloured by its own piece's style, so with the traffic display the quad
        // blends from one piece's colour to the other's. The weight is filled in by the call and
        // not used here.
        GetRouteColor(connection.m_pRoute, connection.m_StartStyle, first, weight);
        GetRouteColor(connection.m_pRoute, connection.m_EndStyle, second, weight);
        // Start and end are already in the route's direction of travel, whichever way the pieces
        // run, so the quad counts as forward.
        AddQuad(connection.m_Start + P3f(0, 0, lift), connection.m_End + P3f(0, 0, lift), width, first, second,
                GetDirectedRenderer(false));
    }
    DrawPlacementLines();
}

void dtTransportRouteManager::DrawPlacementLines()
{
    const f32 width = m_oBusSettings.m_fPlacementLineWidth;
    for (const dtTransportRoutePlacementEntry& entry : m_vPlacementRoutes)
        for (const dtTransportRoutePlacementPiece& piece : entry.m_vPieces)
        {
            // The preview knows three states; another has no colour.
            if (piece.m_uState > 2)
                continue;
            const mgColor& color = entry.m_aColors[piece.m_uState];
            // State 2 is raised a little further than the others, which keeps it above them where
            // they overlap.
            const f32 lift =
                m_oBusSettings.m_fPlacementLineZOffset + (piece.m_uState == 2 ? s_fPlacementStateLift : 0.0f);
            // Comparing k + 1 with the size, and not k with size - 1, keeps an empty list from
            // wrapping round to a huge count.
            for (size_t k = 0; k + 1 < piece.m_vPoints.size(); ++k)
                AddQuad(piece.m_vPoints[k] + P3f(0, 0, lift), piece.m_vPoints[k + 1] + P3f(0, 0, lift), width, color,
                        color, GetDirectedRenderer(false));
        }
}

// Draws each link as straight quads between the two stations, from the second of the pair to the
// first. Stations at the same position give a zero side, and all lanes then fall together.
void dtTransportRouteManager::DrawMetroLinks()
{
    const f32 width = m_oBusSettings.m_fBusLineWidth;
    dtTransportRouteLanes lanes;
    const auto links = InStableOrder(m_DrawList.GetMetroLinks(), [](const dtTransportRouteStationPair& pair) {
        return std::make_pair(StableRank(pair.GetSecond()), StableRank(pair.GetFirst()));
    });
    for (const auto* link : links)
    {
        const dtTransportRouteStationPair& pair = link->first;
        const oxVector<dtTransportRoutePiece>& pieces = link->second;
        ComputeLanes(pieces, lanes);
        if (pieces.empty())
            continue;
        const P3f p0 = PositionOf(pair.GetSecond()) + P3f(0, 0, s_fMetroLift);
        const P3f p1 = PositionOf(pair.GetFirst()) + P3f(0, 0, s_fMetroLift);
        const P2f side2 = SideOf(p0, p1);
        const P3f side(side2.x, side2.y, 0.0f);
        // The lanes share a fixed band and, unlike bus lanes, are not spread to at least a line
        // width. With 3 lanes they lie at -1/4, 0 and 1/4 of the band.
        const f32 spacing = s_fMetroBand / (f32)(lanes.m_uLaneCount + 1);
        f32 start = -s_fMetroBand * 0.5f;
        f32 step = spacing;
        if (pieces[lanes.m_uFirst].IsReversed())
        {
            start = s_fMetroBand * 0.5f;
            step = -spacing;
        }
        for (const u32 index : lanes.m_vOrder)
        {
            f32 offset = start + step * (f32)lanes.m_vLane[index];
            if (m_bLeftHandTraffic)
                offset = -offset;
            const mgColor& color = lanes.m_vColor[index];
            AddQuad(p0 + side * offset, p1 + side * offset, width, color, color, dtTransportRouteQuad::E_BOTH_WAYS);
        }
    }
}

// Adds the stops of a route being placed to the draw list. The routes must have been collected
// first, because stops that exist already are restyled in the list and not added.
void dtTransportRouteManager::CollectPlacementStops(const dtTransportRoutePlacementEntry& entry)
{
    const mgColor& stopColor = entry.m_aColors[1];
    // The key is a copy because its side may be cleared. It has to be formed as the draw list's
    // keys are under the same setting, or the lookup misses the stop.
    for (dtTransportRouteStopKey key : entry.m_vExistingStops)
    {
        if (!m_oBusSettings.m_bIconDisplayBySide)
            key.m_pSide = nullptr;
        if (oxVector<dtTransportRouteStopEntry>* entries = m_DrawList.GetStopEntries(key))
            for (dtTransportRouteStopEntry& stored : *entries)
            {
                stored.m_eType = dtETransportRouteIconType_CONNECTION;
                // Only the opacity is taken from the placement colour; the stop keeps the colour
                // of its route.
                stored.m_Color.a = stopColor.a;
            }
    }
    s32 number = 0;
    for (const dtTransportRoutePlacementStop& stop : entry.m_vStops)
    {
        dtTransportRouteStopKey key;
        if (stop.m_pBuilding)
        {
            key.m_pAnchor = stop.m_pBuilding;
            key.m_iIndex = 0;
        }
        else if (stop.m_pSecondBuilding)
        {
            // Of a stop given by its second building, only direction 0 is used, so the building
            // gets one icon and one number.
            if (stop.m_uDirection != 0)
                continue;
            key.m_pAnchor = stop.m_pSecondBuilding;
            key.m_iIndex = 0;
        }
        else
        {
            key.m_pAnchor = stop.m_pLine;
            key.m_iIndex = stop.m_iSection;
            key.m_pSide = m_oBusSettings.m_bIconDisplayBySide ? stop.m_pSide : nullptr;
            key.m_uDirection = stop.m_uDirection;
        }
        if (!key.IsUsable())
            continue;
        dtTransportRouteStopEntry placed;
        placed.m_eType = dtETransportRouteIconType_PLACEMENT;
        // Counted up only for stops that are added, so the numbers have no gaps: if the second of
        // three stops is unusable, the others get 1 and 2. Each entry starts again at 1.
        placed.m_iNumber = ++number;
        placed.m_Color = stopColor;
        m_DrawList.AddStop(key, placed);
    }
}
