// The render-settings probes of TestDisplay: the sky's environment list set from file names,
// the render-settings manager's loaded path, the bytes of files in the per-user preset folder
// and the install folder, and the values the graphics functions write.
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "ascTestDisplayAPI.h"
#include "ggManager.h"
#include "ggShaderSettings.h"
#include "ggSkyManager.h"
#include "lgManager.h"
#include "lndGeometryManager.h"
#include "lndLandscape.h"
#include "lndManager.h"
#include "mgEngineDx.h"
#include "mgTextureCtrl.h"
#include "oxPath.h"
#include "oxStringMap.h"
#include "rsManager.h"

namespace
{
// The whole file; false when it cannot be read.
bool ReadWhole(const std::string& path, std::string& out)
{
    // Binary mode keeps line ends as they are on disk, so a script compares the exact bytes. When
    // the file cannot be opened, out keeps its former text.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}
} // namespace

// Returns the count the sky itself reports after the build, not the number of names handed in; 0
// also stands for no sky manager.
u32 ascTestDisplayAPI::SetCubemaps(const char* files)
{
    ggManager* graphics = ggManager::s_GetInstanceIfAny();
    ggSkyManager* sky = graphics ? graphics->GetSkyManager() : nullptr;
    if (!sky)
        return 0;
    oxStringList paths;
    std::stringstream list(files ? files : "");
    // Empty entries are dropped: "a;;b;" gives the two names a and b, and null or "" gives an
    // empty list, which is still passed to the sky.
    for (std::string entry; std::getline(list, entry, ';');)
        if (!entry.empty())
            paths.push_back(oxString(entry.c_str()));
    sky->BuildEnvironments(paths);
    return sky->GetEnvironmentCount();
}

const char* ascTestDisplayAPI::LoadedRenderSettings()
{
    rsManagerPtr settings = rsManager::s_GetInstance();
    // The path is copied into the member so that the returned pointer outlives this call; it holds
    // until another probe writes m_sText. No manager reads as "".
    m_sText = settings ? settings->GetLoadedPath().c_str() : "";
    return m_sText.c_str();
}

const char* ascTestDisplayAPI::SavedPreset(const char* name)
{
    const std::string folder = rsManager::s_GetUserFolder().c_str();
    // The name is checked before anything is opened, and the null test must stay ahead of the
    // calls that use it. Folder and name are joined with nothing between, so the folder has to end
    // in its own separator.
    if (folder.empty() || !name || !oxIsConfinedPath(name) || !ReadWhole(folder + name, m_sText))
        return nullptr;
    return m_sText.c_str();
}

// The path is opened as given, so a relative one starts at the working directory. Null means
// refused or unreadable, while an empty file gives "".
const char* ascTestDisplayAPI::InstallFile(const char* path)
{
    if (!path || !oxIsConfinedPath(path) || !ReadWhole(path, m_sText))
        return nullptr;
    return m_sText.c_str();
}

namespace
{
lndManager* Landscape()
{
    ggManager* graphics = ggManager::s_GetInstanceIfAny();
    return graphics ? graphics->GetLandscapeManager() : nullptr;
}
} // namespace

f32 ascTestDisplayAPI::LandscapeDetail()
{
    lndManager* landscape = Landscape();
    return landscape ? landscape->GetDistanceOffset() : -1.f;
}

// Needs a loaded landscape that has a geometry manager, where LandscapeDetail needs only the
// landscape manager; 0 stands for either one missing.
u32 ascTestDisplayAPI::LandscapeGranularity()
{
    lndManager* landscape = Landscape();
    lndLandscape* loaded = landscape ? landscape->GetLandscape() : nullptr;
    return loaded && loaded->GetGeometryManager() ? loaded->GetGeometryManager()->GetGranularitySetting() : 0;
}

f32 ascTestDisplayAPI::SelfIllum()
{
    ggManager* graphics = ggManager::s_GetInstanceIfAny();
    return graphics && graphics->GetShaderSettings() ? graphics->GetShaderSettings()->m_fSelfIllum : -1.f;
}

f32 ascTestDisplayAPI::TextureSizeFactor()
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    return engine && engine->GetTextureCtrl() ? engine->GetTextureCtrl()->GetSizeFactor() : -1.f;
}
