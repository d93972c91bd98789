// The tree manager: the tree policy's catalogue and replacements, models by key and their
// instance counts, the frame's level-of-detail pass with its reset flag, the passes and
// statistics of the billboard draws, and the wind it reads and advances.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "Effect.h"
#include "SpeedWind.h"
#include "ggNodeKinds.h"
#include "ggRenderFlags.h"
#include "ggShaderSettings.h"
#include "ggTree.h"
#include "mgEngineDx.h"
#include "mgStats.h"
#include "mmMatrix44.h"
#include "mmQuat.h"
#include "sgActionCtrl.h"
#include "sgCullContext.h"
#include "stTreeCatalog.h"
#include "stTreeManager.h"
#include "stTreeTestSupport.h"
#include "tfD3D11Control.h"

namespace
{
constexpr const char* kElm = "Data/Gfx/Trees/Neighborhood/All/ElmStocky/ElmStocky_RT.spt";
constexpr const char* kSycamore = "Data/Gfx/Trees/Neighborhood/All/Sycamore/Sycamore_RT.spt";

class TreeManagerTest : public stTTreeTestOn<mgShaderTest>
{
protected:
    TreeManagerTest() : stTTreeTestOn<mgShaderTest>(u"TreeManagerTest") {}
    void TearDown() override
    {
        m_pManager = nullptr;
        stTTreeTestOn<mgShaderTest>::TearDown();
    }
    stTreeManager& Manager(const char* wind = "Data/Engine/Trees/SpeedWind.ini")
    {
        m_pManager = stTreeManagerPtr(OX_NEW(2) stTreeManager());
        m_pManager->Init(ggShaderSettingsPtr(), wind);
        m_pManager->SetPolicyActive(false);
        return *m_pManager;
    }
    stTreeManagerPtr m_pManager;
};
} // namespace

TEST(TreePolicy, ReplacementsByQualityCachedPerPathAndKeptLists)
{
    stTreeManagerPtr manager(OX_NEW(2) stTreeManager());
    std::string suffix;
    // Quality 0.5 with two candidates allows only the first.
    manager->m_fPolicyQuality = 0.5f;
    for (const char* path :
         {"Data/Gfx/Trees/Neighborhood/A/Oak/Oak_RT.spt", "Data/Gfx/Trees/City/Lime.spt", "data/gfx/trees/x/Maple.SPT"})
    {
        EXPECT_EQ(kElm, manager->ApplyPolicy(path, suffix)) << path;
        EXPECT_EQ("_REPLACEMENT", suffix) << path;
    }
    // Listed snow conifers and palms, and forest models, are never replaced.
    for (const char* path :
         {"Data/Gfx/Trees/Neighborhood/GemSki/Conifers02_Snow/Conifers02_RT_Snow.spt",
          "data/gfx/trees/neighborhood/eli/curlypalm/curlypalm_rt.spt",
          "Data/Gfx/Trees/Neighborhood/Eli/QueenPalm/QueenPalm_RT.spt", "Data/Gfx/Trees/Forest/Pine/Pine.spt"})
    {
        EXPECT_EQ(path, manager->ApplyPolicy(path, suffix)) << path;
        EXPECT_EQ("", suffix) << path;
    }
    // Bushes take a bush candidate: a quarter of four allows only the first, a half the first two.
    manager->m_fPolicyQuality = 0.25f;
    EXPECT_EQ("Data/Gfx/Trees/Forest/B_AmericanBoxwood/americanboxwood.spt",
              manager->ApplyPolicy("Data/Gfx/Trees/City/b_rose.spt", suffix));
    manager->m_fPolicyQuality = 0.5f;
    for (int i = 0; i < 16; ++i)
    {
        const std::string bush = manager->ApplyPolicy("Data/Gfx/Trees/City/b_" + std::to_string(i) + ".spt", suffix);
        EXPECT_TRUE(bush == "Data/Gfx/Trees/Forest/B_AmericanBoxwood/americanboxwood.spt" ||
                    bush == "Data/Gfx/Trees/Forest/B_Azalea/Azalea.spt")
            << bush;
    }

    // Quality 1: each path keeps the replacement drawn first, whatever it was, until a purge.
    manager->m_fPolicyQuality = 1.f;
    std::vector<std::string> paths, first;
    for (int i = 0; i < 24; ++i)
    {
        paths.push_back("Data/Gfx/Trees/City/T" + std::to_string(i) + ".spt");
        first.push_back(manager->ApplyPolicy(paths.back(), suffix));
    }
    EXPECT_NE(std::count(first.begin(), first.end(), std::string(kSycamore)), 0);
    for (int round = 0; round < 3; ++round)
        for (size_t i = 0; i < paths.size(); ++i)
            EXPECT_EQ(first[i], manager->ApplyPolicy(paths[i], suffix)) << paths[i];
    manager->PurgeUnusedModels();
    manager->m_fPolicyQuality = 0.5f;
    for (const std::string& path : paths)
        EXPECT_EQ(kElm, manager->ApplyPolicy(path, suffix)) << path;

    // Switched off, every path is its own.
    manager->SetPolicyActive(false);
    EXPECT_EQ("Data/Gfx/Trees/City/T0.spt", manager->ApplyPolicy("Data/Gfx/Trees/City/T0.spt", suffix));
    EXPECT_EQ("", suffix);
}

