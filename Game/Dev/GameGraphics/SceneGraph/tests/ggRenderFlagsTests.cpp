// The render switches: initial values, one switch changed alone, script names, and the
// record the graphics root publishes.
#include <gtest/gtest.h>

#include "ggManager.h"
#include "ggRenderFlags.h"
#include "oxMem.h"

namespace
{
struct InitialCase
{
    ggERenderFlag m_eFlag;
    const char* m_szName;
    bool m_bInitial;
};

// A sample of the table across its length, named and unnamed switches.
const InitialCase k_Initial[] = {
    {ggERenderFlag_ShowAll, "ShowAll", true},
    {ggERenderFlag_ShowCharacterBoundings, "ShowCharacterBoundings", false},
    {ggERenderFlag_CharacterDebug, nullptr, false},
    {ggERenderFlag_VehicleCastShadow, nullptr, true},
    {ggERenderFlag_ShowKdTree, "ShowKdTree", false},
    {ggERenderFlag_CullingKdTree, "CullingKdTree", true},
    {ggERenderFlag_DebugPathFinder, nullptr, false},
    {ggERenderFlag_DisplayRender, "DisplayRender", true},
    {ggERenderFlag_LockFrustum, "LockFrustum", false},
    {ggERenderFlag_DebugTerraforming, "DebugTerraforming", false},
    {ggERenderFlag_ParticleClock, nullptr, true},
    {ggERenderFlag_ParticleDisplayB, nullptr, false},
};

TEST(RenderFlags, ConstructedValuesFollowTheTable)
{
    const ggRenderFlags flags;
    for (const InitialCase& c : k_Initial)
    {
        SCOPED_TRACE(c.m_eFlag);
        EXPECT_EQ(flags.Get(c.m_eFlag), c.m_bInitial);
        if (c.m_szName)
            EXPECT_STREQ(ggRenderFlags::s_GetScriptName(c.m_eFlag), c.m_szName);
        else
            EXPECT_EQ(ggRenderFlags::s_GetScriptName(c.m_eFlag), nullptr);
    }
    for (u32 i = 0; i < ggERenderFlag_COUNT; ++i)
        EXPECT_EQ(flags.Get((ggERenderFlag)i), ggRenderFlags::s_GetInitialValue((ggERenderFlag)i)) << i;
    EXPECT_EQ(flags.m_uFurnitureGroupShown, 255);
    EXPECT_EQ(flags.m_iKdTreeDebugDepth, -1);
    for (u32 word : flags.m_auWords)
        EXPECT_EQ(word, 0u);
}

// Every switch turned over and back, by itself: the others keep their values.
TEST(RenderFlags, OneSwitchChangesAlone)
{
    for (u32 i = 0; i < ggERenderFlag_COUNT; ++i)
    {
        SCOPED_TRACE(i);
        ggRenderFlags flags;
        const ggERenderFlag flag = (ggERenderFlag)i;
        const bool initial = flags.Get(flag);
        flags.Set(flag, !initial);
        for (u32 j = 0; j < ggERenderFlag_COUNT; ++j)
            EXPECT_EQ(flags.Get((ggERenderFlag)j),
                      j == i ? !initial : ggRenderFlags::s_GetInitialValue((ggERenderFlag)j))
                << j;
        flags.Set(flag, initial);
        for (u32 j = 0; j < ggERenderFlag_COUNT; ++j)
            EXPECT_EQ(flags.Get((ggERenderFlag)j), ggRenderFlags::s_GetInitialValue((ggERenderFlag)j)) << j;
    }
}

TEST(RenderFlags, ShowAllOffChangesNoOtherSwitch)
{
    ggRenderFlags flags;
    flags.Set(ggERenderFlag_ShowBuilding, false);
    flags.Set(ggERenderFlag_ShowAll, false);
    EXPECT_FALSE(flags.Get(ggERenderFlag_ShowAll));
    EXPECT_FALSE(flags.Get(ggERenderFlag_ShowBuilding));
    EXPECT_TRUE(flags.Get(ggERenderFlag_ShowRoad));
    EXPECT_TRUE(flags.Get(ggERenderFlag_DisplayRender));
    EXPECT_FALSE(flags.Get(ggERenderFlag_LockFrustum));
}

TEST(RenderFlags, ScriptNamesReadAndWrite)
{
    struct NameCase
    {
        const char* m_szName;
        ggERenderFlag m_eFlag;
    };
    const NameCase cases[] = {
        {"ShowBuilding", ggERenderFlag_ShowBuilding},
        {"SetShowBuilding", ggERenderFlag_ShowBuilding},
        {"RenderSim", ggERenderFlag_RenderSim},
    };
    for (const NameCase& c : cases)
    {
        SCOPED_TRACE(c.m_szName);
        ggRenderFlags flags;
        const bool initial = flags.Get(c.m_eFlag);
        ASSERT_TRUE(flags.SetByName(c.m_szName, !initial));
        EXPECT_EQ(flags.Get(c.m_eFlag), !initial);
        bool read = initial;
        ASSERT_TRUE(flags.GetByName(c.m_szName, read));
        EXPECT_EQ(read, !initial);
    }
    ggRenderFlags flags;
    bool read = true;
    for (const char* unknown : {"", "ShowNothing", "Set", "setshowkdtree", "BuildingInstancingRenderEnable"})
    {
        EXPECT_FALSE(flags.SetByName(unknown, false)) << unknown;
        EXPECT_FALSE(flags.GetByName(unknown, read)) << unknown;
    }
    EXPECT_FALSE(flags.SetByName(nullptr, false));
    for (u32 i = 0; i < ggERenderFlag_COUNT; ++i)
        EXPECT_EQ(flags.Get((ggERenderFlag)i), ggRenderFlags::s_GetInitialValue((ggERenderFlag)i)) << i;
}

// The graphics root publishes its record while it lives and clears it when it dies.
TEST(RenderFlags, GraphicsRootPublishesItsRecord)
{
    EXPECT_EQ(ggGetRenderFlags(), nullptr);
    {
        ggManagerPtr root(OX_NEW(0) ggManager());
        ASSERT_NE(ggGetRenderFlags(), nullptr);
        EXPECT_EQ(ggGetRenderFlags(), &root->GetRenderFlags());
        EXPECT_EQ(ggManager::s_GetInstance(), root.Get());
        EXPECT_EQ(root->GetKdTree(), nullptr);
    }
    EXPECT_EQ(ggGetRenderFlags(), nullptr);
}
} // namespace
