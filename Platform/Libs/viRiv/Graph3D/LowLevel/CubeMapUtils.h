#pragma once
// What drawing into the six faces of a cube texture needs: the unit cube drawn around a camera
// at the origin (eight corners, 36 16-bit indices, positions only), the camera looking through
// face i, and the scale face i applies to a view direction so that a camera of this right-handed
// world writes each texel with the direction the cube texture files under it.
#include <boost/shared_ptr.hpp>

#include "mmPnt.h"
#include "oxRefCounted.h"
#include "oxTypes.h"

class mgCamera;
namespace WrapperDx11
{
class IndexBuffer;
class VertexBuffer;
class VertexDeclaration;
} // namespace WrapperDx11

class CubeMapUtils
{
public:
    enum : u32
    {
        k_FaceCount = 6,
        k_CornerCount = 8,
        k_IndexCount = 36,
    };
    // The declaration (one FLOAT3 POSITION) and the cube's buffers; false, with the three left
    // empty, without an engine or when a buffer cannot be made.
    static bool CreateCubeGeometry(oxRefPtr<WrapperDx11::VertexDeclaration>& declaration,
                                   boost::shared_ptr<WrapperDx11::VertexBuffer>& vertices,
                                   boost::shared_ptr<WrapperDx11::IndexBuffer>& indices);
    // The camera at the origin looking through face i (0 +X, 1 -X, 2 +Y, 3 -Y, 4 +Z, 5 -Z; a
    // larger face is 5) with that face's up vector; the projection is the caller's.
    static void SetupCameraForFace(mgCamera& camera, u32 face);
    static P3f GetDirectionScale(u32 face);
    // The corner positions and the indices, for those who build their own buffers.
    static const f32* GetCorners();
    static const u16* GetIndices();
};
