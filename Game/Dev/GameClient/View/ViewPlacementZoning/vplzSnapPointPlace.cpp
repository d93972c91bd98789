// How a snap point places itself: onto a free plug, a road, a building edge
// or the grid, along the axes of the point before it, and inside the scene.
#include <cmath>

#include "ceEntity.h"
#include "ceEntityPrototype.h"
#include "mmUtils.h"
#include "oxVector.h"
#include "sbEPrototypeSection.h"
#include "sbPlacementRuler.h"
#include "sbPositionCollisionShape.h"
#include "scnTransportFoundationManager.h"
#include "sclCollisionShape.h"
#include "slvLevelManager.h"
#include "ssfOrientedRect.h"
#include "stCoTransportJunction.h"
#include "stCoTransportLine.h"
#include "stConnectorPlug.h"
#include "stPsTransportLine.h"
#include "vplPSPlacement.h"
#include "vplPlacementManager.h"
#include "vplzRoadmapGeometry.h"
#include "vplzSnapPoint.h"

namespace
{
// Zero means the vectors are parallel, so SlideToBuildingSide tests the result before dividing by
// it.
f32 PlaceCross(const P2f& a, const P2f& b) { return a.x * b.y - a.y * b.x; }

P2f PlaceFlat(const P3f& p) { return P2f(p.x, p.y); }

// Without a level manager the ground counts as height 0, so an offset measured against it equals
// the point's own z.
f32 PlaceGroundHeight(f32 x, f32 y)
{
    const slvLevelManager* level = slvLevelManager::s_FindInstance();
    return level ? level->GetHeight(x, y, true) : 0.0f;
}

const stPsTransportLine* PlaceLineSection(const ceEntityPrototype* prototype)
{
    return prototype ? dynamic_cast<const stPsTransportLine*>(
                           prototype->GetSection(stCoTransportLine::E_SECTION_TRANSPORTLINE, false))
                     : nullptr;
}

const vplPSPlacement* PlacePlacementSection(const ceEntityPrototype* prototype)
{
    return prototype ? dynamic_cast<const vplPSPlacement*>(prototype->GetSection(sbEPrototypeSection_PLACEMENT, false))
                     : nullptr;
}

// The unit vector of v, or false when it has no length.
bool PlaceUnit(const P2f& v, P2f& out)
{
    const f32 length = v.Length();
    // Written as a negated comparison so that a NaN length is refused along with zero; out is left
    // untouched in both cases.
    if (!(length > 0.0f))
        return false;
    out = v / length;
    return true;
}

// The unit vector from a straight line's first end to its second.
bool PlaceStraightLineAxis(const stCoTransportLine* line, P2f& out)
{
    if (!line || !line->IsStraightLine() || !line->GetPlug(0) || !line->GetPlug(1))
        return false;
    return PlaceUnit(PlaceFlat(line->GetPlug(1)->GetPosition()) - PlaceFlat(line->GetPlug(0)->GetPosition()), out);
}
} // namespace

// Fills out with the shapes of an 80 by 80 square: a centre of (100, 50) covers x from 60 to 140
// and y from 10 to 90. The list is cleared first, so without a placement manager the caller gets
// an empty list and not an old one.
void vplzSnapPoint::CollectCandidates(const P2f& centre, std::vector<sclCollisionShape*>& out)
{
    out.clear();
    vplPlacementManager* placement = vplPlacementManager::s_FindInstance();
    if (!placement)
        return;
    sclBox2D box;
    box.x0 = centre.x - kSearchHalfSize;
    box.y0 = centre.y - kSearchHalfSize;
    box.x1 = centre.x + kSearchHalfSize;
    box.y1 = centre.y + kSearchHalfSize;
    placement->CollectShapesInRect(box, out);
}

