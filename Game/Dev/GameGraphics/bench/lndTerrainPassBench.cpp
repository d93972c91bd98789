// The 85 terrain nodes of a 1024-sample map drawn by the terrain pass renderer with a terrain
// shader of two passes (170 indexed draws on the headless stand-in), against the same 170 draws
// issued directly after one effect setup by a plain loop that makes the same per-node level choice
// and writes the same constants (world matrix, placement rectangle, debug colour). The ratio printed
// at the end is the first over the second (at most 1.3 expected).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "DeviceContext.h"
#include "Effect.h"
#include "IndexBuffer.h"
#include "Shader.h"
#include "TestSupport/tfBenchRatio.h"
#include "VertexBuffer.h"
#include "lndGeometry.h"
#include "lndGeometryManager.h"
#include "lndMaterial.h"
#include "lndPassRenderer.h"
#include "lndShader.h"
#include "lndTestLandscape.h"
#include "lndTextureContainer.h"
#include "mgBenchEngine.h"
#include "mgEngineDx.h"
#include "sgRenderContext.h"
#include "tfD3D11Control.h"

namespace
{
// Builds one landscape world for both benchmarks and draws it in two ways. The lndBenchWorld
// constructor prepares a scratch directory, the engine, the shader and the height map, gathers the
// terrain nodes, then draws and counts one frame each way. TerrainPassRenderer times the pass
// renderer over those nodes, and PlainIndexedDraws times PlainFrame over the same list with the
// same shader and context. The program has to start in the repository root, because the shaders
// are copied from the current directory before it moves to the scratch one.
constexpr u32 k_uSamples = 1024;

// The terrain effect with a technique of two passes.
const char* const k_szEffect = R"(
#include "Landscape.fx"
float4 SecondPS(TerrainOut i) : SV_Target { return float4(0, 1, 0, 1); }
technique11 tTwoPasses
{
    pass p0 { VS_COMPILE_COMMAND TerrainVS(); PS_COMPILE_COMMAND TerrainPS(); SetRasterizerState(TerrainRaster); SetDepthStencilState(TerrainDepth, 0); }
    pass p1 { VS_COMPILE_COMMAND TerrainVS(); PS_COMPILE_COMMAND SecondPS(); SetRasterizerState(TerrainRaster); SetDepthStencilState(TerrainDepth, 0); }
}
)";

// Pins the technique to tTwoPasses. PlainFrame calls the same override, so its 85 nodes also go
// through two passes and make 170 draws.
class lndBenchShader : public lndShader
{
public:
    // The name passed to InitShader is that of the .fx file lndBenchWorld writes to the scratch
    // directory, so Make is called after that file has been written and the engine started.
    void Make(lndMaterial* material, lndRenderSettings* settings)
    {
        InitShader(material, material->GetEditableMaterial(), settings, "lndTerrainPassBench");
    }
    void SelectTechnique() override { SelectTechniqueByName("tTwoPasses"); }
};

