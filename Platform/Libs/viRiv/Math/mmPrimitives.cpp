/*
 * Stores a triangle as its vertex and two edges, and tests a point against a solid cylinder
 * without a square root.
 */
#include "mmPrimitives.h"

#include "oxStream.h"

bool mmTriangle::Serialize(oxStream& stream)
{
    stream.Serialize(&v0, 12, 1);
    stream.Serialize(&e1, 12, 1);
    stream.Serialize(&e2, 12, 1);
    return true;
}

bool mmCylinder::Contains(const mmCylinder& cylinder, const P3f& p)
{
    const P3f half = cylinder.axis * (cylinder.height * 0.5f);
    const P3f start = cylinder.center - half;
    const P3f end = cylinder.center + half;
    const f32 k = P3f::Dot(end - start, p - start);
    if (k < 0.f)
        return false;
    const f32 lengthSq = cylinder.height * cylinder.height;
    if (k > lengthSq)
        return false;
    // k is height times the distance along the unit axis, so k * k / lengthSq is that distance
    // squared. Zero height gives 0/0 and false.
    return cylinder.radius * cylinder.radius >= (p - start).LengthSq() - k * k / lengthSq;
}
