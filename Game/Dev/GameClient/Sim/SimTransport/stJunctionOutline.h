#pragma once
// The ground outline of a transport junction: a polygon with a height range,
// built from the junction's corners. The collision grid files it as the
// junction's shape.
#include <cfloat>

#include "mmPnt.h"
#include "oxVector.h"
#include "sclCollisionShape.h"
#include "ssfPolygon.h"

class oxStreamIO;
class stCoTransportJunction;

class stJunctionOutline : public sclCollisionShape
{
public:
    enum : u16
    {
        E_POLYGON_CHUNK_VERSION = 1,
        E_SHAPE_CHUNK_VERSION = 0,
    };

    explicit stJunctionOutline(stCoTransportJunction* owner = nullptr) : m_pOwner(owner) {}
    ~stJunctionOutline() override;

    // Takes the points from the owner's corners again and sets the height range
    // to the road surface over the junction; out is the 2-D box of the points.
    void Rebuild(sclBox2D& out);

    void SetPoints(const oxVector<P2f>& points);
    const oxVector<P2f>& GetPoints() const { return m_aPoints; }
    const ssfPolygon& GetPolygon() const { return m_oPolygon; }
    void SetHeightRange(f32 minHeight, f32 maxHeight)
    {
        m_fMinHeight = minHeight;
        m_fMaxHeight = maxHeight;
    }
    f32 GetMinHeight() const { return m_fMinHeight; }
    f32 GetMaxHeight() const { return m_fMaxHeight; }
    stCoTransportJunction* GetOwner() const { return m_pOwner; }
    // From point i to point i+1, the last edge closing the polygon.
    void GetEdge(u32 index, P2f& a, P2f& b) const;
    f32 GetPerimeter() const;

    // Collision shape. The box is all 0 for an empty polygon.
    void GetBoundingBox(sclBox2D& out, f32 margin) const override;
    bool IntersectsPolygon(const ssfPolygon& polygon) const override;
    // The same, and the two height ranges must overlap.
    bool IntersectsOutline(const stJunctionOutline& other) const;
    bool IntersectsRect(const ssfOrientedRect& rect) const override;
    bool ContainsPoint(const P2f& point) const override;
    bool IsType(sclECollisionType type) const override { return type == sclECollisionType_TRANSPORTJUNCTION; }
    sclECollisionType GetType() const override { return sclECollisionType_TRANSPORTJUNCTION; }
    // On the save's own stream: see SerializeWith.
    bool Serialize(cbSave& save, void* context) override;
    ceEntity* GetEntity() const override;
    void CollectNearestEdges(std::vector<sclEdgeDistance>& out, const P2f& point) override;
    void GetEdge(s32 edge, sclSegment2D& out) const override;
    // Both ends at the road surface over the junction.
    void GetEdge3D(const s32& edge, sclSegment3D& out) const override;
    s32 GetEdgeCount() const override { return (s32)m_aPoints.size(); }
    f32 GetArea() const override { return m_oPolygon.GetArea(); }

    // A chunk holding only the shape's registration, then the polygon chunk.
    bool SerializeWith(oxStreamIO& stream, cbSave& save);
    // The polygon chunk: point count, the points, then the height range
    // (older chunks have none: the range is left open).
    bool SerializePolygon(oxStreamIO& stream);

private:
    // The height of the road surface over the owner; the stored range without one.
    f32 GetSurfaceHeight() const;

    stCoTransportJunction* m_pOwner = nullptr;
    oxVector<P2f> m_aPoints;
    ssfPolygon m_oPolygon;
    f32 m_fMinHeight = -FLT_MAX;
    f32 m_fMaxHeight = FLT_MAX;
};
