/*
 * Turns a list of 3-D vertices into a plane through their average and answers height and area
 * queries from it. Build fills the centroid, the normal, the vertex copy and the flat outline
 * together, so the queries rely on those four agreeing. Serialize stores all of them, and loading
 * does not call Build again.
 */
#include "ssfPlanarPart.h"

#include <cmath>

#include "cbSave.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "ssfSaveIO.h"

namespace
{
constexpr f32 kVerticalNormal = 1e-6f;

} // namespace

ssfPlanarPart::~ssfPlanarPart()
{
    m_Outline.SetPoints({});
    m_vVertices.clear();
}

bool ssfPlanarPart::Build(const oxVector<P3f>& vertices)
{
    const u32 n = (u32)vertices.size();
    P3f sum(0.0f, 0.0f, 0.0f);
    for (const P3f& v : vertices)
        sum = sum + v;
    // An empty list is valid and puts the centroid at the origin, which avoids dividing by zero.
    m_Centroid = n ? P3f(sum.x / (f32)n, sum.y / (f32)n, sum.z / (f32)n) : P3f(0.0f, 0.0f, 0.0f);
    P3f normal(0.0f, 0.0f, 1.0f);
    if (n >= 3)
        for (u32 k = 2; k < n; ++k)
            normal = normal + P3f::Cross(vertices[k] - vertices[0], vertices[k - 1] - vertices[0]);
    const f32 length = std::sqrt(normal.x * normal.x + normal.y * normal.y + normal.z * normal.z);
    // If the summed vectors cancel out there is no direction to normalise, so the normal falls
    // back to straight up.
    m_Normal = length > 0.0f ? P3f(normal.x / length, normal.y / length, normal.z / length) : P3f(0.0f, 0.0f, 1.0f);
    m_vVertices = vertices;
    m_Outline.SetPointsFlat(vertices);
    return true;
}

bool ssfPlanarPart::GetHeight(P3f& position, const P2f& point, P3f& normal)
{
    (void)normal;
    const P3f& c = m_Centroid;
    const P3f& n = m_Normal;
    if (std::fabs(n.z) < kVerticalNormal)
    {
        position = P3f(point.x, point.y, c.z);
        return false;
    }
    // Solves the plane equation for z. With centroid (0, 0, 10), normal (-0.6, 0, 0.8) and point
    // (4, 0), z is 10 - (-2.4 / 0.8) = 13. The position is written even when the point lies
    // outside the outline.
    position = P3f(point.x, point.y, c.z - (n.y * (point.y - c.y) + n.x * (point.x - c.x)) / n.z);
    return m_Outline.Contains(point);
}

f32 ssfPlanarPart::ComputeArea()
{
    const u32 n = (u32)m_vVertices.size();
    if (n < 3)
        return 0.0f;
    const P3f& v0 = m_vVertices[0];
    f32 sum = 0.0f;
    for (u32 k = 2; k < n; ++k)
    {
        const P3f& a = m_vVertices[k - 1];
        const P3f& b = m_vVertices[k];
        // Adds twice the signed area of one fan triangle. A 2 by 2 square gives 4 + 4 = 8, halved
        // to 4; keeping the signs lets the fan of a concave outline cancel what it covers outside.
        sum += (a.x - v0.x) * (b.y - a.y) - (a.y - v0.y) * (b.x - a.x);
    }
    return 0.5f * std::fabs(sum);
}

bool ssfPlanarPart::Serialize(oxStreamIO& stream)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
    {
        OX_ERROR("SIM", "ssfPlanarPart::Serialize: damaged chunk");
        return false;
    }
    if (!ssfSerializePoint(stream, m_Centroid) || !ssfSerializePoint(stream, m_Normal))
    {
        OX_ERROR("SIM", "ssfPlanarPart::Serialize: the plane is cut short");
        return false;
    }
    if (!m_Outline.Serialize(stream))
        return false;
    return ssfSerializePoints(stream, tag, m_vVertices, E_MAX_VERTICES, "ssfPlanarPart::Serialize");
}
