/*
 * Implements the product, inverse, scale access, decomposition and plane transform of the
 * row-vector matrix. Translate, Scale and the rotations each build a temporary matrix and put it
 * in front of the current one through Multiply, so the last call made is the first applied to a
 * point. Invert and Determinant share one cofactor routine, and TransformPlane relies on Invert
 * reporting failure. Multiply, Invert and SetTranspose finish reading their input before they
 * store, so the target may also be a source.
 */
#include "mmMatrix44.h"

#include "mmQuat.h"

namespace
{
const f32 kDecomposeEpsilon = 0.0001f;

// Cofactor matrix transposed (adjugate) of m, and the determinant by the first row.
f32 Adjugate(const f32* m, f32* inv)
{
    // inv must not overlap m, whose elements are still read after the first results are stored.
    // Dividing the sixteen values by the returned determinant gives the inverse.
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
             m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
             m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
             m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
              m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
             m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
             m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
             m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
              m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
             m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
             m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
              m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
              m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
             m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
             m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
              m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] + m[8] * m[1] * m[6] -
              m[8] * m[2] * m[5];
    return m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
}

// Triple product a . (b x c). For unit, mutually perpendicular axes it is 1 when they are
// right-handed and -1 when mirrored; skewed axes bring it nearer 0.
f32 Det3(const P3f& a, const P3f& b, const P3f& c)
{
    return a.x * (b.y * c.z - b.z * c.y) - a.y * (b.x * c.z - b.z * c.x) + a.z * (b.x * c.y - b.y * c.x);
}
} // namespace

mmMatrix44::mmMatrix44(f32 v0, f32 v1, f32 v2, f32 v3, f32 v4, f32 v5, f32 v6, f32 v7, f32 v8, f32 v9, f32 v10, f32 v11,
                       f32 v12, f32 v13, f32 v14, f32 v15)
{
    const f32 v[16] = {v0, v1, v2, v3, v4, v5, v6, v7, v8, v9, v10, v11, v12, v13, v14, v15};
    for (u32 k = 0; k < 16; ++k)
        m[4 * (k % 4) + k / 4] = v[k];
}

bool mmMatrix44::IsIdentity() const
{
    for (u32 r = 0; r < 4; ++r)
        for (u32 c = 0; c < 4; ++c)
            if (m[4 * r + c] != (r == c ? 1.f : 0.f))
                return false;
    return true;
}

void mmMatrix44::Multiply(mmMatrix44& out, const mmMatrix44& a, const mmMatrix44& b)
{
    f32 r[16];
    for (u32 row = 0; row < 4; ++row)
        for (u32 col = 0; col < 4; ++col)
            r[4 * row + col] = b.m[4 * row] * a.m[col] + b.m[4 * row + 1] * a.m[4 + col] +
                               b.m[4 * row + 2] * a.m[8 + col] + b.m[4 * row + 3] * a.m[12 + col];
    for (u32 i = 0; i < 16; ++i)
        out.m[i] = r[i];
}

void mmMatrix44::Multiply(const mmMatrix44& a, const mmMatrix44& b) { Multiply(*this, a, b); }

// The offset is in local units: with an existing X scale of 2, Translate by (1, 0, 0) moves the
// origin 2 along the matrix's X axis.
void mmMatrix44::Translate(const P3f& v)
{
    mmMatrix44 t;
    t.SetTranslationMatrix(v);
    *this *= t;
}

void mmMatrix44::Scale(const P3f& v)
{
    mmMatrix44 s;
    s.SetScaleMatrix(v);
    *this *= s;
}

void mmMatrix44::RotateX(f32 a)
{
    mmMatrix44 r;
    r.SetRotationX(a);
    *this *= r;
}

void mmMatrix44::RotateY(f32 a)
{
    mmMatrix44 r;
    r.SetRotationY(a);
    *this *= r;
}

void mmMatrix44::RotateZ(f32 a)
{
    mmMatrix44 r;
    r.SetRotation(a);
    *this *= r;
}

void mmMatrix44::SetTranspose(const mmMatrix44& src)
{
    const mmMatrix44 t = src;
    for (u32 r = 0; r < 4; ++r)
        for (u32 c = 0; c < 4; ++c)
            m[4 * r + c] = t.m[4 * c + r];
}

bool mmMatrix44::Invert(const mmMatrix44& src)
{
    f32 inv[16];
    const f32 det = Adjugate(src.m, inv);
    // Only an exact zero counts as singular here. A tiny determinant such as 1e-40 passes, but its
    // reciprocal overflows and the element check below refuses it.
    if (det == 0.f || !std::isfinite(det))
        return false;
    const f32 k = 1.f / det;
    for (u32 i = 0; i < 16; ++i)
    {
        inv[i] *= k;
        if (!std::isfinite(inv[i]))
            return false;
    }
    // Stored only once every element is known to be finite, which keeps the matrix unchanged on
    // failure.
    for (u32 i = 0; i < 16; ++i)
        m[i] = inv[i];
    return true;
}

f32 mmMatrix44::Determinant() const
{
    f32 inv[16];
    return Adjugate(m, inv);
}

P3f mmMatrix44::GetScale() const { return P3f(GetRow3(0).Length(), GetRow3(1).Length(), GetRow3(2).Length()); }

