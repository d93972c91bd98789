#pragma once
// Bounding sphere. A sphere with centre exactly (0, 0, 0) and radius exactly
// 0 counts as unset when merging.
#include "mmPnt.h"

struct mmMatrix44;
class oxStream;
class oxStreamIO;

class mmSphere
{
public:
    P3f center;
    f32 radius = 0.f;

    mmSphere() = default;
    mmSphere(const P3f& c, f32 r) : center(c), radius(r) {}
    virtual ~mmSphere();

    void Set(const P3f& c, f32 r)
    {
        center = c;
        radius = r;
    }
    const P3f& GetCenter() const { return center; }
    f32 GetRadius() const { return radius; }
    bool IsUnset() const { return center.x == 0.f && center.y == 0.f && center.z == 0.f && radius == 0.f; }

    // This sphere lies within the other (distance + own radius <= other radius).
    bool IsInside(const mmSphere& other) const;
    bool Contains(const P3f& p) const;
    // Grows this sphere to enclose the other.
    void Merge(const mmSphere& other);
    // out.radius is the largest distance from the moved centre to the moved
    // points centre + r along each axis, so a scale enlarges it.
    void Transform(mmSphere& out, const mmMatrix44& m) const;

    // s32 version 100, centre (12 bytes), radius (4 bytes).
    bool Serialize(oxStream& stream);
    // Centre then radius; true when the radius moved.
    bool Read(oxStreamIO& stream);
    bool Write(oxStreamIO& stream) const;
};
