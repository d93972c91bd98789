// The terrain quadtree on the headless engine: the tree's shape and vertex spacing for map
// sizes and granularities, the six meshes of a node with their sizes, border nodes and world
// boxes, and the clear that takes every terrain node away.
#include <gtest/gtest.h>

#include "TestSupport/tfStringTable.h"
#include "lndBufferManager.h"
#include "lndGeometry.h"
#include "lndGeometryManager.h"
#include "lndHeightMap.h"
#include "lndSkirt.h"
#include "lndTestLandscape.h"
#include "lndTestShader.h"
#include "mgEngineDx.h"
#include "mgEngineTestFixture.h"
#include "mgStats.h"
#include "sgAction.h"
#include "sgActionCtrl.h"
#include "sgCullContext.h"
#include "sgGraphEngine.h"
#include "sgNode.h"
#include "sgRenderContext.h"
#include "tfD3D11Control.h"

namespace
{
// Builds a terrain tree over a synthetic map and hands its nodes to the tests as a flat list, to
// be compared with numbers that can be worked out by hand. Build fills m_pMap, gives the manager
// the shared scene, graph and buffer manager, sets the shader and rebuilds; Nodes then walks down
// from the manager's root. The scene belongs to the fixture and not to a manager, so a test that
// builds several trees destroys each one before the next. The listed nodes are plain pointers,
// good only while their tree stands.
class LndQuadtree : public mgEngineTest
{
protected:
    LndQuadtree() : mgEngineTest(u"LndQuadtreeTest") { tfEnsureStringTable(); }
    // The engine's objects are all gone before the engine checks for live ones.
    void TearDown() override
    {
        // A failed ASSERT leaves a test before its own Destroy, so whatever still hangs in the
        // scene is dropped here. The base call comes last because it is the one that looks for
        // live objects.
        m_pScene->RemoveAllChildren();
        m_pMap = oxRefPtr<lndHeightMap>();
        m_Buffers.Clear();
        mgEngineTest::TearDown();
    }

    // A manager over a samples x samples map of width metres whose sample (i, j) is i + 2 j.
    lndGeometryManagerPtr Build(u32 samples, u32 granularity, f32 width = 4096.0f)
    {
        m_pMap = oxRefPtr<lndHeightMap>(OX_NEW(2) lndHeightMap);
        m_pMap->GetFloatMap().Resize(samples, samples);
        // The two axes weigh differently, so a swapped i and j shows up: sample (3, 1) is 5 while
        // (1, 3) is 7. The values are small whole numbers, exact in a float.
        for (u32 j = 0; j < samples; ++j)
            for (u32 i = 0; i < samples; ++i)
                m_pMap->SetRawHeight((s32)i, (s32)j, (f32)(i + 2 * j));
        m_pMap->SetSize(width, width);
        // At scale 1 a world height equals the raw sample, which lets the box tests compare z with
        // i + 2 j directly.
        m_pMap->SetScale(1.0f);
        lndGeometryManagerPtr manager(OX_NEW(2) lndGeometryManager);
        manager->SetGranularitySetting(granularity);
        manager->Init(m_pScene.Get(), m_pGraph.Get(), m_pMap.Get(), &m_fLod,
                      reinterpret_cast<lndRenderSettings*>(&m_fLod), &m_Buffers);
        // Set before Rebuild, so that the nodes are made with a shader; a tree built without one
        // logs a report for each node.
        manager->SetShader(&m_Shader);
        manager->Rebuild();
        return manager;
    }
    // Appends terrain nodes depth first, a parent before its children. For a 256-sample map the
    // list is the top node at index 0 and the four leaves at 1 to 4, an order other tests index
    // into.
    static void Collect(sgNode& parent, std::vector<lndNode*>& out)
    {
        for (u32 i = 0; i < parent.GetNbChild(); ++i)
        {
            oxRefPtr<sgNode> child = parent.GetChild(i);
            // The class check is what makes the static_cast below valid. A child of another class
            // is skipped together with everything under it.
            if (child->GetClassID() != ggEClassID_LANDSCAPE_NODE)
                continue;
            out.push_back(static_cast<lndNode*>(child.Get()));
            Collect(*child, out);
        }
    }
    std::vector<lndNode*> Nodes(lndGeometryManager& manager)
    {
        std::vector<lndNode*> out;
        Collect(*manager.GetRoot(), out);
        return out;
    }

