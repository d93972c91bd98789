// The ground-plane geometry against library equivalents: the uniform offset of a
// 200-vertex outline against Clipper's mitred offset, and 10,000 rectangle overlap
// tests against Boost.Geometry's intersects on the same rectangles.
#include <benchmark/benchmark.h>
#include "TestSupport/tfBenchRatio.h"

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>
#include <cmath>
#include <polyclipping/clipper.hpp>
#include <random>
#include <vector>

#include "ssfOrientedRect.h"
#include "ssfPolygon.h"

namespace
{
namespace bg = boost::geometry;
using SgBenchPoint = bg::model::d2::point_xy<double>;
using SgBenchPolygon = bg::model::polygon<SgBenchPoint>;

// Clipper works on integer coordinates, so the outline and the distance are both scaled by 1000:
// three decimals are kept, and the offset of 1.5 becomes 1500 units.
constexpr double kClipperScale = 1000.0;
constexpr f32 kOffsetDistance = 1.5f;

// A wavy clockwise outline of 200 vertices around the origin.
oxVector<P2f> SgBenchOutline()
{
    oxVector<P2f> points;
    // Dividing by 200 stops one step short of the full turn, so the first point is not repeated at
    // the end. The negative angle makes the points run clockwise, and the radius waves five times
    // between 92 and 108.
    for (int i = 0; i < 200; ++i)
    {
        const f32 angle = -6.2831855f * (f32)i / 200.0f;
        const f32 radius = 100.0f + 8.0f * std::sin(5.0f * angle);
        points.push_back(P2f(radius * std::cos(angle), radius * std::sin(angle)));
    }
    return points;
}

// The same random rectangles in both forms: rects[i] and polygons[i] have the same corners, so
// both overlap tests work on equal input.
struct SgBenchRects
{
    SgBenchRects()
    {
        // The fixed seed repeats the same sequence of numbers on every run.
        std::mt19937 random(11u);
        std::uniform_real_distribution<f32> where(-50.0f, 50.0f), size(1.0f, 12.0f), angle(0.0f, 6.2831855f);
        // 20,000 rectangles give the 10,000 pairs of the tests, each rectangle i against rectangle
        // i + 10000.
        for (int i = 0; i < 20000; ++i)
        {
            ssfOrientedRect r;
            r.SetFromCentreAndAngle(P2f(where(random), where(random)), angle(random), size(random), size(random), 0);
            rects.push_back(r);
            P2f c[4];
            r.GetCorners(c);
            SgBenchPolygon p;
            for (const P2f& corner : c)
                bg::append(p.outer(), SgBenchPoint(corner.x, corner.y));
            // Boost's polygon model is closed by default, so the ring has to end on its first
            // corner again.
            bg::append(p.outer(), SgBenchPoint(c[0].x, c[0].y));
            polygons.push_back(p);
        }
    }
    std::vector<ssfOrientedRect> rects;
    std::vector<SgBenchPolygon> polygons;
};

// Built on the first call and shared by both overlap benchmarks, which fetch it before their timed
// loops so that its construction is not measured.
const SgBenchRects& SgTheRects()
{
    static const SgBenchRects s_Rects;
    return s_Rects;
}

void OffsetOutline(benchmark::State& state)
{
    ssfPolygon outline;
    outline.SetPoints(SgBenchOutline());
    ssfPolygon out;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(outline.Offset(kOffsetDistance, out));
        benchmark::DoNotOptimize(out.GetPoints().data());
    }
}

// The conversion to integer points happens once, outside the timed loop.
void ClipperOffsetOutline(benchmark::State& state)
{
    ClipperLib::Path path;
    for (const P2f& p : SgBenchOutline())
        path.push_back(ClipperLib::IntPoint((ClipperLib::cInt)std::lround(p.x * kClipperScale),
                                            (ClipperLib::cInt)std::lround(p.y * kClipperScale)));
    ClipperLib::Paths solution;
    for (auto _ : state)
    {
        // A new object for each iteration, because AddPath adds to the paths already held and a
        // reused one would offset a growing set.
        ClipperLib::ClipperOffset offset;
        offset.AddPath(path, ClipperLib::jtMiter, ClipperLib::etClosedPolygon);
        offset.Execute(solution, kOffsetDistance * kClipperScale);
        benchmark::DoNotOptimize(solution.data());
    }
}

void RectIntersects(benchmark::State& state)
{
    const SgBenchRects& set = SgTheRects();
    for (auto _ : state)
    {
        // The hits are summed and handed to DoNotOptimize, or the compiler could drop the tests.
        int hits = 0;
        for (size_t i = 0; i < 10000; ++i)
            hits += set.rects[i].Intersects(set.rects[i + 10000]) ? 1 : 0;
        benchmark::DoNotOptimize(hits);
    }
}

void BoostIntersects(benchmark::State& state)
{
    const SgBenchRects& set = SgTheRects();
    for (auto _ : state)
    {
        int hits = 0;
        for (size_t i = 0; i < 10000; ++i)
            hits += bg::intersects(set.polygons[i], set.polygons[i + 10000]) ? 1 : 0;
        benchmark::DoNotOptimize(hits);
    }
}
} // namespace

BENCHMARK(OffsetOutline);
BENCHMARK(ClipperOffsetOutline);
BENCHMARK(RectIntersects);
BENCHMARK(BoostIntersects);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    tfBenchRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // The ratios need the times that the reporter gathers during the run, so they are printed
    // last. A value of 1 or more means the library takes at least as long.
    reporter.PrintRatio("ClipperOffsetOutline", "OffsetOutline", "Clipper's offset over the polygon's (at least 1)");
    reporter.PrintRatio("BoostIntersects", "RectIntersects",
                        "Boost.Geometry's intersects over the rectangle's (at least 1)");
    return 0;
}
