// One frame of 10,000 billboard shapes attached to a dynamic chunk renderer, each shown or
// hidden (half of them, the other half each frame), the shown ones filled in place, then
// rendered (upload and draw) and reset; against the same records filled into a plain vector,
// copied into a dynamic vertex buffer and drawn with the same shader. The ratio printed at
// the end is the first over the second (at most 1.2 expected).
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "DeviceContext.h"
#include "Effect.h"
#include "Shader.h"
#include "TestSupport/tfBenchRatio.h"
#include "VertexBuffer.h"
#include "VertexDeclaration.h"
#include "dgBillboard.h"
#include "dgTDynamicBatchChunkRenderer.h"
#include "dgTDynamicBatchRenderChunk.h"
#include "dgTShape.h"
#include "mgBenchEngine.h"
#include "mgEngineDx.h"
#include "mgRenderContext.h"
#include "mmMatrix44.h"

namespace
{
// The inputs have to match the layout that dgBillboardVertex declares. Positions from 0 to 64 fill
// the clip range (0 / 32 - 1 = -1, 64 / 32 - 1 = 1); what lies beyond is cut off. The z of the
// position is not used.
const char* const kFxBench = R"(
RasterizerState NoCull { CullMode = NONE; };
struct BOut { float4 Pos : SV_Position; float2 Uv : TEXCOORD0; };
BOut VSB(float3 p : POSITION, float h : TEXCOORD0, float2 uv : TEXCOORD1, int c : BLENDINDICES)
{
    BOut o;
    o.Pos = float4(p.xy / 32 - 1 + float2(c, c) * h, 0, 1);
    o.Uv = uv;
    return o;
}
float4 PSB(BOut i) : SV_Target { return float4(i.Uv, 1, 1); }
technique11 t0 { pass p0 { VS_COMPILE_COMMAND VSB(); PS_COMPILE_COMMAND PSB(); SetRasterizerState(NoCull); } }
)";

constexpr u32 k_uShapeCount = 10000;
typedef dgTDynamicBatchRenderChunk<dgBillboardQuad> dgBenchChunk;
typedef dgTDynamicBatchChunkRenderer<dgBenchChunk> dgBenchRenderer;
typedef dgTShape<dgBenchChunk::Batch> dgBenchShape;

// Everything both benchmarks share: a temporary data folder, the engine started in it, and the two
// ways of drawing. Members are set up in an order that matters, and the destructor takes them down
// by hand because the engine is a raw pointer.
struct dgBenchWorld
{
    dgBenchWorld()
    {
        const std::filesystem::path source(TF_GG_SOURCE_DIR);
        // The process id keeps two runs at the same time out of each other's folder.
        m_Root = std::filesystem::temp_directory_path() / ("tfdyngeombench." + std::to_string(getpid()));
        std::filesystem::create_directories(m_Root / "Data/Shader");
        std::filesystem::create_directories(m_Root / "Data/Engine");
        std::filesystem::copy_file(source / "Data/Engine/DefaultCubemap.dds",
                                   m_Root / "Data/Engine/DefaultCubemap.dds");
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before Create looks for it.
        std::ofstream(m_Root / "Data/Shader/dgBench.fx") << kFxBench;
        // Saved before the working directory changes: it is the source for the shader copy and the
        // place to return to at the end.
        m_Previous = std::filesystem::current_path();
        mgBenchCopyShaders(m_Previous, m_Root);
        std::filesystem::current_path(m_Root);
        m_pEngine = mgBenchStartEngine(m_Root, u"dgDynGeomBench");
        m_pShader = ShaderDx11::ShaderPtr(new ShaderDx11::Shader());
        m_pShader->Create(oxString("dgBench"), oxString(), false);
        m_pRenderer = std::make_unique<dgBenchRenderer>();
        m_pRenderer->SetShader(m_pShader);
        m_pRenderer->SetTechniqueName("t0");
        for (u32 i = 0; i < k_uShapeCount; ++i)
        {
            // Held by pointer, so a shape keeps its address while the vector grows.
            m_vShapes.push_back(std::make_unique<dgBenchShape>());
            m_vShapes.back()->SetBatch(m_pRenderer->GetBatch());
        }
        m_pDeclaration = WrapperDx11::VertexDeclarationPtr(OX_NEW(22) WrapperDx11::VertexDeclaration());
        dgBillboardVertex::BuildVertexDeclaration(*m_pDeclaration);
        // Room for all 10,000 quads of six vertices, though a frame shows half of them.
        m_pPlainBuffer = WrapperDx11::VertexBuffer::s_Create(k_uShapeCount * 6, sizeof(dgBillboardVertex),
                                                             "vtx/dgDynGeomBench", nullptr, true, false);
        m_Context.m_uPassNumber = 1;
    }
    ~dgBenchWorld()
    {
        // Shapes go before the renderer whose batch they are attached to, and the device resources
        // before the engine. The working directory is left before it is deleted.
        m_vShapes.clear();
        m_pRenderer.reset();
        m_pPlainBuffer.reset();
        m_pDeclaration = WrapperDx11::VertexDeclarationPtr();
        m_pShader.reset();
        OX_DELETE(m_pEngine);
        std::filesystem::current_path(m_Previous);
        std::error_code ec;
        // The error code overload reports a failed removal without throwing out of the destructor.
        std::filesystem::remove_all(m_Root, ec);
    }

