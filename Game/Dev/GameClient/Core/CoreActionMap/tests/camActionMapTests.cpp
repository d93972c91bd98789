// One action map on its own: the event table built from the actions' bindings,
// the dispatch of window events and the polling of held bindings, with keys,
// buttons and focus driven through the headless window stand-in.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestSupport/tfStringTable.h"
#include "camActionMap.h"
#include "camActionMapper.h"
#include "cglLinks.h"
#include "cglTimeDesc.h"
#include "tfWin32Control.h"

namespace
{
bool StandInKeyDown(u32 key) { return (GetAsyncKeyState((int)key) & 0x8000) != 0; }
HWND g_hWindow = nullptr;
bool StandInFocus() { return g_hWindow && GetFocus() == g_hWindow; }
void StandInCursor(s32& x, s32& y)
{
    POINT point = {0, 0};
    GetCursorPos(&point);
    ScreenToClient(g_hWindow, &point);
    x = (s32)point.x;
    y = (s32)point.y;
}

const u32 kLeftDown = camEvent::s_MakeMouseCode(camEEventKind_LBUTTONDOWN);
const u32 kKeyW = camEvent::s_MakeKeyCode(camEEventKind_KEYDOWN, 'W');
const u32 kHeldW = camEEventFlag_HELD | kKeyW;
const u32 kHeldRight = camEEventFlag_HELD | camEvent::s_MakeMouseCode(camEEventKind_RBUTTONDOWN);

class ActionMap : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tfEnsureStringTable();
        tfWin32Reset();
        WNDCLASSEXW host = {};
        host.cbSize = sizeof(host);
        host.lpfnWndProc = &DefWindowProcW;
        host.lpszClassName = u"ActionMapHost";
        RegisterClassExW(&host);
        g_hWindow = CreateWindowExW(0, u"ActionMapHost", u"", 0, 0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(nullptr, g_hWindow);
        SetFocus(g_hWindow);
        cglLinks& links = cglLinks::s_Get();
        links.m_pfnKeyDown = &StandInKeyDown;
        links.m_pfnWindowActive = &StandInFocus;
        links.m_pfnCursorPos = &StandInCursor;
    }
    void TearDown() override
    {
        cglLinks& links = cglLinks::s_Get();
        links.m_pfnKeyDown = nullptr;
        links.m_pfnWindowActive = nullptr;
        links.m_pfnCursorPos = nullptr;
        m_vpActions.clear();
        tfWin32Reset();
        g_hWindow = nullptr;
    }

    // An action whose handler records "name:code" of each event it gets.
    camAction* MakeAction(const char* name, std::vector<u32> codes)
    {
        auto action = std::make_unique<camAction>();
        action->m_sName = name;
        for (u32 code : codes)
        {
            camEvent binding;
            binding.m_uCode = code;
            action->m_vEvents.push_back(binding);
        }
        const std::string label = name;
        action->m_fnCallback = [this, label](const camEvent& e) {
            m_vCalls.push_back(label + ":" + std::to_string(e.m_uCode));
            m_vPositions.push_back({e.m_iX, e.m_iY});
            return true;
        };
        m_vpActions.push_back(std::move(action));
        return m_vpActions.back().get();
    }

    bool Dispatch(camActionMap& map, u32 code)
    {
        camEvent event;
        event.m_uCode = code;
        return map.HandleEvent(event);
    }

    static std::string Call(const char* name, u32 code) { return std::string(name) + ":" + std::to_string(code); }

    tfStringTableFirst m_oTable;
    tfRecordingLog m_oLog;
    std::vector<std::unique_ptr<camAction>> m_vpActions;
    std::vector<std::string> m_vCalls;
    std::vector<std::pair<s32, s32>> m_vPositions;
};

const char* kConflict = "The actions <%s> and <%s> are linked to the same event in the action map <%s>";
} // namespace

TEST_F(ActionMap, ConflictingBindingsAreReportedAtTheRebuildAndTheLaterBindingWins)
{
    const struct
    {
        const char* title;
        bool sameAction;
        const char* expectedText;
    } cases[] = {
        {"two actions", false,
         "The actions <Select> and <Place> are linked to the same event in the action map <GAME>"},
        {"one action twice", true,
         "The actions <Select> and <Select> are linked to the same event in the action map <GAME>"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.title);
        m_oLog.Clear();
        m_vCalls.clear();
        camActionMap map("GAME");
        ASSERT_TRUE(map.AddAction(
            MakeAction("Select", c.sameAction ? std::vector<u32>{kLeftDown, kLeftDown} : std::vector<u32>{kLeftDown})));
        if (!c.sameAction)
        {
            ASSERT_TRUE(map.AddAction(MakeAction("Place", {kLeftDown})));
        }
        EXPECT_EQ(0u, m_oLog.CountAsserts());
        map.RebuildEvents();
        EXPECT_TRUE(m_oLog.Has(oxLogType_ASSERT, c.expectedText, "itMap == m_hEvents.end()")) << kConflict;
        EXPECT_EQ(1u, m_oLog.CountAsserts());
        EXPECT_TRUE(Dispatch(map, kLeftDown));
        ASSERT_EQ(1u, m_vCalls.size());
        EXPECT_EQ(Call(c.sameAction ? "Select" : "Place", kLeftDown), m_vCalls[0]);
    }
}

