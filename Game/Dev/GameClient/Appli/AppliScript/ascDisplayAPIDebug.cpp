// The DisplayDebug table: one list of its functions, each a getter or setter of a render switch
// (found by the function's name), of a group of the engine's statistics bits, or a body of its
// own; registered from the list in its order.
#include <array>
#include <cstddef>
#include <utility>

#include "ascDisplayAPI.h"
#include "dgInstancingCtrl.h"
#include "ggLightFXManager.h"
#include "ggManager.h"
#include "ggRenderFlags.h"
#include "ggSkyManager.h"
#include "mgEngineDx.h"
#include "mgStats.h"

namespace
{
// Says how a table entry is served, and is read at compile time. RegisterDebugEntry turns each
// value into a member function: the switch and statistics kinds share the templates DebugGet and
// DebugSet, instantiated once per entry, while the others name a function of their own. A new
// value needs a branch there, or the build stops at its closing static_assert.
enum class ascEDebugBody : u8
{
    GetSwitch, // the render switch named by the function's name less "Get"
    SetSwitch, // the render switch named by the function's name less "Set"
    GetStats,  // the statistics bits of the mask, true while all of them are on
    SetStats,  // the statistics bits of the mask, all on or all off
    Evict,
    SetShowAll,
    GetScattering,
    SetScattering,
    GetInstancingMain,
    SetInstancingMain,
    GetInstancingShadow,
    SetInstancingShadow,
    LightFx,
    GetBudgetAlarm,
    SetBudgetAlarm,
    GetAmbiLight,
    SetAmbiLight,
};

// One row of the table below. It has to stay a literal type, because the templates copy it into
// constexpr variables and branch on its body.
struct ascDebugFunction
{
    const char* m_szName;
    ascEDebugBody m_eBody;
    // Zero for the other bodies, which do not read it.
    u32 m_uMask; // the statistics bits of GetStats and SetStats
};

// The seven resource-kind switches, "mgStats/Surface" to "mgStats/IndexBuffer".
constexpr u32 k_uResourceKinds = mgStats::E_SURFACE | mgStats::E_VOLUME | mgStats::E_TEXTURE |
                                 mgStats::E_VOLUMETEXTURE | mgStats::E_CUBETEXTURE | mgStats::E_VERTEXBUFFER |
                                 mgStats::E_INDEXBUFFER;

// The script name doubles as the key for switch entries: the text after the three-letter prefix
// must be a name that ggRenderFlags knows, so "GetShowRoad" and "SetShowRoad" both reach
// "ShowRoad". Renaming such a function therefore also changes the switch it looks for. A getter
// and its setter are separate rows, and for statistics both must carry the same mask, or the
// getter would not report what the setter did.
constexpr ascDebugFunction k_DebugFunctions[] = {
    {"EvictManagedResources", ascEDebugBody::Evict, 0},
    {"GetShowKdTree", ascEDebugBody::GetSwitch, 0},
    {"SetShowKdTree", ascEDebugBody::SetSwitch, 0},
    {"GetRenderSim", ascEDebugBody::GetSwitch, 0},
    {"SetRenderSim", ascEDebugBody::SetSwitch, 0},
    {"GetDisplayRender", ascEDebugBody::GetSwitch, 0},
    {"SetDisplayRender", ascEDebugBody::SetSwitch, 0},
    {"GetCullingKdTree", ascEDebugBody::GetSwitch, 0},
    {"SetCullingKdTree", ascEDebugBody::SetSwitch, 0},
    {"GetLockFrustum", ascEDebugBody::GetSwitch, 0},
    {"SetLockFrustum", ascEDebugBody::SetSwitch, 0},
    {"SetRenderByShader", ascEDebugBody::SetSwitch, 0},
    {"GetRenderByShader", ascEDebugBody::GetSwitch, 0},
    {"GetFlushQueries", ascEDebugBody::GetSwitch, 0},
    {"SetFlushQueries", ascEDebugBody::SetSwitch, 0},
    {"GetShowFPS", ascEDebugBody::GetStats, mgStats::E_FPS | mgStats::E_NBTRI | mgStats::E_PRIM},
    {"SetShowFPS", ascEDebugBody::SetStats, mgStats::E_FPS | mgStats::E_NBTRI | mgStats::E_PRIM},
    {"GetShowPrimitiveStats", ascEDebugBody::GetStats, mgStats::E_PRIMITIVEDETAIL},
    {"SetShowPrimitiveStats", ascEDebugBody::SetStats, mgStats::E_PRIMITIVEDETAIL},
    {"GetShowDirectXMemoryStats", ascEDebugBody::GetStats, k_uResourceKinds},
    {"SetShowDirectXMemoryStats", ascEDebugBody::SetStats, k_uResourceKinds},
    {"GetShowMGMemoryStats", ascEDebugBody::GetStats, mgStats::E_RESOURCEMEMORY},
    {"SetShowMGMemoryStats", ascEDebugBody::SetStats, mgStats::E_RESOURCEMEMORY},
    {"GetShowAllocatorsStats", ascEDebugBody::GetStats, mgStats::E_ALLOCATOR},
    {"SetShowAllocatorsStats", ascEDebugBody::SetStats, mgStats::E_ALLOCATOR},
    {"GetShowAllocatorsBlocksStats", ascEDebugBody::GetStats, mgStats::E_NODEALLOCATOR},
    {"SetShowAllocatorsBlocksStats", ascEDebugBody::SetStats, mgStats::E_NODEALLOCATOR},
    {"GetShowAll", ascEDebugBody::GetSwitch, 0},
    {"SetShowAll", ascEDebugBody::SetShowAll, 0},
    {"GetShowBuilding", ascEDebugBody::GetSwitch, 0},
    {"SetShowBuilding", ascEDebugBody::SetSwitch, 0},
    {"GetBuildingInstancing", ascEDebugBody::GetSwitch, 0},
    {"SetBuildingInstancing", ascEDebugBody::SetSwitch, 0},
    {"GetBuildingInstancingRenderEnable", ascEDebugBody::GetInstancingMain, 0},
    {"SetBuildingInstancingRenderEnable", ascEDebugBody::SetInstancingMain, 0},
    {"GetBuildingInstancingRenderShadowEnable", ascEDebugBody::GetInstancingShadow, 0},
    {"SetBuildingInstancingRenderShadowEnable", ascEDebugBody::SetInstancingShadow, 0},
    {"GetShowFundament", ascEDebugBody::GetSwitch, 0},
    {"SetShowFundament", ascEDebugBody::SetSwitch, 0},
    {"GetFundamentInstancing", ascEDebugBody::GetSwitch, 0},
    {"SetFundamentInstancing", ascEDebugBody::SetSwitch, 0},
    {"GetShowBuildingBoundings", ascEDebugBody::GetSwitch, 0},
    {"SetShowBuildingBoundings", ascEDebugBody::SetSwitch, 0},
    {"GetShowFurniture", ascEDebugBody::GetSwitch, 0},
    {"SetShowFurniture", ascEDebugBody::SetSwitch, 0},
    {"GetFurnitureInstancing", ascEDebugBody::GetSwitch, 0},
    {"SetFurnitureInstancing", ascEDebugBody::SetSwitch, 0},
    {"GetDebugFurnitureBoxes", ascEDebugBody::GetSwitch, 0},
    {"SetDebugFurnitureBoxes", ascEDebugBody::SetSwitch, 0},
    {"GetShowFurnitureBoundings", ascEDebugBody::GetSwitch, 0},
    {"SetShowFurnitureBoundings", ascEDebugBody::SetSwitch, 0},
    {"GetAnimateCharacter", ascEDebugBody::GetSwitch, 0},
    {"SetAnimateCharacter", ascEDebugBody::SetSwitch, 0},
    {"GetShowCharacter", ascEDebugBody::GetSwitch, 0},
    {"SetShowCharacter", ascEDebugBody::SetSwitch, 0},
    {"GetShowCharacterBoundings", ascEDebugBody::GetSwitch, 0},
    {"SetShowCharacterBoundings", ascEDebugBody::SetSwitch, 0},
    {"GetShowVehicle", ascEDebugBody::GetSwitch, 0},
    {"SetShowVehicle", ascEDebugBody::SetSwitch, 0},
    {"GetShowVehicleBoundings", ascEDebugBody::GetSwitch, 0},
    {"SetShowVehicleBoundings", ascEDebugBody::SetSwitch, 0},
    {"GetShowRoad", ascEDebugBody::GetSwitch, 0},
    {"SetShowRoad", ascEDebugBody::SetSwitch, 0},
    {"GetShowRoadCorner", ascEDebugBody::GetSwitch, 0},
    {"SetShowRoadCorner", ascEDebugBody::SetSwitch, 0},
    {"GetShowRoadDeck", ascEDebugBody::GetSwitch, 0},
    {"SetShowRoadDeck", ascEDebugBody::SetSwitch, 0},
    {"GetDebugRoadBoundings", ascEDebugBody::GetSwitch, 0},
    {"SetDebugRoadBoundings", ascEDebugBody::SetSwitch, 0},
    {"GetShowSpeedTree", ascEDebugBody::GetSwitch, 0},
    {"SetShowSpeedTree", ascEDebugBody::SetSwitch, 0},
    {"GetShowCityTrees", ascEDebugBody::GetSwitch, 0},
    {"SetShowCityTrees", ascEDebugBody::SetSwitch, 0},
    {"GetApplyTreePolicy", ascEDebugBody::GetSwitch, 0},
    {"SetApplyTreePolicy", ascEDebugBody::SetSwitch, 0},
    {"GetDebugForestBoxes", ascEDebugBody::GetSwitch, 0},
    {"SetDebugForestBoxes", ascEDebugBody::SetSwitch, 0},
    {"GetShowSurface", ascEDebugBody::GetSwitch, 0},
    {"SetShowSurface", ascEDebugBody::SetSwitch, 0},
    {"GetShowSurfaceBoundings", ascEDebugBody::GetSwitch, 0},
    {"SetShowSurfaceBoundings", ascEDebugBody::SetSwitch, 0},
    {"GetShowLandscape", ascEDebugBody::GetSwitch, 0},
    {"SetShowLandscape", ascEDebugBody::SetSwitch, 0},
    {"GetTestLandscapePicking", ascEDebugBody::GetSwitch, 0},
    {"SetTestLandscapePicking", ascEDebugBody::SetSwitch, 0},
    {"GetDebugTerraforming", ascEDebugBody::GetSwitch, 0},
    {"SetDebugTerraforming", ascEDebugBody::SetSwitch, 0},
    {"GetShowSky", ascEDebugBody::GetSwitch, 0},
    {"SetShowSky", ascEDebugBody::SetSwitch, 0},
    {"GetShowScattering", ascEDebugBody::GetScattering, 0},
    {"SetShowScattering", ascEDebugBody::SetScattering, 0},
    {"GetWater", ascEDebugBody::GetSwitch, 0},
    {"SetWater", ascEDebugBody::SetSwitch, 0},
    {"GetRenderCubeMap", ascEDebugBody::GetSwitch, 0},
    {"SetRenderCubeMap", ascEDebugBody::SetSwitch, 0},
    {"GetRenderShadow", ascEDebugBody::GetSwitch, 0},
    {"SetRenderShadow", ascEDebugBody::SetSwitch, 0},
    {"GetRenderShadowFurniture", ascEDebugBody::GetSwitch, 0},
    {"SetRenderShadowFurniture", ascEDebugBody::SetSwitch, 0},
    {"GetShowQuad", ascEDebugBody::GetSwitch, 0},
    {"SetShowQuad", ascEDebugBody::SetSwitch, 0},
    {"GetShowUI", ascEDebugBody::GetSwitch, 0},
    {"SetShowUI", ascEDebugBody::SetSwitch, 0},
    {"GetDoUIUpdate", ascEDebugBody::GetSwitch, 0},
    {"SetDoUIUpdate", ascEDebugBody::SetSwitch, 0},
    {"LightFx", ascEDebugBody::LightFx, 0},
    {"LightFxGetBudgetAlarm", ascEDebugBody::GetBudgetAlarm, 0},
    {"LightFxSetBudgetAlarm", ascEDebugBody::SetBudgetAlarm, 0},
    {"LightFxGetUseAmbiLight", ascEDebugBody::GetAmbiLight, 0},
    {"LightFxSetUseAmbiLight", ascEDebugBody::SetAmbiLight, 0},
};
// Taken from the table itself, so a new row is registered and gets a slot in the switch cache
// without a count to update.
constexpr size_t k_uDebugFunctions = sizeof(k_DebugFunctions) / sizeof(k_DebugFunctions[0]);

// The switch of entry i (a GetSwitch or SetSwitch entry), looked up once by its name.
ggERenderFlag SwitchOf(u32 i)
{
    // Filled on the first call and kept, so later calls from scripts cost an array read instead of
    // a search by name. Initialisation of a function's static runs once, even with several
    // threads.
    static const auto s_Switches = [] {
        std::array<ggERenderFlag, k_uDebugFunctions> switches{};
        // Every row is looked up, including those that are not switches, so that the array index
        // equals the table index. The results for those other rows go unused, as only the switch
        // branches of DebugGet and DebugSet call SwitchOf.
        for (size_t k = 0; k < k_uDebugFunctions; ++k)
            switches[k] = ggRenderFlags::s_FindByName(k_DebugFunctions[k].m_szName + 3);
        return switches;
    }();
    // An index past the table gives the COUNT value, which stands for no switch.
    return i < k_uDebugFunctions ? s_Switches[i] : ggERenderFlag_COUNT;
}

// Null while there is no engine, so callers test the pointer; the getter then answers false and
// the setter does nothing.
mgStats* DebugStats()
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    return engine ? engine->GetStats() : nullptr;
}

