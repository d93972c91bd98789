/*
 * Runs the day and night cycle: a time of day becomes a day ratio, the key sequence is evaluated
 * at that ratio, and the resulting state is pushed into the shader settings, cube maps and sky.
 * SetTime is the centre of this path; it also switches the light particle systems on and off. Init
 * must come first, since without shader settings SetTime only stores the time. Separately,
 * registered lights are written into two CPU surfaces under a lock, and the next state applied at
 * night copies them to the textures shaders read. The environment itself is read from and saved to
 * XML, with a built-in day as the fallback.
 */
#include "ndManager.h"

#include <algorithm>
#include <cmath>

#include "DeviceContext.h"
#include "Surface.h"
#include "Texture.h"
#include "ggCubeMapBlend.h"
#include "ggCubeMapBlur.h"
#include "ggCubeMapManager.h"
#include "ggManager.h"
#include "ggShaderSettings.h"
#include "ggSkyManager.h"
#include "mgEngineDx.h"
#include "mgTextureCtrl.h"
#include "mpPropertySet.h"
#include "mpXMLSerializer.h"
#include "oxCriticalSection.h"
#include "oxFileUtils.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxPath.h"
#include "oxXML.h"
#include "psEmitterInstance.h"
#include "psManager.h"
#include "psSystemInstance.h"
#include "shdFXMacro.h"

using WrapperDx11::Surface;
using WrapperDx11::Texture;

namespace
{
const char* const kNdManagerModule = "GAMEGRAPHICS";
const char* const kGlobalNightLights = "_GLOBAL_NL";
const char* const kStreetLights = "streetlights";

// The environment reader's four top-level names.
const char* const kEnvironmentParts[] = {"Sequence", "SunCourse", "MoonCourse", "Weather"};

P3f Blend(const P3f& a, const P3f& b, f32 x) { return a + (b - a) * x; }

// A value of [0, 1] scaled to a byte, truncated.
u8 ToByte(f32 unit) { return (u8)std::clamp(unit * 255.0f, 0.0f, 255.0f); }

// The offset byte of a sub-cell offset in [-1.5, 1.5].
u8 OffsetByte(f32 offset) { return ToByte((offset + 1.5f) / 3.0f); }

// Two zero bytes mark an empty slot. No stored light can look empty: offsets in the light's own
// cell lie within 0.5 of the centre, and those seen from a neighbour it reaches stay within 1.25,
// which gives bytes from 21 to 233.
bool SlotUsed(u8 a, u8 b) { return a != 0 || b != 0; }

// The element the environment is read from: the document itself when it holds one of the four
// parts at its top, else its first element (a file that wraps them in one root element).
const oxXMLElement* EnvironmentRoot(const oxXML& document)
{
    for (const char* part : kEnvironmentParts)
        if (document.FindPath(part))
            return &document;
    // A document without any element is returned itself, so the caller can use the result without
    // a null test.
    const oxXMLElement* first = document.GetFirstChild();
    return first ? first : &document;
}

// Guards reading and writing alike. The second argument only words the log message, to tell which
// of the two was refused.
bool ConfinedFile(const oxString& path, const char* what)
{
    if (oxIsConfinedPath(std::string_view(path.c_str())))
        return true;
    OX_ERROR(kNdManagerModule, "Environment: %s \"%s\" is refused: it does not stay below the game's folder", what,
             path.c_str());
    return false;
}

struct ndNeighbourStep
{
    s32 dx, dy;
};
// The eight cells around a light's own cell, walked as a ring; the centre is left out because it
// is stored in the other map.
const ndNeighbourStep kNeighbours[8] = {{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}};

// Whether a light at sub-cell offset (ox, oy) reaches the neighbour one step (dx, dy) away.
bool Affects(const ndNeighbourStep& s, f32 ox, f32 oy)
{
    if (s.dx != 0 && !(std::fabs(0.75f * (f32)s.dx + ox) > 0.5f))
        return false;
    if (s.dy != 0 && !(std::fabs(0.75f * (f32)s.dy + oy) > 0.5f))
        return false;
    return true;
}

// Writing the night-light maps maps and copies the device's textures under the device
// context's lock, and a frame holds that lock when it sets the time of day. Every holder of
// the map lock takes the device context's lock first, so the two are always taken in one order.
class ndMapLockScope
{
public:
    // Without an engine there is no device context to order against.
    explicit ndMapLockScope(oxCriticalSection* map)
        : m_pDevice(mgEngineDx::s_GetInstance() ? mgDevCtx() : nullptr)
        , m_pMap(map)
    {
        if (m_pDevice)
            m_pDevice->Lock();
        if (m_pMap)
            m_pMap->Enter();
    }
    ~ndMapLockScope()
    {
        // Released in the reverse order of taking.
        if (m_pMap)
            m_pMap->Leave();
        if (m_pDevice)
            m_pDevice->Unlock();
    }
    // A copy would release both locks a second time.
    ndMapLockScope(const ndMapLockScope&) = delete;
    ndMapLockScope& operator=(const ndMapLockScope&) = delete;

private:
    DeviceContext* m_pDevice;
    oxCriticalSection* m_pMap;
};
} // namespace

