#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <set>
#include <string>

#include "TestSupport/sbSimTestFixture.h"
#include "mmGeom2D.h"
#include "ssfPolygon.h"
#include "ssfSurfaceTestShapes.h"
#include "ssfTessellation.h"

namespace
{
typedef std::function<void(const oxVector<P2f>&, oxVector<u16>&)> TsTessellator;

struct TsNamed
{
    const char* m_szName;
    TsTessellator m_fn;
};

std::vector<TsNamed> TsAll()
{
    return {
        {"ear clipping",
         [](const oxVector<P2f>& points, oxVector<u16>& out) {
             ssfPolygon outline;
             outline.SetPoints(points);
             ssfTessellation::EarClipTessellate(outline, out);
         }},
        {"split", &ssfTessellation::SplitTessellate},
        {"parallel split", &ssfTessellation::SplitTessellateParallel},
    };
}

f32 TsTriangleArea(const oxVector<P2f>& p, u16 a, u16 b, u16 c)
{
    return std::fabs((p[b].x - p[a].x) * (p[c].y - p[a].y) - (p[b].y - p[a].y) * (p[c].x - p[a].x)) * 0.5f;
}

ssfDiagonalScore TsScore(u8 outside, u8 crosses, u8 along, u8 sharp, f32 length, f32 overshoot)
{
    return {length, overshoot, crosses, along, sharp, outside, 0, 1};
}
} // namespace

TEST(TessellationOutlines, EveryTessellatorCoversTheOutline)
{
    const struct
    {
        const char* m_szName;
        oxVector<P3f> m_vPoints;
        u32 m_uTriangles;
    } rows[] = {
        {"triangle", {P3f(0, 0, 0), P3f(0, 5, 0), P3f(5, 0, 0)}, 1},
        {"two points", {P3f(0, 0, 0), P3f(0, 5, 0)}, 0},
        {"no point", {}, 0},
        {"square", SfRect(0, 0, 10, 10), 2},
        {"L", SfL(), 4},
        {"comb", SfComb(5), 20 - 2},
        {"star", SfStar(12, 10.0f), 10},
    };
    for (const TsNamed& tessellator : TsAll())
        for (const auto& row : rows)
        {
            const std::string what = std::string(tessellator.m_szName) + " / " + row.m_szName;
            const oxVector<P2f> points = SfFlat(row.m_vPoints);
            oxVector<u16> indices;
            tessellator.m_fn(points, indices);
            ASSERT_EQ(3u * row.m_uTriangles, indices.size()) << what;
            f32 area = 0.0f;
            for (size_t i = 0; i < indices.size(); i += 3)
            {
                for (size_t k = 0; k < 3; ++k)
                    EXPECT_LT(indices[i + k], points.size()) << what;
                area += TsTriangleArea(points, indices[i], indices[i + 1], indices[i + 2]);
            }
            if (points.size() >= 3)
            {
                EXPECT_NEAR(std::fabs(mmGeom2D::GetPolygonDoubleArea(points)) * 0.5f, area, 1e-3f) << what;
            }
        }
}

TEST(TessellationOutlines, SplitTakesTheFirstOfEqualDiagonals)
{
    for (TsTessellator fn :
         {TsTessellator(&ssfTessellation::SplitTessellate), TsTessellator(&ssfTessellation::SplitTessellateParallel)})
    {
        oxVector<u16> indices;
        fn(SfFlat(SfRect(0, 0, 10, 10)), indices);
        ASSERT_EQ(6u, indices.size());
        for (size_t t = 0; t < 2; ++t)
        {
            const std::set<u16> corners(indices.begin() + 3 * t, indices.begin() + 3 * t + 3);
            EXPECT_TRUE(corners.count(0) && corners.count(2)) << t;
        }
    }
}