// Null without a graphics manager. The lookup used is the "if any" one, and each caller checks the
// result before use.
ggLightFXManager* DebugLights()
{
    ggManager* graphics = ggManager::s_GetInstanceIfAny();
    return graphics ? graphics->GetLightFXManager() : nullptr;
}

// Same rule as DebugLights: null without a graphics manager, and both scattering functions test
// for it.
ggSkyManager* DebugSky()
{
    ggManager* graphics = ggManager::s_GetInstanceIfAny();
    return graphics ? graphics->GetSkyManager() : nullptr;
}
} // namespace

// The table index is a template argument because a registered script function is a plain member
// pointer with no room for extra data; each row thus gets a getter of its own that knows its
// entry.
template <u32 I>
bool ascDisplayAPI::DebugGet()
{
    constexpr ascDebugFunction entry = k_DebugFunctions[I];
    if constexpr (entry.m_eBody == ascEDebugBody::GetStats)
    {
        const mgStats* stats = DebugStats();
        // All bits of the mask must be on, not just one. For "GetShowFPS", with E_FPS and E_NBTRI
        // on but E_PRIM off, the masked flags differ from the mask and the answer is false.
        return stats && (stats->GetFlags() & entry.m_uMask) == entry.m_uMask;
    }
    else
    {
        // Depends on I, so it is checked only when this branch is instantiated: using the template
        // for a row of another kind fails the build instead of reading a meaningless switch.
        static_assert(entry.m_eBody == ascEDebugBody::GetSwitch, "a getter of a switch or of statistics");
        const ggRenderFlags* flags = ggGetRenderFlags();
        return flags && flags->Get(SwitchOf(I));
    }
}

