/*
 * Takes one sound engine through its whole life: start-up and its failures, a second start,
 * database loading, shutdown and saving. Plain tests build their own engine, since they need to
 * look before Init or after the destructor, and call tfMilesReset first because the library's
 * state is global. The fixture tests get an engine that is already initialised; one fixture leaves
 * out the database and another loads a different one on top of that. The log is created before the
 * engine, so reports made while the engine is destroyed still have somewhere to go.
 */
#include <cstdio>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

#include "msSoundListener.h"
#include "msSoundTestFixture.h"
#include "msSoundWave3D.h"
#include "oxFileUtils.h"
#include "TestSupport/tfFileBytes.h"

namespace
{
using EngineTest = SoundEngineTest;

std::string ReadAll(const std::string& path) { return tfReadBytes(path); }

TEST(SoundEngine, DatabaseNeedsTheKernel)
{
    tfMilesReset();
    SoundLog log;
    msSoundEngine engine;
    EXPECT_EQ(msSoundEngine::GetInstance(), &engine);
    EXPECT_FALSE(engine.LoadDataBase(SoundData("SoundDB.ini").c_str(), false));
    EXPECT_FALSE(engine.IsValidHandle(msSoundHandle(1u << 16)));
    // Being asked too early is an ordinary failure here: the load and the handle query both answer
    // false without raising an assertion.
    EXPECT_EQ(log.CountAsserts(), 0u);
    EXPECT_EQ(engine.GetMasterVolume(), 100);
}

TEST(SoundEngine, StartUpFailures)
{
    const struct
    {
        const char* what;
        void (*fail)(bool);
    } cases[] = {{"startup", tfMilesFailStartup}, {"driver", tfMilesFailDriver}};
    for (const auto& c : cases)
    {
        // The reset starts the call counts again, so the single AIL_shutdown expected below
        // belongs to this pass alone. It also takes off the failure switched on by the previous
        // case.
        tfMilesReset();
        SoundLog log;
        c.fail(true);
        msSoundEngine engine;
        EXPECT_FALSE(engine.Init(GameParams())) << c.what;
        EXPECT_FALSE(msSoundEngine::IsKernelInitialized()) << c.what;
        EXPECT_FALSE(engine.HasSoundListener());
        // The engine is still alive at this point, so it is the failed Init, not the destructor,
        // that has closed the library, and it does so once in both cases.
        EXPECT_EQ(tfMilesCountCalls("AIL_shutdown"), 1u) << c.what;
        EXPECT_FALSE(tfMilesIsStarted());
    }
    // The last case leaves its failure switched on, so it is cleared before another test starts
    // the library.
    tfMilesReset();
}

TEST(SoundEngine, InitCallsTheLibraryAsConfigured)
{
    tfMilesReset();
    SoundLog log;
    {
        // The inner scope ends the engine's life, so that the checks after it see what the
        // destructor leaves behind: no instance, no driver and a stopped library.
        msSoundEngine engine;
        msSoundEngineInitParams params = GameParams();
        // GameParams leaves this flag off, so it is turned on here to see the value 1 arrive as
        // preference 15.
        params.bPreference = true;
        ASSERT_TRUE(engine.Init(params));
        EXPECT_EQ(tfMilesRedistDirectory(), "Miles");
        EXPECT_EQ(tfMilesLivePreference(15), 1u);
        // The first two values are the output rate and bits from GameParams; the last two do not
        // come from the parameters.
        EXPECT_EQ(tfMilesLastCall("AIL_open_digital_driver")->m_sArgs, "22050, 16, 16, 1");
        EXPECT_TRUE(engine.HasSoundListener());
        EXPECT_NE(msSoundEngine::GetDigitalDriver(), nullptr);
    }
    EXPECT_EQ(msSoundEngine::GetInstance(), nullptr);
    EXPECT_EQ(msSoundEngine::GetDigitalDriver(), nullptr);
    EXPECT_FALSE(tfMilesIsStarted());
    tfMilesReset();
}

TEST(SoundEngine, FreshInitParams)
{
    const msSoundEngineInitParams p;
    EXPECT_EQ(p.s32Unused, -1);
    // The rate is unsigned, so its unset value is the bit pattern of -1, matching the -1 of the
    // signed fields.
    EXPECT_EQ(p.u32OutputRate, 0xFFFFFFFFu);
    EXPECT_EQ(p.s32OutputBits, -1);
    EXPECT_TRUE(p.strRedistDirectory.empty());
    EXPECT_TRUE(p.bUnusedFlag);
    EXPECT_FALSE(p.bPreference);
}

TEST_F(EngineTest, UnknownNameGivesMinusOneWithoutAssertion)
{
    // Drops what the fixture's SetUp may have logged, so the count of zero speaks for the two
    // calls below only.
    m_pLog->Clear();
    EXPECT_EQ(m_pEngine->PlaySound("NoSuchSound").AsS32(), -1);
    EXPECT_EQ(m_pEngine->LoadSound("NoSuchSound", 10).AsS32(), -1);
    EXPECT_EQ(m_pLog->CountAsserts(), 0u);
}

TEST_F(EngineTest, PlayingErrorForAHandleNamingNothing)
{
    m_pLog->Clear();
    const msSoundHandle h = m_pEngine->PlaySound("Both");
    // IsValid looks at the handle value, not at whether a sound stands behind it: this handle
    // passes, while GetSound returns null for it further down.
    EXPECT_TRUE(h.IsValid());
    EXPECT_NE(m_pLog->FindAssert("msSoundEngine::LoadSound () : Playing Error"), nullptr);
    EXPECT_FALSE(m_pEngine->PlaySound(h));
    EXPECT_NE(m_pLog->FindAssert("msSoundEngine::PlaySound () : Playing Error"), nullptr);
    // Stopping a handle with no sound behind it counts as success, whereas playing the same handle
    // returns false and asserts.
    EXPECT_TRUE(m_pEngine->StopSound(h));
    EXPECT_FALSE(m_pEngine->IsPlaying(h));
    EXPECT_EQ(m_pEngine->GetSound(h), nullptr);
}

TEST_F(EngineTest, IsPlayingDuringTheStartDelay)
{
    const msSoundHandle h = m_pEngine->PlaySound("Delayed");
    // The two levels disagree on purpose during a start delay: the wave has not started yet, but
    // the engine already counts the handle as playing, so a caller polling the engine does not
    // take the sound for finished.
    EXPECT_FALSE(m_pEngine->GetSound(h)->IsPlaying());
    EXPECT_TRUE(m_pEngine->IsPlaying(h));
}

TEST_F(EngineTest, SecondInitRestartsCleanly)
{
    const msSoundHandle h = m_pEngine->PlaySound("Hum");
    ASSERT_TRUE(m_pEngine->IsValidHandle(h));
    m_pLog->Clear();
    // The second Init reports an assertion and still returns true. It restarts from nothing: the
    // old handle stops being valid, no samples stay live, and the listener exists again.
    EXPECT_TRUE(m_pEngine->Init(GameParams()));
    const tfRecordingLog::Record* r = m_pLog->FindAssert("msSoundEngine::Init () : Sound engine already initialized");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->m_sCondition, "m_bKernelInitialized == false");
    EXPECT_TRUE(msSoundEngine::IsKernelInitialized());
    EXPECT_FALSE(m_pEngine->IsValidHandle(h));
    EXPECT_EQ(tfMilesLiveSamples(), 0u);
    EXPECT_TRUE(m_pEngine->HasSoundListener());
    // The old sounds did not survive the restart, so the database is loaded again before anything
    // is played.
    EXPECT_TRUE(m_pEngine->LoadDataBase(SoundData("SoundDB.ini").c_str(), false));
    EXPECT_TRUE(m_pEngine->IsValidHandle(m_pEngine->PlaySound("Hum")));
}

