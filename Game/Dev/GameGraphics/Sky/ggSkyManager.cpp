/*
 * Each frame Update steps the star clock and the falling-star timer, and Render picks one of three
 * pictures: blinking stars alone, cube maps, or the scattered dome with moon and stars. The chosen
 * index links the parts: SelectEnvironment sets it and hands the matching files to the dome and
 * the night-and-day manager, and Render reads it to choose the dome's drawing path. Init must run
 * before the timer exists and the environment list is filled. The night-and-day pointer is set
 * separately and may be null, in which case the code that needs it is skipped.
 */
#include "ggSkyManager.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "ggRenderFlags.h"
#include "ggShaderSettings.h"
#include "mgEngineDx.h"
#include "mgRenderContext.h"
#include "ndManager.h"
#include "oxFileUtils.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxPath.h"
#include "oxRandom.h"
#include "oxStringMap.h"
#include "psManager.h"
#include "psSystemInstance.h"
#include "shdFXMacro.h"

namespace
{
const char* const kSkyModule = "GAMEGRAPHICS";
const char* const kScatteringDefine = "_SCATTERING";
const char* const kSkyDataFolder = "Data/Gfx/Sky/";

// The markers in the order they are looked for, with the slot each fills.
enum ggESlot
{
    ggESlot_DAY,
    ggESlot_SUNRISE,
    ggESlot_SUNSET,
    ggESlot_NIGHT,
    ggESlot_ENVIRONMENT
};
// Each marker ends in a dot, so it must stand directly before an extension: "Alps_day.dds"
// matches, "Alps_days.dds" does not. The first marker found in this order decides the slot, even
// if a later one occurs in the path too.
const struct
{
    const char* m_szMarker;
    ggESlot m_eSlot;
} kMarkers[] = {
    {"_day.", ggESlot_DAY},     {"_sunrise.", ggESlot_SUNRISE}, {"_sunset.", ggESlot_SUNSET},
    {"_night.", ggESlot_NIGHT}, {"_env.", ggESlot_ENVIRONMENT},
};

// Keeps the length, so a position found in the lowered text is valid in the original. The unsigned
// char parameter matters: tolower is undefined for the negative values a plain char can hold.
std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return (char)std::tolower(c); });
    return text;
}

// Without a published flag record the sky counts as shown.
bool SkyShown()
{
    const ggRenderFlags* flags = ggGetRenderFlags();
    return !flags || flags->Get(ggERenderFlag_ShowSky);
}
} // namespace

const char* const ggSkyManager::s_CubemapFolder = "Data/Gfx/Sky/Cubemaps";
const char* const ggSkyManager::s_FallingStar = "Data/Gfx/Particles/falling_star.particles";
const char* const ggSkyManager::s_FallingStar2 = "Data/Gfx/Particles/falling_star2.particles";

ggSkyManager::ggSkyManager()
    : m_pDome(OX_NEW(25) ggSkyDome())
    , m_pMoon(OX_NEW(25) ggMoon())
    , m_pStars(OX_NEW(25) ggStars())
{}

ggSkyManager::~ggSkyManager() { Shutdown(); }

void ggSkyManager::Init(ggShaderSettings* settings)
{
    m_pSettings = ggShaderSettingsPtr(settings);
    if (settings)
        m_pDome->Init(*settings);
    m_pMoon->Init();
    m_pStars->Init();
    // The callback holds a plain this. A counted reference would make manager and timer own each
    // other, and neither would be freed. The timer must therefore not be advanced once the manager
    // is gone.
    m_pTimer = ggFallingStarTimerPtr(OX_NEW(25) ggFallingStarTimer([this] { SpawnFallingStar(); }));
    oxStringList paths;
    oxFileFunc::ListFiles(paths, oxString(s_CubemapFolder), oxString("*.*"), false, true, false);
    BuildEnvironments(paths);
}

// Called by ggSkyMember at Exit and again by the destructor, so it has to stand being run twice.
void ggSkyManager::Shutdown()
{
    m_vFallingStars.clear();
    m_pStars->Release();
    m_pMoon->Release();
    m_pDome->Release();
    // Update, Render and SelectEnvironment test this pointer, so after this none of them reaches a
    // manager that may already be destroyed.
    m_pNightDay = nullptr;
}

