/*
 * Turns outlines into triangle lists, working in x and y and taking heights from the terrain where
 * a surface follows the ground. Tessellate settles the winding and the kind, triangulates flat,
 * builds a ribbon or calls Drape, and ends in Finish, which sets the box before the texture
 * coordinates measured from it. The polygon is changed in place; a ribbon or drape that gives up
 * leaves it without vertices and with one empty index list.
 */
#include "suTesselationManager.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "ggManager.h"
#include "lgManager.h"
#include "lndLandscape.h"
#include "mmPolygon.h"
#include "mmPolygonFunc.h"
#include "oxLog.h"
#include "suSurface.h"

namespace
{
suTesselationManager* s_pSuTesselation = nullptr;

// Below this mesh spacing there is no terrain grid to drape over.
constexpr f32 k_fMinSpacing = 0.01f;

P2f SuFlat(const P3f& p) { return P2f(p.x, p.y); }

// The part of the convex polygon on the inner side of the edge a-b (sign: the side of the
// clipping triangle's own corners).
oxVector<P3f> SuClipByEdge(const oxVector<P3f>& in, const P3f& a, const P3f& b, f32 sign)
{
    oxVector<P3f> out;
    const size_t n = in.size();
    // The cross product tells the side of the line a-b; multiplying by sign makes the inner side
    // positive whichever way the clipping triangle winds. A point on the line gives 0 and counts
    // as inside.
    auto side = [&](const P3f& p) { return sign * ((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x)); };
    for (size_t i = 0; i < n; ++i)
    {
        const P3f& p = in[i];
        const P3f& q = in[(i + 1) % n];
        const f32 sp = side(p), sq = side(q);
        if (sp >= 0.0f)
            out.push_back(p);
        if ((sp >= 0.0f) != (sq >= 0.0f))
        {
            // One end is at or above 0 and the other below, so the divisor is not 0. With sp = 3
            // and sq = -1 the cut lies at t = 0.75. Its z stays 0 until SuDrapeVertices looks up
            // the height.
            const f32 t = sp / (sp - sq);
            out.push_back(P3f(p.x + t * (q.x - p.x), p.y + t * (q.y - p.y), 0.0f));
        }
    }
    return out;
}

// The vertices of a draped surface: grid corners and cut points, each kept once.
class SuDrapeVertices
{
public:
    SuDrapeVertices(mmPolygon& polygon, const lndLandscape* landscape) : m_Polygon(polygon), m_pLandscape(landscape) {}
    u32 Add(const P3f& p, bool withHeight)
    {
        // Points merge only on exactly equal x and y. Neighbouring cells compute a shared grid
        // corner with the same formula, so it is found again; cut points that differ in the last
        // bit stay separate.
        const auto key = std::make_pair(p.x, p.y);
        const auto found = m_Index.find(key);
        if (found != m_Index.end())
            return found->second;
        P3f v = p;
        if (withHeight)
            v.z = m_pLandscape ? m_pLandscape->GetHeight(p.x, p.y) : 0.0f;
        const u32 index = (u32)m_Polygon.m_vVertices.size();
        m_Polygon.m_vVertices.push_back(v);
        m_Index.emplace(key, index);
        return index;
    }

private:
    mmPolygon& m_Polygon;
    const lndLandscape* m_pLandscape;
    std::map<std::pair<f32, f32>, u32> m_Index;
};
} // namespace

suTesselationManager::suTesselationManager()
{
    OX_ASSERT_TEXT(s_pSuTesselation == nullptr, "Surface", "( ms_pInstance == NULL)",
                   "[suTesselationManager] already instanciated.");
    s_pSuTesselation = this;
}

suTesselationManager::~suTesselationManager()
{
    if (s_pSuTesselation == this)
        s_pSuTesselation = nullptr;
}

suTesselationManager* suTesselationManager::s_GetInstance() { return s_pSuTesselation; }

lndLandscape* suTesselationManager::GetLandscape() const
{
    if (m_pLandscape)
        return m_pLandscape;
    ggManager* root = ggManager::s_GetInstanceIfAny();
    lgManager* landscapes = root ? root->GetLandscapeManager() : nullptr;
    return landscapes ? landscapes->GetLandscape() : nullptr;
}

