#include "ssfTessellation.h"

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <thread>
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

// A search on one thread has no fresher bound than the one it passes in.
struct NoRecheck
{
    bool operator()(PruneBounds&, const ssfDiagonalScore&, const ssfDiagonalScore&) const { return true; }
};

// The candidate (i, j) of a list of m positions scored as the worse of its two
// directions, or false for neighbours and for a candidate the bounds rule out.
// Before each crossing scan, a pass over every edge, recheck may renew the bounds
// (the caller keeps them for the next candidates) and answers false when the
// candidate is ruled out after all. Inlined into each search loop, so that passing
// over a candidate costs no call.
template <class Recheck>
[[gnu::always_inline]] inline bool ScoreCandidate(const oxVector<P2f>& points, const oxVector<u32>& list, s32 i, s32 j,
                                                  PruneBounds& bounds, const Recheck& recheck, ssfDiagonalScore& out)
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
    if (bounds.RulesOutAngles(b) || !recheck(bounds, a, b))
        return false;
    ScoreCrossing(points, list, a, bounds.m_bClear);
    if (bounds.m_bClear && a.m_bCrossesEdge)
        return false;
    if (!recheck(bounds, a, b))
        return false;
    ScoreCrossing(points, list, b, bounds.m_bClear);
    if (bounds.m_bClear && b.m_bCrossesEdge)
        return false;
    out = ssfTessellation::IsBetterDiagonal(a, b) ? b : a;
    out.m_fOvershoot = std::fmin(a.m_fOvershoot, b.m_fOvershoot);
    return true;
}

bool ScoreCandidate(const oxVector<P2f>& points, const oxVector<u32>& list, s32 i, s32 j, const PruneBounds& bounds,
                    ssfDiagonalScore& out)
{
    PruneBounds own = bounds;
    return ScoreCandidate(points, list, i, j, own, NoRecheck(), out);
}

// A search on one thread shares nothing with others: the candidate found
// elsewhere stays the one it was given.
struct NoShare
{
    static constexpr bool kShared = false;
    bool Refresh() { return false; }
    const ssfDiagonalScore& Other() const { return m_Other; }
    void Found(const SplitCandidate&) {}
    const ssfDiagonalScore& m_Other;
};

// Candidates of the outer positions [begin, end) in loop order; a later one
// replaces the best only when strictly better. replaced, when given, takes each
// best that a better one replaces. share gives the best found elsewhere (Other),
// renewed by Refresh, which answers whether it changed; a shared search refreshes
// it at the start and before each crossing scan, and hands share each new best.
template <class Share>
void SearchRows(const oxVector<P2f>& points, const oxVector<u32>& list, s32 begin, s32 end, SplitCandidate& best,
                SplitCandidate* replaced, Share& share)
{
    const s32 m = (s32)list.size();
    // The score so far is ruled out by a fresher bound as the full score would be:
    // the rest of the scoring only adds flags and keeps the length. With nothing
    // published since the bounds were made, they rule out nothing more.
    const auto recheck = [&](PruneBounds& bounds, const ssfDiagonalScore& a, const ssfDiagonalScore& b) {
        if constexpr (!Share::kShared)
            return true;
        else
        {
            if (!share.Refresh())
                return true;
            bounds = PruneBounds(best.m_Score, share.Other());
            return !bounds.RulesOutLength(a.m_fLength) && !bounds.RulesOutAngles(a) && !bounds.RulesOutAngles(b);
        }
    };
    // Made again only when the best or the other one changes.
    share.Refresh();
    PruneBounds bounds(best.m_Score, share.Other());
    for (s32 i = begin; i < end; ++i)
        for (s32 j = i; j < m; ++j)
        {
            ssfDiagonalScore score;
            if (ScoreCandidate(points, list, i, j, bounds, recheck, score) &&
                ssfTessellation::IsBetterDiagonal(score, best.m_Score))
            {
                if (replaced && best.m_iI >= 0)
                    *replaced = best;
                best.m_Score = score;
                best.m_iI = i;
                best.m_iJ = j;
                share.Found(best);
                bounds = PruneBounds(best.m_Score, share.Other());
            }
        }
}

