#pragma once
// The obstacle standing for everything an expansion result already holds: its
// vertex buffers in order, then its plane surface. It keeps no geometry: every
// query reads the result as it is now.
#include "sclCollisionShape.h"

struct ssfExpandResult;
class ssfSurface;

class ssfExpandResultShape : public sclCollisionShape
{
public:
    explicit ssfExpandResultShape(ssfExpandResult* result) : m_pResult(result) {}
    ~ssfExpandResultShape() override = default;

    // From the 3-D vertices, each widened by the margin both ways.
    void GetBoundingBox(sclBox2D& out, f32 margin) const override;
    bool IntersectsPolygon(const ssfPolygon& polygon) const override;
    bool IntersectsRect(const ssfOrientedRect& rect) const override;
    bool ContainsPoint(const P2f& point) const override;
    bool IsType(sclECollisionType) const override { return false; }
    sclECollisionType GetType() const override { return sclECollisionType_COUNT; }
    void CollectNearestEdges(std::vector<sclEdgeDistance>&, const P2f&) override {}
    // An index past the count leaves the output as it was.
    void GetEdge(s32 edge, sclSegment2D& out) const override;
    void GetEdge3D(const s32& edge, sclSegment3D& out) const override;
    s32 GetEdgeCount() const override;

private:
    u32 GetPartCount() const;
    ssfSurface* GetPart(u32 index) const;
    // The part holding the shape-wide segment, with its local index.
    ssfSurface* FindSegment(s32 edge, u32& local) const;

    ssfExpandResult* const m_pResult;
};