TEST_F(EngineTest, SecondListenerReplacesTheFirst)
{
    oxMem* mem = oxMem::s_GetInstance();
    // Comparing the block count before and after shows that replacing the listener leaves no extra
    // block allocated.
    const u32 before = mem->GetAllocatorLiveBlocks(35);
    msSoundListener* first = m_pEngine->GetSoundListener();
    first->SetPosition(5, 0, 0);
    EXPECT_TRUE(m_pEngine->InitListener());
    EXPECT_NE(m_pLog->FindAssert("msSoundEngine::InitListener () : Object already exist"), nullptr);
    EXPECT_EQ(mem->GetAllocatorLiveBlocks(35), before);
    // The database follows the new listener.
    const msSoundHandle h = Db().AddNewSound("Far3D", -1);
    static_cast<msSoundWave3D*>(Sound(h))->SetDistances(10, 90);
    static_cast<msSoundWave3D*>(Sound(h))->SetPosition3D(55, 0, 0);
    Frame(10);
    // A level of 0.25 needs a distance of 50: (90 - 50) / (90 - 10) = 0.5, squared. With the sound
    // at 55 that puts the listener at x = 5, so the position set before the replacement still
    // counts afterwards. A listener at the origin would give about 0.19.
    EXPECT_FLOAT_EQ(LevelOf(h), 0.25f);
}

