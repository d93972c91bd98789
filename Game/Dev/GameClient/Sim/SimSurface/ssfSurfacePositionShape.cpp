/*
 * Answers the geometric queries on a surface position component from the outline of the
 * component's surface. The shape stores no geometry: the outline is fetched through the owner on
 * every query, so a change of surface shows at the next call. Without an owner or a surface, tests
 * answer false and counts and areas zero. An edge index found by CollectNearestEdges can be passed
 * on to GetEdge or GetEdge3D, as long as the outline stays the same.
 */
#include "ssfSurfacePositionShape.h"

#include <algorithm>

#include "cbSave.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "ssfCoSurfacePosition.h"
#include "ssfPolygon.h"
#include "ssfSurface.h"

namespace
{
// Projects p onto the segment and clamps to its ends; a segment of zero length measures to a. For
// p (3, 4), a (0, 0), b (2, 0), t is 6 / 4, clamped to 1, giving 1 + 16 = 17.
f32 SquaredDistanceToSegment(const P2f& p, const P2f& a, const P2f& b)
{
    const f32 dx = b.x - a.x;
    const f32 dy = b.y - a.y;
    const f32 length = dx * dx + dy * dy;
    f32 t = length > 0.0f ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length : 0.0f;
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    const f32 ex = a.x + t * dx - p.x;
    const f32 ey = a.y + t * dy - p.y;
    return ex * ex + ey * ey;
}
} // namespace

const ssfPolygon* ssfSurfacePositionShape::Outline() const
{
    ssfSurface* surface = m_pOwner ? m_pOwner->GetSurface() : nullptr;
    return surface ? &surface->GetOutline() : nullptr;
}

void ssfSurfacePositionShape::GetBoundingBox(sclBox2D& out, f32 margin) const
{
    const ssfPolygon* outline = Outline();
    if (!outline || outline->GetPointCount() == 0)
    {
        out = sclBox2D();
        return;
    }
    out = sclBox2D::s_Around(outline->GetPoints().data(), outline->GetPointCount(), margin);
}

bool ssfSurfacePositionShape::IntersectsPolygon(const ssfPolygon& polygon) const
{
    const ssfPolygon* outline = Outline();
    return outline && outline->Intersects(polygon);
}

bool ssfSurfacePositionShape::IntersectsRect(const ssfOrientedRect& rect) const
{
    const ssfPolygon* outline = Outline();
    return outline && outline->Intersects(rect);
}

bool ssfSurfacePositionShape::ContainsPoint(const P2f& point) const
{
    const ssfPolygon* outline = Outline();
    return outline && outline->Contains(point);
}

ceEntity* ssfSurfacePositionShape::GetEntity() const { return m_pOwner ? m_pOwner->GetEntity() : nullptr; }

void ssfSurfacePositionShape::CollectNearestEdges(std::vector<sclEdgeDistance>& out, const P2f& point)
{
    const ssfPolygon* outline = Outline();
    const u32 count = outline ? outline->GetPointCount() : 0;
    for (u32 i = 0; i < count; ++i)
    {
        P2f a, b;
        outline->GetEdge(i, a, b);
        sclEdgeDistance entry;
        entry.m_fDistance = SquaredDistanceToSegment(point, a, b);
        entry.m_iEdge = (s32)i;
        entry.m_pShape = this;
        out.push_back(entry);
    }
    // Entries already in out are sorted along with the new ones, so calls on several shapes build
    // one common ranking; equal distances keep their order of insertion.
    std::stable_sort(out.begin(), out.end(),
                     [](const sclEdgeDistance& a, const sclEdgeDistance& b) { return a.m_fDistance < b.m_fDistance; });
}

void ssfSurfacePositionShape::GetEdge(s32 edge, sclSegment2D& out) const
{
    const ssfPolygon* outline = Outline();
    if (!outline || edge < 0 || (u32)edge >= outline->GetPointCount())
    {
        out = sclSegment2D();
        return;
    }
    outline->GetEdge((u32)edge, out.a, out.b);
}

void ssfSurfacePositionShape::GetEdge3D(const s32& edge, sclSegment3D& out) const
{
    // The flat edge at height 0 is written first, so the early returns below still leave out fully
    // set.
    sclSegment2D flat;
    GetEdge(edge, flat);
    out.a = P3f(flat.a.x, flat.a.y, 0.0f);
    out.b = P3f(flat.b.x, flat.b.y, 0.0f);
    ssfSurface* surface = m_pOwner ? m_pOwner->GetSurface() : nullptr;
    const ssfPolygon* outline = Outline();
    if (!surface || !outline || edge < 0 || (u32)edge >= outline->GetPointCount())
        return;
    const oxVector<P3f>& vertices = surface->GetVertices();
    // Heights are paired with outline points by index alone, which means nothing when the counts
    // differ.
    if (vertices.size() != outline->GetPointCount())
        return;
    out.a.z = vertices[(u32)edge].z;
    // The last edge closes the ring: with 4 vertices, edge 3 ends at vertex 0.
    out.b.z = vertices[((u32)edge + 1) % vertices.size()].z;
}

s32 ssfSurfacePositionShape::GetEdgeCount() const
{
    const ssfPolygon* outline = Outline();
    return outline ? (s32)outline->GetPointCount() : 0;
}

f32 ssfSurfacePositionShape::GetArea() const
{
    const ssfPolygon* outline = Outline();
    return outline ? outline->GetArea() : 0.0f;
}

bool ssfSurfacePositionShape::SerializeChunk(oxStreamIO& stream, cbSave* save)
{
    cbSerializeTag tag(stream, 0);
    if (!tag.IsValid())
    {
        OX_ERROR("SIM", "ssfSurfacePositionShape::Serialize: damaged chunk");
        return false;
    }
    // Registered as the base class pointer, so the address matches references held as
    // sclCollisionShape.
    if (save)
        save->RegisterObject(static_cast<sclCollisionShape*>(this), E_SAVE_TAG);
    return true;
}

bool ssfSurfacePositionShape::Serialize(cbSave& save, void*)
{
    oxStreamIO* stream = save.GetStream();
    return stream && SerializeChunk(*stream, &save);
}
