#pragma once
// The stand-in's reader of cursor files: the first image of a static cursor (.cur, or an icon
// file) or the first frame of an animated one (.ani). Every count and size is checked against
// the bytes present, so a damaged file gives a reason and no image.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tfWin32.h"

struct tfWin32CursorImage
{
    int m_iWidth = 0;
    int m_iHeight = 0;
    int m_iHotX = 0;
    int m_iHotY = 0;
    std::vector<uint8_t> m_vRgba; // width x height RGBA8 pixels, rows top first
};

// False with the reason when the bytes hold no readable cursor image.
bool tfWin32ReadCursorFile(const uint8_t* data, size_t size, tfWin32CursorImage& image, std::string& why);

// ---- Cursor calls of the stand-in ----
#define GCLP_HCURSOR (-12)
// A cursor read from a .cur or .ani file (the first frame); null with GetLastError when the file
// is missing, and with one Error report as well when it holds no readable cursor.
HCURSOR LoadCursorFromFileW(LPCWSTR lpFileName);
BOOL DestroyCursor(HCURSOR hCursor);
// GCLP_HCURSOR only: the class cursor of the window's class; the previous value is returned.
ULONG_PTR SetClassLongPtrW(HWND hWnd, int nIndex, LONG_PTR dwNewLong);
ULONG_PTR GetClassLongPtrW(HWND hWnd, int nIndex);
inline ULONG_PTR SetClassLongPtr(HWND hWnd, int nIndex, LONG_PTR dwNewLong)
{
    return SetClassLongPtrW(hWnd, nIndex, dwNewLong);
}
inline ULONG_PTR GetClassLongPtr(HWND hWnd, int nIndex) { return GetClassLongPtrW(hWnd, nIndex); }
// The cursor SetCursor made current last (null: none, the cursor hidden).
HCURSOR GetCursor();
// SetCursor calls since the process started.
uint64_t tfWin32GetSetCursorCount();
// The image of a cursor read from a file; null for any other handle.
const tfWin32CursorImage* tfWin32GetCursorImage(HCURSOR cursor);

// What the SDL back end shows as the mouse cursor: the SDL cursor it made last (null: none yet or
// hidden) and the size and hot spot of the surface it made it from.
struct tfWin32SdlCursorShown
{
    const void* m_pCursor = nullptr;
    bool m_bVisible = true;
    int m_iWidth = 0;
    int m_iHeight = 0;
    int m_iHotX = 0;
    int m_iHotY = 0;
};
tfWin32SdlCursorShown tfWin32GetSdlCursorShown();
