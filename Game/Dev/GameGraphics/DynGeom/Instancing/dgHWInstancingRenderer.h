#pragma once
// Hardware instancing: one renderer per mesh key draws every visible instance of the key with one
// indexed instanced call a pass, the mesh's vertices on stream 0 and the instance matrices,
// copied each frame into the inherited dynamic buffer, on stream 1. Consecutive renderers on the
// same effect and technique begin the effect once; the others only apply their parameters.
#include <boost/weak_ptr.hpp>

#include "dgDynamicVertexBufferBatchRenderer.h"
#include "dgInstancingRendererCollection.h"
#include "oxString.h"
#include "shdFXMacro.h"

namespace WrapperDx11
{
class Effect;
}

class dgHWInstancingRenderer : public dgDynamicVertexBufferBatchRenderer
{
public:
    dgHWInstancingRenderer();
    ~dgHWInstancingRenderer() override;

    bool Render(const mgRenderContext* context) override;
    // The combined declaration: the mesh's elements, then the instance rows.
    WrapperDx11::VertexDeclaration* GetVertexDeclaration() override { return m_pCombinedDeclaration.Get(); }
    bool BeginRender() override;
    void DrawIndexedPrimitive() override;
    void RenderPasses(const mgRenderContext* context) override;

    // The mesh's index buffer draws every instance whole: an instance batch has no triangle
    // count to check against it.
    bool Invariant() const override { return true; }
    bool BuildCombinedDeclaration();
    // The pass count of the begun technique: a full Begin, or only the per-object parameters
    // when the same effect and technique were begun last.
    u32 BeginShader(const mgRenderContext* context);
    // Forgets the last begun effect; every collection render ends with it.
    static void ResetShaderCache();

    void SetName(const oxString& name) { m_Name = name; }
    const oxString& GetName() const { return m_Name; }
    void SetMeshDeclaration(WrapperDx11::VertexDeclaration* declaration);
    void SetStaticVertexBuffer(const WrapperDx11::VertexBufferPtr& buffer) { m_pStaticVB = buffer; }
    bool AreStreamsBound() const { return m_bStreamsBound != 0; }

private:
    u8 m_bStreamsBound = 0;
    oxString m_Name;
    WrapperDx11::VertexDeclarationPtr m_pMeshDeclaration;
    WrapperDx11::VertexBufferPtr m_pStaticVB;
    WrapperDx11::VertexDeclarationPtr m_pCombinedDeclaration;
    u8 m_bDeclarationDirty = 1;
};

class dgHWInstancingRendererCollection : public dgInstancingRendererCollection
{
public:
    // A never-full batch of the key; a new batch gets its renderer when the mesh can be drawn.
    dgInstancingBatch* GetBatch(const oxString& key, const mshMesh* mesh) override;
    void RemoveBatch(dgInstancingBatch* batch) override;
    // "_INSTANCING" and "_INSTANCING_HW" over the engine's global macros, made once.
    const ShaderDx11::shdFXMacroPtr& GetMacros();

private:
    bool AddRenderer(dgInstancingBatch* batch, const mshMesh* mesh);

    ShaderDx11::shdFXMacroPtr m_pMacros;
};
