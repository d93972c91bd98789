#pragma once
// One quad as two independent triangles of six vertices, (0, 1, 2) and (3, 4, 5), filled corner
// by corner: corner 0 (top-left of the texture rectangle) is vertices 0 and 3, corner 1
// (bottom-left) vertex 1, corner 2 (bottom-right) vertices 2 and 4, corner 3 (top-right)
// vertex 5. Plain data: batches copy, swap and upload it as bytes.
#include "mmPnt.h"
#include "oxLog.h"
#include "oxTypes.h"

namespace WrapperDx11
{
class VertexDeclaration;
}

// Clears the declaration and adds the position (FLOAT3) and the colour (D3DCOLOR) that most
// kinds start with.
void dgDeclarePositionColour(WrapperDx11::VertexDeclaration& declaration);

// A texture rectangle: left, top, right, bottom.
struct dgTexRect
{
    f32 m_fLeft = 0.f;
    f32 m_fTop = 0.f;
    f32 m_fRight = 0.f;
    f32 m_fBottom = 0.f;
};

// Corner k of the rectangle: (left, top), (left, bottom), (right, bottom), (right, top); any
// other k gives (0, 0).
inline P2f dgGetRectCorner(const dgTexRect& rect, s32 corner)
{
    switch (corner)
    {
    case 0:
        return P2f(rect.m_fLeft, rect.m_fTop);
    case 1:
        return P2f(rect.m_fLeft, rect.m_fBottom);
    case 2:
        return P2f(rect.m_fRight, rect.m_fBottom);
    case 3:
        return P2f(rect.m_fRight, rect.m_fTop);
    default:
        return P2f(0.f, 0.f);
    }
}

template <class TVertex>
struct dgTQuadGeometry
{
    typedef TVertex Vertex;
    static constexpr s32 k_iVertexCount = 6;
    static constexpr s32 k_iPrimitiveCount = 2;

    // Copies the vertex into the vertices of the corner; another corner writes nothing.
    void SetCorner(s32 corner, const TVertex& vertex)
    {
        switch (corner)
        {
        case 0:
            m_aVertices[0] = vertex;
            m_aVertices[3] = vertex;
            break;
        case 1:
            m_aVertices[1] = vertex;
            break;
        case 2:
            m_aVertices[2] = vertex;
            m_aVertices[4] = vertex;
            break;
        case 3:
            m_aVertices[5] = vertex;
            break;
        default:
            OX_ASSERT_TEXT(false, "CORE", "Assert", "only 4 corners in a cube...");
            break;
        }
    }
    // The corner of vertex 0 to 5 (0, 1, 2, 0, 2, 3); another index is reported and gives 0.
    static s32 GetCornerOfVertex(s32 vertex)
    {
        static constexpr s32 k_aiCorners[6] = {0, 1, 2, 0, 2, 3};
        if (vertex < 0 || vertex >= 6)
        {
            OX_ASSERT_TEXT(false, "GAMEGRAPHICS", "Assert", "invalid index");
            return 0;
        }
        return k_aiCorners[vertex];
    }
    static bool BuildVertexDeclaration(WrapperDx11::VertexDeclaration& declaration)
    {
        return TVertex::BuildVertexDeclaration(declaration);
    }

    TVertex m_aVertices[6];
};
