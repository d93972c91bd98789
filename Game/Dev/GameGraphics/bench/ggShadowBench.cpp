// One frame of the shadow manager over 2,000 buildings (the four slices: each caster filed into
// the slices its stretched bounding sphere reaches, each slice's light camera, viewport and
// matrices, then every filed building drawn through the scene graph's shadow pass) against the
// same draws issued directly: a plain loop testing the same spheres against each split, then for
// each split the same target binding, viewport and matrices and one draw a building in it. Both
// clear the 512-texel map once. The ratio printed at the end is the first over the second (at
// most 1.3 expected). A third case is the floor: the direct loop with each draw made by the scene
// graph's render action, which the manager's slices go through.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "DeviceContext.h"
#include "TestSupport/tfBenchRatio.h"
#include "ggShaderSettings.h"
#include "ggShadowManager.h"
#include "ggShadowMap.h"
#include "mgBenchEngine.h"
#include "mgEngineDx.h"
#include "mgRenderTextureDx.h"
#include "oxRandom.h"
#include "sgAction.h"
#include "sgActionCtrl.h"
#include "sgMesh.h"
#include "sgRenderContext.h"

namespace
{
constexpr u32 k_uBuildings = 2000;
constexpr u32 k_uVertices = 36;

// A building: one draw of its box in the shadow pass.
class BenchBuilding : public sgMesh
{
public:
    void Render(sgRenderContext& context) override
    {
        if (context.GetPassMask() == 8)
            mgDevCtx()->Draw(k_uVertices, 0);
    }
};

struct ggShadowBenchWorld
{
    ggShadowBenchWorld()
    {
        m_Root = std::filesystem::temp_directory_path() / ("tfshadowbench." + std::to_string(getpid()));
        std::filesystem::create_directories(m_Root);
        m_Previous = std::filesystem::current_path();
        mgBenchCopyShaders(m_Previous, m_Root);
        std::filesystem::current_path(m_Root);
        m_pEngine = mgBenchStartEngine(m_Root, u"ggShadowBench");
        m_pSettings = ggShaderSettingsPtr(OX_NEW(25) ggShaderSettings());
        m_pSettings->Init();
        m_pSettings->GetSunLight()->m_Direction = P3f(0.5f, 0.3f, 0.8f).GetNormalized();
        m_pGraph = sgGraphEnginePtr(OX_NEW(2) sgGraphEngine());
        m_pGraph->SetTraversals(&m_Scene, &m_Scene);
        m_pManager = ggShadowManagerPtr(OX_NEW(25) ggShadowManager());
        m_pManager->Init(m_pGraph, m_pSettings.Get(), nullptr);
        m_pManager->SetDoTSM(false);
        m_pManager->SetMapSize(512);
        m_Camera.m_Position = P3f(0.f, 0.f, 40.f);
        m_Camera.m_Target = P3f(100.f, 0.f, 0.f);
        m_Camera.SetProjection(1.2f, 1.f, 1.f, 1000.f);
        m_Camera.UpdateMatrices();
        // Buildings over 400 m ahead of the camera and 300 m across.
        oxRandom random(2027); // a fixed seed: every run times the same placement
        for (u32 i = 0; i < k_uBuildings; ++i)
        {
            oxRefPtr<BenchBuilding> node(OX_NEW(20) BenchBuilding());
            const P3f centre(random.GetUnitFloat() * 400.f, random.GetUnitFloat() * 300.f - 150.f, 8.f);
            const f32 radius = 6.f + random.GetUnitFloat() * 8.f;
            mmMatrix44 place(true);
            place.m[12] = centre.x;
            place.m[13] = centre.y;
            place.m[14] = centre.z;
            node->SetLocalMatrix(place);
            node->SetBoundingSphere(P3f(0.f, 0.f, 0.f), radius);
            node->SetShadowCast(true);
            node->SetVisible(true);
            m_vNodes.push_back(node);
            m_vSceneNodes.push_back(sgNodePtr(node.Get()));
            m_vX.push_back(centre.x);
            m_vY.push_back(centre.y);
            m_vZ.push_back(centre.z);
            m_vR.push_back(radius);
        }
        FillScene();
        // The split matrices the direct draws use: those of a first render.
        sgRenderContext context;
        m_pManager->Render(m_Camera, context);
        for (u32 i = 0; i < 4; ++i)
            m_aMatrices[i] = m_pManager->GetRecord()->m_aViewProj[i];
    }
    ~ggShadowBenchWorld()
    {
        m_Scene.Clear();
        m_vSceneNodes.clear();
        m_vNodes.clear();
        m_pManager = nullptr;
        m_pGraph = nullptr;
        m_pSettings = nullptr;
        OX_DELETE(m_pEngine);
        std::filesystem::current_path(m_Previous);
        std::error_code ec;
        std::filesystem::remove_all(m_Root, ec);
    }
    void FillScene()
    {
        m_Scene.Clear();
        for (const auto& node : m_vNodes)
            m_Scene.AddObject(sgNodePtr(node.Get()));
    }
    // The buildings of the slice by a plain loop over the spheres (the manager's inequalities),
    // then the slice's quadrant, view and split matrix bound as the manager binds them.
    void BeginSlice(u32 slice)
    {
        const f32(&s)[5] = m_pManager->GetSplits();
        const P3f light = m_pSettings->GetSunLight()->m_Direction;
        const P3f position = m_Camera.m_Position;
        const P3f direction = m_Camera.GetDirection();
        const f32 k = direction.Dot(light) / -light.z;
        m_vSlice.clear();
        for (u32 i = 0; i < k_uBuildings; ++i)
        {
            const f32 d = (m_vX[i] - position.x) * direction.x + (m_vY[i] - position.y) * direction.y +
                          (m_vZ[i] - position.z) * direction.z;
            const f32 e = 2.f * m_vR[i] * k;
            if (s[slice] < d + m_vR[i] + std::max(e, 0.f) && (d - m_vR[i]) + std::min(e, 0.f) < s[slice + 1])
                m_vSlice.push_back(i);
        }
        const f32 half = 256.f;
        const mgViewport viewport((f32)(slice % 2) * half, (f32)(slice / 2) * half, half, half, 0.f, 1.f);
        m_pManager->GetShadowMap()->Begin(&viewport, slice == 0);
        m_pEngine->SetViewMatrix(mmMatrix44(true));
        m_pEngine->SetProjMatrix(m_aMatrices[slice]);
    }
    // The same slices by a plain loop, then the same binding, viewports, matrices and draws.
    u32 DirectDraws()
    {
        ggShadowMap& map = *m_pManager->GetShadowMap();
        u32 drawn = 0;
        for (u32 slice = 0; slice < 4; ++slice)
        {
            BeginSlice(slice);
            DeviceContext* device = mgDevCtx();
            for (u32 index : m_vSlice)
            {
                (void)index;
                device->Draw(k_uVertices, 0);
            }
            drawn += (u32)m_vSlice.size();
            map.End();
        }
        return drawn;
    }
    // The floor of drawing through the scene graph: the same plain loop and the same binding,
    // viewports and matrices, each filed building handed to the scene graph's render action in
    // the shadow pass, as the manager must draw them, through a reference held for the whole run
    // (the manager's slices borrow the scene list's references and count none).
    u32 SceneGraphDraws()
    {
        ggShadowMap& map = *m_pManager->GetShadowMap();
        sgAction& render = *m_pGraph->GetActionCtrl()->GetAction(sgEAction_RENDER);
        sgRenderContext context;
        context.SetPassMask(8);
        render.SetParam(&context);
        u32 drawn = 0;
        for (u32 slice = 0; slice < 4; ++slice)
        {
            BeginSlice(slice);
            for (u32 index : m_vSlice)
                render.Visit(m_vSceneNodes[index]);
            drawn += (u32)m_vSlice.size();
            map.End();
        }
        return drawn;
    }

