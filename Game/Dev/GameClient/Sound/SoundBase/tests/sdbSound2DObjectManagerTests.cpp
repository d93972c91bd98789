/*
 * Tests the 2D sound manager and the sound objects beneath it against a real engine running on a
 * controllable Miles layer. The fixture writes small WAV files and a database file, starts the
 * engine and drives time by hand through Frame. Many checks count occupied database slots, because
 * a sound that is silent but still holds its slot would otherwise go unnoticed.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfSoundFiles.h"
#include "TestSupport/tfTestSupport.h"
#include "cglTimeDesc.h"
#include "msSoundDatabase.h"
#include "msSoundEngine.h"
#include "msSoundWave.h"
#include "sdbSound2DObjectManager.h"
#include "sdbSoundObject.h"
#include "sdbSoundTestEngine.h"
#include "tfMilesControl.h"

namespace
{
// A started engine with "Beep" (100 ms), "Hum" (looping, VOLUME 80) and a 3D "Far".
class sdb2DTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Clears what an earlier test left in the Miles layer before the engine starts.
        tfMilesReset();
        const std::string dir = tfTestTempRoot();
        const std::string shortWav = dir + "/obj_short.wav";
        const std::string longWav = dir + "/obj_long.wav";
        // 2205 samples at 22050 Hz last 100 ms; the long file's 22050 samples last one second.
        ASSERT_TRUE(tfSound::WriteBytes(shortWav, tfSound::Wav(22050, 1, 2205)));
        ASSERT_TRUE(tfSound::WriteBytes(longWav, tfSound::Wav(22050, 1, 22050)));
        const std::string ini = dir + "/ObjectDB.ini";
        FILE* f = fopen(ini.c_str(), "w");
        ASSERT_NE(nullptr, f);
        fprintf(f, "[#DEFAULT]\nPRIORITY = 50\n\n[Beep]\nFILENAME = %s\n\n", shortWav.c_str());
        fprintf(f, "[Hum]\nFILENAME = %s\nLOOP = 1\nVOLUME = 80\n\n", longWav.c_str());
        fprintf(f, "[Far]\nFILENAME = %s\nUSE_3D = 1\nLOOP = 1\n\n", longWav.c_str());
        fclose(f);
        // A fatal failure inside the helper only leaves the helper, so this wrapper is what makes
        // SetUp stop too.
        ASSERT_NO_FATAL_FAILURE(sdbStartTestEngine(m_pEngine, ini));
        ASSERT_TRUE(m_Sounds.Init());
        m_Sounds.SetVolume(100);
    }
    void TearDown() override
    {
        // The manager must let go of its sounds while the engine still exists; the count below
        // proves that nothing is left playing.
        m_Sounds.Exit();
        EXPECT_EQ(0, Db().GetNbPlayingSounds());
        sdbStopTestEngine(m_pEngine);
    }
    msSoundDatabase& Db() { return *m_pEngine->GetDataBase(); }
    // Counts held instances, playing or not, so paused ones show up as well.
    size_t SlotsInUse()
    {
        size_t n = 0;
        for (u32 i = 0; i < D_MS_MAX_PLAYING_SOUNDS; ++i)
            n += Db().GetSlot(i) != nullptr;
        return n;
    }
    void Frame(u32 ms)
    {
        // Miles time moves first, so the manager's update already sees sounds that ended during
        // this step.
        tfMilesAdvance(ms);
        cglTimeDesc desc;
        m_Sounds.Update(desc);
        m_pEngine->Update(ms / 1000.0f);
    }

    // Declared first, so the log is destroyed after the engine and the manager.
    tfRecordingLog m_Log;
    std::unique_ptr<msSoundEngine> m_pEngine;
    sdbSound2DObjectManager m_Sounds;
};
} // namespace

TEST_F(sdb2DTest, StopSoundStopsOnlyTheFirstOfAName)
{
    m_Sounds.PlaySound("Hum");
    m_Sounds.PlaySound("Hum");
    // The lower-case spelling also checks that names match without regard to case.
    m_Sounds.StopSound("hum");
    EXPECT_EQ(1u, m_Sounds.GetObjectCount());
    EXPECT_TRUE(m_Sounds.IsSoundPlaying("Hum"));
    EXPECT_EQ(1u, SlotsInUse());
}

TEST_F(sdb2DTest, EndedSoundIsGoneAfterTheNextFrame)
{
    m_Sounds.PlaySound("Beep");
    Frame(10);
    EXPECT_TRUE(m_Sounds.IsSoundPlaying("Beep"));
    // Takes the 100 ms sound well past its end; the following Frame lets the manager notice.
    tfMilesAdvance(300);
    Frame(10);
    EXPECT_FALSE(m_Sounds.IsSoundPlaying("Beep"));
}

TEST_F(sdb2DTest, WrongKindIsReportedDroppedAndFreed)
{
    m_Sounds.PlaySound("Far");
    EXPECT_TRUE(m_Log.Has(oxLogType_ERROR, "Sound 2D <Far> is tagged 3D... invalid usage."));
    // Checked before any frame runs, so the slot must have been freed by the refusal itself and
    // not by a later clean-up.
    EXPECT_EQ(0u, SlotsInUse()) << "the refused instance is freed at once";
    Frame(10);
    EXPECT_EQ(0u, m_Sounds.GetObjectCount());
}

TEST_F(sdb2DTest, UnknownNameIsReported)
{
    // No database entry has this name, so creation fails with an error and the object must not
    // outlast the next frame.
    m_Sounds.PlaySound("Nowhere");
    EXPECT_TRUE(m_Log.Has(oxLogType_ERROR, "Failed to create sound2D <Nowhere> "));
    Frame(10);
    EXPECT_EQ(0u, m_Sounds.GetObjectCount());
}

TEST_F(sdb2DTest, CategoryVolumeScalesTheDatabaseVolume)
{
    struct Case
    {
        // Hum has a database volume of 80, so a category of 50 gives 80 * 50 / 100 = 40.
        u8 m_uCategory;
        u8 m_uExpected;
    } cases[] = {{50, 40}, {100, 80}, {0, 0}};
    for (const Case& c : cases)
    {
        m_Sounds.SetVolume(c.m_uCategory);
        // Local to the loop body, so its destructor frees the instance before the next case.
        sdbSoundObject object;
        ASSERT_TRUE(object.Create("Hum"));
        // GetVolume reports the database volume, which the category leaves untouched.
        EXPECT_EQ(80, object.GetVolume());
        object.SetVolume(c.m_uCategory);
        EXPECT_EQ(c.m_uExpected, Db().GetSound(object.GetHandle())->GetVolume());
    }
}

TEST_F(sdb2DTest, FadeOfASilentNameDoesNothing)
{
    m_Sounds.PlaySound("Hum");
    m_Sounds.PauseSound("Hum");
    // Forgets the calls made by play and pause, so the list below can only hold what the two fades
    // cause.
    tfMilesClearCalls();
    m_Sounds.Fade("Hum", 1.0f, false);
    // Beep was never played, so this covers a name without an object, while Hum covers one that is
    // paused.
    m_Sounds.Fade("Beep", 1.0f, false);
    EXPECT_TRUE(tfMilesCalls().empty());
}

TEST_F(sdb2DTest, PausedSoundIsRemovedAndFreedNextFrame)
{
    m_Sounds.PlaySound("Hum");
    m_Sounds.PauseSound("Hum");
    EXPECT_EQ(1u, SlotsInUse());
    Frame(10);
    EXPECT_EQ(0u, m_Sounds.GetObjectCount());
    EXPECT_EQ(0u, SlotsInUse()) << "a paused instance is not left in the playing area";
    // The object is already gone, so resuming must not bring back an instance.
    m_Sounds.ResumeSound("Hum");
    EXPECT_EQ(0u, SlotsInUse());
}

TEST_F(sdb2DTest, ReleaseOfAPausedObjectFreesItsSlot)
{
    sdbSoundObject object;
    ASSERT_TRUE(object.Create("Hum"));
    object.Play();
    // Stop ignores a sound that is not playing, so Release has to clear the slot separately.
    object.Pause();
    EXPECT_TRUE(object.Release());
    EXPECT_EQ(0u, SlotsInUse());
    EXPECT_TRUE(object.GetName().empty());
}

TEST_F(sdb2DTest, ThreeDimensionalObjectRefusesA2DSound)
{
    sdbSound3DObject object;
    EXPECT_FALSE(object.Create("Hum"));
    EXPECT_TRUE(m_Log.Has(oxLogType_ERROR, "Sound 3D <Hum> is tagged 2D... invalid usage."));
    EXPECT_EQ(0u, SlotsInUse());
    // A refusal leaves the object usable: the same one then accepts a sound of the right kind.
    EXPECT_TRUE(object.Create("Far"));
    EXPECT_EQ(1u, SlotsInUse());
}
