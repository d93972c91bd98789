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

typedef dgTQuadGeometry<dgCircleVertex> dgCircleQuad;
static_assert(sizeof(dgCircleQuad) == 192);