// Measures the offset from the current m_Position, so callers must take it before they move the
// point. With z 12 over ground at 10 the offset is 2; a default offset of 1 in the prototype's
// placement section makes it 3.
f32 vplzSnapPoint::ComputeHeightOffset(const ceEntityPrototype* prototype, bool addDefault) const
{
    f32 offset = m_Position.z - PlaceGroundHeight(m_Position.x, m_Position.y);
    if (addDefault)
        if (const vplPSPlacement* section = PlacePlacementSection(prototype))
            offset += section->GetDefaultHeightOffset();
    return offset;
}

// Clears what an earlier placement left behind. m_Position stays, because the placement that
// follows starts from it, and m_bAxisSnapped is left to the caller, which sets it right
// afterwards.
void vplzSnapPoint::ResetAttachment()
{
    m_iRoadSegment = -1;
    m_pConnector = nullptr;
    m_pPrototype = nullptr;
    m_pRoad = nullptr;
    m_Direction = P2f(0.0f, 0.0f);
    m_bUnoriented = true;
    m_bSnapped = false;
}

// Lets go of the plug or road but, unlike ResetAttachment, leaves m_Direction and m_bSnapped as
// they are.
void vplzSnapPoint::Detach()
{
    m_iRoadSegment = -1;
    m_pConnector = nullptr;
    m_pPrototype = nullptr;
    m_pRoad = nullptr;
    m_bUnoriented = true;
}

// A null connector leaves the point as it was. m_bSnapped and m_bUnoriented are not touched here;
// AttachToPlug is the variant that sets them.
bool vplzSnapPoint::Attach(stConnectorPlug* connector, ceEntityPrototype* prototype)
{
    if (!connector)
        return false;
    m_pConnector = connector;
    m_Position = connector->GetPosition();
    m_Direction = connector->GetDirection();
    m_pPrototype = prototype;
    return true;
}

void vplzSnapPoint::AttachToPlug(stConnectorPlug* plug, ceEntityPrototype* prototype)
{
    m_pConnector = plug;
    m_pPrototype = prototype;
    m_bSnapped = true;
    m_Position = plug->GetPosition();
    const P2f& side = plug->GetSide();
    // The direction is the plug's side vector turned a quarter clockwise: a side of (0, 1) gives
    // (1, 0). A side no longer than 0.01 carries no usable direction, so the point is then marked
    // unoriented.
    m_Direction = P2f(side.y, -side.x);
    m_bUnoriented = !(side.Length() > 0.01f);
}

// Gathers unit axes from one source only, in the order road, connector, stored direction. A road
// or connector that yields no axis returns 0 and does not fall through to the next source.
u32 vplzSnapPoint::CollectAxes(P2f (&out)[kMaxAxes]) const
{
    u32 count = 0;
    // Axes beyond the array's capacity are dropped silently, which keeps a junction with many
    // plugs from writing past the end of out.
    auto add = [&](const P2f& axis) {
        if (count < kMaxAxes)
            out[count++] = axis;
    };
    P2f axis;
    if (m_pRoad)
    {
        if (PlaceStraightLineAxis(m_pRoad, axis))
            add(axis);
        else
        {
            oxVector<P3f> polyline;
            const u32 start = GetSectionPolyline(m_pRoad, polyline);
            // m_iRoadSegment counts from the first snapping section, not from the start of the
            // polyline, so start has to be added back. An unset index (-1) is read as segment 0,
            // and the size test below guards against an index beyond the polyline.
            const u32 i = start + (u32)(m_iRoadSegment < 0 ? 0 : m_iRoadSegment);
            if (i + 1 < polyline.size() && PlaceUnit(PlaceFlat(polyline[i + 1]) - PlaceFlat(polyline[i]), axis))
                add(axis);
        }
        return count;
    }
    if (m_pConnector)
    {
        stConnectorBase* owner = m_pConnector->GetOwner();
        auto* junction = owner && owner->IsKindOf(stEConnectorKind_JUNCTION)
                             ? dynamic_cast<stCoTransportJunction*>(owner->GetOwner())
                             : nullptr;
        if (junction)
        {
            // Plug 0 is skipped, and plug p pairs with plugged line p - 1. The plug the point
            // itself rests on is left out as well, so only the other arms offer axes. An arm
            // without a straight line uses its plug's direction instead.
            for (u32 p = 1; p < owner->GetPlugCount(); ++p)
            {
                const stConnectorPlug* plug = owner->GetPlug(p);
                if (!plug || plug == m_pConnector)
                    continue;
                if (PlaceStraightLineAxis(junction->GetPluggedLine(p - 1), axis) ||
                    PlaceUnit(plug->GetDirection(), axis))
                    add(axis);
            }
        }
        else
        {
            const P2f& direction = m_pConnector->GetDirection();
            if (!mmUtils::AlmostEquals(direction.Length(), 0.0f, 4) && PlaceUnit(direction, axis))
                add(axis);
        }
        return count;
    }
    add(GetFallbackAxis());
    return count;
}

