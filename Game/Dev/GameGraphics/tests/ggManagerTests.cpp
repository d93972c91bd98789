// The graphics root: the one instance with newer-wins, the order of its singleton and member
// steps, the particle clock, the camera data, the game's node classes and the preloading list.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "EffectFactory.h"
#include "dgBillboardManager.h"
#include "fxEffectManager.h"
#include "fxGameEffectFactory.h"
#include "dgInstancingCtrl.h"
#include "dispContext.h"
#include "ggLightFXManager.h"
#include "lgManager.h"
#include "ledMember.h"
#include "lgTextureContainer.h"
#include "lndEventManager.h"
#include "lndRenderSettings.h"
#include "lndMaterial.h"
#include "ggManager.h"
#include "ggPlanetManager.h"
#include "ggPlanetTransportLine.h"
#include "ggPlanetTransportLineManager.h"
#include "ggShadowManager.h"
#include "ggNodeKinds.h"
#include "rsManager.h"
#include "ggFurnitureZone.h"
#include "ggNodeCreator.h"
#include "ggNodeKinds.h"
#include "ggRenderFlags.h"
#include "ggShaderParamFactory.h"
#include "ggShaderSettings.h"
#include "mgEngineTestFixture.h"
#include "mgTextureCtrl.h"
#include "ggSkyManager.h"
#include "ggCubeMapBlend.h"
#include "ggCubeMapBlur.h"
#include "ggCubeMapManager.h"
#include "ggWater.h"
#include "ndManager.h"
#include "oxMem.h"
#include "psManager.h"
#include "sgPropertyTestFixture.h"
#include "sgTraversal.h"
#include "stTreeManager.h"
#include "TestSupport/tfTestSupport.h"

namespace
{
// What the recording steps and members did, in order.
std::vector<std::string> g_vSteps;

// Takes the place of a real member and writes one entry to g_vSteps per call, so that the order of
// calls can be compared as plain text. The arguments of Init and Update are dropped, since the
// tests that use it look only at the order.
class RecordingMember : public ggMember
{
public:
    // The entry is written by the constructor itself, so "make sky" marks the moment the root
    // builds that member, and its place among the "create" entries can be checked.
    explicit RecordingMember(const char* name) : m_sName(name) { g_vSteps.push_back(std::string("make ") + name); }
    void Init(ggManager&) override { g_vSteps.push_back("init " + m_sName); }
    void Update(bool, f32) override { g_vSteps.push_back("update " + m_sName); }
    void PreRender() override { g_vSteps.push_back("prerender " + m_sName); }
    void Reset() override { g_vSteps.push_back("reset " + m_sName); }
    void Exit() override { g_vSteps.push_back("exit " + m_sName); }
    // Defined further down, where RecordingCameraData is a complete type.
    oxRefPtr<oxRefCounted> CreateCameraData() override;

private:
    std::string m_sName;
};

// A camera data entry that records the walks that reach it.
class RecordingCameraData : public ggCameraData
{
public:
    explicit RecordingCameraData(std::string name) : m_sName(std::move(name)) {}
    // The property set is ignored, which lets the camera data test pass null for it.
    void RegisterProperties(mpBasePropertySet*, const oxString& camera) override
    {
        g_vSteps.push_back("register " + m_sName + " " + camera.c_str());
    }
    void Apply(bool active) override { g_vSteps.push_back("apply " + m_sName + (active ? " on" : " off")); }

private:
    std::string m_sName;
};

// Names the entry after its member: the shadows member yields "shadows data", and a walk over it
// then records "register shadows data Cam0".
oxRefPtr<oxRefCounted> RecordingMember::CreateCameraData()
{
    return oxRefPtr<oxRefCounted>(OX_NEW(0) RecordingCameraData(m_sName + " data"));
}

// Indexed by ggEMember, so the names must stand in the order of the enum. A member added to the
// enum without a name here would leave a null pointer, which RecordingMember's constructor cannot
// turn into a string.
const char* const kMemberNames[ggEMember_COUNT] = {"nightday", "edition", "cubemaps", "sky",       "shadows", "trees",
                                                   "water",    "planet",  "surfaces", "landscape", "lightfx"};

// A maker takes no argument, so the member it stands for has to be part of the function itself:
// there is one instantiation for each ggEMember value, with its name looked up in kMemberNames.
template <ggEMember M>
ggMemberPtr MakeRecordingMember()
{
    return ggMemberPtr(OX_NEW(0) RecordingMember(kMemberNames[M]));
}

// A template for the same reason as the makers. It only records the name and makes no singleton,
// so a test that needs the real managers must leave the program's steps in place.
template <ggESingleton S>
void CreateRecorded()
{
    g_vSteps.push_back(std::string("create ") + ggManager::s_GetSingletonName(S));
}
template <ggESingleton S>
void DestroyRecorded()
{
    g_vSteps.push_back(std::string("destroy ") + ggManager::s_GetSingletonName(S));
}

// Expands to one s_SetSingletonStep call per index, run from left to right by the comma fold.
// Because the sequence is made from ggESingleton_COUNT, a singleton added to the enum is recorded
// with no change here.
template <u32... I>
void InstallRecording(std::integer_sequence<u32, I...>)
{
    (ggManager::s_SetSingletonStep(
         (ggESingleton)I, ggSingletonStep{&CreateRecorded<(ggESingleton)I>, &DestroyRecorded<(ggESingleton)I>}),
     ...);
}
// The same expansion for the members; a new member also needs its name in kMemberNames.
template <u32... I>
void InstallRecordingMembers(std::integer_sequence<u32, I...>)
{
    (ggManager::s_SetMemberMaker((ggEMember)I, &MakeRecordingMember<(ggEMember)I>), ...);
}

// Keeps the program's steps and makers and puts them back after the test.
class GraphicsManager : public sgPropertyTest
{
protected:
    // Steps and makers are set through static functions of ggManager and so outlive a single test.
    // They are saved before a test body can replace them. g_vSteps is global too and is emptied,
    // so that entries of an earlier test do not show up in this one.
    void SetUp() override
    {
        sgPropertyTest::SetUp();
        for (u32 i = 0; i < ggESingleton_COUNT; ++i)
            m_aSteps[i] = ggManager::s_GetSingletonStep((ggESingleton)i);
        for (u32 i = 0; i < ggEMember_COUNT; ++i)
            m_aMakers[i] = ggManager::s_GetMemberMaker((ggEMember)i);
        g_vSteps.clear();
    }
    // Puts the saved steps and makers back, or a later test would get recorders where it needs the
    // real managers. The locals of the test body are destroyed before this runs, so a root held
    // there has gone down with the steps the test installed.
    void TearDown() override
    {
        for (u32 i = 0; i < ggESingleton_COUNT; ++i)
            ggManager::s_SetSingletonStep((ggESingleton)i, m_aSteps[i]);
        for (u32 i = 0; i < ggEMember_COUNT; ++i)
            ggManager::s_SetMemberMaker((ggEMember)i, m_aMakers[i]);
        sgPropertyTest::TearDown();
    }
    // To be called before a root is made: the constructor already makes members and singletons,
    // and replacing the steps after it would mix real objects with recorded ones.
    void RecordEverything()
    {
        InstallRecording(std::make_integer_sequence<u32, ggESingleton_COUNT>());
        InstallRecordingMembers(std::make_integer_sequence<u32, ggEMember_COUNT>());
    }
    // A root initialised on a fresh graph engine with a scene root.
    struct Wired
    {
        ggManagerPtr m_pRoot;
        dispContext m_Context;
        sgActionCtrlPtr m_pController;
        sgGraphEnginePtr m_pEngine;
        sgNodePtr m_pScene;
    };
    // Fills a struct passed by reference because ASSERT_TRUE can only stand in a function that
    // returns void. The engine needs the controller and Init needs all the parts, which fixes the
    // order. A failed ASSERT_TRUE leaves this function only; the calling test goes on, with the
    // failure recorded.
    static void Wire(Wired& w)
    {
        w.m_pRoot = ggManagerPtr(OX_NEW(0) ggManager());
        w.m_pController = sgActionCtrlPtr(OX_NEW(0) sgActionCtrl());
        w.m_pEngine = sgGraphEnginePtr(OX_NEW(0) sgGraphEngine(w.m_pController));
        w.m_pScene = sgNodePtr(sgNode::s_Create());
        ASSERT_TRUE(w.m_pRoot->Init(&w.m_Context, w.m_pEngine, w.m_pController, w.m_pScene));
    }

