#pragma once
// Log that keeps the reports of the math tests instead of writing them.
#include "TestSupport/tfRecordingLog.h"

using mmCoreTestLog = tfRecordingLog;

// Float helpers shared by the math tests.
#include <cmath>

#include "mmPnt.h"

inline bool mmNear(f32 a, f32 b, f32 eps = 1e-5f) { return std::fabs(a - b) <= eps; }
inline bool mmNear(const P3f& a, const P3f& b, f32 eps = 1e-5f)
{
    return mmNear(a.x, b.x, eps) && mmNear(a.y, b.y, eps) && mmNear(a.z, b.z, eps);
}

#include <ostream>

inline void PrintTo(const P3f& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ", " << p.z << ")"; }
inline void PrintTo(const P4f& p, std::ostream* os)
{
    *os << "(" << p.x << ", " << p.y << ", " << p.z << ", " << p.w << ")";
}
