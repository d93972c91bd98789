// The engine's own window, its console commands and its error codes.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "mgEngineDx.h"
#include "mgStats.h"
#include "oxError.h"
#include "oxInstruction.h"
#include "oxLog.h"
#include "oxVector.h"
#include "tfWin32.h"

namespace
{
// Connects the engine to the user and the system through three paths. RegisterCommands copies the
// command table into the instruction registry, whose calls come back to the Cmd handlers; these
// parse their text and change engine settings or statistics. RegisterErrorCodes ties the graphics
// error codes to OnEngineError, which logs and shows a message box. CreateEngineWindow opens a
// window from m_Settings, and WndProc turns its messages into the active, renderable and mouse
// state. CmdFullScreen writes the same m_Settings, so its effect on the window's creation depends
// on it running first.
const char* const s_EngineDxCommandsModule = "GRAPH3D";

// The comma-separated fields of the command's first argument.
std::vector<std::string> Fields(const oxVString& words)
{
    std::vector<std::string> out;
    // words[1] is the first argument, so without it the list stays empty. An argument that is
    // present gives at least one field.
    if (words.size() < 2)
        return out;
    std::string field;
    for (const char* p = words[1].c_str(); *p; ++p)
    {
        if (*p == ',')
        {
            out.push_back(field);
            field.clear();
        }
        else
            field.push_back(*p);
    }
    // The last field has no comma after it and is added here. Empty fields are kept so that
    // positions hold: "10,,30" gives "10", "" and "30".
    out.push_back(field);
    return out;
}

// A whole decimal number (sign allowed); false for anything else.
bool ReadInt(const std::string& text, s32& out)
{
    // strtol would give 0 for an empty text and stop at its terminator, which the test below would
    // take as a valid number.
    if (text.empty())
        return false;
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    // The parse must end at the terminator, so "12px" and "abc" are refused. out is written only
    // on success, so callers keep their defaults otherwise.
    if (!end || *end != 0 || v < -2147483647L - 1 || v > 2147483647L)
        return false;
    out = (s32)v;
    return true;
}

// Accepts true and false in either case, or a whole number where anything but 0 is true: "2" gives
// true, "0" false. "yes" fails and leaves out as it was.
bool ReadBool(const std::string& text, bool& out)
{
    if (strcasecmp(text.c_str(), "true") == 0)
        out = true;
    else if (strcasecmp(text.c_str(), "false") == 0)
        out = false;
    else
    {
        s32 v = 0;
        if (!ReadInt(text, v))
            return false;
        out = v != 0;
    }
    return true;
}

// The Boolean of the first field; false (nothing to do) when it is missing or not a Boolean.
bool FirstBool(const oxVString& words, bool& out)
{
    const std::vector<std::string> f = Fields(words);
    return !f.empty() && ReadBool(f[0], out);
}

// Uses s_GetInstance and not g_pEngine, so a command issued without an engine does nothing instead
// of raising a report.
mgEngineDx* Engine() { return mgEngineDx::s_GetInstance(); }

// Names and help texts must fit their fixed arrays, terminator included, or the table does not
// compile. The argument limits count words, not comma fields: "true,novsync" is a single argument.
// New rows go before the end row, since RegisterCommands stops there.
const mgEngineCommand s_Commands[] = {
    {"mgBkColor", &mgEngineDx::CmdBkColor, 1, 1, "mgBkColor Red,Green,Blue"},
    {"mgFPS", &mgEngineDx::CmdFrameRate, 1, 1, "(same as mgFrameRate) : mgFPS Boolean"},
    {"mgFR", &mgEngineDx::CmdFrameRate, 1, 1, "(same as mgFrameRate) : mgFR Boolean"},
    {"mgFrameRate", &mgEngineDx::CmdFrameRate, 1, 1, "mgFrameRate Boolean"},
    {"mgGfxStats", &mgEngineDx::CmdGfxStats, 1, 1, "mgGfxStats Boolean"},
    {"mgMemory", &mgEngineDx::CmdMemory, 1, 1, "mgMemory Boolean"},
    {"mgAlloc", &mgEngineDx::CmdAlloc, 1, 1, "mgAlloc Boolean"},
    {"mgNodes", &mgEngineDx::CmdNodes, 1, 1, "mgNodes Boolean"},
    {"mgWindowName", &mgEngineDx::CmdWindowName, 1, 1, "oxWindowName Name_without_space"},
    {"mgWindow", &mgEngineDx::CmdWindow, 1, 1, "mgWindow X,Y,Width,Height"},
    {"mgFullScreen", &mgEngineDx::CmdFullScreen, 1, 2, "mgFullScreen Boolean,novsync"},
    {"mgFullScreenSize", &mgEngineDx::CmdFullScreenSize, 1, 1, "mgFullScreenSize Width,Height"},
    {"mgSet3D", &mgEngineDx::CmdSet3D, 1, 1, "mgSet3D AdapterNumber,DeviceType,VertexProcessing,Depth"},
    {"mgDebugDraw", &mgEngineDx::CmdDebugDraw, 1, 1, "Turn on/off immediate mode (mgDebugDraw Boolean)"},
    {"mgStats", &mgEngineDx::CmdStats, 1, 1, "mgStats Boolean"},
    {"mgEndOfList", nullptr, 0, -1, ""},
};

struct ErrorCode
{
    s32 m_iCode;
    const char* m_pName;
};
// The codes have the top bit set and are therefore negative as s32; a comparison needs the same
// cast, as RegisterErrorCodes does for 0x80000144.
const ErrorCode s_ErrorCodes[] = {
    {(s32)0x80000100, "Graph Error"},          {(s32)0x80000101, "Bad version"},
    {(s32)0x80000102, "Enum device error"},    {(s32)0x80000103, "Mode error"},
    {(s32)0x80000104, "Window error"},         {(s32)0x80000105, "Init3D error"},
    {(s32)0x80000106, "Switch to REF"},        {(s32)0x80000107, "Font draw error"},
    {(s32)0x80000108, "Font init error"},      {(s32)0x80000109, "Font build error"},
    {(s32)0x8000010A, "Font open file"},       {(s32)0x8000010B, "State open file"},
    {(s32)0x8000010C, "Device lost error"},    {(s32)0x80000120, "Max open file"},
    {(s32)0x80000121, "Max parsing error"},    {(s32)0x80000140, "Image error"},
    {(s32)0x80000141, "Image read error"},     {(s32)0x80000142, "Image write error"},
    {(s32)0x80000143, "Image open error"},     {(s32)0x80000144, "Trace"},
    {(s32)0x80000145, "Shader parsing error"},
};
} // namespace