    // What SetUp saved, indexed by the enums; TearDown writes it back unchanged.
    ggSingletonStep m_aSteps[ggESingleton_COUNT];
    ggMemberMaker m_aMakers[ggEMember_COUNT] = {};
};

// Text, condition and module must all match, so an assertion with like wording from another place
// does not add to the count. The condition is the asserted expression as text, spaces included, as
// in "( ms_pInstance == NULL)".
size_t CountAssert(const tfRecordingLog& log, const std::string& text, const std::string& condition,
                   const std::string& module)
{
    return log.CountIf([&](const tfRecordingLog::Record& r) {
        return r.m_iType == oxLogType_ASSERT && r.m_sText == text && r.m_sCondition == condition &&
               r.m_sModule == module;
    });
}

// The program's log without message boxes: each assertion site reports once, then falls silent.
class SiteLog : public tfRecordingLog
{
public:
    // The base class still records the message, but its answer is replaced by false, which keeps a
    // site to a single report. The instance test counts on this when it calls s_GetInstance twice
    // and expects one record.
    bool PostAssert(const oxLogMessage& message) override
    {
        tfRecordingLog::PostAssert(message);
        return false;
    }
};

TEST_F(GraphicsManager, InstanceIsTheNewestRootAndAnOlderOneLeavesItInPlace)
{
    // Hides the fixture's m_Log inside this test, so the counts below are read from this log.
    SiteLog m_Log;
    const std::string noInstance = "Trying to access ggManager but there was no instance available";
    EXPECT_EQ(ggManager::s_GetInstance(), nullptr);
    EXPECT_EQ(ggManager::s_GetInstance(), nullptr);
    EXPECT_EQ(1u, CountAssert(m_Log, noInstance, "ms_pInstance", "GAMEGRAPHICS")) << "one report per site";

    ggManagerPtr first(OX_NEW(0) ggManager());
    EXPECT_EQ(ggManager::s_GetInstance(), first.Get());
    EXPECT_NE(dgInstancingCtrl::s_GetInstance(), nullptr);
    ggShaderParamFactory* params = ggShaderParamFactory::s_GetInstance();
    ASSERT_NE(params, nullptr);
    EXPECT_EQ(0u, CountAssert(m_Log, "[ggManager] already instanciated.", "( ms_pInstance == NULL)", "DISPLAY"));

    // A second root made while the first is alive trips the check once and still becomes the
    // instance. The render flags follow it, while the singletons keep the addresses they had under
    // the first root.
    ggManagerPtr second(OX_NEW(0) ggManager());
    EXPECT_EQ(1u, CountAssert(m_Log, "[ggManager] already instanciated.", "( ms_pInstance == NULL)", "DISPLAY"));
    EXPECT_EQ(ggManager::s_GetInstance(), second.Get());
    EXPECT_EQ(ggGetRenderFlags(), &second->GetRenderFlags());
    EXPECT_EQ(ggShaderParamFactory::s_GetInstance(), params) << "the singletons are made once";

    // The older root goes first here. If its destructor cleared the instance without looking whose
    // it is, s_GetInstance would answer null while second is still alive.
    first = nullptr;
    EXPECT_EQ(ggManager::s_GetInstance(), second.Get()) << "the older root's destructor keeps the newer instance";
    EXPECT_EQ(ggGetRenderFlags(), &second->GetRenderFlags());
    EXPECT_EQ(ggShaderParamFactory::s_GetInstance(), params) << "the newer root holds the singletons";
    EXPECT_NE(dgInstancingCtrl::s_GetInstance(), nullptr);

    second = nullptr;
    EXPECT_EQ(ggGetRenderFlags(), nullptr);
    EXPECT_EQ(ggShaderParamFactory::s_GetInstance(), nullptr);
    EXPECT_EQ(dgInstancingCtrl::s_GetInstance(), nullptr);
    // Reaches the assertion that the first two calls already used up, so the count on the next
    // line stays at 1.
    EXPECT_EQ(ggManager::s_GetInstance(), nullptr);
    EXPECT_EQ(1u, CountAssert(m_Log, noInstance, "ms_pInstance", "GAMEGRAPHICS"));
}

TEST_F(GraphicsManager, StepsRunInTheirFixedOrders)
{
    RecordEverything();
    Wired w;
    Wire(w);
    // Nine members are made before the first singleton, and landscape after the last. The order of
    // Init is not the order of making: sky comes first, and nightday, though made first, is
    // initialised seventh. Lightfx is made only when the other members are initialised. Moving an
    // entry changes which members and singletons a later step can already use.
    const std::vector<std::string> construction = {
        "make nightday",
        "make edition",
        "make cubemaps",
        "make sky",
        "make shadows",
        "make trees",
        "make water",
        "make planet",
        "make surfaces",
        "create dgShapeCtrl",
        "create dgLineRendererFactory",
        "create vrManager",
        "create ggMiniquadsManager",
        "create shManager",
        "create rsManager",
        "create dgInstancingCtrl",
        "create ggLodManager",
        "create dgFullScreenQuadCtrl",
        "create ppPostProcessManager",
        "create ggShaderParamFactory",
        "create gtTextManager",
        "create dgBalloonManager",
        "create dgArrowManager",
        "create dgBillboardManager",
        "create fxEffectManager",
        "create fxGameEffectFactory",
        "make landscape",
        "init sky",
        "init cubemaps",
        "init shadows",
        "init landscape",
        "init water",
        "init edition",
        "init nightday",
        "init trees",
        "init surfaces",
        "init planet",
        "make lightfx",
        "init lightfx",
    };
    EXPECT_EQ(g_vSteps, construction);

    struct Row
    {
        const char* m_szWhat;
        std::function<void(ggManager&)> m_Call;
        std::vector<std::string> m_vSteps;
    };
    // The rows run on one root in this order, so each finds the state the one before left: "exit"
    // takes everything down, and "second exit" must then record nothing. An update reaches six of
    // the eleven members. The singletons do not go in plain reverse order of making:
    // dgLineRendererFactory, created second, is destroyed fourth, while dgShapeCtrl, created
    // first, goes last.
    const Row rows[] = {
        {"update",
         [](ggManager& m) { m.Update(false, 0.25f); },
         {"update landscape", "update sky", "update water", "update planet", "update lightfx", "update trees"}},
        {"prerender", [](ggManager& m) { m.PreRender(); }, {"prerender cubemaps"}},
        {"reset", [](ggManager& m) { m.Reset(); }, {"reset shadows", "reset surfaces"}},
        {"exit",
         [](ggManager& m) { m.Exit(); },
         {"exit landscape",
          "exit sky",
          "exit shadows",
          "exit cubemaps",
          "exit nightday",
          "exit water",
          "exit planet",
          "exit edition",
          "exit lightfx",
          "exit trees",
          "exit surfaces",
          "destroy fxGameEffectFactory",
          "destroy fxEffectManager",
          "destroy dgBillboardManager",
          "destroy dgLineRendererFactory",
          "destroy dgArrowManager",
          "destroy dgBalloonManager",
          "destroy gtTextManager",
          "destroy ggMiniquadsManager",
          "destroy shManager",
          "destroy rsManager",
          "destroy dgInstancingCtrl",
          "destroy ggLodManager",
          "destroy dgFullScreenQuadCtrl",
          "destroy ppPostProcessManager",
          "destroy ggShaderParamFactory",
          "destroy vrManager",
          "destroy dgShapeCtrl"}},
        {"second exit", [](ggManager& m) { m.Exit(); }, {}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szWhat);
        // Drops the entries of Wire or of the previous row, so that a row is compared with its own
        // calls only.
        g_vSteps.clear();
        row.m_Call(*w.m_pRoot);
        EXPECT_EQ(g_vSteps, row.m_vSteps);
    }
    // s_GetInstance reports an assertion when there is no instance; null is the expected answer
    // here, so the other query is used.
    EXPECT_EQ(ggManager::s_GetInstanceIfAny(), nullptr) << "Exit clears the instance";
    // Emptied once more so that only the destructor can add entries; one found below would mean
    // that something was taken down a second time.
    g_vSteps.clear();
    w.m_pRoot = nullptr;
    EXPECT_TRUE(g_vSteps.empty()) << "the destructor finds everything cleared";
}

TEST_F(GraphicsManager, ExitReportsASceneLeftInTheEngine)
{
    Wired w;
    Wire(w);
    // Exit's check counts the children of the engine's own root, so one plain node put there is
    // enough to bring up the report.
    w.m_pEngine->GetRoot()->AddChild(sgNodePtr(sgNode::s_Create()));
    w.m_pRoot->Exit();
    EXPECT_EQ(1u, CountAssert(m_Log, "please destroy scene before.", "m_pGraphEngine->GetRoot()->GetNbChild() == 0",
                              "GAMEGRAPHICS"));
    EXPECT_EQ(ggManager::s_GetInstanceIfAny(), nullptr) << "the work goes on after the report";
}

TEST_F(GraphicsManager, InitRefusesEachMissingArgumentAndWiresNothing)
{
    ggManagerPtr root(OX_NEW(0) ggManager());
    sgActionCtrlPtr controller(OX_NEW(0) sgActionCtrl());
    sgGraphEnginePtr engine(OX_NEW(0) sgGraphEngine(controller));
    // Taken before the refused call: the same count afterwards shows that Init registered no node
    // creators on the engine it was given.
    const u32 creators = engine->GetNodeFactory().GetCreatorCount();
    // Only the engine is given. The checks do not stop at the first missing argument, so this one
    // call must report the other three, in the order of the parameters.
    EXPECT_FALSE(root->Init(nullptr, engine, sgActionCtrlPtr(), sgNodePtr()));
    EXPECT_EQ(m_Log.Conditions(), (std::vector<std::string>{"_pDispContext", "_pActionController", "_pGameSceneRoot"}));
    EXPECT_EQ(3u, m_Log.CountFrom(oxLogType_ASSERT, "CORE"));
    EXPECT_EQ(root->GetGraphEngine(), nullptr);
    EXPECT_EQ(root->GetParticleManager(), nullptr);
    EXPECT_EQ(engine->GetNodeFactory().GetCreatorCount(), creators);
}

TEST_F(GraphicsManager, ParticleClockFollowsTheShadingTimeOnlyWhileItsFlagIsOn)
{
    Wired w;
    Wire(w);
    psManager* particles = w.m_pRoot->GetParticleManager();
    ASSERT_NE(particles, nullptr);
    ASSERT_EQ(psManager::ms_pInstance, particles);
    ggRenderFlags& flags = w.m_pRoot->GetRenderFlags();
    struct Row
    {
        bool m_bFlag;
        f32 m_fDt;
        f32 m_fShadingTime;
        f32 m_fParticleClock;
    };
    // The shading time adds up the frame times whatever the flag says: 0.5, 0.75, 1, 2. The
    // particle clock takes over the shading time instead of adding frames of its own, so in the
    // third row it jumps from 0 to 1 and not to 0.25. With the flag off again it stays at 1 while
    // the shading time goes on to 2.
    const Row rows[] = {
        {false, 0.5f, 0.5f, 0.f},
        {false, 0.25f, 0.75f, 0.f},
        {true, 0.25f, 1.f, 1.f},
        {false, 1.f, 2.f, 1.f},
    };
    for (const Row& row : rows)
    {
        flags.Set(ggERenderFlag_ParticleClock, row.m_bFlag);
        w.m_pRoot->Update(false, row.m_fDt);
        EXPECT_FLOAT_EQ(w.m_pRoot->GetShaderSettings()->m_fGameTime, row.m_fShadingTime);
        EXPECT_FLOAT_EQ(particles->GetGameClock(), row.m_fParticleClock);
    }
    // The live controller's step advances the fixed-step clock, not the game clock.
    w.m_pRoot->UpdateParticles(0.12f);
    // This clock moves in whole steps: 0.12 takes it to 0.1, and the rest does not show in it. The
    // tolerance leaves room for the rounding of added floats.
    EXPECT_NEAR(particles->GetFixedStepClock(), 0.1f, 1e-6f);
    EXPECT_FLOAT_EQ(particles->GetGameClock(), 1.f);
    w.m_pRoot->Exit();
    EXPECT_EQ(psManager::ms_pInstance, nullptr);
    w.m_pRoot->UpdateParticles(0.1f); // nothing left to step
}

TEST_F(GraphicsManager, AvatarEditorSceneIsReplacedThenTheCallbackRuns)
{
    ggManagerPtr root(OX_NEW(0) ggManager());
    sgNodePtr first(sgNode::s_Create());
    sgNodePtr second(sgNode::s_Create());
    root->SetAvatarEditorScene(first); // no callback yet
    EXPECT_EQ(root->GetAvatarEditorScene(), first);
    std::vector<const sgNode*> seen;
    // The callback reads the scene back through the root, so seen shows what was stored at the
    // time of the call. Were it run before the exchange, seen would hold first and second instead
    // of second and null. The scene set before the callback existed is not reported later.
    root->SetAvatarEditorSceneCallback([&] { seen.push_back(root->GetAvatarEditorScene().Get()); });
    // Read just before the exchange, so that the one reference missing afterwards is the one the
    // root held.
    const s32 held = first->GetRefCount();
    root->SetAvatarEditorScene(second);
    EXPECT_EQ(first->GetRefCount(), held - 1) << "the old scene is released";
    root->SetAvatarEditorScene(sgNodePtr());
    EXPECT_EQ(seen, (std::vector<const sgNode*>{second.Get(), nullptr}));
}

oxRefPtr<oxRefCounted> FirstCreator() { return oxRefPtr<oxRefCounted>(OX_NEW(0) RecordingCameraData("first")); }
oxRefPtr<oxRefCounted> NullCreator() { return oxRefPtr<oxRefCounted>(); }

TEST_F(GraphicsManager, CameraDataHoldsShadowsAndViewObjectThenEachCreatorsEntry)
{
    // Has to come before the root is made, because the constructor uses the makers. Only the
    // shadows member is replaced; the other members are the program's own.
    ggManager::s_SetMemberMaker(ggEMember_SHADOWS, &MakeRecordingMember<ggEMember_SHADOWS>);
    ggManagerPtr root(OX_NEW(0) ggManager());
    oxRefPtr<oxRefCounted> view(OX_NEW(0) oxRefCounted());
    root->SetViewObject(view);

    ggCameraDataListPtr plain = root->CreateCameraAdditionalData();
    ASSERT_EQ(plain->GetEntries().size(), 2u);
    EXPECT_NE(dynamic_cast<RecordingCameraData*>(plain->GetEntries()[0].Get()), nullptr);
    // The view object is no camera data itself, so the root puts it inside a
    // ggViewObjectCameraData, whereas the shadows member's entry stands in the list as the member
    // made it.
    auto* wrapper = dynamic_cast<ggViewObjectCameraData*>(plain->GetEntries()[1].Get());
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(wrapper->GetViewObject(), view);

    root->AddCameraDataCreator(nullptr);
    EXPECT_EQ(1u, m_Log.CountIf([](const tfRecordingLog::Record& r) {
        return r.m_iType == oxLogType_ASSERT && r.m_sCondition == "_pFunc != NULL";
    }));
    // A refused null must not be kept either, since the creators are called later, when a camera's
    // data is made.
    EXPECT_TRUE(root->GetCameraDataCreators().empty());
    // The creator that answers null is added first, so the expected size of 3 (shadows, view
    // object, "first") also shows that the next creator is still asked after a null answer.
    root->AddCameraDataCreator(&NullCreator);
    root->AddCameraDataCreator(&FirstCreator);
    ggCameraDataListPtr list = root->CreateCameraAdditionalData();
    ASSERT_EQ(list->GetEntries().size(), 3u) << "a creator's null answer is left out";

    g_vSteps.clear();
    // The recorders ignore the property set, so null will do. Of the three entries only the two
    // recorders write to g_vSteps, which is why each walk adds two lines. Each call goes through
    // the whole list before the next one begins.
    list->RegisterProperties(nullptr, oxString("Cam0"));
    list->Apply(true);
    list->Apply(false);
    EXPECT_EQ(g_vSteps,
              (std::vector<std::string>{"register shadows data Cam0", "register first Cam0", "apply shadows data on",
                                        "apply first on", "apply shadows data off", "apply first off"}));
}

TEST_F(GraphicsManager, EveryGameClassIdMakesANodeOfItsClassThroughTheEngineFactory)
{
    Wired w;
    Wire(w);
    struct Row
    {
        u32 m_uId;
        const char* m_szType;
    };
    // The rows must follow the order of s_GetClassIds, since one index runs through both. The ids
    // have gaps, and 46 and 47 share the type name "ggTextBalloon", so only the check of
    // GetClassID tells those two apart.
    const Row rows[] = {
        {21, "lndNode"},        {22, "lndRoot"},       {25, "ggTree"},         {32, "ggBuilding"},
        {33, "ggBuildingZone"}, {34, "ggCharacter"},   {36, "ggLodActor"},     {37, "ggLodMesh"},
        {38, "ggVehicle"},      {39, "ggFurniture"},   {40, "ggKdTree"},       {41, "ggFundament"},
        {42, "ggSurface"},      {43, "ggSurfaceRoot"}, {44, "ggSurfaceGroup"}, {45, "ggPlanet"},
        {46, "ggTextBalloon"},  {47, "ggTextBalloon"}, {49, "ggAvatarHead"},   {51, "ggActorZone"},
    };
    u32 count = 0;
    const u32* ids = ggNodeCreator::s_GetClassIds(count);
    // An ASSERT and not an EXPECT, because the loop indexes rows up to count: a longer id table
    // would otherwise read past the end of the array.
    ASSERT_EQ(count, std::size(rows)) << "each class of the table has its row here";
    for (u32 i = 0; i < count; ++i)
    {
        SCOPED_TRACE(rows[i].m_uId);
        EXPECT_EQ(ids[i], rows[i].m_uId);
        sgNodePtr node = w.m_pEngine->GetNodeFactory().Create(rows[i].m_uId);
        ASSERT_TRUE(node);
        EXPECT_EQ(node->GetClassID(), rows[i].m_uId);
        oxString type;
        EXPECT_STREQ(node->GetTypeName(type).c_str(), rows[i].m_szType);
    }
    // An id that no creator knows must give null and not a node of some default class.
    for (u32 unknown : {0u, 1u, 59u, 1000u})
        EXPECT_FALSE(w.m_pEngine->GetNodeFactory().Create(unknown)) << unknown;
    // The library's own kinds still come from its creator.
    sgNodePtr mesh = w.m_pEngine->GetNodeFactory().Create(sgEObjectClassID_MESH);
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->GetClassID(), (u32)sgEObjectClassID_MESH);
    // Init declared the parents: a game class takes its base class's handlers.
    const sgAction* render = w.m_pController->GetAction(sgEAction_RENDER);
    // Two different bases are looked at, the graphic class for ggPlanet and the mesh class for
    // ggBuilding, so that one parent being right does not hide the other being wrong.
    EXPECT_EQ(render->GetHandler(ggEClassID_PLANET), render->GetHandler(sgEObjectClassID_GRAPHIC));
    EXPECT_EQ(render->GetHandler(ggEClassID_BUILDING), render->GetHandler(sgEObjectClassID_MESH));
}

