#pragma once
// Draws one bound batch with one shader: once per pass of the technique, a triangle list of the
// batch's primitives, through the index buffer when one is set. The batch is not owned.
#include <boost/shared_ptr.hpp>

#include "oxTypes.h"

class dgBatch;
class mgRenderContext;
namespace ShaderDx11
{
class Shader;
}
namespace WrapperDx11
{
class IndexBuffer;
class VertexDeclaration;
} // namespace WrapperDx11

class dgBatchRenderer
{
public:
    dgBatchRenderer() = default;
    virtual ~dgBatchRenderer();
    dgBatchRenderer(const dgBatchRenderer&) = delete;
    dgBatchRenderer& operator=(const dgBatchRenderer&) = delete;

    // Binds the batch (null unbinds) and writes this renderer into it.
    virtual void SetBatch(dgBatch* batch);
    virtual s32 GetBoundBatchCount() const { return m_pBatch ? 1 : 0; }
    // Warns when the batch is not the bound one, and unbinds in any case.
    virtual void UnbindBatch(dgBatch* batch);
    // True when something was drawn.
    virtual bool Render(const mgRenderContext* context) = 0;
    virtual void ClearBatch();
    virtual WrapperDx11::VertexDeclaration* GetVertexDeclaration() = 0;
    virtual bool BeginRender();
    virtual void DrawIndexedPrimitive();
    virtual void RenderPasses(const mgRenderContext* context);

    void SetShader(const boost::shared_ptr<ShaderDx11::Shader>& shader) { m_pShader = shader; }
    // Stores the buffer, then checks that it holds indices for the batch's triangles.
    void SetIndexBuffer(const boost::shared_ptr<WrapperDx11::IndexBuffer>& indexBuffer);
    void SetTechniqueName(const char* technique) { m_szTechniqueName = technique; }
    const char* GetTechniqueName() const { return m_szTechniqueName; }
    // Always true; reports a batch whose triangles the index buffer cannot hold.
    virtual bool Invariant() const;

    dgBatch* GetBatch() const { return m_pBatch; }
    const boost::shared_ptr<ShaderDx11::Shader>& GetShader() const { return m_pShader; }
    const boost::shared_ptr<WrapperDx11::IndexBuffer>& GetIndexBuffer() const { return m_pIndexBuffer; }

protected:
    // Begins the named technique; without a name the shader's default (the effect's current
    // technique), or, for a renderer that draws its effect's first technique when unnamed, the
    // selector's technique, else that first one; the pass count.
    u32 BeginTechnique(const mgRenderContext* context);
    // One more draw call and the primitives under the shader's name in the engine statistics.
    void AddDrawStatistics(u32 primitives) const;

    dgBatch* m_pBatch = nullptr;
    boost::shared_ptr<ShaderDx11::Shader> m_pShader;
    const char* m_szTechniqueName = nullptr;
    boost::shared_ptr<WrapperDx11::IndexBuffer> m_pIndexBuffer;
    // Set by the instancing renderers: their main and shadow collections share each material's
    // effect, and the shadow pass leaves its own technique current on it.
    bool m_bFirstTechniqueWhenUnnamed = false;
};
