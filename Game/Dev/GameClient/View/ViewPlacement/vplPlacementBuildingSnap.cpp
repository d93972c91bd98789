// The building tool's snapping: against the nearest road with the slide along
// it, the grid along a straight road, the facing of water, the placement
// dummies' altitude and check, and the plug-to-plug snap.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

#include "ceEntity.h"
#include "ceEntityPrototype.h"
#include "sbCoBasePosition.h"
#include "sbCoEntityPosition.h"
#include "sbEPrototypeSection.h"
#include "sbPlacementRuler.h"
#include "sbPsEntityPosition.h"
#include "sclCollisionShape.h"
#include "sclTransportLineShape.h"
#include "sltCoLayouts.h"
#include "sltLayoutDefinition.h"
#include "sltLayoutEntry.h"
#include "sltLayoutEntryCollisionBox.h"
#include "ssfPolygon.h"
#include "stCoTransportJunction.h"
#include "stCoTransportLine.h"
#include "stPsTransportLine.h"
#include "stConnectorPlug.h"
#include "stTransportManager.h"
#include "vplGroundPicker.h"
#include "vplPSPlacement.h"
#include "vplPlacementBuilding.h"
#include "vplPlacementManager.h"

namespace
{
// Each half extent gives up this much before a test, so a footprint that merely touches its
// neighbour edge to edge counts as free.
constexpr f32 kSnapSlideShrink = 0.01f;
// Used in the third narrowing pass of the slide search, where a gap slightly tighter than the
// footprint is accepted as a last resort.
constexpr f32 kSnapSlideLastShrink = 0.1f;
// The first pass tests 19 inner offsets and each narrowing pass 20, so a search that finds nothing
// costs at most 79 samples.
constexpr s32 kSnapSlideSamples = 20;
// Twelve halvings cut the interval to 1/4096 of its length: a slide of 10 units ends within about
// 0.0024 of the border, well below the shrink of 0.01.
constexpr s32 kSnapSlideBisections = 12;
// Slack on both ends of a dummy's range, so that a height fitted exactly to a range's end is not
// refused afterwards through rounding. AdjustToDummies and CheckDummies share it and should keep
// doing so.
constexpr f32 kSnapDummyTolerance = 0.01f;
// A multiple of the larger half extent. A square's corner lies at about 1.414 half extents from
// the centre, so at 1.5 the water samples fall outside the footprint whatever its proportions.
constexpr f32 kSnapWaterReach = 1.5f;
constexpr s32 kSnapBaseLineType = 26; // SBCOBASEPOSITION
// Half the side of the square searched around a plug, and also the radius that a road end must
// then lie within.
constexpr f32 kSnapRoadEndReach = 100.f;

f32 SnapDot(const P2f& a, const P2f& b) { return a.x * b.x + a.y * b.y; }
// A quarter turn counter-clockwise, (1, 0) giving (0, 1). The frames here are built from a forward
// vector and this left, so changing its sense would mirror every footprint, dummy and plug
// position.
P2f SnapLeft(const P2f& d) { return P2f(-d.y, d.x); }
bool SnapFinite(const P2f& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// The footprint's corners, counter-clockwise, each half extent shrunk by `shrink`.
void SnapCorners(const P2f& centre, const P2f& forward, f32 hx, f32 hy, f32 shrink, P2f (&out)[4])
{
    const P2f left = SnapLeft(forward);
    // The clamp keeps a footprint smaller than the shrink from turning inside out: it collapses
    // onto the centre line or the centre instead.
    const f32 ax = std::max(0.f, hx - shrink), ay = std::max(0.f, hy - shrink);
    const f32 sx[4] = {-1.f, 1.f, 1.f, -1.f};
    const f32 sy[4] = {-1.f, -1.f, 1.f, 1.f};
    for (int i = 0; i < 4; ++i)
        out[i] = P2f(centre.x + sx[i] * ax * forward.x + sy[i] * ay * left.x,
                     centre.y + sx[i] * ax * forward.y + sy[i] * ay * left.y);
}

// The overlap of two convex outlines along the axis that separates them best:
// 0 when an axis separates them.
f32 SnapPenetration(const std::vector<P2f>& a, const std::vector<P2f>& b)
{
    // Separating axis test: both outlines are projected on the normal of each edge of either one,
    // and the smallest common length is kept. Two squares of side 10 set 8 apart in x and 3 in y
    // share 2 and 7, so the depth is 2. This holds for convex outlines only.
    f32 depth = FLT_MAX;
    for (const std::vector<P2f>* polygon : {&a, &b})
    {
        const std::vector<P2f>& p = *polygon;
        for (size_t i = 0; i < p.size(); ++i)
        {
            const P2f e(p[(i + 1) % p.size()].x - p[i].x, p[(i + 1) % p.size()].y - p[i].y);
            const f32 length = std::sqrt(SnapDot(e, e));
            // A repeated point gives an edge without a normal, and dividing by its length would
            // spoil the projections. The negated comparison drops a NaN length as well.
            if (!(length > 0.f))
                continue;
            const P2f axis(-e.y / length, e.x / length);
            f32 a0 = FLT_MAX, a1 = -FLT_MAX, b0 = FLT_MAX, b1 = -FLT_MAX;
            for (const P2f& q : a)
            {
                a0 = std::min(a0, SnapDot(q, axis));
                a1 = std::max(a1, SnapDot(q, axis));
            }
            for (const P2f& q : b)
            {
                b0 = std::min(b0, SnapDot(q, axis));
                b1 = std::max(b1, SnapDot(q, axis));
            }
            const f32 overlap = std::min(a1, b1) - std::max(a0, b0);
            // Outlines that just touch share a length of zero and count as separated.
            if (overlap <= 0.f)
                return 0.f;
            depth = std::min(depth, overlap);
        }
    }
    // Without a usable edge in either outline no axis was tested, and the depth is then zero
    // rather than the huge starting value.
    return depth == FLT_MAX ? 0.f : depth;
}

// The distance from the point to the segment.
f32 SnapSegmentDistance(const P2f& p, const P2f& a, const P2f& b)
{
    const P2f ab(b.x - a.x, b.y - a.y);
    const f32 l = SnapDot(ab, ab);
    // A segment of zero length has no direction; t stays 0 and the result is the distance to its
    // one point.
    f32 t = l > 0.f ? SnapDot(P2f(p.x - a.x, p.y - a.y), ab) / l : 0.f;
    t = std::clamp(t, 0.f, 1.f);
    const P2f f(a.x + t * ab.x - p.x, a.y + t * ab.y - p.y);
    return std::sqrt(SnapDot(f, f));
}

// Where segment p0-p1 meets segment q0-q1, as the parameter along p; false
// when they are parallel or do not meet.
bool SnapSegmentsMeet(const P2f& p0, const P2f& p1, const P2f& q0, const P2f& q1, f32& t)
{
    const P2f r(p1.x - p0.x, p1.y - p0.y), s(q1.x - q0.x, q1.y - q0.y);
    const f32 den = r.x * s.y - r.y * s.x;
    // The cross product of the directions also vanishes for a segment without length. Parallel
    // segments lying on one another are reported as not meeting too.
    if (std::fabs(den) < 1e-9f)
        return false;
    const P2f w(q0.x - p0.x, q0.y - p0.y);
    // For p from (0, 0) to (10, 0) and q from (4, -1) to (4, 1), den is 20, t is 8 / 20 = 0.4 and
    // v is 10 / 20 = 0.5, so they meet at (4, 0). The parameter is written even when the answer is
    // false, so read it only after a true one.
    t = (w.x * s.y - w.y * s.x) / den;
    const f32 v = (w.x * r.y - w.y * r.x) / den;
    return t >= 0.f && t <= 1.f && v >= 0.f && v <= 1.f;
}

const sbPsEntityPosition* SnapSectionOf(const sbCoEntityPosition& position) { return position.GetSection(); }

const vplPSPlacement* SnapPlacementSectionOf(const vplPlacementState* state)
{
    // The state's own prototype comes first and the entity's is the fallback. The result is null
    // when there is neither, or when the prototype has no such section.
    ceEntityPrototype* prototype = state ? state->m_pPrototype : nullptr;
    if (!prototype && state && state->m_pEntity)
        prototype = state->m_pEntity->GetPrototype();
    return prototype ? dynamic_cast<const vplPSPlacement*>(prototype->GetSection(sbEPrototypeSection_PLACEMENT, true))
                     : nullptr;
}

// The slide of a snapped building along its road: the overlap of the footprint
// at a position against the shapes met, and the search for the nearest free
// position or the nearest touch.
class vplBuildingSlide
{
public:
    // Keeps borrowed pointers to the shapes that can stop the slide, so the object must not
    // outlive the collected list's shapes. The building's own shape and the chosen road are left
    // out because the footprint lies on both during the search; forests and surfaces do not stop
    // it either.
    vplBuildingSlide(const std::vector<sclCollisionShape*>& shapes, const sclCollisionShape* own,
                     const sclCollisionShape* track, const P2f& forward, f32 hx, f32 hy)
        : m_Forward(forward)
        , m_fHx(hx)
        , m_fHy(hy)
    {
        for (sclCollisionShape* shape : shapes)
            if (shape && shape != own && shape != track && !shape->IsType(sclECollisionType_FOREST) &&
                !shape->IsType(sclECollisionType_SURFACE))
                m_vShapes.push_back(shape);
    }

    // True when the footprint at the centre meets a shape; measure: how deep.
    bool Overlaps(const P2f& centre, f32 shrink, f32* measure = nullptr) const
    {
        P2f corners[4];
        SnapCorners(centre, m_Forward, m_fHx, m_fHy, shrink, corners);
        ssfPolygon outline;
        outline.SetPoints(oxVector<P2f>(corners, corners + 4));
        const std::vector<P2f> own(corners, corners + 4);
        // Once the centre is deeper inside a shape than half the footprint's diagonal, every
        // corner is inside too. The measure of a shape that is not an entity's starts counting
        // from there.
        const f32 halfDiagonal = std::sqrt(m_fHx * m_fHx + m_fHy * m_fHy);
        bool overlaps = false;
        f32 total = 0.f;
        for (sclCollisionShape* shape : m_vShapes)
        {
            if (!shape->IntersectsPolygon(outline))
                continue;
            overlaps = true;
            // Without a measure asked, the first shape met settles the answer, which keeps the
            // bisection cheap.
            if (!measure)
                break;
            const s32 edges = shape->GetEdgeCount();
            if (shape->IsType(sclECollisionType_ENTITYPOS))
            {
                // The start points of the successive edges give back the entity's outline, which
                // the penetration test needs as a list of points.
                std::vector<P2f> other;
                for (s32 i = 0; i < edges; ++i)
                {
                    sclSegment2D edge;
                    shape->GetEdge(i, edge);
                    other.push_back(edge.a);
                }
                total += SnapPenetration(own, other);
                continue;
            }
            // How far the centre lies inside the shape past its nearest edge,
            // less the half diagonal.
            f32 nearest = FLT_MAX;
            for (s32 i = 0; i < edges; ++i)
            {
                sclSegment2D edge;
                shape->GetEdge(i, edge);
                nearest = std::min(nearest, SnapSegmentDistance(centre, edge.a, edge.b));
            }
            // With half extents 6 and 8 the half diagonal is 10: a centre 30 inside adds 20, and
            // one 7 inside adds nothing. The measure can therefore be zero although the footprint
            // overlaps, so the returned flag decides and not the depth.
            if (nearest != FLT_MAX && shape->ContainsPoint(centre))
                total += std::max(0.f, nearest - halfDiagonal);
        }
        if (measure)
            *measure = total;
        return overlaps;
    }

    // The shift along u towards signed distance d from p0 (whose overlap is given).
    f32 Search(const P2f& p0, const P2f& u, f32 d, bool overlaps0) const
    {
        // The start p0 is offset 0 and d may be negative, which searches backwards along u. A
        // result of 0 means no shift, either because none is needed or because no free place was
        // found; the caller treats both alike.
        const auto at = [&](f32 offset) { return P2f(p0.x + offset * u.x, p0.y + offset * u.y); };
        f32 lo = 0.f, hi = d;
        const bool overlapsEnd = Overlaps(at(d), kSnapSlideShrink);
        // Free at both ends: nothing near enough to stand against, so the building stays where it
        // is. Places between the ends are not tested.
        if (!overlaps0 && !overlapsEnd)
            return 0.f;
        if (overlaps0 && overlapsEnd)
        {
            // Blocked at both ends, so a gap has to be found in between before the bisection has a
            // free side to work towards.
            bool found = false;
            std::vector<f32> offsets, measures;
            // One sample: a free offset ends the search, each one keeps its overlap measure.
            auto sample = [&](f32 offset, f32 shrink) {
                f32 measure = 0.f;
                if (!Overlaps(at(offset), shrink, &measure))
                {
                    // The free offset becomes the far end of the bisection, which then walks back
                    // towards the start to stand the building close against what blocked it.
                    hi = offset;
                    found = true;
                }
                offsets.push_back(offset);
                measures.push_back(measure);
            };
            // The offsets grow away from the start, so the first free one met is the nearest of
            // this raster. With d = 10 they run from 0.5 to 9.5 in steps of 0.5.
            for (s32 k = 1; k < kSnapSlideSamples && !found; ++k)
                sample((f32)k * d / (f32)kSnapSlideSamples, kSnapSlideShrink);
            // Three narrower passes around the deepest sample.
            for (s32 pass = 0; pass < 3 && !found; ++pass)
            {
                // The list cannot be empty here: a pass that found nothing has recorded each of
                // its samples. On equal measures the first one, nearest the window's beginning, is
                // taken.
                const size_t deepest = (size_t)(std::max_element(measures.begin(), measures.end()) - measures.begin());
                // The window reaches from the sample before the deepest to the one after. With d =
                // 10 and the deepest at 3, it runs from 2.5 to 3.5 and the next pass samples it
                // about 0.048 apart.
                const f32 a = deepest > 0 ? offsets[deepest - 1] : 0.f;
                const f32 b = deepest + 1 < offsets.size() ? offsets[deepest + 1] : d;
                const f32 shrink = pass < 2 ? kSnapSlideShrink : kSnapSlideLastShrink;
                // The old window's values must go before the new pass, since the index of the
                // deepest sample refers to both lists. The window's limits were read from them
                // above.
                offsets.clear();
                measures.clear();
                for (s32 k = 0; k < kSnapSlideSamples && !found; ++k)
                    sample(a + (b - a) * (f32)(k + 1) / (f32)(kSnapSlideSamples + 1), shrink);
            }
            if (!found)
                return 0.f;
        }
        // The far end's state is fixed here and the bisection keeps it: hi stays in this state and
        // lo takes the midpoints in the other. A free start with a blocked end thus converges on
        // the touch with the obstacle, and a blocked start with a free end on the way out of it.
        const bool hiOverlaps = Overlaps(at(hi), kSnapSlideShrink);
        f32 mid = 0.f;
        for (s32 i = 0; i < kSnapSlideBisections; ++i)
        {
            // A neighbour that starts 5 units past the footprint, searched with d = 10, gives
            // about 5, and the two stand wall to wall. With several borders in the interval one of
            // them is found, not necessarily the nearest.
            mid = 0.5f * (lo + hi);
            if (Overlaps(at(mid), kSnapSlideShrink) == hiOverlaps)
                hi = mid;
            else
                lo = mid;
        }
        return mid;
    }

private:
    // Borrowed from the collision scene's query and valid for the duration of one snap.
    std::vector<sclCollisionShape*> m_vShapes;
    P2f m_Forward;
    f32 m_fHx;
    f32 m_fHy;
};

// A road met: the nearest segment of a line's course.
struct vplRoadCandidate
{
    // The distance and the segment are filled by SnapNearestSegment and mean nothing before it has
    // answered true.
    f32 m_fDistance = 0.f;
    sclTransportLineShape* m_pShape = nullptr;
    stCoTransportLine* m_pLine = nullptr;
    P2f m_A{0.f, 0.f};
    P2f m_B{0.f, 0.f};
};

// The distance runs from the cursor to the junction's position and not to its outline.
struct vplJunctionCandidate
{
    f32 m_fDistance = 0.f;
    ceEntity* m_pEntity = nullptr;
};

// Measures the point against each piece of the line's polyline and keeps the nearest, the earlier
// one on ties. On false the candidate may be partly filled and must be dropped.
bool SnapNearestSegment(stCoTransportLine& line, const P2f& p, vplRoadCandidate& out)
{
    oxVector<P3f> points;
    line.GetPolyline(points, true);
    bool found = false;
    for (size_t i = 0; i + 1 < points.size(); ++i)
    {
        const P2f a(points[i].x, points[i].y), b(points[i + 1].x, points[i + 1].y);
        // Repeated points are skipped because SnapToRoad divides by the length of the chosen
        // segment.
        if (a.x == b.x && a.y == b.y)
            continue;
        const f32 distance = SnapSegmentDistance(p, a, b);
        if (!found || distance < out.m_fDistance)
        {
            found = true;
            out.m_fDistance = distance;
            out.m_A = a;
            out.m_B = b;
        }
    }
    // A NaN distance in the first piece would win against all later ones, since no comparison with
    // it holds; such a line is refused here.
    return found && std::isfinite(out.m_fDistance);
}

// The junctions are compared by their entities, since the collision shape found in the scene leads
// to the entity and not to the line's junction component.
bool SnapLineAtJunction(const stCoTransportLine& line, const ceEntity* junction)
{
    for (u32 end = 0; end < 2; ++end)
        if (const stCoTransportJunction* at = line.GetJunctionAt(end))
            if (at->GetEntity() == junction)
                return true;
    return false;
}

// The side of the building that faces the road, from its plug's outward
// direction: 0 for -y, 1 for -x, 2 for +y, 3 for +x; 0 without plugs.
s32 SnapFacingSide(const sbCoEntityPosition& position, const P2f& forward)
{
    P2f out;
    position.GetPlugDirection(out);
    if (out.x == 0.f && out.y == 0.f)
        return 0;
    // The plug's direction is expressed in the building's own frame, so that the answer does not
    // change with the current rotation. A building facing (1, 0) with its plug towards (0, -1)
    // gives side 0; one with its plug straight ahead gives side 3.
    const P2f local(SnapDot(out, forward), SnapDot(out, SnapLeft(forward)));
    const P2f axes[4] = {P2f(0.f, -1.f), P2f(-1.f, 0.f), P2f(0.f, 1.f), P2f(1.f, 0.f)};
    s32 best = 0;
    // The strict comparison leaves a plug lying exactly between two sides to the lower index.
    for (s32 i = 1; i < 4; ++i)
        if (SnapDot(local, axes[i]) > SnapDot(local, axes[best]))
            best = i;
    return best;
}
} // namespace

// Chooses a road, stands the building's front on the road's middle, shifts it along the road, and
// then pushes it out over the border. This order matters: the shift is measured before the push,
// and the height is read at the final front edge. The position is written only on success, so on
// false the caller can go on with its own.
bool vplPlacementBuilding::SnapToRoad(vplPlacementState* state, sbCoEntityPosition& position, P3f& at, P2f& direction)
{
    vplPlacementManager* manager = s_GetContext().m_pManager;
    const sbPlacementRuler* ruler = manager ? manager->GetRuler() : nullptr;
    const sbPsEntityPosition* section = SnapSectionOf(position);
    // A building that is to snap on terrain only takes no road, and the caller falls back to the
    // free placement.
    if (!manager || !ruler || (section && section->m_bSnapOnTerrainOnly))
        return false;
    const P2f p(at.x, at.y);
    if (!SnapFinite(p))
        return false;
    const P3f size = position.GetShapeSize();
    f32 hx = 0.5f * size.x, hy = 0.5f * size.y;
    const f32 d = ruler->GetSnapBuildingDistance();
    const f32 m = std::max(hx, hy);
    // The query reaches past the half extent by the snap distance, and then by the corner's
    // surplus or another snap distance, whichever is larger, leaving room for the slide. Half
    // extents of 20 and a distance of 5 give 20 + 5 + 8.28 = 33.28. The same list serves as the
    // obstacles of the slide, so a smaller square would hide neighbours from it.
    const f32 r = m + d + std::max((std::sqrt(2.f) - 1.f) * m, d);
    sclBox2D square;
    square.x0 = p.x - r;
    square.y0 = p.y - r;
    square.x1 = p.x + r;
    square.y1 = p.y + r;
    std::vector<sclCollisionShape*> found;
    manager->CollectShapesInRect(square, found);
    std::vector<vplRoadCandidate> roads;
    std::vector<vplJunctionCandidate> junctions;
    for (sclCollisionShape* shape : found)
    {
        if (!shape)
            continue;
        if (shape->IsType(sclECollisionType_TRANSPORTLINE))
        {
            auto* lineShape = dynamic_cast<sclTransportLineShape*>(shape);
            stCoTransportLine* line = lineShape ? lineShape->GetLine() : nullptr;
            vplRoadCandidate candidate;
            // A preview line is no road to stand by.
            if (!line || line->IsFlagged() || !SnapNearestSegment(*line, p, candidate))
                continue;
            candidate.m_pShape = lineShape;
            candidate.m_pLine = line;
            roads.push_back(candidate);
        }
        else if (shape->IsType(sclECollisionType_TRANSPORTJUNCTION))
        {
            ceEntity* entity = shape->GetEntity();
            const auto* base =
                entity ? dynamic_cast<const sbCoBasePosition*>(entity->GetComponent(kSnapBaseLineType)) : nullptr;
            if (!base)
                continue;
            P3f where;
            base->CopyPosition(where);
            const f32 dx = where.x - p.x, dy = where.y - p.y;
            junctions.push_back({std::sqrt(dx * dx + dy * dy), entity});
        }
    }
    if (roads.empty())
        return false;
    const auto nearer = [](const auto& a, const auto& b) { return a.m_fDistance < b.m_fDistance; };
    // The stable sort keeps equally distant roads in the order they were collected, so the choice
    // does not flicker between them while that order stays the same.
    std::stable_sort(roads.begin(), roads.end(), nearer);
    std::stable_sort(junctions.begin(), junctions.end(), nearer);
    vplRoadCandidate chosen = roads.front();
    bool atJunction = false;
    // When a junction is nearer than any road, the nearest road ending there is preferred to a
    // closer one that merely passes by. If no collected road ends at it, the nearest road stays
    // chosen.
    if (!junctions.empty() && junctions.front().m_fDistance < chosen.m_fDistance)
        for (const vplRoadCandidate& road : roads)
            if (SnapLineAtJunction(*road.m_pLine, junctions.front().m_pEntity))
            {
                chosen = road;
                atJunction = true;
                break;
            }
    // Without the plug setting the side is 0: the building stands with its right side to the road
    // and faces along it.
    const s32 side = (section && section->m_bUsePlugOrientationForSnap) ? SnapFacingSide(position, direction) : 0;
    // On these sides the building faces to or from the road, so its length lies across it. After
    // the swap hx is the half extent along the road and hy the one across it, and everything below
    // relies on that.
    if (side == 1 || side == 3)
        std::swap(hx, hy);
    P2f u(chosen.m_B.x - chosen.m_A.x, chosen.m_B.y - chosen.m_A.y);
    const f32 length = std::sqrt(SnapDot(u, u));
    // The length cannot be zero, as SnapNearestSegment skips pieces without extent.
    u = P2f(u.x / length, u.y / length);
    P2f a = chosen.m_A;
    f32 t = SnapDot(P2f(p.x - a.x, p.y - a.y), u);
    // A line is two tracks, one each way, and a building stands on the left of
    // its track: the track taken is the one on the cursor's side.
    if (SnapDot(P2f(p.x - a.x, p.y - a.y), SnapLeft(u)) < 0.f)
    {
        // The segment is read from its other end, so that its left is the cursor's side. For a
        // road from (0, 0) to (100, 0) and a cursor at (30, -8), the start becomes (100, 0), u
        // becomes (-1, 0) and t becomes 70; the left is then (0, -1), towards the cursor.
        a = chosen.m_B;
        u = P2f(-u.x, -u.y);
        t = length - t;
    }
    // The foot may lie past an end of the segment by half the building's length, so the building
    // can overhang the end but must still touch the segment's span.
    if (t < -hx || t > length + hx)
        return false;
    const P2f foot(a.x + t * u.x, a.y + t * u.y);
    const P2f n = SnapLeft(u);
    const f32 away = std::sqrt(SnapDot(P2f(foot.x - p.x, foot.y - p.y), P2f(foot.x - p.x, foot.y - p.y)));
    // The distance is measured from the road's middle to the cursor, which is the building's
    // centre: with a snap distance of 5 and a half depth of 10, the road takes it up to 15 away.
    if (away > d + hy)
        return false;
    P2f centre(foot.x + hy * n.x, foot.y + hy * n.y);
    // Indexed by the side facing the road. As n points away from the road, side 0 runs along u
    // with the right side to the road, side 1 turns the back to it, side 2 the left side and side
    // 3 the front.
    const P2f orientations[4] = {u, n, P2f(-u.x, -u.y), P2f(-n.x, -n.y)};
    direction = orientations[side];

    // The slide along the road, in the footprint's frame (hx along u, hy across).
    const vplBuildingSlide slide(found, position.GetCollisionShape(), chosen.m_pShape, u, hx, hy);
    const bool overlaps = slide.Overlaps(centre, kSnapSlideShrink);
    const f32 plus = slide.Search(centre, u, d, overlaps);
    const f32 minus = slide.Search(centre, u, -d, overlaps);
    f32 shift = 0.f;
    // The shorter of the two shifts wins, zero standing for none: 3 and -2 give -2, while 0 and -4
    // give -4. Equal lengths go forward along u.
    if (plus != 0.f || minus != 0.f)
        shift = (minus == 0.f || (plus != 0.f && std::fabs(plus) <= std::fabs(minus))) ? plus : minus;
    const f32 step = ruler->GetGridStep();
    // The grid applies only when nothing else has placed the building: a shift against a neighbour
    // would be undone by rounding, and a bent line has no single direction to count steps along.
    if (!atJunction && shift == 0.f && chosen.m_pLine->IsStraightLine() && step > 0.f)
    {
        if (const stConnectorPlug* end = chosen.m_pLine->GetPlug(0))
        {
            // The plug points out of the line, so its opposite runs into the road. Steps are
            // counted from this end, which gives buildings on both sides of the road the same
            // grid.
            const P2f along(-end->GetDirection().x, -end->GetDirection().y);
            const f32 s = SnapDot(P2f(centre.x - end->GetPosition().x, centre.y - end->GetPosition().y), along);
            // With a step of 8 and a centre 21 from the end, 21 / 8 rounds to 3 steps, so the
            // building moves 3 forward to 24.
            const f32 move = std::round(s / step) * step - s;
            if (std::isfinite(move))
                centre = P2f(centre.x + move * along.x, centre.y + move * along.y);
        }
    }
    else
        centre = P2f(centre.x + shift * u.x, centre.y + shift * u.y);

    // Out of the road's outline: the sides running away from the road meet its
    // border, and the building moves past the farthest meeting. The building's
    // front stands on the road's middle here, so the sides reach on past the
    // footprint by the road's whole width: a road wider than twice the building's
    // depth has its border beyond the footprint's back.
    sclBox2D bounds;
    chosen.m_pShape->GetBoundingBox(bounds, 0.f);
    const ssfPolygon& outline = chosen.m_pShape->GetOutline();
    const stPsTransportLine* roadSection = chosen.m_pLine->GetPrototypeSection();
    const f32 reach = 2.f * hy + std::max(0.f, roadSection ? roadSection->GetDimension().y : 0.f);
    f32 push = 0.f;
    // Both sides are tested, because on a bend the border can lie farther out at one of them; the
    // larger push clears the two.
    for (const f32 s : {-hx, hx})
    {
        const P2f c0(centre.x + s * u.x - hy * n.x, centre.y + s * u.y - hy * n.y);
        const P2f c1(c0.x + reach * n.x, c0.y + reach * n.y);
        const u32 count = outline.GetPointCount();
        for (u32 i = 0; i < count; ++i)
        {
            f32 along = 0.f;
            // For a road 12 wide and a half depth of 10 the reach is 32; a border 6 from the
            // middle is met at 0.1875, and the push is 6. Without any meeting the push stays 0.
            if (SnapSegmentsMeet(c0, c1, outline.GetPoint(i), outline.GetPoint((i + 1) % count), along))
                push = std::max(push, along * reach);
        }
    }
    // The push runs along n alone, so the place found along the road is kept.
    centre = P2f(centre.x + push * n.x, centre.y + push * n.y);
    if (!SnapFinite(centre))
        return false;
    // The road's height at the building's front edge.
    P3f nearest;
    const P3f front(centre.x - hy * n.x, centre.y - hy * n.y, at.z);
    // When the line gives no nearest point or no usable height, the height that came in is kept.
    if (chosen.m_pLine->NearestPointOnCentreLine(front, nearest, true, false) >= 0 && std::isfinite(nearest.z))
        at.z = nearest.z;
    at.x = centre.x;
    at.y = centre.y;
    if (state)
        state->m_CursorHit.m_Position = at;
    return true;
}

bool vplPlacementBuilding::FaceWater(sbCoEntityPosition& position, const P3f& at, P2f& direction)
{
    vplGroundPicker* picker = s_GetContext().m_pGroundPicker;
    const sltLayoutDefinition* layout = s_GetDummyLayout(position);
    if (!picker || !layout)
        return false;
    const P3f size = position.GetShapeSize();
    const f32 hx = 0.5f * size.x, hy = 0.5f * size.y;
    // The half extents divide the mean below, so a building without a size cannot be turned.
    if (!(hx > 0.f) || !(hy > 0.f))
        return false;
    P2f mean(0.f, 0.f);
    u32 count = 0;
    for (const sltLayoutEntry* entry : layout->GetEntries())
        if (const auto* dummy = dynamic_cast<const sltLayoutEntryPlacementDummy*>(entry))
        {
            const P2f range = dummy->GetValidityRange();
            // Ranges are relative to the water level, and the middle of the range tells the kind:
            // -10 to -2 has its middle at -6 and wants water, -2 to 8 has it at 3 and wants land.
            if (0.5f * (range.x + range.y) < 0.f)
            {
                mean.x += dummy->GetPosition().x;
                mean.y += dummy->GetPosition().y;
                ++count;
            }
        }
    if (count == 0)
        return false;
    // Scaling by the half extents compares the sides fairly on a long building. With half extents
    // 20 and 5, a mean of (8, 4) becomes (0.4, 0.8) and counts as lying on the left, not in front.
    const P2f local(mean.x / (f32)count / hx, mean.y / (f32)count / hy);
    // The water around: the mean of the directions, among sixteen at the reach,
    // whose ground lies under the water level.
    const f32 reach = kSnapWaterReach * std::max(hx, hy);
    const f32 level = picker->GetWaterLevel();
    P2f water(0.f, 0.f);
    for (s32 i = 0; i < 16; ++i)
    {
        // The step is an eighth of pi, so sixteen of them make the full circle.
        const f32 angle = (f32)i * 0.39269908f;
        const P2f dir(std::cos(angle), std::sin(angle));
        if (picker->GetHeight(at.x + reach * dir.x, at.y + reach * dir.y, false) < level)
            water = P2f(water.x + dir.x, water.y + dir.y);
    }
    const f32 length = std::sqrt(SnapDot(water, water));
    // Directions facing one another cancel out: water on all sides, like no water at all, leaves
    // no heading, and the building keeps its direction. The threshold absorbs the rounding of the
    // sum.
    if (!(length > 1e-4f))
        return false;
    water = P2f(water.x / length, water.y / length);
    // The four quarter turns of the water's direction are tried, and the one that brings the water
    // dummies nearest the water is kept. With the dummies on the right, at (0, -0.8), and water
    // towards (0, 1), the heading (-1, 0) wins, since its right side is (0, 1).
    f32 best = -FLT_MAX;
    P2f w = water;
    for (s32 k = 0; k < 4; ++k)
    {
        const P2f left = SnapLeft(w);
        const P2f toDummies(local.x * w.x + local.y * left.x, local.x * w.y + local.y * left.y);
        const f32 dot = SnapDot(toDummies, water);
        if (dot > best)
        {
            best = dot;
            direction = w;
        }
        w = left;
    }
    return true;
}

const sltLayoutDefinition* vplPlacementBuilding::s_GetDummyLayout(const sbCoEntityPosition& position)
{
    // The layout belongs to the entity's layout component and is returned without ownership. Null
    // covers a missing component, no current layout and a layout without dummies, so callers need
    // a single test.
    ceEntity* entity = position.GetEntity();
    const auto* layouts =
        entity ? dynamic_cast<const sltCoLayouts*>(entity->GetComponent(sltCoLayouts::E_COMPONENT_TYPE)) : nullptr;
    const sltLayoutDefinition* layout = layouts ? layouts->GetCurrentLayout() : nullptr;
    if (!layout)
        return nullptr;
    for (const sltLayoutEntry* entry : layout->GetEntries())
        if (entry && entry->IsType(sltELayoutEntryType_PLACEMENTDUMMY))
            return layout;
    return nullptr;
}

namespace
{
// A dummy's world point for a building at `at` facing `forward`.
P3f SnapDummyPoint(const sltLayoutEntry& dummy, const P3f& at, const P2f& forward)
{
    // The building turns about the vertical alone, so the dummy's height is added as it stands.
    const P2f left = SnapLeft(forward);
    const P3f& local = dummy.GetPosition();
    return P3f(at.x + local.x * forward.x + local.y * left.x, at.y + local.x * forward.y + local.y * left.y,
               at.z + local.z);
}
} // namespace

// Each dummy whose ground fits its range allows an interval of height changes; the intervals are
// intersected and the end nearer to zero is applied. The horizontal position is not touched. A
// true answer does not mean that all dummies are satisfied, which is what CheckDummies tells.
bool vplPlacementBuilding::AdjustToDummies(sbCoEntityPosition& position, P3f& at, const P2f& direction)
{
    vplGroundPicker* picker = s_GetContext().m_pGroundPicker;
    const sltLayoutDefinition* layout = s_GetDummyLayout(position);
    if (!picker || !layout)
        return false;
    const f32 level = picker->GetWaterLevel();
    f32 lo = -FLT_MAX, hi = FLT_MAX;
    bool any = false;
    for (const sltLayoutEntry* entry : layout->GetEntries())
    {
        const auto* dummy = dynamic_cast<const sltLayoutEntryPlacementDummy*>(entry);
        if (!dummy)
            continue;
        const P2f range = dummy->GetValidityRange();
        const P3f point = SnapDummyPoint(*dummy, at, direction);
        const f32 g = picker->GetHeight(point.x, point.y, false) - level;
        const f32 h = point.z - level;
        // A dummy over ground outside its range has no say in the height; no change of the
        // building's altitude could make it fit.
        if (range.x > g + kSnapDummyTolerance || range.y < g - kSnapDummyTolerance)
            continue;
        any = true;
        // With a range of 1 to 5 above the water and the dummy at 0, the change may be 1 to 5, and
        // the building rises by 1. With the dummy at 2 it may be -1 to 3, and the building goes
        // down to 1.
        lo = std::max(lo, range.x - h);
        hi = std::min(hi, range.y - h);
    }
    if (!any)
        return false;
    // Dummies that disagree can leave lo above hi; the smaller change is still taken. Equal sizes
    // go to the upper end.
    const f32 change = std::fabs(hi) <= std::fabs(lo) ? hi : lo;
    // Open ranges can yield an infinite bound, which must not reach the building's height.
    if (!std::isfinite(change))
        return false;
    at.z += change;
    return true;
}

// Tests the position and direction the entity has now, so the building must already stand at its
// final place and height. A building without dummies passes.
bool vplPlacementBuilding::CheckDummies(vplPlacementState* state, sbCoEntityPosition& position)
{
    vplGroundPicker* picker = s_GetContext().m_pGroundPicker;
    const sltLayoutDefinition* layout = s_GetDummyLayout(position);
    if (!picker || !layout)
        return true;
    const f32 level = picker->GetWaterLevel();
    bool passes = true;
    for (const sltLayoutEntry* entry : layout->GetEntries())
    {
        const auto* dummy = dynamic_cast<const sltLayoutEntryPlacementDummy*>(entry);
        if (!dummy)
            continue;
        const P2f range = dummy->GetValidityRange();
        const P3f point = SnapDummyPoint(*dummy, position.GetPosition(), position.GetDirection());
        const f32 g = picker->GetHeight(point.x, point.y, false) - level;
        const f32 h = point.z - level;
        // Both the ground under the dummy and the dummy itself must lie in the range. Height
        // fitting can cure the second but not the first, which depends on the place alone.
        const bool fails = range.x > g + kSnapDummyTolerance || range.y < g - kSnapDummyTolerance ||
                           range.x > h + kSnapDummyTolerance || range.y < h - kSnapDummyTolerance;
        if (!fails)
            continue;
        // The loop goes on after a failure, so that each failing dummy shows its own feedback.
        passes = false;
        if (state->m_bShowFeedbacks)
            s_AddFeedback(0.5f * (range.x + range.y) < 0.f ? "ERROR_INVALID_WATERDUMMY" : "ERROR_INVALID_TERRAINDUMMY",
                          point, state->m_pEntity);
    }
    return passes;
}

namespace
{
// The outward heading of a layout entry: its x axis turned by its rotation.
P2f SnapEntryHeading(const sltLayoutEntry& entry)
{
    const mmQuat q = entry.GetRotation();
    // These are the first two components of the rotation's x axis. A quarter turn about the
    // vertical, with w and z near 0.7071, gives (0, 1).
    const P2f heading(1.f - 2.f * (q.y * q.y + q.z * q.z), 2.f * (q.x * q.y + q.w * q.z));
    const f32 length = std::sqrt(SnapDot(heading, heading));
    // An entry whose x axis stands upright has no heading on the ground; (1, 0) then stands for an
    // unturned one.
    return length > 1e-6f ? P2f(heading.x / length, heading.y / length) : P2f(1.f, 0.f);
}

// The local vector turned into the building's frame.
P2f SnapToWorld(const P2f& local, const P2f& forward)
{
    // This turns without moving, so callers add the building's centre themselves. The local point
    // (5, 0) of a building facing (0, 1) gives (0, 5).
    const P2f left = SnapLeft(forward);
    return P2f(local.x * forward.x + local.y * left.x, local.x * forward.y + local.y * left.y);
}
} // namespace

// Compares each plug of the layout, where it lies at the incoming position, with the free road
// ends around, and takes the closest pair. The position and direction change only on true, and the
// height is left alone in either case.
bool vplPlacementBuilding::SnapPlugToPlug(const vplPlacementState* state, sbCoEntityPosition& position, P3f& at,
                                          P2f& direction)
{
    vplPlacementManager* manager = s_GetContext().m_pManager;
    const sbPlacementRuler* ruler = manager ? manager->GetRuler() : nullptr;
    const vplPSPlacement* placement = SnapPlacementSectionOf(state);
    const sbPsEntityPosition* section = SnapSectionOf(position);
    ceEntity* entity = position.GetEntity();
    const auto* layouts =
        entity ? dynamic_cast<const sltCoLayouts*>(entity->GetComponent(sltCoLayouts::E_COMPONENT_TYPE)) : nullptr;
    const sltLayoutDefinition* layout = layouts ? layouts->GetCurrentLayout() : nullptr;
    if (!ruler || !placement || !placement->GetSnapPlugToPlug() || !layout ||
        (section && section->m_bSnapOnTerrainOnly) || !SnapFinite(P2f(at.x, at.y)))
        return false;
    std::vector<const sltLayoutEntry*> plugs;
    for (const sltLayoutEntry* entry : layout->GetEntries())
        if (entry && entry->IsType(sltELayoutEntryType_PLUG))
            plugs.push_back(entry);
    if (plugs.empty())
        return false;
    const P3f size = position.GetShapeSize();
    const f32 m = 0.5f * std::max(size.x, size.y);
    const f32 d = ruler->GetSnapBuildingDistance();
    // The same reach as in SnapToRoad, so both kinds of snap look at the same surroundings.
    const f32 r = m + d + std::max((std::sqrt(2.f) - 1.f) * m, d);
    sclBox2D square;
    square.x0 = at.x - r;
    square.y0 = at.y - r;
    square.x1 = at.x + r;
    square.y1 = at.y + r;
    std::vector<sclCollisionShape*> found;
    manager->CollectShapesInRect(square, found);
    // Distances are compared squared here; the reach squared is therefore the starting limit that
    // a pair has to beat.
    f32 best = r * r;
    bool snapped = false;
    P2f bestAt(at.x, at.y), bestDirection = direction;
    for (const sltLayoutEntry* plug : plugs)
    {
        const P2f local(plug->GetPosition().x, plug->GetPosition().y);
        const P2f now = SnapToWorld(local, direction);
        // Taken from the incoming position and direction and not from the best pair so far, so the
        // order of the plugs does not change the distances.
        const P2f world(at.x + now.x, at.y + now.y);
        const P2f heading = SnapEntryHeading(*plug);
        for (sclCollisionShape* shape : found)
        {
            auto* lineShape = shape && shape->IsType(sclECollisionType_TRANSPORTLINE)
                                  ? dynamic_cast<sclTransportLineShape*>(shape)
                                  : nullptr;
            const stCoTransportLine* line = lineShape ? lineShape->GetLine() : nullptr;
            if (!line || line->IsFlagged())
                continue;
            for (u32 end = 0; end < 2; ++end)
            {
                const stConnectorPlug* target = line->GetPlug(end);
                // Only a free end takes a building's plug.
                if (!target || target->GetLinkedPlug() || target->GetLinkedConnector())
                    continue;
                const P2f onto(target->GetPosition().x, target->GetPosition().y);
                const P2f gap(onto.x - world.x, onto.y - world.y);
                const f32 distance = SnapDot(gap, gap);
                const P2f outward = target->GetDirection();
                // The strict comparison keeps the first of equally near pairs, and its negation
                // drops a NaN distance. An end without a direction cannot be faced.
                if (!(distance < best) || !SnapFinite(outward) || SnapDot(outward, outward) < 1e-8f)
                    continue;
                // Facing the end: the plug's heading turned opposite the end's.
                const P2f wanted(-outward.x, -outward.y);
                // An end pointing to (1, 0) wants the plug to point to (-1, 0), an angle of pi; a
                // plug heading (0, 1) in the layout has half of pi, so the building turns by half
                // of pi and faces (0, 1).
                const f32 angle = std::atan2(wanted.y, wanted.x) - std::atan2(heading.y, heading.x);
                const P2f forward(std::cos(angle), std::sin(angle));
                const P2f offset = SnapToWorld(local, forward);
                best = distance;
                snapped = true;
                bestDirection = forward;
                // The centre is set back from the road end by the plug's offset under the new
                // direction, not the old one, so that the plug lands exactly on the end.
                bestAt = P2f(onto.x - offset.x, onto.y - offset.y);
            }
        }
    }
    if (!snapped || !SnapFinite(bestAt) || !SnapFinite(bestDirection))
        return false;
    at.x = bestAt.x;
    at.y = bestAt.y;
    direction = bestDirection;
    return true;
}

// Reads the position the entity stands at, so it must run after the building has been put at its
// final place. It does nothing without a transport manager or a current layout.
void vplPlacementBuilding::RefreshSnappedRoads(sbCoEntityPosition& position)
{
    vplPlacementManager* manager = s_GetContext().m_pManager;
    stTransportManager* transport = stTransportManager::s_FindInstance();
    ceEntity* entity = position.GetEntity();
    const auto* layouts =
        entity ? dynamic_cast<const sltCoLayouts*>(entity->GetComponent(sltCoLayouts::E_COMPONENT_TYPE)) : nullptr;
    const sltLayoutDefinition* layout = layouts ? layouts->GetCurrentLayout() : nullptr;
    if (!manager || !transport || !layout)
        return;
    const P3f& at = position.GetPosition();
    for (const sltLayoutEntry* plug : layout->GetEntries())
    {
        if (!plug || !plug->IsType(sltELayoutEntryType_PLUG))
            continue;
        const P2f offset = SnapToWorld(P2f(plug->GetPosition().x, plug->GetPosition().y), position.GetDirection());
        const P2f world(at.x + offset.x, at.y + offset.y);
        sclBox2D square;
        square.x0 = world.x - kSnapRoadEndReach;
        square.y0 = world.y - kSnapRoadEndReach;
        square.x1 = world.x + kSnapRoadEndReach;
        square.y1 = world.y + kSnapRoadEndReach;
        std::vector<sclCollisionShape*> found;
        manager->CollectShapesInRect(square, found);
        for (sclCollisionShape* shape : found)
        {
            auto* lineShape = shape && shape->IsType(sclECollisionType_TRANSPORTLINE)
                                  ? dynamic_cast<sclTransportLineShape*>(shape)
                                  : nullptr;
            stCoTransportLine* line = lineShape ? lineShape->GetLine() : nullptr;
            if (!line || !line->GetEntity())
                continue;
            for (u32 end = 0; end < 2; ++end)
                if (const stConnectorPlug* target = line->GetPlug(end))
                {
                    const P2f gap(target->GetPosition().x - world.x, target->GetPosition().y - world.y);
                    // The query takes whole lines that touch the square; this test keeps those
                    // with an end within the radius of the plug.
                    if (SnapDot(gap, gap) < kSnapRoadEndReach * kSnapRoadEndReach)
                    {
                        transport->AddRefreshedLine(line->GetEntity());
                        // One near end is enough to hand the line over once for this plug. A line
                        // near two plugs is handed over for each of them.
                        break;
                    }
                }
        }
    }
}

void vplPlacementBuilding::FitHeight(vplPlacementState* state, P3f& at, const P2f& direction, bool& fitted)
{
    fitted = false;
    ceEntity* entity = state ? state->m_pEntity : nullptr;
    auto* position = entity
                         ? dynamic_cast<sbCoEntityPosition*>(entity->GetComponent(sbCoEntityPosition::E_COMPONENT_TYPE))
                         : nullptr;
    // Values that are not finite leave the entity where it was, and the caller sees fitted as
    // false.
    if (!position || !SnapFinite(P2f(at.x, at.y)) || !std::isfinite(at.z) || !SnapFinite(direction))
        return;
    // The entity is moved even when no dummy gives a height, so after this line it stands at the
    // asked place in either case.
    position->SetPositionAndDirection(at, direction);
    // The fitted height is written into the caller's position too, which keeps it equal to where
    // the entity stands after the second move.
    fitted = AdjustToDummies(*position, at, direction);
    if (fitted)
        position->SetPositionAndDirection(at, direction);
}

void vplPlacementBuilding::AlignToPlugs(vplPlacementState* state)
{
    ceEntity* entity = state ? state->m_pEntity : nullptr;
    auto* position = entity
                         ? dynamic_cast<sbCoEntityPosition*>(entity->GetComponent(sbCoEntityPosition::E_COMPONENT_TYPE))
                         : nullptr;
    if (!position)
        return;
    // The state's prototype takes precedence over the entity's, as in SnapPlacementSectionOf.
    const ceEntityPrototype* prototype = state->m_pPrototype ? state->m_pPrototype : entity->GetPrototype();
    const auto* section =
        prototype
            ? dynamic_cast<const sbPsEntityPosition*>(prototype->GetSection(sbEPrototypeSection_ENTITYPOSITION, false))
            : nullptr;
    const auto* layouts = dynamic_cast<const sltCoLayouts*>(entity->GetComponent(sltCoLayouts::E_COMPONENT_TYPE));
    const sltLayoutDefinition* layout = layouts ? layouts->GetCurrentLayout() : nullptr;
    if (!section || !section->m_bUsePlugOrientationForSnap || !layout)
        return;
    const sltLayoutEntry* plug = nullptr;
    for (const sltLayoutEntry* entry : layout->GetEntries())
        if (entry && entry->IsType(sltELayoutEntryType_PLUG))
        {
            // The first plug in the layout's order decides; further plugs have no influence on the
            // turn.
            plug = entry;
            break;
        }
    if (!plug)
        return;
    const P2f forward = position->GetDirection();
    if (!SnapFinite(forward))
        return;
    // The plug where the building stands now, as a vector from its centre.
    const P2f offset = SnapToWorld(P2f(plug->GetPosition().x, plug->GetPosition().y), forward);
    if (!SnapFinite(offset))
        return;
    // The quarter turn of the direction that points most towards the plug; the first best on ties.
    P2f turned = forward, best = forward;
    f32 bestDot = -FLT_MAX;
    // For a building facing (1, 0) with its plug at (0, -5), the products are 0, -5, 0 and 5, so
    // (0, -1) is taken. Turned back clockwise it becomes (-1, 0), whose left is (0, -1), where the
    // plug lay. The result depends on the current direction, so a second call turns the building
    // again.
    for (s32 k = 0; k < 4; ++k)
    {
        const f32 dot = SnapDot(turned, offset);
        if (dot > bestDot)
        {
            bestDot = dot;
            best = turned;
        }
        turned = SnapLeft(turned);
    }
    // Turned back by a quarter turn: the building's left then faces the way its plug lay before.
    position->SetPositionAndDirection(position->GetPosition(), P2f(best.y, -best.x));
}
