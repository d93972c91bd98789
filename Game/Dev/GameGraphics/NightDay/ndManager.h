#pragma once
// The game's time of day turned into everything that differs between noon and midnight: the
// day sequence, the sun and moon courses and the weather are evaluated once per time change
// into the current state, which goes to the shading state (sun light, scattering direction,
// reflection blend, night switch and night-light maps) and to the sky's moon and stars. It
// reads and writes the environment files under "Data/Gfx/Sky/", switches the street, car and
// festive light systems on at night and off by day, and keeps the night-light maps in which
// lit objects register their lights.
#include <map>
#include <string>

#include <boost/shared_ptr.hpp>

#include "ndSequence.h"
#include "oxRefCounted.h"
#include "oxString.h"
#include "oxTypes.h"

class ggCubeMapManager;
class ggShaderSettings;
class ggSkyManager;
class oxCriticalSection;
class psManager;
class psSystemInstance;
namespace WrapperDx11
{
class Surface;
class Texture;
} // namespace WrapperDx11

// What the night-light maps need of the landscape: its world width and depth, its lowest
// height and its height range, in metres.
struct ndLandscapeExtent
{
    f32 m_fWidth = 0.0f;
    f32 m_fDepth = 0.0f;
    f32 m_fMinHeight = 0.0f;
    f32 m_fHeightRange = 0.0f;
};

class ndManager : public oxRefCounted
{
public:
    static constexpr f32 kDefaultDayLength = 180.0f;
    static constexpr f32 kDefaultNightStart = 0.39583334f; // 9.5 / 24
    static constexpr f32 kDefaultNightEnd = 0.9375f;       // 22.5 / 24
    static constexpr f32 kNightMargin = 0.0042f;
    static constexpr u32 kNightLightMapSize = 1024;
    static const char* const s_DefaultEnvironmentName; // "DefaultEnvironment"
    static const char* const s_SkyFolder;              // "Data/Gfx/Sky/"
    // The light systems, in the order of their map keys.
    static const char* const s_aLightSystems[3]; // "carlights", "streetlights", "xmaslights"

    // The courses, the sequence (the built-in nine-key day) and the weather.
    ndManager();
    ~ndManager() override;
    ndManager(const ndManager&) = delete;
    ndManager& operator=(const ndManager&) = delete;

    // Keeps the shading state, the cube maps and the sky (any may be null), then: loads the environment (writing the built-in one to
    // "Data/Gfx/Sky/DefaultEnvironment.xml" first when that file is absent); with a particle
    // manager, loads and binds the three light systems and makes the night-light maps (with an
    // engine to hold them); then
    // SetTime (0).
    void Init(const oxRefPtr<ggShaderSettings>& settings, ggCubeMapManager* cubes, ggSkyManager* sky,
              psManager* particles);
    // Unbinds the light systems, releases the CPU-side maps and empties the light systems.
    void Shutdown();

    // time of day = seconds modulo the day length (sign of seconds); then the day is evaluated
    // and applied, and the light systems follow the night.
    void SetTime(f32 seconds);
    f32 GetTimeOfDay() const { return m_fTimeOfDay; }
    f32 GetDayRatio() const { return m_fTimeOfDay / m_fDayLength; }
    f32 GetDayLength() const { return m_fDayLength; }
    // A length that is not a finite number above 0 is refused with a Warning (a day ratio of
    // 0 / 0 would follow) and the previous length stays.
    bool SetDayLength(f32 seconds);
    f32 GetNightStart() const { return m_fNightStart; }
    f32 GetNightEnd() const { return m_fNightEnd; }
    // Day ratio in [night start, night end].
    bool IsNight() const;
    // Day ratio in [night start - 0.0042, night end + 0.0042].
    bool IsNightWithMargin() const;
    // The running switch (1 at creation); the game-loop timer's pause reads and writes it.
    bool IsRunning() const { return m_iRunning != 0; }
    void SetRunning(bool running) { m_iRunning = running ? 1 : 0; }

