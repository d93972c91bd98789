#pragma once
// The two four-vertex quad kinds, corners 0 to 3 in order and drawn through their owner's
// index buffer: the sprite quad (position, colour, texture coordinate) and the same with one
// extra float.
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

struct dgQuadExVertex
{
    P3f m_Position;
    mgColor m_Color;
    P2f m_TexCoord;
    f32 m_fExtra = 0.f;

    static bool BuildVertexDeclaration(WrapperDx11::VertexDeclaration& declaration);
};
static_assert(sizeof(dgQuadExVertex) == 28 && offsetof(dgQuadExVertex, m_Color) == 12 &&
              offsetof(dgQuadExVertex, m_TexCoord) == 16 && offsetof(dgQuadExVertex, m_fExtra) == 24);

struct dgSpriteQuadEx
{
    typedef dgQuadExVertex Vertex;
    static constexpr s32 k_iVertexCount = 4;
    static constexpr s32 k_iPrimitiveCount = 2;
    static bool BuildVertexDeclaration(WrapperDx11::VertexDeclaration& declaration)
    {
        return dgQuadExVertex::BuildVertexDeclaration(declaration);
    }

    dgQuadExVertex m_aVertices[4];
};
static_assert(sizeof(dgSpriteQuadEx) == 112);
