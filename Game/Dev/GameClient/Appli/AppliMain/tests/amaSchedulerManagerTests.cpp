#include <gtest/gtest.h>

#include <boost/signals2/connection.hpp>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "TestSupport/cglTestClock.h"
#include "TestSupport/tfStringTable.h"
#include "amaSchedulerManager.h"
#include "cglLinks.h"
#include "cglSettingsReader.h"
#include "cglTimerSignal.h"
#include "oxGlobals.h"

namespace
{
// What the handlers saw, frame after frame.
struct Trace
{
    // Static, because the slot sources are plain functions without an object to write to. Both
    // lists grow together, so the entries at one index belong to the same call.
    static inline std::vector<std::string> s_vCalls;
    static inline std::vector<cglTimeDesc> s_vDescs;
    // The name is captured by value, so the handler stays usable after the caller's string is
    // gone.
    static cglTimerHandler Named(const std::string& name)
    {
        return [name](const cglTimeDesc& desc) {
            s_vCalls.push_back(name);
            s_vDescs.push_back(desc);
        };
    }
    static void Clear()
    {
        s_vCalls.clear();
        s_vDescs.clear();
    }
};

// Indexed by slot number, so the order must follow cglEFrameSlot.
const char* const kSlotNames[cglEFrameSlot_COUNT] = {"script",    "input",         "command",      "cursor",
                                                     "entity",    "viewMessenger", "simMessenger", "viewState",
                                                     "interface", "display"};

// The slot is a template argument because a source takes no parameters: SlotSource<3> gives a
// handler that records "cursor".
template <int SLOT>
cglTimerHandler SlotSource()
{
    return Trace::Named(kSlotNames[SLOT]);
}
// A source that is registered but has no manager to offer. It returns an empty handler, which is a
// different case from a null source.
cglTimerHandler MissingManager() { return cglTimerHandler(); }

// One source per slot, in slot order; the fixture and the tests use the same index for the slot
// and the table.
const cglFrameSlots::FrameHandlerSource kSources[cglEFrameSlot_COUNT] = {
    &SlotSource<0>, &SlotSource<1>, &SlotSource<2>, &SlotSource<3>, &SlotSource<4>,
    &SlotSource<5>, &SlotSource<6>, &SlotSource<7>, &SlotSource<8>, &SlotSource<9>};

// Settings held in a map. A path that was not set gives false and leaves the caller's value alone.
class TestSettings : public cglSettingsReader
{
public:
    bool GetFloat(const char* path, f32& value) const override
    {
        auto it = m_Values.find(path);
        if (it == m_Values.end())
            return false;
        value = it->second;
        return true;
    }
    std::map<std::string, f32> m_Values;
};

// Stands in for the video recorder: while recording it dictates a step of 1/30 s, otherwise it
// returns false and leaves delta untouched.
struct RecorderState
{
    static inline bool s_bRecording = false;
    static bool Time(f32& delta)
    {
        if (!s_bRecording)
            return false;
        delta = 1.0f / 30.0f;
        return true;
    }
};

class amaSchedulerTest : public ::testing::Test
{
protected:
    amaSchedulerTest() : m_Graphics(cglScopedGraphics::E_NIGHTDAY, &m_NightDay)
    {
        oxGlobals::StartClock();
        Trace::Clear();
        for (s32 slot = 0; slot < cglEFrameSlot_COUNT; ++slot)
            cglFrameSlots::s_SetSlot((cglEFrameSlot)slot, kSources[slot]);
    }
    // Slots and links outlive the test, and a link may point to a test's local settings, so they
    // are emptied before the next test starts.
    ~amaSchedulerTest() override
    {
        for (s32 slot = 0; slot < cglEFrameSlot_COUNT; ++slot)
            cglFrameSlots::s_SetSlot((cglEFrameSlot)slot, nullptr);
        cglLinks::s_Get().m_pSettingsReader = nullptr;
        cglLinks::s_Get().m_pfnRecorderTime = nullptr;
        RecorderState::s_bRecording = false;
    }

    // Init with the test clock in place of the engine clock.
    void InitScheduler(amaSchedulerManager& scheduler)
    {
        // A failed ASSERT leaves this helper only; the calling test goes on.
        ASSERT_TRUE(scheduler.Init());
        scheduler.GetTimer().SetClock(&m_Clock);
    }
    // Hands the scheduler its own two signals, the same ones the tests connect their extra
    // handlers to.
    cmIgniteContext Context(amaSchedulerManager& scheduler)
    {
        cmIgniteContext context;
        context.m_pFirstSignal = scheduler.GetFirstSignal();
        context.m_pSecondSignal = scheduler.GetSecondSignal();
        return context;
    }

