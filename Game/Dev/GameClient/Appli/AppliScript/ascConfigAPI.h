#pragma once
// The script table Config: the options panels read values of the configuration files and the
// global settings, switch the graphics options (shadows, reflections, scattering, ground night
// lights, particles, texture size, the planet view's beaches and quality, citizen moves) and
// move the level-of-detail sliders, which blend the values of the four render-settings presets
// (read once at registration) into the engine objects.
#include <boost/signals2/connection.hpp>

#include "ascScriptBaseAPI.h"
#include "oxString.h"

class ascConfigAPI : public ascScriptBaseAPI
{
public:
    // Presets by index, as the render-settings levels number them.
    static constexpr u32 k_uPresets = 4; // 0 High, 1 Medium, 2 Low, 3 VeryLow
    static constexpr u32 k_uLevels = 4;

    ascConfigAPI() = default;
    ~ascConfigAPI() override;
    ascConfigAPI(const ascConfigAPI&) = delete;
    ascConfigAPI& operator=(const ascConfigAPI&) = delete;

    static ascScriptBaseAPI* s_Create();

    // Reads the presets, registers the functions and follows the render-settings loads.
    bool Register() override;
    bool Unregister() override;

    // One slider value x blended over a preset table: High's value from x = 1 on, else the
    // segment below x (VeryLow to Low under 1/3, Low to Medium under 2/3, Medium to High under
    // 1) with the weight x times 0.33333334, in double precision.
    static f32 s_Blend(const f32 (&preset)[k_uPresets], f32 x);
    // A blended tree policy quality as one of the steps 1, 0.75, 0.5, 0.25 and 0: the step
    // within less than 0.125 of it; halfway between two steps the lower one, beyond the ends
    // the nearest end.
    static f32 s_SnapPolicy(f32 value);

    // ---- Files and settings ----
    // The element's text of "Data/Config/<file>.cfg" at the key path; "" with a report when the
    // file or the element is missing, or the file name leaves the folder.
    const char* GetString(const char* file, const char* key);
    // The same text read as a number (its first word, 0 when it does not begin with one).
    f32 GetValue(const char* file, const char* key);
    // The global setting at the path as text; "" for none.
    const char* GetSettingsString(const char* path);

    // ---- Graphics options ----
    bool GetUseShadow();
    void SetUseShadow(bool on);
    u32 GetMapSize();
    void SetMapSize(s32 size);
    bool GetBigVehiculeCastShadow();
    void SetBigVehiculeCastShadow(bool on);
    bool GetUseReflexion();
    void SetUseReflexion(bool on);
    bool GetShowScattering();
    void SetShowScattering(bool on);
    f32 GetTextureSizeFactor();
    void SetTextureSizeFactor(f32 factor);
    bool GetDrawBeaches();
    void SetDrawBeaches(bool on);
    bool GetHQRender();
    void SetHQRender(bool on);
    const char* GetShadowMapSizes();
    const char* GetTextureSizeFactors();
    bool GetShowParticles();
    void SetShowParticles(bool on);
    bool GetShowGroundLightning();
    void SetShowGroundLightning(bool on);
    bool GetShowCitizenMoves();
    void SetShowCitizenMoves(bool on);

    // ---- Level-of-detail sliders ----
    f32 GetLODLandscape();
    void SetLODLandscape(f32 value);
    f32 GetLODBuilding() { return m_fBuilding; }
    void SetLODBuilding(f32 value);
    f32 GetLODTree() { return m_fTree; }
    void SetLODTree(f32 value);
    f32 GetLODFurniture() { return m_fFurniture; }
    void SetLODFurniture(f32 value);
    f32 GetLODVehicle() { return m_fVehicle; }
    void SetLODVehicle(f32 value);
    f32 GetLODPedestrian() { return m_fPedestrian; }
    void SetLODPedestrian(f32 value);

    // After each preset load: the five blending sliders at that preset's position.
    void OnRenderSettingsLoaded();

    // The preset tables as read at registration.
    struct Presets
    {
        f32 m_aBuilding[k_uLevels][k_uPresets] = {};
        f32 m_aVehicle[k_uLevels][k_uPresets] = {};
        f32 m_aCharacter[k_uLevels][k_uPresets] = {};
        f32 m_aFurniture[k_uLevels][k_uPresets] = {};
        f32 m_aVehicleMeshDistance[k_uPresets] = {};
        f32 m_aVehicleMeshHeight[k_uPresets] = {};
        f32 m_aCharacterMeshDistance[k_uPresets] = {};
        f32 m_aCharacterMeshHeight[k_uPresets] = {};
        f32 m_aTreeNear[k_uPresets] = {};
        f32 m_aTreeFar[k_uPresets] = {};
        f32 m_aTreePolicy[k_uPresets] = {};
    };
    const Presets& GetPresets() const { return m_Presets; }

private:
    void ReadPresets();
    // The element of the file at the key, reported as the table reports a missing one.
    bool FindElementText(const char* file, const char* key, oxString& out, oxString& path);

    oxString m_sResult;
    boost::signals2::connection m_LoadedConnection;
    Presets m_Presets;
    // The blending sliders, at the VeryLow end until a preset is loaded or a slider is moved.
    f32 m_fBuilding = 0.f;
    f32 m_fVehicle = 0.f;
    f32 m_fPedestrian = 0.f;
    f32 m_fFurniture = 0.f;
    f32 m_fTree = 0.f;
};
