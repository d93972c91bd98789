// Whole-matrix builders: axis rotations, angle sets, orientations, views,
// projections and planar matrices.
#include "mmMatrix44.h"
#include "mmQuat.h"
#include "mmTransform.h"
#include "mmUtils.h"
#include "oxLog.h"

namespace
{
// Plane (a, b, c, d) divided by the length of its normal; a normal of zero
// or overflowing length gives the zero plane.
P4f NormalizedPlane(const P4f& plane)
{
    // Dividing all four values keeps the same plane. A zero result makes SetReflect build the
    // identity and SetShadow the zero matrix.
    const f32 s = plane.x * plane.x + plane.y * plane.y + plane.z * plane.z;
    const f32 l = std::sqrt(s);
    if (s == std::numeric_limits<f32>::infinity() || l == 0.f)
        return P4f(0.f, 0.f, 0.f, 0.f);
    return plane / l;
}
} // namespace

// A positive angle turns Y towards Z; likewise SetRotationY turns Z towards X and SetRotation
// turns X towards Y.
void mmMatrix44::SetRotationX(f32 a)
{
    const f32 c = std::cos(a), s = std::sin(a);
    SetIdentity();
    m[5] = c;
    m[6] = s;
    m[9] = -s;
    m[10] = c;
}

void mmMatrix44::SetRotationY(f32 a)
{
    const f32 c = std::cos(a), s = std::sin(a);
    SetIdentity();
    m[0] = c;
    m[2] = -s;
    m[8] = s;
    m[10] = c;
}

void mmMatrix44::SetRotation(f32 a)
{
    const f32 c = std::cos(a), s = std::sin(a);
    SetIdentity();
    m[0] = c;
    m[1] = s;
    m[4] = -s;
    m[5] = c;
}

void mmMatrix44::SetRotationAxis(const P3f& axis, f32 a)
{
    const P3f n = axis / axis.Length();
    const f32 c = std::cos(a), s = std::sin(a), t = 1.f - c;
    SetIdentity();
    m[0] = t * n.x * n.x + c;
    m[1] = t * n.x * n.y + s * n.z;
    m[2] = t * n.x * n.z - s * n.y;
    m[4] = t * n.x * n.y - s * n.z;
    m[5] = t * n.y * n.y + c;
    m[6] = t * n.y * n.z + s * n.x;
    m[8] = t * n.x * n.z + s * n.y;
    m[9] = t * n.y * n.z - s * n.x;
    m[10] = t * n.z * n.z + c;
}

// Expects a unit quaternion, as nothing is normalised here. q and -q give the same matrix, since
// each quaternion term is a product of two components.
void mmMatrix44::SetFromQuat(const mmQuat& q)
{
    const f32 x = q.x, y = q.y, z = q.z, w = q.w;
    SetIdentity();
    m[0] = 1.f - 2.f * y * y - 2.f * z * z;
    m[1] = 2.f * x * y + 2.f * z * w;
    m[2] = 2.f * x * z - 2.f * y * w;
    m[4] = 2.f * x * y - 2.f * z * w;
    m[5] = 1.f - 2.f * x * x - 2.f * z * z;
    m[6] = 2.f * y * z + 2.f * x * w;
    m[8] = 2.f * x * z + 2.f * y * w;
    m[9] = 2.f * y * z - 2.f * x * w;
    m[10] = 1.f - 2.f * x * x - 2.f * y * y;
}

void mmMatrix44::SetPositionRotationScale(const P3f& position, const mmQuat& rotation, const P3f& scale)
{
    SetFromQuat(rotation);
    Scale(scale);
    SetTranslation(position);
}

void mmMatrix44::SetFromTransform(const mmTransform& t)
{
    SetPositionRotationScale(t.m_Position, t.m_Rotation, t.m_Scale);
}

void mmMatrix44::SetRotationEuler(const P3f& v)
{
    SetIdentity();
    RotateY(v.y);
    RotateX(v.x);
    RotateZ(v.z);
}

void mmMatrix44::SetYawPitchRoll(f32 yaw, f32 pitch, f32 roll)
{
    SetRotation(yaw);
    // Front is local -Y, so the sign is reversed to make a positive pitch raise it: at a quarter
    // turn, front points along +Z.
    RotateX(-pitch);
    RotateY(roll);
}

void mmMatrix44::SetScaleYawPitchRollPosition(const P3f& scale, f32 yaw, f32 pitch, f32 roll, const P3f& position)
{
    SetTranslationMatrix(position);
    RotateZ(yaw);
    RotateX(-pitch);
    RotateY(roll);
    Scale(scale);
}

