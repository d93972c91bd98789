#pragma once
// The single application object: registers the allocator pools, shows the
// splash screen, creates or adopts the main window, brings the core services
// up in a fixed order, creates the main controller and Direct3D, runs the
// message loop, and tears everything down in a fixed order.
#include "oxTypes.h"
#include "tfWin32.h"

struct cbSettingTable;

template <class T>
class oxStringBasic;
typedef oxStringBasic<char> oxString;
class amaMainController;
class amaCommandLine;
class amaUGCManager;
class amaSplashScreen;
struct camEvent;
struct DXGI_MODE_DESC;

// Handed to Init by the process entry (all zero before filling).
struct amaInitParams
{
    HWND m_hWnd = nullptr; // window to adopt; null: the application creates its own
    HINSTANCE m_hInstance = nullptr;
    HINSTANCE m_hPrevInstance = nullptr;
    LPWSTR m_pCommandLine = nullptr; // not read: the command line comes from GetCommandLineW
    s32 m_iShowCommand = 0;
    WNDPROC m_pWndProc = nullptr;
};

class amaMainApplication
{
public:
    // The settings this class reads, with their defaults.
    static cbSettingTable s_GetSettings();
    amaMainApplication();
    virtual ~amaMainApplication();
    amaMainApplication(const amaMainApplication&) = delete;
    amaMainApplication& operator=(const amaMainApplication&) = delete;

    static void RegisterAllocators();
    // Terminal copy of the log from the process start: the default level of
    // "Platform/ConsoleLog", every line held until ApplyConsoleLogSetting.
    static void HoldConsoleOutput();
    // Sets the terminal's level from "Platform/ConsoleLog" (none, warnings, all;
    // anything else is an Error and keeps warnings) and sends the held lines it admits.
    static void ApplyConsoleLogSetting();

    // The whole start-up; true when window, core and controller came up.
    bool Init(const amaInitParams& params);
    // Whether the start-up ended on a command-line value that does not read as its
    // setting's type (the run's exit code is then 1).
    bool HasRefusedSettings() const { return m_bRefusedSettings; }
    // Message loop: one message or one frame per pass; returns the controller's exit code.
    s32 Run();
    bool Frame(bool unused);
    // The whole teardown; also after a failed Init (skips what was not made).
    void Shutdown();

    bool CreateMainWindow(const amaInitParams& params);
    void CreateUGCManager();
    bool InitCore();
    bool CreateController();
    bool InitDirect3D();
    void LoadLogConfig();
    void InitPropertyManager();
    bool RegisterPacks();
    bool PostInit();

    void SetInactive(const char* text);
    void MuteSound(bool mute);
    static bool AcceptVideoMode(const DXGI_MODE_DESC& mode);
    bool ToggleWin32FullScreen(const camEvent& event);

    amaMainController* GetMainController() const;
    HWND GetWindow() const { return m_hWnd; }
    bool IsInactive() const { return m_bInactive != 0; }
    bool IsOwnWindow() const { return m_bOwnWindow != 0; }
    bool IsForceWindowed() const { return m_bForceWindowed != 0; }
    bool IsProcessEvenInactive() const { return m_bProcessEvenInactive != 0; }
    void SetInstanceHandle(HINSTANCE instance) { m_hInstance = instance; }
    // The main window was destroyed while the game ran (the player closed it, or a signal did).
    void NoteWindowClosed() { m_bWindowClosed = 1; }

    static amaMainApplication* s_GetInstance();
    static bool IsShutDown() { return ms_pInstance == nullptr; }
    // "%s failed with error %d: %s" for the last system error.
    static oxString FormatLastError(const char16_t* operation);

private:
    void ShowSplash();
    void ApplyScreenSettings();

    HWND m_hWnd;
    u8 m_bInactive;
    amaMainController* m_pMainController;
    amaCommandLine* m_pCommandLine;
    amaUGCManager* m_pUGCManager;
    u8 m_bForceWindowed;
    u8 m_bOwnWindow;
    u8 m_bProcessEvenInactive;
    u8 m_bWindowClosed = 0;
    HINSTANCE m_hInstance;
    amaSplashScreen* m_pSplash; // only during Init
    bool m_bRefusedSettings = false;

    static amaMainApplication* ms_pInstance;
};
