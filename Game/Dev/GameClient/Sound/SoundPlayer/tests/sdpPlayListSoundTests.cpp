/*
 * Runs play lists against a real sound manager and stream manager, with a test-controlled clock in
 * place of waiting. Each test builds a list through the manager, moves time on with Frame, and
 * then checks both sides: the current title the manager reports, and the entries, states and
 * stream slots of the music channel. Frame fires the same signal the managers were ignited with,
 * so automatic track changes take the normal route through the manager's frame handler.
 */
#include <boost/signals2/connection.hpp>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfSoundFiles.h"
#include "TestSupport/tfStringTable.h"
#include "TestSupport/tfTestSupport.h"
#include "cbGlobalSettings.h"
#include "cglTimeDesc.h"
#include "cglTimerSignal.h"
#include "msSoundDatabase.h"
#include "msSoundDatabaseElement.h"
#include "msSoundEngine.h"
#include "sdbSoundManager.h"
#include "sdbSoundStreamManager.h"
#include "sdbSoundStreamStack.h"
#include "sdpPlayList.h"
#include "sdpPlayListManager.h"
#include "tfMilesControl.h"

namespace
{
// A started sound manager and an ignited play-list manager on one frame signal, with
// a 10 s and a 100 ms Ogg file in the temp folder.
class sdpSoundTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The string table, the reset sound library and the settings are set up before the sound
        // manager starts.
        tfEnsureStringTable();
        tfMilesReset();
        cbGlobalSettings::Create();
        const std::string dir = tfTestTempRoot();
        m_sLong = dir + "/sdp_long.ogg";
        m_sShort = dir + "/sdp_short.ogg";
        // At 8000 samples a second, 80000 samples last 10 s and 800 last 0.1 s. The long file
        // outlasts the frames a test runs; the short one ends within a single 200 ms frame.
        ASSERT_TRUE(tfSound::WriteOgg(m_sLong, 8000, 1, 80000));
        ASSERT_TRUE(tfSound::WriteOgg(m_sShort, 8000, 1, 800));
        cmIgniteContext context;
        context.m_pFirstSignal = &m_Signal;
        // The sound manager comes up first, because adding a track declares it in that manager's
        // database.
        ASSERT_TRUE(m_Sound.Init());
        ASSERT_TRUE(m_Sound.Ignite(context));
        ASSERT_TRUE(m_Sound.HasEngine());
        ASSERT_TRUE(m_Lists.Init());
        ASSERT_TRUE(m_Lists.Ignite(context));
    }
    void TearDown() override
    {
        // Reverse order of SetUp: the lists let go of the frame signal while the sound manager
        // still exists.
        m_Lists.Stop();
        m_Lists.Exit();
        m_Sound.Stop();
        m_Sound.Exit();
        cbGlobalSettings::Destroy();
        tfMilesReset();
    }

    // The helpers below dereference without a test; SetUp has already asserted that the engine
    // exists.
    msSoundDatabase& Db() { return *m_Sound.GetEngine()->GetDataBase(); }
    sdbSoundStreamManager& Streams() { return *m_Sound.GetStreamManager(); }
    sdbSoundStreamStack& Music() { return *Streams().GetStack(sdbSoundStreamManagerEHandle_MUSIC); }
    std::string MusicName(size_t index)
    {
        const sdbSoundStreamEntry* entry = Music().GetEntry(index);
        return entry ? entry->m_sName : std::string("<none>");
    }
    // Unlike MusicName this needs an existing entry, so make sure the channel holds one at that
    // index first.
    s32 MusicState(size_t index) { return Music().GetEntry(index)->m_iState; }
    size_t StreamsInUse()
    {
        size_t n = 0;
        // A slot holding 0xFFFFFFFF counts as free; each other slot adds one.
        for (u32 i = 0; i < D_MS_MAX_STREAMING_SOUNDS; ++i)
            n += Db().GetStreamingSlot(i) != 0xFFFFFFFFu;
        return n;
    }
    // One frame of the game loop: the clock moves, then the frame signal fires.
    void Frame(u32 ms, bool paused = false)
    {
        // Time must move before the signal fires, so that a track ending within this step is
        // already over when the handlers look. The clock advances in a paused frame too; only the
        // game delta becomes zero.
        tfMilesAdvance(ms);
        cglTimeDesc desc;
        desc.m_bPaused = paused;
        desc.m_fGameDeltaTime = paused ? 0.0f : ms / 1000.0f;
        desc.m_fDeltaTime = ms / 1000.0f;
        m_Signal.GetSignal()(desc);
    }

    tfRecordingLog m_Log;
    std::string m_sLong;
    std::string m_sShort;
    // Members are destroyed in reverse order, so the lists go first, then the sound manager, and
    // the signal they were connected to last.
    cglTimerSignal m_Signal;
    sdbSoundManager m_Sound;
    sdpPlayListManager m_Lists;
};
} // namespace

