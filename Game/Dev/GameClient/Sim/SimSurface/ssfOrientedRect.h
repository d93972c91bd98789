#pragma once
// An oriented rectangle on the ground: an origin corner, two unit axes and a
// size along each.
#include "mmPnt.h"
#include "oxTypes.h"

class ssfOrientedRect
{
public:
    ssfOrientedRect() = default;

    // First axis along direction (made unit; a zero direction gives x), second
    // axis (-dy, dx); the size grows by twice the margin; the origin corner is the
    // centre less half the size along both axes.
    void Set(const P2f& centre, const P2f& direction, f32 sizeX, f32 sizeY, f32 margin);

    const P2f& GetOrigin() const { return m_oOrigin; }
    const P2f& GetAxisX() const { return m_oAxisX; }
    const P2f& GetAxisY() const { return m_oAxisY; }
    f32 GetSizeX() const { return m_fSizeX; }
    f32 GetSizeY() const { return m_fSizeY; }
    // Corners counter-clockwise from the origin.
    void GetCorners(P2f (&corners)[4]) const;
    // Inside or on the border.
    bool ContainsPoint(const P2f& point) const;
    // Separating-axis test against another rectangle (touching counts).
    bool Intersects(const ssfOrientedRect& other) const;

private:
    P2f m_oOrigin;
    P2f m_oAxisX{1.0f, 0.0f};
    P2f m_oAxisY{0.0f, 1.0f};
    f32 m_fSizeX = 0.0f;
    f32 m_fSizeY = 0.0f;
};