void SearchRows(const oxVector<P2f>& points, const oxVector<u32>& list, s32 begin, s32 end, SplitCandidate& best,
                const ssfDiagonalScore& other, SplitCandidate* replaced = nullptr)
{
    NoShare share{other};
    SearchRows(points, list, begin, end, best, replaced, share);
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

// Outlines of fewer points are split on the calling thread alone: starting the team
// costs more than it saves.
const s32 s_iTeamMinPositions = 64;
// Levels of fewer positions are set aside for the calling thread: handing their
// rows to the team costs more than their search.
const s32 s_iParallelMinPositions = 16;
// Idle turns a helper spins through before it yields its processor.
const u32 s_uHelperSpins = 20000;

void SpinPause()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// A level's rows are cut into chunks in loop order, each of about this part of the
// candidates not yet cut: the first chunks are long, so claims on the shared counter
// are few (the threads publish their bests as soon as found, so long chunks prune
// as well), and the last ones are short, so the threads end a level close together
// and the last chunk, which a thread may search again for one held back, is short.
constexpr s64 s_iChunkPart = 8;
// No chunk holds fewer than this share of the level's candidates (but a row).
constexpr s64 s_iLeastChunkShare = 256;
// At most this many chunks: every chunk but the last holds the least share.
constexpr s32 s_iMaxChunks = (s32)s_iLeastChunkShare + 1;

// A diagonal of a parent list by its outline points, kept to bound the searches of
// the lists split from it: scored again in a part that holds both ends, it is a real
// candidate there, and what is strictly worse than it cannot be that part's choice.
struct SplitSeed
{
    u32 m_uA = 0xFFFFFFFFu;
    u32 m_uB = 0xFFFFFFFFu;
};

SplitSeed SeedOf(const oxVector<u32>& list, const SplitCandidate& candidate)
{
    SplitSeed seed;
    if (candidate.m_iI >= 0)
    {
        seed.m_uA = list[candidate.m_iI];
        seed.m_uB = list[candidate.m_iJ];
    }
    return seed;
}

bool HasNoFlag(const ssfDiagonalScore& score)
{
    return !score.m_bOutside && !score.m_bCrossesEdge && !score.m_bAlongEdge && !score.m_bSharp;
}

// The candidates a search is first bounded by, as list positions (lower first): the
// seed's ends when the list holds both, then the diagonals that cut off one point,
// those whose ends lie closest together first.
struct StartCandidates
{
    static constexpr s32 kShortEars = 8;

    StartCandidates(const oxVector<P2f>& points, const oxVector<u32>& list, const SplitSeed& seed)
    {
        const s32 m = (s32)list.size();
        s32 a = -1, b = -1;
        for (s32 k = 0; k < m; ++k)
        {
            if (list[k] == seed.m_uA)
                a = k;
            else if (list[k] == seed.m_uB)
                b = k;
        }
        if (a >= 0 && b >= 0)
        {
            Add(a, b);
            m_bSeed = true;
        }
        if (m < 4)
            return;
        s32 shortest[kShortEars];
        f32 lengths[kShortEars];
        for (s32 t = 0; t < kShortEars; ++t)
        {
            shortest[t] = -1;
            lengths[t] = FLT_MAX;
        }
        for (s32 k = 0; k < m; ++k)
        {
            const P2f d = points[list[k == m - 1 ? 0 : k + 1]] - points[list[k == 0 ? m - 1 : k - 1]];
            const f32 length = d.x * d.x + d.y * d.y;
            // Most points are not among the shortest: one comparison passes them over.
            if (!(length < lengths[kShortEars - 1]))
                continue;
            // Behind the equal ones, so that the earlier point stays first.
            s32 t = kShortEars - 1;
            for (; t > 0 && length < lengths[t - 1]; --t)
            {
                lengths[t] = lengths[t - 1];
                shortest[t] = shortest[t - 1];
            }
            lengths[t] = length;
            shortest[t] = k;
        }
        for (s32 t = 0; t < kShortEars && shortest[t] >= 0; ++t)
            Add(shortest[t] == 0 ? m - 1 : shortest[t] - 1, shortest[t] == m - 1 ? 0 : shortest[t] + 1);
    }

    void Add(s32 a, s32 b)
    {
        m_aPairs[m_iCount][0] = std::min(a, b);
        m_aPairs[m_iCount][1] = std::max(a, b);
        ++m_iCount;
    }

    s32 m_iCount = 0;
    bool m_bSeed = false; // the first pair is the seed's
    s32 m_aPairs[kShortEars + 1][2];
};

// Start candidate k scored as the search scores it and kept in bound when strictly
// better; other: a real candidate found elsewhere. True when bound has no flag.
bool TryStartCandidate(const oxVector<P2f>& points, const oxVector<u32>& list, const StartCandidates& start, s32 k,
                       const ssfDiagonalScore& other, ssfDiagonalScore& bound)
{
    ssfDiagonalScore score;
    if (ScoreCandidate(points, list, start.m_aPairs[k][0], start.m_aPairs[k][1], PruneBounds(bound, other), score) &&
        ssfTessellation::IsBetterDiagonal(score, bound))
        bound = score;
    return HasNoFlag(bound);
}

// The bound a search starts from: the better of the seed and the shortest
// diagonals that cut off one point, tried until one has no flag. Each is scored as
// the search scores it, so each is a real candidate and what is strictly worse than
// it cannot be chosen.
ssfDiagonalScore StartBound(const oxVector<P2f>& points, const oxVector<u32>& list, const SplitSeed& seed)
{
    const StartCandidates start(points, list, seed);
    const ssfDiagonalScore worst = ssfDiagonalScore::s_Worst();
    ssfDiagonalScore bound = worst;
    for (s32 k = 0; k < start.m_iCount; ++k)
        if (TryStartCandidate(points, list, start, k, worst, bound) && (k > 0 || !start.m_bSeed))
            break;
    return bound;
}

// The positions from list position a forward (wrapping) to b, both included.
void TakeRun(const oxVector<u32>& list, s32 a, s32 b, oxVector<u32>& out)
{
    const s32 m = (s32)list.size();
    out.clear();
    out.reserve((size_t)((b - a + m) % m + 1));
    for (s32 k = a;; k = k + 1 == m ? 0 : k + 1)
    {
        out.push_back(list[k]);
        if (k == b)
            break;
    }
}

// The diagonal a search chose, by list positions.
void ChosenDiagonal(const SplitCandidate& best, s32& from, s32& to)
{
    from = best.m_Score.m_iFrom;
    to = best.m_Score.m_iTo;
    if (from < 0 || to < 0)
    {
        // No candidate compares (scores that are not numbers): the first diagonal.
        from = 0;
        to = 2;
    }
}

// The two runs of a split in scratch vectors of the calling thread's bank (which has
// no lock), or in plain vectors on the team's threads.
struct BankRuns
{
    oxVector<u32>& First() { return m_First.Get(); }
    oxVector<u32>& Second() { return m_Second.Get(); }
    ssfScratch<u32> m_First;
    ssfScratch<u32> m_Second;
};

struct PlainRuns
{
    oxVector<u32>& First() { return m_First; }
    oxVector<u32>& Second() { return m_Second; }
    oxVector<u32> m_First;
    oxVector<u32> m_Second;
};

template <class Runs>
void SplitRecurse(const oxVector<P2f>& points, const oxVector<u32>& list, oxVector<u16>& indices, const SplitSeed& seed)
{
    const s32 m = (s32)list.size();
    if (m < 3)
        return;
    if (m == 3)
    {
        EmitTriangle(indices, list[0], list[1], list[2]);
        return;
    }
    SplitCandidate best, runnerUp;
    SearchRows(points, list, 0, m, best, StartBound(points, list, seed), &runnerUp);
    s32 from = 0, to = 0;
    ChosenDiagonal(best, from, to);
    const SplitSeed next = SeedOf(list, runnerUp);
    Runs runs;
    TakeRun(list, from, to, runs.First());
    TakeRun(list, to, from, runs.Second());
    SplitRecurse<Runs>(points, runs.First(), indices, next);
    SplitRecurse<Runs>(points, runs.Second(), indices, next);
}

// The part of a best that the other threads prune by (flags and length), packed in
// one word so that a thread reads another's best whole without a lock.
u64 PackBound(const ssfDiagonalScore& score)
{
    u32 length = 0;
    std::memcpy(&length, &score.m_fLength, sizeof(length));
    const u32 flags = (u32)score.m_bCrossesEdge | ((u32)score.m_bAlongEdge << 1) | ((u32)score.m_bSharp << 2) |
                      ((u32)score.m_bOutside << 3);
    return ((u64)flags << 32) | length;
}

ssfDiagonalScore UnpackBound(u64 bound)
{
    ssfDiagonalScore score = ssfDiagonalScore::s_Worst();
    const u32 length = (u32)bound;
    std::memcpy(&score.m_fLength, &length, sizeof(length));
    const u32 flags = (u32)(bound >> 32);
    score.m_bCrossesEdge = flags & 1;
    score.m_bAlongEdge = (flags >> 1) & 1;
    score.m_bSharp = (flags >> 2) & 1;
    score.m_bOutside = (flags >> 3) & 1;
    return score;
}

// A chunk's best and the best that it replaced last.
struct SplitChunkResult
{
    SplitCandidate m_Best;
    SplitCandidate m_Replaced;
};

// Storage of a team's levels, handed out in order by the thread that opens them
// and given back all at once when the team ends: opening a level allocates only
// when a block is full.
class SplitArena
{
public:
    SplitArena() = default;
    SplitArena(const SplitArena&) = delete;
    SplitArena& operator=(const SplitArena&) = delete;

    // Room for count objects of T, not constructed yet.
    template <class T>
    T* Take(size_t count)
    {
        const size_t bytes = sizeof(T) * count;
        uintptr_t at = Aligned(m_uNext, alignof(T));
        if (at + bytes > m_uEnd)
        {
            const size_t size = std::max(s_uBlockBytes, bytes + alignof(T));
            m_vBlocks.push_back(std::unique_ptr<std::byte[]>(new std::byte[size]));
            m_uNext = (uintptr_t)m_vBlocks.back().get();
            m_uEnd = m_uNext + size;
            at = Aligned(m_uNext, alignof(T));
        }
        m_uNext = at + bytes;
        return reinterpret_cast<T*>(at);
    }

private:
    static uintptr_t Aligned(uintptr_t at, size_t align) { return (at + align - 1) & ~(uintptr_t)(align - 1); }

    static constexpr size_t s_uBlockBytes = 64 * 1024;
    oxVector<std::unique_ptr<std::byte[]>> m_vBlocks;
    uintptr_t m_uNext = 0;
    uintptr_t m_uEnd = 0;
};

// One level of the split on a team: its list, its start candidates, its rows cut
// into chunks, each thread's best so far (for the others' bounds) and the chunks
// finished. Its arrays lie in the team's arena.
struct SplitLevel
{
    SplitLevel(oxVector<u32>&& list, const StartCandidates& start, s32 threads, SplitArena& arena)
        : m_vList(std::move(list))
        , m_Start(start)
    {
        const s32 m = (s32)m_vList.size();
        // Row i holds the m - i candidates (i, j >= i).
        const s64 total = (s64)m * (m + 1) / 2;
        const s64 least = (total + s_iLeastChunkShare - 1) / s_iLeastChunkShare;
        s64 left = total, count = 0;
        s64 size = std::max(least, left / s_iChunkPart);
        s32 begin[s_iMaxChunks + 1];
        s32 chunks = 0;
        begin[0] = 0;
        for (s32 i = 0; i + 1 < m; ++i)
        {
            count += m - i;
            if (count >= size)
            {
                begin[++chunks] = i + 1;
                left -= count;
                count = 0;
                size = std::max(least, left / s_iChunkPart);
            }
        }
        begin[++chunks] = m;
        m_iChunks = chunks;
        m_pBegin = arena.Take<s32>((size_t)chunks + 1);
        std::copy(begin, begin + chunks + 1, m_pBegin);
        m_pResults = arena.Take<SplitChunkResult>((size_t)chunks);
        m_pDone = arena.Take<std::atomic<u8>>((size_t)chunks);
        for (s32 c = 0; c < chunks; ++c)
        {
            new (&m_pResults[c]) SplitChunkResult();
            new (&m_pDone[c]) std::atomic<u8>(0);
        }
        m_pBounds = arena.Take<SplitBoundSlot>((size_t)threads);
        m_iThreads = threads;
        for (s32 t = 0; t < threads; ++t)
            new (&m_pBounds[t]) SplitBoundSlot{PackBound(ssfDiagonalScore::s_Worst())};
    }

    s32 GetChunkCount() const { return m_iChunks; }

    // thread's new best for the others' bounds; the count tells them to read again.
    void Publish(s32 thread, const ssfDiagonalScore& score)
    {
        m_pBounds[thread].m_uBound.store(PackBound(score), std::memory_order_relaxed);
        m_uPublished.fetch_add(1, std::memory_order_release);
    }

    // The best of what every thread has published so far.
    ssfDiagonalScore PublishedBest() const
    {
        ssfDiagonalScore best = ssfDiagonalScore::s_Worst();
        for (s32 t = 0; t < m_iThreads; ++t)
        {
            const ssfDiagonalScore bound = UnpackBound(m_pBounds[t].m_uBound.load(std::memory_order_relaxed));
            if (ssfTessellation::IsBetterDiagonal(bound, best))
                best = bound;
        }
        return best;
    }

    // The start candidates in their order, taken one by one from a shared counter so
    // that a thread arriving late leaves none untried, until a thread's best has no
    // flag; the best of those a thread tried becomes its published best.
    void TryStartCandidates(const oxVector<P2f>& points, s32 thread, SplitCandidate& threadBest)
    {
        // As the one-thread bound, the seed and the first diagonal are always tried.
        const s32 always = m_Start.m_bSeed ? 2 : 1;
        ssfDiagonalScore bound = ssfDiagonalScore::s_Worst();
        bool found = false;
        for (;;)
        {
            const s32 k = m_iNextStart.fetch_add(1, std::memory_order_relaxed);
            if (k >= m_Start.m_iCount)
                break;
            const ssfDiagonalScore published = PublishedBest();
            if (k >= always && HasNoFlag(published))
                break;
            const ssfDiagonalScore before = bound;
            const bool done = TryStartCandidate(points, m_vList, m_Start, k, published, bound);
            if (ssfTessellation::IsBetterDiagonal(bound, before))
            {
                found = true;
                Publish(thread, bound);
            }
            if (done && k + 1 >= always)
                break;
        }
        if (found)
            threadBest.m_Score = bound;
    }

    // The chunk's own best in loop order, pruned only by what is strictly better
    // elsewhere, and the best it replaced last; thread's published best follows what
    // it finds. False when the level closed first (another thread holds every result).
    struct LevelShare;
    bool SearchChunk(const oxVector<P2f>& points, s32 chunk, LevelShare& share, SplitChunkResult& own)
    {
        own = SplitChunkResult();
        for (s32 i = m_pBegin[chunk]; i < m_pBegin[chunk + 1]; ++i)
        {
            if (m_bClosed.load(std::memory_order_relaxed))
                return false;
            SearchRows(points, m_vList, i, i + 1, own.m_Best, &own.m_Replaced, share);
        }
        return true;
    }

    // A thread's link to the others for the level: their latest bests, read again
    // only when the count of publications moved, and its own new bests published as
    // soon as found.
    struct LevelShare
    {
        static constexpr bool kShared = true;
        bool Refresh()
        {
            const u32 published = m_Level.m_uPublished.load(std::memory_order_acquire);
            if (published == m_uSeen)
                return false;
            m_uSeen = published;
            m_Other = m_Level.PublishedBest();
            return true;
        }
        const ssfDiagonalScore& Other() const { return m_Other; }
        void Found(const SplitCandidate& best)
        {
            if (!ssfTessellation::IsBetterDiagonal(best.m_Score, m_ThreadBest.m_Score))
                return;
            m_ThreadBest = best;
            m_Level.Publish(m_iThread, best.m_Score);
        }
        SplitLevel& m_Level;
        s32 m_iThread;
        SplitCandidate& m_ThreadBest;
        // No count matches at first: the first refresh reads every thread's best.
        u32 m_uSeen = 0xFFFFFFFFu;
        ssfDiagonalScore m_Other = ssfDiagonalScore::s_Worst();
    };

    // One thread's word on a cache line of its own.
    struct alignas(64) SplitBoundSlot
    {
        std::atomic<u64> m_uBound{0};
    };

    oxVector<u32> m_vList;
    StartCandidates m_Start;
    s32 m_iChunks = 0;
    s32* m_pBegin = nullptr; // first row of each chunk, then the row count
    SplitChunkResult* m_pResults = nullptr;
    std::atomic<u8>* m_pDone = nullptr;
    SplitBoundSlot* m_pBounds = nullptr;
    s32 m_iThreads = 1;
    // Written by every claim: on a cache line of their own, away from the list that
    // every candidate reads and from the closed mark that every row reads.
    alignas(64) std::atomic<s32> m_iNextChunk{0};
    std::atomic<s32> m_iNextStart{0};
    // Publications so far, read at every row and before every crossing scan and
    // written rarely: on a line of its own.
    alignas(64) std::atomic<u32> m_uPublished{0};
    // A thread has taken every result and merges them; written once a level.
    alignas(64) std::atomic<u8> m_bClosed{0};
    char m_aPad[64 - sizeof(std::atomic<u8>)];
};

// The split on a team that lives for the whole outline, with no thread in charge:
// every thread bounds its search by its share of the level's start candidates,
// then takes chunks of the current level's rows, and once no chunk is left
// it searches again the chunks another thread has not finished, so it never waits
// for one that the system holds back. The first thread to hold every result of a
// level closes it: it merges them, splits the chosen diagonal's runs in recursion
// order (first run, then second), sets the small ones aside and opens the next
// level. A thread waiting for a level, and every thread at the end, splits the
// small runs set aside, each into triangles of its own, joined in recursion order
// when the team ends.
// The levels stay alive until the end, so a late thread only ever reads a finished
// level.
class SplitTeam
{
public:
    SplitTeam(const oxVector<P2f>& points, oxVector<u16>& indices) : m_Points(points), m_Indices(indices) {}
    ~SplitTeam()
    {
        for (SplitLevel* level : m_vLevels)
            level->~SplitLevel();
    }

    void Run(const oxVector<u32>& list, s32 threads)
    {
        // Every level is a split of a pending run into two: no more runs are set aside
        // than there are points.
        m_aSmall = std::make_unique<SmallRun[]>(list.size() + 1);
        m_vLevels.reserve(list.size());
        m_vPending.push_back({list, SplitSeed()});
        m_iTeam = threads;
        OpenNextLevel();
#pragma omp parallel num_threads(threads)
        {
#ifdef _OPENMP
            const s32 thread = omp_get_thread_num();
#else
            const s32 thread = 0;
#endif
            Work(thread);
            while (SplitSmallRun())
            {}
        }
        // The small runs' triangles in recursion order.
        const u32 count = m_uSmallCount.load(std::memory_order_acquire);
        for (u32 k = 0; k < count; ++k)
            m_Indices.insert(m_Indices.end(), m_aSmall[k].m_vIndices.begin(), m_aSmall[k].m_vIndices.end());
    }

private:
    // Only the thread that closed the level before (or the caller, before the team
    // starts) runs this.
    void OpenNextLevel()
    {
        while (!m_vPending.empty())
        {
            Pending next = std::move(m_vPending.back());
            m_vPending.pop_back();
            if ((s32)next.m_vList.size() < s_iParallelMinPositions)
            {
                if (next.m_vList.size() >= 3)
                    SetSmallRunAside(std::move(next));
                continue;
            }
            const StartCandidates start(m_Points, next.m_vList, next.m_Seed);
            SplitLevel* level =
                new (m_Arena.Take<SplitLevel>(1)) SplitLevel(std::move(next.m_vList), start, m_iTeam, m_Arena);
            m_vLevels.push_back(level);
            m_pLevel.store(level, std::memory_order_release);
            return;
        }
        m_bStop.store(true, std::memory_order_release);
    }

    void Work(s32 thread)
    {
        const SplitLevel* last = nullptr;
        u32 idle = 0;
        // The thread's chunk results and the chunks it searched, for every level.
        oxVector<SplitChunkResult> results((size_t)s_iMaxChunks);
        oxVector<u8> mine((size_t)s_iMaxChunks);
        while (!m_bStop.load(std::memory_order_acquire))
        {
            SplitLevel* level = m_pLevel.load(std::memory_order_acquire);
            if (!level || level == last)
            {
                // Waiting for the next level: a small run fills the time.
                if (SplitSmallRun())
                {
                    idle = 0;
                    continue;
                }
                // A level comes every few microseconds: spin a while before
                // giving the processor away.
                if (++idle > s_uHelperSpins)
                    std::this_thread::yield();
                else
                    SpinPause();
                continue;
            }
            idle = 0;
            last = level;
            SearchLevel(*level, thread, results, mine);
        }
    }

    void SearchLevel(SplitLevel& level, s32 thread, oxVector<SplitChunkResult>& results, oxVector<u8>& mine)
    {
        const s32 chunks = level.GetChunkCount();
        std::fill(mine.begin(), mine.begin() + chunks, 0);
        SplitCandidate threadBest;
        level.TryStartCandidates(m_Points, thread, threadBest);
        SplitLevel::LevelShare share{level, thread, threadBest};
        for (;;)
        {
            const s32 c = level.m_iNextChunk.fetch_add(1, std::memory_order_relaxed);
            if (c >= chunks)
                break;
            if (!level.SearchChunk(m_Points, c, share, results[c]))
                return;
            level.m_pResults[c] = results[c];
            level.m_pDone[c].store(1, std::memory_order_release);
            mine[c] = 1;
        }
        for (s32 c = 0; c < chunks; ++c)
        {
            if (mine[c])
                continue;
            if (level.m_bClosed.load(std::memory_order_relaxed))
                return;
            if (level.m_pDone[c].load(std::memory_order_acquire))
                results[c] = level.m_pResults[c];
            else if (!level.SearchChunk(m_Points, c, share, results[c]))
                return;
        }
        if (level.m_bClosed.exchange(1, std::memory_order_acq_rel))
            return;
        // The winner; then, as the one-thread search keeps it, the best before the
        // winner in loop order: that of the chunks before its own, or what the winner
        // replaced in its chunk.
        SplitCandidate best;
        s32 winner = -1;
        for (s32 c = 0; c < chunks; ++c)
            if (PrecedesInMerge(results[c].m_Best, best))
            {
                best = results[c].m_Best;
                winner = c;
            }
        SplitCandidate runnerUp = winner >= 0 ? results[winner].m_Replaced : SplitCandidate();
        for (s32 c = 0; c < winner; ++c)
            if (PrecedesInMerge(results[c].m_Best, runnerUp))
                runnerUp = results[c].m_Best;
        s32 from = 0, to = 0;
        ChosenDiagonal(best, from, to);
        const SplitSeed seed = SeedOf(level.m_vList, runnerUp);
        Pending first, second;
        TakeRun(level.m_vList, from, to, first.m_vList);
        TakeRun(level.m_vList, to, from, second.m_vList);
        first.m_Seed = second.m_Seed = seed;
        m_vPending.push_back(std::move(second));
        m_vPending.push_back(std::move(first));
        OpenNextLevel();
    }

    const oxVector<P2f>& m_Points;
    oxVector<u16>& m_Indices;
    struct Pending
    {
        oxVector<u32> m_vList;
        SplitSeed m_Seed;
    };
    // A run too small for the team, split by whichever thread has nothing else to do.
    struct SmallRun
    {
        oxVector<u32> m_vList;
        SplitSeed m_Seed;
        oxVector<u16> m_vIndices;
    };

    // The thread that closes a level publishes the small runs it sets aside.
    void SetSmallRunAside(Pending&& run)
    {
        const u32 k = m_uSmallCount.load(std::memory_order_relaxed);
        m_aSmall[k].m_vList = std::move(run.m_vList);
        m_aSmall[k].m_Seed = run.m_Seed;
        m_uSmallCount.store(k + 1, std::memory_order_release);
    }

    // Splits the next small run that no thread has taken yet, into its own
    // triangles; false when none is left.
    bool SplitSmallRun()
    {
        u32 k = m_uSmallNext.load(std::memory_order_relaxed);
        do
        {
            if (k >= m_uSmallCount.load(std::memory_order_acquire))
                return false;
        } while (!m_uSmallNext.compare_exchange_weak(k, k + 1, std::memory_order_acq_rel, std::memory_order_relaxed));
        SmallRun& run = m_aSmall[k];
        SplitRecurse<PlainRuns>(m_Points, run.m_vList, run.m_vIndices, run.m_Seed);
        return true;
    }

    // The pending and small runs and the levels belong to the thread that closes the
    // current level; opening the next level hands them on.
    oxVector<Pending> m_vPending; // last is split next
    // Runs too small for the team, in recursion order: the first m_uSmallCount are
    // set aside, the first m_uSmallNext taken.
    std::unique_ptr<SmallRun[]> m_aSmall;
    std::atomic<u32> m_uSmallCount{0};
    alignas(64) std::atomic<u32> m_uSmallNext{0};
    SplitArena m_Arena;
    oxVector<SplitLevel*> m_vLevels; // in m_Arena
    s32 m_iTeam = 1;
    std::atomic<SplitLevel*> m_pLevel{nullptr};
    std::atomic<bool> m_bStop{false};
};

void SplitStart(const oxVector<P2f>& points, oxVector<u16>& indices, bool parallel)
{
    const u32 n = (u32)points.size();
    if (RefuseLargeOutline(n, "ssfTessellation::SplitTessellate"))
        return;
    ssfScratch<u32> list;
    list.Get().resize(n);
    for (u32 k = 0; k < n; ++k)
        list.Get()[k] = k;
    s32 threads = 1;
#ifdef _OPENMP
    if (parallel)
        threads = omp_get_max_threads();
#else
    (void)parallel;
#endif
    if (threads > 1 && (s32)n >= s_iTeamMinPositions)
        SplitTeam(points, indices).Run(list.Get(), threads);
    else
        SplitRecurse<BankRuns>(points, list.Get(), indices, SplitSeed());
}
} // namespace

