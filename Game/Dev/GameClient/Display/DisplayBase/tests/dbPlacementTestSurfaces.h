#pragma once
// The surfaces the placement preview tests draw: a polygon of the fill taken as it is, and a
// surface of the kinds asked with its outline, polygons, children and connected vertices.
#include <algorithm>
#include <utility>
#include <vector>

#include "mmPnt.h"
#include "oxVector.h"
#include "ssfPolygon.h"
#include "ssfSurfaceOperation.h"
#include "ssfSurfacePart.h"

namespace dbPlacementTest
{
// A polygon of the fill: its points as they are.
class TestPart : public ssfSurfacePart
{
public:
    explicit TestPart(const oxVector<P3f>& points) : m_vPoints(points) {}
    const oxVector<P3f>& GetVertices() override { return m_vPoints; }
    const P3f& GetCentroid() override { return m_Zero; }
    const P3f& GetNormal() override { return m_Zero; }
    bool GetHeight(P3f&, const P2f&, P3f&) override { return false; }
    const ssfPolygon& GetOutline() override { return m_Outline; }
    f32 ComputeArea() override { return 0.f; }

private:
    oxVector<P3f> m_vPoints;
    P3f m_Zero{0.f, 0.f, 0.f};
    ssfPolygon m_Outline;
};

// A surface of the kinds asked (the first is its type), with its outline, its polygons (owned),
// its children and its connected vertices.
class TestSurface : public ssfSurfaceOperation
{
public:
    TestSurface(std::vector<s32> kinds, const oxVector<P3f>& outline) : m_Kinds(std::move(kinds)), m_vOutline(outline)
    {}
    ~TestSurface() override
    {
        for (ssfSurfacePart* part : m_vParts)
            delete part;
    }
    TestSurface(const TestSurface&) = delete;
    TestSurface& operator=(const TestSurface&) = delete;
    bool Create(const oxVector<P3f>&) override { return true; }
    const oxVector<ssfSurfacePart*>& GetParts() override { return m_vParts; }
    const ssfPolygon& GetOutline() override { return m_Outline; }
    const oxVector<P3f>& GetVertices() override { return m_vOutline; }
    ssfESurfaceType GetType() const override { return (ssfESurfaceType)m_Kinds.front(); }
    bool IsKindOf(s32 type) const override { return std::find(m_Kinds.begin(), m_Kinds.end(), type) != m_Kinds.end(); }
    bool Serialize(oxStreamIO&, cbSave*) override { return true; }
    bool IsActive() const override { return m_bActive; }
    bool IsVertexConnected(u32 i) const override { return i < m_vConnected.size() && m_vConnected[i]; }
    u32 GetChildCount() const override { return (u32)m_vChildren.size(); }
    ssfSurface* GetChild(u32 i) const override { return i < m_vChildren.size() ? m_vChildren[i] : nullptr; }

    std::vector<s32> m_Kinds;
    oxVector<P3f> m_vOutline;
    oxVector<ssfSurfacePart*> m_vParts;
    ssfPolygon m_Outline;
    std::vector<bool> m_vConnected;
    std::vector<ssfSurface*> m_vChildren;
    bool m_bActive = true;
};
} // namespace dbPlacementTest