// Fills only AxisDirection and Result in the query. Callers must copy them into Point, Direction,
// Mode and Along themselves before searching along the axis. ChooseAxis sets x and y only, so the
// height is added here.
bool vplzSnapPoint::SnapToAxes(const vplzSnapPoint* previous, vplzSnapQuery& query, f32 heightOffset)
{
    if (!previous)
        return false;
    P2f axes[kMaxAxes];
    const u32 count = previous->CollectAxes(axes);
    if (!ChooseAxis(axes, count, query))
        return false;
    query.Result.z = PlaceGroundHeight(query.Result.x, query.Result.y) + heightOffset;
    return true;
}

// Moves the point along m_pRoad to the closest place where the side of a nearby building footprint
// crosses the road, else to a grid crossing. m_pRoad and m_iRoadSegment must be set before the
// call. If nothing lies closer than half the snap distance, the point stays at query.Result.
void vplzSnapPoint::SlideToBuildingSide(const ceEntityPrototype* prototype,
                                        const std::vector<sclCollisionShape*>& candidates, const vplzSnapQuery& query)
{
    m_Position = query.Result;
    if (!m_pRoad)
        return;
    const stPsTransportLine* roadSection =
        PlaceLineSection(m_pRoad->GetEntity() ? m_pRoad->GetEntity()->GetPrototype() : nullptr);
    const stPsTransportLine* ownSection = PlaceLineSection(prototype);
    const f32 half = roadSection ? 0.5f * roadSection->GetDimension().y : 0.0f;
    const f32 ownHalf = ownSection ? 0.5f * ownSection->GetDimension().y : half;
    const f32 margin = half + 2.0f - ownHalf;
    const f32 snapHalf = 0.5f * SnapLineDistance();
    // Distances are compared squared: a snap distance of 10 gives 5 * 5 = 25. The comparisons are
    // strict, so a crossing exactly at the limit is refused and the first of two equal ones wins.
    f32 best = snapHalf * snapHalf;
    const P2f reference = PlaceFlat(query.Result);

    oxVector<P3f> polyline;
    const u32 start = GetSectionPolyline(m_pRoad, polyline);
    bool kept = false;
    P3f keptPoint;
    s32 keptSegment = -1;
    for (sclCollisionShape* shape : candidates)
    {
        auto* footprintShape = shape && shape->IsType(sclECollisionType_ENTITYPOS)
                                   ? dynamic_cast<sbPositionCollisionShape*>(shape)
                                   : nullptr;
        if (!footprintShape)
            continue;
        ssfOrientedRect footprint;
        footprintShape->GetFootprint(footprint);
        // Growing the footprint by half the own line's width puts the sides where the line's
        // centre has to run for its edge to touch the building.
        footprint.Inflate(ownHalf);
        P2f corners[4];
        footprint.GetCorners(corners);
        for (u32 k = 0; k < 4; ++k)
        {
            const P2f a = corners[k];
            P2f u;
            const P2f side = corners[(k + 1) % 4] - a;
            const f32 length = side.Length();
            if (!PlaceUnit(side, u))
                continue;
            for (u32 i = start; i + 1 < polyline.size(); ++i)
            {
                const P2f s0 = PlaceFlat(polyline[i]);
                const P2f v = PlaceFlat(polyline[i + 1]) - s0;
                const f32 denom = PlaceCross(u, v);
                if (denom == 0.0f)
                    continue;
                const P2f w = s0 - a;
                // Solves a + u * along = s0 + v * t. As u is a unit vector, along is a distance on
                // the side, while t is a fraction of the road segment. With a (0, 0), u (1, 0), s0
                // (3, -2) and v (0, 4), denom is 4, along is 12 / 4 = 3 and t is 2 / 4 = 0.5, so
                // they meet at (3, 0).
                const f32 along = PlaceCross(w, v) / denom;
                const f32 t = PlaceCross(w, u) / denom;
                if (!(along > -margin && along < length + margin) || t < 0.0f || t > 1.0f)
                    continue;
                const P2f at = s0 + v * t;
                const f32 distanceSq = (at - reference).LengthSq();
                if (!(distanceSq < best))
                    continue;
                best = distanceSq;
                kept = true;
                keptPoint = P3f(at.x, at.y, polyline[i].z + (polyline[i + 1].z - polyline[i].z) * t);
                // Every snapping segment is tried, so the crossing can lie on another segment than
                // the one first found. The index is stored relative to start again, as CollectAxes
                // expects.
                keptSegment = (s32)(i - start);
            }
        }
    }
    // The grid is consulted only when no building side was crossed, so a building side wins even
    // over a closer grid crossing.
    if (!kept)
    {
        best = snapHalf * snapHalf;
        const sbPlacementRuler* ruler = sbPlacementRuler::s_FindInstance();
        // Only the found segment and the one before it are tried; for segment 0 the predecessor is
        // -1 and is skipped below.
        for (const s32 segment : {m_iRoadSegment - 1, m_iRoadSegment})
        {
            const s32 i = (s32)start + segment;
            if (!ruler || segment < 0 || i + 1 >= (s32)polyline.size())
                continue;
            const P3f& a = polyline[(u32)i];
            const P3f& b = polyline[(u32)i + 1];
            P2f crossing;
            if (!ruler->NearestGridCrossing(PlaceFlat(a), PlaceFlat(b), reference, crossing))
                continue;
            const f32 distanceSq = (crossing - reference).LengthSq();
            if (!(distanceSq < best))
                continue;
            const P2f v = PlaceFlat(b) - PlaceFlat(a);
            const f32 lengthSq = v.LengthSq();
            // The crossing is projected back onto the segment to interpolate its height. On a
            // segment from (0, 0, 10) to (20, 0, 14), a crossing at (5, 0) gives t = 100 / 400 =
            // 0.25 and z = 11. A segment without length uses t = 0 and avoids the division.
            const f32 t = lengthSq > 0.0f ? (crossing - PlaceFlat(a)).Dot(v) / lengthSq : 0.0f;
            const P2f on = PlaceFlat(a) + v * t;
            best = distanceSq;
            kept = true;
            keptPoint = P3f(on.x, on.y, a.z + (b.z - a.z) * t);
            keptSegment = segment;
        }
    }
    if (kept)
    {
        m_Position = keptPoint;
        m_iRoadSegment = keptSegment;
    }
}