void ggSkyManager::BuildEnvironments(const oxStringList& paths)
{
    m_vEnvironments.clear();
    // The old index could name a different environment in the new list, so the choice falls back
    // to none.
    m_iCurrent = -1;
    std::vector<std::string> seen;
    for (const oxString& entry : paths)
    {
        std::string path = entry.c_str();
        std::replace(path.begin(), path.end(), '\\', '/');
        // Comparisons use the lowered copy, while names and stored file paths keep the case of the
        // listing.
        const std::string lower = Lower(path);
        // Loose files and pack entries may name the same file twice.
        if (std::find(seen.begin(), seen.end(), lower) != seen.end())
            continue;
        seen.push_back(lower);
        size_t at = std::string::npos;
        ggESlot slot = ggESlot_DAY;
        for (const auto& marker : kMarkers)
            if ((at = lower.rfind(marker.m_szMarker)) != std::string::npos)
            {
                slot = marker.m_eSlot;
                break;
            }
        if (at == std::string::npos)
            continue;
        // The prefix test relies on the slashes having been unified above. A prefix alone would
        // still admit an entry that starts in the folder and climbs out of it with "..", hence the
        // second test.
        if (lower.compare(0, std::string(kSkyDataFolder).size(), Lower(kSkyDataFolder)) != 0 ||
            !oxIsConfinedPath(std::string_view(path)))
        {
            OX_ERROR(kSkyModule, "Sky: the cube-map entry \"%s\" is refused: it does not stay below \"%s\"",
                     path.c_str(), kSkyDataFolder);
            continue;
        }
        const size_t slash = path.find_last_of('/');
        const size_t start = slash == std::string::npos ? 0 : slash + 1;
        // The marker was searched in the whole path, so it may lie in a folder name or at the very
        // start of the file name. Without this test the name would be empty, or at - start would
        // wrap round as an unsigned value.
        if (at <= start)
        {
            OX_ERROR(kSkyModule, "Sky: the cube-map entry \"%s\" names no environment before its marker; skipped",
                     path.c_str());
            continue;
        }
        // For "Data/Gfx/Sky/Cubemaps/Alps_day.dds" the name is "Alps". "alps_night.dds" joins the
        // same environment, which keeps the spelling met first.
        const oxString name(path.substr(start, at - start).c_str());
        ggSkyEnvironmentPtr environment;
        for (const ggSkyEnvironmentPtr& known : m_vEnvironments)
            if (Lower(known->m_strName.c_str()) == Lower(name.c_str()))
                environment = known;
        if (!environment)
        {
            environment = ggSkyEnvironmentPtr(OX_NEW(25) ggSkyEnvironment());
            environment->m_strName = name;
            m_vEnvironments.push_back(environment);
        }
        // Indexed by ggESlot, so this order must match the enum. If two different files fill one
        // slot, such as "Alps_day.dds" and "Alps_day.tga", the one listed last stays.
        oxString* slots[] = {&environment->m_strDay, &environment->m_strSunrise, &environment->m_strSunset,
                             &environment->m_strNight, &environment->m_strEnvironmentFile};
        *slots[slot] = oxString(path.c_str());
    }
}

// With three environments 7 becomes 2 and -5 becomes -1. The cast to s32 comes before the
// subtraction, so an empty list has the upper bound -1 and every index becomes -1.
s32 ggSkyManager::ClampEnvironment(s32 index) const
{
    index = std::min(index, (s32)m_vEnvironments.size() - 1);
    return index < -1 ? -1 : index;
}

// The pointer is borrowed from the list, and BuildEnvironments drops the list's references.
const ggSkyEnvironment* ggSkyManager::GetEnvironment(s32 index) const
{
    const s32 at = ClampEnvironment(index);
    return at < 0 ? nullptr : m_vEnvironments[(u32)at].Get();
}

oxString ggSkyManager::GetEnvironmentName(s32 index) const
{
    const ggSkyEnvironment* environment = GetEnvironment(index);
    return environment ? environment->m_strName : oxString();
}

bool ggSkyManager::SelectEnvironment(s32 index)
{
    m_iCurrent = ClampEnvironment(index);
    const ggSkyEnvironment* environment = GetEnvironment(m_iCurrent);
    m_pDome->SetCubeMaps(environment);
    if (!m_pNightDay)
        return false;
    // The override goes in before the load. An empty name is passed when no environment is chosen.
    m_pNightDay->SetEnvironmentOverride(environment ? environment->m_strEnvironmentFile : oxString());
    return m_pNightDay->LoadEnvironment();
}

bool ggSkyManager::SelectEnvironmentByName(const oxString& name)
{
    for (u32 i = 0; i < m_vEnvironments.size(); ++i)
        if (Lower(m_vEnvironments[i]->m_strName.c_str()) == Lower(name.c_str()))
            return SelectEnvironment((s32)i);
    // An unknown name is not ignored: it drops the current environment, and Render returns to the
    // scattered dome.
    return SelectEnvironment(-1);
}