const char* const ndManager::s_DefaultEnvironmentName = "DefaultEnvironment";
const char* const ndManager::s_SkyFolder = "Data/Gfx/Sky/";
// Each name is used three ways: as the stem of the .particles file, as the key in m_mLightSystems
// and as the name the instance is bound under.
const char* const ndManager::s_aLightSystems[3] = {"carlights", "streetlights", "xmaslights"};

ndManager::ndManager()
    : m_pSunCourse(OX_NEW(25) ndSunCourse())
    , m_pMoonCourse(OX_NEW(25) ndMoonCourse())
    , m_pSequence(OX_NEW(25) ndSequence())
    , m_pWeather(OX_NEW(25) ndWeather())
    , m_pMapLock(OX_NEW(25) oxCriticalSection())
{
    m_strEnvironmentFile = s_SkyFolder;
    m_strEnvironmentFile += s_DefaultEnvironmentName;
    m_strEnvironmentFile += ".xml";
    // The built-in day exists before any file is read, so a failed load still leaves something to
    // evaluate, and Init can write it out as the default file.
    m_pSequence->BuildDefault((u32)m_iDefaultKeyCount, m_fNightStart, m_fNightEnd);
    // The sun course holds its own copies of the night bounds; a change to the manager's bounds
    // has to be passed on to it as well.
    m_pSunCourse->m_fNightStart = m_fNightStart;
    m_pSunCourse->m_fNightEnd = m_fNightEnd;
}

ndManager::~ndManager()
{
    // Must come before the lock is deleted, because Shutdown enters that lock.
    Shutdown();
    OX_DELETE(m_pMapLock);
    m_pMapLock = nullptr;
}

void ndManager::Init(const oxRefPtr<ggShaderSettings>& settings, ggCubeMapManager* cubes, ggSkyManager* sky,
                     psManager* particles)
{
    m_pSettings = settings;
    m_pCubes = oxRefPtr<ggCubeMapManager>(cubes);
    m_pSky = oxRefPtr<ggSkyManager>(sky);
    m_pParticles = particles;
    // On the first run with no default file, the load fails, the built-in day is saved under the
    // default name, and that file is then read back.
    if (!ResetEnvironment())
    {
        oxString defaultFile = s_SkyFolder;
        defaultFile += s_DefaultEnvironmentName;
        defaultFile += ".xml";
        // Only a missing file is written: a file that is there but unreadable is the user's and
        // stays as it is; the built-in day is used meanwhile.
        if (!oxFileFunc::FileExist(defaultFile))
        {
            if (SaveEnvironment(defaultFile))
                ResetEnvironment();
        }
        else
            OX_ERROR(kNdManagerModule,
                     "Environment: \"%s\" cannot be read; it is kept as it is and the built-in day is used",
                     defaultFile.c_str());
    }
    if (m_pParticles)
    {
        for (const char* name : s_aLightSystems)
        {
            oxString path = "Data/Gfx/Particles/";
            path += name;
            path += ".particles";
            psSystemInstancePtr instance;
            // An instance is created only when its particle system is found. Otherwise a null
            // entry goes into the map, which is why the loops over it test each instance.
            if (m_pParticles->GetParticleSystem(path))
                instance = m_pParticles->CreateSystemInstance(path, true);
            m_mLightSystems[name] = instance;
            if (!instance)
                continue;
            // The street and festive lights place many points at once: they grow in large steps.
            if (std::string(name) != "carlights")
                for (const psEmitterInstancePtr& emitter : instance->GetEmitterInstances())
                    if (emitter->GetKind() == psEmitterInstance::k_KindEditable)
                        static_cast<psEditableEmitterInstance*>(emitter.Get())->SetGrowStep(1000);
            m_pParticles->BindSystemInstance(oxString(name), instance);
        }
        CreateNightLightMaps();
    }
    // m_bStarted is still false here, so the loads above did not apply a day; this call applies
    // the first one, after the light systems and maps exist.
    SetTime(0.0f);
    m_bStarted = true;
}

