/*
 * Tests the CALL, TIMER, LOG and SOUND2D blocs and the XML form of a code tree with its
 * parameters. A CALL needs scene files, so the fixture brings up the saynete manager and
 * databases, and the tests write small scenes, create a host from one of them and run a tree with
 * it as the caller. A sub-scene advances through the updates of the bloc that called it. Timers
 * are driven by chosen live deltas, and the sound test starts a sound manager of its own. Scenes
 * made through Caller belong to the fixture, which frees them before the databases and the
 * manager.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport/tfGolden.h"
#include "TestSupport/tfSoundFiles.h"
#include "TestSupport/tfTestSupport.h"
#include "cbGlobalSettings.h"
#include "cbPools.h"
#include "cmBaseManager.h"
#include "../../LiveSaynete/tests/lsnSayneteTestWorld.h"
#include "lenBloc.h"
#include "lenBloc_Call.h"
#include "lenBloc_Flow.h"
#include "lsnDBPrototype.h"
#include "lsnDBSaynete.h"
#include "lsnSaynete.h"
#include "lsnSayneteManager.h"
#include "mmTransform.h"
#include "lenBloc_Function.h"
#include "lenFlowTestSupport.h"
#include "msSoundDatabase.h"
#include "msSoundEngine.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxXML.h"
#include "sdbSound2DObjectManager.h"
#include "sdbSoundManager.h"
#include "tfMilesControl.h"

namespace
{
// The saynete test world (working folder, layout and property managers, settings) with the
// saynete manager and databases, so that CALL blocs find their scene files.
class FunctionBlocs : public lsnSayneteTestWorld
{
protected:
    void SetUp() override
    {
        // The base world comes first, then the manager, then the two databases. A failed assertion
        // here skips the test body, but TearDown still runs.
        lsnSayneteTestWorld::SetUp();
        m_pManager = std::make_unique<lsnSayneteManager>();
        ASSERT_TRUE(m_pManager->Init());
        ASSERT_TRUE(m_Scenes.Init());
        ASSERT_TRUE(m_Prototypes.Init());
        // Drops what the start-up logged, so that the tests count from zero.
        m_oLog.Clear();
    }
    void TearDown() override
    {
        // Scenes go first, while the databases and the manager are still up; the base world goes
        // last.
        for (lsnSaynete* scene : m_vScenes)
            lsnSaynete::s_Destroy(scene);
        m_vScenes.clear();
        // SetUp may have stopped before this database was initialised, so it is destroyed only if
        // it has left the INSTANCE state.
        if (m_Prototypes.GetInternalState() != clSimpleton::EState_INSTANCE)
            m_Prototypes.Destroy();
        if (m_Scenes.GetInternalState() != clSimpleton::EState_INSTANCE)
            m_Scenes.Destroy();
        m_pManager->Exit();
        m_pManager.reset();
        lsnSayneteTestWorld::TearDown();
    }
    // A scene file at the path with an empty map and the code's blocs.
    static void WriteScene(const std::string& path, const std::string& code, const std::string& map = "")
    {
        // Both strings are put in unchanged, so the code has to be a run of bloc elements and the
        // map a run of mapentry elements.
        Write(path, "<?xml version=\"1.0\" encoding=\"utf-8\"?><code><type>DEFINITION</type>" + code + "</code><map>" +
                        map + "</map><Layout><Type>BASE</Type></Layout>");
    }
    // A started scene of the file, placed at the transform, released by the fixture.
    lsnSaynete* Caller(const std::string& path, const mmTransform& placement = mmTransform())
    {
        lsnSaynete* scene = lsnSaynete::s_Create(path.c_str(), nullptr);
        // The ASSERT macros can't be used in a function that returns a value, so a failure is
        // recorded and null goes back to the test.
        EXPECT_NE(nullptr, scene) << path;
        if (scene)
        {
            scene->SetTransform(placement);
            // Kept for TearDown, which destroys the scene; a test must not do so itself.
            m_vScenes.push_back(scene);
        }
        return scene;
    }
    // Returns a raw pointer that needs an owner at once: a lenDefinitionPtr, or a parent made with
    // lenMake or lenLoop.
    static lenBlocDefinition* Call(const char* path, const char* reference = "")
    {
        lenBlocDefinition* definition = lenMake(lenEBlocType_CALL);
        static_cast<lenBlocDefinition_Call*>(definition)->SetSaynete(path);
        static_cast<lenBlocDefinition_Call*>(definition)->SetPositionReference(reference);
        return definition;
    }

    // Another name for the log of the base world; clearing one clears the other.
    tfRecordingLog& m_oLog = m_Log;
    // Left at its defaults, for updates whose result must not depend on time.
    cglTimeDesc m_oTime;
    std::unique_ptr<lsnSayneteManager> m_pManager;
    lsnDBSaynete m_Scenes;
    lsnDBPrototype m_Prototypes{5u};
    std::vector<lsnSaynete*> m_vScenes;
};

// Only a path: each test that uses it writes its own scene there, with a timer of 3 s in one test
// and of 1 s in the others.
const char* const kThreeSeconds = "data/design/saynete/three.saynete";
const char* const kHost = "data/design/saynete/host.saynete";

TEST_F(FunctionBlocs, ACallHoldsItsSerialForTheSubSceneCode)
{
    WriteScene(kThreeSeconds, "<bloc><type>TIMER</type><duration>3</duration></bloc>");
    WriteScene(kHost, "");
    lsnSaynete* host = Caller(kHost);
    ASSERT_NE(nullptr, host);
    // The 100 s timer serves as a marker: while it is STARTING, the SERIAL has not got past the
    // CALL.
    lenDefinitionPtr tree(lenMake(lenEBlocType_SERIAL, {Call(kThreeSeconds), lenTimer(100.0f)}));
    lenBlocPtr bloc = lenRun(*tree, host);
    ASSERT_NE(nullptr, bloc);
    const cglTimeDesc frame = lenLiveFrame(0.5f);
    // Six updates of 0.5 s of live time run the sub-scene's timer; the scene's own steps
    // (compiling, ending) take a few more.
    int updates = 0;
    // The cap of 20 keeps a CALL that never ends from hanging the test; the upper bound below then
    // fails.
    while (updates < 20 && bloc->GetChild(1)->GetStatus() == lenEBlocStatus_STARTING)
    {
        bloc->Update(frame);
        ++updates;
    }
    EXPECT_GE(updates, 6);
    EXPECT_LE(updates, 10);
    auto* call = static_cast<lenBloc_Call*>(bloc->GetChild(0));
    EXPECT_EQ(lenEBlocStatus_DONE, call->GetStatus());
    // The bloc keeps its sub-scene after the end, in the DEAD state, so it can still be asked for.
    ASSERT_NE(nullptr, call->GetSubScene());
    EXPECT_EQ(lsnSaynete::EState_DEAD, call->GetSubScene()->GetState());
    EXPECT_EQ(0u, m_oLog.CountTypes(oxLogType_ERROR | oxLogType_ERROR_BUILD | oxLogType_ASSERT));
}

TEST_F(FunctionBlocs, ACallInALoopRunsItsSubSceneOnce)
{
    WriteScene(kThreeSeconds, "<bloc><type>TIMER</type><duration>1</duration></bloc>");
    WriteScene(kHost, "");
    lsnSaynete* host = Caller(kHost);
    lenDefinitionPtr tree(lenLoop(2, {Call(kThreeSeconds)}));
    lenBlocPtr bloc = lenRun(*tree, host);
    auto* call = static_cast<lenBloc_Call*>(bloc->GetChild(0));
    // The first update creates the sub-scene, whose pointer is kept for the comparison after the
    // loop.
    bloc->Update(lenLiveFrame(0.5f));
    lsnSaynete* first = call->GetSubScene();
    ASSERT_NE(nullptr, first);
    int updates = 1;
    // The count starts from the update above. Reaching 20 means that the loop did not end.
    while (updates < 20 && bloc->Update(lenLiveFrame(0.5f)) != lenEBlocStatus_DONE)
        ++updates;
    EXPECT_LT(updates, 20);
    // The second pass found the same, dead sub-scene and ended at once.
    EXPECT_EQ(first, call->GetSubScene());
    EXPECT_EQ(lsnSaynete::EState_DEAD, first->GetState());
    // No pass is left, so the second one was counted although it had nothing to run.
    EXPECT_EQ(0, static_cast<lenBloc_Loop*>(bloc.get())->GetRemaining());
}

TEST_F(FunctionBlocs, ACallPlacesItsSubSceneFromTheCaller)
{
    WriteScene(kThreeSeconds, "<bloc><type>TIMER</type><duration>1</duration></bloc>");
    WriteScene(kHost, "");
    mmTransform placement;
    // Only the position is set. Without a rotation, composing the placement with itself just adds
    // the positions, so (1, 2, 3) becomes (2, 4, 6) and the rotation stays as it was.
    placement.m_Position.Set(1.f, 2.f, 3.f);
    struct Case
    {
        const char* m_szReference;
        P3f m_Position;
    };
    const Case cases[] = {
        {"nobody", P3f(1.f, 2.f, 3.f)}, // unknown: the caller's placement composed with identity
        {"", P3f(2.f, 4.f, 6.f)},       // none: the caller's placement composed with itself
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_szReference);
        // Each case gets a new host; the earlier one lives on until TearDown.
        lsnSaynete* host = Caller(kHost, placement);
        lenDefinitionPtr tree(Call(kThreeSeconds, c.m_szReference));
        lenBlocPtr bloc = lenRun(*tree, host);
        bloc->Update(lenLiveFrame(0.1f));
        lsnSaynete* sub = static_cast<lenBloc_Call*>(bloc.get())->GetSubScene();
        ASSERT_NE(nullptr, sub);
        EXPECT_EQ(c.m_Position, sub->GetTransform().m_Position);
        EXPECT_EQ(placement.m_Rotation, sub->GetTransform().m_Rotation);
        // The sub-scene has the same entity as its caller.
        EXPECT_EQ(host->GetEntity(), sub->GetEntity());
    }
}

TEST_F(FunctionBlocs, ACallWithoutCallerOrSceneEndsWithOneWarning)
{
    // The host file exists, so the case without a caller can't fail for want of a file.
    WriteScene(kHost, "");
    struct Case
    {
        const char* m_szName;
        bool m_bWithCaller;
        const char* m_szPath;
        const char* m_szWarning;
    };
    const Case cases[] = {
        {"no caller", false, kHost,
         "[lenBloc_Call] OnStart : no calling scene for saynete 'data/design/saynete/host.saynete'."},
        {"no scene", true, "data/design/saynete/missing.saynete",
         "[lenBloc_Call] OnStart : saynete 'data/design/saynete/missing.saynete' not found."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_szName);
        lsnSaynete* host = c.m_bWithCaller ? Caller(kHost) : nullptr;
        // Cleared after the host is created, so that only entries from the bloc are counted.
        m_oLog.Clear();
        lenDefinitionPtr tree(Call(c.m_szPath));
        lenBlocPtr bloc = lenRun(*tree, host);
        EXPECT_EQ(lenEBlocStatus_DONE, bloc->Update(m_oTime));
        // A second run after Reset ends at once again and adds no second warning.
        bloc->Reset();
        EXPECT_EQ(lenEBlocStatus_DONE, bloc->Update(m_oTime));
        EXPECT_EQ(1u, m_oLog.Count(oxLogType_WARNING, c.m_szWarning));
        EXPECT_EQ(nullptr, static_cast<lenBloc_Call*>(bloc.get())->GetSubScene());
    }
}

TEST_F(FunctionBlocs, ATimerWaitsItsDurationOfLiveTime)
{
    struct Case
    {
        const char* m_szName;
        f32 m_fDuration;
        f32 m_fDelta;
        std::vector<lenEBlocStatus> m_vStatuses;
    };
    const lenEBlocStatus R = lenEBlocStatus_RUNNING;
    const lenEBlocStatus D = lenEBlocStatus_DONE;
    // With steps of 0.4 s, 1 s goes down to 0.6, then 0.2, and is used up in the third update.
    // Reaching zero exactly is enough, as the single 0.5 s step shows. A zero or negative duration
    // ends in the first update even without a delta, while a positive one waits through 200
    // updates of zero.
    const Case cases[] = {
        {"0.4 s steps", 1.0f, 0.4f, {R, R, D}}, {"paused", 1.0f, 0.0f, std::vector<lenEBlocStatus>(200, R)},
        {"no time to wait", 0.0f, 0.0f, {D}},   {"negative", -2.0f, 0.0f, {D}},
        {"one step", 0.5f, 0.5f, {D}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_szName);
        lenDefinitionPtr tree(lenTimer(c.m_fDuration));
        lenBlocPtr bloc = lenRun(*tree);
        ASSERT_NE(nullptr, bloc);
        for (size_t i = 0; i < c.m_vStatuses.size(); ++i)
            EXPECT_EQ(c.m_vStatuses[i], bloc->Update(lenLiveFrame(c.m_fDelta))) << "update " << i + 1;
    }
}

TEST_F(FunctionBlocs, ATimerReadsOnlyTheLiveDelta)
{
    lenDefinitionPtr tree(lenTimer(1.0f));
    lenBlocPtr bloc = lenRun(*tree);
    cglTimeDesc time;
    // Each of the deltas set here is 5 s, so reading any of them would end the 1 s timer in the
    // first update. The live delta is index 0 of the raster deltas, which is set only for the
    // second update.
    time.m_fDeltaTime = 5.0f;
    time.m_fGameDeltaTime = 5.0f;
    time.m_fRasterDelta[1] = 5.0f;
    time.m_fRasterDelta[2] = 5.0f;
    EXPECT_EQ(lenEBlocStatus_RUNNING, bloc->Update(time));
    time.m_fRasterDelta[0] = 1.0f;
    EXPECT_EQ(lenEBlocStatus_DONE, bloc->Update(time));
}

TEST_F(FunctionBlocs, ATimerTakesItsDurationAgainAfterAReset)
{
    lenDefinitionPtr tree(lenTimer(0.5f));
    lenBlocPtr bloc = lenRun(*tree);
    const cglTimeDesc frame = lenLiveFrame(0.25f);
    bloc->Update(frame);
    EXPECT_EQ(lenEBlocStatus_DONE, bloc->Update(frame));
    bloc->Reset();
    EXPECT_EQ(lenEBlocStatus_RUNNING, bloc->Update(frame));
    // 0.5 s less one delta of 0.25: the run after the Reset began with the full duration again,
    // not with what the first run had left.
    EXPECT_FLOAT_EQ(0.25f, static_cast<lenBloc_Timer*>(bloc.get())->GetRemaining());
}

TEST_F(FunctionBlocs, ATimerElementWithoutDurationWaitsNoTime)
{
    oxXML document;
    ASSERT_TRUE(document.Parse("<bloc><type>TIMER</type></bloc>"));
    lenDefinitionPtr tree(lenBlocDefinition::s_Create(lenEBlocType_TIMER, document.GetFirstChild()));
    ASSERT_NE(nullptr, tree);
    ASSERT_TRUE(tree->SerializeXML(document.GetFirstChild(), false));
    // A missing duration gives 0.
    EXPECT_EQ(0.0f, static_cast<lenBlocDefinition_Timer*>(tree.get())->GetDuration());
    lenBlocPtr bloc = lenRun(*tree);
    // Even an update without a delta ends the timer, as there is nothing to wait for.
    EXPECT_EQ(lenEBlocStatus_DONE, bloc->Update(lenLiveFrame(0.0f)));
}

TEST_F(FunctionBlocs, ALogInASerialStartsTheNextBlocInTheSameUpdate)
{
    lenDefinitionPtr tree(lenMake(lenEBlocType_SERIAL, {lenMake(lenEBlocType_LOG), lenTimer(1.0f)}));
    static_cast<lenBlocDefinition_Log*>(tree->GetChild(0))->SetText("hello");
    lenBlocPtr bloc = lenRun(*tree);
    // Cleared just before the update, so the check for an empty log covers what the blocs do and
    // not the set-up.
    m_oLog.Clear();
    EXPECT_EQ(lenEBlocStatus_RUNNING, bloc->Update(lenLiveFrame(0.5f)));
    EXPECT_EQ(lenEBlocStatus_DONE, bloc->GetChild(0)->GetStatus());
    EXPECT_EQ(lenEBlocStatus_RUNNING, bloc->GetChild(1)->GetStatus());
    // The SERIAL has moved on to index 1, the timer, without waiting for another update.
    EXPECT_EQ(1u, static_cast<lenBloc_Serial*>(bloc.get())->GetCurrentChild());
    // The mask ~0 has all bits set, so an entry of any type would count.
    EXPECT_EQ(0u, m_oLog.CountTypes(~0)) << "a LOG bloc writes nothing";
}

// A SOUND2D bloc that counts its OnExecute calls.
class CountingSound2D : public lenBloc_Sound2D
{
public:
    // Counts first and then hands on to the base, so the bloc behaves as a plain one would.
    bool OnExecute(cglTimeDesc time) override
    {
        ++m_iExecutes;
        return lenBloc_Sound2D::OnExecute(time);
    }
    int m_iExecutes = 0;
};

// A started sound manager on the headless sound library, holding the 2D sound "Chime".
class lenSoundWorld
{
public:
    // A method and not a constructor, because the ASSERT macros return from the function they
    // stand in and can't be used in constructors. A failure leaves the world half started, so the
    // caller has to check for it, as the test does with ASSERT_NO_FATAL_FAILURE.
    void Start()
    {
        tfMilesReset();
        // The settings may exist already. They are created only if missing, and the flag makes the
        // destructor remove them only if they were created here.
        m_bOwnSettings = !cbGlobalSettings::s_GetInstanceIfAny();
        if (m_bOwnSettings)
        {
            ASSERT_TRUE(cbGlobalSettings::Create());
        }
        // The setting is in place before the sound manager is initialised and started.
        cbGlobalSettings::s_GetInstance()->GetBoolOrAdd("Sound/SoundManager/UseSound", true);
        ASSERT_TRUE(m_Sound.Init());
        ASSERT_TRUE(m_Sound.Ignite(cmIgniteContext()));
        ASSERT_NE(nullptr, m_Sound.Get2DManager());
        ASSERT_NE(nullptr, m_Sound.GetEngine());
        const std::string wav = std::string(tfTestTempRoot()) + "/bloc_beep.wav";
        ASSERT_TRUE(tfSound::WriteBytes(wav, tfSound::Wav(22050, 1, 22050)));
        msSoundDatabase& db = *m_Sound.GetEngine()->GetDataBase();
        db.ClearSound(db.Add2DSound("Chime", wav.c_str()));
    }
    ~lenSoundWorld()
    {
        // This also runs when Start stopped half-way. The manager goes down first, then the
        // settings and the state of the sound library under it.
        m_Sound.Stop();
        m_Sound.Exit();
        if (m_bOwnSettings)
            cbGlobalSettings::Destroy();
        tfMilesReset();
    }
    // The number of 2D objects the manager keeps.
    size_t Playing() { return m_Sound.Get2DManager()->GetObjectCount(); }

    sdbSoundManager m_Sound;
    bool m_bOwnSettings = false;
};

TEST_F(FunctionBlocs, ASound2DPlaysItsLabelOnceAndEndsWithoutExecuting)
{
    // Declared outside the loop, the world outlives the blocs that play through it.
    lenSoundWorld world;
    ASSERT_NO_FATAL_FAILURE(world.Start());

    struct Case
    {
        const char* m_szLabel;
        size_t m_uObjects;
    };
    const Case cases[] = {{"Chime", 1}, {"", 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_szLabel);
        // Both cases share the manager, which may still hold the sound of the earlier one, so the
        // difference is compared and not the total.
        const size_t before = world.Playing();
        lenBlocDefinition_Sound2D definition;
        definition.SetLabel(c.m_szLabel);
        // Allocated with OX_NEW, since lenBloc::s_Destroy frees it below. The counting class is
        // local to this test, so the bloc is made by hand instead of by lenRun, and Init, Start
        // and Update have to be called in that order.
        CountingSound2D* bloc = OX_NEW(E_POOL_LIVE) CountingSound2D();
        ASSERT_TRUE(bloc->Init(&definition));
        bloc->Start(nullptr);
        EXPECT_EQ(lenEBlocStatus_DONE, bloc->Update(m_oTime));
        // A repeated update must neither call OnExecute nor add a second sound object.
        EXPECT_EQ(lenEBlocStatus_DONE, bloc->Update(m_oTime));
        EXPECT_EQ(0, bloc->m_iExecutes);
        EXPECT_EQ(c.m_uObjects, world.Playing() - before);
        if (c.m_uObjects)
        {
            EXPECT_TRUE(world.m_Sound.Get2DManager()->IsSoundPlaying(c.m_szLabel));
        }
        // Freed before the definition it was initialised with, which goes away at the end of this
        // pass.
        lenBloc::s_Destroy(bloc);
    }
}
} // namespace

namespace
{
// Type names with their subtrees: "SERIAL(LOG,TIMER)".
std::string lenShape(const lenBlocDefinition& definition)
{
    std::string out = definition.TypeName().c_str();
    if (definition.GetChildCount() == 0)
        return out;
    out += "(";
    // The children are joined in order, with a comma before each but the first.
    for (u32 i = 0; i < definition.GetChildCount(); ++i)
        out += (i ? "," : "") + lenShape(*definition.GetChild(i));
    return out + ")";
}

TEST_F(FunctionBlocs, ACodeElementOfEveryBlocTypeRoundTripsByteForByte)
{
    const std::string path = tfGoldenPath("LiveEngine", "function_blocs.xml");
    std::vector<unsigned char> bytes;
    ASSERT_TRUE(tfReadGolden(path, bytes)) << path;
    // Kept whole, as the output is compared with it at the end.
    const std::string text(bytes.begin(), bytes.end());
    oxXML source;
    ASSERT_TRUE(source.Parse(text.c_str()));
    lenBlocDefinition root(lenEBlocType_DEFINITION);
    ASSERT_TRUE(root.SerializeXML(source.GetFirstChild(), false));
    // The casts below rely on this shape: they pick nodes by index and don't check their class.
    EXPECT_EQ("DEFINITION(SERIAL(PARALLEL(LOOP(TIMER),WHILE(LUA,LOG),IF(LUA,SOUND2D)),CALL))", lenShape(root));
    const lenBlocDefinition* parallel = root.GetChild(0)->GetChild(0);
    EXPECT_EQ(3, static_cast<const lenBlocDefinition_Loop*>(parallel->GetChild(0))->GetCount());
    EXPECT_EQ(1.5f, static_cast<const lenBlocDefinition_Timer*>(parallel->GetChild(0)->GetChild(0))->GetDuration());
    EXPECT_STREQ("return n < 3",
                 static_cast<const lenBlocDefinition_Lua*>(parallel->GetChild(1)->GetChild(0))->GetScript().c_str());
    EXPECT_STREQ("step",
                 static_cast<const lenBlocDefinition_Log*>(parallel->GetChild(1)->GetChild(1))->GetText().c_str());
    EXPECT_STREQ("Chime",
                 static_cast<const lenBlocDefinition_Sound2D*>(parallel->GetChild(2)->GetChild(1))->GetLabel().c_str());
    const auto* call = static_cast<const lenBlocDefinition_Call*>(root.GetChild(0)->GetChild(1));
    EXPECT_STREQ("data/design/saynete/sub.saynete", call->GetSaynete().c_str());
    EXPECT_STREQ("Seller", call->GetPositionReference().c_str());
    // The remap entries keep their order, and the size is asserted first because the next lines
    // index the second one.
    ASSERT_EQ(2u, call->GetReMap().GetEntries().size());
    EXPECT_STREQ("other", call->GetReMap().GetEntries()[1]->m_sId.c_str());
    EXPECT_STREQ("[NULLACTOR]", call->GetReMap().GetEntries()[1]->m_sReference.c_str());

    // The tree is written into a bare code element, so the output holds nothing but what the
    // definitions put there.
    oxXML written;
    ASSERT_TRUE(written.Parse("<code/>"));
    ASSERT_TRUE(root.SerializeXML(written.GetFirstChild(), true));
    oxString out;
    ASSERT_TRUE(written.WriteToString(out));
    // Equality covers indentation and the order of elements too, so the golden file has to be in
    // the writer's own form, and a change to either breaks the test.
    EXPECT_EQ(text, std::string(out.c_str()));
    EXPECT_EQ(0u, m_oLog.CountTypes(oxLogType_ERROR | oxLogType_ERROR_BUILD | oxLogType_ASSERT));
}

TEST_F(FunctionBlocs, ARemapIdTheSubSceneLacksIsReportedAndTheOthersApply)
{
    // The sub-scene has one map entry, guest, whose empty reference the remap is to fill.
    WriteScene(kThreeSeconds, "<bloc><type>TIMER</type><duration>1</duration></bloc>",
               "<mapentry><id>guest</id><class>STATIC</class><control>EXTERN</control><reference></reference>"
               "</mapentry>");
    WriteScene(kHost, "");
    lsnSaynete* host = Caller(kHost);
    ASSERT_NE(nullptr, host);
    oxXML document;
    // The unknown id ghost comes before guest, so the binding checked at the end shows that a
    // failed entry does not stop those after it.
    ASSERT_TRUE(document.Parse("<bloc><type>CALL</type><saynete>data/design/saynete/three.saynete</saynete><remap>"
                               "<remapentry><id>ghost</id><reference>x</reference></remapentry><remapentry><id>guest"
                               "</id><reference>[NULLACTOR]</reference></remapentry></remap></bloc>"));
    lenDefinitionPtr tree(lenBlocDefinition::s_Create(lenEBlocType_CALL, document.GetFirstChild()));
    ASSERT_TRUE(tree->SerializeXML(document.GetFirstChild(), false));
    lenBlocPtr bloc = lenRun(*tree, host);
    // Only what the update itself reports is to be counted.
    m_oLog.Clear();
    // One update is enough to create the sub-scene and apply the remap.
    bloc->Update(lenLiveFrame(0.1f));
    lsnSaynete* sub = static_cast<lenBloc_Call*>(bloc.get())->GetSubScene();
    ASSERT_NE(nullptr, sub);
    EXPECT_EQ(1u, m_oLog.Count(oxLogType_ERROR, "[lsnSaynete] ReMap: entry (id: 'ghost') is not mapped."));
    // The unknown id adds no binding; the one of guest remains the only one.
    ASSERT_EQ(1u, sub->GetBindings().size());
    EXPECT_STREQ("[NULLACTOR]", sub->GetBindings()[0].m_sReference.c_str());
}
} // namespace
