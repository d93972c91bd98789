/*
 * Checks how camActionMapper turns event codes into callback calls: actions carry codes and a
 * callback, maps group actions, and maps take part in dispatch once they are pushed on the stack.
 * The fixture gives each test a fresh mapper with three empty maps, a fake keyboard and window,
 * and a log recorder. Bind registers an action that appends "name:code" to m_vCalls, Send
 * dispatches one code, and the assertions then read the calls, the stack or the log.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "TestSupport/tfStringTable.h"
#include "camActionMapper.h"
#include "cglLinks.h"
#include "cglTimeDesc.h"

namespace
{
// cglLinks takes plain function pointers, which can't carry a fixture's state, so the fake keys
// and the window flag live at namespace scope and SetUp resets them before each test.
std::set<u32> g_KeysDown;
bool g_bWindowActive = true;

bool KeyDown(u32 key) { return g_KeysDown.count(key) != 0; }
bool WindowActive() { return g_bWindowActive; }

class ActionMapperTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tfEnsureStringTable();
        g_KeysDown.clear();
        g_bWindowActive = true;
        cglLinks::s_Get().m_pfnKeyDown = &KeyDown;
        cglLinks::s_Get().m_pfnWindowActive = &WindowActive;
        // A failed ASSERT in SetUp makes the test body be skipped, so the tests can rely on these
        // three maps; other names, such as NOMAP, stay unknown.
        for (const char* map : {"GAME", "SCREENGENERIC", "PROFILER"})
            ASSERT_TRUE(m_oMapper.CreateMap(map));
    }
    void TearDown() override
    {
        cglLinks::s_Get().m_pfnKeyDown = nullptr;
        cglLinks::s_Get().m_pfnWindowActive = nullptr;
    }

    // An action that records the codes it receives under its name.
    void Bind(const char* action, u32 code, const char* map)
    {
        // A second Bind of a known action keeps its callback and adds a code. It must name another
        // map, as AddActionToMap refuses a repeated pair and the ASSERT fails; AddEvent alone adds
        // a code within the same map.
        if (!m_oMapper.FindAction(action))
        {
            ASSERT_TRUE(m_oMapper.CreateAction(action));
            const std::string name = action;
            m_oMapper.SetCallback(action, [this, name](const camEvent& e) {
                m_vCalls.push_back(name + ":" + std::to_string(e.m_uCode));
                return true;
            });
        }
        ASSERT_TRUE(m_oMapper.AddEvent(action, code));
        if (map)
        {
            ASSERT_TRUE(m_oMapper.AddActionToMap(action, map));
        }
    }

    bool Send(u32 code)
    {
        camEvent e;
        e.m_uCode = code;
        return m_oMapper.ProcessEvent(e);
    }

    tfStringTableFirst m_oTable; // the managers below intern their names
    tfRecordingLog m_oLog;
    camActionMapper m_oMapper;
    std::vector<std::string> m_vCalls;
};
} // namespace

TEST(camEvent, KeyCodesOfTheDebugKeys)
{
    // A key code has the event kind in the low byte, the virtual key shifted left by 8 and the
    // keyboard flag above it: F2 is 0x71, so 0x7100 | 0x10000 | 2 = 0x17102 = 94466.
    const struct
    {
        u32 vk;
        u32 code;
    } cases[] = {{0x71, 94466}, {0x72, 94722}, {0x73, 94978}};
    for (const auto& c : cases)
        EXPECT_EQ(c.code, camEvent::s_MakeKeyCode(camEEventKind_KEYDOWN, c.vk)) << c.vk;
    // Shift adds 0x4000000 and leaves the lower bits as they were.
    EXPECT_EQ(0x4017102u, camEvent::s_MakeKeyCode(camEEventKind_KEYDOWN, 0x71, camEEventFlag_SHIFT));
    EXPECT_EQ(0x2000Du, camEvent::s_MakeMouseCode(camEEventKind_RBUTTONDOWN));
}

TEST_F(ActionMapperTest, DebugActionRegisteredAsTheApplicationDoesIsDispatched)
{
    // The application's order: create, maps, callback, event.
    bool toggled = false;
    ASSERT_TRUE(m_oMapper.CreateAction("ToggleWin32FullScreen"));
    ASSERT_TRUE(m_oMapper.AddActionToMap("ToggleWin32FullScreen", "GAME"));
    ASSERT_TRUE(m_oMapper.AddActionToMap("ToggleWin32FullScreen", "SCREENGENERIC"));
    ASSERT_TRUE(m_oMapper.SetCallback("ToggleWin32FullScreen", [&](const camEvent& e) {
        toggled = e.m_uCode == 94466;
        return true;
    }));
    ASSERT_TRUE(m_oMapper.AddEvent("ToggleWin32FullScreen", 94466));

    EXPECT_FALSE(Send(94466)); // no map on the stack yet
    EXPECT_FALSE(toggled);
    m_oMapper.PushMap("SCREENGENERIC");
    EXPECT_FALSE(Send(94722));
    EXPECT_TRUE(Send(94466));
    EXPECT_TRUE(toggled);
    EXPECT_TRUE(m_oLog.m_Records.empty());
}

TEST_F(ActionMapperTest, LowerMapTakesTheEventFirst)
{
    Bind("Low", 100, "GAME");
    Bind("High", 100, "PROFILER");
    m_oMapper.PushMap("GAME");
    m_oMapper.PushMap("PROFILER");
    EXPECT_TRUE(Send(100));
    // Both callbacks return true, so a single record shows that dispatch stops at the first map
    // that handles the event, and that maps are tried from the bottom of the stack up.
    ASSERT_EQ(1u, m_vCalls.size());
    EXPECT_EQ("Low:100", m_vCalls[0]);
}

TEST_F(ActionMapperTest, AnEventAddedLaterIsUsedAtTheNextDispatch)
{
    Bind("Act", 100, "GAME");
    m_oMapper.PushMap("GAME");
    // Sending 200 before it is bound makes the mapper dispatch once with the old codes, so a
    // lookup kept from that dispatch would make the later Send fail.
    EXPECT_FALSE(Send(200));
    ASSERT_TRUE(m_oMapper.AddEvent("Act", 200));
    EXPECT_TRUE(Send(200));
    EXPECT_EQ(std::vector<std::string>{"Act:200"}, m_vCalls);
}

TEST_F(ActionMapperTest, CodeIsTheOrOfItsParts)
{
    Bind("Parts", 0, "GAME");
    // 0x1000000 | 0x17100 | 2 gives 0x1017102, the code sent below: the three arguments form one
    // code and are not registered as three.
    ASSERT_TRUE(m_oMapper.AddEvent("Parts", camEEventFlag_CTRL, 0x7100 | camEEventFlag_KEYBOARD, 2));
    m_oMapper.PushMap("GAME");
    EXPECT_TRUE(Send(0x1017102));
}

TEST_F(ActionMapperTest, NegativeCodesAndAnInactiveWindowAreNotDispatched)
{
    Bind("Held", 0x80017102, "GAME");
    Bind("Plain", 94466, "GAME");
    m_oMapper.PushMap("GAME");
    // 0x80017102 has the top bit set, so it is negative as a signed number. Such a binding stands
    // for a held key, which ProcessHeld polls, and ProcessEvent refuses it even on an exact match.
    EXPECT_FALSE(Send(0x80017102));
    g_bWindowActive = false;
    EXPECT_FALSE(Send(94466));
    EXPECT_TRUE(m_vCalls.empty());
}

TEST_F(ActionMapperTest, PoppingUnderTheTopRemovesTheTopWithAnError)
{
    m_oMapper.PushMap("SCREENGENERIC");
    m_oMapper.PushMap("PROFILER");
    // The name doesn't choose what is removed: the top, PROFILER, goes although SCREENGENERIC was
    // asked for.
    m_oMapper.PopMap("SCREENGENERIC");
    EXPECT_TRUE(m_oLog.Has(oxLogType_ERROR, "The map <SCREENGENERIC> to pop is not on top of stack, Top = <PROFILER>"));
    ASSERT_EQ(1u, m_oMapper.GetStack().size());
    EXPECT_EQ("SCREENGENERIC", m_oMapper.GetStack()[0]->GetName());
}

TEST_F(ActionMapperTest, MapPushedTwiceIsPoppedTwice)
{
    m_oMapper.PushMap("GAME");
    m_oMapper.PushMap("GAME");
    m_oMapper.PopMap("GAME");
    EXPECT_EQ(1u, m_oMapper.GetStack().size());
    m_oMapper.PopMap("GAME");
    EXPECT_TRUE(m_oMapper.GetStack().empty());
    m_oMapper.PopMap("GAME"); // empty stack: nothing
    EXPECT_TRUE(m_oLog.m_Records.empty());
}

TEST_F(ActionMapperTest, TwoActionsOnOneCodeAreReportedAndTheLaterWins)
{
    Bind("First", 300, "GAME");
    Bind("Second", 300, "GAME");
    m_oMapper.PushMap("GAME");
    // Both actions share code 300 in one map; Second, bound last, takes the place of First there,
    // so just one callback runs.
    EXPECT_TRUE(Send(300));
    EXPECT_TRUE(m_oLog.Has(oxLogType_ASSERT,
                           "The actions <First> and <Second> are linked to the same event in the action map <GAME>"));
    EXPECT_EQ(std::vector<std::string>{"Second:300"}, m_vCalls);
}

TEST_F(ActionMapperTest, MisuseIsReportedAndRefused)
{
    Bind("Act", 1, "GAME");
    EXPECT_FALSE(m_oMapper.CreateAction("Act"));
    EXPECT_FALSE(m_oMapper.CreateMap("GAME"));
    EXPECT_FALSE(m_oMapper.AddEvent("Nope", 1));
    EXPECT_FALSE(m_oMapper.SetCallback("Nope", camActionCallback()));
    EXPECT_FALSE(m_oMapper.AddActionToMap("Act", "NOMAP"));
    EXPECT_FALSE(m_oMapper.AddActionToMap("Act", "GAME"));
    EXPECT_FALSE(m_oMapper.RemoveActionFromMap("Act", "PROFILER"));
    m_oMapper.PushMap("NOMAP");
    const char* texts[] = {
        "The action <Act> already exists in the ActionMapper",
        "The map <GAME> already exists",
        "The action <Nope> doesn't exist in the Action Mapper",
        "The action map <NOMAP> doesn't exist",
        "The action <Act> already exists in the map <GAME>",
        "The action <Act> doesn't exist in the map <PROFILER>",
        "The map <NOMAP> doesn't exist",
    };
    for (const char* text : texts)
        EXPECT_TRUE(m_oLog.Has(oxLogType_ASSERT, text)) << text;
    EXPECT_TRUE(m_oMapper.GetStack().empty());
}

TEST_F(ActionMapperTest, DeletedActionLeavesEveryMap)
{
    Bind("Gone", 5, "GAME");
    ASSERT_TRUE(m_oMapper.AddActionToMap("Gone", "PROFILER"));
    m_oMapper.PushMap("GAME");
    EXPECT_TRUE(m_oMapper.DeleteAction("Gone"));
    EXPECT_FALSE(m_oMapper.DeleteAction("Gone"));
    EXPECT_FALSE(Send(5));
    EXPECT_TRUE(m_oMapper.FindMap("GAME")->GetActions().empty());
}

TEST_F(ActionMapperTest, DeletedMapLeavesTheStack)
{
    Bind("Act", 5, "PROFILER");
    m_oMapper.PushMap("PROFILER");
    EXPECT_TRUE(m_oMapper.DeleteMap("PROFILER"));
    EXPECT_FALSE(m_oMapper.DeleteMap("PROFILER"));
    // The stack holds pointers to maps, so an entry left behind would point to a deleted map.
    EXPECT_TRUE(m_oMapper.GetStack().empty());
    EXPECT_FALSE(Send(5));
}

TEST_F(ActionMapperTest, HeldKeysFireWithExactlyTheirModifiers)
{
    // The top bit marks the binding as held: ProcessHeld asks KeyDown about such keys instead of
    // waiting for an event.
    const u32 heldF2 = 0x80000000u | camEvent::s_MakeKeyCode(camEEventKind_KEYDOWN, 0x71);
    const u32 heldShiftF3 = 0x80000000u | camEvent::s_MakeKeyCode(camEEventKind_KEYDOWN, 0x72, camEEventFlag_SHIFT);
    Bind("F2", heldF2, "GAME");
    Bind("ShiftF3", heldShiftF3, "GAME");
    m_oMapper.PushMap("GAME");
    cglTimeDesc desc;

    const struct
    {
        std::set<u32> keys;
        const char* expected; // null: nothing fires
    } cases[] = {
        {{}, nullptr},
        {{0x71}, "F2"},
        {{0x71, 0x10}, nullptr}, // Shift held: not F2's modifiers
        {{0x72}, nullptr},       // F3 without Shift
        {{0x72, 0x10}, "ShiftF3"},
        {{0x72, 0x10, 0x11}, nullptr}, // Ctrl too
    };
    for (const auto& c : cases)
    {
        m_vCalls.clear();
        g_KeysDown = c.keys;
        m_oMapper.ProcessHeld(desc);
        if (!c.expected)
        {
            EXPECT_TRUE(m_vCalls.empty());
        }
        else
        {
            ASSERT_EQ(1u, m_vCalls.size());
            // A record reads "F2:" plus the code, so finding the expected name at position 0
            // checks which action fired.
            EXPECT_EQ(0u, m_vCalls[0].find(c.expected));
        }
    }
}
