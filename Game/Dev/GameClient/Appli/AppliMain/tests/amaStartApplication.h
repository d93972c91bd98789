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

// Starts the application with the arguments (settings) on the command line.
inline amaMainApplication* StartApplication(const char* arguments, HWND adopt = nullptr)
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
    std::vector<std::string> words{"townforge"};
    std::istringstream in(arguments);
    for (std::string w; in >> w;)
        words.push_back(w);
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    tfWin32SetCommandLine((int)argv.size(), argv.data());
    return WinMain(GetModuleHandleW(nullptr), nullptr, GetCommandLineW(), 0);
}

inline int Finish(amaMainApplication* application, int code)
{
    application->Shutdown();
    delete application;
    return code;
}
