/*
 * Turns the clock's millisecond readings into the frame's real delta, the game delta and the steps
 * of four rasters. Update does this in a fixed order: it takes the new reading, settles the real
 * delta (imposed or limited), derives the game values from it, then steps each raster with the
 * same real delta. The time scale therefore acts on the game delta alone. Raster 3 keeps its pause
 * and duration in the night/day clock through plain function callbacks, which look the clock up
 * again on each call instead of holding a pointer to it.
 */
#include "cglTimer.h"

#include "cglGraphicsLink.h"
#include "cglLinks.h"
#include "cglTimerSignal.h"
#include "oxLog.h"
#include "oxTimer.h"

namespace
{
// Raster 3 follows the night/day cycle of the graphics layer through these. A
// program without that layer registers no source: the raster keeps its own
// values and nothing is reported. A registered layer without its graphics
// manager or night/day manager is reported once per site.
cglNightDayClock* FindNightDay()
{
    if (!cglLinks::s_Get().m_pfnNightDaySource)
        return nullptr;
    // Starts as false, so a lookup that leaves it untouched counts as having no graphics manager.
    bool hasGraphics = false;
    cglNightDayClock* clock = cglGraphicsLink::FindNightDayClock(&hasGraphics);
    if (!hasGraphics)
    {
        static bool s_bSite = true;
        oxLogReportAssert(&s_bSite, "APPLI", __FILE__, __LINE__, "ggManager::s_GetInstance()",
                          "[cglTimer::Raster::ndCallback] NULL pointer!");
        return nullptr;
    }
    if (!clock)
    {
        static bool s_bSite = true;
        oxLogReportAssert(&s_bSite, "APPLI", __FILE__, __LINE__, "!! ggManager::s_GetInstance()->GetNightDayManager()",
                          "[cglTimer::Raster::ndCallback] NULL pointer!");
    }
    return clock;
}

void NightDaySetPause(bool pause)
{
    if (cglNightDayClock* clock = FindNightDay())
        clock->SetPaused(pause);
}

// Without a clock raster 3 reads as running even after SetPause(true), because the getter's answer
// replaces the stored flag.
bool NightDayGetPause()
{
    cglNightDayClock* clock = FindNightDay();
    return clock ? clock->IsPaused() : false;
}

void NightDaySetDuration(f32 time)
{
    if (cglNightDayClock* clock = FindNightDay())
        clock->SetTime(time);
}

// Without a clock the duration reads as 0 on each call, so raster 3 accumulates nothing although
// its delta is still computed.
f32 NightDayGetDuration()
{
    cglNightDayClock* clock = FindNightDay();
    return clock ? clock->GetTimeOfDay() : 0.0f;
}
} // namespace

// ---------------------------------------------------------------------------
// cglTimer::Raster

cglTimer::Raster::Raster()
    : m_fAcceleration(1.0f)
    , m_bPause(false)
    , m_fDelta(0.0f)
    , m_fMaxDelta(0.0f)
    , m_dDuration(0.0)
    , m_pfnSetAcceleration(nullptr)
    , m_pfnGetAcceleration(nullptr)
    , m_pfnSetPause(nullptr)
    , m_pfnGetPause(nullptr)
    , m_pfnSetDelta(nullptr)
    , m_pfnGetDelta(nullptr)
    , m_pfnSetDuration(nullptr)
    , m_pfnGetDuration(nullptr)
{}

void cglTimer::Raster::SetAcceleration(f32 acceleration)
{
    m_fAcceleration = acceleration;
    if (m_pfnSetAcceleration)
        m_pfnSetAcceleration(acceleration);
}

f32 cglTimer::Raster::GetAcceleration() const
{
    return m_pfnGetAcceleration ? m_pfnGetAcceleration() : m_fAcceleration;
}

void cglTimer::Raster::SetPause(bool pause)
{
    m_bPause = pause;
    if (m_pfnSetPause)
        m_pfnSetPause(pause);
}

bool cglTimer::Raster::GetPause() const { return m_pfnGetPause ? m_pfnGetPause() : m_bPause; }

void cglTimer::Raster::SetDelta(f32 delta)
{
    m_fDelta = delta;
    if (m_pfnSetDelta)
        m_pfnSetDelta(delta);
}

f32 cglTimer::Raster::GetDelta() const { return m_pfnGetDelta ? m_pfnGetDelta() : m_fDelta; }

void cglTimer::Raster::SetDuration(f32 duration) { StoreDuration(duration); }

f32 cglTimer::Raster::GetDuration() const { return m_pfnGetDuration ? m_pfnGetDuration() : (f32)m_dDuration; }

f64 cglTimer::Raster::GetDurationF64() const { return m_pfnGetDuration ? (f64)m_pfnGetDuration() : m_dDuration; }

// The double is stored first and the callback gets it rounded to 32 bits, so only a raster without
// a duration getter sums at full precision.
void cglTimer::Raster::StoreDuration(f64 duration)
{
    m_dDuration = duration;
    if (m_pfnSetDuration)
        m_pfnSetDuration((f32)duration);
}

void cglTimer::Raster::Update(f32 delta)
{
    // Both values come through the getters, so an outside pause or acceleration takes effect
    // within this step.
    f32 step = GetPause() ? 0.0f : GetAcceleration() * delta;
    // The bound applies after the acceleration: with a maximum of 0.1, acceleration 10 and delta
    // 0.05 give 0.5, which is cut to 0.1.
    if (m_fMaxDelta > 0.0f && step > m_fMaxDelta)
        step = m_fMaxDelta;
    SetDelta(step);
    // Summed in double precision so that a long-running raster keeps its small steps.
    StoreDuration(GetDurationF64() + step);
}