// May run twice, as the destructor calls it too: by then the map is empty, the pointers are null
// and no map change is pending.
void ndManager::Shutdown()
{
    m_bStarted = false;
    for (auto& [name, instance] : m_mLightSystems)
    {
        if (!instance)
            continue;
        instance->SetActive(false);
        // The particle manager is held by a plain pointer, so it is used only while it is still
        // the current instance.
        if (m_pParticles && psManager::ms_pInstance == m_pParticles)
            m_pParticles->UnbindSystemInstance(oxString(name.c_str()));
    }
    m_mLightSystems.clear();
    m_pSky = nullptr;
    m_pCubes = nullptr;
    if (m_pMapLock)
    {
        ndMapLockScope lock(m_pMapLock);
        // A pending change means the CPU surfaces are still open for writing, and they have to be
        // closed even though nothing will be copied any more.
        if (m_bMapsChanged)
            ReleaseMapsFromWriting();
        m_bMapsChanged = false;
    }
    m_pParticles = nullptr;
}

// Null means either an unknown name or a system for which no instance was made.
psSystemInstance* ndManager::GetLightSystem(const char* name) const
{
    const auto found = m_mLightSystems.find(name);
    return found == m_mLightSystems.end() ? nullptr : found->second.Get();
}

bool ndManager::SetDayLength(f32 seconds)
{
    // SetTime takes a remainder by this length, so zero would yield NaN; a refused value leaves
    // the old length in force.
    if (!std::isfinite(seconds) || seconds <= 0.0f)
    {
        OX_WARNING(kNdManagerModule, "Night and day: a day length of %g s is refused; the day keeps its %g s",
                   (double)seconds, (double)m_fDayLength);
        return false;
    }
    m_fDayLength = seconds;
    return true;
}

// The night is a single stretch of the day ratio, with its start below its end and both ends
// included.
bool ndManager::IsNight() const
{
    const f32 r = GetDayRatio();
    return r >= m_fNightStart && r <= m_fNightEnd;
}

// Widens the night by the margin on both sides, so it turns true before IsNight does and turns
// false after it.
bool ndManager::IsNightWithMargin() const
{
    const f32 r = GetDayRatio();
    return r >= m_fNightStart - kNightMargin && r <= m_fNightEnd + kNightMargin;
}

void ndManager::SetTime(f32 seconds)
{
    // Whole days are dropped: with a day of 100 s, 250 s becomes 50 s. An infinite or NaN time
    // restarts the day at 0.
    m_fTimeOfDay = std::isfinite(seconds) ? std::fmod(seconds, m_fDayLength) : 0.0f;
    const f32 ratio = GetDayRatio();
    if (!m_pSettings)
        return;
    // The order matters: the evaluated state supplies the course angles, the courses turn them
    // into directions, and ApplyState reads those directions.
    m_pSequence->Evaluate(ratio, m_State);
    m_pSunCourse->m_fCourseAngle = m_State.m_fSunCourse;
    m_pSunCourse->Update(ratio);
    m_pMoonCourse->m_fCourseAngle = m_State.m_fMoonCourse;
    m_pMoonCourse->Update();
    ApplyState(ratio);
    SwitchLights();
}

