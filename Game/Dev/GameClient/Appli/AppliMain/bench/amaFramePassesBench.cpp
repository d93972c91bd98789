// The sample city's GAME view at 1280 x 720 drawn by the game's display manager, pass by pass,
// at each quality level (the render-settings files Low, Medium and High; the hardware benchmark
// recommends Low on the software rasteriser), against a plain-GL peer that draws the frame's
// visible triangles once with one simple shader at the same size.
//
// Each level runs in a child process of its own (the game owns process-wide singletons and
// reads its render settings at its first frame): the game starts headless on the GL back end
// with that level's file, plays the sample city to its first month and keeps the game camera.
// Its frames are drawn on request with the cull done in the frame and the present read back.
// "frame_ms" and "frame_cpu_ms" are a frame's wall and process CPU time (the rasteriser's
// threads included), "fps" the frames a second of that wall time. The pass table then comes
// from frames whose passes are timed apart: at the start and the end of each render pass the
// scene-graph engine announces (shadow map, reflection, the six passes of the display's list)
// GL is finished, so that each pass holds its rasterising; "outside" is the rest of such a
// frame (cull, submission before the passes, interface, present and read-back).
//
// The peer: the vertex stages of the draws of the frame's main passes (Opac, Alpha, Add) are run
// once through transform feedback, which keeps each triangle's clip-space corners; the peer
// frame clears a 1280 x 720 colour and depth target, draws all of those triangles with one
// program (the corners as they are, one colour, depth tested, each draw's face culling kept)
// and reads the picture back. The two sides take turns; "ratio" is the game frame's process CPU
// time over the peer's.
//
// The floor: every clear and draw of one whole game frame (each pass, its targets, the game's
// own programs, textures and constants: the shading its materials ask for) recorded once and
// issued again by GL calls alone each frame, without the engine around it (amaBenchReplay), the
// last target read back. It takes its turn with the two others; "floor_ratio" is its process
// CPU time over the peer's, "floor_fps" its frames a second, the figures the game frame cannot go
// below while it draws what the level asks for. Run it from the repository root; LP_NUM_THREADS
// (default 4) sets the rasteriser's threads.
#include <benchmark/benchmark.h>

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "amaBenchGameStart.h"
#include "amaBenchReplay.h"
#include "amaMainApplication.h"
#include "dbDisplayManager.h"
#include "sgGraphEngine.h"
#include "sgRenderContext.h"
#include "tfD3D11Control.h"
#include "tfD3D11Gl.h"

namespace
{

constexpr int kWidth = 1280, kHeight = 720;
constexpr unsigned kPlainFrames = 12, kPassFrames = 6, kWarmUpFrames = 6;
constexpr unsigned kMaxPasses = 16;

// What a child measured, written to its parent through a pipe.
struct PassFigures
{
    u32 m_uMask = 0;
    u32 m_uCount = 0; // times the pass ran over the timed frames
    double m_dWallMs = 0.0, m_dCpuMs = 0.0;
};
struct LevelFigures
{
    char m_szWhyNot[160] = {};
    double m_dFrameWallMs = 0.0, m_dFrameCpuMs = 0.0;
    double m_dPeerWallMs = 0.0, m_dPeerCpuMs = 0.0;
    double m_dFloorWallMs = 0.0, m_dFloorCpuMs = 0.0;
    u32 m_uFloorDraws = 0;
    double m_dPassFrameWallMs = 0.0, m_dPassFrameCpuMs = 0.0;
    u32 m_uTriangles = 0, m_uDraws = 0, m_uPasses = 0;
    PassFigures m_aPasses[kMaxPasses];
};

double CpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return (double)t.tv_sec + 1e-9 * (double)t.tv_nsec;
}
double WallSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

const char* PassName(u32 mask)
{
    switch (mask)
    {
    case 0x1000:
        return "PrepareRenderPass";
    case 0x400:
        return "SimInfos";
    case 0x1:
        return "Opac";
    case 0x2:
        return "Alpha";
    case 0x4:
        return "Add";
    case 0x2000:
        return "Osd";
    case 0x8:
        return "ShadowMap";
    case 0x800:
        return "Reflection";
    default:
        return nullptr;
    }
}

// ---- The game side (in the child) ----

