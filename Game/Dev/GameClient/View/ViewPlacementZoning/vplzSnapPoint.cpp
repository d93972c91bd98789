/*
 * Finds where a point of a road being drawn lands and builds the preview road for it. A
 * vplzSnapQuery carries the origin, the raw point, the direction and the mode in; the searches
 * write the result point, and FindNearestRoad also the road and segment it hit. The searches stand
 * alone and answer false or null when they find nothing, so another can be tried, while PlaceFree
 * gives a result in every case. Most limits come from the placement ruler's snap distance and are
 * compared squared.
 */
#include "vplzSnapPoint.h"

#include <cmath>
#include <algorithm>
#include <cstring>

#include "ceEntity.h"
#include "ceEntityPrototype.h"
#include "sclCollisionShape.h"
#include "oxVector.h"
#include "sbPlacementRuler.h"
#include "sbSceneManager.h"
#include "slvLevelManager.h"
#include "ssfOrientedRect.h"
#include "stCoTransportJunction.h"
#include "stCoTransportLine.h"
#include "stConnectorPlug.h"
#include "stPsTransportLine.h"
#include "vbStateManager.h"
#include "vplzPlacementSurface.h"
#include "vplzZoneTool.h"

namespace
{
// Positive when b lies to the left of a. With a of length 1 it is the sideways distance of b from
// the line along a, which the methods below rely on.
f32 SnapCross(const P2f& a, const P2f& b) { return a.x * b.y - a.y * b.x; }

// Maps a float's bits onto integers that grow with the value, -0 and +0 alike.
s64 SnapOrderedBits(f32 value)
{
    s32 bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    // A negative float's bits grow as its value falls, so they are negated. -0 has only the sign
    // bit and becomes 0; the negative float closest to zero becomes -1, one step below it.
    return bits < 0 ? -(s64)(bits & 0x7fffffff) : (s64)bits;
}

// The angle between the lines of a and b (0 to 90 degrees) against the angle
// of that tangent, compared without the angle itself: atan2(|cross|, |dot|)
// is below it exactly when |cross| < tangent |dot| (or both are 0).
bool SnapAngleBelow(const P2f& a, const P2f& b, f32 tangent)
{
    // Neither vector needs unit length, as both sides of the test scale alike. For (1, 0) and (1,
    // 1) both values are 1, so 45 degrees is below a limit whose tangent is 3.73.
    const f32 c = std::fabs(SnapCross(a, b)), d = std::fabs(a.Dot(b));
    return c < tangent * d || (c == 0.0f && d == 0.0f);
}
bool SnapAngleAbove(const P2f& a, const P2f& b, f32 tangent)
{
    return std::fabs(SnapCross(a, b)) > tangent * std::fabs(a.Dot(b));
}

f32 SnapLineDistanceOfRules()
{
    const sbPlacementRuler* ruler = sbPlacementRuler::s_FindInstance();
    // Without a running ruler the rules' default snap distance.
    return ruler ? ruler->GetSnapLineDistance() : 10.0f;
}

bool SnapAllowsSnap(const ceEntityPrototype* prototype)
{
    const auto* section = prototype ? dynamic_cast<const stPsTransportLine*>(
                                          prototype->GetSection(stCoTransportLine::E_SECTION_TRANSPORTLINE, false))
                                    : nullptr;
    return section && section->GetAllowSnap();
}

f32 SnapGroundHeight(f32 x, f32 y)
{
    const slvLevelManager* level = slvLevelManager::s_FindInstance();
    return level ? level->GetHeight(x, y, true) : 0.0f;
}

constexpr f32 kSnapCircleMaxAngle = 1.3089969f; // 75 degrees
constexpr f32 kSnapLineMinAngle = 0.5235988f;   // 30 degrees
const f32 kSnapCircleMaxTangent = std::tan(kSnapCircleMaxAngle);
const f32 kSnapLineMinTangent = std::tan(kSnapLineMinAngle);
} // namespace

f32 vplzSnapPoint::SnapLineDistance() { return SnapLineDistanceOfRules(); }

s64 vplzUlpDistance(f32 a, f32 b)
{
    const s64 d = SnapOrderedBits(a) - SnapOrderedBits(b);
    return d < 0 ? -d : d;
}

bool vplzSnapPoint::SetPosition(const P3f& position)
{
    m_Position = position;
    return true;
}

bool vplzSnapPoint::SetGroundPosition(const P3f& position)
{
    m_Position = P3f(position.x, position.y, 0.0f);
    return true;
}

