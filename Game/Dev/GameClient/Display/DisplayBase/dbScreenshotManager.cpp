/*
 * Takes still pictures of the game: single shots, level shots from their own camera, and
 * mega-shots put together from tiles. An action goes through PostAction, which picks a free
 * numbered file name and posts a command. The Take methods check the request, start one of the two
 * shooters, then save the state they change. BeginFrame and EndFrame carry a running shot forward,
 * and EndFrame puts the state back once it is done. Flags record what has been saved, so the
 * restore methods can also be called with no shot running.
 */
#include "dbScreenshotManager.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "camActionMapper.h"
#include "cbGlobalSettings.h"
#include "cbSettingDecl.h"
#include "ccmCommandManager.h"
#include "ciScaleformManager.h"
#include "dbDisplayLinks.h"
#include "ggLodManager.h"
#include "ggManager.h"
#include "ggMiniquadsManager.h"
#include "ggParams.h"
#include "ggRenderFlags.h"
#include "ggShaderSettings.h"
#include "ggVideoRecorder.h"
#include "ggWater.h"
#include "lgManager.h"
#include "lndGeometryManager.h"
#include "lndLandscape.h"
#include "mgEngineDx.h"
#include "mgMegaScreenShooter.h"
#include "mgScreenShooter.h"
#include "ndManager.h"
#include "oxLog.h"
#include "oxPath.h"
#include "stTreeManager.h"

namespace
{
// The fallbacks that ReadSetting is given further down repeat these defaults: PNG, 2 and 95.
// Change both together, or the result depends on whether the settings object exists.
constexpr cbSettingDecl kShotSettings[] = {
    cbSettingDecl::String("ScreenShooter/ImageFormat", "PNG"),
    cbSettingDecl::String("ScreenShooter/MegaImageFormat", "PNG"),
    cbSettingDecl::S32("ScreenShooter/MegaImageScale", "2"),
    cbSettingDecl::U8("ScreenShooter/JPEGCompression", "95"),
};
constexpr s32 k_MinMegaScale = 1;
constexpr s32 k_MaxMegaScale = 8;
constexpr u32 k_LevelTileSize = 1024;
// The tree distances and level of detail a mega-shot is drawn with.
constexpr f32 k_MegaTreeNear = 300.f;
constexpr f32 k_MegaTreeFar = 800.f;
constexpr u8 k_DefaultJpegQuality = 95;
// The terrain a mega-shot is drawn with: no distance offset, the finest quadtree leaves.
constexpr f32 k_MegaLandscapeOffset = 0.f;
constexpr u32 k_MegaLandscapeGranularity = 1;

lndGeometryManager* LandscapeGeometry(lgManager* landscape)
{
    lndLandscape* terrain = landscape ? landscape->GetLandscape() : nullptr;
    return terrain ? terrain->GetGeometryManager().Get() : nullptr;
}

// Each row gives the action's name, the command it posts, the base of the file name and an
// optional text for the command. Rows may share a command and differ in the text, as Megashot and
// LevelMegashot do. The action callbacks keep references to these rows, so the table must stay in
// static storage.
constexpr dbScreenshotManager::Action kActions[] = {
    {"Quickshot", dbScreenshotManager::s_uScreenshotCommand, "GameScreen", nullptr},
    {"Levelshot", dbScreenshotManager::s_uLevelScreenshotCommand, "LevelScreen", nullptr},
    {"Megashot", dbScreenshotManager::s_uMegaScreenshotCommand, "MegaScreen", nullptr},
    {"LevelMegashot", dbScreenshotManager::s_uMegaScreenshotCommand, "MegaLevel", "level"},
    {"QuickshotWithUI", dbScreenshotManager::s_uScreenshotCommand, "GameScreen", "WithUI"},
    {"MegashotWithUI", dbScreenshotManager::s_uMegaScreenshotCommand, "MegaScreen", "WithUI"},
};

template <class T>
T ReadSetting(const cbSettingDecl& setting, T value)
{
    if (cbGlobalSettings* settings = cbGlobalSettings::s_GetInstanceIfAny())
        settings->Read(setting, value);
    return value;
}

// The byte goes in as unsigned char because tolower is undefined for negative values other than
// EOF, and a byte such as 0xE9 would be negative in a signed char.
std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return (char)std::tolower(c); });
    return text;
}
} // namespace

