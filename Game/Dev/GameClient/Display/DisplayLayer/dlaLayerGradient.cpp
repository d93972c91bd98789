/*
 * Interpolates linearly between evenly spaced colour stops.
 */
#include "dlaLayerGradient.h"

mgColor dlaLayerGradient::GetColor(f32 x) const
{
    const u32 count = (u32)m_vStops.size();
    if (count == 0)
        return s_NoStops;
    // !(x > 0) also catches NaN.
    const f32 share = !(x > 0.f) ? 0.f : (x > 1.f ? 1.f : x);
    // With six stops x = 0.5 gives f = 2.5, halfway between stops 2 and 3.
    const f32 f = share * (f32)(count - 1);
    u32 i = (u32)f;
    if (i > count - 1)
        i = count - 1;
    const f32 t = f - (f32)i;
    const u32 j = i + 1 < count - 1 ? i + 1 : count - 1;
    return mgColor::Lerp(m_vStops[i], m_vStops[j], t);
}
