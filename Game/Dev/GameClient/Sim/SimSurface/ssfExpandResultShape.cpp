/*
 * Presents the separate surfaces of an expansion result as one obstacle with a single running edge
 * numbering. GetPartCount and GetPart fix the order in which the queries walk the parts.
 * FindSegment resolves an edge number by the same outline sizes that GetEdgeCount adds up, so the
 * two must change together. Edge numbers hold only while the result's parts and their point counts
 * stay the same.
 */
#include "ssfExpandResultShape.h"

#include <algorithm>
#include <cfloat>

#include "ssfExpandSegment.h"
#include "ssfOrientedRect.h"
#include "ssfVertexBuffer.h"

// The extra one is the plane surface, counted even when it has no points. Without a result the
// count is 0, so the loops over the parts do not run.
u32 ssfExpandResultShape::GetPartCount() const { return m_pResult ? (u32)m_pResult->m_vVertexBuffers.size() + 1u : 0u; }

ssfSurface* ssfExpandResultShape::GetPart(u32 index) const
{
    if (!m_pResult)
        return nullptr;
    if (index < m_pResult->m_vVertexBuffers.size())
        return m_pResult->m_vVertexBuffers[index];
    // Any index from the buffer count upwards ends here, so callers bound theirs by GetPartCount.
    return &m_pResult->m_PlaneSurface;
}

ssfSurface* ssfExpandResultShape::FindSegment(s32 edge, u32& local) const
{
    if (edge < 0)
        return nullptr;
    u32 g = (u32)edge;
    for (u32 i = 0; i < GetPartCount(); ++i)
    {
        ssfSurface* part = GetPart(i);
        if (!part)
            continue;
        const u32 n = (u32)part->GetOutline().GetPoints().size();
        // With outlines of 4, 3 and 5 points, edge 5 leaves 1 after the first part and is local
        // edge 1 of the second. Edge 12 runs past all three and finds nothing.
        if (g < n)
        {
            local = g;
            return part;
        }
        g -= n;
    }
    return nullptr;
}

void ssfExpandResultShape::GetBoundingBox(sclBox2D& out, f32 margin) const
{
    f32 lo[3] = {FLT_MAX, FLT_MAX, FLT_MAX};
    f32 hi[3] = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
    for (u32 i = 0; i < GetPartCount(); ++i)
    {
        ssfSurface* part = GetPart(i);
        if (!part)
            continue;
        for (const P3f& p : part->GetVertices())
        {
            const f32 v[3] = {p.x, p.y, p.z};
            for (int k = 0; k < 3; ++k)
            {
                // Taking the margin with both signs keeps a negative one from shrinking the box: a
                // coordinate of 10 with margin -2 still spans 8 to 12.
                lo[k] = std::min({lo[k], v[k] - margin, v[k] + margin});
                hi[k] = std::max({hi[k], v[k] - margin, v[k] + margin});
            }
        }
    }
    out.x0 = lo[0];
    out.y0 = lo[1];
    out.x1 = hi[0];
    out.y1 = hi[1];
}

bool ssfExpandResultShape::IntersectsPolygon(const ssfPolygon& polygon) const
{
    for (u32 i = 0; i < GetPartCount(); ++i)
        if (ssfSurface* part = GetPart(i))
            if (part->GetOutline().Intersects(polygon))
                return true;
    return false;
}

bool ssfExpandResultShape::IntersectsRect(const ssfOrientedRect& rect) const
{
    for (u32 i = 0; i < GetPartCount(); ++i)
        if (ssfSurface* part = GetPart(i))
            if (part->GetOutline().Intersects(rect))
                return true;
    return false;
}

bool ssfExpandResultShape::ContainsPoint(const P2f& point) const
{
    for (u32 i = 0; i < GetPartCount(); ++i)
        if (ssfSurface* part = GetPart(i))
            if (part->GetOutline().Contains(point))
                return true;
    return false;
}

void ssfExpandResultShape::GetEdge(s32 edge, sclSegment2D& out) const
{
    u32 j = 0;
    ssfSurface* part = FindSegment(edge, j);
    if (!part)
        return;
    const oxVector<P2f>& q = part->GetOutline().GetPoints();
    // FindSegment only returns a part with more than j points, so the size is not zero here. The
    // wrap matters for j + 1, which closes the outline on its last edge.
    out.a = q[j % q.size()];
    out.b = q[(j + 1) % q.size()];
}

void ssfExpandResultShape::GetEdge3D(const s32& edge, sclSegment3D& out) const
{
    u32 j = 0;
    ssfSurface* part = FindSegment(edge, j);
    if (!part)
        return;
    const oxVector<P3f>& v = part->GetVertices();
    // The edge was located by the outline's point count, which says nothing about this list, hence
    // its own check and wrap.
    if (v.empty())
        return;
    out.a = v[j % v.size()];
    out.b = v[(j + 1) % v.size()];
}

s32 ssfExpandResultShape::GetEdgeCount() const
{
    u32 count = 0;
    for (u32 i = 0; i < GetPartCount(); ++i)
        if (ssfSurface* part = GetPart(i))
            count += (u32)part->GetOutline().GetPoints().size();
    return (s32)count;
}
