#pragma once
// What the game loop reads of the graphics layer, through the entries of
// cglLinks: the night/day cycle behind the timer's raster 3 and the video
// recorder's fixed frame time. With an entry empty the game loop behaves as
// without a graphics manager or without a recording.
#include "oxTypes.h"

// The night/day cycle as seen by the timer.
class cglNightDayClock
{
public:
    virtual ~cglNightDayClock();
    virtual bool IsPaused() const = 0;
    virtual void SetPaused(bool paused) = 0;
    virtual f32 GetTimeOfDay() const = 0;
    // Keeps the time modulo the day's length and moves the cycle there.
    virtual void SetTime(f32 time) = 0;
};

class cglGraphicsLink
{
public:
    // Asks the night/day source of cglLinks; an empty entry means no graphics manager.
    static cglNightDayClock* FindNightDayClock(bool* pHasGraphics);
    // The recorder's time entry of cglLinks; false when it is empty or does not record.
    static bool RecorderTime(f32& delta);
};
