// The terraforming manager: changes recorded and the terrain nodes they meet regenerated with
// the border answer (the walks that find and rebuild them), the rectangle record and its refusals, the restore of older saves (whole
// cells inclusive, clamped at the edge, offsets), the golden records of versions 2 to 5 read
// and written back, and a terraformed city saved and loaded back to the same ground.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>

#include "TestSupport/tfStringTable.h"
#include "ggRenderFlags.h"
#include "lndAreaNodeCollector.h"
#include "lndAreaNodeUpdater.h"
#include "lndBufferManager.h"
#include "lndGeometry.h"
#include "lndGeometryManager.h"
#include "lndHeightMap.h"
#include "lndNode.h"
#include "lndOffsetMap.h"
#include "lndTerraformingManager.h"
#include "lndTestLandscape.h"
#include "lndTestShader.h"
#include "lndTestStreams.h"
#include "mgEngineTestFixture.h"
#include "oxMem.h"
#include "sgGraphEngine.h"
#include "sgNode.h"

namespace
{
// A W x W map of `world` metres at scale 1 with sample (x, y) = f(x, y).
template <class F>
oxRefPtr<lndHeightMap> MakeMap(u32 side, f32 world, F f)
{
    oxRefPtr<lndHeightMap> map(OX_NEW(2) lndHeightMap);
    map->GetFloatMap().Resize(side, side);
    for (u32 y = 0; y < side; ++y)
        for (u32 x = 0; x < side; ++x)
            map->SetRawHeight((s32)x, (s32)y, f(x, y));
    map->SetSize(world, world);
    map->SetScale(1.0f);
    return map;
}

// The terrain the golden records edit (tools/make_terraforming_goldens.py).
f32 GoldenBase(u32 x, u32 y) { return (f32)((3 * x + 5 * y) % 16) / 4.0f; }
const lndTerraformRect k_GoldenRects[2] = {{-20.0f, -10.0f, 7.5f, 3.0f}, {10.0f, 20.0f, 30.0f, 8.0f}};
bool InGoldenRect(u32 x, u32 y) { return (x >= 6 && x <= 9 && y >= 11 && y <= 12) || (x >= 21 && y >= 26 && y <= 30); }
f32 GoldenEdited(u32 x, u32 y) { return GoldenBase(x, y) + (InGoldenRect(x, y) ? (f32)((x + y) % 3 + 1) : 0.0f); }

// A manager over a working map and a plain root (no terrain nodes).
struct Records
{
    Records()
    {
        m_pWorking = MakeMap(32, 64.0f, GoldenBase);
        m_pBase = MakeMap(32, 64.0f, GoldenBase);
        m_Manager.Init(&m_Buffers, m_pWorking.Get(), m_pRoot.Get());
    }
    f32 At(u32 x, u32 y) const { return m_pWorking->GetRawHeight((s32)x, (s32)y); }

    lndBufferManager m_Buffers;
    oxRefPtr<sgNode> m_pRoot{OX_NEW(2) sgNode};
    oxRefPtr<lndHeightMap> m_pWorking;
    oxRefPtr<lndHeightMap> m_pBase;
    lndTerraformingManager m_Manager;
};

std::string RectRecord(u32 count, u32 stored)
{
    std::string bytes;
    auto put = [&](const void* p, size_t n) { bytes.append((const char*)p, n); };
    const u32 tag = 1u | 0x80000000u;
    const u16 begin = 0xBEBE, end = 0xEDED;
    put(&tag, 4);
    put(&begin, 2);
    put(&count, 4);
    for (u32 i = 0; i < stored; ++i)
    {
        const f32 r[4] = {(f32)i, 1.0f, 2.0f, 3.0f};
        put(r, 16);
    }
    put(&end, 2);
    return bytes;
}
} // namespace

TEST(TerraformingRecord, RectanglesWriteAndReadBack)
{
    Records a;
    a.m_Manager.ApplyChange(oxVector<lndTerraformRect>{k_GoldenRects[0]});
    a.m_Manager.ApplyChange(oxVector<lndTerraformRect>{k_GoldenRects[0]});
    const std::string bytes = lndWritten([&](oxStreamIO& s) { return a.m_Manager.SerializeRects(s); });
    ASSERT_EQ(4u + 2u + 4u + 32u + 2u, bytes.size()); // both rectangles, overlapping as they are
    Records b;
    lndReadStream in(bytes);
    ASSERT_TRUE(b.m_Manager.SerializeRects(in));
    ASSERT_EQ(2u, b.m_Manager.GetRects().size());
    for (const lndTerraformRect& r : b.m_Manager.GetRects())
        EXPECT_EQ(0, std::memcmp(&r, &k_GoldenRects[0], 16));
}

