// Queries of a line's course used by tools, junctions, zoning and emitters:
// where a point or a crossing line meets the sections, how far the road
// stands out beside a stretch, and the course shifted to one side.
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "sbGridManager.h"
#include "mmGeom2D.h"
#include "sbMoveContext.h"
#include "stCoTransportLine.h"
#include "stConnectorJunction.h"
#include "stConnectorPlug.h"
#include "stPsTransportLine.h"
#include "stTransportManager.h"

namespace
{
// Limit for the cross product of a section and the query direction; below it the two count as
// parallel and the section is skipped.
constexpr f32 kParallel = 0.0001f;
// An end section shorter than this has too little extent to vouch for a distant crossing.
constexpr f32 kShortSection = 0.001f;
// How far a point may lie behind a section's border and still be taken by the tolerant search.
constexpr f32 kTolerance = 0.05f;
// Smallest part of a border step across the measured line that the width may be divided by.
constexpr f32 kMinStep = 0.001f;
// Lengths and spans up to this size are treated as zero before a division.
constexpr f32 kDivisor = 1e-9f;

using mmGeom2D::Cross;
P2f CoTransportLineQueriesPlaneOf(const P3f& p) { return P2f(p.x, p.y); }
bool CoTransportLineQueriesIsFinite(const P3f& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// The cut range the crossing and containing queries look at.
void CutRange(const stCoTransportLine& line, s32& first, s32& end)
{
    // The range is half open: it starts with the begin cut and stops before the end cut. In an
    // array of plug, border, begin cut, two plain sections, end cut and end border, it is 2 to 5.
    // Without cuts it covers the whole array.
    const s32 a = line.FindSectionIndex(stETransportSectionType_BEGINCUT, false);
    const s32 b = line.FindSectionIndex(stETransportSectionType_ENDCUT, false);
    first = a < 0 ? 0 : a;
    end = b < 0 ? (s32)line.GetSectionCount() : b;
}

// Frames of the cut sections from g to h in walking order; reversed when
// walking down (also for one section that runs against A to B).
void WalkFrames(const stCoTransportLine& line, s32 g, s32 h, const P3f& a, const P3f& b, oxVector<stSectionFrame>& out)
{
    bool down = h < g;
    if (g == h)
    {
        const stConnectorPlug* begin = line.GetPlug(0);
        const stConnectorPlug* end = line.GetPlug(1);
        // With one section the indices give no walking order, so the line's own course from plug 0
        // to plug 1 is compared with A to B.
        if (begin && end)
            down = (end->GetPosition() - begin->GetPosition()).Dot(b - a) < 0.0f;
    }
    const s32 step = down ? -1 : 1;
    // The end test comes after the push, so both g and h are included and g == h gives one frame.
    // Both must be valid indices, as callers check beforehand.
    for (s32 i = g;; i += step)
    {
        out.push_back(line.ComputeSectionFrame(i, down, false));
        if (i == h)
            break;
    }
}

// The point of the segment p0p1 nearest in the plane to q, and its parameter.
f32 ProjectParameter(const P3f& p0, const P3f& p1, const P3f& q)
{
    const P2f d = CoTransportLineQueriesPlaneOf(p1 - p0);
    // A segment with no extent in the plane gives 0, its first point. Otherwise the parameter is
    // clamped to 0..1, so a point beyond either end maps to that end.
    const f32 l = d.Dot(d);
    if (l <= 0.0f)
        return 0.0f;
    const f32 c = CoTransportLineQueriesPlaneOf(q - p0).Dot(d) / l;
    return c < 0.0f ? 0.0f : (c > 1.0f ? 1.0f : c);
}
} // namespace

void stCoTransportLine::CollectCentrePoints(oxVector<P2f>& out, bool full) const
{
    out.clear();
    const oxVector<stTransportSection>& sections = GetSections(full);
    s32 first = 0;
    s32 end = (s32)sections.size();
    if (!full)
        CutRange(*this, first, end);
    for (s32 i = first; i < end; ++i)
        out.push_back(CoTransportLineQueriesPlaneOf(sections[i].GetStart()));
    // The closing point is the start of the end cut if there is one, otherwise the position of
    // plug 1. Without either, the list ends at the start of the last section.
    if (end < (s32)sections.size())
        out.push_back(CoTransportLineQueriesPlaneOf(sections[end].GetStart()));
    else if (const stConnectorPlug* plug = GetPlug(1))
        out.push_back(CoTransportLineQueriesPlaneOf(plug->GetPosition()));
}

// Takes the whole array, junction parts included, unlike CollectCentrePoints, which stays between
// the cuts. The road end is added in any case, so n sections give n + 1 points and an empty line
// still gives one.
void stCoTransportLine::GetPolyline(oxVector<P3f>& out, bool full) const
{
    out.clear();
    for (const stTransportSection& section : GetSections(full))
        out.push_back(section.GetStart());
    out.push_back(GetRoadEndPoint());
}

// Finds the section hit by the line through point along direction, nearest to point. If no hit
// lies within one road width, the two end sections are tried again, extended beyond the road, and
// if nothing is found FindSectionContaining decides. The result may be negative, which callers
// test.
s32 stCoTransportLine::FindSectionCrossedBy(const P3f& point, const P2f& direction) const
{
    s32 first = 0;
    s32 end = 0;
    CutRange(*this, first, end);
    const P2f p = CoTransportLineQueriesPlaneOf(point);
    s32 best = -1;
    f32 bestDistance = FLT_MAX;
    for (s32 i = first; i < end; ++i)
    {
        const stSectionFrame f = ComputeSectionFrame(i, false, false);
        const P2f s = CoTransportLineQueriesPlaneOf(f.m_vStart);
        const P2f d = CoTransportLineQueriesPlaneOf(f.m_vEnd) - s;
        const f32 c = Cross(d, direction);
        if (std::fabs(c) < kParallel)
            continue;
        // d spans the whole section, so t in 0..1 means a hit between its ends. For a section from
        // (0, 0) to (10, 0), point (4, 3) and direction (0, 1), t is 0.4 and the squared distance
        // 9.
        const f32 t = Cross(p - s, direction) / c;
        if (!(t >= 0.0f && t <= 1.0f))
            continue;
        const f32 distance = (s + d * t).SquaredDistance(p);
        if (distance < bestDistance)
        {
            bestDistance = distance;
            best = i;
        }
    }
    const f32 width = GetDimension().y;
    // Distances are squared here, hence width * width. No hit leaves FLT_MAX and enters this
    // branch too.
    if (first < end && bestDistance > width * width)
    {
        bool improved = false;
        // The end sections stand for the road beyond its ends.
        for (s32 pass = 0; pass < 2; ++pass)
        {
            const s32 i = pass == 0 ? first : end - 1;
            const stTransportSection& section = m_aSections[i];
            const P2f s = CoTransportLineQueriesPlaneOf(section.GetStart());
            const P2f u = section.GetDirection();
            const f32 c = Cross(u, direction);
            if (std::fabs(c) < kParallel)
                continue;
            // u is the section's direction, not its full extent, so t is a length here. The first
            // section accepts anything before its start, the last one anything past its end.
            const f32 t = Cross(p - s, direction) / c;
            const f32 length = section.GetLength();
            const bool accepted = pass == 0 ? t <= length : t >= -length;
            if (!accepted)
                continue;
            const f32 distance = (s + u * t).SquaredDistance(p);
            if (distance < bestDistance)
            {
                bestDistance = distance;
                best = i;
                improved = true;
            }
        }
        // A far hit stands if the extended ends bring nothing nearer, except when an end section
        // is almost without length; then the hit is dropped and containment decides.
        if (!improved &&
            (m_aSections[first].GetLength() < kShortSection || m_aSections[end - 1].GetLength() < kShortSection))
            best = -1;
    }
    return best < 0 ? FindSectionContaining(point) : best;
}

// Walks from start, up or down the array, to the first section whose border the point has not
// passed, and gives the point's distance from the start of that section. On false, distance and
// index are not written.
bool stCoTransportLine::LocatePointOnSections(f32& distance, s32& index, const P3f& point, s32 start, bool forward,
                                              bool full, bool tolerant) const
{
    const s32 n = (s32)GetSections(full).size();
    const P2f p = CoTransportLineQueriesPlaneOf(point);
    s32 i = start;
    for (s32 step = 1; step <= n; ++step, i += forward ? 1 : -1)
    {
        if (i < 0 || i >= n)
            return false;
        // Walking forward uses the reversed frame, which begins at the section's far end. The side
        // test below therefore asks whether the point still lies before that end.
        const stSectionFrame f = ComputeSectionFrame(i, forward, full);
        const P2f a = CoTransportLineQueriesPlaneOf(f.m_vStart);
        const f32 h = Cross(p - a, f.m_vStartStep);
        bool accept = h >= (tolerant ? -kTolerance : 0.0f);
        // The tolerant search takes the last section it can reach whatever the side, so a point
        // beyond the road's end still gets an answer.
        if (tolerant && (i == (forward ? n - 1 : 0) || step == n))
            accept = true;
        if (!accept)
            continue;
        // beta is how far the point lies off the axis. Moving both ends by that much along their
        // borders gives the section's extent at the point's own offset, which differs from the
        // axis length where borders slant. If it is 12 there on an axis of 10, a point 6 along it
        // is at 0.5, so at 5 on the axis.
        const f32 beta = Cross(f.m_vDirection, p - a);
        const P2f a2 = a + f.m_vStartStep * beta;
        const P2f b2 = CoTransportLineQueriesPlaneOf(f.m_vEnd) + f.m_vEndStep * beta;
        const f32 span = (b2 - a2).Dot(f.m_vDirection);
        // A section without extent along its direction puts the point at its border.
        const f32 along = std::fabs(span) > kDivisor ? (p - a2).Dot(f.m_vDirection) / span : 0.0f;
        index = i;
        // The reversed frame counts from the far end, so the forward case turns it round. In a
        // section of length 10, a point 3 from the start has along 0.7 walking forward and 0.3
        // walking back; both give 3.
        distance = forward ? f.m_fLength - along * f.m_fLength : along * f.m_fLength;
        return true;
    }
    return false;
}

// Finds how far a band of the given width around the road reaches to the left of the line from a
// to b, as the largest value over the sections beside it. On false, maximum keeps its old value.
bool stCoTransportLine::FindSectionSpan(const P3f& a, const P3f& b, f32 width, bool clip, f32& maximum) const
{
    const P2f ab = CoTransportLineQueriesPlaneOf(b - a);
    const f32 l = ab.Length();
    // Without a direction there is nothing to measure across.
    if (!(l > kDivisor))
        return false;
    const P2f u = ab * (1.0f / l);
    const P2f n(-u.y, u.x);
    const s32 g = FindSectionCrossedBy(a, n);
    const s32 h = FindSectionCrossedBy(b, n);
    if (g < 0 || h < 0)
        return false;
    oxVector<stSectionFrame> frames;
    WalkFrames(*this, g, h, a, b, frames);
    f32 best = -FLT_MAX;
    const P2f pa = CoTransportLineQueriesPlaneOf(a);
    for (const stSectionFrame& f : frames)
    {
        const P2f p0 = CoTransportLineQueriesPlaneOf(f.m_vStart);
        const P2f p1 = CoTransportLineQueriesPlaneOf(f.m_vEnd);
        // Positions of the section's ends measured along a to b, where 0 is a and l is b. A
        // section wholly before a or wholly after b is skipped.
        const f32 k0 = (p0 - pa).Dot(u);
        const f32 k1 = (p1 - pa).Dot(u);
        if ((k0 < 0.0f && k1 < 0.0f) || (k0 > l && k1 > l))
            continue;
        const f32 ks[2] = {k0, k1};
        for (f32 k : ks)
        {
            // Clipping moves a sample back between a and b. With l = 10 and a section from -5 to
            // 15, the samples are at 0 and 10, so t is 0.25 and 0.75.
            const f32 s = clip ? (k < 0.0f ? 0.0f : (k > l ? l : k)) : k;
            const f32 dk = k1 - k0;
            // A section standing square to a-b has no extent to divide by; its own end points are
            // sampled instead.
            const f32 t = std::fabs(dk) > kDivisor ? (s - k0) / dk : (k == k0 ? 0.0f : 1.0f);
            const P2f q = p0 + (p1 - p0) * t;
            const P2f sigma = f.m_vStartStep * (1.0f - t) + f.m_vEndStep * t;
            const f32 c = sigma.Dot(n);
            const f32 across = (q - pa).Dot(n);
            // At most one of the two signs can pass, so this takes the magnitude of c while
            // skipping values near zero. With c = 1, width 4 and an axis 1.5 to the left, the
            // candidate is 5.5; with c = 0.5 it is 9.5.
            for (f32 v : {c, -c})
                if (v > kMinStep)
                {
                    const f32 candidate = width / v + across;
                    if (candidate > best)
                        best = candidate;
                }
        }
    }
    if (best == -FLT_MAX)
        return false;
    maximum = best;
    return true;
}

// Appends the course between a and b to out without clearing it, and adds nothing if either point
// meets no section. With offset set, points move half the road width to the side chosen by side.
void stCoTransportLine::BuildSidePolyline3D(const P3f& a, const P3f& b, oxVector<P3f>& out, bool offset,
                                            bool side) const
{
    P2f n(-(a - b).y, (a - b).x);
    n.Normalize();
    const s32 g = FindSectionCrossedBy(a, n);
    const s32 h = FindSectionCrossedBy(b, n);
    if (g < 0 || h < 0)
        return;
    oxVector<stSectionFrame> frames;
    WalkFrames(*this, g, h, a, b, frames);
    const f32 shift = GetDimension().y * 0.5f * (side ? -1.0f : 1.0f);
    // The shift follows the border step, not the plain normal, so neighbouring sections stay
    // joined at slanted borders. Height is kept, and a point that is not finite is left out.
    auto take = [&](const P3f& p, const P2f& sigma) {
        const P3f q = offset ? P3f(p.x + shift * sigma.x, p.y + shift * sigma.y, p.z) : p;
        if (CoTransportLineQueriesIsFinite(q))
            out.push_back(q);
    };
    // The border step is blended with the same parameter as the position, so a point in
    // mid-section is shifted by a step between those of its two ends.
    auto projected = [&](const stSectionFrame& f, const P3f& q) {
        const f32 c = ProjectParameter(f.m_vStart, f.m_vEnd, q);
        take(f.m_vStart + (f.m_vEnd - f.m_vStart) * c, f.m_vStartStep * (1.0f - c) + f.m_vEndStep * c);
    };
    // Inner frames add both their start and their end, so a joint may appear twice in the list.
    // The first and last frames add the projections of a and b, which cut the course to the wanted
    // stretch.
    for (u32 i = 0; i < frames.size(); ++i)
    {
        const stSectionFrame& f = frames[i];
        const P2f d = CoTransportLineQueriesPlaneOf(f.m_vEnd - f.m_vStart);
        if (i == 0)
        {
            projected(f, a);
            if (d.Dot(CoTransportLineQueriesPlaneOf(a - f.m_vStart)) < 0.0f)
                take(f.m_vStart, f.m_vStartStep);
        }
        else
            take(f.m_vStart, f.m_vStartStep);
        if (i + 1 < frames.size())
            take(f.m_vEnd, f.m_vEndStep);
        else
        {
            if ((-d).Dot(CoTransportLineQueriesPlaneOf(b - f.m_vEnd)) < 0.0f)
                take(f.m_vEnd, f.m_vEndStep);
            projected(f, b);
        }
    }
}

void stCoTransportLine::BuildSidePolyline(const P3f& a, const P3f& b, oxVector<P2f>& out, bool offset, bool side) const
{
    P2f n(-(a - b).y, (a - b).x);
    n.Normalize();
    // The 3D version adds nothing when a point misses the line, so that case is caught here and
    // answered with the straight segment from a to b. As there, out is appended to.
    if (FindSectionCrossedBy(a, n) < 0 || FindSectionCrossedBy(b, n) < 0)
    {
        out.push_back(CoTransportLineQueriesPlaneOf(a));
        out.push_back(CoTransportLineQueriesPlaneOf(b));
        return;
    }
    oxVector<P3f> points;
    BuildSidePolyline3D(a, b, points, offset, side);
    for (const P3f& p : points)
        out.push_back(CoTransportLineQueriesPlaneOf(p));
}

void stCoTransportLine::CollectJunctionNeighbours(u32 end, oxVector<stConnectorBase*>& out) const
{
    // Cleared first, so an open end or one joined to something else gives an empty list. Owners
    // are added per plug without removing repeats.
    out.clear();
    const stConnectorPlug* plug = GetPlug(end);
    const stConnectorBase* linked = plug ? plug->GetConnectedConnector() : nullptr;
    if (!linked || !linked->IsKindOf(stEConnectorKind_JUNCTION))
        return;
    for (u32 i = 0; i < linked->GetPlugCount(); ++i)
        if (const stConnectorPlug* other = linked->GetPlug(i))
            out.push_back(other->GetOwner());
}

void stCoTransportLine::NotifyGridMoved() const
{
    if (sbGridManager* grid = sbGridManager::s_FindInstance())
        grid->FireMove(GetEntity(), sbMoveContext());
}

namespace
{
// Distance in the plane between the segments p0-p1 and q0-q1.
f32 CoTransportLineSegmentDistance(const P2f& p0, const P2f& p1, const P2f& q0, const P2f& q1)
{
    f32 s = 0.0f, t = 0.0f;
    // Both parameters must lie in 0..1, or the crossing is on the extended lines and not on the
    // segments.
    if (mmGeom2D::IntersectLines(p0, p1 - p0, q0, q1 - q0, s, t) == 2 && s >= 0.0f && s <= 1.0f && t >= 0.0f &&
        t <= 1.0f)
        return 0.0f;
    f32 u = 0.0f;
    // Segments that don't cross are nearest at one of their four end points, so four projections
    // are enough. These are squared distances, and the root is taken once: (0, 0)-(10, 0) and (4,
    // 3)-(4, 9) give 25, 45, 9 and 81, so 3.
    f32 best = mmGeom2D::ProjectPointOnSegment(p0, q0, q1, u);
    best = std::min(best, mmGeom2D::ProjectPointOnSegment(p1, q0, q1, u));
    best = std::min(best, mmGeom2D::ProjectPointOnSegment(q0, p0, p1, u));
    best = std::min(best, mmGeom2D::ProjectPointOnSegment(q1, p0, p1, u));
    return std::sqrt(best);
}

// The owners of the connectors the line's plugs are joined to.
void CoTransportLineLinkedOwners(const stCoTransportLine& line, const void* (&out)[2])
{
    for (u32 i = 0; i < 2; ++i)
    {
        out[i] = nullptr;
        if (const stConnectorPlug* plug = line.GetPlug(i))
            if (const stConnectorBase* linked = plug->GetConnectedConnector())
                out[i] = linked->GetOwner();
    }
}
} // namespace

// Collects the lines whose centre course comes nearer than radius to the segment a-b, passing over
// those joined to the same owner as this line. Road widths are not considered, so radius has to
// include them. nearest is written only on true; out may be null and is appended to, not cleared.
bool stCoTransportLine::FindLinesNearSegment(const P2f& a, const P2f& b, f32 radius, f32& nearest,
                                             oxVector<stCoTransportLine*>* out) const
{
    const stTransportManager* manager = stTransportManager::s_FindInstance();
    if (!manager)
        return false;
    const void* mine[2];
    CoTransportLineLinkedOwners(*this, mine);
    bool met = false;
    f32 best = FLT_MAX;
    oxVector<P3f> polyline;
    for (stCoTransportLine* other : manager->GetLines())
    {
        if (!other || other == this)
            continue;
        const void* theirs[2];
        CoTransportLineLinkedOwners(*other, theirs);
        bool shared = false;
        for (const void* m : mine)
            for (const void* o : theirs)
                shared = shared || (m && m == o);
        if (shared)
            continue;
        polyline.clear();
        other->GetPolyline(polyline, true);
        f32 closest = FLT_MAX;
        // Writing i + 1 < size avoids an unsigned wrap on a short list. Fewer than two points
        // leave closest at FLT_MAX.
        for (size_t i = 0; i + 1 < polyline.size(); ++i)
            closest = std::min(closest, CoTransportLineSegmentDistance(a, b, P2f(polyline[i].x, polyline[i].y),
                                                                       P2f(polyline[i + 1].x, polyline[i + 1].y)));
        // A line at exactly radius does not count as near.
        if (!(closest < radius))
            continue;
        met = true;
        best = std::min(best, closest);
        if (out)
            out->push_back(other);
    }
    if (met)
        nearest = best;
    return met;
}
