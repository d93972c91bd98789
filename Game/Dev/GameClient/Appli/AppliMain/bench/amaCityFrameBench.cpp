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
#include <map>
#include <string>
#include <vector>

#include "TestSupport/tfBenchRatio.h"
#include "amaBenchGameStart.h"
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

struct Replay
{
    std::vector<tfD3D11GlDraw> m_vDraws;
    std::vector<GLuint> m_vVaos;              // per record
    std::vector<std::vector<GLintptr>> m_vAt; // per record, per uniform entry: offset in m_vBytes
    std::vector<uint8_t> m_vBytes;            // every constant of the frame, blocks aligned
    GLuint m_uUniforms = 0;
    GLuint m_uReadFramebuffer = 0;
    GLint m_aiReadSize[2] = {};
    std::vector<uint8_t> m_vPixels;
};
Replay g_Replay;

std::string VertexKey(const tfD3D11GlDraw& d)
{
    std::string key;
    auto add = [&](const void* p, size_t n) { key.append(static_cast<const char*>(p), n); };
    for (const tfD3D11GlAttribute& a : d.m_vAttributes)
        add(&a, sizeof(a));
    for (const tfD3D11GlVertexBinding& b : d.m_vBindings)
        add(&b, sizeof(b));
    add(&d.m_uIndexBuffer, sizeof(d.m_uIndexBuffer));
    return key;
}

// Vertex arrays and the uniform buffer of the recorded frame, made once.
void PrepareReplay()
{
    Replay& r = g_Replay;
    GLint align = 256;
    glGetIntegerv(GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT, &align);
    std::map<std::string, GLuint> vaos;
    for (const tfD3D11GlDraw& d : r.m_vDraws)
    {
        GLuint vao = 0;
        if (d.m_eKind == tfD3D11GlDraw::E_DRAW)
        {
            GLuint& made = vaos[VertexKey(d)];
            if (!made)
            {
                glCreateVertexArrays(1, &made);
                for (const tfD3D11GlAttribute& a : d.m_vAttributes)
                {
                    if (a.m_bInteger)
                        glVertexArrayAttribIFormat(made, a.m_uLocation, a.m_iSize, a.m_uType, a.m_uOffset);
                    else
                        glVertexArrayAttribFormat(made, a.m_uLocation, a.m_iSize, a.m_uType, a.m_bNormalized,
                                                  a.m_uOffset);
                    glVertexArrayAttribBinding(made, a.m_uLocation, a.m_uBinding);
                    glEnableVertexArrayAttrib(made, a.m_uLocation);
                }
                for (const tfD3D11GlVertexBinding& b : d.m_vBindings)
                {
                    glVertexArrayVertexBuffer(made, b.m_uSlot, b.m_uBuffer, (GLintptr)b.m_iOffset,
                                              (GLsizei)b.m_uStride);
                    glVertexArrayBindingDivisor(made, b.m_uSlot, b.m_uDivisor);
                }
                if (d.m_uIndexBuffer)
                    glVertexArrayElementBuffer(made, d.m_uIndexBuffer);
            }
            vao = made;
        }
        r.m_vVaos.push_back(vao);
        std::vector<GLintptr>& at = r.m_vAt.emplace_back();
        for (const tfD3D11GlUniforms& u : d.m_vUniforms)
        {
            const size_t start = (r.m_vBytes.size() + (size_t)align - 1) / (size_t)align * (size_t)align;
            r.m_vBytes.resize(start);
            r.m_vBytes.insert(r.m_vBytes.end(), u.m_vBytes.begin(), u.m_vBytes.end());
            at.push_back((GLintptr)start);
        }
        if (d.m_eKind == tfD3D11GlDraw::E_DRAW)
        {
            r.m_uReadFramebuffer = d.m_uFramebuffer;
            r.m_aiReadSize[0] = (GLint)d.m_Fixed.m_afViewport[2];
            r.m_aiReadSize[1] = (GLint)d.m_Fixed.m_afViewport[3];
        }
    }
    glCreateBuffers(1, &r.m_uUniforms);
    glNamedBufferStorage(r.m_uUniforms, (GLsizeiptr)std::max<size_t>(r.m_vBytes.size(), 16), nullptr,
                         GL_DYNAMIC_STORAGE_BIT);
    r.m_vPixels.resize((size_t)r.m_aiReadSize[0] * (size_t)r.m_aiReadSize[1] * 4);
}

void ApplyFixed(const tfD3D11GlFixedState& f)
{
    auto set = [](GLenum cap, uint32_t on) { on ? glEnable(cap) : glDisable(cap); };
    glPolygonMode(GL_FRONT_AND_BACK, f.m_uPolygonMode);
    set(GL_CULL_FACE, f.m_uCull);
    glCullFace(f.m_uCullFace);
    glFrontFace(f.m_uFrontFace);
    set(GL_DEPTH_CLAMP, f.m_uDepthClamp);
    set(GL_POLYGON_OFFSET_FILL, f.m_uPolygonOffset);
    glPolygonOffset(f.m_afOffset[0], f.m_afOffset[1]);
    set(GL_SCISSOR_TEST, f.m_uScissor);
    glScissor(f.m_aiScissor[0], f.m_aiScissor[1], f.m_aiScissor[2], f.m_aiScissor[3]);
    set(GL_BLEND, f.m_uBlend);
    glBlendFuncSeparate(f.m_auBlend[0], f.m_auBlend[1], f.m_auBlend[2], f.m_auBlend[3]);
    glBlendEquationSeparate(f.m_auBlend[4], f.m_auBlend[5]);
    glBlendColor(f.m_afBlendColour[0], f.m_afBlendColour[1], f.m_afBlendColour[2], f.m_afBlendColour[3]);
    glColorMask(f.m_uColourMask & 1, (f.m_uColourMask >> 1) & 1, (f.m_uColourMask >> 2) & 1,
                (f.m_uColourMask >> 3) & 1);
    set(GL_SAMPLE_ALPHA_TO_COVERAGE, f.m_uAlphaToCoverage);
    glEnable(GL_SAMPLE_MASK);
    glSampleMaski(0, f.m_uSampleMask);
    set(GL_DEPTH_TEST, f.m_uDepthTest);
    glDepthFunc(f.m_uDepthFunc);
    glDepthMask(f.m_uDepthMask ? GL_TRUE : GL_FALSE);
    glViewportIndexedf(0, f.m_afViewport[0], f.m_afViewport[1], f.m_afViewport[2], f.m_afViewport[3]);
    glDepthRangeIndexed(0, f.m_afDepthRange[0], f.m_afDepthRange[1]);
}

