#pragma once
// Flat textured meshes built in code, in the XY plane facing +Z: a quad and a grid, each a new
// mesh node holding a mesh registered in the mesh bank under its name.
#include "mmPnt.h"
#include "mgTriMeshData.h"
#include "oxString.h"
#include "sgMesh.h"

class sgGeomUtils
{
public:
    // Four vertices; the texture runs from right to left along X. The material's effect is the
    // shader named (the default one when empty).
    static sgMeshPtr CreateQuad(const oxString& name, const oxString& texture, const P2f& size, const P2f& repeat,
                                const oxString& shader = oxString());
    // rows x columns vertices, row by row; u grows with x. Fewer than 2 rows or columns, or a
    // size or repeat size of 0, is reported and gives no node.
    static sgMeshPtr CreateGrid(const oxString& name, const oxString& texture, const P2f& size, const P2f& repeat,
                                u32 rows, u32 columns, const oxString& shader = oxString());

    // The vertex and index lists alone (false, reported, where the node would not be made).
    static bool BuildQuad(mgTriMeshData& out, const P2f& size, const P2f& repeat);
    static bool BuildGrid(mgTriMeshData& out, const P2f& size, const P2f& repeat, u32 rows, u32 columns);

private:
    static sgMeshPtr MakeNode(const oxString& name, const oxString& texture, const oxString& shader,
                              const mgTriMeshData& lists);
};