TEST_F(sdpSoundTest, TracksPlayOnTheMusicChannelWithCrossFades)
{
    m_Lists.Create("Mix", "", "");
    m_Lists.AddTrack("One", m_sLong, 10);
    m_Lists.AddTrack("Two", m_sLong, 10);
    EXPECT_EQ(0u, StreamsInUse()) << "a declared track holds no stream";

    EXPECT_TRUE(m_Lists.Play());
    ASSERT_EQ(1u, Music().GetEntryCount());
    EXPECT_EQ("One", MusicName(0));
    EXPECT_TRUE(Streams().IsSoundPlaying("One"));

    // The new track enters at index 0 and pushes the fading one to index 1, so both are on the
    // channel during the cross-fade.
    EXPECT_EQ("Two", m_Lists.NextTrack());
    ASSERT_EQ(2u, Music().GetEntryCount());
    EXPECT_EQ("Two", MusicName(0));
    EXPECT_EQ(sdbSoundStreamEntry::E_STATE_NEW, MusicState(0));
    EXPECT_EQ("One", MusicName(1));
    EXPECT_EQ(sdbSoundStreamEntry::E_STATE_FADING_OUT, MusicState(1));

    // The two-second fade-out ends; the faded track leaves and gives its stream back.
    for (int i = 0; i < 5; ++i)
        Frame(1000);
    ASSERT_EQ(1u, Music().GetEntryCount());
    EXPECT_EQ("Two", MusicName(0));
    // Five seconds are more than the fade needs but less than the 10 s of "Two", so exactly one
    // stream is left and the list has not moved on.
    EXPECT_EQ(1u, StreamsInUse());
    EXPECT_EQ("Two", m_Lists.GetCurrentTrack());
    EXPECT_TRUE(m_Lists.IsPlaying());
}

TEST_F(sdpSoundTest, EndedTracksLeadToTheNextThenStopOrLoop)
{
    for (bool loop : {false, true})
    {
        SCOPED_TRACE(loop);
        m_Lists.Create("Short", "", "");
        for (const char* title : {"a", "b", "c"})
            m_Lists.AddTrack(title, m_sShort, 0);
        m_Lists.Loop(loop);
        EXPECT_TRUE(m_Lists.IsLooping() == loop);
        ASSERT_TRUE(m_Lists.Play());
        EXPECT_EQ("a", m_Lists.GetCurrentTrack());
        // 200 ms outlast the 100 ms file, so each unpaused frame ends the current track and moves
        // one step: a, b, c.
        Frame(200);
        EXPECT_EQ("b", m_Lists.GetCurrentTrack());
        Frame(200);
        EXPECT_EQ("c", m_Lists.GetCurrentTrack());
        Frame(200);
        // The third frame ends the last track: with loop the list wraps to "a", without it the
        // list stops and has no current track.
        EXPECT_EQ(loop, m_Lists.IsPlaying());
        EXPECT_EQ(loop ? "a" : "", m_Lists.GetCurrentTrack());
        // A paused frame does not move on.
        Frame(200, true);
        EXPECT_EQ(loop ? "a" : "", m_Lists.GetCurrentTrack());
        // Looping for a long time leaves only a few entries on the channel.
        for (int i = 0; i < 30; ++i)
            Frame(200);
        EXPECT_LE(Music().GetEntryCount(), 3u);
        // Clears the channel and the lists for the second pass; otherwise old entries would count
        // there and the new list would be named "Short_0".
        Streams().StopAll();
        m_Lists.RemoveAll();
    }
}

