#include "dgShaderInstancingRenderer.h"

#include <algorithm>

#include "DeviceContext.h"
#include "Effect.h"
#include "IndexBuffer.h"
#include "Shader.h"
#include "VertexBuffer.h"
#include "dgInstancingCtrl.h"
#include "mgEngineDx.h"
#include "oxLog.h"
#include "oxMem.h"

namespace
{
constexpr u32 k_uTriangleList = 4;
}

void dgShaderInstancingRenderer::SyncFirstBatch() { m_pBatch = m_vpBatch.empty() ? nullptr : m_vpBatch[0]; }

void dgShaderInstancingRenderer::SetBatch(dgBatch* batch)
{
    OX_ASSERT_TEXT(batch != nullptr, "GAMEGRAPHICS", "_pBatch != NULL", "%s", "");
    if (!batch)
        return;
    m_vpBatch.push_back(static_cast<dgInstancingBatch*>(batch));
    batch->SetRenderer(this);
    SyncFirstBatch();
}

void dgShaderInstancingRenderer::UnbindBatch(dgBatch* batch)
{
    OX_ASSERT_TEXT(!m_vpBatch.empty(), "GAMEGRAPHICS", "!m_vpBatch.empty()", "%s", "");
    auto found = std::find(m_vpBatch.begin(), m_vpBatch.end(), static_cast<dgInstancingBatch*>(batch));
    OX_ASSERT_TEXT(found != m_vpBatch.end(), "GAMEGRAPHICS", "m_vpBatch.find(_pBatch) != m_vpBatch.end()", "%s", "");
    if (found == m_vpBatch.end())
        return;
    std::iter_swap(found, m_vpBatch.end() - 1);
    m_vpBatch.pop_back();
    if (batch->GetRenderer() == this)
        batch->SetRenderer(nullptr);
    SyncFirstBatch();
}

bool dgShaderInstancingRenderer::Render(const mgRenderContext* context)
{
    const bool began = BeginRender();
    if (began)
        RenderPasses(context);
    m_pEffect.reset();
    return began;
}

void dgShaderInstancingRenderer::ClearBatch()
{
    for (dgInstancingBatch* batch : m_vpBatch)
        batch->Clear();
}

WrapperDx11::VertexDeclaration* dgShaderInstancingRenderer::GetVertexDeclaration()
{
    return m_pElement ? m_pElement->GetVertexDeclaration().Get() : nullptr;
}

bool dgShaderInstancingRenderer::BeginRender()
{
    OX_ASSERT_TEXT(m_pShader != nullptr, "GAMEGRAPHICS", "m_pShader != NULL", "%s", "");
    if (m_vpBatch.empty() || !m_pShader || !m_pElement)
        return false;
    if (!GetVertexDeclaration() || !m_pElement->GetVertexBuffer() || !m_pIndexBuffer)
        return false;
    // Taken before the passes: the shader's accessor forgets the effect's current pass.
    m_pEffect = m_pShader->GetEffect();
    m_pElement->GetVertexBuffer()->SetStream(0, 0);
    return dgBatchRenderer::BeginRender();
}

void dgShaderInstancingRenderer::DrawIndexedPrimitive()
{
    OX_ASSERT_TEXT(m_pIndexBuffer != nullptr, "GAMEGRAPHICS", "m_pIndexBuffer != NULL", "index buffer required");
    OX_ASSERT_TEXT(m_pElement && m_pElement->GetVertexBuffer(), "GAMEGRAPHICS", "GetVertexBuffer() != NULL",
                   "vertex buffer required");
    if (!m_pIndexBuffer || !m_pElement || !m_pElement->GetVertexBuffer())
        return;
    for (dgInstancingBatch* batch : m_vpBatch)
        if (SetInstanceConstants(batch))
            DrawInstances((u32)batch->GetGeometryCount());
}

bool dgShaderInstancingRenderer::SetInstanceConstants(dgInstancingBatch* batch)
{
    if (!batch || batch->GetGeometryCount() <= 0 || !m_pShader)
        return false;
    const boost::shared_ptr<WrapperDx11::Effect>& effect = m_pEffect;
    if (!effect || !effect->GetFX())
        return false;
    effect->SetRawValue("WorldMatrices", batch->GetData(), (u32)batch->GetDataSize());
    if (m_pShader->IsPacked())
        effect->SetVector("decompressSize", batch->GetDecompressSize());
    effect->CommitChanges();
    return true;
}