cbSettingTable dbScreenshotManager::s_GetSettings() { return cbMakeSettingTable(kShotSettings); }

dbScreenshotManager::dbScreenshotManager() { m_sName = "dbScreenshotManager"; }

// Exit resets both shooters, so a manager that was already shut down skips this and the base Exit
// is not run again. The qualified name says which Exit runs, since a virtual call in a destructor
// does not reach a derived class.
dbScreenshotManager::~dbScreenshotManager()
{
    if (m_pMegaShooter || m_pShooter)
        dbScreenshotManager::Exit();
}

// Shooters that exist already are kept, so a second call makes no new ones. The work goes on if
// the base class answers false; its answer is what the caller gets.
bool dbScreenshotManager::Ignite(const cmIgniteContext& context)
{
    const bool result = cmBaseManager::Ignite(context);
    if (!m_pShooter)
        m_pShooter = std::make_unique<mgScreenShooter>(true);
    if (!m_pMegaShooter)
        m_pMegaShooter = std::make_unique<mgMegaScreenShooter>();
    m_pShooter->SetJpegQuality(
        ReadSetting(cbDeclared(kShotSettings, "ScreenShooter/JPEGCompression"), k_DefaultJpegQuality));
    if (context.m_pActionMapper)
        CreateActions(*context.m_pActionMapper);
    return result;
}

void dbScreenshotManager::CreateActions(camActionMapper& mapper)
{
    for (const Action& action : kActions)
    {
        if (!mapper.FindAction(action.m_szName))
            mapper.CreateAction(action.m_szName);
        // One code bound to six actions of one map is a clash the map reports, and only the
        // last would fire: one action takes the code, the others wait for a binding. It is the
        // quick shot with the interface, so the key's picture is the frame the player sees.
        if (std::strcmp(action.m_szName, s_szKeyedAction) == 0)
            mapper.AddEvent(action.m_szName, s_uActionCode);
        mapper.SetCallback(action.m_szName, [this, &action](const camEvent& event) { return OnAction(action, event); });
        mapper.AddActionToMap(action.m_szName, "GAME");
    }
}

bool dbScreenshotManager::OnAction(const Action& action, const camEvent&)
{
    PostAction(action);
    return true;
}

// Posts the first row that carries the level command, and answers the file name, or an empty
// string on refusal. A negative time of day means none was chosen, and the command then goes out
// without a text.
oxString dbScreenshotManager::PostLevelShot(f32 timeOfDay)
{
    for (const Action& action : kActions)
    {
        if (action.m_uCommand != s_uLevelScreenshotCommand)
            continue;
        if (timeOfDay < 0.f)
            return PostAction(action);
        // The command's text: width x height x quality x time of day.
        char extra[64];
        // Nine significant digits are enough to read the same f32 back; a time of 12.5 ends the
        // text with x12.5. The longest text, three ten-digit numbers, three separators and some 14
        // characters of time, fits the 64 bytes.
        std::snprintf(extra, sizeof(extra), "%ux%ux%ux%.9g", s_uLevelShotSide, s_uLevelShotSide, s_uLevelShotQuality,
                      (double)timeOfDay);
        // The table is constant, so a copy carries the text. It points into the local buffer,
        // which is still alive while PostAction copies it into its own string.
        Action timed = action;
        timed.m_szExtra = extra;
        return PostAction(timed);
    }
    return oxString();
}