bool vplzSnapPoint::ReleaseUnusedPreview()
{
    m_bPreviewUsed = false;
    return true;
}

// Builds a preview road from two ends and their directions. The prototype comes from the argument,
// else from the point, else from params. On null nothing taken from the pool is kept, yet the
// preview still counts as used.
vplzPlacementSurface* vplzSnapPoint::CreatePreview(const vplzPsMultiLines* params, const P3f& from, const P3f& to,
                                                   const P2f& fromDirection, const P2f& toDirection,
                                                   ceEntityPrototype* prototype)
{
    m_bPreviewUsed = true;
    ceEntityPrototype* chosen = prototype ? prototype : m_pPrototype;
    if (!chosen && params)
        chosen = SelectPrototype(nullptr, params, false);
    // Checked before a surface is taken so that a point without prototype
    // leaves the pool as it was.
    if (!chosen)
        return nullptr;
    vplzPlacementSurface* surface = vplzCreatePlacementSurface(ssfESurfaceType_PLACEMENTROAD);
    if (!surface)
        return nullptr;
    auto* road = static_cast<vplzPlacementRoad*>(surface);
    // The inner points lie 0.9 of the straight distance from their end, provided the directions
    // have length 1: from (0, 0) to (100, 0), both heading along x, they fall at 90 and 10. Each
    // keeps the height of its own end.
    const f32 reach = (to - from).Length() * 0.9f;
    oxVector<P3f> points;
    points.push_back(from);
    points.push_back(from + P3f(fromDirection.x, fromDirection.y, 0.0f) * reach);
    points.push_back(to - P3f(toDirection.x, toDirection.y, 0.0f) * reach);
    points.push_back(to);
    road->SetPrototype(chosen);
    road->SetAxisSnapped(m_bAxisSnapped);
    road->SetPreviewContext(m_pPreviewContext);
    if (!road->Update(points, nullptr))
    {
        // A road that cannot be built is withdrawn and destroyed before its surface is released,
        // or the surface would be lost to the pool.
        road->Withdraw();
        road->Destroy();
        vplzReleasePlacementSurface(surface);
        return nullptr;
    }
    return road;
}

P2f vplzSnapPoint::GetFallbackAxis() const { return m_Direction.LengthSq() > 0.0f ? m_Direction : P2f(1.0f, 0.0f); }

P2f vplzSnapPoint::DirectionFromPrevious(const P2f& previous, const P2f& current)
{
    const P2f d = current - previous;
    const f32 length = d.Length();
    return length > 0.001f ? d / length : P2f(1.0f, 0.0f);
}

// Tries each axis in eight turns of 45 degrees and keeps the one closest to the drawn direction.
// The axes must have length 1. From (0, 0) to (100, 5) with axis (1, 0) the dot is 0.9988 and the
// point lands on (100, 0). On false the query is unchanged; on true the height in Result is still
// the old one.
bool vplzSnapPoint::ChooseAxis(const P2f* axes, u32 count, vplzSnapQuery& query)
{
    const P2f d = query.Point - query.Origin;
    const f32 length = d.Length();
    if (!(length > 0.0f))
        return false;
    const P2f u = d / length;
    constexpr f32 kInvSqrt2 = 0.70710678118654752440f;
    bool found = false;
    f32 bestDot = 0.995f;
    P2f best;
    for (u32 i = 0; i < count; ++i)
    {
        const f32 x = axes[i].x, y = axes[i].y;
        const P2f turns[8] = {P2f(x, y),   P2f(x - y, x + y) * kInvSqrt2,  P2f(-y, x), P2f(-x - y, x - y) * kInvSqrt2,
                              P2f(-x, -y), P2f(y - x, -x - y) * kInvSqrt2, P2f(y, -x), P2f(x + y, y - x) * kInvSqrt2};
        for (const P2f& turn : turns)
        {
            // The dot limit of 0.995 allows about 5.7 degrees, so beyond a length of about 600
            // this sideways limit is the stricter one: 5 degrees at length 1000 are 87 off and
            // refused.
            if (std::fabs(SnapCross(turn, d)) > 60.0f)
                continue;
            const f32 dot = turn.Dot(u);
            if (dot > bestDot)
            {
                bestDot = dot;
                best = turn;
                found = true;
            }
        }
    }
    if (!found)
        return false;
    query.AxisDirection = best;
    const P2f on = query.Origin + best * best.Dot(d);
    query.Result.x = on.x;
    query.Result.y = on.y;
    return true;
}

