// The Interface script table over the interface manager: panels shown and
// hidden and their movies' variables, with values of the wrong type refused;
// and its route functions over the route display.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <memory>
#include <string>

#include "TestSupport/ciTestEngineLink.h"
#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfStringTable.h"
#include "ascInterfaceAPI.h"
#include "ascScriptTablesHarness.h"
#include "ciScaleformManager.h"
#include "cmNameRegistry.h"
#include "dtTransportManager.h"
#include "dtTransportRouteManager.h"
#include "tfGFx.h"
#include "tfGFxControl.h"
#include "vinInterfaceManager.h"

namespace
{
// The fixture runs a whole interface manager on a test engine link and the GFx test double.
// Scripts act on the panel 'TopBar', and the tests check the effect on the movie "HUD" that Hud()
// finds.
class InterfaceTable : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tfEnsureStringTable();
        // The GFx double is reset before and after each test, so no movie state passes from one
        // test to the next.
        tfGFxReset();
        m_pRegistry = std::make_unique<cmRegistrySet>();
        m_oScripts.Start();
        ASSERT_TRUE(m_oApi.Register());
        m_pInterface = std::make_unique<vinInterfaceManager>();
        ASSERT_TRUE(m_pInterface->Init());
        // The folder is set between Init and Ignite, so it is known when the manager ignites.
        m_pInterface->SetInterfaceFolder("Game/Dev/GameClient/View/ViewInterface/tests/ui");
        ASSERT_TRUE(m_pInterface->Ignite(cmIgniteContext()));
    }
    void TearDown() override
    {
        // The manager is stopped, left and destroyed before the scripts and the registry that were
        // there before it.
        m_pInterface->Stop();
        m_pInterface->Exit();
        m_pInterface.reset();
        m_oScripts.Stop();
        m_pRegistry.reset();
        tfGFxReset();
    }
    std::string Eval(const std::string& expression) { return m_oScripts.Eval(expression); }
    // The movie is looked up at each call and may be null, which is why the first test asserts it
    // before use.
    GFxMovieView* Hud() { return m_pInterface->GetScaleformManager()->FindMovie("HUD"); }

    tfRecordingLog m_oLog;
    ciTestEngineLink m_oEngine{400.0f, 300.0f, true};
    std::unique_ptr<cmRegistrySet> m_pRegistry;
    ascScriptTablesHarness m_oScripts;
    ascInterfaceAPI m_oApi;
    std::unique_ptr<vinInterfaceManager> m_pInterface;
};
} // namespace

TEST_F(InterfaceTable, PanelsOpenAndCloseByName)
{
    ASSERT_NE(Hud(), nullptr);
    EXPECT_NE(std::string::npos, Eval("Interface:OpenPanel(3)").find("bad argument"));
    // The refused call opened nothing, and the movie is hidden until a panel is opened by name.
    EXPECT_FALSE(Hud()->GetVisible());
    Eval("Interface:OpenPanel('TopBar')");
    EXPECT_TRUE(Hud()->GetVisible());
    Eval("Interface:CloseAllPanels()");
    // Closing by name after everything was closed must be harmless; the movie is hidden after both
    // calls.
    Eval("Interface:ClosePanel('TopBar')");
    EXPECT_FALSE(Hud()->GetVisible());
}

