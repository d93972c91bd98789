#include "ssfTessellation.h"

#include <cfloat>
#include <cmath>
#ifdef _OPENMP
#include <omp.h>
#endif

#include "mmGeom2D.h"
#include "oxLog.h"
#include "ssfPolygon.h"
#include "ssfScratch.h"

namespace
{
constexpr f32 kSharpAngle = 0.34906584f; // 20 degrees
constexpr f32 kTwoPi = 6.28318531f;

void EmitTriangle(oxVector<u16>& indices, u32 a, u32 b, u32 c)
{
    indices.push_back((u16)a);
    indices.push_back((u16)b);
    indices.push_back((u16)c);
}

bool RefuseLargeOutline(u32 count, const char* who)
{
    if (count <= ssfTessellation::E_MAX_POINTS)
        return false;
    OX_ERROR("SIM", "%s: an outline of %u points does not fit 16-bit indices", who, count);
    return true;
}

// The best candidate of a search, with the loop positions that found it.
struct SplitCandidate
{
    ssfDiagonalScore m_Score = ssfDiagonalScore::s_Worst();
    s32 m_iI = -1;
    s32 m_iJ = -1;
};

// The edge-crossing half of a diagonal's score: the first crossing along it and
// how far it runs beyond. With stopAtCrossing the loop ends at the first crossing.
void ScoreCrossing(const oxVector<P2f>& points, const oxVector<u32>& positions, ssfDiagonalScore& score,
                   bool stopAtCrossing)
{
    const s32 m = (s32)positions.size();
    const s32 from = score.m_iFrom, to = score.m_iTo;
    const P2f a = points[positions[from]];
    const P2f d = points[positions[to]] - a;
    const P2f u = score.m_fLength > 0.0f ? d / score.m_fLength : d;
    f32 nearest = score.m_fLength;
    for (s32 k = 0; k < m; ++k)
    {
        const s32 k2 = k + 1 == m ? 0 : k + 1;
        if (k == from || k == to || k2 == from || k2 == to)
            continue;
        const P2f e = points[positions[k]];
        f32 t = 0.0f, w = 0.0f;
        if (mmGeom2D::IntersectLines(a, u, e, points[positions[k2]] - e, t, w) == 2 && t > 0.0f && t < nearest &&
            w >= 0.0f && w <= 1.0f)
        {
            nearest = t;
            score.m_bCrossesEdge = 1;
            if (stopAtCrossing)
                break;
        }
    }
    score.m_fOvershoot = score.m_fLength - nearest;
}

// The angle half: along an edge at the start, leaving the outline, or sharp.
void ScoreAngles(const oxVector<P2f>& points, const oxVector<u32>& positions, ssfDiagonalScore& score)
{
    const s32 m = (s32)positions.size();
    const s32 from = score.m_iFrom;
    const P2f a = points[positions[from]];
    const P2f d = points[positions[score.m_iTo]] - a;
    P2f e = points[positions[(from + 1) % m]] - a;
    e.Normalize();
    const P2f s(e.y, -e.x);
    bool aligned = false;
    const f32 angle1 = ssfTessellation::MeasureDiagonalAngle(e, s, aligned, d);
    if (aligned)
    {
        score.m_bAlongEdge = 1;
        return;
    }
    const P2f previous = points[positions[(from + m - 1) % m]];
    P2f f = previous - a;
    f.Normalize();
    const P2f r(-f.y, f.x);
    const f32 angle2 = ssfTessellation::MeasureDiagonalAngle(f, r, aligned, d);
    if (aligned)
    {
        score.m_bAlongEdge = 1;
        return;
    }
    const f32 angle3 = ssfTessellation::MeasureDiagonalAngle(e, s, aligned, previous - a);
    if (aligned)
    {
        score.m_bOutside = 1;
        return;
    }
    const f32 wrapped1 = angle1 < 0.0f ? angle1 + kTwoPi : angle1;
    const f32 wrapped3 = angle3 < 0.0f ? angle3 + kTwoPi : angle3;
    if (wrapped3 < wrapped1)
    {
        score.m_bOutside = 1;
        return;
    }
    if (std::fabs(angle1) < kSharpAngle || std::fabs(angle2) < kSharpAngle)
        score.m_bSharp = 1;
}

ssfDiagonalScore StartScore(const oxVector<P2f>& points, const oxVector<u32>& positions, s32 from, s32 to)
{
    ssfDiagonalScore score = {0.0f, 0.0f, 0, 0, 0, 0, from, to};
    score.m_fLength = (points[positions[to]] - points[positions[from]]).Length();
    return score;
}

// What a search's bests rule out. The search keeps a candidate only when it is
// strictly better than its own best, which comes earlier in loop order, so a
// candidate that is not strictly better than it is passed over; a best another
// thread found may stand after the candidate in loop order, so only candidates
// strictly worse than that one are.
// A best without flags is beaten only by a shorter candidate without flags, a
// best inside the outline never by a candidate leaving it in either direction,
// a best that crosses no edge never by one that crosses, nor, when it runs along
// no edge, by one that does.
struct PruneBounds
{
    PruneBounds(const ssfDiagonalScore& own, const ssfDiagonalScore& other)
    {
        const bool ownClear = !own.m_bOutside && !own.m_bCrossesEdge;
        const bool otherClear = !other.m_bOutside && !other.m_bCrossesEdge;
        m_bInside = !own.m_bOutside || !other.m_bOutside;
        m_bClear = ownClear || otherClear;
        m_bOpen = (ownClear && !own.m_bAlongEdge) || (otherClear && !other.m_bAlongEdge);
        m_fOwnLength = ownClear && !own.m_bAlongEdge && !own.m_bSharp ? own.m_fLength : -1.0f;
        m_fOtherLength = otherClear && !other.m_bAlongEdge && !other.m_bSharp ? other.m_fLength : -1.0f;
    }
    bool RulesOutLength(f32 length) const
    {
        return (m_fOwnLength >= 0.0f && !(length < m_fOwnLength)) ||
               (m_fOtherLength >= 0.0f && length > m_fOtherLength);
    }
    bool RulesOutAngles(const ssfDiagonalScore& score) const
    {
        return (m_bInside && score.m_bOutside) || (m_bOpen && score.m_bAlongEdge);
    }

