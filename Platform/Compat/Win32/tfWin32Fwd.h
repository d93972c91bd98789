#pragma once
// The window handle type, for headers that only pass windows around
// (tfWin32.h declares the rest of the stand-in).
struct HWND__;
typedef HWND__* HWND;
