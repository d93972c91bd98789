/*
 * Describes the balloon vertex to the graphics device and fills icon quads whose corners are
 * offsets from one shared anchor.
 */
#include "dgBalloon.h"

#include "VertexDeclaration.h"

bool dgBalloonVertex::BuildVertexDeclaration(WrapperDx11::VertexDeclaration& declaration)
{
    dgDeclarePositionColour(declaration);
    // The three pairs follow in member order, at bytes 16, 24 and 32.
    for (u32 index = 0; index < 3; ++index)
        declaration.AddElement(WrapperDx11::VertexType_FLOAT2, WrapperDx11::VertexUsage_TEXCOORD, index);
    return true;
}

void dgBalloonIconQuad::Set(dgBalloonQuad& quad, const P3f& anchor, const P2f& size, const P2f& offset,
                            const mgColor& colour, const dgTexRect& rect)
{
    // With a size of 40 and an offset of 20 across, f is 0.5 and the corners lie at 1.5 and -0.5.
    const f32 f = size.x != 0.f ? offset.x / size.x : 0.f;
    const f32 g = size.y != 0.f ? offset.y / size.y : 0.f;
    static constexpr f32 k_aSideX[4] = {1.f, 1.f, -1.f, -1.f};
    static constexpr f32 k_aSideY[4] = {1.f, -1.f, -1.f, 1.f};
    for (s32 corner = 0; corner < 4; ++corner)
    {
        dgBalloonVertex vertex;
        vertex.m_Position = anchor;
        vertex.m_Color = colour;
        vertex.m_TexCoord0 = dgGetRectCorner(rect, corner);
        vertex.m_TexCoord1 = P2f(f + k_aSideX[corner], g + k_aSideY[corner]);
        vertex.m_TexCoord2 = size;
        quad.SetCorner(corner, vertex);
    }
}