struct Game
{
    amaMainApplication* m_pApplication = nullptr;
    dbDisplayManager* m_pDisplay = nullptr;
    u32 m_uFrame = 0;
    std::vector<uint8_t> m_vReadBack;
    // The pass timing, on while the pass frames run.
    bool m_bTimingPasses = false;
    double m_dPassWall = 0.0, m_dPassCpu = 0.0;
    std::map<u32, PassFigures> m_mPasses;
    // The recording of the main passes' draws for the peer, on for one frame.
    bool m_bRecordMain = false;
    // The reflection target read back at the end of its pass, on for one frame.
    bool m_bReadReflection = false;
    std::vector<uint8_t> m_vReflection;
    GLint m_aReflectionSize[2] = {};
};
Game g_Game;

void ReadPresent(void* user, const uint8_t* bytes, UINT width, UINT height, UINT rowPitch, DXGI_FORMAT)
{
    auto* out = static_cast<std::vector<uint8_t>*>(user);
    out->resize((size_t)width * height * 4);
    for (UINT y = 0; y < height; ++y)
        std::memcpy(out->data() + (size_t)y * width * 4, bytes + (size_t)y * rowPitch, (size_t)width * 4);
}

// The colour of the target bound for drawing, as rows from the top.
void ReadBoundTarget(std::vector<uint8_t>& out, GLint (&size)[2])
{
    GLint draw = 0, read = 0, viewport[4] = {};
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
    glGetIntegerv(GL_VIEWPORT, viewport);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, (GLuint)draw);
    size[0] = kWidth;
    size[1] = kHeight;
    std::vector<uint8_t> rows((size_t)kWidth * kHeight * 4);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, (GLuint)read);
    out.resize(rows.size());
    for (int y = 0; y < kHeight; ++y)
        std::memcpy(out.data() + (size_t)y * kWidth * 4, rows.data() + (size_t)(kHeight - 1 - y) * kWidth * 4,
                    (size_t)kWidth * 4);
}

// Writes RGBA rows as a binary PPM (the alpha left out).
void WritePicture(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height)
{
    if (rgba.size() < (size_t)width * height * 4)
        return;
    if (FILE* f = std::fopen(path.c_str(), "wb"))
    {
        std::fprintf(f, "P6\n%d %d\n255\n", width, height);
        for (size_t i = 0; i < (size_t)width * height; ++i)
            std::fwrite(rgba.data() + i * 4, 1, 3, f);
        std::fclose(f);
    }
}

void OnPassBegin(bool&, sgRenderContext& context)
{
    const u32 mask = context.GetPassMask();
    if (g_Game.m_bRecordMain && mask == 0x1)
        tfD3D11GlRecordDraws(true);
    if (!g_Game.m_bTimingPasses)
        return;
    glFinish();
    g_Game.m_dPassWall = WallSeconds();
    g_Game.m_dPassCpu = CpuSeconds();
}

void OnPassEnd(sgRenderContext& context)
{
    const u32 mask = context.GetPassMask();
    if (g_Game.m_bRecordMain && mask == 0x4)
        tfD3D11GlRecordDraws(false);
    if (g_Game.m_bReadReflection && mask == 0x800)
        ReadBoundTarget(g_Game.m_vReflection, g_Game.m_aReflectionSize);
    if (!g_Game.m_bTimingPasses)
        return;
    glFinish();
    PassFigures& pass = g_Game.m_mPasses[mask];
    pass.m_uMask = mask;
    ++pass.m_uCount;
    pass.m_dWallMs += 1000.0 * (WallSeconds() - g_Game.m_dPassWall);
    pass.m_dCpuMs += 1000.0 * (CpuSeconds() - g_Game.m_dPassCpu);
}