void cglTimer::Raster::SetAccelerationCallbacks(SetF32Fn setter, GetF32Fn getter)
{
    m_pfnSetAcceleration = setter;
    m_pfnGetAcceleration = getter;
}

void cglTimer::Raster::SetPauseCallbacks(SetBoolFn setter, GetBoolFn getter)
{
    m_pfnSetPause = setter;
    m_pfnGetPause = getter;
}

void cglTimer::Raster::SetDeltaCallbacks(SetF32Fn setter, GetF32Fn getter)
{
    m_pfnSetDelta = setter;
    m_pfnGetDelta = getter;
}

void cglTimer::Raster::SetDurationCallbacks(SetF32Fn setter, GetF32Fn getter)
{
    m_pfnSetDuration = setter;
    m_pfnGetDuration = getter;
}

// ---------------------------------------------------------------------------
// cglTimer

cglTimer::cglTimer()
    : m_pClock(nullptr)
    , m_dPreviousRealTime(0.0)
    , m_dCurrentRealTime(0.0)
    , m_fDelta(0.0f)
    , m_fDeltaLimit(0.0f)
    , m_fFps(0.0f)
    , m_dGameTime(0.0)
    , m_fGameDelta(0.0f)
    , m_fTimeScale(1.0f)
    , m_bPaused(false)
    , m_uFrame(0)
    , m_vRasters(E_RASTER_COUNT)
{
    m_vRasters[1].SetMaxDelta(0.1f);
    // Only pause and duration are bound to the night/day clock; acceleration and delta stay in the
    // raster.
    m_vRasters[3].SetPauseCallbacks(&NightDaySetPause, &NightDayGetPause);
    m_vRasters[3].SetDurationCallbacks(&NightDaySetDuration, &NightDayGetDuration);
}

cglTimer::~cglTimer() = default;

void cglTimer::Update()
{
    // Must come before the new reading is taken. Without a clock both times stay equal, which
    // gives the zero delta.
    m_dPreviousRealTime = m_dCurrentRealTime;
    ++m_uFrame;

    // Without a clock time stands still (delta 0) instead of reading through a null pointer.
    OX_ASSERT(m_pClock, "APPLI", "[cglTimer::Update] NULL pointer!");
    if (m_pClock)
        m_dCurrentRealTime = (f64)m_pClock->GetTime() * 0.001;

    // Seeded with the last frame's delta, which the override may read. What a refusing override
    // wrote here is dropped.
    f32 overridden = m_fDelta;
    if (m_oDeltaOverride && m_oDeltaOverride(overridden))
        m_fDelta = overridden; // an imposed delta is not limited
    else
    {
        // Subtracted in double precision and narrowed afterwards: 36000.016 - 36000 keeps its
        // 0.016, which two floats of that size could not hold.
        m_fDelta = (f32)(m_dCurrentRealTime - m_dPreviousRealTime);
        if (m_fDeltaLimit != 0.0f && m_fDeltaLimit < m_fDelta)
            m_fDelta = m_fDeltaLimit;
    }

    // Computed from the delta after limiting or overriding, so a 12 s frame limited to 5 s shows
    // 0.2. A zero delta gives 0 instead of a division by zero.
    m_fFps = m_fDelta > 0.0f ? 1.0f / m_fDelta : 0.0f;
    m_fGameDelta = m_bPaused ? 0.0f : m_fDelta * m_fTimeScale;
    m_dGameTime += m_fGameDelta;

    // Rasters receive the real delta even while the game is paused, which is why SetPaused has to
    // pause raster 1 itself.
    for (Raster& raster : m_vRasters)
        raster.Update(m_fDelta);
}

void cglTimer::SetPaused(bool paused)
{
    m_bPaused = paused;
    m_vRasters[1].SetPause(paused);
}

// Reads the clock without touching the stored readings, so calling it between updates does not
// change the next delta.
f32 cglTimer::GetClockTime() const
{
    if (!m_pClock)
        return 0.0f;
    return (f32)((f64)m_pClock->GetTime() * 0.001);
}

// The pointer leads into the timer's own vector, so it must not be used after the timer is gone.
cglTimer::Raster* cglTimer::GetRaster(s32 index)
{
    return index >= 0 && index < (s32)m_vRasters.size() ? &m_vRasters[(size_t)index] : nullptr;
}

const cglTimer::Raster* cglTimer::GetRaster(s32 index) const
{
    return index >= 0 && index < (s32)m_vRasters.size() ? &m_vRasters[(size_t)index] : nullptr;
}

void cglTimer::FillTimeDesc(cglTimeDesc& desc) const
{
    desc.m_fDeltaTime = m_fDelta;
    desc.m_fGameDeltaTime = m_fGameDelta;
    // The record's slots are shifted by one: slot 0 holds raster 1 and slot 2 holds raster 3.
    // Raster 0 is not handed out.
    for (s32 i = 0; i < 3; ++i)
        desc.m_fRasterDelta[i] = m_vRasters[(size_t)i + 1].GetDelta();
    desc.m_uFrame = m_uFrame;
    desc.m_bPaused = m_bPaused;
}

boost::signals2::connection cglTimer::Connect(cglTimerSignal* signal, const cglTimerHandler& handler)
{
    OX_ASSERT(signal, "APPLI", "[cglTimer::Connect] NULL pointer!");
    if (!signal)
        return boost::signals2::connection();
    return signal->Connect(handler);
}