// On the headless engine: the preloading list (one list per row) and the shader reload.
class GraphicsManagerOnEngine : public mgEngineTest
{
protected:
    GraphicsManagerOnEngine() : mgEngineTest(u"GraphicsManagerOnEngine") {}
    // The root is a field of the fixture and would otherwise live until the fixture object is
    // destroyed, which is after TearDown. It is released here so that it goes before the base
    // class takes its engine down.
    void TearDown() override
    {
        m_pRoot = nullptr;
        mgEngineTest::TearDown();
    }
    // The tests' data folder relative to the working directory, as the list names it.
    static std::string DataFolder()
    {
        const std::filesystem::path data = std::filesystem::path(TF_GG_SOURCE_DIR) / "Game/Dev/GameGraphics/tests/data";
        // The result depends on the working directory. Run from outside the source folder, the
        // tests would get a path that begins with "..", which the list's parser refuses; the list
        // test asserts against that before it starts.
        return std::filesystem::relative(data, std::filesystem::current_path()).generic_string();
    }
    // Binary mode keeps "\n" and "\r\n" as the row spells them; text mode on Windows would write
    // each "\n" as "\r\n". The stream is a temporary, closed at the end of its statement, so the
    // file is complete when the path is returned.
    std::string WriteList(const std::string& name, const std::string& text)
    {
        const std::string path = std::string(tfTestTempRoot()) + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    ggManagerPtr m_pRoot;
};

// The earth view's preparation binds the planet view's background texture, also on a root that
// has not been initialised yet.
TEST_F(GraphicsManagerOnEngine, TheEarthViewPreparationBindsThePlanetsTextures)
{
    m_pRoot = ggManagerPtr(OX_NEW(0) ggManager());
    ggPlanetManager* planet = m_pRoot->GetPlanetManager();
    ASSERT_NE(nullptr, planet);
    // Empty before the call, so the background found after it was bound by PrepareEarthView and
    // not already by the root's constructor.
    EXPECT_FALSE(planet->GetBackground());
    m_pRoot->PrepareEarthView();
    EXPECT_TRUE(planet->GetBackground());
}

TEST_F(GraphicsManagerOnEngine, LinesLoadTheirTexturesAndPathsOutsideTheDataAreRefused)
{
    const std::string data = DataFolder();
    // A ".." in the folder would make the parser refuse the good rows as well, and they would fail
    // for a reason that has nothing to do with what they check.
    ASSERT_EQ(data.find(".."), std::string::npos) << "the tests run below the source folder";
    m_pRoot = ggManagerPtr(OX_NEW(0) ggManager());
    struct Row
    {
        const char* m_szName;
        std::string m_sList;
        u32 m_uLoaded;
        bool m_bLuminance;
        size_t m_uErrors;
    };
    // "colour" adds a leading blank, "\r\n" endings and an empty line. The second line of "dds
    // skipped" has no line end and must still be read as a line. "missing file" parses well but
    // loads nothing, without an error. "parent" has two bad lines: the second goes up and comes
    // back to the same folder, yet its ".." is refused too, hence two errors.
    const Row rows[] = {
        {"luminance", data + "/gg_preload.png.l8\n", 1, true, 0},
        {"colour", " " + data + "/gg_preload.png\r\n\r\n", 1, false, 0},
        {"dds skipped", data + "/gg_preload.dds\n" + data + "/gg_preload.dds.l8", 0, false, 0},
        {"missing file", data + "/no_such_file.png.l8\n", 0, false, 0},
        {"parent", "../" + data + "/gg_preload.png.l8\n" + data + "/../data/gg_preload.png", 0, false, 2},
        {"absolute", std::filesystem::absolute(data + "/gg_preload.png").generic_string(), 0, false, 1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szName);
        m_Log.Clear();
        // The root keeps the textures of earlier rows, so a row is judged by the growth: the
        // vector holds 1 after "luminance" and 2 after "colour", and stays at 2 from then on.
        const size_t before = m_pRoot->GetPreloadedTextures().size();
        EXPECT_EQ(m_pRoot->Preload(WriteList(std::string("preload_") + row.m_szName + ".txt", row.m_sList).c_str()),
                  row.m_uLoaded);
        ASSERT_EQ(m_pRoot->GetPreloadedTextures().size(), before + row.m_uLoaded);
        if (row.m_uLoaded)
        {
            // A row loads at most one texture and new ones are added at the end, so back() is this
            // row's. The size check above has made sure that the vector is not empty.
            const WrapperDx11::TexturePtr& texture = m_pRoot->GetPreloadedTextures().back();
            ASSERT_TRUE(texture);
            EXPECT_EQ(texture->GetFormat() == DXGI_FORMAT_R8_UNORM, row.m_bLuminance) << texture->GetFormat();
            EXPECT_EQ(texture->GetDesc().Width, 4u);
        }
        EXPECT_EQ(m_Log.Count(oxLogType_ERROR), row.m_uErrors);
        EXPECT_EQ(m_Log.Count(oxLogType_WARNING), 0u);
    }
    m_Log.Clear();
    // Writing an empty text still creates the file, so this call meets a list without lines and
    // the next one a list that does not exist.
    EXPECT_EQ(m_pRoot->Preload(WriteList("preload_none.txt", "").c_str()), 0u);
    EXPECT_EQ(m_pRoot->Preload((std::string(tfTestTempRoot()) + "/no_list.txt").c_str()), 0u);
    EXPECT_EQ(m_Log.Count(oxLogType_ERROR), 0u) << "a missing list is no fault";
}
TEST_F(GraphicsManagerOnEngine, ReloadShadersCompilesEveryEffectAgainAndEmptiesTheTraversals)
{
    m_pRoot = ggManagerPtr(OX_NEW(0) ggManager());
    dispContext context;
    sgActionCtrlPtr controller(OX_NEW(0) sgActionCtrl());
    sgGraphEnginePtr engine(OX_NEW(0) sgGraphEngine(controller));
    ASSERT_TRUE(m_pRoot->Init(&context, engine, controller, sgNodePtr(sgNode::s_Create())));
    WrapperDx11::EffectPtr effect = m_pEngine->GetEffectFactory()->Create(
        oxString(TF_GG_SOURCE_DIR "/Game/Dev/GameGraphics/Shader/tests/data/ggAllParams.fx"),
        ShaderDx11::shdFXMacroPtr());
    ASSERT_TRUE(effect);
    u32 reloads = 0;
    // A scoped connection ends with its scope. The counter is declared before it and so is still
    // there for as long as the lambda can be called.
    boost::signals2::scoped_connection watch = effect->ConnectOnReload([&] { ++reloads; });
    // Both traversals get a node first, since a count of 0 after the reload would prove nothing
    // for one that was empty all along.
    for (sgTraversal* traversal : {engine->GetTraversal1(), engine->GetTraversal2()})
    {
        ASSERT_NE(traversal, nullptr);
        traversal->Insert(1.f, sgNodePtr(sgNode::s_Create()));
    }
    m_pRoot->ReloadShaders();
    EXPECT_EQ(reloads, 1u);
    EXPECT_EQ(engine->GetTraversal1()->GetCount(), 0u);
    EXPECT_EQ(engine->GetTraversal2()->GetCount(), 0u);
    // The root was given the address of the local context, and the fixture keeps the root until
    // TearDown. Exit is called here, while the context, controller and engine still exist.
    m_pRoot->Exit();
}

TEST_F(GraphicsManagerOnEngine, RebindEffectsHandsEveryLoadedEffectOnAndLoadedSettingsReloadTheLevels)
{
    m_pRoot = ggManagerPtr(OX_NEW(0) ggManager());
    dispContext context;
    sgActionCtrlPtr controller(OX_NEW(0) sgActionCtrl());
    sgGraphEnginePtr engine(OX_NEW(0) sgGraphEngine(controller));
    ASSERT_TRUE(m_pRoot->Init(&context, engine, controller, sgNodePtr(sgNode::s_Create())));
    WrapperDx11::EffectFactory& factory = *m_pEngine->GetEffectFactory();
    WrapperDx11::EffectPtr effect =
        factory.Create(oxString(TF_GG_SOURCE_DIR "/Game/Dev/GameGraphics/Shader/tests/data/ggAllParams.fx"),
                       ShaderDx11::shdFXMacroPtr());
    ASSERT_TRUE(effect);
    u32 reloads = 0;
    boost::signals2::scoped_connection watch = effect->ConnectOnReload([&] { ++reloads; });
    m_pRoot->RebindEffects();
    EXPECT_EQ(1u, reloads);
    // Nothing has changed since the first call, and the effect is handed on all the same: a root
    // that remembered which effects it had bound would leave the counter at 1.
    m_pRoot->RebindEffects();
    EXPECT_EQ(2u, reloads) << "handed on at every call";
    // The render settings' loaded signal reloads the levels of detail.
    const u32 before = m_pRoot->GetLodReloadCount();
    oxRefPtr<rsManager> settings = rsManager::s_GetInstance();
    ASSERT_TRUE(settings);
    // The second pair of parentheses raises the signal, as a finished load of the settings does;
    // no settings file is read here.
    settings->GetLoadedSignal()();
    // Compared with the count taken just before, so reloads made during Init do not matter.
    EXPECT_EQ(before + 1, m_pRoot->GetLodReloadCount());
    m_pRoot->Exit();
}

// The cube maps are the root's: each frame's PreRender blurs what changed and hands the two
// blends to the shading state as the diffuse and the trees' cubes, again after a lost device
// emptied them. The sky knows the root's night and day: choosing the shipped environment reads
// its file.
TEST_F(GraphicsManagerOnEngine, TheCubeMapsFillTheShadingStateEachFrameAndTheSkyChoosesEnvironments)
{
    m_pRoot = ggManagerPtr(OX_NEW(0) ggManager());
    dispContext context;
    sgActionCtrlPtr controller(OX_NEW(0) sgActionCtrl());
    sgGraphEnginePtr engine(OX_NEW(0) sgGraphEngine(controller));
    ASSERT_TRUE(m_pRoot->Init(&context, engine, controller, sgNodePtr(sgNode::s_Create())));
    ggCubeMapManager* cubes = m_pRoot->GetCubeMapManager();
    ASSERT_NE(nullptr, cubes);
    const ggShaderSettingsPtr& settings = m_pRoot->GetShaderSettings();
    m_pRoot->PreRender();
    EXPECT_EQ(42u, cubes->GetBlur(ggECubeBlur_CURRENT_AMBIENT).GetFacesRendered());
    ASSERT_TRUE(settings->GetDiffuseCube());
    // The handles are compared: the shading state must refer to the blend's own result. The same
    // holds for the trees' cube on the next line.
    EXPECT_EQ(cubes->GetAmbientBlend().GetResult(), settings->GetDiffuseCube());
    EXPECT_EQ(cubes->GetTreesBlend().GetResult(), settings->GetAmbientTreesCube());
    // Losing the device empties the cube in the shading state. The test asks for it again only
    // after the device is back and another PreRender has run, because it is PreRender that hands
    // the blends over.
    m_pEngine->OnLostDevice();
    EXPECT_FALSE(settings->GetDiffuseCube());
    m_pEngine->OnResetDevice();
    m_pRoot->PreRender();
    EXPECT_EQ(cubes->GetAmbientBlend().GetResult(), settings->GetDiffuseCube());
    ASSERT_TRUE(settings->GetDiffuseCube());
    // Off: the cubes are left as they are.
    m_pRoot->GetRenderFlags().Set(ggERenderFlag_RenderCubeMap, false);
    // A new size marks the blur as dirty. A frame with the flag on would render it and clear the
    // mark, so a blur that is still dirty shows that PreRender left the cubes alone.
    cubes->GetBlur(ggECubeBlur_NEXT_AMBIENT).SetSize(30.0f);
    m_pRoot->PreRender();
    EXPECT_TRUE(cubes->GetBlur(ggECubeBlur_NEXT_AMBIENT).IsDirty());

    ggSkyManager* sky = m_pRoot->GetSkyManager();
    ASSERT_NE(nullptr, sky);
    EXPECT_TRUE(sky->SelectEnvironmentByName(oxString("Clear")));
    // Compared without regard to case, so the test does not depend on how the letters of the path
    // are written.
    EXPECT_STRCASEEQ("Data/Gfx/Sky/Cubemaps/Clear_env.xml",
                     m_pRoot->GetNightDayManager()->GetEnvironmentOverride().c_str());
    EXPECT_TRUE(sky->SelectEnvironment(-1)) << "the default day again";
    EXPECT_TRUE(m_pRoot->GetNightDayManager()->GetEnvironmentOverride().IsEmpty());
    m_pRoot->Exit();
    EXPECT_EQ(nullptr, m_pRoot->GetCubeMapManager());
}
} // namespace

