#pragma once
// Position, scale and rotation of an object. Its matrix is S * R with the
// position as translation: a point is scaled, rotated, then moved.
#include "mmQuat.h"

struct mmMatrix44;
class oxStreamIO;

struct mmTransform
{
    P3f m_Position{0.f, 0.f, 0.f};
    P3f m_Scale{1.f, 1.f, 1.f};
    mmQuat m_Rotation{0.f, 0.f, 0.f, 1.f};

    mmTransform() = default;
    // Note the argument order: position, rotation, scale.
    mmTransform(const P3f& position, const mmQuat& rotation, const P3f& scale)
        : m_Position(position)
        , m_Scale(scale)
        , m_Rotation(rotation)
    {}

    void SetIdentity()
    {
        m_Position.Set(0.f, 0.f, 0.f);
        m_Scale.Set(1.f, 1.f, 1.f);
        m_Rotation.SetIdentity();
    }
    bool operator==(const mmTransform& o) const
    {
        return m_Position == o.m_Position && m_Scale == o.m_Scale && m_Rotation == o.m_Rotation;
    }
    bool operator!=(const mmTransform& o) const { return !(*this == o); }

    void GetMatrix(mmMatrix44& out) const;
    // Decomposes m; false for a matrix with shear or projection (position and
    // scale are still taken, the rotation is kept).
    bool SetFromMatrix(const mmMatrix44& m);
    void SetRotationFromMatrix(const mmMatrix44& m);
    void SetRotationAxisAngle(const P3f& axis, f32 angle) { m_Rotation.SetAxisAngle(axis, angle); }
    // other is applied first, then this transform.
    mmTransform& operator*=(const mmTransform& other);
    // Inverse of the matrix, decomposed again; false (and unchanged) when the
    // matrix cannot be inverted or the inverse has shear.
    bool Invert();
    bool SetInverse(const mmTransform& other)
    {
        *this = other;
        return Invert();
    }
    static void Lerp(mmTransform& out, const mmTransform& a, const mmTransform& b, f32 t);
    // out.z = yaw, out.y = pitch, out.x = roll of the rotation's matrix.
    void GetEulerAngles(P3f& out) const;
    // rotation = mmQuat::SetRotationEuler(v.x, v.y, v.z); not the inverse of GetEulerAngles.
    void SetEulerAngles(const P3f& v) { m_Rotation.SetRotationEuler(v.x, v.y, v.z); }

    // Text form: "position;scale;rotation" (rotation text ends with a line feed).
    void WriteText(oxString& out) const;
    bool ReadText(const oxString& text, u32& pos);

    // Stored form: a versioned chunk (version 1) holding position (12 bytes),
    // scale (12 bytes) and rotation (16 bytes).
    bool Serialize(oxStreamIO& stream);
};

static_assert(sizeof(mmTransform) == 40, "mmTransform is position, scale and rotation packed");
static_assert(std::is_standard_layout_v<mmTransform> && std::is_trivially_copyable_v<mmTransform>,
              "mmTransform is a plain value");
