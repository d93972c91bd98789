#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestSupport/sbChunkBytes.h"
#include "TestSupport/tfGolden.h"
#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfStringTable.h"
#include "cbSave.h"
#include "cglTimeDesc.h"
#include "cglTimerSignal.h"
#include "clSimpleton.h"
#include "cmNameRegistry.h"
#include "dispContext.h"
#include "ggManager.h"
#include "ggRenderFlags.h"
#include "lenBloc_Switch.h"
#include "lsnActor.h"
#include "lsnContextManager.h"
#include "lsnDBAnimation.h"
#include "lsnDBPrototype.h"
#include "lsnDBSaynete.h"
#include "lsnFactory.h"
#include "lsnLayoutEntryActor.h"
#include "lsnMessageController.h"
#include "lsnMessageManager.h"
#include "lsnMessageWorld.h"
#include "lsnPlaybackController.h"
#include "lsnPlaybackMessages.h"
#include "lsnPlaybackNotifier.h"
#include "lsnPlaybackTestSupport.h"
#include "lsnPlayback_SAYNETE.h"
#include "lsnSaynete.h"
#include "lsnSayneteDefinition.h"
#include "lsnSayneteManager.h"
#include "lviLiveInfoContainerManager.h"
#include "lviLiveInfoPool.h"
#include "mktVehicleManager.h"
#include "oxMem.h"
#include "oxStreamBin.h"
#include "oxThreadPool.h"
#include "psManager.h"
#include "sgActionCtrl.h"
#include "sgGraphEngine.h"
#include "sgNode.h"
#include "sltLayoutManager.h"

namespace
{
// Whether the frame handler ran on one firing of the signal: the handler resets the context
// manager's counters first.
bool HandlerRuns(cglTimerSignal& signal)
{
    lsnContextManager::s_CountRoad();
    signal.GetSignal()(cglTimeDesc());
    return lsnContextManager::s_GetRoadCount() == 0;
}
} // namespace

// The manager makes and owns the databases, the factory and the vehicle manager, starts the
// databases at Ignite, registers the three live entry handlers while ignited and frees it all.
TEST(SayneteManager, OwnsTheActorServicesAndRegistersTheLiveEntryHandlers)
{
    tfRecordingLog log;
    tfEnsureStringTable();
    cmRegistrySet registry;
    sltLayoutManager layouts;
    ASSERT_TRUE(layouts.Init());
    EXPECT_EQ(nullptr, layouts.CreateEntry(sltELayoutEntryType_ACTOR));
    {
        lsnSayneteManager live;
        ASSERT_TRUE(live.Init());
        EXPECT_EQ(live.GetPrototypeDatabase(), lsnDBPrototype::s_GetInstance());
        ASSERT_NE(nullptr, live.GetAnimationDatabase());
        EXPECT_EQ(live.GetAnimationDatabase(), lsnDBAnimation::s_GetInstance());
        EXPECT_EQ(clSimpleton::EState_STAGE1, live.GetAnimationDatabase()->GetInternalState());
        ASSERT_NE(nullptr, live.GetSayneteDatabase());
        EXPECT_EQ(live.GetSayneteDatabase(), lsnDBSaynete::s_GetInstance());
        EXPECT_EQ(clSimpleton::EState_STAGE1, live.GetSayneteDatabase()->GetInternalState());
        EXPECT_EQ(live.GetFactory(), lsnFactory::s_GetInstance());
        EXPECT_EQ(live.GetVehicleManager(), mktVehicleManager::s_FindInstance());
        ASSERT_NE(nullptr, live.GetPlaybackController());
        EXPECT_TRUE(lsnPlaybackNotifier::IsActive());
        ASSERT_TRUE(live.Ignite(cmIgniteContext()));
        EXPECT_TRUE(live.GetPrototypeDatabase()->IsLoaded());
        EXPECT_EQ(clSimpleton::EState_STAGE2, live.GetAnimationDatabase()->GetInternalState());
        EXPECT_EQ(clSimpleton::EState_STAGE2, live.GetSayneteDatabase()->GetInternalState());
        const struct
        {
            sltELayoutEntryType type;
            const char* classFile;
        } rows[] = {
            {sltELayoutEntryType_ACTOR, "data/design/editor/actor.class"},
            {sltELayoutEntryType_SAYNETE, "data/design/editor/saynete.class"},
            {sltELayoutEntryType_BEACON, "data/design/editor/beacon.class"},
        };
        for (const auto& row : rows)
        {
            std::unique_ptr<sltLayoutEntry> entry(layouts.CreateEntry(row.type));
            ASSERT_NE(nullptr, entry);
            EXPECT_EQ(row.type, entry->GetType());
            EXPECT_STREQ(row.classFile, layouts.GetEntryClassFile(row.type).c_str());
        }
        std::unique_ptr<sltLayoutEntry> actor(layouts.CreateEntry(sltELayoutEntryType_ACTOR));
        EXPECT_NE(nullptr, dynamic_cast<lsnLayoutEntryActor*>(actor.get()));
        ASSERT_TRUE(live.Stop());
        EXPECT_EQ(clSimpleton::EState_STAGE1, live.GetAnimationDatabase()->GetInternalState());
        EXPECT_EQ(clSimpleton::EState_STAGE1, live.GetSayneteDatabase()->GetInternalState());
        for (const auto& row : rows)
            EXPECT_EQ(nullptr, layouts.GetEntryHandler(row.type)) << row.classFile;
        EXPECT_EQ(nullptr, layouts.CreateEntry(sltELayoutEntryType_SAYNETE));
        ASSERT_TRUE(live.Exit());
        EXPECT_FALSE(lsnDBPrototype::s_HasInstance());
        EXPECT_FALSE(lsnDBAnimation::s_HasInstance());
        EXPECT_FALSE(lsnDBSaynete::s_HasInstance());
        EXPECT_FALSE(lsnFactory::s_HasInstance());
        EXPECT_EQ(nullptr, mktVehicleManager::s_FindInstance());
        EXPECT_FALSE(lsnPlaybackController::s_HasInstance());
        EXPECT_FALSE(lsnPlaybackNotifier::IsActive());
        EXPECT_EQ(nullptr, lsnActor::s_GetTransformActors());
        EXPECT_EQ(nullptr, lsnSaynete::s_GetDeferredSaynetes());
        EXPECT_EQ(nullptr, lenBloc_Switch::s_GetSwitchStack());
    }
    layouts.Exit();
    EXPECT_EQ(0u, log.CountAsserts());
}

