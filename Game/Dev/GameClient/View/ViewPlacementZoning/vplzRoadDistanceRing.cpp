/*
 * Emits a ring of inset points back along the roads it faces, splits it into near-straight runs
 * and cleans polygons. Both emitters walk the edges forward along the record's road or backward
 * along its ring road, and fall back to the bare edge ends where there is no road. Points and
 * records are parallel vectors filled together by Append. CornerPass is independent of that state
 * and works on the polygon it is given.
 */
#include "vplzRoadDistanceRing.h"

#include <algorithm>
#include <cmath>

#include "mmGeom2D.h"
#include "ssfSOExpandMesh.h"
#include "stCoTransportLine.h"
#include "vplzRoadmapElement.h"
#include "vplzRoadmapGeometry.h"

// About 0.94. A dot product of two unit directions below this value means a turn of more than 20
// degrees.
const f32 vplzRoadDistanceRing::s_fRunCosTolerance = std::cos(0.3490658f);

namespace
{
// The road's points from a to b: a, then the road's own vertices that project
// strictly between a and b along its polyline (in the order met from a), then
// b. Without curves, or with a road of fewer than two vertices, a and b.
void AppendRoadCurve(oxVector<P2f>& out, vplzRoad* road, const P2f& a, const P2f& b, bool curves)
{
    out.push_back(a);
    if (curves)
        vplzRoadmapGeometry::AppendVerticesBetween(out, road->GetRoadPolyline(), a, b);
    out.push_back(b);
}

// The point of the road nearest to p, at the road's height there: along the
// network road's own line when it has one, else along the road's polyline or
// its start-end segment at height 0.
P3f ProjectOnRoad(vplzRoad* road, const P2f& p)
{
    oxVector<P3f> line;
    if (const stCoTransportLine* network = road->GetNetworkRoad())
        network->GetPolyline(line);
    // A network line with fewer than two points has no segment to project on, so the road's own
    // polyline, or its start and end, takes its place.
    if (line.size() < 2)
    {
        line.clear();
        const oxVector<P2f>& own = road->GetRoadPolyline();
        if (own.size() >= 2)
            for (const P2f& q : own)
                line.push_back(P3f(q.x, q.y, 0.0f));
        else
        {
            line.push_back(P3f(road->GetStart().x, road->GetStart().y, 0.0f));
            line.push_back(P3f(road->GetEnd().x, road->GetEnd().y, 0.0f));
        }
    }
    // A negative best means that no segment has been measured yet. On equal distances the earlier
    // segment wins.
    f32 best = -1.0f;
    P3f at = line.front();
    for (size_t i = 0; i + 1 < line.size(); ++i)
    {
        const P3f& a = line[i];
        const P3f& b = line[i + 1];
        f32 t = 0.0f;
        const f32 d = mmGeom2D::ProjectPointOnSegment(p, P2f(a.x, a.y), P2f(b.x, b.y), t);
        if (best < 0.0f || d < best)
        {
            best = d;
            // The factor t of the 2-D projection also interpolates z, which gives the road's
            // height at that spot.
            at = P3f(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
        }
    }
    return at;
}

P2f EdgeDirection(const oxVector<P2f>& points, u32 k)
{
    // k may run past the edge count, as SplitRuns counts on beyond n instead of wrapping.
    const u32 n = (u32)points.size();
    P2f d = points[(k + 1) % n] - points[k % n];
    d.Normalize();
    return d;
}
} // namespace

void vplzRoadDistanceRing::Clear()
{
    m_vPoints.clear();
    m_vRecords.clear();
}

void vplzRoadDistanceRing::Append(const P2f& point, vplzRoadDistance* record)
{
    m_vPoints.push_back(point);
    m_vRecords.push_back(record);
}

void vplzRoadDistanceRing::Emit2D(oxVector<P2f>& out, bool curves, bool reverse, bool separators) const
{
    // The smaller size bounds the walk, so neither vector is read past its end if their sizes
    // differ.
    const u32 n = (u32)std::min(m_vRecords.size(), m_vPoints.size());
    for (u32 k = 0; k < n; ++k)
    {
        const u32 i = reverse ? n - 1 - k : k;
        // In reverse, a is the end of edge i and b its start. With n = 4 and k = 0, i is 3, a is
        // point 0 and b is point 3; k = 1 then goes from point 3 to point 2.
        const P2f& a = reverse ? m_vPoints[(n - k) % n] : m_vPoints[i];
        const P2f& b = reverse ? m_vPoints[i] : m_vPoints[(i + 1) % n];
        const vplzRoadDistance* record = m_vRecords[i];
        vplzRoad* road = record ? (reverse ? record->GetRingRoad() : record->GetRoad()) : nullptr;
        // Separators stand on both sides of an edge, so two of them lie between neighbouring
        // edges.
        if (separators)
            out.push_back(Separator());
        if (road)
            AppendRoadCurve(out, road, a, b, curves);
        else
        {
            out.push_back(a);
            out.push_back(b);
        }
        if (separators)
            out.push_back(Separator());
    }
}

void vplzRoadDistanceRing::Emit3D(oxVector<P3f>& out, oxVector<vplzRoad*>* roads, bool keepRingPoints, bool reverse,
                                  bool separators) const
{
    const u32 n = (u32)std::min(m_vRecords.size(), m_vPoints.size());
    oxVector<P3f> points;
    oxVector<vplzRoad*> owners;
    for (u32 k = 0; k < n; ++k)
    {
        const u32 i = reverse ? n - 1 - k : k;
        const P2f& a2 = reverse ? m_vPoints[(n - k) % n] : m_vPoints[i];
        const P2f& b2 = reverse ? m_vPoints[i] : m_vPoints[(i + 1) % n];
        const P3f a(a2.x, a2.y, 0.0f);
        const P3f b(b2.x, b2.y, 0.0f);
        const vplzRoadDistance* record = m_vRecords[i];
        vplzRoad* road = record ? (reverse ? record->GetRingRoad() : record->GetRoad()) : nullptr;
        // points and owners are filled in step, one owner for each point, because the copy loop
        // below reads both with the same index.
        points.clear();
        owners.clear();
        if (separators)
        {
            points.push_back(Separator3D());
            owners.push_back(nullptr);
        }
        if (road)
        {
            // The ring point at height 0 goes in front of the chord, so such an edge gives three
            // points: a, a on the road and b on the road.
            if (!keepRingPoints && !reverse)
            {
                points.push_back(a);
                owners.push_back(nullptr);
            }
            points.push_back(ProjectOnRoad(road, a2));
            points.push_back(ProjectOnRoad(road, b2));
            owners.push_back(road);
            owners.push_back(road);
        }
        else
        {
            points.push_back(a);
            points.push_back(b);
            owners.push_back(nullptr);
            owners.push_back(nullptr);
        }
        if (separators)
        {
            points.push_back(Separator3D());
            owners.push_back(nullptr);
        }
        vplzRoad* ringRoad = record ? record->GetRingRoad() : nullptr;
        for (size_t j = 0; j < points.size(); ++j)
        {
            out.push_back(points[j]);
            // In reverse the separators get the ring road as well; forward they get null.
            if (roads)
                roads->push_back(reverse ? ringRoad : owners[j]);
        }
    }
}

void vplzRoadDistanceRing::SplitRuns(f32 cosTolerance, oxVector<u32>& map, oxVector<Run>& runs) const
{
    const u32 n = (u32)m_vPoints.size();
    map.assign(n, 0u);
    if (n == 0)
        return;
    const oxVector<P2f>& points = m_vPoints;
    // Grows a run from start, first backward and then forward. Each edge is compared with its
    // neighbour, not with the start, so a gentle curve stays one run: directions of 0, 15 and 30
    // degrees pass although the ends differ by 30.
    auto grow = [&](u32 start, u32 backStop, u32 fwdStop) {
        Run run{start, start};
        P2f ref = EdgeDirection(points, start);
        // Counting starts at start + n when the stop lies ahead of start, so k can go down past
        // edge 0 without an unsigned underflow.
        for (u32 k = start < backStop ? start + n : start; k > backStop; --k)
        {
            const P2f d = EdgeDirection(points, k);
            if (d.Dot(ref) < cosTolerance)
                break;
            run.m_uFirst = k;
            ref = d;
        }
        ref = EdgeDirection(points, start);
        const u32 end = start < fwdStop ? fwdStop : fwdStop + n;
        for (u32 k = start; k <= end; ++k)
        {
            const P2f d = EdgeDirection(points, k);
            if (d.Dot(ref) < cosTolerance)
                break;
            run.m_uLast = k;
            ref = d;
        }
        return run;
    };

    const size_t firstRun = runs.size();
    // The first run begins mid-ring and grows both ways; later runs pass s as both stops, so they
    // grow forward only. For a square, n = 4, the first run is edge 2, stop is edge 1, and edges
    // 3, 0 and 1 follow as runs of their own.
    runs.push_back(grow(n / 2, n / 2 + 1, n / 2));
    const u32 stop = (runs.back().m_uFirst + n - 1) % n;
    // Every run ends at least one edge further on, so n + 1 runs cover the ring.
    for (u32 guard = 0; runs.back().m_uLast % n != stop && guard <= n; ++guard)
    {
        const u32 s = runs.back().m_uLast + 1;
        runs.push_back(grow(s, s, s));
    }
    for (size_t r = firstRun; r < runs.size(); ++r)
    {
        Run& run = runs[r];
        // Brings first into 0..n-1 and lifts last above it again when the run wraps: first 6 and
        // last 12 with n = 8 become 6 and 4, then 6 and 12.
        run.m_uFirst %= n;
        run.m_uLast %= n;
        if (run.m_uLast < run.m_uFirst)
            run.m_uLast += n;
        for (u32 k = run.m_uFirst; k <= run.m_uLast; ++k)
            map[k % n] = (u32)(r - firstRun);
    }
}

bool vplzRoadDistanceRing::CornerPass(oxVector<P2f>& points, f32 radius, f32 maxAngle)
{
    for (u32 i = 0; i < points.size() && points.size() >= 3; ++i)
    {
        const u32 n = (u32)points.size();
        // Copies, not references, because the branches below erase from and insert into the
        // vector.
        const P2f prev = points[(i + n - 1) % n];
        const P2f cur = points[i];
        const P2f next = points[(i + 1) % n];
        const P2f nn = points[(i + 2) % n];
        P2f u = prev - cur;
        u.Normalize();
        const P2f v = next - cur;
        const f32 dot = u.Dot(v);
        const f32 cross = u.x * v.y - u.y * v.x;
        // The signed angle at cur between the edges to prev and next: near 0 for a spike, near pi
        // either way for a straight line. Its absolute value treats left and right turns alike.
        const f32 angle = std::atan2(cross, dot);
        const f32 edge2 = v.LengthSq();
        if (edge2 < 0.01f)
        {
            points.erase(points.begin() + i);
        }
        else if (edge2 < radius * radius && dot < 0.95f && n > 3)
        {
            f32 t = 0.0f;
            f32 s = 0.0f;
            // Negative t and s place the crossing on the cur side of prev and on the next side of
            // nn, so both neighbours are extended towards the short edge. The crossing replaces
            // cur, and next is erased.
            if (mmGeom2D::IntersectLines(prev, prev - cur, next, nn - next, t, s) == 2 && t < 0.0f && s < 0.0f)
            {
                points[i] = prev + (prev - cur) * t;
                points.erase(points.begin() + (i + 1) % n);
            }
        }
        else if (std::fabs(angle) < maxAngle)
        {
            const f32 la = (prev - cur).Length();
            const f32 lb = v.Length();
            if (radius < la && radius < lb)
            {
                const P2f ua = (prev - cur) / la;
                const P2f ub = v / lb;
                const P2f h = (ua + ub) * 0.5f;
                // h is as long as the cosine of half the corner angle. At 90 degrees that is about
                // 0.707, so a radius of 10 cuts about 14.1 along both edges, limited below to the
                // shorter edge.
                f32 t = radius / h.Length();
                if (t > 0.001f)
                {
                    t = std::min(t, std::min(lb, la));
                    points[i] = cur + ua * t;
                    points.insert(points.begin() + i + 1, cur + ub * t);
                }
            }
        }
    }
    SimplifyOutline2D(points, 0.1f, true);
    // A triangle that had no corner cut therefore gives false.
    return points.size() >= 4;
}
