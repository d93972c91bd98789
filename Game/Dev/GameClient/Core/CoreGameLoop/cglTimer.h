#pragma once
// The game-loop timer: turns the engine clock into the frame's real delta
// (bounded), a scaled and pausable game delta, and four secondary clocks
// (rasters). The scheduler owns the one timer and updates it once a frame.
//
// Running times are kept in double precision so that deltas stay exact after
// many hours of play; the deltas handed out are 32-bit floats.
#include <functional>

#include "cglTimeDesc.h"
#include "oxTypes.h"
#include "oxVector.h"

class oxTimer;
class cglTimerSignal;
namespace boost
{
namespace signals2
{
class connection;
}
} // namespace boost

typedef std::function<void(const cglTimeDesc&)> cglTimerHandler;

class cglTimer
{
public:
    // One secondary clock. Each quantity may have a set callback (called with the
    // new value after it is stored) and a get callback (which replaces the stored value).
    class Raster
    {
    public:
        typedef void (*SetF32Fn)(f32 value);
        typedef f32 (*GetF32Fn)();
        typedef void (*SetBoolFn)(bool value);
        typedef bool (*GetBoolFn)();

        Raster();

        void SetAcceleration(f32 acceleration);
        f32 GetAcceleration() const;
        void SetPause(bool pause);
        bool GetPause() const;
        void SetDelta(f32 delta);
        f32 GetDelta() const;
        void SetDuration(f32 duration);
        f32 GetDuration() const;
        // The elapsed time at full precision (the get callback's value when there is one).
        f64 GetDurationF64() const;
        // 0 means no limit.
        void SetMaxDelta(f32 maxDelta) { m_fMaxDelta = maxDelta; }
        f32 GetMaxDelta() const { return m_fMaxDelta; }

        // One step with the timer's (limited) real delta.
        void Update(f32 delta);

        // Test seam: only tests bind a raster's acceleration to outside storage; the game keeps it in the raster.
        void SetAccelerationCallbacks(SetF32Fn setter, GetF32Fn getter);
        void SetPauseCallbacks(SetBoolFn setter, GetBoolFn getter);
        // Test seam: only tests bind a raster's delta to outside storage; the game keeps it in the raster.
        void SetDeltaCallbacks(SetF32Fn setter, GetF32Fn getter);
        void SetDurationCallbacks(SetF32Fn setter, GetF32Fn getter);

    private:
        void StoreDuration(f64 duration);

        f32 m_fAcceleration;
        bool m_bPause;
        f32 m_fDelta;
        f32 m_fMaxDelta;
        f64 m_dDuration;
        SetF32Fn m_pfnSetAcceleration;
        GetF32Fn m_pfnGetAcceleration;
        SetBoolFn m_pfnSetPause;
        GetBoolFn m_pfnGetPause;
        SetF32Fn m_pfnSetDelta;
        GetF32Fn m_pfnGetDelta;
        SetF32Fn m_pfnSetDuration;
        GetF32Fn m_pfnGetDuration;
    };

    enum : s32
    {
        E_RASTER_COUNT = 4,
    };

    // Writes the frame's delta and returns true to replace the measured one.
    typedef std::function<bool(f32& delta)> DeltaOverride;

    // Four rasters; raster 1 is bounded to 0.1 s a step, raster 3 follows the night/day cycle.
    cglTimer();
    ~cglTimer();
    cglTimer(const cglTimer&) = delete;
    cglTimer& operator=(const cglTimer&) = delete;

    // One frame step.
    void Update();

    // Pauses the game time and raster 1.
    void SetPaused(bool paused);
    bool IsPaused() const { return m_bPaused; }

    // The clock's reading now, in seconds (0 without a clock).
    f32 GetClockTime() const;

    void SetClock(oxTimer* clock) { m_pClock = clock; }
    oxTimer* GetClock() const { return m_pClock; }
    // Largest real delta in seconds; 0 means no limit.
    void SetDeltaLimit(f32 limit) { m_fDeltaLimit = limit; }
    f32 GetDeltaLimit() const { return m_fDeltaLimit; }
    void SetDeltaOverride(const DeltaOverride& deltaOverride) { m_oDeltaOverride = deltaOverride; }
    const DeltaOverride& GetDeltaOverride() const { return m_oDeltaOverride; }
    void SetTimeScale(f32 scale) { m_fTimeScale = scale; }
    f32 GetTimeScale() const { return m_fTimeScale; }

    f32 GetDelta() const { return m_fDelta; }
    f32 GetGameDelta() const { return m_fGameDelta; }
    f32 GetFps() const { return m_fFps; }
    u32 GetFrame() const { return m_uFrame; }
    // Clock readings of the last two updates and the sum of the game deltas, in seconds.
    f64 GetRealTime() const { return m_dCurrentRealTime; }
    f64 GetPreviousRealTime() const { return m_dPreviousRealTime; }
    f64 GetGameTime() const { return m_dGameTime; }

    // Rasters 0 to 3; null for any other index.
    Raster* GetRaster(s32 index);
    const Raster* GetRaster(s32 index) const;

    // The record handed to the frame handlers.
    void FillTimeDesc(cglTimeDesc& desc) const;

    // Connects a handler at the back of an update signal; the caller keeps the
    // connection to disconnect it later. Include <boost/signals2/connection.hpp> to use it.
    static boost::signals2::connection Connect(cglTimerSignal* signal, const cglTimerHandler& handler);

private:
    oxTimer* m_pClock;
    f64 m_dPreviousRealTime;
    f64 m_dCurrentRealTime;
    f32 m_fDelta;
    f32 m_fDeltaLimit;
    f32 m_fFps;
    f64 m_dGameTime;
    f32 m_fGameDelta;
    f32 m_fTimeScale;
    bool m_bPaused;
    u32 m_uFrame;
    oxVector<Raster> m_vRasters;
    DeltaOverride m_oDeltaOverride;
};
