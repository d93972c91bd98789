// The searches a snap point runs over the collision shapes around it: free
// plugs, crossings of the road network at a set distance and the edges of
// buildings that allow snapping around them.
#include <algorithm>
#include <cmath>

#include "ceEntity.h"
#include "ceEntityPrototype.h"
#include "oxVector.h"
#include "sbCoEntityPosition.h"
#include "sbPlacementRuler.h"
#include "sbPositionCollisionShape.h"
#include "sbPsEntityPosition.h"
#include "sclCollisionShape.h"
#include "slvLevelManager.h"
#include "ssfOrientedRect.h"
#include "stCoTransportJunction.h"
#include "stCoTransportLine.h"
#include "stConnectorLine.h"
#include "stConnectorPlug.h"
#include "stPsTransportLine.h"
#include "strPsPlug.h"
#include "vplzSnapPoint.h"

namespace
{
// The sign tells the side: positive when b turns counterclockwise from a with x to the right and y
// up, zero when the two are parallel. The edge test relies on the sign, the line intersection on
// the zero.
f32 SearchCross(const P2f& a, const P2f& b) { return a.x * b.y - a.y * b.x; }

P2f SearchFlat(const P3f& p) { return P2f(p.x, p.y); }

// Null stands both for a missing prototype and for one without a transport line section, so
// callers use the result as their test for a line prototype.
const stPsTransportLine* SearchLineSection(const ceEntityPrototype* prototype)
{
    return prototype ? dynamic_cast<const stPsTransportLine*>(
                           prototype->GetSection(stCoTransportLine::E_SECTION_TRANSPORTLINE, false))
                     : nullptr;
}

bool SearchAllowsCrossingAndSnap(const ceEntityPrototype* prototype)
{
    const stPsTransportLine* section = SearchLineSection(prototype);
    return section && section->GetAllowIntersection() && section->GetAllowSnap();
}

// With no level running the ground counts as height 0, so a result still gets a defined height.
f32 SearchGroundHeight(f32 x, f32 y)
{
    const slvLevelManager* level = slvLevelManager::s_FindInstance();
    return level ? level->GetHeight(x, y, true) : 0.0f;
}

// Half the line prototype's width, else the grid step of the rules.
f32 SearchHalfWidthOrGrid(const ceEntityPrototype* prototype)
{
    if (const stPsTransportLine* section = SearchLineSection(prototype))
        return 0.5f * section->GetDimension().y;
    const sbPlacementRuler* ruler = sbPlacementRuler::s_FindInstance();
    // Without a running ruler the rules' default grid step.
    return ruler ? ruler->GetGridStep() : 20.0f;
}

// The base-position component that holds a candidate's plugs: the component
// its shape's kind stands for, else the shared base kind.
sbCoBasePosition* SearchBasePosition(const sclCollisionShape* shape, ceEntity* entity)
{
    if (!entity)
        return nullptr;
    // The shape must not be null here. The static cast below holds because each component was
    // fetched by the type id that goes with it; a null component falls through to the shared base
    // kind, where the type is checked at run time.
    ceComponent* own = nullptr;
    if (shape->IsType(sclECollisionType_TRANSPORTJUNCTION))
        own = entity->GetComponent(stCoTransportJunction::E_COMPONENT_TYPE);
    else if (shape->IsType(sclECollisionType_TRANSPORTLINE))
        own = entity->GetComponent(stCoTransportLine::E_COMPONENT_TYPE);
    else if (shape->IsType(sclECollisionType_ENTITYPOS))
        own = entity->GetComponent(sbCoEntityPosition::E_COMPONENT_TYPE);
    if (own)
        return static_cast<sbCoBasePosition*>(own);
    return dynamic_cast<sbCoBasePosition*>(entity->GetComponent(vplzSnapPoint::E_BASE_POSITION_TYPE));
}

stCoTransportLine* SearchLineOf(ceEntity* entity)
{
    return entity ? static_cast<stCoTransportLine*>(entity->GetComponent(stCoTransportLine::E_COMPONENT_TYPE))
                  : nullptr;
}

stCoTransportJunction* SearchJunctionOf(ceEntity* entity)
{
    return entity ? static_cast<stCoTransportJunction*>(entity->GetComponent(stCoTransportJunction::E_COMPONENT_TYPE))
                  : nullptr;
}

// Whether the point is on the positive side of the shape's nearest outline
// edge; distance receives that edge's distance. False with no edge.
bool SearchNearestEdge(sclCollisionShape* shape, const P2f& point, bool& positive, f32& distance)
{
    std::vector<sclEdgeDistance> records;
    shape->CollectNearestEdges(records, point);
    if (records.empty())
        return false;
    // The front record is taken as the nearest edge. For an edge from (0,0) to (10,0) and the
    // point (3,2) the cross product is 10 * 2 - 0 * 3 = 20, so the point is on the positive side;
    // a point exactly on the edge's line is not.
    sclSegment2D edge;
    shape->GetEdge(records.front().m_iEdge, edge);
    positive = SearchCross(edge.b - edge.a, point - edge.a) > 0.0f;
    distance = records.front().m_fDistance;
    return true;
}

// A plug linked to a connector or to another plug is taken. Without a definition only a junction's
// plug counts as free; with one, its attach flag decides.
bool SearchPlugIsFree(const stConnectorPlug* plug)
{
    if (plug->GetLinkedConnector() || plug->GetLinkedPlug())
        return false;
    const strPsPlug* definition = plug->GetPsPlug();
    const stConnectorBase* owner = plug->GetOwner();
    if (!definition)
        return owner && owner->IsKindOf(stEConnectorKind_JUNCTION);
    return definition->GetIsAttach();
}

// Takes a section crossing as the best when there is none yet, when it is
// nearer, or when it came from the circle test and the best did not.
void SearchKeepCrossing(const vplzSectionCrossing& candidate, stCoTransportLine* line, s32 segment, bool& found,
                        vplzSectionCrossing& best, stCoTransportLine*& bestLine, s32& bestSegment)
{
    // The negated comparison also turns down equal distances, so of two crossings of the same kind
    // at the same distance the one found first stays.
    if (found && !(candidate.DistanceSq < best.DistanceSq) && !(candidate.bFromCircle && !best.bFromCircle))
        return;
    found = true;
    best = candidate;
    bestLine = line;
    bestSegment = segment;
}
} // namespace

