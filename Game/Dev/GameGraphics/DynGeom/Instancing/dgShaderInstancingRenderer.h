#pragma once
// Shader instancing: one renderer per mesh key holds every batch of the key, each batch capped
// at the mesh's repeat count N, and draws each batch with one ordinary indexed call over the
// replicated buffers after writing the batch's matrices into the effect's "WorldMatrices".
#include <unordered_map>

#include "dgBatchRenderer.h"
#include "dgInstancingRendererCollection.h"
#include "dgShaderInstancingMeshDataBank.h"
#include "oxString.h"
#include "oxVector.h"

class dgInstancingCtrl;
namespace WrapperDx11
{
class Effect;
}

class dgShaderInstancingRenderer : public dgBatchRenderer
{
public:
    dgShaderInstancingRenderer() { m_bFirstTechniqueWhenUnnamed = true; }

    void SetBatch(dgBatch* batch) override;
    s32 GetBoundBatchCount() const override { return (s32)m_vpBatch.size(); }
    void UnbindBatch(dgBatch* batch) override;
    bool Render(const mgRenderContext* context) override;
    void ClearBatch() override;
    WrapperDx11::VertexDeclaration* GetVertexDeclaration() override;
    bool BeginRender() override;
    // One indexed draw per bound batch that has a visible instance.
    void DrawIndexedPrimitive() override;
    // The batches hold matrices, not triangles: the replicated index buffer serves any of them.
    bool Invariant() const override { return true; }

    // Writes the batch's visible matrices into "WorldMatrices" (and its decompress size for a
    // packed shader) and commits them; false when nothing of the batch is visible.
    bool SetInstanceConstants(dgInstancingBatch* batch);
    // Draws the first n copies of the replicated geometry.
    void DrawInstances(u32 instanceCount);

    void SetElement(dgShaderInstancingMeshDataElement* element) { m_pElement = element; }
    dgShaderInstancingMeshDataElement* GetElement() const { return m_pElement; }
    u32 GetGeometryRepeatCount() const { return m_pElement ? m_pElement->GetGeometryRepeatCount() : 0; }
    u32 GetVertexCountPerGeometry() const { return m_pElement ? m_pElement->GetVertexCountPerGeometry() : 0; }
    const oxVector<dgInstancingBatch*>& GetBatches() const { return m_vpBatch; }

private:
    // The base passes draw while a batch is bound: it keeps the first one.
    void SyncFirstBatch();

    oxVector<dgInstancingBatch*> m_vpBatch;
    dgShaderInstancingMeshDataElement* m_pElement = nullptr;
    // The shader's effect while a render runs.
    boost::shared_ptr<WrapperDx11::Effect> m_pEffect;
};

class dgShaderInstancingRendererCollection : public dgInstancingRendererCollection
{
public:
    // The maker the controller calls for the SHADER policy: a collection linked to the
    // controller's mesh data bank.
    static dgInstancingRendererCollection* s_Make(dgInstancingCtrl& controller);

    dgShaderInstancingRendererCollection() = default;
    ~dgShaderInstancingRendererCollection() override;

    void DestroyAllRenderers() override;
    // A batch with room for the mesh, capped at its repeat count; null for a mesh that shader
    // instancing cannot draw.
    dgInstancingBatch* GetBatch(const oxString& key, const mshMesh* mesh) override;
    void RemoveBatch(dgInstancingBatch* batch) override;

    // A first sub-mesh with vertex and index buffers and a repeat count above 1.
    bool IsBatchableMesh(const mshMesh* mesh) const;
    void SetMeshDataBank(dgShaderInstancingMeshDataBank* bank) { m_pMeshDataBank = bank; }
    dgShaderInstancingMeshDataBank* GetMeshDataBank() const { return m_pMeshDataBank; }
    // The renderer of a key, null when the key has none.
    dgShaderInstancingRenderer* FindRenderer(const oxString& key) const;

private:
    void BindNewBatch(dgInstancingBatch* batch, const mshMesh* mesh);

    std::unordered_map<oxString, dgShaderInstancingRenderer*, dgInstancingKeyHash> m_Renderers;
    dgShaderInstancingMeshDataBank* m_pMeshDataBank = nullptr;
};
