// The Display script table over the render passes' metro-view switch: what a script sets is
// what the passes read, and what the passes hold is what a script reads.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "TestSupport/tfStringTable.h"
#include "ascDisplayAPI.h"
#include "ascScriptTablesHarness.h"
#include "cmNameRegistry.h"
#include "dbRenderPassManager.h"
#include "ggRenderFlags.h"

namespace
{
class DisplayTable : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tfEnsureStringTable();
        m_pRegistry = std::make_unique<cmRegistrySet>();
        m_oScripts.Start();
        ASSERT_TRUE(m_oApi.Register());
    }
    void TearDown() override
    {
        dbRenderPassManager::s_SetMetroRendering(false);
        m_oScripts.Stop();
        m_pRegistry.reset();
    }

    std::unique_ptr<cmRegistrySet> m_pRegistry;
    ascScriptTablesHarness m_oScripts;
    ascDisplayAPI m_oApi;
};
} // namespace

TEST_F(DisplayTable, TheMetroSwitchIsTheOneTheRenderPassesRead)
{
    EXPECT_EQ("table", m_oScripts.Eval("type(DisplayDebug)"));
    const struct
    {
        const char* call;
        bool held; // by the render passes afterwards
    } cases[] = {
        {"Display:SetMetroRendering(true)", true},
        {"Display:SetMetroRendering(0)", true}, // no boolean: refused
        {"Display:SetMetroRendering()", true},
        {"Display:SetMetroRendering(false)", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.call);
        m_oScripts.Do(c.call);
        EXPECT_EQ(c.held, dbRenderPassManager::s_GetMetroRendering());
        EXPECT_EQ(c.held ? "true" : "false", m_oScripts.Eval("Display:GetMetroRendering()"));
    }
    dbRenderPassManager::s_SetMetroRendering(true);
    EXPECT_EQ("true", m_oScripts.Eval("Display:GetMetroRendering()"));
}

// Without a graphics root, an engine or an instancing controller the debug getters answer false
// and the setters change nothing; with a published switch record they read and write it.
TEST_F(DisplayTable, DebugSwitchesReachThePublishedRecordOnly)
{
    ggRenderFlags* const previous = ggGetRenderFlags();
    ggPublishRenderFlags(nullptr);
    for (const char* getter : {"GetShowBuilding", "GetShowAll", "GetShowFPS", "GetShowScattering",
                               "GetBuildingInstancingRenderEnable", "LightFxGetBudgetAlarm"})
        EXPECT_EQ("false", m_oScripts.Eval((std::string("DisplayDebug:") + getter + "()").c_str())) << getter;
    EXPECT_EQ(
        "", m_oScripts.Do("DisplayDebug:SetShowAll(false) DisplayDebug:SetShowFPS(true) DisplayDebug:LightFx(1, 2, 3) "
                          "DisplayDebug:SetShowScattering(true) DisplayDebug:EvictManagedResources()"));

    ggRenderFlags flags;
    ggPublishRenderFlags(&flags);
    m_oScripts.Do("DisplayDebug:SetShowAll(false)");
    EXPECT_FALSE(flags.Get(ggERenderFlag_ShowBuilding));
    EXPECT_FALSE(flags.Get(ggERenderFlag_RoadDetail));
    EXPECT_TRUE(flags.Get(ggERenderFlag_DoUIUpdate));
    m_oScripts.Do("DisplayDebug:SetShowBuilding(true)");
    EXPECT_TRUE(flags.Get(ggERenderFlag_ShowBuilding));
    EXPECT_EQ("false", m_oScripts.Eval("DisplayDebug:GetShowAll()"));
    EXPECT_EQ("true", m_oScripts.Eval("DisplayDebug:GetShowBuilding()"));
    EXPECT_NE(std::string::npos, m_oScripts.Do("DisplayDebug:SetShowBuilding(1)").find("bad argument"));
    EXPECT_TRUE(flags.Get(ggERenderFlag_ShowBuilding));
    flags.Set(ggERenderFlag_LockFrustum, true);
    EXPECT_EQ("true", m_oScripts.Eval("DisplayDebug:GetLockFrustum()"));
    ggPublishRenderFlags(previous);
}