void mmMatrix44::GetYawPitchRoll(P3f& scale, f32& yaw, f32& pitch, f32& roll) const
{
    scale = GetScale();
    if (scale.x == 0.f || scale.y == 0.f || scale.z == 0.f)
    {
        yaw = pitch = roll = 0.f;
        return;
    }
    if (m[4] == 0.f && m[5] == 0.f)
    {
        // Front axis vertical: yaw and roll turn about the same axis, roll is taken as 0.
        pitch = m[6] > 0.f ? -mmHalfPi : mmHalfPi;
        yaw = std::atan2(m[1], m[0]);
        roll = 0.f;
        return;
    }
    // Row 1 is scale.y * (-cos(pitch) sin(yaw), cos(pitch) cos(yaw), -sin(pitch)). The scale
    // cancels inside atan2, and this choice of yaw keeps pitch within a quarter turn either way.
    yaw = std::atan2(-m[4], m[5]);
    if (m[5] != 0.f)
        pitch = std::atan2(-m[6], m[5] / std::cos(yaw));
    else // cos(yaw) is 0 here: m4 = -cos(pitch) sin(yaw) * scale.y
        pitch = std::atan2(-m[6], -m[4] / std::sin(yaw));
    // m2 and m10 come from different rows, so each is divided by its own scale before they are
    // compared.
    roll = std::atan2(-m[2] / scale.x, m[10] / scale.z);
}

void mmMatrix44::DirectionToAngles(const P3f& d, P3f& out)
{
    const f64 kTwoPi = 6.2831854820251465;
    // These angles, given to SetRotationEuler, carry local Z onto the direction of d, whatever its
    // length. Negative results are shifted by a full turn: d = (-1, 0, 0) gives ay = -1.571,
    // stored as 4.712.
    f32 ax = std::atan2(-d.y, std::sqrt(d.x * d.x + d.z * d.z));
    f32 ay = std::atan2(d.x, d.z);
    if (ax < 0.f)
        ax = (f32)((f64)ax + kTwoPi);
    if (ay < 0.f)
        ay = (f32)((f64)ay + kTwoPi);
    out.Set(ax, ay, 0.f);
}

void mmMatrix44::SetRotationFromDirection(const P3f& d)
{
    P3f angles;
    DirectionToAngles(d, angles);
    SetRotationEuler(angles);
}

void mmMatrix44::SetFrontUp(const P3f& front, const P3f& up)
{
    // Front keeps its direction and up only steers: right is made perpendicular to both, then up
    // is rebuilt. The inputs must not be parallel. SetFrontRight and SetUpRight likewise keep the
    // direction of their first argument.
    const P3f f = front.GetNormalized();
    const P3f r = P3f::Cross(up, front).GetNormalized();
    SetAxes(r, -f, P3f::Cross(f, r), P3f(0.f, 0.f, 0.f));
}

void mmMatrix44::SetFrontRight(const P3f& front, const P3f& right)
{
    const P3f f = front.GetNormalized();
    const P3f u = P3f::Cross(front, right).GetNormalized();
    SetAxes(P3f::Cross(u, f), -f, u, P3f(0.f, 0.f, 0.f));
}

void mmMatrix44::SetUpRight(const P3f& up, const P3f& right)
{
    const P3f u = up.GetNormalized();
    const P3f f = P3f::Cross(right, up).GetNormalized();
    SetAxes(P3f::Cross(u, f), -f, u, P3f(0.f, 0.f, 0.f));
}

void mmMatrix44::SetLookAtRH(const P3f& eye, const P3f& target, const P3f& up) { BuildLookTo(eye, eye - target, up); }

void mmMatrix44::BuildLookTo(const P3f& eye, const P3f& direction, const P3f& up)
{
    const P3f z = direction.GetNormalized();
    const P3f x = P3f::Cross(up, z).GetNormalized();
    const P3f y = P3f::Cross(z, x);
    // The axes go into columns, which transposes the rotation and so inverts it; row 3 then sends
    // the eye to the origin. From eye (0, 0, 5) towards a target at the origin, m14 is -5 and the
    // target lies on -Z.
    m[0] = x.x;
    m[4] = x.y;
    m[8] = x.z;
    m[1] = y.x;
    m[5] = y.y;
    m[9] = y.z;
    m[2] = z.x;
    m[6] = z.y;
    m[10] = z.z;
    m[3] = m[7] = m[11] = 0.f;
    m[12] = -eye.Dot(x);
    m[13] = -eye.Dot(y);
    m[14] = -eye.Dot(z);
    m[15] = 1.f;
}

void mmMatrix44::SetRotationBetween(const P3f& pivot, const P3f& p1, const P3f& p2)
{
    const f64 kHalfPi = 1.5707963146269321;
    const P3f d1 = (p1 - pivot).GetNormalized();
    const P3f d2 = (p2 - pivot).GetNormalized();
    mmMatrix44 a, b;
    // These angles put the front of a along d1, and those below the front of b along d2.
    a.SetYawPitchRoll(std::atan2(-d1.x, d1.y), (f32)((f64)std::acos(d1.z) + kHalfPi), 0.f);
    b.SetYawPitchRoll(std::atan2(-d2.x, d2.y), (f32)((f64)std::acos(d2.z) + kHalfPi), mmHalfPi);
    mmMatrix44 inverseA;
    if (!inverseA.Invert(a))
        inverseA.SetIdentity();
    // Undoes a, then applies b, so direction d1 lands on d2.
    Multiply(*this, b, inverseA);
    SetTranslation(pivot);
}