// The recorded frame issued again, state set only where it changes, then read back.
void ReplayFrame()
{
    Replay& r = g_Replay;
    GLint standInVao = 0, standInRead = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &standInVao);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &standInRead);
    glNamedBufferSubData(r.m_uUniforms, 0, (GLsizeiptr)r.m_vBytes.size(), r.m_vBytes.data());
    GLuint fbo = ~0u, program = ~0u, vao = ~0u;
    const tfD3D11GlFixedState* fixed = nullptr;
    for (size_t i = 0; i < r.m_vDraws.size(); ++i)
    {
        const tfD3D11GlDraw& d = r.m_vDraws[i];
        if (d.m_eKind == tfD3D11GlDraw::E_CLEAR_COLOUR)
        {
            glDisable(GL_SCISSOR_TEST);
            glColorMaski(0, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            glClearNamedFramebufferfv(d.m_uFramebuffer, GL_COLOR, 0, d.m_afClear);
            fixed = nullptr;
            continue;
        }
        if (d.m_eKind == tfD3D11GlDraw::E_CLEAR_DEPTH)
        {
            glDisable(GL_SCISSOR_TEST);
            glDepthMask(GL_TRUE);
            glStencilMask(0xFF);
            const bool depth = d.m_uClearFlags & D3D11_CLEAR_DEPTH, stencil = d.m_uClearFlags & D3D11_CLEAR_STENCIL;
            if (depth && stencil)
                glClearNamedFramebufferfi(d.m_uFramebuffer, GL_DEPTH_STENCIL, 0, d.m_afClear[0], (GLint)d.m_afClear[1]);
            else if (depth)
                glClearNamedFramebufferfv(d.m_uFramebuffer, GL_DEPTH, 0, d.m_afClear);
            fixed = nullptr;
            continue;
        }
        if (d.m_uFramebuffer != fbo)
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo = d.m_uFramebuffer);
        if (d.m_uProgram != program)
            glUseProgram(program = d.m_uProgram);
        if (r.m_vVaos[i] != vao)
            glBindVertexArray(vao = r.m_vVaos[i]);
        if (!fixed || !(*fixed == d.m_Fixed))
            ApplyFixed(d.m_Fixed);
        fixed = &d.m_Fixed;
        for (size_t u = 0; u < d.m_vUniforms.size(); ++u)
        {
            const tfD3D11GlUniforms& values = d.m_vUniforms[u];
            if (values.m_iBinding >= 0)
                glBindBufferRange(GL_UNIFORM_BUFFER, (GLuint)values.m_iBinding, r.m_uUniforms, r.m_vAt[i][u],
                                  (GLsizeiptr)values.m_vBytes.size());
            else
                glProgramUniform4fv(d.m_uProgram, values.m_iLocation, (GLsizei)(values.m_vBytes.size() / 16),
                                    reinterpret_cast<const GLfloat*>(r.m_vBytes.data() + r.m_vAt[i][u]));
        }
        for (const tfD3D11GlTexture& t : d.m_vTextures)
        {
            glBindTextureUnit(t.m_uUnit, t.m_uTexture);
            glBindSampler(t.m_uUnit, t.m_uSampler);
        }
        if (d.m_uIndexType)
            glDrawElementsInstancedBaseVertexBaseInstance(d.m_uMode, d.m_iCount, d.m_uIndexType,
                                                          reinterpret_cast<const void*>((uintptr_t)d.m_iIndexOffset),
                                                          d.m_iInstances, d.m_iBaseVertex, d.m_uBaseInstance);
        else
            glDrawArraysInstancedBaseInstance(d.m_uMode, d.m_iFirst, d.m_iCount, d.m_iInstances, d.m_uBaseInstance);
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, r.m_uReadFramebuffer);
    glReadPixels(0, 0, r.m_aiReadSize[0], r.m_aiReadSize[1], GL_RGBA, GL_UNSIGNED_BYTE, r.m_vPixels.data());
    benchmark::DoNotOptimize(r.m_vPixels.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, (GLuint)standInRead);
    glBindVertexArray((GLuint)standInVao);
}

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
    g_Replay.m_vDraws = tfD3D11GlTakeDraws();
    size_t draws = 0;
    for (const tfD3D11GlDraw& d : g_Replay.m_vDraws)
        draws += d.m_eKind == tfD3D11GlDraw::E_DRAW;
    if (draws == 0)
    {
        why = "the game's frame made no GL draw";
        return false;
    }
    PrepareReplay();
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
    ReplayFrame();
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
    size_t draws = 0;
    for (const tfD3D11GlDraw& d : g_Replay.m_vDraws)
        draws += d.m_eKind == tfD3D11GlDraw::E_DRAW;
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