TEST(TessellationOutlines, EarClippingMovesOnFromAFailedAttempt)
{
    // Four points on one line: no diagonal midpoint lies inside, so every
    // start fails; the count and list are those of the last attempt (none).
    ssfPolygon line;
    line.SetPoints(oxVector<P2f>{P2f(0, 0), P2f(1, 0), P2f(2, 0), P2f(3, 0)});
    oxVector<u16> indices{7, 7, 7};
    EXPECT_EQ(0u, ssfTessellation::EarClipTessellate(line, indices));
    EXPECT_EQ(3u, indices.size()); // what was there before stays
    // A crossed outline: the attempt from position 0 finds no ear in a full pass,
    // the attempt from position 1 finishes.
    ssfPolygon crossed;
    crossed.SetPoints(oxVector<P2f>{P2f(0, 2), P2f(5, 4), P2f(2, 5), P2f(6, 6), P2f(5, 3), P2f(5, 5)});
    oxVector<u16> crossedIndices;
    EXPECT_EQ(4u, ssfTessellation::EarClipTessellate(crossed, crossedIndices));
    EXPECT_EQ((oxVector<u16>{3, 4, 5, 2, 3, 5, 1, 2, 5, 5, 0, 1}), crossedIndices);
}

TEST(TessellationOutlines, OversizedOutlinesAreRefused)
{
    tfRecordingLog log;
    oxVector<P2f> points(ssfTessellation::E_MAX_POINTS + 1, P2f(0, 0));
    ssfPolygon outline;
    outline.SetPoints(points);
    oxVector<u16> indices;
    EXPECT_EQ(0u, ssfTessellation::EarClipTessellate(outline, indices));
    ssfTessellation::SplitTessellate(points, indices);
    EXPECT_TRUE(indices.empty());
    EXPECT_EQ(2u, log.Count(oxLogType_ERROR));
}

TEST(TessellationDiagonals, IsBetterDiagonalTable)
{
    const struct
    {
        const char* m_szWhat;
        ssfDiagonalScore a;
        ssfDiagonalScore b;
        bool m_bBetter;
    } rows[] = {
        {"inside beats outside", TsScore(0, 1, 1, 1, 9, 9), TsScore(1, 0, 0, 0, 1, 0), true},
        {"outside loses", TsScore(1, 0, 0, 0, 1, 0), TsScore(0, 1, 1, 1, 9, 9), false},
        {"no crossing beats crossing", TsScore(0, 0, 1, 1, 9, 0), TsScore(0, 1, 0, 0, 1, 0), true},
        {"off the edges beats along", TsScore(0, 0, 0, 1, 9, 0), TsScore(0, 0, 1, 0, 1, 0), true},
        {"wide beats sharp", TsScore(0, 0, 0, 0, 9, 0), TsScore(0, 0, 0, 1, 1, 0), true},
        {"shorter wins", TsScore(0, 0, 0, 0, 4, 9), TsScore(0, 0, 0, 0, 5, 0), true},
        {"both crossing: smaller overshoot", TsScore(0, 1, 0, 0, 9, 1), TsScore(0, 1, 0, 0, 1, 2), true},
        {"equal is not better", TsScore(0, 0, 0, 0, 5, 0), TsScore(0, 0, 0, 0, 5, 0), false},
        {"anything beats the worst", TsScore(1, 1, 1, 0, 9, 9), ssfDiagonalScore::s_Worst(), true},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.m_bBetter, ssfTessellation::IsBetterDiagonal(row.a, row.b)) << row.m_szWhat;
    const ssfDiagonalScore worst = ssfDiagonalScore::s_Worst();
    EXPECT_EQ(FLT_MAX, worst.m_fLength);
    EXPECT_EQ(-1, worst.m_iFrom);
}