    // The environment file becomes "Data/Gfx/Sky/" + name + ".xml". A name that would lead the
    // path out of that folder (a separator, "..", a drive, an empty name) is refused with an
    // Error and the current file stays.
    bool SetEnvironmentName(const oxString& name);
    const oxString& GetEnvironmentFile() const { return m_strEnvironmentFile; }
    // When not empty, the file read in place of the environment file.
    void SetEnvironmentOverride(const oxString& path) { m_strEnvironmentOverride = path; }
    const oxString& GetEnvironmentOverride() const { return m_strEnvironmentOverride; }
    // Reads the override or the environment file in the element form; false (the current day
    // kept) when the path is refused, the file is missing or it is no XML document. Once the
    // manager is started, the day is evaluated and applied again over what was read.
    bool LoadEnvironment();
    // The environment "DefaultEnvironment", loaded.
    bool ResetEnvironment();
    // Writes the sequence, courses and weather in the property form; false for a refused path
    // or a failed write.
    bool SaveEnvironment(const oxString& path);

    // The engine shader define "_GLOBAL_NL".
    bool HasGlobalNightLights() const;
    void SetGlobalNightLights(bool on);

    // Lights registered at world positions into the night-light maps.
    void RegisterNightLight(f32 x, f32 y, f32 z);
    void UnregisterNightLight(f32 x, f32 y, f32 z);
    // The landscape the maps cover; without it (width, depth or height range 0) nothing registers.
    void SetLandscapeExtent(const ndLandscapeExtent& extent) { m_Extent = extent; }
    const ndLandscapeExtent& GetLandscapeExtent() const { return m_Extent; }
    const boost::shared_ptr<WrapperDx11::Texture>& GetNightLightMap() const { return m_pNightLightMap; }
    const boost::shared_ptr<WrapperDx11::Texture>& GetNeighbourMap() const { return m_pNeighbourMap; }
    bool AreMapsChanged() const { return m_bMapsChanged; }

    ndSequence& GetSequence() { return *m_pSequence; }
    ndSunCourse& GetSunCourse() { return *m_pSunCourse; }
    ndMoonCourse& GetMoonCourse() { return *m_pMoonCourse; }
    ndWeather& GetWeather() { return *m_pWeather; }
    const ndState& GetState() const { return m_State; }
    // The light system bound under that name (null when it is absent or failed to load).
    psSystemInstance* GetLightSystem(const char* name) const;

private:
    void ApplyState(f32 ratio);
    void ApplyScattering();
    void ApplyCubeMaps();
    void SwitchLights();
    void CreateNightLightMaps();
    void RefreshNightLightMaps();
    void ChangeNightLight(f32 x, f32 y, f32 z, bool add);
    void ReleaseMapsFromWriting();

    bool m_bStarted = false; // from the end of Init to Shutdown
    oxRefPtr<ggShaderSettings> m_pSettings;
    oxRefPtr<ggCubeMapManager> m_pCubes;
    oxRefPtr<ggSkyManager> m_pSky;
    oxRefPtr<ndSunCourse> m_pSunCourse;
    oxRefPtr<ndMoonCourse> m_pMoonCourse;
    s32 m_iRunning = 1;
    f32 m_fTimeOfDay = 0.0f;
    f32 m_fDayLength = kDefaultDayLength;
    oxRefPtr<ndSequence> m_pSequence;
    s32 m_iDefaultKeyCount = 9;
    f32 m_fNightStart = kDefaultNightStart;
    f32 m_fNightEnd = kDefaultNightEnd;
    oxRefPtr<ndWeather> m_pWeather;
    ndState m_State;
    oxString m_strEnvironmentFile;
    oxString m_strEnvironmentOverride;
    psManager* m_pParticles = nullptr;
    std::map<std::string, oxRefPtr<psSystemInstance>> m_mLightSystems;
    boost::shared_ptr<WrapperDx11::Texture> m_pNightLightMap;
    boost::shared_ptr<WrapperDx11::Texture> m_pNeighbourMap;
    boost::shared_ptr<WrapperDx11::Surface> m_pNightLightCpu;
    boost::shared_ptr<WrapperDx11::Surface> m_pNeighbourCpu;
    bool m_bMapsChanged = false;
    oxCriticalSection* m_pMapLock = nullptr;
    ndLandscapeExtent m_Extent;
};
typedef oxRefPtr<ndManager> ndManagerPtr;
