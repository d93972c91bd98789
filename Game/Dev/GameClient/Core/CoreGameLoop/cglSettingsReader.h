#pragma once
// The game loop's view of the global settings. The reader in the settings entry
// of cglLinks answers; with that entry empty every read misses and the callers
// keep their defaults. Tests put their own reader there.
#include "oxTypes.h"

class cglSettingsReader
{
public:
    // A reader leaving empties the settings entry when it is the one there.
    virtual ~cglSettingsReader();
    // True with the value written when the path holds a value that reads as a float;
    // otherwise false and the value is left as it was.
    virtual bool GetFloat(const char* path, f32& value) const = 0;

    // Reads through the settings entry of cglLinks; false when it is empty.
    static bool s_GetFloat(const char* path, f32& value);
};
