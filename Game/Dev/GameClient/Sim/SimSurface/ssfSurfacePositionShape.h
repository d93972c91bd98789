#pragma once
// The collision shape of a surface position component: the outline of the
// component's surface, its edges and their distances to a point.
#include "sclCollisionShape.h"

class oxStreamIO;
class ssfCoSurfacePosition;
class ssfPolygon;

class ssfSurfacePositionShape : public sclCollisionShape
{
public:
    explicit ssfSurfacePositionShape(ssfCoSurfacePosition* owner) : m_pOwner(owner) {}
    ~ssfSurfacePositionShape() override = default;

    // The outline's box grown by margin; an empty box at the origin without an outline.
    void GetBoundingBox(sclBox2D& out, f32 margin) const override;
    bool IntersectsPolygon(const ssfPolygon& polygon) const override;
    bool IntersectsRect(const ssfOrientedRect& rect) const override;
    bool ContainsPoint(const P2f& point) const override;
    bool IsType(sclECollisionType type) const override { return type == sclECollisionType_SURFACE; }
    sclECollisionType GetType() const override { return sclECollisionType_SURFACE; }
    bool Serialize(cbSave& save, void* context) override;
    ceEntity* GetEntity() const override;
    // One entry an edge, keyed by the squared distance to the point, nearest first.
    void CollectNearestEdges(std::vector<sclEdgeDistance>& out, const P2f& point) override;
    void GetEdge(s32 edge, sclSegment2D& out) const override;
    // The heights of the surface's vertices when they match the outline, else 0.
    void GetEdge3D(const s32& edge, sclSegment3D& out) const override;
    s32 GetEdgeCount() const override;
    f32 GetArea() const override;

    // The empty chunk of version 0 on the stream; registered with the save when there is one.
    bool SerializeChunk(oxStreamIO& stream, cbSave* save);
    ssfCoSurfacePosition* GetOwner() const { return m_pOwner; }
    // Reset to 0 after creation; not read here.
    u32 m_uState = 0;

private:
    // The owner's surface outline; null without one.
    const ssfPolygon* Outline() const;

    ssfCoSurfacePosition* m_pOwner;
};
