/*
 * Brings the game process up, runs its message loop and takes it down again, each in a fixed
 * order. Init makes the window, then the core services with their settings, then the main
 * controller with Direct3D, and applies the screen size last. Run handles one window message or
 * one Frame per pass, and Frame hands over to the controller, whose false result ends the loop.
 * The steps share the member pointers and the static instance pointer; Shutdown tests those
 * pointers, so it copes with a start-up that stopped halfway. Settings are read through
 * declarations in one table, which also supply the defaults while no settings object exists.
 */
#include "amaMainApplication.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "ainInputManager.h"
#include "amaHeadlessRun.h"
#include "amaCommandLine.h"
#include "amaLogManager.h"
#include "amaMainController.h"
#include "amaLightFX.h"
#include "amaRenderBackend.h"
#include "amaSchedulerManager.h"
#include "amaSettingTables.h"
#include "amaSplashScreen.h"
#include "amaUGCManager.h"
#include "amaSeams.h"
#include "amaWireLinks.h"
#include "camActionMapper.h"
#include "camEvent.h"
#include "cbContainerBank.h"
#include "cbGlobalSettings.h"
#include "cbPools.h"
#include "cbSettingDecl.h"
#include "cbXMLBank.h"
#include "cglTimer.h"
#include "cglTimerSignal.h"
#include "mgEngineDx.h"
#include "motActorMotionBank.h"
#include "mgTextureCtrl.h"
#include "mgFontCtrl.h"
#include "mpPropertyManager.h"
#include "oxCrashReport.h"
#include "oxError.h"
#include "oxFile.h"
#include "oxFileSystem.h"
#include "oxFileUtils.h"
#include "oxFixedString.h"
#include "oxGlobals.h"
#include "oxInstruction.h"
#include "oxInterrupt.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxMemScopes.h"
#include "oxPath.h"
#include "oxRandom.h"
#include "oxStringMap.h"
#include "oxStringUtils.h"
#include "oxThread.h"
#include "sdbSoundManager.h"
#include "strTrackManager.h"
#include "tfD3D11.h"
#include "tfSteamApi.h"

namespace
{
// The settings amaMainApplication reads.
constexpr cbSettingDecl kApplicationSettings[] = {
    cbSettingDecl::U32("Application/ScreenWidth", "0"),
    cbSettingDecl::U32("Application/ScreenHeight", "0"),
    cbSettingDecl::Bool("Application/Win32FullScreen", "1"),
    cbSettingDecl::Bool("Application/ProcessEvenInactive", "0"),
    cbSettingDecl::Bool("Application/UseThreading", "1"),
    cbSettingDecl::Bool("DumpFixedStringTable", "0"),
    // The log types the terminal shows: none, warnings or all.
    cbSettingDecl::String("Platform/ConsoleLog", "warnings"),
    // The texture controller's size factor, in ]0;1] (the smallest factor it shrinks by is 2^-20).
    cbSettingDecl::F32("TextureCtrl/SizeFactor", "1", 0.00000095367431640625, 1.0),
};
} // namespace

cbSettingTable amaMainApplication::s_GetSettings() { return cbMakeSettingTable(kApplicationSettings); }

