#include <boost/signals2/connection.hpp>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport/tfStringTable.h"
#include "cbGlobalSettings.h"
#include "cglTimeDesc.h"
#include "cglTimerSignal.h"
#include "msSoundDatabase.h"
#include "msSoundEngine.h"
#include "mpPropertySet.h"
#include "sdbSound2DObjectManager.h"
#include "sdbListenerSettings.h"
#include "sdbSound3DObjectManager.h"
#include "sdbSoundManager.h"
#include "sdbSoundStreamManager.h"
#include "sdbSoundStreamStack.h"
#include "TestSupport/tfSoundFiles.h"
#include "TestSupport/tfTestSupport.h"
#include "tfMilesControl.h"

namespace
{
// Global settings for one test; UseSound given unless left absent.
class tfSettingsScope
{
public:
    // 0 and 1 store the switch as off or on. A negative value leaves it absent, so the manager
    // under test has to cope with a missing setting.
    explicit tfSettingsScope(int useSound)
    {
        cbGlobalSettings::Create();
        if (useSound >= 0)
            cbGlobalSettings::s_GetInstance()->GetBoolOrAdd("Sound/SoundManager/UseSound", useSound != 0);
    }
    // Destroying the settings keeps values such as MasterVolume from reaching the next test or the
    // next pass of a loop.
    ~tfSettingsScope() { cbGlobalSettings::Destroy(); }
    cbGlobalSettings& Get() { return *cbGlobalSettings::s_GetInstance(); }
};
} // namespace

TEST(sdbSoundManager, WithoutAnEngineMutingChangesNothing)
{
    tfRecordingLog log;
    tfEnsureStringTable();
    tfSettingsScope settings(0);
    sdbSoundManager sound;
    ASSERT_TRUE(sound.Init());
    EXPECT_FALSE(sound.HasEngine());
    cglTimerSignal signal;
    cmIgniteContext context;
    // A signal is offered even though sound is off, so the checks below show that the manager
    // chose not to connect, not that it had nothing to connect to.
    context.m_pFirstSignal = &signal;
    ASSERT_TRUE(sound.Ignite(context));
    EXPECT_FALSE(sound.HasEngine());
    EXPECT_EQ(nullptr, sound.GetStreamManager());
    EXPECT_EQ(nullptr, sound.Get2DManager());
    EXPECT_EQ(nullptr, sound.Get3DManager());
    EXPECT_FALSE(sound.IsTimerConnected());
    EXPECT_EQ(0u, signal.GetHandlerCount());

    // Deactivated twice, then activated, then an unmute without a mute.
    const bool steps[] = {true, true, false, false};
    for (bool muted : steps)
    {
        sound.SetMuted(muted);
        // With no engine there is no volume to remember, so the marker for "nothing stored" stays
        // through repeated mutes and unmutes.
        EXPECT_EQ(sdbSoundManager::E_NO_MUTED_VOLUME, sound.GetMutedVolume());
        EXPECT_EQ(0, sound.GetMasterVolume());
    }
    sound.SetMasterVolume(80);
    EXPECT_EQ(0, sound.GetMasterVolume());
    cglTimeDesc desc;
    // A frame with no engine and no sub-managers must pass without touching them.
    sound.Update(desc);

    EXPECT_TRUE(sound.Stop());
    EXPECT_TRUE(sound.Exit());
    // Sound being off is a normal state: the whole life cycle leaves no record of any type.
    EXPECT_TRUE(log.m_Records.empty());
}

TEST(sdbSoundManager, MissingInstanceIsReportedOnSoundBase)
{
    tfRecordingLog log;
    tfEnsureStringTable();
    {
        // The block ends the manager's life, so the next lookup happens with no instance.
        sdbSoundManager sound;
        EXPECT_EQ(&sound, sdbSoundManager::s_GetInstance());
    }
    EXPECT_EQ(nullptr, sdbSoundManager::s_GetInstance());
    // Exactly one record means that creating the manager, finding it and destroying it logged
    // nothing; the one entry comes from the failed lookup.
    ASSERT_EQ(1u, log.m_Records.size());
    EXPECT_EQ("SOUNDBASE", log.m_Records[0].m_sModule);
    EXPECT_TRUE(log.Has(oxLogType_ASSERT, "Instance not created", "ms_pInstance"));
}

TEST(sdbSoundManager, ASecondInstanceIsCorruption)
{
    tfRecordingLog log;
    tfEnsureStringTable();
    sdbSoundManager first;
    {
        sdbSoundManager second;
        // The conflict is reported, yet the newer manager takes over the instance pointer.
        EXPECT_EQ(&second, sdbSoundManager::s_GetInstance());
    }
    EXPECT_TRUE(log.Has(oxLogType_ASSERT, "Corruption!", "ms_pInstance == NULL"));
}

