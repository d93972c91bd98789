#pragma once
// The full-screen quad: one quad over the whole bound target, drawn with the shader the caller
// set last (the blur, the darkened metro view, the data-layer overlay). Vertices are in clip
// space at depth 0.5 with texture coordinates from (0, 0) at the top left to (1, 1) at the
// bottom right; the shader's selected technique sets the blend and depth states.
#include <boost/shared_ptr.hpp>

#include "dgTQuadGeometry.h"
#include "dgTStaticBatch.h"
#include "oxTypes.h"

class dgDynamicVertexBufferBatchRenderer;
class mgRenderContext;
namespace ShaderDx11
{
class Shader;
}

// Position (x, y, z, w) and texture coordinate (u, v): 24 bytes.
struct dgFullScreenVertex
{
    f32 m_aPos[4];
    f32 m_aUv[2];
    static bool BuildVertexDeclaration(WrapperDx11::VertexDeclaration& declaration);
};
static_assert(sizeof(dgFullScreenVertex) == 24);

typedef dgTQuadGeometry<dgFullScreenVertex> dgFullScreenQuad;
static_assert(sizeof(dgFullScreenQuad) == 144);

// One quad, rewritten when the render-target size it was last written for changes.
class dgFullScreenQuadBatch : public dgTStaticBatch<dgFullScreenQuad>
{
public:
    // Exactly one record, appended or truncated to.
    void ResizeToOneQuad();
    // Stores the size and rewrites the quad when the size differs from the last; true then.
    bool Refresh(s32 width, s32 height);
    // Writes the six vertices of the quad over the whole target.
    static void s_FillQuad(dgFullScreenQuad& quad);
    s32 GetLastWidth() const { return m_iLastWidth; }
    s32 GetLastHeight() const { return m_iLastHeight; }
    u32 GetWriteCount() const { return m_uWrites; }

private:
    // Unset (-1) so that the first render writes the quad, whatever the size.
    s32 m_iLastWidth = -1;
    s32 m_iLastHeight = -1;
    u32 m_uWrites = 0;
};

class dgFullScreenQuadCtrl
{
public:
    static void s_Create();
    static void s_Destroy();
    static dgFullScreenQuadCtrl* s_GetInstance() { return ms_pInstance; }

    // The batch of one quad and its renderer; a second Init keeps them.
    void Init();
    // Deletes the batch, then the renderer.
    void Exit();
    // The shader the next Render draws with; nothing before Init.
    void SetShader(const boost::shared_ptr<ShaderDx11::Shader>& shader);
    // Rewrites the quad when the size of render target 0 (0 x 0 without one) changed, then
    // draws it with the current shader's technique; true when drawn.
    bool Render(const mgRenderContext* context);

    u32 GetDrawCount() const { return m_uDraws; }
    const dgFullScreenQuadBatch* GetBatch() const { return m_pBatch; }
    const dgDynamicVertexBufferBatchRenderer* GetRenderer() const { return m_pRenderer; }

    dgFullScreenQuadCtrl() = default;
    ~dgFullScreenQuadCtrl();
    dgFullScreenQuadCtrl(const dgFullScreenQuadCtrl&) = delete;
    dgFullScreenQuadCtrl& operator=(const dgFullScreenQuadCtrl&) = delete;

private:
    static dgFullScreenQuadCtrl* ms_pInstance;
    dgDynamicVertexBufferBatchRenderer* m_pRenderer = nullptr;
    dgFullScreenQuadBatch* m_pBatch = nullptr;
    u32 m_uDraws = 0;
};
