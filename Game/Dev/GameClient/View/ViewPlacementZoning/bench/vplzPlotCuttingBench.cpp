// The building strips' plot cutting of one block pass: 40 strips of 200
// along parallel outline segments, cut group by group for 20 building groups
// (keys 48 down to 10 wide) around 200 standing 8 x 8 objects scattered over
// them; against a plain loop that only computes, for every group and strip,
// which objects overlap the strip's rectangle (the overlaps the cutter must
// find). The ratio row times both in turn.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "sclCollisionShape.h"
#include "ssfOrientedRect.h"
#include "vplzBuildingStrip.h"
#include "vplzMultiLinesGroup.h"
#include "vplzOutlineSegment.h"

namespace
{
// A fixed scene of strips, groups and boxes is built once per benchmark run, outside the timed
// loop. Cut then rebuilds its strips from the same segments on every pass, so that no pass sees
// the plots of the one before, while Overlaps only reads the scene. Both take the groups in the
// outer loop and the strips in the inner one. Their counts go to DoNotOptimize, which keeps the
// compiler from dropping the work.
constexpr u32 kCutBenchGroups = 20;
constexpr u32 kCutBenchStrips = 40;
constexpr u32 kCutBenchObjects = 200;

// A standing object: an axis-aligned box.
class vplzCutBenchBox : public sclCollisionShape
{
public:
    vplzCutBenchBox(const P2f& lo, const P2f& hi) : m_Lo(lo), m_Hi(hi)
    {
        // The box reaches from -1e6 to 1e6 in z, far beyond the segments' height of 0, so that
        // height does not keep an object and a strip apart.
        m_Rect.SetFromBox(P3f(lo.x, lo.y, -1e6f), P3f(hi.x, hi.y, 1e6f), 0.f);
    }
    void GetBoundingBox(sclBox2D& out, f32 margin) const override
    {
        out.x0 = m_Lo.x - margin;
        out.y0 = m_Lo.y - margin;
        out.x1 = m_Hi.x + margin;
        out.y1 = m_Hi.y + margin;
    }
    // Constant, so a caller that tests by polygon meets no object here; overlaps show only through
    // the rectangle and point tests.
    bool IntersectsPolygon(const ssfPolygon&) const override { return false; }
    bool IntersectsRect(const ssfOrientedRect& rect) const override { return m_Rect.Intersects(rect); }
    bool ContainsPoint(const P2f& p) const override { return m_Rect.Contains(p); }
    bool IsType(sclECollisionType type) const override { return type == sclECollisionType_ENTITYPOS; }
    sclECollisionType GetType() const override { return sclECollisionType_ENTITYPOS; }
    // Leaves the caller's list as it is: these boxes offer no edges to measure against.
    void CollectNearestEdges(std::vector<sclEdgeDistance>&, const P2f&) override {}
    void GetEdge(s32 edge, sclSegment2D& out) const override
    {
        // The corners run counter-clockwise from the low one. The mask wraps the index, so edge 3
        // closes the outline from c[3] back to c[0].
        const P2f c[4] = {m_Lo, P2f(m_Hi.x, m_Lo.y), m_Hi, P2f(m_Lo.x, m_Hi.y)};
        out.a = c[edge & 3];
        out.b = c[(edge + 1) & 3];
    }
    void GetEdge3D(const s32& edge, sclSegment3D& out) const override
    {
        sclSegment2D flat;
        GetEdge(edge, flat);
        out.a = P3f(flat.a.x, flat.a.y, 0.f);
        out.b = P3f(flat.b.x, flat.b.y, 0.f);
    }
    s32 GetEdgeCount() const override { return 4; }

private:
    P2f m_Lo;
    P2f m_Hi;
    ssfOrientedRect m_Rect;
};

struct vplzCutBenchBlock
{
    vplzCutBenchBlock()
    {
        for (u32 g = 0; g < kCutBenchGroups; ++g)
        {
            // Held by unique_ptr so that the raw pointers kept beside them stay valid when the
            // vector grows.
            m_vGroups.push_back(std::make_unique<vplzMultiLinesGroup>());
            // Group 0 gets 48 and group 19 gets 48 - 2 * 19 = 10. Cut follows this order, so the
            // widest key is cut first.
            m_vGroups.back()->Init(P2f(48.f - 2.f * (f32)g, 30.f));
            m_vpGroups.push_back(m_vGroups.back().get());
        }
        for (u32 i = 0; i < kCutBenchStrips; ++i)
        {
            const f32 y = 40.f * (f32)i;
            m_vSegments.emplace_back(P3f(0.f, y, 0.f), P3f(200.f, y, 0.f), 0, nullptr);
        }
        // A fixed scatter over the strips' band: a small linear congruential walk.
        u32 seed = 12345u;
        auto next = [&seed]() {
            // Unsigned arithmetic wraps by definition, and the fixed seed repeats the same
            // sequence in each run. The low 8 bits are dropped because they repeat quickly in such
            // a walk; the next 16 give a value from 0 to 1, both included.
            seed = seed * 1103515245u + 12345u;
            return (f32)((seed >> 8) & 0xFFFFu) / 65535.f;
        };
        for (u32 i = 0; i < kCutBenchObjects; ++i)
        {
            // Low corners fall between -40 and 240 in x and between 0 and 1600 in y. The segments
            // span 0 to 200 in x, so some boxes lie past their ends.
            const P2f lo(-40.f + 280.f * next(), 1600.f * next());
            m_vBoxes.push_back(std::make_unique<vplzCutBenchBox>(lo, lo + P2f(8.f, 8.f)));
            m_vpObjects.push_back(m_vBoxes.back().get());
        }
    }

