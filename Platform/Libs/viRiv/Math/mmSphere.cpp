/*
 * Tests, merges, moves and stores bounding spheres. Merge asks IsInside in both directions before
 * it computes a new sphere. Serialize carries a version number, which Read and Write do without.
 */
#include "mmSphere.h"

#include "mmMatrix44.h"
#include "oxStreamIO.h"

mmSphere::~mmSphere() = default;

bool mmSphere::IsInside(const mmSphere& other) const
{
    return P3f::Distance(center, other.center) + radius <= other.radius;
}

bool mmSphere::Contains(const P3f& p) const { return P3f::Distance(center, p) <= radius; }

void mmSphere::Merge(const mmSphere& other)
{
    if (other.IsInside(*this))
        return;
    // An unset sphere takes the other whole, so the origin is not pulled into the bound.
    if (IsInside(other) || IsUnset())
    {
        center = other.center;
        radius = other.radius;
        return;
    }
    const P3f d = other.center - center;
    // Centres this close give no reliable direction to normalise.
    if (d.Length() <= 1e-5f)
    {
        radius = radius > other.radius ? radius : other.radius;
        return;
    }
    const P3f n = d.GetNormalized();
    // a and b are the far ends on the line of centres. Centres 0 and 4 on x with radii 1 and 2
    // give -1 and 6: centre 2.5, radius 3.5.
    const P3f a = center - n * radius;
    const P3f b = other.center + n * other.radius;
    center = (a + b) * 0.5f;
    radius = P3f::Distance(a, center);
}

void mmSphere::Transform(mmSphere& out, const mmMatrix44& m) const
{
    const P3f c = center;
    const f32 r = radius;
    P3f moved;
    mmMatrix44::TransformPoint(moved, m, c);
    f32 best = 0.f;
    const P3f offsets[3] = {P3f(r, 0.f, 0.f), P3f(0.f, r, 0.f), P3f(0.f, 0.f, r)};
    for (const P3f& o : offsets)
    {
        P3f p;
        mmMatrix44::TransformPoint(p, m, c + o);
        // Measuring from the moved centre cancels the translation.
        const f32 dist = P3f::Distance(moved, p);
        if (dist > best)
            best = dist;
    }
    out.center = moved;
    out.radius = best;
}

bool mmSphere::Serialize(oxStream& stream)
{
    s32 Version = 100;
    stream.Serialize(&Version, 4, 1);
    OX_ASSERT(Version == 100, "CORE", "wrong mmSphere version");
    stream.Serialize(&center, 12, 1);
    stream.Serialize(&radius, 4, 1);
    return true;
}

bool mmSphere::Read(oxStreamIO& stream)
{
    stream.Read(&center, 12, 1);
    return stream.Read(&radius, 4, 1) == 1;
}

bool mmSphere::Write(oxStreamIO& stream) const
{
    stream.Write(&center, 12, 1);
    return stream.Write(&radius, 4, 1) == 1;
}