void mmMatrix44::SetPerspectiveFovRH(f32 hfov, f32 aspect, f32 zn, f32 zf)
{
    const f32 vfov = mmUtils::ComputeVerticalFov(hfov, aspect);
    const f32 f = std::cos(vfov * 0.5f) / std::sin(vfov * 0.5f);
    SetZero();
    m[0] = f / aspect;
    m[5] = f;
    // After division by w, which m11 sets to -z, depth runs from 0 at the near plane to 1 at the
    // far one. With zn = 1 and zf = 101, m10 and m14 are both -1.01: z = -1 gives 0 and z = -101
    // gives 101 / 101 = 1.
    m[10] = zf / (zn - zf);
    m[11] = -1.f;
    m[14] = zn * zf / (zn - zf);
}

void mmMatrix44::SetPerspectiveOffCenterRH(f32 l, f32 r, f32 b, f32 t, f32 zn, f32 zf)
{
    SetZero();
    m[0] = 2.f * zn / (r - l);
    m[5] = 2.f * zn / (t - b);
    // The edges are measured on the near plane; these two terms centre the window and are 0 when l
    // = -r and b = -t.
    m[8] = (l + r) / (r - l);
    m[9] = (t + b) / (t - b);
    m[10] = zf / (zn - zf);
    m[11] = -1.f;
    m[14] = zn * zf / (zn - zf);
}

void mmMatrix44::SetOrthoRH(f32 w, f32 h, f32 zn, f32 zf)
{
    SetZero();
    m[0] = 2.f / w;
    m[5] = 2.f / h;
    m[10] = 1.f / (zn - zf);
    m[14] = zn / (zn - zf);
    m[15] = 1.f;
}

void mmMatrix44::SetOrthoOffCenterRH(f32 l, f32 r, f32 b, f32 t, f32 zn, f32 zf)
{
    SetZero();
    m[0] = 2.f / (r - l);
    m[5] = 2.f / (t - b);
    m[10] = 1.f / (zn - zf);
    m[12] = -(l + r) / (r - l);
    m[13] = -(t + b) / (t - b);
    m[14] = zn / (zn - zf);
    m[15] = 1.f;
}

void mmMatrix44::OffsetNearFar(f32 nearDelta, f32 farDelta)
{
    // Both distances are read back before m10 changes, since each depends on it. This fits the
    // perspective builders' matrices: near 1 and far 101 with deltas of 1 give m10 = 102 / -100 =
    // -1.02 and m14 = -2.04.
    const f32 n = GetNear() + nearDelta;
    const f32 f = GetFar() + farDelta;
    m[10] = f / (n - f);
    m[14] = n * m[10];
}

void mmMatrix44::CreatePlanarProjection(u32, u32)
{
    OX_ERROR("MATH", "CreatePlanarProjection n'a pas ete implemantée (taper sur NOX)");
}

void mmMatrix44::PlaneFromPointNormal(P4f& out, const P3f& point, const P3f& normal)
{
    out.Set(normal.x, normal.y, normal.z, -point.Dot(normal));
}

void mmMatrix44::SetReflect(const P4f& plane)
{
    const P4f p = NormalizedPlane(plane);
    // Moves a point against the unit normal by twice its signed distance. For the plane (0, 0, 1,
    // -3), m10 = -1 and m14 = 6, so z = 5 goes to 1.
    for (s32 i = 0; i < 4; ++i)
        for (s32 j = 0; j < 3; ++j)
            m[4 * i + j] = (i == j ? 1.f : 0.f) - 2.f * p[i] * p[j];
    m[3] = m[7] = m[11] = 0.f;
    m[15] = 1.f;
}

void mmMatrix44::SetReflect(const P3f& point, const P3f& normal)
{
    P4f plane;
    PlaneFromPointNormal(plane, point, normal);
    SetReflect(plane);
}

void mmMatrix44::SetShadow(const P3f& light, const P3f& point, const P3f& normal)
{
    P4f plane;
    PlaneFromPointNormal(plane, point, normal);
    const P4f p = NormalizedPlane(plane);
    const P4f l(light, 1.f);
    const f32 d = p.Dot(l);
    // Transformed points still need the division by w. With the plane z = 0 and the light at (0,
    // 0, 10), d is 10 and (1, 0, 5) becomes (10, 0, 0) with w = 5, so its shadow is at (2, 0, 0).
    for (s32 i = 0; i < 4; ++i)
        for (s32 j = 0; j < 4; ++j)
            m[4 * i + j] = (i == j ? d : 0.f) - p[i] * l[j];
}
