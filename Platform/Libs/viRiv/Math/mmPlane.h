#pragma once
// Plane normal . p + d = 0. The default plane is the ground z = 0. Planes
// built from points have a unit normal; from a point and a normal they keep
// the normal as given.
#include "mmPnt.h"

class oxStream;

struct mmPlane
{
    P3f normal;
    f32 d;

    mmPlane() : normal(0.f, 0.f, 1.f), d(0.f) {}
    mmPlane(const P3f& p0, const P3f& p1, const P3f& p2) { SetFromPoints(p0, p1, p2); }

    // Normal (p1 - p0) x (p2 - p0) normalised; collinear points give a zero normal.
    void SetFromPoints(const P3f& p0, const P3f& p1, const P3f& p2);
    void Set(const P3f& point, const P3f& n)
    {
        normal = n;
        d = -P3f::Dot(n, point);
    }
    static mmPlane FromPointNormal(const P3f& point, const P3f& n)
    {
        mmPlane plane;
        plane.Set(point, n);
        return plane;
    }

    // Signed distance for a unit normal.
    f32 DotCoord(const P3f& p) const { return P3f::Dot(normal, p) + d; }
    void Project(P3f& out, const P3f& p) const { out = p - normal * DotCoord(p); }
    // Strictly on the normal's side; distance receives |p - Project(p)|.
    bool IsInFront(const P3f& p, f32* distance = nullptr) const;
    // Crossing of the line through p1 and p2 (not limited to the segment);
    // three NaNs when the line is parallel to the plane.
    void IntersectLine(P3f& out, const P3f& p1, const P3f& p2) const;

    // Normal (12 bytes) then d (4 bytes).
    bool Serialize(oxStream& stream);
};