TEST(TessellationDiagonals, AlignmentTable)
{
    const struct
    {
        P2f m_Vector;
        bool m_bAligned;
        f32 m_fAngle;
    } rows[] = {
        {P2f(5, 0), true, 0.0f},           // along the axis
        {P2f(5, 0.009f), true, 0.0018f},   // long, |y| under 0.01
        {P2f(5, 0.02f), false, 0.004f},    // long, |y| too large
        {P2f(0.5f, 0.004f), true, 0.008f}, // short, angle under atan(0.01)
        {P2f(0.5f, 0.01f), false, 0.02f},  // short, angle too large
        {P2f(0, 3), false, 1.5707964f},    // square to the axis
        {P2f(-2, 0), false, 3.1415927f},   // behind
    };
    for (const auto& row : rows)
    {
        bool aligned = !row.m_bAligned;
        const f32 angle = ssfTessellation::MeasureDiagonalAngle(P2f(1, 0), P2f(0, 1), aligned, row.m_Vector);
        EXPECT_EQ(row.m_bAligned, aligned) << row.m_Vector.x << "," << row.m_Vector.y;
        EXPECT_NEAR(row.m_fAngle, angle, 1e-4f) << row.m_Vector.x << "," << row.m_Vector.y;
    }
    // A square seen from its corner 0: the diagonal to 2 is inside, not sharp;
    // to a neighbour it runs along an edge.
    const oxVector<P2f> square = SfFlat(SfRect(0, 0, 10, 10));
    const oxVector<u32> list{0, 1, 2, 3};
    const ssfDiagonalScore inside = ssfTessellation::EvaluateDiagonal(square, list, 0, 2);
    EXPECT_FALSE(inside.m_bOutside || inside.m_bCrossesEdge || inside.m_bAlongEdge || inside.m_bSharp);
    EXPECT_NEAR(14.142136f, inside.m_fLength, 1e-4f);
    EXPECT_TRUE(ssfTessellation::EvaluateDiagonal(square, list, 0, 1).m_bAlongEdge);
    // The L's reflex corner 3 sees corner 0 across the inside; corner 1 sees 5 across an edge.
    const oxVector<P2f> l = SfFlat(SfL());
    const oxVector<u32> lList{0, 1, 2, 3, 4, 5};
    EXPECT_FALSE(ssfTessellation::EvaluateDiagonal(l, lList, 3, 0).m_bCrossesEdge);
    const ssfDiagonalScore crossing = ssfTessellation::EvaluateDiagonal(l, lList, 2, 4);
    EXPECT_TRUE(crossing.m_bCrossesEdge || crossing.m_bOutside);
}

TEST(TessellationParallel, EqualsTheSequentialSplitOnAnyThreadCount)
{
    // Small outlines search on one thread; the star of 100 points takes the team.
    const oxVector<P3f> outlines[] = {SfComb(12), SfStar(40, 50.0f), SfStar(100, 50.0f), SfRect(0, 0, 3, 3)};
    for (const oxVector<P3f>& outline : outlines)
    {
        const oxVector<P2f> points = SfFlat(outline);
        oxVector<u16> sequential;
        ssfTessellation::SplitTessellate(points, sequential);
        for (int threads : {1, 4})
        {
            ssfTessellation::SetParallelThreads(threads);
            oxVector<u16> parallel;
            ssfTessellation::SplitTessellateParallel(points, parallel);
            EXPECT_EQ(sequential, parallel) << threads << " threads, " << points.size() << " points";
        }
    }
}