TEST(sdbSoundManager, FailingDriverLeavesNoEngineAndNoTimerCall)
{
    // -1 leaves UseSound absent and 1 sets it. Both reach the failing driver, because the engine
    // is created in either case.
    for (int useSound : {-1, 1})
    {
        SCOPED_TRACE(useSound);
        tfRecordingLog log;
        tfEnsureStringTable();
        tfMilesReset();
        tfMilesFailDriver(true);
        tfSettingsScope settings(useSound);
        // The signal is declared outside the manager's block so that it outlives the manager and
        // can be fired afterwards.
        cglTimerSignal signal;
        {
            sdbSoundManager sound;
            ASSERT_TRUE(sound.Init());
            // Init creates the engine object, while the driver failure shows up in Ignite, which
            // returns false and drops the engine.
            EXPECT_TRUE(sound.HasEngine());
            cmIgniteContext context;
            context.m_pFirstSignal = &signal;
            EXPECT_FALSE(sound.Ignite(context));
            EXPECT_FALSE(sound.HasEngine());
            // The sub-managers stay and ignore every request.
            ASSERT_NE(nullptr, sound.GetStreamManager());
            EXPECT_FALSE(sound.GetStreamManager()->PlayTrack(sdbSoundStreamManagerEHandle_MUSIC, "Click"));
            EXPECT_EQ(0u, sound.GetStreamManager()->GetStack(sdbSoundStreamManagerEHandle_MUSIC)->GetEntryCount());
            ASSERT_NE(nullptr, sound.Get2DManager());
            sound.Get2DManager()->PlaySound("Click");
            EXPECT_EQ(0u, sound.Get2DManager()->GetObjectCount());
            EXPECT_FALSE(sound.Get2DManager()->IsSoundPlaying("Click"));
            // Starts as true so that a false result must have come from the settings and not from
            // the initial value.
            bool use = true;
            // GetBool succeeds in both passes, so the manager added the setting itself in the pass
            // where it was absent.
            EXPECT_TRUE(settings.Get().GetBool("Sound/SoundManager/UseSound", use));
            EXPECT_EQ(useSound == 1, use); // created false when absent, kept when present
            sound.SetMuted(true);
            sound.SetMasterVolume(50);
            // A volume set without an engine isn't kept: the manager reads 0, not 50.
            EXPECT_EQ(0, sound.GetMasterVolume());
            EXPECT_TRUE(sound.Stop());
            EXPECT_FALSE(sound.IsTimerConnected());
            EXPECT_TRUE(sound.Exit());
        }
        // A deleted manager must not be called (the sanitizer builds catch a call).
        EXPECT_EQ(0u, signal.GetHandlerCount());
        signal.Fire();
        tfMilesReset();
    }
}

TEST(sdbSoundManager, MasterVolumeAndMuting)
{
    struct Case
    {
        // With no setting the master volume is 100; a stored 80 is taken as it is.
        int m_iVolume; // -1: no setting
        u8 m_uExpected;
    } cases[] = {{-1, 100}, {80, 80}};
    for (const Case& c : cases)
    {
        tfRecordingLog log;
        tfEnsureStringTable();
        tfMilesReset();
        tfSettingsScope settings(1);
        if (c.m_iVolume >= 0)
            settings.Get().GetUIntOrAdd("Sound/MasterVolume", (u32)c.m_iVolume);
        cglTimerSignal signal;
        sdbSoundManager sound;
        ASSERT_TRUE(sound.Init());
        cmIgniteContext context;
        context.m_pFirstSignal = &signal;
        ASSERT_TRUE(sound.Ignite(context));
        ASSERT_TRUE(sound.HasEngine());
        EXPECT_TRUE(sound.IsTimerConnected());
        EXPECT_EQ(c.m_uExpected, sound.GetMasterVolume());
        ASSERT_NE(nullptr, sound.GetStreamManager());
        // The stream manager has a volume of its own, which stays at 100 even when the master
        // volume is 80.
        EXPECT_EQ(100, sound.GetStreamManager()->GetVolume());
        // The game's own database (tests run from the source root) loads without a report.
        ASSERT_NE(nullptr, sound.GetEngine()->GetDataBase());
        EXPECT_NE(nullptr, sound.GetEngine()->GetDataBase()->FindElement("Click"));
        EXPECT_NE(nullptr, sound.GetEngine()->GetDataBase()->FindElement("Chime"));
        EXPECT_EQ(0u, log.CountIf([](const auto& r) { return r.m_iType == oxLogType_ERROR; }));

        // Unmuting alone changes nothing; two mutes and one unmute give back the earlier volume.
        sound.SetMuted(false);
        EXPECT_EQ(c.m_uExpected, sound.GetMasterVolume());
        // With 80 set, the first mute stores 80 and drops the volume to 0. The second must not
        // store that 0 over the 80, or the unmute below would restore silence.
        sound.SetMuted(true);
        sound.SetMuted(true);
        EXPECT_EQ(0, sound.GetMasterVolume());
        EXPECT_EQ(c.m_uExpected, sound.GetMutedVolume());
        sound.SetMuted(false);
        EXPECT_EQ(c.m_uExpected, sound.GetMasterVolume());
        // The unmute consumes the stored volume, so a further unmute has nothing to restore.
        EXPECT_EQ(sdbSoundManager::E_NO_MUTED_VOLUME, sound.GetMutedVolume());

        // Stop takes the frame handler off the timer; the engine itself is dropped by Exit.
        EXPECT_TRUE(sound.Stop());
        EXPECT_FALSE(sound.IsTimerConnected());
        EXPECT_TRUE(sound.Exit());
        EXPECT_FALSE(sound.HasEngine());
        tfMilesReset();
    }
}