namespace
{
const char* const kMainApplicationModule = "MAINAPPLICATION";
const char* const kSettingsFile = "Data/Config/GlobalSettings.cfg";
const char* const kDebugFont = "Data/Fonte/debug.fnt";

// Levels of the setting "Platform/ConsoleLog": the log types the terminal shows.
constexpr const cbSettingDecl& kConsoleLog = cbDeclared(kApplicationSettings, "Platform/ConsoleLog");
// Path and default both come from the declaration above, so the setting table stays the one place
// where they are written.
const char* const kConsoleLogSetting = kConsoleLog.m_szPath;
const char* const kConsoleLogDefault = kConsoleLog.m_szDefault;
// The mask has one bit per log type: 0 lets nothing through, -1 has every bit set and so lets all
// types through. The names are also spelled out in the error text of ApplyConsoleLogSetting, which
// has to follow a change here.
const struct
{
    const char* m_pName;
    s32 m_iMask;
} kConsoleLevels[] = {
    {"none", 0},
    {"warnings", E_OX_LOG_CONSOLE_WARNINGS},
    {"all", -1},
};

// Looks the name up without regard to case, so "ALL" gives -1 just as "all" does. An unknown name
// returns false and leaves mask as it was; both callers rely on this by putting their fallback
// into mask before the call.
bool FindConsoleLevel(const char* name, s32& mask)
{
    for (const auto& level : kConsoleLevels)
        if (oxStringUtil::EqualsNoCase(name, level.m_pName))
        {
            mask = level.m_iMask;
            return true;
        }
    return false;
}

// Start-up and shutdown steps are logged, so a run's log shows both orders.
void StartStep(const char* step) { OX_INFO(kMainApplicationModule, "Start-up: %s", step); }
void ShutdownStep(const char* step) { OX_INFO(kMainApplicationModule, "Shutdown: %s", step); }

// The per-thread allocation-scope tracker lives as long as the core's globals.
class amaAllocationTracker : public oxGlobalObject
{
public:
    oxMemScopes m_oScopes;
};

// May return null, so callers have to test it or go through ReadSetting, which does. InitCore
// creates the settings partway through start-up and Shutdown destroys them near its end.
cbGlobalSettings* Settings() { return cbGlobalSettings::s_GetInstanceIfAny(); }

// The setting's value, or its default without settings.
template <class T>
T ReadSetting(const cbSettingDecl& setting)
{
    T value{};
    // Without a settings object the value is taken from the default text of the declaration:
    // "Application/UseThreading" is declared with "1" and so reads as true.
    if (cbGlobalSettings* settings = Settings())
        settings->Read(setting, value);
    else
        cbReadSettingDefault(setting, value);
    return value;
}
} // namespace

amaMainApplication* amaMainApplication::ms_pInstance = nullptr;

void amaMainApplication::HoldConsoleOutput()
{
    // Reads the level from the declaration's default rather than from the settings, so it can run
    // before InitCore has created them. ApplyConsoleLogSetting later replaces the mask and
    // releases the held lines.
    s32 mask = E_OX_LOG_CONSOLE_WARNINGS;
    FindConsoleLevel(kConsoleLogDefault, mask);
    oxLog::s_SetConsoleTypeMask(mask);
    oxLog::s_HoldConsoleLines();
}

void amaMainApplication::ApplyConsoleLogSetting()
{
    // Two fallbacks are stacked in mask: the constant first, then the declared default. The
    // configured text replaces them only when it names a level. With "verbose", GetString
    // succeeds, the lookup fails, the error is logged and mask still holds the warnings level.
    s32 mask = E_OX_LOG_CONSOLE_WARNINGS;
    FindConsoleLevel(kConsoleLogDefault, mask);
    oxString value;
    cbGlobalSettings* settings = Settings();
    if (settings && settings->GetString(kConsoleLogSetting, value) && !FindConsoleLevel(value.c_str(), mask))
        OX_ERROR(kMainApplicationModule, "%s: '%s' is not one of none, warnings, all: the terminal shows %s",
                 kConsoleLogSetting, value.c_str(), kConsoleLogDefault);
    // The final mask has to be set before the release, because the held lines are filtered by it
    // as they go out.
    oxLog::s_SetConsoleTypeMask(mask);
    oxLog::s_ReleaseConsoleLines();
}

amaMainApplication::amaMainApplication()
    : m_hWnd(nullptr)
    , m_bInactive(0)
    , m_pMainController(nullptr)
    , m_pCommandLine(nullptr)
    , m_pUGCManager(nullptr)
    , m_bForceWindowed(0)
    , m_bOwnWindow(0)
    , m_bProcessEvenInactive(0)
    , m_hInstance(nullptr)
    , m_pSplash(nullptr)
{
    // Publishes the object for s_GetInstance from construction on. With a second object the last
    // one constructed would be the one found.
    ms_pInstance = this;
}

amaMainApplication::~amaMainApplication()
{
    // Shutdown may have cleared the pointer already, and another object may have taken it over; it
    // is reset only while it still refers to this one.
    if (ms_pInstance == this)
        ms_pInstance = nullptr;
    // Init deletes the splash screen itself and nulls the pointer, so there is something to free
    // here only if Init did not get that far.
    OX_DELETE(m_pSplash);
}

amaMainApplication* amaMainApplication::s_GetInstance()
{
    OX_ASSERT(ms_pInstance, "UNKNOWN", "NULL pointer!");
    return ms_pInstance;
}

void amaMainApplication::RegisterAllocators() { oxMem::SetupApplicationAllocators(); }

