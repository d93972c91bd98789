/*
 * Builds, converts and interpolates rotation quaternions. Products, inverses and blends finish
 * their arithmetic before one Set, so the target may also be an operand. Ln and Slerp leave the
 * trigonometric path where a sine they divide by gets close to zero, and Squad is three Slerps.
 */
#include "mmQuat.h"

#include <cfloat>

#include "mmMatrix44.h"
#include "mmUtils.h"

namespace
{
// Largest w for which Ln and Slerp still take the trigonometric path.
const f32 kNearOne = 0.99999f;
} // namespace

void mmQuat::SetNormalized(const mmQuat& q)
{
    const f32 s = q.LengthSq();
    // Components near 2e19 already overflow the squared length. Without this test, dividing by
    // infinity would turn them into a zero quaternion instead of NaNs.
    if (s == std::numeric_limits<f32>::infinity())
    {
        const f32 n = std::numeric_limits<f32>::quiet_NaN();
        Set(n, n, n, n);
        return;
    }
    const f32 l = std::sqrt(s);
    if (l == 0.f)
        Set(0.f, 0.f, 0.f, 0.f);
    else
        Set(q.x / l, q.y / l, q.z / l, q.w / l);
}

void mmQuat::SetInverse(const mmQuat& q)
{
    const f32 s = q.LengthSq();
    if (s <= FLT_EPSILON)
    {
        Set(0.f, 0.f, 0.f, 0.f);
        return;
    }
    // Dividing by the squared length also inverts the scale: (0, 0, 0, 2) has s = 4 and gives w =
    // 0.5.
    Set(-q.x / s, -q.y / s, -q.z / s, q.w / s);
}

void mmQuat::Multiply(const mmQuat& a, const mmQuat& b)
{
    const f32 rx = b.w * a.x + b.x * a.w + b.y * a.z - b.z * a.y;
    const f32 ry = b.w * a.y - b.x * a.z + b.y * a.w + b.z * a.x;
    const f32 rz = b.w * a.z + b.x * a.y - b.y * a.x + b.z * a.w;
    const f32 rw = b.w * a.w - b.x * a.x - b.y * a.y - b.z * a.z;
    Set(rx, ry, rz, rw);
}

void mmQuat::SetAxisAngle(const P3f& axis, f32 angle)
{
    P3f n;
    P3f::Normalized(n, axis);
    P4f s, c;
    mmVec4SinCos(s, c, P4f(angle * 0.5f, 0.f, 0.f, 0.f));
    Set(n.x * s.x, n.y * s.x, n.z * s.x, c.x);
}

void mmQuat::GetAxisAngle(P3f& axis, f32& angle) const
{
    P4f a;
    mmVec4ACos(a, P4f(w, 0.f, 0.f, 0.f));
    angle = 2.f * a.x;
    axis.Set(x, y, z);
}

void mmQuat::FromMatrix(mmQuat& out, const mmMatrix44& mat)
{
    const f32* m = mat.m;
    // For a rotation matrix each candidate is four times one squared component. The four sum to 4,
    // so the largest is at least 1 and its root is never a zero divisor. A half turn about x gives
    // tw = 0 and tx = 4, so qx = 1.
    const f32 tw = 1.f + m[0] + m[5] + m[10];
    const f32 tx = 1.f + m[0] - m[5] - m[10];
    const f32 ty = 1.f - m[0] + m[5] - m[10];
    const f32 tz = 1.f - m[0] - m[5] + m[10];
    // The largest candidate gives the best-conditioned division; w wins ties.
    if (tw >= tx && tw >= ty && tw >= tz)
    {
        const f32 qw = 0.5f * std::sqrt(tw);
        const f32 d = 0.25f / qw;
        out.Set((m[6] - m[9]) * d, (m[8] - m[2]) * d, (m[1] - m[4]) * d, qw);
    }
    else if (tx >= ty && tx >= tz)
    {
        const f32 qx = 0.5f * std::sqrt(tx);
        const f32 d = 0.25f / qx;
        out.Set(qx, (m[1] + m[4]) * d, (m[2] + m[8]) * d, (m[6] - m[9]) * d);
    }
    else if (ty >= tz)
    {
        const f32 qy = 0.5f * std::sqrt(ty);
        const f32 d = 0.25f / qy;
        out.Set((m[1] + m[4]) * d, qy, (m[6] + m[9]) * d, (m[8] - m[2]) * d);
    }
    else
    {
        const f32 qz = 0.5f * std::sqrt(tz);
        const f32 d = 0.25f / qz;
        out.Set((m[2] + m[8]) * d, (m[6] + m[9]) * d, qz, (m[1] - m[4]) * d);
    }
}

