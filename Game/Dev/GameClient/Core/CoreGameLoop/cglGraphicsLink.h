#pragma once
// What the game loop needs of the graphics layer, which is built above this
// library: the night/day cycle behind the timer's raster 3, and the video
// recorder's fixed frame time. The graphics side registers both functions when
// its managers start and clears them when they go; while none is registered the
// game loop behaves as without a graphics manager.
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
    // The night/day cycle, or null; *pHasGraphics tells whether a graphics manager exists at all.
    typedef cglNightDayClock* (*NightDaySourceFn)(bool* pHasGraphics);
    // While a video is recorded: writes the recorder's frame time and returns true.
    typedef bool (*RecorderTimeFn)(f32& delta);

    static void SetNightDaySource(NightDaySourceFn source);
    static NightDaySourceFn GetNightDaySource();
    static void SetRecorderTimeCallback(RecorderTimeFn callback);
    static RecorderTimeFn GetRecorderTimeCallback();

    // Asks the registered source; no source means no graphics manager.
    static cglNightDayClock* FindNightDayClock(bool* pHasGraphics);
    // The recorder's time callback; false when none is registered or it does not record.
    static bool RecorderTime(f32& delta);
};
