/*
 * Holds a junction's ground polygon and answers the collision, edge and save requests made of it.
 * The points exist twice: m_aPoints serves the edges, the box, the containment test and saving,
 * while m_oPolygon serves intersections and area, so whatever changes one must update the other.
 * Rebuild takes the points from the owner and sets the height range after them; loading fills both
 * from the chunk without asking the owner.
 */
#include "stJunctionOutline.h"

#include <cmath>

#include "cbSave.h"
#include "ceComponent.h"
#include "mmGeom2D.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "sbPlacementRuler.h"
#include "stCoTransportJunction.h"

namespace
{
const char* const kOutlineChannel = "SimTransport";

// Squared distance from p to the nearest point of the segment. For a (0, 0), b (10, 0) and p (13,
// 4), t is 1.3, clamped to 1, and the result is 9 + 16 = 25.
f32 OutlineSegmentDistanceSq(const P2f& p, const P2f& a, const P2f& b)
{
    const P2f ab = b - a;
    const f32 len2 = ab.x * ab.x + ab.y * ab.y;
    f32 t = 0.f;
    // An edge whose ends coincide keeps t = 0 and is measured as the point a, which avoids a
    // division by zero.
    if (len2 > 0.f)
    {
        t = ((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / len2;
        t = t < 0.f ? 0.f : (t > 1.f ? 1.f : t);
    }
    const f32 dx = a.x + ab.x * t - p.x;
    const f32 dy = a.y + ab.y * t - p.y;
    return dx * dx + dy * dy;
}
} // namespace

stJunctionOutline::~stJunctionOutline() = default;

void stJunctionOutline::SetPoints(const oxVector<P2f>& points)
{
    m_aPoints = points;
    m_oPolygon.SetPoints(oxVector<P2f>(points.begin(), points.end()));
    // New points open the height range again, so SetHeightRange has to follow SetPoints, not
    // precede it.
    m_fMinHeight = -FLT_MAX;
    m_fMaxHeight = FLT_MAX;
}

f32 stJunctionOutline::GetSurfaceHeight() const
{
    // Without an owner the stored minimum stands in, or 0 while the range is still open.
    if (!m_pOwner)
        return m_fMinHeight > -FLT_MAX ? m_fMinHeight : 0.f;
    P3f centre;
    m_pOwner->GetCenter(centre);
    return centre.z + sbPlacementRuler::s_GetRoadHeightOffset();
}

void stJunctionOutline::Rebuild(sclBox2D& out)
{
    oxVector<P2f> points;
    // Without an owner the list stays empty, and the outline is emptied with it.
    if (m_pOwner)
        m_pOwner->BuildOutlinePoints(points);
    SetPoints(points);
    const f32 h = GetSurfaceHeight();
    // The range has no thickness, so two rebuilt outlines pass the height test of
    // IntersectsOutline only at equal heights.
    SetHeightRange(h, h);
    GetBoundingBox(out, 0.f);
}

void stJunctionOutline::GetEdge(u32 index, P2f& a, P2f& b) const
{
    const u32 n = (u32)m_aPoints.size();
    // An empty outline gives two default points; the modulo below would otherwise divide by zero.
    if (n == 0)
    {
        a = b = P2f();
        return;
    }
    // Indices wrap round: with 4 points, edge 3 runs from point 3 to point 0, and index 5 is edge
    // 1.
    a = m_aPoints[index % n];
    b = m_aPoints[(index + 1) % n];
}

f32 stJunctionOutline::GetPerimeter() const
{
    f32 sum = 0.f;
    const u32 n = (u32)m_aPoints.size();
    // The closing edge is counted too, so two points 5 apart give 10.
    for (u32 i = 0; i < n; ++i)
    {
        P2f a, b;
        GetEdge(i, a, b);
        sum += std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y));
    }
    return sum;
}

void stJunctionOutline::GetBoundingBox(sclBox2D& out, f32 margin) const
{
    if (m_aPoints.empty())
    {
        out = sclBox2D();
        return;
    }
    out = sclBox2D::s_Around(m_aPoints.data(), (u32)m_aPoints.size(), margin);
}

bool stJunctionOutline::IntersectsPolygon(const ssfPolygon& polygon) const { return m_oPolygon.Intersects(polygon); }

bool stJunctionOutline::IntersectsOutline(const stJunctionOutline& other) const
{
    // The comparisons are strict, so ranges that just touch still count as overlapping.
    if (m_fMaxHeight < other.m_fMinHeight || other.m_fMaxHeight < m_fMinHeight)
        return false;
    return m_oPolygon.Intersects(other.m_oPolygon);
}

bool stJunctionOutline::IntersectsRect(const ssfOrientedRect& rect) const { return m_oPolygon.Intersects(rect); }