amaMainController* amaMainApplication::GetMainController() const
{
    // The flag belongs to this one assertion site and is handed to the reporter by address. A
    // missing controller is reported but null is still returned, so the caller has to be ready for
    // it; code in this class that can run without a controller tests m_pMainController directly
    // instead.
    static bool s_bSite = true;
    if (!m_pMainController)
        oxLogReportAssert(&s_bSite, kMainApplicationModule, __FILE__, __LINE__, "m_pMainController", "NULL pointer!");
    return m_pMainController;
}

// ---------------------------------------------------------------------------
// Start-up

bool amaMainApplication::Init(const amaInitParams& params)
{
    ShowSplash();

    StartStep("main window");
    // A failed window does not stop the start-up here. The result is only remembered, and the core
    // is still brought up so that logging, settings and the rest exist when the failure is
    // handled.
    bool ok = CreateMainWindow(params);

    CreateUGCManager();

    // InitCore stands on the left of the && so that it runs even when the window failed. The
    // controller step further down has the operands the other way round and is skipped after any
    // earlier failure.
    ok = InitCore() && ok;

    m_bProcessEvenInactive =
        ReadSetting<bool>(cbDeclared(kApplicationSettings, "Application/ProcessEvenInactive")) ? 1 : 0;
    // Has to come after InitCore, which loads the settings, and before CreateController, so that
    // the managers are made with threading already switched off.
    if (!ReadSetting<bool>(cbDeclared(kApplicationSettings, "Application/UseThreading")))
        oxSetThreadingEnabled(false);

    ok = ok && CreateController();

    StartStep("hide splash screen");
    if (m_pSplash)
        m_pSplash->Show(false);

    // Needs the device that CreateController made, since the size is checked against its texture
    // limits. The splash screen is hidden before the main window takes its size and is deleted
    // only afterwards.
    ApplyScreenSettings();

    StartStep("destroy splash screen");
    OX_DELETE(m_pSplash);
    m_pSplash = nullptr;

    // Start-up is over: the links no provider filled are named once. A start refused for its
    // settings made no manager to wire: its Errors stand alone.
    if (!m_bRefusedSettings)
    {
        amaLogUnfilledLinks();
        amaLogSeams();
    }
    // The headless run logs its own start; it stays out of the logged order.
    if (ok && m_pMainController)
        m_pMainController->StartHeadlessRun();
    return ok;
}

void amaMainApplication::ShowSplash()
{
    StartStep("splash screen");
    oxVString files;
    oxFileFunc::ListFilesToVector(files, "SplashScreens", "*.bmp", false, false);
    oxUniString path;
    // The test guards the subtraction below: with no files, size() - 1 would wrap to 4294967295 as
    // a u32. With three files the bound passed is 2, the last valid index. Without any file the
    // path stays empty and the splash object is made all the same.
    if (files.size() > 0)
    {
        const u32 index = oxSeededRandom::s_GetGlobal().GetInt((u32)files.size() - 1);
        path = oxStringUtil::Utf8ToWide(files[index].c_str());
    }
    m_pSplash = OX_NEW(E_POOL_APPLI) amaSplashScreen(path.c_str(), 0);
    m_pSplash->Show(true);
}

bool amaMainApplication::CreateMainWindow(const amaInitParams& params)
{
    // An adopted window is neither registered, created nor sized by this class's window code.
    // m_bOwnWindow stays 0, which also keeps the F2 binding and the full-screen choice of
    // ApplyScreenSettings from being applied to it.
    if (params.m_hWnd)
    {
        m_hWnd = params.m_hWnd;
        m_bOwnWindow = 0;
        return true;
    }
    m_bOwnWindow = 1;

    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = params.m_pWndProc;
    windowClass.hInstance = params.m_hInstance;
    windowClass.hIcon = (HICON)LoadImageW(nullptr, u"game.ico", IMAGE_ICON, 32, 32, LR_LOADFROMFILE);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = u"VKClassName";
    RegisterClassExW(&windowClass);

    // The window starts with a client area of one pixel, style 0 and no WS_VISIBLE, so nothing
    // shows during start-up. AdjustWindowRect turns the client size into the outer size that
    // CreateWindowExW expects; the real size is set in ApplyScreenSettings.
    RECT rect = {0, 0, 1, 1};
    AdjustWindowRect(&rect, 0, FALSE);
    m_hWnd = CreateWindowExW(0, u"VKClassName", u"Townforge", 0, 0, 0, rect.right - rect.left, rect.bottom - rect.top,
                             nullptr, nullptr, params.m_hInstance, nullptr);
    if (!m_hWnd)
        OX_ERROR(kMainApplicationModule, "%s", FormatLastError(u"CreateWindowExW").c_str());
    return m_hWnd != nullptr;
}

