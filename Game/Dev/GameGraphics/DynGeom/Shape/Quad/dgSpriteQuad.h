#pragma once
// The sprite quad: four vertices (position, colour, texture coordinate), corners 0 to 3 in order,
// drawn through its owner's index buffer.
#include <cstddef>

#include "dgTQuadGeometry.h"
#include "mpColor.h"

namespace WrapperDx11
{
class VertexDeclaration;
}

struct dgQuadVertex
{
    P3f m_Position;
    mgColor m_Color;
    P2f m_TexCoord;

    static bool BuildVertexDeclaration(WrapperDx11::VertexDeclaration& declaration);
};
static_assert(sizeof(dgQuadVertex) == 24 && offsetof(dgQuadVertex, m_Color) == 12 &&
              offsetof(dgQuadVertex, m_TexCoord) == 16);

struct dgSpriteQuad
{
    typedef dgQuadVertex Vertex;
    static constexpr s32 k_iVertexCount = 4;
    static constexpr s32 k_iPrimitiveCount = 2;
    static bool BuildVertexDeclaration(WrapperDx11::VertexDeclaration& declaration)
    {
        return dgQuadVertex::BuildVertexDeclaration(declaration);
    }

    dgQuadVertex m_aVertices[4];
};
static_assert(sizeof(dgSpriteQuad) == 96);