    // Parity of shape plus frame: frame 0 shows the even shapes and frame 1 the odd ones, so every
    // shape switches each frame and exactly 5000 are shown.
    static bool Visible(u32 i, u32 frame) { return ((i + frame) & 1) == 0; }
    // Used by both sides so that they write equal records. Shape 1234 lands at (34, 12).
    static void Fill(dgBillboardQuad& quad, u32 i, u32 frame)
    {
        quad.Set(P3f((f32)(i % 100), (f32)(i / 100), (f32)frame), 1.f, {0.f, 0.f, 1.f, 1.f});
    }

    void ShapesFrame(u32 frame)
    {
        for (u32 i = 0; i < k_uShapeCount; ++i)
        {
            dgBenchShape& shape = *m_vShapes[i];
            const bool visible = Visible(i, frame);
            // Visibility is set first, as the geometry buffer is asked for only from a shape that
            // is shown.
            shape.SetVisible(visible);
            if (visible)
                Fill(*shape.GetGeometryBuffer(), i, frame);
        }
        m_pRenderer->Render(&m_Context);
        m_pRenderer->Reset();
    }
    void PlainFrame(u32 frame)
    {
        // clear() keeps the capacity, so once the vector has grown to 5000 quads later frames
        // allocate nothing.
        m_vPlain.clear();
        for (u32 i = 0; i < k_uShapeCount; ++i)
            if (Visible(i, frame))
                Fill(m_vPlain.emplace_back(), i, frame);
        void* destination = m_pPlainBuffer->Lock(4);
        std::memcpy(destination, m_vPlain.data(), m_vPlain.size() * sizeof(dgBillboardQuad));
        m_pPlainBuffer->Unlock();
        m_pShader->GetEffect()->SetTechnique("t0");
        m_pEngine->SetWorldMatrix(mmMatrix44(true));
        m_pPlainBuffer->SetStream(0, 0);
        const u32 passes = m_pShader->Begin(&m_Context);
        for (u32 pass = 0; pass < passes; ++pass)
        {
            m_pShader->BeginPass(pass, m_pDeclaration.Get());
            mgDevCtx()->SetPrimitiveTopology(4);
            // Not indexed: 5000 quads of six vertices are 30,000 vertices in one draw.
            mgDevCtx()->Draw((u32)m_vPlain.size() * 6, 0);
        }
    }

    std::filesystem::path m_Root;
    std::filesystem::path m_Previous;
    mgEngineDx* m_pEngine = nullptr;
    ShaderDx11::ShaderPtr m_pShader;
    std::unique_ptr<dgBenchRenderer> m_pRenderer;
    std::vector<std::unique_ptr<dgBenchShape>> m_vShapes;
    WrapperDx11::VertexDeclarationPtr m_pDeclaration;
    WrapperDx11::VertexBufferPtr m_pPlainBuffer;
    std::vector<dgBillboardQuad> m_vPlain;
    mgRenderContext m_Context;
};

// Built on the first call and kept until the program ends, so the benchmarks share one engine.
dgBenchWorld& World()
{
    static dgBenchWorld world;
    return world;
}

void ShapesShowFillRender(benchmark::State& state)
{
    // Fetched before the loop, so that building the world is not part of the measured time.
    dgBenchWorld& world = World();
    // Starts at 0 in each run of the function, while the world and its shapes carry over from the
    // run before.
    u32 frame = 0;
    for (auto _ : state)
        world.ShapesFrame(frame++);
}
BENCHMARK(ShapesShowFillRender);

void PlainVectorFillUpload(benchmark::State& state)
{
    dgBenchWorld& world = World();
    u32 frame = 0;
    for (auto _ : state)
        world.PlainFrame(frame++);
}
BENCHMARK(PlainVectorFillUpload);
} // namespace

int main(int argc, char** argv)
{
    // The two names have to match the registered functions, as the ratio is formed from their
    // results: the shapes over the plain vector.
    return tfRunBenchmarksWithRatio(
        argc, argv, "ShapesShowFillRender", "PlainVectorFillUpload",
        "10,000 shapes shown or hidden, filled and rendered over a plain vector filled and uploaded (at most 1.2)");
}