bool StartGame(const std::string& home, const char* level, std::string& why)
{
    static std::vector<std::string> s_vWords;
    s_vWords = {"townforge",
                "Game/StartCity=Data/Level/Sample/City.cfg",
                "Game/CityScripts=Data/Level/Sample",
                "Game/RandomSeed=88",
                "Platform/QuitAfterTurns=100",
                "Sound/SoundManager/UseSound=0",
                "Render/Backend=gl",
                "Application/ScreenWidth=" + std::to_string(kWidth),
                "Application/ScreenHeight=" + std::to_string(kHeight),
                std::string("Application/RenderSettings=Data/Config/RenderSettings/") + level + ".xml",
                std::getenv("TF_BENCH_VERBOSE") ? "Platform/ConsoleLog=all" : "Platform/ConsoleLog=none"};
    if (!amaBenchStartGame(home, s_vWords, g_Game.m_pApplication, why))
        return false;
    g_Game.m_pDisplay = dbDisplayManager::s_FindInstance();
    if (!g_Game.m_pDisplay || !g_Game.m_pDisplay->GetSceneObject())
    {
        why = "no display manager or no scene";
        return false;
    }
    return true;
}

// One frame of the game camera's view, its cull done in the frame, its present read back.
void GameFrame()
{
    amaBenchDrawnFrame(*g_Game.m_pDisplay, g_Game.m_uFrame);
    glFinish();
}

// ---- The peer (in the child, in the game's GL context) ----

struct Peer
{
    GLuint m_uCorners = 0; // clip-space corners, four floats each, three a triangle
    GLuint m_uVao = 0;     // reads m_uCorners
    GLuint m_uProgram = 0; // the corners as they are, one colour
    GLuint m_uFramebuffer = 0, m_uColour = 0, m_uDepth = 0;
    struct Group
    {
        tfD3D11GlFixedState m_Cull; // the face culling of the draws of the group
        GLint m_iFirst = 0;
        GLsizei m_iCount = 0;
    };
    std::vector<Group> m_vGroups;
    std::vector<uint8_t> m_vPixels;
    u32 m_uTriangles = 0, m_uDraws = 0;
};
Peer g_Peer;

GLuint CompileProgram(const char* vertex, const char* fragment)
{
    const auto stage = [](GLenum type, const char* text) {
        const GLuint shader = glCreateShader(type);
        glShaderSource(shader, 1, &text, nullptr);
        glCompileShader(shader);
        return shader;
    };
    const GLuint program = glCreateProgram();
    const GLuint vs = stage(GL_VERTEX_SHADER, vertex), fs = stage(GL_FRAGMENT_SHADER, fragment);
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    return linked ? program : 0;
}

// A program of the recorded draw's vertex stage alone that keeps gl_Position through transform
// feedback: its attribute locations and uniform block bindings as the draw's program has them.
struct CaptureProgram
{
    GLuint m_uProgram = 0;
    std::map<GLint, GLint> m_mLocations; // the draw's program's uniform locations to this one's
};

CaptureProgram MakeCaptureProgram(GLuint original)
{
    CaptureProgram made;
    GLuint shaders[8] = {};
    GLsizei count = 0;
    glGetAttachedShaders(original, 8, &count, shaders);
    GLuint vertex = 0;
    for (GLsizei i = 0; i < count; ++i)
    {
        GLint type = 0;
        glGetShaderiv(shaders[i], GL_SHADER_TYPE, &type);
        if (type == GL_VERTEX_SHADER)
            vertex = shaders[i];
    }
    if (!vertex)
        return made;
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    char name[256];
    GLint attributes = 0;
    glGetProgramiv(original, GL_ACTIVE_ATTRIBUTES, &attributes);
    for (GLint i = 0; i < attributes; ++i)
    {
        GLint size = 0;
        GLenum type = 0;
        glGetActiveAttrib(original, (GLuint)i, sizeof(name), nullptr, &size, &type, name);
        const GLint location = glGetAttribLocation(original, name);
        if (location >= 0 && std::strncmp(name, "gl_", 3) != 0)
            glBindAttribLocation(program, (GLuint)location, name);
    }
    const char* varyings[] = {"gl_Position"};
    glTransformFeedbackVaryings(program, 1, varyings, GL_INTERLEAVED_ATTRIBS);
    glLinkProgram(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked)
    {
        glDeleteProgram(program);
        return made;
    }
    GLint blocks = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORM_BLOCKS, &blocks);
    for (GLint i = 0; i < blocks; ++i)
    {
        glGetActiveUniformBlockName(program, (GLuint)i, sizeof(name), nullptr, name);
        const GLuint theirs = glGetUniformBlockIndex(original, name);
        GLint binding = 0;
        if (theirs != GL_INVALID_INDEX)
            glGetActiveUniformBlockiv(original, theirs, GL_UNIFORM_BLOCK_BINDING, &binding);
        glUniformBlockBinding(program, (GLuint)i, (GLuint)binding);
    }
    GLint uniforms = 0;
    glGetProgramiv(original, GL_ACTIVE_UNIFORMS, &uniforms);
    for (GLint i = 0; i < uniforms; ++i)
    {
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(original, (GLuint)i, sizeof(name), nullptr, &size, &type, name);
        const GLint theirs = glGetUniformLocation(original, name), mine = glGetUniformLocation(program, name);
        if (theirs < 0 || mine < 0)
            continue;
        made.m_mLocations[theirs] = mine;
        // Samplers read the units the draw's program reads.
        if (type == GL_SAMPLER_2D || type == GL_SAMPLER_2D_ARRAY || type == GL_SAMPLER_3D || type == GL_SAMPLER_CUBE ||
            type == GL_SAMPLER_2D_SHADOW)
        {
            GLint unit = 0;
            glGetUniformiv(original, theirs, &unit);
            glProgramUniform1i(program, mine, unit);
        }
    }
    made.m_uProgram = program;
    return made;
}