// The frame handler is connected blocked at Ignite; leaving a state blocks it and entering one of
// the five live view states unblocks it.
TEST(SayneteManager, ViewStatesBlockAndUnblockTheFrameHandler)
{
    tfRecordingLog log;
    tfEnsureStringTable();
    cmRegistrySet registry;
    cglTimerSignal signal;
    cmIgniteContext context;
    context.m_pFirstSignal = &signal;
    lsnSayneteManager live;
    ASSERT_TRUE(live.Init());
    ASSERT_TRUE(live.Ignite(context));
    EXPECT_FALSE(HandlerRuns(signal));
    EXPECT_FALSE(live.IsProcessRunning());

    // Leaving PLAY then entering LANDSCAPE keeps it blocked; VISIT unblocks it.
    live.OnNotify(lsnSayneteManager::E_NOTIFY_STATE_LEFT, 0, nullptr);
    live.OnNotify(lsnSayneteManager::E_NOTIFY_STATE_ENTERED, 3, nullptr);
    EXPECT_FALSE(HandlerRuns(signal));
    live.OnNotify(lsnSayneteManager::E_NOTIFY_STATE_ENTERED, 9, nullptr);
    EXPECT_TRUE(HandlerRuns(signal));

    const struct
    {
        s32 state;
        bool runs;
    } rows[] = {{0, true}, {1, false}, {2, false}, {3, false}, {4, false},  {5, true},
                {6, true}, {7, false}, {8, true},  {9, true},  {10, false}, {-1, false}};
    for (const auto& row : rows)
    {
        live.OnNotify(lsnSayneteManager::E_NOTIFY_STATE_LEFT, 0, nullptr);
        EXPECT_FALSE(HandlerRuns(signal)) << row.state;
        live.OnNotify(lsnSayneteManager::E_NOTIFY_STATE_ENTERED, row.state, nullptr);
        EXPECT_EQ(row.runs, HandlerRuns(signal)) << row.state;
        EXPECT_EQ(row.runs, live.IsProcessRunning()) << row.state;
    }
    EXPECT_EQ(0u, log.CountAsserts());

    // Once stopped the handler is gone: a notification reports it and nothing runs.
    ASSERT_TRUE(live.Stop());
    EXPECT_EQ(0u, signal.GetHandlerCount());
    live.OnNotify(lsnSayneteManager::E_NOTIFY_STATE_ENTERED, 0, nullptr);
    EXPECT_FALSE(HandlerRuns(signal));
    EXPECT_EQ(1u, log.CountIf([](const tfRecordingLog::Record& r) {
        return r.m_iType == oxLogType_ASSERT && r.m_sModule == "LIVE" && r.m_sText == "Corruption!" &&
               r.m_sCondition == "m_oProcessConnection.connected()";
    }));
    ASSERT_TRUE(live.Exit());
}

