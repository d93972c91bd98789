/*
 * Tests the AIL sound calls on a manual clock: tfMilesAdvance moves time by whole milliseconds, so
 * positions, ends and ramps can be checked without waiting. The tfMiles control functions supply
 * what the AIL calls do not show, such as meter peaks, recorded calls and switches that force a
 * failure. All of this is global state, so the tests reset it, and startup has to come before the
 * driver is opened. Sound images are built in memory or written to temporary files.
 */
#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

#include "tfMiles.h"
#include "tfMilesControl.h"
#include "TestSupport/tfSoundFiles.h"
#include "TestSupport/tfTestSupport.h"

namespace
{
class Miles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Clears what an earlier test in the same process left behind, including failure switches
        // that some tests leave on.
        tfMilesReset();
        ASSERT_EQ(AIL_startup(), 1);
        m_hDriver = AIL_open_digital_driver(22050, 16, DIG_F_USE_SPEAKER_CONFIG, 1);
        ASSERT_NE(m_hDriver, nullptr);
    }
    void TearDown() override { tfMilesReset(); }

    // A sample holding image, kept alive by the fixture.
    HSAMPLE SampleOf(const std::vector<uint8_t>& image)
    {
        // The sample is given a pointer into this copy. When the outer vector grows it moves the
        // inner ones, whose buffers stay where they are, so the pointers of earlier samples remain
        // valid.
        m_Images.push_back(image);
        HSAMPLE s = AIL_allocate_sample_handle(m_hDriver);
        EXPECT_EQ(AIL_set_sample_file(s, m_Images.back().data(), 0, (uint32_t)m_Images.back().size()), 1);
        return s;
    }
    std::string TempFile(const char* name) { return std::string(tfTestTempRoot()) + "/" + name; }

    HDIGDRIVER m_hDriver = nullptr;
    std::vector<std::vector<uint8_t>> m_Images;
};

TEST(MilesStartup, FailureSwitchesAndRecordedArguments)
{
    tfMilesReset();
    tfMilesFailStartup(true);
    EXPECT_EQ(AIL_startup(), 0);
    // A failed startup must not count as started, and the same call has to succeed once the switch
    // is off.
    EXPECT_FALSE(tfMilesIsStarted());
    tfMilesFailStartup(false);
    EXPECT_EQ(AIL_startup(), 1);
    tfMilesFailDriver(true);
    EXPECT_EQ(AIL_open_digital_driver(22050, 16, 16, 1), nullptr);
    tfMilesFailDriver(false);
    EXPECT_NE(AIL_open_digital_driver(22050, 16, 16, 1), nullptr);
    ASSERT_NE(tfMilesLastCall("AIL_open_digital_driver"), nullptr);
    EXPECT_EQ(tfMilesLastCall("AIL_open_digital_driver")->m_sArgs, "22050, 16, 16, 1");
    // The refused attempt is recorded as well as the successful one.
    EXPECT_EQ(tfMilesCountCalls("AIL_open_digital_driver"), 2u);
    AIL_shutdown();
    EXPECT_FALSE(tfMilesHasDriver());
    tfMilesReset();
}

TEST(MilesStartup, NoDriverBeforeStartup)
{
    tfMilesReset();
    EXPECT_EQ(AIL_open_digital_driver(22050, 16, 16, 1), nullptr);
}

struct WavCase
{
    uint32_t rate;
    uint16_t channels;
    uint16_t bits;
};

TEST_F(Miles, WavInfoReadsTheFormat)
{
    const WavCase cases[] = {{22050, 1, 16}, {44100, 2, 16}, {11025, 1, 8}, {8000, 2, 8}, {12345, 1, 16}};
    for (const WavCase& c : cases)
    {
        const std::vector<uint8_t> image = tfSound::Wav(c.rate, c.channels, 100, 0.5f, c.bits);
        AILSOUNDINFO info{};
        ASSERT_EQ(AIL_WAV_info(image.data(), (uint32_t)image.size(), &info), 1) << c.rate;
        EXPECT_EQ(info.rate, c.rate);
        EXPECT_EQ(info.channels, c.channels);
        EXPECT_EQ(info.bits, c.bits);
        // The count is the same for mono and stereo images, so it is in frames and not in single
        // channel values.
        EXPECT_EQ(info.samples, 100u);
    }
}