u32 TrianglesOf(const tfD3D11GlDraw& d)
{
    const u32 count = (u32)std::max(d.m_iCount, 0), instances = (u32)std::max(d.m_iInstances, 1);
    if (d.m_uMode == GL_TRIANGLES)
        return count / 3 * instances;
    if (d.m_uMode == GL_TRIANGLE_STRIP || d.m_uMode == GL_TRIANGLE_FAN)
        return count >= 3 ? (count - 2) * instances : 0;
    return 0;
}

// Runs the vertex stage of each recorded triangle draw into the corner buffer.
bool CaptureTriangles(const std::vector<tfD3D11GlDraw>& draws, std::string& why)
{
    Peer& peer = g_Peer;
    u64 total = 0;
    for (const tfD3D11GlDraw& d : draws)
        if (d.m_eKind == tfD3D11GlDraw::E_DRAW)
            total += TrianglesOf(d);
    if (total == 0)
    {
        why = "the main passes drew no triangle";
        return false;
    }
    glCreateBuffers(1, &peer.m_uCorners);
    glNamedBufferStorage(peer.m_uCorners, (GLsizeiptr)(total * 3 * 16), nullptr, 0);
    GLuint uniforms = 0;
    glCreateBuffers(1, &uniforms);
    GLint align = 256;
    glGetIntegerv(GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT, &align);
    GLuint query = 0;
    glGenQueries(1, &query);
    std::map<GLuint, CaptureProgram> programs;
    GLint standInVao = 0, standInProgram = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &standInVao);
    glGetIntegerv(GL_CURRENT_PROGRAM, &standInProgram);
    glEnable(GL_RASTERIZER_DISCARD);
    u64 written = 0;
    for (const tfD3D11GlDraw& d : draws)
    {
        const u32 triangles = d.m_eKind == tfD3D11GlDraw::E_DRAW ? TrianglesOf(d) : 0;
        if (triangles == 0)
            continue;
        auto found = programs.find(d.m_uProgram);
        if (found == programs.end())
            found = programs.emplace(d.m_uProgram, MakeCaptureProgram(d.m_uProgram)).first;
        const CaptureProgram& capture = found->second;
        if (!capture.m_uProgram)
            continue;
        glUseProgram(capture.m_uProgram);
        const GLuint vao = amaBenchReplay::MakeVertexArray(d);
        glBindVertexArray(vao);
        std::vector<uint8_t> bytes;
        std::vector<GLintptr> at;
        for (const tfD3D11GlUniforms& u : d.m_vUniforms)
        {
            const size_t start = (bytes.size() + (size_t)align - 1) / (size_t)align * (size_t)align;
            bytes.resize(start);
            bytes.insert(bytes.end(), u.m_vBytes.begin(), u.m_vBytes.end());
            at.push_back((GLintptr)start);
        }
        glNamedBufferData(uniforms, (GLsizeiptr)std::max<size_t>(bytes.size(), 16), bytes.data(), GL_STREAM_DRAW);
        for (size_t u = 0; u < d.m_vUniforms.size(); ++u)
        {
            const tfD3D11GlUniforms& values = d.m_vUniforms[u];
            if (values.m_iBinding >= 0)
                glBindBufferRange(GL_UNIFORM_BUFFER, (GLuint)values.m_iBinding, uniforms, at[u],
                                  (GLsizeiptr)values.m_vBytes.size());
            else if (auto mine = capture.m_mLocations.find(values.m_iLocation); mine != capture.m_mLocations.end())
                glProgramUniform4fv(capture.m_uProgram, mine->second, (GLsizei)(values.m_vBytes.size() / 16),
                                    reinterpret_cast<const GLfloat*>(values.m_vBytes.data()));
        }
        for (const tfD3D11GlTexture& t : d.m_vTextures)
        {
            glBindTextureUnit(t.m_uUnit, t.m_uTexture);
            glBindSampler(t.m_uUnit, t.m_uSampler);
        }
        glBindBufferRange(GL_TRANSFORM_FEEDBACK_BUFFER, 0, peer.m_uCorners, (GLintptr)(written * 48),
                          (GLsizeiptr)((u64)triangles * 48));
        glBeginQuery(GL_TRANSFORM_FEEDBACK_PRIMITIVES_WRITTEN, query);
        glBeginTransformFeedback(GL_TRIANGLES);
        if (d.m_uIndexType)
            glDrawElementsInstancedBaseVertexBaseInstance(d.m_uMode, d.m_iCount, d.m_uIndexType,
                                                          reinterpret_cast<const void*>((uintptr_t)d.m_iIndexOffset),
                                                          d.m_iInstances, d.m_iBaseVertex, d.m_uBaseInstance);
        else
            glDrawArraysInstancedBaseInstance(d.m_uMode, d.m_iFirst, d.m_iCount, d.m_iInstances, d.m_uBaseInstance);
        glEndTransformFeedback();
        glEndQuery(GL_TRANSFORM_FEEDBACK_PRIMITIVES_WRITTEN);
        GLuint primitives = 0;
        glGetQueryObjectuiv(query, GL_QUERY_RESULT, &primitives);
        glBindVertexArray(0);
        glDeleteVertexArrays(1, &vao);
        if (primitives == 0)
            continue;
        tfD3D11GlFixedState cull;
        cull.m_uCull = d.m_Fixed.m_uCull;
        cull.m_uCullFace = d.m_Fixed.m_uCullFace;
        cull.m_uFrontFace = d.m_Fixed.m_uFrontFace;
        if (peer.m_vGroups.empty() || !(peer.m_vGroups.back().m_Cull == cull))
            peer.m_vGroups.push_back({cull, (GLint)(written * 3), 0});
        peer.m_vGroups.back().m_iCount += (GLsizei)(primitives * 3);
        written += primitives;
        ++peer.m_uDraws;
    }
    glDisable(GL_RASTERIZER_DISCARD);
    glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, 0);
    glUseProgram((GLuint)standInProgram);
    glBindVertexArray((GLuint)standInVao);
    glDeleteQueries(1, &query);
    glDeleteBuffers(1, &uniforms);
    for (auto& [original, capture] : programs)
        if (capture.m_uProgram)
            glDeleteProgram(capture.m_uProgram);
    peer.m_uTriangles = (u32)written;
    if (written == 0)
    {
        why = "no triangle came through transform feedback";
        return false;
    }
    peer.m_uProgram = CompileProgram("#version 450\nlayout(location = 0) in vec4 corner;\n"
                                     "void main() { gl_Position = corner; }\n",
                                     "#version 450\nlayout(location = 0) out vec4 colour;\n"
                                     "void main() { colour = vec4(0.6, 0.6, 0.6, 1.0); }\n");
    if (!peer.m_uProgram)
    {
        why = "the peer's program did not link";
        return false;
    }
    glCreateVertexArrays(1, &peer.m_uVao);
    glVertexArrayAttribFormat(peer.m_uVao, 0, 4, GL_FLOAT, GL_FALSE, 0);
    glVertexArrayAttribBinding(peer.m_uVao, 0, 0);
    glEnableVertexArrayAttrib(peer.m_uVao, 0);
    glVertexArrayVertexBuffer(peer.m_uVao, 0, peer.m_uCorners, 0, 16);
    glCreateTextures(GL_TEXTURE_2D, 1, &peer.m_uColour);
    glTextureStorage2D(peer.m_uColour, 1, GL_RGBA8, kWidth, kHeight);
    glCreateTextures(GL_TEXTURE_2D, 1, &peer.m_uDepth);
    glTextureStorage2D(peer.m_uDepth, 1, GL_DEPTH24_STENCIL8, kWidth, kHeight);
    glCreateFramebuffers(1, &peer.m_uFramebuffer);
    glNamedFramebufferTexture(peer.m_uFramebuffer, GL_COLOR_ATTACHMENT0, peer.m_uColour, 0);
    glNamedFramebufferTexture(peer.m_uFramebuffer, GL_DEPTH_STENCIL_ATTACHMENT, peer.m_uDepth, 0);
    peer.m_vPixels.resize((size_t)kWidth * kHeight * 4);
    return true;
}