    oxRefPtr<sgNode> m_pScene{OX_NEW(2) sgNode};
    oxRefPtr<sgGraphEngine> m_pGraph{OX_NEW(2) sgGraphEngine};
    oxRefPtr<lndHeightMap> m_pMap;
    lndBufferManager m_Buffers;
    lndTestShader m_Shader;
    f32 m_fLod = 0.0f;
};

// At granularity 1 a leaf covers 128 samples, so 1024 samples give 8 leaves a side, depth 3 and 1
// + 4 + 16 + 64 = 85 nodes. Granularity 2 doubles the leaf to 256 samples with the same 128 quads:
// depth 2 and 21 nodes.
TEST_F(LndQuadtree, TreeShapeAndSpacingFollowMapSizeAndGranularity)
{
    struct Case
    {
        u32 samples, granularity;
        size_t nodes;
        s32 deepest;
        // Map samples between two vertices of the finest mesh. In metres it is multiplied by 4096
        // / samples: 2 cells of a 1024-sample map are 8 m.
        f32 spacingCells;
        u32 finestQuads;
    };
    const Case cases[] = {
        {1024, 1, 85, 3, 1.0f, 128},
        {1024, 2, 21, 2, 2.0f, 128},
        {256, 1, 5, 1, 1.0f, 128},
        // A map under 128 samples: one node at one sample a quad, nothing divided by zero.
        {32, 1, 1, 0, 1.0f, 32},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.samples << " samples, granularity " << c.granularity);
        lndGeometryManagerPtr manager = Build(c.samples, c.granularity);
        const std::vector<lndNode*> nodes = Nodes(*manager);
        EXPECT_EQ(c.nodes, nodes.size());
        // Starts below any real depth, so an empty tree cannot pass for the single node of depth 0
        // that the 32-sample case expects.
        s32 deepest = -1;
        for (lndNode* node : nodes)
        {
            deepest = std::max(deepest, node->GetDepth());
            // Stops the test before GetGeometry(0) is asked of a node that has no mesh.
            ASSERT_GT(node->GetGeometryCount(), 0u);
            EXPECT_EQ(c.finestQuads, node->GetGeometry(0).GetQuadsX());
            EXPECT_EQ(&m_Shader, node->GetShader());
        }
        EXPECT_EQ(c.deepest, deepest);
        EXPECT_FLOAT_EQ(c.spacingCells * 4096.0f / (f32)c.samples, manager->GetGranularity());
        // The next case builds under the same scene, so this tree has to be gone first.
        manager->Destroy();
    }
    EXPECT_EQ(0u, m_Log.CountAsserts());
}

// The tree grows with the map's area: a map far wider than tall is not split into rows of
// empty nodes, and a granularity whose leaf width passes 32 bits leaves one node.
TEST_F(LndQuadtree, TheTreeIsBoundedByTheMapsAreaAndAnyGranularity)
{
    struct Case
    {
        const char* m_pName;
        u32 m_uWidth, m_uHeight, m_uGranularity;
        size_t m_uNodes;
    };
    // With 128 quads a leaf, granularity 2^25 gives a width of 2^32, the first power of two that
    // no longer fits 32 bits. For the oblong maps the expected count is that of the shorter side:
    // 1024 x 256 has the 5 nodes of a 256 x 256 map, not the 85 of 1024 x 1024.
    const Case cases[] = {
        {"2^31 granularity", 1024, 1024, 0x80000000u, 1},
        {"2^25 granularity", 1024, 1024, 1u << 25, 1},
        {"8192 x 2 map", 8192, 2, 1, 1},
        {"2 x 8192 map", 2, 8192, 1, 1},
        {"1024 x 256 map", 1024, 256, 1, 5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_pName);
        // Build makes only square maps, so the map and manager are put together by hand here. The
        // heights are left unset, since only the node count and the spacing are looked at.
        m_pMap = oxRefPtr<lndHeightMap>(OX_NEW(2) lndHeightMap);
        m_pMap->GetFloatMap().Resize(c.m_uWidth, c.m_uHeight);
        m_pMap->SetSize(4096.0f, 4096.0f);
        m_pMap->SetScale(1.0f);
        lndGeometryManagerPtr manager(OX_NEW(2) lndGeometryManager);
        manager->SetGranularitySetting(c.m_uGranularity);
        manager->Init(m_pScene.Get(), m_pGraph.Get(), m_pMap.Get(), &m_fLod,
                      reinterpret_cast<lndRenderSettings*>(&m_fLod), &m_Buffers);
        manager->SetShader(&m_Shader);
        manager->Rebuild();
        EXPECT_EQ(c.m_uNodes, Nodes(*manager).size());
        // The spacing has to stay positive even where the leaf width overflows or a side has only
        // 2 samples.
        EXPECT_GT(manager->GetGranularity(), 0.0f);
        manager->Destroy();
    }
}

