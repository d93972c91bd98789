/*
 * Holds a closed 2-D outline with a height range and answers containment, crossing and overlap
 * queries on it. The overlap tests against boxes, rectangles and other polygons first compare
 * heights, then look for contained corners, then for crossing edges through CrossesPiece. The last
 * point joins the first implicitly, so edge loops wrap their index by the point count. The outline
 * can also be built as a ribbon around a polyline, cut by a line, or saved and loaded.
 */
#include "ssfPolygon.h"

#include <cfloat>
#include <cmath>

#include "cbSave.h"
#include "mmGeom2D.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "sclSlopedBox.h"
#include "ssfScratch.h"
#include "ssfOrientedRect.h"

namespace
{
const char* const kPolygonModule = "SIM";
constexpr f32 kPolygonParallelCross = ssfPolygon::s_fParallelCross;
constexpr f32 kPolygonTinyEdge = 0.0001f;
constexpr f32 kRibbonStep = 0.01f;

// The direction turned a quarter counter-clockwise: going along (1, 0) gives (0, 1).
P2f RibbonLeftNormal(const P2f& from, const P2f& to)
{
    P2f n(-(to.y - from.y), to.x - from.x);
    n.Normalize();
    return n;
}

// Each axis is tested on its own, so a step of (0.009, 0.009) is not significant although it is
// longer than 0.01.
bool RibbonIsSignificant(const P2f& a, const P2f& b)
{
    return std::fabs(b.x - a.x) > kRibbonStep || std::fabs(b.y - a.y) > kRibbonStep;
}
} // namespace

void ssfPolygon::SetPoints(const oxVector<P2f>& points)
{
    m_vPoints = points;
    // New points drop any earlier height range, so SetHeightRange has to be called after the
    // points are set.
    m_fMinZ = -FLT_MAX;
    m_fMaxZ = FLT_MAX;
}

void ssfPolygon::SetPointsFlat(const oxVector<P3f>& points)
{
    m_vPoints.resize(points.size());
    for (size_t i = 0; i < points.size(); ++i)
        m_vPoints[i] = P2f(points[i].x, points[i].y);
    m_fMinZ = -FLT_MAX;
    m_fMaxZ = FLT_MAX;
}

void ssfPolygon::SetHeightRange(const P2f& range)
{
    m_fMinZ = range.x;
    m_fMaxZ = range.y;
}

void ssfPolygon::GetEdge(u32 index, P2f& a, P2f& b) const
{
    const u32 count = GetPointCount();
    // With no points a and b keep the caller's values; the return also avoids a modulo by zero.
    // Otherwise the index wraps: with 4 points, index 3 gives points 3 and 0.
    if (count == 0)
        return;
    a = m_vPoints[index % count];
    b = m_vPoints[(index + 1) % count];
}

f32 ssfPolygon::GetArea() const
{
    return GetPointCount() >= 3 ? std::fabs(mmGeom2D::GetPolygonDoubleArea(m_vPoints)) / 2.0f : 0.0f;
}

bool ssfPolygon::SerializePointsOnly(oxStreamIO& stream)
{
    u32 count = GetPointCount();
    if (stream.SerializeU32(count) != 1)
    {
        OX_ERROR(kPolygonModule, "ssfPolygon::SerializePointsOnly: the point count is missing");
        return false;
    }
    if (stream.IsLoading())
    {
        const u32 left = stream.GetBytesLeft();
        // A point takes 8 bytes, and the count is checked before anything is allocated for it. The
        // product is 64 bits wide because 0x20000001 * 8 would wrap to 8 in 32 bits and pass. A
        // remainder of 0xFFFFFFFF skips the check.
        if (left != 0xFFFFFFFFu && (u64)count * 8u > left)
        {
            OX_ERROR(kPolygonModule, "ssfPolygon::SerializePointsOnly: %u points do not fit the %u bytes left", count,
                     left);
            m_vPoints.clear();
            return false;
        }
        m_vPoints.assign(count, P2f(0.0f, 0.0f));
    }
    // One loop serves both directions: when loading, the list has just been sized to the count
    // read, and when saving it holds the points to write.
    for (P2f& p : m_vPoints)
        if (stream.SerializeF32(p.x) != 1 || stream.SerializeF32(p.y) != 1)
        {
            OX_ERROR(kPolygonModule, "ssfPolygon::SerializePointsOnly: the points are cut short");
            m_vPoints.clear();
            return false;
        }
    return true;
}