TEST_F(Miles, BadImagesAreRefused)
{
    std::vector<uint8_t> good = tfSound::Wav(22050, 1, 100);
    std::vector<uint8_t> zeroRate = good;
    // In the plain 44-byte WAV header the rate is in bytes 24 to 27 and the channel count in bytes
    // 22 and 23.
    zeroRate[24] = zeroRate[25] = zeroRate[26] = zeroRate[27] = 0;
    std::vector<uint8_t> zeroChannels = good;
    zeroChannels[22] = zeroChannels[23] = 0;
    std::vector<uint8_t> headerOnly(good.begin(), good.begin() + 44);
    // Thirty bytes end in the middle of the format chunk, so a reader that trusts the chunk's
    // stated size would run past the buffer.
    std::vector<uint8_t> cutHeader(good.begin(), good.begin() + 30);
    std::vector<uint8_t> garbage(200, 0x5A);
    struct Case
    {
        const char* name;
        std::vector<uint8_t>* image;
    } cases[] = {{"zero rate", &zeroRate},
                 {"zero channels", &zeroChannels},
                 {"no frames", &headerOnly},
                 {"cut header", &cutHeader},
                 {"garbage", &garbage}};
    for (const Case& c : cases)
    {
        AILSOUNDINFO info{};
        EXPECT_EQ(AIL_WAV_info(c.image->data(), (uint32_t)c.image->size(), &info), 0) << c.name;
        HSAMPLE s = AIL_allocate_sample_handle(m_hDriver);
        EXPECT_EQ(AIL_set_sample_file(s, c.image->data(), 0, (uint32_t)c.image->size()), 0) << c.name;
        EXPECT_EQ(AIL_sample_status(s), (uint32_t)SMP_DONE) << c.name;
        // Starting a sample whose image was refused must have no effect: it stays done and does
        // not play.
        AIL_start_sample(s);
        EXPECT_EQ(AIL_sample_status(s), (uint32_t)SMP_DONE) << c.name;
        AIL_release_sample_handle(s);
    }
    AILSOUNDINFO info{};
    EXPECT_EQ(AIL_WAV_info(good.data(), 0, &info), 0);
    // This size is one more than a signed 32-bit integer can hold. It has to be refused before any
    // data is read, because the buffer is far smaller.
    EXPECT_EQ(AIL_WAV_info(good.data(), 0x80000000u, &info), 0);
}

TEST_F(Miles, TruncatedDataPlaysOnlyWhatIsThere)
{
    // The header claims 1000 frames; only 300 follow.
    std::vector<uint8_t> image = tfSound::Wav(22050, 1, 1000);
    // A 44-byte header and 300 mono frames of two bytes make 644 bytes, while the header goes on
    // claiming 1000 frames.
    image.resize(44 + 300 * 2);
    image.shrink_to_fit();
    HSAMPLE s = SampleOf(image);
    tfMilesSampleState st = tfMilesGetSample(s);
    EXPECT_TRUE(st.m_bHasData);
    EXPECT_LE(st.m_iFrames, 300);
    AIL_start_sample(s);
    // 100 ms is 2205 frames, far past the 300 that exist.
    tfMilesAdvance(100);
    EXPECT_EQ(AIL_sample_status(s), (uint32_t)SMP_DONE);
}

TEST_F(Miles, StatusesThroughALife)
{
    HSAMPLE empty = AIL_allocate_sample_handle(m_hDriver);
    // A handle without data reports done, while one with data that was never started reports
    // stopped.
    EXPECT_EQ(AIL_sample_status(empty), (uint32_t)SMP_DONE);

    HSAMPLE s = SampleOf(tfSound::Wav(22050, 1, 2205)); // 100 ms
    EXPECT_EQ(AIL_sample_status(s), (uint32_t)SMP_STOPPED) << "set up, never started";
    AIL_resume_sample(s);
    EXPECT_EQ(AIL_sample_status(s), (uint32_t)SMP_STOPPED) << "resume does not start a set-up sample";
    AIL_set_sample_loop_count(s, 1);
    AIL_start_sample(s);
    EXPECT_EQ(AIL_sample_status(s), (uint32_t)SMP_PLAYING);
    tfMilesAdvance(40);
    AIL_stop_sample(s);
    EXPECT_EQ(AIL_sample_status(s), (uint32_t)SMP_STOPPED);
    // Time must not move a stopped sample. It stopped at 40 ms of 100, so after the resume 59 ms
    // reach 99 and it still plays, and one more millisecond ends it.
    tfMilesAdvance(500);
    AIL_resume_sample(s);
    EXPECT_EQ(AIL_sample_status(s), (uint32_t)SMP_PLAYING);
    tfMilesAdvance(59);
    EXPECT_EQ(AIL_sample_status(s), (uint32_t)SMP_PLAYING);
    tfMilesAdvance(1);
    EXPECT_EQ(AIL_sample_status(s), (uint32_t)SMP_DONE);
    AIL_start_sample(s);
    // Ending differs from stopping: the sample goes straight to done instead of a stopped state
    // that could be resumed.
    AIL_end_sample(s);
    EXPECT_EQ(AIL_sample_status(s), (uint32_t)SMP_DONE);
}