TEST_F(LndQuadtree, EveryNodeChainsSixMeshesFinestFirst)
{
    lndGeometryManagerPtr manager = Build(1024, 1);
    struct Mesh
    {
        bool alternate;
        u32 quads, vertices, indices;
    };
    // An alternate mesh of q quads a side has (q + 1)^2 vertices and two triangles a quad: 6 * 128
    // * 128 = 98304 indices. The other kind has q^2 vertices more and four triangles a quad: 65 *
    // 65 + 64 * 64 = 8321 vertices and 12 * 64 * 64 = 49152 indices.
    const Mesh chain[6] = {
        {true, 128, 129 * 129, 98304},    {false, 64, 8321, 49152},
        {true, 64, 65 * 65, 6 * 64 * 64}, {false, 32, 33 * 33 + 32 * 32, 12 * 32 * 32},
        {true, 32, 33 * 33, 6 * 32 * 32}, {false, 16, 17 * 17 + 16 * 16, 12 * 16 * 16},
    };
    for (lndNode* node : Nodes(*manager))
    {
        ASSERT_EQ(6u, node->GetGeometryCount());
        for (u32 i = 0; i < 6; ++i)
        {
            const lndGeometry& g = node->GetGeometry(i);
            EXPECT_EQ(chain[i].alternate, g.IsAlternate()) << i;
            EXPECT_EQ(chain[i].quads, g.GetQuadsX()) << i;
            EXPECT_EQ(chain[i].quads, g.GetQuadsY()) << i;
            EXPECT_EQ(chain[i].vertices, g.GetVertexCount()) << i;
            EXPECT_EQ(chain[i].indices, g.GetIndexCount()) << i;
            ASSERT_TRUE(g.GetGridBuffer() && g.GetHeightBuffer() && g.GetIndexBuffer()) << i;
            // Two bytes an index: the largest mesh has 129 * 129 = 16641 vertices, well inside 16
            // bits.
            EXPECT_EQ(chain[i].indices, g.GetIndexBuffer()->GetByteSize() / 2u) << i;
        }
    }
}

TEST_F(LndQuadtree, BorderNodesAndWorldBoxes)
{
    lndGeometryManagerPtr manager = Build(1024, 1, 2048.0f);
    // Sample (i, j) is i + 2 j: a node over samples [gx, gx + w] x [gy, gy + w] spans heights
    // gx + 2 gy to (gx + w) + 2 (gy + w), clamped to the last sample 1023.
    size_t border = 0, interior = 0;
    for (lndNode* node : Nodes(*manager))
    {
        // The rect is x, y, width and height as fractions of the map, with the map centred on the
        // world origin. A leaf is 128 / 1024 = 0.125 wide, so the one at x = 0.125 starts at
        // (0.125 - 0.5) * 2048 = -768 m.
        const f32* r = node->GetWorldRect();
        const f32 gx = r[0] * 1024.0f, gy = r[1] * 1024.0f, w = r[2] * 1024.0f;
        const f32 last = 1023.0f;
        const mmAABB& box = node->GetBoundingBox();
        EXPECT_FLOAT_EQ((r[0] - 0.5f) * 2048.0f, box.p0.x);
        EXPECT_FLOAT_EQ((r[1] - 0.5f) * 2048.0f, box.p0.y);
        EXPECT_FLOAT_EQ((r[0] + r[2] - 0.5f) * 2048.0f, box.p1.x);
        EXPECT_FLOAT_EQ((r[1] + r[3] - 0.5f) * 2048.0f, box.p1.y);
        EXPECT_FLOAT_EQ(gx + 2.0f * gy, box.p0.z);
        // The clamp matters only for nodes on the far edges: the last leaf starts at sample 896
        // and would end at 1024, but its top is 1023 + 2 * 1023 = 3069. The leaf at the origin
        // reaches 128 + 256 = 384.
        EXPECT_FLOAT_EQ(std::min(gx + w, last) + 2.0f * std::min(gy + w, last), box.p1.z);
        EXPECT_NEAR(box.GetRadius(), node->GetBoundingSphere().GetRadius(), 1e-3f);
        // Comparing floats for equality works here because the node rects are multiples of 1/8,
        // which a float holds exactly.
        const bool edge = r[0] == 0.0f || r[1] == 0.0f || r[0] + r[2] == 1.0f || r[1] + r[3] == 1.0f;
        // Touching the edge is not enough: the top node touches all four sides, yet only nodes of
        // the deepest level count as border nodes.
        EXPECT_EQ(node->GetDepth() == 3 && edge, node->IsBorderNode());
        if (node->GetDepth() == 3)
            ++(edge ? border : interior);
    }
    // Of the 8 x 8 leaves, 4 * 8 - 4 = 28 lie on the rim and 6 * 6 = 36 inside it.
    EXPECT_EQ(28u, border);
    EXPECT_EQ(36u, interior);
}