void ndManager::ApplyState(f32 r)
{
    ggShaderSettings& settings = *m_pSettings;
    if (ggSunLightPtr sun = settings.GetSunLight())
    {
        const P4f& c = m_State.m_SunColor;
        sun->m_Color.FromVector4(c.x, c.y, c.z, c.w);
        sun->m_fIntensity = m_State.m_fMultiplier;
        const P3f& toSun = m_pSunCourse->m_Direction;
        const P3f& toMoon = m_pMoonCourse->m_LightDirection;
        const f32 third = 1.0f / 3.0f;
        // Up to a third of the day the light comes from the sun, then it swings to the moon's
        // direction by nightfall and back again between night's end and the end of the day. If the
        // night ended at 0.75, a ratio of 0.875 would be halfway back. The strict comparisons also
        // keep both divisors above zero.
        if (r > third && r < m_fNightStart)
            sun->m_Direction = Blend(toSun, toMoon, (r - third) / (m_fNightStart - third));
        else if (r > m_fNightEnd && r < 1.0f)
            sun->m_Direction = Blend(toMoon, toSun, (r - m_fNightEnd) / (1.0f - m_fNightEnd));
        else
            sun->m_Direction = (r >= m_fNightStart && r <= m_fNightEnd) ? toMoon : toSun;
    }
    ApplyScattering();
    ApplyCubeMaps();
    settings.m_fAmbientMultiplier = m_State.m_fAmbientMultiplier;
    // Each slot loads only when its name changes; a map that cannot be loaded keeps the slot's.
    // Without an engine there is nothing to load into.
    if (mgEngineDx* engine = mgEngineDx::s_GetInstance(); engine && engine->GetTextureCtrl())
    {
        settings.GetReflection(0).Load(m_State.m_strReflectionMap);
        settings.GetReflection(1).Load(m_State.m_strNextReflectionMap);
    }
    // The same key ratio drives the ambient and trees blends, so reflections and ambient light
    // move between two keys in step.
    settings.m_fReflectionBlend = m_State.m_fKeyRatio;
    if (m_pSky)
    {
        const ndMoonStars& night = m_State.m_MoonStars;
        ggMoon& moon = m_pSky->GetMoon();
        // The moon is drawn along its own course directions, whereas the light above uses the
        // course's separate light direction.
        moon.SetDirections(m_pMoonCourse->m_Direction, m_pMoonCourse->m_DirectionAhead);
        moon.SetBlending(night.m_fMoonBlending);
        moon.SetSize(night.m_fMoonSize);
        m_pSky->GetStars().SetBrightnessFactor(night.m_fStarsBrightness);
        m_pSky->GetStars().SetFlickeringSpeed(night.m_fStarsFlickering);
    }
    RefreshNightLightMaps();
}

// Copies the evaluated scattering values into the shared settings record. Recompute runs after the
// first six values and again after each wavelength, while the haze values are written after the
// last call, so none of those calls sees the new haze.
void ndManager::ApplyScattering()
{
    ggScatteringSettingsPtr record = m_pSettings->GetScatteringSettings();
    if (!record)
        return;
    ggScatteringSettings& out = *record;
    const ndScattering& in = m_State.m_Scattering;
    out.m_HGg.m_fValue = in.m_fHGg;
    out.m_Inscattering.m_fValue = in.m_fInscattering;
    out.m_Rayleigh.m_fValue = in.m_fRayleigh;
    out.m_SunSize.m_fValue = in.m_fSunSize;
    out.m_SunIntensity.m_fValue = in.m_fSunIntensity;
    out.m_Turbidity.m_fValue = in.m_fTurbidity;
    out.Recompute();
    out.m_SkyBlendingDistance.m_fValue = in.m_fSkyBlendingDistance;
    const f32 lambdas[3] = {in.m_fLambdaR, in.m_fLambdaG, in.m_fLambdaB};
    for (u32 i = 0; i < 3; ++i)
    {
        out.m_aLambda[i].m_fValue = lambdas[i];
        out.Recompute();
    }
    out.m_HazeHeight.m_fValue = in.m_fHazeHeight;
    out.m_HazeIntensity.m_fValue = in.m_fHazeIntensity;
    out.m_HazePosition.m_fValue = in.m_fHazePosition;
    out.m_HazeColor.FromVector4(in.m_HazeColor.x, in.m_HazeColor.y, in.m_HazeColor.z, in.m_HazeColor.w);
    // This is the sun's own direction even at night, when the sun light above takes the moon's.
    out.SetSunDirection(m_pSunCourse->m_Direction);
}

