#pragma once
// Small records the intersection and distance tests work on.
#include "mmPnt.h"

class oxStream;

// Origin and direction; tests that need a unit direction say so.
struct mmRay
{
    P3f origin;
    P3f direction;

    mmRay() = default;
    mmRay(const P3f& o, const P3f& d) : origin(o), direction(d) {}
};

struct mmSegment
{
    P3f p0;
    P3f p1;

    mmSegment() = default;
    mmSegment(const P3f& a, const P3f& b) : p0(a), p1(b) {}
};

struct mmSegment2D
{
    P2f p0;
    P2f p1;

    mmSegment2D() = default;
    mmSegment2D(const P2f& a, const P2f& b) : p0(a), p1(b) {}
};

// The points origin + t * vector.
struct mmLine
{
    P3f origin;
    P3f vector;

    mmLine() = default;
    mmLine(const P3f& o, const P3f& v) : origin(o), vector(v) {}
};

struct mmLine2D
{
    P2f origin;
    P2f vector;

    mmLine2D() = default;
    mmLine2D(const P2f& o, const P2f& v) : origin(o), vector(v) {}
};

// First vertex and the two edges from it. The front face is the side the
// normal e1 x e2 points to (vertices seen counterclockwise).
struct mmTriangle
{
    P3f v0;
    P3f e1;
    P3f e2;

    mmTriangle() = default;
    mmTriangle(const P3f& a, const P3f& b, const P3f& c) { Set(a, b, c); }
    void Set(const P3f& a, const P3f& b, const P3f& c)
    {
        v0 = a;
        e1 = b - a;
        e2 = c - a;
    }
    P3f GetV1() const { return v0 + e1; }
    P3f GetV2() const { return v0 + e2; }

    // v0, e1, e2 as three 12-byte blocks.
    bool Serialize(oxStream& stream);
};

// Centred on center, unit axis, full height along the axis. When closed the
// two caps belong to the solid.
struct mmCylinder
{
    P3f center;
    P3f axis = P3f(0.f, 0.f, 1.f);
    f32 height = 0.f;
    f32 radius = 0.f;
    u8 closed = 1;

    mmCylinder() = default;
    mmCylinder(const P3f& c, const P3f& a, f32 h, f32 r, bool isClosed = true)
        : center(c)
        , axis(a)
        , height(h)
        , radius(r)
        , closed(isClosed ? 1 : 0)
    {}

    // Between the two cap planes and within the radius, bounds included.
    static bool Contains(const mmCylinder& cylinder, const P3f& p);
    bool Contains(const P3f& p) const { return Contains(*this, p); }
};