TEST(TerraformingRecord, RefusedRecordsKeepTheListAndTheTerrain)
{
    struct Case
    {
        const char* what;
        std::string bytes;
    };
    std::string noEnd = RectRecord(1, 1);
    noEnd.resize(noEnd.size() - 2);
    std::string badEnd = RectRecord(1, 1);
    badEnd.back() = 0;
    const Case cases[] = {
        {"count past the bytes", RectRecord(0x10000000u, 1)},
        {"count one more than stored", RectRecord(3, 2)},
        {"count fewer than stored", RectRecord(1, 2)},
        {"no end marker", noEnd},
        {"damaged end marker", badEnd},
        {"empty", std::string()},
    };
    for (const Case& c : cases)
    {
        Records r;
        r.m_Manager.ApplyChange(oxVector<lndTerraformRect>{k_GoldenRects[1]});
        lndReadStream in(c.bytes);
        EXPECT_FALSE(r.m_Manager.SerializeRects(in)) << c.what;
        ASSERT_EQ(1u, r.m_Manager.GetRects().size()) << c.what;
        EXPECT_EQ(k_GoldenRects[1].x, r.m_Manager.GetRects()[0].x) << c.what;
        // The same bytes as a whole save record of version 3: refused, the terrain as loaded.
        Records whole;
        lndReadStream record(c.bytes);
        EXPECT_FALSE(whole.m_Manager.SerializeRecord(record, 3, *whole.m_pBase)) << c.what;
        EXPECT_TRUE(whole.m_Manager.GetRects().empty()) << c.what;
        EXPECT_EQ(GoldenBase(7, 11), whole.At(7, 11)) << c.what;
    }
}

TEST(TerraformingRestore, WholeCellsInclusiveAndClamped)
{
    struct Case
    {
        const char* what;
        lndTerraformRect rect;
        u32 x0, x1, y0, y1; // the cells set, inclusive
    };
    // 2 metres a cell: cell c spans [2c - 32, 2c - 30).
    const Case cases[] = {
        {"corners in cells (10, 20) and (12, 21)", {-11.0f, 8.5f, 4.0f, 3.0f}, 10, 12, 20, 21},
        {"past the right and top edges", {28.5f, 28.5f, 50.0f, 50.0f}, 30, 31, 30, 31},
        {"past the left and bottom edges", {-90.0f, -90.0f, 60.0f, 59.0f}, 0, 1, 0, 0},
    };
    for (const Case& c : cases)
    {
        Records r;
        r.m_Manager.ApplyChange(oxVector<lndTerraformRect>{c.rect});
        lndFloatMap saved;
        saved.Resize(32, 32);
        saved.Fill(100.0f);
        ASSERT_TRUE(r.m_Manager.Restore(r.m_pWorking->GetFloatMap(), saved, lndOffsetMap()));
        u32 set = 0;
        for (u32 y = 0; y < 32; ++y)
            for (u32 x = 0; x < 32; ++x)
            {
                const bool inside = x >= c.x0 && x <= c.x1 && y >= c.y0 && y <= c.y1;
                EXPECT_EQ(inside ? 100.0f : GoldenBase(x, y), r.At(x, y)) << c.what << " " << x << "," << y;
                set += inside;
            }
        EXPECT_EQ((c.x1 - c.x0 + 1) * (c.y1 - c.y0 + 1), set) << c.what;
    }
}

