#include "dgBalloon.h"

#include "VertexDeclaration.h"

bool dgBalloonVertex::BuildVertexDeclaration(WrapperDx11::VertexDeclaration& declaration)
{
    dgDeclarePositionColour(declaration);
    for (u32 index = 0; index < 3; ++index)
        declaration.AddElement(WrapperDx11::VertexType_FLOAT2, WrapperDx11::VertexUsage_TEXCOORD, index);
    return true;
}
