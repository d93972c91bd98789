/*
 * Draws many copies of one mesh with a single indexed call per shader pass: the mesh's own
 * vertices come from stream 0, the per-instance records of the batch from stream 1. The collection
 * pairs each drawable batch with a renderer built from the mesh's first geometry and material. A
 * renderer merges the mesh and instance declarations before it draws, and BeginRender must have
 * bound the streams before the passes run. All renderers share one cache of the last begun effect,
 * which spares beginning the same technique again.
 */
#include "dgHWInstancingRenderer.h"

#include "DeviceContext.h"
#include "Effect.h"
#include "IndexBuffer.h"
#include "Shader.h"
#include "dgInstancingBatch.h"
#include "dgInstancingCtrl.h"
#include "mgEngineDx.h"
#include "mgStats.h"
#include "mmMatrix44.h"
#include "mshMesh.h"
#include "oxLog.h"
#include "oxMem.h"
#include "shdStdmat.h"

namespace
{
constexpr u32 k_uTriangleList = 4;

// The last begun effect, its technique name and pass count; render thread only. The weak
// reference never keeps an effect alive, and a destroyed one never matches.
struct dgHWShaderCache
{
    boost::weak_ptr<WrapperDx11::Effect> m_Effect;
    // The pointer is kept, not a copy of the text, so the name must outlive its stay in the cache.
    const char* m_szTechnique = nullptr;
    u32 m_uPassCount = 0;
};
dgHWShaderCache& ShaderCache()
{
    static dgHWShaderCache cache;
    return cache;
}
} // namespace

dgHWInstancingRenderer::dgHWInstancingRenderer() { m_bFirstTechniqueWhenUnnamed = true; }

dgHWInstancingRenderer::~dgHWInstancingRenderer()
{
    m_pCombinedDeclaration = WrapperDx11::VertexDeclarationPtr();
    m_pStaticVB.reset();
    m_pMeshDeclaration = WrapperDx11::VertexDeclarationPtr();
}

void dgHWInstancingRenderer::SetMeshDeclaration(WrapperDx11::VertexDeclaration* declaration)
{
    m_pMeshDeclaration = WrapperDx11::VertexDeclarationPtr(declaration);
    // The next Render merges the declarations again before it draws.
    m_bDeclarationDirty = 1;
}

bool dgHWInstancingRenderer::BuildCombinedDeclaration()
{
    // Fails while either half is missing or the instance half has no elements; the caller keeps
    // the dirty flag and tries again at its next render.
    if (!m_pDeclaration || m_pDeclaration->GetElementCount() == 0 || !m_pMeshDeclaration)
        return false;
    if (!m_pCombinedDeclaration)
        m_pCombinedDeclaration = WrapperDx11::VertexDeclarationPtr(OX_NEW(22) WrapperDx11::VertexDeclaration());
    m_pCombinedDeclaration->Clear();
    // Mesh elements go first and instance elements after them, matching streams 0 and 1 in
    // BeginRender.
    m_pCombinedDeclaration->AppendFrom(*m_pMeshDeclaration);
    m_pCombinedDeclaration->AppendFrom(*m_pDeclaration);
    return true;
}

bool dgHWInstancingRenderer::Render(const mgRenderContext* context)
{
    // Cleared for each render; only a BeginRender that found all its buffers sets it again.
    m_bStreamsBound = 0;
    if (m_bDeclarationDirty && BuildCombinedDeclaration())
        m_bDeclarationDirty = 0;
    // Still dirty means the merge failed: drawing now would use a missing or outdated layout.
    if (m_bDeclarationDirty)
        return false;
    if (m_pShader && m_pShader->IsPacked() && m_pBatch)
    {
        boost::shared_ptr<WrapperDx11::Effect> effect = m_pShader->GetEffect();
        // Packed meshes need the batch's decompression size in the effect, set before the base
        // class draws. The cast relies on the bound batch being a dgInstancingBatch, as
        // AddRenderer's is.
        if (ID3DX11Effect* fx = effect ? effect->GetFX() : nullptr)
            effect->SetVector3(fx->GetVariableByName("decompressSize"),
                               static_cast<dgInstancingBatch*>(m_pBatch)->GetDecompressSize());
    }
    return dgDynamicVertexBufferBatchRenderer::Render(context);
}