// The catalogue the manager fills: the candidates of each family, the snow conifers, the palms
// and the Christmas tree flagged in the city trees' map, the American boxwood in the bushes';
// a question does not grow a map, a replacement is written down per model until a purge.
TEST(TreePolicy, TheCatalogFlagsTheModelsThatAreNeverReplacedInTheirFamilysMap)
{
    stTreeManagerPtr manager(OX_NEW(2) stTreeManager());
    const stTreeCatalog& catalog = manager->GetCatalog();
    auto& writable = const_cast<stTreeCatalog&>(catalog);
    EXPECT_EQ(2u, writable.GetCandidates(stTreeCatalog::E_CITY_TREES).size());
    EXPECT_EQ(4u, writable.GetCandidates(stTreeCatalog::E_BUSHES).size());
    EXPECT_EQ(6u, catalog.GetFlags(stTreeCatalog::E_CITY_TREES).size());
    EXPECT_EQ(1u, catalog.GetFlags(stTreeCatalog::E_BUSHES).size());
    const char* const christmas = "Data/Gfx/Trees/Neighborhood/No_cultured_Tree/T_ChristmasTree/ChristmasTree.spt";
    const char* const boxwood = "Data/Gfx/Trees/Neighborhood/All/Bushes_AmericanBoxwood/AmericanBoxwood_RT.spt";
    const struct
    {
        const char* m_szPath;
        stTreeCatalog::EFamily m_eFamily;
        bool m_bKept;
    } rows[] = {
        {christmas, stTreeCatalog::E_CITY_TREES, true},
        {"DATA/GFX/TREES/NEIGHBORHOOD/GEMSKI/CONIFERS03_SNOW/CONIFERS03_RT_SNOW.SPT", stTreeCatalog::E_CITY_TREES,
         true},
        {boxwood, stTreeCatalog::E_BUSHES, true},
        {boxwood, stTreeCatalog::E_CITY_TREES, false},
        {christmas, stTreeCatalog::E_BUSHES, false},
        {kElm, stTreeCatalog::E_CITY_TREES, false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.m_bKept, catalog.IsKept(row.m_eFamily, row.m_szPath)) << row.m_szPath;
    EXPECT_EQ(6u, catalog.GetFlags(stTreeCatalog::E_CITY_TREES).size()) << "the questions added nothing";
    EXPECT_EQ(1u, catalog.GetFlags(stTreeCatalog::E_BUSHES).size());

    std::string suffix;
    manager->m_fPolicyQuality = 0.5f;
    EXPECT_EQ(christmas, manager->ApplyPolicy(christmas, suffix));
    EXPECT_EQ(boxwood, manager->ApplyPolicy(boxwood, suffix));
    EXPECT_TRUE(writable.GetChoices(stTreeCatalog::E_CITY_TREES).empty()) << "a kept model chooses nothing";
    EXPECT_EQ(kElm, manager->ApplyPolicy("Data/Gfx/Trees/City/Lime.spt", suffix));
    EXPECT_EQ(1u, writable.GetChoices(stTreeCatalog::E_CITY_TREES).count(oxString("data/gfx/trees/city/lime.spt")));
    manager->ApplyPolicy("Data/Gfx/Trees/City/b_rose.spt", suffix);
    EXPECT_EQ(1u, writable.GetChoices(stTreeCatalog::E_BUSHES).size());
    manager->PurgeUnusedModels();
    EXPECT_TRUE(writable.GetChoices(stTreeCatalog::E_CITY_TREES).empty());
    EXPECT_TRUE(writable.GetChoices(stTreeCatalog::E_BUSHES).empty());
}

TEST_F(TreeManagerTest, ModelsByKeyCountTheirInstancesAndPurgeDropsUnusedOnes)
{
    stTreeManager& manager = Manager();
    stTreeInstancePtr a = manager.CreateTreeInstance(oxString(kSampleOak), -1.f, 1);
    stTreeInstancePtr b = manager.CreateTreeInstance(oxString(kSampleOak), -1.f, 1);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->GetBaseTree(), b->GetBaseTree());
    EXPECT_EQ(2u, manager.GetInstanceCount("oak.spt"));
    EXPECT_EQ(0u, manager.GetInstanceCount("b_bush.spt"));
    b = nullptr;
    EXPECT_EQ(1u, manager.GetInstanceCount("OAK.spt"));
    manager.PurgeUnusedModels();
    EXPECT_EQ(1u, manager.GetInstanceCount("oak.spt"));
    a = nullptr;
    manager.PurgeUnusedModels();
    EXPECT_EQ(0u, manager.GetInstanceCount("oak.spt"));
    stTreeInstancePtr again = manager.CreateTreeInstance(oxString(kSampleOak), -1.f, 1);
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->GetBaseTree()->IsLoaded());

    m_Log.Clear();
    EXPECT_FALSE(manager.CreateTreeInstance(oxString((std::string(kTreeTestData) + "missing.spt").c_str()), -1.f, 1));
    EXPECT_EQ(0u, manager.GetInstanceCount("missing.spt"));
    EXPECT_EQ(1u, m_Log.CountTypes(oxLogType_ERROR));
}

