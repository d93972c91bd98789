#pragma once
// A polygon on the ground, over the math library's polygons.
#include <vector>

#include "mmPolygonFunc.h"
#include "oxTypes.h"

class oxStreamIO;
class ssfOrientedRect;

class ssfPolygon
{
public:
    ssfPolygon() = default;

    void SetPoints(const std::vector<P2f>& points);
    u32 GetPointCount() const { return (u32)m_oPoints.size(); }
    const P2f& GetPoint(u32 index) const { return m_oPoints[index]; }
    // The edge from point index to the next one (the last closes the polygon).
    void GetEdge(u32 index, P2f& a, P2f& b) const;
    bool ContainsPoint(const P2f& point) const;
    bool Intersects(const ssfPolygon& other) const;
    bool Intersects(const ssfOrientedRect& rect) const;
    f32 GetArea() const;
    // The point count, then the points.
    bool Serialize(oxStreamIO& stream);

    const mmPolygon2D& GetPoints() const { return m_oPoints; }

private:
    mmPolygon2D m_oPoints;
};
