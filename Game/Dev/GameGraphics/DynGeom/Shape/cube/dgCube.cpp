#include "dgCube.h"

#include "VertexDeclaration.h"

bool dgCubeVertex::BuildVertexDeclaration(WrapperDx11::VertexDeclaration& declaration)
{
    dgDeclarePositionColour(declaration);
    declaration.AddElement(WrapperDx11::VertexType_FLOAT3, WrapperDx11::VertexUsage_NORMAL, 0);
    return true;
}
