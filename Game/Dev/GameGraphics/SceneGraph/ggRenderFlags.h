#pragma once
// The global switches of what the game draws and which debug views are on. The graphics
// root owns the one live record and publishes it (ggGetRenderFlags); renderers read a
// switch when they need it, the script tables read and write them by name.
#include <atomic>

#include "oxTypes.h"

// In declaration order; the comment names what reads the switches without a script name.
enum ggERenderFlag : u32
{
    ggERenderFlag_ShowAll = 0,
    ggERenderFlag_RenderCubeMap,
    ggERenderFlag_ShowCharacter,
    ggERenderFlag_ShowCharacterBoundings,
    ggERenderFlag_CharacterDebug, // the character visibility handler (actor debug)
    ggERenderFlag_AnimateCharacter,
    ggERenderFlag_ShowVehicle,
    ggERenderFlag_VehicleCastShadow, // the vehicle code
    ggERenderFlag_ShowVehicleBoundings,
    ggERenderFlag_ShowBuilding,
    ggERenderFlag_ShowBuildingBoundings,
    ggERenderFlag_BuildingInstancing,
    ggERenderFlag_ShowFundament,
    ggERenderFlag_RenderShadow,
    ggERenderFlag_RenderShadowFurniture,
    ggERenderFlag_ShowRoad,
    ggERenderFlag_ShowRoadCorner,
    ggERenderFlag_ShowRoadDeck,
    ggERenderFlag_RoadDetail, // the road level-of-detail display
    ggERenderFlag_ShowFurniture,
    ggERenderFlag_FurnitureDetail, // the furniture code
    ggERenderFlag_ShowFurnitureBoundings,
    ggERenderFlag_ShowSpeedTree,
    ggERenderFlag_ShowCityTrees,
    ggERenderFlag_ShowSurface,
    ggERenderFlag_ShowSurfaceBoundings,
    ggERenderFlag_ShowLandscape,
    ggERenderFlag_ShowUI,
    ggERenderFlag_DoUIUpdate,
    ggERenderFlag_ShowQuad,
    ggERenderFlag_ShowSky,
    ggERenderFlag_ShowKdTree,
    ggERenderFlag_CullingKdTree,
    ggERenderFlag_RenderSim,
    ggERenderFlag_DebugLiveContext, // the display manager's frame
    ggERenderFlag_DebugPathFinder,  // the display manager's frame
    ggERenderFlag_DisplayRender,
    ggERenderFlag_LockFrustum,
    ggERenderFlag_FurnitureInstancing,
    ggERenderFlag_FundamentInstancing,
    ggERenderFlag_Water,
    ggERenderFlag_RenderByShader,
    ggERenderFlag_FlushQueries,
    ggERenderFlag_ApplyTreePolicy,
    ggERenderFlag_TestLandscapePicking,
    ggERenderFlag_DebugForestBoxes,
    ggERenderFlag_DebugFurnitureBoxes,
    ggERenderFlag_DebugRoadBoundings,
    ggERenderFlag_DebugTerraforming,
    ggERenderFlag_ViewState, // the view-state manager
    ggERenderFlag_ShowParticles,
    ggERenderFlag_ResetParticles,     // read and cleared by the render passes
    ggERenderFlag_ParticleDisplayA,   // handed to the particle manager by the render passes
    ggERenderFlag_ParticleClock,      // the graphics root drives the particle clock while on
    ggERenderFlag_InstancedBuildings, // the render passes draw the instanced buildings
    ggERenderFlag_ParticleDisplayB,   // handed to the particle manager by the render passes
    ggERenderFlag_COUNT
};

class ggRenderFlags
{
public:
    // Every switch at its initial value, the furniture group 255 (every group), the
    // debug depth -1 (every depth), the words 0.
    ggRenderFlags();

    // Safe from any thread: the culling job reads switches the main thread may set.
    bool Get(ggERenderFlag flag) const
    {
        return flag < ggERenderFlag_COUNT && ((m_uBits.load(std::memory_order_relaxed) >> flag) & 1u) != 0;
    }
    // Sets or clears that switch alone; a value outside the list changes nothing.
    void Set(ggERenderFlag flag, bool on);
    // Writes the value into every switch of the show-everything set (s_GetShowAllMask) in one
    // step; the bounding-box, debug-box, instancing and pipeline switches keep theirs.
    void SetShowAll(bool on);
    // One bit per switch of that set, bit n for switch n.
    static u64 s_GetShowAllMask();

    // By script name, spelt exactly ("ShowBuilding", also as "SetShowBuilding"/"GetShowBuilding");
    // false for a name that is no script switch.
    bool SetByName(const char* name, bool on);
    bool GetByName(const char* name, bool& out) const;
    // The script name of the switch, null when it has none.
    static const char* s_GetScriptName(ggERenderFlag flag);
    static bool s_GetInitialValue(ggERenderFlag flag);
    // The switch of a script name, ggERenderFlag_COUNT when none.
    static ggERenderFlag s_FindByName(const char* name);

    s32 m_iKdTreeDebugDepth = -1;
    u8 m_uFurnitureGroupShown = 255; // 0 to 3 show that furniture group alone
    u32 m_auWords[10] = {};

private:
    std::atomic<u64> m_uBits{0};
};

// The record the graphics root published, null while there is none.
ggRenderFlags* ggGetRenderFlags();
// The flag of the published record; whenNone while no record is published.
bool ggRenderFlagOn(ggERenderFlag flag, bool whenNone);
// Called by the graphics root when it creates and deletes its record.
void ggPublishRenderFlags(ggRenderFlags* flags);
