// Platform settings read from the command line ("Platform/QuitAfterFrames=N", "Platform/Window=auto").
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <string>

#include "oxLog.h"
#include "oxStringUtils.h"
#include "tfWin32Backend.h"
#include "tfWin32Control.h"
#include "tfWin32Internal.h"

namespace
{
// Reads a frame count and a window mode from the command line into process-wide state and hands
// them to later queries. A frame count set from code is kept beside the parsed one and wins while
// it is zero or more, so the two can be set in either order. The counts are atomics; the mode
// string needs its mutex.
std::atomic<int> s_iQuitAfterFramesFromLine{0};
std::atomic<int> s_iQuitAfterFramesOverride{-1};
std::mutex s_WindowModeLock;
std::string s_sWindowMode = "auto";

// Nine digits is the limit because 999999999 still fits a 32-bit int, so the loop cannot overflow.
// Signs and spaces fail, and out is written only on success.
bool ParseCount(const std::string& text, int& out)
{
    if (text.empty() || text.size() > 9)
        return false;
    int value = 0;
    for (char c : text)
    {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    out = value;
    return true;
}
} // namespace

namespace tfWin32Detail
{
void ApplyCommandLineSettings(const std::u16string& commandLine)
{
    int quitAfter = 0;
    std::string windowMode = "auto";
    int count = 0;
    LPWSTR* args = CommandLineToArgvW(commandLine.c_str(), &count);
    // Index 0 is the program name. A later duplicate wins, and splitting at the first '=' leaves
    // any further '=' in the value.
    for (int i = 1; args && i < count; ++i)
    {
        std::string arg = ToUtf8(args[i]);
        size_t eq = arg.find('=');
        if (eq == std::string::npos)
            continue;
        std::string name = arg.substr(0, eq);
        std::string value = arg.substr(eq + 1);
        if (oxStringUtil::EqualsNoCase(name.c_str(), "Platform/Window"))
            windowMode = value;
        if (!oxStringUtil::EqualsNoCase(name.c_str(), "Platform/QuitAfterFrames"))
            continue;
        int parsed = 0;
        if (ParseCount(value, parsed))
            quitAfter = parsed;
        else
            OX_ERROR("WIN32", "Platform/QuitAfterFrames: '%s' is not a frame count, ignored", value.c_str());
    }
    LocalFree(args);
    s_iQuitAfterFramesFromLine.store(quitAfter);
    std::lock_guard<std::mutex> g(s_WindowModeLock);
    s_sWindowMode = windowMode;
}

std::string GetWindowModeSetting()
{
    std::lock_guard<std::mutex> g(s_WindowModeLock);
    return s_sWindowMode;
}

void ResetQuitAfterFramesOverride() { s_iQuitAfterFramesOverride.store(-1); }

int GetQuitAfterFrames()
{
    // Any negative override lets the command-line count through; an override of 0 still wins.
    int forced = s_iQuitAfterFramesOverride.load();
    return forced >= 0 ? forced : s_iQuitAfterFramesFromLine.load();
}
} // namespace tfWin32Detail

void tfWin32SetQuitAfterFrames(int frames) { s_iQuitAfterFramesOverride.store(frames); }
