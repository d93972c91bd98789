// The mixed sound through an SDL audio device: SDL's disk driver writes what the device
// played to a raw file (22050 Hz, 16-bit stereo) and the dummy driver only takes it.
// Both pace themselves on the real clock.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "tfMiles.h"
#include "tfMilesControl.h"
#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfTestSupport.h"

namespace
{
// Shared by the WAV image, the driver and FrequencyOf, so one source frame is one device frame and
// the measured pitch needs no conversion.
constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

// A mono 16-bit WAV image of a sine, written by libsndfile to a file and read back.
std::vector<uint8_t> SineWav(const std::string& path, double hz, double amplitude, double seconds)
{
    SF_INFO info{};
    info.samplerate = kRate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file)
        return {};
    const int frames = (int)(seconds * kRate);
    std::vector<double> data((size_t)frames);
    for (int i = 0; i < frames; ++i)
        data[(size_t)i] = amplitude * std::sin(2.0 * kPi * hz * i / kRate);
    // libsndfile maps doubles from -1 to 1 onto the full 16-bit range, so an amplitude of 0.5
    // peaks near 16384.
    sf_write_double(file, data.data(), frames);
    // Closing completes the header and flushes the data, so it has to come before the file is read
    // back.
    sf_close(file);
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Joins the bytes as little-endian pairs: 0x00 0x40 becomes 0x4000, or 16384. The casts to uint8_t
// keep a low byte of 0x80 or more from being sign-extended over the high byte. A file that cannot
// be opened gives an empty vector, and an odd last byte is dropped.
std::vector<int16_t> ReadRaw(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int16_t> samples(bytes.size() / 2);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = (int16_t)((uint8_t)bytes[i * 2] | ((uint8_t)bytes[i * 2 + 1] << 8));
    return samples;
}

// Channel 0 is left and 1 is right in the interleaved data. Samples are widened to int before abs,
// so -32768 gives 32768. A range with no frames gives 0, so callers that expect silence must first
// make sure there are frames to look at.
int PeakOf(const std::vector<int16_t>& stereo, int channel, size_t fromFrame = 0)
{
    int peak = 0;
    for (size_t f = fromFrame; f * 2 + 1 < stereo.size(); ++f)
        peak = std::max(peak, std::abs((int)stereo[f * 2 + (size_t)channel]));
    return peak;
}

// The frequency of the left channel from its sign changes over the frames that sound.
double FrequencyOf(const std::vector<int16_t>& stereo)
{
    // A sine changes sign twice per cycle, so 440 changes over half a second give 440 / 2 / 0.5 =
    // 440 Hz. Zero samples are skipped, which keeps silence before the sound out of the measured
    // span and stops a sample that is exactly zero from counting as a change.
    size_t first = 0, last = 0, crossings = 0;
    bool seen = false;
    int previous = 0;
    for (size_t f = 0; f * 2 < stereo.size(); ++f)
    {
        const int v = stereo[f * 2];
        if (v == 0)
            continue;
        if (!seen)
        {
            seen = true;
            first = f;
        }
        else if ((v > 0) != (previous > 0))
        {
            ++crossings;
            last = f;
        }
        previous = v;
    }
    // Fewer than two sign changes give no usable span, so the result is 0.
    if (crossings < 2 || last <= first)
        return 0.0;
    return (double)crossings / 2.0 / ((double)(last - first) / kRate);
}

void Sleep(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

// Makes a fresh sine image for each test and resets the mixer's global state before and after it.
// The image lasts three seconds, longer than any test here plays, so the sound never runs out by
// itself. It is a member so that its bytes outlive the samples that play them.
class MilesDevice : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tfMilesReset();
        m_sRaw = std::string(tfTestTempRoot()) + "/device.raw";
        m_Image = SineWav(std::string(tfTestTempRoot()) + "/sine.wav", 440.0, 0.5, 3.0);
        ASSERT_FALSE(m_Image.empty());
    }
    void TearDown() override
    {
        tfMilesReset();
        tfMilesUseDevice(nullptr);
    }

    // Starts the driver on the disk (or another) SDL driver.
    HDIGDRIVER Open(const char* driver)
    {
        tfMilesUseDevice(driver, m_sRaw.c_str());
        // The ASSERT macros work only in functions returning void, so this helper uses EXPECT and
        // leaves the check of the returned handle to its caller.
        EXPECT_EQ(AIL_startup(), 1);
        return AIL_open_digital_driver(kRate, 16, DIG_F_USE_SPEAKER_CONFIG, 1);
    }