oxString dbScreenshotManager::PostAction(const Action& action)
{
    const bool mega = action.m_uCommand == s_uMegaScreenshotCommand;
    const bool level = action.m_uCommand == s_uLevelScreenshotCommand;
    // The flags go up before the name is made, because GetNextFileName chooses between the two
    // image formats by asking whether a mega-shot is in progress.
    if (level)
        m_uLevelShot = 1;
    if (mega)
        m_uMegaShot = 1;
    const oxString file = GetNextFileName(s_szFolder, action.m_szBase);
    const oxString extra(action.m_szExtra ? action.m_szExtra : "");
    ccmCommandManager* commands = ccmCommandManager::s_FindInstance();
    const bool posted =
        commands && commands->CreateCommand(action.m_uCommand, false, &file, action.m_szExtra ? &extra : nullptr);
    if (posted)
        return file;
    // A refused command takes no shot: nothing may wait for it.
    OX_ERROR("DISPLAY", "dbScreenshotManager: the %s command for \"%s\" was refused", action.m_szName, file.c_str());
    // A shot that is already running owns the flag, so a refusal lowers it only if there is none.
    if (level && !IsTakingShot())
        m_uLevelShot = 0;
    if (mega && !IsMegaShooterWorking())
        m_uMegaShot = 0;
    return oxString();
}

// The water gives back its borrowed target before the shooters are destroyed, and an active
// mega-shot is finished before its shooter is dropped. The restore steps check what was saved, so
// they change nothing in the scene when no shot was running. RestoreLevel finds m_pShooter null by
// now and leaves out the JPEG quality.
bool dbScreenshotManager::Exit()
{
    if (m_pMegaShooter && m_pMegaShooter->IsActive())
        m_pMegaShooter->Finish();
    ReturnShotTarget();
    RestoreInterfaceView();
    m_pMegaShooter.reset();
    if (m_pShooter)
    {
        m_pShooter->EndShot();
        m_pShooter->Stop();
    }
    m_pShooter.reset();
    RestoreMegaDetail();
    RestoreLevel();
    RestoreAfterShot();
    m_uMegaShot = m_uMegaIsLevel = m_uRestorePending = 0;
    m_bInterfaceHidden = false;
    return cmBaseManager::Exit();
}

// The result includes the dot; TakeMegaScreenshot skips it with + 1. A format that is not
// recognised gives .png. GetNextFileName relies on each extension being four characters long.
const char* dbScreenshotManager::s_Extension(const oxString& format)
{
    if (format.EqualsNoCase("bmp"))
        return ".bmp";
    if (format.EqualsNoCase("jpg") || format.EqualsNoCase("jpeg"))
        return ".jpg";
    return ".png";
}

// Accepts s_szFolder, a slash and a plain file name. The length test rejects the folder with
// nothing after it and runs before substr is used.
bool dbScreenshotManager::s_IsShotFile(const oxString& file)
{
    const std::string text = file.c_str();
    const std::string prefix = std::string(s_szFolder) + "/";
    return text.size() > prefix.size() && text.compare(0, prefix.size(), prefix) == 0 &&
           mgScreenShooter::IsPlainFileName(oxString(text.substr(prefix.size()).c_str())) && oxIsConfinedPath(text);
}

// Looks through the folder for the highest number used with this base and extension, compared in
// lower case, and answers the next one. With gamescreen0007.png and gamescreen0012.png present,
// GameScreen gives gamescreen0013.png below the folder. The answer is the relative form
// s_IsShotFile expects, not the full path that is searched.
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
    // The error_code forms report a failure instead of throwing. A folder that cannot be opened
    // gives no entries, so numbering starts at 1.
    for (std::filesystem::directory_iterator it(dir, error), end; !error && it != end; it.increment(error))
    {
        const std::string name = Lower(it->path().filename().string());
        if (name.size() < 4 || name.compare(name.size() - 4, 4, extension) != 0)
            continue;
        const size_t at = base.empty() ? std::string::npos : name.find(base);
        if (at == std::string::npos)
            continue;
        // The number has to follow the base name at once; strtoull then stops at the first
        // character that is not a digit. A name such as gamescreen_old.png is passed over.
        const char* digits = name.c_str() + at + base.size();
        if (!std::isdigit((unsigned char)*digits))
            continue;
        largest = std::max<u64>(largest, std::strtoull(digits, nullptr, 10));
    }
    oxString name;
    // %04llu pads to four digits but does not cut, so 9999 is followed by 10000. The scan compares
    // numbers and not text, which keeps that order right.
    name.Format("%s/%s%04llu%s", folder, base.c_str(), (unsigned long long)(largest + 1), extension);
    return name;
}

bool dbScreenshotManager::IsTakingShot() const
{
    return m_pShooter && m_pShooter->IsPending() && !IsMegaShotInProgress();
}