void vplzSnapPoint::FinishPlacement(const ceEntityPrototype* prototype, vplzSnapQuery& query, f32 heightOffset)
{
    // The query still describes the point before snapping, so Point and Along are renewed from the
    // final position; ClampToScene must judge the segment that will really be used.
    query.Point = PlaceFlat(m_Position);
    if (query.Mode != 0)
        query.Along = query.Direction.Dot(query.Point - query.Origin);
    if (ClampToScene(prototype, query, heightOffset))
    {
        m_Position = query.Result;
        // A clipped point no longer lies at the plug or road it was snapped to, so that link must
        // go.
        Detach();
    }
}

// Does not clear an earlier attachment; PlaceFromPrevious calls ResetAttachment first. If nothing
// is found and free placement is switched off, m_Position keeps the value it came in with.
void vplzSnapPoint::Place(ceEntityPrototype* prototype, const vplzSnapPoint* previous, bool keepDirection,
                          f32 heightOffset, vplzSnapOptions* options)
{
    std::vector<sclCollisionShape*> candidates;
    CollectCandidates(PlaceFlat(m_Position), candidates);
    vplzSnapQuery query;
    query.Point = PlaceFlat(m_Position);
    query.Origin = previous ? PlaceFlat(previous->GetPosition()) : query.Point;
    query.Mode = 0;

    // The plug search runs in Mode 0, before any axis is applied, so a free plug near the cursor
    // is not lost because it lies off the axes of previous.
    if (stConnectorPlug* plug = FindNearestPlug(prototype, candidates, query, previous))
        AttachToPlug(plug, prototype);
    else
    {
        if (previous && !keepDirection && SnapToAxes(previous, query, heightOffset))
        {
            query.Point = PlaceFlat(query.Result);
            query.Direction = query.AxisDirection;
            // From here on the searches follow the axis line instead of looking around the point.
            // Along is measured anew for the moved point: Origin (10, 0), axis (0.6, 0.8) and
            // Point (16, 8) give 3.6 + 6.4 = 10.
            query.Mode = 2;
            query.Along = query.AxisDirection.Dot(query.Point - query.Origin);
            m_bAxisSnapped = true;
        }
        const bool toBuildings = !options || options->SnapToBuildings;
        if (FindNearestRoad(prototype, candidates, query))
        {
            // The road and its segment are stored before SlideToBuildingSide, which reads both and
            // may replace the segment.
            m_iRoadSegment = query.ResultSegment;
            m_pRoad = query.ResultRoad;
            m_bSnapped = true;
            if (toBuildings)
                SlideToBuildingSide(prototype, candidates, query);
            else
                m_Position = query.Result;
        }
        else if (toBuildings && SnapToBuildingEdges(prototype, candidates, query, heightOffset))
        {
            m_bSnapped = true;
            m_Position = query.Result;
        }
        else if (!options || options->AllowFree)
        {
            PlaceFree(query, heightOffset);
            m_Position = query.Result;
        }
    }
    // Written only when an axis was taken; after a plug or an unaligned placement the caller's
    // Direction keeps its value.
    if (query.Mode == 2 && options)
        options->Direction = query.Direction;
    // Without a previous point there is no segment to clip, so Origin is moved onto the final
    // position and the clamp sees a segment of zero length.
    if (!previous)
        query.Origin = PlaceFlat(m_Position);
    FinishPlacement(prototype, query, heightOffset);
}

