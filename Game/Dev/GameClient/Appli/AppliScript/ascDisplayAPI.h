#pragma once
// The script tables Display and DisplayDebug, served by one object: the options screens and
// panels change the screen mode, anti-aliasing, window and v-sync and hear back when the
// resolution changed; tutorials put markers over entities; the editor switches the landscape
// grid and measures slopes; the planet screen drives its transport lines and resources map;
// the debug panels switch parts of the renderer, the statistics overlays and the room lights.
#include <boost/signals2/connection.hpp>
#include <cstddef>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "LuaPlus.h"
#include "fxEffect.h"
#include "ggBillboard.h"
#include "ggTextBalloon.h"
#include "ascScriptBaseAPI.h"
#include "oxString.h"

class dgRainbowArrow;

class ascDisplayAPI : public ascScriptBaseAPI
{
public:
    ascDisplayAPI() = default;
    // Ends the resolution connection.
    ~ascDisplayAPI() override;
    ascDisplayAPI(const ascDisplayAPI&) = delete;
    ascDisplayAPI& operator=(const ascDisplayAPI&) = delete;

    // The script manager's factory of this table's object.
    static ascScriptBaseAPI* s_Create();
    // A colour component from a script's number: the low 8 bits of its whole value.
    static u8 s_ColourByte(f32 value);

    // Both tables, then the Display functions in their order; connects the resolution callback
    // to the engine's video-mode signal.
    bool Register() override;
    // Cuts the resolution connection, then takes the tables out.
    bool Unregister() override;

    // ---- Landscape ----
    void ShowLandscapeGrid(bool on);
    bool IsLandscapeGridVisible();
    f32 LandscapeRatioUnderSlope(f32 slope);

    // ---- Markers ----
    void CreateRainbowArrow(const char* name, void* start, void* finish, f32 red, f32 green, f32 blue, f32 width);
    void DestroyRainbowArrow(const char* name);
    void DestroyAllRainbowArrows();
    bool DoesRainbowArrowExist(const char* name);
    void CreateTextBalloonDuration(const char* name, void* entity, const char16_t* text, f32 duration);
    void CreateTextBalloon(const char* name, void* entity, const char16_t* text);
    void DestroyTextBalloon(const char* name);
    void DestroyAllTextBalloons();
    void SetTextBalloonTextColor(const char* name, f32 red, f32 green, f32 blue, f32 alpha);
    void SetTextBalloonBalloonColor(const char* name, f32 red, f32 green, f32 blue, f32 alpha);
    void CreateBillboard(const char* name, void* entity, const char* texture, const char* region, f32 size, bool is3D);
    void DestroyBillboard(const char* name);
    void DestroyAllBillboards();
    bool HasBillboard(const char* name);
    void SetBillboardUpDownEffect(const char* name, f32 amplitude);

    // ---- Planet view ----
    f32 PlanetTransportLineGetSpeedFactor();
    void PlanetTransportLineSetSpeedFactor(f32 factor);
    void PlanetAddTransportLine(LuaPlus::LuaObject from, LuaPlus::LuaObject to, LuaPlus::LuaObject colour, f32 speed,
                                f32 frequency);
    void PlanetRemoveTransportLine(LuaPlus::LuaObject from, LuaPlus::LuaObject to);
    void PlanetRemoveTransportLinesTouching(LuaPlus::LuaObject point);
    void PlanetRemoveAllTransportLines();
    void PlanetResourcesSetMap(const char* file);
    void PlanetResourcesResetMap();
    void PlanetResourcesSetOpacity(f32 opacity);

    // ---- Render settings (ascDisplayAPIRenderSettings.cpp) ----
    // Loads the preset file of that name: the one saved in the per-user folder when there is
    // one, else the shipped one of the preset folder; a name with a folder part, "..", or a
    // drive is refused with an Error.
    void LoadRenderSettings(const char* name);
    // Writes the render-settings manager's properties to the file of that name in the per-user
    // folder (the same names refused); a failed write is the "bOk" assertion.
    void SaveRenderSettings(const char* name);
    // The file name of the last loaded preset; nil before the first load.
    const char* GetCurrentRenderSettings();
    // The benchmark's record: the recommended preset (nil for none), whether the hardware
    // changed, whether its line waits for upload, and the line (nil when none was built).
    const char* GetRecommendedRenderSettings();
    bool HasConfigChanged();
    bool IsBenchUploadNeeded();
    const char* GetBenchData();
    // False: the engine always offers what the lowest preset would be forced for.
    bool IsForcedToVeryLow();
    // With a landscape manager: its level-of-detail distance offset and the terrain's patch-size
    // factor (below 1 taken as 1), used from the next terrain build.
    void SetLandscapeLOD(f32 value, s32 detail);
    void SetTextureSizeFactor(f32 factor);
    void SetSelfIllum(f32 value);
    // The sky's environments: the index is clamped to the last one, anything below 0 is none.
    const char* GetCubemapName(s32 index);
    u32 GetNbCubemaps();
    void SetCurrentCubemap(s32 index);
    s32 GetCurrentCubemap();