f32 suTesselationManager::GetTerrainSpacing() const
{
    lndLandscape* landscape = GetLandscape();
    const lndGeometryManagerPtr& geometry = landscape ? landscape->GetGeometryManager() : lndGeometryManagerPtr();
    return geometry ? geometry->GetGranularity() : 0.0f;
}

// A closed point list is expected, as suSurface::Begin leaves it: reversing keeps its first and
// last points equal, and a ribbon then also gets a segment back to its start.
void suTesselationManager::Tessellate(suSurface& surface, mmPolygon& polygon)
{
    // Every outline is taken with the same winding.
    if (!surface.IsClockwise())
        std::reverse(polygon.m_vVertices.begin(), polygon.m_vVertices.end());
    if (polygon.m_uKind != suEKind_RIBBON && GetTerrainSpacing() < k_fMinSpacing)
        polygon.m_uKind = suEKind_FLAT;
    surface.SetKind(polygon.m_uKind);
    if (polygon.m_uKind == suEKind_FLAT)
    {
        // The closing point makes no corner: the flat surface keeps the outline's own points.
        if (polygon.m_vVertices.size() > 1 && polygon.m_vVertices.back() == polygon.m_vVertices.front())
            polygon.m_vVertices.pop_back();
        polygon.Triangulate();
    }
    else if (polygon.m_uKind == suEKind_RIBBON)
        BuildRibbon(polygon);
    else
        Drape(surface, polygon);
    Finish(surface, polygon);
}

