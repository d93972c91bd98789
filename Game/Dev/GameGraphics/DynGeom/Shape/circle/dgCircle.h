#pragma once
// The circle kind: one quad of a coloured vertex with two texture coordinates.
#include <cstddef>

#include "dgTQuadGeometry.h"
#include "mpColor.h"

struct dgCircleVertex
{
    P3f m_Position;
    mgColor m_Color;
    P2f m_TexCoord0;
    P2f m_TexCoord1;

    static bool BuildVertexDeclaration(WrapperDx11::VertexDeclaration& declaration);
};
static_assert(sizeof(dgCircleVertex) == 32 && offsetof(dgCircleVertex, m_Color) == 12 &&
              offsetof(dgCircleVertex, m_TexCoord0) == 16 && offsetof(dgCircleVertex, m_TexCoord1) == 24);

// The ring quad: the square bounding a ring's outer circle, each vertex with the ring's centre
// (x, y) in its first texture coordinate and its inner and outer radii in the second, for the
// shader to draw the ring between them.
struct dgCircleQuad : dgTQuadGeometry<dgCircleVertex>
{
    // Inner radius = radius - width / 2, outer = radius + width / 2 (a width above twice the
    // radius gives a negative inner radius, passed on as it is).
    static void SetRing(dgCircleQuad& quad, const P3f& centre, f32 radius, f32 width, const mgColor& colour);
    // The square of side 2 x outer around the centre, at the centre's height: corners
    // (-, +), (-, -), (+, -), (+, +) of the outer radius.
    static void SetRingRadii(dgCircleQuad& quad, const P3f& centre, f32 inner, f32 outer, const mgColor& colour);
};
static_assert(sizeof(dgCircleQuad) == 192);
