/*
 * Keeps the render switches as bits of one atomic word, bit n for switch n, with a constant table
 * giving each its script name and initial value. A new record fills its bits from the table; later
 * changes come one switch at a time, by script name, or for the whole show-everything group.
 * Access by name ends in the same Set and Get as direct access. Code without a record at hand goes
 * through the published pointer.
 */
#include "ggRenderFlags.h"

#include <cstring>

namespace
{
struct ggRenderFlagEntry
{
    ggERenderFlag m_eFlag;
    const char* m_szName; // null: no script name
    bool m_bInitial;
};

// The row number is the switch's value, since lookups index the table directly: ShowBuilding is
// row 9 and bit 9. A new switch needs its row at the same place as in the enumeration. A null name
// keeps a switch out of reach of SetByName and GetByName.
constexpr ggRenderFlagEntry k_Flags[] = {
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

// Evaluated at compile time, so two swapped rows stop the build instead of answering with each
// other's names.
constexpr bool TableFollowsEnum()
{
    for (u32 i = 0; i < sizeof(k_Flags) / sizeof(k_Flags[0]); ++i)
        if (k_Flags[i].m_eFlag != static_cast<ggERenderFlag>(i))
            return false;
    return true;
}
// The order check alone would pass a table cut short at its end, so the length is checked too.
static_assert(sizeof(k_Flags) / sizeof(k_Flags[0]) == ggERenderFlag_COUNT, "one entry per render switch");
static_assert(TableFollowsEnum(), "render switch entries in enumeration order");
// With 56 switches eight bits are still free; a 65th switch would be shifted past the end of the
// word.
static_assert(ggERenderFlag_COUNT <= 64, "the switches fit one 64-bit word");

// The name without a leading "Set" or "Get" of a script function.
const char* BareName(const char* name)
{
    // The prefix goes only if the rest is a script name: "SetShowSky" becomes "ShowSky", while
    // "SetFoo" comes back whole and the caller's lookup then fails. A null name passes through,
    // since s_FindByName accepts it.
    if (name && (std::strncmp(name, "Set", 3) == 0 || std::strncmp(name, "Get", 3) == 0) &&
        ggRenderFlags::s_FindByName(name + 3) != ggERenderFlag_COUNT)
        return name + 3;
    return name;
}

// The switches the show-everything call writes: every kind of scene object, the terrain, sky,
// water, shadows, cube maps, particles and interface, with the road level of detail, the
// instanced buildings and the vehicles' level-of-detail switch.
constexpr ggERenderFlag k_ShowAllSet[] = {
    ggERenderFlag_ShowAll,
    ggERenderFlag_RenderCubeMap,
    ggERenderFlag_ShowCharacter,
    ggERenderFlag_AnimateCharacter,
    ggERenderFlag_ShowVehicle,
    ggERenderFlag_VehicleCastShadow,
    ggERenderFlag_ShowBuilding,
    ggERenderFlag_ShowFundament,
    ggERenderFlag_RenderShadow,
    ggERenderFlag_RenderShadowFurniture,
    ggERenderFlag_ShowRoad,
    ggERenderFlag_ShowRoadCorner,
    ggERenderFlag_ShowRoadDeck,
    ggERenderFlag_RoadDetail,
    ggERenderFlag_ShowFurniture,
    ggERenderFlag_ShowSpeedTree,
    ggERenderFlag_ShowCityTrees,
    ggERenderFlag_ShowSurface,
    ggERenderFlag_ShowLandscape,
    ggERenderFlag_ShowUI,
    ggERenderFlag_ShowQuad,
    ggERenderFlag_ShowSky,
    ggERenderFlag_Water,
    ggERenderFlag_ShowParticles,
    ggERenderFlag_InstancedBuildings,
};

constexpr u64 ShowAllMask()
{
    u64 mask = 0;
    // The one must be 64 bits wide before the shift: Water is switch 40, out of reach of a 32-bit
    // value.
    for (ggERenderFlag flag : k_ShowAllSet)
        mask |= u64(1) << flag;
    return mask;
}

// A borrowed pointer: the owner must publish null before deleting its record, or ggRenderFlagOn
// would read freed memory.
ggRenderFlags* s_pPublished = nullptr;
} // namespace

ggRenderFlags::ggRenderFlags()
{
    for (const ggRenderFlagEntry& entry : k_Flags)
        Set(entry.m_eFlag, entry.m_bInitial);
}

void ggRenderFlags::Set(ggERenderFlag flag, bool on)
{
    // A shift by 64 or more would be undefined, and bits 56 to 63 belong to no switch.
    if (flag >= ggERenderFlag_COUNT)
        return;
    const u64 bit = u64(1) << flag;
    // Each branch changes the word in one atomic step, so threads setting different switches at
    // once do not lose each other's change. Relaxed order covers the bits alone: a reader that
    // sees the new bit may not yet see other data written before it.
    if (on)
        m_uBits.fetch_or(bit, std::memory_order_relaxed);
    else
        m_uBits.fetch_and(~bit, std::memory_order_relaxed);
}

void ggRenderFlags::SetShowAll(bool on)
{
    // No earlier state is remembered: a ShowSky cleared on its own is set again by
    // SetShowAll(true). One atomic step for the whole mask means that a single load of the word
    // never finds the group half changed.
    constexpr u64 mask = ShowAllMask();
    if (on)
        m_uBits.fetch_or(mask, std::memory_order_relaxed);
    else
        m_uBits.fetch_and(~mask, std::memory_order_relaxed);
}

u64 ggRenderFlags::s_GetShowAllMask() { return ShowAllMask(); }

const char* ggRenderFlags::s_GetScriptName(ggERenderFlag flag)
{
    return flag < ggERenderFlag_COUNT ? k_Flags[flag].m_szName : nullptr;
}

bool ggRenderFlags::s_GetInitialValue(ggERenderFlag flag)
{
    // False stands both for a switch that starts off and for a value outside the list.
    return flag < ggERenderFlag_COUNT && k_Flags[flag].m_bInitial;
}

ggERenderFlag ggRenderFlags::s_FindByName(const char* name)
{
    if (!name)
        return ggERenderFlag_COUNT;
    // Rows without a name must be passed over before strcmp, which cannot take null. The
    // comparison is case-sensitive, so "showsky" finds nothing.
    for (const ggRenderFlagEntry& entry : k_Flags)
        if (entry.m_szName && std::strcmp(entry.m_szName, name) == 0)
            return entry.m_eFlag;
    return ggERenderFlag_COUNT;
}

bool ggRenderFlags::SetByName(const char* name, bool on)
{
    const ggERenderFlag flag = s_FindByName(BareName(name));
    if (flag == ggERenderFlag_COUNT)
        return false;
    Set(flag, on);
    return true;
}

bool ggRenderFlags::GetByName(const char* name, bool& out) const
{
    const ggERenderFlag flag = s_FindByName(BareName(name));
    // For an unknown name out keeps the caller's value, so the result has to be checked before out
    // is used.
    if (flag == ggERenderFlag_COUNT)
        return false;
    out = Get(flag);
    return true;
}

ggRenderFlags* ggGetRenderFlags() { return s_pPublished; }

bool ggRenderFlagOn(ggERenderFlag flag, bool whenNone)
{
    // whenNone lets each caller choose what holds before the graphics root publishes its record
    // and after it withdraws it.
    const ggRenderFlags* flags = s_pPublished;
    return flags ? flags->Get(flag) : whenNone;
}

void ggPublishRenderFlags(ggRenderFlags* flags) { s_pPublished = flags; }
