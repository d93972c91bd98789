// The road buffers' frame: 50,000 road pieces over 40 road models (one in ten a preview piece)
// submitted to the buffer of their model and fed in the passes 0, 1 and 2 through shader
// instancing to the recording stand-in; against a plain loop that buckets the same 64-byte
// records by (model, pass), then copies each bucket 40 records at a time into the effect's
// matrix array and draws, with the same technique set-up and the same number of draws. The
// ratio printed at the end is the first over the second (at most 1.5 expected).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <utility>
#include <algorithm>
#include <vector>

#include "DeviceContext.h"
#include "Effect.h"
#include "Geometry.h"
#include "IndexBuffer.h"
#include "Shader.h"
#include "TestSupport/tfBenchRatio.h"
#include "VertexBuffer.h"
#include "VertexDeclaration.h"
#include "dtInstancingData.h"
#include "dtRoadBuffer.h"
#include "dtRoadInstancer.h"
#include "dtRoadMesh.h"
#include "dtRoadMeshInstance.h"
#include "dtRoadMeshModel.h"
#include "mgBenchEngine.h"
#include "tfD3D11Control.h"
#include "tfEffects11.h"

namespace
{
// Piece i belongs to model i % 40 throughout, which gives each model 1250 pieces.
constexpr u32 k_uModels = 40;
constexpr u32 k_uPieces = 50000;
constexpr u32 k_uPasses = 3;
constexpr u32 k_uCopies = 40;

// A strip of two quads along x, 40 long.
boost::shared_ptr<ShaderDx11::Geometry> Strip()
{
    // Three floats of position and two of texture coordinate make the 20-byte vertex stated when
    // the buffer is created; vertices.size() / 5 counts the same five floats.
    WrapperDx11::VertexDeclarationPtr declaration(OX_NEW(0) WrapperDx11::VertexDeclaration());
    declaration->AddElement(WrapperDx11::VertexType_FLOAT3, WrapperDx11::VertexUsage_POSITION, 0);
    declaration->AddElement(WrapperDx11::VertexType_FLOAT2, WrapperDx11::VertexUsage_TEXCOORD, 0);
    std::vector<f32> vertices;
    std::vector<u16> indices;
    for (u32 q = 0; q < 2; ++q)
    {
        // Each quad has its own four vertices, so the second one's indices are 4, 5, 6, 4, 6, 7.
        for (u16 i : {0, 1, 2, 0, 2, 3})
            indices.push_back((u16)(4 * q + i));
        const f32 x0 = 20.0f * q, x1 = 20.0f * (q + 1);
        const f32 corners[4][2] = {{x0, -5.0f}, {x1, -5.0f}, {x1, 5.0f}, {x0, 5.0f}};
        // The first texture coordinate runs from 0 to 1 over the whole strip; the second is the
        // sideways offset itself, -5 to 5.
        for (const auto& c : corners)
            for (f32 v : {c[0], c[1], 0.0f, c[0] / 40.0f, c[1]})
                vertices.push_back(v);
    }
    boost::shared_ptr<ShaderDx11::Geometry> geometry = ShaderDx11::Geometry::Create();
    geometry->SetVertexDeclaration(declaration);
    geometry->AddVertexBuffer(WrapperDx11::VertexBuffer::s_Create((u32)(vertices.size() / 5), 20, "RoadBench",
                                                                  vertices.data(), false, false));
    geometry->AddIndexBuffer(
        WrapperDx11::IndexBuffer::s_Create((u32)indices.size(), indices.data(), false, false, false));
    return geometry;
}

struct RoadWorld
{
    RoadWorld()
    {
        // Taken before anything can return early, because the destructor goes back to this
        // directory even when the world was not finished.
        m_Previous = std::filesystem::current_path();
        m_Root = std::filesystem::temp_directory_path() / ("tfroadbufferbench." + std::to_string(getpid()));
        std::error_code error;
        std::filesystem::create_directories(m_Root, error);
        if (!mgBenchCopyShaders(m_Previous, m_Root))
            return;
        std::filesystem::current_path(m_Root);
        m_pEngine = mgBenchStartEngine(m_Root, u"dtRoadBufferBench");
        // Logging stays off while frames are timed, so recording calls is not part of the
        // measurement; CountDraws turns it on for one frame.
        tfD3D11SetCallLogging(false);
        m_vModels.resize(k_uModels);
        m_vBuffers.resize(k_uModels);
        for (u32 m = 0; m < k_uModels; ++m)
        {
            m_vModels[m] = std::make_unique<dtPsRoadMeshModel>();
            // The number keeps the names distinct where the letter repeats: model 1 is
            // r_wy_benchb1_10x40 and model 27 is r_wy_benchb27_10x40.
            const std::string name = "r_wy_bench" + std::string(1, (char)('a' + m % 26)) + std::to_string(m) + "_10x40";
            m_vModels[m]->ParseName(oxString(), oxString(name.c_str()), false);
            // The deleter pairs OX_NEW with OX_DELETE; the pointer's default would use plain
            // delete on memory from another allocator.
            ShaderDx11::ShaderPtr shader(OX_NEW(25) ShaderDx11::Shader(), [](ShaderDx11::Shader* p) { OX_DELETE(p); });
            shader->Create(oxString("#road"), oxString(), false);
            // The shader and geometry are given to the model before SetModel, which fails when the
            // effect cannot be used. All buffers are handed the same m_Data.
            m_vModels[m]->AdoptDrawData(shader, Strip());
            m_vBuffers[m] = std::make_unique<dtRoadBuffer>();
            if (!m_vBuffers[m]->SetModel(m_vModels[m].get(), &m_Data, false, false))
            {
                std::fprintf(stderr, "the road effect could not be used\n");
                return;
            }
        }
        m_vEntries.resize(k_uPieces);
        m_vPieces.resize(k_uPieces);
        for (u32 i = 0; i < k_uPieces; ++i)
        {
            // A grid with 500 pieces to a row, 10 apart: piece 501 lies at (10, 10, 0).
            m_vEntries[i].Create(P3f(10.0f * (i % 500), 10.0f * (i / 500), 0.0f), false, 0.0f,
                                 m_vModels[i % k_uModels].get());
            m_vPieces[i].PlaceFree(m_vEntries[i]);
        }
        m_Ready = true;
    }
    // Buffers go first, since they were given pointers to the pieces and models, then the pieces,
    // their entries and the models, all while the engine still exists.
    ~RoadWorld()
    {
        m_vBuffers.clear();
        m_vPieces.clear();
        m_vEntries.clear();
        m_vModels.clear();
        OX_DELETE(m_pEngine);
        std::filesystem::current_path(m_Previous);
        std::error_code error;
        std::filesystem::remove_all(m_Root, error);
    }
    // As 40 is a multiple of 10, i % 10 is the same for all pieces of a model: models 0, 10, 20
    // and 30 have nothing but preview pieces, and the other 36 have none.
    static bool IsPreview(u32 i) { return i % 10 == 0; }