bool dgHWInstancingRenderer::BeginRender()
{
    OX_ASSERT_TEXT(m_pBatch != nullptr, "CORE", "m_pBatch != 0", "%s", "");
    if (mgEngineDx* engine = mgEngineDx::s_GetInstance())
        engine->SetWorldMatrix(mmMatrix44(true));
    // Checked before anything is bound, so a missing buffer leaves the streams as they were.
    if (!m_pCombinedDeclaration || !m_pStaticVB || !m_pIndexBuffer || !m_pVertexBuffer)
        return false;
    m_pIndexBuffer->Set();
    m_pStaticVB->SetStream(0, 0);
    m_pVertexBuffer->SetStream(1, 0);
    m_bStreamsBound = 1;
    return true;
}

u32 dgHWInstancingRenderer::BeginShader(const mgRenderContext* context)
{
    if (!m_pShader)
        return 0;
    dgHWShaderCache& cache = ShaderCache();
    boost::shared_ptr<WrapperDx11::Effect> effect = m_pShader->GetEffect();
    boost::shared_ptr<WrapperDx11::Effect> last = cache.m_Effect.lock();
    // The test for a null effect matters: an expired or empty cache entry locks to null, and two
    // nulls would otherwise count as a match.
    if (effect && last == effect && cache.m_szTechnique == m_szTechniqueName)
    {
        // The technique is already begun, so only the parameters are applied and the stored pass
        // count is reused, even when it is 0.
        m_pShader->ApplyParams(context, true);
        return cache.m_uPassCount;
    }
    cache.m_Effect = effect;
    cache.m_szTechnique = m_szTechniqueName;
    cache.m_uPassCount = BeginTechnique(context);
    return cache.m_uPassCount;
}

// Makes the next BeginShader miss the cache and begin its technique anew.
void dgHWInstancingRenderer::ResetShaderCache()
{
    dgHWShaderCache& cache = ShaderCache();
    cache.m_Effect.reset();
    cache.m_szTechnique = nullptr;
    cache.m_uPassCount = 0;
}

void dgHWInstancingRenderer::RenderPasses(const mgRenderContext* context)
{
    DeviceContext* device = mgDevCtx();
    const u32 passes = BeginShader(context);
    // A pass count above 0 also proves that m_pShader is set, as BeginShader returns 0 without
    // one; the loop relies on this.
    if (passes == 0 || !device || !m_pBatch)
        return;
    for (u32 pass = 0; pass < passes; ++pass)
    {
        m_pShader->BeginPass(pass, GetVertexDeclaration());
        if (m_pIndexBuffer)
            DrawIndexedPrimitive();
        else
        {
            // An instancing batch has no triangles of its own: this draws nothing.
            device->SetPrimitiveTopology(k_uTriangleList);
            device->DrawInstanced(0, (u32)m_pBatch->GetGeometryCount(), 0, 0);
        }
        m_pShader->EndPass();
    }
}

void dgHWInstancingRenderer::DrawIndexedPrimitive()
{
    OX_ASSERT_TEXT(m_pIndexBuffer != nullptr, "CORE", "m_pIndexBuffer != 0", "%s", "");
    OX_ASSERT_TEXT(m_pStaticVB != nullptr, "CORE", "m_pStaticVB != 0", "%s", "");
    OX_ASSERT_TEXT(m_pBatch != nullptr, "CORE", "m_pBatch != 0", "%s", "");
    DeviceContext* device = mgDevCtx();
    if (!m_pIndexBuffer || !m_pStaticVB || !m_pBatch || !device)
        return;
    const u32 instances = (u32)m_pBatch->GetGeometryCount();
    const u32 indices = m_pIndexBuffer->GetCount();
    device->SetPrimitiveTopology(k_uTriangleList);
    device->DrawIndexedInstanced(indices, instances, 0, 0, 0);
    // Counts triangles over all instances: 36 indices make 12 triangles, so 100 instances add
    // 1200.
    AddDrawStatistics(instances * (indices / 3));
}

