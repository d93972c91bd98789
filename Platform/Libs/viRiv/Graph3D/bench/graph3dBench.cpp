// The cost of the device context's lock and draw counting over a bare call of the
// immediate context taken under a std::mutex; the vertex cache against a memcpy of the
// same bytes; packing and unpacking a triangle mesh against a plain quantisation with
// meshoptimizer's functions.
#include <benchmark/benchmark.h>

#include "TestSupport/tfBenchRatio.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "DeviceContext.h"
#include "mgEngineDx.h"
#include "mgStats.h"
#include "mgTriMeshData.h"
#include "mgVertexCache.h"
#include "mmUtils.h"
#include "oxMem.h"
#include "oxStreamBin.h"
#include "tfD3D11Control.h"
#include "tfWin32Control.h"
#ifdef TF_HAVE_MESHOPTIMIZER
#include <meshoptimizer.h>
#endif

namespace
{
// Pairs of benchmarks, where one runs the engine's path and the other a bare reference doing
// comparable work. The draw pair shares the device and context of this struct, the cache benchmark
// uses a lazily started engine, and the mesh pair reads one lazily generated mesh. Reporter
// collects the times by function name while the benchmarks run, and main then prints a difference
// for the draw pair and a ratio for the other two. Engine and mesh are globals that main deletes
// after the last run, whereas the fixture is a static that lives until the process exits.
struct Fixture
{
    Fixture()
    {
        D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, nullptr, 0, D3D11_SDK_VERSION, &m_pDevice,
                          nullptr, &m_pContext);
        m_pContext->AddRef(); // one reference for the wrapper, one kept here
        m_pWrapper = new DeviceContext(m_pContext, &m_Stats);
    }
    // The wrapper goes first, while the context it uses is still held by the reference kept here;
    // the device goes last.
    ~Fixture()
    {
        delete m_pWrapper;
        m_pContext->Release();
        m_pDevice->Release();
    }
    ID3D11Device* m_pDevice = nullptr;
    ID3D11DeviceContext* m_pContext = nullptr;
    mgStats m_Stats;
    DeviceContext* m_pWrapper = nullptr;
};

Fixture& GetFixture()
{
    static Fixture s_Fixture;
    return s_Fixture;
}

void DeviceContextDrawIndexed(benchmark::State& state)
{
    DeviceContext& context = *GetFixture().m_pWrapper;
    for (auto _ : state)
        context.DrawIndexed(36, 0, 0);
}
BENCHMARK(DeviceContextDrawIndexed);

void BareDrawIndexedUnderMutex(benchmark::State& state)
{
    ID3D11DeviceContext* context = GetFixture().m_pContext;
    // Local and uncontended, so the reference pays for taking and releasing a lock but not for
    // waiting.
    std::mutex lock;
    for (auto _ : state)
    {
        std::lock_guard<std::mutex> guard(lock);
        context->DrawIndexed(36, 0, 0);
    }
}
BENCHMARK(BareDrawIndexedUnderMutex);

// An engine on the headless stand-in, for the objects that create buffers.
mgEngineDx* s_pBenchEngine = nullptr;
mgTriMeshData* s_pBenchMesh = nullptr;

// Started on the first call and kept for later ones; the global is set after Init has returned.
mgEngineDx* GetEngine()
{
    if (!s_pBenchEngine)
    {
        mgEngineDx* engine = OX_NEW(2) mgEngineDx();
        engine->CreateControllers();
        WNDCLASSEXW wc{};
        // RegisterClassExW needs the structure's size filled in.
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = DefWindowProcW;
        wc.lpszClassName = u"BenchClass";
        RegisterClassExW(&wc);
        // Init is given the address of this handle, not its value; static storage keeps that
        // address valid after the function returns.
        static HWND s_hWnd = CreateWindowExW(0, u"BenchClass", u"b", WS_OVERLAPPEDWINDOW, 0, 0, 64, 64, nullptr,
                                             nullptr, nullptr, nullptr);
        mgVideoSettings settings;
        settings.m_eBackBufferFormat = DXGI_FORMAT_R8G8B8A8_UNORM;
        settings.m_uWindowWidth = 64;
        settings.m_uWindowHeight = 64;
        engine->SetVideoSettings(settings);
        engine->Init(&s_hWnd);
        s_pBenchEngine = engine;
    }
    return s_pBenchEngine;
}

// 32768 vertices of 32 bytes make 1,048,576 bytes per iteration, in the cache and in the memcpy
// alike.
const u32 k_CacheVertices = 32768;
const u32 k_CacheStride = 32;