void vplzSnapPoint::PlaceFromPrevious(ceEntityPrototype* prototype, const vplzSnapPoint* previous, bool snapToAngle,
                                      bool keepDirection, vplzSnapOptions* options)
{
    const scnTransportFoundationManager* foundations = scnTransportFoundationManager::s_FindInstance();
    const bool raised = foundations && foundations->GetAltitudeInterpolation() != 0;
    // Taken before any branch moves m_Position. When the foundation mode is not 0, the same offset
    // is also handed to the placement manager.
    const f32 heightOffset = ComputeHeightOffset(prototype, raised);
    if (raised)
        if (vplPlacementManager* placement = vplPlacementManager::s_FindInstance())
            placement->SetHeightOffset(heightOffset);
    ResetAttachment();
    m_bAxisSnapped = snapToAngle;
    if (!previous || !snapToAngle)
    {
        Place(prototype, previous, keepDirection, heightOffset, options);
        return;
    }

    vplzSnapQuery query;
    query.Origin = PlaceFlat(previous->GetPosition());
    vplzRoadmapGeometry::SnapDirection(query.Direction, query.Origin, PlaceFlat(m_Position));
    // Projects the cursor onto the ray: from (0, 0) with the cursor at (10, 8) the direction is
    // about (0.707, 0.707), Along about 12.73 and Point (9, 9).
    query.Along = query.Direction.Dot(PlaceFlat(m_Position) - query.Origin);
    query.Point = query.Origin + query.Direction * query.Along;
    query.Mode = 1;
    std::vector<sclCollisionShape*> candidates;
    // Shapes are collected around the point on the ray, which can lie well away from the cursor.
    CollectCandidates(query.Point, candidates);

    if (stConnectorPlug* plug = FindNearestPlug(prototype, candidates, query, previous))
        AttachToPlug(plug, prototype);
    else
    {
        // The road result is used as it is, without SlideToBuildingSide: sliding along the road
        // would carry the point off the 45-degree ray.
        if (FindNearestRoad(prototype, candidates, query))
        {
            m_pRoad = query.ResultRoad;
            m_iRoadSegment = query.ResultSegment;
            m_bSnapped = true;
        }
        else if (SnapToBuildingEdges(prototype, candidates, query, heightOffset))
            m_bSnapped = true;
        else
            PlaceFree(query, heightOffset);
        m_Position = query.Result;
    }
    FinishPlacement(prototype, query, heightOffset);
}

