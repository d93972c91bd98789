#pragma once
// 4x4 single-precision matrix, row-vector convention: p' = (p, 1) * M.
// Element m[4r + c] is row r, column c. Rows 0, 1, 2 are the images of the
// X, Y, Z axes, row 3 (m12..m14) the translation, column 3 is (0,0,0,1) for
// affine matrices. Right-handed, Z up, objects face their local -Y.
#include "mmPnt.h"

struct mmQuat;
struct mmTransform;
class oxStream;
class oxStreamIO;

// Out-of-range row or column reports (out of line: this header stays light).
void mmMatrix44RowAssert(u32 r);
void mmMatrix44ColumnAssert(u32 c);

struct mmMatrix44
{
    f32 m[16];

    // Elements are left unset.
    mmMatrix44() = default;
    explicit mmMatrix44(bool identity)
    {
        if (identity)
            SetIdentity();
    }
    // The sixteen values come column by column: value k goes to element
    // 4*(k%4) + k/4, so the 4th value is the X translation.
    mmMatrix44(f32 v0, f32 v1, f32 v2, f32 v3, f32 v4, f32 v5, f32 v6, f32 v7, f32 v8, f32 v9, f32 v10, f32 v11,
               f32 v12, f32 v13, f32 v14, f32 v15);

    f32& operator[](u32 i) { return m[i]; }
    const f32& operator[](u32 i) const { return m[i]; }

    void SetIdentity()
    {
        for (u32 i = 0; i < 16; ++i)
            m[i] = 0.f;
        m[0] = m[5] = m[10] = m[15] = 1.f;
    }
    void SetZero()
    {
        for (u32 i = 0; i < 16; ++i)
            m[i] = 0.f;
    }

    // --- rows, axes and translation
    void SetTranslation(const P3f& v)
    {
        m[12] = v.x;
        m[13] = v.y;
        m[14] = v.z;
    }
    P3f GetTranslation() const { return P3f(m[12], m[13], m[14]); }
    void SetAxisX(const P3f& v) { SetRow3(0, v); }
    void SetAxisY(const P3f& v) { SetRow3(1, v); }
    void SetAxisZ(const P3f& v) { SetRow3(2, v); }
    P3f GetAxisX() const { return GetRow3(0); }
    P3f GetAxisY() const { return GetRow3(1); }
    P3f GetAxisZ() const { return GetRow3(2); }
    void SetRight(const P3f& v) { SetRow3(0, v); }
    P3f GetRight() const { return GetRow3(0); }
    void SetFront(const P3f& v) { SetRow3(1, -v); }
    P3f GetFront() const { return -GetRow3(1); }
    void SetUp(const P3f& v) { SetRow3(2, v); }
    P3f GetUp() const { return GetRow3(2); }
    P4f GetRow(u32 r) const
    {
        if (r >= 4)
            mmMatrix44RowAssert(r);
        r &= 3;
        return P4f(m[4 * r], m[4 * r + 1], m[4 * r + 2], m[4 * r + 3]);
    }
    P4f GetColumn(u32 c) const
    {
        if (c >= 4)
            mmMatrix44ColumnAssert(c);
        c &= 3;
        return P4f(m[c], m[c + 4], m[c + 8], m[c + 12]);
    }
    P4f GetRow0() const { return GetRow(0); }
    P4f GetRow1() const { return GetRow(1); }
    P4f GetRow2() const { return GetRow(2); }
    P4f GetRow3() const { return GetRow(3); }
    P4f GetColumn0() const { return GetColumn(0); }
    P4f GetColumn1() const { return GetColumn(1); }
    P4f GetColumn2() const { return GetColumn(2); }
    P4f GetColumn3() const { return GetColumn(3); }

    void CopyTranslation(const mmMatrix44& o)
    {
        m[12] = o.m[12];
        m[13] = o.m[13];
        m[14] = o.m[14];
    }
    void CopyRotation(const mmMatrix44& o)
    {
        for (u32 r = 0; r < 3; ++r)
            for (u32 c = 0; c < 3; ++c)
                m[4 * r + c] = o.m[4 * r + c];
    }
    void CopyColumn3(const mmMatrix44& o)
    {
        m[3] = o.m[3];
        m[7] = o.m[7];
        m[11] = o.m[11];
        m[15] = o.m[15];
    }
    void SetAxes(const P3f& x, const P3f& y, const P3f& z, const P3f& t)
    {
        SetRow3(0, x);
        SetRow3(1, y);
        SetRow3(2, z);
        SetTranslation(t);
        m[3] = m[7] = m[11] = 0.f;
        m[15] = 1.f;
    }
    void SetTranslationMatrix(const P3f& t)
    {
        SetIdentity();
        SetTranslation(t);
    }
    void SetScaleMatrix(const P3f& s)
    {
        SetZero();
        m[0] = s.x;
        m[5] = s.y;
        m[10] = s.z;
        m[15] = 1.f;
    }

