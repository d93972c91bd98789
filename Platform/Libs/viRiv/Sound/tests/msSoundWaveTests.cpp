/*
 * Follows single sounds from their settings to what the headless library receives: volumes,
 * distance, pan, fades, start delays, loops and streams. AddNewSound makes an instance without
 * starting it, while the engine's PlaySound also starts it. Frame moves the manual clock first and
 * updates the engine second, so an update sees the time that has just passed. An update can remove
 * a finished sound, so the tests keep handles and look the wave up again instead of relying on an
 * old pointer.
 */
#include "msSoundListener.h"
#include "msSoundTestFixture.h"
#include "msSoundWave3D.h"
#include "msSoundWaveStream.h"
#include "TestSupport/tfSoundFiles.h"

namespace
{
using WaveTest = SoundEngineTest;

// A 3D instance of Far3D with the given distances, the listener at the origin.
msSoundHandle Place3D(msSoundDatabase& db, f32 minDistance, f32 maxDistance, f32 x)
{
    // The instance is never started, so updates do not remove it and the tests clear it
    // themselves. The cast below holds because Far3D makes a 3D wave.
    const msSoundHandle h = db.AddNewSound("Far3D", -1);
    msSoundWave3D* s = static_cast<msSoundWave3D*>(db.GetSound(h));
    s->SetDistances(minDistance, maxDistance);
    s->SetPosition3D(x, 0, 0);
    return h;
}

TEST_F(WaveTest, DistanceAttenuation)
{
    struct Case
    {
        // The factor is 1 up to the minimum distance and 0 from the maximum on. In between it is
        // the remaining share squared: for 10, 90 and 50 it is (40 / 80)² = 0.25, for 0, 100 and
        // 25 it is (75 / 100)² = 0.5625. With both distances at 50 there is no range to divide by;
        // 50 itself still counts as near and 51 as out of reach.
        f32 minDistance, maxDistance, distance, factor;
    } cases[] = {{10, 100, 100, 0}, {10, 100, 150, 0}, {10, 100, 10, 1},    {10, 100, 5, 1},
                 {50, 50, 50, 1},   {50, 50, 51, 0},   {10, 90, 50, 0.25f}, {0, 100, 25, 0.5625f}};
    for (const Case& c : cases)
    {
        const msSoundHandle h = Place3D(Db(), c.minDistance, c.maxDistance, c.distance);
        // Called directly, without a frame, so the result depends on the distance rule alone.
        Db().ApplyDistanceAttenuation(static_cast<msSoundWave3D*>(Sound(h)));
        EXPECT_FLOAT_EQ(LevelOf(h), c.factor) << c.minDistance << " " << c.maxDistance << " " << c.distance;
        Db().ClearSound(h);
    }
}

TEST_F(WaveTest, PriorityFallsWithDistancePastTheMaximum)
{
    // The factor belongs to the class, not to one sound, so setting it once covers all the cases.
    msSoundWave3D::SetDistancePriorityFactor(0.625f);
    struct Case
    {
        // Priority falls only past the maximum of 100, by 0.625 for each unit: 116 loses 16 ×
        // 0.625 = 10 and ends at 90, 260 loses exactly 100, and 5000 stops at 0 instead of going
        // negative.
        f32 distance;
        s32 priority;
    } cases[] = {{100, 100}, {50, 100}, {116, 90}, {260, 0}, {5000, 0}};
    for (const Case& c : cases)
    {
        const msSoundHandle h = Place3D(Db(), 1, 100, c.distance);
        Frame(10);
        ASSERT_NE(Sound(h), nullptr);
        EXPECT_EQ(Sound(h)->GetPriority(), c.priority) << c.distance;
        static_cast<msSoundWave3D*>(Sound(h))->SetFixedPriority(true);
        // At the origin the sound would be back inside its range with priority 100, so an
        // unchanged value shows that the fixed flag stops the update from recalculating it.
        static_cast<msSoundWave3D*>(Sound(h))->SetPosition3D(0, 0, 0);
        Frame(10);
        EXPECT_EQ(Sound(h)->GetPriority(), c.priority) << "fixed";
        Db().ClearSound(h);
    }
}

TEST_F(WaveTest, ListenerPositionCounts)
{
    const msSoundHandle h = Place3D(Db(), 10, 90, 150);
    m_pEngine->GetSoundListener()->SetPosition(100, 0, 0);
    Frame(10);
    // The sound at 150 is 50 away from the listener at 100, which gives 0.25. Measured from the
    // origin it would lie beyond the maximum and be silent.
    EXPECT_FLOAT_EQ(LevelOf(h), 0.25f);
}

TEST_F(WaveTest, VolumesMakeLevels)
{
    const msSoundHandle h = Db().AddNewSound("Hum", -1);
    msSoundWave* s = Sound(h);
    EXPECT_FLOAT_EQ(LevelOf(h), 1.0f);
    s->SetVolume(50);
    EXPECT_FLOAT_EQ(LevelOf(h), 0.5f);
    m_pEngine->Set2DVolume(0);
    EXPECT_FLOAT_EQ(LevelOf(h), 0.0f);
    // The category volume is a separate factor: the sound keeps its own 50, so raising the
    // category to 100 brings the level back to 0.5.
    EXPECT_EQ(s->GetVolume(), 50);
    m_pEngine->Set2DVolume(100);
    EXPECT_FLOAT_EQ(LevelOf(h), 0.5f);
    m_pEngine->Set3DVolume(0); // another category
    EXPECT_FLOAT_EQ(LevelOf(h), 0.5f);
    EXPECT_EQ(m_pEngine->Get3DVolume(), 0);
    const msSoundHandle later = Db().AddNewSound("Far3D", -1);
    EXPECT_FLOAT_EQ(LevelOf(later), 0.0f) << "new instances take the category volume";
}

TEST_F(WaveTest, VolumesAbove100StayFullLevel)
{
    const struct
    {
        const char* name;
        // The level is capped at 1 after all factors are multiplied, not before. Louder has volume
        // 200, so attenuation 0.5 gives 2 × 0.5 = 1 and 0.25 gives 0.5; Loud behaves like 150,
        // with 1.5 × 0.5 = 0.75. Capping the volume first would give 0.5 and 0.25 for both.
        f32 half, quarter;
    } cases[] = {{"Loud", 0.75f, 0.375f}, {"Louder", 1.0f, 0.5f}};
    for (const auto& c : cases)
    {
        const msSoundHandle h = m_pEngine->PlaySound(c.name);
        EXPECT_FLOAT_EQ(LevelOf(h), 1.0f) << c.name;
        Sound(h)->SetAttenuation(0.5f);
        EXPECT_FLOAT_EQ(LevelOf(h), c.half) << c.name;
        Sound(h)->SetAttenuation(0.25f);
        EXPECT_FLOAT_EQ(LevelOf(h), c.quarter) << c.name;
        Frame(20);
        // These sounds peak at 0.5 at full level, so the meter should show 0.1875 for Loud and
        // 0.25 for Louder.
        EXPECT_NEAR(tfMilesMeterPeak(0), 0.5f * c.quarter, 1e-3) << c.name;
        // Stopped before the next case so that its meter reading is not mixed with this sound.
        m_pEngine->StopSound(h);
    }
    // Only the level is capped; the element keeps the 200 it was given.
    EXPECT_EQ(Db().FindElement("Louder")->GetVariables().u8Volume, 200);
}

TEST_F(WaveTest, MasterVolume)
{
    const struct
    {
        u8 volume;
        f32 level;
    } cases[] = {{0, 0}, {100, 1}, {50, 0.5f}, {200, 1}};
    for (const auto& c : cases)
    {
        m_pEngine->SetMasterVolume(c.volume);
        // The getter returns the value as set, even 200, while the level handed to the driver
        // stops at 1.
        EXPECT_EQ(m_pEngine->GetMasterVolume(), c.volume);
        EXPECT_FLOAT_EQ(AIL_digital_master_volume_level(msSoundEngine::GetDigitalDriver()), c.level);
    }
}

TEST_F(WaveTest, PanBothWays)
{
    const msSoundHandle h = Db().AddNewSound("Hum", -1);
    const struct
    {
        // Pan from -10000 to 10000 maps linearly to the library's 0 to 1: (5000 + 10000) / 20000 =
        // 0.75, and the centre is 0.5.
        s32 pan;
        f32 miles;
    } cases[] = {{-10000, 0}, {0, 0.5f}, {10000, 1}, {5000, 0.75f}};
    for (const auto& c : cases)
    {
        Sound(h)->SetPan(c.pan);
        f32 volume = 0, pan = -1;
        AIL_sample_volume_pan(SampleOf(h), &volume, &pan);
        EXPECT_FLOAT_EQ(pan, c.miles) << c.pan;
        EXPECT_EQ(Sound(h)->GetPan(), c.pan);
    }
    const msSoundHandle h3 = Db().AddNewSound("Far3D", -1);
    Sound(h3)->SetPan(10000);
    // A 3D sound does not take a pan, so the value stays at 0 after the call.
    EXPECT_EQ(Sound(h3)->GetPan(), 0);
}

TEST_F(WaveTest, FadeOutRampsAndKeepsPlaying)
{
    const msSoundHandle h = m_pEngine->PlaySound("Hum");
    Sound(h)->FadeOut(1000);
    EXPECT_FLOAT_EQ(Sound(h)->GetRampLevel(), 1.0f);
    Frame(500);
    // Half of the 1000 ms has passed, so the ramp stands halfway between 1 and 0.
    EXPECT_NEAR(Sound(h)->GetRampLevel(), 0.5f, 1e-4);
    Frame(500);
    EXPECT_NEAR(Sound(h)->GetRampLevel(), 0.0f, 1e-4);
    // A fade changes only the ramp level. The silent sound goes on playing, which lets FadeIn
    // bring it back later, starting from level 0.
    EXPECT_TRUE(Sound(h)->IsPlaying());
    Sound(h)->FadeIn(200);
    EXPECT_FLOAT_EQ(Sound(h)->GetRampLevel(), 0.0f);
    Frame(200);
    EXPECT_NEAR(Sound(h)->GetRampLevel(), 1.0f, 1e-4);
}

TEST_F(WaveTest, FadeWithoutTheFilterDoesNothing)
{
    tfMilesFailFilterLookup(true);
    const msSoundHandle h = m_pEngine->PlaySound("Hum");
    Sound(h)->FadeOut(1000);
    EXPECT_FALSE(Sound(h)->EnsureRampFilter(1));
    // The ramp works through a sample processor. When the filter cannot be looked up none is
    // installed, and the sound goes on playing audibly.
    EXPECT_EQ(tfMilesCountCalls("AIL_set_sample_processor"), 0u);
    Frame(100);
    EXPECT_GT(tfMilesMeterPeak(0), 0.4f);
}

TEST_F(WaveTest, StartDelayCountsUpdates)
{
    const msSoundHandle h = m_pEngine->PlaySound("Delayed");
    ASSERT_NE(Sound(h), nullptr);
    EXPECT_FALSE(Sound(h)->IsPlaying());
    EXPECT_TRUE(m_pEngine->IsPlaying(h));
    Frame(300);
    ASSERT_NE(Sound(h), nullptr) << "a waiting sound is not finished";
    EXPECT_FALSE(Sound(h)->IsPlaying());
    // The delay is counted by updates: 300 ms is not yet enough, and after another 300 ms the
    // sound has started. From then on the elapsed value is -1, so 0 or more means a delay is still
    // being counted.
    EXPECT_EQ(Sound(h)->GetStartDelayElapsed(), 300);
    Frame(300);
    ASSERT_NE(Sound(h), nullptr);
    EXPECT_TRUE(Sound(h)->IsPlaying());
    EXPECT_EQ(Sound(h)->GetStartDelayElapsed(), -1);
}

TEST_F(WaveTest, ShortSoundGoesAtTheFirstUpdateAfterItsEnd)
{
    const msSoundHandle once = m_pEngine->PlaySound("Beep");
    const msSoundHandle looping = Db().AddNewSound("Beep", -1);
    Sound(looping)->UseLoop(true);
    Db().PlaySound(looping);
    EXPECT_EQ(tfMilesGetSample(SampleOf(once)).m_iLoopCount, 1);
    // In the library a loop count of 1 plays once and 0 repeats without end.
    EXPECT_EQ(tfMilesGetSample(SampleOf(looping)).m_iLoopCount, 0);
    Frame(60);
    EXPECT_NE(Sound(once), nullptr);
    Frame(60);
    // Beep is still there after 60 ms and over by 120 ms. The update that finds it finished
    // removes it, and its handle stops being valid along with it.
    EXPECT_EQ(Sound(once), nullptr);
    EXPECT_FALSE(Db().IsValidHandle(once));
    for (int i = 0; i < 20; ++i)
        Frame(500);
    EXPECT_NE(Sound(looping), nullptr);
    Sound(looping)->UseLoop(true);
    EXPECT_NE(m_pLog->FindAssert("msSoundWave::UseLoop () : Flag already set"), nullptr);
}

TEST_F(WaveTest, MadeButNotPlayedStays)
{
    const msSoundHandle h = Db().AddNewSound("Beep", -1);
    // Far longer than Beep lasts, yet the instance stays: it was never started and still has its
    // paused flag set.
    Frame(500);
    EXPECT_NE(Sound(h), nullptr);
    EXPECT_TRUE(Sound(h)->GetPausedFlag());
}

TEST_F(WaveTest, OggStreamReportsItsLength)
{
    const std::string ogg = Temp("music1500.ogg");
    // 33075 frames at 22050 per second make 1.5 seconds, hence the 1500 ms expected below.
    ASSERT_TRUE(tfSound::WriteOgg(ogg, 22050, 2, 33075));
    const msSoundHandle h = Db().AddStreamSound("Music", ogg.c_str());
    msSoundWaveStream* s = static_cast<msSoundWaveStream*>(Sound(h));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetTotalMs(), 1500);
    EXPECT_EQ(s->GetRemainingMs(), 1500);
    Db().PlaySound(h);
    Frame(400);
    EXPECT_EQ(s->GetCurrentMs(), 400);
    EXPECT_EQ(s->GetRemainingMs(), 1100);
    s->Stop();
    EXPECT_EQ(s->GetCurrentMs(), 0);
    Frame(100);
    EXPECT_NE(Sound(h), nullptr) << "a stopped stream is paused and rewound, not finished";
    s->Play();
    s->SetCurrentMs(1450);
    Frame(50);
    // 1450 + 50 ms reaches the end of the stream, and this further frame gives an update the
    // chance to notice it. Once the sound is removed s must not be used, so the last check goes
    // through the handle.
    Frame(10);
    EXPECT_EQ(Sound(h), nullptr);
}