namespace
{
// The split as a plain search: every diagonal scored in both directions, the
// first strictly better one kept.
void TsReferenceSplit(const oxVector<P2f>& points, const oxVector<u32>& list, oxVector<u16>& indices)
{
    const s32 m = (s32)list.size();
    if (m < 3)
        return;
    if (m == 3)
    {
        for (u32 k : list)
            indices.push_back((u16)k);
        return;
    }
    ssfDiagonalScore best = ssfDiagonalScore::s_Worst();
    for (s32 i = 0; i < m; ++i)
        for (s32 j = i; j < m; ++j)
        {
            if (j == i || j == (i + 1) % m || i == (j + 1) % m)
                continue;
            const ssfDiagonalScore a = ssfTessellation::EvaluateDiagonal(points, list, i, j);
            const ssfDiagonalScore b = ssfTessellation::EvaluateDiagonal(points, list, j, i);
            ssfDiagonalScore score = ssfTessellation::IsBetterDiagonal(a, b) ? b : a;
            score.m_fOvershoot = std::fmin(a.m_fOvershoot, b.m_fOvershoot);
            if (ssfTessellation::IsBetterDiagonal(score, best))
                best = score;
        }
    s32 from = best.m_iFrom, to = best.m_iTo;
    if (from < 0 || to < 0)
    {
        from = 0;
        to = 2;
    }
    oxVector<u32> first, second;
    for (s32 k = from;; k = (k + 1) % m)
    {
        first.push_back(list[k]);
        if (k == to)
            break;
    }
    for (s32 k = to;; k = (k + 1) % m)
    {
        second.push_back(list[k]);
        if (k == from)
            break;
    }
    TsReferenceSplit(points, first, indices);
    TsReferenceSplit(points, second, indices);
}

// Star-shaped outlines with a fixed generator; even seeds snap to a grid, so
// collinear runs and equal lengths (ties) occur.
oxVector<P2f> TsStar(u32 seed, u32 count)
{
    u32 state = seed * 2654435761u + 12345u;
    auto next = [&state]() {
        state = state * 1664525u + 1013904223u;
        return (f32)(state >> 8) / 16777216.0f;
    };
    oxVector<P2f> points;
    for (u32 k = 0; k < count; ++k)
    {
        const f32 angle = -6.2831853f * ((f32)k + 0.8f * next()) / (f32)count;
        const f32 radius = 4.0f + 6.0f * next();
        P2f p(radius * std::cos(angle), radius * std::sin(angle));
        if (seed % 2 == 0)
            p = P2f(std::round(p.x), std::round(p.y));
        if (points.empty() || p.x != points.back().x || p.y != points.back().y)
            points.push_back(p);
    }
    return points;
}
} // namespace

TEST(TessellationOutlines, SplitChoosesAsThePlainSearch)
{
    for (u32 seed = 0; seed < 60; ++seed)
    {
        const oxVector<P2f> points = TsStar(seed, 5 + seed % 26);
        oxVector<u32> list;
        for (u32 k = 0; k < points.size(); ++k)
            list.push_back(k);
        oxVector<u16> expected;
        TsReferenceSplit(points, list, expected);
        for (TsTessellator fn : {TsTessellator(&ssfTessellation::SplitTessellate),
                                 TsTessellator(&ssfTessellation::SplitTessellateParallel)})
        {
            oxVector<u16> indices;
            fn(points, indices);
            EXPECT_EQ(expected, indices) << "seed " << seed << ", " << points.size() << " points";
        }
    }
}

TEST(TessellationParallel, TeamChoosesAsThePlainSearch)
{
    // Outlines large enough for the team, with ties on the even seeds; every thread
    // count and the one-thread split must give the plain search's triangles.
    for (u32 seed : {1u, 2u, 7u, 8u})
    {
        const oxVector<P2f> points = TsStar(seed, 66 + 6 * seed);
        oxVector<u32> list;
        for (u32 k = 0; k < points.size(); ++k)
            list.push_back(k);
        oxVector<u16> expected;
        TsReferenceSplit(points, list, expected);
        oxVector<u16> sequential;
        ssfTessellation::SplitTessellate(points, sequential);
        EXPECT_EQ(expected, sequential) << "seed " << seed << ", " << points.size() << " points";
        for (int threads : {2, 3, 4})
        {
            ssfTessellation::SetParallelThreads(threads);
            oxVector<u16> parallel;
            ssfTessellation::SplitTessellateParallel(points, parallel);
            EXPECT_EQ(expected, parallel) << threads << " threads, seed " << seed << ", " << points.size() << " points";
        }
    }
}

