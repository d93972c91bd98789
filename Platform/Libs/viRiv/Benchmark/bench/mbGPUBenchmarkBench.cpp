// The hardware benchmark's two vertex tests as a window's first frame runs them (the engine's
// 1024 x 640 back buffer on the GL back end), against the same triangles drawn by GL directly:
// the same sphere, the same cameras and the same five tries of three cycles, one flat colour, back
// faces culled, a clear and a finish per cycle. The direct side is the work the tests' fixed
// counts ask of the rasteriser (114 million triangles); "ratio" is the tests' process CPU time
// over the direct one's, both timed in turn, the order swapped every iteration.
#include <benchmark/benchmark.h>

// The GL headers declare callable prototypes such as glCreateBuffers when this is defined, so it
// has to stand before the include below.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "ShapeGeometry.h"
#include "mbGPUBenchmark.h"
#include "mgBenchEngine.h"
#include "mgCamera.h"
#include "mgEngineDx.h"
#include "mgTriMeshData.h"
#include "mmMatrix44.h"
#include "oxMem.h"
#include "tfD3D11Gl.h"
#include "tfWin32Control.h"

namespace
{
// The engine's back buffer and the direct side's renderbuffers both take their size from these, so
// a change here keeps the two sides covering the same number of pixels.
constexpr u32 kWidth = 1024, kHeight = 640;
constexpr f32 kPi = 3.14159265f;

// Adds up the CPU time of all threads in the process, so work that a driver hands to its own
// threads is counted, while time spent asleep is not.
f64 ProcessSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return (f64)t.tv_sec + (f64)t.tv_nsec * 1e-9;
}

// A timer whose ticks are nanoseconds; m_fFrequency is ticks per second and has to match what
// m_Read returns, hence 1e9.
mbTimer WallTimer()
{
    mbTimer timer;
    timer.m_Read = [] {
        timespec t{};
        // The monotonic clock does not jump when the system time is set, so an end reading is not
        // earlier than its start.
        clock_gettime(CLOCK_MONOTONIC, &t);
        return (u64)t.tv_sec * 1000000000u + (u64)t.tv_nsec;
    };
    timer.m_fFrequency = 1e9;
    return timer;
}

// A camera's view times projection, as the benchmark's camera node makes it.
mmMatrix44 ViewProj(const P3f& position, const P3f& target, f32 fov, f32 farClip)
{
    mgCamera camera;
    camera.SetProjection(fov, 1.f, 1.f, farClip);
    // Both cameras in Run look along +y, so z as the up direction is never parallel to the view.
    camera.m_Up = P3f(0, 0, 1);
    camera.m_Position = position;
    camera.m_Target = target;
    camera.UpdateMatrices();
    mmMatrix44 out;
    // Projection stands on the left because the shader multiplies a column vector: m * vec4(p, 1).
    mmMatrix44::Multiply(out, camera.m_Projection, camera.m_View);
    return out;
}

