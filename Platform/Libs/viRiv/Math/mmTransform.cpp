/*
 * Converts position, rotation and scale to a matrix and back. Products and inverses go through the
 * matrix form and are decomposed again, while Lerp blends the parts directly.
 */
#include "mmTransform.h"

#include "mmMatrix44.h"

void mmTransform::GetMatrix(mmMatrix44& out) const { out.SetPositionRotationScale(m_Position, m_Rotation, m_Scale); }

bool mmTransform::SetFromMatrix(const mmMatrix44& m)
{
    // On failure the decomposition gives no rotation: the previous one stays.
    return m.Decompose(m_Scale, m_Rotation, m_Position);
}

void mmTransform::SetRotationFromMatrix(const mmMatrix44& m) { mmQuat::FromMatrix(m_Rotation, m); }

mmTransform& mmTransform::operator*=(const mmTransform& other)
{
    mmMatrix44 mine, theirs, product;
    GetMatrix(mine);
    other.GetMatrix(theirs);
    mmMatrix44::Multiply(product, mine, theirs);
    SetFromMatrix(product);
    return *this;
}

bool mmTransform::Invert()
{
    mmMatrix44 m, inverse;
    GetMatrix(m);
    if (!inverse.Invert(m))
        return false;
    // Decomposing into a copy leaves this transform unchanged on failure.
    mmTransform result = *this;
    if (!result.SetFromMatrix(inverse))
        return false;
    *this = result;
    return true;
}

void mmTransform::Lerp(mmTransform& out, const mmTransform& a, const mmTransform& b, f32 t)
{
    const f32 u = 1.f - t;
    // Each part is read from a and b before the same part of out is written, so out may be either.
    // t is not clamped.
    out.m_Position = a.m_Position * u + b.m_Position * t;
    out.m_Scale = a.m_Scale * u + b.m_Scale * t;
    out.m_Rotation.Slerp(a.m_Rotation, b.m_Rotation, t);
}

void mmTransform::GetEulerAngles(P3f& out) const
{
    mmMatrix44 m;
    // Built from the rotation alone, so the scale output is not needed.
    m.SetFromQuat(m_Rotation);
    P3f scale;
    f32 yaw, pitch, roll;
    m.GetYawPitchRoll(scale, yaw, pitch, roll);
    out.Set(roll, pitch, yaw);
}
