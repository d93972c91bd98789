#pragma once
// Shared state between the stand-in's source files (not for game code).
#include <string>
#include <vector>

#include "tfWin32.h"

#define TF_WIN32_LOG_MODULE "WIN32"

namespace tfWin32Detail
{
// Reads the platform settings carried by the command line (called when it changes).
void ApplyCommandLineSettings(const std::u16string& commandLine);
// Frames of the message loop after which the windows are closed (0: never).
int GetQuitAfterFrames();
void ResetQuitAfterFramesOverride();

// 16-bit text to UTF-8 (null gives "").
std::string ToUtf8(const char16_t* text);
std::u16string ToU16(const char16_t* text);
// Comparison without case of the ASCII letters.
bool EqualsNoCase(const std::u16string& a, const std::u16string& b);

// Fresh handle value, never reused in the process (so stale handles are always detected).
uintptr_t NewHandleValue();

// Windows (tfWin32Window.cpp).
// The procedure of a window still in the table (found tells whether it is).
WNDPROC GetLiveWindowProc(HWND hwnd, bool* found);
// Top-level windows with a procedure that are not being destroyed.
std::vector<HWND> GetClosableTopLevelWindows();
// Minimises or restores; WM_SIZE is sent when the state changes.
void SetMinimized(HWND hwnd, bool minimized);
POINT GetCursorScreenPos();
void SetCursorScreenPos(POINT p);
void ResetWindows();

// Queue (tfWin32Queue.cpp).
void DropQueuedMessages(HWND hwnd);

void ResetGdi();
void ResetSystem();
void ResetClipboard();
} // namespace tfWin32Detail
