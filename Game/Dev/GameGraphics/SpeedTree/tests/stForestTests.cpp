// The forest cell and what the tree manager does with the frame's visible trees: near forests
// let the culling reach their trees, far ones hand every instance over in one call; each
// traversal has its own visible list; the render settings, the draw statistics, the shadow
// split, a change of model and the reload after a reset.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ggForest.h"
#include "ggNodeKinds.h"
#include "ggRenderFlags.h"
#include "ggShaderSettings.h"
#include "ggTree.h"
#include "mgEngineDx.h"
#include "mgStats.h"
#include "mmQuat.h"
#include "mpPropertySet.h"
#include "sgActionCtrl.h"
#include "sgCullContext.h"
#include "sgRenderContext.h"
#include "stTreeManager.h"
#include "stTreeTestSupport.h"

namespace
{
// Drives the registered cull and render handlers directly, without a scene traversal, on trees
// planted through a manager of its own. A test plants trees, hands their instances over (by the
// forest's cull handler or AddVisibleTree), runs a frame, and reads the render list or the
// engine's primitive counters.
class FurnitureZoneForestTest : public stTTreeTestOn<mgShaderTest>
{
protected:
    FurnitureZoneForestTest() : stTTreeTestOn<mgShaderTest>(u"FurnitureZoneForestTest") {}
    void SetUp() override
    {
        stTTreeTestOn<mgShaderTest>::SetUp();
        // A skip in the base SetUp does not leave this function by itself. GoogleTest still calls
        // TearDown afterwards, so that has to work with the members below still null.
        if (testing::Test::IsSkipped())
            return;
        m_pManager = stTreeManagerPtr(OX_NEW(2) stTreeManager());
        m_pManager->Init(ggShaderSettingsPtr());
        // With the policy on, a request could be drawn with another model or filed under a
        // suffixed key; the tests look models up by plain keys such as "oak.spt".
        m_pManager->SetPolicyActive(false);
        m_pController = sgActionCtrlPtr(OX_NEW(2) sgActionCtrl());
        ggInheritNodeHandlers(*m_pController);
        ggTree::s_RegisterHandlers(*m_pController);
        ggForest::s_RegisterHandlers(*m_pController);
        m_Context.m_bFrustumCulling = false;
        m_Flags.Set(ggERenderFlag_ShowSpeedTree, true);
        m_Flags.Set(ggERenderFlag_ShowCityTrees, true);
        // The pointer to the member is published, so a test that changes m_Flags later changes
        // what the handlers see. TearDown withdraws it before the fixture goes.
        ggPublishRenderFlags(&m_Flags);
    }
    void TearDown() override
    {
        ggPublishRenderFlags(nullptr);
        m_pController = nullptr;
        // The nodes go before the manager whose models their instances use, and the manager, which
        // holds an index buffer and a vertex declaration, goes before the base fixture is torn
        // down.
        m_vTreeNodes.clear();
        m_pManager = nullptr;
        stTTreeTestOn<mgShaderTest>::TearDown();
    }
    // Returns a placed node that m_vTreeNodes also keeps alive until TearDown, so the raw instance
    // pointers from Drawn stay valid during the test. A forest needs both calls: AddChild makes
    // the node its child, AddTree files the instance under its model.
    ggTreePtr Plant(const std::string& path, const P3f& position, ggForest* forest = nullptr)
    {
        ggTreePtr node(OX_NEW(2) ggTree());
        EXPECT_TRUE(node->LoadModel(oxString(path.c_str()))) << path;
        node->SetLocalTransform(position, mmQuat(), P3f(1.f, 1.f, 1.f));
        node->UpdateWorldMatrix();
        if (forest)
        {
            forest->AddChild(sgNodePtr(node.Get()));
            forest->AddTree(*node);
        }
        m_vTreeNodes.push_back(node);
        return node;
    }
    // The instances the manager would draw this frame (every level forced to 1).
    std::vector<stTreeInstance*> Drawn()
    {
        // Only levels above 0 enter m_vVisible. Without the forced level, a tree 500 units away
        // would lie beyond the default far level of 400 and could be missing. The setting stays in
        // force after the call.
        m_pManager->m_fForcedLod = 1.f;
        m_pManager->PrepareRender(P3f(0.f, 0.f, 0.f));
        std::vector<stTreeInstance*> drawn;
        for (const stTreeManager::RenderEntry& entry : m_pManager->GetRenderList())
            drawn.insert(drawn.end(), entry.m_vVisible.begin(), entry.m_vVisible.end());
        // Empties the drawn table, so the next call sees only what is handed over after this one.
        // The result was copied out before.
        m_pManager->EndFrame();
        return drawn;
    }
    bool CullForest(ggForest& forest)
    {
        sgAction& cull = *m_pController->GetAction(sgEAction_CULL);
        // Runs the forest's handler alone and does not visit the children. True means that the
        // traversal would go down to them.
        return cull.GetHandler(ggEClassID_FOREST)(sgNodePtr(&forest), &m_Context, cull);
    }
    u32 Primitives(stTreeManager::EStat which) const
    {
        // The counters add up until ResetCounters, so a test resets them before the frame it
        // measures.
        return m_pEngine->GetStats()->m_Primitives[oxFixedString(stTreeManager::s_GetStatName(which))].m_uPrimitives;
    }

