#pragma once
// Forward declarations of the Win32 stand-in's handle types, for headers that only pass them on.
struct HWND__;
typedef HWND__* HWND;
