// One frame of 10,000 visible instances of one mesh through the hardware-instancing controller:
// each node's visibility and matrix handed to its instance handle, then the main pass (instance
// buffer refreshed, one instanced draw) and the clear; against a plain loop reading the same
// node matrices and visibility flags into the mapped instance buffer and making the same draw
// with the same shader. The ratio printed at the end is the first over the second (at most 1.5
// expected). The floor, PlainTwoCopiesAndDraw, does alone what the instancing must do: each
// visible matrix copied into a record array (the batch's records), the records copied into the
// mapped buffer, the same draw.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "DeviceContext.h"
#include "IndexBuffer.h"
#include "Shader.h"
#include "TestSupport/tfBenchRatio.h"
#include "VertexBuffer.h"
#include "dgHWInstancingRenderer.h"
#include "dgInstancing.h"
#include "dgInstancingBatch.h"
#include "dgInstancingCtrl.h"
#include "mgBenchEngine.h"
#include "mgEngineDx.h"
#include "mgRenderContext.h"
#include "mmMatrix44.h"
#include "mshMesh.h"
#include "shdStdmat.h"

namespace
{
constexpr u32 k_uInstanceCount = 10000;

// What an instanced scene node holds: its matrix, its visibility and its instance handle.
struct dgBenchNode
{
    mmMatrix44 m_World = mmMatrix44(true);
    bool m_bVisible = true;
    dgInstancing m_Instance;
};

struct dgBenchWorld
{
    dgBenchWorld()
    {
        const std::filesystem::path source(TF_GG_SOURCE_DIR);
        m_Root = std::filesystem::temp_directory_path() / ("tfinstancingbench." + std::to_string(getpid()));
        std::filesystem::create_directories(m_Root / "Data/Shader");
        std::filesystem::create_directories(m_Root / "Data/Engine");
        std::filesystem::copy_file(source / "Data/Engine/DefaultCubemap.dds",
                                   m_Root / "Data/Engine/DefaultCubemap.dds");
        std::filesystem::copy_file(source / "Game/Dev/GameGraphics/DynGeom/tests/data/dgInstancing.fx",
                                   m_Root / "Data/Shader/dgInstancing.fx");
        m_Previous = std::filesystem::current_path();
        std::filesystem::current_path(m_Root);
        m_pEngine = mgBenchStartEngine(m_Root, u"dgInstancingBench");

        mshLoadContext context;
        context.m_pTriMesh = mgTriMeshData::s_Create();
        context.m_pTriMesh->m_vPositions = {P3f(0, 0, 0), P3f(0, 1, 0), P3f(1, 1, 0), P3f(1, 0, 0)};
        context.m_pTriMesh->m_vIndices = {0, 1, 2, 0, 2, 3};
        boost::shared_ptr<shdStdmat> material = shdStdmat::s_Create();
        material->m_ShaderName = oxFixedString("dgInstancing");
        context.m_vMaterials.push_back(material);
        ShaderDx11::GeometryRange range;
        range.m_Min = 0;
        range.m_Max = 6;
        context.m_vIndexRanges.push_back(range);
        m_pMesh = mshMeshPtr(new mshMesh());
        m_pMesh->InitFromLoadContext(oxString("Data/quad.msh"), context);

        dgInstancingCtrl::s_Create();
        dgInstancingCtrl::s_GetInstance()->SetPolicy(dgEInstancingPolicy_HARDWARE);
        m_pNodes = std::make_unique<dgBenchNode[]>(k_uInstanceCount);
        for (u32 i = 0; i < k_uInstanceCount; ++i)
        {
            m_pNodes[i].m_World.SetTranslation(P3f((f32)(i % 100), (f32)(i / 100), 0.f));
            m_pNodes[i].m_Instance.Connect(oxString("quad"), m_pMesh.get(), false);
        }
        m_pRenderer = static_cast<dgHWInstancingRenderer*>(m_pNodes[0].m_Instance.GetBatch()->GetRenderer());

        // The plain loop's own buffers, of the renderer's shader, declaration and mesh buffers.
        m_pPlainBuffer =
            WrapperDx11::VertexBuffer::s_Create(k_uInstanceCount, 64, "vtx/dgInstancingBench", nullptr, true, false);
        const ShaderDx11::GeometryPtr& geometry = m_pMesh->GetGeometries()[0];
        m_pMeshVertices = geometry->GetVertexBuffers()[0];
        m_pMeshIndices = geometry->GetIndexBuffers()[0];
        m_Context.m_uPassNumber = 1;
        InstancedFrame(); // builds the combined declaration the plain loop draws with
    }
    ~dgBenchWorld()
    {
        m_pNodes.reset();
        dgInstancingCtrl::s_Destroy();
        m_pPlainBuffer.reset();
        m_pMeshVertices.reset();
        m_pMeshIndices.reset();
        m_pMesh.reset();
        OX_DELETE(m_pEngine);
        std::filesystem::current_path(m_Previous);
        std::error_code ec;
        std::filesystem::remove_all(m_Root, ec);
    }

