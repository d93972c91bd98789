/*
 * Draws a four-vertex strip over the whole target through a technique chosen by name. One shared
 * instance is made by s_Create and lives until s_Destroy. Its vertex buffer and declaration are
 * built by the first Draw that finds a device, so calling Init beforehand is optional.
 */
#include "dgFullScreenQuadCtrl.h"

#include "DeviceContext.h"
#include "Effect.h"
#include "Shader.h"
#include "VertexBuffer.h"
#include "VertexDeclaration.h"
#include "mgEngineDx.h"
#include "mgVertexCache.h"
#include "oxLog.h"
#include "oxMem.h"

namespace
{
// The layout has to match the declaration built in Init: four position floats and two texture
// floats, 24 bytes in all.
struct QuadVertex
{
    f32 m_aPos[4];
    f32 m_aUv[2];
};
// A strip: top left, bottom left, top right, bottom right.
const QuadVertex k_Quad[4] = {
    {{-1.f, 1.f, 0.f, 1.f}, {0.f, 0.f}},
    {{-1.f, -1.f, 0.f, 1.f}, {0.f, 1.f}},
    {{1.f, 1.f, 0.f, 1.f}, {1.f, 0.f}},
    {{1.f, -1.f, 0.f, 1.f}, {1.f, 1.f}},
};
} // namespace

dgFullScreenQuadCtrl* dgFullScreenQuadCtrl::ms_pInstance = nullptr;

dgFullScreenQuadCtrl::dgFullScreenQuadCtrl() = default;

dgFullScreenQuadCtrl::~dgFullScreenQuadCtrl() = default;

void dgFullScreenQuadCtrl::s_Create()
{
    // A repeated call keeps the existing instance.
    if (!ms_pInstance)
        ms_pInstance = OX_NEW(0) dgFullScreenQuadCtrl();
}

void dgFullScreenQuadCtrl::s_Destroy()
{
    if (ms_pInstance)
        OX_DELETE(ms_pInstance);
    ms_pInstance = nullptr;
}

bool dgFullScreenQuadCtrl::Init()
{
    // The vertex buffer doubles as the mark that Init succeeded. Each failure leaves it null, so
    // the next Draw tries again.
    if (m_pVertices)
        return true;
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    if (!engine || !engine->GetDeviceContext())
        return false;
    m_pDeclaration = oxRefPtr<WrapperDx11::VertexDeclaration>(OX_NEW(22) WrapperDx11::VertexDeclaration());
    m_pDeclaration->AddElement(WrapperDx11::VertexType_FLOAT4, WrapperDx11::VertexUsage_POSITION);
    m_pDeclaration->AddElement(WrapperDx11::VertexType_FLOAT2, WrapperDx11::VertexUsage_TEXCOORD);
    m_pVertices =
        WrapperDx11::VertexBuffer::s_Create(4, sizeof(QuadVertex), "vtx/FullScreenQuad", k_Quad, false, false);
    // A stride other than 24 bytes would make the device read each vertex after the first from the
    // wrong offset, so the quad is given up instead.
    if (!m_pVertices || m_pDeclaration->GetStride(0) != sizeof(QuadVertex))
    {
        OX_ERROR("GAMEGRAPHICS", "dgFullScreenQuadCtrl::Init: the quad's vertices could not be made");
        m_pVertices.reset();
        return false;
    }
    return true;
}

bool dgFullScreenQuadCtrl::Draw(ShaderDx11::Shader& shader, const char* technique)
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    DeviceContext* context = engine ? engine->GetDeviceContext() : nullptr;
    if (!context || !Init())
        return false;
    const boost::shared_ptr<WrapperDx11::Effect> effect = shader.GetEffect();
    if (!effect || !effect->GetFX() || !technique)
        return false;
    ID3DX11EffectTechnique* chosen = effect->GetFX()->GetTechniqueByName(technique);
    // The effects library answers an unknown name with an invalid technique object rather than
    // null, so IsValid is the test that catches it.
    if (!chosen || !chosen->IsValid())
        return false;
    // Topology and vertices are bound once, ahead of the loop, and every pass draws the same 4
    // vertices as 2 triangles.
    context->SetPrimitiveTopology(mgVertexCache::PRIM_TOPO_TRIANGLESTRIP);
    context->SetVertexBuffer(0, *m_pVertices, 0);
    effect->SetTechnique(chosen);
    const u32 passes = effect->Begin();
    for (u32 pass = 0; pass < passes; ++pass)
    {
        effect->BeginPass(pass, m_pDeclaration.Get());
        context->Draw(4, 0);
    }
    effect->SetCurrentPass(-1);
    ++m_uDraws;
    return true;
}