    stTreeManagerPtr m_pManager;
    sgActionCtrlPtr m_pController;
    sgCullContext m_Context;
    ggRenderFlags m_Flags;
    std::vector<ggTreePtr> m_vTreeNodes;
};
} // namespace

TEST_F(FurnitureZoneForestTest, ANearForestLetsTheCullingReachItsTreesAFarOneHandsAllItsInstances)
{
    const std::string bush = kSampleBush;
    ggForestPtr forest(OX_NEW(2) ggForest());
    std::vector<ggTreePtr> trees = {Plant(kSampleOak, P3f(0.f, 500.f, 0.f), forest.Get()),
                                    Plant(kSampleOak, P3f(2.f, 500.f, 0.f), forest.Get()),
                                    Plant(bush, P3f(4.f, 500.f, 0.f), forest.Get())};
    EXPECT_EQ(3u, forest->GetInstanceCount());
    const f32 radius = 20.f;
    const struct
    {
        // The nearest point of the sphere decides, and the limit itself counts as far: 419 - 20 =
        // 399 still descends, 420 - 20 = 400 hands the instances over.
        f32 m_fDistance; // of the sphere's centre
        bool m_bDescends;
    } rows[] = {{400.f + radius - 1.f, true}, {400.f + radius, false}, {100.f, true}, {5000.f, false}};
    for (const auto& row : rows)
    {
        // The sphere is set by hand while the trees stay at y = 500, so the forest's distance is
        // the only thing that changes between rows.
        forest->SetBoundingSphere(P3f(0.f, row.m_fDistance, 0.f), radius);
        forest->UpdateWorldMatrix();
        EXPECT_EQ(row.m_bDescends, CullForest(*forest)) << row.m_fDistance;
        EXPECT_TRUE(forest->IsVisible());
        EXPECT_EQ(!row.m_bDescends, forest->IsFar());
        const std::vector<stTreeInstance*> drawn = Drawn();
        // A near forest gives 0 because nothing here goes on to cull its children. A far one gives
        // both oaks and the bush, each exactly once.
        EXPECT_EQ(row.m_bDescends ? 0u : 3u, drawn.size()) << row.m_fDistance;
        for (const ggTreePtr& tree : trees)
            EXPECT_EQ(!row.m_bDescends, std::count(drawn.begin(), drawn.end(), tree->GetInstance().Get()) == 1);
    }
    EXPECT_EQ(ggForest::s_DebugColour(true).g, 255);
    EXPECT_EQ(ggForest::s_DebugColour(false).r, 255);

    // Removing a tree the forest does not hold changes nothing; removing one of its own does.
    ggTreePtr stranger = Plant(kSampleOak, P3f(0.f, 0.f, 0.f));
    // The stranger shares its model with two of the forest's trees, so a removal that matched by
    // model instead of by instance would show up in the count.
    forest->RemoveTree(*stranger);
    EXPECT_EQ(3u, forest->GetInstanceCount());
    forest->RemoveTree(*trees[2]);
    EXPECT_EQ(2u, forest->GetInstanceCount());
    forest->RemoveTree(*trees[2]);
    EXPECT_EQ(2u, forest->GetInstanceCount());

    // With the trees switched off the forest is hidden and hands nothing.
    m_Flags.Set(ggERenderFlag_ShowSpeedTree, false);
    // The last row left the forest far away, where it would hand over its two remaining instances;
    // the empty result therefore comes from the flag.
    EXPECT_FALSE(CullForest(*forest));
    EXPECT_FALSE(forest->IsVisible());
    EXPECT_TRUE(Drawn().empty());
}

