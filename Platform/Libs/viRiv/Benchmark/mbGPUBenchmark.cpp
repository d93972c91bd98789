// The graphics tests of the hardware benchmark.
#include "mbGPUBenchmark.h"

#include <cmath>

#include "DeviceContext.h"
#include "Effect.h"
#include "Geometry.h"
#include "IndexBuffer.h"
#include "Shader.h"
#include "ShapeGeometry.h"
#include "VertexBuffer.h"
#include "VertexDeclaration.h"
#include "mgEngineDx.h"
#include "mgRenderTextureDx.h"
#include "mgStats.h"
#include "mmMatrix44.h"
#include "oxMem.h"
#include "sgCamera.h"
#include "sgGraphEngine.h"

namespace
{
// The key under which DrawAll counts triangles; Cycle resets and reads the same entry, so a
// different name in either place would leave the 2.0 vertex test with no triangles.
const char* const k_StatsName = "Benchmark";
// Indexed directly by eTest, so the order here must stay the order of that enum.
const char* const k_Techniques[4] = {"Bench_VertexShader_20", "Bench_VertexShader_30", "Bench_PixelShader_20",
                                     "Bench_PixelShader_30"};
const f32 k_Pi = 3.14159265f;
} // namespace

// Builds all that the tests share except the render texture, which the first pixel test creates. A
// null sphere leaves the triangle count at 0.
mbGPUBenchmark::mbGPUBenchmark(const mbTimer& timer) : m_Timer(timer)
{
    m_pScene = OX_NEW(22) sgGraphEngine();
    m_pCamera = sgCamera::s_Create();
    m_pCamera->SetName("Camera01");
    m_pScene->AddToRoot(m_pCamera);

    // The deleter pairs OX_NEW with OX_DELETE; a shared pointer's own deleter would call plain
    // delete.
    m_pShader.reset(OX_NEW(22) ShaderDx11::Shader(), [](ShaderDx11::Shader* p) { OX_DELETE(p); });
    m_pShader->Create(oxString("Benchmark"), oxString(), false);

    // Position and texture coordinate, 12 + 8 bytes. The pixel tests use this declaration too, so
    // it must also fit the 20-byte vertices of the quad.
    m_pDeclaration = oxRefPtr<WrapperDx11::VertexDeclaration>(OX_NEW(22) WrapperDx11::VertexDeclaration());
    m_pDeclaration->AddElement(WrapperDx11::VertexType_FLOAT3, WrapperDx11::VertexUsage_POSITION);
    m_pDeclaration->AddElement(WrapperDx11::VertexType_FLOAT2, WrapperDx11::VertexUsage_TEXCOORD);
    m_pSphere = ShaderDx11::ShapeGeometry::CreateSphereForDeclaration(m_pDeclaration.Get(), 0.45f, 255, 128);
    if (m_pSphere)
        m_uSphereTriangles = m_pSphere->GetIndexCount() / 3;

    // The instanced test reads normals: its sphere is built with them.
    m_pInstancedDeclaration = oxRefPtr<WrapperDx11::VertexDeclaration>(OX_NEW(22) WrapperDx11::VertexDeclaration());
    // Stream 0 must match the lit sphere's vertices, position then normal; stream 1 holds the two
    // colours of an 8-byte instance record.
    m_pInstancedDeclaration->AddStreamElement(0, WrapperDx11::VertexType_FLOAT3, WrapperDx11::VertexUsage_POSITION, 0);
    m_pInstancedDeclaration->AddStreamElement(0, WrapperDx11::VertexType_FLOAT3, WrapperDx11::VertexUsage_NORMAL, 0);
    // Counted on the heap: the sphere's geometry keeps a reference to its declaration.
    const oxRefPtr<WrapperDx11::VertexDeclaration> lit(OX_NEW(22) WrapperDx11::VertexDeclaration());
    lit->AddElement(WrapperDx11::VertexType_FLOAT3, WrapperDx11::VertexUsage_POSITION);
    lit->AddElement(WrapperDx11::VertexType_FLOAT3, WrapperDx11::VertexUsage_NORMAL);
    m_pLitSphere = ShaderDx11::ShapeGeometry::CreateSphereForDeclaration(lit.Get(), 0.45f, 255, 128);
    m_pInstancedDeclaration->AddStreamElement(1, WrapperDx11::VertexType_COLOR, WrapperDx11::VertexUsage_COLOR, 0,
                                              true);
    m_pInstancedDeclaration->AddStreamElement(1, WrapperDx11::VertexType_COLOR, WrapperDx11::VertexUsage_COLOR, 1,
                                              true);
    u8 instances[k_Instances * 8];
    s_FillInstances(instances);
    m_pInstances = WrapperDx11::VertexBuffer::s_Create(k_Instances, 8, "vtx/BenchInstances", instances, false, false);

    const f32 quad[4 * 5] = {-1, 1, 1, 0, 0, 1, 1, 1, 1, 0, -1, -1, 1, 0, 1, 1, -1, 1, 1, 1};
    m_pQuad = WrapperDx11::VertexBuffer::s_Create(4, 20, "vtx/FullScreenQuad", quad, false, false);
    // Two triangles that share the edge between vertices 1 and 2. Both wind the same way, so
    // culling treats them alike.
    const u16 indices[6] = {1, 0, 2, 3, 1, 2};
    m_pQuadIndices = WrapperDx11::IndexBuffer::s_Create(6, indices, false, false, false);
}

