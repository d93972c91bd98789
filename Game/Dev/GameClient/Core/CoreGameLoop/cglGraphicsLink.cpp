#include "cglGraphicsLink.h"

namespace
{
cglGraphicsLink::NightDaySourceFn s_pNightDaySource = nullptr;
cglGraphicsLink::RecorderTimeFn s_pRecorderTime = nullptr;
} // namespace

cglNightDayClock::~cglNightDayClock() = default;

void cglGraphicsLink::SetNightDaySource(NightDaySourceFn source)
{
    s_pNightDaySource = source;
}

cglGraphicsLink::NightDaySourceFn cglGraphicsLink::GetNightDaySource()
{
    return s_pNightDaySource;
}

void cglGraphicsLink::SetRecorderTimeCallback(RecorderTimeFn callback)
{
    s_pRecorderTime = callback;
}

cglGraphicsLink::RecorderTimeFn cglGraphicsLink::GetRecorderTimeCallback()
{
    return s_pRecorderTime;
}

cglNightDayClock* cglGraphicsLink::FindNightDayClock(bool* pHasGraphics)
{
    bool hasGraphics = false;
    cglNightDayClock* clock = s_pNightDaySource ? s_pNightDaySource(&hasGraphics) : nullptr;
    if (clock)
        hasGraphics = true;
    if (pHasGraphics)
        *pHasGraphics = hasGraphics;
    return clock;
}

bool cglGraphicsLink::RecorderTime(f32& delta)
{
    return s_pRecorderTime ? s_pRecorderTime(delta) : false;
}