    // --- arithmetic and tests (exact, element by element)
    mmMatrix44& operator+=(const mmMatrix44& o)
    {
        for (u32 i = 0; i < 16; ++i)
            m[i] += o.m[i];
        return *this;
    }
    mmMatrix44& operator-=(const mmMatrix44& o)
    {
        for (u32 i = 0; i < 16; ++i)
            m[i] -= o.m[i];
        return *this;
    }
    mmMatrix44& operator*=(f32 s)
    {
        for (u32 i = 0; i < 16; ++i)
            m[i] *= s;
        return *this;
    }
    mmMatrix44& operator/=(f32 s)
    {
        for (u32 i = 0; i < 16; ++i)
            m[i] /= s;
        return *this;
    }
    bool operator==(const mmMatrix44& o) const
    {
        for (u32 i = 0; i < 16; ++i)
            if (!(m[i] == o.m[i]))
                return false;
        return true;
    }
    bool operator!=(const mmMatrix44& o) const { return !(*this == o); }
    bool IsIdentity() const;

    // this = the transform by b followed by the transform by a (b applied
    // first): element [4r+c] = sum_k b[4r+k] * a[4k+c]. a or b may be this.
    void Multiply(const mmMatrix44& a, const mmMatrix44& b);
    static void Multiply(mmMatrix44& out, const mmMatrix44& a, const mmMatrix44& b);
    // this = Multiply(this, o): o acts first, in this matrix's local frame.
    mmMatrix44& operator*=(const mmMatrix44& o)
    {
        Multiply(*this, o);
        return *this;
    }
    // Each applies the elementary transform before the existing one.
    void Translate(const P3f& v);
    void Scale(const P3f& v);
    void RotateX(f32 a);
    void RotateY(f32 a);
    void RotateZ(f32 a);

    void SetTranspose(const mmMatrix44& src);
    // this = inverse of src (src may be this). Returns false, and leaves the
    // matrix unchanged, when src is singular or not finite.
    bool Invert(const mmMatrix44& src);
    bool Invert() { return Invert(*this); }
    f32 Determinant() const;
    // Splits into scale, rotation and translation; false for a matrix with
    // shear (rotation then untouched; scale and translation written).
    bool Decompose(P3f& scale, mmQuat& rotation, P3f& translation) const;
    // Lengths of rows 0, 1, 2.
    P3f GetScale() const;
    // Identity with this translation and the lengths of columns 0, 1, 2 on the diagonal.
    void GetScaleMatrix(mmMatrix44& out) const;
    // Rescales rows 0..2 to the lengths s.x, s.y, s.z (zero rows stay zero).
    void SetScale(const P3f& s);

    // --- transforming values
    static void TransformPoint(P3f& out, const mmMatrix44& mat, const P3f& p)
    {
        const f32* a = mat.m;
        const f32 x = p.x * a[0] + p.y * a[4] + p.z * a[8] + a[12];
        const f32 y = p.x * a[1] + p.y * a[5] + p.z * a[9] + a[13];
        const f32 z = p.x * a[2] + p.y * a[6] + p.z * a[10] + a[14];
        out.x = x;
        out.y = y;
        out.z = z;
    }
    static void TransformNormal(P3f& out, const mmMatrix44& mat, const P3f& p)
    {
        const f32* a = mat.m;
        const f32 x = p.x * a[0] + p.y * a[4] + p.z * a[8];
        const f32 y = p.x * a[1] + p.y * a[5] + p.z * a[9];
        const f32 z = p.x * a[2] + p.y * a[6] + p.z * a[10];
        out.x = x;
        out.y = y;
        out.z = z;
    }
    static void TransformPoint4(P4f& out, const mmMatrix44& mat, const P3f& p) { Transform(out, mat, P4f(p, 1.f)); }
    static void Transform(P4f& out, const mmMatrix44& mat, const P4f& v)
    {
        const f32* a = mat.m;
        const f32 x = v.x * a[0] + v.y * a[4] + v.z * a[8] + v.w * a[12];
        const f32 y = v.x * a[1] + v.y * a[5] + v.z * a[9] + v.w * a[13];
        const f32 z = v.x * a[2] + v.y * a[6] + v.z * a[10] + v.w * a[14];
        const f32 w = v.x * a[3] + v.y * a[7] + v.z * a[11] + v.w * a[15];
        out.Set(x, y, z, w);
    }
    // v * M, then x, y, z divided by w when w is not 0 (w kept).
    static void TransformCoord(P4f& out, const mmMatrix44& mat, const P4f& v)
    {
        Transform(out, mat, v);
        if (out.w != 0.f)
        {
            out.x /= out.w;
            out.y /= out.w;
            out.z /= out.w;
        }
    }
    // (x, y, z, 1) * M with x, y, z divided by the resulting w (not when w is 0).
    static void TransformHomogeneous(P3f& out, const mmMatrix44& mat, const P3f& p)
    {
        P4f r;
        TransformCoord(r, mat, P4f(p, 1.f));
        out.x = r.x;
        out.y = r.y;
        out.z = r.z;
    }
    // plane (a, b, c, d) * transpose(inverse(M)).
    static void TransformPlane(P4f& out, const mmMatrix44& mat, const P4f& plane);

