/*
 * Holds a viewport as six floats that start at zero, so a default one has no area.
 */
#pragma once
// A viewport record: top-left corner, size and depth range, handed to Direct3D as is.
#include "oxTypes.h"

class mgViewport
{
public:
    mgViewport() = default;
    mgViewport(f32 x, f32 y, f32 width, f32 height, f32 minDepth, f32 maxDepth)
        : m_fX(x)
        , m_fY(y)
        , m_fWidth(width)
        , m_fHeight(height)
        , m_fMinZ(minDepth)
        , m_fMaxZ(maxDepth)
    {}
    virtual ~mgViewport() = default;
    mgViewport(const mgViewport&) = default;
    mgViewport& operator=(const mgViewport&) = default;

    // Compares the floats exactly, without tolerance: a width of 1280 and one of 1280.0001 are
    // different viewports. A NaN in a field makes a viewport unequal even to itself.
    bool operator==(const mgViewport& o) const
    {
        return m_fX == o.m_fX && m_fY == o.m_fY && m_fWidth == o.m_fWidth && m_fHeight == o.m_fHeight &&
               m_fMinZ == o.m_fMinZ && m_fMaxZ == o.m_fMaxZ;
    }

    f32 m_fX = 0.f;
    f32 m_fY = 0.f;
    f32 m_fWidth = 0.f;
    f32 m_fHeight = 0.f;
    f32 m_fMinZ = 0.f;
    f32 m_fMaxZ = 0.f;
};