bool dbScreenshotManager::IsMegaShooterWorking() const { return m_pMegaShooter && m_pMegaShooter->IsActive(); }

bool dbScreenshotManager::IsPictureDue() const
{
    if (IsCapturing() || IsMegaShooterWorking())
        return true;
    const ggVideoRecorder* recorder = ggVideoRecorder::s_GetInstance();
    return recorder && recorder->IsActive();
}

// Saves the RenderSim flag before clearing it. A second call without RestoreAfterShot in between
// would save the cleared value and lose the real one; the Take methods refuse a shot while another
// is pending.
void dbScreenshotManager::PrepareShot(bool withInterface)
{
    ggRenderFlags* flags = ggGetRenderFlags();
    m_bSavedRenderSim = flags ? flags->Get(ggERenderFlag_RenderSim) : true;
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

// Everything that can refuse the shot comes before LendShotTarget and PrepareShot, so a refused
// shot leaves no render state to restore. The shooter is given quality 0 when the picture is not a
// JPEG.
bool dbScreenshotManager::TakeScreenshot(const oxString& file, u32 width, u32 height, bool jpeg, bool withInterface)
{
    if (!m_pShooter || m_pShooter->IsPending() || IsMegaShotInProgress())
        return false;
    if (!s_IsShotFile(file))
    {
        OX_ERROR("DISPLAY", "dbScreenshotManager: the shot file \"%s\" is not a file name below %s/; refused",
                 file.c_str(), s_szFolder);
        return false;
    }
    const u8 quality = ReadSetting(cbDeclared(kShotSettings, "ScreenShooter/JPEGCompression"), k_DefaultJpegQuality);
    if (!StartScreenShooter(file, width, height, jpeg ? quality : 0))
        return false;
    LendShotTarget(*m_pShooter);
    PrepareShot(withInterface);
    return true;
}

// Callers have to check m_pShooter first. The file is taken relative to the pictures folder, the
// same root GetNextFileName searches for used numbers.
bool dbScreenshotManager::StartScreenShooter(const oxString& file, u32 width, u32 height, u8 quality)
{
    m_pShooter->SetJpegQuality(quality);
    return m_pShooter->RequestShot(file, width, height, oxPathTypeValues::E_MYPICTURES);
}

// Works like TakeScreenshot without the interface, then also hides the sky and water reflection,
// sets a time of day above zero and selects the level camera. RestoreLevel undoes these. A refused
// file or a failed start lowers m_uLevelShot, which PostAction may have raised.
bool dbScreenshotManager::TakeLevelScreenshot(const oxString& file, u32 width, u32 height, u8 quality, f32 timeOfDay)
{
    if (!m_pShooter || m_pShooter->IsPending() || IsMegaShotInProgress())
    {
        // The flag the Levelshot action set stays only for a level shot already due.
        if (!(m_bLevelShotDue && m_pShooter && m_pShooter->IsPending()))
            m_uLevelShot = 0;
        return false;
    }
    if (!s_IsShotFile(file))
    {
        OX_ERROR("DISPLAY", "dbScreenshotManager: the level shot file \"%s\" is not a file name below %s/; refused",
                 file.c_str(), s_szFolder);
        m_uLevelShot = 0;
        return false;
    }
    if (!StartScreenShooter(file, width, height, quality))
    {
        m_uLevelShot = 0;
        return false;
    }
    LendShotTarget(*m_pShooter);
    m_uLevelShot = 1;
    m_bLevelShotDue = true;
    SwitchLevelElementsOff();
    PrepareShot(false);
    // -1 stands for no saved time. RestoreLevel tests for zero or more, so a saved time of 0 is
    // put back as well.
    m_fSavedTimeOfDay = -1.f;
    ggManager* root = ggManager::s_GetInstanceIfAny();
    if (ndManager* nightDay = root ? root->GetNightDayManager() : nullptr; nightDay && timeOfDay > 0.f)
    {
        m_fSavedTimeOfDay = nightDay->GetTimeOfDay();
        nightDay->SetTime(timeOfDay);
    }
    SelectLevelCamera();
    return true;
}

void dbScreenshotManager::SelectLevelCamera()
{
    m_sSavedCamera.clear();
    m_bCameraSwitched = dbDisplayLinks::s_Get().SelectCamera(s_szLevelCamera, &m_sSavedCamera);
}

// A second call returns early; otherwise it would save the sky and reflection already switched off
// and lose the real values.
void dbScreenshotManager::SwitchLevelElementsOff()
{
    if (m_bLevelElementsOff)
        return;
    m_bLevelElementsOff = true;
    if (ggRenderFlags* flags = ggGetRenderFlags())
    {
        m_bSavedShowSky = flags->Get(ggERenderFlag_ShowSky);
        flags->Set(ggERenderFlag_ShowSky, false);
    }
    ggManager* root = ggManager::s_GetInstanceIfAny();
    ggShaderSettings* settings = root ? root->GetShaderSettings().Get() : nullptr;
    if (ggWaterState* water = settings ? settings->GetWaterState().Get() : nullptr)
    {
        m_uSavedWaterReflection = water->m_uReflection;
        water->m_uReflection = 0;
    }
}

void dbScreenshotManager::RestoreLevelElements()
{
    if (!m_bLevelElementsOff)
        return;
    m_bLevelElementsOff = false;
    if (ggRenderFlags* flags = ggGetRenderFlags())
        flags->Set(ggERenderFlag_ShowSky, m_bSavedShowSky);
    ggManager* root = ggManager::s_GetInstanceIfAny();
    ggShaderSettings* settings = root ? root->GetShaderSettings().Get() : nullptr;
    if (ggWaterState* water = settings ? settings->GetWaterState().Get() : nullptr)
        water->m_uReflection = m_uSavedWaterReflection;
}

// Stores the colour multiplied by the intensity in all four components: 0.5 at intensity 2 becomes
// 1. Without a sun light the earlier values stay.
void dbScreenshotManager::KeepLevelShotSun()
{
    // The time of day the shot set is put back by RestoreLevel: the light is read before.
    ggManager* root = ggManager::s_GetInstanceIfAny();
    ggShaderSettings* settings = root ? root->GetShaderSettings().Get() : nullptr;
    const ggSunLight* sun = settings ? settings->GetSunLight().Get() : nullptr;
    if (!sun)
        return;
    m_LevelShotSunDir = sun->m_Direction;
    const P4f colour = ggColorToVector(sun->m_Color);
    const f32 intensity = sun->m_fIntensity;
    m_LevelShotSunColor = P4f(colour.x * intensity, colour.y * intensity, colour.z * intensity, colour.w * intensity);
}

// Serves level shots and level mega-shots alike. The JPEG quality goes back to the setting because
// a level shot brings its own. The camera is put back if it was switched, and the time if one was
// saved.
void dbScreenshotManager::RestoreLevel()
{
    RestoreLevelElements();
    if (m_pShooter)
        m_pShooter->SetJpegQuality(
            ReadSetting(cbDeclared(kShotSettings, "ScreenShooter/JPEGCompression"), k_DefaultJpegQuality));
    if (m_fSavedTimeOfDay >= 0.f)
    {
        ggManager* root = ggManager::s_GetInstanceIfAny();
        if (ndManager* nightDay = root ? root->GetNightDayManager() : nullptr)
            nightDay->SetTime(m_fSavedTimeOfDay);
        m_fSavedTimeOfDay = -1.f;
    }
    if (m_bCameraSwitched)
        dbDisplayLinks::s_Get().SelectCamera(m_sSavedCamera.c_str(), nullptr);
    m_bCameraSwitched = false;
    m_sSavedCamera.clear();
    m_uLevelShot = 0;
    m_bLevelShotDue = false;
}

// A manager that does not exist is skipped. The level of detail is forced to 0, and the trees and
// terrain get the constants at the top, until RestoreMegaDetail puts the saved values back.
void dbScreenshotManager::ForceMegaDetail()
{
    m_bMegaDetailSaved = true;
    // The display switches the miniquads off in every frame of the shot; they are put back.
    if (ggMiniquadsManager* quads = ggMiniquadsManager::s_GetInstance())
        for (u32 entry = 0; entry < ggMiniquadsManager::E_ENTRY_COUNT; ++entry)
        {
            const ggMiniquadsManager::Entry& saved = quads->Get((ggMiniquadsManager::EEntry)entry);
            m_abSavedQuadsOn[entry] = saved.m_bForce;
            m_afSavedQuadsDistance[entry] = saved.m_fDistance;
        }
    if (ggLodManager* lods = ggLodManager::s_GetInstance())
    {
        m_iSavedLodMode = lods->GetMode();
        m_iSavedLodLevel = lods->GetForcedLevel();
        lods->SetMode(ggLodManager::k_ModeForced);
        lods->SetForcedLevel(0);
    }
    if (stTreeManager* trees = stTreeManager::s_GetInstance())
    {
        m_fSavedTreeNear = trees->m_fNearLod;
        m_fSavedTreeFar = trees->m_fFarLod;
        trees->m_fNearLod = k_MegaTreeNear;
        trees->m_fFarLod = k_MegaTreeFar;
    }
    ggManager* root = ggManager::s_GetInstanceIfAny();
    if (lgManager* landscape = root ? root->GetLandscapeManager() : nullptr)
    {
        // Kept apart from m_bMegaDetailSaved, so that a landscape that appears during the shot is
        // not given values that were not saved from it.
        m_bLandscapeSaved = true;
        m_fSavedLandscapeOffset = landscape->GetDistanceOffset();
        landscape->SetDistanceOffset(k_MegaLandscapeOffset);
        if (lndGeometryManager* geometry = LandscapeGeometry(landscape))
        {
            m_uSavedLandscapeGranularity = geometry->GetGranularitySetting();
            geometry->SetGranularitySetting(k_MegaLandscapeGranularity);
        }
    }
}

void dbScreenshotManager::RestoreMegaDetail()
{
    if (!m_bMegaDetailSaved)
        return;
    m_bMegaDetailSaved = false;
    if (ggMiniquadsManager* quads = ggMiniquadsManager::s_GetInstance())
        for (u32 entry = 0; entry < ggMiniquadsManager::E_ENTRY_COUNT; ++entry)
            quads->Set((ggMiniquadsManager::EEntry)entry, m_abSavedQuadsOn[entry], m_afSavedQuadsDistance[entry]);
    if (ggLodManager* lods = ggLodManager::s_GetInstance())
    {
        lods->SetMode(m_iSavedLodMode);
        lods->SetForcedLevel(m_iSavedLodLevel);
    }
    if (stTreeManager* trees = stTreeManager::s_GetInstance())
    {
        trees->m_fNearLod = m_fSavedTreeNear;
        trees->m_fFarLod = m_fSavedTreeFar;
    }
    ggManager* root = ggManager::s_GetInstanceIfAny();
    if (lgManager* landscape = root ? root->GetLandscapeManager() : nullptr; landscape && m_bLandscapeSaved)
    {
        landscape->SetDistanceOffset(m_fSavedLandscapeOffset);
        if (lndGeometryManager* geometry = LandscapeGeometry(landscape))
            geometry->SetGranularitySetting(m_uSavedLandscapeGranularity);
    }
    m_bLandscapeSaved = false;
}

bool dbScreenshotManager::TakeMegaScreenshot(const oxString& file, bool level, bool jpeg, bool withInterface)
{
    // The flag a mega action set stays for this take; a shot already running keeps its own.
    if (!m_pMegaShooter || m_pMegaShooter->IsActive())
        return false;
    // A single shot still due holds what the mega-shot would save and change: the take waits
    // for nothing and is ignored, and the flag its action set goes.
    if (m_pShooter && m_pShooter->IsPending())
    {
        m_uMegaShot = 0;
        return false;
    }
    if (!s_IsShotFile(file))
    {
        OX_ERROR("DISPLAY", "dbScreenshotManager: the mega-shot file \"%s\" is not a file name below %s/; refused",
                 file.c_str(), s_szFolder);
        m_uMegaShot = 0;
        return false;
    }
    s32 scale = ReadSetting(cbDeclared(kShotSettings, "ScreenShooter/MegaImageScale"), (s32)2);
    // A setting of 12 is logged and drawn at 8, a setting of 0 at 1. The limit is applied before
    // the cast to u32 below, where a negative scale would become huge.
    if (scale < k_MinMegaScale || scale > k_MaxMegaScale)
    {
        const s32 clamped = std::clamp(scale, k_MinMegaScale, k_MaxMegaScale);
        OX_ERROR("DISPLAY", "dbScreenshotManager: ScreenShooter/MegaImageScale %d is outside %d to %d; %d is used",
                 scale, k_MinMegaScale, k_MaxMegaScale, clamped);
        scale = clamped;
    }
    const oxString format = ReadSetting(cbDeclared(kShotSettings, "ScreenShooter/MegaImageFormat"), oxString("PNG"));
    std::string base = file.c_str();
    // Drops the extension, since Start gets it separately. The dot must lie after the last slash,
    // so a dot in a folder name is not taken for one. s_IsShotFile has made sure there is a slash;
    // without one find_last_of gives npos and the extension would stay.
    const size_t dot = base.find_last_of('.');
    if (dot != std::string::npos && dot > base.find_last_of('/'))
        base.resize(dot);
    const u8 quality = ReadSetting(cbDeclared(kShotSettings, "ScreenShooter/JPEGCompression"), k_DefaultJpegQuality);
    m_pMegaShooter->GetShooter().SetJpegQuality(jpeg ? quality : 0);
    // A plain mega-shot takes its tile columns in reverse order, a level one in direct order.
    m_pMegaShooter->SetReversedColumns(!level);
    const u32 tile = level ? k_LevelTileSize : 0;
    // The extension comes from the MegaImageFormat setting and not from the file name passed in.
    if (!m_pMegaShooter->Start(oxString(base.c_str()), (u32)scale, oxString(s_Extension(format) + 1), tile, tile))
    {
        m_uMegaShot = 0;
        return false;
    }
    LendShotTarget(m_pMegaShooter->GetShooter());
    m_uMegaShot = 1;
    m_uMegaIsLevel = level ? 1 : 0;
    if (level)
    {
        SwitchLevelElementsOff();
        SelectLevelCamera();
    }
    PrepareShot(withInterface);
    ForceMegaDetail();
    return true;
}

mmMatrix44 dbScreenshotManager::GetTileProjection() const
{
    if (!IsMegaShooterWorking())
        return m_CaptureCamera.m_Projection;
    return m_pMegaShooter->BuildTileProjection(m_CaptureCamera);
}

// Gives the tile's size, the offset of the whole picture and the picture's size, in the order
// SetViewportAll takes them, so the interface is shifted until this tile's part shows. With 2
// tiles per side and a picture of 3840 by 2160, tile 3 lies in row 3 / 2 = 1; in column 1 it gives
// 1920, 1080, -1920, -1080, 3840, 2160. The answer is all zeros when no mega-shot is running.
std::array<s32, 6> dbScreenshotManager::GetTileInterfaceView() const
{
    if (!IsMegaShooterWorking())
        return {0, 0, 0, 0, 0, 0};
    const u32 scale = m_pMegaShooter->GetTilesPerSide();
    const auto [width, height] = m_pMegaShooter->GetTotalSize();
    const s32 tileWidth = (s32)(width / scale), tileHeight = (s32)(height / scale);
    const u32 tile = m_pMegaShooter->GetCurrentTile();
    // The tile's column as its projection takes it (reversed for a plain mega-shot).
    const s32 column = (s32)m_pMegaShooter->GetTileColumn(tile), row = (s32)(tile / scale);
    return {tileWidth, tileHeight, -column * tileWidth, -row * tileHeight, (s32)width, (s32)height};
}

// Without movies nothing is moved and m_bInterfaceViewMoved is not raised, so RestoreInterfaceView
// has no work from this call.
void dbScreenshotManager::ShowInterfaceTile()
{
    ciScaleformManager* movies = ciScaleformManager::s_FindInstance();
    if (!movies)
        return;
    const std::array<s32, 6> view = GetTileInterfaceView();
    movies->SetViewportAll(view[0], view[1], view[2], view[3], view[4], view[5]);
    m_bInterfaceViewMoved = true;
}

void dbScreenshotManager::RestoreInterfaceView()
{
    if (!m_bInterfaceViewMoved)
        return;
    m_bInterfaceViewMoved = false;
    // The whole screen with no offset, as the interface lays itself out for the window.
    if (ciScaleformManager* movies = ciScaleformManager::s_FindInstance())
        movies->UpdateVideoMode();
}

void dbScreenshotManager::BeginFrame()
{
    if (IsMegaShooterWorking())
    {
        m_pMegaShooter->BeginTile();
        ShowInterfaceTile();
    }
    else if (m_pShooter && m_pShooter->IsPending())
        m_pShooter->BeginShot();
    if (ggVideoRecorder* recorder = ggVideoRecorder::s_GetInstance())
        recorder->BeginFrame();
}

void dbScreenshotManager::FeedVideoRecorder(mgCamera& camera, f32 frameTime)
{
    ggVideoRecorder* recorder = ggVideoRecorder::s_GetInstance();
    if (recorder && recorder->IsActive())
        recorder->Update(camera, frameTime);
}

// Runs at the start of a shot and again between the tiles of a mega-shot, hence the comparison
// that avoids setting the same target twice. In copy-back-buffer mode or without a target nothing
// is lent.
void dbScreenshotManager::LendShotTarget(mgScreenShooter& shooter)
{
    // A shot drawn into the shooter's own target: the water takes its refraction from there.
    ggManager* root = ggManager::s_GetInstanceIfAny();
    ggWater* water = root ? root->GetWater() : nullptr;
    const boost::shared_ptr<WrapperDx11::Texture>& target = shooter.GetColorTarget();
    if (!water || shooter.IsCopyBackBufferMode() || !target)
        return;
    if (water->GetRenderTarget() != target)
        water->SetRenderTarget(target);
    m_bWaterTargetLent = true;
}

void dbScreenshotManager::ReturnShotTarget()
{
    if (!m_bWaterTargetLent)
        return;
    m_bWaterTargetLent = false;
    ggManager* root = ggManager::s_GetInstanceIfAny();
    if (ggWater* water = root ? root->GetWater() : nullptr)
        water->SetRenderTarget(nullptr);
}

void dbScreenshotManager::EndMegaShot()
{
    RestoreInterfaceView();
    ReturnShotTarget();
    RestoreMegaDetail();
    if (m_uMegaIsLevel)
        RestoreLevel();
    m_uMegaShot = 0;
    m_uMegaIsLevel = 0;
    RestoreAfterShot();
}

void dbScreenshotManager::EndFrame()
{
    // A mega-shot whose command has not run yet keeps its flag: the frames before it are
    // rendered in capture mode too.
    if (IsMegaShooterWorking())
    {
        // NextTile may end the shot; the state is then restored in this same frame. Otherwise the
        // water is lent the target again for the next tile.
        m_pMegaShooter->NextTile();
        if (!IsMegaShooterWorking())
            EndMegaShot();
        else
            LendShotTarget(m_pMegaShooter->GetShooter());
    }
    else if (!IsMegaShotInProgress() && m_pShooter && m_pShooter->IsPending())
    {
        // Puts back the RenderSim flag and m_bInterfaceHidden; a level shot's camera, time and sky
        // stay until the matrices and the sun have been read.
        RestoreAfterShot();
        m_pShooter->FinishFrame();
        m_pShooter->EndShot();
        ReturnShotTarget();
        // The matrices of the frame just grabbed, before a level shot puts its camera back.
        if (mgEngineDx* engine = mgEngineDx::s_GetInstance())
        {
            m_ShotViewProj = engine->GetViewProjMatrix();
            m_bShotViewProj = true;
        }
        if (m_uLevelShot)
        {
            // Kept before the level camera is put back: a reader of the picture maps world
            // points to its pixels with it.
            if (mgEngineDx* engine = mgEngineDx::s_GetInstance())
            {
                m_LevelShotViewProj = engine->GetViewProjMatrix();
                m_bLevelShotViewProj = true;
            }
            KeepLevelShotSun();
            RestoreLevel();
        }
    }
    if (ggVideoRecorder* recorder = ggVideoRecorder::s_GetInstance())
        recorder->EndFrame();
}
