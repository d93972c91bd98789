/*
 * Loads the render settings from an XML property file, checks their numbers and turns the file's
 * macro list into shader macros of the engine. The constructor binds members to property paths, so
 * reading a file fills them directly. LoadRenderSettings drives the sequence of reading,
 * notifying, applying macros and rebuilding, then watches the file and runs again when it changes.
 * Engine queries go through rsEngineAccess, which can be passed in and copes with there being no
 * engine.
 */
#include "rsManager.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <strings.h>

#include "ggPropertyFile.h"
#include "mgEngineDx.h"
#include "oxFileUtils.h"
#include "oxFileWatcher.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxPath.h"
#include "oxXML.h"
#include "shdFXMacro.h"

namespace
{
const char k_Folder[] = "Data/Config/RenderSettings/";
const char k_VeryLowFile[] = "Data/Config/RenderSettings/VeryLow.xml";
// The element the file's property paths hang under.
const char k_RootElement[] = "RenderSettings";

shdFXMacroMap* EngineMacros()
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    return engine ? engine->GetFXMacroMap() : nullptr;
}

// The quality files' numeric keys. Sizes and counts are bounded so that no file can make the
// terrain tree, the shadow map or a loop grow without end; the other values only have to be
// finite numbers of a sensible size.
const rsSettingRange k_SettingRanges[] = {
    {"Config/GraphicLevel", 0.0, 4.0},
    {"Landscape/DistanceOffset", -1000.0, 1000.0},
    {"Landscape/Granularity", 1.0, 64.0},
    {"Landscape/FirstMipLevels", 0.0, 15.0},
    {"Shadows/UseShadow", 0.0, 1.0},
    {"Shadows/MapSize", 64.0, 8192.0},
    {"Shadows/Shadow/Bias/Near", -10000.0, 10000.0},
    {"Shadows/Shadow/Bias/Far", -10000.0, 10000.0},
    {"Shadows/Shadow/ShadowMaxDist", 0.0, 100000.0},
    {"Shadows/Shadow/Tsm/EScale", -1000.0, 1000.0},
    {"Shadows/Shadow/Tsm/QScale", -1000.0, 1000.0},
    {"Shadows/Shadow/Tsm/TopScale", -1000.0, 1000.0},
    {"Shadows/Shadow/DoPicking", 0.0, 1.0},
    {"Shadows/Shadow/FakePickingDist", 0.0, 100000.0},
    {"Shadows/Shadow/DoTSM", 0.0, 1.0},
    {"Shadows/Shadow/DoPSSM", 0.0, 1.0},
    {"Shadows/Shadow/SplitFactor", 0.0, 1000.0},
};

// The number a key's text gives ("true" and "false" as 1 and 0); false when it is none.
bool ReadSettingNumber(const char* text, f64& value)
{
    if (!text)
        return false;
    if (strcasecmp(text, "true") == 0 || strcasecmp(text, "false") == 0)
    {
        value = strcasecmp(text, "true") == 0 ? 1.0 : 0.0;
        return true;
    }
    char* end = nullptr;
    // The whole text has to be a number, apart from blanks at the end: "12 " passes, "12px" and an
    // empty text do not. strtod also accepts "inf" and "nan", which the finite check turns away.
    value = std::strtod(text, &end);
    if (end == text)
        return false;
    while (*end == ' ' || *end == '\t' || *end == '\r' || *end == '\n')
        ++end;
    return *end == 0 && std::isfinite(value);
}

// Removes from the file's elements each ranged key whose value is refused, with an Error.
void VetRangedKeys(oxXMLElement& root, const char* path)
{
    for (const rsSettingRange& range : k_SettingRanges)
    {
        oxXMLElement* element = root.FindPath(range.m_szPath);
        // A missing key is no error, and an element with children holds no value of its own, so
        // both are left alone.
        if (!element || element->GetFirstChild())
            continue;
        f64 value = 0.0;
        // Both bounds are inclusive: a "Shadows/MapSize" of 8192 is kept and 8193 is refused.
        if (ReadSettingNumber(element->GetData(), value) && value >= range.m_fMin && value <= range.m_fMax)
            continue;
        OX_ERROR("GAMEGRAPHICS",
                 "rsManager::SerializeXML: <%s> of %s is \"%s\", not a number from %g to %g: the setting keeps its "
                 "value",
                 range.m_szPath, path, element->GetData(), range.m_fMin, range.m_fMax);
        // Taking the element out hides the key from the property reader, so the setting keeps its
        // value. It comes after the log call, which still prints the element's text.
        if (oxXMLElement* parent = element->GetParent())
            parent->RemoveChild(element);
    }
}

// A relative path below the render-settings folder, without ".." or drive.
bool IsRenderSettingsPath(const oxString& path)
{
    // sizeof counts the terminating zero, hence the minus one. The path must be longer than the
    // folder, so the bare folder is refused.
    const size_t folder = sizeof(k_Folder) - 1;
    return path.GetLength() > folder && strncasecmp(path.c_str(), k_Folder, folder) == 0 &&
           oxIsConfinedPath(path.c_str());
}

