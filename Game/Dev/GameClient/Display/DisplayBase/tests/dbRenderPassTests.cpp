// The render pass manager: its six passes, its answers to the engine's pass signals, the
// transport display checks of its steps, and the SimInfos target across device loss and reset.
#include "dbDisplayTestSupport.h"

#include "doRenderModeSettings.h"
#include "fxRenderTarget.h"
#include "ggManager.h"
#include "ggRenderFlags.h"
#include "mgEngineTestFixture.h"
#include "sgGraphEngine.h"
#include "sgRenderContext.h"

namespace
{
// Counts assert records whose module and condition text both match exactly. The condition is the
// asserted expression as text, so rewording an assert in the tested code makes these counts drop
// to zero.
size_t AssertsOn(const tfRecordingLog& log, const std::string& module, const std::string& condition)
{
    return log.CountIf([&](const tfRecordingLog::Record& r) {
        return r.m_iType == oxLogType_ASSERT && r.m_sModule == module && r.m_sCondition == condition;
    });
}

// Sends a pass-begin signal for one mask and returns what the listeners left in the answer. Trying
// both incoming values tells a listener that writes false from one that leaves the answer alone:
// with true coming in, the first gives false and the second true.
bool AnswerOf(sgGraphEngine& engine, u32 mask, bool incoming)
{
    sgRenderContext context;
    context.SetPassMask(mask);
    bool answer = incoming;
    engine.PassBegin(answer, context);
    return answer;
}

class RenderPassManager : public dbDisplayTest
{};

TEST_F(RenderPassManager, BuildsTheSixPassesAndAnswersForTheOnesItDrawsItself)
{
    dbTestDisplay& display = StartDisplay();
    const dbRenderPassManager& passes = *display.GetRenderPassManager();
    struct Row
    {
        const char* m_szName;
        u32 m_uMask;
        u32 m_uDirection;
    };
    // Rows are compared by index, so the order of the pass list is checked along with its names,
    // masks and directions.
    const Row expected[] = {{"PrepareRenderPass", 0x1000, 0},
                            {"SimInfos", 0x400, 0},
                            {"Opac", 0x1, 0},
                            {"Alpha", 0x2, 1},
                            {"Add", 0x4, 0},
                            {"Osd", 0x2000, 1}};
    // A fatal check, because the loop below indexes the pass list by the size of the expected
    // table and would read past the end of a shorter list.
    ASSERT_EQ(std::size(expected), passes.GetPassList().size());
    for (size_t i = 0; i < std::size(expected); ++i)
    {
        SCOPED_TRACE(expected[i].m_szName);
        EXPECT_STREQ(expected[i].m_szName, passes.GetPassList()[i].m_Name.c_str());
        EXPECT_EQ(expected[i].m_uMask, passes.GetPassList()[i].m_uMask);
        EXPECT_EQ(expected[i].m_uDirection, passes.GetPassList()[i].m_uDirection);
    }

    // Through the engine's own signal: the passes the manager draws itself answer false, the
    // others keep what they came with, either way.
    sgGraphEngine& engine = *display.GetSceneObject();
    struct AnswerRow
    {
        u32 m_uMask;
        bool m_bDrawnByManager;
    };
    // The last two masks, 0x8 and 0x800, belong to no entry of the pass list; they must leave the
    // answer alone just like Opac, Alpha and Add.
    const AnswerRow answers[] = {{0x400, true}, {0x1000, true}, {0x2000, true}, {0x1, false},
                                 {0x2, false},  {0x4, false},   {0x8, false},   {0x800, false}};
    for (const AnswerRow& row : answers)
    {
        SCOPED_TRACE(row.m_uMask);
        // For 0x400 an incoming true must come back false, while for 0x1 it must stay true. The
        // next check shows that no listed mask turns an incoming false into true.
        EXPECT_EQ(!row.m_bDrawnByManager, AnswerOf(engine, row.m_uMask, true));
        EXPECT_FALSE(AnswerOf(engine, row.m_uMask, false));
    }

    // With no layer display showing anything, the SimInfos pass makes no target.
    EXPECT_FALSE(passes.GetSimInfosTarget());

    // After Exit the manager no longer hears the engine.
    ASSERT_TRUE(display.GetRenderPassManager()->Exit());
    // The same mask and incoming value gave false in the table above, so true here shows that the
    // listener is gone.
    EXPECT_TRUE(AnswerOf(engine, 0x400, true));
}

TEST_F(RenderPassManager, ReportsEveryMissingSetupArgumentAndEveryTransportStepWithoutTransport)
{
    dbTestDisplay& display = StartDisplay();
    dbRenderPassManager passes;
    ASSERT_TRUE(passes.Init());
    // With three null arguments Setup must fail and still report each of them once, so it can't
    // return at the first one it finds missing.
    EXPECT_FALSE(passes.Setup(m_Context, nullptr, nullptr, nullptr));
    for (const char* name : {"_pGameGraphicsManager", "_pGraphEngine", "_pTransportManager"})
        EXPECT_EQ(1u, AssertsOn(m_Log, "CORE", name)) << name;

    sgGraphEngine& engine = *display.GetSceneObject();
    // Setup fails again for want of a transport manager, yet the rows below expect asserts from
    // pass ends, so the manager must be listening to the engine even after this failure.
    ASSERT_FALSE(passes.Setup(m_Context, display.GetGraphicsManager().Get(), &engine, nullptr));
    struct Row
    {
        sbESceneType m_eScene;
        u32 m_uMask;
        bool m_bMetro;
        bool m_bRenderSim;
        // How many steps reach their transport check in this pass. With a null transport each one
        // logs an assert, which makes the asserts a count of the steps that ran.
        size_t m_uTransportSteps;
    };
    // Neighbouring rows differ in few conditions to isolate each one. For mask 0x2000, a GAME
    // scene with metro rendering and RenderSim both on gives one step; turning off either, or
    // changing the scene, gives none.
    const Row rows[] = {
        {sbESceneType_GAME, 0x1, false, true, 2},
        {sbESceneType_BUILDINGEDITOR, 0x1, false, true, 2},
        {sbESceneType_EARTHVIEW, 0x1, false, true, 0},
        {sbESceneType_AVATAREDITOR, 0x1, false, true, 0},
        {sbESceneType_EARTHVIEW, 0x8, false, true, 1},
        {sbESceneType_GAME, 0x800, false, true, 1},
        {sbESceneType_GAME, 0x2, true, true, 0},
        {sbESceneType_GAME, 0x400, true, true, 0},
        {sbESceneType_GAME, 0x2000, false, true, 0},
        {sbESceneType_GAME, 0x2000, true, true, 1},
        {sbESceneType_GAME, 0x2000, true, false, 0},
        {sbESceneType_EARTHVIEW, 0x2000, true, true, 0},
        {sbESceneType_BUILDINGEDITOR, 0x2000, true, true, 0},
    };
    ggRenderFlags& flags = display.GetGraphicsManager()->GetRenderFlags();
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << "scene " << row.m_eScene << " mask " << row.m_uMask);
        // Without this the asserts of earlier rows would add to the count of the current one.
        m_Log.Clear();
        display.GetSceneManager()->SetCurrentScene(row.m_eScene);
        // This state is static, so it is shared by all managers and outlives this test, which is
        // why it is set back after the loop.
        dbRenderPassManager::s_SetMetroRendering(row.m_bMetro);
        flags.Set(ggERenderFlag_RenderSim, row.m_bRenderSim);
        sgRenderContext context;
        context.SetPassMask(row.m_uMask);
        engine.PassEnd(context);
        EXPECT_EQ(row.m_uTransportSteps, AssertsOn(m_Log, "DISPLAY", "m_pTransportManager != NULL"));
    }
    flags.Set(ggERenderFlag_RenderSim, true);
    dbRenderPassManager::s_SetMetroRendering(false);
    EXPECT_TRUE(passes.Exit());
}

