/*
 * Works out, in the ground plane, how a drawn point or a planned straight road relates to roads
 * already laid. Point snapping turns a raw point into one on a 45-degree ray, on the grid, or on
 * the nearest junction or road segment. Crossing records are made one section at a time by
 * AddCrossingRecords, and FindFirstCut and IsIntervalFree read them back to decide where a planned
 * road is cut or blocked. FindFirstCut needs the records sorted with CrossingBefore first. Nothing
 * is kept between calls: results leave through reference parameters and return values.
 */
#include "vplzRoadmapGeometry.h"

#include <cmath>

#include "ceEntity.h"
#include "mmGeom2D.h"
#include "ceEntityPrototype.h"
#include "sclCollisionShape.h"
#include "stCoTransportJunction.h"
#include "stCoTransportLine.h"
#include "stConnectorPlug.h"
#include "stPsTransportLine.h"
#include "vplPlacementManager.h"

namespace
{
constexpr f32 kGeomQuarterPi = 0.78539816339744830962f;
constexpr f32 kGeomTwoPi = 6.28318530717958647692f;
constexpr f32 kGeomTouchDistanceSq = 0.001f;

// Zero when a and b are parallel; the sign tells on which side of a the vector b lies. With a unit
// vector a, it is the signed distance of b from the line along a.
f32 GeomCross(const P2f& a, const P2f& b) { return a.x * b.y - a.y * b.x; }

// For example, 7.4 with a step of 2 gives round(3.7) * 2 = 8. The test on step also keeps the
// division away from zero.
f32 GeomRoundToStep(f32 value, f32 step) { return step > 0.0f ? std::round(value / step) * step : value; }

// Parameter in [0, 1] of the point of segment start + t * vector nearest to p.
f32 GeomProjectParam(const P2f& p, const P2f& start, const P2f& vector)
{
    const f32 lengthSq = vector.LengthSq();
    // A segment of no length has a single point, so its start is the nearest one and the division
    // below is avoided.
    if (lengthSq <= 0.0f)
        return 0.0f;
    const f32 t = (p - start).Dot(vector) / lengthSq;
    return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
}

f32 GeomDistanceSqToSegment(const P2f& p, const P2f& start, const P2f& vector)
{
    return (start + vector * GeomProjectParam(p, start, vector) - p).LengthSq();
}

// The direction must be a unit vector. The result is not clamped, so a point behind from projects
// behind it.
P2f GeomProjectOnRay(const P2f& point, const P2f& from, const P2f& direction)
{
    return from + direction * direction.Dot(point - from);
}
// A missing prototype or a prototype without the transport line section counts as not allowed;
// both switches must be on.
bool GeomLineAllowsCrossingAndSnap(const ceEntityPrototype* prototype)
{
    const auto* section = prototype ? dynamic_cast<const stPsTransportLine*>(
                                          prototype->GetSection(stCoTransportLine::E_SECTION_TRANSPORTLINE, false))
                                    : nullptr;
    return section && section->GetAllowIntersection() && section->GetAllowSnap();
}
} // namespace

bool CrossingBefore(const vplzRoadCrossing& a, const vplzRoadCrossing& b) { return a.Along < b.Along; }

