/*
 * Makes the quad a shader turns into a ring: SetRing changes a middle radius and a width into two
 * radii, and SetRingRadii writes the bounding square from them.
 */
#include "dgCircle.h"

#include "VertexDeclaration.h"

bool dgCircleVertex::BuildVertexDeclaration(WrapperDx11::VertexDeclaration& declaration)
{
    dgDeclarePositionColour(declaration);
    declaration.AddElement(WrapperDx11::VertexType_FLOAT2, WrapperDx11::VertexUsage_TEXCOORD, 0);
    declaration.AddElement(WrapperDx11::VertexType_FLOAT2, WrapperDx11::VertexUsage_TEXCOORD, 1);
    return true;
}

void dgCircleQuad::SetRing(dgCircleQuad& quad, const P3f& centre, f32 radius, f32 width, const mgColor& colour)
{
    // Radius 10 and width 4 give radii 8 and 12, so the square has side 24.
    SetRingRadii(quad, centre, radius - width * 0.5f, radius + width * 0.5f, colour);
}

void dgCircleQuad::SetRingRadii(dgCircleQuad& quad, const P3f& centre, f32 inner, f32 outer, const mgColor& colour)
{
    const f32 xs[4] = {centre.x - outer, centre.x - outer, centre.x + outer, centre.x + outer};
    const f32 ys[4] = {centre.y + outer, centre.y - outer, centre.y - outer, centre.y + outer};
    for (s32 corner = 0; corner < 4; ++corner)
    {
        dgCircleVertex vertex;
        vertex.m_Position = P3f(xs[corner], ys[corner], centre.z);
        vertex.m_Color = colour;
        // Centre and radii are equal on all four corners, so interpolation leaves them constant
        // across the quad.
        vertex.m_TexCoord0 = P2f(centre.x, centre.y);
        vertex.m_TexCoord1 = P2f(inner, outer);
        quad.SetCorner(corner, vertex);
    }
}
