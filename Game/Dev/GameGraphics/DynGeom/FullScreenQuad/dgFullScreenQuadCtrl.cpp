/*
 * Keeps a single instance that owns a one-quad batch and the renderer that draws it. Each render
 * measures render target 0, lets the batch compare that size with the one it last saw, then hands
 * over to the renderer. Init has to come before SetShader, which otherwise drops the shader, and
 * before Render, which otherwise returns false.
 */
#include "dgFullScreenQuadCtrl.h"

#include "DeviceContext.h"
#include "VertexDeclaration.h"
#include "dgDynamicVertexBufferBatchRenderer.h"
#include "mgEngineDx.h"
#include "oxMem.h"
#include "tfD3D11.h"

namespace
{
// Corners 0 to 3: bottom left, top left, top right, bottom right.
const dgFullScreenVertex k_aCorners[4] = {
    {{-1.f, -1.f, 0.5f, 1.f}, {0.f, 1.f}},
    {{-1.f, 1.f, 0.5f, 1.f}, {0.f, 0.f}},
    {{1.f, 1.f, 0.5f, 1.f}, {1.f, 0.f}},
    {{1.f, -1.f, 0.5f, 1.f}, {1.f, 1.f}},
};

// The width and height of the texture behind render target 0; 0 x 0 without one.
void GetTargetSize(s32& width, s32& height)
{
    // Zeroed first, so that each early return below reports 0 x 0.
    width = 0;
    height = 0;
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    DeviceContext* device = engine ? engine->GetDeviceContext() : nullptr;
    ID3D11RenderTargetView* view = device ? device->GetRenderTarget(0) : nullptr;
    if (!view)
        return;
    ID3D11Resource* resource = nullptr;
    view->GetResource(&resource);
    if (!resource)
        return;
    D3D11_RESOURCE_DIMENSION dimension = D3D11_RESOURCE_DIMENSION_UNKNOWN;
    resource->GetType(&dimension);
    // Other kinds of resource keep 0 x 0, since the cast below holds only for a 2D texture.
    if (dimension == D3D11_RESOURCE_DIMENSION_TEXTURE2D)
    {
        D3D11_TEXTURE2D_DESC desc{};
        static_cast<ID3D11Texture2D*>(resource)->GetDesc(&desc);
        width = (s32)desc.Width;
        height = (s32)desc.Height;
    }
    // GetResource added a reference; without this release the texture would leak one on each call.
    resource->Release();
}
} // namespace

bool dgFullScreenVertex::BuildVertexDeclaration(WrapperDx11::VertexDeclaration& declaration)
{
    declaration.Clear();
    declaration.AddElement(WrapperDx11::VertexType_FLOAT4, WrapperDx11::VertexUsage_POSITION, 0);
    declaration.AddElement(WrapperDx11::VertexType_FLOAT2, WrapperDx11::VertexUsage_TEXCOORD, 0);
    return true;
}

void dgFullScreenQuadBatch::ResizeToOneQuad()
{
    // An empty batch gets its record here, so the resize below only ever cuts down: three records
    // become one.
    if (m_batch.empty())
        AppendGeometry();
    m_batch.resize(1);
}

void dgFullScreenQuadBatch::s_FillQuad(dgFullScreenQuad& quad)
{
    for (s32 corner = 0; corner < 4; ++corner)
        quad.SetCorner(corner, k_aCorners[corner]);
}

bool dgFullScreenQuadBatch::Refresh(s32 width, s32 height)
{
    // With 1280 x 720 twice in a row, the first call differs from -1 x -1 and writes, the second
    // returns here. A first call with 0 x 0 differs too.
    if (width == m_iLastWidth && height == m_iLastHeight)
        return false;
    m_iLastWidth = width;
    m_iLastHeight = height;
    if (m_batch.empty())
        return false;
    s_FillQuad(m_batch.front());
    ++m_uWrites;
    return true;
}

dgFullScreenQuadCtrl* dgFullScreenQuadCtrl::ms_pInstance = nullptr;

dgFullScreenQuadCtrl::~dgFullScreenQuadCtrl() { Exit(); }

void dgFullScreenQuadCtrl::s_Create()
{
    if (!ms_pInstance)
        ms_pInstance = OX_NEW(0) dgFullScreenQuadCtrl();
}

void dgFullScreenQuadCtrl::s_Destroy()
{
    if (ms_pInstance)
    {
        // The destructor calls Exit again, which then finds both pointers null and does nothing.
        ms_pInstance->Exit();
        OX_DELETE(ms_pInstance);
    }
    ms_pInstance = nullptr;
}

void dgFullScreenQuadCtrl::Init()
{
    if (m_pBatch)
        return;
    m_pBatch = OX_NEW(22) dgFullScreenQuadBatch();
    m_pBatch->Reserve(1);
    m_pBatch->ResizeToOneQuad();
    m_pRenderer = OX_NEW(22) dgDynamicVertexBufferBatchRenderer();
    m_pRenderer->SetBatch(m_pBatch);
}

void dgFullScreenQuadCtrl::Exit()
{
    // Unbound before the batch is deleted, so the renderer is not left pointing at freed memory.
    if (m_pRenderer)
        m_pRenderer->SetBatch(nullptr);
    if (m_pBatch)
        OX_DELETE(m_pBatch);
    m_pBatch = nullptr;
    if (m_pRenderer)
        OX_DELETE(m_pRenderer);
    m_pRenderer = nullptr;
}

void dgFullScreenQuadCtrl::SetShader(const boost::shared_ptr<ShaderDx11::Shader>& shader)
{
    if (m_pRenderer)
        m_pRenderer->SetShader(shader);
}

bool dgFullScreenQuadCtrl::Render(const mgRenderContext* context)
{
    if (!m_pRenderer || !m_pBatch)
        return false;
    s32 width = 0;
    s32 height = 0;
    GetTargetSize(width, height);
    // The result is not needed: a quad that was not rewritten is still drawn.
    m_pBatch->Refresh(width, height);
    if (!m_pRenderer->Render(context))
        return false;
    ++m_uDraws;
    return true;
}