void ndManager::ApplyCubeMaps()
{
    if (!m_pCubes)
        return;
    // Index 0 is the key the day is leaving and index 1 the one it approaches; both are prepared
    // so the blend factor can move between them.
    const ndAmbient* sets[2] = {&m_State.m_Ambient, &m_State.m_NextAmbient};
    const ggECubeBlur ambient[2] = {ggECubeBlur_CURRENT_AMBIENT, ggECubeBlur_NEXT_AMBIENT};
    const ggECubeBlur trees[2] = {ggECubeBlur_CURRENT_TREES, ggECubeBlur_NEXT_TREES};
    for (u32 i = 0; i < 2; ++i)
    {
        const ndAmbient& set = *sets[i];
        ggCubeMapBlur& blur = m_pCubes->GetBlur(ambient[i]);
        blur.SetSource(set.m_strCubeMap);
        blur.SetSize(set.m_fBlurSize);
        blur.SetPasses(set.m_iBlurPass);
        // A trees' pass count of -1 blurs like the ambient map.
        const bool same = set.m_iTreesBlurPass == -1;
        ggCubeMapBlur& treeBlur = m_pCubes->GetBlur(trees[i]);
        // The trees keep their own source map even when they borrow the ambient map's size and
        // pass count.
        treeBlur.SetSource(set.m_strTreesCubeMap);
        treeBlur.SetSize(same ? set.m_fBlurSize : set.m_fTreesBlurSize);
        treeBlur.SetPasses(same ? set.m_iBlurPass : set.m_iTreesBlurPass);
    }
    m_pCubes->GetAmbientBlend().SetFactor(m_State.m_fKeyRatio);
    m_pCubes->GetTreesBlend().SetFactor(m_State.m_fKeyRatio);
}

void ndManager::SwitchLights()
{
    if (m_mLightSystems.empty())
        return;
    // The street system stands for the whole group: whether it is registered tells if the lights
    // are on, so nothing is touched until that differs from the night state.
    psSystemInstance* street = GetLightSystem(kStreetLights);
    const bool active = street && street->IsRegistered();
    const bool night = IsNight();
    if (night == active)
        return;
    for (auto& entry : m_mLightSystems)
        if (entry.second)
            entry.second->SetActive(night);
}

// Only picks the file that LoadEnvironment will read; nothing is loaded here. "noon" becomes
// "Data/Gfx/Sky/noon.xml". Slashes are refused so that a name stays a single file directly in the
// sky folder.
bool ndManager::SetEnvironmentName(const oxString& name)
{
    const std::string text = name.c_str();
    oxString path = s_SkyFolder;
    path += name;
    path += ".xml";
    if (text.empty() || text.find_first_of("/\\") != std::string::npos ||
        !oxIsConfinedPath(std::string_view(path.c_str())))
    {
        OX_ERROR(kNdManagerModule, "Environment: the name \"%s\" is refused; the environment \"%s\" stays",
                 name.c_str(), m_strEnvironmentFile.c_str());
        return false;
    }
    m_strEnvironmentFile = path;
    return true;
}

bool ndManager::LoadEnvironment()
{
    // A non-empty override wins over the chosen name, even right after ResetEnvironment has gone
    // back to the default name.
    const oxString& path = m_strEnvironmentOverride.IsEmpty() ? m_strEnvironmentFile : m_strEnvironmentOverride;
    if (!ConfinedFile(path, "the environment file"))
        return false;
    // An absent file is only a warning, while one that exists but cannot be parsed is an error.
    // Both leave the live day untouched, since the sequence and courses are written only after a
    // successful parse.
    if (!oxFileFunc::FileExist(path))
    {
        OX_WARNING(kNdManagerModule, "Environment: \"%s\" is missing; the current day stays", path.c_str());
        return false;
    }
    oxXML document;
    if (!document.LoadFromFile(path.c_str()))
    {
        OX_ERROR(kNdManagerModule, "Environment: \"%s\" cannot be read (%s); the current day stays", path.c_str(),
                 document.GetLastError().c_str());
        return false;
    }
    // Refused values are reported by the reader; what the file gives otherwise is taken.
    ndReadEnvironmentElements(*EnvironmentRoot(document), *m_pSequence, *m_pSunCourse, *m_pMoonCourse, *m_pWeather);
    // Init applies its own first day; later loads show at once.
    if (m_bStarted)
        SetTime(m_fTimeOfDay);
    return true;
}

