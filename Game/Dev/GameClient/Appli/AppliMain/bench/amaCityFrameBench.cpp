// One frame of the sample city through the camera MAPPY, drawn by the game's display manager
// (cull, submission, every render pass, the present and its read-back of the 1024 x 1024 back
// buffer), against the same frame issued by GL calls alone: a plain loop culls the same scene
// nodes against the same frustum and writes an instance record (the world matrix) per node
// kept, then every clear and draw the GL back end issued for one game frame, recorded once
// (programs, buffers and textures as the back end made them, a vertex array per vertex input,
// the frame's constants in one uniform buffer), is issued again and the picture read back.
// Both sides run in this process's one GL context, on llvmpipe without worker threads
// (LP_NUM_THREADS=0), so that the thread CPU time holds the rasterising too; the two sides take
// turns each iteration. Counter "ratio" is the game's frame over the direct one. Run it from the
// repository root: the game reads Data/ there.
#include <benchmark/benchmark.h>

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "TestSupport/tfBenchRatio.h"
#include "amaBenchGameStart.h"
#include "amaBenchReplay.h"
#include "amaMainApplication.h"
#include "dbDisplayLinks.h"
#include "dbDisplayManager.h"
#include "dsSceneManager.h"
#include "gsScene.h"
#include "mmFrustum.h"
#include "sgGraphic.h"
#include "tfD3D11Control.h"
#include "tfD3D11Gl.h"