struct lndBenchWorld
{
    lndBenchWorld()
    {
        const std::filesystem::path repository = std::filesystem::current_path();
        // The process id in the name keeps two runs at the same time from sharing, and deleting,
        // one directory.
        m_Root = std::filesystem::temp_directory_path() / ("tfterrainpassbench." + std::to_string(getpid()));
        mgBenchCopyShaders(repository, m_Root);
        // An ofstream creates no directories, so Data/Shader has to be there already from the
        // shader copy. The temporary stream closes at the end of the statement, which flushes the
        // text before the engine starts.
        std::ofstream(m_Root / "Data/Shader/lndTerrainPassBench.fx", std::ios::binary) << k_szEffect;
        std::filesystem::current_path(m_Root);
        m_Previous = repository;
        m_pEngine = mgBenchStartEngine(m_Root, u"lndTerrainPassBench");

        m_pMaterial = lndMaterialPtr(OX_NEW(2) lndMaterial);
        m_pContainer = std::make_unique<lndTextureContainer>();
        m_pContainer->Init();
        m_pWorld = std::make_unique<lndTestLandscape>();
        lndLandscape& landscape = *m_pWorld->m_pLandscape;
        m_pShader = std::make_unique<lndBenchShader>();
        m_pShader->SetTexContainer(m_pContainer.get());
        m_pShader->SetLodSettings(&m_pWorld->m_fLod);
        m_pShader->SetHeightMap(landscape.GetHeightMap().Get());
        m_pShader->Make(m_pMaterial.Get(), &m_pWorld->m_RenderSettings);
        landscape.SetShader(m_pShader.get());
        lndHeightMap map;
        map.GetFloatMap().Resize(k_uSamples, k_uSamples);
        map.SetSize(4096.0f, 4096.0f);
        // Raw heights below are (i * 7 + j * 13) % 97 thousandths, so they stay within 0 and
        // 0.096. Sample (10, 10) gives 200 % 97 = 6, hence 0.006.
        map.SetScale(100.0f);
        for (u32 j = 0; j < k_uSamples; ++j)
            for (u32 i = 0; i < k_uSamples; ++i)
                map.SetRawHeight((s32)i, (s32)j, 0.001f * (f32)((i * 7 + j * 13) % 97));
        // The order matters: the samples are copied in, the landscape is told of the change, and
        // only then are nodes collected, so m_vNodes points into the tree as it stands after the
        // change.
        landscape.GetFullMap()->CopyFrom(map);
        landscape.OnHeightMapChanged();
        Collect(*landscape.GetGeometryManager()->GetRoot());
        mmMatrix44 view;
        // PlainFrame sets no view of its own and draws with this one.
        view.SetLookAtRH(P3f(0.0f, -1500.0f, 900.0f), P3f(0.0f, 0.0f, 0.0f), P3f(0.0f, 0.0f, 1.0f));
        m_pEngine->SetViewMatrix(view);
        m_Renderer.SetShader(m_pShader.get());
        m_Renderer.SetLandscape(&landscape);
        for (lndNode* node : m_vNodes)
            m_Renderer.AddNode(node);
        m_Context.SetPassMask(1);
        // Both frames make the 170 draws once with the call log on; the timed frames run without.
        tfD3D11ClearCallLog();
        m_Renderer.Render(m_Context);
        m_uRendererDraws = (u32)tfD3D11CountCalls("DrawIndexed");
        // Without this clear the plain count would take in the renderer's draws as well, 340
        // instead of 170.
        tfD3D11ClearCallLog();
        PlainFrame();
        m_uPlainDraws = (u32)tfD3D11CountCalls("DrawIndexed");
        tfD3D11SetCallLogging(false);
    }
    // Users go before what they were given: the node lists before the landscape that holds the
    // nodes, the landscape before its shader, the shader before its texture container, and all of
    // these before the engine. The current directory leaves m_Root before the tree is removed, and
    // the error_code overload keeps a failed removal from throwing out of the destructor.
    ~lndBenchWorld()
    {
        m_Renderer.ClearNodes();
        m_vNodes.clear();
        m_pWorld.reset();
        m_pShader.reset();
        m_pContainer.reset();
        m_pMaterial = lndMaterialPtr();
        OX_DELETE(m_pEngine);
        std::filesystem::current_path(m_Previous);
        std::error_code ec;
        std::filesystem::remove_all(m_Root, ec);
    }
    // Walks the tree depth first, adding a node before its descendants. The parent passed in is
    // not added itself, and a child of another class is skipped together with everything below it.
    void Collect(sgNode& parent)
    {
        for (u32 i = 0; i < parent.GetNbChild(); ++i)
        {
            oxRefPtr<sgNode> child = parent.GetChild(i);
            if (child->GetClassID() != ggEClassID_LANDSCAPE_NODE)
                continue;
            m_vNodes.push_back(static_cast<lndNode*>(child.Get()));
            Collect(*child);
        }
    }

