// The parts of the road-map geometry that read the network: snapping outline
// points onto road objects, the width of the road a snap point rests on, and
// the crossings a planned straight road makes with the lines around it.
#include <algorithm>
#include <cmath>

#include "ceEntity.h"
#include "ceEntityPrototype.h"
#include "oxVector.h"
#include "sclCollisionShape.h"
#include "ssfOrientedRect.h"
#include "stCoTransportJunction.h"
#include "stCoTransportLine.h"
#include "stConnectorPlug.h"
#include "stPsTransportLine.h"
#include "strPsPlug.h"
#include "vplPlacementManager.h"
#include "vplzRoadmapGeometry.h"
#include "vplzSnapPoint.h"

namespace
{
// Levels rank matches: a higher one beats a lower one whatever the distance, and equal ones are
// settled by distance. Level 0 means there is no match yet.
constexpr s32 kNetStrongLevel = 15;
constexpr s32 kNetPerpendicularLevel = 1;

f32 NetCross(const P2f& a, const P2f& b) { return a.x * b.y - a.y * b.x; }

P2f NetFlat(const P3f& p) { return P2f(p.x, p.y); }

// Returns false and leaves out unwritten for a vector of no length, so callers must test the
// result before they use out.
bool NetUnit(const P2f& v, P2f& out)
{
    const f32 length = v.Length();
    if (!(length > 0.0f))
        return false;
    out = v / length;
    return true;
}

const stPsTransportLine* NetLineSection(const ceEntityPrototype* prototype)
{
    return prototype ? dynamic_cast<const stPsTransportLine*>(
                           prototype->GetSection(stCoTransportLine::E_SECTION_TRANSPORTLINE, false))
                     : nullptr;
}

bool NetCrossesAndSnaps(const ceEntityPrototype* prototype)
{
    const stPsTransportLine* section = NetLineSection(prototype);
    return section && section->GetAllowIntersection() && section->GetAllowSnap();
}

// The y of the section's dimension serves as the road's width. A line without an entity or a
// transport line section gives 0.
f32 NetLineWidth(const stCoTransportLine* line)
{
    const stPsTransportLine* section =
        line && line->GetEntity() ? NetLineSection(line->GetEntity()->GetPrototype()) : nullptr;
    return section ? section->GetDimension().y : 0.0f;
}

// Goes from the plug to its connector and from there to the connector's owner. Null when the plug
// belongs to something other than a line, such as a junction.
stCoTransportLine* NetLineOfPlug(const stConnectorPlug* plug)
{
    stConnectorBase* owner = plug ? plug->GetOwner() : nullptr;
    return owner && owner->IsKindOf(stEConnectorKind_LINE) ? dynamic_cast<stCoTransportLine*>(owner->GetOwner())
                                                           : nullptr;
}

// A section whose own prototype lacks either switch is not crossed.
bool NetSectionUsable(const stCoTransportLine* line, u32 section)
{
    const stTransportSection* record = line->GetSection(section);
    const ceEntityPrototype* prototype = record ? record->GetFoundation().m_pPrototype : nullptr;
    return !prototype || NetCrossesAndSnaps(prototype);
}

f32 NetOpenAngle(const P2f& a, const P2f& b) { return std::atan2(std::fabs(NetCross(a, b)), std::fabs(a.Dot(b))); }
} // namespace