// The peer's frame: clear, every captured triangle drawn once, the picture read back.
void PeerFrame()
{
    Peer& peer = g_Peer;
    GLint vao = 0, program = 0, draw = 0, read = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vao);
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
    glBindFramebuffer(GL_FRAMEBUFFER, peer.m_uFramebuffer);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_STENCIL_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glViewport(0, 0, kWidth, kHeight);
    glDepthRange(0.0, 1.0);
    const float clear[4] = {0.03f, 0.05f, 0.08f, 0.f};
    glClearNamedFramebufferfv(peer.m_uFramebuffer, GL_COLOR, 0, clear);
    glClearNamedFramebufferfi(peer.m_uFramebuffer, GL_DEPTH_STENCIL, 0, 1.0f, 0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glUseProgram(peer.m_uProgram);
    glBindVertexArray(peer.m_uVao);
    for (const Peer::Group& group : peer.m_vGroups)
    {
        group.m_Cull.m_uCull ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
        glCullFace(group.m_Cull.m_uCullFace ? group.m_Cull.m_uCullFace : GL_BACK);
        glFrontFace(group.m_Cull.m_uFrontFace ? group.m_Cull.m_uFrontFace : GL_CCW);
        glDrawArrays(GL_TRIANGLES, group.m_iFirst, group.m_iCount);
    }
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, peer.m_vPixels.data());
    benchmark::DoNotOptimize(peer.m_vPixels.data());
    glBindVertexArray((GLuint)vao);
    glUseProgram((GLuint)program);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, (GLuint)draw);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, (GLuint)read);
}

