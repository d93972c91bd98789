#include "ssfPolygon.h"

#include <cmath>

#include "oxStreamIO.h"
#include "ssfOrientedRect.h"

void ssfPolygon::SetPoints(const std::vector<P2f>& points)
{
    m_oPoints.clear();
    for (const P2f& p : points)
        m_oPoints.push_back(p);
}

void ssfPolygon::GetEdge(u32 index, P2f& a, P2f& b) const
{
    const u32 count = GetPointCount();
    if (count == 0)
        return;
    a = m_oPoints[index % count];
    b = m_oPoints[(index + 1) % count];
}

bool ssfPolygon::ContainsPoint(const P2f& point) const
{
    return GetPointCount() >= 3 && mmPolygonFunc::IsPointInPolygon(m_oPoints, point, false);
}

bool ssfPolygon::Intersects(const ssfPolygon& other) const
{
    if (GetPointCount() < 3 || other.GetPointCount() < 3)
        return false;
    mmPolygon2DList out;
    mmPolygonFunc::Intersection(out, m_oPoints, other.m_oPoints);
    for (const mmPolygon2D& piece : out)
        if (piece.size() >= 3 && std::fabs(mmPolygonFunc::GetArea(piece)) > 0.0f)
            return true;
    // Touching outlines leave no area: a shared point still meets.
    for (const P2f& p : m_oPoints)
        if (other.ContainsPoint(p))
            return true;
    for (const P2f& p : other.m_oPoints)
        if (ContainsPoint(p))
            return true;
    return false;
}

bool ssfPolygon::Intersects(const ssfOrientedRect& rect) const
{
    P2f corners[4];
    rect.GetCorners(corners);
    ssfPolygon box;
    box.SetPoints(std::vector<P2f>(corners, corners + 4));
    return Intersects(box);
}

f32 ssfPolygon::GetArea() const { return GetPointCount() >= 3 ? std::fabs(mmPolygonFunc::GetArea(m_oPoints)) : 0.0f; }

bool ssfPolygon::Serialize(oxStreamIO& stream)
{
    u32 count = GetPointCount();
    if (stream.SerializeU32(count) != 1)
        return false;
    if (stream.IsLoading())
    {
        const u32 left = stream.GetBytesLeft();
        if (left != 0xFFFFFFFFu && (u64)count * 8u > left)
            return false;
        m_oPoints.clear();
        m_oPoints.resize(count);
    }
    for (P2f& p : m_oPoints)
        if (stream.SerializeF32(p.x) != 1 || stream.SerializeF32(p.y) != 1)
            return false;
    return true;
}