TEST(TerraformingRestore, OffsetsGiveTheEditedHeightInEveryNonzeroMode)
{
    for (u8 mode : {1, 255})
    {
        Records r;
        r.m_Manager.SetRestoreMode(mode);
        r.m_Manager.ApplyChange(oxVector<lndTerraformRect>{{-11.0f, 8.5f, 0.5f, 0.5f}}); // cell (10, 20)
        lndFloatMap current, reference;
        current.Resize(32, 32);
        reference.Resize(32, 32);
        reference.Set(10, 20, -1.0f); // (0 - -1) x 1 x 511: an offset of 511 there
        lndOffsetMap offsets;
        ASSERT_TRUE(offsets.Build(current, reference, 1.0f));
        ASSERT_EQ(511, offsets.Get(10, 20));
        lndFloatMap saved; // ignored in these modes
        saved.Fill(50.0f);
        ASSERT_TRUE(r.m_Manager.Restore(r.m_pWorking->GetFloatMap(), saved, offsets)) << (int)mode;
        EXPECT_EQ(GoldenBase(10, 20) - 1.0f, r.At(10, 20)) << (int)mode;
        EXPECT_EQ(GoldenBase(11, 20), r.At(11, 20)) << (int)mode;
    }
}

TEST(TerraformingRecord, GoldenRecordsReadAndWriteBackByteExact)
{
    for (u32 version : {2u, 3u, 4u, 5u})
    {
        const std::string golden = lndGolden("terraforming_v" + std::to_string(version) + ".bin");
        ASSERT_FALSE(golden.empty()) << version;
        Records r;
        lndReadStream in(golden);
        ASSERT_TRUE(r.m_Manager.SerializeRecord(in, version, *r.m_pBase)) << version;
        EXPECT_EQ(0u, in.Left()) << version;
        EXPECT_EQ(version == 2 ? 0 : (version == 5 ? 255 : 1), r.m_Manager.GetRestoreMode()) << version;
        ASSERT_EQ(2u, r.m_Manager.GetRects().size()) << version;
        for (u32 y = 0; y < 32; ++y)
            for (u32 x = 0; x < 32; ++x)
                ASSERT_EQ(GoldenEdited(x, y), r.At(x, y)) << version << " " << x << "," << y;
        const std::string written =
            lndWritten([&](oxStreamIO& s) { return r.m_Manager.SerializeRecord(s, version, *r.m_pBase); });
        EXPECT_TRUE(written == golden) << version;
    }
}

TEST(TerraformingRecord, SaveAndReloadGiveTheSameGround)
{
    lndTestLandscape saving, loading, untouched;
    for (lndTestLandscape* l : {&saving, &loading, &untouched})
    {
        lndHeightMap& full = *l->m_pLandscape->GetFullMap();
        full.GetFloatMap().Resize(256, 256);
        for (u32 y = 0; y < 256; ++y)
            for (u32 x = 0; x < 256; ++x)
                full.SetRawHeight((s32)x, (s32)y, (f32)((x * 7 + y * 3) % 40) * 0.25f);
        full.SetSize(512.0f, 512.0f);
        full.SetScale(1.0f);
        l->m_pLandscape->RebuildWorkingMaps();
    }
    // The tool raises and lowers two areas of the working map by whole metres (which the
    // difference form keeps exactly) and reports them.
    lndHeightMap& working = *saving.m_pLandscape->GetHeightMap();
    for (u32 y = 40; y < 90; ++y)
        for (u32 x = 100; x < 180; ++x)
            working.SetRawHeight((s32)x, (s32)y, working.GetRawHeight((s32)x, (s32)y) + (f32)((x + y) % 5));
    for (u32 y = 200; y < 256; ++y)
        for (u32 x = 0; x < 30; ++x)
            working.SetRawHeight((s32)x, (s32)y, working.GetRawHeight((s32)x, (s32)y) - 3.0f);
    saving.m_pLandscape->UpdateSkirt(oxVector<lndTerraformRect>{{-56.0f, -176.0f, 160.0f, 100.0f}});
    saving.m_pLandscape->UpdateSkirt(oxVector<lndTerraformRect>{{-256.0f, 144.0f, 60.0f, 112.0f}});
    lndTerraformingManager& saver = *saving.m_pLandscape->GetTerraformingManager();
    bool ok = false;
    const std::string bytes =
        lndWritten([&](oxStreamIO& s) { return saver.SerializeRecord(s, 7, *saving.m_pLandscape->GetBaseMap()); }, &ok);
    ASSERT_TRUE(ok);
    lndReadStream in(bytes);
    ASSERT_TRUE(
        loading.m_pLandscape->GetTerraformingManager()->SerializeRecord(in, 7, *loading.m_pLandscape->GetBaseMap()));
    EXPECT_EQ(2u, loading.m_pLandscape->GetTerraformingManager()->GetRects().size());
    std::mt19937 random(7);
    std::uniform_real_distribution<f32> coordinate(-256.0f, 256.0f);
    u32 edited = 0;
    for (u32 i = 0; i < 1000; ++i)
    {
        const f32 x = coordinate(random), y = coordinate(random);
        const f32 h = saving.m_pLandscape->GetHeight(x, y);
        ASSERT_EQ(h, loading.m_pLandscape->GetHeight(x, y)) << x << "," << y;
        edited += h != untouched.m_pLandscape->GetHeight(x, y);
    }
    EXPECT_GT(edited, 50u); // the points reach the edited areas
}