// ---- The floor (in the child, in the game's GL context) ----

amaBenchReplay g_Floor;

void FloorFrame()
{
    g_Floor.Frame();
    benchmark::DoNotOptimize(g_Floor.m_vPixels.data());
}

// ---- One level, in the child ----

template <class Work>
void Time(Work work, double& wallMs, double& cpuMs)
{
    const double wall = WallSeconds(), cpu = CpuSeconds();
    work();
    wallMs += 1000.0 * (WallSeconds() - wall);
    cpuMs += 1000.0 * (CpuSeconds() - cpu);
}

void MeasureLevel(const char* level, const std::string& home, LevelFigures& out)
{
    std::string why;
    if (!tfD3D11GlAvailable(&why))
        why = "no GL 4.5 context here: " + why;
    else if (StartGame(home, level, why))
    {
        sgGraphEngine& engine = *g_Game.m_pDisplay->GetSceneObject();
        // First among the pass handlers at the begin, last at the end: each pass holds the
        // display's own drawing around it.
        engine.PassBegin.connect(&OnPassBegin, boost::signals2::at_front);
        engine.PassEnd.connect(&OnPassEnd, boost::signals2::at_back);
        tfD3D11SetCallLogging(false);
        tfD3D11SetPresentReader(&ReadPresent, &g_Game.m_vReadBack);
        for (unsigned i = 0; i < kWarmUpFrames; ++i)
            GameFrame();
        // TF_BENCH_PICTURES names a folder that receives the level's frame and its water
        // reflection as pictures, to compare the pixels of two builds.
        if (const char* folder = std::getenv("TF_BENCH_PICTURES"))
        {
            g_Game.m_bReadReflection = true;
            GameFrame();
            g_Game.m_bReadReflection = false;
            WritePicture(std::string(folder) + "/" + level + ".ppm", g_Game.m_vReadBack, kWidth, kHeight);
            WritePicture(std::string(folder) + "/" + level + "-reflection.ppm", g_Game.m_vReflection,
                         g_Game.m_aReflectionSize[0], g_Game.m_aReflectionSize[1]);
        }
        // The peer's triangles: the draws of one frame's Opac, Alpha and Add passes.
        g_Game.m_bRecordMain = true;
        GameFrame();
        g_Game.m_bRecordMain = false;
        const std::vector<tfD3D11GlDraw> draws = tfD3D11GlTakeDraws();
        // The floor's draws: one whole frame.
        tfD3D11GlRecordDraws(true);
        GameFrame();
        tfD3D11GlRecordDraws(false);
        g_Floor.Prepare(tfD3D11GlTakeDraws());
        if (g_Floor.DrawCount() == 0)
            why = "the game's frame made no GL draw";
        else if (CaptureTriangles(draws, why))
        {
            PeerFrame();
            FloorFrame();
            // The three sides in turn, the order turned every round.
            void (*const sides[3])() = {&GameFrame, &PeerFrame, &FloorFrame};
            double* const wall[3] = {&out.m_dFrameWallMs, &out.m_dPeerWallMs, &out.m_dFloorWallMs};
            double* const cpu[3] = {&out.m_dFrameCpuMs, &out.m_dPeerCpuMs, &out.m_dFloorCpuMs};
            for (unsigned i = 0; i < kPlainFrames; ++i)
                for (unsigned k = 0; k < 3; ++k)
                {
                    const unsigned side = (i + k) % 3;
                    Time(sides[side], *wall[side], *cpu[side]);
                }
            for (double* figure : {&out.m_dFrameWallMs, &out.m_dFrameCpuMs, &out.m_dPeerWallMs, &out.m_dPeerCpuMs,
                                   &out.m_dFloorWallMs, &out.m_dFloorCpuMs})
                *figure /= kPlainFrames;
            out.m_uFloorDraws = (u32)g_Floor.DrawCount();
            g_Game.m_bTimingPasses = true;
            for (unsigned i = 0; i < kPassFrames; ++i)
                Time(&GameFrame, out.m_dPassFrameWallMs, out.m_dPassFrameCpuMs);
            g_Game.m_bTimingPasses = false;
            out.m_dPassFrameWallMs /= kPassFrames;
            out.m_dPassFrameCpuMs /= kPassFrames;
            for (const auto& [mask, pass] : g_Game.m_mPasses)
                if (out.m_uPasses < kMaxPasses)
                {
                    PassFigures& kept = out.m_aPasses[out.m_uPasses++];
                    kept = pass;
                    kept.m_dWallMs /= kPassFrames;
                    kept.m_dCpuMs /= kPassFrames;
                }
            out.m_uTriangles = g_Peer.m_uTriangles;
            out.m_uDraws = g_Peer.m_uDraws;
            why.clear();
        }
    }
    std::snprintf(out.m_szWhyNot, sizeof(out.m_szWhyNot), "%s", why.c_str());
}