void suTesselationManager::Finish(suSurface& surface, mmPolygon& polygon)
{
    // An empty polygon keeps the box the surface had. Otherwise the box of the vertices replaces
    // the one passed to the constructor, and SetMaterial later derives its scales from it.
    if (!polygon.m_vVertices.empty())
    {
        P3f lo = polygon.m_vVertices[0], hi = polygon.m_vVertices[0];
        for (const P3f& p : polygon.m_vVertices)
        {
            lo = P3f(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
            hi = P3f(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
        }
        surface.SetBox(lo, hi);
    }
    ComputeTexCoords(surface, polygon);
}

void suTesselationManager::ComputeTexCoords(const suSurface& surface, mmPolygon& polygon) const
{
    const f32 unit = m_fTextureUnit;
    const P3f& o = surface.GetBoxMin();
    const oxVector<P3f>& v = polygon.m_vVertices;
    polygon.m_vTexCoords.resize(v.size());
    if (polygon.m_uTexCoordMode == suETexCoordMode_RIBBON)
    {
        // This relies on BuildRibbon's order: the top points in the first half, the point below
        // each in the second. Doubled inner points add a length of 0, so segments of 40 and 20
        // give u = 0, 1, 1, 1.5 with a unit of 40.
        const size_t half = v.size() / 2;
        f32 run = 0.0f;
        for (size_t i = 0; i < half; ++i)
        {
            if (i > 0)
                run += std::hypot(v[i].x - v[i - 1].x, v[i].y - v[i - 1].y, v[i].z - v[i - 1].z);
            polygon.m_vTexCoords[i] = P2f(run / unit, 0.0f);
            polygon.m_vTexCoords[half + i] = P2f(run / unit, 1.0f);
        }
        return;
    }
    // Planar coordinates count from the box minimum in texture units, with v flipped: with a unit
    // of 40, a point 20 along and 10 up gets (0.5, 0.75).
    for (size_t i = 0; i < v.size(); ++i)
    {
        const P3f& p = v[i];
        switch (polygon.m_uTexCoordMode)
        {
        case suETexCoordMode_XZ:
            polygon.m_vTexCoords[i] = P2f((p.x - o.x) / unit, 1.0f - (p.z - o.z) / unit);
            break;
        case suETexCoordMode_XY:
            polygon.m_vTexCoords[i] = P2f((p.x - o.x) / unit, 1.0f - (p.y - o.y) / unit);
            break;
        default:
            polygon.m_vTexCoords[i] = P2f((p.y - o.y) / unit, 1.0f - (p.z - o.z) / unit);
            break;
        }
    }
}

void suTesselationManager::BuildRibbon(mmPolygon& polygon) const
{
    const oxVector<P3f> line = polygon.m_vVertices;
    polygon.m_vVertices.clear();
    polygon.m_vIndexLists.assign(1, oxVector<u16>());
    const size_t n = line.size();
    if (n < 4)
        return;
    // Each segment owns its two ends: the inner points are doubled.
    oxVector<P3f> top;
    top.reserve(2 * (n - 1));
    for (size_t i = 0; i + 1 < n; ++i)
    {
        top.push_back(line[i]);
        top.push_back(line[i + 1]);
    }
    // Four closed points give 3 segments, so c = 6: 12 vertices and 18 indices. The check below
    // allows at most 16384 points, since 4 * 16383 = 65532 still fits and one more point makes
    // 65536.
    const u32 c = (u32)top.size();
    if (2 * (size_t)c > 0xFFFF)
    {
        OX_ERROR("Surface", "suTesselationManager: a ribbon of %u points is too long for 16-bit indices", (u32)n);
        return;
    }
    polygon.m_vVertices = top;
    for (const P3f& p : top)
        polygon.m_vVertices.push_back(P3f(p.x, p.y, p.z - m_fTextureUnit));
    oxVector<u16>& indices = polygon.m_vIndexLists[0];
    // Steps by 2 so that each quad lies within one segment. With c = 6 the first gives (0, 6, 1)
    // and (1, 6, 7), where 6 and 7 hang below 0 and 1.
    for (u32 e = 0; e + 1 < c; e += 2)
    {
        const u16 tri[6] = {(u16)e, (u16)(c + e), (u16)(e + 1), (u16)(e + 1), (u16)(c + e), (u16)(c + e + 1)};
        indices.insert(indices.end(), tri, tri + 6);
    }
}

void suTesselationManager::Drape(suSurface& surface, mmPolygon& polygon)
{
    lndLandscape* landscape = GetLandscape();
    const f32 g = GetTerrainSpacing();
    oxVector<P3f> outline = polygon.m_vVertices;
    if (outline.size() > 1 && outline.back() == outline.front())
        outline.pop_back();
    polygon.m_vVertices.clear();
    polygon.m_vIndexLists.assign(1, oxVector<u16>());
    if (!landscape || g < k_fMinSpacing || outline.size() < 3)
        return;
    const P2f size = landscape->GetSize();
    const f32 W = size.x, D = size.y;
    const P3f& lo = surface.GetBoxMin();
    const P3f& hi = surface.GetBoxMax();
    // Grid index 0 lies at -W/2, as the terrain is centred on the origin. With W = 1000 and a
    // spacing of 10, x from -3 to 12 gives 49.7 and 51.2, so columns 49 to 51; floor and ceil keep
    // partly covered cells. Called from Tessellate, this still uses the box given to the
    // constructor, as Finish has not run yet.
    const s64 ix0 = (s64)std::floor((lo.x + W / 2) / g), iy0 = (s64)std::floor((lo.y + D / 2) / g);
    const s64 ix1 = (s64)std::ceil((hi.x + W / 2) / g), iy1 = (s64)std::ceil((hi.y + D / 2) / g);
    const s64 cells = (ix1 - ix0) * (iy1 - iy0);
    if (ix1 <= ix0 || iy1 <= iy0 || cells > 0x7FFF)
    {
        if (cells > 0x7FFF)
            OX_ERROR("Surface", "suTesselationManager: a draped surface over %lld grid cells is too large",
                     (long long)cells);
        return;
    }

    mmPolygon2D flat;
    for (const P3f& p : outline)
        flat.push_back(SuFlat(p));
    // SuClipByEdge needs a convex clipping shape, so a possibly concave outline is cut into
    // triangles once, and border pieces are clipped against each.
    oxVector<u16> outlineTriangles;
    mmPolygonFunc::Triangulate(outline, outlineTriangles);

    SuDrapeVertices vertices(polygon, landscape);
    oxVector<u32> triangles;
    auto corner = [&](s64 ix, s64 iy) { return P3f(g * (f32)ix - W / 2, g * (f32)iy - D / 2, 0.0f); };
    // Any contact counts, a mere touch or overlap included. That sends the triangle down the
    // slower clipping path, which drops whatever has fewer than three distinct corners.
    auto crossesOutline = [&](const P3f* t) {
        P3f out, out2;
        for (size_t k = 0; k < outline.size(); ++k)
            for (u32 e = 0; e < 3; ++e)
                if (s_Intersect(t[e], t[(e + 1) % 3], outline[k], outline[(k + 1) % outline.size()], out, out2) !=
                    suESegment_NONE)
                    return true;
        return false;
    };
    for (s64 iy = iy0; iy < iy1; ++iy)
        for (s64 ix = ix0; ix < ix1; ++ix)
        {
            const P3f P = corner(ix, iy), Q = corner(ix + 1, iy), S = corner(ix, iy + 1), R = corner(ix + 1, iy + 1);
            // Diagonals alternate like a chessboard: S-Q in odd cells, P-R in even ones. All four
            // triangles list their corners clockwise in x and y, and clipping keeps that order.
            const bool odd = ((ix + iy) & 1) != 0;
            const P3f oddCell[2][3] = {{P, S, Q}, {Q, S, R}};
            const P3f evenCell[2][3] = {{P, S, R}, {P, R, Q}};
            const auto& cellTriangles = odd ? oddCell : evenCell;
            for (const auto& t : cellTriangles)
            {
                u32 inside = 0;
                for (const P3f& p : t)
                    inside += mmPolygonFunc::IsPointInPolygon(flat, SuFlat(p), false) ? 1 : 0;
                const bool crossing = crossesOutline(t);
                if (!crossing && inside == 3)
                {
                    for (const P3f& p : t)
                        triangles.push_back(vertices.Add(p, true));
                    continue;
                }
                if (!crossing && inside == 0)
                    continue;
                // On the border: the triangle's pieces inside each triangle of the outline.
                for (size_t k = 0; k + 2 < outlineTriangles.size(); k += 3)
                {
                    const P3f& a = outline[outlineTriangles[k]];
                    const P3f& b = outline[outlineTriangles[k + 1]];
                    const P3f& c = outline[outlineTriangles[k + 2]];
                    const f32 sign = ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) >= 0.0f ? 1.0f : -1.0f;
                    oxVector<P3f> piece(t, t + 3);
                    for (const auto& [e0, e1] : {std::pair(&a, &b), std::pair(&b, &c), std::pair(&c, &a)})
                        if (piece.size() > 2)
                            piece = SuClipByEdge(piece, *e0, *e1, sign);
                    if (piece.size() < 3)
                        continue;
                    const u32 first = vertices.Add(piece[0], true);
                    // The piece is convex, so a fan from its first corner covers it: five corners
                    // give (0, 1, 2), (0, 2, 3) and (0, 3, 4). Corners that Add merged into one
                    // vertex would make empty triangles, which are skipped.
                    for (size_t j = 1; j + 1 < piece.size(); ++j)
                    {
                        const u32 second = vertices.Add(piece[j], true), third = vertices.Add(piece[j + 1], true);
                        if (first != second && second != third && first != third)
                            triangles.insert(triangles.end(), {first, second, third});
                    }
                }
            }
        }
    // Indices stay 32 bits wide until this check has passed. The polygon's index list is still
    // empty here, so clearing the vertices leaves nothing half built.
    if (polygon.m_vVertices.size() > 0xFFFF)
    {
        OX_ERROR("Surface", "suTesselationManager: a draped surface of %u vertices is too large for 16-bit indices",
                 (u32)polygon.m_vVertices.size());
        polygon.m_vVertices.clear();
        return;
    }
    oxVector<u16>& indices = polygon.m_vIndexLists[0];
    indices.reserve(triangles.size());
    for (u32 index : triangles)
        indices.push_back((u16)index);
}

s32 suTesselationManager::s_Orientation(const P3f& p0, const P3f& p1, const P3f& p2)
{
    // The value is twice the triangle's area, so the tolerance grows stricter with length: over a
    // segment of 10, a point 0.04 off gives 0.4 and counts as collinear, one 0.06 off gives 0.6
    // and does not.
    const f32 d = (p1.x - p0.x) * (p2.y - p0.y) - (p1.y - p0.y) * (p2.x - p0.x);
    return d > 0.5f ? 1 : (d < -0.5f ? -1 : 0);
}

bool suTesselationManager::s_OnSegment(const P3f& p0, const P3f& p1, const P3f& p2)
{
    if (p0.x == p1.x)
        return std::min(p0.y, p1.y) <= p2.y && p2.y <= std::max(p0.y, p1.y);
    return std::min(p0.x, p1.x) <= p2.x && p2.x <= std::max(p0.x, p1.x);
}

suESegment suTesselationManager::s_CollinearOverlap(const P3f& p0, const P3f& p1, const P3f& p2, const P3f& p3,
                                                    P3f& out0, P3f& out1)
{
    // One point is enough to test, because s_Intersect calls this only for parallel segments.
    if (s_Orientation(p0, p1, p2) != 0)
        return suESegment_NONE;
    auto overlap = [&](const P3f& a, const P3f& b) {
        out0 = a;
        out1 = b;
        return suESegment_OVERLAP;
    };
    const bool p2OnA = s_OnSegment(p0, p1, p2), p3OnA = s_OnSegment(p0, p1, p3);
    const bool p0OnB = s_OnSegment(p2, p3, p0), p1OnB = s_OnSegment(p2, p3, p1);
    if (p2OnA && p3OnA)
        return overlap(p2, p3);
    if (p0OnB && p1OnB)
        return overlap(p0, p1);
    // Neither segment lies wholly in the other here. The first end found on p0-p1 settles the
    // result: spans 0 to 10 and 5 to 15 give 5 to 10. Spans that only share an end, 0 to 5 and 5
    // to 10, report an overlap of no length.
    for (const P3f* start : {p2OnA ? &p2 : nullptr, p3OnA ? &p3 : nullptr})
    {
        if (!start)
            continue;
        if (p1OnB)
            return overlap(*start, p1);
        if (p0OnB)
            return overlap(*start, p0);
        return suESegment_NONE;
    }
    return suESegment_NONE;
}

suESegment suTesselationManager::s_Intersect(const P3f& a0, const P3f& a1, const P3f& b0, const P3f& b1, P3f& out,
                                             P3f& out2)
{
    const f32 den = (b1.y - b0.y) * (a0.x - a1.x) + (a1.y - a0.y) * (b1.x - b0.x);
    if (den == 0.0f)
        return s_CollinearOverlap(a0, a1, b0, b1, out, out2);
    const f32 na = a0.x * (b1.y - b0.y) + b0.x * (a0.y - b1.y) + b1.x * (b0.y - a0.y);
    const f32 nb = -(a1.x * (a0.y - b0.y) + a0.x * (b0.y - a1.y) + (a1.y - a0.y) * b0.x);
    suESegment result = (na == 0.0f || na == den) ? suESegment_TOUCH : suESegment_NONE;
    if (nb == 0.0f || nb == den)
        result = suESegment_TOUCH;
    // For a from (0, 0) to (10, 0) and b from (4, -5) to (4, 5), den = -100, na = -40 and nb =
    // -50, so ta = 0.4 and tb = 0.5: a crossing at (4, 0).
    const f32 ta = na / den, tb = nb / den;
    // A touch found above is withdrawn when the other parameter is out of range, for example ta =
    // 0 with tb = 3, where only the extended line reaches the end.
    if (ta > 0.0f && ta < 1.0f && tb > 0.0f && tb < 1.0f)
        result = suESegment_CROSS;
    else if (ta < 0.0f || ta > 1.0f || tb < 0.0f || tb > 1.0f)
        result = suESegment_NONE;
    out = P3f(a0.x + ta * (a1.x - a0.x), a0.y + ta * (a1.y - a0.y), out.z);
    return result;
}