mbGPUBenchmark::~mbGPUBenchmark()
{
    // The scene is a raw pointer owned here. The reference to the camera is given up before the
    // scene it was added to is deleted.
    m_pTarget.reset();
    m_pCamera = oxRefPtr<sgCamera>();
    OX_DELETE(m_pScene);
}

void mbGPUBenchmark::s_FillInstances(u8 out[k_Instances * 8])
{
    // r counts down from 100 to 1, so k_Instances - r is the running index 10 * b + c. It also
    // keeps the unsigned differences below from wrapping under zero.
    u32 r = k_Instances;
    for (u32 b = 0; b < 10; ++b)
        for (u32 c = 0; c < 10; ++c, --r)
        {
            u8* record = out + 8 * (k_Instances - r);
            // COLOR 0, a 32-bit colour: blue, green, red, alpha in memory.
            record[2] = (u8)(((c + 100 - r) % 3) * 64 + 127);
            // The remainder picks 127, 191 or 255, so the largest value just fits a byte. For b =
            // 0 and r = 100 it is 1, which gives 191.
            record[1] = (u8)(((b + 101 - r) % 3) * 64 + 127);
            record[0] = (u8)(((102 - r) % 3) * 64 + 127);
            record[3] = 255;
            // The second colour carries the grid position: b and c in steps of 24, at most 216,
            // and their sum in steps of 8, at most 144.
            record[4] = (u8)(24 * b);
            record[5] = 0;
            record[6] = (u8)(24 * c);
            record[7] = (u8)(8 * (b + c));
        }
}

// Lays the spheres out on a 4 x 4 grid in the plane y = 0: sphere 6 lands at x = 1, z = 2.
mmMatrix44 mbGPUBenchmark::s_SphereWorldViewProj(const mmMatrix44& viewProj, u32 sphere)
{
    mmMatrix44 world(true);
    world.SetTranslation(P3f((f32)(sphere / 4), 0.f, (f32)(sphere % 4)));
    // The world translation first, then the camera's.
    mmMatrix44 worldViewProj;
    mmMatrix44::Multiply(worldViewProj, viewProj, world);
    return worldViewProj;
}

// All tests share one camera, and the 3.0 vertex test widens its projection; without this reset
// the next test would inherit that.
void mbGPUBenchmark::ResetCamera()
{
    m_pCamera->SetProjection(k_Pi / 4.f, 1.f, 1.f, 100.f, P3f(0, 0, 1));
    m_pCamera->GetCamera().m_Position = P3f(0, -10, 0);
    m_pCamera->GetCamera().m_Target = P3f(0, 0, 0);
}