TEST(sdbSoundManager, PausedFrameFadesStreamsOnly)
{
    tfRecordingLog log;
    tfEnsureStringTable();
    tfMilesReset();
    tfSettingsScope settings(1);
    sdbSoundManager sound;
    ASSERT_TRUE(sound.Init());
    // No signal is put in the context, so nothing but this test calls Update.
    cmIgniteContext context;
    ASSERT_TRUE(sound.Ignite(context));
    msSoundDatabase& db = *sound.GetEngine()->GetDataBase();
    const std::string ogg = std::string(tfTestTempRoot()) + "/paused_tune.ogg";
    ASSERT_TRUE(tfSound::WriteOgg(ogg, 8000, 1, 16000));
    db.ClearSound(db.AddStreamSound("Tune", ogg.c_str())); // known to the database, not playing

    sdbSoundStreamManager& streams = *sound.GetStreamManager();
    ASSERT_TRUE(streams.PlayTrack(sdbSoundStreamManagerEHandle_MUSIC, "Tune"));
    // The fade lasts 0.1 seconds, far less than the 5 seconds advanced below, so the stream is
    // already silent at the first Update.
    streams.PlayFade(sdbSoundStreamManagerEHandle_MUSIC, "Tune", 0.1f, false);
    const msSoundHandle click = sound.GetEngine()->PlaySound("Click");
    ASSERT_NE(nullptr, db.GetSound(click));
    tfMilesAdvance(5000); // the click has ended and the fade is silent

    cglTimeDesc desc;
    // A paused frame updates the stream manager but not the engine. The delta of 5 seconds must
    // have no effect on the engine either.
    desc.m_bPaused = true;
    desc.m_fGameDeltaTime = 5.0f;
    sound.Update(desc);
    // The faded stream's entry is removed during the pause, so a fade begun before the pause
    // doesn't hang until the game resumes.
    EXPECT_EQ(0u, streams.GetStack(sdbSoundStreamManagerEHandle_MUSIC)->GetEntryCount());
    EXPECT_NE(nullptr, db.GetSound(click)) << "the engine waits while paused";
    desc.m_bPaused = false;
    sound.Update(desc);
    // The first frame that isn't paused runs the engine's update, which clears the ended click and
    // makes its handle resolve to null.
    EXPECT_EQ(nullptr, db.GetSound(click));
    EXPECT_TRUE(sound.Exit());
    tfMilesReset();
}