    tfStringTableLog m_Log;
    cglTestClock m_Clock;
    // Declared before m_Graphics, which is given its address: it is built first and destroyed
    // last.
    cglTestNightDay m_NightDay;
    cglScopedGraphics m_Graphics;
};

std::vector<std::string> Names(std::initializer_list<const char*> names)
{
    return std::vector<std::string>(names.begin(), names.end());
}

// Handlers are connected before and after Ignite, to show where foreign connections land among the
// scheduler's own.
TEST_F(amaSchedulerTest, FrameHandlersRunInTheirFixedOrder)
{
    amaSchedulerManager scheduler;
    InitScheduler(scheduler);
    // Connected before the scheduler's Ignite: between the front and back lists.
    boost::signals2::connection early = cglTimer::Connect(scheduler.GetFirstSignal(), Trace::Named("early"));
    ASSERT_TRUE(scheduler.Ignite(Context(scheduler)));
    EXPECT_EQ(cmBaseManager::E_STATE_IGNITED, scheduler.GetState());
    // Managers ignited later.
    boost::signals2::connection late = cglTimer::Connect(scheduler.GetFirstSignal(), Trace::Named("late"));
    boost::signals2::connection late2 = cglTimer::Connect(scheduler.GetSecondSignal(), Trace::Named("late2"));

    m_Clock.Advance(20);
    ASSERT_TRUE(scheduler.Update());
    // Ignite puts script to cursor in front of what is already connected and entity to viewState
    // behind it, which leaves "early" in the middle and "late" at the end. Interface and display
    // come after "late" because they run on the second signal, which fires after the first.
    EXPECT_EQ(Names({"script", "input", "command", "cursor", "early", "entity", "viewMessenger", "simMessenger",
                     "viewState", "late", "interface", "display", "late2"}),
              Trace::s_vCalls);
    // Every handler of the frame sees the same description, built after the timer's update.
    for (const cglTimeDesc& desc : Trace::s_vDescs)
    {
        EXPECT_EQ(1u, desc.m_uFrame);
        EXPECT_EQ(scheduler.GetTimer().GetDelta(), desc.m_fDeltaTime);
    }

    // Disconnecting one connection leaves the others in their order.
    Trace::Clear();
    // Removing a connection in the middle must not disturb the groups on either side of it.
    early.disconnect();
    m_Clock.Advance(20);
    scheduler.Update();
    EXPECT_EQ(Names({"script", "input", "command", "cursor", "entity", "viewMessenger", "simMessenger", "viewState",
                     "late", "interface", "display", "late2"}),
              Trace::s_vCalls);
    // The clock moved 20 ms since the previous frame, which is 0.02 s.
    EXPECT_FLOAT_EQ(0.02f, Trace::s_vDescs.front().m_fDeltaTime);
    EXPECT_EQ(2u, Trace::s_vDescs.front().m_uFrame);
}

TEST_F(amaSchedulerTest, MissingManagersAreSkipped)
{
    // The two lists tell apart a slot with no source at all and a slot whose source returns an
    // empty handler. Both must be passed over without a gap in the order.
    struct Case
    {
        const char* m_pName;
        std::vector<s32> m_vMissing; // slots without source
        std::vector<s32> m_vEmpty;   // slots whose manager is not there
        std::vector<std::string> m_vExpected;
    };
    const Case cases[] = {
        {"none registered", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {}, Names({"late"})},
        {"only the messengers", {0, 1, 2, 3, 4, 7, 8, 9}, {}, Names({"viewMessenger", "simMessenger", "late"})},
        {"input and display managers missing",
         {},
         {1, 9},
         Names({"script", "command", "cursor", "entity", "viewMessenger", "simMessenger", "viewState", "late",
                "interface"})},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_pName);
        // All slots are filled again first, since the previous case may have emptied some. This
        // happens before Ignite, so that the new scheduler finds the slots of its own case.
        for (s32 slot = 0; slot < cglEFrameSlot_COUNT; ++slot)
            cglFrameSlots::s_SetSlot((cglEFrameSlot)slot, kSources[slot]);
        for (s32 slot : c.m_vMissing)
            cglFrameSlots::s_SetSlot((cglEFrameSlot)slot, nullptr);
        for (s32 slot : c.m_vEmpty)
            cglFrameSlots::s_SetSlot((cglEFrameSlot)slot, &MissingManager);
        Trace::Clear();
        // Local to the loop body: it is gone before the next case creates its own, as there may be
        // one instance at a time.
        amaSchedulerManager scheduler;
        InitScheduler(scheduler);
        scheduler.Ignite(Context(scheduler));
        boost::signals2::connection late = cglTimer::Connect(scheduler.GetFirstSignal(), Trace::Named("late"));
        scheduler.Update();
        EXPECT_EQ(c.m_vExpected, Trace::s_vCalls);
    }
}

