#pragma once
// The frame's time as every per-frame handler sees it.
#include <cfloat>

#include "oxTypes.h"

class cglTimeDesc
{
public:
    cglTimeDesc()
        : m_fDeltaTime(0.0f)
        , m_fGameDeltaTime(0.0f)
        , m_fRasterDelta{0.0f, 0.0f, 0.0f}
        , m_uFrame(0)
        , m_bPaused(false)
        , m_fMax(FLT_MAX)
    {}

    f32 m_fDeltaTime;      // real frame delta after the limit (or the override's)
    f32 m_fGameDeltaTime;  // 0 while paused, else delta x time scale
    f32 m_fRasterDelta[3]; // deltas of rasters 1, 2 and 3
    u32 m_uFrame;          // updates of the timer so far
    bool m_bPaused;
    f32 m_fMax; // largest finite float, for receivers that need a "no bound" value
};