void VertexCacheFill(benchmark::State& state)
{
    // Called for its side effect: the cache creates its buffer on the engine's device, so an
    // engine has to exist first.
    GetEngine();
    mgVertexCachePtr cache = mgVertexCache::s_Create(k_CacheVertices, 0, k_CacheStride, 4);
    std::vector<u8> vertices((size_t)k_CacheVertices * k_CacheStride, 7);
    for (auto _ : state)
    {
        // One iteration is a whole batch as large as the cache. The Flush at its end empties the
        // cache, so the next iteration starts with full room again.
        cache->Begin();
        cache->AddVertices(k_CacheVertices, 0, vertices.data(), nullptr, false);
        cache->Flush();
    }
}
BENCHMARK(VertexCacheFill);

void MemcpyOfTheCacheBytes(benchmark::State& state)
{
    std::vector<u8> vertices((size_t)k_CacheVertices * k_CacheStride, 7);
    std::vector<u8> target(vertices.size());
    for (auto _ : state)
    {
        std::memcpy(target.data(), vertices.data(), vertices.size());
        // Nothing reads the target, so without these two calls the compiler could drop the copy.
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(MemcpyOfTheCacheBytes);

const u32 k_MeshVertices = 65536;

// Fills the mesh by formula on the first call, so both mesh benchmarks see identical data.
mgTriMeshData& GetMesh()
{
    if (!s_pBenchMesh)
    {
        s_pBenchMesh = OX_NEW(0) mgTriMeshData();
        mgTriMeshData& m = *s_pBenchMesh;
        for (u32 i = 0; i < k_MeshVertices; ++i)
        {
            const f32 a = (f32)i * 0.001f;
            // x stays within -50..50, y within -20..20, and z counts 0 to 96 and starts over. For
            // i = 100, a is 0.1 and the position about (4.99, 19.95, 3).
            m.m_vPositions.push_back(P3f(std::sin(a) * 50.f, std::cos(a * 0.7f) * 20.f, (f32)(i % 97)));
            m.m_vNormals.push_back(P3f(std::sin(a), std::cos(a), 0.f));
            // fmod keeps u below 1: at i = 2500, a is 2.5 and u about 0.5.
            m.m_avTexCoords[0].push_back(P2f(std::fmod(a, 1.f), 0.5f));
        }
    }
    return *s_pBenchMesh;
}

void MeshPackAndUnpack(benchmark::State& state)
{
    mgTriMeshData& mesh = GetMesh();
    // Outlives the iterations, while the stream is made anew in each of them, so setting up the
    // stream counts towards the time.
    mgTriMeshData back;
    for (auto _ : state)
    {
        oxStreamBin stream;
        stream.SetSerializeMode(oxStreamIO::E_IO_WRITE);
        mesh.Serialize(stream);
        // Writing leaves the position at the end; reading has to start from the first byte.
        stream.Seek(0, oxStream::E_SEEK_BEGIN);
        stream.SetSerializeMode(oxStreamIO::E_IO_READ);
        back.Serialize(stream);
        benchmark::DoNotOptimize(back.m_vPositions.data());
    }
}
BENCHMARK(MeshPackAndUnpack);

// The same quantisation with meshoptimizer's functions (or a plain loop without the
// library), and the conversion back, with no stream in between.
void QuantiseAndBack(benchmark::State& state)
{
    mgTriMeshData& mesh = GetMesh();
    const size_t n = mesh.m_vPositions.size();
    std::vector<u16> q(n * 3);
    std::vector<u8> normals(n * 3);
    std::vector<u16> halves(n * 2);
    std::vector<P3f> positions(n), unpacked(n);
    std::vector<P2f> uv(n);
    // Taken once, outside the timed loop. The quantisation divides by the box's extent, so it
    // relies on a mesh that is not flat on any axis; GetMesh's spans about 100, 40 and 96.
    const mmAABB box = mesh.GetAABB();
    const P3f lo = box.GetMin();
    const P3f scale = box.GetMax() - lo;
    for (auto _ : state)
    {
        for (size_t i = 0; i < n; ++i)
        {
            const P3f& p = mesh.m_vPositions[i];
            const P3f& v = mesh.m_vNormals[i];
#ifdef TF_HAVE_MESHOPTIMIZER
            // The offset from the box's minimum becomes a fraction of its extent, then a rounded
            // 16-bit number. For z = 48 in 0..96 the fraction is 0.5 and the result 32768, which
            // converts back to about 48.0007.
            q[i * 3] = (u16)meshopt_quantizeUnorm((p.x - lo.x) / scale.x, 16);
            q[i * 3 + 1] = (u16)meshopt_quantizeUnorm((p.y - lo.y) / scale.y, 16);
            q[i * 3 + 2] = (u16)meshopt_quantizeUnorm((p.z - lo.z) / scale.z, 16);
            // Moves a component from -1..1 to 0..1 before storing it in 8 bits: 0 becomes 0.5 and
            // then 128.
            normals[i * 3] = (u8)meshopt_quantizeUnorm(v.x * 0.5f + 0.5f, 8);
            normals[i * 3 + 1] = (u8)meshopt_quantizeUnorm(v.y * 0.5f + 0.5f, 8);
            normals[i * 3 + 2] = (u8)meshopt_quantizeUnorm(v.z * 0.5f + 0.5f, 8);
            halves[i * 2] = meshopt_quantizeHalf(mesh.m_avTexCoords[0][i].x);
            halves[i * 2 + 1] = meshopt_quantizeHalf(mesh.m_avTexCoords[0][i].y);
#else
            // The cast truncates where the library rounds: a fraction of 0.5 gives 32767 here.
            q[i * 3] = (u16)((p.x - lo.x) / scale.x * 65535.f);
            q[i * 3 + 1] = (u16)((p.y - lo.y) / scale.y * 65535.f);
            q[i * 3 + 2] = (u16)((p.z - lo.z) / scale.z * 65535.f);
            normals[i * 3] = (u8)((v.x * 0.5f + 0.5f) * 255.f);
            normals[i * 3 + 1] = (u8)((v.y * 0.5f + 0.5f) * 255.f);
            normals[i * 3 + 2] = (u8)((v.z * 0.5f + 0.5f) * 255.f);
            mmUtils::FloatToHalfArray(&halves[i * 2], &mesh.m_avTexCoords[0][i].x, 2);
#endif
        }
        const f32 k = 1.f / 65535.f;
        for (size_t i = 0; i < n; ++i)
        {
            positions[i] = P3f(q[i * 3] * k * scale.x + lo.x, q[i * 3 + 1] * k * scale.y + lo.y,
                               q[i * 3 + 2] * k * scale.z + lo.z);
            const P3f v(normals[i * 3] / 127.5f - 1.f, normals[i * 3 + 1] / 127.5f - 1.f,
                        normals[i * 3 + 2] / 127.5f - 1.f);
            // Eight bits do not bring a unit vector back exactly (a stored 128 reads as about
            // 0.004), so it is normalised again. The length test avoids a division by zero.
            const f32 length = v.Length();
            unpacked[i] = length > 0.f ? P3f(v.x / length, v.y / length, v.z / length) : v;
        }
        // Treats the vector as one flat run of 2n floats, which relies on P2f being two adjacent
        // f32 and on n being above zero.
        mmUtils::HalfToFloatArray(&uv[0].x, halves.data(), (u32)n * 2);
        benchmark::DoNotOptimize(positions.data());
        benchmark::DoNotOptimize(unpacked.data());
        benchmark::DoNotOptimize(uv.data());
    }
}
BENCHMARK(QuantiseAndBack);

// Keeps each benchmark's time per iteration to print the difference at the end.
class Reporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (tfBenchRunIsMeasure(run))
                m_Times[run.run_name.function_name] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> m_Times;
};
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto wrapped = reporter.m_Times.find("DeviceContextDrawIndexed");
    const auto bare = reporter.m_Times.find("BareDrawIndexedUnderMutex");
    // A filter on the command line can leave either benchmark out; the line is then not printed.
    if (wrapped != reporter.m_Times.end() && bare != reporter.m_Times.end())
        std::printf("DeviceContext::DrawIndexed costs %.1f ns more per call than the bare call under a mutex\n",
                    wrapped->second - bare->second);
    // Prints the first time divided by the second, so 300 ns over 200 ns shows as 1.50. The target
    // is just printed beside it: exceeding it does not change the exit code.
    auto ratio = [&](const char* ours, const char* reference, const char* label, double target) {
        const auto a = reporter.m_Times.find(ours);
        const auto b = reporter.m_Times.find(reference);
        if (a != reporter.m_Times.end() && b != reporter.m_Times.end() && b->second > 0)
            std::printf("%s: ratio %.2f (target at most %.1f)\n", label, a->second / b->second, target);
    };
    ratio("VertexCacheFill", "MemcpyOfTheCacheBytes", "vertex cache of 32k vertices over memcpy", 1.5);
#ifdef TF_HAVE_MESHOPTIMIZER
    ratio("MeshPackAndUnpack", "QuantiseAndBack", "mesh packing over meshoptimizer quantisation", 1.2);
#else
    ratio("MeshPackAndUnpack", "QuantiseAndBack", "mesh packing over a plain quantisation loop", 1.2);
#endif
    OX_DELETE(s_pBenchMesh);
    OX_DELETE(s_pBenchEngine);
    benchmark::Shutdown();
    return 0;
}