TEST_F(Miles, LoopCounts)
{
    // A count of 0 repeats without end, and any other count is the total number of plays. The
    // sound lasts 100 ms, so three plays are still running at 299 ms and done at 300.
    struct Case
    {
        int32_t loops;
        uint32_t advanceMs;
        uint32_t status;
    } cases[] = {
        {0, 10000, SMP_PLAYING}, {1, 99, SMP_PLAYING}, {1, 100, SMP_DONE}, {3, 299, SMP_PLAYING}, {3, 300, SMP_DONE}};
    for (const Case& c : cases)
    {
        HSAMPLE s = SampleOf(tfSound::Wav(22050, 1, 2205));
        AIL_set_sample_loop_count(s, c.loops);
        AIL_start_sample(s);
        tfMilesAdvance(c.advanceMs);
        EXPECT_EQ(AIL_sample_status(s), c.status) << c.loops << " " << c.advanceMs;
        AIL_release_sample_handle(s);
    }
}

TEST_F(Miles, MeterFollowsLevelsPanAndMaster)
{
    HSAMPLE s = SampleOf(tfSound::Wav(22050, 1, 22050, 0.5f));
    // Repeats without end so that the sound cannot run out while the cases are stepped through.
    AIL_set_sample_loop_count(s, 0);
    AIL_start_sample(s);
    struct Case
    {
        // The expected peak is the amplitude 0.5 times the channel level, the pan share and the
        // master level. In the last case that is 0.5 * 1 * 0.5 = 0.25 on the left and 0.5 * 0.2 *
        // 0.5 = 0.05 on the right.
        float left, right, pan, master;
        float peakL, peakR;
    } cases[] = {
        {1, 1, 0.5f, 1, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f, 1, 0.25f, 0.25f}, {1, 1, 0.0f, 1, 0.5f, 0.0f},
        {1, 1, 1.0f, 1, 0.0f, 0.5f}, {1, 1, 0.5f, 0, 0.0f, 0.0f},         {1, 0.2f, 0.5f, 0.5f, 0.25f, 0.05f},
    };
    for (const Case& c : cases)
    {
        AIL_set_sample_volume_levels(s, c.left, c.right);
        // Volume and pan must work on top of the channel levels set just before, not replace them:
        // in the second case levels of 0.5 still halve the peak after this call.
        AIL_set_sample_volume_pan(s, 1, c.pan);
        AIL_set_digital_master_volume_level(m_hDriver, c.master);
        tfMilesAdvance(20);
        EXPECT_NEAR(tfMilesMeterPeak(0), c.peakL, 1e-3) << c.left << " " << c.pan << " " << c.master;
        EXPECT_NEAR(tfMilesMeterPeak(1), c.peakR, 1e-3) << c.right << " " << c.pan << " " << c.master;
    }
    AIL_stop_sample(s);
    // The meter shows what was last mixed, so time has to move once more before it can fall to
    // zero.
    tfMilesAdvance(20);
    EXPECT_EQ(tfMilesMeterPeak(0), 0.0f);
}

TEST_F(Miles, TwoSamplesAddUp)
{
    HSAMPLE a = SampleOf(tfSound::Wav(22050, 1, 22050, 0.25f));
    // Differs from the first sample in rate and channel count, so the sum is right only if both
    // are converted to the driver's format. The peaks add up as 0.25 + 0.25.
    HSAMPLE b = SampleOf(tfSound::Wav(44100, 2, 44100, 0.25f));
    AIL_start_sample(a);
    AIL_start_sample(b);
    tfMilesAdvance(10);
    EXPECT_NEAR(tfMilesMeterPeak(0), 0.5f, 1e-3);
    EXPECT_NEAR(tfMilesMeterPeak(1), 0.5f, 1e-3);
}