bool ndManager::ResetEnvironment()
{
    SetEnvironmentName(oxString(s_DefaultEnvironmentName));
    return LoadEnvironment();
}

bool ndManager::SaveEnvironment(const oxString& path)
{
    if (!ConfinedFile(path, "the file to write"))
        return false;
    mpPropertyTree tree;
    // The tree is built over the live objects, so what is saved is the day currently in use,
    // including values taken from an earlier load.
    ndRegisterEnvironmentProperties(tree, *m_pSequence, *m_pSunCourse, *m_pMoonCourse, *m_pWeather);
    oxXML document;
    if (!mpSerializeXML(*tree.GetRoot(), &document, 2, nullptr))
    {
        OX_ERROR(kNdManagerModule, "Environment: the day cannot be written as \"%s\"", path.c_str());
        return false;
    }
    const std::string text = path.c_str();
    // For "Data/Gfx/Sky/a.xml" the folder "Data/Gfx/Sky" is created first; a bare file name has no
    // folder to create.
    const size_t slash = text.find_last_of('/');
    if (slash != std::string::npos)
        oxFileFunc::CreateDirectory(oxString(text.substr(0, slash).c_str()));
    if (!document.SaveToFile(path.c_str()))
    {
        OX_ERROR(kNdManagerModule, "Environment: \"%s\" cannot be written", path.c_str());
        return false;
    }
    return true;
}

bool ndManager::HasGlobalNightLights() const
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    return engine && engine->GetFXMacroMap() && engine->GetFXMacroMap()->IsDefined(kGlobalNightLights);
}

void ndManager::SetGlobalNightLights(bool on)
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    shdFXMacroMap* macros = engine ? engine->GetFXMacroMap() : nullptr;
    if (!macros)
        return;
    // The macro is touched only when its state differs from the request, and before the reload, so
    // the reloaded shaders see the new state.
    const bool defined = macros->IsDefined(kGlobalNightLights);
    if (on && !defined)
        macros->Set(kGlobalNightLights, "1");
    else if (!on && defined)
        macros->Undefine(kGlobalNightLights);
    if (ggManager* root = ggManager::s_GetInstanceIfAny())
        root->ReloadShaders();
}

// ---- night-light maps ------------------------------------------------------------------

void ndManager::CreateNightLightMaps()
{
    // Without an engine there is no device to hold the maps: lights register nowhere.
    if (!mgEngineDx::s_GetInstance())
        return;
    ndMapLockScope lock(m_pMapLock);
    // Both textures are made in locals first, so a failure on the second one leaves the members as
    // they were and drops the first.
    boost::shared_ptr<Texture> maps[2];
    for (boost::shared_ptr<Texture>& map : maps)
    {
        map = Texture::s_Create();
        if (!map || !map->Create(kNightLightMapSize, kNightLightMapSize, DXGI_FORMAT_B8G8R8A8_UNORM, 1,
                                 WrapperDx11::TextureUsage_DEFAULT))
        {
            OX_ERROR(kNdManagerModule, "Night lights: the %u x %u maps cannot be made; no light registers",
                     kNightLightMapSize, kNightLightMapSize);
            return;
        }
    }
    m_pNightLightMap = maps[0];
    m_pNeighbourMap = maps[1];
    // Lights are written into these CPU surfaces rather than the textures; RefreshNightLightMaps
    // carries the changes across.
    m_pNightLightCpu = m_pNightLightMap->ExtractMipLevel(0);
    m_pNeighbourCpu = m_pNeighbourMap->ExtractMipLevel(0);
    if (!m_pNightLightCpu || !m_pNeighbourCpu)
    {
        // All four are dropped together: ChangeNightLight relies on finding either a complete set
        // or none, and returns when the set is not there.
        m_pNightLightMap.reset();
        m_pNeighbourMap.reset();
        m_pNightLightCpu.reset();
        m_pNeighbourCpu.reset();
    }
    m_bMapsChanged = false;
}