void amaMainApplication::CreateUGCManager()
{
    StartStep("workshop-item manager");
    m_pUGCManager = OX_NEW(E_POOL_APPLI) amaUGCManager();
}

bool amaMainApplication::InitCore()
{
    StartStep("application log");
    // Comes first so that the steps below already log through the application's log object. No
    // member keeps the pointer; the core log takes it over.
    oxLog::s_AdoptCoreLog(new amaLogManager());

    StartStep("fixed-string table");
    if (!oxFixedStringTable::GetSelf())
        oxGlobals::Register(OX_NEW(E_POOL_APPLI) oxFixedStringTable());

    StartStep("log configuration");
    // Runs before m_pCommandLine exists, which is why LoadLogConfig asks for its option through
    // the static GetOption and not through the parsed object.
    LoadLogConfig();

    StartStep("allocation tracker");
    oxGlobals::Register(OX_NEW(E_POOL_APPLI) amaAllocationTracker());

    StartStep("command line");
    m_pCommandLine = OX_NEW(E_POOL_APPLI) amaCommandLine();
    m_pCommandLine->Parse(GetCommandLineW());

    StartStep("file system");
    oxFileSystem::CreateOwnedInstance(oxEFileSystemMode_DISKFIRST);
    StartStep("packs");
    RegisterPacks();

    StartStep("instruction table");
    InitDecodeInstruction();
    oxMem::LogMemoryStatus(false);

    StartStep("engine");
    // The engine bank makes the motion bank through the motion library's maker.
    motInstallEngineBankLinks();
    // The settings are created only further down, so whatever depends on them, such as the render
    // back end and the texture size factor, waits for InitDirect3D. The engine has to exist here
    // because CreateManagers later passes it to the interface link.
    mgEngineDx* engine = mgEngineDx::s_CreateIfAbsent();
    engine->CreateControllers();
    StartStep("video-mode filter");
    // Installed before InitDirect3D calls InitDXGI, so the filter is already in place when DXGI is
    // started.
    engine->SetVideoModeFilter(&amaMainApplication::AcceptVideoMode);

    StartStep("property manager");
    InitPropertyManager();

    StartStep("XML bank");
    cbXMLBank::s_CreateInstance();
    StartStep("global settings");
    cbGlobalSettings::Create();
    StartStep("container bank");
    cbContainerBank::Create();

    StartStep("settings file");
    // A missing or broken file leaves the defaults; the property reader has logged why.
    // A value of the file that does not read as its setting's type ends the start-up as
    // the command line's does: the game never runs on a default the player did not choose.
    u32 refused = 0;
    if (!cbGlobalSettings::s_GetInstance()->SerializeFile(kSettingsFile, true))
        OX_ERROR(kMainApplicationModule, "\"%s\" could not be read: every setting keeps its default", kSettingsFile);
    else
        refused += amaRefuseUnreadableSettingsFile(kSettingsFile);
    StartStep("command-line settings");
    // A value that does not read as its setting's type ends the start-up before any
    // city exists, rather than running on with the default in its place; every refused
    // value of the file and of the command line is named first.
    mpPropertyTree* arguments = m_pCommandLine->GetPropertySet();
    if (arguments)
        refused += amaRefuseUnreadableSettings(*arguments);
    // Bad values from the file and from the command line are added up first, so one failed start
    // reports them all. The early return skips ApplyCommandLine, and the false result keeps Init
    // from making a controller; the flag lets the caller tell this failure from others.
    if (refused != 0)
    {
        m_bRefusedSettings = true;
        return false;
    }
    // Applied after the settings file, so that a value given on the command line has the last word
    // over the same setting in the file.
    cbGlobalSettings::s_GetInstance()->ApplyCommandLine(arguments);
    if (arguments)
        amaReportUndeclaredSettings(*arguments);
    // Waits until both the file and the command line have been applied, as either may set the
    // console level.
    ApplyConsoleLogSetting();

    StartStep("core globals");
    oxGlobals::StartClock();
    return true;
}

