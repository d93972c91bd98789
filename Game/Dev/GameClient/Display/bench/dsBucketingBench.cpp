// The display traversal's bucketing of 50,000 visible meshes (64 models drawn with one effect and
// 16 textures, met in a shuffled order), as a cull hands them over: the traversal emptied, then
// every mesh given to it; against the same meshes' keys (effect, texture) computed the same way
// and a std::sort of the (key, pointer) pairs. The ratio printed at the end is the first over the
// second (at most 1.5 expected).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "Param.h"
#include "Shader.h"
#include "TestSupport/tfBenchRatio.h"
#include "Texture.h"
#include "dsDisplayTraversal.h"
#include "mgBenchEngine.h"
#include "mgTriMeshData.h"
#include "mshMesh.h"
#include "sgMesh.h"
#include "shdStdmat.h"

namespace
{
constexpr u32 k_uMeshCount = 50000;
constexpr u32 k_uModelCount = 64;
constexpr u32 k_uTextureCount = 16;

typedef ggTraversalPriorityDepthFirst::Key dsKey;

// Both benchmarks use this one world, so they see the same nodes in the same order. The
// constructor moves the process into a temporary directory and starts the engine there; the
// destructor undoes both.
struct dsBenchWorld
{
    dsBenchWorld()
    {
        m_Root = std::filesystem::temp_directory_path() / ("tfbucketingbench." + std::to_string(getpid()));
        // The shaders are copied while the current directory is still the one the program was
        // started in; after the change below, that path would name the temporary directory.
        mgBenchCopyShaders(std::filesystem::current_path(), m_Root);
        m_Previous = std::filesystem::current_path();
        std::filesystem::current_path(m_Root);
        m_pEngine = mgBenchStartEngine(m_Root, u"dsBucketingBench");

        std::vector<WrapperDx11::TexturePtr> textures;
        for (u32 i = 0; i < k_uTextureCount; ++i)
            textures.push_back(WrapperDx11::Texture::s_Create());
        // Model i takes texture i % 16, so models 0, 16, 32 and 48 share texture 0 and each
        // texture serves four models.
        for (u32 i = 0; i < k_uModelCount; ++i)
        {
            mshLoadContext context;
            context.m_pTriMesh = mgTriMeshData::s_Create();
            context.m_pTriMesh->m_vPositions = {P3f(0, 0, 0), P3f(0, 1, 0), P3f(1, 1, 0)};
            context.m_pTriMesh->m_vIndices = {0, 1, 2};
            boost::shared_ptr<shdStdmat> material = shdStdmat::s_Create();
            material->m_ShaderName = oxFixedString("Shape3D");
            context.m_vMaterials.push_back(material);
            ShaderDx11::GeometryRange range;
            range.m_Min = 0;
            range.m_Max = 3;
            context.m_vIndexRanges.push_back(range);
            mshMeshPtr mesh(new mshMesh());
            mesh->InitFromLoadContext(oxString(("Data/model" + std::to_string(i) + ".msh").c_str()), context);
            auto* param = OX_NEW(0) ShaderDx11::ShaderTextureParam(textures[i % k_uTextureCount]);
            param->SetName(oxString("t0"));
            mesh->GetShaders()[0]->AppendParam(param);
            m_vModels.push_back(mesh);
        }
        // A fixed seed gives the same model sequence in each run, so timings of different runs
        // compare the same order.
        std::mt19937 random(7);
        for (u32 i = 0; i < k_uMeshCount; ++i)
        {
            sgMeshPtr node(OX_NEW(0) sgMesh());
            node->SetMesh(oxString("mesh"), m_vModels[random() % k_uModelCount]);
            m_vNodes.push_back(node);
        }
        // Room for every node up front: clear() keeps the capacity, so SortFrame is not timed
        // growing the vector.
        m_vPairs.reserve(k_uMeshCount);
        BucketFrame(); // the keys, as every frame after the first finds them
    }
    // Traversal, nodes and models are emptied by hand because members are destroyed after this
    // body, when the engine is already gone. The old directory is restored before the temporary
    // one is removed, and the error code keeps a failed removal from throwing out of the
    // destructor.
    ~dsBenchWorld()
    {
        m_Traversal.Clear();
        m_vNodes.clear();
        m_vModels.clear();
        OX_DELETE(m_pEngine);
        std::filesystem::current_path(m_Previous);
        std::error_code ec;
        std::filesystem::remove_all(m_Root, ec);
    }

    void BucketFrame()
    {
        m_Traversal.Clear();
        for (const sgNodePtr& node : m_vNodes)
            m_Traversal.Insert(1.f, node);
        benchmark::DoNotOptimize(m_Traversal.GetBucketedCount());
    }
    void SortFrame()
    {
        m_vPairs.clear();
        for (const sgNodePtr& node : m_vNodes)
        {
            dsKey key;
            bool shadow = false;
            // A node for which no key is found is left out of the pairs; the shadow flag is needed
            // for the call and not used here.
            if (ggTraversalPriorityDepthFirst::s_KeyOf(*node, key, shadow))
                m_vPairs.emplace_back(key, node.Get());
        }
        // Equal keys fall back to the node address, so meshes that share a key end up adjacent and
        // distinct nodes have a definite order.
        std::sort(m_vPairs.begin(), m_vPairs.end(), [](const auto& a, const auto& b) {
            return a.first < b.first || (a.first == b.first && a.second < b.second);
        });
        benchmark::DoNotOptimize(m_vPairs.data());
    }

    std::filesystem::path m_Root;
    std::filesystem::path m_Previous;
    mgEngineDx* m_pEngine = nullptr;
    std::vector<mshMeshPtr> m_vModels;
    std::vector<sgNodePtr> m_vNodes;
    dsDisplayTraversal m_Traversal;
    std::vector<std::pair<dsKey, const sgNode*>> m_vPairs;
};

// Built on the first call and then reused, also when the library calls a benchmark again with more
// iterations. The benchmarks call it before their timed loop, so set-up is not measured.
dsBenchWorld& World()
{
    static dsBenchWorld world;
    return world;
}

void BucketMeshes(benchmark::State& state)
{
    dsBenchWorld& world = World();
    for (auto _ : state)
        world.BucketFrame();
}
BENCHMARK(BucketMeshes);

void SortKeyPointerPairs(benchmark::State& state)
{
    dsBenchWorld& world = World();
    for (auto _ : state)
        world.SortFrame();
}
BENCHMARK(SortKeyPointerPairs);
} // namespace

int main(int argc, char** argv)
{
    // The two names must match the functions registered with BENCHMARK above; the first is the
    // numerator.
    return tfRunBenchmarksWithRatio(argc, argv, "BucketMeshes", "SortKeyPointerPairs",
                                    "50,000 meshes bucketed by effect and texture over a std::sort of their "
                                    "(key, pointer) pairs (at most 1.5)");
}