// A game manager first and its staged singleton part second: either part leads to the same
// manager, the staged Destroy and Shutdown are the manager's Exit and Stop, and no step moves the
// staged part's stage. The one-worker pool named after the manager runs from construction on.
TEST(SayneteManager, IsAGameManagerFirstWithAStagedSingletonPartAndAOneWorkerPool)
{
    tfRecordingLog log;
    tfEnsureStringTable();
    cmRegistrySet registry;
    cglTimerSignal signal;
    cmIgniteContext context;
    context.m_pFirstSignal = &signal;
    auto live = std::make_unique<lsnSayneteManager>();
    cmBaseManager* manager = live.get();
    clSimpleton* staged = live.get();
    EXPECT_EQ(live.get(), lsnSayneteManager::s_GetInstance());
    EXPECT_EQ(static_cast<void*>(live.get()), static_cast<void*>(manager));
    EXPECT_NE(static_cast<void*>(live.get()), static_cast<void*>(staged));
    EXPECT_STREQ("lsnSayneteManager", manager->GetName().c_str());

    const oxThreadPool& pool = live->GetWorkerPool();
    EXPECT_STREQ("lsnSayneteManager", pool.GetName());
    EXPECT_EQ(1, pool.GetWorkerCount());
    EXPECT_TRUE(pool.IsAccepting());
    EXPECT_EQ(0, pool.GetPendingCount());
    char name[32] = {};
    pool.GetWorkerThreadName(0, name, sizeof(name));
    EXPECT_STREQ("lsnSayneteManag", name);

    // The staged Init is the manager's: the manager registers by name, owns its sub-objects, and
    // the stage stays where construction left it.
    ASSERT_TRUE(staged->Init());
    EXPECT_EQ(cmBaseManager::E_STATE_INITIALISED, manager->GetState());
    EXPECT_EQ(manager, cmManagerRegistry::s_GetInstance()->Find(oxFixedString("lsnSayneteManager")));
    EXPECT_NE(nullptr, live->GetContextManager());
    EXPECT_EQ(clSimpleton::EState_INSTANCE, staged->GetInternalState());
    ASSERT_TRUE(manager->Ignite(context));
    EXPECT_EQ(1u, signal.GetHandlerCount());
    EXPECT_EQ(clSimpleton::EState_INSTANCE, staged->GetInternalState());
    // Shutdown is Stop: the handler goes, the manager is initialised again.
    ASSERT_TRUE(staged->Shutdown());
    EXPECT_EQ(0u, signal.GetHandlerCount());
    EXPECT_EQ(cmBaseManager::E_STATE_INITIALISED, manager->GetState());
    EXPECT_EQ(clSimpleton::EState_INSTANCE, staged->GetInternalState());
    // Destroy is Exit: everything owned goes and the name is free again.
    ASSERT_TRUE(staged->Destroy());
    EXPECT_EQ(cmBaseManager::E_STATE_CREATED, manager->GetState());
    EXPECT_EQ(nullptr, live->GetContextManager());
    EXPECT_EQ(nullptr, lsnActor::s_GetTransformActors());
    EXPECT_EQ(nullptr, cmManagerRegistry::s_GetInstance()->Find(oxFixedString("lsnSayneteManager")));
    EXPECT_EQ(clSimpleton::EState_INSTANCE, staged->GetInternalState());
    live.reset();
    EXPECT_FALSE(lsnSayneteManager::s_HasInstance());
    EXPECT_EQ(0u, log.CountAsserts());
}