// Fills out with the whole polyline and returns the index where the usable part starts: the
// begin-cut section if there is one, else 0. The index is held to the polyline's size, so a loop
// from it over an empty or short polyline does not run.
u32 vplzSnapPoint::GetSectionPolyline(const stCoTransportLine* line, oxVector<P3f>& out)
{
    line->GetPolyline(out, false);
    const s32 crossing = line->FindSectionIndex(stETransportSectionType_BEGINCUT, false);
    const u32 start = crossing < 0 ? 0u : (u32)crossing;
    return start < out.size() ? start : (u32)out.size();
}

stConnectorPlug* vplzSnapPoint::FindNearestPlug(const ceEntityPrototype* prototype,
                                                const std::vector<sclCollisionShape*>& candidates,
                                                const vplzSnapQuery& query, const vplzSnapPoint* previous)
{
    const f32 r = SnapLineDistance();
    // Starting from the squared snap distance makes it the search radius: a plug exactly that far
    // away is already too far, and of two equally near plugs the first stays.
    f32 best = r * r;
    stConnectorPlug* result = nullptr;
    for (sclCollisionShape* shape : candidates)
    {
        ceEntity* entity = shape ? shape->GetEntity() : nullptr;
        sbCoBasePosition* position = entity ? SearchBasePosition(shape, entity) : nullptr;
        stConnectorBase* connector = position ? position->GetConnector() : nullptr;
        if (!connector || connector->GetPlugCount() == 0)
            continue;
        // Only junction shapes get this outline test; for others hasEdge stays false and the plugs
        // are always looked at. Both sides are squared, 0.25 * r * r being (r / 2) squared: with r
        // = 20 an edge distance of 11 gives 121 > 100 and the junction is skipped, while 9 gives
        // 81 and it stays.
        bool hasEdge = false, positive = false;
        f32 edgeDistance = 0.0f;
        if (shape->IsType(sclECollisionType_TRANSPORTJUNCTION))
            hasEdge = SearchNearestEdge(shape, query.Point, positive, edgeDistance);
        // Outside the junction and more than half the snap distance away.
        if (hasEdge && positive && edgeDistance * edgeDistance > 0.25f * r * r)
            continue;
        for (u32 i = 0; i < connector->GetPlugCount(); ++i)
        {
            stConnectorPlug* plug = connector->GetPlug(i);
            if (!plug || !SearchPlugIsFree(plug))
                continue;
            const P2f at = SearchFlat(plug->GetPosition());
            // In mode 1 the point may only move along the query's line, so a plug off that line is
            // no target however near it is.
            if (query.Mode == 1 && !IsOnQueryLine(query, at))
                continue;
            const f32 distanceSq = (at - query.Point).LengthSq();
            if (!(distanceSq < best) || !prototype)
                continue;
            // The connection test comes after the distance test, so it runs only for plugs that
            // would become the new best. A null prototype has been turned down by then.
            if (!stConnectorLine::CanConnectPlug(plug, prototype, previous ? 1u : 0u, true))
                continue;
            best = distanceSq;
            result = plug;
        }
    }
    return result;
}