TEST_F(amaSchedulerTest, StopDropsOnlyTheSchedulersConnections)
{
    amaSchedulerManager scheduler;
    InitScheduler(scheduler);
    scheduler.Ignite(Context(scheduler));
    boost::signals2::connection late = cglTimer::Connect(scheduler.GetFirstSignal(), Trace::Named("late"));
    scheduler.Ignite(Context(scheduler)); // a second Ignite does not double the handlers
    scheduler.Update();
    // "late" now stands before entity, unlike in the order test. The second Ignite dropped the
    // scheduler's connections and made them anew, so its back group landed behind the handler
    // connected in between.
    EXPECT_EQ(Names({"script", "input", "command", "cursor", "late", "entity", "viewMessenger", "simMessenger",
                     "viewState", "interface", "display"}),
              Trace::s_vCalls);

    Trace::Clear();
    // Stop returns to the initialised state. The signals themselves stay alive, and Update still
    // fires them for the foreign handler.
    EXPECT_TRUE(scheduler.Stop());
    EXPECT_EQ(cmBaseManager::E_STATE_INITIALISED, scheduler.GetState());
    scheduler.Update();
    EXPECT_EQ(Names({"late"}), Trace::s_vCalls);
}

// The limit comes from "Timer/LimitDeltaCPUTime". A missing setting silently gives 5 seconds, a
// refused one gives 5 with a warning, and 0 switches the limit off.
TEST_F(amaSchedulerTest, DeltaLimitFromSettings)
{
    struct Case
    {
        const char* m_pName;
        bool m_bHasReader;
        bool m_bHasValue;
        f32 m_fValue;
        f32 m_fLimit;
        bool m_bWarns;
    };
    // NaN compares false with every number, so it needs a case of its own beside the negative
    // value.
    const f32 nan = std::numeric_limits<f32>::quiet_NaN();
    const Case cases[] = {
        {"no settings store", false, false, 0.0f, 5.0f, false},
        {"setting missing", true, false, 0.0f, 5.0f, false},
        {"setting 0.5", true, true, 0.5f, 0.5f, false},
        {"setting 0: no limit", true, true, 0.0f, 0.0f, false},
        {"negative setting refused", true, true, -1.0f, 5.0f, true},
        {"not a number refused", true, true, nan, 5.0f, true},
        {"infinite setting refused", true, true, std::numeric_limits<f32>::infinity(), 5.0f, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_pName);
        TestSettings settings;
        if (c.m_bHasValue)
            settings.m_Values["Timer/LimitDeltaCPUTime"] = c.m_fValue;
        // Set before InitScheduler, because the limit is already in place when Init returns. The
        // settings object is declared before the scheduler and so outlives it.
        cglLinks::s_Get().m_pSettingsReader = c.m_bHasReader ? &settings : nullptr;
        m_Log.Clear();
        amaSchedulerManager scheduler;
        InitScheduler(scheduler);
        EXPECT_EQ(c.m_fLimit, scheduler.GetTimer().GetDeltaLimit());
        EXPECT_EQ(c.m_bWarns ? 1u : 0u, m_Log.Count(oxLogType_WARNING));

        // First frame: the clock's whole reading, bounded by the limit when there is one.
        m_Clock.Set(12000);
        scheduler.Update();
        // The clock reads 12 s: a limit of 5 gives 5, a limit of 0.5 gives 0.5, and a limit of 0
        // lets the whole 12 through.
        EXPECT_EQ(c.m_fLimit == 0.0f ? 12.0f : std::fmin(c.m_fLimit, 12.0f), scheduler.GetTimer().GetDelta());
        // The clock belongs to the fixture, so it goes back to 0 for the next case's scheduler.
        m_Clock.Set(0);
    }
}