TEST_F(LndQuadtree, ClearTakesEveryTerrainNodeAndForgetsTheSpacing)
{
    lndGeometryManagerPtr manager = Build(256, 1);
    // A plain node under the terrain root, there to show that Clear removes by class and does not
    // simply empty the root.
    oxRefPtr<sgNode> other(OX_NEW(2) sgNode);
    manager->GetRoot()->AddChild(other);
    EXPECT_FLOAT_EQ(16.0f, manager->GetGranularity());
    // Read after the build, so that only the clear made by the call below is counted.
    const u32 clears = m_Shader.m_uClears;
    manager->Clear();
    EXPECT_EQ(1u, manager->GetRoot()->GetNbChild());
    EXPECT_EQ(other.Get(), manager->GetRoot()->GetChild(0).Get());
    EXPECT_EQ(clears + 1, m_Shader.m_uClears);
    // The spacing is computed again from the map as it now is.
    m_pMap->GetFloatMap().Resize(512, 512);
    // 4096 m over 512 samples is 8 m. The 16 m read before Clear must not come back from a stored
    // value.
    EXPECT_FLOAT_EQ(8.0f, manager->GetGranularity());
    // Clear leaves the root in the scene; it is Destroy that takes it out, as the last check
    // shows.
    EXPECT_EQ(manager->GetRoot()->GetParent(), m_pScene.Get());
    manager->Destroy();
    EXPECT_EQ(0u, m_pScene->GetNbChild());
}

TEST_F(LndQuadtree, EachNodeDrawsTheMeshItsShaderSelects)
{
    // Level 1 for nodes left of the centre line, 0 for the others.
    m_Shader.Split(1, 0, 0.0f);
    lndGeometryManagerPtr manager = Build(256, 1);
    mgStats& stats = *m_pEngine->GetStats();
    // Emptied after the build, so the totals at the end hold the draws of the loop alone.
    stats.m_Primitives.clear();
    u32 triangles = 0, draws = 0;
    for (lndNode* node : Nodes(*manager))
    {
        // The top node's centre is at x = 0, which is not below the line, so it takes level 0. The
        // two left leaves are centred at x = -1024 and take level 1.
        const u32 level = node->GetBoundingBox().GetCenter().x < 0.0f ? 1u : 0u;
        const lndGeometry& mesh = node->GetGeometry(level);
        // Both logs are emptied before each draw, so the counts below belong to this node only.
        tfD3D11ClearCallLog();
        m_Shader.m_vRects.clear();
        ASSERT_TRUE(node->Draw());
        u32 drawn = 0;
        bool grid = false, heights = false;
        for (const tfD3D11Call& call : tfD3D11GetCallLog())
        {
            const std::string name = call.m_pCall;
            if (name == "DrawIndexed")
            {
                ++drawn;
                EXPECT_EQ((s64)mesh.GetIndexCount(), call.m_aArgs[0]);
                // 4 is the triangle list of Direct3D 11, which is why dividing the index count by
                // 3 gives the triangles.
                EXPECT_EQ(4u, call.m_uTopology);
                EXPECT_NE(0u, call.m_uIndexBuffer);
                EXPECT_NE(0u, call.m_uVertexBuffer0);
            }
            // Looks at calls that bind a single buffer: slot 0 with a stride of 16 bytes for the
            // grid, slot 1 with 8 bytes for the two height floats of a vertex. The flags only ever
            // turn on, so the order of the calls does not matter.
            if (name == "IASetVertexBuffers" && call.m_aArgs[1] == 1)
            {
                grid = grid || (call.m_aArgs[0] == 0 && call.m_aArgs[2] == 16 && call.m_aIds[0] != 0);
                heights = heights || (call.m_aArgs[0] == 1 && call.m_aArgs[2] == 8 && call.m_aIds[0] != 0);
            }
        }
        EXPECT_EQ(1u, drawn);
        EXPECT_TRUE(grid && heights);
        ASSERT_EQ(1u, m_Shader.m_vRects.size());
        EXPECT_EQ(std::vector<f32>(mesh.GetWorldRect(), mesh.GetWorldRect() + 4), m_Shader.m_vRects[0]);
        // Two leaves at level 1 give 16384 triangles each and the other three nodes 32768 each,
        // 131072 in all.
        triangles += mesh.GetIndexCount() / 3;
        ++draws;
    }
    const mgStatsPrimitives& landscape = stats.m_Primitives[oxFixedString("Landscape")];
    EXPECT_EQ(draws, landscape.m_uPrimitives);
    EXPECT_EQ(triangles, landscape.m_uTriangles);
    // A node without a shader draws nothing.
    lndNode* first = Nodes(*manager)[0];
    first->SetShader(nullptr);
    tfD3D11ClearCallLog();
    EXPECT_FALSE(first->Draw());
    EXPECT_EQ(0u, tfD3D11CountCalls("DrawIndexed"));
    manager->Destroy();
}