TEST_F(Miles, RampFilter)
{
    HSAMPLE s = SampleOf(tfSound::Wav(22050, 1, 22050, 0.5f));
    HPROVIDER none = 0;
    EXPECT_EQ(AIL_find_filter("Echo", &none), 0);
    tfMilesFailFilterLookup(true);
    EXPECT_EQ(AIL_find_filter("Volume Ramp Filter", &none), 0);
    tfMilesFailFilterLookup(false);
    HPROVIDER ramp = 0;
    ASSERT_EQ(AIL_find_filter("Volume Ramp Filter", &ramp), 1);
    float at = -1;
    // Without a processor in the stage there is no property to read, and the call returns 0.
    EXPECT_EQ(AIL_sample_stage_property(s, SP_FILTER_0, "Ramp At", &at, nullptr, nullptr), 0) << "no filter yet";
    AIL_set_sample_processor(s, SP_FILTER_0, ramp);
    EXPECT_EQ(AIL_sample_processor(s, SP_FILTER_0), ramp);
    AIL_set_sample_loop_count(s, 0);
    AIL_start_sample(s);
    const float zero = 0, one = 1, second = 1000;
    // The first pointer receives a value and the second supplies one, so a read passes only the
    // first and a write only the second. The time is set before the target because setting the
    // target begins the ramp; with a time of zero the level jumps to 1 at once, without the clock
    // moving.
    AIL_sample_stage_property(s, SP_FILTER_0, "Ramp Time", nullptr, &zero, nullptr);
    AIL_sample_stage_property(s, SP_FILTER_0, "Ramp To", nullptr, &one, nullptr);
    AIL_sample_stage_property(s, SP_FILTER_0, "Ramp At", &at, nullptr, nullptr);
    EXPECT_EQ(at, 1.0f);
    AIL_sample_stage_property(s, SP_FILTER_0, "Ramp Time", nullptr, &second, nullptr);
    AIL_sample_stage_property(s, SP_FILTER_0, "Ramp To", nullptr, &zero, nullptr);
    // From 1 to 0 over 1000 ms the level falls by 0.25 in each 250 ms. The last step goes beyond
    // the end of the ramp and must stay at 0.
    const struct
    {
        uint32_t advance;
        float at;
    } steps[] = {{250, 0.75f}, {250, 0.5f}, {500, 0.0f}, {500, 0.0f}};
    for (const auto& step : steps)
    {
        tfMilesAdvance(step.advance);
        AIL_sample_stage_property(s, SP_FILTER_0, "Ramp At", &at, nullptr, nullptr);
        EXPECT_NEAR(at, step.at, 1e-4);
    }
    // A ramp down to silence does not end the sample, which goes on playing unheard.
    EXPECT_EQ(AIL_sample_status(s), (uint32_t)SMP_PLAYING);
    EXPECT_EQ(tfMilesMeterPeak(0), 0.0f);
}

TEST_F(Miles, StreamsFromFiles)
{
    const std::string ogg = TempFile("miles_tone.ogg");
    // 33075 frames at 22050 Hz are 1.5 seconds.
    ASSERT_TRUE(tfSound::WriteOgg(ogg, 22050, 2, 33075)); // 1500 ms
    HSTREAM st = AIL_open_stream(m_hDriver, ogg.c_str(), 0);
    ASSERT_NE(st, nullptr);
    int32_t total = 0, current = -1;
    AIL_stream_ms_position(st, &total, &current);
    EXPECT_EQ(total, 1500);
    EXPECT_EQ(current, 0);
    EXPECT_EQ(AIL_stream_status(st), (uint32_t)SMP_STOPPED);
    AIL_set_stream_loop_count(st, 1);
    AIL_start_stream(st);
    tfMilesAdvance(500);
    AIL_stream_ms_position(st, &total, &current);
    EXPECT_EQ(current, 500);
    EXPECT_GT(tfMilesMeterPeak(0), 0.1f);
    AIL_pause_stream(st, 1);
    EXPECT_EQ(AIL_stream_status(st), (uint32_t)SMP_STOPPED);
    AIL_pause_stream(st, 0);
    // Placed 100 ms before the end, so the next advance reaches 1500 ms exactly and the single
    // play is over.
    AIL_set_stream_ms_position(st, 1400);
    tfMilesAdvance(100);
    EXPECT_EQ(AIL_stream_status(st), (uint32_t)SMP_DONE);
    AIL_close_stream(st);
    EXPECT_EQ(tfMilesLiveStreams(), 0u);
    // A stream's own sample must go with it; otherwise each opened stream would leave one behind.
    EXPECT_EQ(tfMilesLiveSamples(), 0u);
}