// The program's own rows: the lighting-device manager from Init to Exit, the render-settings
// manager while the root holds the singletons.
TEST_F(GraphicsManager, TheLandedRowsMakeTheLightingAndRenderSettingsManagers)
{
    {
        // The inner block destroys the whole Wired before the last check, so nothing in it can
        // still hold the render-settings manager when its absence is tested.
        Wired w;
        Wire(w);
        ggLightFXManager* lights = w.m_pRoot->GetLightFXManager();
        ASSERT_NE(nullptr, lights);
        // No device here: the manager runs without lights.
        EXPECT_FALSE(lights->HasLibrary());
        // Called although no device is attached; the manager has to take it and go on, as the
        // update after it shows.
        lights->OnBalanceChanged(-10.0);
        w.m_pRoot->Update(false, 0.25f);
        // One update of 0.25 moves the phase by just that much, so the root passes its frame time
        // on unchanged and once per update.
        EXPECT_FLOAT_EQ(0.25f, lights->GetPulsePhase());
        EXPECT_TRUE(rsManager::s_GetInstance());
        w.m_pRoot->Exit();
        EXPECT_EQ(nullptr, w.m_pRoot->GetLightFXManager());
        w.m_pRoot = nullptr;
    }
    EXPECT_FALSE(rsManager::s_GetInstance());
}

