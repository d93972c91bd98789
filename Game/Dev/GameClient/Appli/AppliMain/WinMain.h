#pragma once
// Process entry of the game and the main window's procedure.
#include "oxTypes.h"
#include "tfWin32.h"

enum : u32
{
    E_AMA_CRASH_BUILD_NUMBER = 20150505,
};

// Returns the process exit code (-1 when start-up failed). An exception that escapes the game
// ends the process through EndAfterFatalException.
int WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPWSTR commandLine, int showCommand);
// The end of a run an exception left: logs "An exception left the game", writes the log files
// out and ends the process with exit code 255 (-1) at once, running no destructor or exit
// handler (they could wait for ever on a lock the failed frame holds).
[[noreturn]] void EndAfterFatalException();
LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Fatal signals (this platform's structured exceptions) write the mini-dump and end the
// process with exit code 255 (-1). WinMain installs it outside a debugger.
void InstallCrashTranslator();
// Writes the crash mini-dump through the Steam layer.
void CrashDumpTranslator(u32 code, void* exceptionPointers);
// True (and point filled) when the mouse position of lParam lies in the main window's client area.
bool IsPointInClient(LPARAM lParam, POINT& point, bool screenCoordinates);
// The same for the client area of the given window.
bool IsPointInWindowClient(HWND window, LPARAM lParam, POINT& point, bool screenCoordinates);
// The mouse part of the window procedure: a move, button or wheel message whose point lies in
// the window's client area goes to the input manager as its event. True for every mouse message
// (taken), false for any other.
bool ForwardMouseMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
