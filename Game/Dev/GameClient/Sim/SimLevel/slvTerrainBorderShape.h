#pragma once
// The collision shape of the no-build band along the edge of the map: the map's
// outside out to 10000 beyond it, and the band of the scene manager's border width
// inside it. Its patches cut the inner square's four sides into 40 segments each.
// Switched off, it contains nothing and has no patch.
#include "sclCollisionShape.h"

class slvCoLevel;

class slvTerrainBorderShape : public sclCollisionShape
{
public:
    enum : s32
    {
        E_SIDE_SEGMENTS = 40,
        E_PATCH_COUNT = 4 * E_SIDE_SEGMENTS,
    };
    static constexpr f32 s_fOutside = 10000.0f;

    explicit slvTerrainBorderShape(slvCoLevel* owner) : m_pOwner(owner) {}

    bool IsEnabled() const { return m_bEnabled; }
    void SetEnabled(bool enabled) { m_bEnabled = enabled; }

    // The map and the outside band (the margin is not used: the band is wider).
    void GetBoundingBox(sclBox2D& out, f32 margin) const override;
    // Left, right, bottom and top strips, each reaching margin further inside.
    void GetBoxes(std::vector<sclBox2D>& out, f32 margin) const override;
    // The other shape's bounding box has a corner in the border.
    bool IntersectsPolygon(const ssfPolygon& polygon) const override;
    bool IntersectsRect(const ssfOrientedRect& rect) const override;
    bool ContainsPoint(const P2f& point) const override;
    bool IsType(sclECollisionType type) const override { return type == sclECollisionType_TERRAINBORDER; }
    sclECollisionType GetType() const override { return sclECollisionType_TERRAINBORDER; }
    ceEntity* GetEntity() const override;
    // The one nearest patch, with its squared distance.
    void CollectNearestEdges(std::vector<sclEdgeDistance>& out, const P2f& point) override;
    void GetEdge(s32 edge, sclSegment2D& out) const override;
    // With the terrain height at both ends.
    void GetEdge3D(const s32& edge, sclSegment3D& out) const override;
    s32 GetEdgeCount() const override { return m_bEnabled ? E_PATCH_COUNT : 0; }

private:
    // Width and depth of the city scene and the border width.
    static void GetMap(f32& width, f32& depth, f32& border);
    bool ContainsXY(f32 x, f32 y) const;

    slvCoLevel* m_pOwner = nullptr;
    bool m_bEnabled = true;
};