ssfDiagonalScore ssfDiagonalScore::s_Worst() { return {FLT_MAX, FLT_MAX, 1, 1, 1, 1, -1, -1}; }

void ssfEarClipOutline::Set(const ssfPolygon& outline)
{
    const u32 n = outline.GetPointCount();
    m_uCount = n;
    // The point columns repeat the first point at the end, so edge k ends at k + 1.
    m_vColumns.resize(4 * (size_t)n + 2);
    f32* const x = m_vColumns.data();
    f32* const y = x + n + 1;
    f32* const ex = y + n + 1;
    f32* const ey = ex + n;
    for (u32 k = 0; k < n; ++k)
    {
        const P2f& p = outline.GetPoint(k);
        const P2f edge = outline.GetPoint(k + 1 == n ? 0 : k + 1) - p;
        x[k] = p.x;
        y[k] = p.y;
        ex[k] = edge.x;
        ey[k] = edge.y;
    }
    if (n > 0)
    {
        x[n] = x[0];
        y[n] = y[0];
    }
}

bool ssfEarClipOutline::CrossesEdge(u32 i, u32 j) const
{
    const s32 n = (s32)m_uCount;
    const f32* const x = m_vColumns.data();
    const f32* const y = x + n + 1;
    const f32* const ex = y + n + 1;
    const f32* const ey = ex + n;
    // Edges that touch an end are not tested: those starting at an end or just before.
    const s32 i0 = (s32)i, j0 = (s32)j;
    const s32 i1 = i0 == 0 ? n - 1 : i0 - 1;
    const s32 j1 = j0 == 0 ? n - 1 : j0 - 1;
    const f32 ax = x[i], ay = y[i];
    const f32 ux = x[j] - ax, uy = y[j] - ay;
    u32 hits = 0;
    // The operations of mmGeom2D::IntersectLines, lane by lane.
#pragma omp simd reduction(| : hits)
    for (s32 k = 0; k < n; ++k)
    {
        const f32 vx = ex[k], vy = ey[k];
        const f32 d = uy * vx - ux * vy;
        const f32 dx = x[k] - ax;
        const f32 dy = y[k] - ay;
        const f32 s = (vx * dy - vy * dx) / d;
        const f32 t = (ux * dy - uy * dx) / d;
        // Bitwise, not short-circuit: the loop stays free of branches.
        const u32 touches = (u32)(k == i0) | (u32)(k == j0) | (u32)(k == i1) | (u32)(k == j1);
        const u32 crosses =
            (u32) !(std::fabs(d) < 0.0001f) & (u32)(s >= 0.0f) & (u32)(s <= 1.0f) & (u32)(t >= 0.0f) & (u32)(t <= 1.0f);
        hits |= crosses & ~touches;
    }
    return hits != 0;
}

