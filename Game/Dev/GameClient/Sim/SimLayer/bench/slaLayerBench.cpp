// Layer refreshes: a 1024 x 1024 array layer refreshed from a shape layer holding 5,000
// circles, against the same point queries through a Boost.Geometry rtree of the circles'
// bounds (at most 1.5 times expected); and the byte conversion that RenderToTexture writes
// into the texture, per cell for 256 x 256 and 1024 x 1024 grids (linear: at most 1.25
// times per cell) and against a plain float-to-byte loop (at most 3 times).
#include <benchmark/benchmark.h>
#include "TestSupport/tfBenchRatio.h"

#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "TestSupport/ceTestWorld.h"
#include "ceEntity.h"
#include "ceEntityManager.h"
#include "sbCoBasePosition.h"
#include "slaLayerArray.h"
#include "slaLayerManager.h"
#include "slaLayerShape.h"
#include "slaPsLayer.h"
#include "slaShape.h"

namespace
{
namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;
typedef bg::model::point<f32, 2, bg::cs::cartesian> Point;
typedef bg::model::box<Point> Box;

constexpr u32 kCircles = 5000;
// The scene is centred on the origin, from -2048 to 2048, so a cell of the 1024 grid is 4 units
// wide.
constexpr f32 kScene = 4096.0f;

class BenchPosition : public sbCoBasePosition
{
public:
    // The name must be that of the pool LayerCity adds with type 26.
    BenchPosition() { BindPool("SBCOBASEPOSITION"); }
    void CopyPosition(P3f& out) const override { out = m_oAt; }
    P3f m_oAt{0.0f, 0.0f, 0.0f};
};

// A plain copy of what each shape is given, so the rtree side works on the same numbers without
// touching entities.
struct Circle
{
    f32 x, y, radius, influence, falloff;
};

// 5,000 buildings with a circle of influence each, filed in the shape layer "Noise"; the
// array layer "NoiseMap" reads it as its parent.
struct LayerCity
{
    LayerCity()
    {
        world = std::make_unique<ceTestWorld>();
        layers = std::make_unique<slaLayerManager>(nullptr);
        layers->Init();
        world->AddPool<BenchPosition>("SBCOBASEPOSITION", 26);
        pattern = world->AddPattern("BUILDING", {"SBCOBASEPOSITION"});
        entities = std::make_unique<ceEntityManager>();
        entities->AddEntityPattern(pattern);
        entities->AddPrototypeSectionPool(world->GetEntitySectionPool());
        prototype = world->AddPrototype(pattern);

        shapeLayer = new slaLayerShape();
        shapeLayer->SetLayerName("Noise");
        shapeLayer->Initialize();
        // The shape layer is filed before the array layer that names it as parent. The destructor
        // deletes neither layer itself; it goes through the layer manager.
        layers->AdoptLayer(shapeLayer, "Noise");
        array = new slaLayerArray();
        array->SetLayerName("NoiseMap");
        array->SetParentLayer("Noise");
        array->SetCellCount(1024, 1024);
        // Keeps texture work out of the refresh being timed.
        array->SetRenderToTexture(false);
        array->Initialize();
        layers->AdoptLayer(array, "NoiseMap");

        // A fixed seed gives the same draws on each run with the same library, so results can be
        // compared.
        std::mt19937 random(11);
        std::uniform_real_distribution<f32> where(-kScene / 2.0f, kScene / 2.0f);
        std::uniform_real_distribution<f32> size(10.0f, 60.0f);
        std::uniform_real_distribution<f32> strength(1.0f, 20.0f);
        // Sized in full before the loop: the shapes are handed addresses of these records, and
        // growing the vector later would move them.
        records.resize(kCircles);
        for (u32 i = 0; i < kCircles; ++i)
        {
            // Braces evaluate from left to right, so the order of the draws is fixed. Even circles
            // get falloff 1.0 and odd ones 0.5, so both branches of the falloff formula are used.
            const Circle c{where(random), where(random), size(random), strength(random), i % 2 ? 0.5f : 1.0f};
            circles.push_back(c);
            slaPsLayerSection& record = records[i];
            record.m_fRadius = c.radius;
            record.m_fInfluenceConst = c.influence;
            record.m_fDegressiveInfluence = c.falloff;
            ceEntity* entity = entities->CreateEntity(prototype, true);
            // The cast relies on type 26 being the BenchPosition pool. The entity gets its place
            // before a shape is made for it.
            static_cast<BenchPosition*>(entity->GetComponent(26))->m_oAt = P3f(c.x, c.y, 0.0f);
            shapes.push_back(std::make_unique<slaCircleShape>(entity, &record));
            shapeLayer->AddShape(shapes.back().get());
        }
    }
    // Takes things down from the users to the used: shapes leave the layer while both still exist,
    // then the entities they were made for go, then the layers, and the world last.
    ~LayerCity()
    {
        for (auto& shape : shapes)
            shapeLayer->RemoveShape(shape.get());
        shapes.clear();
        entities->DestroyAllEntities();
        entities->Stop();
        entities.reset();
        layers->Stop();
        layers->Exit();
        layers.reset();
        world.reset();
    }