TEST(TessellationParallel, LongChainOfLevelsMatchesTheOneThreadSplit)
{
    // The benchmark's outline: about 120 levels through the team, each cutting off a
    // few points; any thread may close a level or split a run set aside, so repeated
    // runs vary who does (8 threads share fewer cores, so threads are held back).
    const oxVector<P2f> points = SfFlat(SfWavyRing(200));
    oxVector<u16> sequential;
    ssfTessellation::SplitTessellate(points, sequential);
    ASSERT_EQ(3u * 198u, sequential.size());
    for (int threads : {2, 4, 8})
    {
        ssfTessellation::SetParallelThreads(threads);
        for (int run = 0; run < 3; ++run)
        {
            oxVector<u16> parallel;
            ssfTessellation::SplitTessellateParallel(points, parallel);
            EXPECT_EQ(sequential, parallel) << threads << " threads, run " << run;
        }
    }
}

namespace
{
// Ear clipping in its plain form: the remaining points in an array, each ear's
// diagonal tested against every outline edge by the public predicate.
u32 TsReferenceEarClip(const ssfPolygon& outline, oxVector<u16>& indices)
{
    const u32 n = outline.GetPointCount();
    const size_t base = indices.size();
    u32 triangles = 0;
    for (u32 start = 0; start < n; ++start)
    {
        indices.resize(base);
        oxVector<u32> work;
        for (u32 k = 0; k < n; ++k)
            work.push_back(k);
        u32 cur = start, failures = 0;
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
            const u32 prev = work[(cur + m - 1) % m], a = work[cur % m];
            const u32 next = work[(cur + 1) % m], next2 = work[(cur + 2) % m];
            const bool testMidpoint = prev != next2;
            if (!ssfTessellation::IsDiagonalBlocked(outline, prev, next, testMidpoint))
            {
                indices.insert(indices.end(), {(u16)prev, (u16)a, (u16)next});
                work.erase(work.begin() + cur % m);
                cur = (cur + m - 2) % (m - 1);
            }
            else if (!ssfTessellation::IsDiagonalBlocked(outline, next2, a, testMidpoint))
            {
                indices.insert(indices.end(), {(u16)a, (u16)next, (u16)next2});
                work.erase(work.begin() + (cur + 1) % m);
                cur %= m - 1;
            }
            else
            {
                cur = (cur + 1) % m;
                ++failures;
                continue;
            }
            failures = 0;
            ++triangles;
        }
        if (!failed)
            return triangles;
    }
    return triangles;
}

// A thick arm wound turns times around the origin, out along one side and back
// along the other.
oxVector<P2f> TsSpiral(u32 steps, f32 turns)
{
    oxVector<P2f> points;
    for (u32 k = 0; k < steps; ++k)
    {
        const f32 a = -6.2831853f * turns * (f32)k / (f32)(steps - 1);
        const f32 r = 3.0f - a * 1.5f;
        points.push_back(P2f(r * std::cos(a), r * std::sin(a)));
    }
    for (u32 k = steps; k-- > 0;)
    {
        const f32 a = -6.2831853f * turns * (f32)k / (f32)(steps - 1);
        const f32 r = 2.0f - a * 1.5f;
        points.push_back(P2f(r * std::cos(a), r * std::sin(a)));
    }
    return points;
}

// A long thin box far from the origin whose long sides are runs of count points
// wobbling by wobble across them: diagonals along the runs are nearly parallel
// to the edges, where the crossing test's rounding decides.
oxVector<P2f> TsCollinearRuns(u32 count, f32 height, f32 wobble)
{
    oxVector<P2f> points;
    for (u32 k = 0; k < count; ++k)
        points.push_back(P2f(1000.0f + (f32)k * 0.37f, 500.0f + height + ((k % 3) ? 0.0f : wobble)));
    for (u32 k = count; k-- > 0;)
        points.push_back(P2f(1000.0f + (f32)k * 0.37f, 500.0f + ((k % 2) ? wobble : 0.0f)));
    return points;
}

