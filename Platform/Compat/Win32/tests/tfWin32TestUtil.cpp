/*
 * Keeps one list of window messages for the process, which both procedures append to and the tests
 * read and clear.
 */
#include "tfWin32TestUtil.h"

std::vector<tfRecordedMessage>& tfRecorded()
{
    static std::vector<tfRecordedMessage> s_Messages;
    return s_Messages;
}

std::vector<tfRecordedMessage> tfRecordedOf(UINT msg)
{
    std::vector<tfRecordedMessage> out;
    for (const tfRecordedMessage& m : tfRecorded())
        if (m.msg == msg)
            out.push_back(m);
    return out;
}

LRESULT CALLBACK tfRecordingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Recorded before DefWindowProcW, which may send further messages from within the call;
    // WM_CLOSE thus stands before its WM_DESTROY.
    tfRecorded().push_back({hwnd, msg, wParam, lParam});
    if (msg == WM_DESTROY)
    {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK tfSilentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    tfRecorded().push_back({hwnd, msg, wParam, lParam});
    return 0;
}

HWND tfMakeWindow(const char16_t* className, WNDPROC proc, DWORD style, int x, int y, int width, int height,
                  LPVOID param)
{
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = proc;
    wc.lpszClassName = className;
    // Room for two pointer-sized values, at offsets 0 and 8.
    wc.cbWndExtra = 16;
    // A name already registered is accepted, and its class keeps the procedure it was first given.
    if (!RegisterClassExW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        return nullptr;
    return CreateWindowExW(0, className, u"Test", style, x, y, width, height, nullptr, nullptr, nullptr, param);
}