    // --- text form: "\n" then per row four "%.10g," values and "\n"
    void WriteText(oxString& out) const;
    bool ReadText(const oxString& text, u32& pos);

    // --- stored forms: sixteen little-endian floats m0..m15
    bool Serialize(oxStream& stream);
    bool Read(oxStreamIO& stream);
    bool Write(oxStreamIO& stream) const;

    // --- builders: rotations, angle sets, views and projections
    void SetRotationX(f32 a);
    void SetRotationY(f32 a);
    void SetRotation(f32 a); // about Z
    void SetRotationAxis(const P3f& axis, f32 a);
    void SetFromQuat(const mmQuat& q);
    void SetPositionRotationScale(const P3f& position, const mmQuat& rotation, const P3f& scale);
    void SetFromTransform(const mmTransform& t);
    // Rz(v.z) * Rx(v.x) * Ry(v.y)
    void SetRotationEuler(const P3f& v);
    // Ry(roll) * Rx(-pitch) * Rz(yaw)
    void SetYawPitchRoll(f32 yaw, f32 pitch, f32 roll);
    void SetScaleYawPitchRollPosition(const P3f& scale, f32 yaw, f32 pitch, f32 roll, const P3f& position);
    void GetYawPitchRoll(P3f& scale, f32& yaw, f32& pitch, f32& roll) const;
    static void DirectionToAngles(const P3f& d, P3f& out);
    void SetRotationFromDirection(const P3f& d);
    void SetFrontUp(const P3f& front, const P3f& up);
    void SetFrontRight(const P3f& front, const P3f& right);
    void SetUpRight(const P3f& up, const P3f& right);
    void SetLookAtRH(const P3f& eye, const P3f& target, const P3f& up);
    void BuildLookTo(const P3f& eye, const P3f& direction, const P3f& up);
    void SetRotationBetween(const P3f& pivot, const P3f& p1, const P3f& p2);
    void SetPerspectiveFovRH(f32 hfov, f32 aspect, f32 zn, f32 zf);
    void SetPerspectiveOffCenterRH(f32 l, f32 r, f32 b, f32 t, f32 zn, f32 zf);
    void SetOrthoRH(f32 w, f32 h, f32 zn, f32 zf);
    void SetOrthoOffCenterRH(f32 l, f32 r, f32 b, f32 t, f32 zn, f32 zf);
    f32 GetNear() const { return m[14] / m[10]; }
    f32 GetFar() const { return m[14] / (m[10] + 1.f); }
    void OffsetNearFar(f32 nearDelta, f32 farDelta);
    // Not provided: reports and changes nothing.
    void CreatePlanarProjection(u32 unused0, u32 unused1);
    static void PlaneFromPointNormal(P4f& out, const P3f& point, const P3f& normal);
    void SetReflect(const P4f& plane);
    void SetReflect(const P3f& point, const P3f& normal);
    void SetShadow(const P3f& light, const P3f& point, const P3f& normal);

private:
    void SetRow3(u32 r, const P3f& v)
    {
        m[4 * r] = v.x;
        m[4 * r + 1] = v.y;
        m[4 * r + 2] = v.z;
    }
    P3f GetRow3(u32 r) const { return P3f(m[4 * r], m[4 * r + 1], m[4 * r + 2]); }
};

static_assert(sizeof(mmMatrix44) == 64, "mmMatrix44 is sixteen packed floats");
static_assert(std::is_standard_layout_v<mmMatrix44> && std::is_trivially_copyable_v<mmMatrix44>,
              "mmMatrix44 is a plain value");
