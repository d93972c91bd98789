/*
 * Drives cglTimer with a test clock that moves only when told to, and checks the deltas, pauses,
 * rasters and precision that result. The fixture supplies a log, a clock and a working night/day
 * cycle; the table tests build a new timer and clock for each row so that no time carries over
 * between rows. Since an update measures from the previous reading, a test first spends one update
 * on the starting reading where that first delta would disturb its numbers. Raster 3 also reaches
 * the night/day cycle through the global graphics link, even for timers created locally in a test.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>

#include "TestSupport/cglTestClock.h"
#include "TestSupport/tfStringTable.h"
#include "cglTimer.h"

namespace
{
// The member order matters: the timer keeps a plain pointer to the clock and the graphics scope
// one to the night/day cycle, so each of those two is declared before its user and destroyed after
// it.
class cglTimerTest : public ::testing::Test
{
protected:
    cglTimerTest() : m_Graphics(cglScopedGraphics::E_NIGHTDAY, &m_NightDay) { m_Timer.SetClock(&m_Clock); }

    // One update whose clock reading moved by the given milliseconds.
    void Frame(s64 ms)
    {
        // The clock moves first, so the update that follows sees exactly this step as its delta.
        m_Clock.Advance(ms);
        m_Timer.Update();
    }

    tfStringTableLog m_Log;
    cglTestClock m_Clock;
    cglTestNightDay m_NightDay;
    cglScopedGraphics m_Graphics;
    cglTimer m_Timer;
};

// One row of the frame table: the settings and the clock step first, then the values expected
// after the update.
struct FrameCase
{
    const char* m_pName;
    f32 m_fLimit;
    f32 m_fScale;
    bool m_bPaused;
    int m_iOverride; // 0 none, 1 returns true with 0.018, 2 returns false after writing 7
    s64 m_iFrameMs;
    f32 m_fDelta;
    f32 m_fFps;
    f32 m_fGameDelta;
    f32 m_fRaster1; // raster 1 delta (bounded to 0.1 s, paused with the timer)
};

// The scale row separates the two kinds of time: 40 ms at scale 2 gives a game delta of 0.08,
// while raster 1 still steps by 0.04. In the 12 s rows raster 1 stays at its own bound of 0.1,
// whatever the timer's limit.
const FrameCase kFrameCases[] = {
    {"12 s clamped to the 5 s limit", 5.0f, 1.0f, false, 0, 12000, 5.0f, 0.2f, 5.0f, 0.1f},
    {"limit 0 never bounds", 0.0f, 1.0f, false, 0, 12000, 12.0f, 1.0f / 12.0f, 12.0f, 0.1f},
    {"below the limit", 5.0f, 1.0f, false, 0, 50, 0.05f, 20.0f, 0.05f, 0.05f},
    {"exactly at the limit", 5.0f, 1.0f, false, 0, 5000, 5.0f, 0.2f, 5.0f, 0.1f},
    {"two updates in one millisecond", 5.0f, 1.0f, false, 0, 0, 0.0f, 0.0f, 0.0f, 0.0f},
    {"time scale 2", 5.0f, 2.0f, false, 0, 40, 0.04f, 25.0f, 0.08f, 0.04f},
    {"paused: real delta still measured", 5.0f, 1.0f, true, 0, 40, 0.04f, 25.0f, 0.0f, 0.0f},
    {"override 0.018 ignores the clock", 5.0f, 1.0f, false, 1, 12000, 0.018f, 1.0f / 0.018f, 0.018f, 0.018f},
    {"override is not limited", 0.01f, 1.0f, false, 1, 3, 0.018f, 1.0f / 0.018f, 0.018f, 0.018f},
    {"override refusing falls back to the limit", 5.0f, 1.0f, false, 2, 12000, 5.0f, 0.2f, 5.0f, 0.1f},
};

TEST_F(cglTimerTest, FrameDeltaTable)
{
    for (const FrameCase& c : kFrameCases)
    {
        SCOPED_TRACE(c.m_pName);
        cglTimer timer;
        cglTestClock clock;
        // A start other than 0 makes the first delta 100 s before limiting, which must not show up
        // in the checked frame.
        clock.Set(100000);
        timer.SetClock(&clock);
        timer.SetDeltaLimit(c.m_fLimit);
        timer.SetTimeScale(c.m_fScale);
        // Runs before the pause and the override are set, so both affect only the second update.
        timer.Update(); // the first reading, bounded by whatever limit
        timer.SetPaused(c.m_bPaused);
        if (c.m_iOverride == 1)
            timer.SetDeltaOverride([](f32& d) {
                d = 0.018f;
                return true;
            });
        else if (c.m_iOverride == 2)
            timer.SetDeltaOverride([](f32& d) {
                d = 7.0f;
                return false;
            });
        // The first update has already added to the game time, so only the difference belongs to
        // the checked frame.
        const f64 gameTimeBefore = timer.GetGameTime();
        clock.Advance(c.m_iFrameMs);
        timer.Update();

        EXPECT_FLOAT_EQ(c.m_fDelta, timer.GetDelta());
        EXPECT_FLOAT_EQ(c.m_fFps, timer.GetFps());
        EXPECT_FLOAT_EQ(c.m_fGameDelta, timer.GetGameDelta());
        EXPECT_NEAR(c.m_fGameDelta, timer.GetGameTime() - gameTimeBefore, 1e-6);
        EXPECT_FLOAT_EQ(c.m_fRaster1, timer.GetRaster(1)->GetDelta());
        EXPECT_EQ(2u, timer.GetFrame());

        cglTimeDesc desc;
        timer.FillTimeDesc(desc);
        EXPECT_EQ(timer.GetDelta(), desc.m_fDeltaTime);
        EXPECT_EQ(timer.GetGameDelta(), desc.m_fGameDeltaTime);
        EXPECT_EQ(timer.GetRaster(1)->GetDelta(), desc.m_fRasterDelta[0]);
        EXPECT_EQ(timer.GetRaster(2)->GetDelta(), desc.m_fRasterDelta[1]);
        EXPECT_EQ(timer.GetRaster(3)->GetDelta(), desc.m_fRasterDelta[2]);
        EXPECT_EQ(2u, desc.m_uFrame);
        EXPECT_EQ(c.m_bPaused, desc.m_bPaused);
        // FillTimeDesc does not write this member; the value comes from the description's
        // constructor.
        EXPECT_EQ(FLT_MAX, desc.m_fMax);
    }
}

TEST_F(cglTimerTest, ConstructionAndFirstUpdate)
{
    EXPECT_EQ(0u, m_Timer.GetFrame());
    EXPECT_EQ(1.0f, m_Timer.GetTimeScale());
    EXPECT_EQ(0.0f, m_Timer.GetDeltaLimit());
    EXPECT_FALSE(m_Timer.IsPaused());
    EXPECT_FALSE((bool)m_Timer.GetDeltaOverride());
    for (s32 i = 0; i < cglTimer::E_RASTER_COUNT; ++i)
    {
        SCOPED_TRACE(i);
        ASSERT_NE(nullptr, m_Timer.GetRaster(i));
        EXPECT_EQ(1.0f, m_Timer.GetRaster(i)->GetAcceleration());
        EXPECT_EQ(i == 1 ? 0.1f : 0.0f, m_Timer.GetRaster(i)->GetMaxDelta());
    }
    EXPECT_EQ(nullptr, m_Timer.GetRaster(-1));
    // Equal to E_RASTER_COUNT, the first index past the end.
    EXPECT_EQ(nullptr, m_Timer.GetRaster(4));

    cglTimeDesc empty;
    EXPECT_EQ(0.0f, empty.m_fDeltaTime);
    EXPECT_EQ(0.0f, empty.m_fGameDeltaTime);
    EXPECT_EQ(0.0f, empty.m_fRasterDelta[2]);
    EXPECT_EQ(0u, empty.m_uFrame);
    EXPECT_FALSE(empty.m_bPaused);
    // The literal is FLT_MAX written out, so the check does not depend on the constant the
    // constructor uses.
    EXPECT_EQ(3.4028235e38f, empty.m_fMax);

    // The first update measures from 0: the clock's whole reading, bounded.
    m_Clock.Set(3600000);
    m_Timer.SetDeltaLimit(5.0f);
    m_Timer.Update();
    EXPECT_EQ(5.0f, m_Timer.GetDelta());
    // The limit shortens the delta but not the stored reading: 3600000 ms is 3600 s, while the
    // delta is 5. The next update therefore does not make up the time that was cut.
    EXPECT_EQ(3600.0, m_Timer.GetRealTime());
    EXPECT_EQ(0.0, m_Timer.GetPreviousRealTime());
}

// The real delta and frame rate go on during a pause, and so do rasters 0 and 2; the game time and
// raster 1 stand still.
TEST_F(cglTimerTest, PauseStopsGameTimeAndRasterOneOnly)
{
    m_Timer.SetDeltaLimit(5.0f);
    Frame(1000);
    m_Timer.SetPaused(true);
    EXPECT_TRUE(m_Timer.GetRaster(1)->GetPause());
    const f64 gameTime = m_Timer.GetGameTime();
    const f64 live = m_Timer.GetRaster(1)->GetDurationF64();
    const f64 r0 = m_Timer.GetRaster(0)->GetDurationF64();
    const f64 r2 = m_Timer.GetRaster(2)->GetDurationF64();
    for (int i = 0; i < 3; ++i)
        Frame(50);
    // Exact equality holds because a paused frame adds 0.
    EXPECT_EQ(gameTime, m_Timer.GetGameTime());
    EXPECT_EQ(0.0f, m_Timer.GetGameDelta());
    EXPECT_FLOAT_EQ(0.05f, m_Timer.GetDelta());
    EXPECT_FLOAT_EQ(20.0f, m_Timer.GetFps());
    EXPECT_EQ(live, m_Timer.GetRaster(1)->GetDurationF64());
    EXPECT_EQ(0.0f, m_Timer.GetRaster(1)->GetDelta());
    // Three frames of 50 ms add 0.15 s to a raster that does not pause with the timer.
    EXPECT_NEAR(r0 + 0.15, m_Timer.GetRaster(0)->GetDurationF64(), 1e-6);
    EXPECT_NEAR(r2 + 0.15, m_Timer.GetRaster(2)->GetDurationF64(), 1e-6);

    m_Timer.SetPaused(false);
    EXPECT_FALSE(m_Timer.GetRaster(1)->GetPause());
    Frame(50);
    // The first frame after the pause counts only its own 50 ms; the 150 ms spent paused are not
    // caught up.
    EXPECT_FLOAT_EQ(0.05f, m_Timer.GetGameDelta());
    EXPECT_FLOAT_EQ(0.05f, m_Timer.GetRaster(1)->GetDelta());
}

// One raster row. The expected delta is the frame in seconds times the acceleration, then cut to
// the maximum, or 0 when paused.
struct RasterCase
{
    const char* m_pName;
    s32 m_iRaster;
    f32 m_fAcceleration;
    f32 m_fMaxDelta; // < 0: keep the constructed one
    bool m_bPause;
    s64 m_iFrameMs;
    f32 m_fDelta;
};

// Two rows share the same step of 10 x 0.05 = 0.5: raster 1 cuts it to its constructed 0.1, and
// with the maximum set to 0 it passes whole.
const RasterCase kRasterCases[] = {
    {"acceleration 2 doubles raster 2", 2, 2.0f, -1.0f, false, 50, 0.1f},
    {"raster 1 is bounded by its 0.1 s", 1, 10.0f, -1.0f, false, 50, 0.1f},
    {"raster 1 below its bound", 1, 1.0f, -1.0f, false, 50, 0.05f},
    {"raster 0 with a set maximum", 0, 1.0f, 0.03f, false, 50, 0.03f},
    {"max delta 0 is no limit", 1, 10.0f, 0.0f, false, 50, 0.5f},
    {"paused raster gets 0", 2, 3.0f, -1.0f, true, 50, 0.0f},
    {"acceleration 0 stops it", 0, 0.0f, -1.0f, false, 50, 0.0f},
};

TEST_F(cglTimerTest, RasterDeltaTable)
{
    for (const RasterCase& c : kRasterCases)
    {
        SCOPED_TRACE(c.m_pName);
        cglTimer timer;
        cglTestClock clock;
        timer.SetClock(&clock);
        timer.Update(); // first reading: 0
        cglTimer::Raster* raster = timer.GetRaster(c.m_iRaster);
        raster->SetAcceleration(c.m_fAcceleration);
        // A negative value in the row leaves the maximum alone, since 0 already means that there
        // is no limit.
        if (c.m_fMaxDelta >= 0.0f)
            raster->SetMaxDelta(c.m_fMaxDelta);
        raster->SetPause(c.m_bPause);
        const f32 before = raster->GetDuration();
        clock.Advance(c.m_iFrameMs);
        timer.Update();
        EXPECT_FLOAT_EQ(c.m_fDelta, raster->GetDelta());
        // The duration has to grow by the bounded step, not by the raw frame time.
        EXPECT_FLOAT_EQ(before + c.m_fDelta, raster->GetDuration());
    }
}

// Plain callbacks as the raster stores them: each records its value.
struct CallbackLog
{
    // Static because a raster takes plain function pointers, which cannot carry an object. The
    // state outlives a test, so a test has to reset what it uses.
    static inline std::string s_sCalls;
    static inline f32 s_fGetValue = 0.0f;
    static inline bool s_bGetPause = false;
    static void SetAcc(f32 v) { s_sCalls += "acc=" + std::to_string(v) + ";"; }
    // Serves as the getter for acceleration, duration and delta alike, so all three read the same
    // number while bound.
    static f32 GetValue() { return s_fGetValue; }
    static void SetPause(bool v) { s_sCalls += std::string("pause=") + (v ? "1" : "0") + ";"; }
    static bool GetPause() { return s_bGetPause; }
    static void SetDelta(f32 v) { s_sCalls += "delta=" + std::to_string(v) + ";"; }
    static void SetDuration(f32 v) { s_sCalls += "duration=" + std::to_string(v) + ";"; }
};

TEST_F(cglTimerTest, RasterCallbacksRunAfterStoreAndGettersReplaceValues)
{
    // A raster works without a timer, so the calls recorded here come from this one alone.
    cglTimer::Raster raster;
    CallbackLog::s_sCalls.clear();
    raster.SetAccelerationCallbacks(&CallbackLog::SetAcc, nullptr);
    raster.SetPauseCallbacks(&CallbackLog::SetPause, nullptr);
    raster.SetDeltaCallbacks(&CallbackLog::SetDelta, nullptr);
    raster.SetDurationCallbacks(&CallbackLog::SetDuration, nullptr);

    raster.SetAcceleration(2.0f);
    raster.SetPause(true);
    raster.SetPause(false);
    raster.Update(0.25f);
    // The step is 2 x 0.25 = 0.5. The string also fixes the order inside Update, where the delta
    // is stored before the duration. std::to_string prints six decimals.
    EXPECT_EQ("acc=2.000000;pause=1;pause=0;delta=0.500000;duration=0.500000;", CallbackLog::s_sCalls);
    EXPECT_EQ(2.0f, raster.GetAcceleration());
    EXPECT_EQ(0.5f, raster.GetDelta());

    // Get callbacks win over the stored values, also inside the step.
    CallbackLog::s_fGetValue = 3.0f;
    CallbackLog::s_bGetPause = false;
    // Binding replaces both slots, so the null setter also ends the recording of this quantity.
    raster.SetAccelerationCallbacks(nullptr, &CallbackLog::GetValue);
    raster.SetDurationCallbacks(nullptr, &CallbackLog::GetValue);
    raster.SetPauseCallbacks(nullptr, &CallbackLog::GetPause);
    raster.SetPause(true); // stored, but the getter answers false
    EXPECT_FALSE(raster.GetPause());
    EXPECT_EQ(3.0f, raster.GetAcceleration());
    EXPECT_EQ(3.0f, raster.GetDuration());
    raster.Update(0.5f); // 3 x 0.5 = 1.5; duration from the getter: 3 + 1.5
    EXPECT_EQ(1.5f, raster.GetDelta());
    // Without the getter the stored sum becomes visible again: 3 from the getter plus the step of
    // 1.5.
    raster.SetDurationCallbacks(nullptr, nullptr);
    EXPECT_EQ(4.5f, raster.GetDuration());

    raster.SetDeltaCallbacks(nullptr, &CallbackLog::GetValue);
    // The stored delta is still 1.5, but the getter's answer replaces it.
    EXPECT_EQ(3.0f, raster.GetDelta());
    raster.SetMaxDelta(0.7f);
    EXPECT_EQ(0.7f, raster.GetMaxDelta());
}

// The cycle holds raster 3's pause and time, so changes made on either side must be seen on the
// other.
TEST_F(cglTimerTest, RasterThreeFollowsTheNightDayCycle)
{
    m_NightDay.m_fTime = 23.5f;
    // A frame of zero length reads the cycle's time and writes it back unchanged.
    Frame(0);
    EXPECT_FLOAT_EQ(23.5f, m_Timer.GetRaster(3)->GetDuration());
    Frame(1000); // 23.5 + 1 wraps into the 24 s day
    EXPECT_FLOAT_EQ(0.5f, m_NightDay.m_fTime);
    EXPECT_FLOAT_EQ(0.5f, m_Timer.GetRaster(3)->GetDuration());
    // The step stays 1 although the time of day went from 23.5 to 0.5: the delta is stored before
    // the duration is handed to the cycle and is not derived from it.
    EXPECT_FLOAT_EQ(1.0f, m_Timer.GetRaster(3)->GetDelta());

    m_Timer.GetRaster(3)->SetPause(true);
    EXPECT_TRUE(m_NightDay.m_bPaused);
    // The pause is read back from the cycle, which makes the step 0 and leaves its time at 0.5.
    Frame(1000);
    EXPECT_EQ(0.0f, m_Timer.GetRaster(3)->GetDelta());
    EXPECT_FLOAT_EQ(0.5f, m_NightDay.m_fTime);

    m_NightDay.m_bPaused = false; // the cycle's own flag is the raster's pause
    EXPECT_FALSE(m_Timer.GetRaster(3)->GetPause());
    m_Timer.GetRaster(3)->SetDuration(12.0f);
    EXPECT_FLOAT_EQ(12.0f, m_NightDay.m_fTime);
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ASSERT));
}

TEST_F(cglTimerTest, MissingGraphicsIsReportedNeverDereferenced)
{
    // No layer at all is no fault; a layer without its managers is, on the module "APPLI".
    struct Case
    {
        cglScopedGraphics::Kind m_eKind;
        const char* m_pCondition; // null: nothing is reported
    };
    const Case cases[] = {
        {cglScopedGraphics::E_NONE, nullptr},
        {cglScopedGraphics::E_NO_MANAGER, "ggManager::s_GetInstance()"},
        {cglScopedGraphics::E_NO_NIGHTDAY, "!! ggManager::s_GetInstance()->GetNightDayManager()"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_pCondition ? c.m_pCondition : "no graphics layer");
        // Takes the place of the fixture's working night/day setup for this case.
        cglScopedGraphics graphics(c.m_eKind);
        m_Log.Clear();
        Frame(100);
        // Asks for the cycle once more through the setter, outside an update.
        m_Timer.GetRaster(3)->SetPause(true);
        if (c.m_pCondition)
        {
            EXPECT_TRUE(m_Log.Has(oxLogType_ASSERT, "[cglTimer::Raster::ndCallback] NULL pointer!", c.m_pCondition));
        }
        else
        {
            EXPECT_TRUE(m_Log.m_Records.empty());
        }
        for (const tfStringTableLog::Record& r : m_Log.m_Records)
            EXPECT_EQ("APPLI", r.m_sModule);
        EXPECT_FLOAT_EQ(0.1f, m_Timer.GetRaster(3)->GetDelta()); // the step still happens
        // The step of 0.1 is stored in the raster, but the duration is read through the getter,
        // which answers 0 without a cycle.
        EXPECT_EQ(0.0f, m_Timer.GetRaster(3)->GetDuration());
        // The pause set above was stored, yet the getter answers false without a cycle.
        EXPECT_FALSE(m_Timer.GetRaster(3)->GetPause());
    }
}

TEST_F(cglTimerTest, DeltasStayExactAfterHoursOfPlay)
{
    // After ten hours a 32-bit float of seconds only resolves about 4 ms.
    struct Case
    {
        s64 m_iStartMs;
        s64 m_iFrameMs;
    };
    // The starts are 10 hours, 3 days, 1 second and 100 hours, given in milliseconds.
    const Case cases[] = {{36000000, 16}, {86400000 * 3, 17}, {1000, 1}, {360000000, 33}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_iStartMs);
        m_Clock.Set(c.m_iStartMs);
        // Only takes the new starting reading. Its delta spans the jump between rows, which runs
        // backwards for the 1 s row, and is not checked.
        m_Timer.Update();
        m_Clock.Advance(c.m_iFrameMs);
        m_Timer.Update();
        // Exact equality is intended: the rounding left by the double subtraction is too small to
        // change the float.
        EXPECT_EQ((f32)(c.m_iFrameMs * 0.001), m_Timer.GetDelta());
    }

    // Game time and raster durations keep small steps over a long run.
    cglTimer timer;
    cglTestClock clock;
    timer.SetClock(&clock);
    timer.Update();
    // Near 100000 neighbouring floats lie about 0.008 apart, so a 32-bit sum would lose steps of
    // 0.001.
    timer.GetRaster(0)->SetDuration(100000.0f);
    const f64 gameStart = timer.GetGameTime();
    for (int i = 0; i < 1000; ++i)
    {
        clock.Advance(1);
        timer.Update();
    }
    // A thousand steps of 1 ms make 1 s.
    EXPECT_NEAR(1.0, timer.GetGameTime() - gameStart, 1e-6);
    EXPECT_NEAR(100001.0, timer.GetRaster(0)->GetDurationF64(), 1e-6);
}

TEST_F(cglTimerTest, ClockTimeIsReadNow)
{
    m_Clock.Set(1500);
    m_Timer.Update();
    m_Clock.Set(2750);
    // Follows the clock to 2750 ms at once, while the real time below keeps the 1.5 s of the last
    // update.
    EXPECT_FLOAT_EQ(2.75f, m_Timer.GetClockTime());
    EXPECT_EQ(1.5, m_Timer.GetRealTime());
}

TEST_F(cglTimerTest, NoClockMeansNoTimePasses)
{
    cglTimer timer;
    EXPECT_EQ(0.0f, timer.GetClockTime());
    timer.Update();
    EXPECT_EQ(0.0f, timer.GetDelta());
    EXPECT_EQ(0.0f, timer.GetFps());
    // The frame is counted even though no time passes.
    EXPECT_EQ(1u, timer.GetFrame());
    EXPECT_TRUE(m_Log.Has(oxLogType_ASSERT, "[cglTimer::Update] NULL pointer!", "m_pClock"));
    // The timer's own report is the only one: raster 3 finds the fixture's night/day cycle and
    // adds none.
    EXPECT_EQ(1u, m_Log.CountFrom(oxLogType_ASSERT, "APPLI"));
}
} // namespace
