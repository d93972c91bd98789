/*
 * Treats the margin along the edges of the scene as a solid frame around a free inner rectangle.
 * The scene size and border width are fetched from the scene manager on demand, so the answers
 * follow the current scene. Point, polygon and rectangle tests end in ContainsXY, which also
 * applies the enabled flag. The edge methods cut the inner rectangle's outline into numbered
 * segments, and GetEdge is the base for both the 3D edges and the nearest-edge search.
 */
#include "slvTerrainBorderShape.h"

#include <cfloat>

#include "sbSceneManager.h"
#include "slvCoLevel.h"
#include "slvLevelManager.h"
#include "ssfOrientedRect.h"
#include "ssfPolygon.h"

void slvTerrainBorderShape::GetMap(f32& width, f32& depth, f32& border)
{
    const sbSceneManager* scenes = sbSceneManager::s_FindInstance();
    // Without a scene manager the size is that of a default dimension and the border is 0.
    const sbSceneDimension size = scenes ? scenes->GetSceneDimension(0) : sbSceneDimension();
    width = size.m_fX;
    depth = size.m_fY;
    border = scenes ? scenes->GetTerrainBorderMargin() : 0.0f;
}

void slvTerrainBorderShape::GetBoundingBox(sclBox2D& out, f32) const
{
    f32 w, h, b;
    GetMap(w, h, b);
    out.x0 = -w / 2.0f - s_fOutside;
    out.y0 = -h / 2.0f - s_fOutside;
    out.x1 = w / 2.0f + s_fOutside;
    out.y1 = h / 2.0f + s_fOutside;
}

void slvTerrainBorderShape::GetBoxes(std::vector<sclBox2D>& out, f32 margin) const
{
    f32 w, h, b;
    GetMap(w, h, b);
    const f32 left = -w / 2.0f - s_fOutside, right = w / 2.0f + s_fOutside;
    const f32 bottom = -h / 2.0f - s_fOutside, top = h / 2.0f + s_fOutside;
    // Earlier contents of the list are dropped. The four strips overlap in the corners, and the
    // margin pushes their inner edges towards the centre: width 1000, border 50 and margin 10 end
    // the left strip at x -440 and start the right one at 440.
    out.clear();
    out.push_back({left, bottom, b - w / 2.0f + margin, top});
    out.push_back({w / 2.0f - b - margin, bottom, right, top});
    out.push_back({left, bottom, right, b - h / 2.0f + margin});
    out.push_back({left, h / 2.0f - b - margin, right, top});
}

bool slvTerrainBorderShape::ContainsXY(f32 x, f32 y) const
{
    if (!m_bEnabled)
        return false;
    f32 w, h, b;
    GetMap(w, h, b);
    // The 0.1 leaves a little slack, so a point exactly on the border line is still free. With
    // width 1000 and border 50, x -450 is outside the frame and -450.2 is in it.
    const f32 inner = b - 0.1f;
    return x < inner - w / 2.0f || x > w / 2.0f - inner || y < inner - h / 2.0f || y > h / 2.0f - inner;
}

bool slvTerrainBorderShape::ContainsPoint(const P2f& point) const { return ContainsXY(point.x, point.y); }

bool slvTerrainBorderShape::IntersectsPolygon(const ssfPolygon& polygon) const
{
    f32 box[4];
    polygon.GetBoundingRect(box, 0.0f);
    // Two opposite corners are enough: when both lie in the free inner rectangle, the whole
    // axis-aligned box between them does too.
    return ContainsXY(box[0], box[1]) || ContainsXY(box[2], box[3]);
}

bool slvTerrainBorderShape::IntersectsRect(const ssfOrientedRect& rect) const
{
    f32 box[4];
    rect.GetBoundingRect(box, 0.0f);
    return ContainsXY(box[0], box[1]) || ContainsXY(box[2], box[3]);
}

ceEntity* slvTerrainBorderShape::GetEntity() const { return m_pOwner ? m_pOwner->GetEntity() : nullptr; }

void slvTerrainBorderShape::GetEdge(s32 edge, sclSegment2D& out) const
{
    f32 w, h, b;
    GetMap(w, h, b);
    // The corners run from lower left to lower right, upper right and upper left, so sides 0 to 3
    // are bottom, right, top and left.
    const P2f corners[4] = {P2f(b - w / 2.0f, b - h / 2.0f), P2f(w / 2.0f - b, b - h / 2.0f),
                            P2f(w / 2.0f - b, h / 2.0f - b), P2f(b - w / 2.0f, h / 2.0f - b)};
    // The unsigned conversion and the remainder bring any edge number, even a negative one, into
    // the valid range. Patch E_SIDE_SEGMENTS is the first segment of the right side.
    const u32 patch = (u32)edge % (u32)E_PATCH_COUNT;
    const u32 side = (patch / E_SIDE_SEGMENTS) % 4;
    const u32 segment = patch % E_SIDE_SEGMENTS;
    const P2f& from = corners[side];
    const P2f& to = corners[(side + 1) % 4];
    auto at = [&](u32 k) {
        const f32 t = (f32)k / (f32)E_SIDE_SEGMENTS;
        return P2f(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t);
    };
    out.a = at(segment);
    out.b = at(segment + 1);
}

void slvTerrainBorderShape::GetEdge3D(const s32& edge, sclSegment3D& out) const
{
    sclSegment2D flat;
    GetEdge(edge, flat);
    const slvLevelManager* level = slvLevelManager::s_FindInstance();
    // Only the two end points take the terrain height, without water; without a level manager they
    // lie at 0.
    out.a = P3f(flat.a.x, flat.a.y, level ? level->GetHeight(flat.a.x, flat.a.y, false) : 0.0f);
    out.b = P3f(flat.b.x, flat.b.y, level ? level->GetHeight(flat.b.x, flat.b.y, false) : 0.0f);
}

void slvTerrainBorderShape::CollectNearestEdges(std::vector<sclEdgeDistance>& out, const P2f& point)
{
    sclEdgeDistance best;
    best.m_fDistance = FLT_MAX;
    best.m_iEdge = -1;
    for (s32 e = 0; e < GetEdgeCount(); ++e)
    {
        sclSegment2D s;
        GetEdge(e, s);
        const f32 dx = s.b.x - s.a.x, dy = s.b.y - s.a.y;
        const f32 length2 = dx * dx + dy * dy;
        // Projects the point onto the segment; a segment of zero length uses its start, which
        // avoids a division by zero. For a segment from (0, 0) to (10, 0) and the point (13, 4), t
        // is 1.3, limited to 1, and the squared distance is 9 + 16 = 25.
        f32 t = length2 > 0.0f ? ((point.x - s.a.x) * dx + (point.y - s.a.y) * dy) / length2 : 0.0f;
        t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
        const f32 px = s.a.x + dx * t - point.x, py = s.a.y + dy * t - point.y;
        const f32 distance2 = px * px + py * py;
        // The strict comparison keeps the lower edge number on a tie, such as at a shared corner.
        if (distance2 < best.m_fDistance)
        {
            best.m_fDistance = distance2;
            best.m_iEdge = e;
        }
    }
    if (best.m_iEdge < 0)
        return;
    // One entry at most is appended, without clearing the list, and its distance stays squared.
    best.m_pShape = this;
    out.push_back(best);
}
