/*
 * Checks the input manager without an interface: how key and mouse calls become queued records,
 * how those records merge, and how Update passes them to bound actions. Several tests stop before
 * Update and inspect the queue, as event codes, modifiers and merged movement are already settled
 * when a record is queued. Key states come from two global sets that the fixture installs as the
 * platform's key sources and removes afterwards. The last tests cover input times, using a clock
 * moved by hand, and the scheduler slot through which Update is reached.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <set>
#include <vector>

#include "TestSupport/tfStringTable.h"
#include "ainInputManager.h"
#include "amaSchedulerManager.h"
#include "camActionMapper.h"
#include "cglLinks.h"
#include "cglTimer.h"
#include "oxTimer.h"

namespace
{
// Keys held down and lock keys switched on are separate sets, because a lock key can be on while
// nobody is pressing it.
std::set<u32> g_KeysDown;
std::set<u32> g_KeysToggled;

bool KeyDown(u32 key) { return g_KeysDown.count(key) != 0; }
bool KeyToggled(u32 key) { return g_KeysToggled.count(key) != 0; }

enum : s32
{
    E_CHAR = 1,
    E_KEYDOWN = 2,
    E_MOVE = 4,
    E_WHEEL = 7,
    E_LDOWN = 8,
    E_LDBLCLK = 10,
};

class InputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tfEnsureStringTable();
        g_KeysDown.clear();
        g_KeysToggled.clear();
        cglLinks::s_Get().m_pfnKeyDown = &KeyDown;
        // Both sources are static or program-wide, so TearDown sets them back to null rather than
        // leaving them for the next fixture.
        ainInputManager::s_SetKeyToggledSource(&KeyToggled);
        ASSERT_TRUE(m_oInput.Init());
    }
    void TearDown() override
    {
        m_oInput.Exit();
        cglLinks::s_Get().m_pfnKeyDown = nullptr;
        ainInputManager::s_SetKeyToggledSource(nullptr);
    }

    // Copies the records by index until GetQueued reports that there is none; the queue itself is
    // left as it was.
    std::vector<ainInputRecord> Queued()
    {
        std::vector<ainInputRecord> out;
        ainInputRecord r;
        for (u32 i = 0; m_oInput.GetQueued(i, r); ++i)
            out.push_back(r);
        return out;
    }

    tfStringTableFirst m_oTable; // the managers below intern their names
    tfRecordingLog m_oLog;
    amaSchedulerManager m_oScheduler; // the clock of the input times
    ainInputManager m_oInput;
};
} // namespace

TEST_F(InputTest, F2DownReachesTheFullScreenToggle)
{
    camActionMapper* mapper = m_oInput.GetActionMapper();
    ASSERT_NE(nullptr, mapper);
    int calls = 0;
    ASSERT_TRUE(mapper->CreateAction("ToggleWin32FullScreen"));
    ASSERT_TRUE(mapper->AddActionToMap("ToggleWin32FullScreen", "GAME"));
    // The action sits in two maps but only GAME is pushed below, so one key press must give one
    // call.
    ASSERT_TRUE(mapper->AddActionToMap("ToggleWin32FullScreen", "SCREENGENERIC"));
    ASSERT_TRUE(mapper->SetCallback("ToggleWin32FullScreen", [&](const camEvent& e) {
        // A call is counted only if it brings the expected code and a time description, so the
        // final count checks both.
        calls += e.m_uCode == 94466 && e.m_pTimeDesc != nullptr;
        return true;
    }));
    // 94466 is 0x17102: 0x10000 for a key event, the key 0x71 shifted left by 8 bits, and kind 2
    // for key down.
    ASSERT_TRUE(mapper->AddEvent("ToggleWin32FullScreen", 94466));
    mapper->PushMap("GAME");

    m_oInput.OnKey(E_KEYDOWN, 0x71);
    m_oInput.OnKey(3, 0x71); // key up: no binding
    EXPECT_EQ(0, calls);     // nothing before the frame
    cglTimeDesc desc;
    m_oInput.Update(desc);
    EXPECT_EQ(1, calls);
    EXPECT_EQ(0u, m_oInput.GetQueuedCount());
    // The recording log must stay empty; an entry in it is turned into a failure that shows its
    // text.
    for (const tfRecordingLog::Record& r : m_oLog.m_Records)
        ADD_FAILURE() << r.m_sModule << ": " << r.m_sText;
}

TEST_F(InputTest, InitMakesTheViewActionMaps)
{
    camActionMapper* mapper = m_oInput.GetActionMapper();
    for (const char* map : {"GAME", "SCREENGENERIC", "PROFILER"})
        EXPECT_NE(nullptr, mapper->FindMap(map)) << map;
    // Building the fixture's manager was enough to make it the one that s_GetInstance returns.
    EXPECT_EQ(&m_oInput, ainInputManager::s_GetInstance());
}

TEST_F(InputTest, KeyCodesCarryModifiersCharactersDoNot)
{
    // Ctrl adds 0x1000000 to the code, Alt 0x2000000 and Shift 0x4000000. With Ctrl and Alt both
    // down just the Alt bit is set, so 0x17102 becomes 0x2017102.
    const struct
    {
        s32 kind;
        u32 key;
        std::set<u32> down;
        u32 code;
    } cases[] = {
        {E_KEYDOWN, 0x71, {}, 0x17102},
        {E_KEYDOWN, 0x71, {0x11}, 0x1017102},       // Ctrl
        {E_KEYDOWN, 0x71, {0x11, 0x12}, 0x2017102}, // Ctrl counts only while Alt is up
        {E_KEYDOWN, 0x71, {0x10, 0x04}, 0x4017102}, // middle button: mouse events only
        {E_CHAR, 'a', {0x10, 0x11}, 0x14101},       // upper case, no modifiers
    };
    for (const auto& c : cases)
    {
        // The set is replaced before the call because the modifiers are read while the key is
        // being queued.
        g_KeysDown = c.down;
        m_oInput.OnKey(c.kind, c.key);
    }
    const std::vector<ainInputRecord> queued = Queued();
    ASSERT_EQ(std::size(cases), queued.size());
    for (size_t i = 0; i < queued.size(); ++i)
        EXPECT_EQ(cases[i].code, queued[i].m_oEvent.m_uCode) << i;
    // The event code holds the upper-case letter 0x41, but the record keeps the character as it
    // was typed.
    EXPECT_EQ('a', queued.back().m_uAscii);
}

TEST_F(InputTest, SpecialKeysCapsLockSharesTheShiftBit)
{
    g_KeysToggled = {0x14};
    m_oInput.OnKey(E_KEYDOWN, 'X');
    // This assignment also switches Caps Lock off, so the second record must not have the Shift
    // bit.
    g_KeysToggled = {0x90, 0x91};
    g_KeysDown = {0x11, 0x12};
    m_oInput.OnKey(E_KEYDOWN, 'X');
    const std::vector<ainInputRecord> queued = Queued();
    ASSERT_EQ(2u, queued.size());
    EXPECT_EQ((u32)ainEActionSpecialKey_SHIFT, queued[0].m_uSpecialKeys);
    // Unlike the modifiers in an event code, the special keys report Ctrl and Alt together: 0x02,
    // 0x04, Num Lock 0x10 and Scroll Lock 0x20 give 0x36.
    EXPECT_EQ(0x02u | 0x04u | 0x10u | 0x20u, queued[1].m_uSpecialKeys);
}

TEST_F(InputTest, MouseMovesMergeIntoTheLastRecord)
{
    m_oInput.OnMouse(E_MOVE, 10, 10, 0);
    m_oInput.OnMouse(E_MOVE, 15, 12, 0);
    m_oInput.OnMouse(E_MOVE, 20, 30, 0);
    const std::vector<ainInputRecord> queued = Queued();
    ASSERT_EQ(1u, queued.size());
    const camEvent& e = queued[0].m_oEvent;
    // 0x20000 marks a mouse event and 4 is the move kind.
    EXPECT_EQ(0x20004u, e.m_uCode);
    EXPECT_EQ(20, e.m_iX);
    EXPECT_EQ(30, e.m_iY);
    EXPECT_EQ(20, e.m_iDX); // 10 + 5 + 5, from the start at 0
    // The steps are 10, 2 and 18; merging adds up the deltas while the position is simply
    // replaced.
    EXPECT_EQ(30, e.m_iDY);
}

TEST_F(InputTest, MergingOnlyJoinsTheLastRecord)
{
    m_oInput.OnMouse(E_MOVE, 1, 1, 0);
    m_oInput.OnMouse(E_LDOWN, 1, 1, 0);
    m_oInput.OnMouse(E_MOVE, 4, 5, 0);
    m_oInput.OnMouse(E_WHEEL, 4, 5, 120);
    m_oInput.OnMouse(E_WHEEL, 6, 7, 240);
    m_oInput.OnKey(E_KEYDOWN, 'A');
    m_oInput.OnMouse(E_WHEEL, 6, 7, 120);
    const std::vector<ainInputRecord> queued = Queued();
    // Seven calls give six records, as only the two neighbouring wheel turns join: move, press,
    // move, wheel, key, wheel.
    ASSERT_EQ(6u, queued.size());
    // From x = 1 to x = 4. The press in between starts a new record but does not restart the
    // movement from 0.
    EXPECT_EQ(3, queued[2].m_oEvent.m_iDX);
    // 120 + 240; the merged record also takes the newer position, 6.
    EXPECT_EQ(360, queued[3].m_oEvent.m_iWheel);
    EXPECT_EQ(6, queued[3].m_oEvent.m_iX);
    // The key press came in between, so this turn starts from its own 120 and is not added to the
    // 360.
    EXPECT_EQ(120, queued[5].m_oEvent.m_iWheel);
}

TEST_F(InputTest, DoubleClickReachesTheActionMapper)
{
    camActionMapper* mapper = m_oInput.GetActionMapper();
    int calls = 0;
    mapper->CreateAction("Dbl");
    mapper->SetCallback("Dbl", [&](const camEvent&) { return ++calls > 0; });
    mapper->AddEvent("Dbl", camEvent::s_MakeMouseCode(E_LDBLCLK));
    mapper->AddActionToMap("Dbl", "GAME");
    mapper->PushMap("GAME");
    m_oInput.OnMouse(E_LDBLCLK, 3, 3, 0);
    cglTimeDesc desc;
    m_oInput.Update(desc);
    EXPECT_EQ(1, calls);
}

TEST_F(InputTest, LastInputTimeIsLargestUntilTheFirstFrame)
{
    cmIgniteContext context;
    ASSERT_TRUE(m_oInput.Ignite(context));
    EXPECT_EQ(FLT_MAX, m_oInput.GetLastInputTime());
    cglTimeDesc desc;
    m_oInput.Update(desc);
    // No event was queued, so the frame alone replaces the largest float.
    EXPECT_NE(FLT_MAX, m_oInput.GetLastInputTime());
    EXPECT_TRUE(m_oInput.Stop());
}

namespace
{
// A clock the test moves by hand, in milliseconds.
class ainHandClock : public oxTimer
{
public:
    // Returns the value the test last set, so time stands still between two assignments.
    s64 GetTime() override { return m_iMs; }
    s64 m_iMs = 0;
};
} // namespace

TEST_F(InputTest, SecondsSinceTheLastInputFollowTheClock)
{
    ainHandClock clock;
    cglTimer& timer = m_oScheduler.GetTimer();
    // The hand clock lives on this function's stack while the timer belongs to the fixture, so the
    // old clock is kept and put back at the end.
    oxTimer* kept = timer.GetClock();
    timer.SetClock(&clock);
    clock.m_iMs = 5000;
    cmIgniteContext context;
    ASSERT_TRUE(m_oInput.Ignite(context));
    // No event yet: nothing to count from.
    EXPECT_EQ(0.0f, m_oInput.GetSecondsSinceLastInput());
    m_oInput.OnKey(E_KEYDOWN, 0x71);
    clock.m_iMs = 7500;
    // The key was queued at 5000 ms and the clock now says 7500, so 2500 ms are reported as 2.5
    // seconds. No frame is needed for this.
    EXPECT_FLOAT_EQ(2.5f, m_oInput.GetSecondsSinceLastInput());
    m_oInput.OnMouse(4, 1, 1, 0);
    clock.m_iMs = 8000;
    // The mouse move at 7500 ms became the new starting point; counting from the key would give
    // 3.0.
    EXPECT_FLOAT_EQ(0.5f, m_oInput.GetSecondsSinceLastInput());
    EXPECT_TRUE(m_oInput.Stop());
    timer.SetClock(kept);
}

// Does not use the fixture, whose own input manager would still be alive when the second half
// expects none.
TEST(ainInputManager, UpdateIsTheSchedulersInputSlot)
{
    tfRecordingLog log;
    tfEnsureStringTable();
    {
        ainInputManager input;
        cglFrameSlots::FrameHandlerSource source = cglFrameSlots::s_GetSlot(cglEFrameSlot_INPUT);
        ASSERT_NE(nullptr, source);
        EXPECT_TRUE(static_cast<bool>(source()));
    }
    // The slot's source stays registered after the manager is gone; it is the handler it returns
    // that becomes empty, so a caller must test the handler as well.
    cglFrameSlots::FrameHandlerSource source = cglFrameSlots::s_GetSlot(cglEFrameSlot_INPUT);
    ASSERT_NE(nullptr, source);
    EXPECT_FALSE(static_cast<bool>(source())); // no input manager: no handler
}