// Each point of source twice in a row.
oxVector<P2f> TsDoubled(const oxVector<P2f>& source)
{
    oxVector<P2f> points;
    for (const P2f& p : source)
        points.insert(points.end(), {p, p});
    return points;
}

struct TsEarOutline
{
    std::string m_sName;
    oxVector<P2f> m_vPoints;
};

std::vector<TsEarOutline> TsEarOutlines()
{
    std::vector<TsEarOutline> rows = {
        {"square", SfFlat(SfRect(0, 0, 10, 10))},
        {"L", SfFlat(SfL())},
        {"comb", SfFlat(SfComb(7))},
        {"star", SfFlat(SfStar(24, 10.0f))},
        {"spiral", TsSpiral(40, 2.5f)},
        {"collinear runs", TsCollinearRuns(40, 1.0f, 0.0001f)},
        {"collinear sliver", TsCollinearRuns(30, 0.002f, 0.00003f)},
        {"exact line", TsCollinearRuns(12, 0.0f, 0.0f)},
        {"doubled points", TsDoubled(SfFlat(SfStar(10, 5.0f)))},
        {"doubled comb", TsDoubled(SfFlat(SfComb(3)))},
        {"crossed", {P2f(0, 2), P2f(5, 4), P2f(2, 5), P2f(6, 6), P2f(5, 3), P2f(5, 5)}},
        {"wavy ring", SfFlat(SfWavyRing(200))},
    };
    for (u32 seed = 0; seed < 16; ++seed)
        rows.push_back({"random star " + std::to_string(seed), TsStar(seed, 8 + 5 * seed)});
    // Far from the origin the coordinates keep few fraction bits: rounding decides
    // more of the near-parallel crossings.
    for (u32 seed = 0; seed < 4; ++seed)
    {
        oxVector<P2f> points = TsStar(seed, 30 + 7 * seed);
        for (P2f& p : points)
            p = P2f(p.x * 0.01f + 40000.0f, p.y * 0.003f - 30000.0f);
        rows.push_back({"far flat star " + std::to_string(seed), points});
    }
    return rows;
}
} // namespace

TEST(TessellationEarClipping, ColumnsAnswerAsThePublicPredicate)
{
    // Every diagonal of every outline, both ways, with and without the midpoint.
    for (const TsEarOutline& row : TsEarOutlines())
    {
        ssfPolygon outline;
        outline.SetPoints(row.m_vPoints);
        ssfEarClipOutline columns;
        columns.Set(outline);
        const u32 n = outline.GetPointCount();
        u32 blocked = 0, differ = 0;
        for (u32 i = 0; i < n; ++i)
            for (u32 j = 0; j < n; ++j)
                for (bool midpoint : {false, true})
                {
                    const bool expected = ssfTessellation::IsDiagonalBlocked(outline, i, j, midpoint);
                    blocked += expected;
                    if (columns.IsDiagonalBlocked(i, j, midpoint) != expected && differ++ < 3)
                        ADD_FAILURE() << row.m_sName << ": " << i << "-" << j << (midpoint ? " midpoint" : "");
                }
        EXPECT_EQ(0u, differ) << row.m_sName;
        // The table is no use unless it holds both answers.
        EXPECT_LT(0u, blocked) << row.m_sName;
        EXPECT_GT(2 * n * n, blocked) << row.m_sName;
    }
}

TEST(TessellationEarClipping, TrianglesEqualThePlainForm)
{
    for (const TsEarOutline& row : TsEarOutlines())
    {
        ssfPolygon outline;
        outline.SetPoints(row.m_vPoints);
        oxVector<u16> expected{9}, indices{9}; // what was there before stays
        const u32 expectedCount = TsReferenceEarClip(outline, expected);
        EXPECT_EQ(expectedCount, ssfTessellation::EarClipTessellate(outline, indices)) << row.m_sName;
        EXPECT_EQ(expected, indices) << row.m_sName;
    }
}
