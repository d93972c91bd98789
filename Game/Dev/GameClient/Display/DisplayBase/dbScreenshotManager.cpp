#include "dbScreenshotManager.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "cbGlobalSettings.h"
#include "cbSettingDecl.h"
#include "dbDisplayLinks.h"
#include "ggRenderFlags.h"
#include "mgMegaScreenShooter.h"
#include "mgScreenShooter.h"
#include "oxLog.h"
#include "oxPath.h"

namespace
{
constexpr cbSettingDecl kShotSettings[] = {
    cbSettingDecl::String("ScreenShooter/ImageFormat", "PNG"),
    cbSettingDecl::String("ScreenShooter/MegaImageFormat", "PNG"),
    cbSettingDecl::S32("ScreenShooter/MegaImageScale", "2"),
    cbSettingDecl::U8("ScreenShooter/JPEGCompression", "95"),
};
constexpr s32 k_MinMegaScale = 1;
constexpr s32 k_MaxMegaScale = 8;
constexpr u32 k_LevelTileSize = 1024;

template <class T>
T ReadSetting(const cbSettingDecl& setting, T value)
{
    if (cbGlobalSettings* settings = cbGlobalSettings::s_GetInstanceIfAny())
        settings->Read(setting, value);
    return value;
}

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return (char)std::tolower(c); });
    return text;
}
} // namespace

cbSettingTable dbScreenshotManager::s_GetSettings() { return cbMakeSettingTable(kShotSettings); }

dbScreenshotManager::dbScreenshotManager() { m_sName = "dbScreenshotManager"; }

dbScreenshotManager::~dbScreenshotManager()
{
    if (m_pMegaShooter || m_pShooter)
        dbScreenshotManager::Exit();
}

bool dbScreenshotManager::Ignite(const cmIgniteContext& context)
{
    const bool result = cmBaseManager::Ignite(context);
    if (!m_pShooter)
        m_pShooter = std::make_unique<mgScreenShooter>(true);
    if (!m_pMegaShooter)
        m_pMegaShooter = std::make_unique<mgMegaScreenShooter>();
    return result;
}

bool dbScreenshotManager::Exit()
{
    if (m_pMegaShooter && m_pMegaShooter->IsActive())
        m_pMegaShooter->Finish();
    m_pMegaShooter.reset();
    if (m_pShooter)
    {
        m_pShooter->EndShot();
        m_pShooter->Stop();
    }
    m_pShooter.reset();
    m_uMegaShot = m_uMegaIsLevel = m_uRestorePending = 0;
    m_bInterfaceHidden = false;
    return cmBaseManager::Exit();
}

const char* dbScreenshotManager::s_Extension(const oxString& format)
{
    if (format.EqualsNoCase("bmp"))
        return ".bmp";
    if (format.EqualsNoCase("jpg") || format.EqualsNoCase("jpeg"))
        return ".jpg";
    return ".png";
}

bool dbScreenshotManager::s_IsShotFile(const oxString& file)
{
    const std::string text = file.c_str();
    const std::string prefix = std::string(s_szFolder) + "/";
    return text.size() > prefix.size() && text.compare(0, prefix.size(), prefix) == 0 &&
           mgScreenShooter::IsPlainFileName(oxString(text.substr(prefix.size()).c_str())) && oxIsConfinedPath(text);
}

oxString dbScreenshotManager::GetNextFileName(const char* folder, const char* baseName) const
{
    const std::string base = Lower(baseName ? baseName : "");
    const std::string dir = oxUniFileFunc::GetFolderUtf8(oxPathTypeValues::E_MYPICTURES, folder);
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    const oxString format =
        IsMegaShotInProgress()
            ? ReadSetting(cbDeclared(kShotSettings, "ScreenShooter/MegaImageFormat"), oxString("PNG"))
            : ReadSetting(cbDeclared(kShotSettings, "ScreenShooter/ImageFormat"), oxString("PNG"));
    const char* extension = s_Extension(format);
    u64 largest = 0;
    for (std::filesystem::directory_iterator it(dir, error), end; !error && it != end; it.increment(error))
    {
        const std::string name = Lower(it->path().filename().string());
        if (name.size() < 4 || name.compare(name.size() - 4, 4, extension) != 0)
            continue;
        const size_t at = base.empty() ? std::string::npos : name.find(base);
        if (at == std::string::npos)
            continue;
        const char* digits = name.c_str() + at + base.size();
        if (!std::isdigit((unsigned char)*digits))
            continue;
        largest = std::max<u64>(largest, std::strtoull(digits, nullptr, 10));
    }
    oxString name;
    name.Format("%s/%s%04llu%s", folder, base.c_str(), (unsigned long long)(largest + 1), extension);
    return name;
}

bool dbScreenshotManager::IsTakingShot() const
{
    return m_pShooter && m_pShooter->IsPending() && !IsMegaShotInProgress();
}

bool dbScreenshotManager::IsMegaShooterWorking() const { return m_pMegaShooter && m_pMegaShooter->IsActive(); }

