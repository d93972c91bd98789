// The offset operations of ssfPolygon and the splitting of self-crossing loops.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>
#include <vector>

#include "mmGeom2D.h"
#include "oxLog.h"
#include "ssfPolygon.h"
#include "ssfScratch.h"

namespace
{
const char* const kOffsetModule = "SIM";
// Used per axis on edge vectors in OffsetIsDegenerate, and as a plain length for the sum of two
// unit normals in Offset, so a change moves both tests.
constexpr f32 kOffsetDegenerate = 0.001f;
// A fraction of the tested edge's length, not a distance: beside an edge 10 long a vertex may lie
// 0.01 beyond it before Offset moves the vertex.
constexpr f32 kOffsetBeyond = 0.001f;
constexpr f32 kOffsetTurnLimit = 0.95f;
// This limit and the next are compared with the absolute cosine between two moved edges, so
// opposite directions count as parallel: 0.95 is about 18 degrees apart, 0.5 is 60.
constexpr f32 kOffsetCrossingLimit = 0.95f;
constexpr f32 kOffsetMergeLimit = 0.5f;

// One edge moved along its normal.
struct ssfOffsetEdge
{
    P2f m_Start;
    P2f m_End;
};

// The moved edges before and after one vertex of the result.
struct ssfOffsetAdjacency
{
    // Both index the moved edges. They start as the edges on either side of the vertex and walk
    // outwards, m_uIn down and m_uOut up with wrap-around, as Offset moves the vertex to farther
    // crossings.
    u32 m_uIn;
    u32 m_uOut;
};

// One loop of the splitting: points, and the start index of each of its edges.
struct ssfSplitLoop
{
    oxVector<P2f> m_vPoints;
    // An edge ends at the point after its start, wrapping at the end of the list. A piece between
    // two points that is not listed here is a gap: it is neither tested for crossings nor
    // measured.
    oxVector<u32> m_vEdges;
};

P2f OffsetLeftNormal(const P2f& v) { return P2f(-v.y, v.x); }
P2f OffsetRightNormal(const P2f& v) { return P2f(v.y, -v.x); }

// A quarter turn only swaps the axes and one sign, so Offset can run this test on an edge's normal
// and learn the same about the edge.
bool OffsetIsDegenerate(const P2f& v)
{
    return std::fabs(v.x) < kOffsetDegenerate && std::fabs(v.y) < kOffsetDegenerate;
}

P2f OffsetUnit(const P2f& v)
{
    P2f u = v;
    u.Normalize();
    return u;
}

// Total length of a loop's edges (the measure that must shrink at each split).
f64 SplitLoopLength(const ssfSplitLoop& loop)
{
    const u32 n = (u32)loop.m_vPoints.size();
    f64 total = 0.0;
    // Gaps are left out, so the two halves of a split add up to the whole apart from rounding.
    // Double precision keeps that rounding small for the strict comparison in
    // SplitIntoSimpleLoops.
    for (u32 e : loop.m_vEdges)
    {
        const P2f d = loop.m_vPoints[(e + 1) % n] - loop.m_vPoints[e % n];
        total += std::sqrt((f64)d.x * d.x + (f64)d.y * d.y);
    }
    return total;
}

// The first crossing of the scan: edge a of the list crosses edge z at parameter s of a.
bool SplitFindCrossing(const ssfSplitLoop& loop, u32& a, u32& z, f32& s)
{
    const oxVector<P2f>& pts = loop.m_vPoints;
    const oxVector<u32>& edges = loop.m_vEdges;
    const u32 n = (u32)pts.size();
    const u32 m = (u32)edges.size();
    // The ends of every edge, looked up once: the pair search below is quadratic.
    std::vector<P2f> starts(m), ends(m);
    std::vector<mmGeom2D::Rect> boxes(m);
    for (u32 i = 0; i < m; ++i)
    {
        starts[i] = pts[edges[i] % n];
        ends[i] = pts[(edges[i] + 1) % n];
        boxes[i] = {std::min(starts[i].x, ends[i].x), std::min(starts[i].y, ends[i].y),
                    std::max(starts[i].x, ends[i].x), std::max(starts[i].y, ends[i].y)};
    }
    for (u32 i = 0; i < m; ++i)
    {
        const P2f& ms = starts[i];
        const P2f& me = ends[i];
        const P2f d = me - ms;
        bool found = false;
        bool firstOrientation = false;
        f32 best = 0.0f;
        for (u32 v = 1; v < m; ++v)
        {
            // Alternately after and before edge i, nearest first (k < m here).
            const u32 k = (v + 1) / 2;
            // With five edges and i = 0 the order is 1, 4, 2, 3: each other edge once, never edge
            // i itself. As k stays below m, a single correction by m is enough to wrap.
            const u32 o = (v & 1u) ? (i + k >= m ? i + k - m : i + k) : (i >= k ? i - k : i + m - k);
            const P2f& os = starts[o];
            const P2f& oe = ends[o];
            // Edges that follow one another meet at a shared point without crossing. The
            // comparison is exact, so it relies on shared points being copies of each other.
            if (oe == ms || os == me)
                continue;
            // Segments whose boxes are apart cannot cross strictly inside both.
            if (boxes[o].maxX < boxes[i].minX || boxes[o].minX > boxes[i].maxX || boxes[o].maxY < boxes[i].minY ||
                boxes[o].minY > boxes[i].maxY)
                continue;
            const P2f e = oe - os;
            const bool orientation = e.y * d.x - e.x * d.y > 0.0f;
            f32 along = 0.0f, other = 0.0f;
            if (mmGeom2D::IntersectLines(ms, d, os, e, along, other) != 2 || !(along > 0.0f && along < 1.0f) ||
                !(other > 0.0f && other < 1.0f))
                continue;
            if (found && orientation != firstOrientation)
                continue;
            // The first crossing found fixes the orientation, and later ones count only if they
            // share it. Among edges crossing from right to left the one farthest along edge i
            // wins, among the others the one nearest its start: hits at 0.2 and 0.7 give 0.7 or
            // 0.2. A tie keeps the earlier find.
            const f32 score = orientation ? along : 1.0f - along;
            if (!found || score > best)
            {
                if (!found)
                    firstOrientation = orientation;
                found = true;
                best = score;
                z = o;
                s = along;
            }
        }
        if (found)
        {
            a = i;
            return true;
        }
    }
    return false;
}

// The loop from the crossing point along edge from's end to edge to's start, back to the crossing.
void SplitBuildLoop(const ssfSplitLoop& loop, u32 from, u32 to, const P2f& crossing, ssfSplitLoop& out)
{
    const oxVector<P2f>& pts = loop.m_vPoints;
    const oxVector<u32>& edges = loop.m_vEdges;
    const u32 n = (u32)pts.size();
    const u32 m = (u32)edges.size();
    // The caller moves these loops into its work list and then passes them in again; clearing
    // gives the moved-from lists a known, empty state.
    out.m_vPoints.clear();
    out.m_vEdges.clear();
    out.m_vEdges.push_back(0);
    out.m_vPoints.push_back(crossing);
    out.m_vPoints.push_back(pts[(edges[from] + 1) % n]);
    // Each edge brings both its ends, so joints appear twice and edges start on even indices. From
    // edge 0 to edge 2 the points are the crossing, the end of 0, the start and end of 1, the
    // start of 2 and the crossing, with edge list 0, 2, 4. Swapping from and to gives the other
    // half.
    for (u32 p = (from + 1) % m; p != to; p = (p + 1) % m)
    {
        out.m_vEdges.push_back((u32)out.m_vPoints.size());
        out.m_vPoints.push_back(pts[edges[p] % n]);
        out.m_vPoints.push_back(pts[(edges[p] + 1) % n]);
    }
    out.m_vEdges.push_back((u32)out.m_vPoints.size());
    out.m_vPoints.push_back(pts[edges[to] % n]);
    out.m_vPoints.push_back(crossing);
}
} // namespace

