#include "dgSpriteQuad.h"

#include "VertexDeclaration.h"

void dgDeclarePositionColour(WrapperDx11::VertexDeclaration& declaration)
{
    declaration.Clear();
    declaration.AddElement(WrapperDx11::VertexType_FLOAT3, WrapperDx11::VertexUsage_POSITION, 0);
    declaration.AddElement(WrapperDx11::VertexType_COLOR, WrapperDx11::VertexUsage_COLOR, 0);
}

bool dgQuadVertex::BuildVertexDeclaration(WrapperDx11::VertexDeclaration& declaration)
{
    dgDeclarePositionColour(declaration);
    declaration.AddElement(WrapperDx11::VertexType_FLOAT2, WrapperDx11::VertexUsage_TEXCOORD, 0);
    return true;
}