void amaMainApplication::LoadLogConfig()
{
    oxString path = amaCommandLine::GetOption("LogFilename");
    // A missing or empty option falls back to a file name relative to the working directory.
    if (path.IsEmpty())
        path = "LogConfig.cfg";
    oxLog* log = oxLog::s_GetInstance();
    if (!log)
        return;
    log->LoadConfig(path.c_str());
    const std::string& dumps = log->GetMiniDumpDirectory();
    if (!dumps.empty())
    {
        oxSetMiniDumpDirectory(dumps.c_str());
        // The name is simply appended, so the directory has to end with a separator: "Dumps/"
        // gives "Dumps/Error.txt", while "Dumps" would give "DumpsError.txt".
        const std::string errorFile = dumps + "Error.txt";
        oxErrorRegistry::s_GetInstance()->SetFile(errorFile.c_str());
    }
}

bool amaMainApplication::RegisterPacks()
{
    oxStringList packs;
    // Both calls fill the same list, packs first and patches after them, and the loop adds them to
    // the file system in list order.
    oxFileFunc::ListFiles(packs, "Paks", "*.pak", true, true, false);
    oxFileFunc::ListFiles(packs, "Paks", "*.patch", true, true, false);
    bool ok = true;
    oxFileSystem* fileSystem = oxFileSystem::GetInstance();
    // AddPack comes before "&& ok", so one pack that fails does not keep the later ones from being
    // tried. The result is true only if all were added; an empty list also gives true.
    for (const oxString& pack : packs)
        ok = fileSystem && fileSystem->AddPack(pack, 0, oxString(), true) && ok;
    return ok;
}

void amaMainApplication::InitPropertyManager()
{
    if (!mpPropertyManager::s_GetInstance())
        mpPropertyManager::Create(true);
    // Runs whether the manager was made here or existed before, so the types are registered in
    // both cases.
    mpPropertyManager::s_GetInstance()->RegisterTypes();
}

bool amaMainApplication::CreateController()
{
    StartStep("main thread name");
    oxSetCurrentThreadName("Townforge_MainThread");
    // Seeds the C library's rand() with the time in whole seconds, so two starts within the same
    // second get the same sequence.
    srand((unsigned)time(nullptr));

    StartStep("main controller");
    m_pMainController = OX_NEW(E_POOL_APPLI) amaMainController();
    // The managers are created before the device exists and ignited after it. Work in a manager's
    // Init therefore cannot count on Direct3D, whereas Ignite can. If Direct3D fails, the managers
    // remain created but not ignited, and Shutdown still stops and deletes them.
    m_pMainController->CreateManagers();

    StartStep("Direct3D");
    if (!InitDirect3D())
        return false;

    StartStep("ignite");
    m_pMainController->IgniteManagers();
    SetGlobalEconomyFactor(1.0);

    StartStep("debug actions");
    // Has to follow IgniteManagers: PostInit leaves the callback of an existing action alone,
    // which works only once the managers have registered theirs.
    PostInit();
    return true;
}

bool amaMainApplication::InitDirect3D()
{
    mgEngineDx* engine = g_pEngine;
    if (!engine)
        return false;
    // The device below is made on the back end the settings name.
    amaSelectRenderBackend(Settings());
    // The lighting devices are found (or not) before the graphics that drive them start.
    amaApplyLightFXSettings(Settings());
    // Starts from the engine's current settings and overrides only the fields below. The device is
    // always created windowed at 800 x 600, the smallest size and the same pixel format that
    // AcceptVideoMode lets through; the size the player asked for follows in ApplyScreenSettings.
    mgVideoSettings creation = engine->GetVideoSettings();
    creation.m_bWindowed = 1;
    creation.m_bVSync = 0;
    creation.m_bReserved = 0;
    creation.m_uAdapter = 0;
    creation.m_iWindowX = 0;
    creation.m_iWindowY = 0;
    creation.m_uWindowWidth = 800;
    creation.m_uWindowHeight = 600;
    creation.m_iFullScreenWidth = 800;
    creation.m_iFullScreenHeight = 600;
    creation.m_eBackBufferFormat = DXGI_FORMAT_R8G8B8A8_UNORM;
    engine->SetVideoSettings(creation);

    if (!engine->InitDXGI())
    {
        MessageBoxW(nullptr, u"Init error !", u"DirectX 11 Error", MB_ICONERROR);
        return false;
    }
    // Set before Create3D, so the folder is known by the time the device and its shaders are made.
    engine->SetShaderCacheFolder(oxUniFileFunc::GetFolderUtf8(3, "live/shadercache").c_str());
    if (!engine->Create3D(&m_hWnd))
        return false;
    // The factor scales textures, so it is handed over right after the device is created and
    // before IgniteManagers runs. The setting's declaration limits it to a range above 0 and up to
    // 1.
    if (mgTextureCtrl* textures = engine->GetTextureCtrl())
        textures->SetSizeFactor(ReadSetting<f32>(cbDeclared(kApplicationSettings, "TextureCtrl/SizeFactor")));
    engine->SetStatsMask(0);
    engine->ShowStats(true);
    // Installing no font would only assert; the font controller has logged why it is missing.
    // The engine's text is drawn glyph by glyph: the text cache is off.
    engine->GetFontCtrl()->SetUseTextCache(false);
    if (mgFontDx* font = engine->GetFontCtrl()->LoadFont(kDebugFont, 256, 1, 1, false))
        engine->SetFont(font);
    else
        OX_WARNING(kMainApplicationModule, "No debug font (\"%s\"): debug text stays off", kDebugFont);
    return true;
}