// A plain file name directly in the per-user folder (no further folder, no "..").
bool IsUserSettingsPath(const oxString& path)
{
    const std::string folder = rsManager::s_GetUserFolder().c_str();
    const std::string text = path.c_str();
    // The folder is empty when the system gives none, and an empty prefix would match any path.
    if (folder.empty() || text.size() <= folder.size() || text.compare(0, folder.size(), folder) != 0)
        return false;
    const std::string name = text.substr(folder.size());
    return name.find_first_of("/\\:") == std::string::npos && name.find("..") == std::string::npos;
}
} // namespace

bool rsEngineAccess::HasMacro(const char* name) const
{
    const shdFXMacroMap* macros = EngineMacros();
    return macros && macros->IsDefined(name);
}

void rsEngineAccess::DefineMacro(const char* name, const char* definition)
{
    if (shdFXMacroMap* macros = EngineMacros())
        macros->Set(name, definition);
}

void rsEngineAccess::RemoveMacro(const char* name)
{
    if (shdFXMacroMap* macros = EngineMacros())
        macros->Undefine(name);
}

u32 rsEngineAccess::GetMaxAnisotropy() const
{
    const mgEngineDx* engine = mgEngineDx::s_GetInstance();
    // Without an engine the full 16 is assumed, so "_ANISO" is still applied.
    return engine ? engine->GetMaxAnisotropy() : 16u;
}

bool rsEngineAccess::IsForcedToVeryLow() const
{
    const mgEngineDx* engine = mgEngineDx::s_GetInstance();
    // A device without hardware instancing always gets the lowest level; with no engine nothing is
    // forced.
    return engine && !engine->IsHardwareInstancingSupported();
}

oxRefPtr<rsManager> rsManager::ms_pInstance;

const rsSettingRange* rsManager::s_GetSettingRanges(u32& count)
{
    count = (u32)(sizeof(k_SettingRanges) / sizeof(k_SettingRanges[0]));
    return k_SettingRanges;
}

rsManager* rsManager::Create(std::unique_ptr<rsEngineAccess> engine)
{
    OX_ASSERT_TEXT(!ms_pInstance, "CORE", "ms_pInstance == 0", "%s", "");
    // The static pointer holds a reference, so the plain pointer returned here stays valid until
    // Destroy or another Create. Holders of an oxRefPtr from s_GetInstance can outlive that.
    ms_pInstance = oxRefPtr<rsManager>(OX_NEW(2) rsManager(std::move(engine)));
    return ms_pInstance.Get();
}

void rsManager::Destroy() { ms_pInstance = oxRefPtr<rsManager>(); }

oxRefPtr<rsManager> rsManager::s_GetInstance() { return ms_pInstance; }

rsManager::rsManager(std::unique_ptr<rsEngineAccess> engine)
    : m_pEngine(engine ? std::move(engine) : std::make_unique<rsEngineAccess>())
{
    m_Properties.BindVariable("Config/GraphicLevel", &m_iGraphicLevel, 0u,
                              "0 HIGH, 1 MEDIUM, 2 LOW, 3 VERYLOW, 4 CUSTOM");
    m_Properties.BindVariable("Config/ShaderMacros", &m_sShaderMacros, 0u, "NAME=VALUE entries separated by ';'");
}

rsManager::~rsManager() = default;

bool rsManager::IsForcedToVeryLow() const { return m_pEngine->IsForcedToVeryLow(); }

bool rsManager::LoadRenderSettings(const oxString& requested)
{
    oxString path = requested;
    // The forced level beats the override, and the override beats the request. If the chosen file
    // is missing or cannot be read, the function returns before any listener, macro or watch is
    // touched.
    if (IsForcedToVeryLow())
        path = k_VeryLowFile;
    else if (!m_sOverridePath.IsEmpty())
        path = m_sOverridePath;
    if (!oxFileFunc::FileExist(path))
    {
        OX_ERROR("GAMEGRAPHICS", "rsManager::LoadRenderSettings. Error loading: %s", path.c_str());
        return false;
    }
    if (!SerializeXML(path, 0))
        return false;
    // Listeners of the first signal see the new values before the macros change; m_Loaded fires
    // only once the macros and any rebuild are done.
    m_PropertiesRead();
    // ApplyShaderMacros stands first so that the macros are applied even when no rebuild callback
    // is set.
    if (ApplyShaderMacros() && m_Rebuild)
        m_Rebuild();
    m_Loaded();
    m_sLoadedPath = path;
    // The callback needs its own copy, as it runs long after path is gone. A reload passes through
    // the same choice of file as any other request.
    const oxString watched = path;
    m_LoadedWatch =
        oxFileWatcher::GetInstance()->Connect(path, [this, watched](const oxString&) { LoadRenderSettings(watched); });
    return true;
}

