// The landscape manager and the game's: render settings made once, the arguments of Init in
// order, the terrain root's visibility test, the shader made before the first load and only
// once, the slope weight, an Exit without Init, and the two published properties writing
// through to the distance offset and the geometry's granularity.
#include <gtest/gtest.h>

#include <memory>

#include "TestSupport/tfStringTable.h"
#include "ggShaderSettings.h"
#include "lgManager.h"
#include "lgReliefRenderSettings.h"
#include "lgShader.h"
#include "lgTextureContainer.h"
#include "lndDraft.h"
#include "lndEventManager.h"
#include "lndMaterial.h"
#include "lndShader.h"
#include "lndTextureContainer.h"
#include "lndManager.h"
#include "lndRenderSettings.h"
#include "lndTestShader.h"
#include "mgEngineTestFixture.h"
#include "mpPropertySet.h"
#include "rsManager.h"
#include "mpBaseVariable.h"
#include "sgActionCtrl.h"
#include "sgGraphEngine.h"
#include "sgIActionPriority.h"
#include "sgNode.h"

namespace
{
// A manager whose shader is a test shader, counting the shaders it made.
template <class TBase>
class LndCountingManager : public TBase
{
public:
    void CreateShader() override
    {
        // The count rises on each call, so a test can tell a shader that was kept from one that
        // was made a second time.
        ++m_uShaders;
        // The this-> is required because AdoptShader comes from TBase, which depends on the
        // template parameter; an unqualified call would not be looked up there. The unique_ptr
        // gives the new shader away, so the test keeps no handle on it and reads it back with
        // GetShader.
        this->AdoptShader(std::make_unique<lndTestShader>());
    }
    u32 m_uShaders = 0;
};

// Holds what the managers are given by raw pointer: graph, scene root, shader settings and event
// manager. They live as long as the fixture object, so a manager made inside a test body may use
// them until its Exit.
class LndManager : public mgEngineTest
{
protected:
    LndManager() : mgEngineTest(u"LndManagerTest") { tfEnsureStringTable(); }
    void TearDown() override
    {
        // The scene is a fixture member and outlives TearDown. Emptying it first keeps nodes that
        // are still attached from surviving the base class's TearDown.
        m_pScene->RemoveAllChildren();
        mgEngineTest::TearDown();
    }
    // A template, so that the plain, the counting and the game's manager are all given the same
    // four arguments. The result is returned unchecked; a test that depends on success asserts it
    // itself.
    template <class TManager>
    bool Init(TManager& manager)
    {
        return manager.Init(m_pGraph.Get(), m_pScene.Get(), &m_Shading, Events());
    }
    // Gives the address that was passed to Init, so a test can compare it with what the render
    // settings hold or raise a signal on it.
    lndEventManager* Events() { return &m_Events; }