TEST_F(ActionMap, AnEventIsTakenOnlyWithExactlyTheModifiersOfItsBinding)
{
    camActionMap map("GAME");
    map.AddAction(MakeAction("Select", {kLeftDown}));
    map.AddAction(MakeAction("Walk", {kKeyW}));
    const struct
    {
        u32 code;
        bool taken;
    } cases[] = {
        {kLeftDown, true},
        {camEvent::s_MakeMouseCode(camEEventKind_LBUTTONDOWN, camEEventFlag_SHIFT), false},
        {camEvent::s_MakeMouseCode(camEEventKind_LBUTTONDOWN, camEEventFlag_MBUTTON), false},
        {camEvent::s_MakeMouseCode(camEEventKind_LBUTTONUP), false},
        {kKeyW, true},
        {camEvent::s_MakeKeyCode(camEEventKind_KEYDOWN, 'W', camEEventFlag_CTRL), false},
        {camEvent::s_MakeKeyCode(camEEventKind_KEYUP, 'W'), false},
        {kHeldW, false}, // nobody bound W as held
    };
    for (const auto& c : cases)
    {
        m_vCalls.clear();
        EXPECT_EQ(c.taken, Dispatch(map, c.code)) << std::hex << c.code;
        EXPECT_EQ(c.taken ? 1u : 0u, m_vCalls.size()) << std::hex << c.code;
    }
    EXPECT_EQ(0u, m_oLog.CountAsserts());
}

TEST_F(ActionMap, HeldBindingsFireEachFrameWhileHeldAndFocusedOnly)
{
    camActionMap map("GAME");
    map.AddAction(MakeAction("Forward", {kHeldW}));
    map.AddAction(MakeAction("Orbit", {kHeldRight}));
    map.RebuildEvents();
    ASSERT_EQ((std::vector<u32>{kHeldW, kHeldRight}), map.GetContinuous());

    // A window event of the same key never reaches the held binding.
    tfWin32SetKeyState('W', true);
    EXPECT_FALSE(Dispatch(map, kKeyW));
    EXPECT_TRUE(m_vCalls.empty());

    cglTimeDesc frame;
    POINT screen = {120, 80};
    ClientToScreen(g_hWindow, &screen);
    SetCursorPos(screen.x, screen.y);
    const struct
    {
        const char* title;
        std::vector<int> keys; // held virtual keys
        bool focused;
        std::vector<std::string> fired; // per frame
        bool consumed;
    } cases[] = {
        {"nothing held", {}, true, {}, false},
        {"W held", {'W'}, true, {Call("Forward", kHeldW)}, true},
        {"W held with Shift", {'W', 0x10}, true, {}, false},
        {"right button held", {0x02}, true, {Call("Orbit", kHeldRight)}, true},
        {"W and right button held", {'W', 0x02}, true, {Call("Forward", kHeldW), Call("Orbit", kHeldRight)}, true},
        {"right button with the middle one", {0x02, 0x04}, true, {}, false},
        {"W held in the background", {'W'}, false, {}, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.title);
        for (int vk : {(int)'W', 0x02, 0x04, 0x10})
            tfWin32SetKeyState(vk, false);
        for (int vk : c.keys)
            tfWin32SetKeyState(vk, true);
        SetFocus(c.focused ? g_hWindow : nullptr);
        for (int f = 0; f < 3; ++f)
        {
            m_vCalls.clear();
            m_vPositions.clear();
            EXPECT_EQ(c.consumed, map.PollHeld(frame)) << "frame " << f;
            EXPECT_EQ(c.fired, m_vCalls) << "frame " << f;
            for (size_t i = 0; i < m_vCalls.size(); ++i)
            {
                const bool mouse = m_vCalls[i].rfind("Orbit", 0) == 0;
                EXPECT_EQ(mouse ? std::make_pair(120, 80) : std::make_pair(0, 0), m_vPositions[i]) << m_vCalls[i];
            }
        }
    }
}

TEST_F(ActionMap, ARemovedActionIsNotReachedBeforeTheNextRebuild)
{
    camActionMap map("GAME");
    camAction* select = MakeAction("Select", {kLeftDown});
    ASSERT_TRUE(map.AddAction(select));
    map.RebuildEvents();
    EXPECT_FALSE(map.IsDirty());
    ASSERT_TRUE(map.RemoveAction(select));
    EXPECT_TRUE(map.IsDirty());
    EXPECT_FALSE(Dispatch(map, kLeftDown));
    EXPECT_TRUE(m_vCalls.empty());
    EXPECT_EQ(0u, m_oLog.CountAsserts()); // no "out of sync": the table was rebuilt first
    EXPECT_FALSE(map.IsDirty());

    // Refusals, each reported.
    EXPECT_FALSE(map.RemoveAction(select));
    EXPECT_TRUE(m_oLog.Has(oxLogType_ASSERT, "The action <Select> doesn't exist in the map <GAME>", "bFound"));
    EXPECT_FALSE(map.RemoveAction(nullptr));
    EXPECT_TRUE(m_oLog.Has(oxLogType_ASSERT, "Invalid param", "_pAction"));
    ASSERT_TRUE(map.AddAction(select));
    EXPECT_FALSE(map.AddAction(select));
    EXPECT_TRUE(m_oLog.Has(oxLogType_ASSERT, "The action <Select> already exists in the map <GAME>", "!bFound"));
    map.RebuildEvents();
    map.RebuildEvents();
    EXPECT_TRUE(m_oLog.Has(oxLogType_ASSERT, "Invalid call", "m_bBuildEventsMap"));
}