bool amaMainApplication::PostInit()
{
    ainInputManager* input = m_pMainController ? m_pMainController->GetInputManager() : nullptr;
    camActionMapper* mapper = input ? input->GetActionMapper() : nullptr;
    // Without a controller, an input manager or a mapper there is nothing to bind to; the function
    // returns false and CreateController carries on regardless.
    if (!mapper)
        return false;

    // An action a manager registered at Ignite keeps its own callback.
    auto bind = [mapper](const char* action, const camActionCallback& callback, u32 key) {
        // Only the creation and the callback depend on the action being new. The two maps and the
        // key are added in either case, so an action registered by a manager still gets its debug
        // key.
        if (!mapper->FindAction(action))
        {
            mapper->CreateAction(action);
            mapper->SetCallback(action, callback);
        }
        mapper->AddActionToMap(action, "GAME");
        mapper->AddActionToMap(action, "SCREENGENERIC");
        mapper->AddEvent(action, camEvent::s_MakeKeyCode(camEEventKind_KEYDOWN, key));
    };
    // The callback captures this, so the mapper must not outlive the application object. Shutdown
    // keeps to that by deleting the input manager while the application still exists.
    if (m_bOwnWindow)
        bind(
            "ToggleWin32FullScreen", [this](const camEvent& event) { return ToggleWin32FullScreen(event); }, VK_F2);
    // Left empty on purpose: the core's memory report has no key of its own.
    bind(
        "DumpMemoryReport", [](const camEvent&) { return true; }, VK_F3);
    bind(
        "DumpTrackAndPathReport",
        [](const camEvent&) {
            if (strTrackManager* tracks = strTrackManager::s_FindInstance())
                tracks->DumpTrackAndPathReport();
            else
                OX_WARNING(kMainApplicationModule, "DumpTrackAndPathReport: no track manager in this build");
            return true;
        },
        VK_F4);
    return true;
}

void amaMainApplication::ApplyScreenSettings()
{
    StartStep("screen settings");
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    if (!engine)
        return;
    u32 width = ReadSetting<u32>(cbDeclared(kApplicationSettings, "Application/ScreenWidth"));
    u32 height = ReadSetting<u32>(cbDeclared(kApplicationSettings, "Application/ScreenHeight"));
    // One zero is enough to discard both values: 1920 x 0 takes the whole desktop size rather than
    // mixing a configured width with a desktop height. If the desktop cannot be queried, 800 x 600
    // is used.
    if (width == 0 || height == 0)
    {
        u32 refresh = 0;
        u32 bitsPerPixel = 0;
        if (!engine->GetDesktopMode(width, height, refresh, bitsPerPixel))
        {
            OX_ERROR(kMainApplicationModule, "Error retrieving desktop mode (using default resolution).");
            width = 800;
            height = 600;
        }
    }
    // Every back buffer and full-screen target is a texture of the screen's size: a size past
    // the device's largest texture would fail there, or take gigabytes on the way.
    const u32 maxWidth = engine->GetMaxTextureWidth(), maxHeight = engine->GetMaxTextureHeight();
    if (width > maxWidth || height > maxHeight)
    {
        const u32 givenWidth = width, givenHeight = height;
        // Each side is cut on its own, so the proportions may change: 20000 x 9000 on a device
        // limited to 16384 x 16384 becomes 16384 x 9000. The given values are kept only for the
        // warning.
        width = std::min(width, maxWidth);
        height = std::min(height, maxHeight);
        OX_WARNING(kMainApplicationModule,
                   "Application/ScreenWidth and ScreenHeight: %u x %u is beyond the device's largest texture (%u x "
                   "%u), the screen is %u x %u",
                   givenWidth, givenHeight, maxWidth, maxHeight, width, height);
    }
    engine->SetFullScreenSize((s32)width, (s32)height);
    engine->SetWindowRect(0, 0, width, height);

    if (m_bOwnWindow)
    {
        // The flag is the inverse of the setting: "Win32FullScreen" = 1 gives 0. The engine was
        // created windowed, so the toggle below then leads to full screen; with the flag set, the
        // toggle ends in a window.
        m_bForceWindowed = ReadSetting<bool>(cbDeclared(kApplicationSettings, "Application/Win32FullScreen")) ? 0 : 1;
        ToggleWin32FullScreen(camEvent());
        // A start in full screen: the window a toggle comes back to has the asked size, not
        // the one of the window before it was ever shown, which the toggle kept.
        if (!engine->IsWindowed())
            engine->SetWindowRect(0, 0, width, height);
    }
}

