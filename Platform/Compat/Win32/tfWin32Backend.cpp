// Choice of the window back end: "Platform/Window" = "auto", "sdl" or "headless".
#include "tfWin32Backend.h"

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
    }
}
} // namespace tfWin32Detail

bool tfWin32SelectWindowBackend(const char* mode)
{
    const std::string wanted = mode && *mode ? mode : "auto";
    const bool sdl = oxStringUtil::EqualsNoCase(wanted.c_str(), "sdl");
    const bool automatic = oxStringUtil::EqualsNoCase(wanted.c_str(), "auto");
    tfWin32Detail::ResetWindowBackend();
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
    std::unique_ptr<tfWin32Detail::WindowBackend> backend;
    if (DisplayNamed(why))
        backend = tfWin32Detail::StartSdlBackend(why);
    if (!backend)
    {
        if (sdl)
        {
            OX_ERROR(TF_WIN32_LOG_MODULE, "Platform/Window=sdl: no window can be opened: %s", why.c_str());
            return false;
        }
        OX_WARNING(TF_WIN32_LOG_MODULE, "Platform/Window=auto: %s; running headless", why.c_str());
        return true;
    }
    OX_INFO(TF_WIN32_LOG_MODULE, "Platform/Window=%s: windows on the display through SDL", sdl ? "sdl" : "auto");
    std::lock_guard<std::mutex> g(s_BackendLock);
    s_pBackend = std::move(backend);
    return true;
}

bool tfWin32StartWindowBackend() { return tfWin32SelectWindowBackend(tfWin32Detail::GetWindowModeSetting().c_str()); }

const char* tfWin32GetWindowBackendName() { return tfWin32Detail::GetWindowBackend().Name(); }