    bool m_bInside, m_bClear, m_bOpen;
    f32 m_fOwnLength, m_fOtherLength; // -1 when that best has a flag
};

// The candidate (i, j) of a list of m positions scored as the worse of its two
// directions, or false for neighbours and for a candidate the bounds rule out.
bool ScoreCandidate(const oxVector<P2f>& points, const oxVector<u32>& list, s32 i, s32 j, const PruneBounds& bounds,
                    ssfDiagonalScore& out)
{
    const s32 m = (s32)list.size();
    if (j == i || j == (i + 1) % m || i == (j + 1) % m)
        return false;
    ssfDiagonalScore a = StartScore(points, list, i, j);
    if (bounds.RulesOutLength(a.m_fLength))
        return false;
    // Reversing a difference only flips its signs: the length is the same both ways.
    ssfDiagonalScore b = a;
    b.m_iFrom = j;
    b.m_iTo = i;
    ScoreAngles(points, list, a);
    if (bounds.RulesOutAngles(a))
        return false;
    ScoreAngles(points, list, b);
    if (bounds.RulesOutAngles(b))
        return false;
    ScoreCrossing(points, list, a, bounds.m_bClear);
    if (bounds.m_bClear && a.m_bCrossesEdge)
        return false;
    ScoreCrossing(points, list, b, bounds.m_bClear);
    if (bounds.m_bClear && b.m_bCrossesEdge)
        return false;
    out = ssfTessellation::IsBetterDiagonal(a, b) ? b : a;
    out.m_fOvershoot = std::fmin(a.m_fOvershoot, b.m_fOvershoot);
    return true;
}

// Candidates of the outer positions [begin, end) in loop order; a later one
// replaces the best only when strictly better. other: a best found elsewhere.
void SearchRows(const oxVector<P2f>& points, const oxVector<u32>& list, s32 begin, s32 end, SplitCandidate& best,
                const ssfDiagonalScore& other)
{
    const s32 m = (s32)list.size();
    for (s32 i = begin; i < end; ++i)
        for (s32 j = i; j < m; ++j)
        {
            ssfDiagonalScore score;
            if (ScoreCandidate(points, list, i, j, PruneBounds(best.m_Score, other), score) &&
                ssfTessellation::IsBetterDiagonal(score, best.m_Score))
            {
                best.m_Score = score;
                best.m_iI = i;
                best.m_iJ = j;
            }
        }
}

// Merge order of the parallel search: the better score, then the earlier loop
// position, so that any thread count gives the sequential choice.
bool PrecedesInMerge(const SplitCandidate& a, const SplitCandidate& b)
{
    if (a.m_iI < 0)
        return false;
    if (b.m_iI < 0 || ssfTessellation::IsBetterDiagonal(a.m_Score, b.m_Score))
        return true;
    if (ssfTessellation::IsBetterDiagonal(b.m_Score, a.m_Score))
        return false;
    return a.m_iI < b.m_iI || (a.m_iI == b.m_iI && a.m_iJ < b.m_iJ);
}

// Below this many positions a thread team costs more than the whole search (far more on
// a busy machine, where waking the team can take milliseconds): the encountering thread
// searches alone, in the same merge order.
const s32 s_iParallelMinPositions = 64;

SplitCandidate SearchParallel(const oxVector<P2f>& points, const oxVector<u32>& list)
{
    SplitCandidate shared;
    const s32 m = (s32)list.size();
#pragma omp parallel if (m >= s_iParallelMinPositions) shared(points, list, shared, m)
    {
        SplitCandidate own;
#pragma omp for schedule(dynamic, 10)
        for (s32 i = 0; i < m; ++i)
        {
            // Each row hands its best on and takes the others' for its bounds.
            ssfDiagonalScore other;
#pragma omp critical(ssfSplitMerge)
            {
                if (PrecedesInMerge(own, shared))
                    shared = own;
                other = shared.m_Score;
            }
            SearchRows(points, list, i, i + 1, own, other);
        }
#pragma omp critical(ssfSplitMerge)
        {
            if (PrecedesInMerge(own, shared))
                shared = own;
        }
    }
    return shared;
}

// The positions from list position a forward (wrapping) to b, both included.
void TakeRun(const oxVector<u32>& list, s32 a, s32 b, oxVector<u32>& out)
{
    const s32 m = (s32)list.size();
    out.clear();
    for (s32 k = a;; k = (k + 1) % m)
    {
        out.push_back(list[k]);
        if (k == b)
            break;
    }
}

void SplitRecurse(const oxVector<P2f>& points, const oxVector<u32>& list, oxVector<u16>& indices, bool parallel)
{
    const s32 m = (s32)list.size();
    if (m < 3)
        return;
    if (m == 3)
    {
        EmitTriangle(indices, list[0], list[1], list[2]);
        return;
    }
    SplitCandidate best;
    if (parallel)
        best = SearchParallel(points, list);
    else
        SearchRows(points, list, 0, m, best, ssfDiagonalScore::s_Worst());
    s32 from = best.m_Score.m_iFrom;
    s32 to = best.m_Score.m_iTo;
    if (from < 0 || to < 0)
    {
        // No candidate compares (scores that are not numbers): the first diagonal.
        from = 0;
        to = 2;
    }
    ssfScratch<u32> first;
    ssfScratch<u32> second;
    TakeRun(list, from, to, first.Get());
    TakeRun(list, to, from, second.Get());
    SplitRecurse(points, first.Get(), indices, parallel);
    SplitRecurse(points, second.Get(), indices, parallel);
}

void SplitStart(const oxVector<P2f>& points, oxVector<u16>& indices, bool parallel)
{
    const u32 n = (u32)points.size();
    if (RefuseLargeOutline(n, "ssfTessellation::SplitTessellate"))
        return;
    ssfScratch<u32> list;
    list.Get().resize(n);
    for (u32 k = 0; k < n; ++k)
        list.Get()[k] = k;
    SplitRecurse(points, list.Get(), indices, parallel);
}
} // namespace

