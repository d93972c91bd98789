#include <lua.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport/ciTestEngineLink.h"
#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfStringTable.h"
#include "cbSave.h"
#include "cglTimeDesc.h"
#include "ciScaleformManager.h"
#include "csLuaState.h"
#include "csScriptManager.h"
#include "ggRenderFlags.h"
#include "oxStreamBin.h"
#include "tfGFx.h"
#include "tfGFxControl.h"
#include "vinInterfaceManager.h"

namespace
{
const char* const kVinFolder = "Game/Dev/GameClient/View/ViewInterface/tests/ui";

// The interface folder of the tests loaded: the Lua panels and screens write
// every call they receive to the global CALLS.
struct InterfaceManagerPanels : ::testing::Test
{
    tfStringTableLog m_oStrings;
    tfRecordingLog m_oLog;
    ciTestEngineLink m_oEngine{400.0f, 300.0f, true};
    csScriptManager m_oScripts;
    vinInterfaceManager m_oManager;
    void SetUp() override
    {
        tfGFxReset();
        ASSERT_TRUE(m_oScripts.Init());
        ASSERT_TRUE(m_oManager.Init());
        m_oManager.SetInterfaceFolder(kVinFolder);
        ASSERT_TRUE(m_oManager.Ignite(cmIgniteContext()));
        TakeCalls();
    }
    void TearDown() override
    {
        m_oManager.Stop();
        m_oManager.Exit();
        m_oScripts.Exit();
        tfGFxReset();
    }
    // The calls recorded since the last look, which empties the record.
    std::vector<std::string> TakeCalls()
    {
        std::vector<std::string> calls;
        lua_State* L = m_oScripts.GetLuaState()->GetCState();
        lua_getglobal(L, "CALLS");
        if (lua_istable(L, -1))
            for (int i = 1;; ++i)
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
        m_oScripts.GetLuaState()->DoString("CALLS = {}");
        return calls;
    }
    bool Reported(const std::string& text) const
    {
        return m_oLog.CountIf([&](const tfRecordingLog::Record& r) { return r.m_sText == text; }) > 0;
    }
    GFxMovieView* Movie(const char* name) { return m_oManager.GetScaleformManager()->FindMovie(name); }
    std::string Variable(const char* movie, const char* path)
    {
        std::string value;
        Movie(movie)->GetVariable(path, value);
        return value;
    }
    void Frames(int count, f32 gameDelta)
    {
        cglTimeDesc desc;
        desc.m_fDeltaTime = 0.1f;
        desc.m_fGameDeltaTime = gameDelta;
        desc.m_bPaused = gameDelta == 0.0f;
        for (int i = 0; i < count; ++i)
            m_oManager.Update(desc);
    }
};

using Calls = std::vector<std::string>;

TEST_F(InterfaceManagerPanels, StartUpMapsThePanelsAndCreatesTheConsoleLast)
{
    const std::vector<std::string> created = tfGFxFindCalls("Def.CreateInstance");
    ASSERT_EQ(created.size(), 3u);
    // The console is listed first but made after every other movie.
    EXPECT_NE(created.back().find("Console/Console.gfx"), std::string::npos) << created.back();
    const auto& panels = m_oManager.GetPanels();
    ASSERT_EQ(panels.size(), 3u);
    EXPECT_EQ(panels.at("TOPBAR"), Movie("HUD"));
    EXPECT_EQ(panels.at("BOTTOMBAR"), Movie("HUD"));
    EXPECT_EQ(panels.at("CONSOLE"), Movie("CONSOLE"));
    // A table without "Movie" is reported and left out.
    EXPECT_EQ(panels.count("NOMOVIE"), 0u);
    EXPECT_TRUE(Reported("lua code missing : NOMOVIE.Movie = \"FlashFile.gfx\""));
    // Four font names and their bold forms, style flag 4, scale 1.
    const std::vector<std::string> fonts = tfGFxFindCalls("FontMap.MapFont");
    const std::vector<std::string> expected = {"FontMap.MapFont FontAux  4 1",   "FontMap.MapFont FontAuxBold  4 1",
                                               "FontMap.MapFont FontBody  4 1",  "FontMap.MapFont FontBodyBold  4 1",
                                               "FontMap.MapFont FontDecor  4 1", "FontMap.MapFont FontDecorBold  4 1",
                                               "FontMap.MapFont FontHead  4 1",  "FontMap.MapFont FontHeadBold  4 1"};
    EXPECT_EQ(fonts, expected);
    EXPECT_EQ(tfGFxFindCalls("FontLib.AddFontsFrom").size(), 1u);
}

TEST_F(InterfaceManagerPanels, ScreensAreDeferredDuringAStateChange)
{
    // Outside a change the screen is called at once.
    m_oManager.OpenScreen("S_GAME");
    EXPECT_EQ(TakeCalls(), Calls{"S_GAME:OnOpen"});
    struct Case
    {
        const char* m_szWhat;
        std::vector<std::pair<char, const char*>> m_vOps; // '+' open, '-' close
        Calls m_vCalls;
    };
    // The rows run in order, each from the screens the one before left open.
    const Case cases[] = {
        {"close and reopen of an open screen", {{'-', "S_GAME"}, {'+', "s_game"}}, {}},
        {"close one, open another", {{'-', "S_GAME"}, {'+', "S_MENU"}}, {"S_GAME:OnClose", "S_MENU:OnOpen"}},
        {"the same open twice", {{'+', "S_MENU"}, {'+', "S_MENU"}}, {"S_MENU:OnOpen"}},
        {"open, close, open", {{'+', "S_MENU"}, {'-', "S_MENU"}, {'+', "S_MENU"}}, {"S_MENU:OnOpen"}},
        // The first change of a game leaves a state never entered: the close of a
        // screen that is not open is dropped and the opening goes ahead.
        {"close and open of a closed screen", {{'-', "S_GAME"}, {'+', "S_GAME"}}, {"S_GAME:OnOpen"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_szWhat);
        m_oManager.OnNotify(1, 0, nullptr);
        for (const auto& op : c.m_vOps)
            op.first == '+' ? m_oManager.OpenScreen(op.second) : m_oManager.CloseScreen(op.second);
        EXPECT_TRUE(TakeCalls().empty());
        m_oManager.OnNotify(2, 0, nullptr);
        EXPECT_EQ(TakeCalls(), c.m_vCalls);
        EXPECT_TRUE(m_oManager.GetPendingScreens().empty());
    }
    // A change that enters no state ends its deferral at notification 3.
    m_oManager.OnNotify(1, 0, nullptr);
    m_oManager.CloseScreen("S_GAME");
    m_oManager.OnNotify(3, 0, nullptr);
    EXPECT_EQ(TakeCalls(), Calls{"S_GAME:OnClose"});
    EXPECT_FALSE(m_oManager.IsDeferringScreens());
}

TEST_F(InterfaceManagerPanels, PanelsSharingAMovieKeepItVisibleWhileOneIs)
{
    GFxMovieView* hud = Movie("HUD");
    m_oManager.ShowPanel("TopBar", true);
    EXPECT_TRUE(hud->GetVisible());
    EXPECT_EQ(TakeCalls(), Calls{"TOPBAR:OnOpen"});
    // The movie is already visible: no restart, no second OnOpen.
    m_oManager.ShowPanel("BottomBar", true);
    EXPECT_TRUE(TakeCalls().empty());
    EXPECT_EQ(Variable("HUD", "BOTTOMBAR._visible"), "1");
    EXPECT_EQ(Variable("HUD", "BOTTOMBAR.hitTestDisable"), "0");

    m_oManager.ShowPanel("TopBar", false);
    EXPECT_TRUE(hud->GetVisible());
    EXPECT_EQ(Variable("HUD", "TOPBAR._visible"), "0");
    EXPECT_EQ(Variable("HUD", "TOPBAR.hitTestDisable"), "1");
    EXPECT_EQ(Variable("HUD", "BOTTOMBAR._visible"), "1");
    EXPECT_FALSE(m_oManager.IsPanelVisible("TOPBAR"));
    EXPECT_TRUE(m_oManager.IsPanelVisible("BOTTOMBAR"));
    // The last visible panel's own "_visible" is still 1 while it is tested.
    m_oManager.ShowPanel("BottomBar", false);
    EXPECT_TRUE(hud->GetVisible());
    EXPECT_EQ(Variable("HUD", "BOTTOMBAR._visible"), "0");
    // With no panel visible a later hide hides the movie; OnClose is never called.
    m_oManager.ShowPanel("TopBar", false);
    EXPECT_FALSE(hud->GetVisible());
    EXPECT_TRUE(TakeCalls().empty());
    // Shown again, the movie restarts.
    tfGFxClearCallLog();
    m_oManager.ShowPanel("TopBar", true);
    EXPECT_EQ(tfGFxFindCalls("View.Restart").size(), 1u);
}

TEST_F(InterfaceManagerPanels, AMovieNameTogglesTheMovie)
{
    GFxMovieView* zoom = Movie("ZOOM");
    ASSERT_NE(zoom, nullptr);
    m_oManager.ShowPanel("Zoom", true);
    EXPECT_TRUE(zoom->GetVisible());
    m_oManager.ShowPanel("Zoom", true);
    EXPECT_FALSE(zoom->GetVisible());
    m_oManager.ShowPanel("Zoom", true);
    m_oManager.ShowPanel("Zoom", false);
    EXPECT_FALSE(zoom->GetVisible());
    m_oManager.ShowPanel("Nothing", true);
    EXPECT_TRUE(Reported("OpenPanel: Panel <Nothing> not found"));
    EXPECT_EQ(m_oManager.GetPanelMovie("Nothing"), nullptr);
}

TEST_F(InterfaceManagerPanels, PanelVariablesGoThroughThePanelPath)
{
    m_oManager.SetPanelValue("TopBar", "money", 12.5f);
    m_oManager.SetPanelString("TopBar", "city", "Lakeside");
    EXPECT_EQ(Variable("HUD", "TOPBAR.money"), "12.5");
    EXPECT_EQ(m_oManager.GetPanelValue("TopBar", "money"), 12.5f);
    EXPECT_EQ(m_oManager.GetPanelString("TopBar", "city"), "Lakeside");
    EXPECT_EQ(m_oManager.GetPanelValue("TopBar", "absent"), 0.0f);
    EXPECT_EQ(m_oManager.GetPanelString("Nothing", "city"), "");
}

TEST_F(InterfaceManagerPanels, VisiblePanelsAreUpdatedOncePerMovieOnGameTime)
{
    m_oManager.ShowPanel("TopBar", true);
    m_oManager.ShowPanel("BottomBar", true);
    m_oManager.ShowPanel("Console", true);
    TakeCalls();
    // Paused: no game time passes, nothing is updated.
    Frames(20, 0.0f);
    EXPECT_TRUE(TakeCalls().empty());
    // 0.25 s frames with the 0.2 s period: one update a frame, the first visible
    // panel of a movie standing for it.
    Frames(2, 0.25f);
    EXPECT_EQ(TakeCalls(), (Calls{"BOTTOMBAR:OnUpdate", "CONSOLE:OnUpdate", "BOTTOMBAR:OnUpdate", "CONSOLE:OnUpdate"}));
    // A hidden panel gives way to the next visible one of its movie.
    m_oManager.ShowPanel("BottomBar", false);
    Frames(1, 0.25f);
    EXPECT_EQ(TakeCalls(), (Calls{"CONSOLE:OnUpdate", "TOPBAR:OnUpdate"}));
    // The display switch "DoUIUpdate" off stops the update.
    ggRenderFlags flags;
    flags.Set(ggERenderFlag_DoUIUpdate, false);
    ggRenderFlags* previous = ggGetRenderFlags();
    ggPublishRenderFlags(&flags);
    const size_t advanced = tfGFxFindCalls("View.Advance").size();
    Frames(4, 0.25f);
    EXPECT_TRUE(TakeCalls().empty());
    EXPECT_EQ(tfGFxFindCalls("View.Advance").size(), advanced) << "the movies stand still";
    flags.Set(ggERenderFlag_DoUIUpdate, true);
    Frames(1, 0.25f);
    EXPECT_EQ(TakeCalls(), (Calls{"CONSOLE:OnUpdate", "TOPBAR:OnUpdate"}));
    EXPECT_GT(tfGFxFindCalls("View.Advance").size(), advanced) << "and go on once the switch is back";
    ggPublishRenderFlags(previous);
}

TEST_F(InterfaceManagerPanels, LuaNamesThatAreNotIdentifiersAreRefused)
{
    const char* const names[] = {"os.exit", "A;B", "S_GAME:OnOpen", "", "1X"};
    for (const char* name : names)
    {
        SCOPED_TRACE(name);
        EXPECT_FALSE(m_oManager.CallLuaMethod(name, "OnOpen"));
        EXPECT_FALSE(m_oManager.CallLuaMethod("S_GAME", name));
    }
    EXPECT_TRUE(TakeCalls().empty());
    EXPECT_TRUE(m_oManager.CallLuaMethod("S_GAME", "OnOpen"));
    // A missing function is neither called nor reported.
    EXPECT_FALSE(m_oManager.CallLuaMethod("S_GAME", "OnUpdate"));
    EXPECT_EQ(TakeCalls(), Calls{"S_GAME:OnOpen"});
}

std::string HexOf(const std::string& bytes)
{
    static const char* const digits = "0123456789abcdef";
    std::string hex;
    for (unsigned char c : bytes)
    {
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return hex;
}

TEST_F(InterfaceManagerPanels, TheSaveChunkHoldsTheTwoEmptyParts)
{
    const u32 savedVersion = cbSave::s_uCurrentVersion;
    cbSave::s_uCurrentVersion = 21;
    oxStreamBin out;
    out.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    cbSave save(37, 0);
    ASSERT_TRUE(m_oManager.SceneSerialize(out, save));
    const std::string bytes((const char*)out.GetBuffer(), out.GetSize());
    EXPECT_EQ(HexOf(bytes), "0100000b0000000300000003");

    struct Case
    {
        const char* m_szWhat;
        std::string m_sBytes;
        bool m_bLoads;
    };
    const Case cases[] = {
        {"the written chunk", bytes, true},
        {"version 0, the sim-info part alone", std::string("\x00\x00\x00\x07\x00\x00\x00\x03", 8), true},
        {"a newer version", std::string("\x02\x00\x00\x03", 4), false},
        {"cut short", bytes.substr(0, 6), false},
        {"a part of another version", std::string("\x01\x00\x00\x0b\x01\x00\x00\x03\x00\x00\x00\x03", 12), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_szWhat);
        oxStreamBin in;
        if (!c.m_sBytes.empty())
            in.CopyFromBuffer(c.m_sBytes.data(), (u32)c.m_sBytes.size());
        in.Seek(0, oxStream::E_SEEK_BEGIN);
        in.SetSerializeMode(oxStreamIO::E_IO_READ);
        cbSave load(37, 0);
        EXPECT_EQ(m_oManager.SceneSerialize(in, load), c.m_bLoads);
    }
    cbSave::s_uCurrentVersion = savedVersion;
}
} // namespace
