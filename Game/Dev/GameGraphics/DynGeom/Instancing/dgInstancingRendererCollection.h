#pragma once
// The renderers of one instancing pass (main or shadow): each binds batches handed out from the
// pass's bank, and the collection draws them sorted by shader name then technique, clears their
// batches after the frame and destroys a renderer whose last batch left. Its lock is taken
// after the controller's and before the bank's.
#include "dgBatchRenderer.h"
#include "dgInstancingBatch.h"
#include "oxCriticalSection.h"
#include "oxVector.h"

class mgRenderContext;
class mshMesh;

class dgInstancingRendererCollection
{
public:
    dgInstancingRendererCollection() = default;
    virtual ~dgInstancingRendererCollection();
    dgInstancingRendererCollection(const dgInstancingRendererCollection&) = delete;
    dgInstancingRendererCollection& operator=(const dgInstancingRendererCollection&) = delete;

    // Deletes every renderer and forgets the bank.
    virtual void DestroyAllRenderers();
    // A batch with room for one more instance of the mesh, bound to a renderer when it can be.
    virtual dgInstancingBatch* GetBatch(const oxString& key, const mshMesh* mesh) = 0;
    virtual void Render(const mgRenderContext* context);
    virtual void ClearBatches();
    virtual void OnHook(void*, void*) {}
    // Unbinds an emptied batch from its renderer.
    virtual void RemoveBatch(dgInstancingBatch* batch) = 0;

    // Unbinds the empty batch, then deletes it from the bank.
    void ReleaseEmptyBatch(dgInstancingBatch* batch);
    void DestroyRenderer(dgBatchRenderer* renderer);

    void SetBank(dgInstancingBatchBank* bank) { m_pBank = bank; }
    dgInstancingBatchBank* GetBank() const { return m_pBank; }
    // Copied into the renderers created afterwards; only while there are none.
    void SetTechniqueName(const char* technique);
    const char* GetTechniqueName() const { return m_szTechniqueName; }
    const oxVector<dgBatchRenderer*>& GetRenderers() const { return m_BatchRenderers; }
    oxCriticalSection& GetLock() { return m_Lock; }

protected:
    oxVector<dgBatchRenderer*> m_BatchRenderers;
    dgInstancingBatchBank* m_pBank = nullptr;
    const char* m_szTechniqueName = nullptr;
    oxCriticalSection m_Lock;
};
