/*
 * Rounds editor coordinates to the nearest grid multiple, each axis by its own step.
 */
#include "vplEditorSnap.h"

#include <cmath>

f32 vplEditorSnap::SnapValue(f32 value, f32 step)
{
    if (step <= 1.1920929e-7f)
        return value;
    const f32 half = step * 0.5f;
    // With step 0.5, -0.75 shifts to -1.0, divides to -2 and snaps to -1.
    const f32 shifted = value >= 0.f ? (value + half) / step : (value - half) / step;
    return step * std::trunc(shifted);
}

P3f vplEditorSnap::SnapVector(const vplEditorSnap& snap, const P3f& point)
{
    if (!snap.m_bGridSnap)
        return point;
    return P3f(SnapValue(point.x, snap.m_fStepX), SnapValue(point.y, snap.m_fStepY), SnapValue(point.z, snap.m_fStepZ));
}