// The setter counterpart of DebugGet, chosen by the same index scheme. Without statistics or
// render flags the call is dropped, and the value is not remembered for later.
template <u32 I>
void ascDisplayAPI::DebugSet(bool on)
{
    constexpr ascDebugFunction entry = k_DebugFunctions[I];
    if constexpr (entry.m_eBody == ascEDebugBody::SetStats)
    {
        // Sets or clears the whole mask in one call, so "SetShowFPS" moves its three bits
        // together, whatever state each had before.
        if (mgStats* stats = DebugStats())
            stats->SetFlag(entry.m_uMask, on);
    }
    else
    {
        static_assert(entry.m_eBody == ascEDebugBody::SetSwitch, "a setter of a switch or of statistics");
        if (ggRenderFlags* flags = ggGetRenderFlags())
            flags->Set(SwitchOf(I), on);
    }
}

// Picks the function for one row at compile time. The functions have different signatures, and if
// constexpr discards the branches that do not apply, so DebugGet and DebugSet are instantiated
// only for rows they accept.
template <size_t I>
void ascDisplayAPI::RegisterDebugEntry()
{
    constexpr ascDebugFunction entry = k_DebugFunctions[I];
    constexpr ascEDebugBody body = entry.m_eBody;
    const char* t = "DisplayDebug";
    if constexpr (body == ascEDebugBody::GetSwitch || body == ascEDebugBody::GetStats)
        RegisterFunction(t, entry.m_szName, &ascDisplayAPI::DebugGet<I>);
    else if constexpr (body == ascEDebugBody::SetSwitch || body == ascEDebugBody::SetStats)
        RegisterFunction(t, entry.m_szName, &ascDisplayAPI::DebugSet<I>);
    else if constexpr (body == ascEDebugBody::Evict)
        RegisterFunction(t, entry.m_szName, &ascDisplayAPI::EvictManagedResources);
    else if constexpr (body == ascEDebugBody::SetShowAll)
        RegisterFunction(t, entry.m_szName, &ascDisplayAPI::SetShowAll);
    else if constexpr (body == ascEDebugBody::GetScattering)
        RegisterFunction(t, entry.m_szName, &ascDisplayAPI::GetShowScattering);
    else if constexpr (body == ascEDebugBody::SetScattering)
        RegisterFunction(t, entry.m_szName, &ascDisplayAPI::SetShowScattering);
    else if constexpr (body == ascEDebugBody::GetInstancingMain)
        RegisterFunction(t, entry.m_szName, &ascDisplayAPI::GetBuildingInstancingRenderEnable);
    else if constexpr (body == ascEDebugBody::SetInstancingMain)
        RegisterFunction(t, entry.m_szName, &ascDisplayAPI::SetBuildingInstancingRenderEnable);
    else if constexpr (body == ascEDebugBody::GetInstancingShadow)
        RegisterFunction(t, entry.m_szName, &ascDisplayAPI::GetBuildingInstancingRenderShadowEnable);
    else if constexpr (body == ascEDebugBody::SetInstancingShadow)
        RegisterFunction(t, entry.m_szName, &ascDisplayAPI::SetBuildingInstancingRenderShadowEnable);
    else if constexpr (body == ascEDebugBody::LightFx)
        RegisterFunction(t, entry.m_szName, &ascDisplayAPI::LightFx);
    else if constexpr (body == ascEDebugBody::GetBudgetAlarm)
        RegisterFunction(t, entry.m_szName, &ascDisplayAPI::LightFxGetBudgetAlarm);
    else if constexpr (body == ascEDebugBody::SetBudgetAlarm)
        RegisterFunction(t, entry.m_szName, &ascDisplayAPI::LightFxSetBudgetAlarm);
    else if constexpr (body == ascEDebugBody::GetAmbiLight)
        RegisterFunction(t, entry.m_szName, &ascDisplayAPI::LightFxGetUseAmbiLight);
    else
    {
        // Reached only by a body that no branch above took. It makes an enum value used in the
        // table but forgotten here a build error, instead of registering it as the ambient light
        // setter.
        static_assert(body == ascEDebugBody::SetAmbiLight, "every body is registered");
        RegisterFunction(t, entry.m_szName, &ascDisplayAPI::LightFxSetUseAmbiLight);
    }
}