void mmQuat::SetRotationEuler(f32 ax, f32 ay, f32 az)
{
    P4f s, c;
    mmVec4SinCos(s, c, P4f(ax * 0.5f, ay * 0.5f, az * 0.5f, 0.f));
    // p, q and r stand for the half angles of ax, ay and az. With ay = az = 0 the result is (sp,
    // 0, 0, cp).
    const f32 sp = s.x, cp = c.x, sq = s.y, cq = c.y, sr = s.z, cr = c.z;
    Set(sp * cq * cr + cp * sq * sr, cp * sq * cr - sp * cq * sr, cp * cq * sr - sp * sq * cr,
        cp * cq * cr + sp * sq * sr);
}

void mmQuat::Exp()
{
    const f32 theta = std::sqrt(x * x + y * y + z * z);
    P4f s, c;
    mmVec4SinCos(s, c, P4f(theta, 0.f, 0.f, 0.f));
    // sin(theta) / theta tends to 1, so tiny vectors stay as they are and 0/0 is avoided.
    if (theta > FLT_EPSILON)
    {
        const f32 k = s.x / theta;
        x *= k;
        y *= k;
        z *= k;
    }
    w = c.x;
}

void mmQuat::Ln()
{
    // Expects a unit quaternion. The range test also keeps a w rounded past 1 away from acos. For
    // w = 0.5, theta is 1.047, its sine 0.866 and k 1.209.
    if (w >= -kNearOne && w <= kNearOne)
    {
        P4f a;
        mmVec4ACos(a, P4f(w, 0.f, 0.f, 0.f));
        const f32 theta = a.x;
        P4f s;
        mmVec4Sin(s, P4f(theta, 0.f, 0.f, 0.f));
        const f32 k = theta / s.x;
        x *= k;
        y *= k;
        z *= k;
    }
    w = 0.f;
}

void mmQuat::Slerp(const mmQuat& a, const mmQuat& b, f32 t)
{
    f32 c = a.Dot(b);
    // q and -q are the same rotation, so a negative dot flips the weight of b to take the shorter
    // arc.
    const f32 sign = c < 0.f ? -1.f : 1.f;
    c *= sign;
    f32 w0, w1;
    // A cosine rounded above 1 goes to the linear branch, so the root below never sees a negative
    // number. For c = 0 and t = 0.5 both weights are 0.7071.
    if (c < kNearOne)
    {
        const f32 s = std::sqrt(1.f - c * c);
        P4f omega;
        mmVec4ATan2(omega, P4f(s, 0.f, 0.f, 0.f), P4f(c, 1.f, 1.f, 1.f));
        P4f sines;
        mmVec4Sin(sines, P4f((1.f - t) * omega.x, t * omega.x, 0.f, 0.f));
        w0 = sines.x / s;
        w1 = sines.y / s;
    }
    else
    {
        w0 = 1.f - t;
        w1 = t;
    }
    const f32 k = w1 * sign;
    Set(a.x * w0 + b.x * k, a.y * w0 + b.y * k, a.z * w0 + b.z * k, a.w * w0 + b.w * k);
}

void mmQuat::Squad(const mmQuat& q0, const mmQuat& q1, const mmQuat& q2, const mmQuat& q3, f32 t)
{
    mmQuat a, b;
    a.Slerp(q0, q3, t);
    b.Slerp(q1, q2, t);
    // The blend weight is 0 at t = 0 and t = 1, so the curve meets q0 and q3 (up to sign); at t =
    // 0.5 it is 0.5.
    Slerp(a, b, 2.f * t * (1.f - t));
}
