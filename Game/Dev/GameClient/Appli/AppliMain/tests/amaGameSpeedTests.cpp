// The city clock of a run on turns, paced as the run paces it: in a window by the game-loop
// timer's own clock (here a clock the test moves), so twelve months of the shipped city clock
// take the game-speed time its step time, steps a turn and speed multiplier give; without a
// window one sub-step a frame, whatever the clock says.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "TestSupport/cglTestClock.h"
#include "TestSupport/ceTestWorld.h"
#include "amaHeadlessRun.h"
#include "cglTimeDesc.h"
#include "cglTimer.h"
#include "scTimer.h"
#include "scTimerConfig.h"

namespace
{
struct Months
{
    f64 m_dClockSeconds = 0.0; // clock time from the start of turn 1 to the start of turn 13
    u32 m_uFrames = 0;         // frames in between
    bool m_bReached = false;
};

// Frames of frameMs milliseconds each through the game-loop timer into the shipped city clock
// at that speed index, until twelve months have passed or maxFrames were played.
Months PlayTwelveMonths(bool windowed, u32 speedIndex, s64 frameMs, u32 maxFrames, scTimer& city)
{
    cglTestClock clock;
    cglTimer timer;
    timer.SetClock(&clock);
    timer.SetDeltaLimit(5.0f); // the shipped "Timer/LimitDeltaCPUTime"
    amaHeadlessRun::s_PaceClock(timer, windowed, [&city] { return &city; });
    city.Reset();
    city.SetSpeedIndex(speedIndex);
    timer.Update(); // the first reading: no time before it
    Months out;
    s64 turnOneAt = -1;
    u32 turnOneFrame = 0;
    for (u32 frame = 1; frame <= maxFrames; ++frame)
    {
        clock.Advance(frameMs);
        timer.Update();
        cglTimeDesc time;
        timer.FillTimeDesc(time);
        city.Update(time);
        if (turnOneAt < 0 && city.GetTurn() == 1)
        {
            turnOneAt = clock.m_iMs;
            turnOneFrame = frame;
        }
        if (city.GetTurn() == 13)
        {
            out.m_dClockSeconds = (f64)(clock.m_iMs - turnOneAt) * 0.001;
            out.m_uFrames = frame - turnOneFrame;
            out.m_bReached = true;
            break;
        }
    }
    return out;
}

// The shipped city clock, configured and initialised as the time manager does it; the test's
// string table and property manager hold (and free) the clock's class property sets.
class GameSpeed : public testing::Test
{
protected:
    void SetUp() override
    {
        m_pStrings = std::make_unique<ceTestStringTable>();
        m_City.SetConfig(scTimerConfig("Sim", "Data/Config/Time/SimFunctions.cfg", "Data/Config/Time/SimTimer.cfg"));
        ASSERT_TRUE(m_City.Init());
    }
    void TearDown() override
    {
        m_City.Exit();
        m_pStrings.reset();
    }
    std::unique_ptr<ceTestStringTable> m_pStrings;
    scTimer m_City;
};
} // namespace

TEST_F(GameSpeed, InAWindowTwelveMonthsTakeTheGameSpeedTimeWithoutOneSubStepAFrame)
{
    scTimer& city = m_City;
    // The shipped clock: 5 game seconds a step, 60 steps a month, speeds 1, 2 and 4.
    ASSERT_EQ(5.0f, city.GetStepTime());
    ASSERT_EQ(60u, city.GetTurnStepCount());
    ASSERT_EQ(1u, city.GetNbSubStepByStep());
    ASSERT_EQ((std::vector<f32>{0.0f, 1.0f, 2.0f, 4.0f}), city.GetSpeedTable());

    const struct
    {
        const char* name;
        bool windowed;
        u32 speedIndex;
        s64 frameMs;
        f64 seconds; // clock seconds the twelve months take
        u32 frames;  // frames they take
    } rows[] = {
        // 12 months x 60 steps x 5 s, divided by the speed's multiplier.
        {"window, normal speed, 50 ms frames", true, 1, 50, 3600.0, 72000},
        {"window, normal speed, 1 s frames", true, 1, 1000, 3600.0, 3600},
        {"window, speed 2", true, 2, 100, 1800.0, 18000},
        {"window, speed 4", true, 3, 250, 900.0, 3600},
        // A frame longer than a step's game time still makes one step: the clock makes at
        // most one sub-step a frame, so the months take longer than the game speed's time.
        {"window, normal speed, 10 s frames cut to the 5 s limit", true, 1, 10000, 7200.0, 720},
        // Without a window: one sub-step a frame, whatever the clock or the speed.
        {"no window, 50 ms frames", false, 1, 50, 36.0, 720},
        {"no window, speed 4", false, 3, 50, 36.0, 720},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        const Months months = PlayTwelveMonths(row.windowed, row.speedIndex, row.frameMs, 200000, city);
        ASSERT_TRUE(months.m_bReached);
        EXPECT_NEAR(row.seconds, months.m_dClockSeconds, (f64)row.frameMs * 0.002 + 1e-6);
        EXPECT_NEAR((f64)row.frames, (f64)months.m_uFrames, 2.0);
    }
}

TEST_F(GameSpeed, APausedClockInAWindowMakesNoMonth)
{
    // Speed index 0 pauses: an hour of frames makes no step.
    const Months months = PlayTwelveMonths(true, 0, 1000, 3600, m_City);
    EXPECT_FALSE(months.m_bReached);
    EXPECT_EQ(0u, m_City.GetTurn());
}
