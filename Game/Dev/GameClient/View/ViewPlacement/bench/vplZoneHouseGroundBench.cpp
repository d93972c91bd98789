// The ground a radial zone's preview keeps under its roads: for each of 431
// house footprints (10 x 10 m, along two rings and six spokes of roads 12 m
// wide) the building levelling of the house is made and keeps the ground of
// every road whose box meets it (vplLandscapeBuildingUpdate::KeepGroundUnder:
// the square around each grid point outside the footprint against the road's
// outline), against the same levellings with the same squares tested by plain
// box tests against each edge of the same road outlines. The ratio row times
// both in turn.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "ssfOrientedRect.h"
#include "ssfPolygon.h"
#include "vplLandscapeBuildingUpdate.h"
#include "vplLandscapeWorld.h"
#include "vplPlacementTestShapes.h"

namespace
{
constexpr f32 kRoadHalf = 6.0f;
constexpr u32 kHouses = 431;

// Widens an axis line by kRoadHalf to each side, giving the closed outline that both passes test
// against.
ssfPolygon vplBenchRibbon(const oxVector<P2f>& axis)
{
    ssfPolygon outline;
    outline.SetRibbon(axis, kRoadHalf);
    return outline;
}

sclBox2D vplBenchBoxOf(const ssfPolygon& outline)
{
    return sclBox2D::s_Around(outline.GetPoints().data(), outline.GetPointCount(), 0.0f);
}

// A road: its outline, the outline's box, and the outline's test for polygons.
class vplBenchRoadShape : public vplTestBoxShape
{
public:
    // The base wants the box as four numbers, so it is worked out from the parameter; m_oOutline
    // cannot serve here because bases are initialised before members.
    explicit vplBenchRoadShape(const ssfPolygon& outline)
        : vplTestBoxShape(sclECollisionType_TRANSPORTLINE, vplBenchBoxOf(outline).x0, vplBenchBoxOf(outline).y0,
                          vplBenchBoxOf(outline).x1, vplBenchBoxOf(outline).y1)
        , m_oOutline(outline)
    {}
    bool IntersectsPolygon(const ssfPolygon& polygon) const override { return m_oOutline.Intersects(polygon); }
    const ssfPolygon* GetIntersectionOutline() const override { return &m_oOutline; }
    const ssfPolygon& Outline() const { return m_oOutline; }

private:
    ssfPolygon m_oOutline;
};

// The road pointers are borrowed from the zone's m_vRoads, so a house must not outlive the zone.
struct vplBenchHouse
{
    ssfOrientedRect footprint;
    std::vector<const vplBenchRoadShape*> roads;
};

// The comparisons are inclusive, so boxes that only touch count as meeting.
bool vplBenchBoxesMeet(const sclBox2D& a, const P2f& low, const P2f& high)
{
    return a.x0 <= high.x && a.x1 >= low.x && a.y0 <= high.y && a.y1 >= low.y;
}

// The constructor lays out roads first and houses second, because each house collects its roads
// from m_vRoads as it is added. Both passes then walk the same houses and road lists, and build a
// fresh levelling per house on every call.
struct vplBenchZone
{
    vplBenchZone() : m_oWorld(512, 0.0f)
    {
        m_oParams.m_fLevelWidth = 4.0f;
        m_oParams.m_fHeightMax = 20.0f;
        // Two rings (radius 200 and 110, 64 pieces each) and six spokes out to the outer ring.
        for (const f32 radius : {200.0f, 110.0f})
        {
            oxVector<P2f> ring;
            // 65 points for 64 pieces: the last point falls on the first again, up to rounding,
            // which closes the ring.
            for (u32 i = 0; i <= 64; ++i)
            {
                const f32 a = 6.2831853f * (f32)i / 64.0f;
                ring.push_back(P2f(radius * std::cos(a), radius * std::sin(a)));
            }
            m_vRoads.push_back(std::make_unique<vplBenchRoadShape>(vplBenchRibbon(ring)));
        }
        for (u32 k = 0; k < 6; ++k)
        {
            // The half step puts the spokes at 30, 90, 150 degrees and so on.
            const f32 a = 6.2831853f * ((f32)k + 0.5f) / 6.0f;
            oxVector<P2f> spoke;
            // Eleven points 20 apart, from the centre to radius 200, so all six spokes overlap
            // around the centre.
            for (u32 i = 0; i <= 10; ++i)
                spoke.push_back(P2f(20.0f * (f32)i * std::cos(a), 20.0f * (f32)i * std::sin(a)));
            m_vRoads.push_back(std::make_unique<vplBenchRoadShape>(vplBenchRibbon(spoke)));
        }
        // Houses 14 m apart facing the rings, on both sides, then along the spokes, to 431.
        const auto add = [&](const P2f& at, const P2f& facing) {
            // The cap matters: the rings yield 84 + 95 + 43 + 54 = 276 houses and the spokes would
            // yield 6 * 13 * 2 = 156, one more than the 431 wanted, so the last is dropped.
            if (m_vHouses.size() >= kHouses)
                return;
            vplBenchHouse house;
            house.footprint.SetFromCentreAndAxis(at, facing, 10.0f, 10.0f, 0.0f);
            P2f corners[4];
            house.footprint.GetCorners(corners);
            // The box is taken with 8.0 here against 0.0 for the roads. The list holds candidates
            // only: a road whose box meets this one may still have an outline far from the house,
            // as for a house inside a ring.
            const sclBox2D around = sclBox2D::s_Around(corners, 4, 8.0f);
            for (const auto& road : m_vRoads)
            {
                sclBox2D box;
                road->GetBoundingBox(box, 0.0f);
                if (vplBenchBoxesMeet(box, P2f(around.x0, around.y0), P2f(around.x1, around.y1)))
                    house.roads.push_back(road.get());
            }
            m_vHouses.push_back(house);
        };
        for (const f32 radius : {200.0f, 110.0f})
            for (const f32 side : {-1.0f, 1.0f})
            {
                // The house centre stands 12 from the road's axis; with a half depth of 5 and a
                // half road of 6, about 1 m stays free between them. The radii are 188, 212, 98
                // and 122.
                const f32 r = radius + side * (kRoadHalf + 6.0f);
                // The cast rounds down, so spacing is never below 14 along the circle: at radius
                // 188 it gives 84 houses about 14.06 apart.
                const u32 count = (u32)(6.2831853f * r / 14.0f);
                for (u32 i = 0; i < count; ++i)
                {
                    const f32 a = 6.2831853f * (f32)i / (f32)count;
                    add(P2f(r * std::cos(a), r * std::sin(a)), P2f(-std::sin(a), std::cos(a)));
                }
            }
        for (u32 k = 0; k < 6 && m_vHouses.size() < kHouses; ++k)
        {
            const f32 a = 6.2831853f * ((f32)k + 0.5f) / 6.0f;
            const P2f u(std::cos(a), std::sin(a)), n(-u.y, u.x);
            // t runs 20, 34 and so on to 188, thirteen steps with a house on both sides of the
            // spoke at the same 12 m offset as on the rings.
            for (f32 t = 20.0f; t < 190.0f; t += 14.0f)
                for (const f32 side : {-1.0f, 1.0f})
                    add(P2f(t * u.x + side * 12.0f * n.x, t * u.y + side * 12.0f * n.y), u);
        }
    }