TEST_F(sdpSoundTest, PauseResumeAndStopNameTheCurrentTrack)
{
    m_Lists.Create("Mix", "", "");
    for (const char* title : {"a", "b", "c"})
        m_Lists.AddTrack(title, m_sLong, 0);
    EXPECT_EQ("a;b;c", m_Lists.GetTrackList());
    EXPECT_EQ("a;b;c", m_Lists.GetReadQueue());
    // The manager refuses to step a list that is not playing, so the title comes back empty.
    EXPECT_EQ("", m_Lists.NextTrack()) << "not playing";
    EXPECT_EQ("", m_Lists.Pause());

    // Titles are matched without case, and the declared spelling "b" is reported back.
    EXPECT_TRUE(m_Lists.PlayTrack("B"));
    EXPECT_EQ("b", m_Lists.GetCurrentTrack());
    // A failed selection leaves the playing track alone, as the successful Pause of "b" right
    // after it shows.
    EXPECT_FALSE(m_Lists.PlayTrack("none"));
    EXPECT_EQ("b", m_Lists.Pause());
    EXPECT_FALSE(m_Lists.IsPlaying());
    EXPECT_EQ("", m_Lists.Pause()) << "already paused";
    EXPECT_EQ("b", m_Lists.Resume());
    EXPECT_TRUE(m_Lists.IsPlaying());

    // Stop drops the stream at once and keeps the track current; a second Stop stops again.
    EXPECT_TRUE(m_Lists.StopPlaying());
    EXPECT_FALSE(m_Lists.IsPlaying());
    EXPECT_EQ("b", m_Lists.GetCurrentTrack());
    EXPECT_FALSE(Streams().IsSoundPlaying("b"));
    EXPECT_EQ(0u, StreamsInUse());
    EXPECT_TRUE(m_Lists.StopPlaying());
    // A stopped list still has a current track but cannot be stepped, so "b" remains.
    EXPECT_EQ("", m_Lists.NextTrack());
    EXPECT_EQ("b", m_Lists.GetCurrentTrack());
}

TEST_F(sdpSoundTest, StepsWithLoopWrapBothWays)
{
    m_Lists.Create("Mix", "", "");
    for (const char* title : {"a", "b", "c"})
        m_Lists.AddTrack(title, m_sLong, 0);
    m_Lists.Loop(true);
    m_Lists.Play();
    // From "a" one step back wraps to "c", and the step forward from there wraps to "a" again.
    EXPECT_EQ("c", m_Lists.PreviousTrack());
    EXPECT_EQ("a", m_Lists.NextTrack());
    m_Lists.Loop(false);
    // Without loop there is nothing before "a", so the step returns an empty title and ends
    // playing.
    EXPECT_EQ("", m_Lists.PreviousTrack());
    EXPECT_FALSE(m_Lists.IsPlaying());
    // The last track fades out when the list runs off its start.
    ASSERT_EQ(sdbSoundStreamEntry::E_STATE_FADING_OUT, MusicState(0));
    EXPECT_EQ("a", MusicName(0));
}

TEST_F(sdpSoundTest, FadeToAnUnknownTitleLeavesNoneCurrentWhilePlaying)
{
    m_Lists.Create("Mix", "", "");
    m_Lists.AddTrack("One", m_sLong, 0);
    m_Lists.AddTrack("Two", m_sLong, 0);
    m_Lists.Play();
    // "One" fades out with nothing to replace it. The list still counts as playing, which is what
    // lets the second FadeToTrack below through the manager's check.
    m_Lists.FadeToTrack("Nothing", 1.0f);
    EXPECT_EQ("", m_Lists.GetCurrentTrack());
    EXPECT_TRUE(m_Lists.IsPlaying());
    ASSERT_EQ(1u, Music().GetEntryCount());
    EXPECT_EQ(sdbSoundStreamEntry::E_STATE_FADING_OUT, MusicState(0));

    m_Lists.FadeToTrack("two", 1.0f);
    EXPECT_EQ("Two", m_Lists.GetCurrentTrack());
    EXPECT_EQ("Two", MusicName(0));
    EXPECT_EQ(sdbSoundStreamEntry::E_STATE_NEW, MusicState(0));
}