TEST_F(FurnitureZoneForestTest, TheTreeBoxIsTheLocalBoxScaledAndMovedWithoutRotation)
{
    ggTreePtr tree = Plant(kSampleOak, P3f(0.f, 0.f, 0.f));
    tree->SetLocalTransform(P3f(10.f, 20.f, 3.f), mmQuat(), P3f(2.f, 2.f, 2.f));
    tree->UpdateWorldMatrix();
    const mmAABB& local = tree->GetBoundingBox();
    const mmAABB box = ggForest::GetTreeBox(*tree);
    // Each axis is local * scale + position: a local x of -3 would give -3 * 2 + 10 = 4.
    EXPECT_NEAR(local.p0.x * 2.f + 10.f, box.p0.x, 1e-4f);
    EXPECT_NEAR(local.p1.y * 2.f + 20.f, box.p1.y, 1e-4f);
    EXPECT_NEAR(local.p1.z * 2.f + 3.f, box.p1.z, 1e-4f);
}

TEST_F(FurnitureZoneForestTest, EachTraversalHasItsVisibleListAndAResetComputesLevelsAgain)
{
    ggTreePtr tree = Plant(kSampleOak, P3f(0.f, 0.f, 0.f));
    // Only the addresses serve as keys, so two ints of equal value stand for two different
    // traversals.
    const int drawnTraversal = 0, chosenTraversal = 0;
    m_pManager->SetTreeLists(&drawnTraversal, &chosenTraversal);
    m_pManager->AddVisibleTree(tree->GetInstance());
    // The culling filled the chosen list; the frame draws the other one.
    EXPECT_TRUE(Drawn().empty());
    // Swaps the roles under the same keys. The tree handed over earlier must still be there, which
    // shows that the EndFrame in between emptied only the drawn table.
    m_pManager->SetTreeLists(&chosenTraversal, &drawnTraversal);
    EXPECT_EQ(1u, Drawn().size());
    // Drawn once: the list is empty again.
    EXPECT_TRUE(Drawn().empty());

    m_pManager->PostReset();
    // The tree is in no visible list at this point, so the flag must come from a pass over the
    // models' instances and not over the frame's lists.
    EXPECT_NE(0, tree->GetInstance()->GetFlags() & stTreeInstance::E_FLAG_LOD_RESET);
}

