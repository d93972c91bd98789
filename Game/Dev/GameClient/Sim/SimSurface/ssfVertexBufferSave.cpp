// The vertex buffer's save chunk and its slope limiting.
#include <cmath>

#include "cbSave.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "ssfSaveIO.h"
#include "ssfSurfaceManager.h"
#include "ssfTessellation.h"
#include "ssfVertexBuffer.h"

namespace
{
const char* const kSaveModule = "SIM";
// Heights closer than this count as equal when triangles are ordered.
constexpr f32 kHeightTolerance = 0.01f;

f32 HorizontalDistance(const P3f& a, const P3f& b)
{
    return std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y));
}

// The count, then x, y, z of each vertex; a count beyond 16-bit indices or the
// chunk's bytes is refused.
bool SerializeVertices(oxStreamIO& stream, cbSerializeTag& tag, oxVector<P3f>& vertices)
{
    return ssfSerializePoints(stream, tag, vertices, ssfTessellation::E_MAX_POINTS, "ssfVertexBuffer::Serialize");
}

struct TriangleHeights
{
    f32 m_fMin;
    f32 m_fMax;
    f32 m_fSum;
};
} // namespace

// Loading fills a local list and calls Create once everything has been read, so a damaged or
// unknown chunk leaves the buffer's present content alone.
bool ssfVertexBuffer::Serialize(oxStreamIO& stream, cbSave*)
{
    const bool loading = stream.IsLoading();
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
    {
        OX_ERROR(kSaveModule, "ssfVertexBuffer::Serialize: damaged chunk");
        return false;
    }
    const u16 version = tag.GetVersion();
    if (loading && version > E_CHUNK_VERSION)
    {
        OX_ERROR(kSaveModule, "ssfVertexBuffer::Serialize: chunk version %u is unknown", (u32)version);
        tag.Skip();
        return false;
    }
    oxVector<P3f> vertices;
    if (!loading)
        vertices = m_vPos;
    bool ok = true;
    // Version 1 stores the outline ahead of the vertices. It has to be read to reach them, but is
    // then dropped, as Create derives the outline anew.
    if (version == 1 && loading)
    {
        ssfPolygon legacy;
        ok = legacy.Serialize(stream);
    }
    if (ok && version >= 1)
        ok = SerializeVertices(stream, tag, vertices);
    if (!ok)
    {
        tag.Skip();
        return false;
    }
    if (loading)
        Create(vertices);
    return true;
}

// The cotangent of the tilt, so a smaller value means a steeper triangle: 45 degrees gives 1, a
// level triangle infinity, and one facing downward a negative value.
f32 ssfVertexBuffer::Steepness(u32 triangle) const
{
    const P3f n = s_TriangleNormal(m_vPos[m_vIndices[3 * triangle]], m_vPos[m_vIndices[3 * triangle + 1]],
                                   m_vPos[m_vIndices[3 * triangle + 2]]);
    return n.z / std::sqrt(n.x * n.x + n.y * n.y);
}

bool ssfVertexBuffer::CompareTrianglesByHeight(u32 a, u32 b) const
{
    auto heightsOf = [this](u32 t) {
        const f32 z0 = m_vPos[m_vIndices[3 * t]].z;
        const f32 z1 = m_vPos[m_vIndices[3 * t + 1]].z;
        const f32 z2 = m_vPos[m_vIndices[3 * t + 2]].z;
        return TriangleHeights{std::fmin(z0, std::fmin(z1, z2)), std::fmax(z0, std::fmax(z1, z2)), z0 + z1 + z2};
    };
    const TriangleHeights ha = heightsOf(a);
    const TriangleHeights hb = heightsOf(b);
    // Compared in this order, each pair deciding only when it differs by more than the tolerance.
    // Minima of 1.000 and 1.005 tie, and the maxima are looked at next.
    const f32 pairs[3][2] = {{ha.m_fMin, hb.m_fMin}, {ha.m_fMax, hb.m_fMax}, {ha.m_fSum, hb.m_fSum}};
    for (const auto& pair : pairs)
    {
        if (pair[0] < pair[1] - kHeightTolerance)
            return true;
        if (pair[1] < pair[0] - kHeightTolerance)
            return false;
    }
    // The index breaks a full tie, so two different triangles never compare as equal.
    return a < b;
}

