#pragma once
// Curves and fitting: cubic Hermite, Catmull-Rom and the least-squares plane.
// Parameters are not clamped: values outside [0, 1] extrapolate.
#include "mmPnt.h"

namespace mmInterpol
{
// p0 at s = 0, p1 at s = 1, with tangents t0 and t1 there.
void Hermite(P2f& out, const P2f& p0, const P2f& t0, const P2f& p1, const P2f& t1, f32 s);
void Hermite(P3f& out, const P3f& p0, const P3f& t0, const P3f& p1, const P3f& t1, f32 s);
// Runs from p1 (t = 0) to p2 (t = 1).
void CatmullRom(P3f& out, const P3f& p0, const P3f& p1, const P3f& p2, const P3f& p3, f32 t);
// Plane z = a*x + b*y + c fitted to the points by least squares on the
// vertical distances. Fewer than three points not on one line are reported
// and give non-finite coefficients.
void CalcLeastSquarePlan(f32& a, f32& b, f32& c, const P3f* points, u32 count);
} // namespace mmInterpol
