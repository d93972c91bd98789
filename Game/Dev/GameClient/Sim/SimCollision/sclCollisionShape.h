#pragma once
// What the collision grid files: any shape that can give its 2-D boxes and be
// tested exactly against a polygon, an oriented rectangle or a point.
#include <vector>

#include "mmPnt.h"
#include "mpPropertySet.h"
#include "oxEnumText.h"
#include "oxTypes.h"

class cbSave;
class ceEntity;
class mpIterator;
class mpProperty;
class ssfOrientedRect;
class ssfPolygon;
class sclCollisionShape;

OX_ENUM(sclECollisionType, sclECollisionType_ENTITYPOS = 0, sclECollisionType_TRANSPORTLINE, sclECollisionType_SURFACE,
        sclECollisionType_FOREST, sclECollisionType_TRANSPORTJUNCTION, sclECollisionType_TERRAINBORDER,
        sclECollisionType_COUNT)

// A 2-D box: minimum corner, then maximum corner.
struct sclBox2D
{
    f32 x0 = 0.0f;
    f32 y0 = 0.0f;
    f32 x1 = 0.0f;
    f32 y1 = 0.0f;

    // The smallest box around the points, grown by margin on every side.
    static sclBox2D s_Around(const P2f* points, u32 count, f32 margin)
    {
        sclBox2D box;
        box.x0 = box.x1 = points[0].x;
        box.y0 = box.y1 = points[0].y;
        for (u32 i = 1; i < count; ++i)
        {
            box.x0 = points[i].x < box.x0 ? points[i].x : box.x0;
            box.y0 = points[i].y < box.y0 ? points[i].y : box.y0;
            box.x1 = points[i].x > box.x1 ? points[i].x : box.x1;
            box.y1 = points[i].y > box.y1 ? points[i].y : box.y1;
        }
        box.x0 -= margin;
        box.y0 -= margin;
        box.x1 += margin;
        box.y1 += margin;
        return box;
    }
};

struct sclSegment2D
{
    P2f a;
    P2f b;
};

struct sclSegment3D
{
    P3f a;
    P3f b;
};

struct sclEdgeDistance
{
    f32 m_fDistance = 0.0f;
    s32 m_iEdge = 0;
    sclCollisionShape* m_pShape = nullptr;
};

class sclCollisionShape
{
    MP_DECLARE_PROPERTY_SET(sclCollisionShape)

public:
    // The class tag shapes register with in saves: references to shapes are
    // checked against it on load.
    static constexpr u32 E_SAVE_TAG = 0x50485343u; // "CSHP"

    sclCollisionShape() = default;
    sclCollisionShape(const sclCollisionShape&) = delete;
    sclCollisionShape& operator=(const sclCollisionShape&) = delete;

    virtual mpIterator& GetIterator(mpIterator& out);
    virtual mpProperty* GetProperty(const char* name);
    virtual ~sclCollisionShape();
    // The 2-D bounding box grown by margin on all four sides.
    virtual void GetBoundingBox(sclBox2D& out, f32 margin) const = 0;
    // Emptied, then the bounding box; shapes made of pieces give one box a piece.
    virtual void GetBoxes(std::vector<sclBox2D>& out, f32 margin) const;
    virtual bool IntersectsPolygon(const ssfPolygon& polygon) const = 0;
    // The outline IntersectsPolygon tests polygons against, where that is all it
    // does; none otherwise.
    virtual const ssfPolygon* GetIntersectionOutline() const { return nullptr; }
    virtual bool IntersectsRect(const ssfOrientedRect& rect) const = 0;
    virtual bool ContainsPoint(const P2f& point) const = 0;
    virtual bool IsType(sclECollisionType type) const = 0;
    virtual sclECollisionType GetType() const = 0;
    // A chunk of version 0; the shape's address is registered with the save so
    // that references to it are found again on load.
    virtual bool Serialize(cbSave& save, void* context);
    virtual ceEntity* GetEntity() const { return nullptr; }
    virtual void CollectNearestEdges(std::vector<sclEdgeDistance>& out, const P2f& point) = 0;
    virtual void GetEdge(s32 edge, sclSegment2D& out) const = 0;
    virtual void GetEdge3D(const s32& edge, sclSegment3D& out) const = 0;
    virtual s32 GetEdgeCount() const = 0;
    virtual s32 GetCrossEdgeCount() const { return 0; }
    virtual bool IsEdgeSnappable(s32) const { return true; }
    virtual bool IsEdgeCollidable(s32) const { return true; }
    virtual f32 GetArea() const { return 0.0f; }

    // Used only by the collision grid, to report a shape once per query.
    u32 GetQueryStamp() const { return m_uQueryStamp; }
    void SetQueryStamp(u32 stamp) { m_uQueryStamp = stamp; }

private:
    u32 m_uQueryStamp = 0;
};