    // Each house's levelling keeps the ground of its roads; the count of kept points.
    u64 PreviewPass()
    {
        u64 kept = 0;
        for (const vplBenchHouse& house : m_vHouses)
        {
            vplLandscapeBuildingUpdate update(m_oParams);
            // A footprint that yields no levelling adds nothing to the count; PlainPass skips the
            // same houses.
            if (!update.BuildFromFootprint(house.footprint, 0.0f))
                continue;
            // The roads are handed over before the update is switched on and computed; keep that
            // order, since the points are counted right after Compute.
            for (const vplBenchRoadShape* road : house.roads)
                update.KeepGroundUnder(*road);
            update.SwitchOn();
            update.Compute();
            const P2s32 origin = update.GetOrigin();
            const P2u32 size = update.GetSize();
            for (u32 j = 0; j < size.y; ++j)
                for (u32 i = 0; i < size.x; ++i)
                    kept += update.HasHeight(origin.x + (s32)i, origin.y + (s32)j) ? 0u : 1u;
        }
        return kept;
    }

    // The same levellings, each grid point outside the footprint tested by the box of
    // its square against the box of every edge of the same roads' outlines.
    u64 PlainPass()
    {
        u64 kept = 0;
        const lndHeightMap* landscape = m_oWorld.Manager().GetLandscape();
        const P2f cell = landscape->GetCellSize();
        for (const vplBenchHouse& house : m_vHouses)
        {
            vplLandscapeBuildingUpdate update(m_oParams);
            if (!update.BuildFromFootprint(house.footprint, 0.0f))
                continue;
            const P2s32 origin = update.GetOrigin();
            const P2u32 size = update.GetSize();
            // One byte per grid point, row by row, shared by all roads of the house, so a point
            // near two roads counts once.
            std::vector<u8> marks((size_t)size.x * size.y, 0);
            const P2f o = house.footprint.GetOrigin(), axis = house.footprint.GetAxis(),
                      normal = house.footprint.GetNormal();
            for (const vplBenchRoadShape* road : house.roads)
            {
                const oxVector<P2f>& points = road->Outline().GetPoints();
                const u32 n = (u32)points.size();
                for (u32 j = 0; j < size.y; ++j)
                    for (u32 i = 0; i < size.x; ++i)
                    {
                        // A reference, so the edge loop below sees its own write through !mark and
                        // stops at the first edge that hits.
                        u8& mark = marks[(size_t)j * size.x + i];
                        if (mark)
                            continue;
                        const P2f p = landscape->GridToWorld((u32)(origin.x + (s32)i), (u32)(origin.y + (s32)j));
                        const f32 rx = p.x - o.x, ry = p.y - o.y;
                        const f32 along = rx * axis.x + ry * axis.y, across = rx * normal.x + ry * normal.y;
                        // The point is projected on the footprint's two axes, measured from its
                        // origin. Both values within 0 to 10, borders included, mean it lies in
                        // the house, where no ground is kept.
                        if (along >= 0.0f && along <= 10.0f && across >= 0.0f && across <= 10.0f)
                            continue;
                        for (u32 e = 0; e < n && !mark; ++e)
                        {
                            const P2f& a = points[e];
                            // The modulo joins the last point to the first, closing the outline.
                            const P2f& b = points[(e + 1) % n];
                            // The square reaches one cell to each side of the point. With cells of
                            // 4, an edge from (0, 0) to (20, 0) marks the point (23, 3) but not
                            // (23, 5), whose square starts at y = 1. A slanted edge is judged by
                            // its whole box, so it may mark squares the edge itself does not
                            // cross.
                            mark = std::min(a.x, b.x) <= p.x + cell.x && std::max(a.x, b.x) >= p.x - cell.x &&
                                           std::min(a.y, b.y) <= p.y + cell.y && std::max(a.y, b.y) >= p.y - cell.y
                                       ? 1
                                       : 0;
                        }
                    }
            }
            // The marks do not depend on these two calls; they make this pass pay for the same
            // levelling work as PreviewPass.
            update.SwitchOn();
            update.Compute();
            for (u8 mark : marks)
                kept += mark;
        }
        return kept;
    }