namespace
{
// A message manager whose Init does the real work and then answers false.
class FailingMessageManager : public lsnMessageManager
{
public:
    using lsnMessageManager::lsnMessageManager;
    bool Init() override
    {
        lsnMessageManager::Init();
        return false;
    }
};
} // namespace

// One sub-manager's Init failing makes the manager's Init false; everything else is made all the
// same, and the manager runs and ends as usual.
TEST(SayneteManager, AFailingSubManagerInitMakesInitFalseWhileTheRestIsStillCreated)
{
    tfRecordingLog log;
    tfEnsureStringTable();
    cmRegistrySet registry;
    {
        lsnSayneteManager live;
        lsnSayneteManager::s_SetMessageManagerMaker(
            [](lsnContextManager* contexts) -> lsnMessageManager* { return new FailingMessageManager(contexts); });
        const bool answer = live.Init();
        lsnSayneteManager::s_SetMessageManagerMaker(nullptr);
        EXPECT_FALSE(answer);
        EXPECT_NE(nullptr, live.GetContextManager());
        EXPECT_NE(nullptr, dynamic_cast<FailingMessageManager*>(live.GetMessageManager()));
        EXPECT_EQ(live.GetMessageManager(), lsnMessageManager::s_GetInstance());
        EXPECT_NE(nullptr, live.GetVehicleManager());
        ASSERT_NE(nullptr, live.GetFactory());
        EXPECT_EQ(clSimpleton::EState_STAGE1, live.GetFactory()->GetInternalState());
        ASSERT_NE(nullptr, live.GetPlaybackController());
        EXPECT_EQ(clSimpleton::EState_STAGE1, live.GetPlaybackController()->GetInternalState());
        for (clSimpleton* database : std::vector<clSimpleton*>{live.GetPrototypeDatabase(), live.GetSayneteDatabase(),
                                                               live.GetAnimationDatabase()})
        {
            ASSERT_NE(nullptr, database);
            EXPECT_EQ(clSimpleton::EState_STAGE1, database->GetInternalState());
        }
        EXPECT_NE(nullptr, lsnActor::s_GetTransformActors());
        EXPECT_NE(nullptr, lsnSaynete::s_GetDeferredSaynetes());
        EXPECT_NE(nullptr, lenBloc_Switch::s_GetSwitchStack());
        EXPECT_NE(nullptr, live.GetLiveInfoPool());
        EXPECT_NE(nullptr, live.GetLiveInfoContainerManager());
        EXPECT_TRUE(live.Ignite(cmIgniteContext()));
        EXPECT_TRUE(live.Stop());
        EXPECT_TRUE(live.Exit());
        EXPECT_EQ(nullptr, live.GetMessageManager());
    }
    // The real sub-managers answer true.
    lsnSayneteManager plain;
    EXPECT_TRUE(plain.Init());
    EXPECT_EQ(nullptr, dynamic_cast<FailingMessageManager*>(plain.GetMessageManager()));
    EXPECT_TRUE(plain.Exit());
    EXPECT_EQ(0u, log.CountAsserts());
}

namespace
{
// What the frame had done when a probe was called: the context counters reset, the pending
// transform applied, the context pass begun, a message picked, the playback's scene stepped, the
// queued scene stepped and the particles advanced.
struct FrameSnapshot
{
    bool m_bTaken = false;
    bool m_bCountersReset = false;
    bool m_bTransformApplied = false;
    bool m_bContextPass = false;
    bool m_bMessagePicked = false;
    bool m_bPlaybackStepped = false;
    bool m_bSceneStepped = false;
    bool m_bParticlesAdvanced = false;
};

// The frame's world, read by the probes (plain functions, as the links are).
struct FrameProbe
{
    lsnActor* m_pActor = nullptr;
    lsnSaynete* m_pScene = nullptr;
    lsnSaynete* m_pPlaybackScene = nullptr;
    psManager* m_pParticles = nullptr;
    lsnMessageManager* m_pMessages = nullptr;
    u32 m_uEyeCalls = 0;
    FrameSnapshot m_AtContextPass;
    FrameSnapshot m_AtMessage;
    FrameSnapshot m_AtPlayback;

