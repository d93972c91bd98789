#pragma once
// The display modes the scene's model loader picks a model by, and the mode in force: that of the
// display manager while it is the instance, which hands its field here when it becomes the
// instance and takes it back when it dies; NORMAL while there is none. The display manager
// stands in a room above the scene, so the loader reads the mode here rather than from it.
#include "oxEnumText.h"

OX_ENUM(dbEDisplayMode, dbEDisplayMode_NORMAL = 0, dbEDisplayMode_PLACEHOLDER, dbEDisplayMode_NULLVIEW,
        dbEDisplayMode_COUNT)

class dsDisplayMode
{
public:
    static dbEDisplayMode s_Current() { return s_pMode ? *s_pMode : dbEDisplayMode_NORMAL; }
    // The field the mode is read from from now on.
    static void s_Hold(const dbEDisplayMode* mode) { s_pMode = mode; }
    // The field given back: the mode is NORMAL again unless another field is held.
    static void s_Release(const dbEDisplayMode* mode)
    {
        if (s_pMode == mode)
            s_pMode = nullptr;
    }

private:
    static inline const dbEDisplayMode* s_pMode = nullptr;
};
