/*
 * Answers overlap, containment, edge and bounding queries for an entity position by deriving
 * everything from its owner at the moment of the call. GetFootprint turns the owner's position,
 * direction and size into an oriented rectangle, and the planar tests and edge queries start from
 * it, so nothing is cached and a moved owner needs no update here. A shape without an owner still
 * answers, with a rectangle of no size at the origin.
 */
#include "sbPositionCollisionShape.h"

#include <algorithm>
#include <cmath>

#include "mgShape3D.h"
#include "mmMatrix44.h"
#include "sbCoEntityPosition.h"
#include "ssfOrientedRect.h"
#include "ssfPolygon.h"

sbPositionCollisionShape::~sbPositionCollisionShape() = default;

void sbPositionCollisionShape::GetFootprint(ssfOrientedRect& out) const
{
    if (!m_pOwner)
    {
        out.SetFromCentreAndAxis(P2f(0, 0), P2f(1, 0), 0, 0, 0);
        return;
    }
    const P3f& p = m_pOwner->GetPosition();
    const P3f size = m_pOwner->GetShapeSize();
    // The rectangle takes a unit axis; a position without direction faces x.
    const P2f& direction = m_pOwner->GetDirection();
    // A zero vector cannot serve as an axis, hence the fallback; the length is tested, not
    // normalised, so a direction the owner holds has to be of unit length already.
    const P2f axis = direction.LengthSq() > 0.0f ? direction : P2f(1, 0);
    out.SetFromCentreAndAxis(P2f(p.x, p.y), axis, size.x, size.y, 0.0f);
}

void sbPositionCollisionShape::DebugDraw(mgShape3D& shapes) const
{
    if (!m_pOwner)
        return;
    const P3f size = m_pOwner->GetShapeSize();
    mmMatrix44 frame;
    m_pOwner->GetMatrix(frame);
    // The box starts at the position's own height, so the fundament part that GetVerticalRange
    // adds below is not drawn.
    shapes.DrawAABox(frame, P3f(-0.5f * size.x, -0.5f * size.y, 0.0f), P3f(0.5f * size.x, 0.5f * size.y, size.z),
                     mgColor(0, 0, 255, 60));
}

void sbPositionCollisionShape::GetVerticalRange(f32& bottom, f32& top) const
{
    const f32 z = m_pOwner ? m_pOwner->GetPosition().z : 0.0f;
    // Without an owner the range is -40 to 40. With one at z 100, a fundament of 40 and a height
    // of 12, it is 60 to 112.
    bottom = z - (m_pOwner ? m_pOwner->GetFundamentHeight() : 40.0f);
    top = z + (m_pOwner ? m_pOwner->GetShapeSize().z : 40.0f);
}

void sbPositionCollisionShape::GetBoundingBox(sclBox2D& out, f32 margin) const
{
    ssfOrientedRect rect;
    GetFootprint(rect);
    P2f c[4];
    rect.GetCorners(c);
    out = sclBox2D::s_Around(c, 4, margin);
}

bool sbPositionCollisionShape::IntersectsPolygon(const ssfPolygon& polygon) const
{
    ssfOrientedRect rect;
    GetFootprint(rect);
    return polygon.Intersects(rect);
}

bool sbPositionCollisionShape::IntersectsRect(const ssfOrientedRect& other) const
{
    ssfOrientedRect rect;
    GetFootprint(rect);
    return rect.Intersects(other);
}

bool sbPositionCollisionShape::ContainsPoint(const P2f& point) const
{
    ssfOrientedRect rect;
    GetFootprint(rect);
    return rect.Contains(point);
}

ceEntity* sbPositionCollisionShape::GetEntity() const { return m_pOwner ? m_pOwner->GetEntity() : nullptr; }

void sbPositionCollisionShape::GetEdge(s32 edge, sclSegment2D& out) const
{
    ssfOrientedRect rect;
    GetFootprint(rect);
    P2f c[4];
    rect.GetCorners(c);
    // Any edge number is wrapped into 0 to 3, negative ones too: -1 gives (-1 + 4) % 4 = 3, the
    // edge from corner 3 back to corner 0.
    const s32 i = ((edge % 4) + 4) % 4;
    out.a = c[i];
    out.b = c[(i + 1) % 4];
}

void sbPositionCollisionShape::GetEdge3D(const s32& edge, sclSegment3D& out) const
{
    sclSegment2D flat;
    GetEdge(edge, flat);
    const f32 z = m_pOwner ? m_pOwner->GetPosition().z : 0.0f;
    out.a = P3f(flat.a.x, flat.a.y, z);
    out.b = P3f(flat.b.x, flat.b.y, z);
}

void sbPositionCollisionShape::CollectNearestEdges(std::vector<sclEdgeDistance>& out, const P2f& point)
{
    // The caller's vector may already hold records of other shapes. The start is kept as an index
    // because push_back can reallocate and invalidate iterators.
    const size_t first = out.size();
    for (s32 i = 0; i < 4; ++i)
    {
        sclSegment2D e;
        GetEdge(i, e);
        const f32 dx = e.b.x - e.a.x, dy = e.b.y - e.a.y;
        const f32 length2 = dx * dx + dy * dy;
        // Projects the point on the edge; an edge of no length counts as its start point. For the
        // edge (0,0)-(10,0) and the point (13,4), t is 1.3, clamped to 1, so the nearest point is
        // (10,0) and the distance 5.
        f32 t = length2 > 0.0f ? ((point.x - e.a.x) * dx + (point.y - e.a.y) * dy) / length2 : 0.0f;
        t = std::clamp(t, 0.0f, 1.0f);
        const f32 qx = e.a.x + t * dx - point.x, qy = e.a.y + t * dy - point.y;
        sclEdgeDistance record;
        record.m_fDistance = std::sqrt(qx * qx + qy * qy);
        record.m_iEdge = i;
        record.m_pShape = this;
        out.push_back(record);
    }
    // Sorts just the four new records, nearest first; edges at equal distance stay in index order.
    std::stable_sort(out.begin() + (std::ptrdiff_t)first, out.end(),
                     [](const sclEdgeDistance& a, const sclEdgeDistance& b) { return a.m_fDistance < b.m_fDistance; });
}

f32 sbPositionCollisionShape::GetArea() const
{
    const P3f size = m_pOwner ? m_pOwner->GetShapeSize() : P3f(0, 0, 0);
    return size.x * size.y;
}
