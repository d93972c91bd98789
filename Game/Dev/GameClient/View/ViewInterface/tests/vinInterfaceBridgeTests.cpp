// The bridge between the interface and Lua: keys, menus, building lists, the
// entity panels' hooks and the interface's actions.
#include <lua.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport/ceTestWorld.h"
#include "TestSupport/ciTestEngineLink.h"
#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfStringTable.h"
#include "camEvent.h"
#include "cbXMLBank.h"
#include "ceEntity.h"
#include "ceEntityPrototype.h"
#include "cePrototypeSection.h"
#include "ciScaleformManager.h"
#include "cmeMessage.h"
#include "csLuaState.h"
#include "csScriptManager.h"
#include "oxProbase.h"
#include "tfGFx.h"
#include "tfGFxControl.h"
#include "vbActionMapManager.h"
#include "vbPsView.h"
#include "vbViewMessenger.h"
#include "vinInterfaceManager.h"

namespace
{
const char* const kBridgeFolder = "Game/Dev/GameClient/View/ViewInterface/tests/ui";

// The interface folder of the tests loaded; Lua records every call it receives
// in the global CALLS.
struct InterfaceScriptBridge : ::testing::Test
{
    tfStringTableLog m_oStrings;
    tfRecordingLog m_oLog;
    ciTestEngineLink m_oEngine{400.0f, 300.0f, true};
    csScriptManager m_oScripts;
    vbActionMapManager m_oMaps;
    vinInterfaceManager m_oManager;
    // True when this fixture made the XML bank. Only then does TearDown destroy it, so a bank that
    // already existed is left alone.
    bool m_bOwnBank = false;
    void SetUp() override
    {
        tfGFxReset();
        m_bOwnBank = cbXMLBank::Create();
        ASSERT_TRUE(m_oScripts.Init());
        ASSERT_TRUE(m_oMaps.Init());
        ASSERT_TRUE(m_oManager.Init());
        // The folder is set before Ignite, which loads the interface from it.
        m_oManager.SetInterfaceFolder(kBridgeFolder);
        cmIgniteContext context;
        // The manager gets the action maps through this context, so they are initialised before
        // Ignite; the key tests later fire events at the same maps.
        context.m_pActionMapper = &m_oMaps;
        ASSERT_TRUE(m_oManager.Ignite(context));
        // These globals are set after Ignite so that they replace whatever the loaded scripts
        // defined under the same names. A recorder answers every key with a function that writes
        // prefix and key, so SHOP:OnSelectEntity(x) leaves "shop OnSelectEntity"; arguments are
        // dropped. Only CONSOLE_Toggle keeps its argument.
        m_oScripts.GetLuaState()->DoString(
            "CALLS = {}\n"
            "local function recorder(prefix)\n"
            "  return setmetatable({}, {__index = function(t, k)\n"
            "    return function(self, ...) table.insert(CALLS, prefix .. k) end end})\n"
            "end\n"
            "OnKeyDownEvent = recorder('down ')\n"
            "OnKeyUpEvent = recorder('up ')\n"
            "MediaPlayer = recorder('media ')\n"
            "SHOP = recorder('shop ')\n"
            "function CONSOLE_Toggle(shown) table.insert(CALLS, 'console ' .. shown) end\n");
        // Starting up has already made movie calls; without this they would show in the first
        // TakeInvocations.
        tfGFxClearCallLog();
    }
    void TearDown() override
    {
        // Taken down in the reverse of SetUp: the manager goes first because it uses the maps and
        // the Lua state.
        m_oManager.Stop();
        m_oManager.Exit();
        m_oMaps.Exit();
        m_oScripts.Exit();
        if (m_bOwnBank)
            cbXMLBank::Destroy();
        tfGFxReset();
    }
    // Returns the recorded calls in order and empties the record, so each check sees only what
    // happened since the one before.
    std::vector<std::string> TakeCalls()
    {
        std::vector<std::string> calls;
        lua_State* L = m_oScripts.GetLuaState()->GetCState();
        lua_getglobal(L, "CALLS");
        // The table stays on top of the Lua stack between rounds, since each round pops the entry
        // it pushed. If CALLS is no table the loop does not run, and the last pop still balances
        // the stack.
        for (int i = 1; lua_istable(L, -1); ++i)
        {
            lua_rawgeti(L, -1, i);
            if (lua_isnil(L, -1))
            {
                lua_pop(L, 1);
                break;
            }
            calls.push_back(lua_tostring(L, -1));
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
        // The recorders look CALLS up by name at each call, so they go on writing to the new
        // table.
        m_oScripts.GetLuaState()->DoString("CALLS = {}");
        return calls;
    }
    // The calls made on movies with Invoke since the last look.
    std::vector<std::vector<std::string>> TakeInvocations()
    {
        std::vector<std::vector<std::string>> out;
        for (const tfGFxInvocation& call : tfGFxGetInvocations())
        {
            // A row is the method's name followed by its arguments as text.
            std::vector<std::string> row = {call.m_sMethod};
            row.insert(row.end(), call.m_vArgs.begin(), call.m_vArgs.end());
            out.push_back(row);
        }
        tfGFxClearCallLog();
        return out;
    }
    // Sends one key press with its modifiers to the action maps and tells whether an action took
    // it.
    bool Fire(u32 key, u32 modifiers)
    {
        camEvent event;
        event.m_uCode = camEvent::s_MakeKeyCode(camEEventKind_KEYDOWN, key, modifiers);
        return m_oMaps.ProcessEvent(event);
    }
};

using Calls = std::vector<std::string>;
using Rows = std::vector<std::vector<std::string>>;

TEST_F(InterfaceScriptBridge, AHeldKeyRunsItsDownAndUpTextsOnce)
{
    const u32 down = camEvent::s_MakeKeyCode(camEEventKind_KEYDOWN, 0x0D);
    const u32 up = camEvent::s_MakeKeyCode(camEEventKind_KEYUP, 0x0D);
    // Ten key downs without a key up stand for a key held over ten frames; only the first may
    // reach Lua.
    for (int frame = 0; frame < 10; ++frame)
        m_oManager.OnKeyEvent(down);
    m_oManager.OnKeyEvent(up);
    EXPECT_EQ(TakeCalls(), (Calls{"down VK_RETURN", "up VK_RETURN"}));
    // The next press runs again; a key of no interest and a character run nothing.
    m_oManager.OnKeyEvent(down);
    m_oManager.OnKeyEvent(camEvent::s_MakeKeyCode(camEEventKind_KEYDOWN, 'A'));
    m_oManager.OnKeyEvent(camEvent::s_MakeKeyCode(camEEventKind_CHAR, 0x20));
    EXPECT_EQ(TakeCalls(), (Calls{"down VK_RETURN"}));
    // A tab character counts as its key down, and a held tab repeats.
    const u32 tab = camEvent::s_MakeKeyCode(camEEventKind_CHAR, 0x09);
    // No key up comes between the two, yet both count, unlike the return key above.
    m_oManager.OnKeyEvent(tab);
    m_oManager.OnKeyEvent(tab);
    EXPECT_EQ(TakeCalls(), (Calls{"down VK_TAB", "down VK_TAB"}));
}

TEST_F(InterfaceScriptBridge, AMenuPathLeadsToTheItemsOfItsElement)
{
    // Making the container also fills it, so one call gives the container row and its three items.
    m_oManager.CreateMainMenuContainer("Zoom");
    // "0": the items of the root's first child.
    const Rows container = {
        {"CreateMainMenuContainer", "0"},
        {"CreateMainMenuItem", "File", "0", "0", "OpenFile", "a", "file", "on", "file.tga", "0 0", "0"},
        {"CreateMainMenuItem", "Edit", "1", "0", "none", "none", "edit", "none", "none", "0 1", "0"},
        {"CreateMainMenuItem", "Tools", "2", "0", "none", "none", "tools", "none", "none", "0 2", "0"},
    };
    EXPECT_EQ(TakeInvocations(), container);
    // "0 2": the third child of the root's first child; depth 1, sum 2.
    m_oManager.OpenXmlNodeForMenu("ZOOM", "0 2");
    // After the label come the item's index and the sum of the opened path, and at the end the
    // item's own path and the depth. For "0 2" the second item is index 1, sum 0 + 2 = 2, path "0
    // 2 1", depth 1. The panel was "Zoom" before and "ZOOM" here, so letter case does not matter.
    const Rows tools = {
        {"CreateMainMenuItem", "Road", "0", "2", "PlaceRoad", "r", "road", "on", "road.tga", "0 2 0", "1"},
        {"CreateMainMenuItem", "Zone", "1", "2", "PlaceZone", "none", "zone", "none", "none", "0 2 1", "1"},
    };
    EXPECT_EQ(TakeInvocations(), tools);
    // A path past the elements, and a panel without a menu file, create nothing.
    m_oManager.OpenXmlNodeForMenu("ZOOM", "0 7");
    m_oManager.OpenXmlNodeForMenu("HUD", "0");
    EXPECT_EQ(TakeInvocations(), Rows{});
}

TEST_F(InterfaceScriptBridge, APanelNameThatIsNoPlainNameReadsNoFile)
{
    for (const char* panel : {"../Zoom", "Zoom/../Zoom", "/Zoom", ".."})
    {
        SCOPED_TRACE(panel);
        // Emptied for each name, so that the one error expected belongs to this name and not to an
        // earlier one.
        m_oLog.Clear();
        m_oManager.OpenXmlNodeForMenu(panel, "0");
        EXPECT_EQ(m_oLog.Count(oxLogType_ERROR), 1u);
        EXPECT_EQ(TakeInvocations(), Rows{});
    }
}

TEST_F(InterfaceScriptBridge, BuildingListsAddThePlacedBuildingsAndWalkTheOthers)
{
    // This call takes the path of the file itself, where the menu calls take a panel name.
    m_oManager.LoadBuildingsFromXml("ZOOM", (std::string(kBridgeFolder) + "/Buildings.xml").c_str());
    // "Shed" has the tags "none" and "Shop" "NONE": neither is added, the
    // children of Shed are; a road's children are walked.
    const Rows added = {
        {"AddBuilding", "House", "house.xml", "home"},
        {"AddBuilding", "Hut", "hut.xml", "small"},
        {"AddBuilding", "Bridge", "bridge.xml", "river"},
    };
    EXPECT_EQ(TakeInvocations(), added);
    // A path that climbs out of its folder adds no building.
    m_oManager.LoadBuildingsFromXml("ZOOM", "../outside.xml");
    EXPECT_EQ(TakeInvocations(), Rows{});
}

TEST_F(InterfaceScriptBridge, SelectionReachesThePanelTheEntityNames)
{
    ceTestWorld world;
    // The pool for the view section is ready before the section is created, and exits only after
    // the inner block has destroyed the prototype and the entity.
    ceTypedPrototypeSectionPool<vbPsView> pool;
    pool.SetName("VIEW");
    pool.SetElementName("View");
    pool.SetTypeId(vbPsView::E_SECTION_TYPE);
    pool.Init();
    {
        ceEntityPrototype prototype;
        // The pointer is kept after the section is added, because the panel name is changed
        // through it further down.
        auto* section = new vbPsView();
        // The name is written "Shop" but the Lua table reached is SHOP, so the panel's name is put
        // in capitals.
        section->m_sPanel = "Shop";
        prototype.AddSection(section);
        ceEntity entity;
        entity.SetPrototype(&prototype);
        cmeMessage select(vbEMessageType_ONSELECT, &entity);
        m_oManager.OnViewMessage(select);
        cmeMessage deselect(vbEMessageType_ONDESELECT, &entity);
        m_oManager.OnViewMessage(deselect);
        // A camera message also carries the entity but is no selection, so four triggers leave
        // three calls.
        cmeMessage other(vbEMessageType_ONCAMERACHANGE, &entity);
        m_oManager.OnViewMessage(other);
        m_oManager.OnRefreshHook(&entity);
        EXPECT_EQ(TakeCalls(), (Calls{"shop OnSelectEntity", "shop OnDeselectEntity", "shop OnRefreshEntity"}));
        // A panel name that is no Lua name is refused.
        section->m_sPanel = "os.exit";
        m_oLog.Clear();
        // The dot would lead into another Lua table, so the name must be refused before any call
        // is made, with one error.
        m_oManager.OnSelectionHook(&entity, true);
        EXPECT_EQ(m_oLog.Count(oxLogType_ERROR), 1u);
        // The entity lets go of the prototype before both are destroyed at the end of the block.
        entity.SetPrototype(nullptr);
    }
    // A selection message without its entity is reported.
    m_oLog.Clear();
    cmeMessage empty(vbEMessageType_ONSELECT, nullptr);
    m_oManager.OnViewMessage(empty);
    EXPECT_EQ(
        m_oLog.CountIf([](const tfRecordingLog::Record& r) { return r.m_sText == "CheckMessages: TargetEntity NULL"; }),
        1u);
    // Nothing has been taken since the three calls above, so this covers the refused panel name as
    // well as the message without an entity.
    EXPECT_EQ(TakeCalls(), Calls{});
    pool.Exit();
}

TEST_F(InterfaceScriptBridge, ActionsAreBoundInTheirMapsAndRunTheirHandlers)
{
    const char* game = vbActionMapManager::s_GetMapName(vbEActionMap_GAME);
    // Actions fire only while their map is on the stack, so the game map is pushed first and
    // popped at the end.
    m_oMaps.PushMap(game);
    // The console: shown, then hidden, and Lua told each time.
    ASSERT_TRUE(Fire(0xDE, camEEventFlag_CTRL));
    EXPECT_TRUE(m_oManager.IsPanelVisible("CONSOLE"));
    ASSERT_TRUE(Fire(0xDE, camEEventFlag_CTRL));
    EXPECT_FALSE(m_oManager.IsPanelVisible("CONSOLE"));
    // Showing calls the panel's OnOpen before the toggle function; hiding calls only the toggle
    // function, with 0.
    EXPECT_EQ(TakeCalls(), (Calls{"CONSOLE:OnOpen", "console 1", "console 0"}));
    // The media keys.
    for (const u32 key : {0xB3u, 0xB2u, 0xB0u, 0xB1u})
        ASSERT_TRUE(Fire(key, 0));
    // The calls follow the order of the keys in the loop, which pins each key to its own action.
    EXPECT_EQ(TakeCalls(), (Calls{"media Pause", "media Stop", "media Next", "media Previous"}));
    // The profiler's map is pushed and popped; its own actions live only there.
    EXPECT_FALSE(Fire('F', camEEventFlag_CTRL));
    ASSERT_TRUE(Fire('P', camEEventFlag_CTRL));
    EXPECT_TRUE(m_oManager.IsProfilerShown());
    EXPECT_EQ(m_oMaps.GetActionMap(), vbEActionMap_PROFILER);
    EXPECT_TRUE(Fire('F', camEEventFlag_CTRL));
    // The game map's actions still fire under the profiler's.
    ASSERT_TRUE(Fire('P', camEEventFlag_CTRL));
    EXPECT_FALSE(m_oManager.IsProfilerShown());
    // The profiler's map is gone again, so the pop below meets the game map on top.
    EXPECT_EQ(m_oMaps.GetActionMap(), vbEActionMap_GAME);
    m_oMaps.PopMap(game);
}

TEST_F(InterfaceScriptBridge, CtrlShiftRStartsAMeasurementAndCtrlREndsIt)
{
    // The result tells whether this test made the profile manager, and only then is it destroyed
    // at the end.
    const bool created = oxProfileManager::Create();
    const char* game = vbActionMapManager::s_GetMapName(vbEActionMap_GAME);
    m_oMaps.PushMap(game);
    // If a recording were already running, the first Ctrl+R would end it instead of leaving the
    // state as it is.
    ASSERT_FALSE(oxProfileManager::IsEnabled());
    // Ctrl+R while nothing records only takes the start marks.
    ASSERT_TRUE(Fire('R', camEEventFlag_CTRL));
    EXPECT_FALSE(oxProfileManager::IsEnabled());
    ASSERT_TRUE(Fire('R', camEEventFlag_CTRL | camEEventFlag_SHIFT));
    // Shift is all that separates starting from ending, so the modifiers have to be told apart for
    // the same key.
    EXPECT_TRUE(oxProfileManager::IsEnabled());
    ASSERT_TRUE(Fire('R', camEEventFlag_CTRL));
    EXPECT_FALSE(oxProfileManager::IsEnabled());
    m_oMaps.PopMap(game);
    if (created)
        oxProfileManager::Destroy();
}
} // namespace