TEST_F(EngineTest, ShutdownReleasesEverything)
{
    oxMem* mem = oxMem::s_GetInstance();
    m_pEngine->PlaySound("Hum");
    m_pEngine->PlaySound("Beep");
    m_pEngine->Shutdown();
    EXPECT_FALSE(msSoundEngine::IsKernelInitialized());
    EXPECT_EQ(tfMilesLiveSamples(), 0u);
    // The engine object still exists here, so Shutdown itself has to hand back the blocks.
    // TearDown later destroys an engine that is already shut down, which is why repeated calls
    // must be harmless.
    EXPECT_EQ(mem->GetAllocatorLiveBlocks(35), 0u);
    m_pEngine->Shutdown(); // nothing more to do
}

TEST_F(EngineTest, FailedDatabaseLoadIsFalse)
{
    EXPECT_FALSE(m_pEngine->LoadDataBase(SoundData("nothere.ini").c_str(), false));
    // With a database already loaded the report comes from the engine. When the very first load
    // fails it comes from msSoundDatabase::Init instead, as the fresh-engine test below expects.
    EXPECT_NE(m_pLog->FindAssert("msSoundEngine::LoadDataBase () : Cannot load file : "), nullptr);
    EXPECT_NE(Db().FindElement("Beep"), nullptr) << "the loaded sounds stay";
}

// An initialised engine with no database. SetUp asks LoadsDatabase through a virtual call, so this
// override is enough to skip the load while Init still runs.
class FreshEngineTest : public SoundEngineTest
{
protected:
    bool LoadsDatabase() const override { return false; }
};

TEST_F(FreshEngineTest, FirstDatabaseThatFailsIsFalse)
{
    EXPECT_FALSE(m_pEngine->LoadDataBase(SoundData("nothere.ini").c_str(), false));
    EXPECT_NE(m_pLog->FindAssert("msSoundDatabase::Init () : Cannot load file : "), nullptr);
}

TEST_F(FreshEngineTest, OperationsWithoutDatabaseAssertAndFail)
{
    m_pLog->Clear();
    EXPECT_EQ(m_pEngine->PlaySound("Beep").AsS32(), -1);
    // The result is the same -1 as for an unknown name; the assertion is what tells a missing
    // database from a missing sound.
    EXPECT_NE(m_pLog->FindAssert("msSoundEngine::GetDataBase () : DATABASE NOT LOADED"), nullptr);
    EXPECT_FALSE(m_pEngine->IsValidHandle(msSoundHandle(0u)));
    EXPECT_EQ(m_pEngine->Get2DVolume(), 100);
    // Nothing is checked after this call: the test only needs Update to get through without a
    // database.
    m_pEngine->Update(0.1f);
}

