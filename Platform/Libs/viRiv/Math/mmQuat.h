#pragma once
// Rotation quaternion (x, y, z, w); identity (0, 0, 0, 1). A rotation by a
// about the unit axis n is (n sin(a/2), cos(a/2)).
#include "mmPnt.h"

struct mmMatrix44;
class oxStream;
class oxStreamIO;

struct mmQuat
{
    f32 x = 0.f;
    f32 y = 0.f;
    f32 z = 0.f;
    f32 w = 1.f;

    mmQuat() = default;
    constexpr mmQuat(f32 _x, f32 _y, f32 _z, f32 _w) : x(_x), y(_y), z(_z), w(_w) {}

    void Set(f32 _x, f32 _y, f32 _z, f32 _w)
    {
        x = _x;
        y = _y;
        z = _z;
        w = _w;
    }
    void SetIdentity() { Set(0.f, 0.f, 0.f, 1.f); }
    bool IsIdentity() const { return x == 0.f && y == 0.f && z == 0.f && w == 1.f; }
    bool operator==(const mmQuat& q) const { return x == q.x && y == q.y && z == q.z && w == q.w; }
    bool operator!=(const mmQuat& q) const { return !(*this == q); }

    void Negate() { Set(-x, -y, -z, -w); }
    mmQuat operator+(const mmQuat& q) const { return mmQuat(x + q.x, y + q.y, z + q.z, w + q.w); }
    mmQuat operator-(const mmQuat& q) const { return mmQuat(x - q.x, y - q.y, z - q.z, w - q.w); }
    mmQuat operator*(f32 s) const { return mmQuat(x * s, y * s, z * s, w * s); }
    mmQuat operator/(f32 s) const { return mmQuat(x / s, y / s, z / s, w / s); }

    f32 Dot(const mmQuat& q) const { return x * q.x + y * q.y + z * q.z + w * q.w; }
    static f32 Dot(const mmQuat& a, const mmQuat& b) { return a.Dot(b); }
    f32 LengthSq() const { return Dot(*this); }
    f32 Length() const { return std::sqrt(LengthSq()); }

    // Zero stays zero; an infinite squared length gives four NaNs.
    mmQuat& Normalize()
    {
        SetNormalized(*this);
        return *this;
    }
    void SetNormalized(const mmQuat& q);
    void Conjugate() { Set(-x, -y, -z, w); }
    void SetConjugate(const mmQuat& q) { Set(-q.x, -q.y, -q.z, q.w); }
    // Conjugate / LengthSq; (0,0,0,0) when LengthSq <= FLT_EPSILON.
    void Invert() { SetInverse(*this); }
    void SetInverse(const mmQuat& q);

    // this = b (x) a: rotates by a first, then by b. a or b may be this.
    void Multiply(const mmQuat& a, const mmQuat& b);
    // b (x) this: this rotation first, then b.
    mmQuat operator*(const mmQuat& b) const
    {
        mmQuat r;
        r.Multiply(*this, b);
        return r;
    }

    void SetAxisAngle(const P3f& axis, f32 angle);
    // angle = 2 acos(w); axis = (x, y, z) as stored (not normalised).
    void GetAxisAngle(P3f& axis, f32& angle) const;
    void SetFromMatrix(const mmMatrix44& m) { FromMatrix(*this, m); }
    static void FromMatrix(mmQuat& out, const mmMatrix44& m);
    // The quaternion of Rz(z) * Rx(x) * Ry(y).
    void SetRotationEuler(f32 ax, f32 ay, f32 az);
    void Exp();
    void Ln();
    void Slerp(const mmQuat& a, const mmQuat& b, f32 t);
    void Squad(const mmQuat& q0, const mmQuat& q1, const mmQuat& q2, const mmQuat& q3, f32 t);

    // Text form: "x,y,z,w" with "%.10g", then a line feed.
    void WriteText(oxString& out) const;
    bool ReadText(const oxString& text, u32& pos);

    // Stored form: x, y, z, w as little-endian floats (16 bytes).
    bool Serialize(oxStream& stream);
    bool Read(oxStreamIO& stream);
    bool Write(oxStreamIO& stream) const;
};

static_assert(sizeof(mmQuat) == 16, "mmQuat is four packed floats");
static_assert(std::is_standard_layout_v<mmQuat> && std::is_trivially_copyable_v<mmQuat>, "mmQuat is a plain value");