    // Submission and the three passes through the road buffers.
    void RoadBuffers()
    {
        // Pieces are handed over anew each frame; without the clearing, every iteration would add
        // another 50,000 and draw more than the one before.
        for (auto& buffer : m_vBuffers)
            buffer->ClearInstances();
        for (u32 i = 0; i < k_uPieces; ++i)
            m_vBuffers[i % k_uModels]->AddSectionPiece(&m_vPieces[i], IsPreview(i));
        for (u32 pass = 0; pass < k_uPasses; ++pass)
        {
            // One context per pass is passed through all the buffers. An instancer left in it is
            // ended once, after the last buffer; with none there, there is nothing to end.
            dtRoadRenderContext context;
            for (auto& buffer : m_vBuffers)
                buffer->Render(context, pass);
            if (context.m_pInstancer)
                context.m_pInstancer->End(context);
        }
    }

    // The same records bucketed by (model, pass), each bucket copied 40 at a time into the matrix
    // array and drawn with the model's technique.
    u32 Plain()
    {
        // Made on the first call. Later frames clear the buckets and keep their memory, so the
        // plain loop is not charged for allocating again.
        if (m_vBuckets.empty())
            m_vBuckets.resize(k_uModels * k_uPasses);
        for (auto& bucket : m_vBuckets)
            bucket.clear();
        // Preview pieces first, far to near along the view direction in pass 0, as the buffers
        // draw them.
        std::vector<std::pair<f32, u32>>& keyed = m_vKeyed;
        for (u32 m = 0; m < k_uModels; ++m)
        {
            keyed.clear();
            // Starting at m and stepping by 40 visits exactly the pieces of model m, in the order
            // RoadBuffers submits them.
            for (u32 i = m; i < k_uPieces; i += k_uModels)
                if (IsPreview(i))
                    keyed.emplace_back(dtRoadBuffer::s_SortKey(m_vPieces[i], P3f(0, 0, 0), P3f(0, 0, -1)), i);
            // Descending keys, and stable, so pieces with the same key keep their submission
            // order.
            std::stable_sort(keyed.begin(), keyed.end(),
                             [](const auto& a, const auto& b) { return a.first > b.first; });
            // Preview pieces go into the buckets of all three passes, the others into pass 0
            // alone, behind the previews. The bucket of model 2 in pass 1 is number 2 * 3 + 1 = 7.
            for (u32 pass = 0; pass < k_uPasses; ++pass)
            {
                std::vector<u8>& bucket = m_vBuckets[m * k_uPasses + pass];
                for (const auto& k : keyed)
                    Append(bucket, k.second);
                if (pass == 0)
                    for (u32 i = m; i < k_uPieces; i += k_uModels)
                        if (!IsPreview(i))
                            Append(bucket, i);
            }
        }
        u32 draws = 0;
        DeviceContext* device = mgDevCtx();
        // The pass is the outer loop here although it is the inner one when filling: all models
        // draw one pass before the next begins, as in RoadBuffers.
        for (u32 pass = 0; pass < k_uPasses; ++pass)
            for (u32 m = 0; m < k_uModels; ++m)
            {
                const std::vector<u8>& bucket = m_vBuckets[m * k_uPasses + pass];
                if (bucket.empty())
                    continue;
                // The cast is unchecked and holds only while the buffers work with shader
                // instancing. Borrowing the instancer's declaration and its vertex and index
                // buffers makes both sides draw the same geometry.
                dtShaderInstancing& instancer = *static_cast<dtShaderInstancing*>(m_vBuffers[m]->GetInstancer());
                const ShaderDx11::ShaderPtr& shader = m_vModels[m]->GetShader();
                WrapperDx11::Effect& effect = *shader->GetEffect();
                ID3DX11EffectTechnique* technique = effect.GetFX()->GetTechniqueByName("tRoad");
                ID3DX11EffectVariable* matrices = effect.GetFX()->GetVariableByName("FrameMatrixArray");
                shader->Begin(nullptr, technique);
                // Frame pass 1 uses the technique's pass 1; frame passes 0 and 2 both use its pass
                // 0.
                shader->BeginPass(pass == 1 ? 1 : 0, instancer.GetDeclaration());
                instancer.GetIndexBuffer()->Set();
                instancer.GetVertexBuffer()->SetStream(0, 0);
                // In batches of the instancing data's 500 records, each drawn 40 at a time.
                const u32 records = (u32)(bucket.size() / 64);
                // Chunks start afresh at each batch, which decides the number of draws: 1250
                // records are split into 500, 500 and 250, giving 13 + 13 + 7 = 33 draws, where an
                // unbroken run of 40s would give 32. Over 40 models in pass 0 and 4 in each of the
                // other passes that is 48 * 33 = 1584.
                for (u32 batch = 0; batch < records; batch += dtInstancingData::k_Capacity)
                {
                    const u32 end = std::min(records, batch + dtInstancingData::k_Capacity);
                    for (u32 first = batch; first < end; first += k_uCopies)
                    {
                        // The last chunk of a batch is shorter: after 480 of 500 records, 20 are
                        // left, and only those are copied and drawn.
                        const u32 chunk = std::min(k_uCopies, end - first);
                        // The source offset is widened to size_t before it is multiplied into
                        // bytes. The changes are committed before the draw, so that it uses this
                        // chunk's matrices and not the previous ones.
                        matrices->SetRawValue(bucket.data() + (size_t)first * 64, 0, chunk * 64);
                        effect.CommitChanges();
                        device->SetPrimitiveTopology(4);
                        device->DrawIndexed(chunk * instancer.GetIndicesPerCopy(), 0, 0);
                        ++draws;
                    }
                }
                effect.SetCurrentPass(-1);
            }
        return draws;
    }
    void Append(std::vector<u8>& bucket, u32 piece)
    {
        // The write position is kept as an offset, and data() is read after the resize, because
        // growing the vector may move its memory.
        const size_t at = bucket.size();
        bucket.resize(at + 64);
        m_vPieces[piece].WriteInstanceRecord(bucket.data() + at);
    }
    // The draws one side makes, counted by the stand-in.
    template <class Side>
    static uint64_t CountDraws(Side side)
    {
        // The log is cleared first, so earlier calls are not counted. One run of side() is
        // recorded, outside any timed loop.
        tfD3D11SetCallLogging(true);
        tfD3D11ClearCallLog();
        side();
        const uint64_t draws = tfD3D11CountCalls("DrawIndexed");
        tfD3D11SetCallLogging(false);
        return draws;
    }

