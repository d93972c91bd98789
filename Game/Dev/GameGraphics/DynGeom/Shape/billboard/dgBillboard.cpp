/*
 * Fills the six-vertex billboard records and describes their vertex layouts to the Direct3D 11
 * wrapper. The constructors store each vertex's corner index first, because SetTexCoords later
 * reads it back to pick the rectangle corner. Set rewrites whole vertices and so does not depend
 * on earlier calls.
 */
#include "dgBillboard.h"

#include "VertexDeclaration.h"

dgBillboardQuad::dgBillboardQuad()
{
    for (s32 i = 0; i < 6; ++i)
        m_aVertices[i].m_iCorner = GetCornerOfVertex(i);
}

void dgBillboardQuad::SetTexCoords(const dgTexRect& rect)
{
    for (dgBillboardVertex& vertex : m_aVertices)
        vertex.m_TexCoord = dgGetRectCorner(rect, vertex.m_iCorner);
}

// The effect works from the centre outwards, so a size of 3 is stored as 1.5 in all six vertices.
void dgBillboardQuad::SetSize(f32 size)
{
    for (dgBillboardVertex& vertex : m_aVertices)
        vertex.m_fHalfSize = size * 0.5f;
}

void dgBillboardQuad::Set(const P3f& centre, f32 size, const dgTexRect& rect)
{
    for (s32 i = 0; i < 6; ++i)
    {
        dgBillboardVertex& vertex = m_aVertices[i];
        vertex.m_Position = centre;
        vertex.m_fHalfSize = size * 0.5f;
        vertex.m_iCorner = GetCornerOfVertex(i);
        vertex.m_TexCoord = dgGetRectCorner(rect, vertex.m_iCorner);
    }
}

bool dgBillboardVertex::BuildVertexDeclaration(WrapperDx11::VertexDeclaration& declaration)
{
    // The elements follow the member order of dgBillboardVertex, at offsets 0, 12, 16 and 24;
    // moving a member means changing this list too. The corner is declared as a signed integer,
    // not a float.
    declaration.Clear();
    declaration.AddElement(WrapperDx11::VertexType_FLOAT3, WrapperDx11::VertexUsage_POSITION, 0);
    declaration.AddElement(WrapperDx11::VertexType_FLOAT1, WrapperDx11::VertexUsage_TEXCOORD, 0);
    declaration.AddElement(WrapperDx11::VertexType_FLOAT2, WrapperDx11::VertexUsage_TEXCOORD, 1);
    declaration.AddStreamFormatElement(0, DXGI_FORMAT_R32_SINT, WrapperDx11::VertexUsage_BLENDINDICES, 0);
    return true;
}

dgBillboardXYQuad::dgBillboardXYQuad()
{
    for (s32 i = 0; i < 6; ++i)
        m_aVertices[i].m_iCorner = GetCornerOfVertex(i);
}

void dgBillboardXYQuad::SetColour(const mgColor& colour)
{
    for (dgBillboardXYVertex& vertex : m_aVertices)
        vertex.m_Color = colour;
}

bool dgBillboardXYVertex::BuildVertexDeclaration(WrapperDx11::VertexDeclaration& declaration)
{
    // Position and colour fill the first 16 bytes, then come the half extents, texture coordinate
    // and corner.
    dgDeclarePositionColour(declaration);
    declaration.AddElement(WrapperDx11::VertexType_FLOAT2, WrapperDx11::VertexUsage_TEXCOORD, 0);
    declaration.AddElement(WrapperDx11::VertexType_FLOAT2, WrapperDx11::VertexUsage_TEXCOORD, 1);
    declaration.AddStreamFormatElement(0, DXGI_FORMAT_R32_SINT, WrapperDx11::VertexUsage_BLENDINDICES, 0);
    return true;
}