// The billboard and effect rows: the managers are made with the root, the effect manager's root
// list is made at Init, ticked by every update and stopped (still running) by the reset; all go
// at Exit.
TEST_F(GraphicsManager, TheBillboardAndEffectRowsRunWithTheRoot)
{
    {
        Wired w;
        Wire(w);
        ASSERT_NE(nullptr, dgBillboardManager::s_GetInstance());
        ASSERT_NE(nullptr, fxGameEffectFactory::s_GetInstance());
        fxEffectManager* effects = fxEffectManager::GetInstance();
        ASSERT_NE(nullptr, effects);
        ASSERT_TRUE(effects->GetRootList());
        sgNodePtr icon = sgNode::s_Create();
        ASSERT_TRUE(w.m_pScene->AddChild(icon));
        fxEffectPtr bob = fxGameEffectFactory::s_GetInstance()->Create(icon, 12.5f, 1.f, 2.f);
        effects->Add(bob);
        w.m_pRoot->Update(false, 0.25f);
        // One root update of 0.25 puts the effect at 0.25: the root list gets the frame time once
        // and hands it to its children unscaled.
        EXPECT_FLOAT_EQ(0.25f, bob->GetTime());
        w.m_pRoot->Reset();
        EXPECT_FALSE(bob->IsRunning());
        // Reset stops the child effects but not the list that ticks them, which later effects
        // need. The stopped effect is expected to be out of the list only after one more update.
        EXPECT_TRUE(effects->GetRootList()->IsRunning());
        w.m_pRoot->Update(false, 0.25f);
        EXPECT_TRUE(effects->GetRootList()->GetChildren().empty());
        w.m_pRoot->Exit();
        w.m_pRoot = nullptr;
    }
    EXPECT_EQ(nullptr, dgBillboardManager::s_GetInstance());
    EXPECT_EQ(nullptr, fxEffectManager::GetInstance());
    EXPECT_EQ(nullptr, fxGameEffectFactory::s_GetInstance());
}

