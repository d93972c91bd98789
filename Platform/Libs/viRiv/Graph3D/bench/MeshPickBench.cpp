// mshPickingHull::Pick (nearest, front faces) over 65,536 triangles against the same search
// written as a plain Möller–Trumbore loop over a flat float array; the ratio is printed at
// the end and should stay at or below 1.2.
#include <benchmark/benchmark.h>

#include <cfloat>
#include <cmath>
#include <vector>

#include "TestSupport/tfBenchRatio.h"
#include "mshPickingHull.h"

namespace
{
// Compares mshPickingHull::Pick with a hand-written search over the same triangles and rays. A
// shared world builds a wavy grid of 128 * 128 * 2 = 32,768 triangles and stores each one in the
// hull and as nine floats in a flat array. Both benchmarks cycle through the same 64 rays, one
// pick per iteration.
const u32 k_Side = 128; // 128 × 128 quads, two triangles each

struct PickWorld
{
    PickWorld()
    {
        // A gently waving grid, its triangles facing down -Z rays.
        for (u32 y = 0; y < k_Side; ++y)
            for (u32 x = 0; x < k_Side; ++x)
            {
                // Corners run counter-clockwise seen from +Z, and both triangles keep that
                // winding. It gives a positive determinant for rays along -Z; the opposite winding
                // would make FlatPick skip them all.
                const P3f a = Corner(x, y), b = Corner(x + 1, y), c = Corner(x + 1, y + 1), d = Corner(x, y + 1);
                Add(a, b, c);
                Add(a, c, d);
            }
        // The last ray starts at about x = 120.7, y = 112.1, so all 64 lie over the grid. The
        // height of 50 is well above the waves, which stay within -1 and 1.
        for (u32 i = 0; i < 64; ++i)
            m_vRays.push_back(mmRay(P3f(0.37f + 1.91f * (f32)i, 0.61f + 1.77f * (f32)i, 50.f), P3f(0, 0, -1)));
    }
    static P3f Corner(u32 x, u32 y) { return P3f((f32)x, (f32)y, std::sin((f32)x * 0.1f) * std::cos((f32)y * 0.1f)); }
    void Add(const P3f& a, const P3f& b, const P3f& c)
    {
        m_Hull.m_vTriangles.push_back(mmTriangle(a, b, c));
        // The reference is used before the next push_back, which could move the vector's storage.
        // Reading the values back from the hull's triangle gives both searches identical numbers:
        // v0 in floats 0 to 2, e1 in 3 to 5, e2 in 6 to 8.
        const mmTriangle& t = m_Hull.m_vTriangles.back();
        for (const P3f* p : {&t.v0, &t.e1, &t.e2})
            m_vFlat.insert(m_vFlat.end(), {p->x, p->y, p->z});
    }
    // The same search on raw floats.
    bool FlatPick(const mmRay& ray, f32 hit[3]) const
    {
        const f32 eps = 1.f / 8388608.f;
        const f32 ox = ray.origin.x, oy = ray.origin.y, oz = ray.origin.z;
        const f32 dx = ray.direction.x, dy = ray.direction.y, dz = ray.direction.z;
        f32 best = FLT_MAX;
        bool found = false;
        const size_t n = m_vFlat.size();
        for (size_t i = 0; i < n; i += 9)
        {
            const f32* t = &m_vFlat[i];
            const f32 hx = dy * t[8] - dz * t[7], hy = dz * t[6] - dx * t[8], hz = dx * t[7] - dy * t[6];
            const f32 det = t[3] * hx + t[4] * hy + t[5] * hz;
            // Drops triangles seen from behind or edge-on. It also keeps the later division away
            // from zero, and with a positive det the range tests below need no sign handling.
            if (det <= eps)
                continue;
            const f32 sx = ox - t[0], sy = oy - t[1], sz = oz - t[2];
            // u and v stay multiplied by det and are compared with det instead of 1, so only a
            // triangle that is hit costs a division. For v0 = (0,0,0), e1 = (1,0,0), e2 = (1,1,0)
            // and a ray down from (0.75, 0.25, 50): det = 1, u = 0.5, v = 0.25, s = 50, and the
            // hit is at z = 0.
            const f32 u = sx * hx + sy * hy + sz * hz;
            if (u < 0.f || u > det)
                continue;
            const f32 qx = sy * t[5] - sz * t[4], qy = sz * t[3] - sx * t[5], qz = sx * t[4] - sy * t[3];
            const f32 v = dx * qx + dy * qy + dz * qz;
            if (v < 0.f || u + v > det)
                continue;
            const f32 s = (t[6] * qx + t[7] * qy + t[8] * qz) / det;
            const f32 px = dx * s, py = dy * s, pz = dz * s;
            // Measuring the length of the offset keeps distances comparable when the direction is
            // not of unit length. On a tie the earlier triangle stays.
            const f32 distance = std::sqrt(px * px + py * py + pz * pz);
            if (distance < best)
            {
                best = distance;
                hit[0] = ox + px;
                hit[1] = oy + py;
                hit[2] = oz + pz;
                found = true;
            }
        }
        return found;
    }

    mshPickingHull m_Hull;
    std::vector<f32> m_vFlat;
    std::vector<mmRay> m_vRays;
};

PickWorld& World()
{
    static PickWorld s_World;
    return s_World;
}

void HullPick(benchmark::State& state)
{
    PickWorld& world = World();
    size_t ray = 0;
    for (auto _ : state)
    {
        P3f hit;
        mmTriangle triangle;
        // The result and the hit point are both marked as used, so the search cannot be dropped.
        benchmark::DoNotOptimize(world.m_Hull.Pick(hit, triangle, world.m_vRays[ray++ % 64], true, false));
        benchmark::DoNotOptimize(hit);
    }
}
BENCHMARK(HullPick);

void FlatMollerTrumbore(benchmark::State& state)
{
    PickWorld& world = World();
    size_t ray = 0;
    for (auto _ : state)
    {
        // Cleared each time because FlatPick leaves hit untouched on a miss.
        f32 hit[3] = {};
        benchmark::DoNotOptimize(world.FlatPick(world.m_vRays[ray++ % 64], hit));
        benchmark::DoNotOptimize(hit);
    }
}
BENCHMARK(FlatMollerTrumbore);
} // namespace

int main(int argc, char** argv)
{
    return tfRunBenchmarksWithRatio(argc, argv, "HullPick", "FlatMollerTrumbore",
                                    "mshPickingHull::Pick over a flat Moller-Trumbore loop (at most 1.2 expected)");
}
