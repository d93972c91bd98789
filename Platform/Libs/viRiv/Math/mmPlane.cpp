/*
 * Builds, queries and stores planes; IsInFront measures through Project, so its distance is right
 * only for a unit normal.
 */
#include "mmPlane.h"

#include <cfloat>
#include <cmath>
#include <limits>

#include "oxStream.h"

void mmPlane::SetFromPoints(const P3f& p0, const P3f& p1, const P3f& p2)
{
    normal = P3f::Cross(p1 - p0, p2 - p0).GetNormalized();
    d = -P3f::Dot(normal, p0);
}

bool mmPlane::IsInFront(const P3f& p, f32* distance) const
{
    P3f foot;
    Project(foot, p);
    const P3f v = p - foot;
    const f32 length = v.Length();
    if (distance)
        *distance = length;
    // A point on the plane gives a zero vector, which normalises to zero and returns false.
    return P3f::Dot(v.GetNormalized(), normal) > 0.f;
}

void mmPlane::IntersectLine(P3f& out, const P3f& p1, const P3f& p2) const
{
    const f32 denominator = P3f::Dot(normal, p1) - P3f::Dot(normal, p2);
    if (std::fabs(denominator) <= FLT_EPSILON)
    {
        const f32 nan = std::numeric_limits<f32>::quiet_NaN();
        out.Set(nan, nan, nan);
        return;
    }
    // For the plane z = 0, p1.z = 3 and p2.z = 1: t = 3 / 2 = 1.5, and z = 3 - 2 * 1.5 = 0.
    const f32 t = (P3f::Dot(normal, p1) + d) / denominator;
    out = p1 + (p2 - p1) * t;
}

bool mmPlane::Serialize(oxStream& stream)
{
    stream.Serialize(&normal, 12, 1);
    stream.Serialize(&d, 4, 1);
    return true;
}