bool vplzSnapPoint::IsOnQueryLine(const vplzSnapQuery& query, const P2f& plug)
{
    return vplzUlpDistance(0.0f, SnapCross(query.Direction, plug - query.Origin)) <= 8;
}

// Looks for a point on the segment at the drawn length Along, first on the circle around Origin,
// then on the drawn line itself. The circle keeps the length and may turn the direction; the line
// keeps the direction and lets the length differ by less than tolerance. candidate is written only
// on true.
bool vplzSnapPoint::TestSectionCrossing(const P3f& start, const P3f& end, f32 tolerance, const vplzSnapQuery& query,
                                        f32 snapLineDistance, vplzSectionCrossing& candidate)
{
    const P2f a(start.x, start.y);
    const P2f v(end.x - start.x, end.y - start.y);
    const f32 lengthSq = v.LengthSq();
    const f32 reachSq = 4.0f * snapLineDistance * snapLineDistance;
    auto heightAt = [&](f32 t) { return start.z + (end.z - start.z) * t; };

    if (lengthSq > 0.0f)
    {
        f32 t = (query.Point - a).Dot(v) / lengthSq;
        t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
        if ((a + v * t - query.Point).LengthSq() <= reachSq)
        {
            // The segment's line against the circle of radius Along around Origin.
            const P2f w = a - query.Origin;
            // Solves |w + v t| = Along for t. For a segment from (30, 10) to (70, 10), Origin (0,
            // 0) and Along 50 the roots are about -1.97 and 0.47; only the second lies on the
            // segment, at about (49, 10).
            const f32 b = 2.0f * v.Dot(w);
            const f32 c = w.LengthSq() - query.Along * query.Along;
            const f32 disc = b * b - 4.0f * lengthSq * c;
            if (disc >= 0.0f)
            {
                const f32 root = std::sqrt(disc);
                const f32 roots[2] = {(-b - root) / (2.0f * lengthSq), (-b + root) / (2.0f * lengthSq)};
                for (const f32 r : roots)
                {
                    if (r < 0.0f || r > 1.0f)
                        continue;
                    const P2f hit = a + v * r;
                    const f32 distanceSq = (hit - query.Point).LengthSq();
                    if (SnapAngleBelow(v, hit - query.Origin, kSnapCircleMaxTangent) && distanceSq <= reachSq)
                    {
                        candidate.Point = hit;
                        candidate.Height = heightAt(r);
                        candidate.bFromCircle = true;
                        candidate.DistanceSq = distanceSq;
                        return true;
                    }
                }
            }
        }
    }

    // A drawn line within 30 degrees of the segment's own direction gives no crossing. A segment
    // of length 0 also ends here.
    if (!SnapAngleAbove(v, query.Direction, kSnapLineMinTangent))
        return false;
    const f32 denom = SnapCross(query.Direction, v);
    if (std::fabs(denom) < 0.0001f)
        return false;
    const P2f w = a - query.Origin;
    // s is the distance along the drawn line and t the fraction of the segment. Origin (0, 0),
    // Direction (1, 0) and a segment from (52, -10) to (52, 10) give s = 52 and t = 0.5.
    const f32 s = SnapCross(w, v) / denom;
    const f32 t = SnapCross(w, query.Direction) / denom;
    // The crossing may lie up to 3 percent beyond either end, so a line passing just beside a
    // joint can still hit.
    if (!(std::fabs(s - query.Along) < tolerance) || !(t > -0.03f && t < 1.03f))
        return false;
    candidate.Point = query.Origin + query.Direction * s;
    candidate.Height = heightAt(t);
    candidate.bFromCircle = false;
    candidate.DistanceSq = (candidate.Point - query.Point).LengthSq();
    return true;
}

bool vplzSnapPoint::TestSectionCrossing(const P3f& start, const P3f& end, f32 tolerance, const vplzSnapQuery& query,
                                        vplzSectionCrossing& candidate)
{
    return TestSectionCrossing(start, end, tolerance, query, SnapLineDistanceOfRules(), candidate);
}

