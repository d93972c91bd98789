// Choice of the window back end: "Platform/Window" = "auto", "sdl" or "headless".
#include "tfWin32Backend.h"

#include <atomic>
#include <cstdlib>
#include <mutex>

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
// The fallback Warning of the process entry, logged when the message loop first looks at the
// queue: by then the log configuration (and the terminal's level) is read.
std::string s_sDeferredWarning;
std::atomic<bool> s_bWarningDeferred{false};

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
        s_sDeferredWarning.clear();
        s_bWarningDeferred.store(false);
    }
}

bool SelectBackend(const char* mode, bool deferWarning)
{
    const std::string wanted = mode && *mode ? mode : "auto";
    const bool sdl = oxStringUtil::EqualsNoCase(wanted.c_str(), "sdl");
    const bool automatic = oxStringUtil::EqualsNoCase(wanted.c_str(), "auto");
    ResetWindowBackend();
    if (!sdl && !automatic)
    {
        if (!oxStringUtil::EqualsNoCase(wanted.c_str(), "headless"))
            OX_WARNING(TF_WIN32_LOG_MODULE, "Platform/Window: '%s' is not auto, sdl or headless; running headless",
                       wanted.c_str());
        else
            OX_INFO(TF_WIN32_LOG_MODULE, "Platform/Window=headless: windows without a screen");
        return true;
    }
    std::string why;
    std::unique_ptr<WindowBackend> backend;
    if (DisplayNamed(why))
        backend = StartSdlBackend(why);
    if (!backend)
    {
        if (sdl)
        {
            OX_ERROR(TF_WIN32_LOG_MODULE, "Platform/Window=sdl: no window can be opened: %s", why.c_str());
            return false;
        }
        const std::string warning = "Platform/Window=auto: " + why + "; running headless";
        if (deferWarning)
        {
            std::lock_guard<std::mutex> g(s_BackendLock);
            s_sDeferredWarning = warning;
            s_bWarningDeferred.store(true);
        }
        else
            OX_WARNING(TF_WIN32_LOG_MODULE, "%s", warning.c_str());
        return true;
    }
    OX_INFO(TF_WIN32_LOG_MODULE, "Platform/Window=%s: windows on the display through SDL", sdl ? "sdl" : "auto");
    std::lock_guard<std::mutex> g(s_BackendLock);
    s_pBackend = std::move(backend);
    return true;
}

void LogDeferredWarning()
{
    if (!s_bWarningDeferred.exchange(false))
        return;
    std::string warning;
    {
        std::lock_guard<std::mutex> g(s_BackendLock);
        warning.swap(s_sDeferredWarning);
    }
    if (!warning.empty())
        OX_WARNING(TF_WIN32_LOG_MODULE, "%s", warning.c_str());
}
} // namespace tfWin32Detail

bool tfWin32SelectWindowBackend(const char* mode) { return tfWin32Detail::SelectBackend(mode, false); }

bool tfWin32StartWindowBackend()
{
    return tfWin32Detail::SelectBackend(tfWin32Detail::GetWindowModeSetting().c_str(), true);
}

const char* tfWin32GetWindowBackendName() { return tfWin32Detail::GetWindowBackend().Name(); }