TEST_F(FurnitureZoneForestTest, TheLevelsAndTheQualityAreRenderSettings)
{
    mpPropertyTree settings;
    m_pManager->BindSettings(settings, "SpeedTree/");
    const struct
    {
        const char* m_szPath;
        const char* m_szValue;
        const f32* m_pBound;
    } rows[] = {{"SpeedTree/NearLod", "30.5", &m_pManager->m_fNearLod},
                {"SpeedTree/FarLod", "800", &m_pManager->m_fFarLod},
                {"SpeedTree/PolicyQuality", "0.5", &m_pManager->m_fPolicyQuality}};
    for (const auto& row : rows)
    {
        mpProperty* property = settings.FindByPath(row.m_szPath);
        ASSERT_NE(nullptr, property) << row.m_szPath;
        ASSERT_TRUE(property->GetRawVariable()->FromString(oxString(row.m_szValue)));
        // The property writes straight through to the manager's field. Exact comparison works
        // because 30.5, 800 and 0.5 have exact float values.
        EXPECT_EQ(std::stof(row.m_szValue), *row.m_pBound) << row.m_szPath;
    }
    // The manager keeps a plain pointer to the property tree, so it has to let go before the local
    // settings are destroyed at the end of the test.
    m_pManager->UnbindSettings();
    for (const auto& row : rows)
        EXPECT_EQ(nullptr, settings.FindByPath(row.m_szPath)) << row.m_szPath;
}

TEST_F(FurnitureZoneForestTest, DrawsAreCountedByKindAndTheShadowPassDrawsOnlyTheSplitBeingRendered)
{
    ggTreePtr first = Plant(kSampleOak, P3f(0.f, 0.f, 0.f));
    ggTreePtr second = Plant(kSampleOak, P3f(5.f, 0.f, 0.f));
    sgRenderContext shadowPass;
    shadowPass.SetPassMask(stTreeManager::E_PASS_SHADOW);
    m_pManager->SetShadowCascade(1);
    sgAction& render = *m_pController->GetAction(sgEAction_RENDER);
    // In the shadow pass the tree's handler stamps the instance with the split set at that moment:
    // 1 for the first tree, 0 for the second.
    render.GetHandler(ggEClassID_TREE)(sgNodePtr(first.Get()), &shadowPass, render);
    m_pManager->SetShadowCascade(0);
    render.GetHandler(ggEClassID_TREE)(sgNodePtr(second.Get()), &shadowPass, render);
    EXPECT_EQ(1, first->GetInstance()->GetShadowCascade());
    EXPECT_EQ(0, second->GetInstance()->GetShadowCascade());
    // Another pass leaves the split as it is.
    sgRenderContext mainPass;
    mainPass.SetPassMask(stTreeManager::E_PASS_MAIN);
    // The manager's split is 0 by now, so a stamp made in the main pass would turn the first
    // tree's 1 into 0.
    render.GetHandler(ggEClassID_TREE)(sgNodePtr(first.Get()), &mainPass, render);
    EXPECT_EQ(1, first->GetInstance()->GetShadowCascade());

    // One whole frame in the order the manager needs: hand over, prepare, render, end. Both trees
    // are handed over anew each time because EndFrame empties the list. The other counters stay
    // readable until the next call.
    auto frame = [&](u32 pass, u8 split) {
        m_pEngine->GetStats()->ResetCounters();
        m_pManager->m_fForcedLod = 1.f;
        m_pManager->AddVisibleTree(first->GetInstance());
        m_pManager->AddVisibleTree(second->GetInstance());
        m_pManager->PrepareRender(P3f(0.f, -50.f, 0.f));
        m_pManager->SetShadowCascade(split);
        m_pManager->Render(pass);
        m_pManager->EndFrame();
        return Primitives(stTreeManager::E_STAT_BRANCHES);
    };
    const u32 both = frame(stTreeManager::E_PASS_MAIN, 1);
    ASSERT_GT(both, 0u);
    // Two trees of one model at the same level draw equal numbers of triangles, so the total is
    // even and both / 2 below is exactly one tree.
    EXPECT_EQ(0u, both % 2);
    EXPECT_GT(Primitives(stTreeManager::E_STAT_LEAVES), 0u);
    EXPECT_EQ(both, frame(stTreeManager::E_PASS_SHADOW, 255));
    // Only the first tree took split 1; with 255 above, both were drawn whatever their split.
    EXPECT_EQ(both / 2, frame(stTreeManager::E_PASS_SHADOW, 1));
    EXPECT_EQ(0u, frame(4, 255)); // a pass the trees do not draw in
}