    static FrameProbe& s_Get()
    {
        static FrameProbe s_Probe;
        return s_Probe;
    }
    FrameSnapshot Take() const
    {
        FrameSnapshot shot;
        shot.m_bTaken = true;
        shot.m_bCountersReset = lsnContextManager::s_GetRoadCount() == 0 && lsnContextManager::s_GetVehicleCount() == 0;
        shot.m_bTransformApplied = m_pActor && m_pActor->GetPostTransformBits() == 0;
        shot.m_bContextPass = m_uEyeCalls > 0;
        shot.m_bMessagePicked =
            m_pMessages && m_pMessages->GetController(lsnMessageManager::E_KIND_BALLOON)->GetRecordCount() > 0;
        shot.m_bPlaybackStepped = m_pPlaybackScene && m_pPlaybackScene->GetState() != lsnSaynete::EState_START;
        shot.m_bSceneStepped = m_pScene && m_pScene->GetState() != lsnSaynete::EState_START;
        shot.m_bParticlesAdvanced =
            m_pParticles && m_pParticles->GetFixedStepClock() + m_pParticles->GetFixedStepRemainder() > 0.f;
        return shot;
    }
    // The context pass asks the camera first.
    static bool EyeTarget(P3f& eye, P3f& target)
    {
        FrameProbe& probe = s_Get();
        if (probe.m_uEyeCalls++ == 0)
            probe.m_AtContextPass = probe.Take();
        return lsnMessageCamera::EyeTarget(eye, target);
    }
    // A picked balloon is placed on the screen.
    static bool Project(const P3f& point, P2f& uv, P4f& viewport)
    {
        FrameProbe& probe = s_Get();
        if (!probe.m_AtMessage.m_bTaken)
            probe.m_AtMessage = probe.Take();
        return lsnMessageCamera::Project(point, uv, viewport);
    }
    // The playback publishes its scene's new state from its frame step.
    static void PlaybackState()
    {
        FrameProbe& probe = s_Get();
        if (!probe.m_AtPlayback.m_bTaken)
            probe.m_AtPlayback = probe.Take();
    }
};

// The message world with the graphics root and its particles, opened and closed by a test of the
// manager's own suite.
class SayneteManagerFrameWorld : public lsnMessageWorld
{
public:
    void TestBody() override {}
    void Open() { SetUp(); }
    void Close() { TearDown(); }
    void RunOneFrameInOrder();

protected:
    void SetUp() override
    {
        lsnMessageWorld::SetUp();
        if (HasFatalFailure())
            return;
        m_pGraphics = ggManagerPtr(OX_NEW(0) ggManager());
        m_pController = sgActionCtrlPtr(OX_NEW(0) sgActionCtrl());
        m_pEngine = sgGraphEnginePtr(OX_NEW(0) sgGraphEngine(m_pController));
        ASSERT_TRUE(m_pGraphics->Init(&m_Display, m_pEngine, m_pController, sgNodePtr(sgNode::s_Create())));
        ASSERT_NE(nullptr, m_pGraphics->GetParticleManager());
    }
    void TearDown() override
    {
        if (m_pGraphics)
            m_pGraphics->Exit();
        m_pGraphics = ggManagerPtr();
        m_pEngine = sgGraphEnginePtr();
        m_pController = sgActionCtrlPtr();
        FrameProbe::s_Get() = FrameProbe();
        lsnMessageWorld::TearDown();
    }

    dispContext m_Display;
    // The played saynete's definition outlives the manager, which may still play it at TearDown.
    lsnSayneteDefinition m_PlaybackDefinition;
    ggManagerPtr m_pGraphics;
    sgActionCtrlPtr m_pController;
    sgGraphEnginePtr m_pEngine;
};

// A frame whose five time values differ: the particles take the third.
cglTimeDesc FrameTime()
{
    cglTimeDesc time;
    time.m_fDeltaTime = 0.5f;
    time.m_fGameDeltaTime = 0.25f;
    time.m_fRasterDelta[0] = 1.25f;
    time.m_fRasterDelta[1] = 0.75f;
    time.m_fRasterDelta[2] = 0.375f;
    return time;
}
} // namespace

