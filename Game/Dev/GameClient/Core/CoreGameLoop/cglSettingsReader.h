#pragma once
// The game loop's view of the global settings. The settings store registers
// itself here once it exists; with nothing registered every read misses and
// the callers keep their defaults. Tests register their own values.
#include "oxTypes.h"

class cglSettingsReader
{
public:
    virtual ~cglSettingsReader();
    // True with the value written when the path holds a value that reads as a float;
    // otherwise false and the value is left as it was.
    virtual bool GetFloat(const char* path, f32& value) const = 0;

    // The registered reader (null: none).
    static void s_SetInstance(const cglSettingsReader* reader);
    static const cglSettingsReader* s_GetInstance();
    // Reads through the registered reader; false when there is none.
    static bool s_GetFloat(const char* path, f32& value);
};
