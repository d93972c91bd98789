#pragma once
// The glyph vertex: position, the text's colour and the place in the font page; the layout of
// dgQuadVertex, declared as it is.
#include <cstddef>

#include "dgSpriteQuad.h"
#include "dgTQuadGeometry.h"

struct gtTextVertex
{
    P3f m_Position;
    mgColor m_Color;
    P2f m_TexCoord;

    static bool BuildVertexDeclaration(WrapperDx11::VertexDeclaration& declaration)
    {
        return dgQuadVertex::BuildVertexDeclaration(declaration);
    }
};
static_assert(sizeof(gtTextVertex) == 24 && offsetof(gtTextVertex, m_Color) == 12 &&
              offsetof(gtTextVertex, m_TexCoord) == 16);

// One glyph: six vertices, corners (0, 1, 2) and (0, 2, 3).
typedef dgTQuadGeometry<gtTextVertex> gtTextQuad;
static_assert(sizeof(gtTextQuad) == 144);
