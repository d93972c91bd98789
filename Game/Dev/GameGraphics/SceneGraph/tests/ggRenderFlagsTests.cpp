// The render switches: initial values, one switch changed alone, script names, and the
// record the graphics root publishes.
#include <gtest/gtest.h>

#include <iterator>

#include "ggManager.h"
#include "ggRenderFlags.h"
#include "oxMem.h"

namespace
{
// One row of the table below. A null name means that the switch has no script name, which is
// something other than an unknown switch.
struct InitialCase
{
    ggERenderFlag m_eFlag;
    const char* m_szName;
    bool m_bInitial;
};

// Every switch in declaration order with its script name (none for the switches read only by
// their users) and its initial value, each written out.
const InitialCase k_Initial[] = {
    {ggERenderFlag_ShowAll, "ShowAll", true},
    {ggERenderFlag_RenderCubeMap, "RenderCubeMap", true},
    {ggERenderFlag_ShowCharacter, "ShowCharacter", true},
    {ggERenderFlag_ShowCharacterBoundings, "ShowCharacterBoundings", false},
    {ggERenderFlag_CharacterDebug, nullptr, false},
    {ggERenderFlag_AnimateCharacter, "AnimateCharacter", true},
    {ggERenderFlag_ShowVehicle, "ShowVehicle", true},
    {ggERenderFlag_VehicleCastShadow, nullptr, true},
    {ggERenderFlag_ShowVehicleBoundings, "ShowVehicleBoundings", false},
    {ggERenderFlag_ShowBuilding, "ShowBuilding", true},
    {ggERenderFlag_ShowBuildingBoundings, "ShowBuildingBoundings", false},
    {ggERenderFlag_BuildingInstancing, "BuildingInstancing", true},
    {ggERenderFlag_ShowFundament, "ShowFundament", true},
    {ggERenderFlag_RenderShadow, "RenderShadow", true},
    {ggERenderFlag_RenderShadowFurniture, "RenderShadowFurniture", true},
    {ggERenderFlag_ShowRoad, "ShowRoad", true},
    {ggERenderFlag_ShowRoadCorner, "ShowRoadCorner", true},
    {ggERenderFlag_ShowRoadDeck, "ShowRoadDeck", true},
    {ggERenderFlag_RoadDetail, nullptr, true},
    {ggERenderFlag_ShowFurniture, "ShowFurniture", true},
    {ggERenderFlag_FurnitureDetail, nullptr, true},
    {ggERenderFlag_ShowFurnitureBoundings, "ShowFurnitureBoundings", false},
    {ggERenderFlag_ShowSpeedTree, "ShowSpeedTree", true},
    {ggERenderFlag_ShowCityTrees, "ShowCityTrees", true},
    {ggERenderFlag_ShowSurface, "ShowSurface", true},
    {ggERenderFlag_ShowSurfaceBoundings, "ShowSurfaceBoundings", false},
    {ggERenderFlag_ShowLandscape, "ShowLandscape", true},
    {ggERenderFlag_ShowUI, "ShowUI", true},
    {ggERenderFlag_DoUIUpdate, "DoUIUpdate", true},
    {ggERenderFlag_ShowQuad, "ShowQuad", true},
    {ggERenderFlag_ShowSky, "ShowSky", true},
    {ggERenderFlag_ShowKdTree, "ShowKdTree", false},
    {ggERenderFlag_CullingKdTree, "CullingKdTree", true},
    {ggERenderFlag_RenderSim, "RenderSim", true},
    {ggERenderFlag_DebugLiveContext, nullptr, false},
    {ggERenderFlag_DebugPathFinder, nullptr, false},
    {ggERenderFlag_DisplayRender, "DisplayRender", true},
    {ggERenderFlag_LockFrustum, "LockFrustum", false},
    {ggERenderFlag_FurnitureInstancing, "FurnitureInstancing", true},
    {ggERenderFlag_FundamentInstancing, "FundamentInstancing", true},
    {ggERenderFlag_Water, "Water", true},
    {ggERenderFlag_RenderByShader, "RenderByShader", true},
    {ggERenderFlag_FlushQueries, "FlushQueries", true},
    {ggERenderFlag_ApplyTreePolicy, "ApplyTreePolicy", true},
    {ggERenderFlag_TestLandscapePicking, "TestLandscapePicking", false},
    {ggERenderFlag_DebugForestBoxes, "DebugForestBoxes", false},
    {ggERenderFlag_DebugFurnitureBoxes, "DebugFurnitureBoxes", false},
    {ggERenderFlag_DebugRoadBoundings, "DebugRoadBoundings", false},
    {ggERenderFlag_DebugTerraforming, "DebugTerraforming", false},
    {ggERenderFlag_ViewState, nullptr, true},
    {ggERenderFlag_ShowParticles, "ShowParticles", true},
    {ggERenderFlag_ResetParticles, nullptr, false},
    {ggERenderFlag_ParticleDisplayA, nullptr, false},
    {ggERenderFlag_ParticleClock, nullptr, true},
    {ggERenderFlag_InstancedBuildings, nullptr, true},
    {ggERenderFlag_ParticleDisplayB, nullptr, false},
};

TEST(RenderFlags, ConstructedValuesFollowTheTable)
{
    const ggRenderFlags flags;
    // Stops the test when a switch is added without a row, before the loop pairs rows with
    // switches. The table has 56 rows, so the values run from 0 to 55.
    ASSERT_EQ(std::size(k_Initial), (size_t)ggERenderFlag_COUNT);
    for (size_t i = 0; i < std::size(k_Initial); ++i)
    {
        const InitialCase& c = k_Initial[i];
        SCOPED_TRACE(c.m_eFlag);
        // The value of a switch must equal its row number. A switch inserted in the middle of the
        // enumeration therefore needs its row at the same place, not at the end.
        EXPECT_EQ((size_t)c.m_eFlag, i) << "the rows follow the declaration order";
        EXPECT_EQ(flags.Get(c.m_eFlag), c.m_bInitial);
        // Where no name is listed, the lookup must return null.
        if (c.m_szName)
            EXPECT_STREQ(ggRenderFlags::s_GetScriptName(c.m_eFlag), c.m_szName);
        else
            EXPECT_EQ(ggRenderFlags::s_GetScriptName(c.m_eFlag), nullptr);
    }
    // Ties s_GetInitialValue to the constructed record, and through the loop above to the written
    // table. The later tests can then use it as their reference.
    for (u32 i = 0; i < ggERenderFlag_COUNT; ++i)
        EXPECT_EQ(flags.Get((ggERenderFlag)i), ggRenderFlags::s_GetInitialValue((ggERenderFlag)i)) << i;
    // The record also holds values that are not switches; their starting values are fixed here as
    // well.
    EXPECT_EQ(flags.m_uFurnitureGroupShown, 255);
    EXPECT_EQ(flags.m_iKdTreeDebugDepth, -1);
    for (u32 word : flags.m_auWords)
        EXPECT_EQ(word, 0u);
}

// Every switch turned over and back, by itself: the others keep their values.
TEST(RenderFlags, OneSwitchChangesAlone)
{
    // Tries each switch against all the others, which exposes two switches that share storage.
    for (u32 i = 0; i < ggERenderFlag_COUNT; ++i)
    {
        SCOPED_TRACE(i);
        // A fresh record for each switch, so a failure in one round does not carry over into the
        // next.
        ggRenderFlags flags;
        const ggERenderFlag flag = (ggERenderFlag)i;
        const bool initial = flags.Get(flag);
        // Inverting the initial value tests both directions across the loop: switches that start
        // on are cleared and those that start off are set.
        flags.Set(flag, !initial);
        for (u32 j = 0; j < ggERenderFlag_COUNT; ++j)
            EXPECT_EQ(flags.Get((ggERenderFlag)j),
                      j == i ? !initial : ggRenderFlags::s_GetInitialValue((ggERenderFlag)j))
                << j;
        // The way back uses the opposite write, so for each switch both setting and clearing are
        // shown to leave the neighbours alone.
        flags.Set(flag, initial);
        for (u32 j = 0; j < ggERenderFlag_COUNT; ++j)
            EXPECT_EQ(flags.Get((ggERenderFlag)j), ggRenderFlags::s_GetInitialValue((ggERenderFlag)j)) << j;
    }
}

TEST(RenderFlags, ShowAllOffChangesNoOtherSwitch)
{
    ggRenderFlags flags;
    // ShowBuilding is turned off first, so that a side effect of ShowAll in either direction would
    // be seen: this one must stay off and ShowRoad must stay on.
    flags.Set(ggERenderFlag_ShowBuilding, false);
    // Set writes this one switch only. Writing the whole group is the work of SetShowAll, which is
    // tested further down.
    flags.Set(ggERenderFlag_ShowAll, false);
    EXPECT_FALSE(flags.Get(ggERenderFlag_ShowAll));
    EXPECT_FALSE(flags.Get(ggERenderFlag_ShowBuilding));
    // Reading is not masked either: ShowRoad still reads true while ShowAll is off, so code that
    // wants both conditions has to ask for both.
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
    // The second row shows that a leading "Set" is accepted, so "SetShowBuilding" and
    // "ShowBuilding" reach the same switch. The loop uses the same spelling for writing and for
    // reading.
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
        // Starts from the old value, so a GetByName that returned true without writing its result
        // would fail the comparison.
        bool read = initial;
        ASSERT_TRUE(flags.GetByName(c.m_szName, read));
        EXPECT_EQ(read, !initial);
    }
    ggRenderFlags flags;
    bool read = true;
    // A bare "Set" names no switch, "setshowkdtree" shows that case matters, and
    // "BuildingInstancingRenderEnable" begins with a real name, so a match on the beginning is not
    // enough.
    for (const char* unknown : {"", "ShowNothing", "Set", "setshowkdtree", "BuildingInstancingRenderEnable"})
    {
        EXPECT_FALSE(flags.SetByName(unknown, false)) << unknown;
        EXPECT_FALSE(flags.GetByName(unknown, read)) << unknown;
    }
    // A null name is refused like an unknown one.
    EXPECT_FALSE(flags.SetByName(nullptr, false));
    // The refused writes all passed false. Had one of them reached a switch that starts on, it
    // would show up here.
    for (u32 i = 0; i < ggERenderFlag_COUNT; ++i)
        EXPECT_EQ(flags.Get((ggERenderFlag)i), ggRenderFlags::s_GetInitialValue((ggERenderFlag)i)) << i;
}