bool ssfEarClipOutline::Contains(f32 px, f32 py) const
{
    const s32 n = (s32)m_uCount;
    if (n < 3)
        return false;
    const f32* const x = m_vColumns.data();
    const f32* const y = x + n + 1;
    const f32* const ex = y + n + 1;
    const f32* const ey = ex + n;
    u32 parity = 0;
    // The crossing-number test of mmGeom2D::IsPointInPolygon, lane by lane.
#pragma omp simd reduction(^ : parity)
    for (s32 k = 0; k < n; ++k)
    {
        const bool above0 = y[k] >= py;
        const bool above1 = y[k + 1] >= py;
        // v.y - w.y and w.x - v.x turned to face downwards; -ey differs from v.y - w.y
        // only in the sign of a zero, on level edges, which never count.
        const f32 a0 = -ey[k];
        const f32 a = a0 > 0.0f ? -a0 : a0;
        const f32 b = a0 > 0.0f ? -ex[k] : ex[k];
        const bool crosses = (px - x[k]) * a + (py - y[k]) * b > 0.0f;
        parity ^= (u32)(above0 != above1 && crosses);
    }
    return parity != 0;
}

bool ssfEarClipOutline::IsDiagonalBlocked(u32 i, u32 j, bool testMidpoint) const
{
    if (CrossesEdge(i, j))
        return true;
    if (!testMidpoint)
        return false;
    const f32* const x = m_vColumns.data();
    const f32* const y = x + m_uCount + 1;
    return !Contains((x[i] + x[j]) * 0.5f, (y[i] + y[j]) * 0.5f);
}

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
    if (n < 3)
        return 0;
    ssfEarClipOutline columns;
    columns.Set(outline);
    // The remaining points as a ring, kept in outline order: links by point.
    ssfScratch<u32> scratch;
    oxVector<u32>& links = scratch.Get();
    links.resize(2 * (size_t)n);
    u32* const before = links.data();
    u32* const after = links.data() + n;
    indices.reserve(base + 3 * (size_t)(n - 2));
    u32 triangles = 0;
    for (u32 start = 0; start < n; ++start)
    {
        indices.resize(base);
        for (u32 k = 0; k < n; ++k)
        {
            before[k] = k == 0 ? n - 1 : k - 1;
            after[k] = k + 1 == n ? 0 : k + 1;
        }
        u32 m = n;
        u32 cur = start;
        u32 failures = 0;
        triangles = 0;
        bool failed = false;
        while (m >= 3)
        {
            if (failures >= m)
            {
                failed = true;
                break;
            }
            const u32 prev = before[cur];
            const u32 next = after[cur];
            const u32 next2 = after[next];
            const bool testMidpoint = prev != next2;
            if (!columns.IsDiagonalBlocked(prev, next, testMidpoint))
            {
                EmitTriangle(indices, prev, cur, next);
                after[prev] = next;
                before[next] = prev;
                // The point before the removed one takes its place in the walk.
                cur = prev;
            }
            else if (!columns.IsDiagonalBlocked(next2, cur, testMidpoint))
            {
                EmitTriangle(indices, cur, next, next2);
                after[cur] = next2;
                before[next2] = cur;
                // Removing the first remaining point shifts the walk past the last
                // one back to the start, which is now next2.
                if (next < cur)
                    cur = next2;
            }
            else
            {
                cur = next;
                ++failures;
                continue;
            }
            --m;
            failures = 0;
            ++triangles;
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
