/*
 * Draws the renderers of one pass in an order that puts equal shaders side by side, and takes
 * renderers and emptied batches apart again. Renderers belong to the collection, batches to the
 * bank, so destroying one side must first cut its link to the other. The collection's lock is held
 * throughout and is taken again in nested calls.
 */
#include "dgInstancingRendererCollection.h"

#include <algorithm>
#include <cstring>

#include "Shader.h"
#include "dgHWInstancingRenderer.h"
#include "oxLog.h"
#include "oxMem.h"

dgInstancingRendererCollection::~dgInstancingRendererCollection() { DestroyAllRenderers(); }

void dgInstancingRendererCollection::DestroyAllRenderers()
{
    oxCriticalSectionScope lock(m_Lock);
    for (dgBatchRenderer* renderer : m_BatchRenderers)
    {
        // The batches stay in the bank; they only lose their renderer.
        if (dgBatch* batch = renderer->GetBatch())
            batch->SetRenderer(nullptr);
        OX_DELETE(renderer);
    }
    m_BatchRenderers.clear();
    m_pBank = nullptr;
}

namespace
{
const char* ShaderName(const dgBatchRenderer* renderer)
{
    // A renderer without a shader counts as an empty name, so strcmp gets a valid string and such
    // renderers sort first.
    return renderer->GetShader() ? renderer->GetShader()->GetDisplayName().c_str() : "";
}
} // namespace

void dgInstancingRendererCollection::Render(const mgRenderContext* context)
{
    oxCriticalSectionScope lock(m_Lock);
    if (!m_BatchRenderers.empty())
    {
        std::sort(m_BatchRenderers.begin(), m_BatchRenderers.end(),
                  [](const dgBatchRenderer* a, const dgBatchRenderer* b) {
                      const int order = std::strcmp(ShaderName(a), ShaderName(b));
                      if (order != 0)
                          return order < 0;
                      // Compares addresses, not text: it groups renderers sharing one technique
                      // pointer, and std::less gives unrelated pointers a consistent order, which
                      // std::sort needs.
                      return std::less<const char*>()(a->GetTechniqueName(), b->GetTechniqueName());
                  });
        for (dgBatchRenderer* renderer : m_BatchRenderers)
            renderer->Render(context);
    }
    dgHWInstancingRenderer::ResetShaderCache();
}

void dgInstancingRendererCollection::ClearBatches()
{
    oxCriticalSectionScope lock(m_Lock);
    for (dgBatchRenderer* renderer : m_BatchRenderers)
        renderer->ClearBatch();
}

void dgInstancingRendererCollection::ReleaseEmptyBatch(dgInstancingBatch* batch)
{
    oxCriticalSectionScope lock(m_Lock);
    const bool empty = batch && batch->IsEmpty();
    OX_ASSERT_TEXT(empty, "GAMEGRAPHICS", "_pBatch != NULL && _pBatch->IsEmpty()", "%s", "");
    if (!empty)
        return;
    // Unbinding comes first, since the bank deletes the batch and the pointer is dead afterwards.
    RemoveBatch(batch);
    if (m_pBank)
        m_pBank->RemoveBatch(batch);
}

void dgInstancingRendererCollection::DestroyRenderer(dgBatchRenderer* renderer)
{
    oxCriticalSectionScope lock(m_Lock);
    auto it = std::find(m_BatchRenderers.begin(), m_BatchRenderers.end(), renderer);
    if (it == m_BatchRenderers.end())
    {
        OX_ASSERT_TEXT(false, "CORE", "it != m_BatchRenderers.end()", "%s", "");
        return;
    }
    // Filling the gap with the last renderer avoids shifting: removing A from A, B, C leaves C, B.
    // Render sorts again, so the order may change.
    std::swap(*it, m_BatchRenderers.back());
    m_BatchRenderers.pop_back();
    OX_ASSERT_TEXT(renderer->GetBoundBatchCount() == 0, "CORE", "_pRenderer->GetBoundBatchCount() == 0",
                   "should not be destroyed.");
    OX_DELETE(renderer);
}

void dgInstancingRendererCollection::SetTechniqueName(const char* technique)
{
    OX_ASSERT_TEXT(m_BatchRenderers.empty(), "GAMEGRAPHIC", "m_BatchRenderers.empty()", "can only do this at init...");
    // Only the pointer is kept, so the string must outlive the collection, as a literal does.
    m_szTechniqueName = technique;
}