// Mode 0 goes to the grid; in the other modes a crossing of the drawn line with the grid is taken,
// so the direction is kept. Without a ruler or a crossing the raw point stays. The height is read
// where the point ends up.
void vplzSnapPoint::PlaceFree(vplzSnapQuery& query, f32 heightOffset)
{
    P2f placed = query.Point;
    if (const sbPlacementRuler* ruler = sbPlacementRuler::s_FindInstance())
    {
        if (query.Mode == 0)
            ruler->SnapToGrid(placed);
        else
        {
            P2f crossing;
            if (ruler->NearestGridCrossing(query.Origin, query.Point, query.Point, crossing))
                placed = crossing;
        }
    }
    query.Result = P3f(placed.x, placed.y, SnapGroundHeight(placed.x, placed.y) + heightOffset);
}

bool vplzSnapPoint::ClampToScene(const ceEntityPrototype* prototype, vplzSnapQuery& query, f32 heightOffset)
{
    const vbStateManager* states = vbStateManager::s_FindInstance();
    if (states && states->IsFlagSet())
        return false;
    const sbSceneManager* scenes = sbSceneManager::s_FindInstance();
    const f32 size = scenes ? scenes->GetSceneDimension(0).m_fX : sbSceneDimension().m_fX;
    const f32 border = scenes ? scenes->GetTerrainBorderMargin() : 0.0f;
    P2f lineSize(0.0f, 0.0f);
    const auto* line = prototype ? dynamic_cast<const stPsTransportLine*>(
                                       prototype->GetSection(stCoTransportLine::E_SECTION_TRANSPORTLINE, false))
                                 : nullptr;
    if (line)
        lineSize = line->GetDimension();
    ssfOrientedRect playable;
    playable.SetFromCentreAndAxis(P2f(0.0f, 0.0f), P2f(1.0f, 0.0f), size - lineSize.y - border,
                                  size - lineSize.x - border, 0.0f);
    const f32 in[6] = {query.Origin.x, query.Origin.y, 0.0f, query.Point.x, query.Point.y, 0.0f};
    f32 out[6] = {};
    if (playable.ClipSegment(in, out) != 2)
        return false;
    // out holds two points of three values, so 3 and 4 are x and y of the end that went in as
    // Point.
    query.Result = P3f(out[3], out[4], SnapGroundHeight(out[3], out[4]) + heightOffset);
    return true;
}

bool vplzSnapPoint::FindNearestRoad(const ceEntityPrototype*, const std::vector<sclCollisionShape*>& candidates,
                                    vplzSnapQuery& query)
{
    const f32 r = SnapLineDistanceOfRules();
    // The cost limit is twice the snap distance, squared: 400 for a distance of 10.
    f32 best = 4.0f * r * r;
    std::vector<sclEdgeDistance> records;
    for (sclCollisionShape* shape : candidates)
        if (shape && shape->IsType(sclECollisionType_TRANSPORTLINE))
            shape->CollectNearestEdges(records, query.Point);
    if (records.empty())
        return false;
    // The records hold plain distances; they are ordered by them (first wins ties).
    std::stable_sort(records.begin(), records.end(),
                     [](const sclEdgeDistance& a, const sclEdgeDistance& b) { return a.m_fDistance < b.m_fDistance; });
    const sclEdgeDistance& nearest = records.front();
    sclSegment2D edge;
    nearest.m_pShape->GetEdge(nearest.m_iEdge, edge);
    const f32 side = SnapCross(edge.b - edge.a, query.Point - edge.a);
    // Only the nearest edge decides: the point has to lie to its right or within half the snap
    // distance of it, 5 for a distance of 10.
    if (!(side < 0.0f || nearest.m_fDistance * nearest.m_fDistance < 0.25f * r * r))
        return false;

    bool found = false;
    oxVector<P3f> polyline;
    // Roads come in order of distance and the loop ends at the first that gives a hit, so a
    // farther road cannot win with a cheaper segment.
    for (const sclEdgeDistance& record : records)
    {
        ceEntity* entity = record.m_pShape->GetEntity();
        auto* line = entity ? static_cast<stCoTransportLine*>(entity->GetComponent(stCoTransportLine::E_COMPONENT_TYPE))
                            : nullptr;
        if (!line || !SnapAllowsSnap(entity->GetPrototype()))
            continue;
        const s32 crossing = line->FindSectionIndex(stETransportSectionType_BEGINCUT, false);
        // Segments before the BEGINCUT section are skipped, and ResultSegment is counted from
        // here: with start 2 a hit on polyline segment 5 is reported as 3.
        const u32 start = crossing < 0 ? 0u : (u32)crossing;
        line->GetPolyline(polyline, false);
        for (u32 i = start; i + 1 < polyline.size(); ++i)
        {
            const stTransportSection* section = line->GetSection(i);
            const ceEntityPrototype* sectionPrototype = section ? section->GetFoundation().m_pPrototype : nullptr;
            if (sectionPrototype && !SnapAllowsSnap(sectionPrototype))
                continue;
            const P3f& a3 = polyline[i];
            const P3f& b3 = polyline[i + 1];
            const P2f a(a3.x, a3.y);
            const P2f v(b3.x - a3.x, b3.y - a3.y);
            const f32 lengthSq = v.LengthSq();
            if (!(lengthSq > 0.0f))
                continue;
            f32 t = (query.Point - a).Dot(v) / lengthSq;
            t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
            const f32 toSegmentSq = (a + v * t - query.Point).LengthSq();
            f32 at = t;
            f32 cost = toSegmentSq;
            // Outside mode 0 the crossing with the drawn line replaces the nearest point, and its
            // distance to the query point is the cost. Segments parallel to the line or crossed
            // outside their ends drop out.
            if (query.Mode != 0)
            {
                const f32 denom = SnapCross(query.Direction, v);
                if (denom == 0.0f)
                    continue;
                const P2f w = a - query.Origin;
                const f32 u = SnapCross(w, query.Direction) / denom;
                if (u < 0.0f || u > 1.0f)
                    continue;
                at = u;
                cost = (a + v * u - query.Point).LengthSq();
            }
            if (!(cost < best))
                continue;
            best = cost;
            // A point already on the road, within about 0.03, keeps its own place instead of
            // moving to the crossing.
            if (query.Mode != 0 && toSegmentSq < 0.001f)
                at = t;
            const P2f hit = a + v * at;
            query.Result = P3f(hit.x, hit.y, a3.z + (b3.z - a3.z) * at);
            query.ResultRoad = line;
            query.ResultSegment = (s32)(i - start);
            found = true;
        }
        if (found)
            break;
    }
    return found;
}