    std::filesystem::path m_Root, m_Previous;
    mgEngineDx* m_pEngine = nullptr;
    bool m_Ready = false;
    // Declared before the buffers that are given its address, so it is also destroyed after them.
    dtInstancingData m_Data;
    std::vector<std::unique_ptr<dtPsRoadMeshModel>> m_vModels;
    std::vector<std::unique_ptr<dtRoadBuffer>> m_vBuffers;
    std::vector<dtPsRoadMesh> m_vEntries;
    std::vector<dtRoadMeshInstance> m_vPieces;
    std::vector<std::vector<u8>> m_vBuckets;
    // Scratch list for Plain, a member so that its memory is reused from model to model and frame
    // to frame.
    std::vector<std::pair<f32, u32>> m_vKeyed;
};

RoadWorld& World()
{
    static RoadWorld world;
    return world;
}

void RoadBufferFrame(benchmark::State& state)
{
    RoadWorld& world = World();
    if (!world.m_Ready)
    {
        state.SkipWithError("the road world could not be made");
        return;
    }
    for (auto _ : state)
        world.RoadBuffers();
    // This extra frame runs after the timed loop and only supplies the counter.
    state.counters["draws"] = (double)RoadWorld::CountDraws([&] { world.RoadBuffers(); });
}
BENCHMARK(RoadBufferFrame);

void PlainBucketFrame(benchmark::State& state)
{
    RoadWorld& world = World();
    if (!world.m_Ready)
    {
        state.SkipWithError("the road world could not be made");
        return;
    }
    u32 draws = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(draws = world.Plain());
    state.counters["draws"] = draws;
}
BENCHMARK(PlainBucketFrame);

// Both sides each iteration, the order swapped every iteration: counter "ratio" holds under a
// changing load.
void FrameInTurn(benchmark::State& state)
{
    RoadWorld& world = World();
    if (!world.m_Ready)
    {
        state.SkipWithError("the road world could not be made");
        return;
    }
    // Zero is refused separately, since two sides that draw nothing would pass as equal. This
    // frame also fills both sides' memory before timing starts.
    const uint64_t draws = RoadWorld::CountDraws([&] { world.RoadBuffers(); });
    if (draws == 0 || draws != RoadWorld::CountDraws([&] { world.Plain(); }))
    {
        state.SkipWithError("the two sides make different numbers of draws");
        return;
    }
    // Each callback returns the processor time of its own thread for one frame, so time spent
    // waiting while other programs run is left out.
    tfBenchSidesInTurn(
        state, [&]() { return tfTimeThreadCPU([&]() { world.RoadBuffers(); }); },
        [&]() { return tfTimeThreadCPU([&]() { benchmark::DoNotOptimize(world.Plain()); }); });
    state.counters["draws"] = (double)draws;
}
BENCHMARK(FrameInTurn);
} // namespace

int main(int argc, char** argv)
{
    // The names select the two results to divide, so renaming either benchmark function means
    // changing its string here.
    return tfRunBenchmarksWithRatio(argc, argv, "RoadBufferFrame", "PlainBucketFrame",
                                    "the road buffers' frame over the plain bucketing loop (at most 1.5)");
}