namespace
{

// The game, started once on the sample city and left standing for both sides.
struct Game
{
    amaMainApplication* m_pApplication = nullptr;
    dbDisplayManager* m_pDisplay = nullptr;
    std::string m_sWhyNot;
    u32 m_uFrame = 0;
    std::vector<uint8_t> m_vReadBack;
};
Game g_Game;

// The present's rows, top first, packed to four bytes a pixel in red, green, blue, alpha order.
void ReadPresent(void* user, const uint8_t* bytes, UINT width, UINT height, UINT rowPitch, DXGI_FORMAT format)
{
    auto* out = static_cast<std::vector<uint8_t>*>(user);
    out->resize((size_t)width * height * 4);
    const bool bgra = format == DXGI_FORMAT_B8G8R8A8_UNORM || format == DXGI_FORMAT_B8G8R8X8_UNORM;
    for (UINT y = 0; y < height; ++y)
        for (UINT x = 0; x < width; ++x)
        {
            const uint8_t* from = bytes + (size_t)y * rowPitch + (size_t)x * 4;
            uint8_t* to = out->data() + ((size_t)y * width + x) * 4;
            to[0] = from[bgra ? 2 : 0];
            to[1] = from[1];
            to[2] = from[bgra ? 0 : 2];
            to[3] = from[3];
        }
}

// Plays the sample city up to its first month, then looks through MAPPY.
bool StartGame(const std::string& home)
{
    static std::vector<std::string> s_vWords = {"townforge",
                                                "Game/StartCity=Data/Level/Sample/City.cfg",
                                                "Game/CityScripts=Data/Level/Sample",
                                                "Game/RandomSeed=88",
                                                "Platform/QuitAfterTurns=100",
                                                "Application/ScreenWidth=1024",
                                                "Application/ScreenHeight=1024",
                                                std::getenv("TF_BENCH_VERBOSE") ? "Platform/ConsoleLog=all"
                                                                                : "Platform/ConsoleLog=none"};
    if (!amaBenchStartGame(home, s_vWords, g_Game.m_pApplication, g_Game.m_sWhyNot))
        return false;
    std::string previous;
    if (!dbDisplayLinks::s_Get().SelectCamera("MAPPY", &previous))
    {
        g_Game.m_sWhyNot = "no camera MAPPY";
        return false;
    }
    // A few frames for the new camera's culls and streams to settle.
    for (int i = 0; i < 8; ++i)
        g_Game.m_pApplication->Frame(false);
    g_Game.m_pDisplay = dbDisplayManager::s_FindInstance();
    if (!g_Game.m_pDisplay)
        g_Game.m_sWhyNot = "no display manager";
    return g_Game.m_pDisplay != nullptr;
}

// The game's display frame alone, its cull done in the frame, its present read back (asked
// for: without a window on a display only such frames are drawn).
void GameFrame() { amaBenchDrawnFrame(*g_Game.m_pDisplay, g_Game.m_uFrame); }

// ---- The direct side ----

// The graphic nodes of the scene drawn, with their world spheres and matrices.
struct Nodes
{
    std::vector<float> m_vSpheres;  // x y z radius per node
    std::vector<float> m_vMatrices; // 16 per node
};

void CollectNodes(sgNode& node, Nodes& out)
{
    if (node.IsClassCompatible(sgEObjectClassID_GRAPHIC))
        if (auto* graphic = dynamic_cast<sgGraphic*>(&node))
        {
            const mmSphere& sphere = graphic->GetWorldSphere();
            out.m_vSpheres.insert(out.m_vSpheres.end(),
                                  {sphere.center.x, sphere.center.y, sphere.center.z, sphere.radius});
            const mmMatrix44& world = graphic->GetWorldMatrix();
            out.m_vMatrices.insert(out.m_vMatrices.end(), std::begin(world.m), std::end(world.m));
        }
    for (u32 i = 0; i < node.GetNbChild(); ++i)
        if (oxRefPtr<sgNode> child = node.GetChild(i))
            CollectNodes(*child, out);
}

// The nodes kept by the six planes (normals out), their matrices written one after another.
size_t PlainCull(const Nodes& nodes, const float (&planes)[6][4], std::vector<float>& records)
{
    size_t kept = 0;
    const size_t count = nodes.m_vSpheres.size() / 4;
    for (size_t i = 0; i < count; ++i)
    {
        const float* s = &nodes.m_vSpheres[i * 4];
        bool inside = true;
        for (const auto& p : planes)
            inside = inside && p[0] * s[0] + p[1] * s[1] + p[2] * s[2] + p[3] <= s[3];
        if (!inside)
            continue;
        std::memcpy(&records[kept * 16], &nodes.m_vMatrices[i * 16], 16 * sizeof(float));
        ++kept;
    }
    return kept;
}

amaBenchReplay g_Replay;

struct Peer
{
    Nodes m_Nodes;
    float m_aPlanes[6][4] = {};
    std::vector<float> m_vRecords;
    bool m_bReady = false;
};
Peer g_Peer;

// Records one game frame and takes the nodes and the frustum it culled with.
bool PreparePeer(std::string& why)
{
    if (g_Peer.m_bReady)
        return true;
    tfD3D11GlRecordDraws(true);
    GameFrame();
    tfD3D11GlRecordDraws(false);
    g_Replay.Prepare(tfD3D11GlTakeDraws());
    if (g_Replay.DrawCount() == 0)
    {
        why = "the game's frame made no GL draw";
        return false;
    }
    const dsSceneManager* scenes = g_Game.m_pDisplay->GetSceneManager();
    const gsScenePtr scene = scenes ? scenes->GetScene(g_Game.m_pDisplay->GetCurrentSceneType()) : gsScenePtr();
    if (!scene || !scene->GetRoot())
    {
        why = "no scene";
        return false;
    }
    CollectNodes(*scene->GetRoot(), g_Peer.m_Nodes);
    const mmFrustum& frustum = g_Game.m_pDisplay->GetFrustum().m_Frustum;
    for (int i = 0; i < 6; ++i)
    {
        const mmPlane& p = frustum.GetPlane((mmEFrustumPlane)i);
        g_Peer.m_aPlanes[i][0] = p.normal.x;
        g_Peer.m_aPlanes[i][1] = p.normal.y;
        g_Peer.m_aPlanes[i][2] = p.normal.z;
        g_Peer.m_aPlanes[i][3] = p.d;
    }
    g_Peer.m_vRecords.resize(g_Peer.m_Nodes.m_vMatrices.size());
    g_Peer.m_bReady = true;
    return true;
}

void DirectFrame()
{
    const size_t kept = PlainCull(g_Peer.m_Nodes, g_Peer.m_aPlanes, g_Peer.m_vRecords);
    benchmark::DoNotOptimize(kept);
    benchmark::DoNotOptimize(g_Peer.m_vRecords.data());
    g_Replay.Frame();
    benchmark::DoNotOptimize(g_Replay.m_vPixels.data());
}

// A side's thread CPU seconds per frame, as the benchmark's own time.
void BM_CityFrameAgainstDirectGl(benchmark::State& state)
{
    std::string why = g_Game.m_sWhyNot;
    if (!g_Game.m_pDisplay || !PreparePeer(why))
    {
        state.SkipWithError(why.c_str());
        return;
    }
    const size_t draws = g_Replay.DrawCount();
    tfD3D11SetCallLogging(false);
    tfD3D11SetPresentReader(&ReadPresent, &g_Game.m_vReadBack);
    tfBenchSidesInTurn(
        state, [] { return tfTimeThreadCPU([] { GameFrame(); }); },
        [] { return tfTimeThreadCPU([] { DirectFrame(); }); });
    tfD3D11SetPresentReader(nullptr, nullptr);
    tfD3D11SetCallLogging(true);
    state.counters["draws"] = (double)draws;
    state.counters["nodes"] = (double)(g_Peer.m_Nodes.m_vSpheres.size() / 4);
    // The direct frame's picture against the game's (the back end keeps rows top first, as the
    // present hands them): the share of pixels alike.
    const std::vector<uint8_t>& game = g_Game.m_vReadBack;
    const std::vector<uint8_t>& direct = g_Replay.m_vPixels;
    const size_t width = (size_t)g_Replay.m_aiReadSize[0], height = (size_t)g_Replay.m_aiReadSize[1];
    size_t alike = 0;
    if (game.size() == direct.size())
        for (size_t i = 0; i < width * height; ++i)
            alike += std::memcmp(&game[i * 4], &direct[i * 4], 3) == 0;
    state.counters["same_pixels"] = width * height > 0 ? (double)alike / (double)(width * height) : 0.0;
}

// The game's display frame alone and the direct frame alone, for the table's floor.
void BM_GameFrame(benchmark::State& state)
{
    if (!g_Game.m_pDisplay)
    {
        state.SkipWithError(g_Game.m_sWhyNot.c_str());
        return;
    }
    tfD3D11SetCallLogging(false);
    for (auto _ : state)
        GameFrame();
    tfD3D11SetCallLogging(true);
}

void BM_DirectFrame(benchmark::State& state)
{
    std::string why = g_Game.m_sWhyNot;
    if (!g_Game.m_pDisplay || !PreparePeer(why))
    {
        state.SkipWithError(why.c_str());
        return;
    }
    for (auto _ : state)
        DirectFrame();
}

// A temporary home for the game, removed at the end.
struct Home : amaBenchHome
{
    Home() : amaBenchHome("/tmp/tfframebench.XXXXXX") {}
};
} // namespace

BENCHMARK(BM_CityFrameAgainstDirectGl)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_GameFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectFrame)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Before GL starts: llvmpipe rasterises in the calling thread.
    setenv("LP_NUM_THREADS", "0", 1);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    Home home;
    std::string why;
    if (!home.m_bMade)
        g_Game.m_sWhyNot = "no temporary home";
    else if (!tfD3D11GlAvailable(&why))
        g_Game.m_sWhyNot = "no GL 4.5 context here: " + why;
    else
        StartGame(home.m_szPath);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The game's teardown is not what is measured.
    std::fflush(stdout);
    _exit(0);
}