// ---------------------------------------------------------------------------
// Loop and frame

s32 amaMainApplication::Run()
{
    // Frames run only when the message queue is empty, so waiting input is handled first. The loop
    // ends only when Frame returns false, which means the controller asked to quit or there is
    // none.
    bool keepRunning = true;
    while (keepRunning)
    {
        // An inactive application waits here until a message arrives or 500 ms have passed.
        // Without input it therefore runs about two frames a second instead of using a full core.
        if (m_bInactive)
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 500, QS_ALLINPUT);
        MSG message;
        if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        else
        {
            keepRunning = Frame(true);
        }
    }
    // SIGINT or SIGTERM closed the window: one line says so and what was saved, and the run
    // ends as a shell expects of an interrupted program (128 + the signal: 130, 143).
    if (const int signal = oxGetInterruptSignal())
    {
        const amaHeadlessRun* run = m_pMainController ? m_pMainController->GetHeadlessRun() : nullptr;
        const std::string line =
            run ? run->DescribeInterrupt(signal)
                : std::string("Interrupted by ") + oxInterruptSignalName(signal) + ": the game ends, nothing was saved";
        OX_WARNING("MAINAPPLICATION", "%s", line.c_str());
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
        return 128 + signal;
    }
    // The window was closed before the run's own end (its months, its save, its record): one
    // line says so and what was and was not saved, as an interrupt's does.
    const amaHeadlessRun* run = m_pMainController ? m_pMainController->GetHeadlessRun() : nullptr;
    // The line is printed only for a headless run that has an end of its own and had not yet asked
    // to quit. A run that finished normally, or an ordinary game the player closes, prints nothing
    // here.
    if (m_bWindowClosed && run && run->HasOwnEnd() && !run->IsQuitRequested())
    {
        const std::string line = run->DescribeEarlyEnd("The window was closed");
        OX_INFO("MAINAPPLICATION", "%s", line.c_str());
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    }
    return m_pMainController ? m_pMainController->GetExitCode() : 0;
}

bool amaMainApplication::Frame(bool)
{
    if (m_bInactive)
        oxSleepCurrentThread(1);
    // Steam callbacks and the workshop manager are served before the renderable test below, so
    // they keep going while the window cannot be drawn.
    SteamAPI_RunCallbacks();
    if (m_pUGCManager)
    {
        m_pUGCManager->Update();
        m_pUGCManager->PostUpdate();
    }
    // Returning true skips the controller's update but keeps Run going. The simulation thus stands
    // still while the engine cannot render, unless "Application/ProcessEvenInactive" is set.
    // Without an engine the controller is updated as usual.
    if (!m_bProcessEvenInactive && mgEngineDx::s_GetInstance() && !mgEngineDx::s_GetInstance()->IsRenderable())
        return true;
    return m_pMainController ? m_pMainController->Update() : false;
}

// ---------------------------------------------------------------------------
// Window state

void amaMainApplication::SetInactive(const char* text)
{
    if (!m_pMainController)
        return;
    // Only the word "true", in any case, makes the application inactive; null, "1" or any other
    // text makes it active again. Before the controller exists the call returns above and the flag
    // keeps its value.
    m_bInactive = (text && strcasecmp(text, "true") == 0) ? 1 : 0;
    if (amaSchedulerManager* scheduler = m_pMainController->GetSchedulerManager())
    {
        // The timer and both signals are paused together, so that none of them runs on while the
        // others stand still.
        scheduler->GetTimer().SetPaused(m_bInactive != 0);
        scheduler->GetFirstSignal()->SetPaused(m_bInactive != 0);
        scheduler->GetSecondSignal()->SetPaused(m_bInactive != 0);
    }
    MuteSound(m_bInactive != 0);
}