TEST_F(Miles, StreamsThatDoNotOpen)
{
    const std::string garbage = TempFile("miles_garbage.ogg");
    ASSERT_TRUE(tfSound::WriteBytes(garbage, std::vector<uint8_t>(500, 0x33)));
    const std::string empty = TempFile("miles_empty.wav");
    ASSERT_TRUE(tfSound::WriteBytes(empty, {}));
    const std::string cut = TempFile("miles_cut.ogg");
    const std::string ogg = TempFile("miles_full.ogg");
    ASSERT_TRUE(tfSound::WriteOgg(ogg, 22050, 1, 4000));
    FILE* f = fopen(ogg.c_str(), "rb");
    // Forty bytes are a genuine beginning of an Ogg file, so a check of the signature alone would
    // accept it although no audio follows.
    std::vector<uint8_t> bytes(40);
    ASSERT_EQ(fread(bytes.data(), 1, bytes.size(), f), bytes.size());
    fclose(f);
    ASSERT_TRUE(tfSound::WriteBytes(cut, bytes));
    const std::string huge = TempFile("miles_huge.wav");
    ASSERT_TRUE(tfSound::WriteBytes(huge, tfSound::Wav(22050, 1, 100)));
    // Grows the file to 2 GiB without taking up the disk space. Its header is still that of a good
    // short sound, so the size is the only reason to refuse it.
    ASSERT_EQ(truncate(huge.c_str(), 0x80000000LL), 0); // sparse
    for (const std::string& path : {garbage, empty, cut, huge, TempFile("missing.ogg"), std::string()})
        EXPECT_EQ(AIL_open_stream(m_hDriver, path.c_str(), 0), nullptr) << path;
    // The file used here is complete, so the failure comes from the switch. The switch stays on,
    // and the fixture's reset has to clear it.
    tfMilesFailStreamOpen(true);
    EXPECT_EQ(AIL_open_stream(m_hDriver, ogg.c_str(), 0), nullptr);
}

TEST_F(Miles, ListenerMovesByVelocityPerMillisecond)
{
    AIL_set_listener_3D_position(m_hDriver, 1, 2, 3);
    AIL_set_listener_3D_velocity_vector(m_hDriver, 0.01f, 0, -0.002f);
    // The velocity is per millisecond: after 500 ms x is 1 + 0.01 * 500 = 6 and z is 3 - 0.002 *
    // 500 = 2, while y stays at 2.
    AIL_update_listener_3D_position(m_hDriver, 500);
    float x, y, z;
    AIL_listener_3D_position(m_hDriver, &x, &y, &z);
    EXPECT_FLOAT_EQ(x, 6);
    EXPECT_FLOAT_EQ(y, 2);
    EXPECT_FLOAT_EQ(z, 2);
    AIL_set_3D_rolloff_factor(m_hDriver, 0.5f);
    AIL_set_3D_doppler_factor(m_hDriver, 2);
    EXPECT_EQ(tfMilesGetListener().m_fRolloffFactor, 0.5f);
    EXPECT_EQ(AIL_3D_doppler_factor(m_hDriver), 2.0f);
}

TEST_F(Miles, StaleHandlesAreIgnored)
{
    HSAMPLE s = SampleOf(tfSound::Wav(22050, 1, 100));
    AIL_release_sample_handle(s);
    AIL_start_sample(s);
    // A released handle must still be recognised as free, and the start before this must not bring
    // it back to life.
    EXPECT_EQ(AIL_sample_status(s), (uint32_t)SMP_FREE);
    tfMilesFailSampleAllocation(true);
    EXPECT_EQ(AIL_allocate_sample_handle(m_hDriver), nullptr);
}

TEST_F(Miles, PlaybackRateAndBytePositions)
{
    HSAMPLE s = SampleOf(tfSound::Wav(22050, 2, 22050));
    // Positions are in bytes: a 16-bit stereo frame takes 4, so this is frame 1000.
    AIL_set_sample_position(s, 4 * 1000);
    EXPECT_EQ(AIL_sample_position(s), 4000u);
    AIL_set_sample_playback_rate(s, 44100);
    AIL_start_sample(s); // from the start
    tfMilesAdvance(100);
    // Counted in frames of the source: at 44100 per second, 100 ms use up 4410. Had the start kept
    // the position set earlier, this would be 5410.
    EXPECT_EQ(tfMilesGetSample(s).m_dFramePosition, 4410.0);
}
} // namespace
