#pragma once
// Helpers shared by the stand-in's tests: a window procedure that records what it gets.
#include <gtest/gtest.h>

#include <vector>

#include "tfWin32Control.h"

struct tfRecordedMessage
{
    HWND hwnd;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
};

// Everything the recording procedures received, in order.
std::vector<tfRecordedMessage>& tfRecorded();
// Messages of one kind received so far.
std::vector<tfRecordedMessage> tfRecordedOf(UINT msg);

// Records, then answers like a game window: WM_DESTROY posts the quit message, everything
// else goes to DefWindowProcW.
LRESULT CALLBACK tfRecordingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Records and answers 0 to everything (WM_CLOSE does not destroy).
LRESULT CALLBACK tfSilentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Registers a class for proc and creates a top-level window of it.
HWND tfMakeWindow(const char16_t* className, WNDPROC proc, DWORD style = WS_OVERLAPPEDWINDOW, int x = 10, int y = 20,
                  int width = 640, int height = 480, LPVOID param = nullptr);

// Every test starts from an empty stand-in.
class tfWin32Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tfWin32Reset();
        tfRecorded().clear();
    }
    void TearDown() override { tfWin32Reset(); }
};