// The night-and-day row: made with the root, started at Init on the shipped default environment
// and the root's shading state, gone at Exit.
TEST_F(GraphicsManager, TheNightAndDayManagerRunsTheDayOnTheRootsShadingState)
{
    // Made before Wire, so that it also takes in what the constructor and Init report.
    tfRecordingLog log;
    Wired w;
    Wire(w);
    // Without an engine the sky and the night-light maps make nothing, and say nothing.
    EXPECT_EQ(0u, log.Count(oxLogType_ERROR));
    ndManager* nightDay = w.m_pRoot->GetNightDayManager();
    ASSERT_NE(nullptr, nightDay);
    EXPECT_EQ(9u, nightDay->GetSequence().GetTrack().m_Keys.size());
    EXPECT_FALSE(nightDay->IsNight());
    const ggShaderSettingsPtr& settings = w.m_pRoot->GetShaderSettings();
    // Times are given as parts of the day's length, so the test does not depend on how long a day
    // is: 0.6 of it falls in the night and 0.1 in the day.
    nightDay->SetTime(0.6f * nightDay->GetDayLength());
    EXPECT_TRUE(nightDay->IsNight());
    EXPECT_EQ(1, settings->m_uNight);
    // At night the shading state's sun light carries the moon's direction; x and z are compared
    // exactly, as they are handed over unchanged.
    const P3f& moon = nightDay->GetMoonCourse().m_LightDirection;
    EXPECT_EQ(moon.x, settings->GetSunLight()->m_Direction.x);
    EXPECT_EQ(moon.z, settings->GetSunLight()->m_Direction.z);
    nightDay->SetTime(0.1f * nightDay->GetDayLength());
    EXPECT_EQ(0, settings->m_uNight);
    // The sky is the root's too: its moon takes the day's blending, its stars' clock the frames.
    ggSkyManager* sky = w.m_pRoot->GetSkyManager();
    ASSERT_NE(nullptr, sky);
    EXPECT_EQ(nightDay->GetState().m_MoonStars.m_fMoonBlending, sky->GetMoon().GetBlending());
    w.m_pRoot->Update(false, 2.0f);
    EXPECT_FLOAT_EQ(3.0f, sky->GetStars().GetBlinkOffset());
    w.m_pRoot->Exit();
    EXPECT_EQ(nullptr, w.m_pRoot->GetNightDayManager());
    EXPECT_EQ(nullptr, w.m_pRoot->GetSkyManager());
}