bool ssfPolygon::Serialize(oxStreamIO& stream)
{
    const bool reading = stream.IsLoading();
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
    {
        OX_ERROR(kPolygonModule, "ssfPolygon::Serialize: damaged chunk");
        m_vPoints.clear();
        return false;
    }
    const u16 version = tag.GetVersion();
    if (reading && version > E_CHUNK_VERSION)
    {
        OX_ERROR(kPolygonModule, "ssfPolygon::Serialize: chunk version %u is unknown", (u32)version);
        m_vPoints.clear();
        // Moves past the body that cannot be read here before giving up.
        tag.Skip();
        return false;
    }
    u32 count = GetPointCount();
    if (stream.SerializeU32(count) != 1)
    {
        OX_ERROR(kPolygonModule, "ssfPolygon::Serialize: the point count is missing");
        m_vPoints.clear();
        return false;
    }
    if (reading)
    {
        const u32 inChunk = tag.GetBytesLeft();
        const u32 inStream = stream.GetBytesLeft();
        // The points must fit both the chunk and the stream, so the smaller remainder is the
        // limit.
        const u32 left = inChunk < inStream ? inChunk : inStream;
        if (left != 0xFFFFFFFFu && (u64)count * 8u > left)
        {
            OX_ERROR(kPolygonModule, "ssfPolygon::Serialize: %u points do not fit the %u bytes of the chunk", count,
                     left);
            m_vPoints.clear();
            tag.Skip();
            return false;
        }
        m_vPoints.assign(count, P2f(0.0f, 0.0f));
    }
    bool ok = true;
    // Once one value fails, the short circuit stops further stream access for the remaining
    // points.
    for (P2f& p : m_vPoints)
        ok = ok && stream.SerializeF32(p.x) == 1 && stream.SerializeF32(p.y) == 1;
    if (ok && version != 0)
        ok = stream.SerializeF32(m_fMinZ) == 1 && stream.SerializeF32(m_fMaxZ) == 1;
    if (ok && reading && version == 0)
    {
        // Version 0 stored no range: the outline read takes the default one.
        m_fMinZ = -FLT_MAX;
        m_fMaxZ = FLT_MAX;
    }
    if (!ok)
    {
        OX_ERROR(kPolygonModule, "ssfPolygon::Serialize: the chunk is cut short");
        m_vPoints.clear();
        return false;
    }
    return true;
}

bool ssfPolygon::Contains(const P2f& point) const
{
    return !m_vPoints.empty() && mmGeom2D::IsPointInPolygon(m_vPoints, point);
}

void ssfPolygon::GetBoundingRect(f32 (&out)[4], f32 fMargin) const
{
    if (m_vPoints.empty())
    {
        // An empty outline gives a zero rectangle, and the margin is not applied to it. Otherwise
        // the order is min x, min y, max x, max y.
        out[0] = out[1] = out[2] = out[3] = 0.0f;
        return;
    }
    f32 minX = m_vPoints[0].x, minY = m_vPoints[0].y, maxX = minX, maxY = minY;
    for (const P2f& p : m_vPoints)
    {
        minX = p.x < minX ? p.x : minX;
        minY = p.y < minY ? p.y : minY;
        maxX = p.x > maxX ? p.x : maxX;
        maxY = p.y > maxY ? p.y : maxY;
    }
    out[0] = minX - fMargin;
    out[1] = minY - fMargin;
    out[2] = maxX + fMargin;
    out[3] = maxY + fMargin;
}

bool ssfPolygon::IsSelfIntersecting() const
{
    const u32 n = GetPointCount();
    for (u32 i = 0; i < n; ++i)
    {
        const P2f& a = m_vPoints[i];
        const P2f edgeA = m_vPoints[(i + 1) % n] - a;
        // Neighbouring edges share a point and are not compared. Starting j at i + 2 skips the
        // next edge, and the shorter limit for edge 0 skips the closing one: with 4 points only
        // the pairs 0-2 and 1-3 are tested.
        const u32 last = i == 0 ? n - 1 : n;
        for (u32 j = i + 2; j < last; ++j)
        {
            const P2f& b = m_vPoints[j];
            const P2f edgeB = m_vPoints[(j + 1) % n] - b;
            f32 s = 0.0f, u = 0.0f;
            // The strict bounds leave out edges that merely touch at an end point.
            if (mmGeom2D::IntersectLines(a, edgeA, b, edgeB, s, u) == 2 && s > 0.0f && s < 1.0f && u > 0.0f && u < 1.0f)
                return true;
        }
    }
    return false;
}

