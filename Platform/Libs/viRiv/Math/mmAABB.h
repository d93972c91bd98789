#pragma once
// Axis-aligned box: minimum corner p0, maximum corner p1.
// The reset (empty) box has p0 = +FLT_MAX and p1 = -FLT_MAX on every axis, so
// the first AddPoint makes it that point. A default-built box is reset.
#include "mmPnt.h"

struct mmMatrix44;
class oxStream;

struct mmAABB
{
    P3f p0;
    P3f p1;

    mmAABB() { Reset(); }
    mmAABB(const P3f& _p0, const P3f& _p1) : p0(_p0), p1(_p1) {}

    void Set(const P3f& _p0, const P3f& _p1)
    {
        p0 = _p0;
        p1 = _p1;
    }
    const P3f& GetMin() const { return p0; }
    const P3f& GetMax() const { return p1; }

    void Reset();
    void AddPoint(const P3f& p)
    {
        P3f::Min(p0, p0, p);
        P3f::Max(p1, p1, p);
    }
    void AddBox(const mmAABB& box)
    {
        P3f::Min(p0, p0, box.p0);
        P3f::Max(p1, p1, box.p1);
    }

    // At least one axis still in the reset state.
    bool IsEmpty() const;
    // p0 <= p1 on every axis, or exactly the reset box.
    bool IsValid() const;
    static bool IsValid(const mmAABB* box) { return box != nullptr && box->IsValid(); }
    // p0 <= p1 on every axis (what the box operations require).
    bool IsOriented() const { return p0 <= p1; }
    bool HasNoNaN() const;

    // Faces included.
    bool Contains(const P3f& p) const { return p0 <= p && p <= p1; }

    P3f GetCenter() const { return (p0 + p1) * 0.5f; }
    P3f GetSize() const { return p1 - p0; }
    f32 GetDiagonal() const { return P3f::Distance(p0, p1); }
    f32 GetRadius() const { return GetDiagonal() * 0.5f; }
    // Unchecked: a reset box gives a meaningless value.
    f32 GetVolume() const { return (p1.x - p0.x) * (p1.y - p0.y) * (p1.z - p0.z); }
    void Inflate(f32 d);

    // Corner i takes x from p1 when bit 2 is set, y when bit 1 is set, z when
    // bit 0 is set: corner 0 is p0, corner 7 is p1.
    void GetCorners(P3f out[8]) const;
    void TransformCorners(P3f out[8], const mmMatrix44& m) const;
    // Smallest box holding the transformed corners; a box that IsEmpty gives
    // the reset box.
    static void Transform(mmAABB& out, const mmMatrix44& m, const mmAABB& box);

    // Radius is the full diagonal (a generous bound, callers rely on it).
    void GetBoundingSphere(P3f& center, f32& radius) const;

    // p0 then p1, 12 bytes each.
    bool Serialize(oxStream& stream);
};
