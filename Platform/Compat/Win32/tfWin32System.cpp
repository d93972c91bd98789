// Message boxes that never block, debugger output, the per-thread last error and its text.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "oxDialog.h"
#include "oxLog.h"
#include "oxStringUtils.h"
#include "tfWin32Control.h"
#include "tfWin32Internal.h"

namespace
{
// Answers message boxes without waiting for a person, writes debug text to stderr and turns error
// codes into text. A message box is logged first, then offered to an installed hook, and falls
// back to the button that is the default for its type. The last error lives in thread-local
// storage, so a failing call on one thread does not disturb the value another thread reads. The
// hook is shared by all threads and is guarded by a mutex.
thread_local DWORD t_uLastError = 0;

// Guards the hook and its user pointer as a pair, so a caller never combines a new function with
// an old pointer.
std::mutex s_HookLock;
tfWin32MessageBoxHook s_pMessageBoxHook = nullptr;
void* s_pMessageBoxHookUser = nullptr;

// The answer a person pressing Enter gives: the default button of the box.
int DefaultAnswer(UINT type)
{
    // The row is the MB_TYPEMASK value, so the rows must stay in the numeric order of the MB_
    // constants; the column is the default button. Boxes with fewer than three buttons repeat an
    // answer to fill the row. MB_YESNO | MB_DEFBUTTON2 picks row 4, column 1, which is IDNO.
    static const int kButtons[][3] = {
        {IDOK, IDOK, IDOK},                 // MB_OK
        {IDOK, IDCANCEL, IDCANCEL},         // MB_OKCANCEL
        {IDABORT, IDRETRY, IDIGNORE},       // MB_ABORTRETRYIGNORE
        {IDYES, IDNO, IDCANCEL},            // MB_YESNOCANCEL
        {IDYES, IDNO, IDNO},                // MB_YESNO
        {IDRETRY, IDCANCEL, IDCANCEL},      // MB_RETRYCANCEL
        {IDCANCEL, IDTRYAGAIN, IDCONTINUE}, // MB_CANCELTRYCONTINUE
    };
    UINT set = type & MB_TYPEMASK;
    if (set > MB_CANCELTRYCONTINUE)
        set = MB_OK;
    // MB_DEFBUTTON2 is 0x100, so the shift yields 1. A fourth default button would index past the
    // row and becomes the first.
    UINT which = (type & MB_DEFMASK) >> 8;
    if (which > 2)
        which = 0;
    return kButtons[set][which];
}

struct ErrorText
{
    DWORD code;
    const char* text;
};

const ErrorText kErrorTexts[] = {
    {ERROR_SUCCESS, "Operation succeeded."},
    {ERROR_FILE_NOT_FOUND, "File not found."},
    {ERROR_PATH_NOT_FOUND, "Path not found."},
    {ERROR_ACCESS_DENIED, "Access denied."},
    {ERROR_INVALID_HANDLE, "Invalid handle."},
    {ERROR_NOT_ENOUGH_MEMORY, "Not enough memory."},
    {ERROR_BAD_FORMAT, "The file does not have the expected format."},
    {ERROR_INVALID_DATA, "Invalid data."},
    {ERROR_INVALID_PARAMETER, "Invalid parameter."},
    {ERROR_INSUFFICIENT_BUFFER, "The buffer is too small."},
    {ERROR_MOD_NOT_FOUND, "Module not found."},
    {ERROR_PROC_NOT_FOUND, "Procedure not found."},
    {ERROR_MR_MID_NOT_FOUND, "No message text for this code."},
    {ERROR_INVALID_WINDOW_HANDLE, "Invalid window handle."},
    {ERROR_CANNOT_FIND_WND_CLASS, "Window class not found."},
    {ERROR_CLASS_ALREADY_EXISTS, "Window class already registered."},
    {ERROR_CLASS_DOES_NOT_EXIST, "Window class not registered."},
    {ERROR_CLASS_HAS_WINDOWS, "Window class still has windows."},
    {ERROR_INVALID_INDEX, "Invalid index."},
    {ERROR_RESOURCE_NAME_NOT_FOUND, "Resource not found."},
};

std::string TextOfCode(DWORD code)
{
    for (const ErrorText& e : kErrorTexts)
        if (e.code == code)
            return e.text;
    // The longest result, with a ten-digit code, is 25 characters, so 64 bytes are enough.
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "Unknown error %u.", (unsigned)code);
    return buffer;
}
} // namespace