const mgEngineCommand* mgEngineDx::GetCommandTable() { return s_Commands; }

void mgEngineDx::RegisterCommands()
{
    oxInstruction* table = oxInstruction::s_GetInstance();
    if (!table)
        return;
    // Either mark of the end row stops the loop, so a row with a null handler would also hide the
    // rows after it.
    for (const mgEngineCommand* row = s_Commands; row->m_pHandler && std::strcmp(row->m_szName, "mgEndOfList") != 0;
         ++row)
    {
        // The copies below take whole arrays by the size of the destination. Equal sizes keep them
        // from reading past the row and carry the terminator along.
        static_assert(sizeof(oxInstructionDesc::m_szName) == sizeof(mgEngineCommand::m_szName) &&
                      sizeof(oxInstructionDesc::m_szHelp) == sizeof(mgEngineCommand::m_szHelp));
        oxInstructionDesc desc{};
        std::memcpy(desc.m_szName, row->m_szName, sizeof(desc.m_szName));
        desc.m_pFunc = row->m_pHandler;
        desc.m_iMinParam = row->m_iMinArgs;
        desc.m_iMaxParam = row->m_iMaxArgs;
        std::memcpy(desc.m_szHelp, row->m_szHelp, sizeof(desc.m_szHelp));
        table->Register(desc);
    }
}

void mgEngineDx::RegisterErrorCodes()
{
    oxErrorRegistry* registry = oxErrorRegistry::s_GetInstance();
    if (!registry)
        return;
    // Code 0x80000144, "Trace", goes to the registry's file handler; the other codes go to
    // OnEngineError and so open a message box.
    for (const ErrorCode& e : s_ErrorCodes)
        registry->Register(e.m_iCode, e.m_pName,
                           e.m_iCode == (s32)0x80000144 ? &oxErrorRegistry::FileHandler : &mgEngineDx::OnEngineError);
}