ssfDiagonalScore ssfDiagonalScore::s_Worst() { return {FLT_MAX, FLT_MAX, 1, 1, 1, 1, -1, -1}; }

namespace ssfTessellation
{
bool IsDiagonalBlocked(const ssfPolygon& outline, u32 i, u32 j, bool testMidpoint)
{
    const u32 n = outline.GetPointCount();
    const P2f a = outline.GetPoint(i);
    const P2f b = outline.GetPoint(j);
    const P2f d = b - a;
    for (u32 k = 0; k < n; ++k)
    {
        const u32 k2 = (k + 1) % n;
        if (k == i || k == j || k2 == i || k2 == j)
            continue;
        const P2f e = outline.GetPoint(k);
        f32 s = 0.0f, u = 0.0f;
        if (mmGeom2D::IntersectLines(a, d, e, outline.GetPoint(k2) - e, s, u) == 2 && s >= 0.0f && s <= 1.0f &&
            u >= 0.0f && u <= 1.0f)
            return true;
    }
    return testMidpoint && !outline.Contains(P2f((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f));
}

u32 EarClipTessellate(const ssfPolygon& outline, oxVector<u16>& indices)
{
    const u32 n = outline.GetPointCount();
    if (RefuseLargeOutline(n, "ssfTessellation::EarClipTessellate"))
        return 0;
    const size_t base = indices.size();
    ssfScratch<u32> scratch;
    oxVector<u32>& work = scratch.Get();
    u32 triangles = 0;
    for (u32 start = 0; start < n; ++start)
    {
        indices.resize(base);
        work.resize(n);
        for (u32 k = 0; k < n; ++k)
            work[k] = k;
        u32 cur = start;
        u32 failures = 0;
        triangles = 0;
        bool failed = false;
        while (work.size() >= 3)
        {
            const u32 m = (u32)work.size();
            if (failures >= m)
            {
                failed = true;
                break;
            }
            const u32 prev = work[(cur + m - 1) % m];
            const u32 a = work[cur % m];
            const u32 next = work[(cur + 1) % m];
            const u32 next2 = work[(cur + 2) % m];
            const bool testMidpoint = prev != next2;
            if (!IsDiagonalBlocked(outline, prev, next, testMidpoint))
            {
                EmitTriangle(indices, prev, a, next);
                work.erase(work.begin() + cur % m);
                cur = (cur + m - 2) % (m - 1);
                failures = 0;
                ++triangles;
            }
            else if (!IsDiagonalBlocked(outline, next2, a, testMidpoint))
            {
                EmitTriangle(indices, a, next, next2);
                work.erase(work.begin() + (cur + 1) % m);
                cur %= m - 1;
                failures = 0;
                ++triangles;
            }
            else
            {
                cur = (cur + 1) % m;
                ++failures;
            }
        }
        if (!failed)
            return triangles;
    }
    return triangles;
}

void SetParallelThreads(s32 count)
{
#ifdef _OPENMP
    if (count > 0)
        omp_set_num_threads(count);
#else
    (void)count;
#endif
}

void SplitTessellate(const oxVector<P2f>& points, oxVector<u16>& indices) { SplitStart(points, indices, false); }

void SplitTessellateParallel(const oxVector<P2f>& points, oxVector<u16>& indices) { SplitStart(points, indices, true); }

f32 MeasureDiagonalAngle(const P2f& axis, const P2f& side, bool& aligned, const P2f& vector)
{
    const f32 x = axis.Dot(vector);
    const f32 y = side.Dot(vector);
    const f32 angle = std::atan2(y, x);
    aligned = x >= 1.0f ? std::fabs(y) < 0.01f : std::fabs(angle) < std::atan(0.01f);
    return angle;
}

ssfDiagonalScore EvaluateDiagonal(const oxVector<P2f>& points, const oxVector<u32>& positions, s32 from, s32 to)
{
    ssfDiagonalScore score = StartScore(points, positions, from, to);
    ScoreCrossing(points, positions, score, false);
    ScoreAngles(points, positions, score);
    return score;
}

bool IsBetterDiagonal(const ssfDiagonalScore& a, const ssfDiagonalScore& b)
{
    if (a.m_bOutside != b.m_bOutside)
        return !a.m_bOutside;
    if (a.m_bCrossesEdge != b.m_bCrossesEdge)
        return !a.m_bCrossesEdge;
    if (a.m_bAlongEdge != b.m_bAlongEdge)
        return !a.m_bAlongEdge;
    if (a.m_bSharp != b.m_bSharp)
        return !a.m_bSharp;
    if (a.m_bCrossesEdge && b.m_bCrossesEdge)
        return a.m_fOvershoot < b.m_fOvershoot;
    return a.m_fLength < b.m_fLength;
}
} // namespace ssfTessellation
