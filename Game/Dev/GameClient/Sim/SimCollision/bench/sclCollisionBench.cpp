// Rectangle queries on the collision grid against a linear scan of the same
// boxes: 10,000 shapes in a 4096 scene, 200 x 200 query rectangles.
#include <benchmark/benchmark.h>
#include "TestSupport/tfBenchRatio.h"

#include <memory>
#include <random>
#include <vector>

#include "oxFixedString.h"
#include "oxGlobals.h"
#include "oxMem.h"
#include "sclCollisionManager.h"

namespace
{
// A shape made of one fixed box. It has no edges and answers each exact test with true, so the
// benchmark measures the grid's box work and no shape geometry.
class BenchBox : public sclCollisionShape
{
public:
    explicit BenchBox(const sclBox2D& box) : m_oBox(box) {}
    void GetBoundingBox(sclBox2D& out, f32) const override { out = m_oBox; }
    bool IntersectsPolygon(const ssfPolygon&) const override { return true; }
    bool IntersectsRect(const ssfOrientedRect&) const override { return true; }
    bool ContainsPoint(const P2f&) const override { return true; }
    bool IsType(sclECollisionType type) const override { return type == sclECollisionType_SURFACE; }
    sclECollisionType GetType() const override { return sclECollisionType_SURFACE; }
    void CollectNearestEdges(std::vector<sclEdgeDistance>&, const P2f&) override {}
    void GetEdge(s32, sclSegment2D&) const override {}
    void GetEdge3D(const s32&, sclSegment3D&) const override {}
    s32 GetEdgeCount() const override { return 0; }
    const sclBox2D& Box() const { return m_oBox; }

private:
    sclBox2D m_oBox;
};

struct Scene
{
    Scene()
    {
        if (!oxFixedStringTable::GetSelf())
            oxGlobals::Register(OX_NEW(0) oxFixedStringTable());
        cmIgniteContext context;
        // Has to come before the inserts: until Ignite sizes the patches, InsertShape files
        // nothing and still returns true. The default 4096 scene in patches of 512 gives 8 x 8 =
        // 64 patches.
        grid.Ignite(context);
        std::mt19937 random(7);
        // The largest corner is 1980 + 20 = 2000, so the boxes stay inside the scene, which ends
        // at 2048.
        std::uniform_real_distribution<f32> where(-2000.0f, 1980.0f), size(2.0f, 20.0f);
        for (int i = 0; i < 10000; ++i)
        {
            sclBox2D b;
            b.x0 = where(random);
            b.y0 = where(random);
            b.x1 = b.x0 + size(random);
            b.y1 = b.y0 + size(random);
            shapes.push_back(std::make_unique<BenchBox>(b));
            grid.InsertShape(shapes.back().get());
        }
        for (int i = 0; i < 64; ++i)
        {
            sclBox2D q;
            // The low corner runs from -2100 to 1880, so a rectangle can reach past the scene's
            // edge; the grid clamps it to the border patches.
            q.x0 = where(random) - 100.0f;
            q.y0 = where(random) - 100.0f;
            q.x1 = q.x0 + 200.0f;
            q.y1 = q.y0 + 200.0f;
            queries.push_back(q);
        }
    }
    sclCollisionManager grid;
    std::vector<std::unique_ptr<BenchBox>> shapes;
    std::vector<sclBox2D> queries;
};

// Built on the first call and shared by both benchmarks, which call it before their timed loops,
// so the inserts are not measured.
Scene& TheScene()
{
    static Scene s_Scene;
    return s_Scene;
}

void GridQuery(benchmark::State& state)
{
    Scene& scene = TheScene();
    std::vector<sclCollisionShape*> found;
    size_t i = 0;
    for (auto _ : state)
    {
        // GetShapesInRect appends, so the last result has to go first; clear keeps the capacity
        // for the next round.
        found.clear();
        scene.grid.GetShapesInRect(scene.queries[i++ % scene.queries.size()], found);
        benchmark::DoNotOptimize(found.data());
    }
}

void LinearScan(benchmark::State& state)
{
    Scene& scene = TheScene();
    std::vector<sclCollisionShape*> found;
    size_t i = 0;
    for (auto _ : state)
    {
        found.clear();
        const sclBox2D& r = scene.queries[i++ % scene.queries.size()];
        for (const auto& shape : scene.shapes)
        {
            const sclBox2D& b = shape->Box();
            // Touching edges count as a hit, as in GetShapesInRect, so both benchmarks find the
            // same boxes, though in another order.
            if (b.x0 <= r.x1 && b.x1 >= r.x0 && b.y0 <= r.y1 && b.y1 >= r.y0)
                found.push_back(shape.get());
        }
        benchmark::DoNotOptimize(found.data());
    }
}
} // namespace

BENCHMARK(GridQuery);
BENCHMARK(LinearScan);

int main(int argc, char** argv)
{
    // BENCHMARK registers a function under its own name, so these two names have to follow when a
    // function is renamed.
    return tfRunBenchmarksWithRatio(argc, argv, "LinearScan", "GridQuery",
                                    "a scan of every box over the grid's query (how many times faster the grid is)");
}