// ---- The parent ----

bool RunLevel(const char* level, LevelFigures& figures)
{
    amaBenchHome home("/tmp/tfpassbench.XXXXXX");
    int ends[2];
    if (!home.m_bMade || pipe(ends) != 0)
        return false;
    const pid_t child = fork();
    if (child == 0)
    {
        close(ends[0]);
        setenv("LP_NUM_THREADS", std::getenv("LP_NUM_THREADS") ? std::getenv("LP_NUM_THREADS") : "4", 1);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        LevelFigures measured;
        MeasureLevel(level, home.m_szPath, measured);
        const ssize_t written = write(ends[1], &measured, sizeof(measured));
        // The game's teardown is not what is measured.
        _exit(written == (ssize_t)sizeof(measured) ? 0 : 1);
    }
    close(ends[1]);
    const bool read = child > 0 && ::read(ends[0], &figures, sizeof(figures)) == (ssize_t)sizeof(figures);
    close(ends[0]);
    int status = 0;
    if (child > 0)
        waitpid(child, &status, 0);
    return read && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void PrintPassTable(const char* level, const LevelFigures& f)
{
    std::fprintf(stderr,
                 "\n%s: frame %.1f ms (%.1f ms of CPU, %.1f frames a second), peer %.1f ms (%.1f ms of CPU), "
                 "%u triangles in %u draws\n",
                 level, f.m_dFrameWallMs, f.m_dFrameCpuMs, f.m_dFrameWallMs > 0 ? 1000.0 / f.m_dFrameWallMs : 0.0,
                 f.m_dPeerWallMs, f.m_dPeerCpuMs, f.m_uTriangles, f.m_uDraws);
    std::fprintf(
        stderr, "  floor %.1f ms (%.1f ms of CPU, %.1f frames a second): the frame's %u draws without the engine\n",
        f.m_dFloorWallMs, f.m_dFloorCpuMs, f.m_dFloorWallMs > 0 ? 1000.0 / f.m_dFloorWallMs : 0.0, f.m_uFloorDraws);
    std::fprintf(stderr, "  %-18s %6s %10s %10s\n", "pass", "runs", "wall ms", "CPU ms");
    double wall = 0.0, cpu = 0.0;
    for (u32 i = 0; i < f.m_uPasses; ++i)
    {
        const PassFigures& p = f.m_aPasses[i];
        const char* name = PassName(p.m_uMask);
        char other[24];
        std::snprintf(other, sizeof(other), "mask 0x%x", p.m_uMask);
        std::fprintf(stderr, "  %-18s %6u %10.2f %10.2f\n", name ? name : other, p.m_uCount / kPassFrames, p.m_dWallMs,
                     p.m_dCpuMs);
        wall += p.m_dWallMs;
        cpu += p.m_dCpuMs;
    }
    std::fprintf(stderr, "  %-18s %6s %10.2f %10.2f\n", "outside", "", f.m_dPassFrameWallMs - wall,
                 f.m_dPassFrameCpuMs - cpu);
    std::fprintf(stderr, "  %-18s %6s %10.2f %10.2f\n", "frame (timed apart)", "", f.m_dPassFrameWallMs,
                 f.m_dPassFrameCpuMs);
}

void BM_FramePasses(benchmark::State& state, const char* level)
{
    LevelFigures figures;
    for (auto _ : state)
    {
        if (!RunLevel(level, figures))
        {
            state.SkipWithError("the level's run failed (run from the repository root)");
            return;
        }
        if (figures.m_szWhyNot[0])
        {
            state.SkipWithError(figures.m_szWhyNot);
            return;
        }
        state.SetIterationTime(figures.m_dFrameCpuMs / 1000.0);
    }
    state.counters["frame_ms"] = figures.m_dFrameWallMs;
    state.counters["frame_cpu_ms"] = figures.m_dFrameCpuMs;
    state.counters["fps"] = figures.m_dFrameWallMs > 0 ? 1000.0 / figures.m_dFrameWallMs : 0.0;
    state.counters["peer_cpu_ms"] = figures.m_dPeerCpuMs;
    state.counters["ratio"] = figures.m_dPeerCpuMs > 0 ? figures.m_dFrameCpuMs / figures.m_dPeerCpuMs : 0.0;
    state.counters["triangles"] = figures.m_uTriangles;
    state.counters["floor_cpu_ms"] = figures.m_dFloorCpuMs;
    state.counters["floor_ratio"] = figures.m_dPeerCpuMs > 0 ? figures.m_dFloorCpuMs / figures.m_dPeerCpuMs : 0.0;
    state.counters["floor_fps"] = figures.m_dFloorWallMs > 0 ? 1000.0 / figures.m_dFloorWallMs : 0.0;
    for (u32 i = 0; i < figures.m_uPasses; ++i)
        if (const char* name = PassName(figures.m_aPasses[i].m_uMask))
            state.counters[std::string(name) + "_cpu_ms"] = figures.m_aPasses[i].m_dCpuMs;
    PrintPassTable(level, figures);
}
} // namespace

int main(int argc, char** argv)
{
    for (const char* level : {"Low", "Medium", "High"})
        benchmark::RegisterBenchmark((std::string("BM_FramePasses/") + level).c_str(), &BM_FramePasses, level)
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