// Draws one test once and returns its rate. Without an engine, context or effect it returns 0
// before any scene is begun; when only a test's geometry is missing, the scene still opens and
// closes and the amount stays 0.
f64 mbGPUBenchmark::Cycle(eTest test)
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    DeviceContext* context = engine ? engine->GetDeviceContext() : nullptr;
    WrapperDx11::Effect* effect = m_pShader ? m_pShader->GetEffect().get() : nullptr;
    if (!context || !effect)
        return 0.0;
    mgStats* stats = engine->GetStats();
    f64 amount = 0.0; // triangles or pixels
    u64 start = 0;
    // Only the vertex tests clear the bound target, red for 2.0 and green for 3.0. The pixel tests
    // draw into their own texture.
    if (test == E_VS20 || test == E_VS30)
    {
        const f32 clear[4] = {test == E_VS20 ? 1.f : 0.f, test == E_VS20 ? 0.f : 1.f, 0.f, 1.f};
        context->Clear(clear, 1.f, 0);
    }
    engine->BeginScene(false);
    // Flushed before the first reading, so that the clear and earlier commands are not left queued
    // for the timed part.
    context->Flush();
    start = m_Timer.m_Read ? m_Timer.m_Read() : 0;
    effect->SetTechnique(k_Techniques[test]);
    const mmMatrix44 viewProj = engine->GetViewProjMatrix();
    if (test == E_VS20 && m_pSphere)
    {
        // The counter adds up over draws, so it starts from zero in each cycle; otherwise the
        // second cycle would report the first one's triangles again.
        if (stats)
            stats->m_Primitives[oxFixedString(k_StatsName)] = mgStatsPrimitives{};
        for (u32 sphere = 0; sphere < k_Spheres; ++sphere)
        {
            const mmMatrix44 worldViewProj = s_SphereWorldViewProj(viewProj, sphere);
            effect->SetMatrix("WorldViewProj", worldViewProj.m);
            const u32 passes = effect->Begin();
            for (u32 pass = 0; pass < passes; ++pass)
            {
                effect->BeginPass(pass, m_pDeclaration.Get());
                m_pSphere->DrawAll(k_StatsName);
            }
        }
        // Taken from the engine's statistics, so without them this test scores 0.
        amount = stats ? (f64)stats->m_Primitives[oxFixedString(k_StatsName)].m_uTriangles : 0.0;
    }
    else if (test == E_VS30 && m_pLitSphere && m_pInstances)
    {
        // The world matrix is the identity.
        effect->SetMatrix("WorldViewProj", viewProj.m);
        const u32 passes = effect->Begin();
        for (u32 pass = 0; pass < passes; ++pass)
        {
            effect->BeginPass(pass, m_pInstancedDeclaration.Get());
            // Slot 1 is the stream from which the instanced declaration reads its colours.
            context->SetVertexBuffer(1, *m_pInstances, 0);
            m_pLitSphere->DrawAllInstanced(k_StatsName, k_Instances);
            // Computed rather than read from the statistics: 100 instances of the sphere for each
            // pass.
            amount += (f64)k_Instances * (f64)(m_pLitSphere->GetIndexCount() / 3);
        }
    }
    else if ((test == E_PS20 || test == E_PS30) && m_pQuad && m_pQuadIndices)
    {
        // Created once and kept for both pixel tests, so GetTarget returns null until one of them
        // has run. The creation falls in the first timed cycle, but Best keeps the highest try.
        if (!m_pTarget)
        {
            m_pTarget.reset(OX_NEW(24) mgRenderTextureDx(), [](mgRenderTextureDx* p) { OX_DELETE(p); });
            m_pTarget->Create(k_TargetSize, k_TargetSize, (DXGI_FORMAT)28, (DXGI_FORMAT)45);
            m_pTarget->SetClearColor(mgColor(128, 128, 128, 128));
        }
        m_pTarget->BeginScene(&engine->GetViewport(), true, true, false);
        const u32 passes = effect->Begin();
        for (u32 pass = 0; pass < passes; ++pass)
        {
            effect->BeginPass(pass, m_pDeclaration.Get());
            context->SetVertexBuffer(0, *m_pQuad, 0);
            context->SetIndexBuffer(*m_pQuadIndices, 0);
            context->SetPrimitiveTopology(4);
            context->DrawIndexed(6, 0, 0);
        }
        m_pTarget->EndScene();
        amount = (f64)k_TargetSize * (f64)k_TargetSize;
    }
    effect->SetCurrentPass(-1);
    // The benchmark's passes bound their own rasterizer (back faces culled) and depth states: the
    // engine's are bound again, so that nothing drawn after the benchmark takes them.
    context->ApplyRenderStates();
    engine->EndScene();
    context->Flush();
    // Read after the flush, so handing over the draw commands counts as part of the cycle.
    const u64 end = m_Timer.m_Read ? m_Timer.m_Read() : 0;
    // Without a reading function both stamps are 0, and the division then relies on Seconds never
    // returning zero.
    return amount / m_Timer.Seconds(start, end) / 1e6;
}

u32 mbGPUBenchmark::Best(eTest test, u32* duration)
{
    ResetCamera();
    mgCamera& camera = m_pCamera->GetCamera();
    if (test == E_VS20)
    {
        camera.m_Position = P3f(1.5f, -10.f, 1.5f);
        camera.m_Target = P3f(1.5f, 0.f, 1.5f);
    }
    else if (test == E_VS30)
    {
        camera.m_Position = P3f(0.f, -100.f, 0.f);
        camera.m_Target = P3f(0.f, 0.f, 0.f);
        m_pCamera->SetProjection(k_Pi / 2.f, 1.f, 1.f, 1000.f, P3f(0, 0, 1));
    }
    // Cycle takes the view and projection from the engine and not from m_pCamera, so the camera is
    // activated after its last change.
    camera.Activate();
    const u64 start = m_Timer.m_Read ? m_Timer.m_Read() : 0;
    u32 best = 0;
    for (u32 t = 0; t < k_Tries; ++t)
    {
        f64 sum = 0.0;
        for (u32 c = 0; c < k_Cycles; ++c)
            sum += Cycle(test);
        // The score is ten times the mean rate, rounded up: 10.44 million per second gives 104.4
        // and scores 105. Any rate above zero therefore scores at least 1.
        best = std::max(best, mbBenchmark::s_Score(std::ceil(10.0 * sum / (f64)k_Cycles)));
    }
    // Spans all five tries, including the untimed clears between cycles, in milliseconds.
    if (duration)
        *duration = mbBenchmark::s_Score(m_Timer.Seconds(start, m_Timer.m_Read ? m_Timer.m_Read() : 0) * 1000.0);
    return best;
}

// Scores are tenths of a million per second, of triangles in the vertex tests and of pixels in the
// pixel tests.
u32 mbGPUBenchmark::RunVertexShader20(u32* duration) { return Best(E_VS20, duration); }
u32 mbGPUBenchmark::RunVertexShader30(u32* duration) { return Best(E_VS30, duration); }
u32 mbGPUBenchmark::RunPixelShader20(u32* duration) { return Best(E_PS20, duration); }
u32 mbGPUBenchmark::RunPixelShader30(u32* duration) { return Best(E_PS30, duration); }
