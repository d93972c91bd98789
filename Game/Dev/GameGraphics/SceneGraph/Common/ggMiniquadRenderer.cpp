/*
 * Prepares a batch renderer for textured quads (capacity, shader, index buffer and atlas in Init,
 * with Release dropping the shader and index buffer but not the atlas) and computes the vertices
 * of single quads in WriteQuad, which uses no renderer state.
 */
#include "ggMiniquadRenderer.h"

#include "IndexBuffer.h"
#include "Shader.h"
#include "dgQuadHelpers.h"
#include "mgEngineDx.h"
#include "oxMem.h"

bool ggMiniquadRenderer::Init()
{
    SetChunkCapacity(k_iChunkCapacity);
    ShaderDx11::ShaderPtr shader(OX_NEW(2) ShaderDx11::Shader(), [](ShaderDx11::Shader* p) { OX_DELETE(p); });
    // Without an engine there is no device for the buffer nor a compiler for the shader: the
    // shader stays empty and nothing draws.
    if (mgEngineDx* engine = mgEngineDx::s_GetInstance();
        engine && engine->GetDeviceContext() && engine->GetEffectFactory())
    {
        // 75 quads of 4 vertices need 450 indices, and the highest vertex number, 299, fits a u16.
        u16 indices[6 * k_iChunkCapacity];
        dgFillQuadIndices(indices, (u32)k_iChunkCapacity);
        SetIndexBuffer(WrapperDx11::IndexBuffer::s_Create(6 * k_iChunkCapacity, indices, false, false, false));
        shader->Create(oxString("Miniquads"), oxString(), false);
    }
    SetShader(shader);
    return m_Atlas.Load(k_szAtlasPath);
}

void ggMiniquadRenderer::Release()
{
    SetShader(ShaderDx11::ShaderPtr());
    SetIndexBuffer(boost::shared_ptr<WrapperDx11::IndexBuffer>());
}

void ggMiniquadRenderer::WriteQuad(const mmMatrix44& M, dgSpriteQuad& space, f32 L, f32 W, const mgColor& colour,
                                   const dgTexRect& rect)
{
    static constexpr f32 k_aSideX[4] = {-1.f, -1.f, 1.f, 1.f};
    static constexpr f32 k_aSideY[4] = {1.f, -1.f, -1.f, 1.f};
    const P3f c = M.GetTranslation();
    for (s32 k = 0; k < 4; ++k)
    {
        // The corner is turned without the translation, which is added below. With L = 4, W = 2
        // and an unrotated M at (10, 0, 0), corner 0 is (-2, 1, 0) and lands at (8, 1, 0).
        P3f local(k_aSideX[k] * L * 0.5f, k_aSideY[k] * W * 0.5f, 0.f);
        P3f turned;
        mmMatrix44::TransformNormal(turned, M, local);
        dgQuadVertex& vertex = space.m_aVertices[k];
        vertex.m_Position = c + turned;
        vertex.m_Color = colour;
        vertex.m_TexCoord = dgGetRectCorner(rect, k);
    }
}