namespace
{
// The terraforming manager over a real quadtree on the headless engine: a 1024-sample map of
// 2048 metres, sample (x, y) = 0, leaves of 128 samples (depth 3).
class TerraformingChange : public mgEngineTest
{
protected:
    TerraformingChange() : mgEngineTest(u"TerraformingChangeTest") { tfEnsureStringTable(); }
    void SetUp() override
    {
        mgEngineTest::SetUp();
        m_pMap = MakeMap(1024, 2048.0f, [](u32, u32) { return 0.0f; });
        m_pTree = lndGeometryManagerPtr(OX_NEW(2) lndGeometryManager);
        m_pTree->SetGranularitySetting(1);
        m_pTree->Init(m_pScene.Get(), m_pGraph.Get(), m_pMap.Get(), &m_fLod,
                      reinterpret_cast<lndRenderSettings*>(&m_fLod), &m_Buffers);
        m_pTree->SetShader(&m_Shader);
        m_pTree->Rebuild();
        m_Manager.Init(&m_Buffers, m_pMap.Get(), m_pTree->GetRoot().Get());
        ggPublishRenderFlags(&m_Flags);
    }
    void TearDown() override
    {
        ggPublishRenderFlags(nullptr);
        m_pManager.reset(); // the node references go before the engine checks for live objects
        m_pTree->Destroy();
        m_pTree = lndGeometryManagerPtr();
        m_pScene->RemoveAllChildren();
        m_pMap = oxRefPtr<lndHeightMap>();
        m_Buffers.Clear();
        mgEngineTest::TearDown();
    }
    static void Collect(sgNode& parent, std::vector<lndNode*>& out)
    {
        for (u32 i = 0; i < parent.GetNbChild(); ++i)
        {
            oxRefPtr<sgNode> child = parent.GetChild(i);
            if (child->GetClassID() != ggEClassID_LANDSCAPE_NODE)
                continue;
            out.push_back(static_cast<lndNode*>(child.Get()));
            Collect(*child, out);
        }
    }
    std::vector<lndNode*> Nodes()
    {
        std::vector<lndNode*> out;
        Collect(*m_pTree->GetRoot(), out);
        return out;
    }

    oxRefPtr<sgNode> m_pScene{OX_NEW(2) sgNode};
    oxRefPtr<sgGraphEngine> m_pGraph{OX_NEW(2) sgGraphEngine};
    oxRefPtr<lndHeightMap> m_pMap;
    lndBufferManager m_Buffers;
    lndTestShader m_Shader;
    f32 m_fLod = 0.0f;
    lndGeometryManagerPtr m_pTree;
    std::unique_ptr<lndTerraformingManager> m_pManager{new lndTerraformingManager};
    lndTerraformingManager& m_Manager = *m_pManager;
    ggRenderFlags m_Flags;
};
} // namespace

TEST_F(TerraformingChange, NoRectanglesRecordNothingAndAnswerFalse)
{
    EXPECT_FALSE(m_Manager.ApplyChange(oxVector<lndTerraformRect>()));
    EXPECT_TRUE(m_Manager.GetRects().empty());
    for (lndNode* node : Nodes())
        EXPECT_EQ(0u, node->GetFlags());
}

