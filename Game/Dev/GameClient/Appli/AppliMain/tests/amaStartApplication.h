#pragma once
// The application started in the test process as the program starts it, for
// cases that run in a child process (the start-up owns process-wide singletons).
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "WinMain.h"
#include "amaMainApplication.h"
#include "oxPath.h"
#include "tfWin32Control.h"
#include "TestSupport/tfChildCheck.h"

// The program's command line: its name, then the arguments (settings) split at blanks; the words
// stay until the next call.
inline void SetProgramCommandLine(const char* arguments)
{
    static std::vector<std::string> s_vWords;
    s_vWords = {"townforge"};
    std::istringstream in(arguments);
    for (std::string word; in >> word;)
        s_vWords.push_back(word);
    std::vector<char*> argv;
    for (std::string& word : s_vWords)
        argv.push_back(word.data());
    tfWin32SetCommandLine((int)argv.size(), argv.data());
}

// Starts the application with the arguments (settings) on the command line.
inline amaMainApplication* StartApplication(const char* arguments, HWND adopt = nullptr)
{
    SetProgramCommandLine(arguments);
    oxUniFileFunc::StoreApplicationDirName(); // as the process entry does
    amaMainApplication::RegisterAllocators();
    amaMainApplication* application = new amaMainApplication();
    amaInitParams params;
    params.m_hWnd = adopt;
    params.m_pWndProc = &MainWndProc;
    if (!application->Init(params))
        std::exit(TF_CHILD_FAILED(100, "!application->Init(params)", "arguments " << arguments));
    return application;
}

// The process entry itself with the arguments (settings) on the command line, as the program
// runs it: the crash translator installed, the application started, run and shut down.
inline int RunEntry(const char* arguments)
{
    SetProgramCommandLine(arguments);
    return WinMain(GetModuleHandleW(nullptr), nullptr, GetCommandLineW(), 0);
}

inline int Finish(amaMainApplication* application, int code)
{
    application->Shutdown();
    delete application;
    return code;
}