TEST_F(TreeManagerTest, TheShippedTreesLoadAndTheCityPolicyReplacesWithTheStockyElm)
{
    stTreeManager& manager = Manager();
    const struct
    {
        const char* m_szPath;
        stETreeKind m_eKind;
    } rows[] = {{kElm, stETreeKind_OTHER}, {"Data/Gfx/Trees/Forest/Spruce/Spruce.spt", stETreeKind_FOREST}};
    for (const auto& row : rows)
    {
        stTreeInstancePtr tree = manager.CreateTreeInstance(oxString(row.m_szPath), -1.f, 1);
        ASSERT_TRUE(tree) << row.m_szPath;
        EXPECT_EQ(row.m_eKind, tree->GetBaseTree()->GetKind());
        EXPECT_TRUE(tree->GetBaseTree()->HasVertBillboard()) << row.m_szPath;
    }
    // With half the candidates, a city tree whose own file is missing is drawn as the elm.
    manager.SetPolicyActive(true);
    manager.m_fPolicyQuality = 0.5f;
    stTreeInstancePtr replaced =
        manager.CreateTreeInstance(oxString("Data/Gfx/Trees/Neighborhood/All/Linden/Linden_RT.spt"), -1.f, 1);
    ASSERT_TRUE(replaced);
    EXPECT_EQ(1u, manager.GetInstanceCount("elmstocky_rt.spt_REPLACEMENT"));
    // Once the replacement holds the most trees one model draws, its second variant takes over.
    std::vector<stTreeInstancePtr> crowd;
    crowd.push_back(replaced);
    while (crowd.size() < stTreeManager::E_MAX_TREES_PER_MODEL)
        crowd.push_back(manager.CreateTreeInstance(oxString(kSycamore), -1.f, 1));
    EXPECT_EQ((u32)stTreeManager::E_MAX_TREES_PER_MODEL, manager.GetInstanceCount("ElmStocky_RT.spt_REPLACEMENT"));
    stTreeInstancePtr next = manager.CreateTreeInstance(oxString(kSycamore), -1.f, 1);
    ASSERT_TRUE(next);
    EXPECT_EQ(1u, manager.GetInstanceCount("elmstocky_rt.spt_replacement_2"));
    EXPECT_NE(next->GetBaseTree(), replaced->GetBaseTree());
    // A kept snow conifer is asked for as it is (and is not shipped).
    EXPECT_FALSE(manager.CreateTreeInstance(
        oxString("Data/Gfx/Trees/Neighborhood/GemSki/Conifers01_Snow/Conifers01_RT_Snow.spt"), -1.f, 1));
}