void amaMainApplication::MuteSound(bool mute)
{
    sdbSoundManager* sound = m_pMainController ? m_pMainController->GetSoundManager() : nullptr;
    if (!sound)
        return;
    sound->SetMuted(mute);
}

bool amaMainApplication::AcceptVideoMode(const DXGI_MODE_DESC& mode)
{
    // A mode has to pass all four tests: 800 x 600 is accepted, 1024 x 576 is refused for its
    // height. Scaling 0 is DXGI_MODE_SCALING_UNSPECIFIED, so modes listed as centred or stretched
    // drop out.
    return mode.Format == DXGI_FORMAT_R8G8B8A8_UNORM && mode.Width >= 800 && mode.Height >= 600 && mode.Scaling == 0;
}

bool amaMainApplication::ToggleWin32FullScreen(const camEvent&)
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    if (!engine)
        return false;
    // Telling the engine it is not windowed makes the following toggle go towards the window
    // instead of full screen. The flag is not cleared here, so later toggles take the same path.
    if (m_bForceWindowed)
        engine->SetWindowed(false);
    engine->ToggleFullScreen();
    return true;
}

oxString amaMainApplication::FormatLastError(const char16_t* operation)
{
    // Has to be the first call, because any system call in between could overwrite the thread's
    // error code.
    const DWORD code = GetLastError();
    // Zero-filled so that a failed FormatMessageW leaves an empty text with a terminator.
    // IGNORE_INSERTS is needed because some system messages contain %1 placeholders, for which no
    // arguments are passed.
    char16_t buffer[512] = {};
    FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, buffer, 512, nullptr);
    const std::string name =
        operation ? oxStringUtil::WideToUtf8(operation, std::char_traits<char16_t>::length(operation)) : std::string();
    const std::string text = oxStringUtil::WideToUtf8(buffer, std::char_traits<char16_t>::length(buffer));
    oxString out;
    out.Format("%s failed with error %d: %s", name.c_str(), (s32)code, text.c_str());
    return out;
}

// ---------------------------------------------------------------------------
// Shutdown

void amaMainApplication::Shutdown()
{
    if (m_pUGCManager)
    {
        ShutdownStep("workshop-item manager");
        m_pUGCManager->Shutdown();
        OX_DELETE(m_pUGCManager);
        m_pUGCManager = nullptr;
    }
    // From here on IsShutDown returns true, so code that runs while the managers are stopped and
    // deleted can tell that the application is going away.
    if (ms_pInstance == this)
        ms_pInstance = nullptr;

    // Done before the managers go, while the table still holds their strings, and before the
    // settings that switch it on are destroyed.
    if (Settings() && ReadSetting<bool>(cbDeclared(kApplicationSettings, "DumpFixedStringTable")))
    {
        ShutdownStep("fixed-string table dump");
        oxFile file;
        if (file.Open(oxFixedStringTable::s_DumpFileName, "wt", 3) && oxFixedStringTable::GetSelf())
            oxFixedStringTable::GetSelf()->Dump(file);
        file.Close();
    }

    if (m_pMainController)
    {
        ShutdownStep("stop managers");
        // All managers are stopped before the first one is deleted, so a manager's Stop can still
        // reach the others.
        m_pMainController->StopManagers();
        ShutdownStep("delete managers");
        m_pMainController->DeleteManagers();
    }
    if (mpPropertyManager::s_GetInstance())
    {
        ShutdownStep("property manager");
        // Falls between deleting the managers and deleting the controller object, so no manager is
        // left that could still use the registered types.
        mpPropertyManager::Destroy();
    }
    if (m_pMainController)
    {
        ShutdownStep("main controller");
        OX_DELETE(m_pMainController);
        m_pMainController = nullptr;
    }
    if (m_pCommandLine)
    {
        ShutdownStep("command line");
        OX_DELETE(m_pCommandLine);
        m_pCommandLine = nullptr;
    }
    ShutdownStep("global settings");
    cbGlobalSettings::Destroy();
    ShutdownStep("XML bank");
    cbXMLBank::s_DestroyInstance();
    ShutdownStep("container bank");
    cbContainerBank::Destroy();
    if (mgEngineDx* engine = mgEngineDx::s_GetInstance())
    {
        ShutdownStep("engine");
        // The device goes last, after the managers that may hold resources made on it. Only the
        // device is released here; the engine object itself is not deleted.
        engine->ReleaseDevice();
    }
}