TEST_F(RenderPassManager, RenderModeSettingsStartAsMeshesAtTwoHundredFiftyAndTakeTheirSetters)
{
    dbRenderPassManager passes;
    // The settings exist between Init and Exit: the getter gives null here and again at the end of
    // the test.
    EXPECT_EQ(nullptr, passes.GetObjectsMiniquads());
    ASSERT_TRUE(passes.Init());
    for (doAutoRenderModeSettings* settings : {passes.GetObjectsMiniquads(), passes.GetCharactersMiniquads()})
    {
        ASSERT_NE(nullptr, settings);
        EXPECT_FLOAT_EQ(250.f, settings->GetMeshMaxDistance());
        EXPECT_FLOAT_EQ(250.f, settings->GetMeshMaxHeight());
        EXPECT_TRUE(settings->IsEnabled());
        EXPECT_FALSE(settings->IsQuads());
    }
    // Distance is changed on the objects and state on the characters, so the checks that follow
    // also prove that neither setter touches the other value or the other settings object.
    passes.SetObjectsMiniquadsDistance(100.f);
    passes.SetCharactersMiniquadsState(true);
    EXPECT_FLOAT_EQ(100.f, passes.GetObjectsMiniquads()->GetMeshMaxDistance());
    EXPECT_FALSE(passes.GetObjectsMiniquads()->IsQuads());
    EXPECT_FLOAT_EQ(250.f, passes.GetCharactersMiniquads()->GetMeshMaxDistance());
    EXPECT_TRUE(passes.GetCharactersMiniquads()->IsQuads());
    passes.SetCharactersMiniquadsState(false);
    EXPECT_FALSE(passes.GetCharactersMiniquads()->IsQuads());
    EXPECT_TRUE(passes.Exit());
    EXPECT_EQ(nullptr, passes.GetObjectsMiniquads());
}

