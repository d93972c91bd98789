// The render-settings functions of the Display table: presets loaded through the
// render-settings manager from the preset folder or the per-user folder and saved to the latter, the benchmark's record, the landscape's detail, texture size and
// self-illumination, and the sky's environment cubemaps by index.
#include <cstring>

#include "ascDisplayAPI.h"
#include "ggManager.h"
#include "ggRenderSettingsAccessors.h"
#include "ggShaderSettings.h"
#include "ggSkyManager.h"
#include "lgManager.h"
#include "lndGeometryManager.h"
#include "lndLandscape.h"
#include "lndManager.h"
#include "mgEngineDx.h"
#include "mgTextureCtrl.h"
#include "oxFileUtils.h"
#include "oxLog.h"
#include "oxPath.h"
#include "rsManager.h"

namespace
{
const char* const k_szPresetFolder = "Data/Config/RenderSettings/";

// A preset's name is a file name of the preset folder: no folder part, no "..", no drive.
bool IsPresetName(const char* name)
{
    return name && *name && !std::strpbrk(name, "/\\:") && std::strstr(name, "..") == nullptr && oxIsConfinedPath(name);
}

ggSkyManager* Sky()
{
    ggManager* graphics = ggManager::s_GetInstanceIfAny();
    return graphics ? graphics->GetSkyManager() : nullptr;
}

const char* TextOrNil(const oxString& text) { return text.IsEmpty() ? nullptr : text.c_str(); }
} // namespace

void ascDisplayAPI::LoadRenderSettings(const char* name)
{
    rsManagerPtr settings = rsManager::s_GetInstance();
    if (!settings || !name)
        return;
    if (!IsPresetName(name))
    {
        OX_ERROR("SCRIPTAPI", "ascDisplayAPI::LoadRenderSettings: \"%s\" is not a file name of %s", name,
                 k_szPresetFolder);
        return;
    }
    // A preset the player saved is read from the per-user folder, a shipped one from the preset
    // folder.
    oxString saved = rsManager::s_GetUserFolder();
    saved += name;
    oxString path(k_szPresetFolder);
    path += name;
    const bool own = !rsManager::s_GetUserFolder().IsEmpty() && oxFileFunc::FileExist(saved);
    settings->LoadRenderSettings(own ? saved : path);
}

void ascDisplayAPI::SaveRenderSettings(const char* name)
{
    rsManagerPtr settings = rsManager::s_GetInstance();
    if (!settings || !name)
        return;
    if (!IsPresetName(name))
    {
        OX_ERROR("SCRIPTAPI", "ascDisplayAPI::SaveRenderSettings: \"%s\" is not a file name of %s", name,
                 k_szPresetFolder);
        return;
    }
    // Saved presets go to the per-user folder, never the install folder.
    oxString path = rsManager::s_GetUserFolder();
    path += name;
    const bool bOk = !rsManager::s_GetUserFolder().IsEmpty() && settings->SerializeXML(path, 2);
    OX_ASSERT_TEXT(bOk, "SCRIPTAPI", "bOk", "SaveRenderSettings() in '%s' failed.", path.c_str());
}

const char* ascDisplayAPI::GetCurrentRenderSettings()
{
    rsManagerPtr settings = rsManager::s_GetInstance();
    if (!settings || settings->GetLoadedPath().IsEmpty())
        return nullptr;
    m_sRenderSettings = ggRenderSettingsAccessors::s_GetFileName(settings->GetLoadedPath());
    return m_sRenderSettings.c_str();
}

const char* ascDisplayAPI::GetRecommendedRenderSettings()
{
    return TextOrNil(ggRenderSettingsAccessors::s_Get().GetRecommendedRenderSettings());
}

bool ascDisplayAPI::HasConfigChanged() { return ggRenderSettingsAccessors::s_Get().HasConfigChanged(); }

bool ascDisplayAPI::IsBenchUploadNeeded() { return ggRenderSettingsAccessors::s_Get().IsBenchUploadNeeded(); }

const char* ascDisplayAPI::GetBenchData() { return TextOrNil(ggRenderSettingsAccessors::s_Get().GetBenchData()); }

bool ascDisplayAPI::IsForcedToVeryLow() { return ggRenderSettingsAccessors::s_IsForcedToVeryLow(); }

void ascDisplayAPI::SetLandscapeLOD(f32 value, s32 detail)
{
    ggManager* graphics = ggManager::s_GetInstanceIfAny();
    lndManager* landscape = graphics ? graphics->GetLandscapeManager() : nullptr;
    if (!landscape)
        return;
    landscape->SetDistanceOffset(value);
    // The terrain build splits regions down to 128 x factor samples; a factor below 1 is taken as 1.
    if (lndLandscape* loaded = landscape->GetLandscape())
        if (loaded->GetGeometryManager())
            loaded->GetGeometryManager()->SetGranularitySetting(detail < 1 ? 1u : u32(detail));
}

void ascDisplayAPI::SetTextureSizeFactor(f32 factor)
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    if (mgTextureCtrl* textures = engine ? engine->GetTextureCtrl() : nullptr)
        textures->SetSizeFactor(factor);
}

void ascDisplayAPI::SetSelfIllum(f32 value)
{
    ggManager* graphics = ggManager::s_GetInstanceIfAny();
    if (graphics && graphics->GetShaderSettings())
        graphics->GetShaderSettings()->m_fSelfIllum = value;
}

const char* ascDisplayAPI::GetCubemapName(s32 index)
{
    ggSkyManager* sky = Sky();
    m_sCubemapName = sky ? sky->GetEnvironmentName(index) : oxString();
    return m_sCubemapName.c_str();
}

u32 ascDisplayAPI::GetNbCubemaps()
{
    ggSkyManager* sky = Sky();
    return sky ? sky->GetEnvironmentCount() : 0;
}

void ascDisplayAPI::SetCurrentCubemap(s32 index)
{
    if (ggSkyManager* sky = Sky())
        sky->SelectEnvironment(index);
}

s32 ascDisplayAPI::GetCurrentCubemap()
{
    ggSkyManager* sky = Sky();
    return sky ? sky->GetCurrentEnvironment() : -1;
}