bool ssfPolygon::CrossesPiece(const P2f& start, const P2f& end, oxVector<f32>& k, bool bSkipTiny) const
{
    const P2f piece = end - start;
    const f32 len = piece.Length();
    // Written as a negation so that a NaN length is refused along with zero, before the division
    // below.
    if (!(len > 0.0f))
        return false;
    const P2f dir(piece.x / len, piece.y / len);
    const u32 n = GetPointCount();
    k.resize(n);
    // Each point's signed offset across the piece's direction, computed once because two edges use
    // it. An edge whose ends both lie strictly to one side of the piece's line cannot meet it and
    // is skipped cheaply.
    for (u32 i = 0; i < n; ++i)
        k[i] = m_vPoints[i].x * dir.y - m_vPoints[i].y * dir.x;
    const f32 c = start.x * dir.y - start.y * dir.x;
    for (u32 i = 1; i <= n; ++i)
    {
        const u32 a = i - 1;
        const u32 b = i % n;
        if ((k[a] > c && k[b] > c) || (k[a] < c && k[b] < c))
            continue;
        const P2f edge = m_vPoints[b] - m_vPoints[a];
        if (bSkipTiny && std::fabs(edge.x) < kPolygonTinyEdge && std::fabs(edge.y) < kPolygonTinyEdge)
            continue;
        const f32 cross = edge.y * dir.x - edge.x * dir.y;
        // An edge nearly parallel to the piece has no single crossing point, and the division
        // below would blow up.
        if (!(std::fabs(cross) > kPolygonParallelCross))
            continue;
        // The distance from start to the crossing, since dir has unit length. For a piece from (0,
        // 0) to (4, 0) and an edge from (2, -1) to (2, 1), cross is 2 and t is 4 / 2 = 2, which
        // lies within 0 to 4 and counts as a hit.
        const f32 t = mmGeom2D::Cross(m_vPoints[a] - start, edge) / cross;
        if (t >= 0.0f && t <= len)
            return true;
    }
    return false;
}

bool ssfPolygon::Intersects(const P2f& p0, const P2f& p1) const
{
    // A piece lying wholly inside crosses no edge, so its ends are tested first.
    if (Contains(p0) || Contains(p1))
        return true;
    ssfScratch<f32> scratch;
    return CrossesPiece(p0, p1, scratch.Get(), false);
}

bool ssfPolygon::IntersectsQuad(const P2f (&corners)[4]) const
{
    ssfScratch<f32> scratch;
    for (u32 j = 0; j < 4; ++j)
    {
        const P2f& a = corners[j];
        const P2f& b = corners[(j + 1) % 4];
        if (Contains(a) || Contains(b) || CrossesPiece(a, b, scratch.Get(), false))
            return true;
    }
    return false;
}

bool ssfPolygon::Intersects(const sbCollisionBox& box) const
{
    // Ranges that only touch still count as overlapping, because both comparisons are strict.
    if (box.GetTopLevel() < m_fMinZ || m_fMaxZ < box.GetBaseLevel())
        return false;
    return IntersectsQuad(box.m_aCorners);
}

bool ssfPolygon::Intersects(const sbCollisionBox& box, f32 fMargin) const
{
    if (box.GetTopLevel() < m_fMinZ || m_fMaxZ < box.GetBaseLevel())
        return false;
    P2f grown[4];
    // The margin grows the corners only; the height test above uses the box's levels as they are.
    box.GetExtended(grown, fMargin);
    return IntersectsQuad(grown);
}

bool ssfPolygon::Intersects(const ssfPolygon& other) const
{
    if (other.m_fMaxZ < m_fMinZ || m_fMaxZ < other.m_fMinZ)
        return false;
    ssfScratch<f32> scratch;
    const u32 n = other.GetPointCount();
    for (u32 i = 0; i < n; ++i)
    {
        const P2f& a = other.m_vPoints[i];
        const P2f& b = other.m_vPoints[(i + 1) % n];
        if (Contains(a) || Contains(b) || CrossesPiece(a, b, scratch.Get(), false))
            return true;
    }
    // Covers this outline lying wholly inside the other: no edges cross then, so a single point
    // decides.
    if (!m_vPoints.empty() && other.Contains(m_vPoints[0]))
        return true;
    return !other.m_vPoints.empty() && Contains(other.m_vPoints[0]);
}

bool ssfPolygon::Intersects(const ssfOrientedRect& rect) const
{
    if (rect.GetMaxZ() < m_fMinZ || m_fMaxZ < rect.GetMinZ())
        return false;
    P2f corners[4];
    rect.GetCorners(corners);
    for (const P2f& c : corners)
        if (Contains(c))
            return true;
    ssfScratch<f32> scratch;
    // Passing true ignores outline edges shorter than 0.0001 on both axes, unlike the other
    // overlap tests.
    for (u32 j = 0; j < 4; ++j)
        if (CrossesPiece(corners[j], corners[(j + 1) % 4], scratch.Get(), true))
            return true;
    // Finds an outline that lies inside the rectangle, where no rectangle corner is contained and
    // no edges cross.
    for (const P2f& p : m_vPoints)
        if (rect.Contains(p))
            return true;
    return false;
}