void ggSkyManager::SetScattering(bool on)
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    shdFXMacroMap* macros = engine ? engine->GetFXMacroMap() : nullptr;
    if (on)
    {
        // The define is touched only when the switch really changes, but the shaders are reloaded
        // on every call. The reload comes last so that it works with the new define.
        if (!m_bScattering && macros)
            macros->Set(kScatteringDefine, "true");
        m_bScattering = true;
    }
    else
    {
        if (m_bScattering && macros && macros->IsDefined(kScatteringDefine))
            macros->Undefine(kScatteringDefine);
        m_bScattering = false;
    }
    if (ggManager* root = ggManager::s_GetInstanceIfAny())
        root->ReloadShaders();
}

void ggSkyManager::Update(f32 dt)
{
    m_pStars->Advance(dt);
    // By day, or while the sky is hidden, the timer is paused and not reset, so the time already
    // gathered counts on later. The clean-up below runs regardless, so finished stars do not pile
    // up.
    if (m_pTimer && SkyShown() && m_bVisible && !m_bSpaceView && m_pNightDay && m_pNightDay->IsNightWithMargin())
        m_pTimer->Advance(dt);
    m_vFallingStars.erase(std::remove_if(m_vFallingStars.begin(), m_vFallingStars.end(),
                                         [](const oxRefPtr<psSystemInstance>& s) { return !s || s->IsFinished(); }),
                          m_vFallingStars.end());
}

void ggSkyManager::SpawnFallingStar()
{
    // Only a draw of 3 gives the second system. The number is drawn before the early returns, so
    // the shared random sequence moves on even when no star appears.
    const u32 k = oxSeededRandom::s_GetGlobal().GetInt(50);
    const char* path = k == 3 ? s_FallingStar2 : s_FallingStar;
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    psManager* particles = psManager::ms_pInstance;
    if (!engine || !particles)
        return;
    // The offset is fixed in world axes, about 20200 units from the camera, and does not follow
    // the view direction.
    const P3f at = engine->GetCameraPosition() + P3f(12000.0f, -12000.0f, 11000.0f);
    // A file that cannot be loaded gives no falling star.
    if (!particles->GetParticleSystem(oxString(path)))
        return;
    if (psSystemInstancePtr star = particles->CreateSystemInstance(oxString(path), at, false))
        m_vFallingStars.push_back(star);
}

void ggSkyManager::Render(const mgRenderContext& context)
{
    if (!SkyShown() || !m_bVisible)
        return;
    if (m_bSpaceView)
    {
        m_pStars->Draw(true);
        return;
    }
    // Cube maps replace the whole scattered picture, so neither moon nor stars are drawn over
    // them. Without a night-and-day manager there is no time of day to blend by, and nothing is
    // drawn.
    if (m_iCurrent != -1)
    {
        if (m_pNightDay)
            m_pDome->DrawCubeMaps(context, m_pNightDay->GetTimeOfDay(), m_pNightDay->GetDayLength(),
                                  m_pNightDay->GetSequence().GetTrack());
        return;
    }
    m_pDome->DrawScattering(context);
    if (m_pMoon->GetBlending() > 0.0f)
        m_pMoon->Draw(context);
    // A brightness factor of 2.0 or more leaves the stars out altogether.
    if (m_pStars->GetBrightnessFactor() < 2.0f)
        m_pStars->Draw(false);
}

void ggFallingStarTimer::Advance(f32 dt)
{
    m_fElapsed += dt;
    // A period of zero means the timer is off, though time still adds up.
    if (m_fPeriod == 0.0f || !(m_fElapsed > m_fPeriod))
        return;
    if (m_Callback)
        m_Callback();
    // Time beyond the period is dropped, so one long step fires once. The period is replaced after
    // the callback, so a value the callback set would be lost. With minimum 5, range 10 and a draw
    // of 0.5 the next wait is 10; without the random switch it becomes 0 and the timer fires no
    // more.
    m_fElapsed = 0.0f;
    m_fPeriod = m_bRandom ? m_fMinimum + m_fRange * oxSeededRandom::s_GetGlobal().GetUnitFloat() : 0.0f;
}

ggMemberPtr ggSkyMember::s_Make() { return ggMemberPtr(OX_NEW(25) ggSkyMember()); }

ggSkyMember::ggSkyMember() : m_pSky(OX_NEW(25) ggSkyManager()) {}

void ggSkyMember::Init(ggManager& root)
{
    m_pSky->Init(root.GetShaderSettings().Get());
    // Init does not need this pointer, so it can follow, but SelectEnvironment returns false until
    // it is set.
    m_pSky->SetNightDay(root.GetNightDayManager());
}