    std::unique_ptr<ceTestWorld> world;
    std::unique_ptr<slaLayerManager> layers;
    ceEntityPattern* pattern = nullptr;
    ceEntityPrototype* prototype = nullptr;
    std::unique_ptr<ceEntityManager> entities;
    slaLayerShape* shapeLayer = nullptr;
    slaLayerArray* array = nullptr;
    std::vector<slaPsLayerSection> records;
    std::vector<Circle> circles;
    std::vector<std::unique_ptr<slaCircleShape>> shapes;
};

LayerCity& TheCity()
{
    // Shared by both refresh benchmarks, so they work on the same circles. They fetch it before
    // their timed loops, which keeps its building out of the results.
    static LayerCity s_City;
    return s_City;
}

void ShapeLayerRefresh1024(benchmark::State& state)
{
    LayerCity& city = TheCity();
    for (auto _ : state)
        benchmark::DoNotOptimize(city.array->UpdateFromParentLayer());
    benchmark::DoNotOptimize(city.array->GetMaxValueDetected());
}

// The same cell centres, sums, falloff and clamp through an rtree of the circles' bounds.
void RtreeRefresh1024(benchmark::State& state)
{
    LayerCity& city = TheCity();
    std::vector<std::pair<Box, u32>> boxes;
    for (u32 i = 0; i < kCircles; ++i)
    {
        const Circle& c = city.circles[i];
        // The box of a circle at (10, 20) with radius 5 runs from (5, 15) to (15, 25). The index
        // leads back to the circle.
        boxes.push_back({Box(Point(c.x - c.radius, c.y - c.radius), Point(c.x + c.radius, c.y + c.radius)), i});
    }
    // Built from the whole range at once and outside the timed loop, so only queries and sums are
    // measured.
    const bgi::rtree<std::pair<Box, u32>, bgi::quadratic<16>> tree(boxes.begin(), boxes.end());
    const u32 side = 1024;
    const f32 cell = kScene / side;
    std::vector<f32> cells((size_t)side * side);
    std::vector<std::pair<Box, u32>> hits;
    for (auto _ : state)
    {
        f32 lo = 1e30f, hi = -1e30f;
        for (u32 j = 0; j < side; ++j)
            for (u32 i = 0; i < side; ++i)
            {
                // Cell centres, not corners: i = 0 gives 0.5 * 4 - 2048 = -2046, and i = 1023
                // gives 2046.
                const f32 x = ((f32)i + 0.5f) * cell - kScene / 2.0f;
                const f32 y = ((f32)j + 0.5f) * cell - kScene / 2.0f;
                // Clearing keeps the capacity, so later queries seldom allocate.
                hits.clear();
                tree.query(bgi::intersects(Point(x, y)), std::back_inserter(hits));
                f32 sum = 0.0f;
                for (const auto& hit : hits)
                {
                    const Circle& c = city.circles[hit.second];
                    const f32 dx = x - c.x, dy = y - c.y;
                    // The box also matches points in its corners. With radius 10, an offset of (8,
                    // 8) is inside the box, but 128 >= 100 rules it out. A point exactly on the
                    // rim doesn't count either.
                    if (dx * dx + dy * dy >= c.radius * c.radius)
                        continue;
                    const f32 d = std::sqrt(dx * dx + dy * dy);
                    // The share of the influence left at the rim. Falloff 1.0 gives 0, which is
                    // taken as no fading: the full influence everywhere inside. Falloff 0.5 fades
                    // evenly to half: influence 10, radius 20 and distance 10 give 10 + (5 - 10) *
                    // 10 / 20 = 7.5.
                    const f32 e = 1.0f - c.falloff;
                    sum += (e <= 0.0f || d == 0.0f) ? c.influence
                                                    : c.influence + (e * c.influence - c.influence) * d / c.radius;
                }
                // Clamped after adding, not per circle: six overlapping circles of 20 make 120 and
                // end at 100.
                sum = std::clamp(sum, 0.0f, 100.0f); // the shape layer's default range
                cells[i + (size_t)side * j] = sum;
                // Both start far outside the clamped range, so the first cell sets them.
                lo = std::min(lo, sum);
                hi = std::max(hi, sum);
            }
        benchmark::DoNotOptimize(lo);
        benchmark::DoNotOptimize(hi);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(cells.data());
}

// A grid of that side with values spread over its range 0..100.
void ConvertGrid(benchmark::State& state, u32 side)
{
    slaLayerArray layer;
    layer.SetCellCount(side, side);
    layer.SetRange(0.0f, 100.0f);
    layer.SetRenderToTexture(false);
    layer.Initialize();
    // The values run from -10 to 109, so some lie beyond each end of the range: i = 17, j = 0
    // gives 119 - 10 = 109.
    for (u32 j = 0; j < side; ++j)
        for (u32 i = 0; i < side; ++i)
            layer.SetValue(i, j, (f32)((i * 7 + j * 13) % 120) - 10.0f);
    std::vector<u8> bytes((size_t)side * side);
    for (auto _ : state)
    {
        layer.ConvertToBytes(bytes.data(), side);
        benchmark::ClobberMemory();
    }
    // Cells times iterations over the elapsed time, then inverted into time per cell, so grids of
    // different sizes can be compared directly.
    state.counters["ns_per_cell"] = benchmark::Counter((f64)side * side, benchmark::Counter::kIsIterationInvariantRate |
                                                                             benchmark::Counter::kInvert);
}
void ConvertToBytes256(benchmark::State& state) { ConvertGrid(state, 256); }
void ConvertToBytes1024(benchmark::State& state) { ConvertGrid(state, 1024); }

// 1024 x 1024 floats to bytes over the range 0..100, clamped, as a plain loop.
void PlainFloatToByte1024(benchmark::State& state)
{
    const u32 side = 1024;
    std::vector<f32> cells((size_t)side * side);
    // The same values as ConvertGrid sets, so both conversions start from equal input.
    for (u32 j = 0; j < side; ++j)
        for (u32 i = 0; i < side; ++i)
            cells[i + (size_t)side * j] = (f32)((i * 7 + j * 13) % 120) - 10.0f;
    std::vector<u8> bytes(cells.size());
    for (auto _ : state)
    {
        for (size_t k = 0; k < cells.size(); ++k)
        {
            const f32 v = std::clamp(cells[k], 0.0f, 100.0f);
            // The cast cuts off the fraction: 50 gives 127.5 and is stored as 127, while 109 is
            // clamped to 100 and gives 255.
            bytes[k] = (u8)(v * 255.0f / 100.0f);
        }
        benchmark::ClobberMemory();
    }
}
} // namespace

// The names and units matter to main: it looks results up by function name, and the two sides of
// each ratio use the same unit.
BENCHMARK(ShapeLayerRefresh1024)->Unit(benchmark::kMillisecond);
BENCHMARK(RtreeRefresh1024)->Unit(benchmark::kMillisecond);
BENCHMARK(ConvertToBytes256)->Unit(benchmark::kMicrosecond);
BENCHMARK(ConvertToBytes1024)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainFloatToByte1024)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Used directly because three ratios are wanted from one run; it has to collect the results
    // before any of them can be printed.
    tfBenchRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    reporter.PrintRatio("ShapeLayerRefresh1024", "RtreeRefresh1024",
                        "shape-layer refresh over the rtree's queries (at most 1.5 expected)");
    // The ratio is for whole passes, and the large grid has 16 times the cells (1024 * 1024 / (256
    // * 256)). A pass ratio of 20 therefore prints as 1.25 per cell.
    double large = 0.0;
    if (reporter.GetRatio("ConvertToBytes1024", "ConvertToBytes256", large))
        std::printf("ratio %.2f: byte conversion per cell, 1024^2 over 256^2 (at most 1.25 expected)\n", large / 16.0);
    reporter.PrintRatio("ConvertToBytes1024", "PlainFloatToByte1024",
                        "byte conversion over the plain float-to-byte loop (at most 3 expected)");
    // The targets are only printed: a ratio above its limit doesn't change the exit code.
    return 0;
}