    HSAMPLE Play(HDIGDRIVER driver, float pan)
    {
        HSAMPLE sample = AIL_allocate_sample_handle(driver);
        EXPECT_EQ(AIL_set_sample_file(sample, m_Image.data(), 0, (uint32_t)m_Image.size()), 1);
        AIL_set_sample_volume_pan(sample, 1.0f, pan);
        AIL_start_sample(sample);
        return sample;
    }

    // Plays for a while, closes the device and reads what it wrote.
    std::vector<int16_t> PlayedFor(double seconds, float pan, float master)
    {
        HDIGDRIVER driver = Open("disk");
        EXPECT_NE(driver, nullptr);
        EXPECT_TRUE(tfMilesHasDevice());
        AIL_set_digital_master_volume_level(driver, master);
        Play(driver, pan);
        Sleep(seconds);
        // The device has to be closed before the raw file is read, or the tail of what was played
        // might not be written yet.
        AIL_shutdown();
        EXPECT_FALSE(tfMilesHasDevice());
        return ReadRaw(m_sRaw);
    }

    std::string m_sRaw;
    std::vector<uint8_t> m_Image;
};

TEST_F(MilesDevice, TheDiskDriverWritesTheMixedSineAtTheDriversFormat)
{
    const std::vector<int16_t> played = PlayedFor(0.5, 0.5f, 1.0f);
    const double frames = (double)played.size() / 2;
    // Half a second is 11025 frames. The margin of 2048 frames, about 93 ms, allows for the block
    // size and for the inexact sleep.
    EXPECT_NEAR(frames, 0.5 * kRate, 2048.0) << "SDL's disk driver paces in real time";
    // Half of full scale is 16384 and 164 is one percent of it. Centre pan leaves both channels at
    // the full level instead of dividing it between them.
    EXPECT_NEAR(PeakOf(played, 0), 16384, 164);
    EXPECT_NEAR(PeakOf(played, 1), 16384, 164);
    EXPECT_NEAR(FrequencyOf(played), 440.0, 8.8);
}

TEST_F(MilesDevice, PanAndMasterVolumeShapeTheWrittenFrames)
{
    struct Row
    {
        float pan, master;
        int left, right;
    };
    // Pan 0 is wholly left and 1 wholly right, and a master level of 0.5 halves the peak from
    // 16384 to 8192.
    const Row rows[] = {{0.0f, 1.0f, 16384, 0}, {1.0f, 1.0f, 0, 16384}, {0.5f, 0.5f, 8192, 8192}};
    for (const Row& row : rows)
    {
        tfMilesReset();
        const std::vector<int16_t> played = PlayedFor(0.3, row.pan, row.master);
        // A nearly empty file would let the silent channel pass for the wrong reason.
        ASSERT_GT(played.size(), 2000u) << row.pan;
        // One percent plus one: 164 for a full channel, 82 for a halved one and 1 for a silent
        // one.
        EXPECT_NEAR(PeakOf(played, 0), row.left, row.left / 100 + 1) << "pan " << row.pan << " master " << row.master;
        EXPECT_NEAR(PeakOf(played, 1), row.right, row.right / 100 + 1) << "pan " << row.pan << " master " << row.master;
    }
}

TEST_F(MilesDevice, TheFramesAfterAStopAreSilent)
{
    HDIGDRIVER driver = Open("disk");
    ASSERT_NE(driver, nullptr);
    ASSERT_TRUE(tfMilesHasDevice());
    HSAMPLE sample = Play(driver, 0.5f);
    Sleep(0.3);
    AIL_stop_sample(sample);
    // Read after the stop, not before: a block delivered between the two calls could still carry
    // the sine and would then be counted among the silent frames.
    const int64_t stoppedAt = tfMilesDeviceFrames();
    Sleep(0.3);
    AIL_shutdown();
    const std::vector<int16_t> played = ReadRaw(m_sRaw);
    // SDL writes silence of its own while the device is still paused after the open: the
    // file holds that many frames more than the callback delivered, ahead of them.
    const int64_t ahead = (int64_t)played.size() / 2 - tfMilesDeviceFrames();
    ASSERT_GE(ahead, 0);
    // Turns the callback's frame count into a position in the file. If the file has 14000 frames
    // and the callback delivered 13000, 1000 lie ahead, so a stop at 6600 is found at 7600.
    const size_t stopFrame = (size_t)(stoppedAt + ahead);
    ASSERT_GT(played.size() / 2, stopFrame + 2048) << "the device went on after the stop";
    EXPECT_GT(PeakOf(played, 0), 16000) << "the sine before the stop";
    // Exactly zero, with no margin: a stopped sample must add nothing to the mix.
    EXPECT_EQ(PeakOf(played, 0, stopFrame), 0);
    EXPECT_EQ(PeakOf(played, 1, stopFrame), 0);
}