    // ---- Screen and video modes ----
    // Names the global Lua function run after each full-screen mode change; empty: none.
    void SetChangeResolutionLuaCallback(const char* name);
    s32 GetScreenWidth();
    s32 GetScreenHeight();
    // The engine's full-screen modes plus the windowed entry 0.
    u32 GetNbVideoModes();
    // "&Windowed" for 0, else "WxH RHz scaling" of the engine's mode index - 1.
    const char* GetVideoMode(s32 index);
    void SetVideoMode(s32 index);
    u32 GetCurrentVideoMode();
    // Option k is 2^k samples per pixel; other options return the previous text.
    const char* GetAAOption(f32 ignored, s32 option);
    u32 GetNbAAOptions(f32 ignored);
    void SetAAOption(f32 ignored, s32 option);
    u32 GetCurrentAAOption(f32 ignored);
    bool IsWindowed();
    // Posts F2 to the main window: the switch happens when the message loop handles it.
    void ToggleWindowed();
    bool IsVSync();
    void SetVSync(bool on);
    void SetCursorFromFileName(const char* path);
    void SetCursorFromResourceName(const char* name);
    void RestoreDefaultCursor();

    // ---- Render passes ----
    // Display:SetMetroRendering(on): the render passes darken the city and draw the metro lines
    // over it while the switch is on; the switch is shared by every display of the process.
    void SetMetroRendering(bool on);
    // Display:GetMetroRendering(): the switch, false at start.
    bool GetMetroRendering();
    // Display:SetDisplayOption(byte, bit, on): one bit of the display options record (byte 5
    // bit 4 is the tree policy switch the forest display reads when a city's load resolves its
    // pointers); a byte or bit outside the record is an Error and changes nothing.
    void SetDisplayOption(u32 byte, u32 bit, bool on);
    // Display:GetDisplayOption(byte, bit): the bit, false outside the record (an Error).
    bool GetDisplayOption(u32 byte, u32 bit);

    // ---- DisplayDebug (ascDisplayAPIDebug.cpp) ----
    // Entry I of the DisplayDebug function list: the getter or setter of one render switch (its
    // name less "Get" or "Set") or of one group of the engine's statistics bits (a group reads
    // true only while all its bits are on).
    template <u32 I>
    bool DebugGet();
    template <u32 I>
    void DebugSet(bool on);
    // Nothing: the engine keeps no managed resources to evict.
    void EvictManagedResources();
    // Writes the show-everything set of the render switches.
    void SetShowAll(bool on);
    // The sky's scattering switch; setting it switches the "_SCATTERING" macro and has the
    // effects rebuilt on every call.
    bool GetShowScattering();
    void SetShowScattering(bool on);
    // The instancing controller's scene and shadow-map drawing; false without the controller.
    bool GetBuildingInstancingRenderEnable();
    void SetBuildingInstancingRenderEnable(bool on);
    bool GetBuildingInstancingRenderShadowEnable();
    void SetBuildingInstancingRenderShadowEnable(bool on);
    // Every light of the lighting device to the low bytes of the three numbers at full
    // brightness; nothing while no device library is loaded.
    void LightFx(u32 red, u32 green, u32 blue);
    bool LightFxGetBudgetAlarm();
    void LightFxSetBudgetAlarm(bool on);
    bool LightFxGetUseAmbiLight();
    void LightFxSetUseAmbiLight(bool on);

    // The arrow registered under the name; null for none.
    dgRainbowArrow* FindRainbowArrow(const char* name) const;

    // The balloon registered under the name; null for none.
    ggTextBalloon* FindTextBalloon(const char* name) const;

    // Run by the engine after it switched the full-screen mode (width and height unused).
    void OnResolutionChanged(u32 width, u32 height);

private:
    // The DisplayDebug functions in their order.
    void RegisterDebug();
    template <size_t... I>
    void RegisterDebugEntries(std::index_sequence<I...>);
    template <size_t I>
    void RegisterDebugEntry();

    oxString m_sVideoMode;
    oxString m_sAAOption;
    bool m_bHasAAOption = false; // nil until a named option was asked
    boost::signals2::connection m_ResolutionConnection;
    // Rainbow arrows by exact name; the arrow manager owns them.
    std::unordered_map<std::string, dgRainbowArrow*> m_Arrows;
    // Text balloons by exact name, shared with the scene and their timed effects.
    std::unordered_map<std::string, ggTextBalloonPtr> m_Balloons;
    // Billboards by exact name, shared with the scene and their up-and-down effects.
    std::unordered_map<std::string, oxRefPtr<ggBillboard>> m_Billboards;
    // The up-and-down effects of each registered billboard, removed with it.
    std::unordered_map<std::string, std::vector<fxEffectPtr>> m_BillboardEffects;
    oxString m_sResolutionCallback;
    oxString m_sRenderSettings;
    oxString m_sCubemapName;
};
