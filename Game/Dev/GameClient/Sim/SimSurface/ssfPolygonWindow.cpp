/*
 * Tests small polygons against one outline by walking only the edges that can matter inside a
 * fixed rectangle. The constructor sorts edge indices into two lists, those reaching the
 * rectangle's rows and those reaching its columns; an edge may be in both or in neither.
 * Intersects compares height ranges, then sends the other polygon's vertices through Contains and
 * its sides through CrossesPiece. These use a list when the query lies within the rectangle's rows
 * or columns as given, without the margin, and otherwise fall back to the whole outline.
 */
#include "ssfPolygonWindow.h"

#include <algorithm>
#include <cmath>

#include "mmGeom2D.h"
#include "ssfPolygon.h"

namespace
{
// The bands are widened by more than the rounding of the products the tests
// compare, so that an edge left out is one every test inside the window skips.
f32 BandMargin(const P2f& low, const P2f& high)
{
    const f32 reach =
        std::max(std::max(std::fabs(low.x), std::fabs(low.y)), std::max(std::fabs(high.x), std::fabs(high.y)));
    return 0.01f + 1e-5f * reach;
}

// One edge's part of the crossing-number test (mmGeom2D::IsPointInPolygon): whether
// the ray from the point crosses it.
bool Toggles(const P2f& v, const P2f& w, const P2f& p)
{
    // A vertex level with the point counts as above, so a ray through a joint is not counted
    // twice. The ray runs towards +x: the edge (5, 0) to (5, 10) toggles for (0, 5) but not for
    // (8, 5).
    const bool vAbove = v.y >= p.y;
    const bool wAbove = w.y >= p.y;
    if (vAbove == wAbove)
        return false;
    f32 a = v.y - w.y;
    f32 b = w.x - v.x;
    if (a > 0.f)
    {
        a = -a;
        b = -b;
    }
    return (p.x - v.x) * a + (p.y - v.y) * b > 0.f;
}
} // namespace

ssfPolygonWindow::ssfPolygonWindow(const ssfPolygon& outline, const P2f& low, const P2f& high)
    : m_rOutline(outline)
    , m_oLow(low)
    , m_oHigh(high)
{
    const oxVector<P2f>& points = outline.GetPoints();
    const u32 n = (u32)points.size();
    const f32 margin = BandMargin(low, high);
    const f32 y0 = low.y - margin, y1 = high.y + margin, x0 = low.x - margin, x1 = high.x + margin;
    for (u32 e = 0; e < n; ++e)
    {
        const P2f& a = points[e];
        const P2f& b = points[(e + 1) % n];
        // Only height decides here: an edge far to the side still changes the parity of a ray. An
        // edge passing right through the band has its ends on opposite sides and is kept.
        if (!((a.y < y0 && b.y < y0) || (a.y > y1 && b.y > y1)))
            m_vRowEdges.push_back(e);
        if (!((a.x < x0 && b.x < x0) || (a.x > x1 && b.x > x1)))
            m_vColumnEdges.push_back(e);
    }
}

bool ssfPolygonWindow::Contains(const P2f& point) const
{
    const oxVector<P2f>& points = m_rOutline.GetPoints();
    const u32 n = (u32)points.size();
    if (!InRows(point.y))
        return m_rOutline.Contains(point);
    if (n < 3)
        return false;
    bool inside = false;
    for (u32 e : m_vRowEdges)
        if (Toggles(points[e], points[(e + 1) % n], point))
            inside = !inside;
    return inside;
}

bool ssfPolygonWindow::CrossesPiece(const P2f& start, const P2f& end) const
{
    const P2f piece = end - start;
    const f32 len = piece.Length();
    if (!(len > 0.0f))
        return false;
    const P2f dir(piece.x / len, piece.y / len);
    const oxVector<P2f>& points = m_rOutline.GetPoints();
    const u32 n = (u32)points.size();
    const f32 c = start.x * dir.y - start.y * dir.x;
    const auto crosses = [&](u32 a) {
        const u32 b = (a + 1) % n;
        const f32 ka = points[a].x * dir.y - points[a].y * dir.x;
        const f32 kb = points[b].x * dir.y - points[b].y * dir.x;
        if ((ka > c && kb > c) || (ka < c && kb < c))
            return false;
        const P2f edge = points[b] - points[a];
        const f32 cross = edge.y * dir.x - edge.x * dir.y;
        if (!(std::fabs(cross) > ssfPolygon::s_fParallelCross))
            return false;
        // dir has unit length, so t is a distance along the piece and both ends count. A piece
        // from (0, 0) to (4, 0) meets the edge (3, -1) to (3, 1) at 6 / 2 = 3.
        const f32 t = mmGeom2D::Cross(points[a] - start, edge) / cross;
        return t >= 0.0f && t <= len;
    };
    // A level piece is crossed only by edges reaching its row, an upright one by
    // edges reaching its column.
    if (piece.y == 0.0f && InRows(start.y))
        return std::any_of(m_vRowEdges.begin(), m_vRowEdges.end(), crosses);
    if (piece.x == 0.0f && InColumns(start.x))
        return std::any_of(m_vColumnEdges.begin(), m_vColumnEdges.end(), crosses);
    for (u32 a = 0; a < n; ++a)
        if (crosses(a))
            return true;
    return false;
}

bool ssfPolygonWindow::Intersects(const ssfPolygon& other) const
{
    if (other.GetMaxZ() < m_rOutline.GetMinZ() || m_rOutline.GetMaxZ() < other.GetMinZ())
        return false;
    const u32 n = other.GetPointCount();
    for (u32 i = 0; i < n; ++i)
    {
        const P2f& a = other.GetPoint(i);
        const P2f& b = other.GetPoint((i + 1) % n);
        if (Contains(a) || Contains(b) || CrossesPiece(a, b))
            return true;
    }
    // With no vertex inside and no side crossed, the outline may still lie wholly within other;
    // one of its vertices settles that.
    if (m_rOutline.GetPointCount() != 0 && other.Contains(m_rOutline.GetPoint(0)))
        return true;
    return n != 0 && Contains(other.GetPoint(0));
}
