#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport/tfSoundFiles.h"
#include "TestSupport/tfTestSupport.h"
#include "cbGlobalSettings.h"
#include "cbPools.h"
#include "cmBaseManager.h"
#include "lenBloc.h"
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
class FunctionBlocs : public lenBlocTest
{};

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
    EXPECT_FLOAT_EQ(0.25f, static_cast<lenBloc_Timer*>(bloc.get())->GetRemaining());
}

TEST_F(FunctionBlocs, ATimerElementWithoutDurationWaitsNoTime)
{
    oxXML document;
    ASSERT_TRUE(document.Parse("<bloc><type>TIMER</type></bloc>"));
    lenDefinitionPtr tree(lenBlocDefinition::s_Create(lenEBlocType_TIMER, document.GetFirstChild()));
    ASSERT_NE(nullptr, tree);
    ASSERT_TRUE(tree->SerializeXML(document.GetFirstChild(), false));
    EXPECT_EQ(0.0f, static_cast<lenBlocDefinition_Timer*>(tree.get())->GetDuration());
    lenBlocPtr bloc = lenRun(*tree);
    EXPECT_EQ(lenEBlocStatus_DONE, bloc->Update(lenLiveFrame(0.0f)));
}

TEST_F(FunctionBlocs, ALogInASerialStartsTheNextBlocInTheSameUpdate)
{
    lenDefinitionPtr tree(lenMake(lenEBlocType_SERIAL, {lenMake(lenEBlocType_LOG), lenTimer(1.0f)}));
    static_cast<lenBlocDefinition_Log*>(tree->GetChild(0))->SetText("hello");
    lenBlocPtr bloc = lenRun(*tree);
    m_oLog.Clear();
    EXPECT_EQ(lenEBlocStatus_RUNNING, bloc->Update(lenLiveFrame(0.5f)));
    EXPECT_EQ(lenEBlocStatus_DONE, bloc->GetChild(0)->GetStatus());
    EXPECT_EQ(lenEBlocStatus_RUNNING, bloc->GetChild(1)->GetStatus());
    EXPECT_EQ(1u, static_cast<lenBloc_Serial*>(bloc.get())->GetCurrentChild());
    EXPECT_EQ(0u, m_oLog.CountTypes(~0)) << "a LOG bloc writes nothing";
}

// A SOUND2D bloc that counts its OnExecute calls.
class CountingSound2D : public lenBloc_Sound2D
{
public:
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
    void Start()
    {
        tfMilesReset();
        ASSERT_TRUE(cbGlobalSettings::Create());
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
        m_Sound.Stop();
        m_Sound.Exit();
        cbGlobalSettings::Destroy();
        tfMilesReset();
    }
    // The number of 2D objects the manager keeps.
    size_t Playing() { return m_Sound.Get2DManager()->GetObjectCount(); }

    sdbSoundManager m_Sound;
};

TEST_F(FunctionBlocs, ASound2DPlaysItsLabelOnceAndEndsWithoutExecuting)
{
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
        const size_t before = world.Playing();
        lenBlocDefinition_Sound2D definition;
        definition.SetLabel(c.m_szLabel);
        CountingSound2D* bloc = OX_NEW(E_POOL_LIVE) CountingSound2D();
        ASSERT_TRUE(bloc->Init(&definition));
        bloc->Start(nullptr);
        EXPECT_EQ(lenEBlocStatus_DONE, bloc->Update(m_oTime));
        EXPECT_EQ(lenEBlocStatus_DONE, bloc->Update(m_oTime));
        EXPECT_EQ(0, bloc->m_iExecutes);
        EXPECT_EQ(c.m_uObjects, world.Playing() - before);
        if (c.m_uObjects)
        {
            EXPECT_TRUE(world.m_Sound.Get2DManager()->IsSoundPlaying(c.m_szLabel));
        }
        lenBloc::s_Destroy(bloc);
    }
}
} // namespace
