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
    // Each face's normal and its corners 0 to 3 on the unit cube (-1 to 1), seen from outside.
    struct Face
    {
        P3f m_Normal;
        P3f m_aCorners[4];
    };
    static const Face s_Faces[6] = {
        {P3f(0, 0, 1), {P3f(-1, 1, 1), P3f(-1, -1, 1), P3f(1, -1, 1), P3f(1, 1, 1)}},
        {P3f(0, 0, -1), {P3f(-1, -1, -1), P3f(-1, 1, -1), P3f(1, 1, -1), P3f(1, -1, -1)}},
        {P3f(-1, 0, 0), {P3f(-1, -1, 1), P3f(-1, 1, 1), P3f(-1, 1, -1), P3f(-1, -1, -1)}},
        {P3f(1, 0, 0), {P3f(1, -1, -1), P3f(1, 1, -1), P3f(1, 1, 1), P3f(1, -1, 1)}},
        {P3f(0, 1, 0), {P3f(-1, 1, -1), P3f(-1, 1, 1), P3f(1, 1, 1), P3f(1, 1, -1)}},
        {P3f(0, -1, 0), {P3f(1, -1, -1), P3f(1, -1, 1), P3f(-1, -1, 1), P3f(-1, -1, -1)}},
    };
    const P3f half(size.x * 0.5f, size.y * 0.5f, size.z * 0.5f);
    for (u32 f = 0; f < 6; ++f)
    {
        const Face& face = s_Faces[f];
        P3f normal;
        mmMatrix44::TransformNormal(normal, transform, face.m_Normal);
        for (s32 k = 0; k < 4; ++k)
        {
            const P3f& c = face.m_aCorners[k];
            P3f corner;
            mmMatrix44::TransformPoint(corner, transform, P3f(c.x * half.x, c.y * half.y, c.z * half.z));
            m_aFaces[f].SetCorner(k, dgCubeVertex{corner, colour, normal});
        }
    }
}