bool ssfPolygon::Offset(f32 fDistance, ssfPolygon& out) const
{
    const u32 n = GetPointCount();
    if (n < 3)
    {
        out.m_vPoints = m_vPoints;
        out.m_fMinZ = m_fMinZ;
        out.m_fMaxZ = m_fMaxZ;
        return false;
    }
    ssfScratch<P2f> resultScratch;
    ssfScratch<ssfOffsetEdge> edgeScratch;
    ssfScratch<ssfOffsetAdjacency> adjacencyScratch;
    oxVector<P2f>& result = resultScratch.Get();
    oxVector<ssfOffsetEdge>& edges = edgeScratch.Get();
    oxVector<ssfOffsetAdjacency>& adjacency = adjacencyScratch.Get();
    result.clear();
    result.reserve(n);
    edges.assign(n, ssfOffsetEdge{P2f(0.0f, 0.0f), P2f(0.0f, 0.0f)});
    adjacency.resize(n);
    bool valid = true;

    // Bisector points, stepping over degenerate edges and spikes.
    for (u32 i = 0; i < n; ++i)
    {
        const P2f& p = m_vPoints[i];
        u32 back = 1, forward = i + 1, count = 1;
        P2f vertex = p;
        bool found = false;
        // Each try steps over one obstacle: a degenerate incoming edge moves back, a degenerate
        // outgoing one moves forward, and a spike, whose normals cancel, alternates between the
        // two, forward first. If n tries find no bisector, the vertex keeps its old place and the
        // result is reported as not clean.
        for (u32 tries = 0; tries < n && !found; ++tries)
        {
            const P2f& d = m_vPoints[(i + n - back % n) % n];
            const P2f& q = m_vPoints[forward % n];
            P2f normalIn = OffsetLeftNormal(p - d);
            P2f normalOut = OffsetLeftNormal(q - p);
            if (OffsetIsDegenerate(normalIn))
                ++back;
            else if (OffsetIsDegenerate(normalOut))
            {
                ++count;
                ++forward;
            }
            else
            {
                normalIn.Normalize();
                normalOut.Normalize();
                const P2f sum = normalIn + normalOut;
                if (sum.Length() > kOffsetDegenerate)
                {
                    const P2f s = OffsetUnit(sum);
                    // The vertex must travel farther than the distance for both moved edges to
                    // pass through it: at a right angle the cosine is 0.707, so a distance of 2
                    // reaches 2.83. The length test on the sum keeps this divisor away from zero.
                    const f32 cosine = s.Dot(normalIn);
                    const f32 reach = fDistance / cosine;
                    vertex = p + s * reach;
                    found = true;
                }
                else if (count > back)
                    ++back;
                else
                {
                    ++count;
                    ++forward;
                }
            }
        }
        if (!found)
            valid = false;
        // forward may have stepped over repeated points or a spike, so the edge runs to the vertex
        // the bisector used, which need not be i + 1.
        const P2f& q = m_vPoints[forward % n];
        const P2f m = OffsetUnit(OffsetLeftNormal(q - p));
        const P2f shift = m * fDistance;
        edges[i] = ssfOffsetEdge{p + shift, q + shift};
        adjacency[i] = ssfOffsetAdjacency{(i + n - 1) % n, i};
        result.push_back(vertex);
    }

    // Vertices that ended beyond a neighbouring moved edge go to its crossing.
    for (u32 i = 0; i < n; ++i)
    {
        P2f& f = result[i];
        // Each move hands the vertex on to the next edge outwards, so one that overshot several
        // short edges needs several passes. The walk ends when neither side changes, or after n
        // passes.
        for (u32 pass = 0; pass < n; ++pass)
        {
            bool changed = false;
            for (u32 j = 0; j < 2; ++j)
            {
                u32& own = j == 0 ? adjacency[i].m_uIn : adjacency[i].m_uOut;
                const u32 neighbour = j == 0 ? (own + n - 1) % n : (own + 1) % n;
                const ssfOffsetEdge& b = edges[neighbour];
                const ssfOffsetEdge& joined = edges[own];
                const P2f e = b.m_End - b.m_Start;
                const f32 lengthSq = e.LengthSq();
                if (!(lengthSq > 0.0f))
                    continue;
                const P2f rel = f - b.m_Start;
                // g is the position along the neighbouring edge, 0 to 1, and k the distance to its
                // left in units of its length. A vertex is moved only when it lies beside the edge
                // and on that left side.
                const f32 g = rel.Dot(e) / lengthSq;
                const f32 k = mmGeom2D::Cross(e, rel) / lengthSq;
                if (!(k > kOffsetBeyond && g >= 0.0f && g <= 1.0f))
                    continue;
                f32 alongB = 0.0f, alongJ = 0.0f;
                if (mmGeom2D::IntersectLines(b.m_Start, e, joined.m_Start, joined.m_End - joined.m_Start, alongB,
                                             alongJ) != 2)
                    continue;
                // The crossing belongs to two endless lines, so it is used only if it falls on at
                // least one of the two moved edges.
                if (!((alongB >= 0.0f && alongB <= 1.0f) || (alongJ >= 0.0f && alongJ <= 1.0f)))
                    continue;
                own = neighbour;
                f = b.m_Start + e * alongB;
                changed = true;
            }
            if (!changed)
                break;
        }
    }

    // An edge longer than 1 that turned by more than about 18 degrees is not clean.
    for (u32 i = 1; i <= n && valid; ++i)
    {
        const P2f moved = result[i % n] - result[i - 1];
        const P2f old = m_vPoints[i % n] - m_vPoints[i - 1];
        const f32 movedLength = moved.Length();
        const f32 oldLength = old.Length();
        if (movedLength > 1.0f && oldLength > 1.0f)
        {
            // Scaling the limit by both lengths avoids a division: two edges of length 10 need a
            // dot product of 95, and a turn of 20 degrees gives only 94.
            const f32 limit = kOffsetTurnLimit * movedLength * oldLength;
            if (moved.Dot(old) < limit)
                valid = false;
        }
    }
    // Written after the last read of this outline's points, so out may be this same polygon.
    out.m_vPoints.assign(result.begin(), result.end());
    out.m_fMinZ = m_fMinZ;
    out.m_fMaxZ = m_fMaxZ;
    return valid;
}