    std::filesystem::path m_Root;
    std::filesystem::path m_Previous;
    mgEngineDx* m_pEngine = nullptr;
    ggShaderSettingsPtr m_pSettings;
    sgGraphEnginePtr m_pGraph;
    ggTraversalPriorityDepthFirst m_Scene;
    ggShadowManagerPtr m_pManager;
    mgCamera m_Camera;
    std::vector<oxRefPtr<BenchBuilding>> m_vNodes;
    // The same buildings as scene nodes, for the floor's visits.
    std::vector<sgNodePtr> m_vSceneNodes;
    std::vector<f32> m_vX, m_vY, m_vZ, m_vR;
    std::vector<u32> m_vSlice;
    mmMatrix44 m_aMatrices[4];
};

ggShadowBenchWorld& World()
{
    static ggShadowBenchWorld world;
    return world;
}

void ShadowManagerFourSplits(benchmark::State& state)
{
    ggShadowBenchWorld& world = World();
    sgRenderContext context;
    for (auto _ : state)
    {
        world.m_pManager->Render(world.m_Camera, context);
        benchmark::DoNotOptimize(world.m_pManager->GetCasterCount(3));
    }
    u32 casters = 0;
    for (u32 i = 0; i < 4; ++i)
        casters += world.m_pManager->GetCasterCount(i);
    state.counters["draws"] = (double)casters;
}
BENCHMARK(ShadowManagerFourSplits);

void DirectSplitDraws(benchmark::State& state)
{
    ggShadowBenchWorld& world = World();
    u32 drawn = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(drawn = world.DirectDraws());
    state.counters["draws"] = (double)drawn;
}
BENCHMARK(DirectSplitDraws);

void SceneGraphSplitDrawsFloor(benchmark::State& state)
{
    ggShadowBenchWorld& world = World();
    u32 drawn = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(drawn = world.SceneGraphDraws());
    state.counters["draws"] = (double)drawn;
}
BENCHMARK(SceneGraphSplitDrawsFloor);
} // namespace

int main(int argc, char** argv)
{
    return tfRunBenchmarksWithRatio(argc, argv, "ShadowManagerFourSplits", "DirectSplitDraws",
                                    "the shadow manager's four splits of 2,000 buildings over the same draws issued "
                                    "directly after a plain loop over the same spheres (at most 1.3)");
}