TEST_F(amaSchedulerTest, RecordingVideoImposesItsFrameTime)
{
    amaSchedulerManager scheduler;
    InitScheduler(scheduler);
    scheduler.Ignite(Context(scheduler));
    struct Case
    {
        bool m_bRegistered;
        bool m_bRecording;
        s64 m_iFrameMs;
        f32 m_fDelta;
    };
    // Without recording, 9000 ms are cut to the default limit of 5 s. While recording, the step is
    // 1/30 s whether the clock moved 40 ms, 9000 ms or not at all.
    const Case cases[] = {
        {false, false, 40, 0.04f},      {true, false, 40, 0.04f},
        {true, true, 40, 1.0f / 30.0f}, {true, true, 9000, 1.0f / 30.0f}, // not limited either
        {true, true, 0, 1.0f / 30.0f},  {true, false, 9000, 5.0f},
    };
    // This first frame uses up the clock's initial reading, so that in the cases the step comes
    // from the Advance alone.
    m_Clock.Set(1000);
    scheduler.Update();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.m_bRegistered << c.m_bRecording << c.m_iFrameMs);
        // The link is changed between frames of one running scheduler, so it has to take effect at
        // the next Update without a new Init.
        cglLinks::s_Get().m_pfnRecorderTime = c.m_bRegistered ? &RecorderState::Time : nullptr;
        RecorderState::s_bRecording = c.m_bRecording;
        Trace::Clear();
        m_Clock.Advance(c.m_iFrameMs);
        scheduler.Update();
        // Makes sure every slot's handler ran; with an empty list the loop below would check
        // nothing.
        ASSERT_EQ((size_t)cglEFrameSlot_COUNT, Trace::s_vDescs.size());
        for (const cglTimeDesc& desc : Trace::s_vDescs)
            EXPECT_FLOAT_EQ(c.m_fDelta, desc.m_fDeltaTime);
    }
}

// Follows the instance pointer and the manager's state from before the first scheduler exists
// until after its destruction.
TEST_F(amaSchedulerTest, SingleInstanceAndName)
{
    // Asking without an instance returns null and also logs an assertion.
    EXPECT_EQ(nullptr, amaSchedulerManager::s_GetInstance());
    EXPECT_TRUE(m_Log.Has(oxLogType_ASSERT, "NULL pointer!", "ms_pInstance"));
    {
        amaSchedulerManager scheduler;
        EXPECT_EQ(&scheduler, amaSchedulerManager::s_GetInstance());
        EXPECT_STREQ("amaSchedulerManager", scheduler.GetName().c_str());
        EXPECT_EQ(cmBaseManager::E_STATE_CREATED, scheduler.GetState());
        InitScheduler(scheduler);
        EXPECT_EQ(cmBaseManager::E_STATE_INITIALISED, scheduler.GetState());
        // Both signals share the scheduler's one timer, so their handlers get times from the same
        // source.
        EXPECT_EQ(&scheduler.GetTimer(), scheduler.GetFirstSignal()->GetTimer());
        EXPECT_EQ(&scheduler.GetTimer(), scheduler.GetSecondSignal()->GetTimer());
        // Init has installed the override through which a recorder can impose its step.
        EXPECT_TRUE((bool)scheduler.GetTimer().GetDeltaOverride());

        m_Log.Clear();
        {
            amaSchedulerManager second; // refused: the first stays the instance
            EXPECT_EQ(1u, m_Log.Count(oxLogType_ASSERT));
            EXPECT_EQ(&scheduler, amaSchedulerManager::s_GetInstance());
        }
        // The destructor of the refused second scheduler must not clear the pointer that belongs
        // to the first.
        EXPECT_EQ(&scheduler, amaSchedulerManager::s_GetInstance());
        EXPECT_TRUE(scheduler.Exit());
        EXPECT_EQ(cmBaseManager::E_STATE_CREATED, scheduler.GetState());
    }
    // Cleared so that the count below holds just the assertion of the next call.
    m_Log.Clear();
    EXPECT_EQ(nullptr, amaSchedulerManager::s_GetInstance());
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ASSERT));
}

// Pausing the timer and both signals stops game time but not the calls, so handlers can go on
// working while the game stands still.
TEST_F(amaSchedulerTest, PausedSignalsStillFire)
{
    amaSchedulerManager scheduler;
    InitScheduler(scheduler);
    scheduler.Ignite(Context(scheduler));
    scheduler.GetTimer().SetPaused(true);
    scheduler.GetFirstSignal()->SetPaused(true);
    scheduler.GetSecondSignal()->SetPaused(true);
    m_Clock.Advance(30);
    scheduler.Update();
    ASSERT_EQ((size_t)cglEFrameSlot_COUNT, Trace::s_vDescs.size());
    for (const cglTimeDesc& desc : Trace::s_vDescs)
    {
        // After 30 ms the plain step is 0.03 s while the game step is 0. Raster 0 stands still
        // with the game, and raster 1 goes on with the plain step.
        EXPECT_TRUE(desc.m_bPaused);
        EXPECT_EQ(0.0f, desc.m_fGameDeltaTime);
        EXPECT_FLOAT_EQ(0.03f, desc.m_fDeltaTime);
        EXPECT_EQ(0.0f, desc.m_fRasterDelta[0]);
        EXPECT_FLOAT_EQ(0.03f, desc.m_fRasterDelta[1]);
    }
}
} // namespace
