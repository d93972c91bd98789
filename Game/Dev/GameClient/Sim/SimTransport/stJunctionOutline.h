#pragma once
// The ground outline of a transport junction: a polygon with a height range,
// built from the junction's corners.
#include <cfloat>

#include "mmPnt.h"
#include "oxVector.h"

class oxStreamIO;

class stJunctionOutline
{
public:
    enum : u16
    {
        E_POLYGON_CHUNK_VERSION = 1,
    };

    void SetPoints(const oxVector<P2f>& points) { m_aPoints = points; }
    const oxVector<P2f>& GetPoints() const { return m_aPoints; }
    void SetHeightRange(f32 minHeight, f32 maxHeight)
    {
        m_fMinHeight = minHeight;
        m_fMaxHeight = maxHeight;
    }
    f32 GetMinHeight() const { return m_fMinHeight; }
    f32 GetMaxHeight() const { return m_fMaxHeight; }
    u32 GetEdgeCount() const { return (u32)m_aPoints.size(); }
    // From point i to point i+1, the last edge closing the polygon.
    void GetEdge(u32 index, P2f& a, P2f& b) const;
    bool ContainsPoint(const P2f& p) const;

    // The polygon chunk: point count, the points, then the height range
    // (older chunks have none: the range is left open).
    bool SerializePolygon(oxStreamIO& stream);

private:
    oxVector<P2f> m_aPoints;
    f32 m_fMinHeight = -FLT_MAX;
    f32 m_fMaxHeight = FLT_MAX;
};
