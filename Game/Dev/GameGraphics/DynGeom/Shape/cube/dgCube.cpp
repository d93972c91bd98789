/*
 * Turns a transform, a size and a colour into the 36 vertices of a box. Both ways of filling a
 * record, the constructor through BoxFace and WriteBox through SetCorner, read the same face table
 * and must give the same vertices, so a change to one belongs in the other.
 */
#include "dgCube.h"

#include "VertexDeclaration.h"
#include "mmMatrix44.h"

bool dgCubeVertex::BuildVertexDeclaration(WrapperDx11::VertexDeclaration& declaration)
{
    dgDeclarePositionColour(declaration);
    declaration.AddElement(WrapperDx11::VertexType_FLOAT3, WrapperDx11::VertexUsage_NORMAL, 0);
    return true;
}

namespace
{
// Each face's normal and its corners 0 to 3 on the unit cube (-1 to 1), seen from outside.
struct dgCubeFaceCorners
{
    P3f m_Normal;
    P3f m_aCorners[4];
};
// In each row the cross product of edge 0-1 and edge 1-2 points along the normal: for the first,
// (0, -2, 0) x (2, 0, 0) = (0, 0, 4). Reordering corners can flip a face's winding and have it
// culled.
const dgCubeFaceCorners s_aCubeFaces[6] = {
    {P3f(0, 0, 1), {P3f(-1, 1, 1), P3f(-1, -1, 1), P3f(1, -1, 1), P3f(1, 1, 1)}},
    {P3f(0, 0, -1), {P3f(-1, -1, -1), P3f(-1, 1, -1), P3f(1, 1, -1), P3f(1, -1, -1)}},
    {P3f(-1, 0, 0), {P3f(-1, -1, 1), P3f(-1, 1, 1), P3f(-1, 1, -1), P3f(-1, -1, -1)}},
    {P3f(1, 0, 0), {P3f(1, -1, -1), P3f(1, 1, -1), P3f(1, 1, 1), P3f(1, -1, 1)}},
    {P3f(0, 1, 0), {P3f(-1, 1, -1), P3f(-1, 1, 1), P3f(1, 1, 1), P3f(1, 1, -1)}},
    {P3f(0, -1, 0), {P3f(1, -1, -1), P3f(1, -1, 1), P3f(-1, -1, 1), P3f(-1, -1, -1)}},
};

// Face f of the box as WriteBox writes it, returned whole so that the constructor makes each
// face in place: a new record is written once instead of cleared and written again.
dgCubeFace BoxFace(const mmMatrix44& transform, const P3f& size, const mgColor& colour, u32 f)
{
    const dgCubeFaceCorners& face = s_aCubeFaces[f];
    // Table corners are at -1 and 1, hence the half: a size of 4 puts them at -2 and 2.
    const P3f half(size.x * 0.5f, size.y * 0.5f, size.z * 0.5f);
    P3f normal;
    // The size is left out because stretching along the box's own axes does not turn its faces.
    mmMatrix44::TransformNormal(normal, transform, face.m_Normal);
    P3f corners[4];
    for (s32 k = 0; k < 4; ++k)
    {
        const P3f& c = face.m_aCorners[k];
        mmMatrix44::TransformPoint(corners[k], transform, P3f(c.x * half.x, c.y * half.y, c.z * half.z));
    }
    // The quad's vertices take the corners 0, 1, 2, 0, 2, 3 (dgTQuadGeometry::SetCorner).
    return dgCubeFace{{dgCubeVertex{corners[0], colour, normal}, dgCubeVertex{corners[1], colour, normal},
                       dgCubeVertex{corners[2], colour, normal}, dgCubeVertex{corners[0], colour, normal},
                       dgCubeVertex{corners[2], colour, normal}, dgCubeVertex{corners[3], colour, normal}}};
}
} // namespace

dgCubeGeometry::dgCubeGeometry(const mmMatrix44& transform, const P3f& size, const mgColor& colour)
    : m_aFaces{BoxFace(transform, size, colour, 0), BoxFace(transform, size, colour, 1),
               BoxFace(transform, size, colour, 2), BoxFace(transform, size, colour, 3),
               BoxFace(transform, size, colour, 4), BoxFace(transform, size, colour, 5)}
{}

void dgCubeGeometry::WriteBox(const mmMatrix44& transform, const P3f& size, const mgColor& colour)
{
    const P3f half(size.x * 0.5f, size.y * 0.5f, size.z * 0.5f);
    for (u32 f = 0; f < 6; ++f)
    {
        const dgCubeFaceCorners& face = s_aCubeFaces[f];
        P3f normal;
        mmMatrix44::TransformNormal(normal, transform, face.m_Normal);
        for (s32 k = 0; k < 4; ++k)
        {
            const P3f& c = face.m_aCorners[k];
            P3f corner;
            mmMatrix44::TransformPoint(corner, transform, P3f(c.x * half.x, c.y * half.y, c.z * half.z));
            // SetCorner stores corners 0 and 2 twice, so four calls fill the face's six vertices.
            m_aFaces[f].SetCorner(k, dgCubeVertex{corner, colour, normal});
        }
    }
}
