/*
 * Takes test geometry from plain rectangles to logged draw calls. The dgTestFill overloads turn
 * one dgTestRect into the four vertices of a quad, and a fixture derived from dgTChunkTestOn
 * supplies the shader, the index buffer and the draw counts read back from the call log. VSB,
 * dgTestCorner and QuadIndices share one corner order, so a change to it has to be made in all
 * three. Shaders handed out by the fixture live until its TearDown.
 */
#pragma once
// The chunk-renderer tests' engine, shaders and chunk kinds: effects that place their vertices
// in a 64 x 64 pixel space (x right, y down, orthographic), the coloured kinds through VS and
// the billboards through VSB from centre, half size and corner index.
#include <string>
#include <vector>

#include "IndexBuffer.h"
#include "Shader.h"
#include "TestSupport/tfRecordingLog.h"
#include "dgBillboard.h"
#include "dgCircle.h"
#include "dgDynamicVertexBufferBatchRenderer.h"
#include "dgSpriteQuad.h"
#include "dgTDynamicBatchChunkRenderer.h"
#include "dgTDynamicBatchRenderChunk.h"
#include "dgTRenderChunk.h"
#include "dgTShape.h"
#include "dgTStaticBatch.h"
#include "dgTStaticBatchChunkRenderer.h"
#include "mgShaderTestFixture.h"
#include "oxMem.h"
#include "tfD3D11Control.h"

typedef dgTRenderChunk<dgTStaticBatch<dgCircleQuad>, dgDynamicVertexBufferBatchRenderer> dgTestCircleChunk;
typedef dgTStaticBatchChunkRenderer<dgTestCircleChunk> dgTestCircleRenderer;
typedef dgTRenderChunk<dgTStaticBatch<dgSpriteQuad>, dgDynamicVertexBufferBatchRenderer> dgTestSpriteChunk;
typedef dgTStaticBatchChunkRenderer<dgTestSpriteChunk> dgTestSpriteRenderer;
typedef dgTDynamicBatchRenderChunk<dgBillboardQuad> dgTestBillboardChunk;
typedef dgTDynamicBatchChunkRenderer<dgTestBillboardChunk> dgTestBillboardRenderer;
// Built on the chunk's own Batch type, so the shape matches the batches that
// dgTestBillboardRenderer draws.
typedef dgTShape<dgTestBillboardChunk::Batch> dgTestBillboardShape;

// x / 32 - 1 takes 0..64 to -1..1 and y is flipped, so pixel (16, 48) lands at clip (-0.5, -0.5).
// Culling and depth are off, so neither winding nor depth can drop a quad. tTwo repeats the same
// pass to show draws per pass. tRed and tGreen write the red input to different channels and add,
// so both stay visible where they overlap. In VSB, corner 2 of a billboard at (10, 10) with half
// size 4 is (14, 14).
inline const char* const kFxDynGeom = R"(
RasterizerState NoCull { CullMode = NONE; };
DepthStencilState NoDepth { DepthEnable = FALSE; DepthWriteMask = ZERO; };
BlendState AddBlend { BlendEnable[0] = TRUE; SrcBlend = ONE; DestBlend = ONE; BlendOp = ADD; };
struct COut { float4 Pos : SV_Position; float4 C : COLOR0; };
COut VS(float3 p : POSITION, float4 c : COLOR)
{
    COut o;
    o.Pos = float4(p.x / 32 - 1, 1 - p.y / 32, 0, 1);
    o.C = c;
    return o;
}
float4 PS(COut i) : SV_Target { return i.C; }
float4 PSRed(COut i) : SV_Target { return float4(i.C.r, 0, 0, 0); }
float4 PSGreen(COut i) : SV_Target { return float4(0, i.C.r, 0, 0); }
struct BOut { float4 Pos : SV_Position; float2 Uv : TEXCOORD0; };
BOut VSB(float3 p : POSITION, float h : TEXCOORD0, float2 uv : TEXCOORD1, int c : BLENDINDICES)
{
    float2 d = float2(c >= 2 ? 1.0 : -1.0, (c == 1 || c == 2) ? 1.0 : -1.0);
    float2 q = p.xy + d * h;
    BOut o;
    o.Pos = float4(q.x / 32 - 1, 1 - q.y / 32, 0, 1);
    o.Uv = uv;
    return o;
}
float4 PSB(BOut i) : SV_Target { return float4(i.Uv, 1, 1); }
technique11 tOne { pass p0 { VS_COMPILE_COMMAND VS(); PS_COMPILE_COMMAND PS(); SetRasterizerState(NoCull); SetDepthStencilState(NoDepth, 0); } }
technique11 tTwo { pass p0 { VS_COMPILE_COMMAND VS(); PS_COMPILE_COMMAND PS(); SetRasterizerState(NoCull); SetDepthStencilState(NoDepth, 0); }
                   pass p1 { VS_COMPILE_COMMAND VS(); PS_COMPILE_COMMAND PS(); SetRasterizerState(NoCull); SetDepthStencilState(NoDepth, 0); } }
