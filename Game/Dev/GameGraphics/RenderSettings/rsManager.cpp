#include "rsManager.h"

#include <string>

#include <strings.h>

#include "ggPropertyFile.h"
#include "mgEngineDx.h"
#include "oxFileUtils.h"
#include "oxFileWatcher.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxPath.h"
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

// A relative path below the render-settings folder, without ".." or drive.
bool IsRenderSettingsPath(const oxString& path)
{
    const size_t folder = sizeof(k_Folder) - 1;
    return path.GetLength() > folder && strncasecmp(path.c_str(), k_Folder, folder) == 0 &&
           oxIsConfinedPath(path.c_str());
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
    return engine ? engine->GetMaxAnisotropy() : 16u;
}

bool rsEngineAccess::IsForcedToVeryLow() const
{
    const mgEngineDx* engine = mgEngineDx::s_GetInstance();
    return engine && !engine->IsHardwareInstancingSupported();
}

oxRefPtr<rsManager> rsManager::ms_pInstance;

rsManager* rsManager::Create(std::unique_ptr<rsEngineAccess> engine)
{
    OX_ASSERT_TEXT(!ms_pInstance, "CORE", "ms_pInstance == 0", "%s", "");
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
    m_PropertiesRead();
    if (ApplyShaderMacros() && m_Rebuild)
        m_Rebuild();
    m_Loaded();
    m_sLoadedPath = path;
    const oxString watched = path;
    m_LoadedWatch =
        oxFileWatcher::GetInstance()->Connect(path, [this, watched](const oxString&) { LoadRenderSettings(watched); });
    return true;
}

bool rsManager::ApplyShaderMacros()
{
    bool changed = false;
    const std::string list(m_sShaderMacros.c_str());
    size_t start = 0;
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
        const std::string name = entry.substr(0, equal), value = entry.substr(equal + 1);
        if (value == "1")
        {
            if (m_pEngine->HasMacro(name.c_str()))
                continue;
            if (name == "_ANISO")
            {
                // Anisotropic filtering only on a device that offers at least 8.
                const u32 anisotropy = m_pEngine->GetMaxAnisotropy();
                if (anisotropy < 8)
                    continue;
                m_pEngine->DefineMacro("_ANISO", anisotropy < 16 ? "8" : "16");
            }
            else
                m_pEngine->DefineMacro(name.c_str(), "1");
            changed = true;
        }
        else if (m_pEngine->HasMacro(name.c_str()))
        {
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
    return ggReadPropertyFile(m_Properties, path.c_str(), "rsManager::SerializeXML");
}

void rsManager::SetBenchmarkFile(const oxString& path)
{
    m_sBenchmarkFile = path;
    m_bBenchmarkChanged = false;
    m_BenchmarkWatch =
        oxFileWatcher::GetInstance()->Connect(path, [this](const oxString&) { m_bBenchmarkChanged = true; });
}

void rsManager::SetHardwareSummary(const oxString& summary)
{
    m_bHasHardwareSummary = true;
    m_sHardwareSummary = summary;
}