TEST_F(MilesDevice, TheDummyDriverTakesTheFramesAndTheMeterReadsThem)
{
    HDIGDRIVER driver = Open("dummy");
    ASSERT_NE(driver, nullptr);
    ASSERT_TRUE(tfMilesHasDevice());
    Play(driver, 0.5f);
    Sleep(0.3);
    EXPECT_GT(tfMilesDeviceFrames(), 0);
    // This driver writes no file, so the level is read from the meter, where full scale is 1.
    EXPECT_NEAR(tfMilesMeterPeak(0), 0.5f, 0.005f);
    EXPECT_NEAR(tfMilesMeterPeak(1), 0.5f, 0.005f);
    // Closing the driver alone must let go of the device, without AIL_shutdown.
    AIL_close_digital_driver(driver);
    EXPECT_FALSE(tfMilesHasDevice());
}

TEST_F(MilesDevice, WithoutADeviceTheDriverOpensHeadless)
{
    struct Row
    {
        const char* output;
        const char* driver; // SDL_AUDIODRIVER, null for unset
        s32 logType;        // of the report, -1 for none
        const char* text;
    };
    // The rows differ in how serious the report is: none asks for silence and reports nothing,
    // auto only informs, sdl is an error because a device was demanded, and an unknown word is a
    // warning. The first and last rows name an SDL driver that works, so there it is the setting
    // that keeps the device closed.
    const Row rows[] = {
        {"none", "dummy", -1, ""},
        {"auto", "no-such-driver", oxLogType_INFO, "no sound device ("},
        {"sdl", "no-such-driver", oxLogType_ERROR, "Platform/Sound=sdl: no sound device ("},
        {"loud", "dummy", oxLogType_WARNING, "Platform/Sound: 'loud' is not auto, sdl or none; no sound device"},
    };
    for (const Row& row : rows)
    {
        tfRecordingLog log;
        tfMilesReset();
        // The environment and the output setting must both be in place before the driver is
        // opened, since that is when they take effect.
        setenv("SDL_AUDIODRIVER", row.driver, 1);
        tfMilesSetOutput(row.output);
        ASSERT_EQ(AIL_startup(), 1);
        HDIGDRIVER driver = AIL_open_digital_driver(kRate, 16, DIG_F_USE_SPEAKER_CONFIG, 1);
        ASSERT_NE(driver, nullptr) << row.output << ": the game runs without sound";
        EXPECT_FALSE(tfMilesHasDevice()) << row.output;
        if (row.logType >= 0)
            EXPECT_TRUE(log.FindIf([&](const tfRecordingLog::Record& r) {
                // rfind from position 0 is a prefix test, so the reason that follows the bracket
                // may differ between systems.
                return r.m_iType == row.logType && r.m_sText.rfind(row.text, 0) == 0;
            }) != nullptr)
                << row.output;
        else
            EXPECT_EQ(log.CountFrom(oxLogType_INFO, "SOUND") + log.CountFrom(oxLogType_ERROR, "SOUND"), 0u);
        // Headless mixing as before: the manual clock plays the sample.
        HSAMPLE sample = Play(driver, 0.5f);
        tfMilesAdvance(100);
        EXPECT_NEAR(tfMilesMeterPeak(0), 0.5f, 0.005f) << row.output;
        // 100 ms at 22050 Hz is 2205 frames, so the position must have passed 2000.
        EXPECT_GT(tfMilesGetSample(sample).m_dFramePosition, 2000.0) << row.output;
        AIL_shutdown();
        unsetenv("SDL_AUDIODRIVER");
    }
}
} // namespace