TEST_F(WaveTest, MeterPeakHalvesAtVolume50)
{
    const msSoundHandle h = m_pEngine->PlaySound("Hum");
    Frame(50);
    // The full level is measured first, and the later readings on both channels are compared with
    // half of it.
    const f32 full = tfMilesMeterPeak(0);
    EXPECT_NEAR(full, 0.5f, 1e-3);
    Sound(h)->SetVolume(50);
    Frame(50);
    EXPECT_NEAR(tfMilesMeterPeak(0), full / 2, 1e-4);
    EXPECT_NEAR(tfMilesMeterPeak(1), full / 2, 1e-4);
}

TEST_F(WaveTest, ThreeDimensionalParametersRoundTrip)
{
    const msSoundHandle h = Db().AddNewSound("Far3D", -1);
    msSoundWave3D* s = static_cast<msSoundWave3D*>(Sound(h));
    msSound3DParams in;
    in.f32PosX = 1, in.f32PosY = 2, in.f32PosZ = 3;
    in.f32VelX = 1000, in.f32VelY = -500, in.f32VelZ = 0;
    in.f32ConeInnerAngle = 90, in.f32ConeOuterAngle = 180, in.f32ConeOuterVolume = 0.25f;
    in.f32MinDistance = 4, in.f32MaxDistance = 40;
    s->Set3DParams(in);
    EXPECT_FLOAT_EQ(tfMilesGetSample(SampleOf(h)).m_aVelocity[0], 1.0f) << "units per millisecond";
    EXPECT_EQ(tfMilesGetSample(SampleOf(h)).m_iAutoWet, 1);
    msSound3DParams out;
    s->Get3DParams(out);
    EXPECT_FLOAT_EQ(out.f32VelX, 1000);
    EXPECT_FLOAT_EQ(out.f32VelY, -500);
    EXPECT_FLOAT_EQ(out.f32PosZ, 3);
    EXPECT_FLOAT_EQ(out.f32ConeOuterVolume, 0.25f);
    EXPECT_FLOAT_EQ(out.f32MinDistance, 4);
    EXPECT_FLOAT_EQ(out.f32MaxDistance, 40);
}

TEST_F(WaveTest, NewThreeDimensionalInstanceTakesTheElementDistances)
{
    const msSoundHandle h = Db().AddNewSound("Far3D", -1);
    f32 mn = 0, mx = 0;
    static_cast<msSoundWave3D*>(Sound(h))->GetDistances(mn, mx);
    // SetDistances is not called here, and the zeros above match neither value, so both numbers
    // must come from the element.
    EXPECT_EQ(mn, 1.0f);
    EXPECT_EQ(mx, 1e9f);
}
} // namespace
