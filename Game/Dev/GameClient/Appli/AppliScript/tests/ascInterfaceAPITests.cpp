// The Interface script table over the interface manager: panels shown and
// hidden and their variables, with values of the wrong type refused.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "TestSupport/ciTestEngineLink.h"
#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfStringTable.h"
#include "ascInterfaceAPI.h"
#include "ascScriptTablesHarness.h"
#include "ciScaleformManager.h"
#include "cmNameRegistry.h"
#include "tfGFx.h"
#include "tfGFxControl.h"
#include "vinInterfaceManager.h"

namespace
{
class InterfaceTable : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tfEnsureStringTable();
        tfGFxReset();
        m_pRegistry = std::make_unique<cmRegistrySet>();
        m_oScripts.Start();
        ASSERT_TRUE(m_oApi.Register());
        m_pInterface = std::make_unique<vinInterfaceManager>();
        ASSERT_TRUE(m_pInterface->Init());
        m_pInterface->SetInterfaceFolder("Game/Dev/GameClient/View/ViewInterface/tests/ui");
        ASSERT_TRUE(m_pInterface->Ignite(cmIgniteContext()));
    }
    void TearDown() override
    {
        m_pInterface->Stop();
        m_pInterface->Exit();
        m_pInterface.reset();
        m_oScripts.Stop();
        m_pRegistry.reset();
        tfGFxReset();
    }
    std::string Eval(const std::string& expression) { return m_oScripts.Eval(expression); }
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
    Eval("Interface:OpenPanel(3)");
    EXPECT_FALSE(Hud()->GetVisible());
    Eval("Interface:OpenPanel('TopBar')");
    EXPECT_TRUE(Hud()->GetVisible());
    Eval("Interface:CloseAllPanels()");
    Eval("Interface:ClosePanel('TopBar')");
    EXPECT_FALSE(Hud()->GetVisible());
}

TEST_F(InterfaceTable, PanelVariablesAreReadAndWritten)
{
    Eval("Interface:SetElemValue('TopBar', 'money', 250)");
    Eval("Interface:SetElemString('TopBar', 'city', 'Lakeside')");
    EXPECT_EQ("250", Eval("Interface:GetElemValue('TopBar', 'money')"));
    EXPECT_EQ("Lakeside", Eval("Interface:GetElemString('TopBar', 'city')"));
    // A value of the wrong type writes nothing.
    Eval("Interface:SetElemValue('TopBar', 'money', 'many')");
    Eval("Interface:SetElemString('TopBar', 'city', {})");
    EXPECT_EQ("250", Eval("Interface:GetElemValue('TopBar', 'money')"));
    EXPECT_EQ("Lakeside", Eval("Interface:GetElemString('TopBar', 'city')"));
    EXPECT_EQ("", Eval("Interface:GetElemString(1, 2)"));
}