TEST_F(FreshEngineTest, ListenerParamsRoundTrip)
{
    msSoundListenerParams in;
    in.f32PosX = 1, in.f32PosY = 2, in.f32PosZ = 3;
    in.f32VelX = 2000, in.f32VelY = 0, in.f32VelZ = -1000;
    in.f32FaceX = 1, in.f32FaceZ = 0;
    in.f32DistanceFactor = 0.5f, in.f32RolloffFactor = 2, in.f32DopplerFactor = 3;
    m_pEngine->GetSoundListener()->SetParams(in);
    // Velocities go in per second and reach the library per millisecond, so 2000 becomes 2.
    // GetParams has to scale back, or the round trip below would return 2 instead of 2000.
    EXPECT_FLOAT_EQ(tfMilesGetListener().m_aVelocity[0], 2.0f);
    msSoundListenerParams out;
    m_pEngine->GetSoundListener()->GetParams(out);
    EXPECT_FLOAT_EQ(out.f32VelX, 2000);
    EXPECT_FLOAT_EQ(out.f32VelZ, -1000);
    EXPECT_FLOAT_EQ(out.f32FaceX, 1);
    EXPECT_FLOAT_EQ(out.f32DistanceFactor, 0.5f);
    EXPECT_FLOAT_EQ(out.f32RolloffFactor, 2);
    EXPECT_FLOAT_EQ(out.f32DopplerFactor, 3);
    // The engine's update moves the listener by its velocity.
    m_pEngine->Update(0.5f);
    f32 p[3];
    m_pEngine->GetSoundListener()->GetPosition(p);
    // Half a second at 2000 per second from x = 1 gives 1 + 1000 = 1001; on z it is 3 - 500 =
    // -497.
    EXPECT_FLOAT_EQ(p[0], 1001);
    EXPECT_FLOAT_EQ(p[2], -497);
}

// ---- saving

class SaveTest : public FreshEngineTest
{
protected:
    void SetUp() override
    {
        // The base SetUp brings the engine up without a database, so save_source.ini is the first
        // one loaded and no sounds from SoundDB.ini can get into the saved file.
        FreshEngineTest::SetUp();
        ASSERT_TRUE(m_pEngine->LoadDataBase(SoundData("save_source.ini").c_str(), false));
    }
};

TEST_F(SaveTest, NewFileEqualsTheGoldenFile)
{
    // The callback is global and must be removed at the end of the test. The checks in between use
    // EXPECT, not ASSERT, so a failure still reaches that line.
    msSetSoundLocalizePrefixCallback([](void*) { return std::string("Data/Localize/Lang_EN/"); }, nullptr);
    const std::string target = Temp("saved_sounds.ini");
    // A file left by an earlier run would turn the first save into an overwrite; removing it makes
    // sure a new file is written.
    std::remove(target.c_str());
    EXPECT_TRUE(Db().SaveDataBase(target.c_str()));
    const std::string saved = ReadAll(target);
    EXPECT_EQ(saved, ReadAll(SoundData("save_golden.ini")));
    EXPECT_EQ(saved.find("LOCALIZED"), std::string::npos);
    // Saving over the existing file must give the same bytes again, with nothing appended or
    // doubled.
    EXPECT_TRUE(Db().SaveDataBase(target.c_str()));
    EXPECT_EQ(ReadAll(target), saved);
    msSetSoundLocalizePrefixCallback(nullptr, nullptr);
}

TEST_F(SaveTest, ReadOnlyTargetIsFalse)
{
    const std::string target = Temp("readonly_sounds.ini");
    FILE* f = fopen(target.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fputs("[OTHER]\nKEY = 1\n", f);
    fclose(f);
    chmod(target.c_str(), 0444);
    m_pLog->Clear();
    EXPECT_FALSE(Db().SaveDataBase(target.c_str()));
    EXPECT_TRUE(m_pLog->Contains(oxLogType_ERROR, "File is write-protected"));
    // A refused save must leave the target's old content whole, not emptied or half written.
    EXPECT_EQ(ReadAll(target), "[OTHER]\nKEY = 1\n");
    // Write permission is given back so that the next run can open the same path with "wb".
    chmod(target.c_str(), 0644);
}
} // namespace

namespace
{
TEST_F(FreshEngineTest, DatabaseAndSoundFilesAreFoundWithoutCase)
{
    // Data paths are looked up without case, as the game's own names differ in case from the files.
    ASSERT_TRUE(m_pEngine->LoadDataBase("PLATFORM/LIBS/VIRIV/SOUND/TESTS/DATA/SOUNDDB.INI", false));
    EXPECT_NE(Db().FindElement("Eager"), nullptr) << "includes too";
    const msSoundHandle h = m_pEngine->PlaySound("Hum"); // its file name is written in upper case
    EXPECT_TRUE(Db().FindElement("Hum")->IsLoaded());
    Frame(50);
    // A measurable peak shows that the sample data was really found and read, not just that the
    // element was marked as loaded.
    EXPECT_NEAR(tfMilesMeterPeak(0), 0.5f, 1e-3);
    EXPECT_TRUE(m_pEngine->IsPlaying(h));
}
} // namespace