// One frame fired by the update signal: the counters are reset and the pending transform applied
// before the context pass asks the camera, a message is picked after it, then the playing
// saynete's scene takes its step before the queued scene is stepped, and the particles are
// advanced last, by the frame's third time value, with the graphics root's pending flag cleared,
// only while the particle switch is on.
TEST(SayneteManager, OneFrameRunsTheStepsInOrder)
{
    SayneteManagerFrameWorld world;
    world.Open();
    if (!::testing::Test::HasFatalFailure())
        world.RunOneFrameInOrder();
    world.Close();
}

void SayneteManagerFrameWorld::RunOneFrameInOrder()
{
    for (bool particleSwitch : {true, false})
    {
        SCOPED_TRACE(particleSwitch ? "particle switch on" : "particle switch off");
        m_pGraphics->GetRenderFlags().Set(ggERenderFlag_ParticleClock, particleSwitch);
        m_pGraphics->SetPendingFlag(1);
        psManager* particles = m_pGraphics->GetParticleManager();
        const f32 particlesBefore = particles->GetFixedStepClock() + particles->GetFixedStepRemainder();

        lviCoLiveInfoContainer* container = NewBuilding(P3f(10.f, 0.f, 0.f));
        Add(container, lviLiveInfo::E_KIND_BALLOON, 5);
        lsnActor actor(lsnEActorClass_STATIC);
        actor.SetPosition(P3f(1.f, 2.f, 3.f));
        ASSERT_NE(0u, actor.GetPostTransformBits());
        lsnSaynete scene;
        scene.SetState(lsnSaynete::EState_START);
        scene.DeferFrameUpdate();
        // A saynete playback whose scene is still at its start: the frame's playback step moves it
        // on and publishes the new state.
        lsnTestViewStates::Fill();

        FrameProbe& probe = FrameProbe::s_Get();
        probe = FrameProbe();
        probe.m_pActor = &actor;
        probe.m_pScene = &scene;
        probe.m_pParticles = particlesBefore == 0.f ? particles : nullptr;
        probe.m_pMessages = Messages();
        lbLiveLinks& links = lbLiveLinks::s_Get();
        links.m_pfnCameraEyeTarget = &FrameProbe::EyeTarget;
        links.m_pfnProjectToViewport = &FrameProbe::Project;

        m_pSaynetes->Stop();
        cglTimerSignal signal;
        cmIgniteContext context;
        context.m_pFirstSignal = &signal;
        ASSERT_TRUE(m_pSaynetes->Ignite(context));
        lsnPlaybackController* playbacks = m_pSaynetes->GetPlaybackController();
        ASSERT_TRUE(playbacks->StartPlayback(&m_PlaybackDefinition));
        auto* playback = dynamic_cast<lsnPlayback_SAYNETE*>(playbacks->GetCurrentPlayback());
        ASSERT_NE(nullptr, playback);
        probe.m_pPlaybackScene = playback->GetSaynete();
        ASSERT_EQ(lsnSaynete::EState_START, probe.m_pPlaybackScene->GetState());
        ASSERT_NE(nullptr, lsnTPlaybackNotifier<lsnSayneteStateMessage>::Register(&FrameProbe::PlaybackState));
        m_pSaynetes->OnNotify(lsnSayneteManager::E_NOTIFY_STATE_ENTERED, 0, nullptr);
        Contexts()->OnNotify(lsnContextManager::E_NOTIFY_CAMERA_DATA, 0, &m_Record);
        lsnContextManager::s_CountRoad();
        lsnContextManager::s_CountVehicle();
        // The world's entities report their components' missing pools when made: not the frame's.
        const size_t assertsBefore = m_Log.CountAsserts();
        signal.GetSignal()(FrameTime());
        EXPECT_EQ(assertsBefore, m_Log.CountAsserts());

        ASSERT_TRUE(probe.m_AtContextPass.m_bTaken);
        EXPECT_TRUE(probe.m_AtContextPass.m_bCountersReset);
        EXPECT_TRUE(probe.m_AtContextPass.m_bTransformApplied);
        EXPECT_FALSE(probe.m_AtContextPass.m_bMessagePicked);
        EXPECT_FALSE(probe.m_AtContextPass.m_bPlaybackStepped);
        EXPECT_FALSE(probe.m_AtContextPass.m_bSceneStepped);
        EXPECT_FALSE(probe.m_AtContextPass.m_bParticlesAdvanced);
        // The picked message's balloon is placed while the pick is made.
        ASSERT_TRUE(probe.m_AtMessage.m_bTaken);
        EXPECT_TRUE(probe.m_AtMessage.m_bContextPass);
        EXPECT_FALSE(probe.m_AtMessage.m_bPlaybackStepped);
        EXPECT_FALSE(probe.m_AtMessage.m_bSceneStepped);
        EXPECT_FALSE(probe.m_AtMessage.m_bParticlesAdvanced);
        // The playback's scene state is published while its step is taken.
        ASSERT_TRUE(probe.m_AtPlayback.m_bTaken);
        EXPECT_TRUE(probe.m_AtPlayback.m_bMessagePicked);
        EXPECT_TRUE(probe.m_AtPlayback.m_bPlaybackStepped);
        EXPECT_FALSE(probe.m_AtPlayback.m_bSceneStepped);
        EXPECT_FALSE(probe.m_AtPlayback.m_bParticlesAdvanced);

        const FrameSnapshot after = probe.Take();
        EXPECT_TRUE(after.m_bTransformApplied);
        EXPECT_TRUE(after.m_bMessagePicked);
        EXPECT_TRUE(after.m_bPlaybackStepped);
        EXPECT_TRUE(after.m_bSceneStepped);
        EXPECT_EQ(lsnSaynete::EState_COMPILE, scene.GetState());
        EXPECT_EQ(lsnSaynete::EState_COMPILE, playback->GetLastState());
        EXPECT_TRUE(lsnActor::s_GetTransformActors()->empty());
        EXPECT_TRUE(lsnSaynete::s_GetDeferredSaynetes()->empty());
        const f32 particlesAfter = particles->GetFixedStepClock() + particles->GetFixedStepRemainder();
        EXPECT_NEAR(particleSwitch ? 1.25f : 0.f, particlesAfter - particlesBefore, 1e-5f);
        EXPECT_EQ(particleSwitch ? 0u : 1u, (u32)m_pGraphics->GetPendingFlag());

        links.m_pfnCameraEyeTarget = &lsnMessageCamera::EyeTarget;
        links.m_pfnProjectToViewport = &lsnMessageCamera::Project;
        lsnTPlaybackNotifier<lsnSayneteStateMessage>::Unregister(&FrameProbe::PlaybackState);
        // Stopping the manager stops the playback, before its definition goes.
        m_pSaynetes->Stop();
        EXPECT_EQ(nullptr, playbacks->GetCurrentPlayback());
        lsnTestViewStates::Clear();
        ASSERT_TRUE(m_pSaynetes->Ignite(cmIgniteContext()));
        // The message world's fresh manager picks anew for the next round.
        m_pSaynetes->OnNotify(lsnSayneteManager::E_NOTIFY_RESET, 0, nullptr);
    }
}

