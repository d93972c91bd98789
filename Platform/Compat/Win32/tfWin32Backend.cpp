// Choice of the window back end: "Platform/Window" = "auto", "sdl" or "headless".
#include "tfWin32Backend.h"

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "oxLog.h"
#include "oxStringUtils.h"
#include "tfWin32Control.h"
#include "tfWin32Internal.h"

namespace
{
// Windows are objects with a message queue and nothing else: every hook keeps its default.
class HeadlessBackend final : public tfWin32Detail::WindowBackend
{
public:
    const char* Name() const override { return "headless"; }
};

std::mutex s_BackendLock;
std::unique_ptr<tfWin32Detail::WindowBackend> s_pBackend;

// What the choice of back end reports. The process entry chooses before the log configuration
// is read, so its Info and Warning lines wait for the message loop's first look at the queue
// (by then the terminal's level is known); an Error is logged at once.
struct Report
{
    bool warning = false;
    std::string text;
};
std::vector<Report> s_vDeferred;
std::atomic<bool> s_bDeferred{false};

void Emit(const Report& r)
{
    if (r.warning)
        OX_WARNING(TF_WIN32_LOG_MODULE, "%s", r.text.c_str());
    else
        OX_INFO(TF_WIN32_LOG_MODULE, "%s", r.text.c_str());
}

tfWin32Detail::WindowBackend& Headless()
{
    static HeadlessBackend s_Headless;
    return s_Headless;
}

// A display SDL could open: an X server or a Wayland compositor named by the environment.
bool DisplayNamed(std::string& why)
{
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((x && *x) || (wayland && *wayland))
        return true;
    why = "no display (DISPLAY and WAYLAND_DISPLAY are not set)";
    return false;
}
} // namespace

namespace tfWin32Detail
{
WindowBackend& GetWindowBackend()
{
    std::lock_guard<std::mutex> g(s_BackendLock);
    return s_pBackend ? *s_pBackend : Headless();
}

void ResetWindowBackend()
{
    std::unique_ptr<WindowBackend> old;
    {
        std::lock_guard<std::mutex> g(s_BackendLock);
        old = std::move(s_pBackend);
        s_vDeferred.clear();
        s_bDeferred.store(false);
    }
}

bool SelectBackend(const char* mode, bool defer)
{
    const std::string wanted = mode && *mode ? mode : "auto";
    const bool sdl = oxStringUtil::EqualsNoCase(wanted.c_str(), "sdl");
    const bool automatic = oxStringUtil::EqualsNoCase(wanted.c_str(), "auto");
    ResetWindowBackend();
    std::vector<Report> reports;
    std::unique_ptr<WindowBackend> backend;
    bool ok = true;
    if (!sdl && !automatic)
    {
        if (!oxStringUtil::EqualsNoCase(wanted.c_str(), "headless"))
            reports.push_back(
                {true, "Platform/Window: '" + wanted + "' is not auto, sdl or headless; running headless"});
        else
            reports.push_back({false, "Platform/Window=headless: windows without a screen"});
    }
    else
    {
        std::string why;
        std::string description;
        if (DisplayNamed(why))
            backend = StartSdlBackend(why, description);
        if (backend)
        {
            reports.push_back({false, description});
            reports.push_back({false, std::string("Platform/Window=") + (sdl ? "sdl" : "auto") +
                                          ": windows on the display through SDL"});
        }
        else if (sdl)
        {
            OX_ERROR(TF_WIN32_LOG_MODULE, "Platform/Window=sdl: no window can be opened: %s", why.c_str());
            ok = false;
        }
        else
            reports.push_back({true, "Platform/Window=auto: " + why + "; running headless"});
    }
    std::lock_guard<std::mutex> g(s_BackendLock);
    s_pBackend = std::move(backend);
    if (defer)
    {
        s_vDeferred = std::move(reports);
        s_bDeferred.store(!s_vDeferred.empty());
    }
    else
        for (const Report& r : reports)
            Emit(r);
    return ok;
}

void LogDeferredReports()
{
    if (!s_bDeferred.exchange(false))
        return;
    std::vector<Report> reports;
    {
        std::lock_guard<std::mutex> g(s_BackendLock);
        reports.swap(s_vDeferred);
    }
    for (const Report& r : reports)
        Emit(r);
}
} // namespace tfWin32Detail

bool tfWin32SelectWindowBackend(const char* mode) { return tfWin32Detail::SelectBackend(mode, false); }

bool tfWin32StartWindowBackend()
{
    return tfWin32Detail::SelectBackend(tfWin32Detail::GetWindowModeSetting().c_str(), true);
}

const char* tfWin32GetWindowBackendName() { return tfWin32Detail::GetWindowBackend().Name(); }
