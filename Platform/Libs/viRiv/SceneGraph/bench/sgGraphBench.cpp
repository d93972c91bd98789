// Scene-graph costs against plain loops over the same data: culling 100,000 graphic nodes into
// the render list and drawing the list, against a flat sphere-against-frustum loop; and the
// world matrices of 1,000 moved roots with 10 children each, against a loop of matrix products
// over a parent-index array; and a 2,000-node model loaded again from the graph engine's stream
// cache against its first read from the pack.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <random>
#include <vector>

#include "TestSupport/tfBenchRatio.h"
#include "mmFrustum.h"
#include "oxFixedString.h"
#include "oxGlobals.h"
#include "oxFileSystem.h"
#include "oxMem.h"
#include "sgCullContext.h"
#include "sgGraphEngine.h"
#include "sgGraphic.h"
#include "sgLight.h"
#include "sgStreamCache.h"
#include "sgRenderContext.h"
#include "sgTraversal.h"

namespace
{
constexpr u32 kCullNodes = 100000;
constexpr u32 kRoots = 1000;
constexpr u32 kChildren = 10;

// 100,000 graphics in 1,000 groups of 100 spread over a square twice the view's width.
struct CullWorld
{
    CullWorld()
    {
        engine = sgGraphEnginePtr(OX_NEW(20) sgGraphEngine());
        mmMatrix44 view, projection;
        view.SetLookAtRH(P3f(0, 0, 100), P3f(0, 0, 0), P3f(0, 1, 0));
        projection.SetOrthoRH(200.f, 200.f, 1.f, 1000.f);
        context.SetMatrices(view, projection);
        std::mt19937 random(7);
        std::uniform_real_distribution<f32> place(-200.f, 200.f);
        sgNodePtr group;
        for (u32 i = 0; i < kCullNodes; ++i)
        {
            if (i % 100 == 0)
            {
                group = sgNode::s_Create();
                engine->AddToRoot(group);
            }
            sgGraphicPtr g = sgGraphic::s_Create();
            const P3f at(place(random), place(random), 0.f);
            g->SetBoundingSphere(P3f(0, 0, 0), 1.f);
            g->SetLocalTransform(at, mmQuat(0, 0, 0, 1), P3f(1, 1, 1));
            group->AddChild(sgNodePtr(g));
            spheres.push_back(mmSphere(at, 1.f));
        }
        engine->UpdateNodes(sgNodePtr());
        engine->CullWithContext(context, true, sgNodePtr());
    }
    sgGraphEnginePtr engine;
    sgCullContext context;
    std::vector<mmSphere> spheres;
};

CullWorld* s_pCullWorld = nullptr;

CullWorld& Cull()
{
    CullWorld*& world = s_pCullWorld;
    if (!world)
    {
        if (!oxFixedStringTable::GetSelf())
            oxGlobals::Register(OX_NEW(0) oxFixedStringTable());
        world = new CullWorld();
    }
    return *world;
}

void CullAndRenderList(benchmark::State& state)
{
    CullWorld& world = Cull();
    sgRenderContext render;
    for (auto _ : state)
    {
        const u32 accepted = world.engine->CullWithContext(world.context, true, sgNodePtr());
        benchmark::DoNotOptimize(
            world.engine->RenderTraversal(render, 1, 0, world.engine->GetTraversal1(), sgNodePtr()) + accepted);
    }
}
BENCHMARK(CullAndRenderList)->Unit(benchmark::kMillisecond);

void FlatSphereFrustum(benchmark::State& state)
{
    CullWorld& world = Cull();
    std::vector<u32> visible;
    visible.reserve(world.spheres.size());
    for (auto _ : state)
    {
        visible.clear();
        for (u32 i = 0; i < world.spheres.size(); ++i)
            if (world.context.m_Frustum.IntersectSphere(world.spheres[i]))
                visible.push_back(i);
        benchmark::DoNotOptimize(visible.data());
    }
}
BENCHMARK(FlatSphereFrustum)->Unit(benchmark::kMillisecond);

// 1,000 roots, 10 children each; every iteration moves every root and asks each child for
// its world matrix.
struct MoveWorld
{
    MoveWorld()
    {
        for (u32 r = 0; r < kRoots; ++r)
        {
            sgNodePtr root = sgNode::s_Create();
            roots.push_back(root);
            parents.push_back(-1);
            locals.push_back(mmMatrix44(true));
            const s32 rootIndex = (s32)parents.size() - 1;
            for (u32 c = 0; c < kChildren; ++c)
            {
                sgNodePtr child = sgNode::s_Create();
                const P3f at((f32)c, 1.f, 0.f);
                child->SetLocalTransform(at, mmQuat(0, 0, 0, 1), P3f(1, 1, 1));
                root->AddChild(child);
                children.push_back(child);
                mmMatrix44 local(true);
                local.SetTranslation(at);
                parents.push_back(rootIndex);
                locals.push_back(local);
            }
        }
        worlds.resize(locals.size());
    }
    std::vector<sgNodePtr> roots;
    std::vector<sgNodePtr> children;
    std::vector<s32> parents;
    std::vector<mmMatrix44> locals;
    std::vector<mmMatrix44> worlds;
};

MoveWorld* s_pMoveWorld = nullptr;

MoveWorld& Move()
{
    MoveWorld*& world = s_pMoveWorld;
    if (!world)
        world = new MoveWorld();
    return *world;
}

// One round of moves: every root moved, every child asked for its world matrix.
void MoveRootsOnce(MoveWorld& world, f32 step)
{
    for (const sgNodePtr& root : world.roots)
        root->SetLocalTransform(P3f(step, 0.f, 0.f), mmQuat(0, 0, 0, 1), P3f(1, 1, 1));
    for (const sgNodePtr& child : world.children)
        benchmark::DoNotOptimize(child->GetWorldMatrix().m[12]);
}

// The same round over the parent-index array.
void ParentIndexProductsOnce(MoveWorld& world, f32 step)
{
    for (size_t i = 0; i < world.locals.size(); ++i)
    {
        if (world.parents[i] < 0)
        {
            world.locals[i].SetTranslation(P3f(step, 0.f, 0.f));
            world.worlds[i] = world.locals[i];
        }
        else
            mmMatrix44::Multiply(world.worlds[i], world.worlds[world.parents[i]], world.locals[i]);
    }
    benchmark::DoNotOptimize(world.worlds.data());
}

void MovedRootsWorldMatrices(benchmark::State& state)
{
    MoveWorld& world = Move();
    f32 step = 0.f;
    for (auto _ : state)
    {
        step += 1.f;
        MoveRootsOnce(world, step);
    }
}
BENCHMARK(MovedRootsWorldMatrices)->Unit(benchmark::kMicrosecond);

void ParentIndexProducts(benchmark::State& state)
{
    MoveWorld& world = Move();
    f32 step = 0.f;
    for (auto _ : state)
    {
        step += 1.f;
        ParentIndexProductsOnce(world, step);
    }
}
BENCHMARK(ParentIndexProducts)->Unit(benchmark::kMicrosecond);

// Both sides in turn in each iteration: counter "ratio" is the moves' CPU time over the products'.
void WorldMatricesInTurn(benchmark::State& state)
{
    MoveWorld& world = Move();
    f32 step = 0.f, plainStep = 0.f;
    tfBenchSidesInTurn(
        state, [&] { return tfTimeThreadCPU([&] { MoveRootsOnce(world, step += 1.f); }); },
        [&] { return tfTimeThreadCPU([&] { ParentIndexProductsOnce(world, plainStep += 1.f); }); });
}
BENCHMARK(WorldMatricesInTurn)->Unit(benchmark::kMicrosecond);

// A model of 2,000 nodes (groups of graphics and lights under a root) saved into a temporary
// ".sgbin".
struct ModelFile
{
    static constexpr u32 kNodes = 2000;
    ModelFile()
    {
        // A folder of its own: the load looks for the model's side file beside it, and a shared
        // temporary folder of thousands of changing entries would be listed on every first read.
        folder = std::filesystem::temp_directory_path() / ("sgbench_" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        path = (folder / "model.sgbin").string();
        engine = sgGraphEnginePtr(OX_NEW(20) sgGraphEngine());
        sgNodePtr root = sgNode::s_Create();
        root->SetName("model");
        sgNodePtr group;
        for (u32 i = 1; i < kNodes; ++i)
        {
            sgNodePtr node;
            if (i % 20 == 1)
            {
                group = sgNode::s_Create();
                node = group;
                root->AddChild(group);
            }
            else
            {
                node = i % 10 == 0 ? sgNodePtr(sgLight::s_Create()) : sgNodePtr(sgGraphic::s_Create());
                group->AddChild(node);
            }
            node->SetName(("node" + std::to_string(i)).c_str());
            node->SetLocalTransform(P3f((f32)i, 0.f, 0.f), mmQuat(0, 0, 0, 1), P3f(1, 1, 1));
        }
        saved = engine->SaveGraph(oxString(path.c_str()), root);
    }
    ~ModelFile()
    {
        engine = sgGraphEnginePtr();
        oxFileSystem::DestroyOwnedInstance();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::filesystem::path folder;
    std::string path;
    sgGraphEnginePtr engine;
    bool saved = false;
};

ModelFile* s_pModelFile = nullptr;

ModelFile& Model()
{
    ModelFile*& model = s_pModelFile;
    if (!model)
    {
        if (!oxFixedStringTable::GetSelf())
            oxGlobals::Register(OX_NEW(0) oxFixedStringTable());
        model = new ModelFile();
    }
    return *model;
}

void LoadModelFromPack(benchmark::State& state)
{
    ModelFile& model = Model();
    if (!model.saved)
        state.SkipWithError("the model could not be saved");
    // Each load is a first one: the file system lets the pack go and the stream cache is emptied,
    // so LoadGraph mounts the pack and reads the graph entry from it.
    const oxString path(model.path.c_str());
    for (auto _ : state)
    {
        state.PauseTiming();
        if (oxFileSystem::HasInstance())
            oxFileSystem::GetInstance()->RemovePack(path, oxString());
        model.engine->GetStreamCache().Clear();
        state.ResumeTiming();
        benchmark::DoNotOptimize(model.engine->LoadGraph(path).Get());
    }
}
BENCHMARK(LoadModelFromPack)->Unit(benchmark::kMillisecond);

void LoadModelFromCache(benchmark::State& state)
{
    ModelFile& model = Model();
    if (!model.saved || !model.engine->LoadGraph(oxString(model.path.c_str())))
        state.SkipWithError("the model could not be loaded");
    for (auto _ : state)
        benchmark::DoNotOptimize(model.engine->LoadGraph(oxString(model.path.c_str())).Get());
}
BENCHMARK(LoadModelFromCache)->Unit(benchmark::kMillisecond);

// A first read and a load from the stream cache in turn: counter "ratio" is the first's time
// over the second's, which a change of load on the machine leaves alone.
void LoadModelPackOverCacheInTurn(benchmark::State& state)
{
    ModelFile& model = Model();
    const oxString path(model.path.c_str());
    if (!model.saved || !model.engine->LoadGraph(path))
        state.SkipWithError("the model could not be loaded");
    const auto load = [&] { benchmark::DoNotOptimize(model.engine->LoadGraph(path).Get()); };
    tfBenchSidesInTurn(
        state,
        [&] {
            if (oxFileSystem::HasInstance())
                oxFileSystem::GetInstance()->RemovePack(path, oxString());
            model.engine->GetStreamCache().Clear();
            return tfTimeThreadCPU(load);
        },
        [&] { return tfTimeThreadCPU(load); });
}
BENCHMARK(LoadModelPackOverCacheInTurn)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    tfBenchRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    reporter.PrintRatio("CullAndRenderList", "FlatSphereFrustum",
                        "cull and render list over a flat sphere-frustum loop (at most 3 expected)");
    reporter.PrintRatio("MovedRootsWorldMatrices", "ParentIndexProducts",
                        "world matrices of moved roots over parent-index products (at most 2 expected)");
    reporter.PrintRatio("LoadModelFromPack", "LoadModelFromCache",
                        "first read of a 2,000-node model from its pack over a load from the stream cache "
                        "(at least 3 expected)");
    delete s_pModelFile;
    delete s_pCullWorld;
    delete s_pMoveWorld;
    return 0;
}