bool mgEngineDx::OnEngineError(const oxErrorRecord& record)
{
    // snprintf cuts longer text to fit and still terminates it. A record without a name shows its
    // code in hexadecimal, such as "80000104".
    char message[2048];
    if (record.m_pName)
        std::snprintf(message, sizeof(message), "%s", record.m_pName);
    else
        std::snprintf(message, sizeof(message), "%x", (u32)record.m_iCode);
    const char* file = record.m_pFile ? record.m_pFile : "";
    // Keeps what follows the last backslash: "src\low\a.cpp" becomes "a.cpp". A path with forward
    // slashes only stays whole.
    if (const char* slash = std::strrchr(file, '\\'))
        file = slash + 1;
    // Logged before the box opens, because MessageBoxA blocks until the user answers and the log
    // should already hold the error by then.
    OX_ERROR(s_EngineDxCommandsModule, "%s Filename = %s, Line = %d, Info = %s", message, file, record.m_iLine,
             record.m_szText);
    // GetActiveWindow may give null, leaving the box without an owner; the task-modal flag then
    // still disables the thread's other top-level windows.
    const UINT modal = MB_TASKMODAL | MB_SETFOREGROUND;
    if (record.m_pCondition)
    {
        char caption[512];
        std::snprintf(caption, sizeof(caption), "Assertion failed : %s", record.m_pCondition);
        MessageBoxA(GetActiveWindow(), record.m_szText, caption, MB_RETRYCANCEL | MB_ICONINFORMATION | modal);
    }
    else
        MessageBoxA(GetActiveWindow(), record.m_szText, GetWindowName(), MB_ICONERROR | modal);
    return true;
}

// ---- Commands ----

void mgEngineDx::CmdBkColor(const oxVString& words, void*)
{
    mgEngineDx* engine = Engine();
    if (!engine || words.size() < 2)
        return;
    // Parsed into a local first, so a text that Parse refuses leaves the current background colour
    // alone.
    mgColor colour;
    u32 position = 0;
    if (colour.Parse(words[1].c_str(), position))
        engine->m_BackgroundColor = colour;
}

void mgEngineDx::CmdFrameRate(const oxVString& words, void*)
{
    bool on = false;
    if (Engine() && FirstBool(words, on))
        Engine()->ShowFrameRate(on);
}

void mgEngineDx::CmdGfxStats(const oxVString& words, void*)
{
    bool on = false;
    mgEngineDx* engine = Engine();
    if (!engine || !FirstBool(words, on))
        return;
    // The display is switched on for either value: "mgGfxStats false" clears the flags below but
    // does not hide the statistics. CmdStats is the command that hides them.
    engine->ShowStats(true);
    // The bits add up to 0x3F98; bits 1, 2, 4, 32 and 64 are outside this command and keep their
    // state.
    engine->SetStatsFlag(8 | 16 | 128 | 256 | 512 | 1024 | 2048 | 4096 | 8192, on);
}

void mgEngineDx::CmdMemory(const oxVString& words, void*)
{
    bool on = false;
    if (Engine() && FirstBool(words, on))
        Engine()->ShowMemoryStats(on);
}

void mgEngineDx::CmdAlloc(const oxVString& words, void*)
{
    bool on = false;
    if (Engine() && FirstBool(words, on))
        Engine()->ShowAllocatorStats(on);
}

void mgEngineDx::CmdNodes(const oxVString& words, void*)
{
    bool on = false;
    if (Engine() && FirstBool(words, on))
        Engine()->ShowNodeAllocatorStats(on);
}

void mgEngineDx::CmdWindowName(const oxVString& words, void*)
{
    // Needs no engine, as the name is set through a static method. An empty name is ignored.
    if (words.size() >= 2 && words[1].GetLength())
        SetWindowName(words[1].c_str());
}