TEST_F(LndQuadtree, RegenerateTakesTheMapAsItNowIs)
{
    lndGeometryManagerPtr manager = Build(256, 1);
    // The leaf over samples 128 to 256 on both axes.
    lndNode& leaf = *Nodes(*manager)[3];
    const f32* r = leaf.GetWorldRect();
    // Every sample raised by 1000: the leaf's heights and box follow.
    for (u32 j = 0; j < 256; ++j)
        for (u32 i = 0; i < 256; ++i)
            m_pMap->SetRawHeight((s32)i, (s32)j, (f32)(i + 2 * j) + 1000.0f);
    // Index 3 depends on the order in which a node's children were added. These two checks stop
    // the test if another leaf sits there, before any height is compared.
    ASSERT_EQ(128.0f, r[0] * 256.0f);
    ASSERT_EQ(128.0f, r[1] * 256.0f);
    ASSERT_TRUE(leaf.Regenerate(*m_pMap, m_Buffers));
    const lndGeometry& mesh = leaf.GetGeometry(0);
    std::vector<f32> heights(mesh.GetHeightBuffer()->GetByteSize() / sizeof(f32));
    ASSERT_TRUE(mesh.GetHeightBuffer()->ReadBack(heights.data()));
    ASSERT_EQ(2u * mesh.GetVertexCount(), heights.size());
    const u32 gx = (u32)(r[0] * 256.0f), gy = (u32)(r[1] * 256.0f), row = mesh.GetQuadsX() + 1;
    // Two vertices at the start of the first row, one further along it and the last of all. The
    // last is column and row 128, sample 256, clamped to 255: 255 + 2 * 255 + 1000 = 1765.
    for (u32 v : {0u, 1u, 57u, row * row - 1})
    {
        const u32 c = v % row, k = v / row;
        const f32 expected = (f32)(std::min(gx + c, 255u) + 2 * std::min(gy + k, 255u)) + 1000.0f;
        // The buffer holds two floats a vertex and the first is the vertex's own height, hence the
        // step of 2.
        EXPECT_EQ(expected, heights[2 * v]) << v;
    }
    EXPECT_FLOAT_EQ((f32)(gx + 2 * gy) + 1000.0f, leaf.GetBoundingBox().p0.z);
    manager->Destroy();
}