TEST_F(sdpSoundTest, TracksAreDeclaredAsStreamsThatEnd)
{
    // A looping stream of the same file is reported; the track is still added.
    Db().ClearSound(Db().AddStreamSound("Loopy", m_sLong.c_str()));
    Db().FindElement("Loopy")->GetVariables().bLoop = true;
    sdpPlayList* list = m_Lists.Create("Mix", "", "");
    m_Lists.AddTrack("Loopy", m_sLong, 0);
    EXPECT_TRUE(m_Log.Has(oxLogType_ERROR, "sdpSoundFile : Sound 'Loopy' already exists and is looping."));
    EXPECT_EQ(1u, list->GetTrackCount());

    // A new title becomes a streamed sound that plays once.
    m_Lists.AddTrack("Fresh", m_sLong, 0);
    msSoundDatabaseElement* fresh = Db().FindElement("Fresh");
    ASSERT_NE(nullptr, fresh);
    EXPECT_TRUE(fresh->GetVariables().bUseStreaming);
    EXPECT_FALSE(fresh->GetVariables().bLoop);
    EXPECT_EQ(m_sLong, fresh->GetFileName());

    // A title naming another file takes the track's file.
    m_Lists.AddTrack("Click", m_sLong, 0);
    msSoundDatabaseElement* click = Db().FindElement("Click");
    EXPECT_EQ(m_sLong, click->GetFileName());
    EXPECT_TRUE(click->GetVariables().bUseStreaming);
    EXPECT_EQ(0u, StreamsInUse());
    // Only "Loopy" was reported; declaring "Fresh" and redirecting "Click" logged no error.
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR));
}

TEST_F(sdpSoundTest, FrameHandlersRunInTheSoundGroup)
{
    m_Lists.Create("Short", "", "");
    m_Lists.AddTrack("a", m_sShort, 0);
    m_Lists.AddTrack("b", m_sShort, 0);
    std::vector<std::string> seen;
    auto record = [this, &seen](const char* who) {
        // Notes the handler's tag with the title current at that moment, so the order of calls
        // shows whether the list had already moved on.
        return [this, &seen, who](const cglTimeDesc&) { seen.push_back(who + m_Lists.GetCurrentTrack()); };
    };
    m_Signal.Connect(record("back:"));
    // Groups run in ascending order, so 99 and 101 enclose the sound group.
    boost::signals2::scoped_connection before = m_Signal.GetSignal().connect(99, record("99:"));
    boost::signals2::scoped_connection after = m_Signal.GetSignal().connect(101, record("101:"));
    m_Lists.Play();
    Frame(200);
    // "a" ends in this frame. The handler in group 99 still sees it, while the one in group 101
    // and the one at the back run after the manager's Update and see "b".
    const std::vector<std::string> expected = {"99:a", "101:b", "back:b"};
    EXPECT_EQ(expected, seen);

    // Stopped, the manager no longer answers frames.
    const u32 handlers = m_Signal.GetHandlerCount();
    EXPECT_TRUE(m_Lists.Stop());
    EXPECT_FALSE(m_Lists.IsTimerConnected());
    // Exactly one handler goes; the three of this test and those of others stay connected.
    EXPECT_EQ(handlers - 1, m_Signal.GetHandlerCount());
    Frame(200);
    // "b" has run out by now too, but without the frame handler nothing moves the list on, so it
    // stays current.
    EXPECT_EQ("b", m_Lists.GetCurrentTrack());
}