// One row of the second table, which lists a subset of the switches. The panel name may differ
// from the script name: "ShowRoadLod" stands for RoadDetail, which has no script name.
struct NamedCase
{
    // Used only to label failures in the tests below; no lookup is made with it.
    const char* m_szName; // the switch's name in the debug panels
    ggERenderFlag m_eFlag;
    bool m_bInitial;
    // The mask expected from s_GetShowAllMask is built from this column, so a change to that set
    // has to be made here too.
    bool m_bInShowAll; // written by SetShowAll
};

// Every switch the debug panels name, with its initial value and whether the show-everything
// call writes it; the road level of detail, the instanced objects and the level-of-detail
// objects are the landed RoadDetail, InstancedBuildings and VehicleCastShadow switches.
const NamedCase k_Named[] = {
    {"ShowAll", ggERenderFlag_ShowAll, true, true},
    {"RenderCubeMap", ggERenderFlag_RenderCubeMap, true, true},
    {"ShowCharacter", ggERenderFlag_ShowCharacter, true, true},
    {"ShowCharacterBoundings", ggERenderFlag_ShowCharacterBoundings, false, false},
    {"AnimateCharacter", ggERenderFlag_AnimateCharacter, true, true},
    {"ShowVehicle", ggERenderFlag_ShowVehicle, true, true},
    {"ShowLodObjects", ggERenderFlag_VehicleCastShadow, true, true},
    {"ShowVehicleBoundings", ggERenderFlag_ShowVehicleBoundings, false, false},
    {"ShowBuilding", ggERenderFlag_ShowBuilding, true, true},
    {"ShowBuildingBoundings", ggERenderFlag_ShowBuildingBoundings, false, false},
    {"BuildingInstancing", ggERenderFlag_BuildingInstancing, true, false},
    {"ShowFundament", ggERenderFlag_ShowFundament, true, true},
    {"RenderShadow", ggERenderFlag_RenderShadow, true, true},
    {"RenderShadowFurniture", ggERenderFlag_RenderShadowFurniture, true, true},
    {"ShowRoad", ggERenderFlag_ShowRoad, true, true},
    {"ShowRoadCorner", ggERenderFlag_ShowRoadCorner, true, true},
    {"ShowRoadDeck", ggERenderFlag_ShowRoadDeck, true, true},
    {"ShowRoadLod", ggERenderFlag_RoadDetail, true, true},
    {"ShowFurniture", ggERenderFlag_ShowFurniture, true, true},
    {"ShowFurnitureBoundings", ggERenderFlag_ShowFurnitureBoundings, false, false},
    {"ShowSpeedTree", ggERenderFlag_ShowSpeedTree, true, true},
    {"ShowCityTrees", ggERenderFlag_ShowCityTrees, true, true},
    {"ShowSurface", ggERenderFlag_ShowSurface, true, true},
    {"ShowSurfaceBoundings", ggERenderFlag_ShowSurfaceBoundings, false, false},
    {"ShowLandscape", ggERenderFlag_ShowLandscape, true, true},
    {"ShowUI", ggERenderFlag_ShowUI, true, true},
    {"DoUIUpdate", ggERenderFlag_DoUIUpdate, true, false},
    {"ShowQuad", ggERenderFlag_ShowQuad, true, true},
    {"ShowSky", ggERenderFlag_ShowSky, true, true},
    {"ShowKdTree", ggERenderFlag_ShowKdTree, false, false},
    {"CullingKdTree", ggERenderFlag_CullingKdTree, true, false},
    {"RenderSim", ggERenderFlag_RenderSim, true, false},
    {"DisplayRender", ggERenderFlag_DisplayRender, true, false},
    {"LockFrustum", ggERenderFlag_LockFrustum, false, false},
    {"FurnitureInstancing", ggERenderFlag_FurnitureInstancing, true, false},
    {"FundamentInstancing", ggERenderFlag_FundamentInstancing, true, false},
    {"Water", ggERenderFlag_Water, true, true},
    {"RenderByShader", ggERenderFlag_RenderByShader, true, false},
    {"FlushQueries", ggERenderFlag_FlushQueries, true, false},
    {"ApplyTreePolicy", ggERenderFlag_ApplyTreePolicy, true, false},
    {"TestLandscapePicking", ggERenderFlag_TestLandscapePicking, false, false},
    {"DebugForestBoxes", ggERenderFlag_DebugForestBoxes, false, false},
    {"DebugFurnitureBoxes", ggERenderFlag_DebugFurnitureBoxes, false, false},
    {"DebugRoadBoundings", ggERenderFlag_DebugRoadBoundings, false, false},
    {"DebugTerraforming", ggERenderFlag_DebugTerraforming, false, false},
    {"ShowParticles", ggERenderFlag_ShowParticles, true, true},
    {"ShowInstancedObjects", ggERenderFlag_InstancedBuildings, true, true},
};

