#include "CubeMapUtils.h"

#include <algorithm>

#include "IndexBuffer.h"
#include "VertexBuffer.h"
#include "VertexDeclaration.h"
#include "mgCamera.h"
#include "mgEngineDx.h"
#include "oxMem.h"

using namespace WrapperDx11;

namespace
{
// Corner k has x = bit 0, y = bit 1, z = bit 2 (0: -1, 1: +1).
const f32 kCorners[CubeMapUtils::k_CornerCount * 3] = {
    -1, -1, -1, 1, -1, -1, -1, 1, -1, 1, 1, -1, -1, -1, 1, 1, -1, 1, -1, 1, 1, 1, 1, 1,
};
// Two triangles a side: -X, +X, -Y, +Y, -Z, +Z.
const u16 kIndices[CubeMapUtils::k_IndexCount] = {
    0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3, 0, 4, 5, 0, 5, 1, 2, 3, 7, 2, 7, 6, 0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5,
};

struct FaceSetup
{
    P3f m_Forward;
    P3f m_Up;
    P3f m_Scale;
};
// A face's texels run right along forward x up in the cube texture's own frame and along
// up x forward for a camera of this world: the scale turns the one into the other.
const FaceSetup kFaces[CubeMapUtils::k_FaceCount] = {
    {P3f(1, 0, 0), P3f(0, 1, 0), P3f(1, 1, -1)},  {P3f(-1, 0, 0), P3f(0, 1, 0), P3f(1, 1, -1)},
    {P3f(0, 1, 0), P3f(0, 0, -1), P3f(-1, 1, 1)}, {P3f(0, -1, 0), P3f(0, 0, 1), P3f(-1, 1, 1)},
    {P3f(0, 0, 1), P3f(0, 1, 0), P3f(-1, 1, 1)},  {P3f(0, 0, -1), P3f(0, 1, 0), P3f(-1, 1, 1)},
};

u32 Face(u32 face) { return std::min(face, (u32)CubeMapUtils::k_FaceCount - 1); }
} // namespace

bool CubeMapUtils::CreateCubeGeometry(oxRefPtr<VertexDeclaration>& declaration,
                                      boost::shared_ptr<VertexBuffer>& vertices,
                                      boost::shared_ptr<IndexBuffer>& indices)
{
    declaration = nullptr;
    vertices.reset();
    indices.reset();
    if (!mgEngineDx::s_GetInstance())
        return false;
    oxRefPtr<VertexDeclaration> made(OX_NEW(24) VertexDeclaration());
    made->AddElement(VertexType_FLOAT3, VertexUsage_POSITION);
    boost::shared_ptr<VertexBuffer> vb =
        VertexBuffer::s_Create(k_CornerCount, 12, "vtx/CubeMap", kCorners, false, false);
    boost::shared_ptr<IndexBuffer> ib = IndexBuffer::s_Create(k_IndexCount, kIndices, false, false, false);
    if (!vb || !ib)
        return false;
    declaration = made;
    vertices = vb;
    indices = ib;
    return true;
}

void CubeMapUtils::SetupCameraForFace(mgCamera& camera, u32 face)
{
    const FaceSetup& setup = kFaces[Face(face)];
    camera.m_Position = P3f(0.0f, 0.0f, 0.0f);
    camera.m_Target = setup.m_Forward;
    camera.m_Up = setup.m_Up;
    camera.m_fRoll = 0.0f;
}

P3f CubeMapUtils::GetDirectionScale(u32 face) { return kFaces[Face(face)].m_Scale; }

const f32* CubeMapUtils::GetCorners() { return kCorners; }

const u16* CubeMapUtils::GetIndices() { return kIndices; }
