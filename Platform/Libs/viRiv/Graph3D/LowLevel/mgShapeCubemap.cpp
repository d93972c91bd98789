// The cube-map view.
#include "mgShapeCubemap.h"

#include <cstring>

#include "CubeTexture.h"
#include "DeviceContext.h"
#include "Effect.h"
#include "EffectFactory.h"
#include "VertexBuffer.h"
#include "VertexDeclaration.h"
#include "mgEngineDx.h"
#include "mgViewport.h"
#include "mmMatrix44.h"
#include "mmPnt.h"

namespace
{
// Per face: cell column and row, then the directions at the cell's corners: origin, origin
// plus height, origin plus width and height, origin plus width.
struct CubemapFace
{
    // The corner order must match the screen corners in s_BuildVertices, since one index picks
    // both.
    u32 m_uColumn, m_uRow;
    f32 m_aCorner[4][3];
};

// The centre column holds +Z, +Y, -Z and -Y from top to bottom, with -X and +X to the left and
// right of +Y. Cells that touch have equal directions along their common edge, so the picture
// continues across it; changing one corner breaks that.
const CubemapFace kCubemapFaces[6] = {
    {1, 0, {{-1, -1, 1}, {-1, 1, 1}, {1, 1, 1}, {1, -1, 1}}},
    {1, 2, {{-1, 1, -1}, {-1, -1, -1}, {1, -1, -1}, {1, 1, -1}}},
    {0, 1, {{-1, -1, 1}, {-1, -1, -1}, {-1, 1, -1}, {-1, 1, 1}}},
    {2, 1, {{1, 1, 1}, {1, 1, -1}, {1, -1, -1}, {1, -1, 1}}},
    {1, 1, {{-1, 1, 1}, {-1, 1, -1}, {1, 1, -1}, {1, 1, 1}}},
    {1, 3, {{-1, -1, -1}, {-1, -1, 1}, {1, -1, 1}, {1, -1, -1}}},
};
} // namespace

mgShapeCubemap::mgShapeCubemap() = default;

mgShapeCubemap::~mgShapeCubemap() = default;

void mgShapeCubemap::s_BuildVertices(const P2f& topLeft, const P2f& bottomRight, f32 depth,
                                     f32 out[E_VERTEX_COUNT * E_VERTEX_FLOATS])
{
    // Three columns by four rows: a rectangle from (0,0) to (300,400) gives cells of 100 by 100,
    // and the face at column 2, row 1 starts at (200,100). Other proportions stretch the cells.
    const f32 width = (bottomRight.x - topLeft.x) / 3.f;
    const f32 height = (bottomRight.y - topLeft.y) / 4.f;
    f32* v = out;
    for (const CubemapFace& face : kCubemapFaces)
    {
        const f32 x = topLeft.x + (f32)face.m_uColumn * width;
        const f32 y = topLeft.y + (f32)face.m_uRow * height;
        const f32 corners[4][2] = {{x, y}, {x, y + height}, {x + width, y + height}, {x + width, y}};
        // Two triangles sharing the diagonal from corner 0 to corner 2, written out in full
        // because the draw uses no indices.
        for (u32 corner : {0u, 1u, 2u, 0u, 2u, 3u})
        {
            *v++ = corners[corner][0];
            *v++ = corners[corner][1];
            *v++ = depth;
            for (int c = 0; c < 3; ++c)
                *v++ = face.m_aCorner[corner][c];
        }
    }
}

// Called from Draw while the buffer or the effect is missing, so a failed creation is tried again
// on the next draw.
bool mgShapeCubemap::Init()
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    if (!engine || !engine->GetEffectFactory())
        return false;
    m_pVertexBuffer =
        WrapperDx11::VertexBuffer::s_Create(E_VERTEX_COUNT, E_VERTEX_FLOATS * 4, "CubeMapView", nullptr, true, false);
    m_pDeclaration = oxRefPtr<WrapperDx11::VertexDeclaration>(OX_NEW(22) WrapperDx11::VertexDeclaration());
    // The element order mirrors the float order of s_BuildVertices: three for position, then three
    // for direction, 24 bytes in all.
    m_pDeclaration->AddElement(WrapperDx11::VertexType_FLOAT3, WrapperDx11::VertexUsage_POSITION);
    m_pDeclaration->AddElement(WrapperDx11::VertexType_FLOAT3, WrapperDx11::VertexUsage_TEXCOORD);
    m_pEffect =
        engine->GetEffectFactory()->Create(oxString("Data/Shader/DebugCubeMap.fx"), ShaderDx11::shdFXMacroPtr());
    return m_pVertexBuffer && m_pEffect;
}

void mgShapeCubemap::Draw(const P2f& topLeft, const P2f& bottomRight, f32 depth,
                          const boost::shared_ptr<WrapperDx11::CubeTexture>& cube)
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    DeviceContext* context = engine ? engine->GetDeviceContext() : nullptr;
    if (!cube || !context || ((!m_pVertexBuffer || !m_pEffect) && !Init()))
        return;
    f32 vertices[E_VERTEX_COUNT * E_VERTEX_FLOATS];
    s_BuildVertices(topLeft, bottomRight, depth, vertices);
    // Discarding gives up the old contents, so all 216 floats are copied on each draw.
    if (void* bytes = m_pVertexBuffer->Lock(D3D11_MAP_WRITE_DISCARD))
    {
        std::memcpy(bytes, vertices, sizeof(vertices));
        m_pVertexBuffer->Unlock();
    }
    context->ApplyRenderStates();
    context->SetVertexBuffer(0, *m_pVertexBuffer, 0);
    context->SetPrimitiveTopology(4);
    mgViewport viewport;
    context->GetViewport(viewport);
    mmMatrix44 screen;
    screen.SetIdentity();
    // Maps pixels to clip space with y turned downwards: in a 1920 by 1080 viewport (0,0) becomes
    // (-1,1) and (960,540) becomes (0,0). An empty viewport gets scale 0 instead of a division by
    // zero.
    screen.m[0] = viewport.m_fWidth > 0.f ? 2.f / viewport.m_fWidth : 0.f;
    screen.m[5] = viewport.m_fHeight > 0.f ? -2.f / viewport.m_fHeight : 0.f;
    screen.m[12] = -1.f;
    screen.m[13] = 1.f;
    m_pEffect->SetTechnique("t0");
    // The texture and the matrix are set before each pass is applied, so its draw reads them.
    const u32 passes = m_pEffect->Begin();
    for (u32 pass = 0; pass < passes; ++pass)
    {
        m_pEffect->SetTexture("DiffCubeTex", cube);
        m_pEffect->SetMatrix("Screen", screen.m);
        m_pEffect->BeginPass(pass, m_pDeclaration.Get());
        context->Draw(E_VERTEX_COUNT, 0);
    }
}
