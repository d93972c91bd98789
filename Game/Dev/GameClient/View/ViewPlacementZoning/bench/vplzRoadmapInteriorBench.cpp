// The interior's inset of a 100-edge block (every edge moved the same 25
// inwards, the corners then passed) against Boost.Geometry's buffer of the same
// polygon by -25 with mitred joins, the uniform case both can do. The ratio row
// times both in alternating order.
#include <benchmark/benchmark.h>

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>
#include <chrono>
#include <cmath>

#include "vplzRoadmapInterior.h"

namespace
{
namespace bg = boost::geometry;
using BgPoint = bg::model::d2::point_xy<double>;
using BgPolygon = bg::model::polygon<BgPoint>; // clockwise, closed
using BgMulti = bg::model::multi_polygon<BgPolygon>;

constexpr int kEdges = 100;
constexpr f32 kDistance = 25.0f;

// A clockwise block of 100 edges whose radius waves between 400 and 560, so
// that it has concave stretches and a few sharp turns.
oxVector<P2f> Block()
{
    oxVector<P2f> points;
    for (int i = 0; i < kEdges; ++i)
    {
        const f32 a = -2.0f * 3.14159265f * (f32)i / (f32)kEdges;
        const f32 r = 480.0f + 80.0f * std::sin(7.0f * a);
        points.push_back(P2f(r * std::cos(a), r * std::sin(a)));
    }
    return points;
}

struct OurInset
{
    OurInset() : m_vPoints(Block()), m_vDistances(kEdges, kDistance) {}
    size_t Run()
    {
        vplzRoadmapInterior::InsetLoop(m_vPoints, m_vDistances, m_vOut);
        return m_vOut.size();
    }
    oxVector<P2f> m_vPoints;
    oxVector<f32> m_vDistances;
    oxVector<P2f> m_vOut;
};

struct BoostInset
{
    BoostInset()
    {
        for (const P2f& p : Block())
            bg::append(m_oPolygon.outer(), BgPoint(p.x, p.y));
        bg::append(m_oPolygon.outer(), m_oPolygon.outer().front());
    }
    size_t Run()
    {
        BgMulti out;
        bg::buffer(m_oPolygon, out, bg::strategy::buffer::distance_symmetric<double>(-kDistance),
                   bg::strategy::buffer::side_straight(), bg::strategy::buffer::join_miter(),
                   bg::strategy::buffer::end_flat(), bg::strategy::buffer::point_square());
        return out.empty() ? 0 : out.front().outer().size();
    }
    BgPolygon m_oPolygon;
};

void BM_InteriorInset(benchmark::State& state)
{
    OurInset ours;
    for (auto _ : state)
        benchmark::DoNotOptimize(ours.Run());
}
BENCHMARK(BM_InteriorInset);

void BM_BoostBufferInset(benchmark::State& state)
{
    BoostInset peer;
    for (auto _ : state)
        benchmark::DoNotOptimize(peer.Run());
}
BENCHMARK(BM_BoostBufferInset);

void BM_InteriorInsetInTurn(benchmark::State& state)
{
    OurInset ours;
    BoostInset peer;
    using Clock = std::chrono::steady_clock;
    f64 mine = 0.0, theirs = 0.0;
    bool oursFirst = true;
    for (auto _ : state)
    {
        for (int side = 0; side < 2; ++side)
        {
            const bool doOurs = (side == 0) == oursFirst;
            const auto start = Clock::now();
            benchmark::DoNotOptimize(doOurs ? ours.Run() : peer.Run());
            (doOurs ? mine : theirs) += std::chrono::duration<f64>(Clock::now() - start).count();
        }
        oursFirst = !oursFirst;
    }
    state.counters["ratio"] = theirs > 0.0 ? mine / theirs : 0.0;
}
BENCHMARK(BM_InteriorInsetInTurn);
} // namespace