TEST_F(TerraformingChange, BorderContactAndTheNodesRegenerated)
{
    struct Case
    {
        const char* what;
        lndTerraformRect rect;
        bool border;
    };
    // A depth-3 node is 256 metres (128 cells) wide; the map spans [-1024, 1024]. Each low
    // corner falls on a cell that is a multiple of 64, which every mesh of every node holds.
    const Case cases[] = {
        {"inside a corner node", {-896.0f, -896.0f, 20.0f, 20.0f}, true},                     // cell (64, 64)
        {"inside a node on the top edge", {384.0f, 896.0f, 10.0f, 10.0f}, true},              // cell (704, 960)
        {"inside an interior node", {128.0f, 128.0f, 20.0f, 20.0f}, false},                   // cell (576, 576)
        {"negative size inside an interior node", {-108.0f, -108.0f, -20.0f, -20.0f}, false}, // (448, 448)
    };
    m_Flags.Set(ggERenderFlag_DebugTerraforming, true);
    for (const Case& c : cases)
    {
        // The tool raised the samples under the rectangle by 5 metres.
        const P2s32 a = m_pMap->WorldToCell(std::min(c.rect.x, c.rect.x + c.rect.width),
                                            std::min(c.rect.y, c.rect.y + c.rect.height));
        m_pMap->SetRawHeight(a.x, a.y, 5.0f);
        EXPECT_EQ(c.border, m_Manager.ApplyChange(oxVector<lndTerraformRect>{c.rect})) << c.what;
        const mmAABB search(
            P3f(std::min(c.rect.x, c.rect.x + c.rect.width), std::min(c.rect.y, c.rect.y + c.rect.height), -1e4f),
            P3f(std::max(c.rect.x, c.rect.x + c.rect.width), std::max(c.rect.y, c.rect.y + c.rect.height), 1e4f));
        // Every node the change met was found and regenerated: its box rose to the new sample.
        u32 meeting = 0;
        for (lndNode* node : Nodes())
        {
            const mmAABB& box = node->GetBoundingBox();
            meeting += box.p0.x <= search.p1.x && search.p0.x <= box.p1.x && box.p0.y <= search.p1.y &&
                       search.p0.y <= box.p1.y;
        }
        const oxVector<oxRefPtr<lndNode>>& found = m_Manager.GetDebugRegenerated();
        EXPECT_EQ(meeting, found.size()) << c.what;
        EXPECT_GE(found.size(), 4u) << c.what; // one chain from the top to a leaf at least
        for (const oxRefPtr<lndNode>& node : found)
        {
            EXPECT_EQ(1u, node->GetFlags()) << c.what;
            EXPECT_EQ(5.0f, node->GetBoundingBox().p1.z) << c.what << " depth " << node->GetDepth();
        }
        ASSERT_EQ(1u, m_Manager.GetDebugRects().size()) << c.what;
        m_pMap->SetRawHeight(a.x, a.y, 0.0f);
    }
    EXPECT_EQ(4u, m_Manager.GetRects().size()); // the list keeps every change's rectangles
}

TEST_F(TerraformingChange, DebugListsKeptWhileTheFlagIsOff)
{
    m_Flags.Set(ggERenderFlag_DebugTerraforming, true);
    m_Manager.ApplyChange(oxVector<lndTerraformRect>{{10.0f, 10.0f, 5.0f, 5.0f}});
    const size_t found = m_Manager.GetDebugRegenerated().size(), reached = m_Manager.GetDebugReached().size();
    ASSERT_GT(found, 0u);
    ASSERT_GT(reached, 0u);
    m_Flags.Set(ggERenderFlag_DebugTerraforming, false);
    m_Manager.ApplyChange(oxVector<lndTerraformRect>{{-1000.0f, -1000.0f, 500.0f, 500.0f}});
    EXPECT_EQ(found, m_Manager.GetDebugRegenerated().size());
    EXPECT_EQ(reached, m_Manager.GetDebugReached().size());
    EXPECT_EQ(10.0f, m_Manager.GetDebugRects()[0].x);
}