TEST_F(TreeManagerTest, TheFramesLodPassGivesLevelsByDistanceForcedLevelAndReset)
{
    stTreeManager& manager = Manager();
    struct Row
    {
        f32 m_fDistance;
        f32 m_fLod;
    };
    // NearLod 50, FarLod 400.
    const Row rows[] = {{0.f, 1.f}, {50.f, 1.f}, {225.f, 0.5f}, {330.f, 0.2f}, {400.f, 0.f}, {401.f, 0.f}};
    std::vector<stTreeInstancePtr> instances;
    for (const Row& row : rows)
    {
        instances.push_back(manager.CreateTreeInstance(oxString(kSampleOak), -1.f, 1));
        ASSERT_TRUE(instances.back());
        instances.back()->SetPosition(P3f(row.m_fDistance, 0.f, 0.f));
        manager.AddVisibleTree(instances.back());
    }
    // One more model entry whose instance is not visible this frame: it is not in the list.
    stTreeInstancePtr hidden = manager.CreateTreeInstance(oxString(kSampleBush), -1.f, 1);
    ASSERT_TRUE(hidden);
    manager.PrepareRender(P3f(0.f, 0.f, 0.f));
    for (size_t i = 0; i < std::size(rows); ++i)
        EXPECT_NEAR(rows[i].m_fLod, instances[i]->GetLodValue(), 1e-5f) << rows[i].m_fDistance;
    ASSERT_EQ(1u, manager.GetRenderList().size());
    const std::vector<stTreeInstance*>& drawn = manager.GetRenderList()[0].m_vVisible;
    EXPECT_EQ(4u, drawn.size()); // the two at and beyond FarLod are not drawn
    for (const stTreeInstancePtr& instance : instances)
        EXPECT_EQ(instance->GetLodValue() > 0.f, std::find(drawn.begin(), drawn.end(), instance.Get()) != drawn.end());

    // The visible lists are emptied after the frame: the next frame draws nothing until handed.
    manager.EndFrame();
    manager.PrepareRender(P3f(0.f, 0.f, 0.f));
    EXPECT_TRUE(manager.GetRenderList().empty());

    // A forced level holds for every instance; a reset instance goes to 0, skipped once.
    manager.m_fForcedLod = 0.5f;
    instances[0]->SetFlags(instances[0]->GetFlags() | stTreeInstance::E_FLAG_LOD_RESET);
    for (const stTreeInstancePtr& instance : instances)
        manager.AddVisibleTree(instance);
    manager.PrepareRender(P3f(0.f, 0.f, 0.f));
    EXPECT_EQ(0.f, instances[0]->GetLodValue());
    EXPECT_EQ(0, instances[0]->GetFlags() & stTreeInstance::E_FLAG_LOD_RESET);
    for (size_t i = 1; i < instances.size(); ++i)
        EXPECT_EQ(0.5f, instances[i]->GetLodValue()) << i;
    ASSERT_EQ(1u, manager.GetRenderList().size());
    EXPECT_EQ(instances.size() - 1, manager.GetRenderList()[0].m_vVisible.size());
    manager.EndFrame();
}

namespace
{
// The shaders a pass of the tree effect binds, as the stand-in's ids.
std::pair<uint32_t, uint32_t> PassShaders(stBaseTree& tree, const char* name)
{
    tfD3D11ClearCallLog();
    const s32 pass = tree.SelectPass(name);
    EXPECT_GE(pass, 0) << name;
    if (pass >= 0)
        tree.GetEffect()->BeginPass((u32)pass, tree.GetBillboardDeclaration());
    std::pair<uint32_t, uint32_t> shaders;
    for (const tfD3D11Call& call : tfD3D11GetCallLog())
    {
        if (std::string(call.m_pCall) == "VSSetShader")
            shaders.first = call.m_aIds[0];
        else if (std::string(call.m_pCall) == "PSSetShader")
            shaders.second = call.m_aIds[0];
    }
    return shaders;
}
} // namespace

