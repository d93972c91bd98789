/*
 * Draws the moon as a unit quad that a world matrix turns, scales and moves into the sky. Init
 * builds the GPU resources once; the setters only store values, which the next Draw reads through
 * Placement and the effect variables. Draw does nothing until Init has made the shader and
 * buffers, and again after Release.
 */
#include "ggMoon.h"

#include "DeviceContext.h"
#include "Effect.h"
#include "IndexBuffer.h"
#include "Shader.h"
#include "Texture.h"
#include "VertexBuffer.h"
#include "VertexDeclaration.h"
#include "mgEngineDx.h"
#include "mgRenderContext.h"
#include "mgStats.h"
#include "mgTextureCtrl.h"
#include "oxMem.h"

using namespace WrapperDx11;

namespace
{
P3f Unit(const P3f& v)
{
    P3f out;
    P3f::Normalized(out, v);
    return out;
}
} // namespace

ggMoon::ggMoon() = default;

ggMoon::~ggMoon() { Release(); }

void ggMoon::Init()
{
    // Without an engine there is no device for the textures, the shader and the buffers.
    if (!mgEngineDx::s_GetInstance())
        return;
    if (mgTextureCtrl* textures = mgEngineDx::s_GetInstance()->GetTextureCtrl())
        m_pTexture = textures->LoadTexture(oxString("Data/Gfx/Sky/Moon.dds"));
    // The deleter pairs OX_DELETE with OX_NEW; the pointer's default would call plain delete.
    m_pShader = boost::shared_ptr<ShaderDx11::Shader>(OX_NEW(25) ShaderDx11::Shader(),
                                                      [](ShaderDx11::Shader* p) { OX_DELETE(p); });
    m_pShader->Create(oxString("Moon"), oxString(), false);
    m_pDeclaration = oxRefPtr<VertexDeclaration>(OX_NEW(25) VertexDeclaration());
    m_pDeclaration->AddElement(VertexType_FLOAT3, VertexUsage_POSITION);
    m_pDeclaration->AddElement(VertexType_FLOAT2, VertexUsage_TEXCOORD);
    // Each row pair of values is x, y, z then u, v: five floats, the 20-byte stride given to
    // s_Create. The layout has to match the FLOAT3 and FLOAT2 elements declared above.
    const f32 vertices[4 * 5] = {-0.5f, 0.5f,  0, 0, 0, 0.5f, 0.5f,  0, 1, 0,
                                 -0.5f, -0.5f, 0, 0, 1, 0.5f, -0.5f, 0, 1, 1};
    const u16 indices[6] = {0, 2, 1, 1, 2, 3};
    m_pQuad = VertexBuffer::s_Create(4, 20, "vtx/Moon", vertices, false, false);
    m_pIndices = IndexBuffer::s_Create(6, indices, false, false, false);
}

mmMatrix44 ggMoon::Placement(const P3f& eye) const
{
    const P3f p = eye + m_Direction * m_fDistance;
    const P3f q = eye + m_DirectionAhead * m_fDistance;
    // The eye cancels out here: f is the reverse of the moon's direction, whatever the camera
    // position. The direction ahead has to differ from the direction, or p - q is zero and gives
    // no up axis.
    const P3f f = Unit(eye - p);
    const P3f u = Unit(p - q);
    const P3f r = Unit(P3f::Cross(f, u));
    mmMatrix44 m;
    m.SetIdentity();
    // As r is f x u, the negated r is u x f, which makes the rows a right-handed set. Dropping the
    // minus would mirror the quad and reverse its winding.
    const P3f rows[3] = {r * -m_fSize, u * m_fSize, f * m_fSize};
    for (u32 i = 0; i < 3; ++i)
    {
        m.m[i * 4 + 0] = rows[i].x;
        m.m[i * 4 + 1] = rows[i].y;
        m.m[i * 4 + 2] = rows[i].z;
    }
    m.SetTranslation(p);
    return m;
}

void ggMoon::Draw(const mgRenderContext& context)
{
    if (!IsShown() || context.m_uPassNumber != 1 || !m_pShader || !m_pQuad || !m_pIndices)
        return;
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    boost::shared_ptr<Effect> effect = m_pShader->GetEffect();
    DeviceContext* device = mgDevCtx();
    if (!engine || !effect || !device)
        return;
    // The world matrix has to be in the engine before WorldViewProj is read back from it below.
    engine->SetWorldMatrix(Placement(engine->GetCameraPosition()));
    device->ApplyRenderStates();
    if (effect->SetTechnique("RenderMoon") != S_OK)
        return;
    effect->SetMatrix("WorldViewProj", engine->GetWorldViewProjMatrix().m);
    effect->SetTexture("DiffTex", m_pTexture);
    effect->SetFloat("MoonBlending", m_fBlending);
    const u32 passes = effect->Begin();
    for (u32 pass = 0; pass < passes; ++pass)
    {
        effect->BeginPass(pass, m_pDeclaration.Get());
        device->SetIndexBuffer(*m_pIndices, 0);
        device->SetVertexBuffer(0, *m_pQuad, 0);
        device->SetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
        device->DrawIndexed(6, 0, 0);
        if (engine->GetStats())
            engine->GetStats()->AddPrimitive(oxFixedString("Sky.Moon"), 6);
    }
}

void ggMoon::Release()
{
    // Resetting empty pointers does nothing, so the destructor can follow an explicit Release.
    m_pTexture.reset();
    m_pQuad.reset();
    m_pIndices.reset();
    m_pShader.reset();
    m_pDeclaration = nullptr;
}
