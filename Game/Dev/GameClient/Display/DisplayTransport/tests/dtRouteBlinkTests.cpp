// The route display's active route and blink, and its tests on the bus settings.
#include <gtest/gtest.h>

#include <cmath>

#include "TestSupport/tfStringTable.h"
#include "ceComponent.h"
#include "dtCoTransportRoute.h"
#include "dtTransportRouteManager.h"

namespace
{
// Drives a route manager directly, with two default-made routes and no world around them.
// SetActiveRoute starts a blink whose time left is count times period, AdvanceBlink takes elapsed
// time off it, and the lit state follows from the time left alone. The other tests check that a
// failed lookup by id changes nothing, how the bus settings are judged, and what raises the change
// counter. Each test gets a fresh fixture, but the rows within a table share one manager.
class RouteBlink : public testing::Test
{
protected:
    tfStringTableLog m_Log;
    dtTransportRouteManager m_Routes;
    dtCoTransportRoute m_aRoutes[2];
};
} // namespace

TEST_F(RouteBlink, ThreeBlinksOfPointSixAreDarkThenLitInEveryPeriod)
{
    m_Routes.SetActiveRoute(&m_aRoutes[0], 3, 0.6f);
    EXPECT_FLOAT_EQ(1.8f, m_Routes.GetBlinkTimeLeft());
    // Times left in the middle of each half period, from 1.8 down: dark, lit, dark, lit, dark, lit.
    const struct
    {
        // Lit means the remainder of time left by period is below half a period. 1.65 leaves 0.45
        // of 0.6, not below 0.3, so dark; 1.35 leaves 0.15, so lit.
        f32 m_fTimeLeft;
        bool m_bLit;
    } rows[] = {{1.65f, false}, {1.35f, true}, {1.05f, false}, {0.75f, true}, {0.45f, false}, {0.15f, true}};
    f32 previous = m_Routes.GetBlinkTimeLeft();
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_fTimeLeft);
        // AdvanceBlink takes elapsed time, so each row passes the difference from the last: 0.15
        // first, then 0.3, half a period, each time.
        m_Routes.AdvanceBlink(previous - row.m_fTimeLeft);
        previous = m_Routes.GetBlinkTimeLeft();
        EXPECT_TRUE(m_Routes.IsBlinking());
        EXPECT_EQ(row.m_bLit, m_Routes.IsBlinkLit());
    }
    // Only 0.15 is left here, so a step of 1.0 overshoots the end.
    m_Routes.AdvanceBlink(1.0f);
    EXPECT_EQ(0.0f, m_Routes.GetBlinkTimeLeft()) << "the time left stops at 0";
    EXPECT_FALSE(m_Routes.IsBlinking());
    EXPECT_FALSE(m_Routes.IsBlinkLit());
    EXPECT_EQ(&m_aRoutes[0], m_Routes.GetActiveRoute()) << "the route stays active";
}

TEST_F(RouteBlink, TheActiveRouteChangesOnlyForAnotherRoute)
{
    // The rows run in order on one manager, and each starts from the state the row before left.
    // The second row needs the first: asking for 5 blinks of 2.0 would give 10 seconds, but the
    // route is already active, so 1.8 stays.
    const struct
    {
        const char* m_szCase;
        ceComponent* m_pRoute;
        u32 m_uCount;
        f32 m_fPeriod;
        ceComponent* m_pActive;
        f32 m_fPeriodAfter;
        f32 m_fTimeLeft;
        bool m_bBlinking;
        bool m_bLit;
    } rows[] = {
        // 1.8 left is a whole number of periods: the rest is 0, below half a period, so lit.
        {"a route blinking", &m_aRoutes[0], 3, 0.6f, &m_aRoutes[0], 0.6f, 1.8f, true, true},
        {"the same route again keeps period and time", &m_aRoutes[0], 5, 2.0f, &m_aRoutes[0], 0.6f, 1.8f, true, true},
        {"another route, count 0: active, not blinking", &m_aRoutes[1], 0, 0.6f, &m_aRoutes[1], 0.6f, 0.0f, false,
         false},
        {"a period of 0: lit while it blinks, no division", &m_aRoutes[0], 3, 0.0f, &m_aRoutes[0], 0.0f, 0.0f, false,
         false},
        {"null, 0, 0 ends the active route", nullptr, 0, 0.0f, nullptr, 0.0f, 0.0f, false, false},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_szCase);
        m_Routes.SetActiveRoute(row.m_pRoute, row.m_uCount, row.m_fPeriod);
        EXPECT_EQ(row.m_pActive, m_Routes.GetActiveRoute());
        EXPECT_FLOAT_EQ(row.m_fPeriodAfter, m_Routes.GetBlinkPeriod());
        EXPECT_FLOAT_EQ(row.m_fTimeLeft, m_Routes.GetBlinkTimeLeft());
        EXPECT_EQ(row.m_bBlinking, m_Routes.IsBlinking());
        EXPECT_EQ(row.m_bLit, m_Routes.IsBlinkLit());
        // Null is never reported as the active route, even in the last row, where no route is
        // active and a plain pointer comparison would match.
        EXPECT_EQ(row.m_pActive != nullptr && row.m_pActive == row.m_pRoute, m_Routes.IsActiveRoute(row.m_pRoute));
    }
}