    // What the pass renderer's draw does, written out: one technique setup, then per pass every
    // node's level, constants and indexed draw.
    void PlainFrame()
    {
        DeviceContext* device = mgDevCtx();
        m_pEngine->SetWorldMatrix(mmMatrix44(true));
        m_pShader->SelectTechnique();
        m_pShader->Commit();
        const boost::shared_ptr<ShaderDx11::Shader>& shader = m_pShader->GetEngineShader();
        WrapperDx11::Effect* effect = m_pShader->GetEffect();
        // Begin gives the number of passes in the selected technique, 2 here.
        const u32 passes = shader->Begin(&m_Context);
        for (u32 pass = 0; pass < passes; ++pass)
        {
            // The first node's vertex declaration serves the whole pass, so the list must not be
            // empty and the nodes must share one layout.
            shader->BeginPass(pass, m_vNodes.front()->GetVertexDeclaration());
            for (lndNode* node : m_vNodes)
            {
                m_pEngine->SetWorldMatrix(node->GetWorldMatrix());
                const u32 count = node->GetGeometryCount();
                u32 level = m_pShader->SelectLevel(node->GetBoundingBox(), count);
                // Keeps the level inside the node's geometries: with a count of 5, level 7 becomes
                // 4. The count must be at least 1, since 0 - 1 wraps round in a u32.
                level = level < count ? level : count - 1;
                const lndGeometry& geometry = node->GetGeometry(level);
                m_pShader->SetPlacementRect(geometry.GetWorldRect());
                effect->SetVector("PatchDebugColor", lndNode::GetDebugColor(level));
                // The matrix, rectangle and colour change per node inside an open pass, so they
                // are committed before each draw.
                effect->CommitChanges();
                geometry.GetIndexBuffer()->Set();
                geometry.GetGridBuffer()->SetStream(0, 0);
                geometry.GetHeightBuffer()->SetStream(1, 0);
                device->SetPrimitiveTopology(4);
                device->DrawIndexed(geometry.GetIndexCount(), 0, 0);
            }
        }
    }

    std::filesystem::path m_Root;
    std::filesystem::path m_Previous;
    mgEngineDx* m_pEngine = nullptr;
    lndMaterialPtr m_pMaterial;
    std::unique_ptr<lndTextureContainer> m_pContainer;
    std::unique_ptr<lndBenchShader> m_pShader;
    std::unique_ptr<lndTestLandscape> m_pWorld;
    // Not owned: plain pointers to nodes of the landscape in m_pWorld, valid only while that tree
    // stands.
    std::vector<lndNode*> m_vNodes;
    lndPassRenderer m_Renderer;
    sgRenderContext m_Context;
    u32 m_uRendererDraws = 0;
    u32 m_uPlainDraws = 0;
};

// Built on the first call, by whichever benchmark runs first and before its timed loop, then
// shared until the program exits.
lndBenchWorld& World()
{
    static lndBenchWorld world;
    return world;
}

void TerrainPassRenderer(benchmark::State& state)
{
    lndBenchWorld& world = World();
    // SkipWithError before the loop leaves it with no iterations, so no return is needed.
    if (world.m_vNodes.size() != 85 || world.m_uRendererDraws != 170)
        state.SkipWithError("the 1024-sample map should give 85 terrain nodes drawn twice");
    for (auto _ : state)
        world.m_Renderer.Render(world.m_Context);
    // Taken from the one counted frame in the constructor, since the call log is off while frames
    // are timed.
    state.counters["draws_per_frame"] = world.m_uRendererDraws;
}
BENCHMARK(TerrainPassRenderer);

void PlainIndexedDraws(benchmark::State& state)
{
    lndBenchWorld& world = World();
    if (world.m_uPlainDraws != 170)
        state.SkipWithError("the plain frame should make 170 draws");
    for (auto _ : state)
        world.PlainFrame();
    state.counters["draws_per_frame"] = world.m_uPlainDraws;
}
BENCHMARK(PlainIndexedDraws);
} // namespace

int main(int argc, char** argv)
{
    // These names must match the functions registered with BENCHMARK.
    return tfRunBenchmarksWithRatio(
        argc, argv, "TerrainPassRenderer", "PlainIndexedDraws",
        "85 terrain nodes in two passes over the same 170 draws made directly (at most 1.3)");
}
