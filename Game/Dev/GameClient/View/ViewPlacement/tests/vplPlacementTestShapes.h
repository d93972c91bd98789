/*
 * Answers collision queries from one stored box, so that a test can work out by hand what should
 * meet what. The box and the entity can be changed after construction, and later queries use the
 * new values at once. Corners are taken as given, so callers must pass x0 below x1 and y0 below
 * y1: a reversed box contains no point.
 */
#pragma once
// A collision shape for the placement tests: an axis-aligned box of a chosen
// collision type and entity, whose exact test is a strict overlap of boxes
// (shapes that only touch along an edge do not meet).
#include <algorithm>

#include "sclCollisionShape.h"
#include "ssfPolygon.h"

class vplTestBoxShape : public sclCollisionShape
{
public:
    vplTestBoxShape(sclECollisionType type, f32 x0, f32 y0, f32 x1, f32 y1, ceEntity* entity = nullptr)
        : m_eType(type)
        , m_pEntity(entity)
    {
        m_Box.x0 = x0;
        m_Box.y0 = y0;
        m_Box.x1 = x1;
        m_Box.y1 = y1;
    }
    void GetBoundingBox(sclBox2D& out, f32 margin) const override
    {
        // The margin grows the box on each side: 0 to 10 with a margin of 2 becomes -2 to 12.
        out = m_Box;
        out.x0 -= margin;
        out.y0 -= margin;
        out.x1 += margin;
        out.y1 += margin;
    }
    bool IntersectsPolygon(const ssfPolygon& polygon) const override
    {
        // The bounds below start from point 0, which an empty polygon doesn't have.
        if (polygon.GetPointCount() == 0)
            return false;
        f32 x0 = polygon.GetPoint(0).x, x1 = x0, y0 = polygon.GetPoint(0).y, y1 = y0;
        for (const P2f& point : polygon.GetPoints())
        {
            x0 = std::min(x0, point.x);
            x1 = std::max(x1, point.x);
            y0 = std::min(y0, point.y);
            y1 = std::max(y1, point.y);
        }
        // Compares the polygon's bounds, not its outline: the triangle (0,0), (10,0), (0,10) meets
        // a box from 8 to 9 on both axes although it doesn't reach it.
        return x0 < m_Box.x1 && x1 > m_Box.x0 && y0 < m_Box.y1 && y1 > m_Box.y0;
    }
    bool IntersectsRect(const ssfOrientedRect&) const override { return false; }
    bool ContainsPoint(const P2f& p) const override
    {
        return p.x > m_Box.x0 && p.x < m_Box.x1 && p.y > m_Box.y0 && p.y < m_Box.y1;
    }
    bool IsType(sclECollisionType type) const override { return type == m_eType; }
    sclECollisionType GetType() const override { return m_eType; }
    ceEntity* GetEntity() const override { return m_pEntity; }
    void CollectNearestEdges(std::vector<sclEdgeDistance>&, const P2f&) override {}
    void GetEdge(s32 edge, sclSegment2D& out) const override
    {
        const P2f corners[4] = {P2f(m_Box.x0, m_Box.y0), P2f(m_Box.x1, m_Box.y0), P2f(m_Box.x1, m_Box.y1),
                                P2f(m_Box.x0, m_Box.y1)};
        // The mask wraps the index, so edge 3 runs from the last corner back to corner 0 and
        // closes the box.
        out.a = corners[edge & 3];
        out.b = corners[(edge + 1) & 3];
    }
    void GetEdge3D(const s32&, sclSegment3D&) const override {}
    s32 GetEdgeCount() const override { return 4; }

    void SetEntity(ceEntity* entity) { m_pEntity = entity; }
    void SetBox(f32 x0, f32 y0, f32 x1, f32 y1)
    {
        m_Box.x0 = x0;
        m_Box.y0 = y0;
        m_Box.x1 = x1;
        m_Box.y1 = y1;
    }

private:
    sclECollisionType m_eType;
    ceEntity* m_pEntity;
    sclBox2D m_Box;
};