// The switches as one word, bit n for switch n.
u64 Image(const ggRenderFlags& flags)
{
    // The 56 switches do not fit into 32 bits. The shifted one has to be a u64, or the bits from
    // CullingKdTree (switch 32) upwards would be lost.
    u64 bits = 0;
    for (u32 i = 0; i < ggERenderFlag_COUNT; ++i)
        if (flags.Get((ggERenderFlag)i))
            bits |= u64(1) << i;
    return bits;
}

TEST(RenderFlags, NamedSwitchesStartAtTheirValues)
{
    const ggRenderFlags flags;
    // Checks the second table against both the record and the static lookup, so its initial values
    // cannot drift from the first table unnoticed.
    for (const NamedCase& c : k_Named)
    {
        SCOPED_TRACE(c.m_szName);
        EXPECT_EQ(flags.Get(c.m_eFlag), c.m_bInitial);
        EXPECT_EQ(ggRenderFlags::s_GetInitialValue(c.m_eFlag), c.m_bInitial);
    }
    EXPECT_EQ(flags.m_iKdTreeDebugDepth, -1);
    EXPECT_EQ(flags.m_uFurnitureGroupShown, 255);
}

TEST(RenderFlags, ShowAllWritesItsSetAndNothingElse)
{
    // Builds the expected mask from the table. Among the first six switches, bits 0, 1, 2 and 5
    // are in the set, which gives 1 + 2 + 4 + 32 = 39; bit 3 (ShowCharacterBoundings) is listed as
    // outside and bit 4 (CharacterDebug) has no row.
    u64 set = 0;
    for (const NamedCase& c : k_Named)
        if (c.m_bInShowAll)
            set |= u64(1) << c.m_eFlag;
    // Full equality also covers the switches without a row: none of them may be in the mask.
    EXPECT_EQ(ggRenderFlags::s_GetShowAllMask(), set);

    ggRenderFlags flags;
    // Debug switches turned on beforehand keep their value through both calls.
    flags.Set(ggERenderFlag_ShowVehicleBoundings, true);
    flags.Set(ggERenderFlag_LockFrustum, true);
    // This switch is not in k_Named, so only the comparisons of the whole image cover it.
    flags.Set(ggERenderFlag_ParticleDisplayA, true);
    // Taken after the debug switches are turned on, so they belong to the state that has to
    // survive.
    const u64 before = Image(flags);
    flags.SetShowAll(false);
    EXPECT_EQ(Image(flags), before & ~set) << "off: exactly the set is cleared";
    // The same result per switch, for a readable message: a switch of the set must be off and any
    // other must have its bit from the earlier image.
    for (const NamedCase& c : k_Named)
        EXPECT_EQ(flags.Get(c.m_eFlag), !c.m_bInShowAll && ((before >> c.m_eFlag) & 1u) != 0) << c.m_szName;
    EXPECT_TRUE(flags.Get(ggERenderFlag_ShowVehicleBoundings));
    // DoUIUpdate is outside the set and ShowUI inside it, so hiding the interface this way does
    // not change the switch for its update.
    EXPECT_TRUE(flags.Get(ggERenderFlag_DoUIUpdate));
    EXPECT_FALSE(flags.Get(ggERenderFlag_ShowUI));

    // One switch of the set turned back on by itself; the call with true sets the whole set.
    flags.Set(ggERenderFlag_ShowBuilding, true);
    // ShowAll is stored like any other switch and not derived from the rest, so turning on a
    // member does not bring it back.
    EXPECT_FALSE(flags.Get(ggERenderFlag_ShowAll));
    // Starting with all switches off makes the result of the next call equal to what it wrote; a
    // switch left on from before could hide an extra write.
    for (u32 i = 0; i < ggERenderFlag_COUNT; ++i)
        flags.Set((ggERenderFlag)i, false);
    flags.SetShowAll(true);
    EXPECT_EQ(Image(flags), set) << "on: exactly the set is set";
    // The values that are not switches are untouched by both calls.
    EXPECT_EQ(flags.m_iKdTreeDebugDepth, -1);
    EXPECT_EQ(flags.m_uFurnitureGroupShown, 255);
}

// The graphics root publishes its record while it lives and clears it when it dies.
TEST(RenderFlags, GraphicsRootPublishesItsRecord)
{
    // Requires that no earlier test in the same process left a record published.
    EXPECT_EQ(ggGetRenderFlags(), nullptr);
    {
        // The inner block limits the life of the root: its only reference goes at the closing
        // brace, and the last check then sees the record withdrawn.
        ggManagerPtr root(OX_NEW(0) ggManager());
        ASSERT_NE(ggGetRenderFlags(), nullptr);
        // Compares addresses: what is published is the root's own record, not a copy, so changes
        // made through either are seen by both. The pointer must not be kept beyond the life of
        // the root.
        EXPECT_EQ(ggGetRenderFlags(), &root->GetRenderFlags());
        EXPECT_EQ(ggManager::s_GetInstance(), root.Get());
        // A new root starts without a tree, so its users must expect null here.
        EXPECT_EQ(root->GetKdTree(), nullptr);
    }
    EXPECT_EQ(ggGetRenderFlags(), nullptr);
}
} // namespace
