/*
 * Supplies the expansion tests with a running surface manager and with obstacles whose answers
 * follow from a handful of points. ExOutlineShape answers area queries from a flattened polygon
 * and edge queries from the original 3D points, and ExpansionTest starts the manager before each
 * test and shuts it down afterwards. Fixtures that derive from it should call its SetUp first and
 * its TearDown last, since the manager exists only between the two.
 */
#pragma once
// The frame of the expansion tests: an ignited surface manager (default
// settings: limit 0.5, front distance 0.2, clip distance 100) and a collision
// shape made of one closed outline.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "TestSupport/sbSimTestFixture.h"
#include "cmBaseManager.h"
#include "sclCollisionShape.h"
#include "ssfOrientedRect.h"
#include "ssfPolygon.h"
#include "ssfSurfaceManager.h"

// A closed outline as a collision shape of a chosen kind.
class ExOutlineShape : public sclCollisionShape
{
public:
    explicit ExOutlineShape(const oxVector<P3f>& points, sclECollisionType type = sclECollisionType_ENTITYPOS,
                            ceEntity* entity = nullptr)
        : m_vPoints(points)
        , m_eType(type)
        , m_pEntity(entity)
    {
        oxVector<P2f> flat;
        for (const P3f& p : points)
            flat.push_back(P2f(p.x, p.y));
        // The polygon is built once, here. Changing m_vPoints later moves the edges but not the
        // area that the intersection and containment queries use.
        m_Outline.SetPoints(flat);
    }
    void GetBoundingBox(sclBox2D& out, f32 margin) const override
    {
        const oxVector<P2f>& p = m_Outline.GetPoints();
        out = sclBox2D::s_Around(p.data(), (u32)p.size(), margin);
    }
    bool IntersectsPolygon(const ssfPolygon& polygon) const override { return polygon.Intersects(m_Outline); }
    bool IntersectsRect(const ssfOrientedRect& rect) const override { return rect.Intersects(m_Outline); }
    // Fewer than three points enclose no area, so such a shape contains nothing.
    bool ContainsPoint(const P2f& point) const override { return m_vPoints.size() > 2 && m_Outline.Contains(point); }
    bool IsType(sclECollisionType type) const override { return type == m_eType; }
    sclECollisionType GetType() const override { return m_eType; }
    ceEntity* GetEntity() const override { return m_pEntity; }
    // Every edge by distance from the point, none when asked for none.
    void CollectNearestEdges(std::vector<sclEdgeDistance>& out, const P2f& point) override
    {
        if (m_bNoEntries)
            return;
        for (s32 i = 0; i < GetEdgeCount(); ++i)
        {
            sclSegment2D s;
            GetEdge(i, s);
            const f32 dx = s.b.x - s.a.x, dy = s.b.y - s.a.y;
            const f32 len2 = dx * dx + dy * dy;
            // Position of the nearest point along the edge; an edge of zero length uses its start.
            // For the edge (0,0) to (10,0) and the point (12,5), t is 120 / 100 = 1.2, clamped to
            // 1, and the distance is measured from (10,0), about 5.39.
            f32 t = len2 > 0.0f ? ((point.x - s.a.x) * dx + (point.y - s.a.y) * dy) / len2 : 0.0f;
            t = std::clamp(t, 0.0f, 1.0f);
            sclEdgeDistance entry;
            entry.m_fDistance = std::hypot(s.a.x + t * dx - point.x, s.a.y + t * dy - point.y);
            entry.m_iEdge = i;
            entry.m_pShape = this;
            out.push_back(entry);
        }
        // Sorts the whole vector, including entries the caller already had in it. Being stable, it
        // keeps edges at equal distance in index order, as at a shared corner.
        std::stable_sort(out.begin(), out.end(), [](const sclEdgeDistance& a, const sclEdgeDistance& b) {
            return a.m_fDistance < b.m_fDistance;
        });
    }
    void GetEdge(s32 edge, sclSegment2D& out) const override
    {
        sclSegment3D s;
        GetEdge3D(edge, s);
        out.a = P2f(s.a.x, s.a.y);
        out.b = P2f(s.b.x, s.b.y);
    }
    void GetEdge3D(const s32& edge, sclSegment3D& out) const override
    {
        const size_t n = m_vPoints.size();
        out.a = m_vPoints[(size_t)edge % n];
        // The modulo closes the outline: with four points, edge 3 runs from point 3 back to point
        // 0. The shape needs at least one point here, or the modulo divides by zero.
        out.b = m_vPoints[((size_t)edge + 1) % n];
    }
    s32 GetEdgeCount() const override { return m_bNoEdges ? 0 : (s32)m_vPoints.size(); }

    oxVector<P3f> m_vPoints;
    ssfPolygon m_Outline;
    sclECollisionType m_eType;
    ceEntity* m_pEntity;
    bool m_bNoEntries = false;
    // Makes the count 0, which also leaves CollectNearestEdges with nothing to add, while GetEdge
    // still answers for a given index.
    bool m_bNoEdges = false;
};

class ExpansionTest : public sbSimTest
{
protected:
    void SetUp() override
    {
        sbSimTest::SetUp();
        m_pSurfaces = std::make_unique<ssfSurfaceManager>(nullptr);
        ASSERT_TRUE(m_pSurfaces->Init());
        cmIgniteContext context;
        ASSERT_TRUE(m_pSurfaces->Ignite(context));
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown even after a failed assertion in SetUp, so the manager may get
        // here without having been ignited.
        if (m_pSurfaces)
        {
            m_pSurfaces->Stop();
            m_pSurfaces->Exit();
        }
        m_pSurfaces.reset();
        sbSimTest::TearDown();
    }

    std::unique_ptr<ssfSurfaceManager> m_pSurfaces;
};