// Ends the update that ChangeNightLight leaves open. Both callers hold the map lock, which keeps a
// light from being written while the surfaces are closed.
void ndManager::ReleaseMapsFromWriting()
{
    if (m_pNightLightCpu)
        m_pNightLightCpu->EndUpdate();
    if (m_pNeighbourCpu)
        m_pNeighbourCpu->EndUpdate();
}

void ndManager::RefreshNightLightMaps()
{
    if (!m_pSettings)
        return;
    ggShaderSettings& settings = *m_pSettings;
    if (!IsNight())
    {
        // By day the settings let go of the maps, but pending light changes stay marked and are
        // copied when night comes.
        settings.m_uNight = 0;
        settings.m_pNightLightMap.reset();
        settings.m_pNightLightMapNeighbor.reset();
        return;
    }
    {
        ndMapLockScope lock(m_pMapLock);
        // However many lights changed since the last refresh, they share one copy. The surfaces
        // are closed for writing before they are copied.
        if (m_bMapsChanged && m_pNightLightMap)
        {
            ReleaseMapsFromWriting();
            m_pNightLightCpu->CopyToTexture(*m_pNightLightMap, 0);
            m_pNeighbourCpu->CopyToTexture(*m_pNeighbourMap, 0);
            m_bMapsChanged = false;
        }
    }
    settings.m_uNight = 1;
    settings.m_pNightLightMap = m_pNightLightMap;
    settings.m_pNightLightMapNeighbor = m_pNeighbourMap;
}

void ndManager::RegisterNightLight(f32 x, f32 y, f32 z) { ChangeNightLight(x, y, z, true); }

void ndManager::UnregisterNightLight(f32 x, f32 y, f32 z) { ChangeNightLight(x, y, z, false); }