// Tests the segments of candidate lines and of lines plugged into candidate junctions, and lets
// SearchKeepCrossing choose among them. The query's result fields are written only on success, but
// fromCircle is set either way.
bool vplzSnapPoint::FindRoadCrossing(const ceEntityPrototype* prototype,
                                     const std::vector<sclCollisionShape*>& candidates, vplzSnapQuery& query,
                                     bool& fromCircle)
{
    const f32 half = SearchHalfWidthOrGrid(prototype);
    const f32 snapDistance = SnapLineDistance();
    bool found = false;
    vplzSectionCrossing best;
    stCoTransportLine* bestLine = nullptr;
    s32 bestSegment = -1;
    oxVector<P3f> polyline;

    auto lineTolerance = [&](const stCoTransportLine* line) {
        const stPsTransportLine* section =
            SearchLineSection(line->GetEntity() ? line->GetEntity()->GetPrototype() : nullptr);
        const f32 width = section ? section->GetDimension().y : 0.0f;
        return 0.5f * (width + half);
    };
    // A section without a foundation prototype counts; one with a prototype counts only if that
    // prototype allows both crossing and snapping.
    auto segmentCounts = [&](const stCoTransportLine* line, u32 section) {
        const stTransportSection* record = line->GetSection(section);
        const ceEntityPrototype* sectionPrototype = record ? record->GetFoundation().m_pPrototype : nullptr;
        return !sectionPrototype || SearchAllowsCrossingAndSnap(sectionPrototype);
    };

    for (sclCollisionShape* shape : candidates)
    {
        if (!shape)
            continue;
        if (shape->IsType(sclECollisionType_TRANSPORTLINE))
        {
            ceEntity* entity = shape->GetEntity();
            stCoTransportLine* line = SearchLineOf(entity);
            // A line found means the entity is not null, which is why its prototype can be read
            // without another test.
            const stPsTransportLine* section = line ? SearchLineSection(entity->GetPrototype()) : nullptr;
            if (!section || !section->GetAllowIntersection() || !section->GetAllowSnap())
                continue;
            const u32 start = GetSectionPolyline(line, polyline);
            const f32 tolerance = 0.5f * (section->GetDimension().y + half);
            // Comparing i + 1 with the size, not i with the size minus 1, keeps the unsigned
            // arithmetic from wrapping on an empty polyline.
            for (u32 i = start; i + 1 < polyline.size(); ++i)
            {
                // The polyline index doubles as the section index here, so i is passed unshifted.
                // The segment kept for the result is counted from start instead: with start = 2, i
                // = 5 is kept as segment 3.
                if (!segmentCounts(line, i))
                    continue;
                vplzSectionCrossing candidate;
                if (TestSectionCrossing(polyline[i], polyline[i + 1], tolerance, query, snapDistance, candidate))
                    SearchKeepCrossing(candidate, line, (s32)(i - start), found, best, bestLine, bestSegment);
            }
        }
        else if (shape->IsType(sclECollisionType_TRANSPORTJUNCTION))
        {
            stCoTransportJunction* junction = SearchJunctionOf(shape->GetEntity());
            stConnectorBase* connector = junction ? junction->GetConnector() : nullptr;
            if (!connector)
                continue;
            // Plug 0 is the junction's centre; the others belong to its lines.
            for (u32 p = 1; p < connector->GetPlugCount(); ++p)
            {
                // Plug p goes with plugged line p - 1, since the centre plug has no line of its
                // own. The two indices must move together.
                stConnectorPlug* plug = connector->GetPlug(p);
                stCoTransportLine* line = junction->GetPluggedLine(p - 1);
                if (!plug || !line)
                    continue;
                const u32 start = GetSectionPolyline(line, polyline);
                // At least one whole segment must follow start. Without this test the unsigned
                // count below would wrap to a huge number on an empty polyline.
                if (polyline.size() < start + 2)
                    continue;
                const f32 tolerance = lineTolerance(line);
                // If the junction holds the line's plug 1, the line is walked from its last
                // segment back, so that the walk starts at the junction in both cases. With start
                // = 1 and five points count is 3: i runs 3, 2, 1 from the end, or 1, 2, 3 from the
                // beginning.
                const bool fromEnd = plug == line->GetPlug(1);
                const u32 count = (u32)polyline.size() - 1 - start;
                for (u32 k = 0; k < count; ++k)
                {
                    const u32 i = fromEnd ? start + count - 1 - k : start + k;
                    // Outer is the segment end the walk reaches first, inner the one it goes on
                    // to, whichever way the indices run.
                    const P3f& outer = fromEnd ? polyline[i + 1] : polyline[i];
                    const P3f& inner = fromEnd ? polyline[i] : polyline[i + 1];
                    vplzSectionCrossing candidate;
                    if (TestSectionCrossing(outer, inner, tolerance, query, snapDistance, candidate))
                        SearchKeepCrossing(candidate, line, (s32)(i - start), found, best, bestLine, bestSegment);
                    // The walk ends once a segment leaves the junction's shape. This is tested
                    // after the crossing, so the segment that passes through the outline is still
                    // measured.
                    if (!shape->ContainsPoint(SearchFlat(inner)))
                        break;
                }
            }
        }
    }
    fromCircle = found && best.bFromCircle;
    if (!found)
        return false;
    query.Result = P3f(best.Point.x, best.Point.y, best.Height);
    query.ResultRoad = bestLine;
    query.ResultSegment = bestSegment;
    return true;
}