// The game's landscape manager is the root's landscape object: initialised over the root's
// scene and shading state at Init (its material, texture container and terrain root made, its
// keys in the render settings) and gone with Exit, keys and all.
TEST_F(GraphicsManager, TheLandedRowsMakeTheGamesLandscapeManager)
{
    Wired w;
    Wire(w);
    lgManager* landscape = w.m_pRoot->GetLandscapeManager();
    ASSERT_NE(nullptr, landscape);
    EXPECT_TRUE(landscape->IsInitialised());
    // The container is held through a more general type; the cast shows that the game's own class
    // is behind it.
    EXPECT_NE(nullptr, dynamic_cast<lgTextureContainer*>(landscape->GetTexContainer()));
    ASSERT_NE(nullptr, landscape->GetMaterial());
    EXPECT_TRUE(landscape->GetMaterial()->HasResources());
    // The pointers are compared: the landscape must use the root's own shading state, so that what
    // the day writes there reaches the terrain as well.
    EXPECT_EQ(w.m_pRoot->GetShaderSettings().Get(), landscape->GetRenderSettings()->GetShaderSettings());
    // The terrain's root and the draft landscape's.
    ASSERT_EQ(2u, w.m_pScene->GetNbChild());
    // The children are asked for by index, so their order counts too: the terrain's root is added
    // before the draft's. The ASSERT on the count keeps GetChild(1) within range.
    EXPECT_STREQ("LandscapeRoot", w.m_pScene->GetChild(0)->GetName().c_str());
    EXPECT_STREQ("DraftRoot", w.m_pScene->GetChild(1)->GetName().c_str());
    // A counted reference keeps the render-settings manager alive beyond the root's Exit, so that
    // it can still be asked whether the keys are gone.
    oxRefPtr<rsManager> settings = rsManager::s_GetInstance();
    ASSERT_TRUE(settings);
    for (const char* key : {"Landscape/DistanceOffset", "Landscape/Granularity", "Landscape/FirstMipLevels",
                            "Lods/Vehicle/Lod/0", "Lods/LodFilter/L1"})
        EXPECT_NE(nullptr, settings->GetProperties().FindByPath(key)) << key;
    w.m_pRoot->Exit();
    EXPECT_EQ(nullptr, w.m_pRoot->GetLandscapeManager());
    // The same keys as before Exit; each is known to have been there, so not finding it now means
    // that it was withdrawn.
    for (const char* key : {"Landscape/DistanceOffset", "Landscape/Granularity", "Landscape/FirstMipLevels",
                            "Lods/Vehicle/Lod/0", "Lods/LodFilter/L1"})
        EXPECT_EQ(nullptr, settings->GetProperties().FindByPath(key)) << key;
    // Lets the root go while the engine, controller and context are still there. Left to Wired's
    // destructor it would go last, since it is the struct's first member.
    w.m_pRoot = nullptr;
}

// The landscape's event manager in the running root: each root update raises the apply-pending
// signal once, and the landscape's reset raises a reset signal, both of which the landscape
// editor made by the root listens to.
TEST_F(GraphicsManager, TheLandscapeEventsReachTheirListenersFromTheRoot)
{
    Wired w;
    Wire(w);
    lgManager* landscape = w.m_pRoot->GetLandscapeManager();
    ASSERT_NE(nullptr, landscape);
    lndEventManager* events = landscape->GetRenderSettings()->GetEventManager();
    ASSERT_NE(nullptr, events);
    u32 pending = 0, resets = 0, loads = 0;
    // The root is dropped at the end of the test while these connections are still in scope. That
    // is allowed: a Boost connection whose signal is gone counts as disconnected.
    boost::signals2::scoped_connection a = events->GetApplyPendingSignal().connect([&] { ++pending; });
    boost::signals2::scoped_connection b = events->GetResetSignal().connect([&] { ++resets; });
    boost::signals2::scoped_connection c = events->GetLoadedSignal().connect([&] { ++loads; });
    w.m_pRoot->Update(false, 0.5f);
    w.m_pRoot->Update(false, 0.5f);
    EXPECT_EQ(2u, pending);
    // The cast relies on the program's own maker standing behind this member; with the recording
    // makers installed the object would be of another class.
    auto* editor = static_cast<ledMember*>(w.m_pRoot->GetMember(ggEMember_LANDSCAPE_EDITION));
    ASSERT_NE(nullptr, editor);
    // The brush is first moved away from E_SMOOTH, so that finding E_SMOOTH afterwards shows that
    // the editor heard the reset. E_LEVEL serves in the same way for the loaded signal below.
    editor->GetManager().SetBrush(ledManager::E_RAISE);
    landscape->Reset();
    EXPECT_EQ(1u, resets);
    EXPECT_EQ(&editor->GetManager().GetBrush(ledManager::E_SMOOTH), editor->GetManager().GetBrush());
    editor->GetManager().SetBrush(ledManager::E_LEVEL);
    // No landscape is loaded; calling the end of a load directly is enough to raise the loaded
    // signal.
    landscape->GetLandscape()->OnLoadFinished();
    EXPECT_EQ(1u, loads);
    EXPECT_EQ(&editor->GetManager().GetBrush(ledManager::E_SMOOTH), editor->GetManager().GetBrush());
    w.m_pRoot->Exit();
    w.m_pRoot = nullptr;
}

