#pragma once
// Scalar helpers of the math library: float comparison by units in the last
// place, angle difference, field-of-view conversion, half floats, orthonormal
// bases, screen projection and four-lane trigonometry.
#include "mmPnt.h"

struct mmMatrix44;

// 2*pi and pi as the nearest single floats.
inline constexpr f32 oxTwoPi = 6.2831855f;
inline constexpr f32 mmPi = 3.1415927f;
inline constexpr f32 mmHalfPi = 1.5707964f;

// Pitch of a unit direction: acos(z) + pi/2.
inline f32 mmDirectionToPitch(const P3f& dir) { return std::acos(dir.z) + mmHalfPi; }

namespace mmUtils
{
// True when a and b are at most maxUlps representable floats apart
// (0 < maxUlps < 4*1024*1024; other values are reported and still used).
bool AlmostEquals(f32 a, f32 b, s32 maxUlps);
// Signed difference b - a of two angles (radians), wrapped into [-pi, pi).
f32 ecartAngulaire(f32 a, f32 b);
// Vertical field of view for a horizontal one and a width/height ratio.
f32 ComputeVerticalFov(f32 hfov, f32 aspect);

// Half floats: binary16 layout whose exponent 31 is an ordinary exponent
// (no infinity or NaN; the largest value is 131008).
f32 HalfToFloat(u16 h);
u16 FloatToHalf(f32 f);
f32* HalfToFloatArray(f32* out, const u16* in, u32 count);
u16* FloatToHalfArray(u16* out, const f32* in, u32 count);
// Strides are in bytes; both return out.
void* HalfToFloatStream(void* out, u32 outStride, const void* in, u32 inStride, u32 count);
void* FloatToHalfStream(void* out, u32 outStride, const void* in, u32 inStride, u32 count);

// U, V such that (U, V, W) is orthonormal; W is normalised first unless wIsUnit.
void GenerateOrthonormalBasis(P3f& u, P3f& v, P3f& w, bool wIsUnit);

// Screen position of a world point: x in [0,1] to the right, y in [0,1]
// downwards, z the depth.
void ProjectToScreen(const mmMatrix44& view, const mmMatrix44& projection, const P3f& point, P3f& out);
void ProjectToScreen2D(const mmMatrix44& view, const mmMatrix44& projection, const P3f& point, P2f& out);

inline f32 Clamp(f32 v, f32 lo, f32 hi)
{
    const f32 t = v < hi ? v : hi;
    return lo > t ? lo : t;
}
inline u32 Clamp(u32 v, u32 lo, u32 hi)
{
    const u32 t = hi < v ? hi : v;
    return t > lo ? t : lo;
}
} // namespace mmUtils

// Four-lane single-precision trigonometry (one result per component).
// mmVec4SinCos reduces each angle by 2*pi times round(angle / 2*pi) first.
void mmVec4SinCos(P4f& outSin, P4f& outCos, const P4f& angles);
void mmVec4Sin(P4f& out, const P4f& angles);
void mmVec4ACos(P4f& out, const P4f& v);
void mmVec4ATan(P4f& out, const P4f& v);
void mmVec4ATan2(P4f& out, const P4f& y, const P4f& x);