    void InstancedFrame()
    {
        for (u32 i = 0; i < k_uInstanceCount; ++i)
        {
            dgBenchNode& node = m_pNodes[i];
            if (node.m_bVisible)
                node.m_Instance.ShowWithWorldMatrix(node.m_World);
            else
                node.m_Instance.SetVisible(false);
        }
        dgInstancingCtrl::s_GetInstance()->Render(&m_Context);
        dgInstancingCtrl::s_GetInstance()->ClearBatches();
    }
    void PlainFrame()
    {
        u8* destination = (u8*)m_pPlainBuffer->Lock(4);
        u32 count = 0;
        for (u32 i = 0; i < k_uInstanceCount; ++i)
            if (m_pNodes[i].m_bVisible)
                std::memcpy(destination + 64 * count++, &m_pNodes[i].m_World, 64);
        m_pPlainBuffer->Unlock();
        PlainDraw(count);
    }
    // The floor: the visible matrices into records first, then the records into the buffer.
    void PlainTwoCopiesFrame()
    {
        u32 count = 0;
        for (u32 i = 0; i < k_uInstanceCount; ++i)
            if (m_pNodes[i].m_bVisible)
                std::memcpy(m_vPlainRecords[count++].m_afMatrix, &m_pNodes[i].m_World, 64);
        benchmark::DoNotOptimize(m_vPlainRecords.data());
        u8* destination = (u8*)m_pPlainBuffer->Lock(4);
        std::memcpy(destination, m_vPlainRecords.data(), sizeof(dgInstanceRecord) * count);
        m_pPlainBuffer->Unlock();
        PlainDraw(count);
    }
    void PlainDraw(u32 count)
    {
        const ShaderDx11::ShaderPtr& shader = m_pRenderer->GetShader();
        m_pEngine->SetWorldMatrix(mmMatrix44(true));
        m_pMeshIndices->Set();
        m_pMeshVertices->SetStream(0, 0);
        m_pPlainBuffer->SetStream(1, 0);
        const u32 passes = shader->Begin(&m_Context);
        for (u32 pass = 0; pass < passes; ++pass)
        {
            shader->BeginPass(pass, m_pRenderer->GetVertexDeclaration());
            mgDevCtx()->SetPrimitiveTopology(4);
            mgDevCtx()->DrawIndexedInstanced(m_pMeshIndices->GetCount(), count, 0, 0, 0);
        }
    }

    std::filesystem::path m_Root;
    std::filesystem::path m_Previous;
    mgEngineDx* m_pEngine = nullptr;
    mshMeshPtr m_pMesh;
    std::unique_ptr<dgBenchNode[]> m_pNodes;
    dgHWInstancingRenderer* m_pRenderer = nullptr;
    WrapperDx11::VertexBufferPtr m_pPlainBuffer;
    WrapperDx11::VertexBufferPtr m_pMeshVertices;
    WrapperDx11::IndexBufferPtr m_pMeshIndices;
    std::vector<dgInstanceRecord> m_vPlainRecords = std::vector<dgInstanceRecord>(k_uInstanceCount);
    mgRenderContext m_Context;
};

dgBenchWorld& World()
{
    static dgBenchWorld world;
    return world;
}

void InstancingRefreshAndDraw(benchmark::State& state)
{
    dgBenchWorld& world = World();
    for (auto _ : state)
        world.InstancedFrame();
}
BENCHMARK(InstancingRefreshAndDraw);

void PlainMatrixCopyAndDraw(benchmark::State& state)
{
    dgBenchWorld& world = World();
    for (auto _ : state)
        world.PlainFrame();
}
BENCHMARK(PlainMatrixCopyAndDraw);

void PlainTwoCopiesAndDraw(benchmark::State& state)
{
    dgBenchWorld& world = World();
    for (auto _ : state)
        world.PlainTwoCopiesFrame();
}
BENCHMARK(PlainTwoCopiesAndDraw);
} // namespace

int main(int argc, char** argv)
{
    return tfRunBenchmarksWithRatio(argc, argv, "InstancingRefreshAndDraw", "PlainMatrixCopyAndDraw",
                                    "10,000 visible instances refreshed and drawn through hardware instancing over "
                                    "a plain copy of the node matrices and the same draw (at most 1.5)");
}