void vplzSnapPoint::PlaceAtDistance(ceEntityPrototype* prototype, const vplzSnapPoint* previous, f32 distance,
                                    vplzSnapOptions* options)
{
    // With no earlier point there is nothing to measure the distance from, so the ordinary
    // placement takes over.
    if (!previous)
    {
        PlaceFromPrevious(prototype, nullptr, false, false, options);
        return;
    }
    const f32 heightOffset = ComputeHeightOffset(prototype, true);
    ResetAttachment();
    m_bAxisSnapped = false;
    std::vector<sclCollisionShape*> candidates;
    CollectCandidates(PlaceFlat(m_Position), candidates);

    vplzSnapQuery query;
    query.Origin = PlaceFlat(previous->GetPosition());
    // Must be read before the point moves, since the current position supplies only the direction;
    // its distance from previous is ignored.
    query.Direction = DirectionFromPrevious(query.Origin, PlaceFlat(m_Position));
    query.Point = query.Origin + query.Direction * distance;
    query.Along = distance;
    query.Mode = 0;
    if (SnapToAxes(previous, query, heightOffset))
    {
        query.Direction = query.AxisDirection;
        query.Mode = 2;
        m_bAxisSnapped = true;
        // The point chosen on the axis need not lie at the requested distance, so it is measured
        // out again from Origin. Along therefore stays valid.
        query.Point = query.Origin + query.Direction * distance;
    }
    if (options)
        options->Direction = query.Direction;

    bool fromCircle = false;
    // Junctions come before road crossings because FindRoadCrossing also looks at the lines inside
    // junctions and could otherwise settle on one of those instead of the central plug.
    if (stConnectorPlug* plug = FindJunctionAhead(prototype, candidates, query))
    {
        AttachToPlug(plug, prototype);
        // The point now sits at the plug's own position, which may be slightly off the axis, so it
        // no longer counts as axis-snapped.
        m_bAxisSnapped = false;
    }
    else if (FindRoadCrossing(prototype, candidates, query, fromCircle))
    {
        m_Position = query.Result;
        m_pRoad = query.ResultRoad;
        m_iRoadSegment = query.ResultSegment;
        m_bSnapped = true;
        // A crossing found on the circle keeps the distance but may leave the axis, so the
        // direction is worked out again from the real result and the axis flag is dropped. A
        // crossing found on the query line keeps both.
        if (fromCircle && options)
        {
            options->Direction = DirectionFromPrevious(query.Origin, PlaceFlat(query.Result));
            m_bAxisSnapped = false;
        }
    }
    else
        m_Position = P3f(query.Point.x, query.Point.y, PlaceGroundHeight(query.Point.x, query.Point.y) + heightOffset);
}
