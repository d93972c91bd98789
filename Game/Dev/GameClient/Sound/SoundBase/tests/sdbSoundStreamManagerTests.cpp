/*
 * Exercises the stream manager's channels: a stack of tracks for music and one for ambiance, with
 * fades, volumes and stream slots. The fixture starts an engine on a small database written to the
 * temp folder and steps it frame by frame with simulated time. A track passes from PlayTrack into
 * its channel's stack and leaves it by StopTrack, StopChannel or an Update after its fade has gone
 * silent. The last test runs without an engine and shows what is left to work then.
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
#include "sdbSoundStreamManager.h"
#include "sdbSoundStreamStack.h"
#include "sdbSoundTestEngine.h"
#include "tfMilesControl.h"

namespace
{
// The fixed s32 type matches the channel argument, so the short names pass without a cast.
enum : s32
{
    MUSIC = sdbSoundStreamManagerEHandle_MUSIC,
    AMBIANCE = sdbSoundStreamManagerEHandle_AMBIANCE,
};

// A started engine with a database of streamed sounds written to the temp folder:
// looping "Theme", "Other", "Rain", "Wind" and a 100 ms "Blip" that ends by itself.
class sdbStreamTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tfMilesReset();
        const std::string dir = tfTestTempRoot();
        const std::string longOgg = dir + "/stream_long.ogg";
        const std::string shortOgg = dir + "/stream_short.ogg";
        // 16000 samples at 8000 Hz make 2 seconds; the 800 of the short file make 100 ms.
        ASSERT_TRUE(tfSound::WriteOgg(longOgg, 8000, 1, 16000));
        ASSERT_TRUE(tfSound::WriteOgg(shortOgg, 8000, 1, 800));
        m_sIni = dir + "/StreamDB.ini";
        FILE* f = fopen(m_sIni.c_str(), "w");
        ASSERT_NE(nullptr, f);
        fprintf(f, "[#DEFAULT]\nPRIORITY = 50\n\n");
        // The four names share one file but are separate database entries. LOOP keeps them playing
        // past the file's 2 seconds, so a track in these tests ends by a stop or a fade.
        for (const char* name : {"Theme", "Other", "Rain", "Wind"})
            fprintf(f, "[%s]\nFILENAME = %s\nUSE_STREAMING = 1\nLOOP = 1\n\n", name, longOgg.c_str());
        fprintf(f, "[Blip]\nFILENAME = %s\nUSE_STREAMING = 1\n\n", shortOgg.c_str());
        fclose(f);

        ASSERT_NO_FATAL_FAILURE(sdbStartTestEngine(m_pEngine, m_sIni));
        ASSERT_TRUE(m_Streams.Setup(nullptr));
    }
    void TearDown() override
    {
        // The streams are given back while the engine still exists; sdbStopTestEngine then expects
        // that no sample is left open.
        m_Streams.Exit();
        sdbStopTestEngine(m_pEngine);
    }

    msSoundDatabase& Db() { return *m_pEngine->GetDataBase(); }
    sdbSoundStreamStack& Stack(s32 channel) { return *m_Streams.GetStack(channel); }
    // Index 0 is the newest track. Null means either that there is no such entry or that the
    // entry's sound has ended, so check the entry count to tell them apart.
    msSoundWave* SoundAt(s32 channel, size_t index)
    {
        const sdbSoundStreamEntry* entry = Stack(channel).GetEntry(index);
        return entry ? Db().GetSound(entry->m_tHandle) : nullptr;
    }
    size_t StreamsInUse()
    {
        size_t n = 0;
        // A slot holding 0xFFFFFFFF is free; any other value counts as a stream in use.
        for (u32 i = 0; i < D_MS_MAX_STREAMING_SOUNDS; ++i)
            n += Db().GetStreamingSlot(i) != 0xFFFFFFFFu;
        return n;
    }
    // Sound time moves first, then the engine notices what has ended, and last the stream manager
    // reads the result. In another order an ended sound would be seen one frame later.
    void Frame(u32 ms, bool paused = false)
    {
        tfMilesAdvance(ms);
        m_pEngine->Update(ms / 1000.0f);
        cglTimeDesc desc;
        desc.m_bPaused = paused;
        m_Streams.Update(desc);
    }

    tfRecordingLog m_Log;
    std::string m_sIni;
    std::unique_ptr<msSoundEngine> m_pEngine;
    // Declared after the engine and so destroyed before it, which matters when SetUp stops half
    // way.
    sdbSoundStreamManager m_Streams;
};
} // namespace

TEST_F(sdbStreamTest, SecondTrackPlaysInFrontOfTheFirst)
{
    EXPECT_TRUE(m_Streams.PlayTrack(MUSIC, "Theme"));
    EXPECT_TRUE(m_Streams.PlayTrack(MUSIC, "other")); // names ignore case
    Frame(50);
    EXPECT_TRUE(m_Streams.IsSoundPlaying("Theme"));
    EXPECT_TRUE(m_Streams.IsSoundPlaying("Other"));
    std::string current = "unchanged";
    m_Streams.GetCurrentTrack(MUSIC, current);
    // The stack keeps the name as PlayTrack received it, not the spelling in the database.
    EXPECT_EQ("other", current);
    current = "unchanged";
    // With no track in the channel the caller's string is left alone, not emptied.
    m_Streams.GetCurrentTrack(AMBIANCE, current);
    EXPECT_EQ("unchanged", current);
}

TEST_F(sdbStreamTest, FadedAmbiancesLeaveOnePerFrameOnceSilent)
{
    m_Streams.PlayTrack(AMBIANCE, "Rain");
    m_Streams.PlayTrack(AMBIANCE, "Wind");
    // An empty name fades every track of the channel; the 5 seconds are kept as 5000 ms.
    m_Streams.PlayFade(AMBIANCE, "", 5.0f, false);
    for (size_t i = 0; i < 2; ++i)
    {
        const sdbSoundStreamEntry* entry = Stack(AMBIANCE).GetEntry(i);
        EXPECT_EQ(sdbSoundStreamEntry::E_STATE_FADING_OUT, entry->m_iState);
        EXPECT_EQ(5000, entry->m_iFadeTime);
    }
    Frame(2500);
    EXPECT_EQ(2u, Stack(AMBIANCE).GetEntryCount()) << "still audible half way";
    // 2500 + 2600 = 5100 ms, past the 5000 ms fade, so both tracks are silent. One update removes
    // a single entry, and the second goes in the next frame.
    Frame(2600);
    EXPECT_EQ(1u, Stack(AMBIANCE).GetEntryCount());
    Frame(10);
    EXPECT_EQ(0u, Stack(AMBIANCE).GetEntryCount());
    EXPECT_EQ(0u, StreamsInUse()) << "the faded streams gave their slots back";
}

TEST_F(sdbStreamTest, SecondFadeOutChangesNothing)
{
    m_Streams.PlayTrack(MUSIC, "Theme");
    m_Streams.PlayFade(MUSIC, "Theme", 2.0f, false);
    Frame(1000);
    const f32 level = SoundAt(MUSIC, 0)->GetRampLevel();
    // The track is already fading, so the new length is ignored: the fade stays at 2000 ms and the
    // level doesn't jump.
    m_Streams.PlayFade(MUSIC, "Theme", 10.0f, false);
    EXPECT_EQ(2000, Stack(MUSIC).GetEntry(0)->m_iFadeTime);
    EXPECT_FLOAT_EQ(level, SoundAt(MUSIC, 0)->GetRampLevel());
}

TEST_F(sdbStreamTest, ChannelVolumeKeepsTrackRatios)
{
    m_Streams.PlayTrack(MUSIC, "Theme");
    m_Streams.PlayTrack(MUSIC, "Other");
    // Theme is at 50 and Other at 100 in a channel at 100. Halving the channel scales both: 50 *
    // 50 / 100 = 25 and 100 * 50 / 100 = 50.
    m_Streams.SetTrackVolume(MUSIC, "Theme", 50);
    EXPECT_EQ(50, SoundAt(MUSIC, 1)->GetVolume());
    m_Streams.SetChannelVolume(MUSIC, 50);
    EXPECT_EQ(25, SoundAt(MUSIC, 1)->GetVolume());
    EXPECT_EQ(50, SoundAt(MUSIC, 0)->GetVolume());
    EXPECT_EQ(50, Stack(MUSIC).GetVolume());
}

TEST_F(sdbStreamTest, ChannelVolumeFromZeroIsTakenDirectly)
{
    m_Streams.SetChannelVolume(AMBIANCE, 0);
    m_Streams.PlayTrack(AMBIANCE, "Rain");
    m_Streams.PlayTrack(AMBIANCE, "Wind");
    EXPECT_EQ(0, SoundAt(AMBIANCE, 0)->GetVolume());
    // No ratio can be taken from a channel volume of 0, so the tracks get the new value itself.
    m_Streams.SetChannelVolume(AMBIANCE, 70);
    EXPECT_EQ(70, SoundAt(AMBIANCE, 0)->GetVolume());
    EXPECT_EQ(70, SoundAt(AMBIANCE, 1)->GetVolume());
}

TEST_F(sdbStreamTest, StopOfAnEndedTrackRemovesNothing)
{
    m_Streams.PlayTrack(MUSIC, "Blip");
    // Five frames of 100 ms outlast the 100 ms sound by a wide margin.
    for (int i = 0; i < 5; ++i)
        Frame(100);
    ASSERT_EQ(nullptr, SoundAt(MUSIC, 0)) << "the short sound has ended";
    EXPECT_FALSE(m_Streams.IsSoundPlaying("Blip"));
    // The ended track's entry is still in the stack, but its sound is gone, so StopTrack finds
    // nothing to stop and leaves the entry.
    m_Streams.StopTrack(MUSIC, "Blip");
    EXPECT_EQ(1u, Stack(MUSIC).GetEntryCount());
}

TEST_F(sdbStreamTest, IsMusicReadsTheDatabase)
{
    EXPECT_TRUE(m_Streams.IsMusic("Theme"));
    EXPECT_FALSE(m_Streams.IsMusic("Nowhere"));
    EXPECT_FALSE(m_Streams.IsMusic(nullptr));
}

TEST_F(sdbStreamTest, StoppedTracksGiveTheirStreamsBack)
{
    // A slot lost in each cycle would add up over 40 rounds. The last track is left playing, so
    // exactly one slot is in use afterwards.
    for (int i = 1; i <= 40; ++i)
    {
        ASSERT_TRUE(m_Streams.PlayTrack(MUSIC, "Theme")) << "cycle " << i;
        Frame(10);
        EXPECT_TRUE(m_Streams.IsSoundPlaying("Theme")) << "cycle " << i;
        if (i < 40)
            m_Streams.StopTrack(MUSIC, "Theme");
    }
    EXPECT_EQ(1u, StreamsInUse());
    m_Streams.StopChannel(MUSIC);
    EXPECT_EQ(0u, Stack(MUSIC).GetEntryCount());
    EXPECT_EQ(0u, StreamsInUse());
}

TEST_F(sdbStreamTest, EndedTracksDoNotPileUp)
{
    for (int i = 0; i < 100; ++i)
    {
        // Even rounds ask for a name the database doesn't have and odd rounds for a sound that
        // ends within the 150 ms frame. Round 99 is odd, so Blip is the newest entry at the end.
        m_Streams.PlayTrack(MUSIC, i % 2 ? "Blip" : "Missing");
        Frame(150);
    }
    EXPECT_LE(Stack(MUSIC).GetEntryCount(), 2u);
    std::string current;
    m_Streams.GetCurrentTrack(MUSIC, current);
    EXPECT_EQ("Blip", current) << "the newest entry stays";
}

TEST_F(sdbStreamTest, PausedFrameStillEndsFades)
{
    m_Streams.PlayTrack(MUSIC, "Theme");
    m_Streams.PlayFade(MUSIC, "Theme", 0.1f, false);
    // The engine isn't updated here: the stream manager alone must notice that 200 ms have
    // outlasted the 100 ms fade, paused or not.
    tfMilesAdvance(200);
    cglTimeDesc desc;
    desc.m_bPaused = true;
    m_Streams.Update(desc);
    EXPECT_EQ(0u, Stack(MUSIC).GetEntryCount());
}

TEST_F(sdbStreamTest, ChannelOutOfRangeIsReported)
{
    EXPECT_FALSE(m_Streams.PlayTrack(7, "Theme"));
    EXPECT_TRUE(m_Log.Has(oxLogType_ERROR, "oxEnum : accessing not initialized value (7)"));
}

// Plain TEST, so the fixture's engine is absent. A channel volume is still stored, while playing
// and database queries report false.
TEST(sdbSoundStreamManager, WithoutAnEngineOnlyVolumesAreStored)
{
    tfMilesReset();
    sdbSoundStreamManager streams;
    ASSERT_TRUE(streams.Setup(nullptr));
    EXPECT_FALSE(streams.PlayTrack(MUSIC, "Theme"));
    EXPECT_EQ(0u, streams.GetStack(MUSIC)->GetEntryCount());
    streams.SetChannelVolume(MUSIC, 40);
    EXPECT_EQ(40, streams.GetStack(MUSIC)->GetVolume());
    EXPECT_FALSE(streams.IsMusic("Theme"));
    EXPECT_TRUE(streams.Exit());
}