// Expects an angle between 0 and a right angle; a quarter of pi gives the limit 1. The triangles
// are handled from the lowest up, each at most once.
void ssfVertexBuffer::LimitSlopes(f32 maxAngle)
{
    const u32 triangles = m_uNbTriangles == E_NOT_CREATED ? 0u : m_uNbTriangles;
    if (triangles == 0 || m_vIndices.size() < 3u * triangles)
        return;
    const f32 cotangent = 1.0f / std::tan(maxAngle);
    const ssfSurfaceManager* manager = ssfSurfaceManager::s_FindInstance();
    const u32 iterations = manager ? manager->GetSmoothIteration() : 20u;
    oxVector<u32> order(triangles);
    for (u32 t = 0; t < triangles; ++t)
        order[t] = t;
    // The next lowest triangle is searched again in every round, because flattening one moves
    // corners its neighbours share. A single sort up front would use outdated heights, and ties
    // within the tolerance are not transitive, as std::sort requires.
    for (u32 d = 0; d < triangles; ++d)
    {
        u32 lowest = d;
        for (u32 k = d + 1; k < triangles; ++k)
            if (CompareTrianglesByHeight(order[k], order[lowest]))
                lowest = k;
        std::swap(order[d], order[lowest]);
        LimitTriangleSlope(order[d], cotangent, iterations);
    }
    // A height that is not a number is the one value unequal to itself.
    for (u32 i = 0; i < m_vPos.size(); ++i)
        OX_ASSERT_TEXT(m_vPos[i].z == m_vPos[i].z, kSaveModule, "m_vPos[i].z==m_vPos[i].z",
                       "[ssfVertexBuffer] : height corrupted");
}

// Leaves the lowest corner in place and bisects the height of the corner rising fastest from it.
// If no tried height is flat enough, the two upper corners swap roles, for up to four passes.
void ssfVertexBuffer::LimitTriangleSlope(u32 triangle, f32 cotangent, u32 iterations)
{
    if (!(Steepness(triangle) < cotangent))
        return;
    const u32 corner[3] = {m_vIndices[3 * triangle], m_vIndices[3 * triangle + 1], m_vIndices[3 * triangle + 2]};
    u32 low = 0;
    for (u32 k = 1; k < 3; ++k)
        if (m_vPos[corner[k]].z < m_vPos[corner[low]].z)
            low = k;
    const u32 first = (low + 1) % 3 < (low + 2) % 3 ? (low + 1) % 3 : (low + 2) % 3;
    // The three corner numbers add up to 3: with low 1 and first 0, the remaining one is 2.
    const u32 second = 3 - low - first;
    P3f& lowPoint = m_vPos[corner[low]];
    // Height gained per unit of horizontal distance: 10 up over 5 across is 2. It reads the
    // current heights, so it follows the corners as they are lowered.
    auto rise = [&](u32 k) {
        return (m_vPos[corner[k]].z - lowPoint.z) / HorizontalDistance(lowPoint, m_vPos[corner[k]]);
    };
    u32 hi = rise(second) > rise(first) ? second : first;
    u32 other = hi == first ? second : first;
    for (u32 pass = 0; pass < 4; ++pass)
    {
        f32 zLo = lowPoint.z;
        f32 zHi = m_vPos[corner[hi]].z;
        // The height at which this corner would rise as fast as the other one. The first pass does
        // not search below it, the second not above it.
        f32 target = zLo + HorizontalDistance(lowPoint, m_vPos[corner[hi]]) * rise(other);
        if (pass == 0)
            zLo = target;
        else if (pass == 1)
            zHi = target;
        bool flatEnough = false;
        for (u32 i = 0; i < iterations; ++i)
        {
            m_vPos[corner[hi]].z = target;
            // Too steep: the tried height becomes the upper bound and the search goes down.
            // Otherwise it becomes the lower bound and the search goes up, to lower the corner no
            // more than needed.
            if (Steepness(triangle) < cotangent)
            {
                zHi = target;
                target = (zLo + target) * 0.5f;
            }
            else
            {
                zLo = target;
                flatEnough = true;
                target = (zHi + target) * 0.5f;
            }
        }
        if (flatEnough)
            return;
        std::swap(hi, other);
    }
}