void dbScreenshotManager::PrepareShot(bool withInterface)
{
    ggRenderFlags* flags = ggGetRenderFlags();
    m_bSavedRenderSim = flags ? flags->Get(ggERenderFlag_RenderSim) : true;
    // The shot sees what the player sees when it was asked.
    mgCamera active;
    if (dbDisplayLinks::s_Get().ActiveCamera(active))
        m_CaptureCamera = active;
    m_bInterfaceHidden = !withInterface;
    if (!withInterface && flags)
        flags->Set(ggERenderFlag_RenderSim, false);
    m_uRestorePending = 1;
}

void dbScreenshotManager::RestoreAfterShot()
{
    if (!m_uRestorePending)
        return;
    if (ggRenderFlags* flags = ggGetRenderFlags())
        flags->Set(ggERenderFlag_RenderSim, m_bSavedRenderSim);
    m_bInterfaceHidden = false;
    m_uRestorePending = 0;
}

bool dbScreenshotManager::TakeScreenshot(const oxString& file, u32 width, u32 height, bool jpeg, bool withInterface)
{
    if (!m_pShooter || m_pShooter->IsPending())
        return false;
    if (!s_IsShotFile(file))
    {
        OX_ERROR("DISPLAY", "dbScreenshotManager: the shot file \"%s\" is not a file name below %s/; refused",
                 file.c_str(), s_szFolder);
        return false;
    }
    const u8 quality = ReadSetting(cbDeclared(kShotSettings, "ScreenShooter/JPEGCompression"), (u8)95);
    m_pShooter->SetJpegQuality(jpeg ? quality : 0);
    if (!m_pShooter->RequestShot(file, width, height, oxPathTypeValues::E_MYPICTURES))
        return false;
    PrepareShot(withInterface);
    return true;
}

bool dbScreenshotManager::TakeMegaScreenshot(const oxString& file, bool level, bool jpeg, bool withInterface)
{
    if (!m_pMegaShooter || IsMegaShotInProgress() || m_pMegaShooter->IsActive())
        return false;
    if (!s_IsShotFile(file))
    {
        OX_ERROR("DISPLAY", "dbScreenshotManager: the mega-shot file \"%s\" is not a file name below %s/; refused",
                 file.c_str(), s_szFolder);
        return false;
    }
    s32 scale = ReadSetting(cbDeclared(kShotSettings, "ScreenShooter/MegaImageScale"), (s32)2);
    if (scale < k_MinMegaScale || scale > k_MaxMegaScale)
    {
        const s32 clamped = std::clamp(scale, k_MinMegaScale, k_MaxMegaScale);
        OX_ERROR("DISPLAY", "dbScreenshotManager: ScreenShooter/MegaImageScale %d is outside %d to %d; %d is used",
                 scale, k_MinMegaScale, k_MaxMegaScale, clamped);
        scale = clamped;
    }
    const oxString format = ReadSetting(cbDeclared(kShotSettings, "ScreenShooter/MegaImageFormat"), oxString("PNG"));
    std::string base = file.c_str();
    const size_t dot = base.find_last_of('.');
    if (dot != std::string::npos && dot > base.find_last_of('/'))
        base.resize(dot);
    const u8 quality = ReadSetting(cbDeclared(kShotSettings, "ScreenShooter/JPEGCompression"), (u8)95);
    m_pMegaShooter->GetShooter().SetJpegQuality(jpeg ? quality : 0);
    // A plain mega-shot takes its tile columns in reverse order, a level one in direct order.
    m_pMegaShooter->SetReversedColumns(!level);
    const u32 tile = level ? k_LevelTileSize : 0;
    if (!m_pMegaShooter->Start(oxString(base.c_str()), (u32)scale, oxString(s_Extension(format) + 1), tile, tile))
        return false;
    m_uMegaShot = 1;
    m_uMegaIsLevel = level ? 1 : 0;
    PrepareShot(withInterface);
    return true;
}

mmMatrix44 dbScreenshotManager::GetTileProjection() const
{
    if (!IsMegaShooterWorking())
        return m_CaptureCamera.m_Projection;
    return m_pMegaShooter->BuildTileProjection(m_CaptureCamera);
}

void dbScreenshotManager::BeginFrame()
{
    if (IsMegaShooterWorking())
        m_pMegaShooter->BeginTile();
    else if (m_pShooter && m_pShooter->IsPending())
        m_pShooter->BeginShot();
}

void dbScreenshotManager::EndMegaShot()
{
    m_uMegaShot = 0;
    m_uMegaIsLevel = 0;
    RestoreAfterShot();
}

void dbScreenshotManager::EndFrame()
{
    if (IsMegaShotInProgress())
    {
        if (IsMegaShooterWorking())
            m_pMegaShooter->NextTile();
        if (!IsMegaShooterWorking())
            EndMegaShot();
        return;
    }
    if (m_pShooter && m_pShooter->IsPending())
    {
        RestoreAfterShot();
        m_pShooter->FinishFrame();
        m_pShooter->EndShot();
    }
}