// Returns whether a macro was defined or removed, which decides if shaders are rebuilt. For
// "A=1;B=0;=1;C", A is defined, B is removed if it was defined, and the last two are skipped.
// Names that the list doesn't mention are left alone.
bool rsManager::ApplyShaderMacros()
{
    bool changed = false;
    const std::string list(m_sShaderMacros.c_str());
    size_t start = 0;
    u32 entries = 0;
    // After the last entry start is one past the size, which ends the loop. An empty list gives
    // one empty entry, which is skipped.
    while (start <= list.size())
    {
        size_t end = list.find(';', start);
        if (end == std::string::npos)
            end = list.size();
        const std::string entry = list.substr(start, end - start);
        start = end + 1;
        const size_t equal = entry.find('=');
        if (entry.empty() || equal == std::string::npos || equal == 0)
            continue;
        // Every macro is handed to every shader compile: a long list would make each
        // rebuild cost its length times the shaders.
        if (++entries > s_uMaxShaderMacros)
        {
            // The current entry is already counted, so only the rest is scanned. An entry counts
            // under the same rule as above: its "=" must lie inside it and not be its first
            // character.
            u32 total = entries;
            for (size_t at = start; at <= list.size();)
            {
                size_t next = list.find(';', at);
                if (next == std::string::npos)
                    next = list.size();
                const size_t sign = list.find('=', at);
                if (sign != std::string::npos && sign > at && sign < next)
                    ++total;
                at = next + 1;
            }
            OX_ERROR("GAMEGRAPHICS",
                     "rsManager: \"Config/ShaderMacros\" lists %u macros, only the first %u are applied", total,
                     s_uMaxShaderMacros);
            break;
        }
        const std::string name = entry.substr(0, equal), value = entry.substr(equal + 1);
        if (value == "1")
        {
            // A macro that is already defined is no change, so loading the same file again does
            // not cause a rebuild.
            if (m_pEngine->HasMacro(name.c_str()))
                continue;
            if (name == "_ANISO")
            {
                // Anisotropic filtering only on a device that offers at least 8.
                const u32 anisotropy = m_pEngine->GetMaxAnisotropy();
                if (anisotropy < 8)
                    continue;
                // A device offering 8 to 15 gets "8", and one with 16 or more gets "16".
                m_pEngine->DefineMacro("_ANISO", anisotropy < 16 ? "8" : "16");
            }
            else
                m_pEngine->DefineMacro(name.c_str(), "1");
            changed = true;
        }
        else if (m_pEngine->HasMacro(name.c_str()))
        {
            // Any value other than "1" means off, so "X=0", "X=2" and "X=" all remove X.
            m_pEngine->RemoveMacro(name.c_str());
            changed = true;
        }
    }
    return changed;
}

bool rsManager::SerializeXML(const oxString& path, s32 mode)
{
    if (mode == 2)
    {
        // Writing is allowed in just two places: directly in the user folder, or below the
        // render-settings folder. Any other path is logged and refused.
        if (IsUserSettingsPath(path))
        {
            std::error_code error;
            // The error-code form does not throw. A failure to create the folder is not reported
            // here; the write that follows gives the result.
            std::filesystem::create_directories(s_GetUserFolder().c_str(), error);
            return ggWritePropertyFile(m_Properties, path.c_str(), k_RootElement);
        }
        if (!IsRenderSettingsPath(path))
        {
            OX_ERROR("GAMEGRAPHICS", "rsManager::SerializeXML: <%s> is not a file below %s, nothing is written",
                     path.c_str(), k_Folder);
            return false;
        }
        return ggWritePropertyFile(m_Properties, path.c_str(), k_RootElement);
    }
    if (mode != 0)
    {
        OX_ERROR("GAMEGRAPHICS", "rsManager::SerializeXML: mode %d is neither 0 (read) nor 2 (write)", mode);
        return false;
    }
    // The ranged keys are vetted on the parsed tree, so a refused number is dropped rather than
    // corrected afterwards.
    return ggReadPropertyFile(m_Properties, path.c_str(), "rsManager::SerializeXML",
                              [&path](oxXMLElement& root) { VetRangedKeys(root, path.c_str()); });
}

oxString rsManager::s_GetUserFolder()
{
    oxString folder;
    oxFileFunc::GetUserFolderA(oxPathTypeValues::E_LOCAL_APPDATA, folder, oxString("RenderSettings"));
    // The slash makes the prefix test in IsUserSettingsPath end at a folder boundary, so a sibling
    // whose name merely starts the same does not match. An empty folder stays empty, which that
    // test relies on.
    if (!folder.IsEmpty())
        folder += "/";
    return folder;
}

void rsManager::SetBenchmarkFile(const oxString& path)
{
    m_sBenchmarkFile = path;
    // A new file starts as unchanged. The watch only raises the flag and loads nothing itself.
    m_bBenchmarkChanged = false;
    m_BenchmarkWatch =
        oxFileWatcher::GetInstance()->Connect(path, [this](const oxString&) { m_bBenchmarkChanged = true; });
}

void rsManager::SetHardwareSummary(const oxString& summary)
{
    // The flag tells a summary that was set to an empty text from one that was never set.
    m_bHasHardwareSummary = true;
    m_sHardwareSummary = summary;
}