bool stJunctionOutline::ContainsPoint(const P2f& point) const
{
    return !m_aPoints.empty() && mmGeom2D::IsPointInPolygon(m_aPoints, point);
}

ceEntity* stJunctionOutline::GetEntity() const { return m_pOwner ? m_pOwner->GetEntity() : nullptr; }

// Adds one record for the whole outline, that of its nearest edge, and none when it is empty. The
// distance in it is squared, and of equally near edges the first stays because only a smaller
// value replaces it.
void stJunctionOutline::CollectNearestEdges(std::vector<sclEdgeDistance>& out, const P2f& point)
{
    const u32 n = (u32)m_aPoints.size();
    if (n == 0)
        return;
    sclEdgeDistance record;
    record.m_fDistance = FLT_MAX;
    record.m_iEdge = 0;
    record.m_pShape = this;
    for (u32 i = 0; i < n; ++i)
    {
        P2f a, b;
        GetEdge(i, a, b);
        const f32 d = OutlineSegmentDistanceSq(point, a, b);
        if (d < record.m_fDistance)
        {
            record.m_fDistance = d;
            record.m_iEdge = (s32)i;
        }
    }
    out.push_back(record);
}

// A negative edge becomes a large unsigned index and need not mean the last edge: -1 with 3 points
// gives 4294967295 % 3 = 0.
void stJunctionOutline::GetEdge(s32 edge, sclSegment2D& out) const { GetEdge((u32)edge, out.a, out.b); }

void stJunctionOutline::GetEdge3D(const s32& edge, sclSegment3D& out) const
{
    P2f a, b;
    GetEdge((u32)edge, a, b);
    const f32 h = GetSurfaceHeight();
    out.a = P3f(a.x, a.y, h);
    out.b = P3f(b.x, b.y, h);
}

bool stJunctionOutline::Serialize(cbSave& save, void*)
{
    oxStreamIO* stream = save.GetStream();
    return stream && SerializeWith(*stream, save);
}

bool stJunctionOutline::SerializeWith(oxStreamIO& stream, cbSave& save)
{
    {
        // The tag lives in its own block so that this chunk is closed before the polygon chunk
        // begins; the two follow each other and are not nested.
        cbSerializeTag tag(stream, E_SHAPE_CHUNK_VERSION);
        if (!tag.IsValid())
        {
            OX_ERROR(kOutlineChannel, "Junction outline: damaged chunk");
            return false;
        }
        save.RegisterObject(this);
    }
    return SerializePolygon(stream);
}

bool stJunctionOutline::SerializePolygon(oxStreamIO& stream)
{
    const bool reading = stream.IsLoading();
    cbSerializeTag tag(stream, E_POLYGON_CHUNK_VERSION);
    if (!tag.IsValid())
        return false;
    const u16 version = tag.GetVersion();
    if (reading && version > E_POLYGON_CHUNK_VERSION)
    {
        OX_ERROR(kOutlineChannel, "Junction outline chunk version %u is unknown", (u32)version);
        tag.Skip();
        return false;
    }
    u32 count = (u32)m_aPoints.size();
    if (stream.SerializeU32(count) != 1)
    {
        OX_ERROR(kOutlineChannel, "Junction outline is truncated");
        return false;
    }
    if (reading)
    {
        const u32 left = stream.GetBytesLeft();
        // Each point takes 8 bytes, so 1000 points need 8000. The 64-bit product cannot wrap
        // round, and a refused count empties the outline before anything is resized.
        if ((u64)count * 8 > left)
        {
            OX_ERROR(kOutlineChannel, "Junction outline point count %u does not fit the %u bytes left", count, left);
            SetPoints(oxVector<P2f>());
            return false;
        }
        m_aPoints.clear();
        m_aPoints.resize(count);
    }
    bool ok = true;
    for (P2f& p : m_aPoints)
        ok = ok && stream.SerializeF32(p.x) == 1 && stream.SerializeF32(p.y) == 1;
    // Version 0 ends after the points; its height range is set open, so it excludes no other
    // outline by height.
    if (version >= 1)
        ok = ok && stream.SerializeF32(m_fMinHeight) == 1 && stream.SerializeF32(m_fMaxHeight) == 1;
    else if (reading)
    {
        m_fMinHeight = -FLT_MAX;
        m_fMaxHeight = FLT_MAX;
    }
    if (reading)
    {
        // After a failed read the points are dropped rather than kept half filled, and the polygon
        // is then set from the same empty list, so both forms still agree.
        if (!ok)
            m_aPoints.clear();
        m_oPolygon.SetPoints(oxVector<P2f>(m_aPoints.begin(), m_aPoints.end()));
    }
    if (!ok)
        OX_ERROR(kOutlineChannel, "Junction outline is truncated");
    return ok;
}