void mgEngineDx::CmdWindow(const oxVString& words, void*)
{
    const std::vector<std::string> f = Fields(words);
    s32 v[4];
    if (!Engine() || f.size() < 4)
        return;
    // All four numbers must parse before anything is applied, so a bad field cannot leave a
    // half-changed rectangle.
    for (int i = 0; i < 4; ++i)
        if (!ReadInt(f[i], v[i]))
            return;
    // X and Y may be negative, as on a monitor left of the primary one. Sizes may not: cast to
    // u32, -1 would become 4294967295.
    if (v[2] < 0 || v[3] < 0)
        return;
    Engine()->SetWindowRect(v[0], v[1], (u32)v[2], (u32)v[3]);
}

void mgEngineDx::CmdFullScreen(const oxVString& words, void*)
{
    const std::vector<std::string> f = Fields(words);
    bool on = false;
    mgEngineDx* engine = Engine();
    if (!engine || f.empty() || !ReadBool(f[0], on))
        return;
    // The command speaks of full screen while the setting stores windowed, hence the inversion.
    // Only the setting changes here, no window or swap chain is switched; WndProc, however, reads
    // it through IsWindowed from the next message on.
    engine->m_Settings.m_bWindowed = on ? 0 : 1;
    // The second field can only turn vertical sync off. "true" alone leaves it as it was, and
    // "false,novsync" clears it too.
    if (f.size() >= 2 && strcasecmp(f[1].c_str(), "NOVSYNC") == 0)
        engine->m_Settings.m_bVSync = 0;
}

void mgEngineDx::CmdFullScreenSize(const oxVString& words, void*)
{
    const std::vector<std::string> f = Fields(words);
    s32 w = 0, h = 0;
    if (Engine() && f.size() >= 2 && ReadInt(f[0], w) && ReadInt(f[1], h))
        Engine()->SetFullScreenSize(w, h);
}

void mgEngineDx::CmdSet3D(const oxVString& words, void*)
{
    const std::vector<std::string> f = Fields(words);
    // a and b are the values used when the optional fields are absent: "0,HAL,x,32" calls Set3D
    // with adapter 0, "HAL", depth 32, a 0 and b 16. An optional field that is present but not a
    // number drops the whole command.
    s32 adapter = 0, depth = 0, a = 0, b = 16;
    if (!Engine() || f.size() < 4 || !ReadInt(f[0], adapter) || !ReadInt(f[3], depth))
        return;
    // The vertex-processing field is read and not used; the two further numbers are optional.
    if (f.size() >= 5 && !ReadInt(f[4], a))
        return;
    if (f.size() >= 6 && !ReadInt(f[5], b))
        return;
    Engine()->Set3D((u32)adapter, f[1].c_str(), (u32)depth, a, b);
}

void mgEngineDx::CmdDebugDraw(const oxVString& words, void*)
{
    bool on = false;
    if (Engine() && FirstBool(words, on))
        Engine()->SetDebugDraw(on);
}

void mgEngineDx::CmdStats(const oxVString& words, void*)
{
    bool on = false;
    // Changes the display switch alone; the flags chosen with CmdGfxStats survive and apply again
    // when the display returns.
    if (Engine() && FirstBool(words, on))
        Engine()->ShowStats(on);
}

// ---- The engine's own window ----

bool mgEngineDx::CreateEngineWindow()
{
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof(wc);
    wc.style = CS_CLASSDC;
    wc.lpfnWndProc = (WNDPROC)&mgEngineDx::WndProc;
    wc.hInstance = instance;
    wc.lpszClassName = "VIRiv Example";
    // Registration also fails when the class already exists, so a failure is not fatal here. If
    // the class is really unusable, CreateWindowExA fails below. The flag records that this engine
    // did the registering.
    if (RegisterClassExA(&wc))
        m_bWindowClassRegistered = true;
    const bool windowed = m_Settings.m_bWindowed == 1;
    const DWORD style = windowed ? (WS_VISIBLE | WS_OVERLAPPEDWINDOW) : WS_VISIBLE;
    // RECT holds edges, not sizes: position 100,50 with size 800 by 600 becomes 100, 50, 900, 650.
    RECT rc = windowed ? RECT{m_Settings.m_iWindowX, m_Settings.m_iWindowY,
                              m_Settings.m_iWindowX + (LONG)m_Settings.m_uWindowWidth,
                              m_Settings.m_iWindowY + (LONG)m_Settings.m_uWindowHeight}
                       : RECT{0, 0, m_Settings.m_iFullScreenWidth, m_Settings.m_iFullScreenHeight};
    // Grows the rectangle by the frame and caption of this style, so that the client area, not the
    // outer window, gets the requested size. FALSE means no menu bar.
    AdjustWindowRect(&rc, style, FALSE);
    // WndProc already receives messages during this call, while m_hWnd is not yet assigned; code
    // there should use its window parameter.
    HWND window = CreateWindowExA(0, "VIRiv Example", GetWindowName(), style, rc.left, rc.top, rc.right - rc.left,
                                  rc.bottom - rc.top, GetDesktopWindow(), nullptr, instance, nullptr);
    if (!window)
        return false;
    m_hWnd = window;
    m_uWindowStyle = (u32)GetWindowLongPtrA(window, GWL_STYLE);
    // The system may give the window another size than requested, so the back-buffer size is taken
    // from the real client area.
    RECT client{};
    GetClientRect(window, &client);
    m_uBackBufferWidth = (u32)(client.right - client.left);
    m_uBackBufferHeight = (u32)(client.bottom - client.top);
    return true;
}