TEST_F(LndQuadtree, AChangedFullMapRebuildsTheWorkingMapsAndTheTree)
{
    {
        lndTestLandscape scene;
        lndLandscape& landscape = *scene.m_pLandscape;
        landscape.SetShader(&m_Shader);
        EXPECT_EQ(&m_Shader, landscape.GetGeometryManager()->GetRoot()->GetShader());
        lndHeightMap& full = *landscape.GetFullMap();
        ASSERT_TRUE(full.GetFloatMap().Resize(512, 512));
        // One raised sample away from the diagonal, so a copy with its axes swapped would not have
        // it at (300, 200).
        full.SetRawHeight(300, 200, 7.0f);
        full.SetSize(2048.0f, 2048.0f);
        full.SetScale(2.0f);
        landscape.OnHeightMapChanged();
        EXPECT_EQ(P2u32(512, 512), landscape.GetHeightMap()->GetGridSize());
        EXPECT_EQ(P2u32(512, 512), landscape.GetBaseMap()->GetGridSize());
        EXPECT_EQ(7.0f, landscape.GetHeightMap()->GetRawHeight(300, 200));
        // 512 samples: depths 0 to 2, 1 + 4 + 16 nodes, at one cell a mesh step.
        EXPECT_EQ(21u, Nodes(*landscape.GetGeometryManager()).size());
        EXPECT_FLOAT_EQ(4.0f, landscape.GetGeometryManager()->GetGranularity());
        const P2f top = landscape.GetHeightMap()->GridToWorld(300, 200);
        // The raw 7 times the scale of 2. The point is the exact world position of the sample, so
        // the flat neighbours do not pull the height down.
        EXPECT_FLOAT_EQ(14.0f, landscape.GetHeight(top.x, top.y));
        landscape.Reset();
        EXPECT_EQ(0u, Nodes(*landscape.GetGeometryManager()).size());
    }
    EXPECT_EQ(0u, m_Log.CountAsserts());
}

TEST(LndQuadtreeColors, EachMeshIndexHasItsDebugColour)
{
    // The table goes past the six meshes of a node, and indices 7 and 8 share one colour.
    const P4f table[9] = {P4f(0, 1, 0, 1), P4f(1, 1, 0, 1),       P4f(1, 0.5f, 0, 1),
                          P4f(1, 0, 0, 1), P4f(1, 0, 1, 1),       P4f(0, 0, 1, 1),
                          P4f(0, 1, 1, 1), P4f(0.2f, 0.5f, 1, 1), P4f(0.2f, 0.5f, 1, 1)};
    for (u32 i = 0; i < 9; ++i)
        EXPECT_EQ(table[i], lndNode::GetDebugColor(i)) << i;
}

TEST_F(LndQuadtree, MissingArgumentsAndShaderAreReportedInOrder)
{
    lndGeometryManagerPtr manager(OX_NEW(2) lndGeometryManager);
    // The graph and the level pointer are given, so only the four missing arguments may be
    // reported, in the order listed below.
    manager->Init(nullptr, m_pGraph.Get(), nullptr, &m_fLod, nullptr, nullptr);
    std::vector<std::string> conditions;
    // CountIf serves as a walk over the log here: the lambda stores each condition and the count
    // is dropped.
    m_Log.CountIf([&](const tfRecordingLog::Record& r) {
        conditions.push_back(r.m_sCondition);
        return true;
    });
    EXPECT_EQ((std::vector<std::string>{"_pGameSceneRoot", "_pHeightMap", "_pRenderSettings", "_pBufferManager"}),
              conditions);
    // Without this the reports of the first manager would still be in the log during the second
    // half.
    m_Log.Clear();
    // No shader: the tree is still built, with one report a node.
    manager = lndGeometryManagerPtr(OX_NEW(2) lndGeometryManager);
    m_pMap = oxRefPtr<lndHeightMap>(OX_NEW(2) lndHeightMap);
    m_pMap->GetFloatMap().Resize(256, 256);
    manager->Init(m_pScene.Get(), m_pGraph.Get(), m_pMap.Get(), &m_fLod, reinterpret_cast<lndRenderSettings*>(&m_fLod),
                  &m_Buffers);
    manager->Rebuild();
    EXPECT_EQ(5u, Nodes(*manager).size());
    EXPECT_EQ(5u,
              m_Log.CountIf([](const tfRecordingLog::Record& r) { return r.m_sText == "nodes won't be rendered."; }));
    manager->Destroy();
}