TEST(sdbSoundManager, PropertiesReachTheDebugSwitchAndTheListener)
{
    tfRecordingLog log;
    tfEnsureStringTable();
    tfMilesReset();
    tfSettingsScope settings(1);
    sdbSoundManager sound;
    ASSERT_TRUE(sound.Init());
    mpPropertyTree& properties = sound.GetOwnPropertySet();
    // The properties are available after Init; this test never calls Ignite.
    mpProperty* show = properties.FindByPath("Sound/SoundManager/Debug/Show");
    ASSERT_NE(nullptr, show);
    EXPECT_STREQ("oxBool", show->GetRawVariable()->GetTypeName());

    // Paths, start values and help texts are checked exactly, so a change to a default or to a
    // help text has to be made here too.
    struct Row
    {
        const char* m_szPath;
        f32 m_fValue;
        const char* m_szHelp;
    } rows[] = {
        {"Sound/Listener/Coeff", 0.75f, "0.0 => listener is on the camera\n1.0 => listener is on the camera target"},
        {"Sound/Listener/CinematicCoeff", 800.0f, "Distance between the camera and the Listener (centimeters)"},
        {"Sound/Listener/Doppler_Factor", 1.0f, ""},
        {"Sound/Listener/Rolloff_Factor", 1.0f, ""},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szPath);
        mpProperty* node = properties.FindByPath(row.m_szPath);
        ASSERT_NE(nullptr, node);
        // -1 is none of the expected values, so a read that succeeds without writing the value
        // would still be caught.
        f32 value = -1.0f;
        ASSERT_TRUE(node->GetRawVariable()->GetAsF32(value));
        EXPECT_FLOAT_EQ(row.m_fValue, value);
        EXPECT_STREQ(row.m_szHelp, node->GetHelp().c_str());
    }
    // Bound to the listener settings: a change there is read through the property.
    sound.Get3DManager()->GetListenerSettings()->m_fCoeff = 0.25f;
    f32 coeff = 0;
    properties.FindByPath("Sound/Listener/Coeff")->GetRawVariable()->GetAsF32(coeff);
    EXPECT_FLOAT_EQ(0.25f, coeff);

    // Exit drops the listener settings, and their variables with them.
    EXPECT_TRUE(sound.Exit());
    // The nodes must go together with the settings object, since a property left in the tree would
    // refer to a variable that no longer exists.
    for (const Row& row : rows)
        EXPECT_EQ(nullptr, properties.FindByPath(row.m_szPath)) << row.m_szPath;
    EXPECT_EQ(0u, log.Count(oxLogType_ERROR));
    tfMilesReset();
}

TEST(sdbSoundManager, FrameHandlerRunsInTheSoundGroup)
{
    tfRecordingLog log;
    tfEnsureStringTable();
    tfMilesReset();
    tfSettingsScope settings(1);
    cglTimerSignal signal;
    sdbSoundManager sound;
    ASSERT_TRUE(sound.Init());
    cmIgniteContext context;
    context.m_pFirstSignal = &signal;
    ASSERT_TRUE(sound.Ignite(context));
    sdbSoundStreamManager& streams = *sound.GetStreamManager();
    // The stack's entry count is the probe: it falls from 1 to 0 when the manager's frame handler
    // removes the faded track.
    sdbSoundStreamStack& music = *streams.GetStack(sdbSoundStreamManagerEHandle_MUSIC);
    const std::string ogg = std::string(tfTestTempRoot()) + "/group_tune.ogg";
    ASSERT_TRUE(tfSound::WriteOgg(ogg, 8000, 1, 16000));
    msSoundDatabase& db = *sound.GetEngine()->GetDataBase();
    db.ClearSound(db.AddStreamSound("GroupTune", ogg.c_str()));

    std::vector<std::string> seen;
    // Builds a handler that notes its label and the entry count at the moment it runs. seen and
    // music are captured by reference, so both must outlive the calls; who points to a string
    // literal.
    auto record = [&](const char* who) {
        return [&seen, &music, who](const cglTimeDesc&) {
            seen.push_back(std::string(who) + std::to_string(music.GetEntryCount()));
        };
    };
    // Connected first but without a group, this handler still runs last, since Boost calls
    // ungrouped slots added at the back after the grouped ones.
    signal.Connect(record("back:"));
    // Groups 99 and 101 bracket the manager's handler. The scoped connections disconnect by
    // themselves at the end of the test.
    boost::signals2::scoped_connection before = signal.GetSignal().connect(99, record("99:"));
    boost::signals2::scoped_connection after = signal.GetSignal().connect(101, record("101:"));
    ASSERT_TRUE(streams.PlayTrack(sdbSoundStreamManagerEHandle_MUSIC, "GroupTune"));
    streams.PlayFade(sdbSoundStreamManagerEHandle_MUSIC, "GroupTune", 0.1f, false);
    // 500 ms is well past the 0.1 second fade, so the next frame handler finds the track silent
    // and removes it.
    tfMilesAdvance(500);
    cglTimeDesc desc;
    signal.GetSignal()(desc);
    // Group 99 still sees the track and group 101 no longer does, so the manager ran between them.
    // Moving its handler to another group would change these counts.
    const std::vector<std::string> expected = {"99:1", "101:0", "back:0"};
    EXPECT_EQ(expected, seen);
    EXPECT_TRUE(sound.Stop());
    EXPECT_TRUE(sound.Exit());
    tfMilesReset();
}