namespace vplzRoadmapGeometry
{
bool SnapAlongToSegment(const P2f& lineOrigin, const P2f& lineDirection, const P2f& segmentStart,
                        const P2f& segmentVector, const P2f& reference, P3f& best, s32 probeLevel, s32& bestLevel,
                        bool snapToGrid, f32 gridStep, f32 maxDistance)
{
    // Equal levels go on to the distance test below; only a weaker probe is turned away here.
    if (probeLevel < bestLevel)
        return false;
    const f32 denom = NetCross(lineDirection, segmentVector);
    if (denom == 0.0f)
        return false;
    const P2f w = segmentStart - lineOrigin;
    // For a line from (0, 0) along (1, 0) and a segment from (5, -2) with vector (0, 8), denom is
    // 8 and t is 0.25, so they cross at (5, 0). Only t is limited: the length and sign of
    // lineDirection cancel out, so a crossing behind lineOrigin counts as well, and maxDistance
    // from reference is what bounds the match.
    const f32 t = NetCross(w, lineDirection) / denom;
    const bool hasBest = bestLevel != 0;
    const f32 bestSq = (NetFlat(best) - reference).LengthSq();
    const f32 maxSq = maxDistance * maxDistance;
    if (t > 0.0f && t < 1.0f)
    {
        const P2f crossing = segmentStart + segmentVector * t;
        const f32 distanceSq = (crossing - reference).LengthSq();
        if (distanceSq > maxSq || (hasBest && !(distanceSq < bestSq)))
            return false;
        // Without neighbours this is plain grid rounding. It sets z to 0, so a caller that needs a
        // height must work it out afterwards.
        SnapPointToGrid(best, crossing, nullptr, nullptr, gridStep, false, snapToGrid);
        if (snapToGrid && gridStep > 0.0f)
        {
            // The grid point slides back onto the segment along x, then along y.
            for (const P2f& axis : {P2f(1.0f, 0.0f), P2f(0.0f, 1.0f)})
            {
                const P2f through = NetFlat(best);
                // Level 0 tells the inner call that there is no best to beat. The point measured
                // from is best itself, at distance 0, so otherwise no slide could win. Passing
                // false for snapToGrid keeps the inner call from rounding again or recursing
                // further.
                s32 refinedLevel = 0;
                P3f refined = best;
                if (SnapAlongToSegment(through - axis * gridStep, axis * (2.0f * gridStep), segmentStart, segmentVector,
                                       through, refined, probeLevel, refinedLevel, false, gridStep, gridStep))
                    best = refined;
            }
        }
    }
    else
    {
        const P2f end = segmentStart + segmentVector;
        const f32 startSq = (segmentStart - reference).LengthSq();
        const f32 endSq = (end - reference).LengthSq();
        if (startSq > maxSq || endSq == startSq)
            return false;
        const P2f chosen = endSq > startSq ? segmentStart : end;
        const f32 chosenSq = endSq > startSq ? startSq : endSq;
        if (hasBest && !(chosenSq < bestSq))
            return false;
        SnapPointToGrid(best, chosen, nullptr, nullptr, gridStep, false, snapToGrid);
    }
    // Every refusal above returns before best is written, so a failed probe leaves both best and
    // bestLevel untouched.
    bestLevel = probeLevel;
    return true;
}

bool SnapToRoadObject(sclCollisionShape* object, const P2f& point, const P2f* previous, const P2f* next,
                      bool snapAngles, bool snapToGrid, P3f& out, s32& level, f32 gridStep, f32 maxDistance)
{
    ceEntity* entity = object ? object->GetEntity() : nullptr;
    if (!entity)
        return false;
    if (object->IsType(sclECollisionType_TRANSPORTJUNCTION))
    {
        auto* junction =
            static_cast<stCoTransportJunction*>(entity->GetComponent(stCoTransportJunction::E_COMPONENT_TYPE));
        stConnectorBase* connector = junction ? junction->GetConnector() : nullptr;
        const stConnectorPlug* centre = connector ? connector->GetPlug(0) : nullptr;
        if (centre && level < kNetStrongLevel)
        {
            out = centre->GetPosition();
            return true;
        }
        // A junction that did not give its centre ends the search here. Only a shape of the
        // junction type whose entity lacks the junction component goes on to the line test.
        if (junction)
            return false;
    }
    auto* line = static_cast<stCoTransportLine*>(entity->GetComponent(stCoTransportLine::E_COMPONENT_TYPE));
    if (!line)
        return false;

    // The search works on copies seeded with the caller's match, so a candidate has to beat that
    // one too, and the line path changes out and level only at the end.
    P3f best = out;
    s32 bestLevel = level;
    for (u32 end = 0; end < 2; ++end)
    {
        const stConnectorPlug* plug = line->GetPlug(end);
        // Only a free end attracts the point: one linked to a connector or a plug is passed over,
        // as is one whose plug settings do not allow attaching.
        if (!plug || plug->GetLinkedConnector() || plug->GetLinkedPlug())
            continue;
        if (plug->GetPsPlug() && !plug->GetPsPlug()->GetIsAttach())
            continue;
        const f32 distanceSq = (NetFlat(plug->GetPosition()) - point).LengthSq();
        if (!(distanceSq < maxDistance * maxDistance))
            continue;
        if (bestLevel != 0 && !(distanceSq < (NetFlat(best) - point).LengthSq()))
            continue;
        best = plug->GetPosition();
        // From here on the perpendicular probes are refused, and a ray crossing replaces this end
        // only if it is nearer. With the end 3 units away, a ray crossing at 2 wins, while a
        // perpendicular foot at 1 is not tried.
        bestLevel = kNetStrongLevel;
    }

    oxVector<P3f> polyline;
    const u32 start = vplzSnapPoint::GetSectionPolyline(line, polyline);
    for (u32 i = start; i + 1 < polyline.size(); ++i)
    {
        const P2f s0 = NetFlat(polyline[i]);
        const P2f v = NetFlat(polyline[i + 1]) - s0;
        // Skipping very short segments also keeps the division by lengthSq in probe and the unit
        // vector below well defined.
        if (v.Length() < 0.1f)
            continue;
        auto probe = [&](const P2f& origin, const P2f& direction, s32 probeLevel) {
            if (!SnapAlongToSegment(origin, direction, s0, v, point, best, probeLevel, bestLevel, snapToGrid, gridStep,
                                    maxDistance))
                return;
            const f32 lengthSq = v.LengthSq();
            const f32 t = (NetFlat(best) - s0).Dot(v) / lengthSq;
            // SnapAlongToSegment leaves z at 0, so the height is read off the segment at the final
            // point, after any move to the grid.
            best.z = polyline[i].z + (polyline[i + 1].z - polyline[i].z) * t;
        };
        P2f direction;
        if (previous)
        {
            if (snapAngles)
                SnapDirection(direction, *previous, point);
            // With angle snapping a direction always exists, as equal points give (1, 0). Without
            // it, a point lying on previous has no direction and the probe is skipped.
            if (snapAngles || NetUnit(point - *previous, direction))
                probe(*previous, direction, kNetStrongLevel);
        }
        if (next)
        {
            if (snapAngles)
                SnapDirection(direction, point, *next);
            // This line passes through the point itself and takes only its direction from next.
            if (snapAngles || NetUnit(*next - point, direction))
                probe(point, direction, kNetStrongLevel);
        }
        P2f unit;
        NetUnit(v, unit);
        const P2f normal(-unit.y, unit.x);
        // Finds the foot of the perpendicular: for the point (3, 2) and a segment along the x
        // axis, the probe line is x = 3 and the foot is (3, 0). It is refused once a ray or a free
        // end has matched, on this segment or an earlier one.
        probe(point - normal * maxDistance, normal * (2.0f * maxDistance), kNetPerpendicularLevel);
    }
    // Only a higher level counts as success. A caller that comes in with level 15 keeps its match
    // even if a nearer one of level 15 was found here.
    if (!(bestLevel > level))
        return false;
    out = best;
    level = bestLevel;
    return true;
}

f32 RoadWidthAlong(const vplzSnapPoint& point, const P2f& direction, f32 defaultWidth)
{
    struct Candidate
    {
        P2f direction;
        f32 width;
    };
    std::vector<Candidate> candidates;
    P2f unit;
    if (point.m_pRoad)
    {
        oxVector<P3f> polyline;
        const u32 start = vplzSnapPoint::GetSectionPolyline(point.m_pRoad, polyline);
        // The stored segment counts from the first usable section, not from the start of the
        // polyline, and a negative one is taken as 0. The bound is checked below before either
        // point is read.
        const u32 i = start + (u32)(point.m_iRoadSegment < 0 ? 0 : point.m_iRoadSegment);
        const f32 width = NetLineWidth(point.m_pRoad);
        if (i + 1 < polyline.size() && NetUnit(NetFlat(polyline[i + 1]) - NetFlat(polyline[i]), unit))
        {
            // A road can be followed either way from a point in its middle, so both directions are
            // offered with the same width.
            candidates.push_back({unit, width});
            candidates.push_back({-unit, width});
        }
    }
    else if (const stConnectorPlug* plug = point.GetConnector())
    {
        stConnectorBase* owner = plug->GetOwner();
        if (owner && owner->IsKindOf(stEConnectorKind_JUNCTION))
        {
            for (u32 p = 0; p < owner->GetPlugCount(); ++p)
            {
                const stConnectorPlug* other = owner->GetPlug(p);
                // The plug the point rests on is left out, and plugs that lead to no line offer
                // nothing. Each remaining line gives one direction only.
                const stCoTransportLine* line = other && other != plug ? NetLineOfPlug(other) : nullptr;
                if (line && NetUnit(-other->GetDirection(), unit))
                    candidates.push_back({unit, NetLineWidth(line)});
            }
        }
        else if (const stCoTransportLine* line = NetLineOfPlug(plug))
        {
            if (NetUnit(point.GetDirection(), unit))
            {
                candidates.push_back({unit, NetLineWidth(line)});
                candidates.push_back({-unit, NetLineWidth(line)});
            }
        }
    }
    constexpr f32 kHalfRightAngleCos = 0.70710678f;
    // Starting at the cosine of 45 degrees shuts out anything at that angle or wider. For
    // direction (0.6, 0.8), a road along (1, 0) scores 0.6 and is ignored, while one along (0, 1)
    // scores 0.8 and gives its width. The direction must be a unit vector for this to hold.
    f32 bestDot = kHalfRightAngleCos;
    f32 width = defaultWidth;
    for (const Candidate& candidate : candidates)
    {
        const f32 dot = candidate.direction.Dot(direction);
        if (dot > bestDot)
        {
            bestDot = dot;
            width = candidate.width;
        }
    }
    return width;
}

void CollectRoadCover(const P2f& origin, const P2f& direction, f32 length, f32 tolerance,
                      std::vector<vplzRoadCover>& out)
{
    std::vector<sclCollisionShape*> candidates;
    if (vplPlacementManager* placement = vplPlacementManager::s_FindInstance())
    {
        ssfOrientedRect area;
        area.SetFromSegment(origin, origin + direction * length, 0.0f, tolerance);
        placement->CollectShapesInRect(area, candidates);
    }
    // Runs even when there is no placement manager, so out is emptied in that case too.
    CollectRoadCover(candidates, origin, direction, length, tolerance, out);
}

void CollectRoadCover(const std::vector<sclCollisionShape*>& candidates, const P2f& origin, const P2f& direction,
                      f32 length, f32 tolerance, std::vector<vplzRoadCover>& out)
{
    out.clear();
    oxVector<P3f> polyline;
    std::vector<const stCoTransportLine*> seen;
    for (sclCollisionShape* shape : candidates)
    {
        ceEntity* entity = shape ? shape->GetEntity() : nullptr;
        if (!entity || !shape->IsType(sclECollisionType_TRANSPORTLINE))
            continue;
        auto* line = static_cast<stCoTransportLine*>(entity->GetComponent(stCoTransportLine::E_COMPONENT_TYPE));
        // Several shapes can belong to one line; the list of lines seen keeps each to a single
        // stretch.
        if (!line || !NetCrossesAndSnaps(entity->GetPrototype()) ||
            std::find(seen.begin(), seen.end(), line) != seen.end())
            continue;
        seen.push_back(line);
        // Since direction is a unit vector, the cross product is the distance from the planned
        // road's line, on either side. It says nothing about the position along the road.
        auto onLine = [&](const P2f& p) { return std::fabs(NetCross(direction, p - origin)) <= tolerance; };
        bool along = false;
        f32 from = 0.0f, to = 0.0f;
        // The first point sets both bounds and later ones only widen them, so the order of points
        // and the direction of the line do not matter. Two matching sections with others between
        // them become one stretch.
        auto extend = [&](const P2f& p) {
            const f32 at = (p - origin).Dot(direction);
            from = along ? std::min(from, at) : at;
            to = along ? std::max(to, at) : at;
            along = true;
        };
        const u32 start = vplzSnapPoint::GetSectionPolyline(line, polyline);
        for (u32 i = start; i + 1 < polyline.size(); ++i)
        {
            if (!NetSectionUsable(line, i))
                continue;
            const P2f a = NetFlat(polyline[i]);
            const P2f b = NetFlat(polyline[i + 1]);
            P2f unit;
            // Being parallel is not enough, as a road beside the planned one is parallel too.
            // Testing both ends also stops a long section that drifts away within the allowed 2.6
            // degrees.
            if (!NetUnit(b - a, unit) || std::fabs(unit.Dot(direction)) < 0.999f || !onLine(a) || !onLine(b))
                continue;
            extend(a);
            extend(b);
        }
        // The line's ends are looked at only after a section has matched. Otherwise a road that
        // merely starts on the planned line and leads away would count as cover.
        if (!along)
            continue;
        // The sections stop at the edge of a junction: the line's own ends (a junction's centre or
        // the road's free end) on the planned road's line belong to the stretch too.
        for (u32 end = 0; end < 2; ++end)
            if (const stConnectorPlug* plug = line->GetPlug(end))
                if (onLine(NetFlat(plug->GetPosition())))
                    extend(NetFlat(plug->GetPosition()));
        // A stretch wholly outside the planned road turns negative here and is dropped: one from
        // -8 to -2 becomes 0 to -2. Slivers of 0.01 or less go the same way.
        from = std::max(0.0f, from);
        to = std::min(length, to);
        if (to - from > 0.01f)
            out.push_back(vplzRoadCover{from, to, line});
    }
    std::sort(out.begin(), out.end(), [](const vplzRoadCover& a, const vplzRoadCover& b) { return a.From < b.From; });
}

void CollectRoadCrossings(const P2f& origin, const P2f& direction, f32 length, f32 width,
                          std::vector<vplzRoadCrossing>& out)
{
    std::vector<sclCollisionShape*> candidates;
    if (vplPlacementManager* placement = vplPlacementManager::s_FindInstance())
    {
        ssfOrientedRect area;
        // The area is the planned road's full band, half the width to each side, so lines that run
        // beside it without meeting its centre line are gathered as well.
        area.SetFromSegment(origin, origin + direction * length, 0.0f, 0.5f * width);
        placement->CollectShapesInRect(area, candidates);
    }
    CollectRoadCrossings(candidates, origin, direction, length, width, out);
}

// New records are appended to what out already holds, and the sort at the end covers all of it.
// Lines are handled first, then the sections that lie inside junction shapes.
void CollectRoadCrossings(const std::vector<sclCollisionShape*>& candidates, const P2f& origin, const P2f& direction,
                          f32 length, f32 width, std::vector<vplzRoadCrossing>& out)
{
    ssfOrientedRect area;
    area.SetFromSegment(origin, origin + direction * length, 0.0f, 0.5f * width);
    oxVector<P3f> polyline;
    for (sclCollisionShape* shape : candidates)
    {
        ceEntity* entity = shape ? shape->GetEntity() : nullptr;
        if (!entity || !shape->IsType(sclECollisionType_TRANSPORTLINE))
            continue;
        auto* line = static_cast<stCoTransportLine*>(entity->GetComponent(stCoTransportLine::E_COMPONENT_TYPE));
        if (!line || !NetCrossesAndSnaps(entity->GetPrototype()))
            continue;
        const u32 start = vplzSnapPoint::GetSectionPolyline(line, polyline);
        const f32 halfLine = 0.5f * NetLineWidth(line);
        for (u32 i = start; i + 1 < polyline.size(); ++i)
        {
            if (!NetSectionUsable(line, i))
                continue;
            const P2f a = NetFlat(polyline[i]);
            const P2f b = NetFlat(polyline[i + 1]);
            // A real contact between the centre lines settles the section. Only without one is it
            // tested for running into the planned road's band at a sharp angle.
            if (AddCrossingRecords(out, a, b, origin, direction, length, line, (s32)i))
                continue;
            P2f unit;
            if (!NetUnit(b - a, unit))
                continue;
            const f32 angle = NetOpenAngle(unit, direction);
            // Wider angles need no overlap record, as only crossings sharper than kMinCutAngle
            // block a road.
            if (!(angle < kMinCutAngle))
                continue;
            ssfOrientedRect band;
            band.SetFromSegment(a, b, 0.0f, halfLine);
            if (!band.Intersects(area))
                continue;
            // How far a rectangle from the origin reaches before it first
            // meets the section's band.
            auto touches = [&](f32 reach) {
                ssfOrientedRect front;
                front.SetFromSegment(origin, origin + direction * reach, 0.0f, 0.5f * width);
                return front.Intersects(band);
            };
            f32 along = 0.0f;
            // If even a sliver at the origin touches the band, the overlap starts at 0 and there
            // is nothing to search for.
            if (!touches(0.001f))
            {
                f32 low = 0.001f, high = length;
                // The rectangle only grows with its reach, so halving works: low does not touch
                // and high does. With length 100 and a band met at 30, 50 touches and 25 does not,
                // and the two close in on 30. Forty halvings go down to the precision of the
                // floats.
                for (u32 k = 0; k < 40; ++k)
                {
                    const f32 middle = 0.5f * (low + high);
                    if (touches(middle))
                        high = middle;
                    else
                        low = middle;
                }
                along = high;
            }
            vplzRoadCrossing record;
            record.Along = along;
            record.OtherParam = -1.0f;
            record.Angle = angle;
            // Left at 0 even for truly parallel sections, because FindFirstCut and IsIntervalFree
            // skip parallel records. With its angle below kMinCutAngle, the record then blocks the
            // planned road instead of cutting it.
            record.bParallel = 0;
            record.iSection = (s32)i;
            record.pLine = nullptr;
            out.push_back(record);
        }
    }
    for (sclCollisionShape* shape : candidates)
    {
        ceEntity* entity = shape && shape->IsType(sclECollisionType_TRANSPORTJUNCTION) ? shape->GetEntity() : nullptr;
        auto* junction =
            entity ? static_cast<stCoTransportJunction*>(entity->GetComponent(stCoTransportJunction::E_COMPONENT_TYPE))
                   : nullptr;
        stConnectorBase* connector = junction ? junction->GetConnector() : nullptr;
        if (!connector)
            continue;
        // Plug 0 is the junction's centre, so the lines begin at plug 1 and their index in
        // GetPluggedLine is one lower.
        for (u32 p = 1; p < connector->GetPlugCount(); ++p)
        {
            const stConnectorPlug* plug = connector->GetPlug(p);
            stCoTransportLine* line = junction->GetPluggedLine(p - 1);
            if (!plug || !line)
                continue;
            const u32 start = vplzSnapPoint::GetSectionPolyline(line, polyline);
            // At least one segment must follow start; with fewer points the unsigned count below
            // would wrap around.
            if (polyline.size() < start + 2)
                continue;
            const bool fromEnd = plug == line->GetPlug(1);
            const u32 count = (u32)polyline.size() - 1 - start;
            for (u32 k = 0; k < count; ++k)
            {
                // The walk leads away from the junction, whichever end of the line is plugged in.
                // With 6 points and start 1, count is 4 and i runs 4, 3, 2, 1 from the far end, or
                // 1, 2, 3, 4 from the near one.
                const u32 i = fromEnd ? start + count - 1 - k : start + k;
                const P2f a = NetFlat(polyline[i]);
                const P2f b = NetFlat(polyline[i + 1]);
                // The first section with both ends outside the junction's shape ends the walk, so
                // only the part of the line at the junction is recorded here.
                if (!shape->ContainsPoint(a) && !shape->ContainsPoint(b))
                    break;
                AddCrossingRecords(out, a, b, origin, direction, length, line, (s32)i);
            }
        }
    }
    // FindFirstCut relies on this order. The stable sort keeps records with equal Along in the
    // order they were added, those from the line pass before those from the junction pass.
    std::stable_sort(out.begin(), out.end(), CrossingBefore);
}
} // namespace vplzRoadmapGeometry