// The walk of a change over the quadtree: each rectangle a box in its order (a negative size the
// mirrored one), a node listed once whatever number of boxes it touches and only the nodes
// below a touched one walked; collecting all, every terrain node; nodes of depth 3 tagged only
// while the debug view is on.
TEST_F(TerraformingChange, TheAreaCollectorListsEachNodeOnceAndCollectingAllListsEveryNode)
{
    const oxVector<lndTerraformRect> rects{{-108.0f, -108.0f, -20.0f, -20.0f}, {-120.0f, -120.0f, 4.0f, 4.0f}};
    const sgNodePtr root(m_pTree->GetRoot().Get());
    const struct
    {
        const char* m_szCase;
        bool m_bDebug;
    } rows[] = {{"debug view off", false}, {"debug view on", true}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_szCase);
        m_Flags.Set(ggERenderFlag_DebugTerraforming, row.m_bDebug);
        lndAreaNodeCollector collector(rects, false);
        ASSERT_EQ(2u, collector.GetBoxes().size());
        EXPECT_EQ(P3f(-128.0f, -128.0f, -10000.0f), collector.GetBoxes()[0].p0);
        EXPECT_EQ(P3f(-108.0f, -108.0f, 10000.0f), collector.GetBoxes()[0].p1);
        EXPECT_EQ(P3f(-120.0f, -120.0f, -10000.0f), collector.GetBoxes()[1].p0);
        collector.Accept(root);
        // Both boxes lie in one leaf's chain: one node of each depth 0 to 3, each once.
        std::vector<s32> depths;
        for (const oxRefPtr<lndNode>& node : collector.GetHits())
        {
            depths.push_back(node->GetDepth());
            EXPECT_EQ(1u, node->GetFlags());
        }
        std::sort(depths.begin(), depths.end());
        EXPECT_EQ((std::vector<s32>{0, 1, 2, 3}), depths);
        u32 marked = 0;
        for (lndNode* node : Nodes())
            marked += node->GetFlags();
        EXPECT_EQ(4u, marked) << "the nodes touching no box are cleared";
        // Tagged: the depth-3 nodes the walk reached (below the touched depth-2 node), or none.
        for (const oxRefPtr<lndNode>& node : collector.GetTagged())
            EXPECT_EQ(3, node->GetDepth());
        EXPECT_EQ(row.m_bDebug ? 4u : 0u, collector.GetTagged().size());
    }
    lndAreaNodeCollector all(oxVector<lndTerraformRect>(), true);
    all.Accept(root);
    EXPECT_EQ(Nodes().size(), all.GetHits().size());
    for (lndNode* node : Nodes())
        EXPECT_EQ(1u, node->GetFlags());
}

// The update of the terrain: UpdateNodes rebuilds every mesh of every node with the manager's
// new update number; a change then rebuilds only the meshes of the nodes it meets, whose boxes
// take the height of the edited sample.
TEST_F(TerraformingChange, TheAreaUpdaterRebuildsEveryMeshOfTheNodesItReaches)
{
    m_Manager.UpdateNodes();
    const u32 all = m_Manager.GetUpdateNumber();
    ASSERT_NE(0u, all);
    u32 meshes = 0;
    for (lndNode* node : Nodes())
        for (u32 i = 0; i < node->GetGeometryCount(); ++i, ++meshes)
            EXPECT_EQ(all, node->GetGeometry(i).GetUpdateNumber()) << "depth " << node->GetDepth();
    ASSERT_GT(meshes, Nodes().size());

    const lndTerraformRect rect{128.0f, 128.0f, 20.0f, 20.0f};
    const P2s32 cell = m_pMap->WorldToCell(rect.x, rect.y);
    m_pMap->SetRawHeight(cell.x, cell.y, 7.0f);
    m_Manager.ApplyChange(oxVector<lndTerraformRect>{rect});
    const u32 change = m_Manager.GetUpdateNumber();
    EXPECT_EQ(all + 1, change);
    u32 changed = 0;
    for (lndNode* node : Nodes())
    {
        const bool met = node->GetFlags() == 1u;
        changed += met ? 1u : 0u;
        for (u32 i = 0; i < node->GetGeometryCount(); ++i)
            EXPECT_EQ(met ? change : all, node->GetGeometry(i).GetUpdateNumber()) << "depth " << node->GetDepth();
        EXPECT_EQ(met ? 7.0f : 0.0f, node->GetBoundingBox().p1.z) << "depth " << node->GetDepth();
    }
    EXPECT_EQ(4u, changed);

    // The updater alone: a node it visits and everything below, the walk never cut short.
    oxRefPtr<lndNodeUpdate> update(OX_NEW(2) lndNodeUpdate(*m_pMap, m_Buffers));
    lndAreaNodeUpdater updater(99, update);
    updater.Accept(sgNodePtr(m_pTree->GetRoot().Get()));
    EXPECT_EQ(Nodes().size(), updater.GetUpdatedCount());
    for (lndNode* node : Nodes())
        EXPECT_EQ(99u, node->GetGeometry(0).GetUpdateNumber());
}