// The device's sample count is the test's to change between a loss and a reset.
class dbSampledPasses : public dbRenderPassManager
{
public:
    // Starts multisampled, so the first target is made with 8 samples.
    u32 m_uSamples = 8;

protected:
    u32 DeviceSampleCount() const override { return m_uSamples; }
};

class RenderPassSimInfos : public mgEngineTest
{
protected:
    RenderPassSimInfos() : mgEngineTest(u"RenderPassSimInfos") {}
    void SetUp() override
    {
        mgEngineTest::SetUp();
        tfEnsureStringTable();
        m_pRegistry = std::make_unique<cmRegistrySet>();
    }
    void TearDown() override
    {
        // Released before the base class tears down, the reverse of the order in SetUp.
        m_pRegistry.reset();
        mgEngineTest::TearDown();
    }
    std::unique_ptr<cmRegistrySet> m_pRegistry;
};

TEST_F(RenderPassSimInfos, LostThenResetRestoresTheTargetOrRemakesItWhenMultisamplingChanged)
{
    ggManagerPtr graphics(OX_NEW(0) ggManager());
    sgGraphEnginePtr engine(OX_NEW(0) sgGraphEngine());
    dtTransportManager transport;
    {
        // The inner block destroys the manager before the transport, engine and graphics manager
        // whose pointers it was given.
        dbSampledPasses passes;
        ASSERT_TRUE(passes.Init());
        ASSERT_TRUE(passes.Setup(cmIgniteContext(), graphics.Get(), engine.Get(), &transport));
        ASSERT_TRUE(passes.CreateSimInfosTarget());
        const fxRenderTargetPtr first = passes.GetSimInfosTarget();
        ASSERT_TRUE(first && first->GetTexturePointer());
        EXPECT_EQ(DXGI_FORMAT_R8G8B8A8_UNORM, first->GetColorFormat());
        EXPECT_EQ((std::pair<u32, u32>(64, 32)), first->GetTextureSize());

        struct Row
        {
            u32 m_uSamples;
            bool m_bRemade;
        };
        // 8 → 4 keeps multisampling (restored), 4 → 1 drops it, 1 → 1 keeps it, 1 → 2 takes it.
        const Row rows[] = {{4, false}, {1, true}, {1, false}, {2, true}};
        // Rows build on each other, each starting from the sample count the previous one left.
        // What decides a remake is crossing between one sample and several, not the count itself:
        // 8 to 4 restores the same target.
        for (const Row& row : rows)
        {
            SCOPED_TRACE(row.m_uSamples);
            // Holding the old target keeps it available for the texture check after the loss and
            // for the identity comparison after the reset.
            const fxRenderTargetPtr before = passes.GetSimInfosTarget();
            const u32 creations = passes.GetSimInfosCreations();
            m_pEngine->OnLostDevice();
            EXPECT_EQ(nullptr, before->GetTexturePointer());
            // Changed after the loss and before the reset, so the manager meets the new count
            // while resetting.
            passes.m_uSamples = row.m_uSamples;
            m_pEngine->OnResetDevice();
            ASSERT_TRUE(passes.GetSimInfosTarget());
            EXPECT_NE(nullptr, passes.GetSimInfosTarget()->GetTexturePointer());
            EXPECT_EQ(row.m_bRemade, passes.GetSimInfosTarget() != before);
            // Catches a target remade needlessly as well as one not remade: over the four rows the
            // counter rises by two, at 4 to 1 and at 1 to 2.
            EXPECT_EQ(creations + (row.m_bRemade ? 1u : 0u), passes.GetSimInfosCreations());
            if (row.m_bRemade)
            {
                // Checked for remade targets alone; the test makes no demand on the recorded count
                // when a target is merely restored.
                EXPECT_EQ(row.m_uSamples, passes.GetSimInfosSamples());
            }
        }
        // The remakes during reset must have let go of the old target before creating the new one,
        // or this assert would have fired. It also sets a baseline of zero for the count of one
        // below.
        EXPECT_EQ(0u, AssertsOn(m_Log, "CORE", "m_pSimInfosRenderTarget == 0"));

        // A second creation is reported and replaces the first, whose texture is given back.
        const fxRenderTargetPtr earlier = passes.GetSimInfosTarget();
        ASSERT_TRUE(passes.CreateSimInfosTarget());
        EXPECT_EQ(1u, AssertsOn(m_Log, "CORE", "m_pSimInfosRenderTarget == 0"));
        EXPECT_NE(earlier, passes.GetSimInfosTarget());
        // The handle is still held here, so the texture must have been released explicitly by the
        // replacement, not by the target's destruction.
        EXPECT_EQ(nullptr, earlier->GetTexturePointer());
        EXPECT_TRUE(passes.Exit());
        EXPECT_FALSE(passes.GetSimInfosTarget());
    }
}
} // namespace