dgInstancingBatch* dgHWInstancingRendererCollection::GetBatch(const oxString& key, const mshMesh* mesh)
{
    // AddRenderer takes the same lock while this one is held, so the lock must allow re-entry by
    // its own thread.
    oxCriticalSectionScope lock(m_Lock);
    if (!m_pBank)
        return nullptr;
    bool created = false;
    dgInstancingBatch* batch = m_pBank->GetBatch(key, mesh, created);
    if (batch && created)
    {
        // Never full even when the mesh cannot be drawn: one batch keeps every instance.
        batch->SetNeverFull(true);
        // Tried only when the batch is created. If the mesh cannot be drawn, the batch is still
        // returned without a renderer, and later calls with it do not try again.
        AddRenderer(batch, mesh);
    }
    return batch;
}

bool dgHWInstancingRendererCollection::AddRenderer(dgInstancingBatch* batch, const mshMesh* mesh)
{
    oxCriticalSectionScope lock(m_Lock);
    OX_ASSERT_TEXT(batch != nullptr, "CORE", "_pBatch != 0", "%s", "");
    // All checks come before the first allocation, so a refused mesh leaves nothing to undo. Only
    // the first geometry, its first buffers and the first material are used.
    if (!batch || !mesh || mesh->GetGeometries().empty() || mesh->GetMaterials().empty())
        return false;
    const ShaderDx11::GeometryPtr& geometry = mesh->GetGeometries()[0];
    if (!geometry || geometry->GetVertexBuffers().empty() || geometry->GetIndexBuffers().empty())
        return false;
    const WrapperDx11::VertexBufferPtr& vertices = geometry->GetVertexBuffers()[0];
    const WrapperDx11::IndexBufferPtr& indices = geometry->GetIndexBuffers()[0];
    const boost::shared_ptr<shdStdmat>& material = mesh->GetMaterials()[0];
    WrapperDx11::VertexDeclaration* declaration = geometry->GetVertexDeclaration();
    if (!vertices || !indices || !material || !declaration)
        return false;
    batch->SetNeverFull(true);
    boost::shared_ptr<ShaderDx11::Shader> shader(OX_NEW(25) ShaderDx11::Shader(),
                                                 [](ShaderDx11::Shader* p) { OX_DELETE(p); });
    // Following its effect's reloads: the effect is shared through the factory, and a reload (a
    // change of shader macros) releases the compiled effect this shader's parameters point into.
    shader->Init(material, GetMacros(), mshMesh::GetTextureDirectory(mshMesh::GetKeyDirectory(mesh->GetKey())), false,
                 true);
    dgHWInstancingRenderer* renderer = OX_NEW(22) dgHWInstancingRenderer();
    renderer->SetName(batch->GetKey());
    // Leaves the declaration dirty, so the first Render builds the combined one.
    renderer->SetMeshDeclaration(declaration);
    renderer->SetStaticVertexBuffer(vertices);
    renderer->SetIndexBuffer(indices);
    renderer->SetShader(shader);
    renderer->SetBatch(batch);
    renderer->SetTechniqueName(m_szTechniqueName);
    // Added last, once fully set up. The list holds a plain pointer, and RemoveBatch later passes
    // it to DestroyRenderer.
    m_BatchRenderers.push_back(renderer);
    return true;
}

void dgHWInstancingRendererCollection::RemoveBatch(dgInstancingBatch* batch)
{
    oxCriticalSectionScope lock(m_Lock);
    dgBatchRenderer* found = nullptr;
    // The search only notes the match; the renderer is destroyed after the loop, so the list is
    // not changed while it is being walked.
    for (dgBatchRenderer* renderer : m_BatchRenderers)
        if (renderer->GetBatch() == batch)
            found = renderer;
    if (!found)
    {
        // A batch whose mesh could not be drawn has no renderer: nothing to unbind.
        if (batch && batch->GetRenderer() == nullptr)
            return;
        OX_ASSERT_TEXT(false, "CORE", "pRenderer", "warning: trying remove something for nothing");
        return;
    }
    // Unbound first, while the renderer still exists.
    found->UnbindBatch(batch);
    DestroyRenderer(found);
}

const ShaderDx11::shdFXMacroPtr& dgHWInstancingRendererCollection::GetMacros()
{
    // Built on first use and then shared by the shaders of all renderers in this collection. This
    // method takes no lock itself; AddRenderer calls it with the lock held.
    if (!m_pMacros)
        m_pMacros = dgInstancingCtrl::s_MakeInstancingMacros(dgEInstancingPolicy_HARDWARE);
    return m_pMacros;
}
