// The far roads' frame: the flat quads of 20,000 far road sections (sections of 40 along rows,
// each showing one tile of the LOD road texture) drawn by the level-of-detail manager in pass 0:
// its frame list filled, the "RoadLod" effect set up, each quad's prepared 112 bytes copied into
// the dynamic vertex buffer, one draw per 4998 quads, on the recording stand-in. Its peer is a
// plain loop that computes the same quads from the sections' end points, side vectors and slopes
// (corners across the width, packed normals, the tile's texture coordinates) and writes them
// into the same vertex buffer with the same effect set-up and the same draws. The ratio printed
// at the end is the first over the second (at most 1.5 expected).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "DeviceContext.h"
#include "Effect.h"
#include "IndexBuffer.h"
#include "Shader.h"
#include "TestSupport/tfBenchRatio.h"
#include "VertexBuffer.h"
#include "cmNameRegistry.h"
#include "dtLodRoadRenderer.h"
#include "dtLodTile.h"
#include "dtLodTransportManager.h"
#include "dtRoadSectionSet.h"
#include "mgBenchEngine.h"
#include "sgRenderContext.h"
#include "tfD3D11Control.h"
#include "tfEffects11.h"

namespace
{
constexpr u32 k_uSections = 20000;
constexpr f32 k_fWidth = 20.0f;

struct Section
{
    P3f m_Start, m_End;
    P2f m_StartSide, m_EndSide;
    f32 m_fStartSlope, m_fEndSlope;
};

struct LodWorld
{
    LodWorld()
    {
        m_Previous = std::filesystem::current_path();
        m_Root = std::filesystem::temp_directory_path() / ("tflodbench." + std::to_string(getpid()));
        std::error_code error;
        std::filesystem::create_directories(m_Root, error);
        if (!mgBenchCopyShaders(m_Previous, m_Root))
            return;
        // The highlight strip the far roads' effect binds by default.
        std::filesystem::create_directories(m_Root / "Data/Engine/Road", error);
        std::filesystem::copy_file(m_Previous / "Data/Engine/Road/road_highlight_atlas.tga",
                                   m_Root / "Data/Engine/Road/road_highlight_atlas.tga", error);
        std::filesystem::current_path(m_Root);
        m_pEngine = mgBenchStartEngine(m_Root, u"dtLodBench");
        tfD3D11SetCallLogging(false);
        m_pRegistry = std::make_unique<cmRegistrySet>();
        m_pLod = std::make_unique<dtLodTransportManager>();
        m_pLod->Init();
        m_pLod->Ignite(cmIgniteContext());
        if (!m_pLod->GetVertexBuffer() || !m_pLod->GetTechnique())
        {
            std::fprintf(stderr, "the far roads' effect could not be used\n");
            return;
        }
        dtLodTileSource source;
        m_pTile = m_pLod->GetOrCreateTile(dtLodTileSources{source}, P2f(40.0f, k_fWidth));
        m_pTile->SetRectangle(0.5f / 512.0f, 0.5f / 512.0f, 39.5f / 512.0f, 19.5f / 512.0f);
        m_vSections.resize(k_uSections);
        m_vQuads.resize(k_uSections);
        for (u32 i = 0; i < k_uSections; ++i)
        {
            // Rows of 100 sections of 40, gently rising and turning.
            Section& s = m_vSections[i];
            const f32 x = 40.0f * (i % 100), y = 30.0f * (i / 100);
            const f32 turn = 0.001f * (i % 7);
            s.m_Start = P3f(x, y, 0.1f * (i % 5));
            s.m_End = P3f(x + 40.0f, y + 40.0f * turn, 0.1f * ((i + 1) % 5));
            s.m_StartSide = P2f(-turn, 1.0f);
            s.m_EndSide = P2f(-2.0f * turn, 1.0f);
            s.m_fStartSlope = -0.0025f * (i % 3);
            s.m_fEndSlope = -0.0025f * ((i + 1) % 3);
            m_vQuads[i].Lay(s.m_Start, s.m_End, s.m_StartSide, s.m_EndSide, k_fWidth, s.m_fStartSlope, s.m_fEndSlope);
            m_vQuads[i].ShowTile(m_pTile, 0.0f, 1.0f);
        }
        m_Ready = true;
    }
    ~LodWorld()
    {
        if (m_pLod)
        {
            m_pLod->Stop();
            m_pLod->Exit();
        }
        m_pLod.reset();
        m_pRegistry.reset();
        OX_DELETE(m_pEngine);
        std::filesystem::current_path(m_Previous);
        std::error_code error;
        std::filesystem::remove_all(m_Root, error);
    }

    // The frame's far sections handed over and drawn.
    void Lod()
    {
        m_pLod->ClearFarSections();
        for (const dtRoadLodQuad& quad : m_vQuads)
            m_pLod->AddFarSection(&quad, false);
        m_pLod->Render(m_Context, 0);
    }