// The fold over the comma operator runs left to right, which is what keeps registration in table
// order.
template <size_t... I>
void ascDisplayAPI::RegisterDebugEntries(std::index_sequence<I...>)
{
    (RegisterDebugEntry<I>(), ...);
}

// The sequence runs from 0 to the row count less one, giving one RegisterDebugEntry call for each
// row.
void ascDisplayAPI::RegisterDebug() { RegisterDebugEntries(std::make_index_sequence<k_uDebugFunctions>()); }

void ascDisplayAPI::EvictManagedResources() {}

// Has a body of its own because it goes through the flags' SetShowAll and not through the Set of a
// single switch. Its getter remains an ordinary switch entry that reads "ShowAll".
void ascDisplayAPI::SetShowAll(bool on)
{
    if (ggRenderFlags* flags = ggGetRenderFlags())
        flags->SetShowAll(on);
}

// False means either that scattering is off or that there is no sky manager; scripts cannot tell
// the two apart.
bool ascDisplayAPI::GetShowScattering()
{
    const ggSkyManager* sky = DebugSky();
    return sky && sky->IsScattering();
}

void ascDisplayAPI::SetShowScattering(bool on)
{
    // The sky switches the macro when the switch changes and has the effects rebuilt each call.
    if (ggSkyManager* sky = DebugSky())
        sky->SetScattering(on);
}