bool ssfPolygon::OffsetByEdge(const oxVector<f32>& distances, oxVector<P2f>& outPoints, oxVector<u32>& outStarts) const
{
    const u32 n = GetPointCount();
    if ((u32)distances.size() != n)
    {
        OX_ERROR(kOffsetModule, "ssfPolygon::OffsetByEdge: %u distances for %u vertices", (u32)distances.size(), n);
        return false;
    }
    if (n < 3)
    {
        if (n > 0)
        {
            outStarts.push_back((u32)outPoints.size());
            outPoints.insert(outPoints.end(), m_vPoints.begin(), m_vPoints.end());
        }
        return false;
    }
    ssfScratch<P2f> pointScratch;
    ssfScratch<u32> edgeScratch;
    oxVector<P2f>& l = pointScratch.Get();
    oxVector<u32>& x = edgeScratch.Get();
    l.clear();
    x.clear();
    for (u32 k = 0; k < n; ++k)
    {
        const u32 previous = (k + n - 1) % n;
        const P2f& p = m_vPoints[k];
        const P2f up = OffsetUnit(p - m_vPoints[previous]);
        const P2f uq = OffsetUnit(m_vPoints[(k + 1) % n] - p);
        const P2f rp = OffsetRightNormal(up);
        const P2f rq = OffsetRightNormal(uq);
        const f32 dp = distances[previous];
        const f32 dq = distances[k];
        const f32 halfP = 0.5f * dp;
        const f32 halfQ = 0.5f * dq;
        // Besides moving to the right, an edge grows at both ends by half its distance, which lets
        // neighbours meet across a gap; a negative distance shortens it. With distance 2 the end
        // lies 2 to the right and 1 past the vertex.
        l.push_back(p + rp * dp + up * halfP);
        x.push_back((u32)l.size());
        if (dq < 0.0f)
        {
            const P2f w = OffsetUnit(rp + rq);
            // Negative at a right turn, positive at a left one. With two negative distances the
            // test below therefore picks right turns, the side on which the moved edges part.
            const f32 turn = -(rp.Dot(uq));
            const f32 wr = w.Dot(rq);
            // Opposite normals give no mitre direction: the point is left out.
            if (dq * dp * turn < 0.0f && std::fabs(wr) > FLT_EPSILON)
            {
                // Two distances of -2 at a right angle give -2.83, the corner where both moved
                // lines meet. Of two unequal negative distances the larger is the shorter move.
                const f32 reach = (dp > dq ? dp : dq) / wr;
                l.push_back(p + w * reach);
            }
        }
        l.push_back(p + rq * dq - uq * halfQ);
    }

    // Neighbouring moved edges: a proper crossing stays; otherwise nearly parallel ones
    // are joined by a short piece between their facing ends.
    for (u32 b = 0; b < (u32)x.size(); ++b)
    {
        const u32 count = (u32)l.size();
        const u32 next = (b + 1) % (u32)x.size();
        const u32 end1 = (x[b] + 1) % count;
        const u32 start2 = x[next] % count;
        // Copies, because both projections below must see the ends as they were before l is
        // written.
        const P2f a0 = l[x[b] % count];
        const P2f a1 = l[end1];
        const P2f c0 = l[start2];
        const P2f c1 = l[(x[next] + 1) % count];
        const P2f d1 = a1 - a0;
        const P2f d2 = c1 - c0;
        const f32 c = std::fabs(OffsetUnit(d1).Dot(OffsetUnit(d2)));
        f32 s = 0.0f, t = 0.0f;
        const bool crossing =
            mmGeom2D::IntersectLines(a0, d1, c0, d2, s, t) == 2 && s > 0.0f && s < 1.0f && t > 0.0f && t < 1.0f;
        // Edges 70 degrees apart are left alone either way, those 45 degrees apart are joined only
        // if they miss each other, and those 10 degrees apart are joined even when they cross.
        if (c < kOffsetCrossingLimit && crossing)
            continue;
        if (c < kOffsetMergeLimit)
            continue;
        f32 t1 = 0.0f, t2 = 0.0f;
        mmGeom2D::ProjectPointOnSegment(c0, a0, a1, t1);
        mmGeom2D::ProjectPointOnSegment(a1, c0, c1, t2);
        l[end1] = a0 + d1 * t1;
        l[start2] = c0 + d2 * t2;
        // Listing the joining piece as an edge lets the splitting test it too. The extra increment
        // steps over the new entry, which is not itself compared with its neighbour.
        x.insert(x.begin() + b + 1, end1);
        ++b;
    }
    // Loops are appended to whatever the lists already hold. The answer is true even if no loop
    // passes the final tests, so a caller has to look at outStarts.
    SplitIntoSimpleLoops(*this, l, x, outPoints, outStarts);
    return true;
}