    // The same quads computed from the sections and written into the same buffer.
    void Plain()
    {
        DeviceContext* device = mgDevCtx();
        const boost::shared_ptr<WrapperDx11::Effect> effect = m_pLod->GetShader()->GetEffect();
        WrapperDx11::VertexBuffer& buffer = *m_pLod->GetVertexBuffer();
        device->SetIndexBuffer(*m_pLod->GetIndexBuffer(), 0);
        buffer.SetStream(0, 0);
        effect->SetTechnique(m_pLod->GetTechnique());
        m_pLod->GetShader()->ApplyParams(&m_Context, false);
        effect->SetFloat("AlphaValue", 1.0f);
        effect->SetTexture("DiffTex", m_pLod->GetTextureRenderer()->GetTexture());
        effect->Begin();
        effect->BeginPass(0, m_pLod->GetVertexDeclaration());
        const f32 half = k_fWidth * 0.5f;
        const f32 u0 = m_pTile->GetLeft(), u1 = m_pTile->GetRight(), vt = m_pTile->GetTop(), vb = m_pTile->GetBottom();
        u8* out = nullptr;
        u32 count = 0;
        auto draw = [&] {
            buffer.Unlock();
            device->SetPrimitiveTopology(4);
            device->DrawIndexed(count * 6, 0, 0);
            count = 0;
        };
        for (const Section& s : m_vSections)
        {
            if (count == 0)
                out = static_cast<u8*>(buffer.Lock(4));
            const P3f* ends[2] = {&s.m_Start, &s.m_End};
            const P2f* sides[2] = {&s.m_StartSide, &s.m_EndSide};
            const f32 slopes[2] = {s.m_fStartSlope, s.m_fEndSlope};
            const f32 across[4] = {-half, half, half, -half};
            const f32 uv[4][2] = {{u0, vb}, {u0, vt}, {u1, vt}, {u1, vb}};
            u8 normals[2][4];
            for (u32 e = 0; e < 2; ++e)
            {
                f32 nx = sides[e]->y, ny = -sides[e]->x;
                const f32 length = std::sqrt(nx * nx + ny * ny);
                nx /= length;
                ny /= length;
                const f32 sine = std::sin(slopes[e]), cosine = std::cos(slopes[e]);
                normals[e][0] = (u8)((cosine * 0.5f + 0.5f) * 255.0f);
                normals[e][1] = (u8)((sine * ny * 0.5f + 0.5f) * 255.0f);
                normals[e][2] = (u8)((sine * nx * 0.5f + 0.5f) * 255.0f);
                normals[e][3] = 0;
            }
            u8* quad = out + count * dtRoadLodQuad::k_Size;
            for (u32 i = 0; i < 4; ++i)
            {
                const u32 e = i < 2 ? 0 : 1;
                const f32 position[3] = {ends[e]->x + across[i] * sides[e]->x, ends[e]->y + across[i] * sides[e]->y,
                                         ends[e]->z + dtRoadLodQuad::k_Raise};
                const f32 tail[3] = {uv[i][0], uv[i][1], 0.0f};
                u8* vertex = quad + i * sizeof(dtLodVertex);
                std::memcpy(vertex, position, 12);
                std::memcpy(vertex + 12, normals[e], 4);
                std::memcpy(vertex + 16, tail, 12);
            }
            if (++count + 3 > dtLodTransportManager::k_BatchCapacity)
                draw();
        }
        if (count > 0)
            draw();
        effect->SetCurrentPass(-1);
    }

    // The draws and the vertex bytes of the last batch one side makes.
    template <class Side>
    std::vector<int64_t> Trace(Side side)
    {
        tfD3D11SetCallLogging(true);
        tfD3D11ClearCallLog();
        side();
        std::vector<int64_t> draws;
        for (const tfD3D11Call& call : tfD3D11GetCallLog())
            if (std::string(call.m_pCall) == "DrawIndexed")
                draws.push_back(call.m_aArgs[0]);
        tfD3D11SetCallLogging(false);
        return draws;
    }

    std::filesystem::path m_Root, m_Previous;
    mgEngineDx* m_pEngine = nullptr;
    std::unique_ptr<cmRegistrySet> m_pRegistry;
    std::unique_ptr<dtLodTransportManager> m_pLod;
    dtLodTile* m_pTile = nullptr;
    std::vector<Section> m_vSections;
    std::vector<dtRoadLodQuad> m_vQuads;
    sgRenderContext m_Context;
    bool m_Ready = false;
};

LodWorld& World()
{
    static LodWorld world;
    return world;
}

void LodQuads(benchmark::State& state)
{
    LodWorld& world = World();
    if (!world.m_Ready)
    {
        state.SkipWithError("the far roads could not be made");
        return;
    }
    for (auto _ : state)
        world.Lod();
    state.counters["draws"] = (double)world.Trace([&] { world.Lod(); }).size();
}
BENCHMARK(LodQuads);

void PlainQuadLoop(benchmark::State& state)
{
    LodWorld& world = World();
    if (!world.m_Ready)
    {
        state.SkipWithError("the far roads could not be made");
        return;
    }
    for (auto _ : state)
        world.Plain();
    state.counters["draws"] = (double)world.Trace([&] { world.Plain(); }).size();
}
BENCHMARK(PlainQuadLoop);

// Both sides each iteration, the order swapped every iteration: counter "ratio" holds under a
// changing load.
void LodInTurn(benchmark::State& state)
{
    LodWorld& world = World();
    if (!world.m_Ready)
    {
        state.SkipWithError("the far roads could not be made");
        return;
    }
    const std::vector<int64_t> draws = world.Trace([&] { world.Lod(); });
    if (draws.empty() || draws != world.Trace([&] { world.Plain(); }))
    {
        state.SkipWithError("the two sides make different draws");
        return;
    }
    tfBenchSidesInTurn(
        state, [&]() { return tfTimeThreadCPU([&]() { world.Lod(); }); },
        [&]() { return tfTimeThreadCPU([&]() { world.Plain(); }); });
    state.counters["draws"] = (double)draws.size();
}
BENCHMARK(LodInTurn);
} // namespace

int main(int argc, char** argv)
{
    return tfRunBenchmarksWithRatio(argc, argv, "LodQuads", "PlainQuadLoop",
                                    "the far roads' quads over the plain quad loop (at most 1.5)");
}
