// The display manager's visibility update over a game scene of 100,000 graphic nodes (the
// chosen traversal emptied, the camera taken through the links, the frustum rebuilt and
// handed to the render passes, the scene culled through the graphics root's culling context)
// against the graph engine's own cull of the same nodes from the same camera, with no double
// buffering. The ratio printed at the end is the first over the second (at most 3 expected).
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "TestSupport/tfBenchRatio.h"
#include "cmNameRegistry.h"
#include "dbDisplayManager.h"
#include "dsSceneManager.h"
#include "mgCamera.h"
#include "oxFixedString.h"
#include "oxGlobals.h"
#include "oxMem.h"
#include "sgGraphic.h"
#include "sgTraversal.h"

namespace
{
constexpr u32 kNodes = 100000;

mgCamera BenchCamera()
{
    mgCamera camera;
    camera.m_Position = P3f(0.f, -300.f, 150.f);
    camera.m_Target = P3f(0.f, 0.f, 0.f);
    camera.SetProjection(1.f, 1.f, 1.f, 2000.f);
    camera.UpdateMatrices();
    return camera;
}

bool ActiveCamera(mgCamera& out)
{
    out = BenchCamera();
    return true;
}

// A started display whose game scene holds 100,000 graphics in groups of 100 spread over a
// square larger than the view.
struct VisibilityWorld
{
    VisibilityWorld()
    {
        if (!oxFixedStringTable::GetSelf())
            oxGlobals::Register(OX_NEW(0) oxFixedStringTable());
        registry = std::make_unique<cmRegistrySet>();
        dbDisplayLinks::s_Get().m_pfnActiveCamera = &ActiveCamera;
        display = OX_NEW(2) dbDisplayManager();
        display->Init();
        display->SetDomainLinks(nullptr, nullptr);
        display->Ignite(cmIgniteContext());
        root = display->GetSceneManager()->GetGameScene()->GetRoot();
        std::mt19937 random(7);
        std::uniform_real_distribution<f32> place(-400.f, 400.f);
        sgNodePtr group;
        for (u32 i = 0; i < kNodes; ++i)
        {
            if (i % 100 == 0)
            {
                group = sgNode::s_Create();
                root->AddChild(group);
            }
            sgGraphicPtr g = sgGraphic::s_Create();
            g->SetBoundingSphere(P3f(0, 0, 0), 1.f);
            g->SetLocalTransform(P3f(place(random), place(random), 0.f), mmQuat(0, 0, 0, 1), P3f(1, 1, 1));
            group->AddChild(sgNodePtr(g));
        }
        engine = display->GetSceneObject();
        engine->UpdateNodes(root);
        camera = BenchCamera();
        display->TakeCullingInputs();
    }
    std::unique_ptr<cmRegistrySet> registry;
    dbDisplayManager* display = nullptr;
    sgGraphEnginePtr engine;
    sgNodePtr root;
    mgCamera camera;
};

VisibilityWorld& World()
{
    static VisibilityWorld* s_pWorld = new VisibilityWorld();
    return *s_pWorld;
}

void UpdateVisibility(benchmark::State& state)
{
    VisibilityWorld& world = World();
    for (auto _ : state)
    {
        world.display->UpdateVisibility();
        benchmark::DoNotOptimize(world.engine->GetTraversal1()->GetCount());
    }
}
BENCHMARK(UpdateVisibility)->Unit(benchmark::kMillisecond);

void EngineCull(benchmark::State& state)
{
    VisibilityWorld& world = World();
    for (auto _ : state)
    {
        world.engine->GetTraversal1()->Clear();
        benchmark::DoNotOptimize(world.engine->Cull(world.camera, true, world.root));
    }
}
BENCHMARK(EngineCull)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    return tfRunBenchmarksWithRatio(argc, argv, "UpdateVisibility", "EngineCull",
                                    "display visibility update over the engine's cull of the same 100,000 nodes");
}
