// Constants and comparisons several math test files share (one definition,
// so the test sources can be compiled together).
#pragma once

#include "mmAABB.h"
#include "mmMatrix44.h"
#include "mmCoreTestLog.h"

inline constexpr f32 kPi = 3.14159265f;
inline constexpr f32 kRoot2 = 1.4142135f;
inline const mmAABB kUnit(P3f(0, 0, 0), P3f(1, 1, 1));

inline bool Near(const mmMatrix44& a, const mmMatrix44& b, f32 eps = 1e-5f)
{
    for (u32 i = 0; i < 16; ++i)
        if (!mmNear(a.m[i], b.m[i], eps))
            return false;
    return true;
}

inline P3f Apply(const mmMatrix44& m, const P3f& p)
{
    P3f out;
    mmMatrix44::TransformPoint(out, m, p);
    return out;
}
