/*
 * Reads the cglLinks entries afresh on each call, so one filled later takes effect at once.
 */
#include "cglGraphicsLink.h"

#include "cglLinks.h"

cglNightDayClock::~cglNightDayClock() = default;

cglNightDayClock* cglGraphicsLink::FindNightDayClock(bool* pHasGraphics)
{
    const cglLinks::NightDaySourceFn source = cglLinks::s_Get().m_pfnNightDaySource;
    bool hasGraphics = false;
    cglNightDayClock* clock = source ? source(&hasGraphics) : nullptr;
    // A clock proves there are graphics, whatever the source wrote to the flag.
    if (clock)
        hasGraphics = true;
    if (pHasGraphics)
        *pHasGraphics = hasGraphics;
    return clock;
}

bool cglGraphicsLink::RecorderTime(f32& delta)
{
    const cglLinks::RecorderTimeFn recorder = cglLinks::s_Get().m_pfnRecorderTime;
    return recorder ? recorder(delta) : false;
}