TEST_F(TreeManagerTest, TheVerticalBillboardsAreThePairOfPassesInBothRenderPassesAndCountTwoDraws)
{
    stTreeManager& manager = Manager();
    std::vector<stTreeInstancePtr> trees;
    for (f32 x : {0.f, 6.f})
    {
        trees.push_back(manager.CreateTreeInstance(oxString(kSampleOak), -1.f, 1));
        ASSERT_TRUE(trees.back());
        trees.back()->SetPosition(P3f(x, 0.f, 0.f));
    }
    stBaseTree& oak = *trees[0]->GetBaseTree();
    // Every billboard pass, known by the pair of shaders it binds: the two images' vertex shaders
    // differ, the main and shadow forms differ by their pixel shaders.
    const char* const names[] = {"Billboards1",          "Billboards2",          "HorzBillboards",
                                 "Billboards1ShadowMap", "Billboards2ShadowMap", "HorzBillboardsShadowMap"};
    std::map<std::pair<uint32_t, uint32_t>, std::string> passes;
    for (const char* name : names)
        passes[PassShaders(oak, name)] = name;
    ASSERT_EQ(std::size(names), passes.size());

    const struct
    {
        u32 m_uPass;
        std::vector<std::string> m_vBillboards;
    } rows[] = {{stTreeManager::E_PASS_MAIN, {"Billboards1", "Billboards2"}},
                {stTreeManager::E_PASS_SHADOW, {"Billboards1ShadowMap", "Billboards2ShadowMap"}}};
    const P3f level(0.f, 1.f, 0.f); // looking across the ground: no horizontal billboard
    for (const auto& row : rows)
    {
        m_pEngine->GetStats()->ResetCounters();
        manager.m_fForcedLod = 0.05f; // in the billboard zone of the levels
        for (const stTreeInstancePtr& tree : trees)
            manager.AddVisibleTree(tree);
        manager.PrepareRender(P3f(0.f, -50.f, 0.f), &level);
        tfD3D11ClearCallLog();
        manager.Render(row.m_uPass);
        manager.EndFrame();
        // The pass of each draw, from the shaders bound when it was made.
        std::vector<std::string> billboards;
        std::pair<uint32_t, uint32_t> bound;
        u32 draws = 0;
        for (const tfD3D11Call& call : tfD3D11GetCallLog())
        {
            const std::string name = call.m_pCall;
            if (name == "VSSetShader")
                bound.first = call.m_aIds[0];
            else if (name == "PSSetShader")
                bound.second = call.m_aIds[0];
            else if (name.rfind("Draw", 0) == 0)
            {
                ++draws;
                auto found = passes.find(bound);
                if (found != passes.end())
                    billboards.push_back(found->second);
            }
        }
        EXPECT_EQ(row.m_vBillboards, billboards) << row.m_uPass;
        EXPECT_GT(draws, billboards.size()) << "the geometry's draws come first";
        // Both draws under the key of the 360-degree billboards, two triangles per instance each.
        const mgStatsPrimitives& counted =
            m_pEngine->GetStats()
                ->m_Primitives[oxFixedString(stTreeManager::s_GetStatName(stTreeManager::E_STAT_360BILLBOARDS))];
        EXPECT_EQ(2u, counted.m_uPrimitives) << row.m_uPass;
        EXPECT_EQ(2u * 2u * trees.size(), counted.m_uTriangles) << row.m_uPass;
    }
    EXPECT_EQ(0u, m_Log.CountAsserts());
}