// No route has been added to the manager here, so no id can be found. Unlike SetActiveRoute with
// null, a failed lookup leaves both the active route and its running blink alone.
TEST_F(RouteBlink, AnIdThatNamesNoRouteKeepsTheActiveRoute)
{
    m_Routes.SetActiveRoute(&m_aRoutes[0], 3, 0.6f);
    const struct
    {
        const char* m_szOwner;
        u32 m_uId;
    } rows[] = {{"Bus", 7}, {nullptr, 0}, {"", 1}};
    for (const auto& row : rows)
    {
        m_Routes.SetActiveRouteByID(row.m_szOwner, row.m_uId, 3, 0.6f);
        EXPECT_EQ(&m_aRoutes[0], m_Routes.GetActiveRoute());
        EXPECT_FLOAT_EQ(1.8f, m_Routes.GetBlinkTimeLeft());
    }
}

TEST_F(RouteBlink, TheBusSettingTestsReadTheCopiedSettings)
{
    dtTransportRouteCameraSettings settings;
    const struct
    {
        const char* m_szCase;
        mmPnt2<f32> m_vBusStop;
        mmPnt2<f32> m_vTerminus;
        f32 m_fLineWidth;
        bool m_bDirection;
        bool m_bBySide;
        // The answers come in the order of the calls below. A size counts as set only when both
        // parts are above 0, so {20, 0} does not. A height of 8 is below the number size and 16 is
        // not. Comparisons with NaN are false, so a NaN height is neither set nor below. Direction
        // by side needs both flags.
        bool m_aAnswers[6];
    } rows[] = {
        {"defaults (-1, -1)", {-1, -1}, {-1, -1}, -1, false, false, {false, false, true, true, false, false}},
        {"large icons", {12, 16}, {20, 20}, 2, true, true, {true, true, false, false, true, true}},
        {"a small height", {12, 8}, {20, 0}, 0, true, false, {true, false, true, true, false, false}},
        {"not a number", {NAN, 20}, {20, NAN}, NAN, false, true, {false, false, false, false, false, false}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_szCase);
        // One settings object serves all rows, so each row writes all five fields and nothing
        // carries over from the row before.
        settings.m_vBusStopIconSize = row.m_vBusStop;
        settings.m_vTerminusIconSize = row.m_vTerminus;
        settings.m_fBusLineWidth = row.m_fLineWidth;
        settings.m_bShowDirection = row.m_bDirection;
        settings.m_bTrackDisplayBySide = row.m_bBySide;
        m_Routes.SetBusSettings(settings);
        const bool answers[6] = {m_Routes.HasBusStopIconSize(),
                                 m_Routes.HasTerminusIconSize(),
                                 m_Routes.IsBusStopIconBelowNumberSize(),
                                 m_Routes.IsTerminusIconBelowNumberSize(),
                                 m_Routes.HasBusLineWidth(),
                                 m_Routes.IsDirectionShownBySide()};
        for (u32 i = 0; i < 6; ++i)
            EXPECT_EQ(row.m_aAnswers[i], answers[i]) << i;
    }
}

TEST_F(RouteBlink, TheChangeCounterCountsComponentsAndResets)
{
    // The pointer is fetched once and read again after each change, so it must keep pointing at
    // the live counter.
    const u32* counter = m_Routes.GetChangeCounter();
    EXPECT_EQ(0u, *counter);
    m_Routes.OnComponentAdded(nullptr, &m_aRoutes[0]);
    m_Routes.SetActiveRoute(&m_aRoutes[0], 3, 0.6f);
    m_Routes.OnComponentRemoved(nullptr, &m_aRoutes[0]);
    // Adding and removing count one each; making the route active in between adds nothing. The
    // Reset below brings the third.
    EXPECT_EQ(2u, *counter);
    EXPECT_EQ(nullptr, m_Routes.GetActiveRoute()) << "a removed route is no longer the active one";
    m_Routes.Reset(0);
    EXPECT_EQ(3u, *counter);
    // GetCounters gives access to the list itself, so the test can fill it. ResetCounters then
    // sets the entries to 0 but keeps both of them.
    m_Routes.GetCounters() = {4, 5};
    m_Routes.ResetCounters();
    EXPECT_EQ((oxVector<u32>{0, 0}), m_Routes.GetCounters());
}
