#pragma once
// The two billboard kinds, six vertices a quad that all carry the centre: the effect places
// each vertex from the centre, the half extents and the vertex's corner index, which every
// new record already holds (0, 1, 2, 0, 2, 3).
#include <cstddef>

#include "dgTQuadGeometry.h"
#include "mpColor.h"

struct dgBillboardVertex
{
    P3f m_Position;
    f32 m_fHalfSize = 0.f;
    P2f m_TexCoord;
    s32 m_iCorner = 0;

    static bool BuildVertexDeclaration(WrapperDx11::VertexDeclaration& declaration);
};
static_assert(sizeof(dgBillboardVertex) == 28 && offsetof(dgBillboardVertex, m_fHalfSize) == 12 &&
              offsetof(dgBillboardVertex, m_TexCoord) == 16 && offsetof(dgBillboardVertex, m_iCorner) == 24);

struct dgBillboardQuad : dgTQuadGeometry<dgBillboardVertex>
{
    dgBillboardQuad();
    // Each vertex takes its corner of the rectangle.
    void SetTexCoords(const dgTexRect& rect);
    // Half the size into every vertex.
    void SetSize(f32 size);
    // Centre, half size, corner and texture coordinate of all six vertices.
    void Set(const P3f& centre, f32 size, const dgTexRect& rect);
};
static_assert(sizeof(dgBillboardQuad) == 168);

struct dgBillboardXYVertex
{
    P3f m_Position;
    mgColor m_Color;
    P2f m_HalfExtents;
    P2f m_TexCoord;
    s32 m_iCorner = 0;

    static bool BuildVertexDeclaration(WrapperDx11::VertexDeclaration& declaration);
};
static_assert(sizeof(dgBillboardXYVertex) == 36 && offsetof(dgBillboardXYVertex, m_Color) == 12 &&
              offsetof(dgBillboardXYVertex, m_HalfExtents) == 16 && offsetof(dgBillboardXYVertex, m_TexCoord) == 24 &&
              offsetof(dgBillboardXYVertex, m_iCorner) == 32);

// The corner-indexed quad.
struct dgBillboardXYQuad : dgTQuadGeometry<dgBillboardXYVertex>
{
    dgBillboardXYQuad();
    // All six vertices at the centre with that colour and those half extents, each with its
    // corner index and its corner of the rectangle, written once (no default record first).
    dgBillboardXYQuad(const P3f& centre, const mgColor& colour, const P2f& halfExtents, const dgTexRect& rect)
        : dgTQuadGeometry<dgBillboardXYVertex>{{
              dgBillboardXYVertex{centre, colour, halfExtents, dgGetRectCorner(rect, 0), 0},
              dgBillboardXYVertex{centre, colour, halfExtents, dgGetRectCorner(rect, 1), 1},
              dgBillboardXYVertex{centre, colour, halfExtents, dgGetRectCorner(rect, 2), 2},
              dgBillboardXYVertex{centre, colour, halfExtents, dgGetRectCorner(rect, 0), 0},
              dgBillboardXYVertex{centre, colour, halfExtents, dgGetRectCorner(rect, 2), 2},
              dgBillboardXYVertex{centre, colour, halfExtents, dgGetRectCorner(rect, 3), 3},
          }}
    {}
    void SetColour(const mgColor& colour);
};
static_assert(sizeof(dgBillboardXYQuad) == 216);