void mmMatrix44::GetScaleMatrix(mmMatrix44& out) const
{
    // Column lengths differ from GetScale once rotation and uneven scale mix: scale (2, 1, 1)
    // followed by a quarter turn about Z gives (1, 2, 1) here. They are read before out is reset,
    // so out may be this matrix.
    const f32 sx = P3f(m[0], m[4], m[8]).Length();
    const f32 sy = P3f(m[1], m[5], m[9]).Length();
    const f32 sz = P3f(m[2], m[6], m[10]).Length();
    const P3f t = GetTranslation();
    out.SetIdentity();
    out.m[0] = sx;
    out.m[5] = sy;
    out.m[10] = sz;
    out.SetTranslation(t);
}

void mmMatrix44::SetScale(const P3f& s)
{
    for (u32 r = 0; r < 3; ++r)
    {
        const f32 len = GetRow3(r).Length();
        // A zero row has no direction to stretch, and dividing by its length would fill it with
        // NaNs. Otherwise a row of length 2 with s = 6 is multiplied by 3; a negative s also
        // reverses it.
        if (len == 0.f)
            continue;
        const f32 k = s[r] / len;
        m[4 * r] *= k;
        m[4 * r + 1] *= k;
        m[4 * r + 2] *= k;
    }
}

bool mmMatrix44::Decompose(P3f& scale, mmQuat& rotation, P3f& translation) const
{
    translation = GetTranslation();

    P3f axis[3] = {GetRow3(0), GetRow3(1), GetRow3(2)};
    scale = GetScale();
    f32 s[3] = {scale.x, scale.y, scale.z};

    // Rank the axes by scale, largest first; equal scales keep X, Y, Z order.
    u32 order[3] = {0, 1, 2};
    // Insertion sort on indices: scales (1, 3, 2) give the order 1, 2, 0. Collapsed axes are then
    // rebuilt from the larger ones.
    for (u32 i = 1; i < 3; ++i)
        for (u32 j = i; j > 0 && s[order[j]] > s[order[j - 1]]; --j)
        {
            const u32 t = order[j];
            order[j] = order[j - 1];
            order[j - 1] = t;
        }
    const u32 big = order[0], mid = order[1], small = order[2];
    static const P3f kUnit[3] = {P3f(1.f, 0.f, 0.f), P3f(0.f, 1.f, 0.f), P3f(0.f, 0.f, 1.f)};

    if (s[big] < kDecomposeEpsilon)
        axis[big] = kUnit[big];
    axis[big].Normalize();

    if (s[mid] < kDecomposeEpsilon)
    {
        const f32 ax = std::fabs(axis[big].x), ay = std::fabs(axis[big].y), az = std::fabs(axis[big].z);
        u32 least;
        if (ax <= ay && ax <= az)
            least = 0;
        else if (ay <= az)
            least = 1;
        else
            least = 2;
        // The unit vector along the main axis's smallest component is far from parallel to it, so
        // the cross product cannot vanish.
        P3f::Cross(axis[mid], axis[big], kUnit[least]);
    }
    axis[mid].Normalize();

    if (s[small] < kDecomposeEpsilon)
        P3f::Cross(axis[small], axis[big], axis[mid]);
    axis[small].Normalize();

    f32 det = Det3(axis[0], axis[1], axis[2]);
    // Negative means mirrored axes, which no rotation can express. Reversing one axis together
    // with its scale leaves their product unchanged: diag(1, -3, 1) gives scale (1, -3, 1) and no
    // rotation.
    if (det < 0.f)
    {
        s[big] = -s[big];
        axis[big] = -axis[big];
        det = -det;
    }
    scale.Set(s[0], s[1], s[2]);

    // The square allows det to be off by 0.01. Two axes at 60 degrees, with the third
    // perpendicular to both, give 0.866 and are refused as shear.
    if ((det - 1.f) * (det - 1.f) > kDecomposeEpsilon)
        return false;

    mmMatrix44 basis(true);
    basis.SetRow3(0, axis[0]);
    basis.SetRow3(1, axis[1]);
    basis.SetRow3(2, axis[2]);
    mmQuat::FromMatrix(rotation, basis);
    return true;
}

void mmMatrix44::TransformPlane(P4f& out, const mmMatrix44& mat, const P4f& plane)
{
    mmMatrix44 inv;
    if (!inv.Invert(mat))
    {
        // No plane is the image of another under a singular matrix: give the empty plane, not NaNs.
        out.SetZero();
        return;
    }
    // Each coefficient is the plane times one row of the inverse, so a moved point keeps its
    // product with the plane. Scaling by 2 turns z = 3, (0, 0, 1, -3), into (0, 0, 0.5, -3), that
    // is z = 6; the normal is not made unit again.
    const f32* i = inv.m;
    const f32 a = plane.x * i[0] + plane.y * i[1] + plane.z * i[2] + plane.w * i[3];
    const f32 b = plane.x * i[4] + plane.y * i[5] + plane.z * i[6] + plane.w * i[7];
    const f32 c = plane.x * i[8] + plane.y * i[9] + plane.z * i[10] + plane.w * i[11];
    const f32 d = plane.x * i[12] + plane.y * i[13] + plane.z * i[14] + plane.w * i[15];
    out.Set(a, b, c, d);
}