// The light map keeps one light per cell: r and g hold its offset from the cell centre, b its
// height. The neighbour map gives each cell two slots, r/g and b/a, for lights in adjacent cells
// that reach into it. Adding either succeeds in all cells concerned or changes none; removing
// finds the light by recomputing the same bytes, so it needs the coordinates used for adding.
void ndManager::ChangeNightLight(f32 x, f32 y, f32 z, bool add)
{
    if (!m_pNightLightMap || !m_pNightLightCpu || !m_pNeighbourCpu)
        return;
    const ndLandscapeExtent& e = m_Extent;
    // Written as "not greater than zero" so that a NaN extent is refused too. The finite test
    // keeps NaN out of the casts to integers and bytes below.
    if (!(e.m_fWidth > 0.0f) || !(e.m_fDepth > 0.0f) || !(e.m_fHeightRange > 0.0f) || !std::isfinite(x) ||
        !std::isfinite(y) || !std::isfinite(z))
        return;
    ndMapLockScope lock(m_pMapLock);
    const s32 w = (s32)m_pNightLightCpu->GetWidth();
    const s32 h = (s32)m_pNightLightCpu->GetHeight();
    const f32 n = (f32)m_pNightLightMap->GetWidth();
    // The world is centred on the origin. With a width of 1000 and a map of 100 texels, x = 25
    // gives 525 / 10 = 52.5: cell 52, right at its centre, offset 0.
    const f32 fx = (x + e.m_fWidth / 2.0f) / (e.m_fWidth / n);
    const f32 fy = (y + e.m_fDepth / 2.0f) / (e.m_fDepth / n);
    // A light on the far edge (or past it) belongs to the last cell, not to one beyond the map.
    const s32 cx = (s32)std::clamp(std::trunc(fx), 0.0f, (f32)(w - 1));
    const s32 cy = (s32)std::clamp(std::trunc(fy), 0.0f, (f32)(h - 1));
    // The clamp matters for lights beyond the landscape: they are moved to the border of the edge
    // cell instead of getting an offset the byte range cannot hold.
    const f32 ox = std::clamp(fx - (f32)cx - 0.5f, -0.5f, 0.5f);
    const f32 oy = std::clamp(fy - (f32)cy - 0.5f, -0.5f, 0.5f);
    const u8 bx = OffsetByte(ox);
    const u8 by = OffsetByte(oy);
    // The lowest ground gives 0 and the top of the height range 255; heights outside are clamped
    // to these.
    const u8 height = ToByte((z - e.m_fMinHeight) / e.m_fHeightRange);

    Surface& lights = *m_pNightLightCpu;
    Surface& neighbours = *m_pNeighbourCpu;
    // The surfaces stay open when this method returns, so a run of lights does not open and close
    // them each time; ReleaseMapsFromWriting closes them.
    lights.BeginUpdate();
    neighbours.BeginUpdate();
    if (!lights.IsUpdating() || !neighbours.IsUpdating())
        return;
    // Set once the surfaces are open, not when a texel changes: this flag is what makes a later
    // refresh or Shutdown close them, even if the light is refused below.
    m_bMapsChanged = true;

    // Neighbours outside the map are not visited: the texel access would wrap to the far side.
    auto inside = [&](s32 nx, s32 ny) { return nx >= 0 && ny >= 0 && nx < w && ny < h; };
    mgColor p = lights.GetPixel((u32)cx, (u32)cy);
    if (add)
    {
        // A cell takes one light and the first one stays. Only the offset bytes are tested,
        // because b may already hold a height lent by a light next door.
        if (p.r != 0 || p.g != 0)
            return;
        // A trial pass before anything is written: if a single cell the light reaches has both
        // slots taken, the whole light is refused, so no half-registered light remains.
        for (const ndNeighbourStep& s : kNeighbours)
        {
            const s32 nx = cx + s.dx, ny = cy + s.dy;
            if (!Affects(s, ox, oy) || !inside(nx, ny))
                continue;
            const mgColor q = neighbours.GetPixel((u32)nx, (u32)ny);
            if (SlotUsed(q.r, q.g) && SlotUsed(q.b, q.a))
                return;
        }
        p.r = bx;
        p.g = by;
        p.b = height;
    }
    else if (p.r == bx && p.g == by)
    {
        // Reached only when the stored offset is this light's, so removing a light that had been
        // refused leaves the cell's actual owner in place.
        p.r = 0;
        p.g = 0;
        p.b = 0;
    }
    lights.SetPixel((u32)cx, (u32)cy, p);

    for (const ndNeighbourStep& s : kNeighbours)
    {
        const s32 nx = cx + s.dx, ny = cy + s.dy;
        if (!Affects(s, ox, oy) || !inside(nx, ny))
            continue;
        mgColor q = neighbours.GetPixel((u32)nx, (u32)ny);
        if (add && SlotUsed(q.r, q.g) && SlotUsed(q.b, q.a))
            continue;
        // The same light measured from the neighbour's centre. An offset of 0.2 seen from the cell
        // to the right (dx = 1) is -0.8, which is stored as 59.
        const u8 rx = OffsetByte(ox - (f32)s.dx);
        const u8 ry = OffsetByte(oy - (f32)s.dy);
        if (!add)
        {
            // At most one slot is cleared, the one whose two bytes match, so the other light's
            // slot survives.
            if (q.r == rx && q.g == ry)
                q.r = q.g = 0;
            else if (q.b == rx && q.a == ry)
                q.b = q.a = 0;
        }
        else
        {
            if (!SlotUsed(q.r, q.g))
            {
                // The first free slot is taken; the trial pass has made sure that one of the two
                // is free.
                q.r = rx;
                q.g = ry;
            }
            else
            {
                q.b = rx;
                q.a = ry;
            }
            mgColor own = lights.GetPixel((u32)nx, (u32)ny);
            // A cell without a light of its own takes over this light's height, since the
            // neighbour slots have no room for one. A cell with its own light keeps its own
            // height.
            if (own.r == 0 && own.g == 0)
            {
                own.b = height;
                lights.SetPixel((u32)nx, (u32)ny, own);
            }
        }
        neighbours.SetPixel((u32)nx, (u32)ny, q);
    }
}