// The water row: made with the root over the root's shading state and landscape manager at Init,
// its "Water/UseReflection" key in the render settings until Exit, and each water rebuild handed
// on to the landscape's terrain.
TEST_F(GraphicsManager, TheWaterRowIsInitialisedOverTheRootsShadingAndLandscape)
{
    Wired w;
    Wire(w);
    ggWater* water = w.m_pRoot->GetWater();
    ASSERT_NE(nullptr, water);
    EXPECT_EQ(w.m_pRoot->GetShaderSettings()->GetWaterState(), water->GetState());
    // The cast brings the game's manager to the library's base type, so that both sides compare as
    // the same kind of pointer.
    EXPECT_EQ(static_cast<lndManager*>(w.m_pRoot->GetLandscapeManager()), water->GetLandscapeManager());
    oxRefPtr<rsManager> settings = rsManager::s_GetInstance();
    ASSERT_TRUE(settings);
    mpProperty* key = settings->GetProperties().FindByPath("Water/UseReflection");
    ASSERT_NE(nullptr, key);
    // Writing text through the property must change the water state at once, which shows that the
    // key is bound to the state's own value and not to a copy.
    ASSERT_TRUE(key->GetRawVariable()->FromString(oxString("0")));
    EXPECT_FALSE(water->GetState()->UsesReflection());
    // No landscape is loaded and the map generator gives nothing: the foam stays dirty.
    water->GetState()->m_uPresent = 1;
    // Both marks are set by hand so that the update has foam to make. When nothing can be made the
    // mark must stay, or the request would be lost for the frames that follow.
    water->GetState()->m_uFoamDirty = 1;
    w.m_pRoot->Update(false, 0.1f);
    EXPECT_EQ(1, water->GetState()->m_uFoamDirty);
    w.m_pRoot->Exit();
    EXPECT_EQ(nullptr, w.m_pRoot->GetWater());
    EXPECT_EQ(nullptr, settings->GetProperties().FindByPath("Water/UseReflection"));
    w.m_pRoot = nullptr;
}

// The planet row: made with the root, its background made and its "Planet/" keys published at
// Init, its lines stepped with the root's frame time, and its keys withdrawn at Exit.
TEST_F(GraphicsManager, ThePlanetRowIsUpdatedEveryFrameAndPublishesItsKeys)
{
    Wired w;
    Wire(w);
    ggPlanetManager* planet = w.m_pRoot->GetPlanetManager();
    ASSERT_NE(nullptr, planet);
    oxRefPtr<rsManager> settings = rsManager::s_GetInstance();
    ASSERT_TRUE(settings);
    mpProperty* beaches = settings->GetProperties().FindByPath("Planet/DrawBeaches");
    ASSERT_NE(nullptr, beaches);
    ASSERT_TRUE(beaches->GetRawVariable()->FromString(oxString("0")));
    EXPECT_FALSE(planet->GetDrawBeaches());
    EXPECT_NE(nullptr, settings->GetProperties().FindByPath("Planet/QuickRender"));
    planet->GetTransportLines().AddLine(P3f(1, 0, 0), P3f(0, 1, 0), mgColor(255, 0, 0), 10.0f, 100.0f);
    // The first departure comes after the line's first second.
    for (int frame = 0; frame < 6; ++frame)
        w.m_pRoot->Update(false, 0.25f);
    // Six frames of 0.25 make 1.5, and since these numbers are exact in binary, EXPECT_EQ is fit
    // here. The time lies beyond the first second, so a vehicle must be under way on the line.
    EXPECT_EQ(1.5f, planet->GetTotalTime());
    EXPECT_FALSE(planet->GetTransportLines().GetLine(0)->GetVehicles().empty()) << "the lines run with the frame";
    w.m_pRoot->Exit();
    EXPECT_EQ(nullptr, w.m_pRoot->GetPlanetManager());
    EXPECT_EQ(nullptr, settings->GetProperties().FindByPath("Planet/DrawBeaches"));
    w.m_pRoot = nullptr;
}

// The shadow row: made with the root, initialised at Init over the root's graph engine and
// shading state (its record published there), its "Shadows/" keys and its settings group in the
// render settings until Exit; a read of the render settings applies the group.
TEST_F(GraphicsManager, TheShadowRowPublishesItsRecordAndItsKeysUntilExit)
{
    Wired w;
    Wire(w);
    ggShadowManager* shadows = w.m_pRoot->GetShadowManager();
    ASSERT_NE(nullptr, shadows);
    EXPECT_EQ(w.m_pRoot->GetShaderSettings()->GetShadowState(), shadows->GetRecord());
    ASSERT_TRUE(shadows->GetRecord());
    oxRefPtr<rsManager> settings = rsManager::s_GetInstance();
    ASSERT_TRUE(settings);
    // One list for both loops, so that the keys looked for after Exit are the ones found before
    // it.
    const char* const keys[] = {"Shadows/UseShadow", "Shadows/MapSize", "Shadows/Shadow/Bias/Near",
                                "Shadows/Shadow/SplitFactor", "Shadows/Shadow/DoPSSM"};
    for (const char* key : keys)
        EXPECT_NE(nullptr, settings->GetProperties().FindByPath(key)) << key;
    mpProperty* split = settings->GetProperties().FindByPath("Shadows/Shadow/SplitFactor");
    // Unlike the water and planet keys, this one does not reach its manager when it is written:
    // the split factor stays at 3 until the signal for read properties is raised, and only then
    // becomes 2. The null test comes first, so a missing key fails the ASSERT and is not
    // dereferenced.
    ASSERT_TRUE(split && split->GetRawVariable()->FromString(oxString("2")));
    EXPECT_EQ(3.f, shadows->GetSplitFactor());
    settings->GetPropertiesReadSignal()();
    EXPECT_EQ(2.f, shadows->GetSplitFactor());
    w.m_pRoot->Exit();
    EXPECT_EQ(nullptr, w.m_pRoot->GetShadowManager());
    for (const char* key : keys)
        EXPECT_EQ(nullptr, settings->GetProperties().FindByPath(key)) << key;
    w.m_pRoot = nullptr;
}

TEST_F(GraphicsManager, TheTreesAndTheFurnitureZonesTakeTheirRenderSettings)
{
    Wired w;
    Wire(w);
    auto* trees = static_cast<stTreeMember*>(w.m_pRoot->GetMember(ggEMember_TREES));
    ASSERT_NE(nullptr, trees);
    oxRefPtr<rsManager> settings = rsManager::s_GetInstance();
    ASSERT_TRUE(settings);
    // Pairs a key with the address of the float it must be bound to. The first three addresses lie
    // in the tree manager, so the table is to be read only while the root is running; the last is
    // a static of ggFurnitureZone.
    const struct
    {
        const char* m_szPath;
        const f32* m_pBound;
    } rows[] = {{"SpeedTree/NearLod", &trees->GetManager().m_fNearLod},
                {"SpeedTree/FarLod", &trees->GetManager().m_fFarLod},
                {"SpeedTree/PolicyQuality", &trees->GetManager().m_fPolicyQuality},
                {"Furniture/ViewDistFactor", &ggFurnitureZone::s_fViewDistFactor}};
    for (const auto& row : rows)
    {
        mpProperty* property = settings->GetProperties().FindByPath(row.m_szPath);
        ASSERT_NE(nullptr, property) << row.m_szPath;
        // 0.75 is exact in binary, so the value read from text can be compared with EXPECT_EQ.
        ASSERT_TRUE(property->GetRawVariable()->FromString(oxString("0.75"))) << row.m_szPath;
        EXPECT_EQ(0.75f, *row.m_pBound) << row.m_szPath;
    }
    // This factor is static and outlives the root; left at 0.75 it would carry over into the tests
    // that run after this one.
    ggFurnitureZone::s_fViewDistFactor = 1.f;
    w.m_pRoot->Exit();
    // Only the three tree keys are looked for after Exit; the test says nothing about the
    // furniture key from here on.
    for (const char* key : {"SpeedTree/NearLod", "SpeedTree/FarLod", "SpeedTree/PolicyQuality"})
        EXPECT_EQ(nullptr, settings->GetProperties().FindByPath(key)) << key;
    w.m_pRoot = nullptr;
}
