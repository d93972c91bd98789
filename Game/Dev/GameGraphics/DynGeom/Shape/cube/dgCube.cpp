#include "dgCube.h"

#include "VertexDeclaration.h"
#include "mmMatrix44.h"

bool dgCubeVertex::BuildVertexDeclaration(WrapperDx11::VertexDeclaration& declaration)
{
    dgDeclarePositionColour(declaration);
    declaration.AddElement(WrapperDx11::VertexType_FLOAT3, WrapperDx11::VertexUsage_NORMAL, 0);
    return true;
}

void dgCubeGeometry::WriteBox(const mmMatrix44& transform, const P3f& size, const mgColor& colour)
{
    // Corners 0 to 7: bit 0 the x side, bit 1 the y side, bit 2 the z side.
    P3f corners[8];
    for (u32 i = 0; i < 8; ++i)
    {
        const P3f local((i & 1 ? 0.5f : -0.5f) * size.x, (i & 2 ? 0.5f : -0.5f) * size.y,
                        (i & 4 ? 0.5f : -0.5f) * size.z);
        mmMatrix44::TransformPoint(corners[i], transform, local);
    }
    // Each face's corners counter-clockwise seen from outside, with its outward normal.
    static const u32 s_Faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                      {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    static const P3f s_Normals[6] = {P3f(0, 0, -1), P3f(0, 0, 1),  P3f(0, -1, 0),
                                     P3f(0, 1, 0),  P3f(-1, 0, 0), P3f(1, 0, 0)};
    for (u32 f = 0; f < 6; ++f)
    {
        P3f normal;
        mmMatrix44::TransformNormal(normal, transform, s_Normals[f]);
        const f32 length = normal.Length();
        if (length > 0.f)
            normal = normal * (1.f / length);
        for (u32 k = 0; k < 4; ++k)
            m_aFaces[f].SetCorner((s32)k, dgCubeVertex{corners[s_Faces[f][k]], colour, normal});
    }
}
