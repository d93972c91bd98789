#pragma once
// The lighting-device library as the game calls it: five entry points, each answering a
// result code (0 for success). The library is never looked up by bare name through the
// system's search: its entries come from the table a test installs (LightFXControl.h) or from
// a library at an absolute path the settings name. With neither, no device is present and
// nothing is loaded.
#include "oxTypes.h"

typedef u32 (*LFX_Initialize_t)();
typedef u32 (*LFX_Release_t)();
typedef u32 (*LFX_Reset_t)();
typedef u32 (*LFX_Update_t)();
// location mask, colour (brightness in bits 24-31, red 16-23, green 8-15, blue 0-7)
typedef u32 (*LFX_Light_t)(u32, u32);

constexpr u32 LFX_SUCCESS = 0;

// The entry points' names, as the library exports them.
extern const char* const LFX_INITIALIZE_NAME;
extern const char* const LFX_RELEASE_NAME;
extern const char* const LFX_RESET_NAME;
extern const char* const LFX_UPDATE_NAME;
extern const char* const LFX_LIGHT_NAME;

struct lfxLibrary;

// The device library: the installed test table when there is one, else the library at the
// path of lfxSetLibraryPath (loaded once per call; an Error names a path that fails), else
// null without any load attempted.
lfxLibrary* lfxLoadLibrary();
// The entry of that name, null when the library has none.
void* lfxGetProcAddress(lfxLibrary* library, const char* name);
// Unloads what lfxLoadLibrary gave (null accepted).
void lfxFreeLibrary(lfxLibrary* library);

// The library's path from the settings: an absolute path, or empty for none. A relative path
// is refused with an Error (a bare name would be searched for in folders nobody chose) and the
// path stays empty. Answers whether the path was taken.
bool lfxSetLibraryPath(const char* path);
