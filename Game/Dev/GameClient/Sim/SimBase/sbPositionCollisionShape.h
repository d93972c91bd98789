#pragma once
// The collision shape of an entity position: its footprint, an oriented
// rectangle around the position along its direction, from the fundament below
// to the box height above; computed from the owner each time.
#include "sclCollisionShape.h"

class mgShape3D;
class sbCoEntityPosition;
class ssfOrientedRect;

class sbPositionCollisionShape : public sclCollisionShape
{
public:
    explicit sbPositionCollisionShape(sbCoEntityPosition* owner) : m_pOwner(owner) {}
    ~sbPositionCollisionShape() override;

    void GetBoundingBox(sclBox2D& out, f32 margin) const override;
    bool IntersectsPolygon(const ssfPolygon& polygon) const override;
    bool IntersectsRect(const ssfOrientedRect& rect) const override;
    bool ContainsPoint(const P2f& point) const override;
    bool IsType(sclECollisionType type) const override { return type == sclECollisionType_ENTITYPOS; }
    sclECollisionType GetType() const override { return sclECollisionType_ENTITYPOS; }
    ceEntity* GetEntity() const override;
    void CollectNearestEdges(std::vector<sclEdgeDistance>& out, const P2f& point) override;
    void GetEdge(s32 edge, sclSegment2D& out) const override;
    void GetEdge3D(const s32& edge, sclSegment3D& out) const override;
    s32 GetEdgeCount() const override { return 4; }
    f32 GetArea() const override;

    // The debug box: from (-x/2, -y/2, 0) to (x/2, y/2, height) of the section's box
    // in the owner's world matrix, blue with alpha 60; nothing without an owner.
    void DebugDraw(mgShape3D& shapes) const;

    // The footprint (margin 0) and the vertical range it covers.
    void GetFootprint(ssfOrientedRect& out) const;
    void GetVerticalRange(f32& bottom, f32& top) const;

private:
    sbCoEntityPosition* m_pOwner;
};