technique11 tRed { pass p0 { VS_COMPILE_COMMAND VS(); PS_COMPILE_COMMAND PSRed(); SetRasterizerState(NoCull); SetDepthStencilState(NoDepth, 0);
                             SetBlendState(AddBlend, float4(0, 0, 0, 0), 0xFFFFFFFF); } }
technique11 tGreen { pass p0 { VS_COMPILE_COMMAND VS(); PS_COMPILE_COMMAND PSGreen(); SetRasterizerState(NoCull); SetDepthStencilState(NoDepth, 0);
                               SetBlendState(AddBlend, float4(0, 0, 0, 0), 0xFFFFFFFF); } }
technique11 tBillboard { pass p0 { VS_COMPILE_COMMAND VSB(); PS_COMPILE_COMMAND PSB(); SetRasterizerState(NoCull); SetDepthStencilState(NoDepth, 0); } }
)";

// A rectangle of the pixel space in one colour.
struct dgTestRect
{
    // Whole numbers are pixel edges, not centres: left 8 and right 16 cover the pixel columns 8 to
    // 15.
    f32 m_fLeft, m_fTop, m_fRight, m_fBottom;
    mgColor m_Color;
};

// The vertex of a rectangle's corner 0 to 3 (top-left, bottom-left, bottom-right, top-right).
template <class TVertex>
TVertex dgTestCorner(const dgTestRect& rect, s32 corner)
{
    // Works for a vertex type with m_Position and m_Color; other members stay as its default
    // constructor leaves them.
    TVertex vertex;
    // The same two tests as in VSB. For the rectangle 8, 16, 24, 32, corner 1 gives (8, 32) and
    // corner 3 gives (24, 16).
    const bool right = corner >= 2;
    const bool bottom = corner == 1 || corner == 2;
    vertex.m_Position = P3f(right ? rect.m_fRight : rect.m_fLeft, bottom ? rect.m_fBottom : rect.m_fTop, 0.f);
    vertex.m_Color = rect.m_Color;
    return vertex;
}
inline void dgTestFill(dgSpriteQuad& quad, const dgTestRect& rect)
{
    for (s32 corner = 0; corner < 4; ++corner)
        quad.m_aVertices[corner] = dgTestCorner<dgQuadVertex>(rect, corner);
}
inline void dgTestFill(dgCircleQuad& quad, const dgTestRect& rect)
{
    for (s32 corner = 0; corner < 4; ++corner)
        quad.SetCorner(corner, dgTestCorner<dgCircleVertex>(rect, corner));
}

template <class TBase>
class dgTChunkTestOn : public TBase
{
protected:
    using TBase::TBase;

    void TearDown() override
    {
        // Released before the base fixture tears down. A copy of the pointer held elsewhere still
        // keeps its shader alive past this point.
        m_vShaders.clear();
        TBase::TearDown();
    }
    // The effect above as a shader shared with the renderers.
    ShaderDx11::ShaderPtr DynShader()
    {
        // The effect file is written on the first call only; later calls create another shader
        // from the same file. The base is a template parameter, so WriteShader needs the explicit
        // this.
        if (m_DynName.empty())
            m_DynName = this->WriteShader("dgDynGeom", kFxDynGeom);
        // The deleter pairs OX_NEW with OX_DELETE; the default one would use plain delete on this
        // memory.
        ShaderDx11::ShaderPtr shader(OX_NEW(25) ShaderDx11::Shader(), [](ShaderDx11::Shader* p) { OX_DELETE(p); });
        shader->Create(oxString(m_DynName.c_str()), oxString(), false);
        // The extra reference keeps the shader alive until TearDown even if the test drops its
        // own.
        m_vShaders.push_back(shader);
        return shader;
    }
    // 16-bit indices 0, 1, 2, 0, 2, 3 advancing by 4 for each of the quads.
    static boost::shared_ptr<WrapperDx11::IndexBuffer> QuadIndices(u32 quads)
    {
        // Two quads give 0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7. The highest index is 4 * quads - 1,
        // so 16384 quads is the most that 16 bits can address; beyond that the cast wraps.
        std::vector<u16> indices;
        for (u32 q = 0; q < quads; ++q)
            for (u16 i : {0, 1, 2, 0, 2, 3})
                indices.push_back((u16)(4 * q + i));
        return WrapperDx11::IndexBuffer::s_Create((u32)indices.size(), indices.data(), false, false, false);
    }
    // The vertex counts of the Draw calls (or index counts of DrawIndexed) logged since the last clear.
    static std::vector<int64_t> Draws(const char* call = "Draw")
    {
        std::vector<int64_t> out;
        // The whole name is compared, so "Draw" does not also collect "DrawIndexed". The counts
        // come out in call order.
        for (const tfD3D11Call& c : tfD3D11GetCallLog())
            if (std::string(c.m_pCall) == call)
                out.push_back(c.m_aArgs[0]);
        return out;
    }

    std::vector<ShaderDx11::ShaderPtr> m_vShaders;
    std::string m_DynName;
};