namespace
{
constexpr s32 kSaveVersion = 1;

// The log's records, one a line, for a failure's message.
std::string LogText(const tfRecordingLog& log)
{
    std::string text;
    for (const tfRecordingLog::Record& record : log.m_Records)
        text += record.m_sModule + ": " + record.m_sText + " [" + record.m_sCondition + "]\n";
    return text;
}

// The manager's chunk: version 1 holds the live-info lists' empty version-1 chunk and the
// container manager's own (empty, version 0) chunk.
std::vector<u8> ExpectedChunk()
{
    return sbChunkBytes(lsnSayneteManager::E_SCENE_CHUNK_VERSION, [](oxStreamIO& out) {
        {
            cbSerializeTag pool(out, 1);
        }
        {
            // The container manager's list, empty.
            cbSerializeTag containers(out, 0);
            u32 none = 0;
            out.Serialize(none);
        }
    });
}

struct ChunkWorld
{
    ChunkWorld() { m_Live.Init(); }
    ~ChunkWorld() { m_Live.Exit(); }

    // Reads the bytes passes times in a row, as the live controller's two passes do; the answer
    // of each pass, and whether the stream was read to its end.
    std::vector<bool> Read(const std::vector<u8>& bytes, u32 passes, bool* atEnd)
    {
        std::vector<u8> all;
        for (u32 i = 0; i < passes; ++i)
            all.insert(all.end(), bytes.begin(), bytes.end());
        auto in = sbReaderOf(all.data(), (u32)all.size());
        cbSave save(kSaveVersion, 0);
        std::vector<bool> answers;
        for (u32 i = 0; i < passes; ++i)
            answers.push_back(m_Live.SceneSerialize(*in, save));
        *atEnd = in->Tell() == (u32)all.size();
        return answers;
    }