// Most cases note a state and break, so that DefWindowProcA still handles the message. Only
// WM_DESTROY and the system commands blocked in full screen return early.
intptr_t mgEngineDx::WndProc(HWND window, u32 message, uintptr_t wParam, intptr_t lParam)
{
    mgEngineDx* engine = Engine();
    if (!engine)
        return DefWindowProcA(window, message, wParam, lParam);
    switch (message)
    {
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    case WM_SIZE:
        // Set first and cleared again by the hidden cases below, so that any other size message,
        // such as a restore after minimising, makes the window renderable again.
        engine->m_bRenderable = 1;
        switch (wParam)
        {
        case SIZE_MINIMIZED:
            engine->SetActive(false);
            engine->m_bRenderable = 0;
            break;
        // Sent when another window is maximised over this one: drawing stops, but the active state
        // is left to the focus messages.
        case SIZE_MAXHIDE:
            engine->m_bRenderable = 0;
            break;
        case SIZE_MAXIMIZED:
            engine->SetActive(true);
            break;
        case SIZE_RESTORED:
        case SIZE_MAXSHOW:
            break;
        default:
            // A value the system does not send: reported as a fault of the build, the message goes on.
            OX_ERROR_BUILD(s_EngineDxCommandsModule, "Mais c koi donc ce message WM_SIZE a la con");
            break;
        }
        break;
    case WM_KILLFOCUS:
        // Marks the pointer as gone. WM_MOUSEMOVE stores values from 0 to 65535, so -1 cannot be
        // mistaken for a position.
        engine->m_iMouseX = -1;
        break;
    case WM_CANCELMODE:
        engine->SetActive(false);
        break;
    case WM_NCACTIVATE:
        // The message must still reach DefWindowProcA, which redraws the caption and gives the
        // answer that lets the activation change proceed.
        engine->SetActive(wParam != 0);
        break;
    case WM_SETFOCUS:
        engine->SetActive(true);
        break;
    case WM_SYSCOMMAND:
        if (!engine->IsWindowed())
            switch (wParam & 0xFFF0)
            {
            case SC_SIZE:
            case SC_MOVE:
            case SC_MAXIMIZE:
            case SC_KEYMENU:
            case SC_MONITORPOWER:
                // Returning here keeps the default handling from moving or resizing the
                // full-screen window, entering the menu loop on Alt, or powering down the monitor.
                return 1;
            default:
                break;
            }
        break;
    case WM_MOUSEMOVE:
        // The low word is x and the high word y, in client coordinates: lParam 0x00C80064 gives x
        // 100 and y 200.
        engine->m_iMouseX = (s32)(u16)(lParam & 0xFFFF);
        engine->m_iMouseY = (s32)(u16)((lParam >> 16) & 0xFFFF);
        break;
    case WM_MOUSEWHEEL:
        // The high word is signed: 120 for one notch forward, 0xFF88 for -120 backward. Each
        // message replaces the last value; nothing is summed.
        engine->m_iWheelDelta = (s32)(s16)((wParam >> 16) & 0xFFFF);
        break;
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