    oxRefPtr<sgNode> m_pScene{OX_NEW(2) sgNode};
    oxRefPtr<sgGraphEngine> m_pGraph{OX_NEW(2) sgGraphEngine(sgActionCtrlPtr(OX_NEW(2) sgActionCtrl()))};
    ggShaderSettings m_Shading;
    lndEventManager m_Events;
};

TEST_F(LndManager, InitMakesRenderSettingsOnceAndChecksItsArgumentsInOrder)
{
    oxRefPtr<LndCountingManager<lndManager>> manager(OX_NEW(2) LndCountingManager<lndManager>);
    Init(*manager);
    lndRenderSettings* first = manager->GetRenderSettings();
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(&m_Shading, first->GetShaderSettings());
    EXPECT_EQ(Events(), first->GetEventManager());
    EXPECT_STREQ("t0", first->GetTechniqueName());
    // A second Init with no Exit between must keep the first settings object; comparing the
    // pointers would reveal a replacement even if its values were equal.
    Init(*manager);
    EXPECT_EQ(first, manager->GetRenderSettings());
    // A fresh manager given nothing: the four arguments are reported in their order.
    oxRefPtr<lndManager> empty(OX_NEW(2) lndManager);
    // Drops whatever the counting manager logged, so that the first recorded condition belongs to
    // the empty manager's Init.
    m_Log.Clear();
    EXPECT_FALSE(empty->Init(nullptr, nullptr, nullptr, nullptr));
    const std::vector<std::string> conditions = m_Log.Conditions();
    // Guards the begin() + 4 below, which would run past the end of a shorter list. More than four
    // conditions are accepted, and only the first four are compared.
    ASSERT_GE(conditions.size(), 4u);
    EXPECT_EQ((std::vector<std::string>{"_pGraphEngine", "_pGameSceneRoot", "_pShaderSettings", "_pEventManager"}),
              std::vector<std::string>(conditions.begin(), conditions.begin() + 4));
    // Exit is also called on the manager whose Init returned false.
    empty->Exit();
    manager->Exit();
}

TEST_F(LndManager, GameManagerDrawsTheReliefWhileTheGridIsShown)
{
    oxRefPtr<lgManager> manager(OX_NEW(2) lgManager);
    // The relief settings do not exist until Init makes them.
    EXPECT_EQ(nullptr, manager->GetReliefSettings());
    EXPECT_TRUE(Init(*manager));
    lgReliefRenderSettings* relief = manager->GetReliefSettings();
    ASSERT_NE(nullptr, relief);
    // Both getters must hand out one object: the cast only brings the pointer to the base type so
    // that the two can be compared. What is set through relief below is therefore read through
    // GetRenderSettings.
    EXPECT_EQ(static_cast<lndRenderSettings*>(relief), manager->GetRenderSettings());
    EXPECT_EQ(&m_Shading, relief->GetShaderSettings());
    relief->SetRenderMode(1);
    EXPECT_STREQ("tWireframe", manager->GetRenderSettings()->GetTechniqueName());
    // The render mode is still 1 here, so the relief technique takes precedence over the wireframe
    // one.
    relief->SetRelief(true);
    EXPECT_STREQ("tReliefLandscape", manager->GetRenderSettings()->GetTechniqueName());
    Init(*manager);
    EXPECT_EQ(relief, manager->GetReliefSettings());
    manager->Exit();
    // Unlike a repeated Init, Exit does drop the settings, and the getter goes back to null.
    EXPECT_EQ(nullptr, manager->GetReliefSettings());
}

TEST_F(LndManager, TerrainRootIsTraversedWhileVisible)
{
    oxRefPtr<lndManager> manager(OX_NEW(2) lndManager);
    Init(*manager);
    sgAction* cull = m_pGraph->GetActionCtrl()->GetAction(sgEAction_CULL);
    ASSERT_NE(nullptr, cull);
    // The handler registered for the terrain root's class is fetched and called directly, so the
    // test sees its answer without running a cull over the scene.
    const sgActionHandler handler = cull->GetHandler(ggEClassID_LANDSCAPE_ROOT);
    ASSERT_NE(nullptr, handler);
    const lndRootPtr& root = manager->GetLandscape()->GetGeometryManager()->GetRoot();
    const sgNodePtr node(root.Get());
    // Visibility is switched off and on again, which shows that the handler reads the current
    // state and does not keep its first answer.
    for (const bool visible : {true, false, true})
    {
        root->SetVisible(visible);
        EXPECT_EQ(visible, handler(node, nullptr, *cull));
    }
    // The display flag of the render settings decides it: 1 the quadtree, anything else the draft.
    for (const s32 flag : {0, 1, 2, 1})
    {
        manager->GetRenderSettings()->SetDisplayFlag(flag);
        // Brings the new flag to the root before the handler is asked. Flag 2 hides the terrain
        // just as 0 does, so the test is for equality with 1 and not for non-zero.
        manager->GetLandscape()->GetGeometryManager()->ApplyRenderSettings();
        EXPECT_EQ(flag == 1, root->IsVisible()) << flag;
        EXPECT_EQ(flag == 1, handler(node, nullptr, *cull)) << flag;
    }
    manager->Exit();
}

TEST_F(LndManager, TheTerrainClassesAreCulledInTheMainPassOnlyAndTheDraftRefreshesThroughTheManager)
{
    const sgActionCtrl& ctrl = *m_pGraph->GetActionCtrl();
    const u32 classes[] = {ggEClassID_LANDSCAPE_DRAFT, ggEClassID_LANDSCAPE_NODE, ggEClassID_LANDSCAPE_ROOT};
    // Read before a manager exists: the classes start in handler mode, so the main-pass-only mode
    // found further down is the work of Init.
    for (u32 id : classes)
        EXPECT_EQ((u32)sgECullingMode_HANDLER, ctrl.GetCullingMode(id)) << id;
    oxRefPtr<lndManager> manager(OX_NEW(2) lndManager);
    ASSERT_TRUE(Init(*manager));
    for (u32 id : classes)
        EXPECT_EQ((u32)sgECullingMode_MAIN_ONLY, ctrl.GetCullingMode(id)) << id;
    // The refresh reaches the draft: built while the display flag is 0 and a rebuild is due.
    lndDraftManager* draft = manager->GetLandscape()->GetDraftManager();
    ASSERT_NE(nullptr, draft);
    // The rebuild is marked due before the first refresh, so a missing node after it is down to
    // the display flag and not to a lack of work.
    draft->SetRebuild();
    manager->RefreshDraft();
    EXPECT_EQ(nullptr, draft->GetNode()) << "display flag 1: the terrain, no draft";
    // SetRebuild is not called a second time; with flag 0 the next refresh has to leave a draft
    // node behind.
    manager->GetRenderSettings()->SetDisplayFlag(0);
    manager->RefreshDraft();
    EXPECT_NE(nullptr, draft->GetNode());
    manager->Exit();
}

TEST_F(LndManager, TheLandscapeSignalRefreshesTheTexturesAndSwitchesBetweenDraftAndTerrain)
{
    oxRefPtr<lndManager> manager(OX_NEW(2) lndManager);
    ASSERT_TRUE(Init(*manager));
    lndLandscape& landscape = *manager->GetLandscape();
    const lndRootPtr& terrain = landscape.GetGeometryManager()->GetRoot();
    // The cast is not checked at run time. It is valid only while the draft manager's root really
    // is an lndRoot.
    lndRoot& draft = static_cast<lndRoot&>(*landscape.GetDraftManager()->GetRoot());
    ASSERT_FALSE(manager->GetTexContainer()->HasMapNormal()) << "the solid normal of Init";
    // The signal as the event manager raises it.
    Events()->GetLandscapeSignal()();
    EXPECT_TRUE(manager->GetTexContainer()->HasMapNormal()) << "the normal map built from the heights";
    EXPECT_TRUE(terrain->IsVisible());
    EXPECT_FALSE(draft.IsVisible());
    // A changed display flag raises the signal itself.
    struct Row
    {
        s32 m_iFlag;
        bool m_bTerrain, m_bDraft;
    };
    // Flag 0 shows the draft alone, 1 the terrain alone and 2 neither. Every row differs from the
    // flag before it, starting from 1, because it is a change that raises the signal; a repeated
    // value would test nothing.
    const Row rows[] = {{0, false, true}, {1, true, false}, {2, false, false}, {0, false, true}};
    for (const Row& row : rows)
    {
        manager->GetRenderSettings()->SetDisplayFlag(row.m_iFlag);
        EXPECT_EQ(row.m_bTerrain, terrain->IsVisible()) << row.m_iFlag;
        EXPECT_EQ(row.m_bDraft, draft.IsVisible()) << row.m_iFlag;
    }
    manager->Exit();
}

TEST_F(LndManager, LoadLandscapeMakesTheShaderOnlyWhenThereIsNone)
{
    oxRefPtr<LndCountingManager<lndManager>> manager(OX_NEW(2) LndCountingManager<lndManager>);
    Init(*manager);
    // Init alone makes no shader; that is left to the first load.
    EXPECT_EQ(nullptr, manager->GetShader());
    // The load fails because there is no such landscape, yet the shader has been made by then and
    // has reached the geometry manager too.
    EXPECT_FALSE(manager->LoadLandscape("NoSuchLandscape"));
    EXPECT_EQ(1u, manager->m_uShaders);
    ASSERT_NE(nullptr, manager->GetShader());
    EXPECT_EQ(manager->GetShader(), manager->GetLandscape()->GetGeometryManager()->GetShader());
    // The second load finds a shader and must not call CreateShader again, so the count stays at
    // 1.
    EXPECT_FALSE(manager->LoadLandscape("NoSuchLandscape"));
    EXPECT_EQ(1u, manager->m_uShaders);
    manager->Exit();
}

TEST_F(LndManager, SlopeWeightFollowsTheNormal)
{
    oxRefPtr<lndManager> manager(OX_NEW(2) lndManager);
    Init(*manager);
    lndHeightMap& map = *manager->GetLandscape()->GetHeightMap();
    // A size of 32 over 32 samples puts the samples 1 apart, and scale 1 makes raw heights equal
    // to real ones, so a slope of 3 per sample is a true gradient of 3.
    map.SetSize(32.0f, 32.0f);
    map.SetScale(1.0f);
    struct Case
    {
        f32 slope; // raw height gained per sample along x
        f32 threshold;
        f32 factor;
        f32 weight;
    };
    // The weights agree with 1 - factor * (n - threshold) limited to 0..1, where n is the upward
    // part of the normal. Flat ground has n = 1: threshold 0 and factor 0.5 give 1 - 0.5 = 0.5,
    // and threshold -1 with factor 1 gives 1 - 2, limited to 0. At slope 3, n is about 0.32, so
    // threshold 1 gives more than 1 and is limited to 1.
    const Case cases[] = {
        {3.0f, 1.0f, 0.5f, 1.0f}, {3.0f, 1.0f, 10.0f, 1.0f}, {0.0f, 1.0f, 4.0f, 1.0f},
        {0.0f, 0.0f, 0.5f, 0.5f}, {0.0f, 0.5f, 1.0f, 0.5f},  {0.0f, -1.0f, 1.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        // Every sample is written again for each case, otherwise the slope of the case before
        // would remain in the map.
        for (s32 j = 0; j < 32; ++j)
            for (s32 i = 0; i < 32; ++i)
                map.SetRawHeight(i, j, c.slope * (f32)i);
        EXPECT_FLOAT_EQ(c.weight, manager->GetSlopeWeight(1.0f, 2.0f, c.threshold, c.factor))
            << c.slope << " " << c.threshold << " " << c.factor;
    }
    manager->Exit();
    // Without a landscape the weight is 1. Flat ground with threshold 0 and factor 1 would give 0,
    // so this cannot be a value left over from the map.
    EXPECT_EQ(1.0f, manager->GetSlopeWeight(0.0f, 0.0f, 0.0f, 1.0f));
}

// The forest tool's test parameters are the material's rock slope and rock blending, so that trees
// give way where the rock is drawn; none once the landscape is gone.
TEST_F(LndManager, TheForestTestParametersAreTheMaterialsRockSlopeAndBlending)
{
    oxRefPtr<lndManager> manager(OX_NEW(2) lndManager);
    // Starting at -1 makes an output that was not written stand out, and the two different values
    // set below would expose a swapped pair.
    f32 p1 = -1.0f, p2 = -1.0f;
    Init(*manager);
    ASSERT_NE(nullptr, manager->GetMaterial());
    lndRockTextureManager& rock = manager->GetMaterial()->GetRockManager();
    rock.m_fRockSlope = 0.6f;
    rock.m_fRockSlopeBlending = 0.15f;
    ASSERT_TRUE(manager->GetForestTestParameters(p1, p2));
    EXPECT_FLOAT_EQ(0.6f, p1);
    EXPECT_FLOAT_EQ(0.15f, p2);
    manager->Exit();
    EXPECT_FALSE(manager->GetForestTestParameters(p1, p2));
}

TEST_F(LndManager, ExitWithoutInitCompletes)
{
    oxRefPtr<lgManager> manager(OX_NEW(2) lgManager);
    m_Log.Clear();
    // The first call has nothing to undo and the second follows a finished Exit; neither may raise
    // an assert.
    manager->Exit();
    manager->Exit();
    EXPECT_FALSE(manager->HasLandscape());
    EXPECT_EQ(0u, m_Log.CountAsserts());
    EXPECT_EQ(0.0f, manager->GetDistanceOffset());
}

TEST_F(LndManager, PublishedPropertiesWriteThrough)
{
    // Declared before the manager and so destroyed after it: the tree is still there whenever the
    // manager takes its keys out.
    mpPropertyTree tree;
    oxRefPtr<lndManager> manager(OX_NEW(2) lndManager);
    Init(*manager);
    // The prefix carries its own slash, since the paths looked up below are simply the prefix
    // followed by the key.
    manager->RegisterProperties(tree, "Landscape/");
    mpProperty* offset = tree.FindByPath("Landscape/DistanceOffset");
    mpProperty* granularity = tree.FindByPath("Landscape/Granularity");
    ASSERT_NE(nullptr, offset);
    ASSERT_NE(nullptr, granularity);
    ASSERT_TRUE(offset->GetRawVariable()->FromString(oxString("2.5")));
    ASSERT_TRUE(granularity->GetRawVariable()->FromString(oxString("2")));
    EXPECT_EQ(2.5f, manager->GetDistanceOffset());
    EXPECT_EQ(2u, manager->GetLandscape()->GetGeometryManager()->GetGranularitySetting());
    // The other direction: a value set on the geometry manager shows up in the property, so the
    // property reads the live setting and not a copy taken at registration.
    manager->GetLandscape()->GetGeometryManager()->SetGranularitySetting(4);
    oxString text;
    granularity->GetRawVariable()->ToString(text);
    EXPECT_STREQ("4", text.c_str());
    // Exit takes the keys out of the tree again.
    manager->Exit();
    EXPECT_EQ(nullptr, tree.FindByPath("Landscape/DistanceOffset"));
    EXPECT_EQ(nullptr, tree.FindByPath("Landscape/Granularity"));
}

TEST_F(LndManager, QualityFilesSetTheLandscapeKeys)
{
    struct Case
    {
        const char* file;
        f32 offset;
        u32 granularity;
        u8 mipLevels;
    };
    // The order matters: each file changes all three values from those of the file before, for
    // example the mip levels 1, 0, 2, so a file that set nothing would be noticed.
    const Case cases[] = {{"Data/Config/RenderSettings/Low.xml", 0.5f, 2, 1},
                          {"Data/Config/RenderSettings/High.xml", 0.0f, 1, 0},
                          {"Data/Config/RenderSettings/VeryLow.xml", 1.0f, 2, 2}};
    rsManager* settings = rsManager::Create();
    oxRefPtr<lndManager> manager(OX_NEW(2) lndManager);
    Init(*manager);
    // The keys have to be in the manager's tree before a file is loaded, since the file reaches
    // the landscape through them.
    manager->RegisterProperties(settings->GetProperties(), "Landscape/");
    for (const Case& c : cases)
    {
        ASSERT_TRUE(settings->LoadRenderSettings(c.file)) << c.file;
        EXPECT_EQ(c.offset, manager->GetDistanceOffset()) << c.file;
        EXPECT_EQ(c.granularity, manager->GetLandscape()->GetGeometryManager()->GetGranularitySetting()) << c.file;
        // The container's target follows the file and is applied at once (no landscape file was
        // read, so only the level changes).
        EXPECT_EQ(c.mipLevels, manager->GetTexContainer()->GetTargetLevel()) << c.file;
        EXPECT_EQ(c.mipLevels, manager->GetTexContainer()->GetCurrentLevel()) << c.file;
    }
    // Exit comes before Destroy because it removes the keys from the tree that rsManager owns.
    manager->Exit();
    rsManager::Destroy();
}

TEST_F(LndManager, MaterialFileOfAConfinedNameAndResetBetweenCities)
{
    oxRefPtr<lndManager> manager(OX_NEW(2) lndManager);
    Init(*manager);
    // A bare name is given; the folder is put in front and .xml behind it.
    manager->SetMaterialFile("DefaultMaterial");
    EXPECT_STREQ("Data/Gfx/Landscape/Materials/DefaultMaterial.xml", manager->GetMaterialFile().c_str());
    m_Log.Clear();
    // A name that climbs out of the materials folder is refused with one error, and the file set
    // before stays in force.
    manager->SetMaterialFile("../../Config/GlobalSettings");
    EXPECT_EQ(1u, m_Log.CountFrom(oxLogType_ERROR, "LANDSCAPE"));
    EXPECT_STREQ("Data/Gfx/Landscape/Materials/DefaultMaterial.xml", manager->GetMaterialFile().c_str());
    // The confined name's material is loaded; the refused one loaded nothing.
    lndMaterial& material = *manager->GetMaterial();
    EXPECT_STREQ("Data/Gfx/Landscape/Materials/DefaultMaterial.xml", material.GetFileName().c_str());
    EXPECT_FLOAT_EQ(3.31797f, material.GetFarDistance());
    EXPECT_TRUE(material.GetDetailTexture(2).GetTexture());
    // Reset leaves fresh 32 x 32 maps, the material's textures cleared and the container's
    // solid textures.
    manager->GetLandscape()->GetHeightMap()->GetFloatMap().Resize(64, 64);
    // The diffuse texture is emptied and the height map enlarged to 64 first, so that the checks
    // after Reset can only pass if Reset restored them.
    manager->GetTexContainer()->SetDiffuseTexture(WrapperDx11::TexturePtr());
    manager->Reset();
    EXPECT_EQ(32u, manager->GetLandscape()->GetHeightMap()->GetGridSize().x);
    EXPECT_FALSE(material.GetDetailTexture(2).GetTexture());
    EXPECT_TRUE(material.GetDetailTexture(2).GetPath().IsEmpty());
    EXPECT_TRUE(manager->GetTexContainer()->GetDiffuseTexture());
    manager->Exit();
    EXPECT_FALSE(material.HasResources());
    EXPECT_EQ(nullptr, manager->GetTexContainer());
}

TEST_F(LndManager, EachManagerMakesItsShaderOverItsContainerMaterialAndWorkingMap)
{
    struct Case
    {
        const char* what;
        oxRefPtr<lndManager> manager;
        bool game;
    };
    // Both managers are held as lndManager, so the game's container and shader must come out of
    // virtual calls made through the base type.
    Case cases[] = {{"landscape manager", oxRefPtr<lndManager>(OX_NEW(2) lndManager), false},
                    {"game's manager", oxRefPtr<lndManager>(OX_NEW(2) lgManager), true}};
    for (Case& c : cases)
    {
        lndManager& manager = *c.manager;
        Init(manager);
        ASSERT_NE(nullptr, manager.GetTexContainer()) << c.what;
        // The cast gives null for the plain manager's container, so this checks both that the game
        // has its own type and that the plain manager does not.
        EXPECT_EQ(c.game, dynamic_cast<lgTextureContainer*>(manager.GetTexContainer()) != nullptr) << c.what;
        EXPECT_EQ(manager.GetTexContainer(), manager.GetLandscape()->GetTexContainer()) << c.what;
        // Called directly, without a load, so the real shader is built from what Init alone has
        // set up.
        manager.CreateShader();
        lndShader* shader = manager.GetShader();
        ASSERT_NE(nullptr, shader) << c.what;
        EXPECT_EQ(c.game, dynamic_cast<lgShader*>(shader) != nullptr) << c.what;
        EXPECT_TRUE(shader->IsValid()) << c.what;
        EXPECT_TRUE(shader->GetEffect()) << c.what;
        EXPECT_EQ(manager.GetTexContainer(), shader->GetTexContainer()) << c.what;
        EXPECT_EQ(manager.GetRenderSettings(), shader->GetRenderSettings()) << c.what;
        EXPECT_EQ(shader, manager.GetLandscape()->GetGeometryManager()->GetShader()) << c.what;
        manager.Exit();
    }
}
} // namespace