    // The string table comes before the registries that name themselves in it.
    bool m_bStrings = (tfEnsureStringTable(), true);
    cmRegistrySet m_Registry;
    lsnSayneteManager m_Live;
};
} // namespace

TEST(SayneteManagerChunk, VersionOneWritesTheLiveInfoListsAndTheContainerManager)
{
    tfRecordingLog log;
    ChunkWorld world;
    auto out = sbNewWriter();
    cbSave save(kSaveVersion, 0);
    ASSERT_TRUE(world.m_Live.SceneSerialize(*out, save));
    const std::vector<u8> bytes = sbBytesOf(*out);
    EXPECT_EQ(ExpectedChunk(), bytes);
    tfExpectGolden(tfGoldenPath("LiveSaynete", "saynete_manager_v1.bin"), bytes);

    // Read once and twice in a row: every pass takes its whole chunk and the records stay empty.
    for (u32 passes : {1u, 2u})
    {
        bool atEnd = false;
        EXPECT_EQ(std::vector<bool>(passes, true), world.Read(bytes, passes, &atEnd)) << passes;
        EXPECT_TRUE(atEnd) << passes;
        for (s32 kind = 1; kind <= 3; ++kind)
            EXPECT_EQ(0u, world.m_Live.GetLiveInfoPool()->GetCount(kind)) << passes << " " << kind;
    }
    EXPECT_EQ(0u, log.CountTypes(oxLogType_ERROR | oxLogType_ASSERT)) << LogText(log);
}

// A version-0 chunk is read as empty: neither inner chunk is looked for.
TEST(SayneteManagerChunk, AVersionZeroChunkSkipsBothLiveInfoParts)
{
    tfRecordingLog log;
    ChunkWorld world;
    bool atEnd = false;
    EXPECT_EQ(std::vector<bool>{true}, world.Read(sbChunkBytes(0, [](oxStreamIO&) {}), 1, &atEnd));
    EXPECT_TRUE(atEnd);
    EXPECT_EQ(0u, log.CountTypes(oxLogType_ERROR | oxLogType_ASSERT)) << LogText(log);
}

// A damaged chunk is reported and the load goes on.
TEST(SayneteManagerChunk, ADamagedChunkIsReportedAndTheLoadGoesOn)
{
    const std::vector<u8> whole = ExpectedChunk();
    const struct
    {
        const char* name;
        std::vector<u8> bytes;
    } rows[] = {
        {"cut in its header", std::vector<u8>(whole.begin(), whole.begin() + 3)},
        {"cut in its body", std::vector<u8>(whole.begin(), whole.end() - 1)},
    };
    for (const auto& row : rows)
    {
        tfRecordingLog log;
        ChunkWorld world;
        bool atEnd = false;
        EXPECT_EQ(std::vector<bool>{true}, world.Read(row.bytes, 1, &atEnd)) << row.name;
        EXPECT_LE(1u, log.CountTypes(oxLogType_ERROR)) << row.name;
        EXPECT_EQ(0u, log.CountAsserts()) << row.name << LogText(log);
    }
}

// A container list whose count does not fit the bytes of its well-formed chunk fails the load,
// with the container manager's Error, and no list is read.
TEST(SayneteManagerChunk, AContainerCountBeyondItsBytesFailsTheLoad)
{
    const std::vector<u8> bytes = sbChunkBytes(lsnSayneteManager::E_SCENE_CHUNK_VERSION, [](oxStreamIO& out) {
        {
            cbSerializeTag pool(out, 1);
        }
        {
            cbSerializeTag containers(out, 0);
            u32 count = 1000;
            out.Serialize(count);
        }
    });
    tfRecordingLog log;
    ChunkWorld world;
    bool atEnd = false;
    EXPECT_EQ(std::vector<bool>{false}, world.Read(bytes, 1, &atEnd));
    EXPECT_EQ(1u, log.CountTypes(oxLogType_ERROR)) << LogText(log);
    EXPECT_EQ(0u, log.CountAsserts()) << LogText(log);
}