// ---- Skirt
// The manager's skirt over the working map: made with the tree, built again for the water
// (a new buffer each time), freed with the tree.
TEST_F(LndQuadtree, RebuildMakesOneSkirtThatTheWaterRebuildsAndClearFrees)
{
    lndGeometryManagerPtr manager = Build(256, 1);
    lndSkirt* skirt = manager->GetSkirt();
    ASSERT_NE(nullptr, skirt);
    // (256 + 256) * 4 + 8 = 2056 vertices.
    EXPECT_EQ((256u + 256u) * 4u + 8u, skirt->GetVertexCount());
    const WrapperDx11::VertexBufferPtr first = skirt->GetVertexBuffer();
    ASSERT_TRUE(first);
    // The highest border sample is 255 + 2 * 255 = 765, so a level of 1000 lies above the whole
    // rim.
    manager->OnWaterChanged(15, 1000.0f);
    ASSERT_EQ(skirt, manager->GetSkirt());
    EXPECT_NE(first, skirt->GetVertexBuffer());
    // The water above the whole border: the first sample's lower vertex lies at the water.
    std::vector<f32> bytes(skirt->GetVertexCount() * lndSkirt::E_FLOATS_PER_VERTEX);
    ASSERT_TRUE(skirt->GetVertexBuffer()->ReadBack(bytes.data()));
    // Skips the first vertex and reads the third float, z, of the second.
    EXPECT_FLOAT_EQ(1000.0f, bytes[lndSkirt::E_FLOATS_PER_VERTEX + 2]);
    manager->Clear();
    EXPECT_EQ(nullptr, manager->GetSkirt());
    EXPECT_EQ(0u, m_Log.CountAsserts());
    manager->Destroy();
}

TEST_F(LndQuadtree, ASecondSkirtCreateIsReportedAndReplacesTheFirst)
{
    lndGeometryManagerPtr manager = Build(256, 1);
    // Rebuild has already made a skirt, so this call finds one in place and logs the assert.
    manager->CreateSkirt();
    ASSERT_EQ(1u, m_Log.CountAsserts());
    const tfRecordingLog::Record* r = m_Log.FindAssert("Pointer should be NULL... Memory leak...");
    ASSERT_NE(nullptr, r);
    EXPECT_EQ("GAMEGRAPHICS", r->m_sModule);
    EXPECT_NE(nullptr, manager->GetSkirt());
    // Replaced, not lost: the engine checks for live objects when the test ends.
    manager->Destroy();
}

// ---- Visibility
TEST_F(LndQuadtree, CullSkipsNodesWithoutShaderAndEverythingUnderAHiddenRoot)
{
    lndGeometryManagerPtr manager = Build(256, 1);
    sgActionCtrlPtr controller(OX_NEW(2) sgActionCtrl());
    ggInheritNodeHandlers(*controller);
    lndNode::s_RegisterCullHandlers(*controller);
    sgAction& cull = *controller->GetAction(sgEAction_CULL);
    sgCullContext context;
    // With the frustum test off, only the shader and the root's visibility can decide the outcome.
    context.m_bFrustumCulling = false;
    // Calls the cull handler of the node's class on that one node and returns whether its children
    // should be visited. It does not descend itself, so each node is judged alone.
    const auto visit = [&](const sgNodePtr& node) { return cull.GetHandler(node->GetClassID())(node, &context, cull); };
    const sgNodePtr root(manager->GetRoot().Get());
    const std::vector<lndNode*> nodes = Nodes(*manager);
    ASSERT_EQ(5u, nodes.size());
    nodes[2]->SetShader(nullptr);
    struct Case
    {
        bool rootShown;
        bool descend;
    };
    // The hidden case runs last and leaves the root hidden. The nodes are then visited directly,
    // so their results come from their own state and not from the root's.
    for (const Case& c : {Case{true, true}, Case{false, false}})
    {
        manager->SetVisible(c.rootShown);
        EXPECT_EQ(c.rootShown, manager->IsVisible());
        EXPECT_EQ(c.descend, visit(root));
    }
    // The top node has four children to visit; the leaf without a shader is not drawn.
    for (lndNode* node : nodes)
    {
        const bool shaded = node->GetShader() != nullptr;
        const bool descend = visit(sgNodePtr(node));
        // The qualified name reads the flag of the sgGraphic base, whatever a derived class has
        // under the same name.
        EXPECT_EQ(shaded, node->sgGraphic::IsVisible()) << node->GetDepth();
        // Only the top node has both a shader and children. A shaded leaf is drawn but gives no
        // reason to go further down.
        EXPECT_EQ(shaded && node->GetNbChild() != 0, descend) << node->GetDepth();
    }
    manager->Destroy();
}
} // namespace
