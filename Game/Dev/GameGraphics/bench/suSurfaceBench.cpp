// 2,000 surfaces of 24 vertices and 66 indices registered into one material's buffers of the
// surface geometry manager and unregistered again in a shuffled order, against the same vertex
// and index ranges kept in std::vector with erase (the later indices lowered and the later ranges
// moved down, as the manager does).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "TestSupport/tfBenchRatio.h"
#include "mmPolygon.h"
#include "oxMem.h"
#include "suGeometryManager.h"
#include "suManager.h"
#include "suSurface.h"

namespace
{
// The u16 indices bound the product of these counts: 2,000 surfaces of 24 vertices make 48,000,
// and the last surface starts at vertex 47,976, so an index moved up by its start stays below
// 65,536. A change to either count has to keep to that.
const u32 k_Surfaces = 2000;
const u32 k_Vertices = 24;
const u32 k_Indices = 66;

struct Scene
{
    Scene()
    {
        m_Polygon.m_vIndexLists.resize(1);
        for (u32 i = 0; i < k_Vertices; ++i)
        {
            m_Polygon.m_vVertices.push_back(P3f((f32)i, (f32)(i % 5), 0.0f));
            m_Polygon.m_vTexCoords.push_back(P2f((f32)i / 40.0f, 0.5f));
        }
        // 7 and 24 share no factor, so the first 24 indices (0, 7, 14, 21, 4 and so on) touch each
        // vertex once before the pattern repeats.
        for (u32 i = 0; i < k_Indices; ++i)
            m_Polygon.m_vIndexLists[0].push_back((u16)((i * 7) % k_Vertices));
        suMaterial look;
        m_pManager->RegisterMaterial(look, 0);
        const oxVector<P3f> points{P3f(0, 0, 0), P3f(1, 0, 0), P3f(1, 1, 0)};
        for (u32 i = 0; i < k_Surfaces; ++i)
        {
            m_vSurfaces.push_back(
                suSurfacePtr(OX_NEW(2) suSurface(points, oxVector<u16>{0, 1, 2}, P3f(0, 0, 0), P3f(1, 1, 0),
                                                 suEKind_FLAT, suETechnique_DEFAULT, suETexCoordMode_XY)));
            // All surfaces use material 0, the one whose vertex count the benchmark reads after
            // each pass.
            m_vSurfaces.back()->SetMaterialIndex(0);
        }
        u32 seed = 12345;
        for (u32 i = 0; i < k_Surfaces; ++i)
            m_vOrder.push_back(i);
        // A Fisher-Yates shuffle from a fixed seed, so the order is the same in each run. Taking
        // the remainder by i + 1 lets an entry stay where it is, and the shift drops the low bits,
        // which repeat quickly in a generator that wraps at 32 bits.
        for (u32 i = k_Surfaces - 1; i > 0; --i)
        {
            seed = seed * 1664525u + 1013904223u;
            std::swap(m_vOrder[i], m_vOrder[(seed >> 8) % (i + 1)]);
        }
    }
    suManagerPtr m_pManager{OX_NEW(2) suManager()};
    mmPolygon m_Polygon;
    std::vector<suSurfacePtr> m_vSurfaces;
    std::vector<u32> m_vOrder;
};

Scene& TheScene()
{
    // Built on first use and shared by both benchmarks, so they see the same polygon and the same
    // removal order. Each asks for it ahead of its timed loop, which keeps the set-up out of the
    // figures.
    static Scene scene;
    return scene;
}

void GeometryManagerRegisterUnregister(benchmark::State& state)
{
    Scene& scene = TheScene();
    suGeometryManager& geometry = *scene.m_pManager->GetGeometryManager();
    for (auto _ : state)
    {
        // m_vOrder holds each surface number once, so a pass unregisters exactly what it
        // registered and the next pass can register the same surfaces again.
        for (const suSurfacePtr& surface : scene.m_vSurfaces)
            geometry.RegisterSurface(*surface, scene.m_Polygon);
        for (u32 i : scene.m_vOrder)
            geometry.UnregisterSurface(*scene.m_vSurfaces[i]);
        benchmark::DoNotOptimize(geometry.GetVertexCount(0u));
    }
}

// The peer: the ranges in a vector in buffer order, the buffers plain vectors.
struct PlainRange
{
    u32 m_uSurface, m_uVertexStart, m_uVertexCount, m_uIndexStart, m_uIndexCount;
};

void VectorEraseRegisterUnregister(benchmark::State& state)
{
    Scene& scene = TheScene();
    const mmPolygon& polygon = scene.m_Polygon;
    // Declared outside the loop: erase leaves the capacity alone, so passes after the first push
    // into storage that is already there.
    std::vector<suVertex> vertices;
    std::vector<u16> indices;
    std::vector<PlainRange> ranges;
    for (auto _ : state)
    {
        for (u32 s = 0; s < k_Surfaces; ++s)
        {
            const u32 start = (u32)vertices.size();
            for (u32 i = 0; i < k_Vertices; ++i)
            {
                const P3f& p = polygon.m_vVertices[i];
                const P2f& uv = polygon.m_vTexCoords[i];
                vertices.push_back(suVertex{{p.x, p.y, p.z}, {uv.x, uv.y, 1.0f, 1.0f}});
            }
            const u32 first = (u32)indices.size();
            for (u16 index : polygon.m_vIndexLists[0])
                indices.push_back((u16)(index + start));
            ranges.push_back(PlainRange{s, start, k_Vertices, first, k_Indices});
        }
        for (u32 s : scene.m_vOrder)
        {
            const auto it =
                std::find_if(ranges.begin(), ranges.end(), [s](const PlainRange& r) { return r.m_uSurface == s; });
            // Copied because ranges.erase below invalidates the iterator while its counts are
            // still needed.
            const PlainRange gone = *it;
            vertices.erase(vertices.begin() + gone.m_uVertexStart,
                           vertices.begin() + gone.m_uVertexStart + gone.m_uVertexCount);
            indices.erase(indices.begin() + gone.m_uIndexStart,
                          indices.begin() + gone.m_uIndexStart + gone.m_uIndexCount);
            // What now sits from m_uIndexStart on belongs to later surfaces. With surface 1 gone
            // (vertices 24 to 47), index 55 of surface 2, its vertex 7, becomes 31.
            for (size_t i = gone.m_uIndexStart; i < indices.size(); ++i)
                indices[i] = (u16)(indices[i] - gone.m_uVertexCount);
            for (auto later = ranges.erase(it); later != ranges.end(); ++later)
            {
                later->m_uVertexStart -= gone.m_uVertexCount;
                later->m_uIndexStart -= gone.m_uIndexCount;
            }
        }
        benchmark::DoNotOptimize(vertices.size());
    }
}
} // namespace

BENCHMARK(GeometryManagerRegisterUnregister)->Unit(benchmark::kMillisecond);
BENCHMARK(VectorEraseRegisterUnregister)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return tfRunBenchmarksWithRatio(argc, argv, "GeometryManagerRegisterUnregister", "VectorEraseRegisterUnregister",
                                    "2,000 surfaces registered and unregistered over the same ranges in std::vector "
                                    "with erase (at most 2)");
}