void dgShaderInstancingRenderer::DrawInstances(u32 instanceCount)
{
    OX_ASSERT_TEXT(instanceCount > 0, "GAMEGRAPHICS", "_InstanceCount > 0", "%s", "");
    OX_ASSERT_TEXT(instanceCount <= GetGeometryRepeatCount(), "GAMEGRAPHICS",
                   "_InstanceCount <= GetGeometryRepeatCount()", "%s", "");
    OX_ASSERT_TEXT(GetVertexCountPerGeometry() > 0, "GAMEGRAPHICS", "GetVertexCountPerGeometry() > 0", "%s", "");
    DeviceContext* device = mgDevCtx();
    // More visible instances than copies would read matrices past the array: draw the copies.
    const u32 n = std::min(instanceCount, GetGeometryRepeatCount());
    if (!device || n == 0 || !m_pElement)
        return;
    const u32 primitives = n * m_pElement->GetPrimitiveCountPerGeometry();
    device->SetPrimitiveTopology(k_uTriangleList);
    device->DrawIndexed(primitives * 3, 0, 0);
    AddDrawStatistics(primitives);
}

dgInstancingRendererCollection* dgShaderInstancingRendererCollection::s_Make(dgInstancingCtrl& controller)
{
    dgShaderInstancingRendererCollection* collection = OX_NEW(22) dgShaderInstancingRendererCollection();
    collection->SetMeshDataBank(controller.GetMeshDataBank());
    return collection;
}

dgShaderInstancingRendererCollection::~dgShaderInstancingRendererCollection() { DestroyAllRenderers(); }

void dgShaderInstancingRendererCollection::DestroyAllRenderers()
{
    oxCriticalSectionScope lock(m_Lock);
    // The batches stay in the bank: every one of a renderer loses it, not only the first.
    for (auto& entry : m_Renderers)
        for (dgInstancingBatch* batch : entry.second->GetBatches())
            batch->SetRenderer(nullptr);
    m_Renderers.clear();
    dgInstancingRendererCollection::DestroyAllRenderers();
}

bool dgShaderInstancingRendererCollection::IsBatchableMesh(const mshMesh* mesh) const
{
    return m_pMeshDataBank && m_pMeshDataBank->GetMeshRepeatCount(mesh) > 1;
}

dgInstancingBatch* dgShaderInstancingRendererCollection::GetBatch(const oxString& key, const mshMesh* mesh)
{
    oxCriticalSectionScope lock(m_Lock);
    if (!IsBatchableMesh(mesh) || !m_pBank)
        return nullptr;
    bool created = false;
    dgInstancingBatch* batch = m_pBank->GetBatch(key, mesh, created);
    if (batch && created)
        BindNewBatch(batch, mesh);
    return batch;
}

void dgShaderInstancingRendererCollection::BindNewBatch(dgInstancingBatch* batch, const mshMesh* mesh)
{
    oxCriticalSectionScope lock(m_Lock);
    dgShaderInstancingMeshDataElement* element = m_pMeshDataBank ? m_pMeshDataBank->GetElement(mesh) : nullptr;
    // Without prepared data the batch still caps its instances, so a key never piles every
    // instance into one batch; it stays unbound and is not drawn.
    batch->Reserve((s32)(element ? element->GetGeometryRepeatCount() : m_pMeshDataBank->GetMeshRepeatCount(mesh)));
    dgShaderInstancingRenderer* renderer = FindRenderer(batch->GetKey());
    if (!renderer)
    {
        if (!element)
            return;
        renderer = OX_NEW(22) dgShaderInstancingRenderer();
        renderer->SetElement(element);
        renderer->SetIndexBuffer(element->GetIndexBuffer());
        renderer->SetShader(element->GetShader());
        renderer->SetTechniqueName(m_szTechniqueName);
        m_Renderers[batch->GetKey()] = renderer;
    }
    const s32 wasBound = renderer->GetBoundBatchCount();
    renderer->SetBatch(batch);
    if (wasBound == 0)
        m_BatchRenderers.push_back(renderer);
}

void dgShaderInstancingRendererCollection::RemoveBatch(dgInstancingBatch* batch)
{
    oxCriticalSectionScope lock(m_Lock);
    if (!batch)
        return;
    auto found = m_Renderers.find(batch->GetKey());
    // A batch that never got the key's renderer (its mesh had no prepared data) has nothing
    // to unbind.
    if (found == m_Renderers.end() || batch->GetRenderer() != found->second)
        return;
    dgShaderInstancingRenderer* renderer = found->second;
    renderer->UnbindBatch(batch);
    if (renderer->GetBoundBatchCount() == 0)
    {
        m_Renderers.erase(found);
        DestroyRenderer(renderer);
    }
}

dgShaderInstancingRenderer* dgShaderInstancingRendererCollection::FindRenderer(const oxString& key) const
{
    auto found = m_Renderers.find(key);
    return found == m_Renderers.end() ? nullptr : found->second;
}