namespace tfWin32Detail
{
void ResetSystem()
{
    std::lock_guard<std::mutex> g(s_HookLock);
    s_pMessageBoxHook = nullptr;
    s_pMessageBoxHookUser = nullptr;
}
} // namespace tfWin32Detail

int MessageBoxW(HWND hWnd, LPCWSTR lpText, LPCWSTR lpCaption, UINT uType)
{
    std::string caption = tfWin32Detail::ToUtf8(lpCaption ? lpCaption : u"Error");
    std::string text = tfWin32Detail::ToUtf8(lpText);
    if ((uType & MB_ICONMASK) == MB_ICONERROR)
        OX_ERROR("APPLI", "%s: %s", caption.c_str(), text.c_str());
    else
        OX_INFO("APPLI", "%s: %s", caption.c_str(), text.c_str());
    std::fprintf(stderr, "[%s] %s\n", caption.c_str(), text.c_str());

    // The pair is copied under the lock and called after it is released: s_HookLock is not
    // recursive, so a hook that installs another hook would otherwise deadlock.
    tfWin32MessageBoxHook hook;
    void* user;
    {
        std::lock_guard<std::mutex> g(s_HookLock);
        hook = s_pMessageBoxHook;
        user = s_pMessageBoxHookUser;
    }
    if (hook)
    {
        // A hook returns 0 to decline, and the default button is used instead.
        int answer = hook(user, hWnd, lpText, lpCaption, uType);
        if (answer != 0)
            return answer;
    }
    return DefaultAnswer(uType);
}

void OutputDebugStringW(LPCWSTR lpOutputString)
{
    if (!lpOutputString)
        return;
    std::string text = tfWin32Detail::ToUtf8(lpOutputString);
    std::fputs(text.c_str(), stderr);
}

void OutputDebugStringA(LPCSTR lpOutputString)
{
    if (lpOutputString)
        std::fputs(lpOutputString, stderr);
}

BOOL IsDebuggerPresent() { return oxDebugger::IsAttached() ? TRUE : FALSE; }

DWORD GetLastError() { return t_uLastError; }

void SetLastError(DWORD dwErrCode) { t_uLastError = dwErrCode; }

DWORD FormatMessageW(DWORD dwFlags, const void* lpSource, DWORD dwMessageId, DWORD dwLanguageId, LPWSTR lpBuffer,
                     DWORD nSize, void* Arguments)
{
    // Only system message texts are supported; a request without that flag, or without a buffer,
    // fails before anything is written.
    if (!(dwFlags & FORMAT_MESSAGE_FROM_SYSTEM) || !lpBuffer)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string text = TextOfCode(dwMessageId) + "\r\n";
    std::u16string wide = oxStringUtil::Utf8ToU16(text.c_str(), text.size());
    // The byte count includes the terminator, while the returned lengths leave it out.
    size_t bytes = (wide.size() + 1) * sizeof(char16_t);
    if (dwFlags & FORMAT_MESSAGE_ALLOCATE_BUFFER)
    {
        // lpBuffer is really the address of a pointer; the block is freed with LocalFree.
        char16_t* block = (char16_t*)std::malloc(std::max<size_t>(bytes, (size_t)nSize * sizeof(char16_t)));
        if (!block)
        {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return 0;
        }
        std::memcpy(block, wide.c_str(), bytes);
        *(LPWSTR*)lpBuffer = block;
        return (DWORD)wide.size();
    }
    // nSize counts characters including the terminator. "File not found." plus the line break is
    // 17 characters, so 18 is the smallest nSize that works; nothing is copied when the text does
    // not fit.
    if (wide.size() + 1 > nSize)
    {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(lpBuffer, wide.c_str(), bytes);
    return (DWORD)wide.size();
}

void tfWin32SetMessageBoxHook(tfWin32MessageBoxHook hook, void* user)
{
    std::lock_guard<std::mutex> g(s_HookLock);
    s_pMessageBoxHook = hook;
    s_pMessageBoxHookUser = user;
}