TEST_F(InterfaceTable, PanelVariablesAreReadAndWritten)
{
    // The path is "element.variable" in the panel's movie.
    Eval("Interface:SetElemValue('TopBar', 'money', 'value', 250)");
    Eval("Interface:SetElemString('TopBar', 'city', 'text', 'Lakeside')");
    EXPECT_EQ("250", Eval("Interface:GetElemValue('TopBar', 'money', 'value')"));
    // One variable can be read both ways: the number 250 also comes back as its text.
    EXPECT_EQ("250", Eval("Interface:GetElemString('TopBar', 'money', 'value')"));
    EXPECT_EQ("Lakeside", Eval("Interface:GetText('TopBar', 'city')"));
    std::string stored;
    // Reading the movie directly shows that 'city' and 'text' were joined to "city.text", not
    // merely kept on the script side.
    EXPECT_TRUE(Hud()->GetVariable("city.text", stored));
    EXPECT_EQ("Lakeside", stored);
    // A value of the wrong type is refused by the dispatcher and writes nothing.
    EXPECT_NE(std::string::npos,
              Eval("Interface:SetElemValue('TopBar', 'money', 'value', 'many')").find("bad argument"));
    EXPECT_NE(std::string::npos, Eval("Interface:SetElemString('TopBar', 'city', 'text', {})").find("bad argument"));
    EXPECT_EQ("250", Eval("Interface:GetElemValue('TopBar', 'money', 'value')"));
    EXPECT_EQ("Lakeside", Eval("Interface:GetText('TopBar', 'city')"));
    EXPECT_NE(std::string::npos, Eval("Interface:GetElemString(1, 2, 3)").find("bad argument"));
    // A text that is no number reads as 0; a missing panel as "" and 0.
    Eval("Interface:SetText('TopBar', 'money', 'many')");
    // SetText writes the element's variable "text", so the number is asked from money.text and not
    // from money.value, which held 250.
    EXPECT_EQ("0", Eval("Interface:GetElemValue('TopBar', 'money', 'text')"));
    // The type is asked as well, so that a nil cannot pass for an empty string.
    EXPECT_EQ("string", Eval("type(Interface:GetElemString('NoPanel', 'a', 'b'))"));
    EXPECT_EQ("", Eval("Interface:GetElemString('NoPanel', 'a', 'b')"));
    EXPECT_EQ("0", Eval("Interface:GetElemValue('NoPanel', 'a', 'b')"));
}

TEST_F(InterfaceTable, TheRouteFunctionsReachTheRouteDisplay)
{
    // The route display comes from a transport manager local to this test, so it must be up before
    // the instance is looked up.
    dtTransportManager transport;
    ASSERT_TRUE(transport.Init());
    ASSERT_TRUE(transport.Ignite(cmIgniteContext()));
    dtTransportRouteManager* routes = dtTransportRouteManager::s_FindInstance();
    ASSERT_NE(nullptr, routes);
    // The rows run in order on one display, so an expected type may come from an earlier row:
    // 'RAINBOW' leaves the 1 set before it, '0' and '1' switch it, and '7' is refused and leaves
    // 1. The calls after that do not touch the type.
    const struct
    {
        const char* m_szCall;
        u32 m_uType; // the display type after the call
    } rows[] = {
        {"Interface:SetDisplayRouteType('TRANSPORTLINE_TRAFFIC')", 1},
        {"Interface:SetDisplayRouteType('RAINBOW')", 1},
        {"Interface:SetDisplayRouteType('0')", 0},
        {"Interface:SetDisplayRouteType('1')", 1},
        {"Interface:SetDisplayRouteType('7')", 1},
        {"Interface:SetActiveRouteByID('GemBus', '7 ', true)", 1},
        {"Interface:DisplayGemRoutes('NoSuchGem', true)", 1},
        {"Interface:DisplayAllRoutes('NoSuchGem', true)", 1},
        {"Interface:HideAllRoutes()", 1},
        {"Interface:DesactivateRouteEntity()", 1},
        {"Interface:DisplayRouteEntity(notAnEntity, true)", 1},
        {"Interface:SetActiveRouteEntity(notAnEntity, true)", 1},
    };
    // A pointer that names no listed entity shows nothing.
    int probe = 0;
    // Light userdata is a bare address that Lua neither owns nor frees. The probe lives until the
    // end of the test, so the global stays a real but foreign address during the loop.
    lua_pushlightuserdata(m_oScripts.L, &probe);
    lua_setglobal(m_oScripts.L, "notAnEntity");
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_szCall);
        // select('#', ...) counts the returned values, so a function that returned nil would give
        // "1" and fail here.
        EXPECT_EQ("0", Eval(std::string("select('#', ") + row.m_szCall + ")")) << "nothing returned";
        EXPECT_EQ(row.m_uType, routes->GetDisplayType());
        // Checked after each row: no call may leave a route active or a gem's routes shown, since
        // none names an existing one.
        EXPECT_EQ(nullptr, routes->GetActiveRoute());
        EXPECT_TRUE(routes->GetShownGemRouteManagers().empty());
    }
    transport.Stop();
    transport.Exit();
}