bool ssfPolygon::SplitIntoSimpleLoops(const ssfPolygon& reference, const oxVector<P2f>& points,
                                      const oxVector<u32>& edgeList, oxVector<P2f>& outPoints, oxVector<u32>& outStarts)
{
    // Depth first on an explicit work list: loop 1 of a split before loop 2.
    std::vector<ssfSplitLoop> work;
    work.push_back(ssfSplitLoop{points, edgeList});
    const u64 edges = edgeList.size();
    // Each split uses one crossing of the input's edges: no more than this many exist.
    u64 budget = edges * edges / 2 + 1;
    bool split = false;
    ssfSplitLoop first, second;
    while (!work.empty())
    {
        ssfSplitLoop loop = std::move(work.back());
        work.pop_back();
        const u32 n = (u32)loop.m_vPoints.size();
        u32 a = 0, z = 0;
        f32 s = 0.0f;
        // With three points any two edges share a vertex, so the search needs four. Once the
        // budget is spent, the loops still waiting go to the final tests unsplit.
        if (n >= 4 && !loop.m_vEdges.empty() && budget > 0 && SplitFindCrossing(loop, a, z, s))
        {
            const P2f& start = loop.m_vPoints[loop.m_vEdges[a] % n];
            const P2f d = loop.m_vPoints[(loop.m_vEdges[a] + 1) % n] - start;
            const P2f crossing = start + d * s;
            SplitBuildLoop(loop, a, z, crossing, first);
            SplitBuildLoop(loop, z, a, crossing, second);
            // A split that does not shorten both halves could repeat for ever: the loop stays whole.
            const f64 whole = SplitLoopLength(loop);
            if (SplitLoopLength(first) < whole && SplitLoopLength(second) < whole)
            {
                --budget;
                split = true;
                work.push_back(std::move(second));
                work.push_back(std::move(first));
                continue;
            }
        }
        // A negative signed area marks a clockwise loop. Its place is judged by its first point
        // alone, which for a split loop is the crossing where it was cut.
        if (loop.m_vPoints.empty() || !(mmGeom2D::GetPolygonDoubleArea(loop.m_vPoints) < 0.0f) ||
            !mmGeom2D::IsPointInPolygon(reference.GetPoints(), loop.m_vPoints[0]))
            continue;
        outStarts.push_back((u32)outPoints.size());
        outPoints.insert(outPoints.end(), loop.m_vPoints.begin(), loop.m_vPoints.end());
    }
    return split;
}