// The compile status is not read here. A shader that failed to compile makes the program fail to
// link, and Make reports that.
GLuint Compile(GLenum type, const char* source)
{
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

// The direct side: the sphere's positions and triangles, one program, a target of the back
// buffer's size.
struct Direct
{
    // Names of GL objects, zero until Make fills them; they belong to the context that is current
    // at that time.
    GLuint m_uProgram = 0, m_uVao = 0, m_uVertices = 0, m_uIndices = 0, m_uInstances = 0;
    // Target 0 holds the colour, target 1 the depth and stencil.
    GLuint m_uFramebuffer = 0, m_auTargets[2] = {};
    GLint m_iMatrix = -1, m_iInstanced = -1;
    GLsizei m_iIndexCount = 0;

    // Needs a current GL context. Returns false when the program does not link, the sphere has an
    // unexpected number of indices or the framebuffer is incomplete.
    bool Make()
    {
        mgTriMeshData mesh;
        ShaderDx11::ShapeGeometry::MakeSphere(mesh, 0.45f, 255, 128);
        // Packs the positions as three floats each, whatever the layout of P3f, to match the 12
        // byte stride given to the vertex array.
        std::vector<f32> positions;
        for (const P3f& p : mesh.m_vPositions)
            positions.insert(positions.end(), {p.x, p.y, p.z});
        m_iIndexCount = (GLsizei)mesh.m_vIndices.size();
        // Each instance record is two colours of four bytes, which gives the stride of 8 and the
        // offset of 4 used for binding 1 below.
        u8 instances[mbGPUBenchmark::k_Instances * 8];
        mbGPUBenchmark::s_FillInstances(instances);
        glCreateVertexArrays(1, &m_uVao);
        glCreateBuffers(1, &m_uVertices);
        glNamedBufferData(m_uVertices, (GLsizeiptr)(positions.size() * 4), positions.data(), GL_STATIC_DRAW);
        glCreateBuffers(1, &m_uIndices);
        glNamedBufferData(m_uIndices, (GLsizeiptr)(mesh.m_vIndices.size() * 2), mesh.m_vIndices.data(), GL_STATIC_DRAW);
        glCreateBuffers(1, &m_uInstances);
        glNamedBufferData(m_uInstances, sizeof(instances), instances, GL_STATIC_DRAW);
        glVertexArrayVertexBuffer(m_uVao, 0, m_uVertices, 0, 12);
        glVertexArrayAttribFormat(m_uVao, 0, 3, GL_FLOAT, GL_FALSE, 0);
        glVertexArrayAttribBinding(m_uVao, 0, 0);
        glEnableVertexArrayAttrib(m_uVao, 0);
        // The second colour of each instance record places it on the grid.
        glVertexArrayVertexBuffer(m_uVao, 1, m_uInstances, 4, 8);
        // Steps to the next record once per instance rather than once per vertex. The plain
        // spheres read this attribute too, but their "instanced" uniform of 0 cancels it.
        glVertexArrayBindingDivisor(m_uVao, 1, 1);
        // Normalised bytes reach the shader as 0 to 1, and it places an instance at value * 10 -
        // 10 in x and z: byte 0 gives -10 and byte 255 gives 0.
        glVertexArrayAttribFormat(m_uVao, 1, 4, GL_UNSIGNED_BYTE, GL_TRUE, 0);
        glVertexArrayAttribBinding(m_uVao, 1, 1);
        glEnableVertexArrayAttrib(m_uVao, 1);
        glVertexArrayElementBuffer(m_uVao, m_uIndices);
        const char* vs = "#version 450\nlayout(location = 0) in vec3 p;\nlayout(location = 1) in vec4 offset;\n"
                         "uniform mat4 m;\nuniform float instanced;\n"
                         "void main() { vec3 o = instanced * (vec3(offset.r, 0.0, offset.b) * 10.0 - vec3(10.0, 0.0, "
                         "10.0)); gl_Position = m * vec4(p + o, 1.0); }\n";
        const char* fs = "#version 450\nout vec4 colour;\nvoid main() { colour = vec4(0.0, 0.0, 1.0, 1.0); }\n";
        m_uProgram = glCreateProgram();
        glAttachShader(m_uProgram, Compile(GL_VERTEX_SHADER, vs));
        glAttachShader(m_uProgram, Compile(GL_FRAGMENT_SHADER, fs));
        glLinkProgram(m_uProgram);
        GLint linked = 0;
        glGetProgramiv(m_uProgram, GL_LINK_STATUS, &linked);
        // Uniform locations exist once the program is linked, so they are looked up after
        // glLinkProgram.
        m_iMatrix = glGetUniformLocation(m_uProgram, "m");
        m_iInstanced = glGetUniformLocation(m_uProgram, "instanced");
        glCreateRenderbuffers(2, m_auTargets);
        glNamedRenderbufferStorage(m_auTargets[0], GL_RGBA8, kWidth, kHeight);
        glNamedRenderbufferStorage(m_auTargets[1], GL_DEPTH24_STENCIL8, kWidth, kHeight);
        glCreateFramebuffers(1, &m_uFramebuffer);
        glNamedFramebufferRenderbuffer(m_uFramebuffer, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_auTargets[0]);
        glNamedFramebufferRenderbuffer(m_uFramebuffer, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_auTargets[1]);
        // 3 * 65536 indices are 65536 triangles a sphere. The check stops the comparison if the
        // mesh changes, since the direct side would then draw another amount of work.
        return linked && m_iIndexCount == 3 * 65536 &&
               glCheckNamedFramebufferStatus(m_uFramebuffer, GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }

    // One cycle: a clear, the sixteen spheres or the hundred instances, a finish.
    void Cycle(bool instanced, const mmMatrix44& viewProj) const
    {
        // The engine draws in the same context between calls, so the state this cycle depends on
        // is set again each time. The masks and the scissor test come before glClear because they
        // limit what it writes.
        glBindFramebuffer(GL_FRAMEBUFFER, m_uFramebuffer);
        glViewport(0, 0, kWidth, kHeight);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_TRUE);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glDisable(GL_BLEND);
        glDisable(GL_SCISSOR_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor(instanced ? 0.f : 1.f, instanced ? 1.f : 0.f, 0.f, 1.f);
        glClearDepth(1.0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glUseProgram(m_uProgram);
        glBindVertexArray(m_uVao);
        // glUniform calls act on the program in use, so they have to follow glUseProgram.
        glUniform1f(m_iInstanced, instanced ? 1.f : 0.f);
        if (instanced)
        {
            // One matrix serves the whole grid, as the instance records do the placing; in the
            // other branch each sphere gets its own matrix and draw call.
            glUniformMatrix4fv(m_iMatrix, 1, GL_FALSE, viewProj.m);
            glDrawElementsInstanced(GL_TRIANGLES, m_iIndexCount, GL_UNSIGNED_SHORT, nullptr,
                                    mbGPUBenchmark::k_Instances);
        }
        else
            for (u32 sphere = 0; sphere < mbGPUBenchmark::k_Spheres; ++sphere)
            {
                const mmMatrix44 worldViewProj = mbGPUBenchmark::s_SphereWorldViewProj(viewProj, sphere);
                glUniformMatrix4fv(m_iMatrix, 1, GL_FALSE, worldViewProj.m);
                glDrawElements(GL_TRIANGLES, m_iIndexCount, GL_UNSIGNED_SHORT, nullptr);
            }
        // Waits until the drawing is complete; without it the rasteriser's work could fall outside
        // the caller's timing.
        glFinish();
    }

    // Five tries of three cycles make 15 cycles a test. At 65536 triangles a sphere, the 16 plain
    // spheres come to about 15.7 million triangles and the 100 instances to about 98.3 million,
    // together the 114 million.
    void Run() const
    {
        const mmMatrix44 plain = ViewProj(P3f(1.5f, -10.f, 1.5f), P3f(1.5f, 0.f, 1.5f), kPi / 4.f, 100.f);
        const mmMatrix44 grid = ViewProj(P3f(0.f, -100.f, 0.f), P3f(0.f, 0.f, 0.f), kPi / 2.f, 1000.f);
        for (u32 t = 0; t < mbGPUBenchmark::k_Tries * mbGPUBenchmark::k_Cycles; ++t)
            Cycle(false, plain);
        for (u32 t = 0; t < mbGPUBenchmark::k_Tries * mbGPUBenchmark::k_Cycles; ++t)
            Cycle(true, grid);
    }
};

// The engine on the GL back end in a folder of its own, with the repository's effects.
struct World
{
    // Each early return leaves m_bReady false, which the benchmark reports as an error instead of
    // running.
    World()
    {
        // The process id in the name keeps two runs at the same time out of each other's folder.
        m_Root = std::filesystem::temp_directory_path() / ("tfhwbench." + std::to_string(getpid()));
        // Read before the working directory moves to m_Root, because the shaders are copied from
        // here.
        const std::filesystem::path repository = std::filesystem::current_path();
        if (!mgBenchCopyShaders(repository, m_Root))
            return;
        std::filesystem::current_path(m_Root);
        std::string why;
        // The backend has to be chosen before the engine starts, and the name that comes back is
        // compared in case another one was chosen.
        if (!tfD3D11GlAvailable(&why) || std::string(tfD3D11SelectBackend("gl")) != "gl")
        {
            std::fprintf(stderr, "no GL here: %s\n", why.c_str());
            return;
        }
        tfWin32Reset();
        m_pEngine = mgBenchStartEngine(m_Root, u"HardwareBench", kWidth, kHeight);
        // The tests are made only if the back buffer has the width asked for; another size would
        // not compare with the direct target.
        if (m_pEngine && m_pEngine->GetBackBufferWidth() == kWidth)
            m_pGpu = new mbGPUBenchmark(WallTimer());
        // The first run makes the programs; the direct side is made in the same context after it.
        if (m_pGpu && m_pGpu->RunVertexShader20() > 0 && m_Direct.Make())
            m_bReady = true;
    }
    ~World()
    {
        // Torn down in the reverse order of creation: the tests go before the engine they ran on.
        delete m_pGpu;
        OX_DELETE(m_pEngine);
        // With an error code remove_all reports a failure without throwing, which matters inside a
        // destructor.
        std::error_code error;
        std::filesystem::remove_all(m_Root, error);
    }
    std::filesystem::path m_Root;
    mgEngineDx* m_pEngine = nullptr;
    mbGPUBenchmark* m_pGpu = nullptr;
    Direct m_Direct;
    bool m_bReady = false;
};

World& TheWorld()
{
    // Built on the first call and kept until the process exits, so starting the engine stays
    // outside the timed loop and happens once.
    static World world;
    return world;
}

void BM_VertexTestsOverDirectInTurn(benchmark::State& state)
{
    World& world = TheWorld();
    if (!world.m_bReady)
    {
        state.SkipWithError("no GL engine, or the direct side did not build");
        return;
    }
    f64 tests = 0.0, direct = 0.0;
    u32 vs20 = 0, vs30 = 0, vs20Ms = 0, vs30Ms = 0;
    bool testsFirst = true;
    for (auto _ : state)
    {
        for (u32 side = 0; side < 2; ++side)
        {
            const f64 start = ProcessSeconds();
            // With testsFirst true, side 0 runs the tests and side 1 the direct drawing; with it
            // false the two change places. Three iterations therefore run tests-direct,
            // direct-tests, tests-direct, so that a drift in speed does not always fall on the
            // same side.
            if ((side == 0) == testsFirst)
            {
                // Scores and wall times are overwritten in each iteration, so the counters show
                // the last run, while the CPU seconds are summed and averaged.
                vs20 = world.m_pGpu->RunVertexShader20(&vs20Ms);
                vs30 = world.m_pGpu->RunVertexShader30(&vs30Ms);
                tests += ProcessSeconds() - start;
            }
            else
            {
                world.m_Direct.Run();
                direct += ProcessSeconds() - start;
            }
        }
        testsFirst = !testsFirst;
    }
    const f64 runs = (f64)state.iterations();
    state.counters["tests_s"] = tests / runs;
    state.counters["direct_s"] = direct / runs;
    // Total over total equals mean over mean: 6 s against 4.5 s gives 1.33, as 2 s against 1.5 s
    // would.
    state.counters["ratio"] = direct > 0.0 ? tests / direct : 0.0;
    state.counters["vs20_score"] = vs20;
    state.counters["vs30_score"] = vs30;
    state.counters["vs20_wall_ms"] = vs20Ms;
    state.counters["vs30_wall_ms"] = vs30Ms;
}
// The benchmark's own time column covers both sides together; the counters tell them apart.
BENCHMARK(BM_VertexTestsOverDirectInTurn)->Unit(benchmark::kMillisecond)->Iterations(3)->MeasureProcessCPUTime();
} // namespace