    vplLandscapeWorld m_oWorld;
    vplTerraformingParams m_oParams;
    // Held by pointer so that the shapes keep their addresses while the vector grows; the houses
    // point at them.
    std::vector<std::unique_ptr<vplBenchRoadShape>> m_vRoads;
    std::vector<vplBenchHouse> m_vHouses;
};

void BM_ZoneHouseGround(benchmark::State& state)
{
    vplBenchZone zone;
    for (auto _ : state)
        benchmark::DoNotOptimize(zone.PreviewPass());
    // Should read 431; a lower figure means the layout no longer fills the cap and timings cannot
    // be compared with earlier ones.
    state.counters["houses"] = (f64)zone.m_vHouses.size();
}
BENCHMARK(BM_ZoneHouseGround)->Unit(benchmark::kMillisecond);

void BM_PlainEdgeBoxGround(benchmark::State& state)
{
    vplBenchZone zone;
    for (auto _ : state)
        benchmark::DoNotOptimize(zone.PlainPass());
}
BENCHMARK(BM_PlainEdgeBoxGround)->Unit(benchmark::kMillisecond);

void BM_ZoneHouseGroundInTurn(benchmark::State& state)
{
    vplBenchZone zone;
    using Clock = std::chrono::steady_clock;
    f64 preview = 0.0, plain = 0.0;
    bool previewFirst = true;
    for (auto _ : state)
    {
        for (int side = 0; side < 2; ++side)
        {
            // With previewFirst set, side 0 is the preview; after the flip below, side 0 is the
            // plain pass.
            const bool doPreview = (side == 0) == previewFirst;
            const auto start = Clock::now();
            benchmark::DoNotOptimize(doPreview ? zone.PreviewPass() : zone.PlainPass());
            const f64 seconds = std::chrono::duration<f64>(Clock::now() - start).count();
            (doPreview ? preview : plain) += seconds;
        }
        previewFirst = !previewFirst;
    }
    // A ratio of summed times, so long iterations weigh more than in a mean of ratios.
    state.counters["ratio"] = plain > 0.0 ? preview / plain : 0.0;
}
BENCHMARK(BM_ZoneHouseGroundInTurn)->Unit(benchmark::kMillisecond);
} // namespace