// The main pass and the shadow pass have separate settings in the instancing controller, so this
// one says nothing about shadows. Both are also distinct from the "BuildingInstancing" render
// switch, which the table serves by name.
bool ascDisplayAPI::GetBuildingInstancingRenderEnable()
{
    const dgInstancingCtrl* instancing = dgInstancingCtrl::s_GetInstance();
    return instancing && instancing->IsRenderMain();
}

void ascDisplayAPI::SetBuildingInstancingRenderEnable(bool on)
{
    if (dgInstancingCtrl* instancing = dgInstancingCtrl::s_GetInstance())
        instancing->SetRenderMain(on);
}

// Reads the shadow pass only; false as well when there is no controller.
bool ascDisplayAPI::GetBuildingInstancingRenderShadowEnable()
{
    const dgInstancingCtrl* instancing = dgInstancingCtrl::s_GetInstance();
    return instancing && instancing->IsRenderShadow();
}

void ascDisplayAPI::SetBuildingInstancingRenderShadowEnable(bool on)
{
    if (dgInstancingCtrl* instancing = dgInstancingCtrl::s_GetInstance())
        instancing->SetRenderShadow(on);
}

// Sends one colour to the lights, and only when the manager reports a library; otherwise the call
// is silently ignored. The settings below ask for the manager alone.
void ascDisplayAPI::LightFx(u32 red, u32 green, u32 blue)
{
    ggLightFXManager* lights = DebugLights();
    if (!lights || !lights->HasLibrary())
        return;
    // Channels wrap instead of saturating: 300 is 0x12C, so its low byte 0x2C gives 44. Scripts
    // should stay within 0 to 255. The fourth value is fixed at 255.
    lights->SetColour(u8(red & 0xFFu), u8(green & 0xFFu), u8(blue & 0xFFu), 255);
}

bool ascDisplayAPI::LightFxGetBudgetAlarm()
{
    const ggLightFXManager* lights = DebugLights();
    return lights && lights->GetBudgetAlarm();
}

// Without a light manager the value is lost, and LightFxGetBudgetAlarm goes on answering false.
void ascDisplayAPI::LightFxSetBudgetAlarm(bool on)
{
    if (ggLightFXManager* lights = DebugLights())
        lights->SetBudgetAlarm(on);
}

bool ascDisplayAPI::LightFxGetUseAmbiLight()
{
    const ggLightFXManager* lights = DebugLights();
    return lights && lights->GetUseAmbiLight();
}

// Passed straight to the manager under the same null rule; nothing is stored in this class, so the
// getter reads back what the manager holds.
void ascDisplayAPI::LightFxSetUseAmbiLight(bool on)
{
    if (ggLightFXManager* lights = DebugLights())
        lights->SetUseAmbiLight(on);
}