TEST_F(FurnitureZoneForestTest, BillboardsAreInstancedDrawsAndTheHorizontalOnesFollowThePitch)
{
    ggTreePtr tree = Plant(kSampleOak, P3f(0.f, 0.f, 0.f));
    // Without a horizontal billboard in the model, the second row would fail for a reason
    // unrelated to the pitch.
    ASSERT_TRUE(tree->GetInstance()->GetBaseTree()->HasHorzBillboard());
    EXPECT_TRUE(m_pManager->GetBillboardIndices());
    EXPECT_NE(nullptr, m_pManager->GetBillboardDeclaration());
    const struct
    {
        P3f m_Direction;
        // A level view draws none, a view straight down draws one; the 360-degree pair is counted
        // in both rows.
        u32 m_uHorizontal;
    } rows[] = {{P3f(0.f, 1.f, 0.f), 0u}, {P3f(0.f, 0.f, -1.f), 1u}};
    for (const auto& row : rows)
    {
        m_pEngine->GetStats()->ResetCounters();
        m_pManager->m_fForcedLod = 0.05f; // in the billboard zone of the levels
        m_pManager->AddVisibleTree(tree->GetInstance());
        m_pManager->PrepareRender(P3f(0.f, -50.f, 50.f), &row.m_Direction);
        m_pManager->Render(stTreeManager::E_PASS_MAIN);
        m_pManager->EndFrame();
        EXPECT_EQ(2u, Primitives(stTreeManager::E_STAT_360BILLBOARDS)); // the pair of images
        EXPECT_EQ(row.m_uHorizontal, Primitives(stTreeManager::E_STAT_HBILLBOARDS)) << row.m_Direction.z;
    }
}

TEST_F(FurnitureZoneForestTest, SetModelMovesTheInstanceToTheOtherModelAndItsForestFilesItThere)
{
    ggForestPtr forest(OX_NEW(2) ggForest());
    ggTreePtr tree = Plant(kSampleOak, P3f(0.f, 0.f, 0.f), forest.Get());
    ggTreePtr bush = Plant(kSampleBush, P3f(3.f, 0.f, 0.f));
    // Holding both models here keeps the oak alive after its last instance has moved away, so it
    // can still be passed to SetModel at the end.
    const stBaseTreePtr oak = tree->GetInstance()->GetBaseTree();
    const stBaseTreePtr bushModel = bush->GetInstance()->GetBaseTree();
    tree->SetModel(bushModel);
    EXPECT_EQ(bushModel, tree->GetInstance()->GetBaseTree());
    EXPECT_EQ(0u, m_pManager->GetInstanceCount("oak.spt"));
    EXPECT_EQ(2u, m_pManager->GetInstanceCount("b_bush.spt"));
    // Plant uses a scale of 1, so the node's radius equals the model's own.
    EXPECT_EQ(bushModel->GetSphereRadius(), tree->GetBoundingSphere().GetRadius());
    size_t underBush = 0, underOak = 0;
    // Whatever is not filed under the bush counts as oak, so a 0 there rules out a leftover entry.
    // The bush planted above is outside the forest, hence 1 here against 2 in the manager.
    forest->ForEachModel([&](const stBaseTreePtr& model, const std::vector<stTreeInstancePtr>& list) {
        (model == bushModel ? underBush : underOak) += list.size();
    });
    EXPECT_EQ(1u, underBush);
    EXPECT_EQ(0u, underOak);
    // A tree without instance ignores the call.
    ggTreePtr empty(OX_NEW(2) ggTree());
    empty->SetModel(oak);
    EXPECT_FALSE(empty->GetInstance());
}