TEST_F(TreeManagerTest, AMissingOrBrokenWindFileIsAnErrorAndTheTreesStandStill)
{
    for (bool hook : {false, true})
    {
        m_pManager = nullptr;
        m_Log.Clear();
        CSpeedWind::SetLoadFailHook(hook);
        stTreeManager& manager = Manager(hook ? "Data/Engine/Trees/SpeedWind.ini" : "Data/Engine/Trees/none.ini");
        CSpeedWind::SetLoadFailHook(false);
        EXPECT_FALSE(manager.HasWind()) << hook;
        EXPECT_TRUE(manager.GetWindMatrices().empty()) << hook;
        EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR, "stTreeManager::Init : Error loading wind default configuration"))
            << hook;
        manager.Update(false, 0.5f);
        EXPECT_EQ(0.5f, manager.GetWindTime());
        // Trees still load without wind.
        EXPECT_TRUE(manager.CreateTreeInstance(oxString(kSampleOak), -1.f, 1)) << hook;
    }
    m_pManager = nullptr;
    stTreeManager& manager = Manager();
    EXPECT_TRUE(manager.HasWind());
    EXPECT_EQ((size_t)manager.GetWind()->GetNumWindMatrices() * 16, manager.GetWindMatrices().size());
}

TEST(TreeWind, AdvanceFromResetIsDeterministicAndFollowsTheTime)
{
    CSpeedWind wind;
    const float direction[3] = {0.f, 2.f, 0.f}, camera[3] = {1.f, 0.f, 0.f};
    wind.SetWindStrengthAndDirection(0.8f, direction);
    EXPECT_FLOAT_EQ(1.f, wind.GetDirection()[1]);
    wind.Reset();
    wind.Advance(1.25f, true, false, camera);
    const std::vector<float> first = wind.GetWindMatrices();
    const std::vector<float> rock(wind.GetRockAngles(), wind.GetRockAngles() + wind.GetNumLeafAngleMatrices());
    wind.Advance(3.f, true, false, camera);
    EXPECT_NE(first, wind.GetWindMatrices());
    wind.Reset();
    wind.Advance(1.25f, true, false, camera);
    EXPECT_EQ(first, wind.GetWindMatrices());
    EXPECT_EQ(rock, std::vector<float>(wind.GetRockAngles(), wind.GetRockAngles() + wind.GetNumLeafAngleMatrices()));
    // No strength: the matrices are identities whatever the time.
    wind.SetWindStrengthAndDirection(0.f, direction);
    wind.Advance(2.f, true, false, camera);
    EXPECT_FLOAT_EQ(1.f, wind.GetWindMatrix(0)[0]);
    EXPECT_FLOAT_EQ(0.f, wind.GetWindMatrix(0)[1]);
}

namespace
{
// The tree kind's cull handler on a controller with the game kinds, an orthographic camera at
// the origin looking down -z (2 x 2 units), and published render flags.
class TreeNodeTest : public TreeManagerTest
{
protected:
    void SetUp() override
    {
        TreeManagerTest::SetUp();
        if (testing::Test::IsSkipped())
            return;
        m_pController = sgActionCtrlPtr(OX_NEW(2) sgActionCtrl());
        ggInheritNodeHandlers(*m_pController);
        ggTree::s_RegisterHandlers(*m_pController);
        mmMatrix44 projection;
        projection.SetOrthoRH(2.f, 2.f, 0.1f, 100.f);
        m_Context.m_Frustum.Set(mmMatrix44(true), projection);
        m_Flags.Set(ggERenderFlag_ShowSpeedTree, true);
        m_Flags.Set(ggERenderFlag_ShowCityTrees, true);
        ggPublishRenderFlags(&m_Flags);
        Manager();
    }
    void TearDown() override
    {
        ggPublishRenderFlags(nullptr);
        m_pController = nullptr;
        TreeManagerTest::TearDown();
    }
    ggTreePtr Place(const std::string& path, const P3f& position)
    {
        ggTreePtr node(OX_NEW(2) ggTree());
        EXPECT_TRUE(node->LoadModel(oxString(path.c_str()))) << path;
        node->SetLocalTransform(position, mmQuat(), P3f(1.f, 1.f, 1.f));
        node->UpdateWorldMatrix();
        return node;
    }
    // Runs the cull handler and answers whether the manager drew the node's instance.
    bool Cull(const ggTreePtr& node)
    {
        sgAction& cull = *m_pController->GetAction(sgEAction_CULL);
        cull.GetHandler(ggEClassID_TREE)(sgNodePtr(node), &m_Context, cull);
        m_pManager->m_fForcedLod = 1.f;
        m_pManager->PrepareRender(P3f(0.f, 0.f, 0.f));
        bool handed = false;
        for (const stTreeManager::RenderEntry& entry : m_pManager->GetRenderList())
            for (stTreeInstance* instance : entry.m_vVisible)
                handed |= instance == node->GetInstance().Get();
        m_pManager->EndFrame();
        return handed;
    }
    sgActionCtrlPtr m_pController;
    sgCullContext m_Context;
    ggRenderFlags m_Flags;
};
} // namespace

