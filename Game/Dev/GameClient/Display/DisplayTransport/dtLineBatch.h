#pragma once
// One line renderer of the line renderer factory, owned: made on first use with an effect,
// a technique and a texture, it takes line quads facing up, draws them and empties itself.
// Without a factory (headless) it takes nothing.
#include "mmPnt.h"
#include "mpColor.h"

class dgChunkRendererBase;
class mgRenderContext;

class dtLineBatch
{
public:
    dtLineBatch(const char* effect, const char* technique, const char* texture);
    ~dtLineBatch();
    dtLineBatch(const dtLineBatch&) = delete;
    dtLineBatch& operator=(const dtLineBatch&) = delete;

    // A quad from start to end of that width, moved sideways by offset, its texture moved by
    // textureV along the line; false when no renderer can be made.
    bool AddLine(const P3f& start, const P3f& end, f32 width, const mgColor& startColor, const mgColor& endColor,
                 f32 offset, f32 textureV);
    // The chunks drawn; 0 without a renderer.
    u32 Render(const mgRenderContext* context);
    void Reset();
    bool HasRenderer() const { return m_pRenderer != nullptr; }
    u32 GetLineCount() const { return m_uLines; }
    const char* GetTechnique() const { return m_szTechnique; }

private:
    bool Ensure();

    const char* m_szEffect;
    const char* m_szTechnique;
    const char* m_szTexture;
    dgChunkRendererBase* m_pRenderer = nullptr;
    u32 m_uLines = 0;
};
