// The draft landscape: the patch sampling by map size, the patches an area refills (bounds
// inclusive), the height texture's size without a texture, the cursor before the first
// rebuild, and the rebuild that follows the display flag on the headless engine.
#include <gtest/gtest.h>

#include <vector>

#include "Effect.h"
#include "TestSupport/tfStringTable.h"
#include "lndDraft.h"
#include "lndFloatMap.h"
#include "lndHeightMap.h"
#include "lndNode.h"
#include "lndRenderSettings.h"
#include "mgEngineTestFixture.h"
#include "sgGraphEngine.h"
#include "sgNode.h"

namespace
{
// A side x side map whose sample (x, y) is x + 10000 y (exact in 32 bits up to 2048).
oxRefPtr<lndHeightMap> CountingMap(u32 side)
{
    oxRefPtr<lndHeightMap> map(OX_NEW(2) lndHeightMap);
    map->GetFloatMap().Resize(side, side);
    for (u32 y = 0; y < side; ++y)
        for (u32 x = 0; x < side; ++x)
            map->SetRawHeight((s32)x, (s32)y, (f32)x + 10000.0f * (f32)y);
    map->SetSize((f32)side, (f32)side);
    return map;
}
} // namespace

TEST(DraftLandscape, PatchVerticesSampleTheMapBySize)
{
    struct Case
    {
        u32 side;
        u32 patch;
        u32 i, j;   // vertex row and column
        u32 sx, sy; // the map cell it takes
    };
    const Case cases[] = {
        {2048, 0, 0, 1, 4, 0},         {2048, 0, 3, 2, 8, 12},
        {2048, 5, 0, 0, 512, 512},     {2048, 15, 128, 128, 2047, 2047}, // past the last cell: the map's edge
        {256, 0, 0, 1, 0, 0},          {256, 0, 0, 2, 1, 0},
        {256, 0, 0, 3, 1, 0},          {256, 3, 5, 0, 192, 2},
        {256, 15, 128, 128, 255, 255},
    };
    for (const Case& c : cases)
    {
        const oxRefPtr<lndHeightMap> map = CountingMap(c.side);
        std::vector<f32> out(lndDraftNode::E_PATCH_SIDE * lndDraftNode::E_PATCH_SIDE);
        lndDraftNode::s_FillPatch(map->GetFloatMap(), c.patch, lndDraftNode::E_RESOLUTION, out.data());
        EXPECT_EQ((f32)c.sx + 10000.0f * (f32)c.sy, out[c.i * lndDraftNode::E_PATCH_SIDE + c.j])
            << c.side << " patch " << c.patch << " vertex " << c.i << "," << c.j;
    }
}

namespace
{
class DraftLandscapeEngine : public mgEngineTest
{
protected:
    DraftLandscapeEngine() : mgEngineTest(u"DraftLandscapeTest") { tfEnsureStringTable(); }
    void TearDown() override
    {
        m_pDraft->Exit();
        m_pDraft = lndDraftManagerPtr();
        m_pScene->RemoveAllChildren();
        mgEngineTest::TearDown();
    }
    oxRefPtr<sgNode> m_pScene{OX_NEW(2) sgNode};
    oxRefPtr<sgGraphEngine> m_pGraph{OX_NEW(2) sgGraphEngine};
    lndRenderSettings m_Settings;
    lndDraftManagerPtr m_pDraft{OX_NEW(2) lndDraftManager};
};
} // namespace

TEST_F(DraftLandscapeEngine, RebuiltOnlyOnTheDraftAndAreasRefillTheirPatchesInclusively)
{
    const oxRefPtr<lndHeightMap> map = CountingMap(2048);
    m_pDraft->Init(m_pScene.Get(), m_pGraph.Get(), map.Get(), &m_Settings);
    ASSERT_EQ(1u, m_pScene->GetNbChild());
    EXPECT_STREQ("DraftRoot", m_pScene->GetChild(0)->GetName().c_str());
    EXPECT_FALSE(static_cast<lndRoot&>(*m_pDraft->GetRoot()).IsVisible());
    // Before the first rebuild the cursor and the areas reach no node.
    m_pDraft->SetCursor(P3f(1.0f, 2.0f, 3.0f), 5.0f, 0.5f);
    m_pDraft->UpdateArea(0, 0, 10, 10);
    m_pDraft->SetRebuild();
    m_pDraft->Refresh(); // display flag 1: nothing built
    EXPECT_EQ(nullptr, m_pDraft->GetNode());
    m_Settings.SetDisplayFlag(0);
    m_pDraft->Refresh();
    lndDraftNode* node = m_pDraft->GetNode();
    ASSERT_NE(nullptr, node);
    EXPECT_TRUE(static_cast<lndRoot&>(*m_pDraft->GetRoot()).IsVisible());
    EXPECT_EQ(23u, node->GetClassID());
    EXPECT_EQ(16u, node->GetPatchCount());
    struct Case
    {
        s32 x, y, w, h;
        u32 patches;
    };
    const Case cases[] = {
        {511, 0, 1, 1, 0x3u},        // draft column 127: patches 0 and 1
        {0, 0, 1, 1, 0x1u},          // the first cell: patch 0 alone
        {1024, 1024, 1, 1, 0x0660u}, // draft (256, 256): the four patches meeting there
        {0, 0, 2048, 2048, 0xFFFFu},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.patches, node->UpdateArea(c.x, c.y, c.w, c.h)) << c.x << "," << c.y;
    // The height texture has the map's size; a node without one gives the shader (256, 256).
    EXPECT_EQ(2048.0f, node->GetHeightTexSize().x);
    EXPECT_EQ(2048.0f, node->GetHeightTexSize().y);
    ASSERT_TRUE(node->GetEffect());
    lndDraftNodePtr bare(OX_NEW(2) lndDraftNode);
    EXPECT_EQ(256.0f, bare->GetHeightTexSize().x);
    EXPECT_EQ(256.0f, bare->GetHeightTexSize().y);
    bare->Release();
    m_pDraft->Clear();
    EXPECT_EQ(nullptr, m_pDraft->GetNode());
}
