// The view cull of 50,000 city objects (seeded uniform placement over a 4,000 m map, each a small
// graphic whose box holds its sphere) through the culling tree's cull handler and the graph
// engine's traversal, against a brute-force loop testing every object's sphere against the six
// planes of the same frustum, which holds about 5% of them. Both must find the same visible set.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <set>
#include <vector>

#include "TestSupport/tfBenchRatio.h"
#include "ggKdTree.h"
#include "mmMatrix44.h"
#include "oxMem.h"
#include "sgActionCtrl.h"
#include "sgCullContext.h"
#include "sgGraphEngine.h"
#include "sgGraphic.h"
#include "sgTraversal.h"

namespace
{
// Times a tree cull against a linear sphere test over one shared City, which holds the objects
// both as nodes in the tree and as a flat array of world spheres. Both sides read the same context
// and frustum. The program first collects each side's visible set and stops on a difference, so
// times are compared only for equal results.
const u32 kObjects = 50000;
// Half the map's side: coordinates run from -2000 to 2000.
const f32 kHalfMap = 2000.f;

struct City
{
    City()
    {
        m_pController = sgActionCtrlPtr(OX_NEW(0) sgActionCtrl());
        ggInheritNodeHandlers(*m_pController);
        ggKdTree::s_RegisterHandlers(*m_pController);
        m_pEngine = sgGraphEnginePtr(OX_NEW(0) sgGraphEngine(m_pController));
        m_pTree = ggKdTreePtr(OX_NEW(0) ggKdTree());
        // The fixed seed gives the same placement on every run of one build, so timings of
        // separate runs compare.
        std::mt19937 random(2024);
        std::uniform_real_distribution<f32> place(-kHalfMap, kHalfMap);
        m_vObjects.reserve(kObjects);
        for (u32 i = 0; i < kObjects; ++i)
        {
            sgGraphicPtr node = sgGraphic::s_Create();
            node->SetBoundingBox(mmAABB(P3f(-2.f, -2.f, -2.f), P3f(2.f, 2.f, 2.f)));
            node->SetBoundingSphere(P3f(0.f, 0.f, 0.f), 2.f);
            mmMatrix44 at(true);
            at.SetTranslation(P3f(place(random), place(random), 2.f));
            node->SetLocalMatrix(at);
            node->UpdateWorldMatrix();
            m_vObjects.push_back(node);
            m_pTree->Insert(sgNodePtr(node));
        }
        m_pTree->Rebalance();
        for (const sgGraphicPtr& node : m_vObjects)
            m_vSpheres.push_back(node->GetWorldSphere());
        // From above the map, looking straight down on a square about 0.22 of its side.
        mmMatrix44 view(true), projection(true);
        // The view runs along -z, so the up vector has to lie in the ground plane; a z up would be
        // parallel to it and leave the camera's roll undefined.
        view.SetLookAtRH(P3f(500.f, -300.f, 1500.f), P3f(500.f, -300.f, 0.f), P3f(0.f, 1.f, 0.f));
        // At 1,500 m the 0.6 radian angle covers 2 * 1500 * tan(0.3), about 928 m a side. Centred
        // on (500, -300) that square lies wholly inside the map, and (928 / 4000) squared gives
        // the share of about 5%.
        projection.SetPerspectiveFovRH(0.6f, 1.f, 1.f, 5000.f);
        m_Context.SetMatrices(view, projection);
        m_Context.m_Frustum.Set(view, projection);
    }

    sgActionCtrlPtr m_pController;
    sgGraphEnginePtr m_pEngine;
    ggKdTreePtr m_pTree;
    std::vector<sgGraphicPtr> m_vObjects;
    // Entry i is the world sphere of m_vObjects[i]; the brute-force side relies on this pairing to
    // get from a sphere to its node.
    std::vector<mmSphere> m_vSpheres;
    sgCullContext m_Context;
};

City& TheCity()
{
    // Built on the first call, which main makes before any timing, so neither benchmark pays for
    // the setup.
    static City city;
    return city;
}

std::set<const void*> TreeSet(City& city)
{
    // The cull leaves its result in the engine's first traversal, so the entries are read only
    // after it. As a set, the result ignores order and repeated entries.
    city.m_pEngine->CullWithContext(city.m_Context, true, sgNodePtr(city.m_pTree));
    std::set<const void*> seen;
    for (const auto& entry : static_cast<sgTraversalList*>(city.m_pEngine->GetTraversal1())->GetEntries())
        seen.insert(entry.m_pNode.Get());
    return seen;
}

std::set<const void*> BruteSet(City& city)
{
    std::set<const void*> seen;
    for (size_t i = 0; i < city.m_vSpheres.size(); ++i)
        if (city.m_Context.m_Frustum.IntersectSphere(city.m_vSpheres[i]))
            seen.insert(city.m_vObjects[i].Get());
    return seen;
}

void KdTreeCull(benchmark::State& state)
{
    City& city = TheCity();
    for (auto _ : state)
        benchmark::DoNotOptimize(city.m_pEngine->CullWithContext(city.m_Context, true, sgNodePtr(city.m_pTree)));
}

void BruteForceSphereLoop(benchmark::State& state)
{
    City& city = TheCity();
    std::vector<sgGraphic*> visible;
    // Room for every object up front, and clear keeps it, so no allocation falls inside the timed
    // loop.
    visible.reserve(city.m_vSpheres.size());
    for (auto _ : state)
    {
        visible.clear();
        for (size_t i = 0; i < city.m_vSpheres.size(); ++i)
            if (city.m_Context.m_Frustum.IntersectSphere(city.m_vSpheres[i]))
                visible.push_back(city.m_vObjects[i].Get());
        benchmark::DoNotOptimize(visible.data());
    }
}
} // namespace

BENCHMARK(KdTreeCull)->Unit(benchmark::kMicrosecond);
BENCHMARK(BruteForceSphereLoop)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    City& city = TheCity();
    const std::set<const void*> tree = TreeSet(city), brute = BruteSet(city);
    std::printf("visible: %zu of %u (%.1f%%)\n", brute.size(), kObjects, 100.0 * (f64)brute.size() / kObjects);
    if (tree != brute)
    {
        std::fprintf(stderr, "the tree's visible set (%zu) differs from the brute-force one (%zu)\n", tree.size(),
                     brute.size());
        return 1;
    }
    // The tree is the divisor here, so a higher ratio is better: 900 us for the loop and 300 us
    // for the tree give 3.
    return tfRunBenchmarksWithRatio(argc, argv, "BruteForceSphereLoop", "KdTreeCull",
                                    "brute-force sphere loop over the tree's cull of 50,000 objects (at least 3)");
}