    // One pass: every strip built, then cut group by group.
    u32 Cut()
    {
        // Replaces the strips with fresh ones; otherwise a pass would start with the plots already
        // cut and have different work to do.
        m_vStrips.assign(kCutBenchStrips, vplzBuildingStrip());
        for (u32 i = 0; i < kCutBenchStrips; ++i)
            m_vStrips[i].Build(m_vSegments[i], m_vpGroups, nullptr, 0.2f);
        u32 plots = 0;
        // Each group visits all strips before the next group starts, so a strip already holds the
        // earlier groups' plots when a later group reaches it.
        for (vplzMultiLinesGroup* group : m_vpGroups)
            for (vplzBuildingStrip& strip : m_vStrips)
                strip.PlacePlots(m_vpObjects, group, nullptr);
        for (const vplzBuildingStrip& strip : m_vStrips)
            plots += (u32)strip.GetPlots().size();
        return plots;
    }

    // The peer: each strip's rectangle for the group against every object.
    u32 Overlaps()
    {
        u32 count = 0;
        for (vplzMultiLinesGroup* group : m_vpGroups)
            for (u32 i = 0; i < kCutBenchStrips; ++i)
            {
                // Set afresh for each pair and blind to the plots of other groups. One pass makes
                // 20 * 40 * 200 = 160000 rectangle tests.
                vplzBuildingPlot rect;
                rect.SetFromSegment(m_vSegments[i].m_Start, m_vSegments[i].m_End, group, group->GetKey().x, -0.2f,
                                    P2f(1.f, 0.f));
                for (const sclCollisionShape* object : m_vpObjects)
                    count += object->IntersectsRect(rect.GetRect()) ? 1u : 0u;
            }
        return count;
    }

    // This vector and m_vBoxes own their objects; m_vpGroups and m_vpObjects only point at them,
    // in the same order.
    std::vector<std::unique_ptr<vplzMultiLinesGroup>> m_vGroups;
    oxVector<vplzMultiLinesGroup*> m_vpGroups;
    oxVector<vplzOutlineSegment> m_vSegments;
    std::vector<std::unique_ptr<vplzCutBenchBox>> m_vBoxes;
    std::vector<sclCollisionShape*> m_vpObjects;
    oxVector<vplzBuildingStrip> m_vStrips;
};

void BM_PlotCutting(benchmark::State& state)
{
    vplzCutBenchBlock block;
    u32 plots = 0;
    // Overwritten on each iteration, so the counter shows the last pass's plots and not a sum.
    for (auto _ : state)
        benchmark::DoNotOptimize(plots = block.Cut());
    state.counters["plots"] = (f64)plots;
}
BENCHMARK(BM_PlotCutting)->Unit(benchmark::kMicrosecond);

void BM_PlainStripOverlapLoop(benchmark::State& state)
{
    vplzCutBenchBlock block;
    u32 overlaps = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(overlaps = block.Overlaps());
    state.counters["overlaps"] = (f64)overlaps;
}
BENCHMARK(BM_PlainStripOverlapLoop)->Unit(benchmark::kMicrosecond);

void BM_PlotCuttingInTurn(benchmark::State& state)
{
    vplzCutBenchBlock block;
    using Clock = std::chrono::steady_clock;
    f64 cutting = 0.0, plain = 0.0;
    bool cutFirst = true;
    for (auto _ : state)
    {
        for (int side = 0; side < 2; ++side)
        {
            // With cutFirst true, side 0 cuts and side 1 runs the plain loop; with it false the
            // two swap. Changing the order each iteration spreads the effect of a warm cache over
            // both sides.
            const bool doCut = (side == 0) == cutFirst;
            const auto start = Clock::now();
            benchmark::DoNotOptimize(doCut ? block.Cut() : block.Overlaps());
            (doCut ? cutting : plain) += std::chrono::duration<f64>(Clock::now() - start).count();
        }
        cutFirst = !cutFirst;
    }
    // Total cutting time over total plain time, so 2 means that cutting takes twice as long. The
    // test avoids a division by zero.
    state.counters["ratio"] = plain > 0.0 ? cutting / plain : 0.0;
}
BENCHMARK(BM_PlotCuttingInTurn)->Unit(benchmark::kMicrosecond);
} // namespace
