#include "ssfOrientedRect.h"

#include <cmath>

void ssfOrientedRect::Set(const P2f& centre, const P2f& direction, f32 sizeX, f32 sizeY, f32 margin)
{
    const f32 length = std::sqrt(direction.x * direction.x + direction.y * direction.y);
    m_oAxisX = length > 0.0f ? P2f(direction.x / length, direction.y / length) : P2f(1.0f, 0.0f);
    m_oAxisY = P2f(-m_oAxisX.y, m_oAxisX.x);
    m_fSizeX = sizeX + 2.0f * margin;
    m_fSizeY = sizeY + 2.0f * margin;
    m_oOrigin = P2f(centre.x - 0.5f * m_fSizeX * m_oAxisX.x - 0.5f * m_fSizeY * m_oAxisY.x,
                    centre.y - 0.5f * m_fSizeX * m_oAxisX.y - 0.5f * m_fSizeY * m_oAxisY.y);
}

void ssfOrientedRect::GetCorners(P2f (&corners)[4]) const
{
    const P2f x(m_oAxisX.x * m_fSizeX, m_oAxisX.y * m_fSizeX);
    const P2f y(m_oAxisY.x * m_fSizeY, m_oAxisY.y * m_fSizeY);
    corners[0] = m_oOrigin;
    corners[1] = P2f(m_oOrigin.x + x.x, m_oOrigin.y + x.y);
    corners[2] = P2f(m_oOrigin.x + x.x + y.x, m_oOrigin.y + x.y + y.y);
    corners[3] = P2f(m_oOrigin.x + y.x, m_oOrigin.y + y.y);
}

bool ssfOrientedRect::ContainsPoint(const P2f& point) const
{
    const f32 dx = point.x - m_oOrigin.x;
    const f32 dy = point.y - m_oOrigin.y;
    const f32 u = dx * m_oAxisX.x + dy * m_oAxisX.y;
    const f32 v = dx * m_oAxisY.x + dy * m_oAxisY.y;
    return u >= 0.0f && u <= m_fSizeX && v >= 0.0f && v <= m_fSizeY;
}

namespace
{
void Project(const P2f (&corners)[4], const P2f& axis, f32& low, f32& high)
{
    low = high = corners[0].x * axis.x + corners[0].y * axis.y;
    for (const P2f& c : corners)
    {
        const f32 d = c.x * axis.x + c.y * axis.y;
        low = d < low ? d : low;
        high = d > high ? d : high;
    }
}
} // namespace

bool ssfOrientedRect::Intersects(const ssfOrientedRect& other) const
{
    P2f a[4], b[4];
    GetCorners(a);
    other.GetCorners(b);
    const P2f axes[4] = {m_oAxisX, m_oAxisY, other.m_oAxisX, other.m_oAxisY};
    for (const P2f& axis : axes)
    {
        f32 aLow, aHigh, bLow, bHigh;
        Project(a, axis, aLow, aHigh);
        Project(b, axis, bLow, bHigh);
        if (aHigh < bLow || bHigh < aLow)
            return false;
    }
    return true;
}