namespace vplzRoadmapGeometry
{
P2f& SnapDirection(P2f& out, const P2f& from, const P2f& to)
{
    const P2f d = to - from;
    // A vector (2, 1) has an angle of 0.46, which is 0.59 steps and rounds to 1, giving the
    // diagonal; (3, 1) is 0.41 steps and rounds to 0, giving (1, 0).
    const f32 steps = std::round(std::atan2(d.y, d.x) / kGeomQuarterPi);
    const f32 angle = steps * kGeomQuarterPi;
    out = P2f(std::cos(angle), std::sin(angle));
    return out;
}

P3f& SnapPointToGrid(P3f& out, const P2f& point, const P2f* previous, const P2f* next, f32 gridStep, bool snapAngles,
                     bool snapToGrid)
{
    P2f result = point;
    // The grid is used only on this path. Once a neighbour and angle snapping decide the point, it
    // is not rounded to the grid, since that would pull it off its ray.
    if (!snapAngles || (!previous && !next))
    {
        if (snapToGrid)
            result = P2f(GeomRoundToStep(point.x, gridStep), GeomRoundToStep(point.y, gridStep));
        out = P3f(result.x, result.y, 0.0f);
        return out;
    }
    P2f fromPrevious, fromNext, previousDir, nextDir;
    if (previous)
        fromPrevious = GeomProjectOnRay(point, *previous, SnapDirection(previousDir, *previous, point));
    if (next)
        fromNext = GeomProjectOnRay(point, *next, SnapDirection(nextDir, *next, point));
    if (previous && next)
    {
        // The ray from previous through its projection meets the ray from next
        // through its own; a meeting far from the first projection is ignored.
        result = fromPrevious;
        // With previous (0, 0), next (10, 10) and point (9, 1), the directions are (1, 0) and (0,
        // -1), so denom is -1, s is 10 and the rays meet at (10, 0). Parallel rays have no single
        // meeting point, and the projection on the ray from previous stands.
        const f32 denom = GeomCross(previousDir, nextDir);
        if (std::fabs(denom) > 1e-6f)
        {
            const f32 s = GeomCross(*next - *previous, nextDir) / denom;
            const P2f meet = *previous + previousDir * s;
            if ((meet - fromPrevious).LengthSq() < 70.0f * 70.0f)
                result = meet;
        }
    }
    else
        result = previous ? fromPrevious : fromNext;
    out = P3f(result.x, result.y, 0.0f);
    return out;
}

bool SnapToNearestNetworkPoint(const P3f& point, P3f& out, f32 junctionRadius, f32 roadRadius)
{
    std::vector<sclCollisionShape*> candidates;
    // Without a placement manager the list stays empty, and the call below returns false with out
    // equal to point. The box reaches 40 units each way, so a radius above 40 is not fully
    // searched.
    if (vplPlacementManager* placement = vplPlacementManager::s_FindInstance())
    {
        sclBox2D box;
        box.x0 = point.x - 40.0f;
        box.y0 = point.y - 40.0f;
        box.x1 = point.x + 40.0f;
        box.y1 = point.y + 40.0f;
        placement->CollectShapesInRect(box, candidates);
    }
    return SnapToNearestNetworkPoint(candidates, point, out, junctionRadius, roadRadius);
}

bool SnapToNearestNetworkPoint(const std::vector<sclCollisionShape*>& candidates, const P3f& point, P3f& out,
                               f32 junctionRadius, f32 roadRadius)
{
    out = point;
    const P2f p(point.x, point.y);
    // Junctions first: any one within its radius beats every road.
    f32 best = junctionRadius * junctionRadius;
    bool found = false;
    for (sclCollisionShape* shape : candidates)
    {
        ceEntity* entity = shape && shape->IsType(sclECollisionType_TRANSPORTJUNCTION) ? shape->GetEntity() : nullptr;
        auto* junction =
            entity ? static_cast<stCoTransportJunction*>(entity->GetComponent(stCoTransportJunction::E_COMPONENT_TYPE))
                   : nullptr;
        stConnectorBase* connector = junction ? junction->GetConnector() : nullptr;
        const stConnectorPlug* plug = connector ? connector->GetPlug(0) : nullptr;
        if (!plug)
            continue;
        const P3f& at = plug->GetPosition();
        const f32 distanceSq = (P2f(at.x, at.y) - p).LengthSq();
        // The strict test shrinks best with each hit, so among junctions at equal distance the
        // first in the list wins.
        if (distanceSq < best)
        {
            best = distanceSq;
            out = at;
            found = true;
        }
    }
    if (found)
        return true;

    // Starts afresh with the road radius; this point is reached only when no junction qualified.
    best = roadRadius * roadRadius;
    oxVector<P3f> polyline;
    for (sclCollisionShape* shape : candidates)
    {
        ceEntity* entity = shape && shape->IsType(sclECollisionType_TRANSPORTLINE) ? shape->GetEntity() : nullptr;
        auto* line = entity ? static_cast<stCoTransportLine*>(entity->GetComponent(stCoTransportLine::E_COMPONENT_TYPE))
                            : nullptr;
        if (!line || !GeomLineAllowsCrossingAndSnap(entity->GetPrototype()))
            continue;
        // The walk starts at the section of the begin-cut type when there is one, and at the first
        // section when the index is negative.
        const s32 crossing = line->FindSectionIndex(stETransportSectionType_BEGINCUT, false);
        const u32 start = crossing < 0 ? 0u : (u32)crossing;
        line->GetPolyline(polyline, false);
        for (u32 i = start; i + 1 < polyline.size(); ++i)
        {
            const stTransportSection* section = line->GetSection(i);
            const ceEntityPrototype* sectionPrototype = section ? section->GetFoundation().m_pPrototype : nullptr;
            // The line's own prototype has passed already. A section that names another prototype
            // must pass too, while one without a prototype follows the line.
            if (sectionPrototype && !GeomLineAllowsCrossingAndSnap(sectionPrototype))
                continue;
            const P3f& a = polyline[i];
            const P3f& b = polyline[i + 1];
            const P2f v(b.x - a.x, b.y - a.y);
            const f32 t = GeomProjectParam(p, P2f(a.x, a.y), v);
            const P2f hit = P2f(a.x, a.y) + v * t;
            const f32 distanceSq = (hit - p).LengthSq();
            if (distanceSq < best)
            {
                best = distanceSq;
                // Distance is measured flat, and the height is then read off the segment: ends at
                // heights 2 and 6 with t = 0.25 give 3.
                out = P3f(hit.x, hit.y, a.z + (b.z - a.z) * t);
                found = true;
            }
        }
    }
    return found;
}

bool AddCrossingRecords(std::vector<vplzRoadCrossing>& out, const P2f& segmentStart, const P2f& segmentEnd,
                        const P2f& origin, const P2f& direction, f32 length, stCoTransportLine* line, s32 sectionIndex)
{
    const P2f v = segmentEnd - segmentStart;
    const f32 segmentLength = v.Length();
    if (!(segmentLength > 0.0f))
        return false;
    const P2f u = v / segmentLength;
    // A dot product of 0.999 is about 2.6 degrees. The absolute value makes the direction in which
    // the section was laid irrelevant.
    const u32 parallel = std::fabs(direction.Dot(u)) >= 0.999f ? 1u : 0u;
    const P2f planned = direction * length;
    const size_t before = out.size();
    auto add = [&](f32 along, f32 otherParam, f32 angle, u32 isParallel) {
        vplzRoadCrossing record;
        record.Along = along;
        record.OtherParam = otherParam;
        record.Angle = angle;
        record.bParallel = isParallel;
        record.iSection = sectionIndex;
        record.pLine = line;
        out.push_back(record);
    };

    // The section's own ends touching the planned road.
    const P2f ends[2] = {segmentStart, segmentEnd};
    for (int k = 0; k < 2; ++k)
    {
        // Both ends can pass when the section lies along the planned road, which then leaves two
        // records.
        if (GeomDistanceSqToSegment(ends[k], origin, planned) >= kGeomTouchDistanceSq)
            continue;
        const P2f toOther = ends[1 - k] - ends[k];
        // Measured from the planned direction to the section as it leaves the touching end, over
        // the full turn. For direction (1, 0), a section leaving along (0, -5) gives -pi/2, which
        // becomes 3pi/2. OtherParam is stored as exactly 0 or 1, because FindFirstCut compares it
        // for equality.
        f32 angle = std::atan2(GeomCross(direction, toOther), direction.Dot(toOther));
        if (angle < 0.0f)
            angle += kGeomTwoPi;
        add(GeomProjectParam(ends[k], origin, planned) * length, f32(k), angle, parallel);
    }
    // Each stage runs only when the ones before it added nothing, so one contact is not recorded
    // again as a crossing.
    if (out.size() != before)
        return true;

    // The absolute values fold the angle into 0 to pi/2, since a section passed through has no
    // single side on which it leaves.
    const f32 openAngle = std::atan2(std::fabs(GeomCross(direction, v)), std::fabs(direction.Dot(v)));
    // The planned road's ends touching the section.
    const P2f plannedEnds[2] = {origin, origin + planned};
    for (int k = 0; k < 2; ++k)
    {
        if (GeomDistanceSqToSegment(plannedEnds[k], segmentStart, v) >= kGeomTouchDistanceSq)
            continue;
        add(k == 0 ? 0.0f : length, GeomProjectParam(plannedEnds[k], segmentStart, v), openAngle, parallel);
    }
    if (out.size() != before)
        return true;

    // A crossing of the two lines inside both (with a small tolerance).
    const f32 denom = GeomCross(direction, v);
    if (parallel || std::fabs(denom) <= 1e-9f)
        return false;
    const P2f w = segmentStart - origin;
    // For origin (0, 0), direction (1, 0) and a section from (5, -5) to (5, 5), denom is 10, s is
    // 5 and t is 0.5. Because direction is a unit vector, s is a distance, while t is a fraction
    // of the section. The tolerance lets s fall up to 0.001 outside the planned road.
    const f32 s = GeomCross(w, v) / denom;
    const f32 t = GeomCross(w, direction) / denom;
    if (s > -0.001f && s < length + 0.001f && t > -0.001f && t < 1.001f)
    {
        add(s, t, openAngle, 0u);
        return true;
    }
    return false;
}

bool FindFirstCut(f32 from, f32 to, f32 limit, const std::vector<vplzRoadCrossing>& crossings, f32& along)
{
    const bool ascending = from < to;
    const size_t count = crossings.size();
    for (size_t i = 0; i < count; ++i)
    {
        const vplzRoadCrossing& record = crossings[ascending ? i : count - 1 - i];
        // The start is left out and the end is included, so a walk resumed from a returned cut
        // does not find the same one again. With from equal to to nothing is inside. The records
        // are read backwards for a descending walk, which is why they must be sorted.
        const bool inside =
            ascending ? (record.Along > from && record.Along <= to) : (record.Along >= to && record.Along < from);
        if (!inside || record.bParallel)
            continue;
        // Walking from 0 to 100 with limit 60, a touch with OtherParam 0 at 30 is passed over, but
        // the same touch at 70 can cut. An overlap record has OtherParam -1, so it is never taken
        // for a touch.
        const bool beyond = ascending ? record.Along > limit : record.Along < limit;
        // A touch at a section's end does not stop the walk before the limit.
        if (!beyond && (record.OtherParam == 0.0f || record.OtherParam == 1.0f))
            continue;
        // The first record that counts ends the walk even when it is too sharp; later ones are not
        // tried, and along is left as it was.
        if (record.Angle < kMinCutAngle)
            return false;
        along = record.Along;
        return true;
    }
    return false;
}

bool IsIntervalFree(const std::vector<vplzRoadCrossing>& crossings, f32 from, f32 to)
{
    // Both ends of the interval count, and so do touches at a section's end, unlike in
    // FindFirstCut before the limit. The order of the records does not matter.
    for (const vplzRoadCrossing& record : crossings)
        if (record.Along >= from && record.Along <= to && !record.bParallel && record.Angle < kMinCutAngle)
            return false;
    return true;
}

void AppendVerticesBetween(oxVector<P2f>& out, const oxVector<P2f>& line, const P2f& a, const P2f& b)
{
    if (line.size() < 2)
        return;
    // Position along the polyline: segment index plus the fraction on it.
    auto locate = [&line](const P2f& p) {
        // A negative best means no segment has been measured yet. On the line (0, 0), (10, 0),
        // (10, 10) the point (5, 0) is at 0.5 and (10, 5) at 1.5, so vertex 1 lies between them.
        f32 best = -1.0f;
        f32 at = 0.0f;
        for (size_t i = 0; i + 1 < line.size(); ++i)
        {
            f32 t = 0.0f;
            const f32 d = mmGeom2D::ProjectPointOnSegment(p, line[i], line[i + 1], t);
            if (best < 0.0f || d < best)
            {
                best = d;
                at = (f32)i + t;
            }
        }
        return at;
    };
    const f32 from = locate(a);
    const f32 to = locate(b);
    if (from <= to)
    {
        for (size_t i = 1; i + 1 < line.size(); ++i)
            if ((f32)i > from && (f32)i < to)
                out.push_back(line[i]);
    }
    else
    {
        // The loop stops above 0, so the unsigned index never wraps; a line of two points starts
        // at 0 and adds nothing. The first and last vertices cannot lie strictly between two
        // places on the line.
        for (size_t i = line.size() - 2; i >= 1; --i)
            if ((f32)i < from && (f32)i > to)
                out.push_back(line[i]);
    }
}
} // namespace vplzRoadmapGeometry
