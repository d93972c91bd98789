#pragma once
// The collision shape of a forest cell: the owner's square around its origin.
// It has no edges and contains no point; rectangles and polygons are tested
// against the square.
#include "sclCollisionShape.h"

class slvCoForestPosition;

// The debug box drawer of sbSimLinks (min and max corners, colour, render context).
typedef void (*slvBoxDrawerFn)(const P3f& min, const P3f& max, const u8 (&rgba)[4], void* renderContext);

class slvForestShape : public sclCollisionShape
{
public:
    explicit slvForestShape(slvCoForestPosition* owner) : m_pOwner(owner) {}

    void GetBoundingBox(sclBox2D& out, f32 margin) const override;
    bool IntersectsPolygon(const ssfPolygon& polygon) const override;
    bool IntersectsRect(const ssfOrientedRect& rect) const override;
    bool ContainsPoint(const P2f&) const override { return false; }
    bool IsType(sclECollisionType type) const override { return type == sclECollisionType_FOREST; }
    sclECollisionType GetType() const override { return sclECollisionType_FOREST; }
    ceEntity* GetEntity() const override;
    void CollectNearestEdges(std::vector<sclEdgeDistance>&, const P2f&) override {}
    void GetEdge(s32, sclSegment2D&) const override {}
    void GetEdge3D(const s32&, sclSegment3D&) const override {}
    s32 GetEdgeCount() const override { return 0; }

    slvCoForestPosition* GetOwner() const { return m_pOwner; }
    // Debug drawing: a box as wide as each tree's sphere radius, standing on the tree's
    // world position.
    void DrawTrees(slvBoxDrawerFn drawBox, void* renderContext) const;

private:
    // The owner's square, in the collision manager's shared scratch rectangle when
    // there is one, else in local.
    const ssfOrientedRect& SetUpSquare(ssfOrientedRect& local) const;

    slvCoForestPosition* m_pOwner = nullptr;
};