TEST_F(TreeNodeTest, CityTreesSwitchHidesOnlyNonForestTreesAndCulledTreesAreHandedMarked)
{
    const std::string forest = std::string(kTreeTestData) + "forest/bare.spt";
    ggTreePtr city = Place(kSampleOak, P3f(0.f, 0.f, -10.f));
    ggTreePtr wood = Place(forest, P3f(0.f, 0.f, -10.f));
    ASSERT_TRUE(city->GetInstance() && wood->GetInstance());
    EXPECT_TRUE(Cull(city));
    EXPECT_TRUE(city->IsVisible());
    EXPECT_EQ(0, city->GetInstance()->GetFlags() & stTreeInstance::E_FLAG_LOD_RESET);

    m_Flags.Set(ggERenderFlag_ShowCityTrees, false);
    EXPECT_FALSE(Cull(city));
    EXPECT_FALSE(city->IsVisible());
    EXPECT_TRUE(Cull(wood));
    EXPECT_TRUE(wood->IsVisible());
    m_Flags.Set(ggERenderFlag_ShowCityTrees, true);
    m_Flags.Set(ggERenderFlag_ShowSpeedTree, false);
    EXPECT_FALSE(Cull(wood));
    m_Flags.Set(ggERenderFlag_ShowSpeedTree, true);

    // Outside the frustum: still handed and visible, its instance marked; the manager resets
    // its level to 0 and skips it for the frame.
    ggTreePtr far = Place(kSampleOak, P3f(1000.f, 0.f, -10.f));
    sgAction& cull = *m_pController->GetAction(sgEAction_CULL);
    cull.GetHandler(ggEClassID_TREE)(sgNodePtr(far), &m_Context, cull);
    EXPECT_TRUE(far->IsVisible());
    EXPECT_NE(0, far->GetInstance()->GetFlags() & stTreeInstance::E_FLAG_LOD_RESET);
    m_pManager->PrepareRender(P3f(0.f, 0.f, 0.f));
    EXPECT_EQ(0.f, far->GetInstance()->GetLodValue());
    EXPECT_EQ(0, far->GetInstance()->GetFlags() & stTreeInstance::E_FLAG_LOD_RESET);
    m_pManager->EndFrame();

    // A node without instance is never visible.
    ggTreePtr empty(OX_NEW(2) ggTree());
    cull.GetHandler(ggEClassID_TREE)(sgNodePtr(empty), &m_Context, cull);
    EXPECT_FALSE(empty->IsVisible());
}

TEST_F(TreeNodeTest, LoadModelTakesTheModelsBoundsOrFailsWithoutAny)
{
    ggTreePtr node(OX_NEW(2) ggTree());
    const f32 radius = node->GetBoundingSphere().GetRadius();
    EXPECT_FALSE(node->LoadModel(oxString((std::string(kTreeTestData) + "missing.spt").c_str())));
    EXPECT_FALSE(node->GetInstance());
    EXPECT_EQ(radius, node->GetBoundingSphere().GetRadius());
    ASSERT_TRUE(node->LoadModel(oxString(kSampleOak)));
    EXPECT_EQ(node->GetInstance()->GetBaseTree()->GetSphereRadius(), node->GetBoundingSphere().GetRadius());
    EXPECT_EQ(1u, m_pManager->GetInstanceCount("oak.spt"));
    // The move reaches the instance at the next world update.
    node->SetLocalTransform(P3f(5.f, 6.f, 0.f), mmQuat(), P3f(1.f, 1.f, 1.f));
    EXPECT_EQ(P3f(0.f, 0.f, 0.f), node->GetInstance()->GetPosition());
    node->UpdateWorldMatrix();
    EXPECT_NEAR(5.f, node->GetInstance()->GetPosition().x, 1e-4f);
    EXPECT_NEAR(6.f, node->GetInstance()->GetPosition().y, 1e-4f);
}
