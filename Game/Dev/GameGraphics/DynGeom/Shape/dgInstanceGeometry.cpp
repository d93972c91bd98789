/*
 * Declares the instance matrix as four consecutive rows of four floats, first dropping whatever
 * elements the declaration held.
 */
#include "dgInstanceGeometry.h"

#include "VertexDeclaration.h"

bool dgInstanceGeometry::BuildVertexDeclaration(WrapperDx11::VertexDeclaration& declaration)
{
    declaration.Clear();
    for (u32 row = 0; row < 4; ++row)
        declaration.AddStreamElement(1, WrapperDx11::VertexType_FLOAT4, WrapperDx11::VertexUsage_TEXCOORD, 4 + row,
                                     true);
    return true;
}
