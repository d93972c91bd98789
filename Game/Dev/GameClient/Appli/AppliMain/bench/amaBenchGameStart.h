// What the bench programs that play the sample city in a process of their own share: a temporary
// home removed with its value, the game started from its command words up to its first month, and
// a display frame asked for and drawn.
#pragma once

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "WinMain.h"
#include "amaHeadlessRun.h"
#include "amaMainApplication.h"
#include "amaMainController.h"
#include "cglTimeDesc.h"
#include "dbDisplayManager.h"
#include "oxPath.h"
#include "tfWin32Control.h"

// A folder made under /tmp from the pattern (its last six characters "XXXXXX"), removed with the value.
struct amaBenchHome
{
    char m_szPath[64] = {};
    bool m_bMade = false;
    explicit amaBenchHome(const char* pattern)
    {
        std::snprintf(m_szPath, sizeof(m_szPath), "%s", pattern);
        m_bMade = mkdtemp(m_szPath) != nullptr;
    }
    ~amaBenchHome()
    {
        std::error_code ignored;
        if (m_bMade)
            std::filesystem::remove_all(m_szPath, ignored);
    }
    amaBenchHome(const amaBenchHome&) = delete;
    amaBenchHome& operator=(const amaBenchHome&) = delete;
};

// Starts the game with the words (the program's name first) in the home given (HOME, and the XDG folders below it) and plays it until
// its first month has begun. The application made is handed out even when it does not get there;
// false then, with why said.
inline bool amaBenchStartGame(const std::string& home, std::vector<std::string>& words,
                              amaMainApplication*& application, std::string& why)
{
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_STATE_HOME", (home + "/state").c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    std::vector<char*> arguments;
    for (std::string& word : words)
        arguments.push_back(word.data());
    tfWin32SetCommandLine((int)arguments.size(), arguments.data());
    oxUniFileFunc::StoreApplicationDirName();
    amaMainApplication::RegisterAllocators();
    application = new amaMainApplication();
    amaInitParams params;
    params.m_pWndProc = &MainWndProc;
    if (!application->Init(params))
    {
        why = "the game did not start";
        return false;
    }
    const amaMainController* controller = application->GetMainController();
    const amaHeadlessRun* run = controller ? controller->GetHeadlessRun() : nullptr;
    if (!run)
    {
        why = "no headless run";
        return false;
    }
    for (u32 frames = 0; run->GetTurnsBegun() < 1; ++frames)
        if (frames > 20000 || !application->Frame(false))
        {
            why = "the city did not reach its first month";
            return false;
        }
    return true;
}

// One frame of the display alone, asked for (without a window on a display only such frames are
// drawn) and culled in the frame; frame counts the frames.
inline void amaBenchDrawnFrame(dbDisplayManager& display, u32& frame)
{
    display.ForceSynchronousVisibility();
    display.RequestDrawnFrame();
    cglTimeDesc time;
    time.m_uFrame = ++frame;
    display.OnFrame(time);
}