void ssfPolygon::SetRibbon(const oxVector<P2f>& polyline, f32 fHalfWidth)
{
    const u32 c = (u32)polyline.size();
    if (c < 2)
        return;
    // The left side fills the first half forwards and the right side the second half backwards,
    // which closes the loop. With 3 polyline points the left side is 0, 1, 2 and the right side 5,
    // 4, 3.
    m_vPoints.assign(2 * c, P2f(0.0f, 0.0f));
    const P2f& first = polyline[0];
    // n is the normal of the segment arriving at a point and m that of the one leaving it. Points
    // too close to give a reliable direction are passed over, and (1, 0) remains if none is far
    // enough.
    P2f n(1.0f, 0.0f);
    for (u32 i = 0; i < c; ++i)
        if (RibbonIsSignificant(first, polyline[i]))
        {
            n = RibbonLeftNormal(first, polyline[i]);
            break;
        }
    for (u32 k = 0; k + 1 < c; ++k)
    {
        const P2f& p = polyline[k];
        P2f m = RibbonLeftNormal(p, polyline[c - 1]);
        for (u32 j = k + 1; j < c; ++j)
            if (RibbonIsSignificant(p, polyline[j]))
            {
                m = RibbonLeftNormal(p, polyline[j]);
                break;
            }
        // The rest of the polyline can coincide with p and give no direction, so a fixed normal
        // keeps the ribbon's width.
        if (m.x == 0.0f && m.y == 0.0f)
            m = P2f(1.0f, 0.0f);
        // The offset follows the bisector, lengthened so that both sides stay fHalfWidth from the
        // segments. For a turn from (1, 0) to (0, 1) with half width 1, bn is about 0.707 and the
        // left offset is (-1, 1).
        P2f b = m + n;
        b.Normalize();
        const f32 bn = b.Dot(n);
        // A polyline that turns back on itself has no mitre: the side offset stands in.
        const P2f offset = std::fabs(bn) > FLT_EPSILON ? b * (fHalfWidth / bn) : n * fHalfWidth;
        m_vPoints[k] = p + offset;
        m_vPoints[2 * c - 1 - k] = p - offset;
        n = m;
    }
    const P2f& last = polyline[c - 1];
    // The last point has no leaving segment, so the ribbon ends square to the arriving one.
    const P2f side = n * fHalfWidth;
    m_vPoints[c - 1] = last + side;
    m_vPoints[c] = last - side;
    m_fMinZ = -FLT_MAX;
    m_fMaxZ = FLT_MAX;
}

bool ssfPolygon::ClipToHalfPlane(const P2f& p0, const P2f& p1)
{
    const u32 n = GetPointCount();
    if (n == 0 || p0 == p1)
        return false;
    const P2f dir = p1 - p0;
    P2f unit = dir;
    unit.Normalize();
    // Keeps what lies strictly right of the direction p0 to p1; a point on the line is dropped.
    // With p0 (0, 0) and p1 (1, 0), points with y below 0 survive.
    auto survives = [&p0, &unit](const P2f& v) { return (v.x - p0.x) * (-unit.y) + (v.y - p0.y) * unit.x < 0.0f; };
    oxVector<P2f> kept;
    kept.reserve(n + 2);
    bool changed = false;
    bool previousSurvived = false;
    // Point 0 is visited twice: first only to learn its side, and at the end to close the last
    // edge and be added. The kept outline therefore starts at point 1 or at a crossing.
    for (u32 visit = 0; visit <= n; ++visit)
    {
        const P2f& v = m_vPoints[visit % n];
        const bool survived = survives(v);
        if (visit > 0 && survived != previousSurvived)
        {
            const P2f& u = m_vPoints[visit - 1];
            f32 s = 0.0f, t = 0.0f;
            // The crossing goes in before v to keep the outline's order; s counts in lengths of
            // dir, so the unnormalised dir is used. Clipping the square (0, -1), (1, -1), (1, 1),
            // (0, 1) by the x axis gives (1, -1), (1, 0), (0, 0), (0, -1).
            if (mmGeom2D::IntersectLines(p0, dir, v, u - v, s, t) == 2)
                kept.push_back(p0 + dir * s);
        }
        if (survived && visit > 0)
            kept.push_back(v);
        if (!survived)
            changed = true;
        previousSurvived = survived;
    }
    // If no point survives, the outline becomes empty and the answer is true.
    m_vPoints.swap(kept);
    return changed;
}
