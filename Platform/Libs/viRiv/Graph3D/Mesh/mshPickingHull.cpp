/*
 * Keeps a flat list of triangles and tests rays against it one by one, without any spatial
 * structure. Build fills the list from positions and a mesh's indices, Serialize from a stream.
 * IsHit and Pick then share the two ray tests, one for front faces only and one for both sides.
 */
#include "mshPickingHull.h"

#include <cfloat>
#include <cmath>

#include "mgTriMeshData.h"
#include "oxSerializeTag.h"
#include "oxStreamIO.h"

namespace
{
const f32 k_Epsilon = 1.f / 8388608.f; // 2^-23
} // namespace

// Leaves u and v scaled by det, so the division is paid only for a hit. With v0 at zero, e1
// (1,0,0), e2 (0,1,0) and a ray from (0.25,0.25,1) along (0,0,-1), det is 1, u and v are 0.25 and
// t is 1. Reversing the direction makes det -1, which is rejected as a back face.
__attribute__((always_inline)) inline bool mshPickingHull::HitsFront(const mmTriangle& triangle, const mmRay& ray,
                                                                     f32& t)
{
    const P3f h = P3f::Cross(ray.direction, triangle.e2);
    const f32 det = triangle.e1.Dot(h);
    if (det <= k_Epsilon)
        return false;
    const P3f s = ray.origin - triangle.v0;
    const f32 u = s.Dot(h);
    if (u < 0.f || u > det)
        return false;
    const P3f q = P3f::Cross(s, triangle.e1);
    const f32 v = ray.direction.Dot(q);
    if (v < 0.f || u + v > det)
        return false;
    t = triangle.e2.Dot(q) / det;
    return true;
}

__attribute__((always_inline)) inline bool mshPickingHull::HitsEitherSide(const mmTriangle& triangle, const mmRay& ray,
                                                                          f32& t)
{
    const P3f h = P3f::Cross(ray.direction, triangle.e2);
    const f32 det = triangle.e1.Dot(h);
    if (std::fabs(det) <= k_Epsilon)
        return false;
    // Dividing by the signed det brings u and v into 0 to 1 for either facing; the scaled
    // comparisons of HitsFront hold only for a positive det.
    const f32 inverse = 1.f / det;
    const P3f s = ray.origin - triangle.v0;
    const f32 u = s.Dot(h) * inverse;
    if (u < 0.f || u > 1.f)
        return false;
    const P3f q = P3f::Cross(s, triangle.e1);
    const f32 v = ray.direction.Dot(q) * inverse;
    if (v < 0.f || u + v > 1.f)
        return false;
    t = triangle.e2.Dot(q) * inverse;
    return true;
}

bool mshPickingHull::IsHit(const mmRay& ray) const
{
    f32 t;
    for (const mmTriangle& triangle : m_vTriangles)
        if (HitsFront(triangle, ray, t))
            return true;
    return false;
}

namespace
{
// The search over every triangle with the hit test chosen once and inlined in the
// loop, on a copy of the ray that the results written cannot alias.
template <bool TwoSided>
bool PickWith(const oxVector<mmTriangle>& triangles, P3f& hitPoint, mmTriangle& hitTriangle, const mmRay& given,
              bool nearest)
{
    const mmRay ray = given;
    f32 best = FLT_MAX;
    bool written = false;
    for (const mmTriangle& triangle : triangles)
    {
        f32 t = 0.f;
        if (!(TwoSided ? mshPickingHull::HitsEitherSide(triangle, ray, t)
                       : mshPickingHull::HitsFront(triangle, ray, t)))
            continue;
        const P3f point = ray.origin + ray.direction * t;
        const f32 distance = (point - ray.origin).Length();
        // An infinite or NaN distance fails this comparison and the triangle is passed over. The
        // outputs are written only here, so a miss leaves them untouched.
        if (distance < best)
        {
            hitPoint = point;
            hitTriangle = triangle;
            written = true;
            // Without nearest, the first hit in list order wins, whatever its distance.
            if (!nearest)
                break;
            best = distance;
        }
    }
    return written;
}
} // namespace

bool mshPickingHull::Pick(P3f& hitPoint, mmTriangle& hitTriangle, const mmRay& ray, bool nearest, bool twoSided) const
{
    return twoSided ? PickWith<true>(m_vTriangles, hitPoint, hitTriangle, ray, nearest)
                    : PickWith<false>(m_vTriangles, hitPoint, hitTriangle, ray, nearest);
}

void mshPickingHull::Build(const oxVector<P3f>& positions, const mgTriMeshData& mesh, bool flip)
{
    m_vTriangles.clear();
    const oxVector<u16>& indices = mesh.m_vIndices;
    // Adding to i rather than subtracting from the size keeps an empty list from wrapping around;
    // seven indices give two triangles and the last index is ignored.
    for (size_t i = 0; i + 2 < indices.size(); i += 3)
    {
        // Flip turns corners 0,1,2 into 0,2,1, which reverses the side HitsFront accepts.
        const u16 a = indices[i], b = indices[flip ? i + 2 : i + 1], c = indices[flip ? i + 1 : i + 2];
        // A triangle with an index past the positions is dropped, so hull triangles need not line
        // up with mesh triangles.
        if (a >= positions.size() || b >= positions.size() || c >= positions.size())
            continue;
        m_vTriangles.push_back(mmTriangle(positions[a], positions[b], positions[c]));
    }
}

bool mshPickingHull::Serialize(oxStreamIO& stream)
{
    oxSerializeTag tag(stream, k_Version);
    if (!tag.IsValid())
        return false;
    // Version 0 has no triangle list to read: the hull becomes empty and the read succeeds.
    if (tag.GetVersion() == 0)
    {
        m_vTriangles.clear();
        return true;
    }
    return m_vTriangles.Serialize(stream);
}
