#pragma once
// The balloon kinds: one quad of the balloon vertex, and a balloon of twelve such quads held
// as a group of nine, one quad and a group of two (their roles are the owner's).
#include <cstddef>

#include "dgTQuadGeometry.h"
#include "mpColor.h"

struct dgBalloonVertex
{
    P3f m_Position;
    mgColor m_Color;
    P2f m_TexCoord0;
    P2f m_TexCoord1;
    P2f m_TexCoord2;

    static bool BuildVertexDeclaration(WrapperDx11::VertexDeclaration& declaration);
};
static_assert(sizeof(dgBalloonVertex) == 40 && offsetof(dgBalloonVertex, m_Color) == 12 &&
              offsetof(dgBalloonVertex, m_TexCoord0) == 16 && offsetof(dgBalloonVertex, m_TexCoord1) == 24 &&
              offsetof(dgBalloonVertex, m_TexCoord2) == 32);

typedef dgTQuadGeometry<dgBalloonVertex> dgBalloonQuad;
static_assert(sizeof(dgBalloonQuad) == 240);

// One icon in the balloon layout: every vertex carries the anchor, the colour and the outer
// size; the corners sit at (f + 1, g + 1), (f + 1, g - 1), (f - 1, g - 1), (f - 1, g + 1) in
// frame units, f and g the offset over the size, with the rectangle's corners (left, top),
// (left, bottom), (right, bottom), (right, top). A size of 0 on an axis puts f or g at 0.
struct dgBalloonIconQuad
{
    static void Set(dgBalloonQuad& quad, const P3f& anchor, const P2f& size, const P2f& offset, const mgColor& colour,
                    const dgTexRect& rect);
};

struct dgBalloonGeometry
{
    typedef dgBalloonVertex Vertex;
    static constexpr s32 k_iVertexCount = 72;
    static constexpr s32 k_iPrimitiveCount = 24;
    static bool BuildVertexDeclaration(WrapperDx11::VertexDeclaration& declaration)
    {
        return dgBalloonVertex::BuildVertexDeclaration(declaration);
    }

    dgBalloonQuad m_aNine[9];
    dgBalloonQuad m_One;
    dgBalloonQuad m_aTwo[2];

    // Quad k of the twelve: 0 to 8 the frame cells, 9 the tail, 10 and 11 the icons.
    dgBalloonQuad& GetQuad(u32 k) { return k < 9 ? m_aNine[k] : k == 9 ? m_One : m_aTwo[(k - 10) & 1]; }
    const dgBalloonQuad& GetQuad(u32 k) const { return k < 9 ? m_aNine[k] : k == 9 ? m_One : m_aTwo[(k - 10) & 1]; }
};
static_assert(sizeof(dgBalloonGeometry) == 2880 && offsetof(dgBalloonGeometry, m_One) == 9 * 240 &&
              offsetof(dgBalloonGeometry, m_aTwo) == 10 * 240);