// Picks the plug with the smallest sideways distance to the drawn line, which must be below 0.5;
// how far along the line it lies does not count. With Origin (0, 0) and Direction (1, 0), plugs at
// (80, 0.3) and (40, 0.1) cost 0.3 and 0.1, so the second wins.
stConnectorPlug* vplzSnapPoint::FindJunctionAhead(const ceEntityPrototype* prototype,
                                                  const std::vector<sclCollisionShape*>& candidates,
                                                  const vplzSnapQuery& query)
{
    const auto* line = prototype ? dynamic_cast<const stPsTransportLine*>(
                                       prototype->GetSection(stCoTransportLine::E_SECTION_TRANSPORTLINE, false))
                                 : nullptr;
    const sbPlacementRuler* ruler = sbPlacementRuler::s_FindInstance();
    // Without a prototype nor a running ruler the rules' default grid step.
    const f32 reach = line ? 0.5f * line->GetDimension().y : (ruler ? ruler->GetGridStep() : 20.0f);
    stConnectorPlug* best = nullptr;
    f32 bestCost = 0.5f;
    std::vector<sclEdgeDistance> records;
    for (sclCollisionShape* shape : candidates)
    {
        ceEntity* entity = shape && shape->IsType(sclECollisionType_TRANSPORTJUNCTION) ? shape->GetEntity() : nullptr;
        auto* junction =
            entity ? static_cast<stCoTransportJunction*>(entity->GetComponent(stCoTransportJunction::E_COMPONENT_TYPE))
                   : nullptr;
        if (!junction)
            continue;
        records.clear();
        shape->CollectNearestEdges(records, query.Point);
        if (records.empty())
            continue;
        sclSegment2D edge;
        shape->GetEdge(records.front().m_iEdge, edge);
        const bool positive = SnapCross(edge.b - edge.a, query.Point - edge.a) > 0.0f;
        const f32 distance = records.front().m_fDistance;
        // A point to the left of the junction's nearest edge may be at most reach away; on the
        // other side the distance does not matter.
        if (positive && distance * distance > reach * reach)
            continue;
        stConnectorBase* connector = junction->GetConnector();
        stConnectorPlug* plug = connector ? connector->GetPlug(0) : nullptr;
        if (!plug)
            continue;
        const P3f& at = plug->GetPosition();
        const f32 cost = std::fabs(SnapCross(query.Direction, P2f(at.x, at.y) - query.Origin));
        if (cost < bestCost)
        {
            bestCost = cost;
            best = plug;
        }
    }
    return best;
}
