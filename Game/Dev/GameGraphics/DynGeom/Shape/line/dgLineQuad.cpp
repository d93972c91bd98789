/*
 * Declares the line vertex in member order: position and colour, then the texture corner and the
 * one-float line length.
 */
#include "dgLineQuad.h"

#include "VertexDeclaration.h"
#include "dgTQuadGeometry.h"

bool dgLineVertex::BuildVertexDeclaration(WrapperDx11::VertexDeclaration& declaration)
{
    dgDeclarePositionColour(declaration);
    declaration.AddElement(WrapperDx11::VertexType_FLOAT2, WrapperDx11::VertexUsage_TEXCOORD, 0);
    declaration.AddElement(WrapperDx11::VertexType_FLOAT1, WrapperDx11::VertexUsage_TEXCOORD, 1);
    return true;
}
