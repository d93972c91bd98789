/*
 * Checks how queued input is shared between the interface and the game's action mapper. Events
 * enter through OnKey and OnMouse and wait in the input manager until Frame calls Update; what the
 * movie received is then read back from a recorded call log, and what the game received from
 * counters filled by bound actions. Keys held down are simulated in two separate places: a set
 * read by the key poll, and a keyboard state from which characters are made. The fixture brings up
 * the input manager first, then the interface with one visible movie.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "TestSupport/tfStringTable.h"
#include "ainInputManager.h"
#include "amaSchedulerManager.h"
#include "camActionMapper.h"
#include "cglLinks.h"
#include "TestSupport/ciTestEngineLink.h"
#include "ciScaleformManager.h"
#include "tfGFx.h"
#include "tfGFxControl.h"
#include "tfWin32Control.h"
#include "vinInterfaceManager.h"

namespace
{
// Kept at file scope because the key poll is a plain function pointer, which can carry no fixture
// state; SetUp empties it so that no key stays held from one test to the next.
std::set<u32> g_UiKeysDown;
bool UiKeyDown(u32 key) { return g_UiKeysDown.count(key) != 0; }

enum : s32
{
    E_UI_KEYDOWN = 2,
    E_UI_KEYUP = 3,
    E_UI_MOVE = 4,
    E_UI_LDOWN = 8,
    E_UI_LUP = 9,
    E_UI_LDBLCLK = 10,
};

const char* const kUiMovie = "Game/Dev/GameClient/Core/CoreInterface/tests/data/main.txt";

class InputInterfaceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tfEnsureStringTable();
        tfWin32Reset();
        tfGFxReset();
        g_UiKeysDown.clear();
        cglLinks::s_Get().m_pfnKeyDown = &UiKeyDown;
        // Input comes up before the interface and TearDown takes them down the other way round.
        ASSERT_TRUE(m_oInput.Init());
        ASSERT_TRUE(m_oUi.Init());
        m_pMovie = m_oUi.GetScaleformManager()->CreateMovie(oxString(kUiMovie));
        ASSERT_NE(m_pMovie, nullptr);
        m_pMovie->SetVisible(true);
        // Creating and showing the movie is logged too, so the log is emptied last and a test sees
        // just the calls its own input caused.
        tfGFxClearCallLog();
    }
    void TearDown() override
    {
        m_oUi.Stop();
        m_oUi.Exit();
        m_oInput.Exit();
        // The link is shared by the whole program, so the poll function is taken out again before
        // another fixture runs.
        cglLinks::s_Get().m_pfnKeyDown = nullptr;
        tfGFxReset();
        tfWin32Reset();
    }
    // An action in the GAME map, counting its calls.
    void Bind(const char* name, u32 code, int* calls)
    {
        camActionMapper* mapper = m_oInput.GetActionMapper();
        ASSERT_TRUE(mapper->CreateAction(name));
        ASSERT_TRUE(mapper->AddEvent(name, code));
        // The callback keeps a bare pointer to the test's counter, so the counter has to outlive
        // the last Frame of that test.
        ASSERT_TRUE(mapper->SetCallback(name, [calls](const camEvent&) {
            ++*calls;
            return true;
        }));
        ASSERT_TRUE(mapper->AddActionToMap(name, "GAME"));
        // A test may bind several actions; just the first Bind finds an empty stack, so GAME is
        // pushed once.
        if (mapper->GetStack().empty())
            mapper->PushMap("GAME");
    }
    void Frame()
    {
        cglTimeDesc desc;
        m_oInput.Update(desc);
    }
    std::vector<std::string> Events() const { return tfGFxFindCalls("View.HandleEvent " + std::string(kUiMovie)); }
    // Kinds of the events the movie received, in order.
    std::string Kinds() const
    {
        std::string kinds;
        // Skips the call name, the movie path and one space to land on the event kind. A log line
        // ending in "main.txt 1 320 250" gives "1"; just one character is taken, so the kinds
        // compared must be single digits.
        const size_t at = std::string("View.HandleEvent ").size() + std::string(kUiMovie).size() + 1;
        for (const std::string& e : Events())
            kinds += e.substr(at, 1);
        return kinds;
    }

    // Members are built in this order and destroyed in reverse: the string table precedes the
    // managers, and the scheduler precedes the input manager that registers with it.
    tfStringTableFirst m_oTable;
    tfRecordingLog m_oLog;
    ciTestEngineLink m_oEngine{400.0f, 300.0f, true};
    amaSchedulerManager m_oScheduler;
    ainInputManager m_oInput;
    vinInterfaceManager m_oUi;
    GFxMovieView* m_pMovie = nullptr;
};

TEST_F(InputInterfaceTest, MovesOfOneFrameReachTheInterfaceAsOne)
{
    m_oInput.OnMouse(E_UI_MOVE, 300, 200, 0);
    m_oInput.OnMouse(E_UI_MOVE, 310, 210, 0);
    m_oInput.OnMouse(E_UI_MOVE, 320, 250, 0);
    Frame();
    const std::vector<std::string> events = Events();
    ASSERT_EQ(events.size(), 1u);
    // The merged event holds the position of the last move, 320 250, and not the first or a sum.
    EXPECT_EQ(events[0], "View.HandleEvent " + std::string(kUiMovie) + " 1 320 250 0 0 0 0 0 0");
}

TEST_F(InputInterfaceTest, MoveClickMoveAreThreeEvents)
{
    m_oInput.OnMouse(E_UI_MOVE, 300, 200, 0);
    m_oInput.OnMouse(E_UI_LDOWN, 300, 200, 0);
    m_oInput.OnMouse(E_UI_MOVE, 310, 210, 0);
    Frame();
    // Kind 1 is a move and 2 a press. The press between the moves keeps them apart, since a move
    // joins only a move that is last in the queue.
    EXPECT_EQ(Kinds(), "121");
}

TEST_F(InputInterfaceTest, ClicksOnTheInterfaceStayThereOthersReachTheGame)
{
    int calls = 0;
    Bind("Click", camEvent::s_MakeMouseCode(E_UI_LDOWN), &calls);
    m_oInput.OnMouse(E_UI_LDOWN, 20, 20, 0); // on the "ok" button
    Frame();
    EXPECT_EQ(calls, 0);
    m_oInput.OnMouse(E_UI_LDOWN, 350, 250, 0); // outside every shape
    Frame();
    // The counter is not reset between the two frames, so 1 means that the second press alone
    // reached the game.
    EXPECT_EQ(calls, 1);
}

TEST_F(InputInterfaceTest, DoubleClicksSkipTheInterface)
{
    int calls = 0;
    Bind("Double", camEvent::s_MakeMouseCode(E_UI_LDBLCLK), &calls);
    // This is the same spot on the button where a single press is kept by the interface, so the
    // position cannot explain why the action runs.
    m_oInput.OnMouse(E_UI_LDBLCLK, 20, 20, 0);
    Frame();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(Events().empty());
}

TEST_F(InputInterfaceTest, CtrlEnterBypassesTheFilterAndConsumedKeysStop)
{
    std::vector<u32> filtered;
    m_oUi.SetKeyFilter([&](const camEvent& event, u16, u16, u32, bool& consumed) {
        filtered.push_back(event.GetKey());
        consumed = event.GetKey() == 'A';
        return consumed;
    });
    int aCalls = 0, bCalls = 0, enterCalls = 0;
    Bind("A", camEvent::s_MakeKeyCode(E_UI_KEYDOWN, 'A'), &aCalls);
    Bind("B", camEvent::s_MakeKeyCode(E_UI_KEYDOWN, 'B'), &bCalls);
    Bind("Enter", camEvent::s_MakeKeyCode(E_UI_KEYDOWN, 0x0D, camEEventFlag_CTRL), &enterCalls);
    m_oInput.OnKey(E_UI_KEYDOWN, 'A');
    m_oInput.OnKey(E_UI_KEYDOWN, 'B');
    // Ctrl is held just while the next two keys are queued and released before Frame: modifiers
    // are read when a key is queued, not when it is delivered.
    g_UiKeysDown = {0x11};
    m_oInput.OnKey(E_UI_KEYDOWN, 0x0D);
    m_oInput.OnKey(E_UI_KEYUP, 0x0D);
    g_UiKeysDown.clear();
    m_oInput.OnKey(E_UI_KEYDOWN, 0x0D);
    Frame();
    // Three Enter events were queued but one reached the filter.
    EXPECT_EQ(filtered, (std::vector<u32>{'A', 'B', 0x0D}));
    EXPECT_EQ(aCalls, 0);
    EXPECT_EQ(bCalls, 1);
    // The action is bound with the Ctrl flag, so the later plain Enter does not raise the count to
    // 2.
    EXPECT_EQ(enterCalls, 1);
    // The consumed key never reached the movie either; the others did.
    EXPECT_EQ(Kinds(), "5565");
}

TEST_F(InputInterfaceTest, KeysTakeTheirCharactersFromTheKeyboardState)
{
    struct Row
    {
        std::vector<int> held;
        u32 key;
        u16 ascii;
    };
    const Row rows[] = {
        {{}, 'A', 'a'}, {{0x10}, 'A', 'A'}, {{0x10}, '1', '!'}, {{}, 0x70, 0}, // F1 gives none
    };
    for (const Row& row : rows)
    {
        // Releases the keys held by the previous row; otherwise Shift would carry over from the
        // second row to the fourth.
        tfWin32Reset();
        for (int vk : row.held)
            tfWin32SetKeyState(vk, true);
        m_oInput.OnKey(E_UI_KEYDOWN, row.key);
        ainInputRecord record;
        // No frame drains the queue here, so it grows by one record per row and the newest is at
        // count - 1.
        ASSERT_TRUE(m_oInput.GetQueued(m_oInput.GetQueuedCount() - 1, record));
        EXPECT_EQ(record.m_uAscii, row.ascii) << row.key;
        EXPECT_EQ(record.m_uUnicode, row.ascii) << row.key;
    }
}

TEST_F(InputInterfaceTest, AFocusedFieldTakesKeysAndStopsTheHeldPoll)
{
    int held = 0, typed = 0;
    // A held action fires from the key poll during Update, with no key event queued; the other
    // action needs a queued press of W.
    Bind("Held", camEEventFlag_HELD | camEvent::s_MakeKeyCode(E_UI_KEYDOWN, 'W'), &held);
    Bind("Typed", camEvent::s_MakeKeyCode(E_UI_KEYDOWN, 'W'), &typed);
    g_UiKeysDown = {'W'};
    Frame();
    EXPECT_EQ(held, 1);
    // A press on the text field gives it the focus.
    m_oInput.OnMouse(E_UI_LDOWN, 20, 110, 0);
    m_oInput.OnMouse(E_UI_LUP, 20, 110, 0);
    m_oInput.OnKey(E_UI_KEYDOWN, 'W');
    Frame();
    // W is still down in the poll, so without the focus on the field this frame would have raised
    // the count to 2.
    EXPECT_EQ(held, 1);
    EXPECT_EQ(typed, 0);
    std::u16string text;
    m_pMovie->GetText("name", text);
    // The field began as "&Menu_Ok" and the typed letter was added at its end, in lower case
    // because Shift is not down in the keyboard state.
    EXPECT_EQ(text, u"&Menu_Okw");
}
} // namespace