// Finds the nearest side among the inflated footprints, then settles the place on that side. In
// mode 0 a free point is projected on the sides; in other modes the query's line is intersected
// with them. Without a hit the query stays as it was.
bool vplzSnapPoint::SnapToBuildingEdges(const ceEntityPrototype* prototype,
                                        const std::vector<sclCollisionShape*>& candidates, vplzSnapQuery& query,
                                        f32 heightOffset)
{
    const f32 snapDistance = SnapLineDistance();
    const f32 r2 = snapDistance * snapDistance;
    // The footprint grows by half the line's width, or by a grid step for other prototypes, so the
    // snapped point keeps off the building's own edge.
    const f32 inflate = SearchHalfWidthOrGrid(prototype);
    f32 best = r2;
    bool found = false;
    P2f hit, first, second;
    for (sclCollisionShape* shape : candidates)
    {
        if (!shape || !shape->IsType(sclECollisionType_ENTITYPOS))
            continue;
        auto* footprintShape = dynamic_cast<sbPositionCollisionShape*>(shape);
        if (!footprintShape)
            continue;
        ssfOrientedRect footprint;
        footprintShape->GetFootprint(footprint);
        footprint.Inflate(inflate);
        // A free point nearer to no side than the best so far is not measured.
        if (query.Mode == 0)
        {
            // du and dv are how far the point lies outside the rectangle along each axis, 0 within
            // it. For a footprint of 40 by 20 and a point 26 and 14 off its centre they are 6 and
            // 4, so 36 + 16 = 52 is compared with best. No side can be nearer than the rectangle
            // itself, so the skip loses no hit.
            const P2f d = query.Point - footprint.GetCentre();
            const f32 du = std::max(std::fabs(d.Dot(footprint.GetAxis())) - 0.5f * footprint.GetLength(), 0.0f);
            const f32 dv = std::max(std::fabs(d.Dot(footprint.GetNormal())) - 0.5f * footprint.GetWidth(), 0.0f);
            if (!(du * du + dv * dv < best))
                continue;
        }
        ceEntity* entity = footprintShape->GetEntity();
        const auto* position =
            entity ? static_cast<const sbCoEntityPosition*>(entity->GetComponent(sbCoEntityPosition::E_COMPONENT_TYPE))
                   : nullptr;
        const sbPsEntityPosition* section = position ? position->GetSection() : nullptr;
        if (!section || !section->m_bAllowSnapAround)
            continue;
        P2f corners[4];
        footprint.GetCorners(corners);
        for (u32 k = 0; k < 4; ++k)
        {
            const P2f& a = corners[k];
            const P2f& b = corners[(k + 1) % 4];
            const P2f side = b - a;
            P2f at;
            f32 cost = 0.0f;
            if (query.Mode != 0)
            {
                // Zero means the side is parallel to the query's line; skipping it also keeps the
                // divisions below from dividing by zero.
                const f32 denom = SearchCross(query.Direction, side);
                if (denom == 0.0f)
                    continue;
                // Solves a + side * t = Origin + Direction * along. With the origin at (0,0),
                // direction (1,0) and a side from (10,-5) to (10,5), denom is 10, t is 5 / 10 =
                // 0.5 and along is 100 / 10 = 10, so the hit is (10,0). The small margin on t
                // keeps hits at a corner from being lost to rounding.
                const P2f w = a - query.Origin;
                const f32 t = SearchCross(w, query.Direction) / denom;
                if (t < -0.0001f || t > 1.0001f)
                    continue;
                const f32 along = SearchCross(w, side) / denom;
                at = query.Origin + query.Direction * along;
                // The cost is measured along the line from the query's own position on it. It
                // compares with the squared snap distance as a length only if Direction has unit
                // length.
                cost = (along - query.Along) * (along - query.Along);
            }
            else
            {
                const f32 lengthSq = side.LengthSq();
                // Clamping keeps the projection on the side: for a side from (0,0) to (10,0) and
                // the point (13,4), t = 1.3 becomes 1, the hit is (10,0) and the cost 9 + 16 = 25.
                // A side of no length gives its first corner.
                f32 t = lengthSq > 0.0f ? (query.Point - a).Dot(side) / lengthSq : 0.0f;
                t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
                at = a + side * t;
                cost = (at - query.Point).LengthSq();
            }
            if (cost < best)
            {
                best = cost;
                found = true;
                hit = at;
                first = a;
                second = b;
            }
        }
    }
    if (!found)
        return false;
    P2f placed = hit;
    if (query.Mode == 0)
    {
        // Only a free point is moved on from its hit, since in the other modes that would take it
        // off the query's line. A corner within the snap distance goes before a grid crossing;
        // with neither, the projected hit stays.
        P2f crossing;
        const sbPlacementRuler* ruler = sbPlacementRuler::s_FindInstance();
        if ((first - query.Point).LengthSq() < r2)
            placed = first;
        else if ((second - query.Point).LengthSq() < r2)
            placed = second;
        else if (ruler && ruler->NearestGridCrossing(first, second, query.Point, crossing))
        {
            // The grid point back on the side.
            const P2f side = second - first;
            const f32 lengthSq = side.LengthSq();
            const f32 t = lengthSq > 0.0f ? (crossing - first).Dot(side) / lengthSq : 0.0f;
            placed = first + side * t;
        }
    }
    query.Result = P3f(placed.x, placed.y, SearchGroundHeight(placed.x, placed.y) + heightOffset);
    return true;
}
